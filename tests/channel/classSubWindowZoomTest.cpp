// Zoom and its undo against the automatic time axis, the guard against degenerate zooms, the wheel,
// and the cursor read-out under the chart.

#include "ChannelFixture.h"
#include "ChartInput.h"

#include <cmath>

namespace {

constexpr double Second = 1.0 / 86400.0;

// Fixture shared by the zoom, zoom-guard and cursor-readout tests; each test builds its own
// recording window or view window through the helpers below and keeps pointers to it and its
// chart.
class ZoomTest : public ChannelFixture {
protected:
    // A recording window whose series 0 holds `count` points `step` seconds apart, the time axis
    // spanning them all and the left axis -61 .. 41. Each recording of a test has a file name of
    // its own: a second one under the same name would be asked before replacing the first's file.
    void Recording(int count, double step)
    {
        // The counter yields "run1", "run2", … so that the cases of one test, each making a new
        // window, never share a file name.
        window = RecordingWindow({0, 1, 2}, 1, "run" + std::to_string(++recordings_));
        chart = window->graDataGraph;
        // Series 0 is emptied before filling so that only the generated points lie on the chart;
        // the values cycle through 10..16.
        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        first->Clear();
        start = EncodeDate(2024, 3, 5);
        for (int i = 0; i < count; ++i)
            first->AddXY(start + i * step * Second, 10 + (i % 7));
        // With 20 points 10 s apart the time axis runs from start to start + 190 s, the limits the
        // guard tests expect to come back.
        chart->BottomAxis()->SetMinMax(start, start + (count - 1) * step * Second);
        chart->LeftAxis()->SetMinMax(-61, 41);
        chart->RightAxis()->SetMinMax(-110, 1000);
        // Keeps a copy of the window's saved limits as they stand once the window is set up,
        // before any test writes its own.
        std::copy(std::begin(window->SavedAxisLimits), std::end(window->SavedAxisLimits), saved);
    }
    void Render()
    {
        // The bitmap is sized only on its first use and then reused by every later Render, also
        // across the cases of a loop. It is at least 600 × 400 so that ZoomRect(200, 100, 300,
        // 200), the default press at (100, 100) and the mouse positions all fall inside the drawn
        // plot.
        if (bitmap.Width() == 0) {
            bitmap.SetPixelFormat(pf24bit);
            bitmap.SetSize(std::max(chart->Width(), 600), std::max(chart->Height(), 400));
        }
        chart->Draw(bitmap.Canvas(), TRect(0, 0, bitmap.Width(), bitmap.Height()));
    }
    void Press(int x = 100, int y = 100)
    {
        window->graDataGraphMouseDown(chart, mbLeft, TShiftState {}, x, y);
    }
    void Release() { window->graDataGraphMouseUp(chart, mbLeft, TShiftState {}, 0, 0); }
    TChartAxis* Time() { return chart->BottomAxis(); }

