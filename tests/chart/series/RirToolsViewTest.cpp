/*
 * Exercises the chart's view tools through the test chart: the rotate tool, driven by simulated
 * mouse events and by its static angle helpers; the chart image tool, which stretches a bitmap
 * over a series' extent; the series animation tool, which grows Y values step by step; and the
 * clip series tool, which hides a series outside its axes. Each test adds the tool to the chart's
 * tool list and sets it up, then either renders and samples pixels or reads view options and
 * series values. The animation tests read values inside the OnStep callback, so they see each
 * state before the tool restores the series.
 */
#include "BarPieFixture.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Fixture for every test in this file. The base setup runs first and grids are then switched off,
// so the pixel checks see no grid lines.
class ViewToolsTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        NoGrids();
    }
    // Drives the chart as the mouse would. MouseCancelled is cleared before each event, so a check
    // after the call reflects only that event.
    void Mouse(TChartMouseEvent Event, int X, int Y, TMouseButton Button = mbLeft)
    {
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, Button, TShiftState(), X, Y);
    }
    // The series' Y values.
    static std::vector<double> Values(TChartSeries* Series)
    {
        std::vector<double> result;
        for (int i = 0; i < Series->Count(); ++i)
            result.push_back(Series->YValues()->GetValue(i));
        return result;
    }
};

// A chart canvas that turns the view freely.
class TFullRotationCanvas : public TRirCanvas3D {
public:
    // Reports full rotation support. The drag test uses it to pick the free-view case; a plain
    // TRirCanvas3D gives the stopped case.
    bool GetSupportsFullRotation() override { return true; }
};

// ---------------------------------------------------------------------------------------------------
// Rotate

TEST_F(ViewToolsTest, AngleChangesWrapAndStop)
{
    // Each case is one call of a static helper. Elevation picks ElevationChange over
    // RotationChange, Full says whether the canvas turns freely, A is the current angle and D the
    // change. Traced: rotation 350 + 45 = 395 wraps to 35, and 10 - 20 = -10 wraps to 350, while
    // the free view stops 10 - 20 at 0. Elevation 350 + 20 stops at 360, and 280 - 20 = 260 stops
    // at 270.
    struct Case {
        bool Elevation;
        bool Full;
        int A, D, Result;
    } cases[] = {
        {false, false, 350, 45, 35},
        {false, false, 10, -20, 350},
        {false, true, 10, -20, 0},
        {false, false, 100, 0, 100},
        {true, false, 350, 20, 360},
        // A downward step goes only as far as it asks, down to 270 at the lowest.
        {true, false, 345, -20, 325},
        {true, false, 280, -20, 270},
        {true, true, 10, -20, 0},
        {true, true, 30, -20, 10},
    };
    for (const Case& c : cases) {
        const int result = c.Elevation ? TRotateTool::ElevationChange(c.Full, c.A, c.D)
                                       : TRotateTool::RotationChange(c.Full, c.A, c.D);
        EXPECT_EQ(result, c.Result) << c.Elevation << c.Full << " " << c.A << " " << c.D;
    }
}

