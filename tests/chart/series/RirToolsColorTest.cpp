/*
 * Tests the colour line tool, which draws a line at a value on one axis and may be dragged, and
 * the colour band tool, which fills between two values and owns a start and an end line that can
 * resize it. The tests cover clamping, styles, hit width, the drag's events and its exclusive-or
 * drawing, band fill and order, the paint stage chosen by the behind flags, transparency,
 * streaming, cursors and 3-D placement. AddLine and AddBand build the tools with only an owner and
 * an axis. Row and Column turn axis values into pixels once a render has placed the axes.
 */
#include "BarPieFixture.h"

#include <string>
#include <vector>

namespace {

// A 2-D chart at 400 x 300, white inside without grids, both axes fixed at 0..100 and a series
// along the bottom so that the axes are drawn.
class ColorToolsTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        NoGrids();
        AddLine({0, 100}, {0, 0}, clRed);
        Scales(0, 100, 0, 100);
    }
    // Neither helper adds the tool to the chart's list; the band test's count of 1 shows that
    // setting the axis is enough for a band.
    TColorLineTool* AddLine(TChartAxis* Axis, double Value, TColor Color = clBlue)
    {
        auto* tool = new TColorLineTool(form.get());
        tool->Pen()->SetColor(Color);
        tool->SetAxis(Axis);
        tool->SetValue(Value);
        return tool;
    }
    TColorBandTool* AddBand(TChartAxis* Axis, double Start, double End, TColor Color = clLime)
    {
        auto* tool = new TColorBandTool(form.get());
        tool->SetColor(Color);
        // The band's pen is hidden so that only its fill colour is measured.
        tool->Pen()->Hide();
        tool->SetAxis(Axis);
        tool->SetStartValue(Start);
        tool->SetEndValue(End);
        return tool;
    }
    using BarPieTest::AddLine;
    // Both read the axes' current pixel scale, so they hold only after a render.
    int Row(double Value) { return chart->LeftAxis()->CalcYPosValue(Value); }
    int Column(double Value) { return chart->BottomAxis()->CalcXPosValue(Value); }
    void Mouse(TChartMouseEvent Event, int X, int Y, TMouseButton Button = mbLeft)
    {
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, Button, TShiftState(), X, Y);
    }
};

TEST_F(ColorToolsTest, ALineStaysWithinTheAxisUnlessItMayLeaveIt)
{
    struct Case {
        double Value;
        bool NoLimit;
        double Stored;
    } cases[] = {{150, false, 100}, {150, true, 150}, {-20, false, 0}, {40, false, 40}};
    for (const Case& c : cases) {
        TColorLineTool* tool = AddLine(chart->LeftAxis(), c.Value);
        tool->SetNoLimitDrag(c.NoLimit);
        NewPicture();
        Render();
        EXPECT_DOUBLE_EQ(tool->Value(), c.Stored) << c.Value << " " << c.NoLimit;
        // Only a value inside the axis can be seen on the plot.
        if (c.Stored >= 0 && c.Stored <= 100) {
            EXPECT_EQ(Pixel(chart->ChartRectCenterX, Row(c.Stored)), clBlue) << c.Value;
        }
        delete tool;
    }
}

TEST_F(ColorToolsTest, StylesStandAtTheAxisLimitsAndCentre)
{
    struct Case {
        TColorLineStyle Style;
        double At;
    } cases[] = {{clMaximum, 100}, {clCenter, 50}, {clMinimum, 0}, {clCustom, 30}};
    TPictureSheet sheet(2);
    for (const Case& c : cases) {
        TColorLineTool* tool = AddLine(chart->BottomAxis(), 30);
        tool->SetStyle(c.Style);
        NewPicture();
        Render();
        sheet.Add(bitmap);
        EXPECT_DOUBLE_EQ(tool->CalcValue(), c.At) << c.Style;
        EXPECT_EQ(Pixel(Column(c.At), chart->ChartRectCenterY), clBlue) << c.Style;
        delete tool;
    }
    sheet.Save("ToolColorLine");
    // Dragging a centred line makes it a line of its own value.
    TColorLineTool* tool = AddLine(chart->BottomAxis(), 0);
    tool->SetStyle(clCenter);
    Render();
    // The press lands on the centred line at 50. Moving to 70 switches its style to clCustom and
    // stores about 70.
    Mouse(cmeDown, Column(50), chart->ChartRectCenterY);
    Mouse(cmeMove, Column(70), chart->ChartRectCenterY);
    EXPECT_EQ(tool->Style(), clCustom);
    EXPECT_NEAR(tool->Value(), 70, 0.5);
}

