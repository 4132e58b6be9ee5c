/*
 * Checks the chart's drawing pipeline by having the chart, its series and its tools write named
 * stages into one shared log, then comparing that log with the expected order. Other tests cover
 * axis visibility, automatic axis ranges, paging, Z orders, 3-D sizes, clipping and series
 * margins. PipelineTest builds on AxisPanelTest. SetUp points the chart's Log at the fixture's
 * log, and AddLogged and AddTool attach series and tools to the same log, so a single DrawChart
 * call gives one interleaved sequence. Only narrows that sequence by prefix. Most tests loop over
 * a table of cases under SCOPED_TRACE and reset the log or the settings before each draw.
 */
#include "AxisPanelFixture.h"

#include "chart/engine/RirCanvas3D.h"

#include <algorithm>

namespace {

class PipelineTest : public AxisPanelTest {
protected:
    // The base SetUp runs first. The chart's Log is then pointed at this fixture's log, so
    // chart-level stages such as "PanelPaint" or "OnBeforeDrawChart" land in the same list as the
    // series and tool entries.
    void SetUp() override
    {
        AxisPanelTest::SetUp();
        chart->Log = &log;
    }

    // Adds a series whose log entries are prefixed with its Id, such as "S.DrawValue(0)" for the
    // first point of series "S".
    TStageSeries* AddLogged(std::vector<double> Ys, const std::string& Id)
    {
        TStageSeries* series = AddSeries(std::move(Ys), Id);
        series->Log = &log;
        return series;
    }
    // Creates a tool owned by the form, logging under its Id, and adds it to the chart's tool
    // list. The order test shows that an inactive tool logs nothing.
    TStageTool* AddTool(const std::string& Id, bool Active = true)
    {
        auto* tool = new TStageTool(form.get());
        tool->Id = Id;
        tool->Log = &log;
        tool->SetActive(Active);
        chart->Tools()->Add(tool);
        return tool;
    }
    // The entries of the log that start with one of the prefixes, in order.
    TStageLog Only(std::initializer_list<const char*> Prefixes) const
    {
        TStageLog result;
        // Keeps the log's order. The inner break stops an entry that matches two prefixes from
        // being added twice. For example, Only({"A.DrawValue"}) keeps "A.DrawValue(0)" and
        // "A.DrawValue(1)" but drops "B.DrawValue(0)".
        for (const std::string& entry : log)
            for (const char* prefix : Prefixes)
                if (entry.rfind(prefix, 0) == 0) {
                    result.push_back(entry);
                    break;
                }
        return result;
    }

    // Shared by the chart, every logged series and every tool. Tests clear it before a draw so
    // they compare only that draw's entries.
    TStageLog log;
};

} // namespace

