/*
 * Implements three series tools driven by the chart's mouse events. The drag marks tool finds a
 * mark box under the pointer on a press and keeps the series and point index, with a free
 * notification on the series. Each move then shifts the stored box and arrow tip by the pointer's
 * travel, and a release ends the drag. The nearest tool scans the visible points for the one
 * closest in pixels and draws a shape and a line to it, either through a full repaint or by
 * drawing twice in not-xor mode, which erases the old hint and draws the new one. The marks tip
 * tool asks the hovered or clicked point's mark text in the tool's own style and shows it as the
 * chart's hint.
 */
#include "chart/series/RirTools/MarkTools.h"
#include "chart/series/RirTools.h"
#include "chart/series/RirTools/Cursor.h"

#include "platform/forms/Forms.h"

namespace {
// Stream names in the order of TNearestToolStyle; the count 4 given to NearestToolStyleNames below
// must match it.
const char* const kNearestToolStyleNames[] = {"hsNone", "hsCircle", "hsRectangle", "hsDiamond"};
const char* const kMarkToolMouseActionNames[] = {"mtmMove", "mtmClick"};

// The Z value of a point of a series that has them (its value list named "Z"), else 0.
double PointZ(TChartSeries* Series, int Index)
{
    // A Z list that is the series' Y list gives 0, and so does an index past the end of the Z
    // list.
    TChartValueList* list = Series->GetYValueList("Z");
    return list && list != Series->YValues() && Index < list->Count() ? list->GetValue(Index) : 0.0;
}

// A colour that, drawn in not-exclusive-or mode, shows as Color on the chart's back colour; drawn
// again at the same place it gives back what was there.
TColor NotXorColor(TCustomAxisPanel* Chart, TColor Color)
{
    // In not-xor mode the screen gets NOT(pen XOR dest); on back colour B the pen C XOR (0xFFFFFF
    // - B) gives NOT(C XOR 0xFFFFFF), which is C, and a second draw turns any pixel back.
    return ColorToRGB(Color) ^ (0xFFFFFF - ColorToRGB(Chart->GetBackColor()));
}
} // namespace

const TEnumInfo NearestToolStyleNames {kNearestToolStyleNames, 4};
const TEnumInfo MarkToolMouseActionNames {kMarkToolMouseActionNames, 2};

// ---------------------------------------------------------------------------------------------------
// TDragMarksTool

KELVANOR_PUBLISHED(TDragMarksTool)
{
    p.Property("Active", &TDragMarksTool::Active, &TDragMarksTool::SetActive).Default(true);
}

TDragMarksTool::TDragMarksTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
}

void TDragMarksTool::Notification(TComponent* AComponent, TOperation Operation)
{
    TRirCustomToolSeries::Notification(AComponent, Operation);
    // Only the dragged series is cleared here, so the next move finds no drag instead of touching
    // a freed series.
    if (Operation == opRemove && AComponent == FDragSeries) {
        FDragSeries = nullptr;
        FDragIndex = -1;
    }
}

bool TDragMarksTool::FindMark(int X, int Y, bool OnlyVisibleMarks, TChartSeries*& Found, int& Index)
{
    // Writes the out parameters only on a hit; Clicked gives the point index of the mark box under
    // (X, Y) or -1.
    const auto tryOne = [&](TChartSeries* s) {
        if (!s->Active() || (OnlyVisibleMarks && !s->Marks()->Visible()))
            return false;
        const int i = s->Marks()->Clicked(X, Y);
        if (i == -1)
            return false;
        Found = s;
        Index = i;
        return true;
    };
    // A bound series is the only one searched: a miss there does not fall back to the chart's
    // other series.
    if (Series())
        return tryOne(Series());
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return false;
    // From the last series down, so a later series in the list wins over an earlier one whose mark
    // box overlaps it.
    for (int i = chart->SeriesCount() - 1; i >= 0; --i)
        if (tryOne(chart->GetSeries(i)))
            return true;
    return false;
}

void TDragMarksTool::EndDrag()
{
    // The bound series keeps its free notification; only one asked for another series during the
    // drag is removed.
    if (FDragSeries && FDragSeries != Series())
        FDragSeries->RemoveFreeNotification(this);
    FDragSeries = nullptr;
    FDragIndex = -1;
}

TSeriesMarkPosition* TDragMarksTool::DraggedPosition()
{
    if (!FDragSeries)
        return nullptr;
    TCustomAxisPanel* chart = FDragSeries->ParentChart();
    TSeriesMarkPosition* position = nullptr;
    // The series must still be in its chart's list and the index below its count; Get may still
    // give null, which also ends the drag.
    if (chart && chart->SeriesList()->IndexOf(FDragSeries) >= 0 && FDragIndex < FDragSeries->Count())
        position = FDragSeries->Marks()->Positions().Get(FDragIndex);
    if (!position)
        EndDrag();
    return position;
}