    TmdiSubWindow* window = nullptr;
    TChart* chart = nullptr;
    TBitmap bitmap;
    double start = 0;
    double saved[6] = {};

private:
    int recordings_ = 0;
};

using Zoom = ZoomTest;
using ZoomGuard = ZoomTest;
using CursorReadout = ZoomTest;

// Each case sets the automatic-scale box, zooms, and undoes; the box and the time axis after the
// undo depend on the state before the zoom and on whether the box was pressed while zoomed.
TEST_F(Zoom, UndoRestoresTheAutomaticTimeAxisTheUserChose)
{
    struct Case {
        const char* name;
        bool automaticBefore;
        bool pressBoxWhileZoomed;
        bool automaticAfterUndo;
    };
    const Case cases[] = {
        {"automatic before", true, false, true},
        {"manual before", false, false, false},
        {"manual, box pressed while zoomed", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording(20, 10);
        window->chkAutomaticScale->SetChecked(c.automaticBefore);
        // SavedAxisLimits, as the checks after undo show: [0]/[1] time max/min, [2]/[3] left
        // max/min, [4]/[5] right max/min. The values differ from the live axes, so the undo must
        // be seen to copy them back.
        window->SavedAxisLimits[0] = start + 100 * Second;
        window->SavedAxisLimits[1] = start + 50 * Second;
        window->SavedAxisLimits[2] = 30;
        window->SavedAxisLimits[3] = 5;
        window->SavedAxisLimits[4] = 500;
        window->SavedAxisLimits[5] = -50;
        // Drawn first so that the axes have pixel positions for ZoomRect to turn into values.
        Render();
        chart->ZoomRect(TRect(200, 100, 300, 200));
        ASSERT_TRUE(window->ZoomActive);
        EXPECT_FALSE(window->chkAutomaticScale->Checked());
        EXPECT_FALSE(Time()->AutomaticMaximum());
        EXPECT_TRUE(window->edTimeMin->Enabled());
        EXPECT_FALSE(window->chkTimeWindow->Enabled());
        EXPECT_EQ(window->AutoScaleBeforeZoom, c.automaticBefore);
        // A second zoom while zoomed changes nothing of the window's controls.
        window->graDataGraphZoom(chart);
        EXPECT_EQ(window->AutoScaleBeforeZoom, c.automaticBefore);

        if (c.pressBoxWhileZoomed) {
            // Pressing the box during a zoom only shows the warning; its effect appears at undo,
            // where the last case comes back automatic although it was manual before.
            window->chkAutomaticScaleMouseDown(window->chkAutomaticScale, mbLeft, TShiftState {}, 0, 0);
            EXPECT_TRUE(window->txtZoomWarning->Visible());
        }

        chart->UndoZoom();
        EXPECT_FALSE(window->ZoomActive);
        EXPECT_FALSE(window->txtZoomWarning->Visible());
        EXPECT_EQ(window->chkAutomaticScale->Checked(), c.automaticAfterUndo);
        EXPECT_EQ(Time()->AutomaticMaximum(), c.automaticAfterUndo);
        EXPECT_EQ(window->edTimeMin->Enabled(), !c.automaticAfterUndo);
        EXPECT_EQ(window->chkTimeWindow->Enabled(), c.automaticAfterUndo);
        EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 5);
        EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 30);
        EXPECT_DOUBLE_EQ(chart->RightAxis()->Minimum(), -50);
        EXPECT_DOUBLE_EQ(chart->RightAxis()->Maximum(), 500);
        // An automatic time axis follows the data, so saved time limits are compared only when the
        // axis comes back manual.
        if (!c.automaticAfterUndo) {
            EXPECT_DOUBLE_EQ(Time()->Minimum(), start + 50 * Second);
            EXPECT_DOUBLE_EQ(Time()->Maximum(), start + 100 * Second);
        }
        DropRecordingWindow(window);
        // Channel 1's link is cleared along with the dropped window so that the next case's
        // Recording starts from the same state.
        ChannelLinks[1] = nullptr;
    }
}

// A view window restores all six saved limits on undo but keeps ZoomActive true. Here start is
// still 0, so the time limits are just 0.25 and 0.5 day.
TEST_F(Zoom, ViewWindowUndoRestoresAllThreeAxesAndStaysZoomed)
{
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    chart = window->graDataGraph;
    window->ZoomActive = true;
    const double limits[6] = {start + 0.5, start + 0.25, 70, 10, 900, 0};
    std::copy(std::begin(limits), std::end(limits), window->SavedAxisLimits);
    // Limits far from the saved ones, so that the checks can only pass if the undo wrote the axis.
    Time()->SetMinMax(-1000, -999);
    window->txtZoomWarning->Show();
    window->graDataGraphUndoZoom(chart);
    EXPECT_DOUBLE_EQ(Time()->Minimum(), start + 0.25);
    EXPECT_DOUBLE_EQ(Time()->Maximum(), start + 0.5);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 70);
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Minimum(), 0);
    EXPECT_TRUE(window->ZoomActive);
    EXPECT_FALSE(window->txtZoomWarning->Visible());
}