TEST_F(ColorToolsTest, PressesWithinTwoPixelsTakeTheLine)
{
    TColorLineTool* tool = AddLine(chart->LeftAxis(), 40);
    Render();
    const int p = Row(40);
    const int x = chart->ChartRectCenterX;
    struct Case {
        int X, Y;
        TMouseButton Button;
        bool Takes;
    } cases[] = {{x, p, mbLeft, true}, {x, p + 2, mbLeft, true}, {x, p - 2, mbLeft, true},
        {x, p + 3, mbLeft, false}, {x, p - 3, mbLeft, false}, {chart->ChartRect.Right + 1, p, mbLeft, false},
        {chart->ChartRect.Right, p, mbLeft, true}, {x, p, mbRight, false}};
    // The line takes a press within 2 pixels above or below it. The right edge of ChartRect is
    // still inside, one pixel further is not, and the right button never takes the line.
    for (const Case& c : cases) {
        // Hovering over the line shows the splitter cursor of a vertical axis.
        chart->SetCursor(crDefault);
        Mouse(cmeMove, c.X, c.Y);
        if (c.Button == mbLeft) {
            // Hovering is checked only for the left-button cases.
            EXPECT_EQ(chart->Cursor(), c.Takes ? crVSplit : crDefault) << c.X << "," << c.Y;
            EXPECT_EQ(chart->MouseCancelled, c.Takes) << c.X << "," << c.Y;
        }
        Mouse(cmeDown, c.X, c.Y, c.Button);
        EXPECT_EQ(tool->Dragging(), c.Takes) << c.X << "," << c.Y;
        EXPECT_EQ(chart->MouseCancelled, c.Takes) << c.X << "," << c.Y;
        // Each release ends the drag before the next case.
        Mouse(cmeUp, c.X, c.Y, c.Button);
        EXPECT_FALSE(tool->Dragging());
    }
}

TEST_F(ColorToolsTest, ADragReportsEachStepAndRepaintsOnceAtTheEnd)
{
    TColorLineTool* tool = AddLine(chart->LeftAxis(), 40);
    std::vector<std::string> events;
    tool->OnBeginDragLine = [&](TColorLineTool*) { events.push_back("begin"); };
    tool->OnDragLine = [&](TColorLineTool* t) { events.push_back("drag " + std::to_string(t->Value())); };
    tool->OnEndDragLine = [&](TColorLineTool*) { events.push_back("end"); };
    // Painted as the control paints, so that the drag draws into the control's picture.
    chart->Draw();
    chart->AutoRepaint = true;
    const int x = chart->ChartRectCenterX;
    Mouse(cmeDown, x, Row(40));
    // Counted from after the press, so that only the moves and the release show.
    chart->Invalidations = 0;
    Mouse(cmeMove, x, Row(60));
    EXPECT_TRUE(chart->MouseCancelled);
    // Beyond the axis the value stops at its end.
    Mouse(cmeMove, x, chart->ChartRect.Top - 40);
    // The moves draw directly and ask for no repaint; the release asks once.
    EXPECT_EQ(chart->Invalidations, 0);
    Mouse(cmeUp, x, chart->ChartRect.Top - 40);
    EXPECT_EQ(chart->Invalidations, 1);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0], "begin");
    // The second move goes above the chart, and the value stops at the one for the axis's
    // StartPixel.
    EXPECT_EQ(events[1], "drag " + std::to_string(chart->LeftAxis()->CalcPosPoint(Row(60))));
    EXPECT_EQ(
        events[2], "drag " + std::to_string(chart->LeftAxis()->CalcPosPoint(chart->LeftAxis()->StartPixel)));
    EXPECT_EQ(events[3], "end");
    EXPECT_FALSE(tool->Dragging());
}

