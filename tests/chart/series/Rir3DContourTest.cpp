/*
 * Tests contour tracing and the contour series built on it. TContourLevelLines joins segments into
 * polylines when their ends meet within a tolerance; its results are checked against a plain full
 * search. TraceContourLines turns a grid into lines, one result per level in the order given. It
 * is tested on single cells, on loops broken by a missing node, on unsorted levels, and on pool
 * threads against one thread. The series tests cover automatic and custom levels, colours,
 * extents, and drawn pixels compared with axis positions. FillGridIndex must run after the points
 * change and before tracing or GridIndex.
 */
#include "Rir3DFixture.h"

#include "chart/engine/RirProCo.h"
#include "platform/system/Parallel.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

// Lets gtest print points and point lists when a comparison fails.
std::ostream& operator<<(std::ostream& os, const TLevelPoint& p)
{
    return os << "(" << p.X << ", " << p.Z << ")";
}

namespace {

using Points = std::vector<TLevelPoint>;

// Copies a segment's points into a plain vector so that whole lines can be compared with ==.
Points PointsOf(const TLevelSegment& S)
{
    return Points(S.Points.begin(), S.Points.end());
}

std::vector<Points> LinesOf(const TLevelSegments& Lines)
{
    std::vector<Points> result;
    for (const TLevelSegment& s : Lines)
        result.push_back(PointsOf(s));
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Joining segments

TEST(ContourLevelLinesTest, JoinsSegmentsIntoPolylines)
{
    struct Case {
        const char* name;
        std::vector<std::pair<TLevelPoint, TLevelPoint>> segments;
        std::vector<Points> expected;
    };
    // The tolerance case: |1.0005 - 1| + 0.0004 = 0.0009 is within 0.001 and joins, keeping the
    // line's own point (1, 0). 0.0006 + 0.0005 = 0.0011 is beyond it and stays apart.
    const Case cases[] = {
        {"second starts where the first ends", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}}}},
        {"second ends where the first starts", {{{1, 0}, {2, 0}}, {{0, 0}, {1, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}}}},
        {"second ends where the first ends", {{{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}}}},
        {"second starts where the first starts", {{{1, 0}, {2, 0}}, {{1, 0}, {0, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}}}},
        {"ends within 0.001 in sum join", {{{0, 0}, {1, 0}}, {{1.0005, 0.0004}, {2, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}}}},
        {"ends beyond 0.001 in sum stay apart", {{{0, 0}, {1, 0}}, {{1.0006, 0.0005}, {2, 0}}},
            {{{0, 0}, {1, 0}}, {{1.0006, 0.0005}, {2, 0}}}},
        {"a bridge at the end merges the next line", {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{1, 0}, {2, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"a bridge at the start merges the line ending there",
            {{{2, 0}, {3, 0}}, {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        // Both lines have an end at the new segment's ends: the older one grows and takes the other
        // in reversed.
        {"the earliest line grows", {{{0, 0}, {1, 0}}, {{3, 0}, {2, 0}}, {{2, 0}, {1, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"the earliest line grows, the other way round",
            {{{3, 0}, {2, 0}}, {{0, 0}, {1, 0}}, {{2, 0}, {1, 0}}}, {{{3, 0}, {2, 0}, {1, 0}, {0, 0}}}},
        {"grown at the start, reversed line merged", {{{2, 0}, {3, 0}}, {{1, 0}, {0, 0}}, {{2, 0}, {1, 0}}},
            {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        // The closing segment meets both ends at distance 0: the tie puts it after the last point.
        {"a closed square", {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}},
            {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}},
        {"lines far apart stay apart", {{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}},
            {{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TContourLevelLines lines;
        for (const auto& [a, b] : c.segments)
            lines.AddSegment(a, b);
        // Take hands over the joined lines in the order they were created.
        EXPECT_EQ(LinesOf(lines.Take()), c.expected);
    }
}

// The joining as a plain search through every polyline in order, for comparison.
std::vector<Points> JoinByFullSearch(const std::vector<std::pair<TLevelPoint, TLevelPoint>>& Segments)
{
    constexpr double tol = 0.001;
    // The Manhattan sum chooses which end a segment joins, while meets, which tests each axis
    // alone, decides whether another line is merged in.
    auto manhattan = [](const TLevelPoint& a, const TLevelPoint& b) {
        return std::fabs(a.X - b.X) + std::fabs(a.Z - b.Z);
    };
    auto meets = [](const TLevelPoint& a, const TLevelPoint& b) {
        return std::fabs(a.X - b.X) <= tol && std::fabs(a.Z - b.Z) <= tol;
    };
    // Lines are kept in creation order, so the earliest line with an end close enough takes the
    // segment.
    std::vector<Points> lines;
    for (const auto& [a, b] : Segments) {
        bool added = false;
        for (std::size_t i = 0; i < lines.size() && !added; ++i) {
            Points& s = lines[i];
            // The distances are indexed as follows: 0 is a to front, 1 is b to front, 2 is a to
            // back and 3 is b to back.
            const double d[4] = {manhattan(a, s.front()), manhattan(b, s.front()), manhattan(a, s.back()),
                manhattan(b, s.back())};
            // The last index whose distance is within the tolerance and no larger than any other
            // is chosen. In a tie the segment therefore goes to the back. In the closed square, d1
            // = d2 = 0 chooses 2, and (0, 0) is appended.
            int counts = -1;
            for (int k = 0; k < 4; ++k) {
                bool smallest = d[k] <= tol;
                for (int j = 0; j < 4; ++j)
                    smallest = smallest && !(d[k] > d[j]);
                if (smallest)
                    counts = k;
            }
            if (counts < 0)
                continue;
            added = true;
            const bool atEnd = counts >= 2;
            // The segment end that does not touch the line is added: b when a touched it (0 or 2),
            // otherwise a.
            const TLevelPoint p = (counts == 0 || counts == 2) ? b : a;
            if (atEnd)
                s.push_back(p);
            else
                s.insert(s.begin(), p);
            // With one line there is no other line to merge.
            if (lines.size() == 1)
                break;
            // Only the first other line whose end meets the new point is merged and removed.
            for (std::size_t t = 0; t < lines.size(); ++t) {
                if (t == i)
                    continue;
                Points tl = lines[t];
                const bool first = meets(p, tl.front());
                if (!first && !meets(p, tl.back()))
                    continue;
                // The shared point is dropped so that it does not appear twice.
                if (first)
                    tl.erase(tl.begin());
                else
                    tl.pop_back();
                // Grown at the end: S, then T running away from P; at the start: T running towards
                // P, then S.
                if (first) {
                    if (atEnd)
                        s.insert(s.end(), tl.begin(), tl.end());
                    else
                        s.insert(s.begin(), tl.rbegin(), tl.rend());
                } else {
                    if (atEnd)
                        s.insert(s.end(), tl.rbegin(), tl.rend());
                    else
                        s.insert(s.begin(), tl.begin(), tl.end());
                }
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(t));
                break;
            }
        }
        // A segment that touches no line starts one of its own.
        if (!added)
            lines.push_back({a, b});
    }
    return lines;
}

TEST(ContourLevelLinesTest, SameLinesAsAFullSearch)
{
    // Segments between points of a small lattice, some moved within or just beyond the tolerance,
    // so that lines meet, branch, close and merge in every way.
    unsigned seed = 7;
    // A fixed-seed linear congruential generator, so every round is repeatable and the round
    // number identifies a failure.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    // A shift of 0.0004 stays within the tolerance, even when both coordinates move (0.0008 in
    // sum), while 0.0012 lies beyond it. The three zeros make most ends meet exactly.
    const double jitter[] = {0, 0, 0, 0.0004, -0.0004, 0.0012};
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::pair<TLevelPoint, TLevelPoint>> segments;
        const int count = 2 + static_cast<int>(next(40));
        for (int i = 0; i < count; ++i) {
            const TLevelPoint a {next(5) + jitter[next(6)], next(5) + jitter[next(6)]};
            // b differs from a by -1, 0 or 1 on each axis, so zero-length segments occur too.
            TLevelPoint b {a.X + static_cast<double>(next(3)) - 1, a.Z + static_cast<double>(next(3)) - 1};
            b.X += jitter[next(6)];
            segments.emplace_back(a, b);
        }
        TContourLevelLines lines;
        for (const auto& [a, b] : segments)
            lines.AddSegment(a, b);
        ASSERT_EQ(LinesOf(lines.Take()), JoinByFullSearch(segments));
    }
}

// ---------------------------------------------------------------------------------------------------
// Tracing through a grid

class ContourTraceTest : public Rir3DTest { };

TEST_F(ContourTraceTest, CellCases)
{
    struct Case {
        const char* name;
        // Corner values of the single cell: (1, 1), (2, 1), (2, 2), (1, 2).
        double y0, y1, y2, y3;
        double level;
        std::vector<Points> expected;
    };
    // The straight line: the corners at X = 1 hold 0 and those at X = 2 hold 2, so level 1 crosses
    // both Z edges at X = 1.5 and passes the cell's middle.
    const Case cases[] = {
        {"flat cell at the level gives its four sides", 5, 5, 5, 5, 5,
            {{{1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}}}},
        {"one corner at the level, the rest above: nothing", 5, 7, 8, 9, 5, {}},
        {"one corner at the level, the rest below: nothing", 5, 3, 2, 1, 5, {}},
        {"level outside the cell: nothing", 1, 2, 3, 4, 9, {}},
        {"a corner of infinite value: nothing", std::numeric_limits<double>::infinity(), 2, 3, 4, 3, {}},
        {"a corner that is no number: nothing", 1, 2, std::nan(""), 4, 3, {}},
        {"a straight line across the cell", 0, 2, 2, 0, 1, {{{1.5, 2}, {1.5, 1.5}, {1.5, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new TContourSeries(form.get());
        chart->AddSeries(s);
        s->AddXYZ(1, c.y0, 1);
        s->AddXYZ(2, c.y1, 1);
        s->AddXYZ(2, c.y2, 2);
        s->AddXYZ(1, c.y3, 2);
        // The grid index must be built before tracing can find the cell's corners.
        s->FillGridIndex();
        const std::vector<TLevelSegments> lines = TraceContourLines(s, {c.level});
        ASSERT_EQ(lines.size(), 1u);
        std::vector<Points> got = LinesOf(lines[0]);
        EXPECT_EQ(got, c.expected);
        delete s;
    }
}

// The lines of a level around a peak close on themselves; a missing node breaks them open; custom
// levels out of order still find every cell.
TEST_F(ContourTraceTest, ClosedLoopsBrokenLinesAndUnsortedLevels)
{
    // Value 10 at (5, 5), falling by 1 per unit of Manhattan distance, so along Z = 5 level 7.5
    // lies at X = 2.5 and X = 7.5.
    auto peak = [](int x, int z) { return 10.0 - std::abs(x - 5) - std::abs(z - 5); };
    auto* s = Grid<TContourSeries>(9, 9, peak);
    s->FillGridIndex();
    // The levels are given high first; the results keep that order, so lines[0] belongs to 7.5.
    std::vector<TLevelSegments> lines = TraceContourLines(s, {7.5, 6.5});
    ASSERT_EQ(lines.size(), 2u);
    for (const TLevelSegments& level : lines) {
        ASSERT_EQ(level.size(), 1u);
        const auto& p = level[0].Points;
        EXPECT_GT(p.size(), 8u);
        EXPECT_NEAR(p.front().X, p.back().X, 0.001);
        EXPECT_NEAR(p.front().Z, p.back().Z, 0.001);
    }
    // The 7.5 diamond: its corners 2.5 away from the top on each axis.
    double minX = 99;
    double maxX = -99;
    for (const TLevelPoint& p : lines[0][0].Points) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
    }
    EXPECT_DOUBLE_EQ(minX, 2.5);
    EXPECT_DOUBLE_EQ(maxX, 7.5);

    // Without node (5, 3) the 7.5 loop (which passes z = 2.5 .. 7.5) opens.
    s->Delete(s->GridIndex(5, 3));
    s->FillGridIndex();
    lines = TraceContourLines(s, {7.5});
    ASSERT_EQ(lines[0].size(), 1u);
    const auto& open = lines[0][0].Points;
    EXPECT_GT(std::fabs(open.front().X - open.back().X) + std::fabs(open.front().Z - open.back().Z), 0.5);
}

TEST_F(ContourTraceTest, CustomLevelsOutOfOrderAreAllTraced)
{
    // The ramp Y = X - 1 puts level 7.5 at X = 8.5 and level 1.5 at X = 2.5, whatever order they
    // are asked in.
    auto* s = Grid<TContourSeries>(11, 2, [](int x, int) { return x - 1.0; });
    s->FillGridIndex();
    const std::vector<TLevelSegments> lines = TraceContourLines(s, {7.5, 1.5});
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 1u);
    ASSERT_EQ(lines[1].size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0][0].Points.front().X, 8.5);
    EXPECT_DOUBLE_EQ(lines[1][0].Points.front().X, 2.5);
}

// Levels traced side by side on pool threads give exactly the lines of a trace on one thread, for
// many levels over hills with gaps, a repeated level and a level that is not a number.
TEST_F(ContourTraceTest, LevelsTracedSideBySideMatchOneThread)
{
    auto hills
        = [](int x, int z) { return std::sin(x / 3.0) * std::cos(z / 2.0) + 0.2 * std::sin((x + z) / 5.0); };
    auto* s = Grid<TContourSeries>(30, 25, hills);
    for (const auto& [x, z] : {std::pair {7, 9}, std::pair {20, 4}}) {
        // A deletion shifts the later point indices, so the index is rebuilt before each GridIndex
        // lookup and once more before tracing.
        s->FillGridIndex();
        s->Delete(s->GridIndex(x, z));
    }
    s->FillGridIndex();
    std::vector<double> levels;
    // 24 levels from -1.2 to 1.1 in steps of 0.1, then a copy of levels[7] and a NaN: 26 in all.
    for (int i = 0; i < 24; ++i)
        levels.push_back(-1.2 + i * 0.1);
    levels.push_back(levels[7]);
    levels.push_back(std::nan(""));
    // Traced once with 0 helpers, then with -1 for the pooled trace.
    SetParallelHelpers(0);
    const std::vector<TLevelSegments> alone = TraceContourLines(s, levels);
    SetParallelHelpers(-1);
    const std::vector<TLevelSegments> together = TraceContourLines(s, levels);
    ASSERT_EQ(alone.size(), levels.size());
    ASSERT_EQ(together.size(), levels.size());
    std::size_t lines = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(LinesOf(together[i]), LinesOf(alone[i])) << "level " << levels[i];
        lines += alone[i].size();
    }
    // More than 40 lines in all make sure the comparison covers real work.
    EXPECT_GT(lines, 40u);
    // A repeated level has the same lines as its twin; the level that is no number has none.
    EXPECT_EQ(LinesOf(alone[levels.size() - 2]), LinesOf(alone[7]));
    EXPECT_FALSE(alone[7].empty());
    EXPECT_TRUE(alone.back().empty());
}

// ---------------------------------------------------------------------------------------------------
// The series

class ContourSeriesTest : public Rir3DTest {
protected:
    // X 1..nx, Z 1..nz, Y = X - 1: levels are upright lines at X = value + 1.
    TContourSeries* Ramp(int nx = 11, int nz = 11)
    {
        return Grid<TContourSeries>(nx, nz, [](int x, int) { return x - 1.0; });
    }
    // The UpToValue of each current level, in level order.
    static std::vector<double> LevelValues(TContourSeries* S)
    {
        std::vector<double> result;
        for (int i = 0; i < S->Levels()->Count(); ++i)
            result.push_back(S->Levels()->Get(i)->UpToValue());
        return result;
    }
};

TEST_F(ContourSeriesTest, AutomaticLevelsSpreadOverTheValues)
{
    auto* s = Ramp();
    EXPECT_EQ(s->NumLevels(), 10);
    EXPECT_EQ(s->Levels()->Count(), 0);
    s->DoBeforeDrawChart();
    // Levels are made only at drawing time. Over values 0..10 the ten levels start at the minimum
    // with a step of 10 / 10 = 1.
    EXPECT_EQ(LevelValues(s), (std::vector<double> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(s->AutomaticLevels());
    // The legend lists the highest level first.
    ASSERT_EQ(s->CountLegendItems(), 10);
    EXPECT_EQ(s->LegendString(0, ltsPlain), "9");
    EXPECT_EQ(s->LegendString(9, ltsPlain), "0");
    // Later values do not move automatic levels until they are asked for again.
    s->AddXYZ(12, 50, 1);
    s->DoBeforeDrawChart();
    EXPECT_EQ(s->Levels()->Get(9)->UpToValue(), 9);
    s->SetNumLevels(5);
    s->DoBeforeDrawChart();
    // After the point with Y = 50 is added, five levels over 0..50 step by 10.
    EXPECT_EQ(LevelValues(s), (std::vector<double> {0, 10, 20, 30, 40}));
}

TEST_F(ContourSeriesTest, TouchingALevelMakesTheLevelsCustom)
{
    struct Case {
        const char* name;
        std::function<void(TContourSeries*)> touch;
        bool automatic;
    };
    // Setting a level to the value it already has keeps the levels automatic; any real change
    // makes them custom.
    const Case cases[] = {
        {"same value", [](TContourSeries* s) { s->Levels()->Get(3)->SetUpTo(3); }, true},
        {"other value", [](TContourSeries* s) { s->Levels()->Get(3)->SetUpTo(3.5); }, false},
        {"other colour", [](TContourSeries* s) { s->Levels()->Get(3)->SetColor(clRed); }, false},
        {"added level", [](TContourSeries* s) { s->Levels()->AddLevel(); }, false},
        {"deleted level", [](TContourSeries* s) { s->Levels()->Delete(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        auto* s = Ramp();
        s->DoBeforeDrawChart();
        c.touch(s);
        EXPECT_EQ(s->AutomaticLevels(), c.automatic);
        if (!c.automatic) {
            // Once custom, NumLevels follows the level list, e.g. 11 after a level is added.
            EXPECT_EQ(s->NumLevels(), s->Levels()->Count());
            // Switched back on, the levels are made again at the next drawing.
            s->SetAutomaticLevels(true);
            EXPECT_EQ(s->Levels()->Count(), 0);
            s->DoBeforeDrawChart();
            EXPECT_EQ(s->Levels()->Count(), 10);
            EXPECT_TRUE(s->AutomaticLevels());
        }
    }
}

TEST_F(ContourSeriesTest, MakingLevelsKeepsTheChartsAutoRepaint)
{
    for (bool repaint : {false, true}) {
        SCOPED_TRACE(repaint);
        chart->FreeAllSeries();
        auto* s = Ramp();
        chart->AutoRepaint = repaint;
        // Making the levels must leave AutoRepaint as it found it, either way.
        s->CreateAutoLevels();
        EXPECT_EQ(chart->AutoRepaint, repaint);
        EXPECT_EQ(s->Levels()->Count(), 10);
    }
    // AutoRepaint is put back for the fixture.
    chart->AutoRepaint = true;
}

TEST_F(ContourSeriesTest, LevelAndLegendColours)
{
    auto* s = new TContourSeries(form.get());
    chart->AddSeries(s);
    s->SetSeriesColor(clGreen);
    // Four points: the first two with colours of their own.
    s->AddXYZ(1, 0, 1, "", clRed);
    s->AddXYZ(2, 10, 1, "", clBlue);
    s->AddXYZ(1, 0, 2);
    s->AddXYZ(2, 10, 2);
    s->DoBeforeDrawChart();
    ASSERT_EQ(s->Levels()->Count(), 10);
    // Automatic levels borrow the colour of the point with the same index when that point has one;
    // the others stay clDefault.
    EXPECT_EQ(s->Levels()->Get(0)->Color(), clRed);
    EXPECT_EQ(s->Levels()->Get(1)->Color(), clBlue);
    EXPECT_EQ(s->Levels()->Get(2)->Color(), clDefault);
    // Beyond the points a level has no point colour to borrow.
    EXPECT_EQ(s->Levels()->Get(9)->Color(), clDefault);
    // Legend item i shows level Count - 1 - i. A level with clDefault shows in the series colour.
    // An item beyond the ten items gets the series colour and no text.
    EXPECT_EQ(s->LegendItemColor(0), clGreen); // level 9
    EXPECT_EQ(s->LegendItemColor(9), clRed); // level 0
    EXPECT_EQ(s->LegendItemColor(8), clBlue); // level 1
    EXPECT_EQ(s->LegendItemColor(10), clGreen);
    EXPECT_EQ(s->LegendString(10, ltsPlain), "");
    // Without colouring by point, automatic levels take the colour range.
    s->SetColorEachPoint(false);
    s->SetNumLevels(2);
    s->DoBeforeDrawChart();
    // With two levels over 0..10 the values are 0 and 5, and each takes the colour the range gives
    // its value.
    EXPECT_EQ(s->Levels()->Get(0)->Color(), s->GetValueColorValue(0));
    EXPECT_EQ(s->Levels()->Get(1)->Color(), s->GetValueColorValue(5));
    // The handler has the last word.
    s->OnGetLevel = [](TContourSeries*, int Index, double& Value, TColor& Color) {
        Value = 100 + Index;
        Color = clYellow;
    };
    s->SetNumLevels(3);
    s->DoBeforeDrawChart();
    EXPECT_EQ(s->Levels()->Get(2)->UpToValue(), 102);
    EXPECT_EQ(s->Levels()->Get(2)->Color(), clYellow);
}

TEST_F(ContourSeriesTest, NothingWithoutLevelsOrPoints)
{
    auto* empty = new TContourSeries(form.get());
    chart->AddSeries(empty);
    empty->DoBeforeDrawChart();
    EXPECT_EQ(empty->CountLegendItems(), 0);
    auto* s = Ramp();
    s->SetNumLevels(0);
    // Record captures the drawing calls, so the number of polylines can be compared with the
    // series active and inactive.
    auto* canvas = Record();
    Render();
    EXPECT_EQ(s->CountLegendItems(), 0);
    EXPECT_EQ(s->Levels()->Count(), 0);
    // The series adds no line to what the chart draws around it.
    const std::size_t withSeries = canvas->Of("polyline").size();
    s->SetActive(false);
    canvas->Calls.clear();
    Render();
    EXPECT_EQ(canvas->Of("polyline").size(), withSeries);
}

TEST_F(ContourSeriesTest, VerticalExtentIsTheZRangeIn2D)
{
    // The grid spans Z 1..4 and Y 101..304. In 2D the vertical extent is the Z range; in 3D it is
    // the Y range.
    auto* s = Grid<TContourSeries>(3, 4, [](int x, int z) { return 100.0 * x + z; });
    EXPECT_EQ(s->MinYValue(), 1);
    EXPECT_EQ(s->MaxYValue(), 4);
    chart->SetView3D(true);
    EXPECT_EQ(s->MinYValue(), 101);
    EXPECT_EQ(s->MaxYValue(), 304);
}

// ---------------------------------------------------------------------------------------------------
// Pictures

// Ramp levels half-way between the nodes: level i (value i + 0.5) is an upright line at X = i + 1.5,
// in the chart's colour i.
TEST_F(ContourSeriesTest, PictureFlatIn2D)
{
    TPictureSheet sheet(2);
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        chart->FreeAllSeries();
        NewPicture();
        auto* s = Ramp();
        // Adding 0.5 puts level i at i + 0.5, which the ramp reaches at X = i + 1.5: level 2 lies
        // at X = 3.5.
        s->OnGetLevel = [](TContourSeries*, int, double& Value, TColor&) { Value += 0.5; };
        s->Smoothing()->SetActive(smooth);
        // Fixed axes of 0..12 leave a margin around the grid's 1..11.
        chart->BottomAxis()->SetMinMax(0, 12);
        chart->LeftAxis()->SetMinMax(0, 12);
        RenderAs(smooth ? "contour 2D smooth" : "contour 2D");
        sheet.Add(bitmap);
        auto at = [&](double X, double Z) {
            return TPoint(s->GetHorizAxis()->CalcPosValue(X), s->GetVertAxis()->CalcPosValue(Z));
        };
        for (int level : {2, 6}) {
            SCOPED_TRACE(level);
            // A colour other than white keeps the pixel check from passing on the background.
            ASSERT_NE(chart->GetDefaultColor(level), clWhite);
            for (double z : {1.5, 6.0, 10.5})
                EXPECT_EQ(Px(at(level + 1.5, z)), chart->GetDefaultColor(level));
            // A click on the line answers the level.
            EXPECT_EQ(s->Clicked(at(level + 1.5, 6)), level);
        }
        // Between the levels, and beyond the grid, nothing.
        EXPECT_EQ(Px(at(4, 6)), clWhite);
        // X = 3.5 is level 2's line, but Z = 11.5 lies beyond the grid's last row.
        EXPECT_EQ(Px(at(3.5, 11.5)), clWhite);
        EXPECT_EQ(s->Clicked(at(4, 6)), -1);
    }
    sheet.Save("contour 2D sheet");
}

// The screen points of the traced lines are the pixels the axes themselves give for the points'
// values, on axes of every kind: plain, inverted, logarithmic, converted without clamping, and the
// depth axis of a 3-D chart.
TEST_F(ContourSeriesTest, LinePointsAreTheAxesPixels)
{
    struct Case {
        const char* name;
        std::function<void()> set;
    };
    const Case cases[] = {
        {"plain", [] {}},
        {"inverted",
            [this] {
                chart->BottomAxis()->SetInverted(true);
                chart->LeftAxis()->SetInverted(true);
            }},
        {"logarithmic",
            [this] {
                chart->BottomAxis()->SetLogarithmic(true);
                chart->LeftAxis()->SetLogarithmic(true);
            }},
        // Values beyond the axes, converted without clamping.
        {"fast conversion",
            [this] {
                chart->Axes()->SetFastCalc(true);
                chart->BottomAxis()->SetMinMax(3, 5);
                chart->LeftAxis()->SetMinMax(-1e12, 4);
            }},
        {"3-D", [this] { View3D(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        NewPicture();
        auto* s
            = Grid<TContourSeries>(12, 9, [](int x, int z) { return std::sin(x / 2.0) * std::cos(z / 3.0); });
        c.set();
        Render();
        TChartAxis* horiz = s->GetHorizAxis();
        TChartAxis* zAxis = s->GetZAxis();
        std::size_t checked = 0;
        TPointArray points;
        for (int i = 0; i < s->Levels()->Count(); ++i) {
            const TContourLevel* level = s->Levels()->Get(i);
            for (int k = 0; k < level->SegmentCount(); ++k) {
                level->GetSegmentPoints(k, points);
                // Each screen point must equal the axes' own conversion: CalcXPosValue for the
                // horizontal value and the series' Z axis for the depth value.
                const std::vector<TLevelPoint>& line = level->Segments()[static_cast<std::size_t>(k)].Points;
                ASSERT_EQ(points.size(), line.size());
                for (std::size_t p = 0; p < line.size(); ++p, ++checked)
                    ASSERT_EQ(
                        points[p], TPoint(horiz->CalcXPosValue(line[p].X), zAxis->CalcPosValue(line[p].Z)));
            }
        }
        EXPECT_GT(checked, 50u);
        // The chart is shared by all the cases, so every axis setting is undone before the next
        // one.
        chart->Axes()->SetFastCalc(false);
        for (TChartAxis* axis : {chart->BottomAxis(), chart->LeftAxis()}) {
            axis->SetInverted(false);
            axis->SetLogarithmic(false);
            axis->SetAutomatic(true);
        }
        chart->SetView3D(false);
    }
}

TEST_F(ContourSeriesTest, PictureIn3DAtOneHeightOrAtEachLevel)
{
    TPictureSheet sheet(2);
    for (bool perLevel : {false, true}) {
        SCOPED_TRACE(perLevel);
        chart->FreeAllSeries();
        NewPicture();
        View3D(true);
        auto* s = Ramp();
        s->OnGetLevel = [](TContourSeries*, int, double& Value, TColor&) { Value += 0.5; };
        // All lines are drawn at height 2 unless YPositionLevel is set; then each line is drawn at
        // its own value, e.g. level 2 at 2.5.
        s->SetYPosition(2);
        s->SetYPositionLevel(perLevel);
        chart->LeftAxis()->SetMinMax(0, 10);
        RenderAs(perLevel ? "contour 3D levels" : "contour 3D");
        sheet.Add(bitmap);
        for (int level : {2, 6}) {
            SCOPED_TRACE(level);
            const double height = perLevel ? level + 0.5 : 2;
            EXPECT_EQ(Px(Screen(s, level + 1.5, height, 6)), chart->GetDefaultColor(level));
        }
        // Off the line at its height.
        EXPECT_EQ(Px(Screen(s, 4, perLevel ? 3 : 2, 6)), clWhite);
    }
    // A hill seen from above the front, its rings at their heights, for a person to look at.
    chart->FreeAllSeries();
    NewPicture();
    View3D(false, 340, 330);
    chart->LeftAxis()->SetAutomatic(true);
    // No pixel is checked here; the hill is only added to the saved sheet.
    auto* hill = Grid<TContourSeries>(
        20, 20, [](int x, int z) { return 100 - (x - 10.5) * (x - 10.5) - (z - 10.5) * (z - 10.5); });
    hill->SetYPositionLevel(true);
    hill->SetNumLevels(8);
    RenderAs("contour 3D hill");
    sheet.Add(bitmap);
    sheet.Save("contour 3D sheet");
}

} // namespace
