/*
 * Drives a chart through mouse presses, moves, releases and wheel turns, and checks the zooms,
 * scrolls, part clicks and tool events they cause. SetUp swaps the base chart for one that counts
 * repaints, makes it flat, puts five points on fixed ranges 0..100 and 0..50, and renders once.
 * That render makes ChartRect and the pixel-to-value conversion valid before any event. Tests read
 * expected limits through ValueX and ValueY before acting, because a zoom or scroll changes that
 * mapping. Drag sends one press, two moves and one release, so tools and handlers see two move
 * events per drag.
 */
#include "ChartFixture.h"

#include <string>
#include <vector>

namespace {

// Counts the synchronous repaints and can run a step at each (an animated zoom repaints per frame).
class TRepaintCountingChart : public TTestChart {
public:
    explicit TRepaintCountingChart(TComponent* AOwner)
        : TTestChart(AOwner)
    {
    }
    // Bumps the count and runs OnRepaint before the base repaint, so the callback sees the axis
    // limits of the frame about to be drawn; an animated zoom therefore records one entry per
    // frame it repaints.
    void Repaint() override
    {
        ++Repaints;
        if (OnRepaint)
            OnRepaint();
        TTestChart::Repaint();
    }
    // Public so a test can read how many repaints a call caused.
    int Repaints = 0;
    std::function<void()> OnRepaint;
};

// A tool that logs the mouse events it sees and may take them.
class TMouseTool : public TRirCustomTool {
public:
    explicit TMouseTool(TComponent* AOwner)
        : TRirCustomTool(AOwner)
    {
    }
    // Logs "Name.down", "Name.move" or "Name.up" by indexing names with the event. When the event
    // equals TakeEvent it sets MouseCancelled on the parent panel, which is how a tool takes the
    // event from later tools and from the chart. The default TakeEvent of -1 matches no event, so
    // the tool then only logs.
    void ChartMouseEvent(TChartMouseEvent Event, TMouseButton, TShiftState, int, int) override
    {
        static const char* const names[] = {"down", "move", "up"};
        Log->push_back(Name + "." + names[Event]);
        if (Event == TakeEvent)
            static_cast<TCustomRirPanel*>(ParentChart())->MouseCancelled = true;
    }
    // Must be set before the tool gets any event, as it is dereferenced without a check.
    std::vector<std::string>* Log = nullptr;
    std::string Name;
    int TakeEvent = -1;
};

class ChartMouseTest : public ChartTest {
protected:
    // Deletes the base chart and replaces it with the counting one, owned by the form, so every
    // test here can hook repaints; SetView3D(false) removes the depth offset so the plot rectangle
    // maps straight onto the axes.
    void SetUp() override
    {
        ChartTest::SetUp();
        delete chart;
        counting = new TRepaintCountingChart(form.get());
        chart = counting;
        chart->SetView3D(false);
        // Points at X 10, 30, 50, 70, 90: spread over the plot, away from the axes.
        series = AddSeries({});
        // With X at 10, 30, 50, 70 and 90 these put point 2 at (50, 20), the point the click tests
        // aim at.
        const double ys[] = {10, 30, 20, 40, 25};
        for (int i = 0; i < 5; ++i)
            series->AddXY(10 + 20 * i, ys[i]);
        // Fixed limits give zoom, scroll and undo known start values to compare against.
        chart->BottomAxis()->SetMinMax(0, 100);
        chart->LeftAxis()->SetMinMax(0, 50);
        // Rendering lays out ChartRect and the axis positions; until then pixel conversions and
        // hit tests have nothing to work on.
        Render();
        // Cached here; tests that add a title render again and read it afresh, since the title
        // takes room from the plot.
        r = chart->ChartRect;
    }

    // Press, move and release the button: a drag from (x0, y0) to (x1, y1).
    void Drag(int x0, int y0, int x1, int y1, TMouseButton button = mbLeft)
    {
        // The pressed button must also appear in the shift state, as in a real event; any button
        // other than left or right is sent as middle.
        const TShiftItem held = button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
        chart->MouseDown(button, TShiftState {held}, x0, y0);
        // A midpoint move: a drag from (10, 10) to (30, 50) passes (20, 30), so handlers see
        // motion before the end point.
        chart->MouseMove(TShiftState {held}, (x0 + x1) / 2, (y0 + y1) / 2);
        chart->MouseMove(TShiftState {held}, x1, y1);
        // The release carries an empty shift state because the button is no longer held.
        chart->MouseUp(button, TShiftState {}, x1, y1);
    }
    // Valid only for the scales of the last render or mouse step.
    double ValueX(int x) { return chart->BottomAxis()->CalcPosPoint(x); }
    double ValueY(int y) { return chart->LeftAxis()->CalcPosPoint(y); }

