/*
 * Tests of the TBSpline curve and of the smoothing function built on it. The spline tests check
 * Value at in- and out-of-range parameters, compare the interpolated mode exactly against a dense
 * Gaussian elimination written out here, and cover knuckle points, the fragment cap and the lazy
 * rebuild. The smoothing fixture sets up the ProCo and BSpline registries in SetUp and takes them
 * down in reverse order; Smooth builds a function series over a source and returns its output
 * series.
 */
#include "FunctionsFixture.h"

#include "chart/engine/RirProCo.h"
#include "chart/series/RirBSpline.h"

#include <cmath>
#include <limits>

namespace {

struct BSplineCase {
    const char* name;
    std::vector<TVertex> points;
    bool interpolated;
    double t;
    TVertex expected;
};

TEST(BSplineTest, ValuesOnTheCurve)
{
    // Approximated, the middle of three points mixes its neighbours with weights 1/6, 4/6, 1/6: y
    // = (0 + 4 * 3 + 0) / 6 = 2; interpolated, the curve passes through (1, 3). The last two cases
    // give an empty spline's result as a default vertex.
    const BSplineCase cases[] = {
        {"two points, start", {{0, 0}, {3, 3}}, false, 0, {0, 0}},
        {"two points, end", {{0, 0}, {3, 3}}, false, 1, {3, 3}},
        {"two points, middle", {{0, 0}, {3, 3}}, false, 0.5, {1.5, 1.5}},
        {"three points approximated", {{0, 0}, {1, 3}, {2, 0}}, false, 0.5, {1, 2}},
        {"three points interpolated", {{0, 0}, {1, 3}, {2, 0}}, true, 0.5, {1, 3}},
        {"beyond the end is the end", {{0, 0}, {1, 3}, {2, 0}}, false, 1.75, {2, 0}},
        {"before the start is the start", {{0, 0}, {1, 3}, {2, 0}}, false, -3, {0, 0}},
        {"not a number is the start", {{0, 0}, {1, 3}, {2, 0}}, false,
            std::numeric_limits<double>::quiet_NaN(), {0, 0}},
        {"one point is that point", {{4, 5}}, false, 0.5, {4, 5}},
        {"no point", {}, false, 0.5, {0, 0}},
    };
    for (const BSplineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TBSpline spline;
        for (const TVertex& p : c.points)
            spline.AddPoint(p.x, p.y);
        spline.FSetInterpolated(c.interpolated);
        const TVertex v = spline.Value(c.t);
        EXPECT_NEAR(v.x, c.expected.x, 1e-12);
        EXPECT_NEAR(v.y, c.expected.y, 1e-12);
    }
}

// The interpolation system solved the long way: Gaussian elimination over the full matrix, every row
// pair and column, then back substitution.
std::vector<TVertex> DenseSolve(const std::vector<TVertex>& Points)
{
    const int n = static_cast<int>(Points.size());
    // Indices run from 1 to n, as in the spline; row and column 0 stay unused.
    std::vector<std::vector<double>> m(n + 1, std::vector<double>(n + 1, 0.0));
    std::vector<TVertex> v(n + 1);
    for (int i = 1; i <= n; ++i)
        v[i] = Points[i - 1];
    // Inner rows hold the cubic B-spline weights at a node, so row i says c[i-1] / 6 + 2 c[i] / 3
    // + c[i+1] / 6 = point i.
    for (int i = 2; i <= n - 1; ++i) {
        m[i][i - 1] = 1.0 / 6.0;
        m[i][i] = 2.0 / 3.0;
        m[i][i + 1] = 1.0 / 6.0;
    }
    // The end rows pin the first and last control points onto the first and last data points.
    m[1][1] = 1;
    m[n][n] = 1;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            // No pivoting: the diagonal stays non-zero for this band, and rows more than one below
            // i have a zero there, so f is 0 for them.
            const double f = m[j][i] / m[i][i];
            for (int k = 1; k <= n; ++k)
                m[j][k] -= f * m[i][k];
            v[j].x -= f * v[i].x;
            v[j].y -= f * v[i].y;
        }
    std::vector<TVertex> c(n + 2);
    // After elimination only the diagonal and the entry right of it are non-zero, so each row is
    // solved from the row below it alone.
    c[n].x = v[n].x / m[n][n];
    c[n].y = v[n].y / m[n][n];
    for (int i = n - 1; i >= 1; --i) {
        c[i].x = (v[i].x - m[i][i + 1] * c[i + 1].x) / m[i][i];
        c[i].y = (v[i].y - m[i][i + 1] * c[i + 1].y) / m[i][i];
    }
    return c;
}

