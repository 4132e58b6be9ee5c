/*
 * Exercises the draw-line tool. The fixture fixes both axes at 0 to 100, plots an invisible white
 * series on a white chart and adds the tool with a blue pen. It counts the new-line, select and
 * dragged-line events and paints once so that the axis pixels are known. Lines are stored as axis
 * values in StartPos and EndPos: At and AxisPoint turn values into pixels and ScreenPoint turns
 * pixels back into values. Mouse input goes through BroadcastMouseEvent after MouseCancelled is
 * cleared. The tests cover drawing, the rubber band, selecting, dragging, handles, hit testing by
 * style, deletion, pen copying, streaming and final painting.
 */
#include "ChartSeriesFixture.h"

#include "chart/series/RirTools/DrawLine.h"
#include "platform/rtl/Streaming.h"

#include <vector>

namespace {

class DrawLineToolTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        chart->SetColor(clWhite);
        chart->GetBackWall()->SetColor(clWhite);
        // A white series on the white chart, so that any coloured pixel the tests find comes from
        // the tool.
        AddLine({0, 100}, {0, 100}, clWhite);
        chart->BottomAxis()->SetMinMax(0, 100);
        chart->LeftAxis()->SetMinMax(0, 100);
        tool = new TDrawLineTool(form.get());
        chart->Tools()->Add(tool);
        tool->Pen()->SetColor(clBlue);
        tool->OnNewLine = [this](TObject*) { ++newLines; };
        tool->OnSelect = [this](TObject*) { ++selects; };
        tool->OnDraggedLine = [this](TObject*) { ++dragged; };
        // Painting here lays out the axes, which At needs in order to return real pixels.
        Paint();
    }

    void Paint() { chart->Draw(); }
    TColor Surface(int x, int y) { return chart->PanelCanvas->Pixel(x, y); }
    std::vector<TColor> SurfaceAll()
    {
        std::vector<TColor> all;
        for (int y = 0; y < chart->Height(); ++y)
            for (int x = 0; x < chart->Width(); ++x)
                all.push_back(Surface(x, y));
        return all;
    }
    // Defaults to the left button; tests pass another button to show it is ignored.
    void Mouse(TChartMouseEvent Event, int X, int Y, TMouseButton Button = mbLeft)
    {
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, Button, TShiftState(), X, Y);
    }
    // Axis values to pixels through the tool, using the same conversion the tool itself uses.
    TPoint At(double X, double Y) const { return tool->AxisPoint(TFloatPoint {X, Y}); }
    TDrawLine* AddDrawLine(double X0, double Y0, double X1, double Y1, TDrawLineStyle Style = dlLine)
    {
        // The line is created straight into the tool's collection and the chart is repainted so
        // that it shows and can be hit.
        auto* line = new TDrawLine(tool->Lines(), X0, Y0, X1, Y1);
        line->SetStyle(Style);
        Paint();
        return line;
    }

    TDrawLineTool* tool = nullptr;
    int newLines = 0;
    int selects = 0;
    int dragged = 0;
};

TEST_F(DrawLineToolTest, NewToolDefaults)
{
    EXPECT_EQ(tool->Button(), mbLeft);
    EXPECT_EQ(tool->ClickTolerance(), 0);
    EXPECT_TRUE(tool->EnableDraw());
    EXPECT_TRUE(tool->EnableSelect());
    EXPECT_EQ(tool->Lines()->Count(), 0);
    EXPECT_EQ(tool->Lines()->Last(), nullptr);
    EXPECT_EQ(tool->Description(), "Draw Line");
    EXPECT_EQ(tool->GetEditorClass(), "TDrawLineEdit");
}