    using TShiftItem = TShiftStateItem;

    TRepaintCountingChart* counting = nullptr;
    TSquareSeries* series = nullptr;
    TRect r;
};

} // namespace

// A drag zooms only when it exceeds 16 pixels both across and down; 17 pixels in one direction is
// not enough if the other direction is only 16.
TEST_F(ChartMouseTest, ZoomNeedsMoreThanTheMinimumPixelsInEachDirection)
{
    struct Case {
        int dx;
        int dy;
        bool zooms;
    };
    const Case cases[] = {{16, 40, false}, {17, 40, true}, {40, 16, false}, {40, 17, true}, {16, 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + " x " + std::to_string(c.dy));
        // Undoes and renders again so each case starts from 0..100 and 0..50, and its expected
        // values are read on unzoomed scales.
        chart->UndoZoom();
        Render();
        const int x0 = r.Left + 20;
        const int y0 = r.Top + 20;
        const double minX = ValueX(x0);
        const double maxX = ValueX(x0 + c.dx);
        // Screen Y grows downward, so the lower end of the drag gives the smaller value.
        const double minY = ValueY(y0 + c.dy);
        const double maxY = ValueY(y0);

        Drag(x0, y0, x0 + c.dx, y0 + c.dy);

        // The release always ends the zoom rectangle, whether or not it zoomed.
        EXPECT_FALSE(chart->Zoom()->Active);
        EXPECT_EQ(chart->Zoomed, c.zooms);
        if (c.zooms) {
            EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), minX);
            EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), maxX);
            EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), minY);
            EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), maxY);
        } else {
            // A refused drag leaves the set limits untouched.
            EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
            EXPECT_EQ(chart->BottomAxis()->Maximum(), 100);
        }
    }
}

// A drag ending up and left of its start undoes the zoom. With UpLeftZooms set, it zooms onto the
// same rectangle instead, with the limits in ascending order whatever the drag direction.
TEST_F(ChartMouseTest, DraggingBackwardsUndoesTheZoomUnlessUpLeftZooms)
{
    int undos = 0;
    chart->OnUndoZoom = [&](TObject*) { ++undos; };
    Drag(r.Left + 20, r.Top + 20, r.Left + 120, r.Top + 100);
    ASSERT_TRUE(chart->Zoomed);
    // Renders the zoomed scales; the backward drag still restores the original ones.
    Render();
    Drag(r.Left + 120, r.Top + 100, r.Left + 20, r.Top + 20);
    EXPECT_FALSE(chart->Zoomed);
    EXPECT_EQ(undos, 1);
    // After an undo, the next zoom saves the scales again.
    EXPECT_TRUE(chart->NeedSaveScales);
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart->BottomAxis()->Maximum(), 100);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 50);

    chart->Zoom()->SetUpLeftZooms(true);
    Render();
    // Read after rendering the restored 0..100, so these values match the rectangle that the
    // reversed drag covers.
    const double minX = ValueX(r.Left + 20);
    const double maxX = ValueX(r.Left + 120);
    Drag(r.Left + 120, r.Top + 100, r.Left + 20, r.Top + 20);
    EXPECT_TRUE(chart->Zoomed);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), minX);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), maxX);
}

// With a horizontal-only zoom, the press already pins the rectangle's Y0 and Y1 to the plot's top
// and bottom, and moves do not change them. The left axis therefore ends with the limits of the
// whole plot height.
TEST_F(ChartMouseTest, OneDirectionZoomSpansTheWholeChartRectangleTheOtherWay)
{
    chart->Zoom()->SetDirection(tzdHorizontal);
    const double minX = ValueX(100);
    const double maxX = ValueX(200);
    const double minY = ValueY(r.Bottom);
    const double maxY = ValueY(r.Top);
    chart->MouseDown(mbLeft, TShiftState {ssLeft}, 100, 50);
    EXPECT_EQ(chart->Zoom()->Y0, r.Top);
    EXPECT_EQ(chart->Zoom()->Y1, r.Bottom);
    chart->MouseMove(TShiftState {ssLeft}, 200, 60);
    EXPECT_EQ(chart->Zoom()->Y1, r.Bottom);
    chart->MouseUp(mbLeft, TShiftState {}, 200, 60);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), minX);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), maxX);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), minY);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), maxY);
}