TEST(BSplineTest, InterpolationGivesTheFullEliminationsResultBitForBit)
{
    std::vector<TVertex> points;
    for (int i = 0; i < 40; ++i)
        points.push_back({i * 0.7, std::sin(i * 0.9) * 10 + i % 3});
    TBSpline spline;
    for (const TVertex& p : points)
        spline.AddPoint(p.x, p.y);
    spline.FSetInterpolated(true);
    const std::vector<TVertex> c = DenseSolve(points);
    const int n = static_cast<int>(points.size());
    // The curve at node k is (c[k-1] + 4 c[k] + c[k+1]) / 6 with the phantom points at the ends; the
    // spline's own sum runs over the same terms in the same order.
    for (int k = 2; k <= n - 1; ++k) {
        // Node k sits at t = (k - 1) / (n - 1); with n = 40, node 2 is t = 1/39 and j below
        // returns to about k.
        const double t = static_cast<double>(k - 1) / (n - 1);
        const TVertex v = spline.Value(t);
        SCOPED_TRACE(k);
        const double j = (n - 1) * t + 1;
        TVertex expected;
        // Up to four controls around j are tried; those two or more away weigh nothing and are
        // skipped.
        for (int i = std::max(0, static_cast<int>(j - 1)); i <= static_cast<int>(j - 1) + 3; ++i) {
            const double d = std::fabs(i - j);
            if (d >= 2)
                continue;
            // Cubic B-spline weight by distance d: 2/3 at d = 0, 1/6 at d = 1, 0 from d = 2 on.
            const double w = d < 1 ? 2.0 / 3.0 - d * d + d * d * d / 2.0 : (2 - d) * (2 - d) * (2 - d) / 6.0;
            expected.x += w * c[i].x;
            expected.y += w * c[i].y;
        }
        EXPECT_EQ(v.x, expected.x);
        EXPECT_EQ(v.y, expected.y);
        // And the interpolated curve meets the point.
        EXPECT_NEAR(v.x, points[k - 1].x, 1e-9);
        EXPECT_NEAR(v.y, points[k - 1].y, 1e-9);
    }
}

TEST(BSplineTest, KnuckleMakesTheCurvePassThroughWithACorner)
{
    for (bool interpolated : {false, true}) {
        SCOPED_TRACE(interpolated);
        TBSpline spline;
        spline.AddPoint(0, 0);
        spline.AddPoint(1, 3);
        spline.AddPoint(2, 0);
        spline.FSetKnuckle(2, true);
        spline.FSetInterpolated(interpolated);
        // The knuckle on point 2 adds two vertices to the three points, giving 5.
        EXPECT_EQ(spline.FGetNumberOfVertices(), 5);
        const TVertex middle = spline.Value(0.5);
        EXPECT_NEAR(middle.x, 1, 1e-12);
        EXPECT_NEAR(middle.y, 3, 1e-12);
        // A corner: the slopes on either side have opposite signs right next to the point.
        const TVertex before = spline.Value(0.49);
        const TVertex after = spline.Value(0.51);
        EXPECT_LT(before.y, 3);
        EXPECT_LT(after.y, 3);
        // Slopes above 1 on both sides: the curve climbs steeply into (1, 3) and drops steeply out
        // of it, so it has a point there rather than a rounded top.
        EXPECT_GT((3 - before.y) / (1 - before.x), 1);
        EXPECT_GT((3 - after.y) / (after.x - 1), 1);
    }
    // The first and the last point never are knuckles.
    TBSpline spline;
    spline.AddPoint(0, 0);
    spline.AddPoint(1, 1);
    // With two points, indices 1 and 2 are the first and the last, so both calls are ignored.
    spline.FSetKnuckle(1, true);
    spline.FSetKnuckle(2, true);
    EXPECT_FALSE(spline.FGetKnuckle(1));
    EXPECT_FALSE(spline.FGetKnuckle(2));
    EXPECT_EQ(spline.FGetNumberOfVertices(), 2);
}

TEST(BSplineTest, SettingsAndLazyBuild)
{
    TBSpline spline;
    EXPECT_EQ(spline.Fragments(), 100);
    spline.FSetFragments(1000);
    // 1000 fragments are capped at 600.
    EXPECT_EQ(spline.Fragments(), 600);
    spline.AddPoint(0, 0);
    spline.AddPoint(3, 3);
    // Adding points does not build the curve; the first Value call does.
    EXPECT_FALSE(spline.Build());
    spline.Value(0.5);
    EXPECT_TRUE(spline.Build());
    // A moved point rebuilds on the next value.
    spline.FSetPoint(2, {6, 6});
    EXPECT_FALSE(spline.Build());
    // The curve now runs from (0, 0) to (6, 6), so its middle is at x = 3.
    EXPECT_NEAR(spline.Value(0.5).x, 3, 1e-12);
    EXPECT_EQ(spline.FGetPoint(2), (TVertex {6, 6}));
    // An index past the last point reads as a default vertex.
    EXPECT_EQ(spline.FGetPoint(3), TVertex());
    spline.Clear();
    EXPECT_EQ(spline.PointCount(), 0);
    // Clear also restores the default fragment count and turns interpolation off.
    EXPECT_EQ(spline.Fragments(), 100);
    EXPECT_FALSE(spline.Interpolated());
}

// ---------------------------------------------------------------------------------------------------
// The smoothing function