void TDragMarksTool::ChartMouseEvent(TChartMouseEvent Event, TMouseButton, TShiftState, int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    switch (Event) {
    case cmeDown: {
        EndDrag();
        TChartSeries* found = nullptr;
        int index = -1;
        // Hidden marks count on a press (OnlyVisibleMarks false), but a mark without a stored
        // position cannot be dragged.
        if (!FindMark(X, Y, false, found, index) || !found->Marks()->Positions().Get(index))
            return;
        FDragSeries = found;
        FDragIndex = index;
        // A series freed during the drag ends it.
        found->FreeNotification(this);
        FOldX = X;
        FOldY = Y;
        // Tells the chart the tool took the press, so it does not handle it as well.
        chart->MouseCancelled = true;
        break;
    }
    case cmeMove:
        if (TSeriesMarkPosition* position = DraggedPosition()) {
            // Example: pressed at (100, 50) and moved to (104, 48): box and arrow tip both shift
            // by (4, -2), and the mark is flagged UserPlaced.
            const int dx = X - FOldX;
            const int dy = Y - FOldY;
            position->BoxTopLeft = TPoint(position->BoxTopLeft.X + dx, position->BoxTopLeft.Y + dy);
            position->ArrowTip = TPoint(position->ArrowTip.X + dx, position->ArrowTip.Y + dy);
            position->UserPlaced = true;
            // The reference point moves with each step, so the deltas add up to the pointer's
            // whole travel.
            FOldX = X;
            FOldY = Y;
            chart->MouseCancelled = true;
            FDragSeries->Repaint();
        } else {
            // Outside a drag, a move only shows the hand cursor over a visible mark.
            TChartSeries* found = nullptr;
            int index = -1;
            if (FindMark(X, Y, true, found, index)) {
                chart->SetCursor(crHandPoint);
                chart->MouseCancelled = true;
            }
        }
        break;
    case cmeUp: EndDrag(); break;
    }
}

// ---------------------------------------------------------------------------------------------------
// TNearestTool

KELVANOR_PUBLISHED(TNearestTool)
{
    p.Property("Active", &TNearestTool::Active, &TNearestTool::SetActive).Default(true);
    p.Property("Brush", &TNearestTool::Brush, &TNearestTool::SetBrush);
    p.Property("DrawLine", &TNearestTool::DrawLine, &TNearestTool::SetDrawLine).Default(true);
    p.Property("FullRepaint", &TNearestTool::FullRepaint, &TNearestTool::SetFullRepaint).Default(true);
    p.Property("LinePen", &TNearestTool::LinePen, &TNearestTool::SetLinePen);
    p.Property("Pen", &TNearestTool::Pen, &TNearestTool::SetPen);
    p.Property("Size", &TNearestTool::Size, &TNearestTool::SetSize).Default(20);
    p.Property("Style", &TNearestTool::Style, &TNearestTool::SetStyle, &NearestToolStyleNames)
        .Default(hsCircle);
    p.Event("OnChange", &TNearestTool::OnChange);
}

TNearestTool::TNearestTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
    // The line pen is owned here and freed in the destructor; the inherited pen and brush outline
    // the shape, dotted white and unfilled.
    FLinePen = CreateChartPen();
    FLinePen->SetColor(clBlack);
    FLinePen->SetStyle(psSolid);
    FLinePen->SetVisible(true);
    Brush()->SetStyle(bsClear);
    Pen()->SetStyle(psDot);
    Pen()->SetColor(clWhite);
}

TNearestTool::~TNearestTool()
{
    delete FLinePen;
    FLinePen = nullptr;
}

void TNearestTool::SetStyle(TNearestToolStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Repaint();
}

int TNearestTool::GetNearestPoint(TChartSeries* Series, int X, int Y)
{
    // Null points are skipped unless asked for.
    return GetNearestPoint(Series, X, Y, false);
}