// A zoom starts on press only when it is allowed, with the zoom button (here left) and with every
// key in KeyShift held. The release always ends it, which also leaves a clean state for the next
// case.
TEST_F(ChartMouseTest, ZoomStartsOnlyWithItsButtonKeysAndPermission)
{
    struct Case {
        const char* name;
        bool allow;
        TMouseButton button;
        TShiftState keyShift;
        TShiftState shift;
        bool starts;
    };
    const Case cases[] = {
        {"left button", true, mbLeft, {}, {ssLeft}, true},
        {"not allowed", false, mbLeft, {}, {ssLeft}, false},
        {"middle button", true, mbMiddle, {}, {ssMiddle}, false},
        {"key missing", true, mbLeft, {ssCtrl}, {ssLeft}, false},
        {"key held", true, mbLeft, {ssCtrl}, {ssLeft, ssCtrl}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->Zoom()->SetAllow(c.allow);
        // Both settings are set for every case, since they would otherwise carry into the next
        // one.
        chart->Zoom()->SetKeyShift(c.keyShift);
        chart->MouseDown(c.button, c.shift, r.Left + 30, r.Top + 30);
        EXPECT_EQ(chart->Zoom()->Active, c.starts);
        chart->MouseUp(c.button, TShiftState {}, r.Left + 30, r.Top + 30);
        EXPECT_FALSE(chart->Zoom()->Active);
    }
}

// Scrolling shifts each axis so the value under the pointer follows it: moving 30 pixels right
// lowers both limits of the bottom axis by the value those 30 pixels span.
TEST_F(ChartMouseTest, ScrollingMovesTheAxesWithThePointer)
{
    int scrolls = 0;
    chart->OnScroll = [&](TObject*) { ++scrolls; };
    const int x = r.Left + 100;
    const int y = r.Top + 50;
    // Negative because values grow to the right; if 30 pixels span 7.5, the range becomes
    // -7.5..92.5.
    const double dx = ValueX(x) - ValueX(x + 30);
    const double dy = ValueY(y) - ValueY(y + 20);
    ASSERT_LT(dx, 0);

    chart->MouseDown(mbRight, TShiftState {ssRight}, x, y);
    EXPECT_TRUE(chart->PanningState->Active);
    chart->MouseMove(TShiftState {ssRight}, x + 30, y);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), dx);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 100 + dx);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_EQ(scrolls, 1);
    // The first scroll step saved the scales, so later steps do not save again and the undo below
    // goes back past all of them.
    EXPECT_FALSE(chart->NeedSaveScales);

    chart->MouseMove(TShiftState {ssRight}, x + 30, y + 20);
    // Moving down by 20 pixels raises the vertical range by the value 20 pixels span, so the
    // content again follows the pointer.
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), dy);
    EXPECT_EQ(scrolls, 2);
    // The same point again scrolls nothing.
    chart->MouseMove(TShiftState {ssRight}, x + 30, y + 20);
    // An unchanged point gives no step and no OnScroll call.
    EXPECT_EQ(scrolls, 2);
    chart->MouseUp(mbRight, TShiftState {}, x + 30, y + 20);
    EXPECT_FALSE(chart->PanningState->Active);

    // Undo returns to the scales from before the first scroll step.
    chart->UndoZoom();
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart->BottomAxis()->Maximum(), 100);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 0);
}