// With the 3-D view off, a draw logs a fixed prelude, the series block and a fixed ending, with
// the axes block before or after the series. The inactive series "H" and the inactive tool "U"
// never appear in any expected list.
TEST_F(PipelineTest, StagesRunInTheirFixedOrder)
{
    struct Case {
        const char* name;
        bool axisBehind;
        bool axisVisible;
        TStageLog expected;
    };
    // The prelude runs from the panel paint through the walls. The tool event comes before the
    // chart event, and the chart event comes before the series callback.
    const TStageLog start = {"PanelPaint", "T.cteBeforeDraw", "OnBeforeDrawChart", "S.BeforeDrawChart",
        "TitlesBeforeSeries", "CalcWallsRect", "S.CalcDepthPositions", "DrawWalls"};
    // One DrawValue entry for each of S's three points, between the series' Before and After
    // callbacks, and wrapped by the tool's series events.
    const TStageLog series = {"T.cteBeforeDrawSeries", "OnBeforeDrawSeries", "S.BeforeDrawValues",
        "S.DrawValue(0)", "S.DrawValue(1)", "S.DrawValue(2)", "S.AfterDrawValues", "T.cteAfterDrawSeries"};
    const TStageLog end = {"TitlesAfterSeries", "T.cteAfterDraw", "OnAfterDraw"};
    // Concatenates the blocks in the order given, so each case states its placement of the axes
    // block in one line.
    auto join = [](std::initializer_list<TStageLog> parts) {
        TStageLog all;
        for (const TStageLog& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const TStageLog axes = {"T.cteBeforeDrawAxes", "OnBeforeDrawAxes"};
    const Case cases[] = {
        {"axes behind the series", true, true, join({start, axes, series, end})},
        {"axes over the series", false, true, join({start, series, axes, end})},
        // Tools still hear of the axes stage; the chart draws no axes and raises no axes event.
        {"no axes", true, false, join({start, {"T.cteBeforeDrawAxes"}, series, end})},
    };

    chart->SetView3D(false);
    AddLogged({1, 2, 3}, "S");
    TStageSeries* hidden = AddLogged({4, 5}, "H");
    hidden->SetActive(false);
    AddTool("T");
    AddTool("U", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetAxisBehind(c.axisBehind);
        chart->SetAxisVisible(c.axisVisible);
        // Clearing the log here keeps entries from the previous case's draw out of the comparison.
        log.clear();
        DrawChart();
        EXPECT_EQ(log, c.expected);
    }
}

// AutoRepaint is false for the length of a draw and gets back its earlier value afterwards, even
// when a stage throws. Drawing sets it back to what it was, not to true.
TEST_F(PipelineTest, AutoRepaintIsOffWhileDrawingAndComesBackAfterAFailure)
{
    chart->SetView3D(false);
    AddLogged({1, 2}, "S");
    bool repaintDuringDraw = true;
    // Records the value seen in the middle of the pipeline, at the series stage.
    chart->OnBeforeDrawSeries = [&](TObject*) { repaintDuringDraw = chart->AutoRepaint; };
    // A change made while drawing does not invalidate the chart again.
    chart->OnBeforeDrawAxes = [&](TObject*) { chart->SetClipPoints(!chart->ClipPoints()); };
    // Starting from zero, any invalidation raised by the ClipPoints change inside the draw would
    // show up as a difference.
    chart->Invalidations = 0;
    const int before = chart->Invalidations;
    DrawChart();
    EXPECT_FALSE(repaintDuringDraw);
    EXPECT_TRUE(chart->AutoRepaint);
    EXPECT_EQ(chart->Invalidations, before);

    // Makes the walls stage throw. AutoRepaint being true afterwards shows the earlier value is
    // put back while the exception unwinds.
    chart->ThrowInWalls = true;
    EXPECT_THROW(DrawChart(), Exception);
    EXPECT_TRUE(chart->AutoRepaint);
    // A false value going into the draw stays false, which separates "restore" from "set to true".
    chart->AutoRepaint = false;
    chart->ThrowInWalls = false;
    DrawChart();
    EXPECT_FALSE(chart->AutoRepaint);
}

// The first active series decides which axes show. A series on the left and bottom axes shows only
// those two, and a series without axes first hides all four. With no active series, all four axes
// show, as with no series at all.
TEST_F(PipelineTest, AxisVisibilityFollowsTheActiveSeries)
{
    struct Case {
        const char* name;
        std::vector<int> series; // 1: a series on the left and bottom axes, 0: a series without axes
        std::vector<bool> active;
        bool bottom, top, left, right;
    };
    const Case cases[] = {
        {"no series", {}, {}, true, true, true, true},
        {"one series", {1}, {true}, true, false, true, false},
        {"a pie first", {0, 1}, {true, true}, false, false, false, false},
        {"a pie after", {1, 0}, {true, true}, true, false, true, false},
        {"only inactive series", {1, 0}, {false, false}, true, true, true, true},
        {"an inactive pie", {0, 1}, {false, true}, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty chart, so series from the previous case don't count.
        chart->FreeAllSeries();
        for (std::size_t i = 0; i < c.series.size(); ++i) {
            TStageSeries* s = AddSeries({1, 2});
            s->UsesAxes = c.series[i] == 1;
            s->SetActive(c.active[i]);
        }
        EXPECT_EQ(chart->CalcIsAxisVisible(chart->BottomAxis()), c.bottom);
        EXPECT_EQ(chart->CalcIsAxisVisible(chart->TopAxis()), c.top);
        EXPECT_EQ(chart->CalcIsAxisVisible(chart->LeftAxis()), c.left);
        EXPECT_EQ(chart->CalcIsAxisVisible(chart->RightAxis()), c.right);
        // The drawing keeps what it computed.
        DrawChart();
        EXPECT_EQ(chart->IsAxisVisible(chart->BottomAxis()), c.bottom);
        EXPECT_EQ(chart->IsAxisVisible(chart->RightAxis()), c.right);
    }
}

// The depth axis counts only in the 3-D view and only when it is itself visible. DepthTopAxis is
// never made visible, so it stays hidden. A hidden single axis and the chart-wide axis switch both
// win over the series.
TEST_F(PipelineTest, AxisSwitchesAndThreeDDecideOverEveryAxis)
{
    AddSeries({1, 2});
    // The depth axes show with the 3-D view only, and only when visible themselves.
    chart->DepthAxis()->SetVisible(true);
    chart->SetView3D(true);
    EXPECT_TRUE(chart->CalcIsAxisVisible(chart->DepthAxis()));
    EXPECT_FALSE(chart->CalcIsAxisVisible(chart->DepthTopAxis()));
    chart->SetView3D(false);
    EXPECT_FALSE(chart->CalcIsAxisVisible(chart->DepthAxis()));

    chart->LeftAxis()->SetVisible(false);
    EXPECT_FALSE(chart->CalcIsAxisVisible(chart->LeftAxis()));
    chart->SetAxisVisible(false);
    EXPECT_FALSE(chart->CalcIsAxisVisible(chart->BottomAxis()));
}

// Each axis takes its range from the active series tied to it. If none of them is active, all of
// them count. Take "only the right axis hidden": the right axis has high and both, all inactive,
// so both count and give -5..50. The left axis has active low, so it gets 1..3, and bottom gets
// 0..2 from low alone.
TEST_F(PipelineTest, AutomaticRangesComeFromTheActiveSeriesOrElseFromAll)
{
    TStageSeries* low = AddSeries({1, 2, 3}); // X 0..2, Y 1..3
    TStageSeries* high = AddSeries({10, 20}); // X 0..1, Y 10..20
    high->SetVertAxis(aRightAxis);
    // Tied to both vertical axes, so it counts on left and right alike. It starts inactive.
    TStageSeries* both = AddSeries({-5, 50, 7, 8}); // X 0..3
    both->SetVertAxis(aBothVertAxis);
    both->SetActive(false);

    struct Case {
        const char* name;
        bool lowActive, highActive, bothActive;
        double leftMin, leftMax, rightMin, rightMax, bottomMax;
    };
    const Case cases[] = {
        {"active ones only", true, true, false, 1, 3, 10, 20, 2},
        {"a series on both axes counts on both", true, true, true, -5, 50, -5, 50, 3},
        // Hiding every series of an axis keeps its scale: then the inactive ones count.
        {"all hidden", false, false, false, -5, 50, -5, 50, 3},
        {"only the right axis hidden", true, false, false, 1, 3, -5, 50, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        low->SetActive(c.lowActive);
        high->SetActive(c.highActive);
        both->SetActive(c.bothActive);
        EXPECT_DOUBLE_EQ(chart->MinYValue(chart->LeftAxis()), c.leftMin);
        EXPECT_DOUBLE_EQ(chart->MaxYValue(chart->LeftAxis()), c.leftMax);
        EXPECT_DOUBLE_EQ(chart->MinYValue(chart->RightAxis()), c.rightMin);
        EXPECT_DOUBLE_EQ(chart->MaxYValue(chart->RightAxis()), c.rightMax);
        EXPECT_DOUBLE_EQ(chart->MinXValue(chart->BottomAxis()), 0);
        EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->BottomAxis()), c.bottomMax);
    }
    // An axis no series is tied to, and a chart without series, give 0.
    EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->TopAxis()), 0);
    chart->FreeAllSeries();
    EXPECT_DOUBLE_EQ(chart->MaxYValue(chart->LeftAxis()), 0);
}