int TNearestTool::GetNearestPoint(TChartSeries* Series, int X, int Y, bool IncludeNulls)
{
    int result = -1;
    // Points 10000 pixels or more away never count, so a series with only such points gives -1.
    int best = 10000;
    int first = 0;
    int last = -1;
    TCustomAxisPanel* chart = Series ? Series->ParentChart() : nullptr;
    // Only the index range the series reports as visible is scanned; an empty range gives -1.
    if (!chart || !RirVisibleIndexRange(Series, first, last))
        return -1;
    for (int i = first; i <= last; ++i) {
        if (!IncludeNulls && Series->IsNull(i))
            continue;
        TPoint p(Series->CalcXPos(i), Series->CalcYPos(i));
        // On a 3D chart with a depth axis, the point is shifted by its Z depth, so the distance is
        // measured to where it is drawn.
        if (Series->HasZValues && chart->Canvas && chart->DepthAxis())
            p = chart->Canvas->Calculate3DPosition(p, chart->DepthAxis()->CalcPosValue(PointZ(Series, i)));
        // Points outside the chart rectangle never qualify, however close they are to the mouse.
        if (!PointInRect(chart->ChartRect, p))
            continue;
        const int d = RirRoundPixel(RirDistance(X - p.X, Y - p.Y));
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

int TNearestTool::ZAxisCalc(double Value) const
{
    TCustomAxisPanel* chart = ParentChart();
    return chart && chart->DepthAxis() ? chart->DepthAxis()->CalcPosValue(Value) : 0;
}

void TNearestTool::PaintHint()
{
    TChartSeries* series = Series();
    TCustomAxisPanel* chart = ParentChart();
    // Nothing is drawn without a series, a canvas or a Point within the series' current count.
    if (!series || !chart || !chart->Canvas || Point == -1 || Point >= series->Count())
        return;
    TCanvas3D* canvas = chart->Canvas;
    // With FullRepaint the pens draw as they are onto a fresh picture; otherwise they draw in
    // not-xor mode, so the same call made again erases what it drew.
    const auto takePen = [&](TChartPen* pen) {
        if (FFullRepaint) {
            canvas->AssignVisiblePen(pen);
        } else {
            canvas->AssignVisiblePenColor(pen, NotXorColor(chart, pen->Color()));
            canvas->Pen->SetMode(pmNotXor);
        }
    };
    takePen(Pen());
    const int x = series->CalcXPos(Point);
    const int y = series->CalcYPos(Point);
    // Without Z values the shape sits at the series' own depth StartZ.
    const int z = series->HasZValues ? ZAxisCalc(PointZ(series, Point)) : series->StartZ;
    const bool view3D = chart->View3D();
    if (FStyle != hsNone) {
        canvas->AssignBrush(Brush(), clBlack);
        // Size is a half-width: 20 gives a 40 by 40 pixel shape centred on the point.
        const int s = FSize;
        switch (FStyle) {
        case hsCircle:
            if (view3D)
                canvas->EllipseWithZ(x - s, y - s, x + s, y + s, z);
            else
                canvas->Ellipse(x - s, y - s, x + s, y + s);
            break;
        case hsRectangle:
            if (view3D)
                canvas->RectangleWithZ(TRect(x - s, y - s, x + s, y + s), z);
            else
                canvas->Rectangle(x - s, y - s, x + s, y + s);
            break;
        case hsDiamond: {
            const TPoint points[4] = {TPoint(x, y - s), TPoint(x + s, y), TPoint(x, y + s), TPoint(x - s, y)};
            canvas->PolygonWithZ(points, 3, z);
            break;
        }
        case hsNone: break;
        }
    }
    if (DrawLine()) {
        takePen(FLinePen);
        // The line runs from the mouse position stored by ChartMouseEvent to the point.
        canvas->MoveTo(FMouse.X, FMouse.Y);
        if (view3D)
            canvas->LineTo3D(x, y, z);
        else
            canvas->LineTo(x, y);
    }
    // Back to copy mode, so later drawing on this canvas is not inverted.
    if (!FFullRepaint)
        canvas->Pen->SetMode(pmCopy);
}

void TNearestTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRirCustomToolSeries::ChartMouseEvent(Event, Button, Shift, X, Y);
    if (Event != cmeMove || !Series())
        return;
    // Without FullRepaint the hint is drawn before and after the update: the first call erases the
    // old shape and line, the second draws the new ones.
    if (!FFullRepaint)
        PaintHint();
    Point = GetNearestPoint(Series(), X, Y);
    FMouse = TPoint(X, Y);
    if (!FFullRepaint)
        PaintHint();
    // OnChange fires on every move, whether or not the nearest point changed.
    if (OnChange)
        OnChange(this);
    if (FFullRepaint)
        Repaint();
}

void TNearestTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolSeries::ChartEvent(Event);
    if (Event == cteAfterDraw) {
        // After every chart draw the hint is put back onto the new picture.
        PaintHint();
    } else if (Event == cteMouseLeave) {
        // Leaving the chart erases the hint (not-xor) or repaints without it, since Point becomes
        // -1.
        if (!FFullRepaint)
            PaintHint();
        Point = -1;
        if (FFullRepaint)
            Repaint();
    }
}