// Each mode lets only its own axes move; a diagonal move of 25 pixels tests both directions at
// once.
TEST_F(ChartMouseTest, PanningModeLimitsTheScrolledDirection)
{
    struct Case {
        TPanningMode mode;
        bool horizontalMoves;
        bool verticalMoves;
    };
    const Case cases[] = {
        {pmHorizontal, true, false}, {pmVertical, false, true}, {pmBoth, true, true}, {pmNone, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Limits are reset for each case, so a nonzero minimum means this case moved the axis.
        chart->BottomAxis()->SetMinMax(0, 100);
        chart->LeftAxis()->SetMinMax(0, 50);
        chart->SetAllowPanning(c.mode);
        const int x = r.Left + 100;
        const int y = r.Top + 50;
        chart->MouseDown(mbRight, TShiftState {ssRight}, x, y);
        chart->MouseMove(TShiftState {ssRight}, x + 25, y + 25);
        chart->MouseUp(mbRight, TShiftState {}, x + 25, y + 25);
        EXPECT_EQ(chart->BottomAxis()->Minimum() != 0, c.horizontalMoves);
        EXPECT_EQ(chart->LeftAxis()->Minimum() != 0, c.verticalMoves);
    }
}

// OnAllowScroll is asked for each axis at every step. Clearing allow keeps that axis where it was,
// while changing aMin and aMax replaces the limits the axis gets.
TEST_F(ChartMouseTest, AllowScrollCanRefuseOrChangeOneAxisStep)
{
    // The top axis gets the same range as the bottom one, to show that the refusal applies only to
    // the axis it was given for.
    chart->TopAxis()->SetMinMax(0, 100);
    Render();
    chart->OnAllowScroll = [&](TChartAxis* axis, double& aMin, double& aMax, bool& allow) {
        if (axis == chart->BottomAxis())
            allow = false;
        if (axis == chart->LeftAxis()) {
            aMin = -1;
            aMax = 1;
        }
    };
    const int x = r.Left + 100;
    const int y = r.Top + 50;
    chart->MouseDown(mbRight, TShiftState {ssRight}, x, y);
    chart->MouseMove(TShiftState {ssRight}, x + 30, y + 30);
    chart->MouseUp(mbRight, TShiftState {}, x + 30, y + 30);
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart->BottomAxis()->Maximum(), 100);
    // The other horizontal axis still scrolled.
    EXPECT_NE(chart->TopAxis()->Minimum(), 0);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), -1);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 1);
}

// A move outside the plot ends the panning before any step is applied, so the axes stay as they
// were.
TEST_F(ChartMouseTest, LeavingTheChartRectangleEndsTheScroll)
{
    chart->MouseDown(mbRight, TShiftState {ssRight}, r.Left + 10, r.Top + 10);
    chart->MouseMove(TShiftState {ssRight}, r.Left - 5, r.Top + 10);
    EXPECT_FALSE(chart->PanningState->Active);
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
}

TEST_F(ChartMouseTest, WheelNotchMovesTheVerticalAxesByThreePercent)
{
    chart->RightAxis()->SetMinMax(0, 200);
    const TPoint at(r.Left + 10, r.Top + 10);
    chart->DoMouseWheel(TShiftState {}, -120, at);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 1.5);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 51.5);
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Minimum(), 6);
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);

    chart->DoMouseWheel(TShiftState {}, 120, at);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 50);

    // Half notches add up.
    chart->DoMouseWheel(TShiftState {}, -60, at);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 0);
    chart->DoMouseWheel(TShiftState {}, -60, at);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 1.5);

    // RirUseMouseWheel is a global switch; with it off, the wheel leaves the axes alone.
    RirUseMouseWheel = false;
    chart->DoMouseWheel(TShiftState {}, -120, at);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 1.5);
}