// The drag draws into the control's picture in exclusive-or mode: moving the line away and back
// leaves the picture as it was, byte for byte.
TEST_F(ColorToolsTest, ExclusiveOrDragAndBackLeavesThePictureUnchanged)
{
    AddLine(chart->LeftAxis(), 40);
    chart->Draw();
    TCanvas* surface = chart->PanelCanvas;
    ASSERT_NE(surface, nullptr);
    // Reads one column of the control's picture across the plot, through the line's old and new
    // rows.
    const auto snapshot = [&] {
        std::vector<TColor> pixels;
        for (int y = chart->ChartRect.Top; y <= chart->ChartRect.Bottom; ++y)
            pixels.push_back(surface->Pixel(chart->ChartRectCenterX, y));
        return pixels;
    };
    const std::vector<TColor> before = snapshot();
    const int x = chart->ChartRectCenterX;
    Mouse(cmeDown, x, Row(40));
    Mouse(cmeMove, x, Row(70));
    const std::vector<TColor> moved = snapshot();
    EXPECT_NE(moved, before);
    Mouse(cmeMove, x, Row(40));
    // Each move erases the old line and draws the new one with exclusive-or, so moving back to row
    // 40 restores every pixel.
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ColorToolsTest, ABandFillsBetweenItsValuesInEitherOrder)
{
    TPictureSheet sheet(2);
    TColorBandTool* band = AddBand(chart->LeftAxis(), 20, 10);
    Render();
    sheet.Add(bitmap);
    // Start 20 and end 10; swapping them later must give the same rectangle.
    const TRect reversed = band->BoundsRect();
    band->SetStartValue(10);
    band->SetEndValue(20);
    NewPicture();
    Render();
    sheet.Add(bitmap);
    sheet.Save("ToolColorBand");
    EXPECT_EQ(band->BoundsRect(), reversed);
    const int x = chart->ChartRectCenterX;
    // Rows 11, 15 and 19 lie inside 10..20, and rows 5 and 25 lie outside.
    EXPECT_EQ(Pixel(x, Row(15)), clLime);
    EXPECT_EQ(Pixel(x, Row(19)), clLime);
    EXPECT_EQ(Pixel(x, Row(11)), clLime);
    EXPECT_NE(Pixel(x, Row(25)), clLime);
    EXPECT_NE(Pixel(x, Row(5)), clLime);
    // On the bottom axis the band stands upright.
    band->SetAxis(chart->BottomAxis());
    NewPicture();
    Render();
    EXPECT_EQ(Pixel(Column(15), chart->ChartRectCenterY), clLime);
    EXPECT_NE(Pixel(Column(25), chart->ChartRectCenterY), clLime);
    EXPECT_NE(Pixel(Column(5), chart->ChartRectCenterY), clLime);
}

TEST_F(ColorToolsTest, BandsOutsideTheAxisOrWithoutWidthDrawNothing)
{
    struct Case {
        double Start, End;
    } cases[] = {{150, 200}, {-50, -10}};
    for (const Case& c : cases) {
        TColorBandTool* band = AddBand(chart->LeftAxis(), c.Start, c.End);
        NewPicture();
        Render();
        EXPECT_EQ(CountColor(chart->ChartRect, clLime), 0) << c.Start;
        delete band;
    }
    TColorBandTool* noAxis = AddBand(nullptr, 10, 20);
    // Without an axis the band's rectangle is empty.
    EXPECT_EQ(noAxis->BoundsRect(), TRect(0, 0, 0, 0));
}

TEST_F(ColorToolsTest, TheDrawingStageFollowsDrawBehindAndDrawBehindAxes)
{
    TColorBandTool* band = AddBand(chart->LeftAxis(), 10, 20);
    Render();
    TRecordingCanvas* canvas = Record();
    Render();
    struct Case {
        bool Behind, BehindAxes;
        TChartToolEvent PaintsAt;
    } cases[] = {{true, false, cteBeforeDrawSeries}, {false, false, cteAfterDraw},
        {true, true, cteBeforeDrawAxes}, {false, true, cteBeforeDrawAxes}};
    for (const Case& c : cases) {
        band->SetDrawBehind(c.Behind);
        band->SetDrawBehindAxes(c.BehindAxes);
        for (TChartToolEvent stage : {cteBeforeDrawAxes, cteBeforeDrawSeries, cteAfterDraw}) {
            canvas->Calls.clear();
            // Calling ChartEvent directly for each stage shows in which one the band emits its
            // single rectangle.
            band->ChartEvent(stage);
            EXPECT_EQ(canvas->Of("rect").size(), stage == c.PaintsAt ? 1u : 0u)
                << c.Behind << c.BehindAxes << " at " << stage;
        }
    }
}