// 25 points at 10 per page leave page 3 with the 5 points at X 20..24. With ScaleLastPage false,
// the span of 4 over 5 points is stretched to a full page of 10 points (4 x 10 / 5 = 8), which
// reaches 28. With it true, the axis stops at the last point.
TEST_F(PipelineTest, LastPageScaleOfTwentyFivePoints)
{
    std::vector<double> ys(25, 1.0);
    AddSeries(ys);
    chart->SetMaxPointsPerPage(10);
    chart->SetPage(3);
    chart->SetScaleLastPage(false);
    EXPECT_DOUBLE_EQ(chart->MinXValue(chart->BottomAxis()), 20);
    EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->BottomAxis()), 28); // 20 + 10 x 4 / 5
    chart->SetScaleLastPage(true);
    EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->BottomAxis()), 24);

    // The drawn axis shows the page.
    DrawChart();
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 20);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 24);
}

// Three series in 3-D take Z orders 0, 1 and 2. The depth axis reaches half a slot past each end:
// -0.5..2.5.
TEST_F(PipelineTest, DepthAxisSpansTheZOrders)
{
    chart->SetView3D(true);
    AddSeries({1});
    AddSeries({2});
    AddSeries({3});
    DrawChart();
    EXPECT_EQ(chart->HighestZOrder, 2);
    EXPECT_DOUBLE_EQ(chart->MinXValue(chart->DepthAxis()), -0.5);
    EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->DepthAxis()), 2.5);
}

