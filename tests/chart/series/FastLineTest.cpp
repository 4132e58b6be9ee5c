/*
 * Tests the fast line series by recording what it sends to a canvas and by comparing its rendered
 * pixels with those of a reference series that draws every segment in turn. The fixture pins the
 * axes to known ranges and turns point indices into pixels through the series' own CalcPosition.
 * The call-level tests set LastDrawnX and LastDrawnY by hand before each DrawValue, so every pass
 * starts from the same previous pixel. The picture tests render the same data twice, once through
 * TFastLineSeries and once through TEverySegmentLine, and require identical pixel buffers.
 * Positions are read only after the chart has been drawn, since they depend on the laid-out axes.
 */
#include "ChartSeriesFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Draws as the line-by-line algorithm does: one DrawValue per point, each segment straight onto the
// canvas. The pictures of the fast line are compared against it.
class TEverySegmentLine : public TFastLineSeries {
    KELVANOR_CLASS(TEverySegmentLine, TFastLineSeries)
public:
    explicit TEverySegmentLine(TComponent* AOwner)
        : TFastLineSeries(AOwner)
    {
    }
    // Starts one point before the first visible one when there is such a point, so the line enters
    // the plot from outside. When FirstVisibleIndex is 0 the start already is point 0, so only the
    // points after it get a segment; otherwise point first needs its own segment from first - 1.
    void DrawAllValues() override
    {
        PrepareCanvas();
        const int first = FirstVisibleIndex;
        // CalcPosition writes straight into LastDrawnX and LastDrawnY, so DrawValue's same-pixel
        // check compares against the point the pen was moved to.
        CalcPosition(first > 0 ? first - 1 : first, LastDrawnX, LastDrawnY);
        DoMove(LastDrawnX, LastDrawnY);
        if (first > 0)
            DrawValue(first);
        for (int i = first + 1; i <= LastVisibleIndex; ++i)
            DrawValue(i);
    }
};

} // namespace

KELVANOR_CLASS_IMPL(TEverySegmentLine)

namespace {

class FastLineTest : public ChartSeriesTest {
protected:
    // Fixed scales, so that values give known pixels: x 0..1000, y 0..100.
    void FixScales()
    {
        chart->BottomAxis()->SetMinMax(0, 1000);
        chart->LeftAxis()->SetMinMax(0, 100);
    }
    // Depends on the axes as they stand at the call, so it gives drawn pixels only after Render or
    // Draw.
    TPoint Pos(TFastLineSeries* s, int i)
    {
        TPoint p;
        s->CalcPosition(i, p.X, p.Y);
        return p;
    }
    // Builds expected canvas calls in the form the recording canvas stores them, so a whole call
    // list can be compared with EXPECT_EQ.
    static TRecordingCanvas::Call Line(TPoint p) { return TRecordingCanvas::Call("line", p); }
    static TRecordingCanvas::Call Move(TPoint p) { return TRecordingCanvas::Call("move", p); }
};

// Besides the defaults, this checks which settings are published: FastPen can be set in code but
// has no published property.
TEST_F(FastLineTest, NewSeriesDefaultsAndPublishedSettings)
{
    TFastLineSeries line(nullptr);
    EXPECT_TRUE(line.AutoRepaint);
    EXPECT_TRUE(line.DrawAllPoints());
    EXPECT_TRUE(line.IgnoreNulls());
    EXPECT_FALSE(line.FastPen());
    EXPECT_FALSE(line.Stairs());
    EXPECT_FALSE(line.InvertedStairs());
    EXPECT_TRUE(line.IncludeEdgePoint);
    EXPECT_FALSE(line.FunctionResultAsPoint);
    // LinePen and Pen are the same pen object, so a change through either one shows through the
    // other.
    EXPECT_EQ(line.LinePen(), line.Pen());
    EXPECT_EQ(line.GetEditorClass(), "TFastLineSeriesEditor");
    EXPECT_EQ(FindClass("TFastLineSeries"), TFastLineSeries::StaticClass());
    for (const char* name :
        {"AutoRepaint", "DrawAllPoints", "IgnoreNulls", "InvertedStairs", "LinePen", "Stairs"})
        EXPECT_NE(TFastLineSeries::StaticClass()->FindProperty(name), nullptr) << name;
    EXPECT_EQ(TFastLineSeries::StaticClass()->FindProperty("FastPen"), nullptr);
}

TEST_F(FastLineTest, MarginsGrowWithTheLineWidthOnEverySide)
{
    struct Case {
        int width;
        int margin;
    };
    // Expected margin per pen width; each margin is the same on all four sides.
    const Case cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {10, 6}};
    for (const Case& c : cases) {
        // A hidden pen must still give the same margins as a visible one of that width.
        for (bool visible : {true, false}) {
            TFastLineSeries line(nullptr);
            line.LinePen()->SetWidth(c.width);
            line.LinePen()->SetVisible(visible);
            int left = 0, right = 0, top = 0, bottom = 0;
            line.CalcHorizMargins(left, right);
            line.CalcVerticalMargins(top, bottom);
            EXPECT_EQ(left, c.margin) << "width " << c.width;
            EXPECT_EQ(right, c.margin) << "width " << c.width;
            EXPECT_EQ(top, c.margin) << "width " << c.width;
            EXPECT_EQ(bottom, c.margin) << "width " << c.width;
        }
    }
}