TEST_F(ViewToolsTest, DraggingTurnsTheViewByNinetyDegreesPerChartSize)
{
    // Dx and Dy are the drag away from (100, 100). 200 pixels across turn 45 degrees, so 350 + 45
    // = 395 wraps to 35. 150 pixels down tilt 45, so elevation 10 - 45 = -35 reads 325 on a free
    // canvas and 270 otherwise. The inverted case, with Dx 200 and Dy -150, turns rotation to 350
    // - 45 = 305.
    struct Case {
        bool Full;
        TRotateToolStyles Style;
        int Dx, Dy;
        int Rotation, Elevation;
        bool Inverted = false;
    } cases[] = {
        // Half the width to the right: 45 degrees more.
        {true, rsAll, 200, 0, 35, 10},
        {false, rsAll, 200, 0, 35, 10},
        // Half the height down: 45 degrees less; only the free view goes below 270.
        {true, rsAll, 0, 150, 350, 325},
        {false, rsAll, 0, 150, 350, 270},
        {false, rsElevation, 200, 0, 350, 10},
        {false, rsRotation, 0, 150, 350, 10},
        // Inverted turns the other way round.
        {false, rsAll, 200, -150, 305, 270, true},
    };
    for (const Case& c : cases) {
        // A fresh canvas in each pass decides whether the view turns fully. Each pass then starts
        // again from an orthogonal 2-D view at rotation 350 and elevation 10.
        if (c.Full)
            chart->SetInternalCanvas(new TFullRotationCanvas);
        else
            chart->SetInternalCanvas(new TRirCanvas3D);
        chart->SetView3D(false);
        chart->View3DOptions()->SetOrthogonal(true);
        chart->View3DOptions()->SetRotation(350);
        chart->View3DOptions()->SetElevation(10);
        auto tool = std::make_unique<TRotateTool>(form.get());
        tool->SetStyle(c.Style);
        tool->SetInverted(c.Inverted);
        chart->Tools()->Add(tool.get());
        int rotations = 0;
        // Counts the OnRotate calls; a single move must fire it exactly once.
        tool->OnRotate = [&](TObject*) { ++rotations; };
        Mouse(cmeDown, 100, 100);
        // The tool claims the press, so the chart's mouse event ends up marked as cancelled.
        EXPECT_TRUE(chart->MouseCancelled);
        Mouse(cmeMove, 100 + c.Dx, 100 + c.Dy);
        Mouse(cmeUp, 100 + c.Dx, 100 + c.Dy);
        EXPECT_EQ(chart->View3DOptions()->Rotation(), c.Rotation) << c.Full << c.Style;
        EXPECT_EQ(chart->View3DOptions()->Elevation(), c.Elevation) << c.Full << c.Style;
        // The first step turns an orthogonal 2-D chart into a rotated 3-D view.
        EXPECT_TRUE(chart->View3D());
        EXPECT_FALSE(chart->View3DOptions()->Orthogonal());
        EXPECT_EQ(rotations, 1);
        // Another button does not drag.
        Mouse(cmeDown, 100, 100, mbRight);
        Mouse(cmeMove, 300, 100);
        EXPECT_EQ(rotations, 1);
    }
}

TEST_F(ViewToolsTest, AnOutlineDragRepaintsOnlyAtTheReleaseAndRestoresTheRepaint)
{
    // With the pen shown, the drag is expected to switch off AutoRepaint at the first move and to
    // invalidate nothing until the release, when it repaints once.
    auto* tool = new TRotateTool(form.get());
    tool->Pen()->Show();
    chart->Tools()->Add(tool);
    chart->SetView3D(true);
    Render();
    chart->AutoRepaint = true;
    Mouse(cmeDown, 100, 100);
    Mouse(cmeMove, 120, 100);
    EXPECT_FALSE(chart->AutoRepaint);
    // The counter is reset after the first move, so the counts below cover only the second move
    // and the release.
    chart->Invalidations = 0;
    Mouse(cmeMove, 140, 110);
    EXPECT_EQ(chart->Invalidations, 0);
    Mouse(cmeUp, 140, 110);
    EXPECT_TRUE(chart->AutoRepaint);
    EXPECT_EQ(chart->Invalidations, 1);
    // The chart now shows its plot turned and tilted in 3-D; each step of 4.5 degrees rounds to 4.
    EXPECT_EQ(chart->View3DOptions()->Rotation(), 345 + 8);
    // Only the second move goes down, by 10 pixels. Since 150 pixels tilt 45 degrees, 10 pixels
    // tilt 3, so elevation ends 3 below its starting 345.
    EXPECT_EQ(chart->View3DOptions()->Elevation(), 345 - 3);
    // A line is added after the drag so the saved picture shows data in the rotated plot.
    AddLine({0, 1, 2}, {1, 3, 2});
    NewPicture();
    RenderAs("ToolRotate");
    // A press and release without a move leaves the switch as it was.
    chart->AutoRepaint = false;
    Mouse(cmeDown, 100, 100);
    Mouse(cmeUp, 100, 100);
    EXPECT_FALSE(chart->AutoRepaint);
    EXPECT_EQ(tool->Description(), "Rotate");
    EXPECT_EQ(tool->GetEditorClass(), "TRotateToolEditor");
    // A tool built without an owner starts with its pen hidden.
    EXPECT_FALSE(TRotateTool(nullptr).Pen()->Visible());
}