// Normally the first series gets the highest Z order, 1. Inverting the depth axis swaps the Z
// orders. The draw order flips with either an inverted axis or BackWallAfter 1, and goes back to A
// first when both are set.
TEST_F(PipelineTest, ZOrdersPutTheFirstSeriesAtTheBackUnlessTheDepthAxisIsInverted)
{
    struct Case {
        const char* name;
        bool inverted;
        int backWallAfter;
        std::vector<int> zOrders;
        TStageLog drawOrder;
    };
    const Case cases[] = {
        {"normal", false, 0, {1, 0}, {"A.BeforeDrawValues", "B.BeforeDrawValues"}},
        {"inverted depth axis", true, 0, {0, 1}, {"B.BeforeDrawValues", "A.BeforeDrawValues"}},
        {"view from behind", false, 1, {1, 0}, {"B.BeforeDrawValues", "A.BeforeDrawValues"}},
        {"both", true, 1, {0, 1}, {"A.BeforeDrawValues", "B.BeforeDrawValues"}},
    };
    chart->SetView3D(true);
    TStageSeries* a = AddLogged({1, 2}, "A");
    TStageSeries* b = AddLogged({3, 4}, "B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->DepthAxis()->SetInverted(c.inverted);
        // BackWallAfter 1 is the view from behind, per the case names. It changes the draw order
        // but not the Z orders.
        chart->BackWallAfter = c.backWallAfter;
        log.clear();
        DrawChart();
        EXPECT_EQ(chart->HighestZOrder, 1);
        EXPECT_EQ((std::vector<int> {a->AutoZOrder, b->AutoZOrder}), c.zOrders);
        // Only the Before callbacks are compared, since one per series is enough to show which
        // series is drawn first.
        EXPECT_EQ(Only({"A.BeforeDrawValues", "B.BeforeDrawValues"}), c.drawOrder);
    }

    // Without 3-D every series sits at the front.
    chart->DepthAxis()->SetInverted(false);
    chart->SetView3D(false);
    DrawChart();
    EXPECT_EQ(chart->HighestZOrder, 0);
    EXPECT_EQ(a->AutoZOrder, 0);
    EXPECT_EQ(b->AutoZOrder, 0);
}