// The table fixes where the guard's boundary lies: views of 1 s and of 2 s return, and 10 s
// holding one point stays. Views of 20 s and 30 s return, while 40 s stays. Over 50 s, a left span
// of 0.004 returns and one of 0.006 stays.
TEST_F(ZoomGuard, DegenerateViewsReturnToTheLastPress)
{
    struct Case {
        const char* name;
        double fromSeconds, toSeconds; // the view after the drag, from the first point
        double leftMin, leftMax;
        bool restored;
    };
    // Points every 10 s from 0 to 190 s.
    const Case cases[] = {
        {"one second", 50.5, 51.5, -61, 41, true},
        {"two seconds", 50, 52, -61, 41, true},
        {"one point", 45, 55, -61, 41, false},
        {"two points", 45, 65, -61, 41, true},
        {"three points", 45, 75, -61, 41, true},
        {"four points", 45, 85, -61, 41, false},
        {"flat temperature axis", 45, 95, 20, 20.004, true},
        {"narrow but not flat", 45, 95, 20, 20.006, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recording(20, 10);
        Render();
        Press();
        // PressAxisLimits use a different order from SavedAxisLimits: left max/min, right max/min,
        // then time max/min.
        const double pressed[6] = {41, -61, 1000, -110, start + 190 * Second, start};
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(window->PressAxisLimits[i], pressed[i]) << i;

        Time()->SetMinMax(start + c.fromSeconds * Second, start + c.toSeconds * Second);
        chart->LeftAxis()->SetMinMax(c.leftMin, c.leftMax);
        // Zoom is turned off before release, so a restore shows as GetAllowZoom being true again
        // and a kept view as it staying false.
        chart->SetAllowZoom(false);
        Release();
        Render();
        // The check runs during drawing and clears the pending flag whether or not it restored the
        // view.
        EXPECT_FALSE(window->ZoomCheckPending);
        if (c.restored) {
            EXPECT_DOUBLE_EQ(Time()->Minimum(), start);
            EXPECT_DOUBLE_EQ(Time()->Maximum(), start + 190 * Second);
            EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), -61);
            EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 41);
            EXPECT_TRUE(chart->GetAllowZoom());
        } else {
            EXPECT_DOUBLE_EQ(Time()->Minimum(), start + c.fromSeconds * Second);
            EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), c.leftMax);
            EXPECT_FALSE(chart->GetAllowZoom());
        }
        DropRecordingWindow(window);
        ChannelLinks[1] = nullptr;
    }
}

TEST_F(ZoomGuard, NothingReturnsBeforeAPressOnANormalView)
{
    Recording(20, 10);
    // A press on an almost flat view keeps nothing.
    chart->LeftAxis()->SetMinMax(20, 20.04);
    Press();
    // A left span of 0.04 at the press leaves every press limit at zero, so the 1 s view after the
    // release has nothing to return to and stays.
    for (double limit : window->PressAxisLimits)
        EXPECT_EQ(limit, 0);

    Time()->SetMinMax(start, start + Second);
    Release();
    Render();
    EXPECT_DOUBLE_EQ(Time()->Maximum(), start + Second);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 20.04);
}

TEST_F(ZoomGuard, MouseDragIntoASecondIsUndoneAtTheNextDrawing)
{
    // One point a second for twenty seconds: a drag of twenty pixels covers about a second.
    Recording(20, 1);
    chart->SetAllowZoom(true);
    Render();
    // The chart draws without a handler before the drawing until a click asks for the check.
    EXPECT_FALSE(chart->OnBeforeDrawChart);
    (chart->*TChartInput::Down)(mbLeft, TShiftState {}, 300, 120);
    (chart->*TChartInput::Move)(TShiftState {}, 310, 200);
    (chart->*TChartInput::Up)(mbLeft, TShiftState {}, 320, 240);
    // A real drag through the chart's input handlers marks the zoom, asks for the check and
    // installs the before-draw handler.
    EXPECT_TRUE(window->ZoomActive);
    EXPECT_TRUE(window->ZoomCheckPending);
    EXPECT_TRUE(chart->OnBeforeDrawChart);
    EXPECT_LE(Time()->Maximum() - Time()->Minimum(), 2 * Second);
    Render();
    // The next drawing removes the handler again and brings the full 19 s view back.
    EXPECT_FALSE(chart->OnBeforeDrawChart);
    EXPECT_DOUBLE_EQ(Time()->Minimum(), start);
    EXPECT_DOUBLE_EQ(Time()->Maximum(), start + 19 * Second);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), -61);
    EXPECT_TRUE(chart->GetAllowZoom());
}

TEST_F(Zoom, WheelNeitherScrollsNorZooms)
{
    Recording(20, 10);
    Render();
    // Multiples of 120 and smaller steps (-40, -80) alike must leave every axis and the zoom state
    // untouched.
    for (int delta : {120, -120, 360, -40, -80}) {
        SCOPED_TRACE(delta);
        (chart->*TChartInput::Wheel)(TShiftState {}, delta, TPoint(200, 200));
        EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), -61);
        EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 41);
        EXPECT_DOUBLE_EQ(chart->RightAxis()->Maximum(), 1000);
        EXPECT_DOUBLE_EQ(Time()->Maximum(), start + 190 * Second);
        EXPECT_FALSE(chart->Zoomed);
    }
}