// A press on a point calls the series' OnClick (or OnDblClick when ssDouble is held), then the
// chart's OnClickSeries, and marks the mouse taken so no zoom starts. MouseCancelled is clear
// again once the press returns, and a chart handler that clears it itself lets the zoom start.
TEST_F(ChartMouseTest, SeriesClickComesBeforeTheChartsAndKeepsTheZoomFromStarting)
{
    std::vector<std::string> log;
    series->OnClick = [&](TChartSeries*, int index, TMouseButton, TShiftState, int, int) {
        log.push_back("series " + std::to_string(index));
    };
    series->OnDblClick = [&](TChartSeries*, int index, TMouseButton, TShiftState, int, int) {
        log.push_back("double " + std::to_string(index));
    };
    bool letGo = false;
    chart->OnClickSeries
        = [&](TCustomChart*, TChartSeries* s, int index, TMouseButton, TShiftState, int, int) {
              log.push_back(std::string(s == series ? "chart " : "other ") + std::to_string(index));
              if (letGo)
                  chart->MouseCancelled = false;
          };
    // The pixel of point 2; a press one pixel to the right and one up still hits it.
    const int x = series->CalcXPos(2);
    const int y = series->CalcYPos(2);

    chart->MouseDown(mbLeft, TShiftState {ssLeft}, x + 1, y - 1);
    EXPECT_EQ(log, (std::vector<std::string> {"series 2", "chart 2"}));
    EXPECT_FALSE(chart->Zoom()->Active);
    EXPECT_FALSE(chart->MouseCancelled);
    chart->MouseUp(mbLeft, TShiftState {}, x + 1, y - 1);

    log.clear();
    chart->MouseDown(mbLeft, TShiftState {ssLeft, ssDouble}, x, y);
    EXPECT_EQ(log, (std::vector<std::string> {"double 2", "chart 2"}));
    chart->MouseUp(mbLeft, TShiftState {}, x, y);

    // A chart handler that lets go of the event lets the zoom start.
    letGo = true;
    chart->MouseDown(mbLeft, TShiftState {ssLeft}, x, y);
    EXPECT_TRUE(chart->Zoom()->Active);
    chart->MouseUp(mbLeft, TShiftState {}, x, y);
}

// Presses reach OnClickTitle, OnClickAxis or OnClickBackground depending on where they land. The
// log holding exactly one entry shows that the background is asked once per press, even when its
// handler clears MouseCancelled.
TEST_F(ChartMouseTest, ClicksReachTheTitleAxisAndBackgroundHandlers)
{
    chart->Title()->SetCaption("Chart title");
    Render();
    // The title takes room, so the plot rectangle is read again after rendering.
    r = chart->ChartRect;
    std::vector<std::string> log;
    chart->OnClickTitle = [&](TCustomChart*, TChartTitle* title, TMouseButton, TShiftState, int, int) {
        log.push_back(title == chart->Title() ? "title" : "other title");
    };
    chart->OnClickAxis = [&](TCustomChart*, TChartAxis* axis, TMouseButton, TShiftState, int, int) {
        log.push_back(axis == chart->LeftAxis() ? "left axis" : "other axis");
    };
    chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
        log.push_back("background");
        // Lets the chart go on: it may start a zoom, but asks the background only once.
        chart->MouseCancelled = false;
    };
    const TRect t = chart->Title()->ShapeBounds;
    struct Case {
        const char* expected;
        TPoint at;
    };
    // One pixel left of the left axis line still counts as the axis; both a point inside the plot
    // near its bottom and one in the chart's top-left corner count as background.
    const Case cases[] = {
        {"title", TPoint((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2)},
        {"left axis", TPoint(chart->LeftAxis()->AxisPixel - 1, (r.Top + r.Bottom) / 2)},
        {"background", TPoint(r.Left + 40, r.Bottom - 5)},
        {"background", TPoint(2, 2)},
    };
    // Zoom is turned off so that the presses only click.
    chart->Zoom()->SetAllow(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        log.clear();
        chart->MouseDown(mbLeft, TShiftState {ssLeft}, c.at.X, c.at.Y);
        chart->MouseUp(mbLeft, TShiftState {}, c.at.X, c.at.Y);
        EXPECT_EQ(log, (std::vector<std::string> {c.expected}));
    }
}

