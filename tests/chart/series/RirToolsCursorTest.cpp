/*
 * Exercises the chart's cursor tool. The fixture paints a white chart holding a six-point line
 * series, adds a red-penned cursor tool and records every OnChange call. Each test draws the chart
 * with Draw and reads pixels back from the control's own canvas. Mouse events go through
 * BroadcastMouseEvent, and MouseCancelled is cleared first so that it shows afterwards whether the
 * tool took that one event. The tests cover the first placement, exclusive-or drawing, press
 * tolerance, dragging, the bounding rectangle, snapping and when the chart is repainted.
 */
#include "ChartSeriesFixture.h"

#include "chart/series/RirTools/Cursor.h"

#include <cstdlib>
#include <vector>

namespace {

// One recorded OnChange call: the pixel position, the axis values and the point index, which the
// tests expect to be -1 when no point was snapped.
struct ChangeCall {
    int X;
    int Y;
    double XValue;
    double YValue;
    int ValueIndex;
};

class CursorToolTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        chart->SetColor(clWhite);
        chart->GetBackWall()->SetColor(clWhite);
        // Points (0,0), (20,10), (40,20), (60,30), (80,40), (100,100), with indices 0 to 5; the
        // snapping cases below count on these values.
        line = AddLine({0, 20, 40, 60, 80, 100}, {0, 10, 20, 30, 40, 100});
        tool = new TCursorTool(form.get());
        chart->Tools()->Add(tool);
        tool->Pen()->SetColor(clRed);
        // Every change is appended, so a test can check both how many reports a step made and what
        // they carried.
        tool->OnChange = [this](TCursorTool*, int x, int y, double xv, double yv, TChartSeries*, int index) {
            changes.push_back({x, y, xv, yv, index});
        };
    }

    // Bottom axis, so horizontal pixels and values.
    TChartAxis* H() const { return chart->BottomAxis(); }
    // Left axis, so vertical pixels and values.
    TChartAxis* V() const { return chart->LeftAxis(); }
    // Paints the chart onto its own canvas, as a paint of the control does.
    void Paint() { chart->Draw(); }
    // Reads the control's canvas, where the tool's exclusive-or lines land, rather than a rendered
    // bitmap.
    TColor Surface(int x, int y) { return chart->PanelCanvas->Pixel(x, y); }
    // Walks the rectangle row by row with both edges included, so two results compare equal only
    // when every pixel matches.
    std::vector<TColor> SurfaceRect(const TRect& r)
    {
        std::vector<TColor> all;
        for (int y = r.Top; y <= r.Bottom; ++y)
            for (int x = r.Left; x <= r.Right; ++x)
                all.push_back(Surface(x, y));
        return all;
    }
    void Mouse(TChartMouseEvent Event, int X, int Y)
    {
        // Cleared before each event so that the flag afterwards reflects only this event.
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, mbLeft, TShiftState(), X, Y);
    }

    TFastLineSeries* line = nullptr;
    TCursorTool* tool = nullptr;
    std::vector<ChangeCall> changes;
};

TEST_F(CursorToolTest, NewToolHasItsDefaultsAndNames)
{
    EXPECT_EQ(tool->ClickTolerance(), 2);
    EXPECT_FALSE(tool->FollowMouse());
    EXPECT_FALSE(tool->Snap());
    EXPECT_EQ(tool->Style(), cssBoth);
    EXPECT_FALSE(tool->Placed());
    EXPECT_EQ(tool->Description(), "Cursor");
    EXPECT_EQ(tool->GetEditorClass(), "TCursorToolEditor");
}