// ---------------------------------------------------------------------------------------------------
// Chart image

TEST_F(ViewToolsTest, TheImageCoversExactlyTheExtentOfItsSeries)
{
    // The line runs from (10, 0) to (20, 5), so the series spans x 10..20 and y 0..5 on axes of
    // 0..30 and -5..10.
    TChartSeries* series = AddLine({10, 20}, {0, 5}, clRed);
    Scales(0, 30, -5, 10);
    auto* tool = new TChartImageTool(form.get());
    // A solid blue 4 by 4 bitmap, so any pixel that the stretched image covers reads blue.
    TBitmap* picture = tool->Picture()->Bitmap();
    picture->SetPixelFormat(pf24bit);
    picture->SetSize(4, 4);
    picture->Canvas()->Brush()->SetColor(clBlue);
    picture->Canvas()->FillRect(TRect(0, 0, 4, 4));
    chart->Tools()->Add(tool);
    tool->SetSeries(series);
    RenderAs("ToolChartImage");

    TChartAxis* h = chart->BottomAxis();
    TChartAxis* v = chart->LeftAxis();
    // Top comes from the value 5 and bottom from 0 because pixel Y grows downward. The rectangle
    // is the series' extent mapped through both axes.
    const TRect r(h->CalcXPosValue(10), v->CalcYPosValue(5), h->CalcXPosValue(20), v->CalcYPosValue(0));
    EXPECT_EQ(tool->ImageRect(), r);
    const int midX = (r.Left + r.Right) / 2;
    const int midY = (r.Top + r.Bottom) / 2;
    // Pixels one or two inside opposite corners must be blue; pixels two beyond the middle of each
    // edge must not.
    EXPECT_EQ(Pixel(r.Left + 1, r.Top + 1), clBlue);
    EXPECT_EQ(Pixel(r.Right - 2, r.Bottom - 2), clBlue);
    EXPECT_NE(Pixel(r.Left - 2, midY), clBlue);
    EXPECT_NE(Pixel(r.Right + 2, midY), clBlue);
    EXPECT_NE(Pixel(midX, r.Top - 2), clBlue);
    EXPECT_NE(Pixel(midX, r.Bottom + 2), clBlue);
    // The series is drawn over the picture.
    const int x = h->CalcXPosValue(15);
    const int y = v->CalcYPosValue(2.5);
    EXPECT_GT(CountColor(TRect(x - 1, y - 1, x + 2, y + 2), clRed), 0);

    // Without a series the picture fills the axes.
    tool->SetSeries(nullptr);
    NewPicture();
    Render();
    // ChartRect is the axes' area; pixels three in from two opposite corners show the image
    // stretched over all of it.
    EXPECT_EQ(Pixel(chart->ChartRect.Left + 3, chart->ChartRect.Top + 3), clBlue);
    EXPECT_EQ(Pixel(chart->ChartRect.Right - 3, chart->ChartRect.Bottom - 3), clBlue);
}

// ---------------------------------------------------------------------------------------------------
// Series animation

class SeriesAnimationTest : public ViewToolsTest {
protected:
    // Adds a line with X values 0, 1, 2, ... and the given Ys, then attaches a new animation tool
    // to it. Series and tool stay in members so that tests and callbacks can reach them.
    TSeriesAnimationTool* Animate(const std::vector<double>& Ys, int Steps)
    {
        std::vector<double> xs;
        for (std::size_t i = 0; i < Ys.size(); ++i)
            xs.push_back(static_cast<double>(i));
        series = AddLine(xs, Ys);
        tool = new TSeriesAnimationTool(form.get());
        chart->Tools()->Add(tool);
        tool->SetSeries(series);
        tool->SetSteps(Steps);
        return tool;
    }
    TChartSeries* series = nullptr;
    TSeriesAnimationTool* tool = nullptr;
};