// CalcClickedPart reports what lies under a point: a series point with its index, an axis, the
// title, the foot, the plot rectangle, or nothing. ValueIndex starts at 99 to show that the call
// sets it to -1 for every part except a series point. PartSeries and PartAxis come back null
// unless that kind of part was hit.
TEST_F(ChartMouseTest, ClickedPartSearchOrder)
{
    chart->Title()->SetCaption("Title");
    chart->Foot()->SetCaption("Foot");
    Render();
    r = chart->ChartRect;
    const int x = series->CalcXPos(1);
    const int y = series->CalcYPos(1);
    struct Case {
        const char* name;
        TPoint at;
        TChartClickedPartStyle style;
        int index;
    };
    const TRect t = chart->Title()->ShapeBounds;
    const TRect f = chart->Foot()->ShapeBounds;
    const Case cases[] = {
        {"series point", TPoint(x, y), cpSeries, 1},
        {"left axis", TPoint(chart->LeftAxis()->AxisPixel, (r.Top + r.Bottom) / 2), cpAxis, -1},
        {"title", TPoint(t.Left + 2, t.Top + 2), cpTitle, -1},
        {"foot", TPoint(f.Right - 2, f.Bottom - 2), cpFoot, -1},
        {"chart rectangle", TPoint(r.Right - 3, r.Top + 3), cpChartRect, -1},
        {"outside", TPoint(1, chart->Height() - 2), cpNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartClickedPart part;
        part.ValueIndex = 99;
        chart->CalcClickedPart(c.at, part);
        EXPECT_EQ(part.PartStyle, c.style);
        EXPECT_EQ(part.ValueIndex, c.index);
        EXPECT_EQ(part.PartSeries, c.style == cpSeries ? series : nullptr);
        EXPECT_EQ(part.PartAxis, c.style == cpAxis ? chart->LeftAxis() : nullptr);
    }
    // Without click handlers the series is not needed; without active series the plot is no part.
    TChartClickedPart part;
    chart->CalcNeedClickedPart(TPoint(x, y), true, part);
    EXPECT_EQ(part.PartStyle, cpChartRect);
    series->SetActive(false);
    // The same part record is reused; the call overwrites its style.
    chart->CalcClickedPart(TPoint(r.Right - 3, r.Top + 3), part);
    EXPECT_EQ(part.PartStyle, cpNone);
}

// Tools get each event in list order before the chart, and inactive tools get none. A tool that
// takes the press stops the later tools, the zoom and the background handler, and MouseCancelled
// is clear again afterwards.
TEST_F(ChartMouseTest, ToolsSeeTheMouseFirstAndCanTakeIt)
{
    std::vector<std::string> log;
    auto* first = new TMouseTool(form.get());
    first->Log = &log;
    first->Name = "first";
    auto* second = new TMouseTool(form.get());
    second->Log = &log;
    second->Name = "second";
    auto* inactive = new TMouseTool(form.get());
    inactive->Log = &log;
    inactive->Name = "inactive";
    inactive->SetActive(false);
    chart->Tools()->Add(first);
    chart->Tools()->Add(inactive);
    chart->Tools()->Add(second);

    // A one-pixel drag; each of its two moves is seen by both active tools in turn.
    Drag(r.Left + 10, r.Top + 10, r.Left + 11, r.Top + 11);
    EXPECT_EQ(log,
        (std::vector<std::string> {"first.down", "second.down", "first.move", "second.move", "first.move",
            "second.move", "first.up", "second.up"}));

    log.clear();
    bool background = false;
    chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { background = true; };
    first->TakeEvent = cmeDown;
    chart->MouseDown(mbLeft, TShiftState {ssLeft}, r.Left + 30, r.Top + 30);
    EXPECT_EQ(log, (std::vector<std::string> {"first.down"}));
    EXPECT_FALSE(chart->Zoom()->Active);
    EXPECT_FALSE(background);
    EXPECT_FALSE(chart->MouseCancelled);
}

// An animated zoom with 8 steps repaints 7 frames, each closing a third of the remaining gap to
// the target, then sets the target exactly. Going from 0..90 toward 30..60 the gap is 30 at each
// end, so frame 0 is 10..80 and frame 1 closes a third of the remaining 20.
TEST_F(ChartMouseTest, AnimatedZoomClosesAThirdOfTheGapPerFrame)
{
    chart->Zoom()->SetAnimated(true);
    chart->Zoom()->SetAnimatedSteps(8);
    std::vector<std::pair<double, double>> frames;
    counting->OnRepaint = [&] {
        frames.push_back({chart->LeftAxis()->Minimum(), chart->LeftAxis()->Maximum()});
    };
    chart->LeftAxis()->SetMinMax(0, 90);

    // This call asks for the left axis to go to 30..60.
    chart->DoZoom(0, 1, 0, 1, 30, 60, 0, 1);

    ASSERT_EQ(frames.size(), 7u);
    EXPECT_DOUBLE_EQ(frames[0].first, 10);
    EXPECT_DOUBLE_EQ(frames[0].second, 80);
    EXPECT_DOUBLE_EQ(frames[1].first, 10 + 20.0 / 3);
    EXPECT_DOUBLE_EQ(frames[1].second, 80 - 20.0 / 3);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 30);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 60);

    frames.clear();
    // With one step the limits are set without any repaint.
    chart->Zoom()->SetAnimatedSteps(1);
    chart->DoZoom(0, 1, 0, 1, 35, 55, 0, 1);
    EXPECT_TRUE(frames.empty());
}