// The first paint puts the lines at the centre of the axes and reports it once; later paints draw
// them at the same values without reporting.
TEST_F(CursorToolTest, FirstPaintPlacesTheLinesAtTheCentreOfTheAxes)
{
    Paint();
    // Integer halves of the axis span; for example, start 40 and end 441 give 240.
    const int cx = (H()->StartPixel + H()->EndPixel) / 2;
    const int cy = (V()->StartPixel + V()->EndPixel) / 2;
    EXPECT_EQ(tool->CursorX(), cx);
    EXPECT_EQ(tool->CursorY(), cy);
    ASSERT_EQ(changes.size(), 1u);
    // An unsnapped placement reports index -1.
    EXPECT_EQ(changes[0].ValueIndex, -1);
    EXPECT_EQ(changes[0].X, cx);
    EXPECT_EQ(changes[0].Y, cy);
    EXPECT_DOUBLE_EQ(tool->XValue(), H()->CalcPosPoint(cx));
    EXPECT_DOUBLE_EQ(tool->YValue(), V()->CalcPosPoint(cy));

    // A second paint must neither move the lines nor add a report.
    chart->Invalidate();
    Paint();
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(tool->CursorX(), cx);

    // With Snap and a series the first report carries the snapped point.
    auto* snapping = new TCursorTool(form.get());
    snapping->SetSnap(true);
    snapping->SetSeries(line);
    chart->Tools()->Add(snapping);
    // Starts at -2 so it cannot be confused with the unsnapped -1.
    int reported = -2;
    snapping->OnChange
        = [&](TCursorTool*, int, int, double, double, TChartSeries*, int index) { reported = index; };
    chart->Invalidate();
    Paint();
    EXPECT_EQ(reported, 3); // the point (60, 30) is nearest to the centre (about 50, 50)
}

// The lines are drawn in exclusive-or mode onto the control's canvas: red turned by the chart's
// colour, over the pixels that were there; drawing them again gives the same bytes back.
TEST_F(CursorToolTest, LinesAreExclusiveOrDrawingsThatEraseThemselves)
{
    // Painted without the tool first, to capture the bare pixels under each probe.
    tool->SetActive(false);
    Paint();
    const int cx = (H()->StartPixel + H()->EndPixel) / 2;
    const int cy = (V()->StartPixel + V()->EndPixel) / 2;
    // The probes sit on the vertical line above the centre, on the horizontal line right of it,
    // and near the top and left ends of the two lines.
    const TPoint probes[]
        = {{cx, cy - 30}, {cx + 40, cy}, {cx, V()->StartPixel + 2}, {H()->StartPixel + 2, cy}};
    std::vector<TColor> plain;
    for (const TPoint& p : probes)
        plain.push_back(Surface(p.X, p.Y));
    // This point is on neither line, so it must come through the tool's paint unchanged.
    const TColor off = Surface(cx + 40, cy - 30);

    tool->SetActive(true);
    chart->Invalidate();
    Paint();
    for (std::size_t i = 0; i < std::size(probes); ++i)
        EXPECT_EQ(Surface(probes[i].X, probes[i].Y), static_cast<TColor>(plain[i] ^ (clRed ^ clWhite))) << i;
    EXPECT_EQ(Surface(cx + 40, cy - 30), off);

    // Two pixels larger than the axis span on each side, so line ends at the edges are covered
    // too.
    const TRect area(H()->StartPixel - 2, V()->StartPixel - 2, H()->EndPixel + 2, V()->EndPixel + 2);
    const std::vector<TColor> before = SurfaceRect(area);
    // One redraw erases the lines and a second one puts them back, leaving the area byte for byte
    // as before.
    tool->RedrawCursor();
    EXPECT_EQ(Surface(probes[0].X, probes[0].Y), plain[0]);
    tool->RedrawCursor();
    EXPECT_EQ(SurfaceRect(area), before);

    // Wide, dotted and 3-D lines too.
    struct Case {
        TPenStyle Style;
        int Width;
        bool View3D;
    };
    for (const Case c : {Case {psDot, 1, false}, Case {psSolid, 2, false}, Case {psSolid, 1, true}}) {
        tool->Pen()->SetStyle(c.Style);
        tool->Pen()->SetWidth(c.Width);
        chart->SetView3D(c.View3D);
        Paint();
        const TRect all(0, 0, chart->Width() - 1, chart->Height() - 1);
        const std::vector<TColor> painted = SurfaceRect(all);
        tool->RedrawCursor();
        // This check confirms that the first redraw changed something, so the equality after the
        // second one is not trivial.
        EXPECT_NE(SurfaceRect(all), painted) << c.Style << " " << c.Width << " " << c.View3D;
        tool->RedrawCursor();
        EXPECT_EQ(SurfaceRect(all), painted) << c.Style << " " << c.Width << " " << c.View3D;
    }
}