// Series with the same Z order are drawn together point by point. Both Before callbacks run first,
// then point i of A and point i of B for each i, and B's third point alone. Both After callbacks
// run last. C, in its own slot, draws its points on its own.
TEST_F(PipelineTest, SeriesSharingAZOrderAreDrawnPointByPoint)
{
    chart->SetView3D(true);
    // A fixed view from the front, so the Z slots are not reordered by the back wall.
    chart->BackWallAfter = 0;
    TStageSeries* a = AddLogged({1, 2}, "A");
    TStageSeries* b = AddLogged({3, 4, 5}, "B");
    AddLogged({6}, "C"); // a Z slot of its own
    a->SetZOrder(0);
    b->SetZOrder(0);
    log.clear();
    DrawChart();
    EXPECT_EQ(Only({"A.BeforeDrawValues", "B.BeforeDrawValues", "A.DrawValue", "B.DrawValue",
                  "A.AfterDrawValues", "B.AfterDrawValues"}),
        (TStageLog {"A.BeforeDrawValues", "B.BeforeDrawValues", "A.DrawValue(0)", "B.DrawValue(0)",
            "A.DrawValue(1)", "B.DrawValue(1)", "B.DrawValue(2)", "A.AfterDrawValues", "B.AfterDrawValues"}));
    EXPECT_EQ(Only({"C.BeforeDrawValues", "C.DrawValue", "C.AfterDrawValues"}),
        (TStageLog {"C.BeforeDrawValues", "C.DrawValue(0)", "C.AfterDrawValues"}));
}