TEST_F(SeriesAnimationTest, BlocksOfDrawEveryPointsGrowOneAfterTheOther)
{
    // Five points in blocks of DrawEvery 2: points 0-1, then 2-3, then 4 animate in turn, each
    // through steps 0..2, giving 9 calls. With Steps 2, step 1 is half way (10 to 5, 20 to 10).
    // Points not yet reached stay at the start value 0, and step 0 of a block repeats the end of
    // the block before it.
    Animate({10, 20, 30, 40, 50}, 2);
    tool->SetStartAtMin(false);
    tool->SetDrawEvery(2);
    std::vector<std::vector<double>> seen;
    std::vector<int> steps;
    tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        EXPECT_TRUE(Sender->Running());
        steps.push_back(Step);
        seen.push_back(Values(series));
    };
    tool->Execute();
    EXPECT_EQ(steps, (std::vector<int> {0, 1, 2, 0, 1, 2, 0, 1, 2}));
    const std::vector<std::vector<double>> expected = {
        {0, 0, 0, 0, 0},
        {5, 10, 0, 0, 0},
        {10, 20, 0, 0, 0},
        {10, 20, 0, 0, 0},
        {10, 20, 15, 20, 0},
        {10, 20, 30, 40, 0},
        {10, 20, 30, 40, 0},
        {10, 20, 30, 40, 25},
        {10, 20, 30, 40, 50},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(Values(series), (std::vector<double> {10, 20, 30, 40, 50}));
    EXPECT_FALSE(tool->Running());
    // UpdateCount back at 0 shows that every update the run began was also ended.
    EXPECT_EQ(series->UpdateCount(), 0);
}

TEST_F(SeriesAnimationTest, StartValuesAndStepCounts)
{
    // First is the series at step 0 and Middle at step 1 of 2. StartAtMin starts from the smallest
    // Y, 3, so Middle is 3 + (7 - 3) / 2 = 5 and 3 + (5 - 3) / 2 = 4. With StartValue 1, the 7
    // goes to (1 + 7) / 2 = 4. DrawEvery 0 moves all points together, and Calls is the effective
    // Steps + 1.
    struct Case {
        bool StartAtMin;
        double StartValue;
        int Steps, DrawEvery;
        std::vector<double> First, Middle;
        int Calls;
    } cases[] = {
        {true, 0, 2, 0, {3, 3, 3}, {3, 5, 4}, 3},
        {false, 1, 2, 0, {1, 1, 1}, {2, 4, 3}, 3},
        // Steps below 1 count as 1, DrawEvery below 0 as 0.
        {false, 0, 0, -3, {0, 0, 0}, {3, 7, 5}, 2},
    };
    for (const Case& c : cases) {
        Animate({3, 7, 5}, c.Steps);
        tool->SetStartAtMin(c.StartAtMin);
        tool->SetStartValue(c.StartValue);
        tool->SetDrawEvery(c.DrawEvery);
        std::vector<std::vector<double>> seen;
        tool->OnStep = [&](TSeriesAnimationTool*, int) { seen.push_back(Values(series)); };
        tool->Execute();
        ASSERT_EQ(static_cast<int>(seen.size()), c.Calls) << c.Steps;
        EXPECT_EQ(seen[0], c.First) << c.Steps;
        EXPECT_EQ(seen[1], c.Middle) << c.Steps;
        EXPECT_EQ(seen.back(), (std::vector<double> {3, 7, 5}));
        EXPECT_EQ(Values(series), (std::vector<double> {3, 7, 5}));
        // Both are freed in each pass, and Animate builds new ones for the next case.
        delete tool;
        delete series;
    }
}