// With the default tolerance of 2, an offset of 2 still hits a line and an offset of 3 misses it.
TEST_F(CursorToolTest, PressesWithinTheToleranceStartADrag)
{
    Paint();
    const int cx = tool->CursorX();
    const int cy = tool->CursorY();
    struct Case {
        TCursorToolStyle Style;
        int Dx;
        int Dy;
        TCursorClicked Expected;
    };
    const Case cases[] = {
        {cssVertical, 2, 40, ccVertical},
        {cssVertical, -2, 40, ccVertical},
        {cssVertical, 3, 40, ccNone},
        {cssVertical, -3, 40, ccNone},
        {cssVertical, 40, 0, ccNone}, // where a horizontal line would be
        {cssHorizontal, 40, 2, ccHorizontal},
        {cssHorizontal, 40, -3, ccNone},
        {cssBoth, 1, -2, ccBoth},
        {cssBoth, 3, 1, ccHorizontal},
        {cssBoth, -2, 30, ccVertical},
        {cssBoth, 30, 30, ccNone},
    };
    for (const Case& c : cases) {
        tool->SetStyle(c.Style);
        EXPECT_EQ(tool->Clicked(cx + c.Dx, cy + c.Dy), c.Expected) << c.Style << " " << c.Dx << "," << c.Dy;
        // A hit sets the dragged line and takes the event, a miss leaves both alone, and the
        // release clears the drag each time.
        Mouse(cmeDown, cx + c.Dx, cy + c.Dy);
        EXPECT_EQ(tool->DraggedLine(), c.Expected);
        EXPECT_EQ(chart->MouseCancelled, c.Expected != ccNone);
        Mouse(cmeUp, cx + c.Dx, cy + c.Dy);
        EXPECT_EQ(tool->DraggedLine(), ccNone);
    }
}