// A new line is stored only at the release, in axis values, and stays on the data when the axes
// scroll; a press and release at one place adds nothing.
TEST_F(DrawLineToolTest, DrawingStoresTheLineInAxisValuesAtTheRelease)
{
    const TPoint a = At(20, 30);
    // A press and release at one pixel leaves no line and fires no new-line event.
    Mouse(cmeDown, a.X, a.Y);
    EXPECT_TRUE(tool->Drawing());
    EXPECT_TRUE(chart->MouseCancelled);
    Mouse(cmeUp, a.X, a.Y);
    EXPECT_FALSE(tool->Drawing());
    EXPECT_EQ(tool->Lines()->Count(), 0);
    EXPECT_EQ(newLines, 0);

    // Another button draws nothing.
    Mouse(cmeDown, a.X, a.Y, mbRight);
    EXPECT_FALSE(tool->Drawing());

    const TPoint b = At(70, 80);
    const TPoint c = At(60, 90);
    Mouse(cmeDown, a.X, a.Y);
    // Only the last move counts: RubberEnd is b, and nothing is stored until the release.
    Mouse(cmeMove, c.X, c.Y);
    Mouse(cmeMove, b.X, b.Y);
    EXPECT_EQ(tool->Lines()->Count(), 0);
    EXPECT_EQ(tool->RubberEnd(), b);
    Mouse(cmeUp, b.X, b.Y);
    ASSERT_EQ(tool->Lines()->Count(), 1);
    EXPECT_EQ(newLines, 1);
    TDrawLine* line = tool->Lines()->Last();
    // The stored ends are the release pixels converted back to values, which is why X0 and Y1
    // match only to within half a unit.
    EXPECT_EQ(line->StartPos, tool->ScreenPoint(a));
    EXPECT_EQ(line->EndPos, tool->ScreenPoint(b));
    EXPECT_NEAR(line->X0(), 20, 0.5);
    EXPECT_NEAR(line->Y1(), 80, 0.5);
    EXPECT_EQ(line->Style(), dlLine);
    EXPECT_FALSE(line->IsPenStored());
    EXPECT_EQ(tool->Selected(), nullptr);

    const TFloatPoint start = line->StartPos;
    // Moving the bottom axis to 10 to 110 keeps the stored values, so the line's start pixel moves
    // left of a.
    chart->BottomAxis()->SetMinMax(10, 110);
    Paint();
    EXPECT_EQ(line->StartPos, start);
    EXPECT_EQ(tool->AxisPoint(line->StartPos), At(start.X, start.Y));
    EXPECT_LT(tool->AxisPoint(line->StartPos).X, a.X);
}

// The rubber band is an exclusive-or drawing on the control's canvas: erased, it leaves the
// picture as it was.
TEST_F(DrawLineToolTest, TheRubberBandErasesItself)
{
    const std::vector<TColor> picture = SurfaceAll();
    const TPoint a = At(20, 30);
    const TPoint b = At(70, 80);
    Mouse(cmeDown, a.X, a.Y);
    Mouse(cmeMove, b.X, b.Y);
    const TPoint middle((a.X + b.X) / 2, (a.Y + b.Y) / 2);
    // A blue pen shows blue on the white chart.
    int blue = 0;
    for (int dy = -1; dy <= 1; ++dy)
        blue += Surface(middle.X, middle.Y + dy) == clBlue;
    EXPECT_GE(blue, 1);
    EXPECT_NE(SurfaceAll(), picture);
    // The first redraw erases the band and restores the picture; the second draws it back before
    // the release.
    tool->RedrawLine(nullptr);
    EXPECT_EQ(SurfaceAll(), picture);
    tool->RedrawLine(nullptr);
    Mouse(cmeUp, b.X, b.Y);
}

TEST_F(DrawLineToolTest, PressingALineSelectsItAndDragsItWhole)
{
    TDrawLine* line = AddDrawLine(20, 20, 80, 60);
    const TPoint p0 = At(20, 20);
    const TPoint p1 = At(80, 60);
    const TFloatPoint start = line->StartPos;
    const TFloatPoint end = line->EndPos;
    // On its end point, an unselected line is still grabbed whole.
    Mouse(cmeDown, p1.X, p1.Y);
    EXPECT_EQ(tool->Selected(), line);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(tool->DraggedHandle(), chSeries);
    EXPECT_TRUE(chart->MouseCancelled);
    // The handles are drawn at once.
    EXPECT_EQ(Surface(p0.X + 2, p0.Y - 2), clBlack);

    Mouse(cmeMove, p1.X + 5, p1.Y + 2);
    Mouse(cmeMove, p1.X + 10, p1.Y + 5);
    // The ends stay where they were while the mouse moves; the drag is applied only at the
    // release.
    EXPECT_EQ(line->StartPos, start);
    EXPECT_EQ(line->EndPos, end);
    Mouse(cmeUp, p1.X + 10, p1.Y + 5);
    // At the release both ends shift by the whole drag of (10, 5) pixels.
    EXPECT_EQ(line->StartPos, tool->ScreenPoint(TPoint(p0.X + 10, p0.Y + 5)));
    EXPECT_EQ(line->EndPos, tool->ScreenPoint(TPoint(p1.X + 10, p1.Y + 5)));
    EXPECT_EQ(dragged, 1);
    EXPECT_EQ(tool->DraggedHandle(), chNone);

    // A press and release on the selected line without moving keeps it where it is.
    Paint();
    const TFloatPoint kept = line->StartPos;
    const TPoint q = tool->AxisPoint(line->StartPos);
    const TPoint r = tool->AxisPoint(line->EndPos);
    const TPoint mid((q.X + r.X) / 2, (q.Y + r.Y) / 2);
    ASSERT_EQ(tool->Clicked(mid.X, mid.Y), line);
    Mouse(cmeDown, mid.X, mid.Y);
    Mouse(cmeUp, mid.X, mid.Y);
    EXPECT_EQ(line->StartPos, kept);
    // Without any movement, the release neither moves the line nor fires the dragged event.
    EXPECT_EQ(dragged, 1);
}