TEST_F(SeriesAnimationTest, StopRestoresAndASecondExecuteWhileRunningDoesNothing)
{
    // Steps 10 alone would give 11 calls. The nested Execute does nothing while the run is going,
    // and Stop at step 3 ends it after four calls, steps 0 to 3.
    Animate({3, 7, 5}, 10);
    int calls = 0;
    tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        ++calls;
        Sender->Execute();
        if (Step == 3)
            Sender->Stop();
    };
    tool->Execute();
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(tool->Running());
    EXPECT_EQ(Values(series), (std::vector<double> {3, 7, 5}));
    EXPECT_EQ(series->UpdateCount(), 0);
}

TEST_F(SeriesAnimationTest, CircularLoopsGrowAndShrinkUntilStopped)
{
    // Two points with Steps 2: step 1 is half way, {1, 2}, whether the values grow from 0 or
    // shrink back to it, so every pass records the same values.
    Animate({2, 4}, 2);
    tool->SetLoop(salCircular);
    tool->SetStartAtMin(false);
    std::vector<std::vector<double>> ends;
    tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        if (Step == 1)
            ends.push_back(Values(series));
        if (ends.size() == 3)
            Sender->Stop();
    };
    tool->Execute();
    // Half way: growing from 0, shrinking to 0, growing again.
    EXPECT_EQ(ends, (std::vector<std::vector<double>> {{1, 2}, {1, 2}, {1, 2}}));
    EXPECT_EQ(Values(series), (std::vector<double> {2, 4}));

    // Step 2 ends a pass: it shows the full values {2, 4} on a growing pass and the start value 0
    // on a shrinking one.
    std::vector<std::vector<double>> lasts;
    tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        if (Step == 2)
            lasts.push_back(Values(series));
        if (lasts.size() == 2)
            Sender->Stop();
    };
    tool->Execute();
    EXPECT_EQ(lasts, (std::vector<std::vector<double>> {{2, 4}, {0, 0}}));
    EXPECT_EQ(Values(series), (std::vector<double> {2, 4}));
}

// Whatever ends a run, the series gets its own values back and its notifications resume; objects
// freed while the run handles messages are never touched again.
TEST_F(SeriesAnimationTest, FailingStepsAndFreedObjectsLeaveTheSeriesWhole)
{
    Animate({3, 7, 5}, 4);
    tool->OnStep = [&](TSeriesAnimationTool*, int Step) {
        if (Step == 2)
            throw std::runtime_error("step failed");
    };
    // The exception leaves Execute, yet the series is restored and the run is flagged as stopped.
    EXPECT_THROW(tool->Execute(), std::runtime_error);
    EXPECT_EQ(Values(series), (std::vector<double> {3, 7, 5}));
    EXPECT_FALSE(tool->Running());
    EXPECT_EQ(series->UpdateCount(), 0);

    // The tool freed by a step: the series is restored all the same.
    tool->OnStep = [&](TSeriesAnimationTool* Sender, int Step) {
        if (Step == 1)
            delete Sender;
    };
    tool->Execute();
    EXPECT_EQ(Values(series), (std::vector<double> {3, 7, 5}));
    EXPECT_EQ(series->UpdateCount(), 0);
    // Deleting the tool from inside its own step also removed it from the chart's tools.
    EXPECT_EQ(chart->Tools()->Count(), 0);

    // The series freed by a step.
    auto* other = new TSeriesAnimationTool(form.get());
    other->SetSeries(series);
    other->OnStep = [&](TSeriesAnimationTool*, int Step) {
        if (Step == 1)
            delete series;
    };
    other->Execute();
    // The tool drops its series reference when that series is freed under it.
    EXPECT_EQ(other->Series(), nullptr);
    EXPECT_FALSE(other->Running());

    // A point deleted by a step: the run stops, the other points get their own values back.
    series = AddLine({0, 1, 2, 3}, {3, 7, 5, 9});
    other->SetSeries(series);
    other->OnStep = [&](TSeriesAnimationTool*, int Step) {
        if (Step == 1)
            series->Delete(1);
    };
    other->Execute();
    // Point 1, the 7, is gone, and 3, 5 and 9 hold their own values again.
    EXPECT_EQ(Values(series), (std::vector<double> {3, 5, 9}));
    EXPECT_EQ(series->UpdateCount(), 0);
    EXPECT_FALSE(other->Running());
}