// A drag changes only the values of the held line; the lines move by erasing and drawing, and the
// chart is not repainted.
TEST_F(CursorToolTest, DraggingMovesOnlyTheHeldLinesValues)
{
    Paint();
    const int cx = tool->CursorX();
    const int cy = tool->CursorY();
    struct Case {
        TCursorToolStyle Style;
        int PressDx;
        int PressDy;
        bool XMoves;
        bool YMoves;
    };
    const Case cases[] = {
        {cssVertical, 1, 40, true, false},
        {cssHorizontal, 40, -1, false, true},
        {cssBoth, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        tool->SetStyle(c.Style);
        // The values are reset to the centre because the previous case moved them.
        tool->SetXValue(H()->CalcPosPoint(cx));
        tool->SetYValue(V()->CalcPosPoint(cy));
        Paint();
        const double x0 = tool->XValue();
        const double y0 = tool->YValue();
        const int invalidations = chart->Invalidations;
        changes.clear();
        // Each press lies on the held line only, for example 1 pixel from the vertical line but 40
        // away from the horizontal one.
        Mouse(cmeDown, cx + c.PressDx, cy + c.PressDy);
        Mouse(cmeMove, cx - 30, cy + 20);
        // The move is drawn by exclusive-or erasing and redrawing, so the invalidation count stays
        // the same.
        EXPECT_EQ(chart->Invalidations, invalidations);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(tool->XValue() != x0, c.XMoves) << c.Style;
        EXPECT_EQ(tool->YValue() != y0, c.YMoves) << c.Style;
        if (c.XMoves) {
            // The moved vertical line takes the value of the pointer's pixel.
            EXPECT_DOUBLE_EQ(tool->XValue(), H()->CalcPosPoint(cx - 30));
            EXPECT_EQ(tool->CursorX(), cx - 30);
        }
        if (c.YMoves) {
            EXPECT_EQ(tool->CursorY(), cy + 20);
        }
        Mouse(cmeUp, cx - 30, cy + 20);
    }
}

TEST_F(CursorToolTest, MovesOutsideTheRectangleChangeNothing)
{
    Paint();
    const int cx = tool->CursorX();
    const int cy = tool->CursorY();
    Mouse(cmeDown, cx, cy);
    ASSERT_EQ(tool->DraggedLine(), ccBoth);
    const double x0 = tool->XValue();
    const double y0 = tool->YValue();
    const TRect area(0, 0, chart->Width() - 1, chart->Height() - 1);
    const std::vector<TColor> before = SurfaceRect(area);
    changes.clear();
    // One pixel right of the span, one pixel above it, and a corner of the control.
    for (const TPoint p : {TPoint(H()->EndPixel + 1, cy), TPoint(cx, V()->StartPixel - 1), TPoint(2, 2)}) {
        Mouse(cmeMove, p.X, p.Y);
        EXPECT_EQ(tool->XValue(), x0);
        EXPECT_EQ(tool->YValue(), y0);
    }
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(SurfaceRect(area), before);

    // The edges belong to the rectangle.
    Mouse(cmeMove, H()->EndPixel, cy);
    EXPECT_EQ(tool->CursorX(), H()->EndPixel);
    // The release ends the drag so that the tool is idle again.
    Mouse(cmeUp, 0, 0);
}

// Snapping copies the values of the nearest visible point; of two points at the same distance the
// lower index wins.
TEST_F(CursorToolTest, SnapTakesTheNearestPointAndTheLowerIndexOnTies)
{
    Paint();
    tool->SetSeries(line);
    tool->SetSnap(true);
    struct Case {
        TCursorToolStyle Style;
        double X;
        double Y;
        int Index;
        double SnappedX;
        double SnappedY;
    };
    const Case cases[] = {
        {cssVertical, 30, 99, 1, 20, 99}, // 20 and 40 are both 10 away
        {cssVertical, 31, 99, 2, 40, 99},
        {cssVertical, -50, 5, 0, 0, 5},
        {cssHorizontal, 99, 15, 1, 99, 10}, // 10 and 20 are both 5 away
        {cssHorizontal, 99, 70, 4, 99, 40},
        {cssBoth, 70, 35, 3, 60, 30}, // (60, 30) and (80, 40) are both sqrt(125) away
        {cssBoth, 95, 90, 5, 100, 100},
    };
    for (const Case& c : cases) {
        tool->SetStyle(c.Style);
        // Snap is off while the values are set, so they stay as given until the snap is asked for.
        tool->SetSnap(false);
        tool->SetXValue(c.X);
        tool->SetYValue(c.Y);
        tool->SetSnap(true);
        double difference = 0;
        EXPECT_EQ(tool->NearestPoint(c.Style, difference), c.Index) << c.Style << " " << c.X << "," << c.Y;
        // SnapToPoint copies only the coordinates that the style uses; the other one keeps the
        // value that was set.
        EXPECT_EQ(tool->SnapToPoint(), c.Index);
        EXPECT_DOUBLE_EQ(tool->XValue(), c.SnappedX);
        EXPECT_DOUBLE_EQ(tool->YValue(), c.SnappedY);
    }
    // No series, no snapping.
    tool->SetSeries(nullptr);
    // With no series, both calls return -1, and NearestPoint also sets the distance to -1.
    EXPECT_EQ(tool->SnapToPoint(), -1);
    double difference = 0;
    EXPECT_EQ(tool->NearestPoint(cssBoth, difference), -1);
    EXPECT_EQ(difference, -1);
}

// OnChange follows every move inside the rectangle, OnSnapChange only the moves that reach another
// point.
TEST_F(CursorToolTest, SnapChangeFiresOnlyWhenTheSnappedPointChanges)
{
    Paint();
    tool->SetSeries(line);
    tool->SetSnap(true);
    tool->SetStyle(cssVertical);
    tool->SetFollowMouse(true);
    std::vector<int> snaps;
    tool->OnSnapChange
        = [&](TCursorTool*, int, int, double, double, TChartSeries*, int index) { snaps.push_back(index); };
    changes.clear();
    const int y = (V()->StartPixel + V()->EndPixel) / 2;
    // x 1, 3 and 9 are nearest point 0 (9 is 9 from 0 and 11 from 20), 19 and 22 are nearest point
    // 1, and 75 is nearest point 4 (5 from 80, 15 from 60).
    for (const double x : {1.0, 3.0, 9.0, 19.0, 22.0, 75.0})
        Mouse(cmeMove, H()->CalcXPosValue(x), y);
    EXPECT_EQ(changes.size(), 6u);
    // Only the three moves that reach a new point report, while all six moves report to OnChange.
    EXPECT_EQ(snaps, (std::vector<int> {0, 1, 4}));
    EXPECT_EQ(tool->SnappedPoint(), 4);
    EXPECT_DOUBLE_EQ(tool->XValue(), 80);
    EXPECT_EQ(tool->CursorX(), H()->CalcXPosValue(80));

    // Following the mouse, a press starts no drag.
    Mouse(cmeDown, tool->CursorX(), y);
    EXPECT_EQ(tool->DraggedLine(), ccNone);
    EXPECT_FALSE(chart->MouseCancelled);
}

TEST_F(CursorToolTest, ValuesFromCodeRepaintOnlyWhenTheyChange)
{
    Paint();
    changes.clear();
    const int invalidations = chart->Invalidations;
    // Setting the same value neither invalidates nor reports.
    tool->SetXValue(tool->XValue());
    EXPECT_EQ(chart->Invalidations, invalidations);
    EXPECT_TRUE(changes.empty());
    tool->SetXValue(80);
    // A new value asks for exactly one repaint and reports the new pixel with index -1.
    EXPECT_EQ(chart->Invalidations, invalidations + 1);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].ValueIndex, -1);
    EXPECT_EQ(changes[0].X, H()->CalcXPosValue(80));
}