// ZoomPercent moves each end inward by the percent above 100, taken as a share of the span: 110 on
// 0..100 gives 10..90, and on 0..50 gives 5..45. A value of 100 changes nothing.
TEST_F(ChartMouseTest, ZoomPercentTakesTheShareOffBothEnds)
{
    int zooms = 0;
    chart->OnZoom = [&](TObject*) { ++zooms; };
    chart->ZoomPercent(110);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 10);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 90);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 5);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 45);
    EXPECT_TRUE(chart->Zoomed);
    EXPECT_EQ(zooms, 1);
    chart->ZoomPercent(100);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 10);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 90);

    // The second zoom did not save again: undo returns to the scales before the first.
    chart->UndoZoom();
    EXPECT_EQ(chart->BottomAxis()->Minimum(), 0);
    EXPECT_EQ(chart->BottomAxis()->Maximum(), 100);
}

// A series of one value gives its automatic axis no span, and the axis draws the value in the middle
// of the chart. A zoom, a scroll or a zoom by percent leaves that axis as it is: given limits without
// span it would keep the smallest span it may have, with the value on the chart's bottom edge. The
// other axis zooms and scrolls as always.
TEST_F(ChartMouseTest, AnAxisWithoutSpanKeepsItsValueInTheMiddleThroughZoomAndScroll)
{
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const int x = r.Left + 100;
    const int y = r.Top + 50;
    const Case cases[] = {
        {"zoom", [&] { Drag(x, y, x + 120, y + 80); }},
        {"scroll", [&] { Drag(x, y, x + 60, y + 30, mbRight); }},
        {"zoom by percent", [&] { chart->ZoomPercent(120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts unzoomed, with five points all at 25 and the left axis automatic, so
        // the left axis has no span.
        chart->UndoZoom();
        series->Clear();
        for (int i = 0; i < 5; ++i)
            series->AddXY(10 + 20 * i, 25);
        chart->BottomAxis()->SetMinMax(0, 100);
        chart->LeftAxis()->SetAutomatic(true);
        Render();
        // The pixel of the value 25 before acting; it must lie strictly inside the plot for the
        // comparison afterwards to mean anything.
        const int middle = chart->LeftAxis()->CalcYPosValue(25);
        ASSERT_GT(middle, r.Top);
        ASSERT_LT(middle, r.Bottom);

        c.act();
        Render();
        EXPECT_NE(chart->BottomAxis()->Minimum(), 0) << "the time axis zooms or scrolls";
        EXPECT_EQ(chart->LeftAxis()->Minimum(), 25);
        EXPECT_EQ(chart->LeftAxis()->Maximum(), 25);
        EXPECT_EQ(chart->LeftAxis()->CalcYPosValue(25), middle);
    }
}

// An undo without saved scales still fires OnUndoZoom and clears Zoomed, but leaves the limits it
// finds, here 3..4.
TEST_F(ChartMouseTest, UndoWithoutZoomRestoresNothingButStillTellsAndClears)
{
    int undos = 0;
    chart->OnUndoZoom = [&](TObject*) { ++undos; };
    chart->Zoomed = true;
    chart->LeftAxis()->SetMinMax(3, 4);
    chart->UndoZoom();
    EXPECT_EQ(undos, 1);
    EXPECT_FALSE(chart->Zoomed);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 3);
}

// The drag object keeps the part it was made from; its cursor is the hand when the target accepts
// and the no-drop cursor otherwise.
TEST_F(ChartMouseTest, DragCursorIsTheHandWhereThePartIsAccepted)
{
    TChartClickedPart part;
    part.PartStyle = cpTitle;
    const TRirDragObject drag(part);
    EXPECT_EQ(drag.Part.PartStyle, cpTitle);
    EXPECT_EQ(drag.GetDragCursor(true, 0, 0), crRirHand);
    EXPECT_EQ(drag.GetDragCursor(false, 0, 0), crNoDrop);
}