// ---------------------------------------------------------------------------------------------------
// Clip series

TEST_F(ViewToolsTest, AClippedSeriesIsAbsentOutsideItsAxes)
{
    // The left axis takes the upper half of the plot; points below its minimum would fall into
    // the lower half.
    Scales(0, 100, 0, 100);
    chart->LeftAxis()->SetEndPosition(50);
    // The red series dips to -80 at x 50, below the axis minimum 0, so without clipping its line
    // enters the lower half. The blue one dips to -60 and never gets a clip tool.
    TChartSeries* clipped = AddLine({0, 50, 100}, {50, -80, 50}, clRed);
    TChartSeries* free = AddLine({0, 50, 100}, {60, -60, 60}, clBlue);
    Render();
    // The lower region starts two pixels below the axis' end pixel and stays one pixel inside the
    // plot's sides.
    const TRect lower(chart->ChartRect.Left + 1, chart->LeftAxis()->EndPixel + 2, chart->ChartRect.Right - 1,
        chart->ChartRect.Bottom - 1);
    EXPECT_GT(CountColor(lower, clRed), 0);

    auto* tool = new TClipSeriesTool(form.get());
    chart->Tools()->Add(tool);
    tool->SetSeries(clipped);
    NewPicture();
    RenderAs("ToolClipSeries");
    EXPECT_EQ(CountColor(lower, clRed), 0);
    EXPECT_GT(CountColor(lower, clBlue), 0);
    const TRect upper(chart->ChartRect.Left + 1, chart->ChartRect.Top + 1, chart->ChartRect.Right - 1,
        chart->LeftAxis()->EndPixel - 1);
    EXPECT_GT(CountColor(upper, clRed), 0);
    // The clipping ends with the series' drawing.
    EXPECT_FALSE(tool->Clipped());
    (void)free;
}

TEST_F(ViewToolsTest, TheClipToolLeavesOnlyItsOwnHandlers)
{
    TChartSeries* first = AddLine({0, 1}, {0, 1});
    TChartSeries* second = AddLine({0, 1}, {0, 1});
    auto* tool = new TClipSeriesTool(form.get());
    chart->Tools()->Add(tool);
    tool->SetSeries(first);
    // SetSeries installs both draw handlers on the new series and takes them off the series
    // before.
    EXPECT_TRUE(first->BeforeDrawValues.Assigned());
    EXPECT_TRUE(first->AfterDrawValues.Assigned());
    tool->SetSeries(second);
    EXPECT_FALSE(first->BeforeDrawValues.Assigned());
    EXPECT_FALSE(first->AfterDrawValues.Assigned());
    EXPECT_TRUE(second->BeforeDrawValues.Assigned());

    // A handler someone else put into the series since stays when the tool leaves.
    int calls = 0;
    second->AfterDrawValues = [&](TObject*) { ++calls; };
    // Deleting the tool clears BeforeDrawValues, which is still its own, but keeps the replaced
    // AfterDrawValues, which the call below shows still runs.
    delete tool;
    EXPECT_FALSE(second->BeforeDrawValues.Assigned());
    ASSERT_TRUE(second->AfterDrawValues.Assigned());
    second->AfterDrawValues(second);
    EXPECT_EQ(calls, 1);

    // A freed series takes nothing down with it.
    auto* other = new TClipSeriesTool(form.get());
    other->SetSeries(first);
    delete first;
    // Freeing the series clears the tool's reference to it.
    EXPECT_EQ(other->Series(), nullptr);
    EXPECT_EQ(other->Description(), "Clip Series");
    EXPECT_EQ(other->GetEditorClass(), "TSeriesToolEditor");
}

} // namespace