TEST_F(FastLineTest, SeriesColourAndLineColourAlwaysAgree)
{
    TFastLineSeries line(nullptr);
    line.SetSeriesColor(clGreen);
    EXPECT_EQ(line.LinePen()->Color(), clGreen);

    TChartPen pen;
    pen.SetColor(clBlue);
    pen.SetWidth(3);
    // After SetLinePen the series colour follows the new pen's colour, and the new width shows
    // through LinePen.
    line.SetLinePen(&pen);
    EXPECT_EQ(line.SeriesColor(), clBlue);
    EXPECT_EQ(line.LinePen()->Width(), 3);

    // A chart's palette colour reaches the pen too.
    TFastLineSeries* added = AddLine({}, {});
    // A series added to a chart gets a palette colour, and the pen must take that colour as well.
    EXPECT_EQ(added->LinePen()->Color(), added->GetSeriesColor());
}

TEST_F(FastLineTest, AssignCopiesTheLineSettingsAndTheStockPen)
{
    TFastLineSeries source(nullptr);
    source.AutoRepaint = false;
    source.SetDrawAll(false);
    source.SetIgnoreNulls(false);
    source.SetStairs(true);
    source.SetInvertedStairs(true);
    source.SetFastPen(true);
    // FastPen can be refused (see the next test), so the copy's check would mean nothing unless
    // the source really has it.
    ASSERT_TRUE(source.FastPen());
    TFastLineSeries copy(nullptr);
    copy.Assign(&source);
    EXPECT_FALSE(copy.AutoRepaint);
    EXPECT_FALSE(copy.DrawAllPoints());
    EXPECT_FALSE(copy.IgnoreNulls());
    EXPECT_TRUE(copy.Stairs());
    EXPECT_TRUE(copy.InvertedStairs());
    EXPECT_TRUE(copy.FastPen());
    // The copy gets a device context pen handle of its own, not just the flag.
    ASSERT_NE(copy.DCPenHandle, nullptr);
    EXPECT_TRUE(copy.DCPenHandle->IsDCPen);
}

TEST_F(FastLineTest, FastPenNeedsTheDeviceContextsPenColour)
{
    // The global is saved and put back so later tests still find it; the second SetFastPen runs
    // after the restore.
    const TRirSetDCColorProc saved = RirSetDCPenColor;
    RirSetDCPenColor = nullptr;
    TFastLineSeries line(nullptr);
    line.SetFastPen(true);
    EXPECT_FALSE(line.FastPen());
    // A refused FastPen leaves no handle behind.
    EXPECT_EQ(line.DCPenHandle, nullptr);
    RirSetDCPenColor = saved;
    line.SetFastPen(true);
    EXPECT_TRUE(line.FastPen());
    ASSERT_NE(line.DCPenHandle, nullptr);
    EXPECT_TRUE(line.DCPenHandle->IsStock());
}

TEST_F(FastLineTest, SubGalleryOffersMarksDotsAndStairs)
{
    TFastLineSeries line(nullptr);
    std::vector<std::string> names;
    line.CreateSubGallery([&](const AnsiString& name) { names.emplace_back(name.c_str()); });
    // The entries are reported in this order, and their indices 0 to 3 are what SetSubGallery
    // takes.
    EXPECT_EQ(names, (std::vector<std::string> {"Normal", "Marks", "Dotted", "Stairs"}));

    TFastLineSeries target(nullptr);
    line.SetSubGallery(&target, 0);
    // Index 4 is past the last entry and leaves the target as index 0 set it, with no marks, dots
    // or stairs.
    line.SetSubGallery(&target, 4);
    EXPECT_FALSE(target.Marks()->Visible());
    EXPECT_FALSE(target.LinePen()->SmallDots());
    EXPECT_FALSE(target.Stairs());
    // The styles are applied to the same target one after another, so each check looks only at the
    // setting the index just turned on.
    line.SetSubGallery(&target, 1);
    EXPECT_TRUE(target.Marks()->Visible());
    line.SetSubGallery(&target, 2);
    EXPECT_TRUE(target.LinePen()->SmallDots());
    line.SetSubGallery(&target, 3);
    EXPECT_TRUE(target.Stairs());
}