TEST_F(ColorToolsTest, AHalfTransparentBandLetsThePlotShowThrough)
{
    TColorBandTool* band = AddBand(chart->LeftAxis(), 10, 20, clBlue);
    band->SetTransparency(50);
    Render();
    const TColor mixed = Pixel(chart->ChartRectCenterX, Row(15));
    // Half white, half blue.
    EXPECT_NEAR(GetRValue(mixed), 127, 2);
    EXPECT_NEAR(GetGValue(mixed), 127, 2);
    EXPECT_NEAR(GetBValue(mixed), 255, 2);
}

// The edges of a band are lines of its own: never in the chart's tool list, dragged through the
// band, and every drag step moves the band's value and repaints.
TEST_F(ColorToolsTest, BandEdgesAreDraggedThroughTheBand)
{
    TColorBandTool* band = AddBand(chart->LeftAxis(), 10, 20);
    // Only the start edge may be dragged.
    band->SetResizeStart(true);
    int clicks = 0;
    band->OnClick = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
    EXPECT_EQ(chart->Tools()->Count(), 1);
    // The edge line has no parent chart and stays out of the tool list, yet it knows the chart and
    // the band's axis.
    EXPECT_EQ(band->StartLine()->ParentChart(), nullptr);
    EXPECT_EQ(band->StartLine()->Chart(), chart);
    EXPECT_EQ(band->StartLine()->Axis(), chart->LeftAxis());
    Render();
    chart->AutoRepaint = true;
    const int x = chart->ChartRectCenterX;
    // A press on the start edge at row 10 begins its drag and cancels the event.
    Mouse(cmeDown, x, Row(10));
    EXPECT_TRUE(chart->MouseCancelled);
    EXPECT_TRUE(band->StartLine()->Dragging());
    chart->Invalidations = 0;
    Mouse(cmeMove, x, Row(5));
    // Dragging to row 5 carries the band's StartValue along and repaints at least once.
    EXPECT_NEAR(band->StartValue(), 5, 0.5);
    EXPECT_GE(chart->Invalidations, 1);
    Mouse(cmeUp, x, Row(5));
    // The edge drag also counts as one band click.
    EXPECT_EQ(clicks, 1);
    // A press inside the band, away from the edge.
    Mouse(cmeDown, x, Row(15));
    EXPECT_EQ(clicks, 2);
    EXPECT_DOUBLE_EQ(band->EndValue(), 20);
    // The end edge was not switched on: a press on it moves nothing.
    Mouse(cmeDown, x, Row(20));
    Mouse(cmeMove, x, Row(30));
    EXPECT_DOUBLE_EQ(band->EndValue(), 20);
}

TEST_F(ColorToolsTest, ToolsNameTheirGalleryEntryAndEditor)
{
    TColorLineTool line(nullptr);
    TColorBandTool band(nullptr);
    EXPECT_EQ(line.Description(), "Color Line");
    EXPECT_EQ(line.GetEditorClass(), "TColorLineToolEditor");
    EXPECT_EQ(band.Description(), "Color Band");
    EXPECT_EQ(band.GetEditorClass(), "TColorBandToolEditor");
    // Assign copies the line's own settings.
    line.SetAllowDrag(false);
    line.SetDrawBehind(true);
    line.SetStyle(clMinimum);
    TColorLineTool copy(nullptr);
    copy.Assign(&line);
    EXPECT_FALSE(copy.AllowDrag());
    EXPECT_TRUE(copy.DrawBehind());
    EXPECT_EQ(copy.Style(), clMinimum);
}

} // namespace