// A value whose pixel is -1 (just left of the plot) is a place like any other: the next paint keeps
// the lines there instead of moving them back to the centre.
TEST_F(CursorToolTest, ThePixelMinusOneIsAPlaceNotTheUnplacedMark)
{
    Paint();
    // The value whose pixel is -1; the assert checks that it maps back to the same pixel.
    const double atMinusOne = H()->CalcPosPoint(-1);
    ASSERT_EQ(H()->CalcXPosValue(atMinusOne), -1);
    tool->SetXValue(atMinusOne);
    changes.clear();
    Paint();
    EXPECT_EQ(tool->CursorX(), -1);
    EXPECT_DOUBLE_EQ(tool->XValue(), atMinusOne);
    // The next paint keeps the lines at -1 and, seeing no change, reports nothing.
    EXPECT_TRUE(changes.empty());

    // A value set before the first paint is kept too.
    auto* early = new TCursorTool(form.get());
    chart->Tools()->Add(early);
    // Values set before any paint: that paint places the lines at their pixels instead of at the
    // centre.
    early->SetXValue(20);
    early->SetYValue(10);
    chart->Invalidate();
    Paint();
    EXPECT_DOUBLE_EQ(early->XValue(), 20);
    EXPECT_EQ(early->CursorX(), H()->CalcXPosValue(20));
    EXPECT_EQ(early->CursorY(), V()->CalcYPosValue(10));
}

TEST_F(CursorToolTest, AxisRectangleFollowsTheSettings)
{
    Paint();
    // By default the rectangle spans the two axes' pixel ranges.
    EXPECT_EQ(tool->GetAxisRect(), TRect(H()->StartPixel, V()->StartPixel, H()->EndPixel, V()->EndPixel));
    // The hook can adjust the rectangle; here it is narrowed by 10 on the left, so a point 5 in
    // from the axis start falls outside it.
    tool->OnGetAxisRect = [](TCursorTool*, TRect& r) { r.Left += 10; };
    EXPECT_EQ(tool->GetAxisRect().Left, H()->StartPixel + 10);
    EXPECT_FALSE(tool->InAxisRectangle(H()->StartPixel + 5, V()->StartPixel + 5));
    tool->SetUseChartRect(true);
    // With UseChartRect the rectangle is the chart's own rectangle.
    EXPECT_EQ(tool->GetAxisRect(), chart->ChartRect);

    // Hovering over the lines shows the split cursors and takes the move.
    tool->OnGetAxisRect = nullptr;
    tool->SetUseChartRect(false);
    Paint();
    struct Case {
        int Dx;
        int Dy;
        TCursor Cursor;
    };
    // Near the vertical line only the cursor is HSplit, near the horizontal line only it is
    // VSplit, and near both it is SizeAll; in each case the move is taken.
    for (const Case c : {Case {0, 30, crHSplit}, Case {30, 1, crVSplit}, Case {1, 1, crSizeAll}}) {
        chart->SetCursor(crDefault);
        Mouse(cmeMove, tool->CursorX() + c.Dx, tool->CursorY() + c.Dy);
        EXPECT_EQ(chart->Cursor(), c.Cursor);
        EXPECT_TRUE(chart->MouseCancelled);
    }
    chart->SetCursor(crDefault);
    // Away from both lines the cursor is left alone and the move passes on.
    Mouse(cmeMove, tool->CursorX() + 30, tool->CursorY() + 30);
    EXPECT_EQ(chart->Cursor(), crDefault);
    EXPECT_FALSE(chart->MouseCancelled);
}

} // namespace