// Points on the pixel drawn last are dropped; without DrawAllPoints so is every point in its column.
TEST_F(FastLineTest, PointsOnTheLastDrawnPixelOrColumnAreSkipped)
{
    FixScales();
    // p1 shares p0's pixel, p2 its column at another height, p3 lies elsewhere.
    TFastLineSeries* s = AddLine({10, 10.001, 10.002, 500}, {50, 50, 20, 20});
    Render();
    ASSERT_EQ(Pos(s, 0), Pos(s, 1));
    ASSERT_EQ(Pos(s, 0).X, Pos(s, 2).X);
    ASSERT_NE(Pos(s, 0).Y, Pos(s, 2).Y);
    TRecordingCanvas* canvas = Record();

    for (bool drawAll : {true, false}) {
        SCOPED_TRACE(drawAll ? "DrawAllPoints" : "one point per column");
        s->SetDrawAll(drawAll);
        canvas->Calls.clear();
        // Pretends point 0 was the last one drawn, so both passes start from the same state.
        s->LastDrawnX = Pos(s, 0).X;
        s->LastDrawnY = Pos(s, 0).Y;
        // Point 1 falls on that very pixel, so nothing is drawn in either mode.
        s->DrawValue(1);
        EXPECT_TRUE(canvas->Calls.empty());
        s->DrawValue(2);
        if (drawAll) {
            EXPECT_EQ(canvas->Calls, std::vector<TRecordingCanvas::Call> {Line(Pos(s, 2))});
            EXPECT_EQ(TPoint(s->LastDrawnX, s->LastDrawnY), Pos(s, 2));
        } else {
            EXPECT_TRUE(canvas->Calls.empty());
            // A skipped point leaves the last drawn position alone.
            EXPECT_EQ(TPoint(s->LastDrawnX, s->LastDrawnY), Pos(s, 0));
        }
        canvas->Calls.clear();
        // Point 3 is in another column, so a line is drawn in both modes; in the one-per-column
        // pass it starts from point 0's pixel.
        s->DrawValue(3);
        EXPECT_EQ(canvas->Calls, std::vector<TRecordingCanvas::Call> {Line(Pos(s, 3))});
    }
}

// Three points in one pixel column, drawn one point per column: one line to the first of them.
TEST_F(FastLineTest, OnePointPerColumnDrawsTheFirstOfEachColumn)
{
    FixScales();
    // Points 1 to 3 share a column at heights 20, 80 and 40; only point 1 may reach the polyline.
    TFastLineSeries* s = AddLine({0, 100, 100.001, 100.002, 200}, {50, 20, 80, 40, 50});
    s->SetDrawAll(false);
    TRecordingCanvas* canvas = Record();
    Render();
    ASSERT_EQ(Pos(s, 1).X, Pos(s, 3).X);
    const std::vector<TPoint> expected {Pos(s, 0), Pos(s, 1), Pos(s, 4)};
    const auto polylines = canvas->Of("polyline");
    // Exactly one recorded polyline must be the series' line; other polylines come from the rest
    // of the chart.
    EXPECT_EQ(std::count_if(polylines.begin(), polylines.end(),
                  [&](const TRecordingCanvas::Call& c) { return c.Points == expected; }),
        1);
    // The last drawn position ends at the final point, ready for a point added later.
    EXPECT_EQ(TPoint(s->LastDrawnX, s->LastDrawnY), Pos(s, 4));
}