TEST_F(CursorReadout, ShowsTheValuesUnderTheMouseInAxisUnits)
{
    Recording(20, 10);
    window->ValueSeries[vsHT]->SetActive(true);
    Render(); // the legend pass counts the shown series of each axis
    // Both legend counts must be positive, since a view window whose counts are zero shows only
    // dashes.
    ASSERT_GT(window->LeftAxisLegendCount, 0);
    ASSERT_GT(window->RightAxisLegendCount, 0);
    ASSERT_EQ(main->ActiveChannel(), 1);

    const int x = Time()->CalcPosValue(start + 95 * Second);
    const int y = chart->LeftAxis()->CalcPosValue(25.0);
    window->graDataGraphMouseMove(chart, TShiftState {}, x, y);
    const AnsiString y1 = window->lblY1Coord->Caption();
    // The label starts with "Y1: ", so the number starts at character 5 (AnsiString is 1-based).
    ASSERT_EQ(y1.Pos("Y1: "), 1);
    EXPECT_NEAR(StrToFloat(y1.SubString(5, 20)), 25.0, 0.5);
    EXPECT_NE(y1.Pos(","), 0);
    const AnsiString xText = window->lblXCoord->Caption();
    // 95 s after the start date, which is midnight, reads "X: 00:01:35": 3 characters of prefix
    // and 8 of time make 11.
    ASSERT_EQ(xText.Length(), 11);
    EXPECT_EQ(xText.SubString(1, 6), "X: 00:");
    const AnsiString y2 = window->lblY2Coord->Caption();
    ASSERT_EQ(y2.Pos("Y2: "), 1);
    const double right = StrToFloat(y2.SubString(5, 20));
    EXPECT_GE(right, -110);
    EXPECT_LE(right, 1000);

    // Outside the plot every label says so.
    window->graDataGraphMouseMove(chart, TShiftState {}, bitmap.Width() - 2, 2);
    EXPECT_EQ(window->lblXCoord->Caption(), "X: -");
    EXPECT_EQ(window->lblY1Coord->Caption(), "Y1: -");
    EXPECT_EQ(window->lblY2Coord->Caption(), "Y2: -");

    // A chart of another channel than the active one is not read.
    window->lblXCoord->SetCaption("unchanged");
    // Tag 2 marks the chart as channel 2's while channel 1 is active, so the move must leave the
    // labels alone.
    chart->SetTag(2);
    window->graDataGraphMouseMove(chart, TShiftState {}, x, y);
    EXPECT_EQ(window->lblXCoord->Caption(), "unchanged");
}

TEST_F(CursorReadout, NamesTheSeriesUnderTheMouse)
{
    Recording(20, 10);
    Render();
    TFastLineSeries* first = window->ValueSeries[vsTIntern];
    window->txtSelection->SetCaption("not selected");
    // Pixel position of point 5 of series 0, which lies on its line and so selects it.
    window->graDataGraphMouseMove(chart, TShiftState {}, first->CalcXPos(5), first->CalcYPos(5));
    EXPECT_EQ(window->txtSelection->Caption(), first->Title());
    // Away from every line the last name stays.
    window->graDataGraphMouseMove(
        chart, TShiftState {}, first->CalcXPos(5), chart->LeftAxis()->CalcPosValue(-50));
    // The move to value -50, far below the 10..16 line, selects nothing, and the caption keeps the
    // title set by the move before.
    EXPECT_EQ(window->txtSelection->Caption(), first->Title());
}

TEST_F(CursorReadout, ViewWindowWithoutActiveSeriesShowsDashes)
{
    ASSERT_EQ(main->CreateViewWindow(), 1);
    window = mdiSubWindow[1];
    chart = window->graDataGraph;
    for (TFastLineSeries* series : window->ValueSeries)
        series->SetActive(false);
    Render();
    EXPECT_EQ(window->LeftAxisLegendCount, 0);
    EXPECT_EQ(window->RightAxisLegendCount, 0);
    // With no series active, even a point inside the plot gives dashes on every label.
    window->graDataGraphMouseMove(chart, TShiftState {}, 200, 200);
    EXPECT_EQ(window->lblXCoord->Caption(), "X: -");
    EXPECT_EQ(window->lblY1Coord->Caption(), "Y1: -");
    EXPECT_EQ(window->lblY2Coord->Caption(), "Y2: -");
}

} // namespace
