/*
 * Keeps the cursor's values (FXValue, FYValue) and its pixels (FCursorX, FCursorY) in step through
 * the tool's axes, moves the values onto the nearest visible series point when Snap is on, and
 * draws the lines in exclusive-or mode. After each chart drawing the pixels are recomputed from
 * the values and the lines drawn once. A mouse move during a drag (or with FollowMouse) draws the
 * old lines again to erase them, turns the mouse point into values, snaps, turns the values back
 * into pixels and draws again, in that order. The file also holds the visible index range helper
 * that the snapping search uses.
 */
#include "chart/series/RirTools/Cursor.h"
#include "chart/series/RirTools.h"

#include <cmath>
#include <cstdlib>

namespace {
// In the order of TCursorToolStyle; the count 3 given below must match.
const char* const kCursorToolStyleNames[] = {"cssHorizontal", "cssVertical", "cssBoth"};
} // namespace

const TEnumInfo CursorToolStyleNames {kCursorToolStyleNames, 3};

// A negative FirstVisibleIndex starts at 0, and a negative or too large LastVisibleIndex ends at
// the last point. For example, with 10 points and both indices -1, the range is 0..9. It returns
// false with no series, with no points, or when First ends past Last.
bool RirVisibleIndexRange(TChartSeries* Series, int& First, int& Last)
{
    const int count = Series ? Series->Count() : 0;
    if (count == 0)
        return false;
    First = Series->FirstVisibleIndex < 0 ? 0 : Series->FirstVisibleIndex;
    Last = Series->LastVisibleIndex;
    if (Last < 0 || Last >= count)
        Last = count - 1;
    return count >= First && count >= Last && First <= Last;
}

// ---------------------------------------------------------------------------------------------------
// TCursorTool

KELVANOR_PUBLISHED(TCursorTool)
{
    // UseChartRect is not among the published properties.
    p.Property("Active", &TCursorTool::Active, &TCursorTool::SetActive).Default(true);
    p.Property("ClickTolerance", &TCursorTool::ClickTolerance, &TCursorTool::SetClickTolerance).Default(2);
    p.Property("FollowMouse", &TCursorTool::FollowMouse, &TCursorTool::SetFollowMouse).Default(false);
    p.Property("Pen", &TCursorTool::Pen, &TCursorTool::SetPen);
    p.Property("Snap", &TCursorTool::Snap, &TCursorTool::SetSnap).Default(false);
    p.Property("Style", &TCursorTool::Style, &TCursorTool::SetStyle, &CursorToolStyleNames).Default(cssBoth);
    p.Property("UseSeriesZ", &TCursorTool::UseSeriesZ, &TCursorTool::SetUseSeriesZ).Default(false);
    p.Event("OnChange", &TCursorTool::OnChange);
    p.Event("OnSnapChange", &TCursorTool::OnSnapChange);
}

TCursorTool::TCursorTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
}

// ValueIndex is the point snapped to, or -1 when the change came from values set in code or no
// point was snapped.
void TCursorTool::Changed(int ValueIndex)
{
    if (OnChange)
        OnChange(this, FCursorX, FCursorY, FXValue, FYValue, Series(), ValueIndex);
}

void TCursorTool::DoChange()
{
    // The pixels are recomputed before OnChange, so the handler receives the new positions.
    CalcScreenPositions();
    Changed(-1);
    Repaint();
}

void TCursorTool::SetXValue(double Value)
{
    if (FXValue == Value)
        return;
    FXValue = Value;
    // A value given from code places the cursor: the first drawing must not move it to the centre.
    FPlaced = true;
    DoChange();
}

void TCursorTool::SetYValue(double Value)
{
    if (FYValue == Value)
        return;
    FYValue = Value;
    FPlaced = true;
    DoChange();
}

void TCursorTool::SetStyle(TCursorToolStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    // Only the values may move here; the pixels follow at the next after-draw event that the
    // repaint brings.
    SnapToPoint();
    Repaint();
}

void TCursorTool::SetSeries(TChartSeries* Value)
{
    TRirCustomToolSeries::SetSeries(Value);
    // While loading, only the binding happens.
    if (Series() && !ComponentState().Contains(csLoading)) {
        SnapToPoint();
        Repaint();
    }
}

int TCursorTool::Z() const
{
    return FUseSeriesZ && Series() ? Series()->StartZ : 0;
}

TRect TCursorTool::GetAxisRect()
{
    TCustomAxisPanel* chart = ParentChart();
    // With UseChartRect, OnGetAxisRect is not called. Without an axis, that axis's two sides stay
    // at zero.
    if (FUseChartRect)
        return chart ? chart->ChartRect : TRect();
    TRect r;
    if (TChartAxis* h = HorizAxisOrNull()) {
        r.Left = h->StartPixel;
        r.Right = h->EndPixel;
    }
    if (TChartAxis* v = VertAxisOrNull()) {
        r.Top = v->StartPixel;
        r.Bottom = v->EndPixel;
    }
    if (OnGetAxisRect)
        OnGetAxisRect(this, r);
    return r;
}