// The depth of one series is ChartRectWidth x percent / 1000: 400 x 15 / 1000 = 6. The depth
// offset is that depth times the number of slots, HighestZOrder + 1. Three slots give 18. With
// slots off, or with no series (-1), it falls back to one depth. Perspective doubles it to 12, and
// 2-D gives 0.
TEST_F(PipelineTest, ThreeDSizesComeFromThePercentAndTheZOrders)
{
    struct Case {
        const char* name;
        bool view3D, orthogonal, zOrderEnabled;
        int percent, highestZOrder;
        int seriesDepthX, depthOffsetX;
    };
    const Case cases[] = {
        {"2-D", false, true, true, 15, 3, 0, 0},
        {"orthogonal", true, true, true, 15, 0, 6, 6},
        {"three slots", true, true, true, 15, 2, 6, 18},
        {"slots off", true, true, false, 15, 2, 6, 6},
        {"perspective doubles the depth", true, false, true, 15, 0, 12, 12},
        {"rounds halves to even", true, true, true, 5, 0, 2, 2}, // 400 x 0.005 = 2
        {"no series", true, true, true, 15, -1, 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetView3D(c.view3D);
        chart->View3DOptions()->SetOrthogonal(c.orthogonal);
        chart->View3DOptions()->SetOrthoAngle(45);
        chart->ZOrderEnabled = c.zOrderEnabled;
        chart->Set3DPercent(c.percent);
        // Set in every case, since the depth is taken from this width.
        chart->ChartRectWidth = 400;
        chart->HighestZOrder = c.highestZOrder;
        chart->CalcSize3DWalls();
        EXPECT_EQ(chart->SeriesDepthX, c.seriesDepthX);
        EXPECT_EQ(chart->SeriesDepthY, c.seriesDepthX);
        EXPECT_EQ(chart->DepthOffsetX, c.depthOffsetX);
        EXPECT_EQ(chart->DepthOffsetY, c.depthOffsetX);
    }
    // A steep angle stretches the depth upward.
    chart->SetView3D(true);
    chart->View3DOptions()->SetOrthogonal(true);
    chart->View3DOptions()->SetOrthoAngle(60); // ratio tan 60 = 1.732
    chart->Set3DPercent(15);
    chart->HighestZOrder = 0;
    chart->CalcSize3DWalls();
    EXPECT_EQ(chart->SeriesDepthX, 3); // 6 / 1.732 = 3.46
    EXPECT_EQ(chart->SeriesDepthY, 5); // 3 x 1.732 = 5.2
}

// An orthogonal view turns inverted past 90 degrees: 91 does, 90 does not, whatever the rotation.
// A perspective view is inverted at rotation 179 and not at 180. Without 3-D, rotation is never
// inverted.
TEST_F(PipelineTest, RotationIsInvertedPastTheQuarterTurn)
{
    struct Case {
        bool view3D, orthogonal;
        int orthoAngle, rotation;
        bool inverted;
    };
    const Case cases[] = {
        {true, true, 45, 345, false},
        {true, true, 91, 345, true},
        {true, true, 90, 0, false},
        {true, false, 45, 179, true},
        {true, false, 45, 180, false},
        {false, true, 135, 0, false},
    };
    // Every case sets all four settings, so no case depends on the one before it.
    for (const Case& c : cases) {
        chart->SetView3D(c.view3D);
        chart->View3DOptions()->SetOrthogonal(c.orthogonal);
        chart->View3DOptions()->SetOrthoAngle(c.orthoAngle);
        chart->View3DOptions()->SetRotation(c.rotation);
        chart->CalcInvertedRotation();
        EXPECT_EQ(chart->InvertedRotation, c.inverted) << c.orthoAngle << " " << c.rotation;
    }
}

// With the view from behind in 2-D, the bottom axis counts as visible but its labels are not drawn
// with the axes, so OnDrawLabel never fires. From the front, the labels are drawn.
TEST_F(PipelineTest, BottomAxisBehindTheTurnedViewIsNotDrawnWithTheAxes)
{
    chart->SetView3D(false);
    AddSeries({1, 2, 3});
    chart->BackWallAfter = 1;
    int drawnWhileHidden = 0;
    chart->BottomAxis()->OnDrawLabel
        = [&](TChartAxis*, int&, int&, int&, AnsiString&, bool&) { ++drawnWhileHidden; };
    DrawChart();
    EXPECT_EQ(drawnWhileHidden, 0);
    EXPECT_TRUE(chart->IsAxisVisible(chart->BottomAxis()));

    // The counter is not reset, so any label drawn now makes it positive.
    chart->BackWallAfter = 0;
    DrawChart();
    EXPECT_GT(drawnWhileHidden, 0);
}

// After drawing, the plot rectangle lies within the rectangle the margins give, and is moved in at
// the left and bottom where the axis labels go. The stored width and height follow the final
// rectangle.
TEST_F(PipelineTest, DrawingFixesThePlotRectangleInsideTheMargins)
{
    chart->SetView3D(false);
    AddSeries({1, 2, 3});
    DrawChart();
    const TRect margins = chart->CalcChartRectFromMargins();
    const TRect plot = chart->ChartRect;
    // The axes took room for their labels from the rectangle the margins gave.
    EXPECT_GE(plot.Left, margins.Left);
    EXPECT_LE(plot.Right, margins.Right);
    EXPECT_LT(plot.Bottom, margins.Bottom);
    EXPECT_GT(plot.Left, margins.Left);
    EXPECT_EQ(chart->ChartRectWidth, plot.Width());
    EXPECT_EQ(chart->ChartRectHeight, plot.Height());
}

namespace {

// Counts the clip regions the chart sets on its canvas.
class TClipCountingCanvas : public TRirCanvas3D {
public:
    void ClipCube(const TRect& r, int z0, int z1) override
    {
        Cubes.push_back({r, z1 - z0});
        TRirCanvas3D::ClipCube(r, z0, z1);
    }
    void UnClipRectangle() override
    {
        ++UnClips;
        TRirCanvas3D::UnClipRectangle();
    }
    std::vector<std::pair<TRect, int>> Cubes;
    int UnClips = 0;
};

} // namespace

// Points are clipped once when ClipPoints is on, and marks once when they are visible and their
// Clip is on. This holds only for a series that uses axes. Each clip is paired with one unclip,
// and every clip covers the plot rectangle over the full depth.
TEST_F(PipelineTest, PointsAndMarksAreClippedEachByTheirOwnSwitch)
{
    struct Case {
        const char* name;
        bool clipPoints, marksVisible, marksClip, usesAxes;
        int clips;
    };
    const Case cases[] = {
        {"points only", true, false, false, true, 1},
        {"points and marks", true, true, true, true, 2},
        {"marks without point clipping", false, true, true, true, 1},
        {"nothing clipped", false, true, false, true, 0},
        {"hidden marks are not drawn", false, false, true, true, 0},
        {"a series without axes draws unclipped", true, false, false, false, 0},
    };
    auto* canvas = new TClipCountingCanvas;
    // Drawing goes through the counting canvas from here on, so every case below is measured on
    // it.
    chart->SetInternalCanvas(canvas);
    chart->SetView3D(false);
    TStageSeries* series = AddSeries({1, 2, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->SetClipPoints(c.clipPoints);
        series->Marks()->SetVisible(c.marksVisible);
        series->Marks()->SetClip(c.marksClip);
        series->UsesAxes = c.usesAxes;
        // Counters are reset before each draw, so each case counts only its own clips.
        canvas->Cubes.clear();
        canvas->UnClips = 0;
        DrawChart();
        // ASSERT stops the case early if the count differs, before the loop below compares
        // rectangles.
        ASSERT_EQ(static_cast<int>(canvas->Cubes.size()), c.clips);
        EXPECT_EQ(canvas->UnClips, c.clips);
        for (const auto& [rect, depth] : canvas->Cubes) {
            // The plot rectangle, one pixel lower, over the whole depth.
            TRect expected = chart->ChartRect;
            // The clip rectangle reaches one pixel below the plot rectangle.
            ++expected.Bottom;
            EXPECT_EQ(rect, expected);
            EXPECT_EQ(depth, chart->DepthOffsetX);
        }
    }
}

// Each case sets one margin or offset on one axis and checks that only its end moves past the data
// (below 0 or above 10). The top series margin widens the maximum of the vertical axis, and the
// bottom margin widens its minimum.
TEST_F(PipelineTest, SeriesMarginsAndOffsetsWidenOnlyTheirEndOfTheRange)
{
    // Points at X 0..10 and Y 0..10; each case widens one end of one axis.
    enum End { atMin, atMax };
    struct Case {
        const char* name;
        bool horizontal;
        TRect seriesMargins;
        int minOffset, maxOffset;
        bool inverted;
        End widened;
    };
    const Case cases[] = {
        {"series margin left", true, {20, 0, 0, 0}, 0, 0, false, atMin},
        {"series margin right", true, {0, 0, 20, 0}, 0, 0, false, atMax},
        {"series margin top", false, {0, 20, 0, 0}, 0, 0, false, atMax},
        {"series margin bottom", false, {0, 0, 0, 20}, 0, 0, false, atMin},
        {"minimum offset", true, {}, 20, 0, false, atMin},
        {"maximum offset", false, {}, 0, 20, false, atMax},
        // An inverted axis shows its minimum at the other side: the offsets follow their ends.
        {"minimum offset inverted", true, {}, 20, 0, true, atMin},
        {"maximum offset inverted", false, {}, 0, 20, true, atMax},
    };
    chart->SetView3D(false);
    std::vector<double> ys;
    for (int i = 0; i <= 10; ++i)
        ys.push_back(i);
    TStageSeries* series = AddSeries(ys);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartAxis* axis = c.horizontal ? chart->BottomAxis() : chart->LeftAxis();
        // Both axes are reset every case, so an offset or inversion set in the previous case does
        // not leak into this one.
        for (TChartAxis* a : {chart->BottomAxis(), chart->LeftAxis()}) {
            a->SetMinimumOffset(a == axis ? c.minOffset : 0);
            a->SetMaximumOffset(a == axis ? c.maxOffset : 0);
            a->SetInverted(a == axis && c.inverted);
        }
        // The margins are given as (left, top, right, bottom), per the case names.
        series->Margins = c.seriesMargins;
        DrawChart();
        EXPECT_EQ(axis->ScaleMinimum < 0, c.widened == atMin) << axis->ScaleMinimum;
        EXPECT_EQ(axis->ScaleMaximum > 10, c.widened == atMax) << axis->ScaleMaximum;
    }
}

// Series margins widen only the automatic ends. The fixed left minimum stays at 0 while the
// automatic maximum grows past 10. The bottom axis keeps its fixed maximum of 2 while its
// automatic minimum goes below 0.
TEST_F(PipelineTest, SeriesMarginsLeaveFixedLimitsAlone)
{
    chart->SetView3D(false);
    TStageSeries* series = AddSeries({0, 5, 10});
    series->Margins = TRect(20, 20, 20, 20);
    chart->LeftAxis()->SetAutomaticMinimum(false);
    chart->LeftAxis()->SetMinimum(0);
    chart->BottomAxis()->SetAutomaticMaximum(false);
    chart->BottomAxis()->SetMaximum(2);
    DrawChart();
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->ScaleMinimum, 0);
    EXPECT_GT(chart->LeftAxis()->ScaleMaximum, 10);
    EXPECT_LT(chart->BottomAxis()->ScaleMinimum, 0);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->ScaleMaximum, 2);
}