namespace {

TEST_F(ColorToolsTest, ABandReadBackFromAStreamDrivesItsEdgeLines)
{
    TColorBandTool* band = AddBand(chart->RightAxis(), 20, 10);
    band->SetName("Band");
    band->SetResizeStart(true);
    band->SetTransparency(30);
    band->StartLinePen()->SetColor(clRed);
    const AnsiString text = ComponentToText(band);
    // The right axis is written by its number, AxisID = 3.
    EXPECT_GT(text.Pos("AxisID = 3"), 0) << text.c_str();

    auto* copy = new TColorBandTool(nullptr);
    std::unique_ptr<TColorBandTool> owned(copy);
    chart->Tools()->Add(copy);
    TextToComponent(text, copy);
    EXPECT_EQ(copy->Axis(), chart->RightAxis());
    EXPECT_DOUBLE_EQ(copy->StartValue(), 20);
    EXPECT_DOUBLE_EQ(copy->EndValue(), 10);
    EXPECT_EQ(copy->Color(), clLime);
    EXPECT_EQ(copy->Transparency(), 30);
    EXPECT_TRUE(copy->ResizeStart());
    EXPECT_FALSE(copy->ResizeEnd());
    EXPECT_EQ(copy->StartLinePen()->Color(), clRed);
    // Reading the band back also sets its edge lines' values and axis.
    EXPECT_DOUBLE_EQ(copy->StartLine()->Value(), 20);
    EXPECT_DOUBLE_EQ(copy->EndLine()->Value(), 10);
    EXPECT_EQ(copy->StartLine()->Axis(), chart->RightAxis());
    // Only the two bands are in the tool list.
    EXPECT_EQ(chart->Tools()->Count(), 2);
}

} // namespace

namespace {

TEST_F(ColorToolsTest, ALineReadFromAStreamKeepsItsStyle)
{
    TColorLineTool* line = AddLine(chart->BottomAxis(), 30);
    line->SetName("Line");
    line->SetStyle(clMaximum);
    line->SetDrawBehind(true);
    // DrawBehind is streamed along with the style, the value and the axis.
    const AnsiString text = ComponentToText(line);
    auto* copy = new TColorLineTool(nullptr);
    std::unique_ptr<TColorLineTool> owned(copy);
    chart->Tools()->Add(copy);
    TextToComponent(text, copy);
    EXPECT_EQ(copy->Style(), clMaximum);
    EXPECT_DOUBLE_EQ(copy->Value(), 30);
    EXPECT_TRUE(copy->DrawBehind());
    EXPECT_EQ(copy->Axis(), chart->BottomAxis());
    // Set in code, a value makes the line a line of its own value.
    copy->SetValue(40);
    EXPECT_EQ(copy->Style(), clCustom);
}

TEST_F(ColorToolsTest, TheBandCursorShowsOverTheBandUnlessAZoomIsUnderWay)
{
    TColorBandTool* band = AddBand(chart->LeftAxis(), 10, 20);
    band->SetCursor(crHandPoint);
    Render();
    const int x = chart->ChartRectCenterX;
    struct Case {
        int Y;
        bool Zooming;
        TCursor Cursor;
        bool Cancelled;
    } cases[] = {{Row(15), false, crHandPoint, true}, {Row(15), true, crHandPoint, false},
        {Row(50), false, crDefault, false}};
    for (const Case& c : cases) {
        chart->SetCursor(crDefault);
        chart->Zoom()->Active = c.Zooming;
        Mouse(cmeMove, x, c.Y);
        EXPECT_EQ(chart->Cursor(), c.Cursor) << c.Y << c.Zooming;
        EXPECT_EQ(chart->MouseCancelled, c.Cancelled) << c.Y << c.Zooming;
    }
    // Reset so that the zoom flag does not carry into later tests.
    chart->Zoom()->Active = false;
}

} // namespace

namespace {

// In 3-D the line runs along the floor and the back as well; the band lies on the back wall.
TEST_F(ColorToolsTest, InThreeDimensionsLineAndBandStandAtTheBack)
{
    View3DOrthogonal();
    TColorBandTool* band = AddBand(chart->LeftAxis(), 20, 40);
    TColorLineTool* line = AddLine(chart->BottomAxis(), 70);
    RenderAs("ToolColor3D");
    // A positive depth is needed so that the back lies apart from the front.
    const int d = chart->DepthOffsetX;
    ASSERT_GT(d, 0);
    // Projects the band's middle to depth d, onto the back wall, where it must show band colour.
    const TPoint back = chart->Canvas->Calculate3DPosition(chart->ChartRectCenterX, Row(30), d);
    EXPECT_EQ(Pixel(back.X, back.Y), clLime);
    const TPoint lineBack = chart->Canvas->Calculate3DPosition(Column(70), chart->ChartRectCenterY, d);
    EXPECT_EQ(Pixel(lineBack.X, lineBack.Y), clBlue);
    // The line also shows at the front of the plot, in the same column.
    EXPECT_EQ(Pixel(Column(70), chart->ChartRectCenterY), clBlue);
    (void)band;
    (void)line;
}

} // namespace