bool TCursorTool::InAxisRectangle(int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return false;
    if (FUseSeriesZ && chart->Canvas)
        chart->Canvas->Calculate2DPosition(X, Y, Z());
    return PointInRect(GetAxisRect(), X, Y);
}

TCursorClicked TCursorTool::Clicked(int X, int Y)
{
    if (!InAxisRectangle(X, Y))
        return ccNone;
    // InAxisRectangle works on its own copies of X and Y, so the depth adjustment is applied again
    // here.
    if (FUseSeriesZ && ParentChart()->Canvas)
        ParentChart()->Canvas->Calculate2DPosition(X, Y, Z());
    // The tolerance is inclusive. With a tolerance of 2 and the line at Y 100, any Y from 98 to
    // 102 hits.
    const bool onHorizontal = std::abs(Y - FCursorY) <= FClickTolerance;
    const bool onVertical = std::abs(X - FCursorX) <= FClickTolerance;
    // A press near the crossing counts as both only with cssBoth. Otherwise the horizontal line is
    // tested first.
    if (FStyle == cssBoth && onHorizontal && onVertical)
        return ccBoth;
    if ((FStyle == cssHorizontal || FStyle == cssBoth) && onHorizontal)
        return ccHorizontal;
    if ((FStyle == cssVertical || FStyle == cssBoth) && onVertical)
        return ccVertical;
    return ccNone;
}

void TCursorTool::CalcValuePositions(int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    TChartAxis* h = HorizAxisOrNull();
    TChartAxis* v = VertAxisOrNull();
    if (!chart || !h || !v)
        return;
    if (FUseSeriesZ && chart->Canvas)
        chart->Canvas->Calculate2DPosition(X, Y, Z());
    // Holding the horizontal line changes only Y, and holding the vertical line changes only X.
    // With ccBoth, or with ccNone under FollowMouse, both values change.
    if (FDragging != ccVertical)
        FYValue = v->CalcPosPoint(Y);
    if (FDragging != ccHorizontal)
        FXValue = h->CalcPosPoint(X);
}

void TCursorTool::CalcScreenPositions()
{
    TChartAxis* h = HorizAxisOrNull();
    TChartAxis* v = VertAxisOrNull();
    if (!h || !v)
        return;
    // FPlaced is set before the recursive call, so that call takes the conversion branch and turns
    // the snapped values back into pixels. For example, a horizontal axis spanning pixels 40 to
    // 440 puts FCursorX at 240.
    if (!FPlaced) {
        FPlaced = true;
        FCursorX = (h->StartPixel + h->EndPixel) / 2;
        FCursorY = (v->StartPixel + v->EndPixel) / 2;
        CalcValuePositions(FCursorX, FCursorY);
        const int index = SnapToPoint();
        CalcScreenPositions();
        Changed(index);
        return;
    }
    FCursorX = h->CalcXPosValue(FXValue);
    FCursorY = v->CalcYPosValue(FYValue);
}

int TCursorTool::NearestPoint(TCursorToolStyle AStyle, double& Difference)
{
    // -1 marks that no point has been seen yet. Distances are never negative, so the first point
    // is always taken, and a tie keeps the earlier index. cssBoth measures in mixed value units of
    // both axes.
    Difference = -1;
    int result = -1;
    TChartSeries* series = Series();
    int first = 0;
    int last = -1;
    if (!RirVisibleIndexRange(series, first, last))
        return -1;
    TChartValueList* xs = series->XValues();
    TChartValueList* ys = series->YValues();
    for (int i = first; i <= last; ++i) {
        double distance = 0;
        switch (AStyle) {
        case cssHorizontal: distance = std::fabs(FYValue - ys->GetValue(i)); break;
        case cssVertical: distance = std::fabs(FXValue - xs->GetValue(i)); break;
        case cssBoth: distance = std::hypot(FXValue - xs->GetValue(i), FYValue - ys->GetValue(i)); break;
        }
        if (Difference == -1 || distance < Difference) {
            Difference = distance;
            result = i;
        }
    }
    return result;
}

int TCursorTool::SnapToPoint()
{
    if (!FSnap || !Series())
        return -1;
    double difference = 0;
    const int index = NearestPoint(FStyle, difference);
    if (index == -1)
        return -1;
    // The style chooses which values move: cssHorizontal changes only Y, cssVertical only X, and
    // cssBoth both.
    if (FStyle != cssVertical)
        FYValue = Series()->YValues()->GetValue(index);
    if (FStyle != cssHorizontal)
        FXValue = Series()->XValues()->GetValue(index);
    return index;
}