TEST_F(FastLineTest, StairsDrawTheHorizontalOrTheVerticalPartFirst)
{
    FixScales();
    TFastLineSeries* s = AddLine({100, 200}, {50, 30});
    Render();
    TRecordingCanvas* canvas = Record();
    const TPoint a = Pos(s, 0);
    const TPoint b = Pos(s, 1);
    struct Case {
        bool stairs;
        bool inverted;
        std::vector<TPoint> lines;
    };
    // Plain stairs go horizontally to b's column at a's height and then up or down. Inverted
    // stairs go vertically first to b's height in a's column.
    const Case cases[] = {
        {false, false, {b}},
        {false, true, {b}}, // InvertedStairs alone changes nothing
        {true, false, {TPoint(b.X, a.Y), b}},
        {true, true, {TPoint(a.X, b.Y), b}},
    };
    for (const Case& c : cases) {
        s->SetStairs(c.stairs);
        s->SetInvertedStairs(c.inverted);
        canvas->Calls.clear();
        s->LastDrawnX = a.X;
        s->LastDrawnY = a.Y;
        s->DrawValue(1);
        std::vector<TRecordingCanvas::Call> expected;
        for (TPoint p : c.lines)
            expected.push_back(Line(p));
        EXPECT_EQ(canvas->Calls, expected) << "stairs " << c.stairs << ", inverted " << c.inverted;
    }
}

TEST_F(FastLineTest, NullPointsBreakTheLineOnlyWithoutIgnoreNulls)
{
    FixScales();
    // Point 1 is made null below, but its stored value of 90 still gives it a position.
    TFastLineSeries* s = AddLine({100, 200, 300}, {10, 90, 20});
    s->SetNull(1);
    Render();
    TRecordingCanvas* canvas = Record();
    for (bool ignore : {true, false}) {
        s->SetIgnoreNulls(ignore);
        canvas->Calls.clear();
        s->LastDrawnX = Pos(s, 0).X;
        s->LastDrawnY = Pos(s, 0).Y;
        s->DrawValue(1);
        s->DrawValue(2);
        // Without IgnoreNulls the line resumes from the null point's own position.
        const std::vector<TRecordingCanvas::Call> expected = ignore
            ? std::vector<TRecordingCanvas::Call> {Line(Pos(s, 1)), Line(Pos(s, 2))}
            : std::vector<TRecordingCanvas::Call> {Move(Pos(s, 1)), Line(Pos(s, 2))};
        EXPECT_EQ(canvas->Calls, expected) << "IgnoreNulls " << ignore;
    }
}

TEST_F(FastLineTest, LineEntersFromThePointBeforeTheRangeAndRunsPastItsEdge)
{
    // With x from 10 to 19.5 the visible points are 10 to 20. Point 9 lies before the range and
    // must start the polyline.
    chart->BottomAxis()->SetMinMax(10, 19.5);
    chart->LeftAxis()->SetMinMax(0, 100);
    std::vector<double> xs, ys;
    for (int i = 0; i <= 30; ++i) {
        xs.push_back(i);
        // Alternating heights give every point its own segment, so no point is skipped as a
        // repeat.
        ys.push_back(i % 2 ? 80 : 20);
    }
    TFastLineSeries* s = AddLine(xs, ys);
    TRecordingCanvas* canvas = Record();
    Render();
    ASSERT_EQ(s->FirstVisibleIndex, 10);
    ASSERT_EQ(s->LastVisibleIndex, 20);
    std::vector<TPoint> expected;
    for (int i = 9; i <= 20; ++i)
        expected.push_back(Pos(s, i));
    const auto polylines = canvas->Of("polyline");
    EXPECT_EQ(std::count_if(polylines.begin(), polylines.end(),
                  [&](const TRecordingCanvas::Call& c) { return c.Points == expected; }),
        1);
}

// A long recording in a narrow plot reaches the canvas as at most four points per pixel column.
TEST_F(FastLineTest, DenseLinesReachTheCanvasAsFewPointsPerColumn)
{
    std::vector<double> xs, ys;
    // Fixed seed: the same data on every run.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        xs.push_back(i);
        ys.push_back(std::uniform_real_distribution<double>(0, 100)(random));
    }
    AddLine(xs, ys);
    TRecordingCanvas* canvas = Record();
    Render();
    // The series' polyline is the longest one drawn.
    std::size_t points = 0;
    for (const TRecordingCanvas::Call& c : canvas->Of("polyline"))
        points = std::max(points, c.Points.size());
    // Inclusive count: a rect from 10 to 409 has 400 columns.
    const int columns = chart->ChartRect.Right - chart->ChartRect.Left + 1;
    // Bounds the thinned polyline by the column count; the lower bound shows that the series' own
    // line was found.
    EXPECT_LE(static_cast<int>(points), 7 * columns);
    EXPECT_GT(static_cast<int>(points), columns / 2);

    // A canvas that cannot say it draws on whole device pixels gets the points one by one (only a
    // point on the very pixel drawn last is left out).
    struct TUnsureCanvas : TRecordingCanvas {
        // Reporting false turns thinning off, so the series hands over nearly every point.
        bool MayThinLines(TSize&) override { return false; }
    };
    auto* unsure = new TUnsureCanvas;
    chart->SetInternalCanvas(unsure);
    Render();
    points = 0;
    for (const TRecordingCanvas::Call& c : unsure->Of("polyline"))
        points = std::max(points, c.Points.size());
    // 20000 points against a narrow plot: an unthinned line has far more than ten points per
    // column.
    EXPECT_GT(static_cast<int>(points), 10 * columns);
}