// ---------------------------------------------------------------------------------------------------
// TMarksTipTool

KELVANOR_PUBLISHED(TMarksTipTool)
{
    p.Property("Active", &TMarksTipTool::Active, &TMarksTipTool::SetActive).Default(true);
    p.Property("MouseAction", &TMarksTipTool::MouseAction, &TMarksTipTool::SetMouseAction,
         &MarkToolMouseActionNames)
        .Default(mtmMove);
    p.Property("MouseDelay", &TMarksTipTool::GetMouseDelay, &TMarksTipTool::SetMouseDelay).Default(500);
    p.Property("Style", &TMarksTipTool::Style, &TMarksTipTool::SetStyle, &SeriesMarksStyleNames)
        .Default(smsLabel);
    p.Event("OnGetText", &TMarksTipTool::OnGetText);
}

TMarksTipTool::TMarksTipTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
}

TCustomChart* TMarksTipTool::Chart() const
{
    TCustomAxisPanel* chart = Series() ? Series()->ParentChart() : ParentChart();
    return dynamic_cast<TCustomChart*>(chart);
}

void TMarksTipTool::ClearHint()
{
    if (TCustomChart* chart = Chart())
        chart->SetHint(AnsiString());
}

void TMarksTipTool::SetActive(bool Value)
{
    TRirCustomToolSeries::SetActive(Value);
    if (!Active())
        ClearHint();
}

void TMarksTipTool::SetMouseAction(TMarkToolMouseAction Value)
{
    // The hint is emptied even when the action does not change.
    FMouseAction = Value;
    ClearHint();
}

int TMarksTipTool::GetMouseDelay() const
{
    // Without an application object the delay reads as the published default of 500, and setting
    // it does nothing.
    return Application ? Application->HintPause() : 500;
}

void TMarksTipTool::SetMouseDelay(int Value)
{
    if (Application)
        Application->SetHintPause(Value);
}

void TMarksTipTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TRirCustomToolSeries::ChartMouseEvent(Event, Button, Shift, X, Y);
    // Only moves with mtmMove or presses with mtmClick go on; any other event leaves the hint as
    // it is.
    if (!((Event == cmeMove && FMouseAction == mtmMove) || (Event == cmeDown && FMouseAction == mtmClick)))
        return;
    TCustomChart* chart = Chart();
    if (!chart)
        return;

    TChartSeries* series = Series();
    int index = -1;
    if (series) {
        index = series->Clicked(X, Y);
    } else {
        // Series are tried from the last down, and the loop stops at the first hit, leaving series
        // on it.
        for (int i = chart->SeriesCount() - 1; i >= 0 && index == -1; --i) {
            series = chart->GetSeries(i);
            index = series->Clicked(X, Y);
        }
    }

    if (index == -1) {
        // Several tip tools on one chart would clear each other's tip.
        TCustomAxisPanel* owner = ParentChart() ? ParentChart() : chart;
        // The tool's own chart is searched, or the series' chart when the tool has none.
        for (int i = 0; i < owner->Tools()->Count(); ++i) {
            TRirCustomTool* tool = owner->Tools()->Get(i);
            if (tool != this && tool->Is<TMarksTipTool>())
                return;
        }
        chart->SetHint(AnsiString());
        if (Application)
            Application->CancelHint();
        return;
    }

    // The text is asked of the series with the tool's style; the series' marks and the chart's
    // repainting are as they were afterwards, also when the text cannot be had.
    struct Restore {
        TChartSeries* Series;
        TCustomChart* Chart;
        TSeriesMarksStyle Style;
        bool AutoRepaint;
        ~Restore()
        {
            Series->Marks()->SetStyle(Style);
            Chart->AutoRepaint = AutoRepaint;
        }
    } restore {series, chart, series->Marks()->Style(), chart->AutoRepaint};
    // Repaints are off while the style is switched, so the chart does not redraw for a style that
    // lasts only this call.
    chart->AutoRepaint = false;
    series->Marks()->SetStyle(FStyle);
    AnsiString text = series->GetMarkText(index);
    if (OnGetText)
        OnGetText(this, text);
    // The hint is set and shown again only when the text differs, so moves within one point do not
    // show it anew.
    if (text != chart->Hint()) {
        chart->SetShowHint(true);
        chart->SetHint(text);
        if (Application)
            Application->ActivateHint(chart->ClientToScreen(TPoint(X, Y)), chart);
    }
}