void TCursorTool::RedrawCursor()
{
    auto* chart = dynamic_cast<TCustomChart*>(ParentChart());
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    // Exclusive-or of the pen colour with the background gives the pen colour where the line
    // crosses the background. A clDefault chart colour counts as clBtnFace.
    const TColor back = chart->Color() == clDefault ? clBtnFace : chart->Color();
    canvas->AssignVisiblePenColor(Pen(), ColorToRGB(Pen()->Color()) ^ ColorToRGB(back));
    canvas->Brush->SetStyle(bsClear);
    canvas->Pen->SetMode(pmXor);
    const TRect r = GetAxisRect();
    const bool view3D = chart->View3D();
    const int z = Z();
    // A plain one-pixel line is inverted straight in the pixels: the toolkit's exclusive-or pen is
    // slower than a redraw of the whole chart would allow for one mouse move.
    TChartPen* pen = Pen();
    // The direct pixel path is used only in 2D, with a visible solid pen at most one pixel wide
    // and without SmallDots.
    HDC dc = view3D || !pen->Visible() || pen->Style() != psSolid || pen->Width() > 1 || pen->SmallDots()
        ? nullptr
        : canvas->GetHandle();
    if (dc) {
        canvas->Brush->SetStyle(bsSolid);
        canvas->Brush->SetColor(canvas->Pen->Color());
        dc = canvas->GetHandle();
        // As a line drawn from the first to the second end: the second end is left out.
        const auto invert = [dc](int from, int to, bool horizontal, int at) {
            if (from == to)
                return;
            // With from 10 and to 13, pixels 10 to 12 are inverted. With from 13 and to 10, first
            // is 11 and length is 3, so pixels 11 to 13 are inverted.
            const int first = from < to ? from : to + 1;
            const int length = from < to ? to - from : from - to;
            if (horizontal)
                dc->PatBlt(first, at, length, 1, PATINVERT);
            else
                dc->PatBlt(at, first, 1, length, PATINVERT);
        };
        if (FStyle != cssVertical)
            invert(r.Left, r.Right, true, FCursorY);
        if (FStyle != cssHorizontal)
            invert(r.Top, r.Bottom, false, FCursorX);
        canvas->Brush->SetStyle(bsClear);
    } else {
        if (FStyle != cssVertical) {
            if (view3D)
                canvas->HorizLine3D(r.Left, r.Right, FCursorY, z);
            else
                canvas->DoHorizLine(r.Left, r.Right, FCursorY);
        }
        if (FStyle != cssHorizontal) {
            if (view3D)
                canvas->VertLine3D(FCursorX, r.Top, r.Bottom, z);
            else
                canvas->DoVertLine(FCursorX, r.Top, r.Bottom);
        }
    }
    // Copy mode is restored so that later drawing on the canvas is not inverted.
    canvas->Pen->SetMode(pmCopy);
    canvas->Invalidate();
}

void TCursorTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolSeries::ChartEvent(Event);
    // Only after a full drawing: the repaint has already removed the old lines, so a single
    // exclusive-or pass draws them fresh.
    if (Event != cteAfterDraw)
        return;
    CalcScreenPositions();
    RedrawCursor();
}

void TCursorTool::ChartMouseEvent(TChartMouseEvent Event, TMouseButton, TShiftState, int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    switch (Event) {
    case cmeDown:
        if (!FFollowMouse) {
            // A hit makes this press a drag of that line and sets the chart's MouseCancelled.
            FDragging = Clicked(X, Y);
            if (FDragging != ccNone)
                chart->MouseCancelled = true;
        }
        break;
    case cmeMove:
        if (FDragging != ccNone || FFollowMouse) {
            // Points outside the rectangle are ignored, and the cursor stays where it was.
            if (!InAxisRectangle(X, Y))
                break;
            // The erase must use the old pixels, so it comes before the values and pixels change.
            RedrawCursor();
            CalcValuePositions(X, Y);
            const int index = SnapToPoint();
            CalcScreenPositions();
            RedrawCursor();
            Changed(index);
            // With Snap off the index is always -1, the same as the initial FSnappedPoint, so
            // OnSnapChange never fires.
            if (OnSnapChange && index != FSnappedPoint)
                OnSnapChange(this, FCursorX, FCursorY, FXValue, FYValue, Series(), index);
            FSnappedPoint = index;
        } else {
            const TCursorClicked hit = Clicked(X, Y);
            switch (hit) {
            // A horizontal line moves up and down, so it gets the vertical split cursor, and the
            // vertical line gets the horizontal one.
            case ccHorizontal: chart->SetCursor(crVSplit); break;
            case ccVertical: chart->SetCursor(crHSplit); break;
            case ccBoth: chart->SetCursor(crSizeAll); break;
            case ccNone: break;
            }
            chart->MouseCancelled = hit != ccNone;
        }
        break;
    // Any release ends the drag, whichever button was used.
    case cmeUp: FDragging = ccNone; break;
    }
}