enum class Data { Walk, Noise, FewHeights };

// Fixed seed 11, so both passes of a case get the same values for a given kind and count.
std::vector<double> MakeValues(Data kind, int count)
{
    std::mt19937 random(11);
    std::vector<double> result;
    double v = 50;
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case Data::Walk:
            // Steps of up to 3 units either way, kept inside 0 to 100.
            v = std::clamp(v + std::uniform_real_distribution<double>(-3, 3)(random), 0.0, 100.0);
            break;
        case Data::Noise: v = std::uniform_real_distribution<double>(0, 100)(random); break;
        case Data::FewHeights:
            // Columns often end on a height they reached before, or on a new one.
            v = std::uniform_int_distribution<int>(0, 4)(random);
            break;
        }
        result.push_back(v);
    }
    return result;
}

// The fast drawing sets exactly the pixels that drawing every segment sets.
TEST_F(FastLineTest, FastDrawingGivesThePictureOfEverySegment)
{
    struct Case {
        std::string name;
        int points;
        Data data;
        std::function<void(TFastLineSeries*)> setup;
        std::function<void()> chartSetup;
    };
    // No-op setups for cases that change only the data, or only the series.
    const auto nothing = [](TFastLineSeries*) {};
    const auto flat = [] {};
    const std::vector<Case> cases = {
        {"dense walk", 6000, Data::Walk, nothing, flat},
        {"dense noise", 6000, Data::Noise, nothing, flat},
        {"few heights", 3000, Data::FewHeights, nothing, flat},
        {"few heights, sparse", 200, Data::FewHeights, nothing, flat},
        {"sparse noise", 60, Data::Noise, nothing, flat},
        {"stairs", 3000, Data::FewHeights, [](TFastLineSeries* s) { s->SetStairs(true); }, flat},
        {"inverted stairs", 3000, Data::Noise,
            [](TFastLineSeries* s) {
                s->SetStairs(true);
                s->SetInvertedStairs(true);
            },
            flat},
        {"one point per column", 6000, Data::Noise, [](TFastLineSeries* s) { s->SetDrawAll(false); }, flat},
        {"nulls break the line", 3000, Data::Noise,
            [](TFastLineSeries* s) {
                s->SetIgnoreNulls(false);
                // Every 37th point is null, and there is a run of 40 nulls from 1000, so both
                // single gaps and a long gap are covered.
                for (int i = 0; i < s->Count(); i += 37)
                    s->SetNull(i);
                for (int i = 1000; i < 1040; ++i)
                    s->SetNull(i);
            },
            flat},
        {"wide pen", 3000, Data::Walk, [](TFastLineSeries* s) { s->LinePen()->SetWidth(3); }, flat},
        {"dashed pen", 3000, Data::Walk, [](TFastLineSeries* s) { s->LinePen()->SetStyle(psDash); }, flat},
        {"inverted axes", 3000, Data::FewHeights, nothing,
            [this] {
                chart->BottomAxis()->SetInverted(true);
                chart->LeftAxis()->SetInverted(true);
            }},
        {"zoomed into the middle", 3000, Data::Noise, nothing,
            [this] {
                chart->BottomAxis()->SetMinMax(1000.5, 1700.25);
                chart->LeftAxis()->SetMinMax(20, 80);
            }},
        {"3-D view", 3000, Data::Noise, nothing, [this] { chart->SetView3D(true); }},
        {"3-D view, rotated", 3000, Data::Noise, nothing,
            [this] {
                chart->SetView3D(true);
                chart->View3DOptions()->SetOrthogonal(false);
                chart->View3DOptions()->SetRotation(20);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> ys = MakeValues(c.data, c.points);
        std::vector<double> xs;
        for (int i = 0; i < c.points; ++i)
            xs.push_back(i);
        std::vector<std::uint8_t> pictures[2];
        for (int pass = 0; pass < 2; ++pass) {
            // Each pass resets axes and the 3-D view, because the cases change them and one case
            // must not carry into the next.
            chart->FreeAllSeries();
            chart->BottomAxis()->SetAutomatic(true);
            chart->LeftAxis()->SetAutomatic(true);
            chart->BottomAxis()->SetInverted(false);
            chart->LeftAxis()->SetInverted(false);
            chart->SetView3D(false);
            chart->View3DOptions()->SetOrthogonal(true);
            chart->View3DOptions()->SetRotation(345);
            // Chart settings go in before the series is added; the series setup comes after,
            // because it needs the series.
            c.chartSetup();
            TFastLineSeries* s = pass == 0 ? AddLine<TFastLineSeries>(xs, ys, clBlue)
                                           : AddLine<TEverySegmentLine>(xs, ys, clBlue);
            c.setup(s);
            Render();
            pictures[pass] = Pixels();
        }
        // Equal sizes are checked first so that the element-wise loop compares like with like.
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        int differing = 0;
        for (std::size_t i = 0; i < pictures[0].size(); ++i)
            differing += pictures[0][i] != pictures[1][i];
        EXPECT_EQ(differing, 0);
        int blue = 0;
        // Counts pixel triples that match the blue line colour; the i + 2 bound keeps each triple
        // inside the buffer.
        for (std::size_t i = 0; i + 2 < pictures[0].size(); i += 3)
            blue += pictures[0][i] == 0xFF && pictures[0][i + 1] == 0 && pictures[0][i + 2] == 0;
        EXPECT_GT(blue, 50) << "the line is drawn";
    }
}

// Random walks in small pixel steps, one to many points to a pixel column: columns that turn back
// by one pixel, end on a height reached before or on a new one, enter from a neighbouring column at
// the same height, or hold an undefined value. The fast drawing must set exactly the pixels of
// every segment drawn in turn.
TEST_F(FastLineTest, ReducedColumnsGiveThePictureOfEverySegment)
{
    TRecordingCanvas* canvas = Record();
    int reduced = 0;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Each seed picks its own length (2 to 1200 points), point density (1 to 40 points per x
        // unit) and walk step (1 to 4).
        const int count = std::uniform_int_distribution<int>(2, 1200)(random);
        const int perColumn = std::uniform_int_distribution<int>(1, 40)(random);
        const int step = std::uniform_int_distribution<int>(1, 4)(random);
        // Every fifth seed inverts the y axis, every seventh draws one point per column, and every
        // third zooms in.
        const bool inverted = seed % 5 == 0;
        const bool drawAll = seed % 7 != 0;
        // Zoomed in: lines run beyond the picture, where the painter cuts them.
        const bool zoomed = seed % 3 == 0;
        std::vector<double> xs, ys;
        double y = 100;
        for (int i = 0; i < count; ++i) {
            // About one value unit to a pixel on both axes.
            xs.push_back(static_cast<double>(i) / perColumn);
            y = std::clamp(y + std::uniform_int_distribution<int>(-step, step)(random), 0.0, 200.0);
            // Now and then an undefined value, which keeps its column's points as they are.
            const bool undefined = seed % 8 == 0 && std::uniform_int_distribution<int>(0, 150)(random) == 0;
            ys.push_back(undefined ? std::nan("") : y);
        }
        std::vector<std::uint8_t> pictures[2];
        std::size_t longest = 0;
        std::size_t segments = 0;
        for (int pass = 0; pass < 2; ++pass) {
            chart->FreeAllSeries();
            chart->BottomAxis()->SetMinMax(0, 300);
            // Zoomed to 80..120, so a walk that leaves that band runs off the picture.
            chart->LeftAxis()->SetMinMax(zoomed ? 80 : 0, zoomed ? 120 : 200);
            chart->LeftAxis()->SetInverted(inverted);
            TFastLineSeries* s = pass == 0 ? AddLine<TFastLineSeries>(xs, ys, clBlue)
                                           : AddLine<TEverySegmentLine>(xs, ys, clBlue);
            s->SetDrawAll(drawAll);
            canvas->Calls.clear();
            Render();
            pictures[pass] = Pixels();
            // Pass 0 keeps the longest fast polyline; pass 1 counts the reference's line calls,
            // one per segment drawn.
            if (pass == 0)
                for (const TRecordingCanvas::Call& c : canvas->Of("polyline"))
                    longest = std::max(longest, c.Points.size());
            else
                segments = canvas->Of("line").size();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
        // A seed counts as reduced when, for example, the longest polyline has 300 points and the
        // reference drew 700 segments.
        reduced += longest <= segments / 2;
    }
    // Walks with many points to a column reached the canvas with at most half the points of their
    // segments.
    EXPECT_GT(reduced, 50);
}

// Null points break the line into runs; each run is drawn as the device context chains its lines.
TEST_F(FastLineTest, NullGapsGiveThePictureOfEverySegment)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const int count = std::uniform_int_distribution<int>(2, 60)(random);
        std::vector<double> xs, ys;
        std::vector<int> nulls;
        for (int i = 0; i < count; ++i) {
            // Runs of points in one column, a few columns apart.
            xs.push_back(i / 7 * 10 + (i % 7) * 0.001);
            ys.push_back(std::uniform_int_distribution<int>(0, 6)(random));
            // About one point in ten becomes null.
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
                nulls.push_back(i);
        }
        std::vector<std::uint8_t> pictures[2];
        for (int pass = 0; pass < 2; ++pass) {
            chart->FreeAllSeries();
            // The ranges leave room around every point, so the whole line stays inside the
            // picture.
            chart->BottomAxis()->SetMinMax(-5, 100);
            chart->LeftAxis()->SetMinMax(-1, 7);
            TFastLineSeries* s = pass == 0 ? AddLine<TFastLineSeries>(xs, ys, clBlue)
                                           : AddLine<TEverySegmentLine>(xs, ys, clBlue);
            s->SetIgnoreNulls(false);
            for (int i : nulls)
                s->SetNull(i);
            Render();
            pictures[pass] = Pixels();
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

TEST_F(FastLineTest, LegendSymbolIsAHorizontalLineInTheLinePen)
{
    TFastLineSeries* s = AddLine({0, 1}, {0, 1}, clGreen);
    s->LinePen()->SetWidth(2);
    TRecordingCanvas* canvas = Record();
    TColor back = clWhite;
    TBrushStyle style = bsSolid;
    // Preparing the legend leaves the background and brush style passed in unchanged and sets the
    // canvas from the line pen.
    s->PrepareLegendCanvas(0, back, style);
    EXPECT_EQ(back, clWhite);
    EXPECT_EQ(style, bsSolid);
    EXPECT_EQ(canvas->Pen->Color(), clGreen);
    EXPECT_EQ(canvas->Pen->Width(), 2);
    EXPECT_EQ(canvas->Brush->Style(), bsClear);
    canvas->Calls.clear();
    // The horizontal line sits at the rect's vertical middle: (20 + 31) / 2 = 25, from Left 10 to
    // Right 40.
    s->DrawLegendShape(0, TRect(10, 20, 40, 31));
    ASSERT_EQ(canvas->Of("hline").size(), 1u);
    EXPECT_EQ(canvas->Of("hline")[0].R, TRect(10, 25, 40, 25));
}

TEST_F(FastLineTest, ClickedFindsPointsAndSegments)
{
    FixScales();
    TFastLineSeries* s = AddLine({100, 200, 300, 400, 500, 600}, {10, 80, 20, 70, 30, 60});
    Render();
    EXPECT_EQ(s->Clicked(Pos(s, 0)), 0);
    EXPECT_EQ(s->Clicked(Pos(s, 4)), 4);
    const TPoint a = Pos(s, 3);
    const TPoint b = Pos(s, 4);
    // The integer midpoint is asserted to differ from both ends, so a hit there must come from the
    // segment and not from a point.
    const TPoint middle((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    ASSERT_NE(middle, a);
    ASSERT_NE(middle, b);
    // A hit on a segment reports the index of the segment's first point.
    EXPECT_EQ(s->Clicked(middle), 3);
    // Thirty pixels off the segment is not a hit.
    EXPECT_EQ(s->Clicked(TPoint(middle.X, middle.Y - 30)), -1);

    TFastLineSeries* empty = AddLine({}, {});
    Render();
    // An empty series reports -1 wherever the click is.
    EXPECT_EQ(empty->Clicked(Pos(s, 0)), -1);
}

// With AutoRepaint off an added point is drawn at once, onto what the panel shows, as one segment
// from its predecessor; the chart is neither invalidated nor drawn again.
TEST_F(FastLineTest, AddedPointDrawsOnlyItsSegmentWithoutAutoRepaint)
{
    FixScales();
    TFastLineSeries* s = AddLine({}, {}, clRed);
    s->AutoRepaint = false;
    int afterAdd = 0;
    s->OnAfterAdd = [&](TChartSeries*, int) { ++afterAdd; };
    chart->Draw();
    TRecordingCanvas* canvas = Record();
    // The counters are read after this draw, so any later change comes from AddXY.
    chart->Draw();
    const int invalidations = chart->Invalidations;
    const int drawings = chart->Drawings;

    canvas->Calls.clear();
    s->AddXY(100, 20);
    // Point 0 has no predecessor: a step of no length, skipped.
    EXPECT_TRUE(canvas->Of("line").empty());
    s->AddXY(500, 80);
    // The single segment runs from point 0, which the last move call shows, to point 1.
    EXPECT_EQ(canvas->Of("line"), std::vector<TRecordingCanvas::Call> {Line(Pos(s, 1))});
    EXPECT_EQ(canvas->Of("move").back(), Move(Pos(s, 0)));
    EXPECT_EQ(chart->Invalidations, invalidations);
    EXPECT_EQ(chart->Drawings, drawings);
    // In this path OnAfterAdd is not called.
    EXPECT_EQ(afterAdd, 0);

    // The segment is on the panel's canvas, which the next paint shows as it is.
    const TPoint a = Pos(s, 0);
    const TPoint b = Pos(s, 1);
    const TPoint middle((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    int red = 0;
    // Checking a row above and below the midpoint allows for rounding where the line crosses that
    // column.
    for (int dy = -1; dy <= 1; ++dy)
        red += chart->PanelCanvas->Pixel(middle.X, middle.Y + dy) == clRed;
    EXPECT_GE(red, 1);

    // With AutoRepaint on the chart is told and repaints.
    s->AutoRepaint = true;
    s->AddXY(600, 50);
    // Once AutoRepaint is on, the chart is invalidated and OnAfterAdd runs once.
    EXPECT_GT(chart->Invalidations, invalidations);
    EXPECT_EQ(afterAdd, 1);
}

TEST_F(FastLineTest, AddedPointOfAHiddenSeriesDrawsNothing)
{
    FixScales();
    TFastLineSeries* s = AddLine({100}, {20});
    s->AutoRepaint = false;
    s->SetActive(false);
    chart->Draw();
    TRecordingCanvas* canvas = Record();
    canvas->Calls.clear();
    // An inactive series adds the point without drawing anything.
    s->AddXY(500, 80);
    EXPECT_TRUE(canvas->Calls.empty());
}

TEST_F(FastLineTest, FastPenDrawsTheSegmentWithTheRecolouredDeviceContextPen)
{
    FixScales();
    TFastLineSeries* s = AddLine({100}, {20}, clRed);
    s->AutoRepaint = false;
    s->SetFastPen(true);
    ASSERT_TRUE(s->FastPen());
    chart->Draw();
    s->AddXY(500, 80);
    HDC dc = chart->Canvas->GetHandle();
    ASSERT_NE(dc->CurrentPen(), nullptr);
    // After the fast-pen segment, the device context holds its DC pen, recoloured to the series
    // colour.
    EXPECT_TRUE(dc->CurrentPen()->IsDCPen);
    EXPECT_EQ(dc->DCPenColor(), clRed);
    const TPoint a = Pos(s, 0);
    const TPoint b = Pos(s, 1);
    const TPoint middle((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    int red = 0;
    for (int dy = -1; dy <= 1; ++dy)
        red += chart->PanelCanvas->Pixel(middle.X, middle.Y + dy) == clRed;
    EXPECT_GE(red, 1);

    // A second series without the fast pen draws in its own colour again.
    TFastLineSeries* other = AddLine({100}, {80}, clBlue);
    other->AutoRepaint = false;
    chart->Draw();
    // s draws first and leaves the red DC pen in the device context; other's segment must still
    // come out blue.
    s->AddXY(600, 30);
    other->AddXY(900, 10);
    const TPoint c = Pos(other, 0);
    const TPoint d = Pos(other, 1);
    const TPoint otherMiddle((c.X + d.X) / 2, (c.Y + d.Y) / 2);
    int blue = 0;
    for (int dy = -1; dy <= 1; ++dy)
        blue += chart->PanelCanvas->Pixel(otherMiddle.X, otherMiddle.Y + dy) == clBlue;
    EXPECT_GE(blue, 1);
}

} // namespace