// A press on a handle square (7 x 7 pixels) of the selected line moves only that end.
TEST_F(DrawLineToolTest, HandlesOfTheSelectedLineMoveOneEnd)
{
    TDrawLine* line = AddDrawLine(20, 20, 80, 60);
    tool->SetSelected(line);
    Paint();
    const TPoint p0 = At(20, 20);
    const TPoint p1 = At(80, 60);
    struct Case {
        TPoint Press;
        TDrawLineHandle Handle;
    };
    const Case cases[] = {
        {TPoint(p0.X + 3, p0.Y + 3), chStart},
        {TPoint(p0.X - 3, p0.Y), chStart},
        {TPoint(p1.X - 3, p1.Y - 3), chEnd},
        {TPoint((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), chSeries},
    };
    for (const Case& c : cases) {
        // The ends are reset each case because the previous one moved them.
        line->StartPos = TFloatPoint {20, 20};
        line->EndPos = TFloatPoint {80, 60};
        Mouse(cmeDown, c.Press.X, c.Press.Y);
        EXPECT_EQ(tool->DraggedHandle(), c.Handle);
        Mouse(cmeMove, c.Press.X + 20, c.Press.Y - 10);
        Mouse(cmeUp, c.Press.X + 20, c.Press.Y - 10);
        const TPoint s = tool->AxisPoint(line->StartPos);
        const TPoint e = tool->AxisPoint(line->EndPos);
        const bool startMoved = c.Handle != chEnd;
        const bool endMoved = c.Handle != chStart;
        EXPECT_EQ(s,
            startMoved ? TPoint(c.Handle == chStart ? c.Press.X + 20 : p0.X + 20,
                c.Handle == chStart ? c.Press.Y - 10 : p0.Y - 10)
                       : p0);
        EXPECT_EQ(e,
            endMoved ? TPoint(c.Handle == chEnd ? c.Press.X + 20 : p1.X + 20,
                c.Handle == chEnd ? c.Press.Y - 10 : p1.Y - 10)
                     : p1);
    }
    // Hovering: a cross over a handle, a hand over a line, nothing elsewhere.
    line->StartPos = TFloatPoint {20, 20};
    line->EndPos = TFloatPoint {80, 60};
    const struct {
        TPoint Where;
        TCursor Cursor;
        bool Taken;
    } hovers[] = {{p0, crCross, true}, {TPoint((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), crHandPoint, true},
        {TPoint(p0.X, p1.Y), crDefault, false}};
    for (const auto& h : hovers) {
        chart->SetCursor(crDefault);
        Mouse(cmeMove, h.Where.X, h.Where.Y);
        EXPECT_EQ(chart->Cursor(), h.Cursor);
        EXPECT_EQ(chart->MouseCancelled, h.Taken);
    }
}

TEST_F(DrawLineToolTest, ARefusedSelectionDragsNothing)
{
    TDrawLine* line = AddDrawLine(20, 20, 80, 60);
    // Refusing here leaves no selection, no drag and no drawing, yet the press is still taken and
    // no select event fires.
    tool->OnSelecting = [&](TDrawLineTool*, TDrawLine* Line, bool& Allow) {
        EXPECT_EQ(Line, line);
        Allow = false;
    };
    const std::vector<TColor> picture = SurfaceAll();
    const TPoint p = At(50, 40);
    Mouse(cmeDown, p.X, p.Y);
    EXPECT_EQ(tool->Selected(), nullptr);
    EXPECT_EQ(tool->DraggedHandle(), chNone);
    EXPECT_FALSE(tool->Drawing());
    EXPECT_TRUE(chart->MouseCancelled);
    EXPECT_EQ(selects, 0);
    Mouse(cmeMove, p.X + 30, p.Y + 30);
    // The following move paints nothing, neither a rubber band nor a drag.
    EXPECT_EQ(SurfaceAll(), picture);
    Mouse(cmeUp, p.X + 30, p.Y + 30);
    EXPECT_EQ(line->X0(), 20);
    EXPECT_EQ(line->Y1(), 60);
    EXPECT_EQ(tool->Lines()->Count(), 1);
    EXPECT_EQ(dragged, 0);
}

// Each style is hit on its own segments only.
TEST_F(DrawLineToolTest, HitTestFollowsTheLineStyle)
{
    TDrawLine* line = AddDrawLine(20, 20, 80, 60);
    const TPoint p0 = At(20, 20);
    const TPoint p1 = At(80, 60);
    const TPoint midX((p0.X + p1.X) / 2, 0);
    const TPoint midY(0, (p0.Y + p1.Y) / 2);
    struct Case {
        TDrawLineStyle Style;
        TPoint P;
        bool Hit;
    };
    // Horizontal parallel is hit only on the horizontal segments at each end's height, and
    // vertical parallel only on the vertical segments at each end's x; neither counts the straight
    // diagonal.
    const Case cases[] = {
        {dlLine, TPoint((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2), true},
        {dlLine, TPoint(midX.X, p0.Y), false},
        {dlHorizParallel, TPoint(midX.X, p0.Y), true},
        {dlHorizParallel, TPoint(midX.X, p1.Y), true},
        {dlHorizParallel, TPoint(p0.X, midY.Y), false}, // the joining side is imagined
        {dlHorizParallel, TPoint(p1.X, midY.Y), false},
        {dlHorizParallel, TPoint(midX.X, midY.Y), false},
        {dlVertParallel, TPoint(p0.X, midY.Y), true},
        {dlVertParallel, TPoint(p1.X, midY.Y), true},
        {dlVertParallel, TPoint(midX.X, p0.Y), false},
    };
    for (const Case& c : cases) {
        line->SetStyle(c.Style);
        // The line's own test with tolerance 0 and the tool's search have to agree.
        EXPECT_EQ(line->Clicked(c.P.X, c.P.Y, chNone, 0), c.Hit) << c.Style << " " << c.P.X << "," << c.P.Y;
        EXPECT_EQ(tool->Clicked(c.P.X, c.P.Y) == line, c.Hit);
    }
}

TEST_F(DrawLineToolTest, DeleteSelectedRemovesExactlyThatLine)
{
    TDrawLine* first = AddDrawLine(10, 10, 30, 30);
    TDrawLine* second = AddDrawLine(50, 50, 90, 70);
    // With nothing selected, deleting removes nothing.
    tool->DeleteSelected();
    EXPECT_EQ(tool->Lines()->Count(), 2);
    tool->SetSelected(second);
    tool->DeleteSelected();
    ASSERT_EQ(tool->Lines()->Count(), 1);
    EXPECT_EQ(tool->Lines()->Get(0), first);
    EXPECT_EQ(tool->Selected(), nullptr);

    // A selected line freed some other way leaves the selection too.
    tool->SetSelected(first);
    // Clearing frees the selected line, and the selection is dropped with it.
    tool->Lines()->Clear();
    EXPECT_EQ(tool->Selected(), nullptr);
}

TEST_F(DrawLineToolTest, WithoutSelectingPressesOnLinesDrawNewOnes)
{
    TDrawLine* line = AddDrawLine(20, 20, 80, 60);
    tool->SetSelected(line);
    // Turning off selection also clears the current selection.
    tool->SetEnableSelect(false);
    EXPECT_EQ(tool->Selected(), nullptr);
    const TPoint p = At(50, 40);
    chart->SetCursor(crDefault);
    // With selection off, hovering over a line leaves the cursor alone and a press starts a new
    // line.
    Mouse(cmeMove, p.X, p.Y);
    EXPECT_EQ(chart->Cursor(), crDefault);
    Mouse(cmeDown, p.X, p.Y);
    EXPECT_TRUE(tool->Drawing());
    Mouse(cmeMove, p.X + 20, p.Y);
    Mouse(cmeUp, p.X + 20, p.Y);
    EXPECT_EQ(tool->Lines()->Count(), 2);
}

TEST_F(DrawLineToolTest, AssigningALineCopiesItsOwnPenOrNone)
{
    TDrawLine* red = AddDrawLine(1, 2, 3, 4, dlVertParallel);
    red->Pen()->SetColor(clRed);
    // Changing the colour through Pen gives the line a pen of its own.
    EXPECT_TRUE(red->IsPenStored());
    TDrawLine* plain = AddDrawLine(5, 6, 7, 8);
    TDrawLine* target = AddDrawLine(0, 0, 0, 0);
    EXPECT_FALSE(target->IsPenStored());
    // A line without its own pen draws with the tool's pen.
    EXPECT_EQ(target->DrawPen(), tool->Pen());

    // Assign copies the ends, the style and whether a pen of its own is present, so assigning a
    // plain line removes the copied red pen.
    target->Assign(red);
    EXPECT_TRUE(target->IsPenStored());
    EXPECT_EQ(target->Pen()->Color(), clRed);
    EXPECT_EQ(target->Style(), dlVertParallel);
    EXPECT_EQ(target->X0(), 1);
    EXPECT_EQ(target->Y1(), 4);
    target->Assign(plain);
    EXPECT_FALSE(target->IsPenStored());
    EXPECT_EQ(target->Style(), dlLine);
    EXPECT_EQ(target->X1(), 7);

    // An own pen starts as a copy of the tool's; none puts the line back on the tool's pen.
    EXPECT_EQ(plain->Pen()->Color(), clBlue);
    plain->SetPen(nullptr);
    EXPECT_FALSE(plain->IsPenStored());
}

TEST_F(DrawLineToolTest, LinesTravelThroughTheStream)
{
    TDrawLine* red = AddDrawLine(1.5, 2, 3, 4.25, dlHorizParallel);
    red->Pen()->SetColor(clRed);
    TDrawLine* plain = AddDrawLine(10, 20, 30, 40);
    // Registered only once, so that the class is available to ReadComponent whichever test runs
    // first.
    if (!GetClass("TDrawLineTool"))
        RegisterClassesOf<TDrawLineTool>();
    TMemoryStream stream;
    stream.WriteComponent(tool);
    // Writing asks whether a line has its own pen; it does not give it one.
    EXPECT_FALSE(plain->IsPenStored());
    stream.SetPosition(0);
    // An owner-less tool on the stack; reading fills in its lines, which then point to it as their
    // parent.
    TDrawLineTool copy(nullptr);
    stream.ReadComponent(&copy);
    ASSERT_EQ(copy.Lines()->Count(), 2);
    TDrawLine* first = copy.Lines()->Get(0);
    EXPECT_EQ(first->StartPos, (TFloatPoint {1.5, 2}));
    EXPECT_EQ(first->EndPos, (TFloatPoint {3, 4.25}));
    EXPECT_EQ(first->Style(), dlHorizParallel);
    EXPECT_TRUE(first->IsPenStored());
    EXPECT_EQ(first->Pen()->Color(), clRed);
    TDrawLine* second = copy.Lines()->Get(1);
    EXPECT_FALSE(second->IsPenStored());
    EXPECT_EQ(second->X1(), 30);
    EXPECT_EQ(second->GetParent(), &copy);
}

// The lines are painted after the chart in their pens, clipped to the plot; the selected line's
// handles are squares of 7 x 7 pixels around its ends.
TEST_F(DrawLineToolTest, LinesAndHandlesArePaintedOverTheChart)
{
    // One line lies wholly inside the plot and one runs past both ends of the bottom axis, to
    // check the clipping.
    TDrawLine* line = AddDrawLine(20, 50, 80, 50);
    AddDrawLine(-50, 20, 150, 20)->Pen()->SetColor(clRed);
    tool->SetSelected(line);
    Render();
    const TPoint p0 = At(20, 50);
    const TPoint p1 = At(80, 50);
    EXPECT_EQ(Pixel((p0.X + p1.X) / 2, p0.Y), clBlue);
    for (const TPoint& p : {p0, p1}) {
        for (int d = -3; d <= 3; ++d) {
            // Each side of a handle lies 3 pixels from the end, which gives a 7 by 7 square.
            EXPECT_EQ(Pixel(p.X + d, p.Y - 3), clBlack) << d;
            EXPECT_EQ(Pixel(p.X - 3, p.Y + d), clBlack) << d;
            EXPECT_EQ(Pixel(p.X + 3, p.Y + d), clBlack) << d;
            EXPECT_EQ(Pixel(p.X + d, p.Y + 3), clBlack) << d;
        }
        // Pixels just outside the square stay free of black.
        EXPECT_NE(Pixel(p.X - 4, p.Y - 4), clBlack);
        EXPECT_NE(Pixel(p.X + 4, p.Y - 1), clBlack);
    }
    const TPoint r = At(50, 20);
    EXPECT_EQ(Pixel(r.X, r.Y), clRed);
    // Three pixels outside the chart rectangle, the long red line is not drawn.
    EXPECT_NE(Pixel(chart->ChartRect.Left - 3, r.Y), clRed);
    EXPECT_NE(Pixel(chart->ChartRect.Right + 3, r.Y), clRed);
}

} // namespace