class SmoothingTest : public FunctionsTest {
protected:
    void SetUp() override
    {
        FunctionsTest::SetUp();
        InitializeRirProCo();
        InitializeRirBSpline();
    }
    void TearDown() override
    {
        FinalizeRirBSpline();
        FinalizeRirProCo();
        FunctionsTest::TearDown();
    }
    // A series smoothing the source.
    TChartSeries* Smooth(TChartSeries* Source, int Factor, bool Interpolate = true)
    {
        TChartSeries* result = nullptr;
        // The new function reads Source; its output series is returned through result.
        auto* f = NewFunctionSeries<TSmoothingFunction>({Source}, &result);
        // Factor and Interpolate are set between BeginUpdate and EndUpdate.
        f->BeginUpdate();
        f->SetFactor(Factor);
        f->SetInterpolate(Interpolate);
        f->EndUpdate();
        return result;
    }
};

TEST_F(SmoothingTest, AddsSourceCountTimesFactorPlusOnePoints)
{
    struct Case {
        const char* name;
        int sourcePoints;
        int factor;
        int expected;
    };
    // The count is points * factor + 1, e.g. 10 * 4 + 1 = 41; it is capped at 600 samples plus
    // one, a factor of 0 counts as 1, and an empty source gives 0, not 1.
    const Case cases[] = {
        {"10 points x 4", 10, 4, 41},
        {"capped at 600 samples", 200, 4, 601},
        {"factor 0 reads as 1", 10, 0, 11},
        {"one point", 1, 4, 5},
        {"empty source adds nothing", 0, 4, 0},
        {"huge factor does not overflow", 3, 2000000000, 601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> ys;
        for (int i = 0; i < c.sourcePoints; ++i)
            ys.push_back(i % 2 ? 5.0 : 1.0);
        auto* source = NewSource(ys);
        auto* result = Smooth(source, c.factor);
        EXPECT_EQ(result->Count(), c.expected);
        if (c.expected > 0 && c.sourcePoints > 0) {
            // From the first source point to the last.
            EXPECT_NEAR(result->XValues()->GetValue(0), 0, 1e-9);
            EXPECT_NEAR(result->YValues()->GetValue(0), ys.front(), 1e-9);
            EXPECT_NEAR(result->XValues()->GetValue(result->Count() - 1), c.sourcePoints - 1, 1e-9);
            EXPECT_NEAR(result->YValues()->GetValue(result->Count() - 1), ys.back(), 1e-9);
        }
    }
}

TEST_F(SmoothingTest, FactorAndInterpolateSetters)
{
    auto* source = NewSource({0, 3, 0});
    // Three points with factor 2 give 3 * 2 + 1 = 7 samples; index 3 is the middle one, t = 0.5.
    auto* result = Smooth(source, 2, false);
    auto* f = static_cast<TSmoothingFunction*>(result->SeriesFunction());
    EXPECT_EQ(result->Count(), 7);
    // Approximated, the middle sample is (1, 2); interpolated it meets (1, 3).
    EXPECT_NEAR(result->YValues()->GetValue(3), 2, 1e-12);
    f->SetInterpolate(true);
    // Changing Interpolate alone recomputes the output series.
    EXPECT_NEAR(result->YValues()->GetValue(3), 3, 1e-12);
    f->SetFactor(0);
    EXPECT_EQ(f->Factor(), 1);
    // With factor 1, three points give 3 * 1 + 1 = 4 samples.
    EXPECT_EQ(result->Count(), 4);
    EXPECT_EQ(f->Period(), 1);
    EXPECT_TRUE(f->SingleSource);
    EXPECT_EQ(f->GetEditorClass(), "TSmoothFuncEditor");
}

TEST_F(SmoothingTest, RegisteredOnTheExtendedPageUntilShutDown)
{
    // Searches the registry for the entry whose function class is the smoothing function; nullptr
    // when there is none.
    auto find = []() -> const TRirSeriesType* {
        for (int i = 0; i < RirSeriesTypes->Count(); ++i)
            if (RirSeriesTypes->Get(i)->FunctionClass == TSmoothingFunction::StaticClass())
                return RirSeriesTypes->Get(i);
        return nullptr;
    };
    const TRirSeriesType* type = find();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->SeriesClass, nullptr);
    EXPECT_EQ(type->Description, &RirMsg_FunctionSmooth);
    EXPECT_EQ(*type->Description, "Smoothing");
    EXPECT_EQ(type->GalleryPage, &RirMsg_GalleryExtended);
    EXPECT_EQ(*type->GalleryPage, "Extended");
    EXPECT_EQ(type->NumGallerySeries, 1);
    EXPECT_EQ(GetClass("TSmoothingFunction"), TSmoothingFunction::StaticClass());
    // Finalizing removes the smoothing entry, unlike the 3D series types above.
    FinalizeRirBSpline();
    EXPECT_EQ(find(), nullptr);
    InitializeRirBSpline();
    EXPECT_NE(find(), nullptr);
}

} // namespace
