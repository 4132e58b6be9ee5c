/*
 * Implements two axis tools. The color line is a pen line across the chart rectangle at one axis
 * value. The color band is a filled rectangle between two axis values. A line's value is either
 * fixed (Style clCustom with Value) or follows the axis maximum, centre or minimum. Dragging a
 * line either repaints on each move or draws with an exclusive-or pen and repaints on release. The
 * band owns a gradient and two hidden color lines as its resizable edges. It forwards mouse events
 * to them and draws them after itself, and their drags write back StartValue and EndValue. The
 * band paints at one of three chart events, chosen by DrawBehind and DrawBehindAxes.
 */
#include "chart/series/RirTools.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {
// Listed in the order of the TColorLineStyle enumerators.
const char* const kColorLineStyleNames[] = {"clCustom", "clMaximum", "clCenter", "clMinimum"};
} // namespace

const TEnumInfo ColorLineStyleNames {kColorLineStyleNames, 4};

// ---------------------------------------------------------------------------------------------------
// TColorLineTool

KELVANOR_PUBLISHED(TColorLineTool)
{
    using T = TColorLineTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("AllowDrag", &T::AllowDrag, &T::SetAllowDrag).Default(true);
    p.Property("DragRepaint", &T::DragRepaint, &T::SetDragRepaint).Default(false);
    p.Property("Draw3D", &T::Draw3D, &T::SetDraw3D).Default(true);
    p.Property("DrawBehind", &T::DrawBehind, &T::SetDrawBehind).Default(false);
    p.Property("NoLimitDrag", &T::NoLimitDrag, &T::SetNoLimitDrag).Default(false);
    p.Property("Pen", &T::Pen, &T::SetPen);
    p.Property("Style", &T::Style, &T::SetStyle, &ColorLineStyleNames).Default(clCustom);
    // While a stream is read, SetValue leaves Style alone, so a streamed style survives the
    // streamed value.
    p.Property("Value", &T::Value, &T::SetValue).Default(0.0);
    p.Event("OnBeginDragLine", &T::OnBeginDragLine);
    p.Event("OnDragLine", &T::OnDragLine);
    p.Event("OnEndDragLine", &T::OnEndDragLine);
}

TColorLineTool::TColorLineTool(TComponent* AOwner)
    : TRirCustomToolAxis(AOwner)
{
}

// The line's own settings are copied only from another TColorLineTool; the base then copies the
// axis tool's settings.
void TColorLineTool::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TColorLineTool*>(Source)) {
        FAllowDrag = other->FAllowDrag;
        FDragRepaint = other->FDragRepaint;
        FDraw3D = other->FDraw3D;
        FDrawBehind = other->FDrawBehind;
        FNoLimitDrag = other->FNoLimitDrag;
        FStyle = other->FStyle;
        FValue = other->FValue;
    }
    TRirCustomToolAxis::Assign(Source);
}

// Repaints only on a change of style.
void TColorLineTool::SetStyle(TColorLineStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Repaint();
}

// Outside stream reading, setting a value makes the line custom, so it stops following the axis.
// During an exclusive-or drag the field is set without SetDoubleProperty, because the drag draws
// the line itself.
void TColorLineTool::SetValue(double Value)
{
    if (!ComponentState().Contains(csReading))
        FStyle = clCustom;
    if (FDragging && !FDragRepaint)
        FValue = Value;
    else
        SetDoubleProperty(FValue, Value);
}

// Needs FAxis. On an axis of 0..50, the maximum, centre and minimum give 50, 25 and 0.
double TColorLineTool::CalcValue() const
{
    switch (FStyle) {
    case clMaximum: return FAxis->Maximum();
    case clCenter: return (FAxis->Maximum() + FAxis->Minimum()) * 0.5;
    case clMinimum: return FAxis->Minimum();
    case clCustom: break;
    }
    return FValue;
}

// Clamps V to the values at the ends of the axis. For a vertical axis the lower limit is the value
// at EndPixel; for a horizontal one it is the value at StartPixel; inversion swaps the two. On an
// axis of 0..100, 120 becomes 100.
double TColorLineTool::LimitValue(double V) const
{
    int a = FAxis->EndPixel;
    int b = FAxis->StartPixel;
    if (FAxis->Horizontal())
        std::swap(a, b);
    if (FAxis->Inverted())
        std::swap(a, b);
    const double lower = FAxis->CalcPosPoint(a);
    const double upper = FAxis->CalcPosPoint(b);
    if (V < lower)
        return lower;
    if (V > upper)
        return upper;
    return V;
}

// A hit lies within 2 pixels of the line across it and inside the chart rectangle along it. With
// the line at x 200 on a horizontal axis, x 198 to 202 hit.
bool TColorLineTool::Clicked(int X, int Y) const
{
    TCustomAxisPanel* chart = Chart();
    if (!FAxis || !chart)
        return false;
    const int p = FAxis->CalcPosValue(CalcValue());
    const TRect& r = chart->ChartRect;
    if (FAxis->Horizontal())
        return std::abs(X - p) < 3 && Y >= r.Top && Y <= r.Bottom;
    return std::abs(Y - p) < 3 && X >= r.Left && X <= r.Right;
}

// Sets the pen and a transparent background, then draws. The tool uses it for itself, and a band
// uses it for its edges.
void TColorLineTool::InternalDrawLine(bool IsBehind)
{
    TCustomAxisPanel* chart = Chart();
    if (!chart || !chart->Canvas)
        return;
    chart->Canvas->AssignVisiblePen(Pen());
    chart->Canvas->SetBackMode(cbmTransparent);
    DrawColorLine(IsBehind);
}

void TColorLineTool::DrawColorLine(bool IsBehind)
{
    TCustomAxisPanel* chart = Chart();
    if (!FAxis || !chart || !chart->Canvas)
        return;
    // Drawing a draggable line first clamps the stored value to the axis ends, unless NoLimitDrag
    // is set.
    if (FAllowDrag && !FNoLimitDrag)
        FValue = LimitValue(FValue);
    TCanvas3D* canvas = chart->Canvas;
    const int p = FAxis->CalcPosValue(CalcValue());
    const TRect& r = chart->ChartRect;
    const int d = chart->DepthOffsetX;
    const bool horizontal = FAxis->Horizontal();
    // The behind pass draws the depth line at the bottom or left edge, and the line at depth d,
    // when 3-D or DrawBehind is set.
    if (IsBehind) {
        if (horizontal) {
            if (FDraw3D)
                canvas->ZLine3D(p, r.Bottom, 0, d);
            if (FDrawBehind || FDraw3D)
                canvas->VertLine3D(p, r.Top, r.Bottom, d);
        } else {
            if (FDraw3D)
                canvas->ZLine3D(r.Left, p, 0, d);
            if (FDrawBehind || FDraw3D)
                canvas->HorizLine3D(r.Left, r.Right, p, d);
        }
        return;
    }
    // An exclusive-or drag in 2-D shows the line through the part drawn behind the series only.
    if (!chart->View3D() && FDragging && !FDragRepaint)
        return;
    // The front pass draws the depth line along the top or right edge and, unless DrawBehind is
    // set, the line at depth 0.
    if (horizontal) {
        if (FDraw3D)
            canvas->ZLine3D(p, r.Top, 0, d);
        if (!FDrawBehind)
            canvas->VertLine3D(p, r.Top, r.Bottom, 0);
    } else {
        if (FDraw3D)
            canvas->ZLine3D(r.Right, p, 0, d);
        if (!FDrawBehind)
            canvas->HorizLine3D(r.Left, r.Right, p, 0);
    }
}

// Two passes per draw: behind before the series, and front after the whole chart.
void TColorLineTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolAxis::ChartEvent(Event);
    if (!FAxis)
        return;
    if (Event == cteBeforeDrawSeries)
        InternalDrawLine(true);
    else if (Event == cteAfterDraw)
        InternalDrawLine(false);
}

// The internal handler, set by an owning band, runs before the public OnEndDragLine.
void TColorLineTool::DoEndDragLine()
{
    if (FOnEndDragInternal)
        FOnEndDragInternal(this);
    if (OnEndDragLine)
        OnEndDragLine(this);
}

// Only left presses start a drag, and a press on the line is marked handled through
// MouseCancelled.
void TColorLineTool::ChartMouseEvent(TChartMouseEvent Event, TMouseButton Button, TShiftState, int X, int Y)
{
    TCustomAxisPanel* chart = Chart();
    if (!FAllowDrag || !FAxis || !chart)
        return;
    switch (Event) {
    case cmeDown:
        if (Button != mbLeft)
            return;
        FDragging = Clicked(X, Y);
        chart->MouseCancelled = FDragging;
        if (FDragging && OnBeginDragLine)
            OnBeginDragLine(this);
        return;
    case cmeMove: {
        if (!FDragging) {
            if (Clicked(X, Y)) {
                chart->SetCursor(FAxis->Horizontal() ? crHSplit : crVSplit);
                chart->MouseCancelled = true;
            }
            return;
        }
        // The mouse coordinate along the axis becomes a value, clamped unless NoLimitDrag is set.
        double v = FAxis->CalcPosPoint(FAxis->Horizontal() ? X : Y);
        if (!FNoLimitDrag)
            v = LimitValue(v);
        bool changed = false;
        TCanvas3D* canvas = chart->Canvas;
        // With DragRepaint, the value goes through SetValue. Otherwise the line is drawn with a
        // pmNotXor pen at its old value, which erases the earlier exclusive-or image, and the
        // value changes.
        if (FDragRepaint) {
            SetValue(v);
        } else {
            // The comparison is against CalcValue, so a line following the axis maximum counts as
            // changed once it is dragged off it.
            changed = CalcValue() != v;
            if (changed && canvas) {
                // A second identical exclusive-or drawing erases the line at its old place.
                canvas->AssignVisiblePen(Pen());
                canvas->Pen->SetMode(pmNotXor);
                DrawColorLine(true);
                DrawColorLine(false);
            }
            if (changed) {
                FStyle = clCustom;
                FValue = v;
            }
        }
        chart->MouseCancelled = true;
        // Runs on every move of a drag, changed or not, between the erase and the redraw; a band
        // uses it to follow its edge.
        if (OnDragLine)
            OnDragLine(this);
        // Draws at the new value with the exclusive-or pen, then puts the pen back to pmCopy for
        // later drawing on the shared canvas.
        if (changed && canvas) {
            canvas->AssignVisiblePen(Pen());
            canvas->Pen->SetMode(pmNotXor);
            DrawColorLine(true);
            DrawColorLine(false);
            canvas->Pen->SetMode(pmCopy);
        }
        return;
    }
    case cmeUp:
        if (!FDragging)
            return;
        // An exclusive-or drag repaints once on release, replacing the exclusive-or image with a
        // normal one.
        if (!FDragRepaint)
            chart->Invalidate();
        DoEndDragLine();
        // The flag is cleared only after the end handlers have run, so SetValue calls made inside
        // them still see the drag.
        FDragging = false;
        return;
    }
}

// ---------------------------------------------------------------------------------------------------
// TColorBandTool

KELVANOR_PUBLISHED(TColorBandTool)
{
    using T = TColorBandTool;
    p.Property("Active", &T::Active, &T::SetActive).Default(true);
    p.Property("Brush", &T::Brush, &T::SetBrush);
    // Color is streamed through the color identifier map.
    p.IdentProperty("Color", &T::Color, &T::SetColor, &ColorIdentMap()).Default(clWhite);
    p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(crDefault);
    p.Property("DrawBehind", &T::DrawBehind, &T::SetDrawBehind).Default(true);
    p.Property("DrawBehindAxes", &T::DrawBehindAxes, &T::SetDrawBehindAxes).Default(false);
    p.Property("EndLinePen", &T::EndLinePen, &T::SetEndLinePen);
    p.Property("EndValue", &T::EndValue, &T::SetEndValue).Default(0.0);
    p.Property("Gradient", &T::Gradient, &T::SetGradient);
    p.Property("Pen", &T::Pen, &T::SetPen);
    p.Property("ResizeEnd", &T::ResizeEnd, &T::SetResizeEnd).Default(false);
    p.Property("ResizeStart", &T::ResizeStart, &T::SetResizeStart).Default(false);
    p.Property("StartLinePen", &T::StartLinePen, &T::SetStartLinePen);
    p.Property("StartValue", &T::StartValue, &T::SetStartValue).Default(0.0);
    p.Property("Transparency", &T::Transparency, &T::SetTransparency).Default(0);
    p.Event("OnClick", &T::OnClick);
}

// The gradient reports its changes through CanvasChanged. The two edge lines belong to the band
// and are freed in its destructor.
TColorBandTool::TColorBandTool(TComponent* AOwner)
    : TRirCustomToolAxis(AOwner)
{
    FGradient = new TRirGradient(TNotifyEvent(this, &TColorBandTool::CanvasChanged));
    FEndLine = NewColorLine();
    FStartLine = NewColorLine();
}

TColorBandTool::~TColorBandTool()
{
    delete FStartLine;
    FStartLine = nullptr;
    delete FEndLine;
    FEndLine = nullptr;
    delete FGradient;
    FGradient = nullptr;
}

// Edge lines have no owner and start inactive, because ResizeStart and ResizeEnd switch them on.
// They repaint on each drag move and report moves and drag ends to the band. Their pen changes
// also reach CanvasChanged.
TColorLineTool* TColorBandTool::NewColorLine()
{
    auto* line = new TColorLineTool(nullptr);
    line->FActive = false;
    line->FDragRepaint = true;
    line->OnDragLine = TColorLineToolOnDrag(this, &TColorBandTool::DragLine);
    line->FOnEndDragInternal = TColorLineToolOnDrag(this, &TColorBandTool::EndDragLine);
    line->Pen()->OnChange = TNotifyEvent(this, &TColorBandTool::CanvasChanged);
    return line;
}

// With DragRepaint, each move copies the line's value to the matching band edge. EndDragLine
// covers the other mode by copying once on release, so one of the two handlers acts per line.
void TColorBandTool::DragLine(TColorLineTool* Sender)
{
    if (!Sender->DragRepaint())
        return;
    if (Sender == FStartLine)
        SetStartValue(Sender->Value());
    else
        SetEndValue(Sender->Value());
}

void TColorBandTool::EndDragLine(TColorLineTool* Sender)
{
    if (Sender->DragRepaint())
        return;
    if (Sender == FStartLine)
        SetStartValue(Sender->Value());
    else
        SetEndValue(Sender->Value());
}

// Each edge setter re-syncs both lines, so the lines mirror the band after any edge change.
void TColorBandTool::SetStartValue(double Value)
{
    SetDoubleProperty(FStartValue, Value);
    SetLines();
}

void TColorBandTool::SetEndValue(double Value)
{
    SetDoubleProperty(FEndValue, Value);
    SetLines();
}

// Outside stream reading, setting a line's value also makes that line custom.
void TColorBandTool::SetLines()
{
    FEndLine->SetValue(FEndValue);
    FStartLine->SetValue(FStartValue);
}

void TColorBandTool::SetTransparency(TRirTransparency Value)
{
    // Percent: a stream may hold anything.
    Value = std::clamp(Value, 0, 100);
    // The value is clamped before the comparison, so 150 and 100 count as the same value.
    if (FTransparency == Value)
        return;
    FTransparency = Value;
    Repaint();
}

// Switching resizing on makes the start line active, so PaintBand draws it and ChartMouseEvent
// passes it the mouse.
void TColorBandTool::SetResizeStart(bool Value)
{
    FStartLine->SetActive(Value);
    Repaint();
}

void TColorBandTool::SetResizeEnd(bool Value)
{
    FEndLine->SetActive(Value);
    Repaint();
}

// Once streaming completes, both lines get the loaded edge values.
void TColorBandTool::Loaded()
{
    TRirCustomToolAxis::Loaded();
    SetLines();
}

void TColorBandTool::SetAxis(TChartAxis* Value)
{
    TRirCustomToolAxis::SetAxis(Value);
    for (TColorLineTool* line : {FStartLine, FEndLine}) {
        line->SetAxis(Value);
        // The edge lines stay out of every chart's tool list: the band hands them its events.
        line->SetParentChart(nullptr);
        // FChart is set directly so the lines can draw on the band's panel without joining it.
        line->FChart = ParentChart();
    }
}

void TColorBandTool::SetParentChart(TCustomAxisPanel* Value)
{
    TRirCustomToolAxis::SetParentChart(Value);
    for (TColorLineTool* line : {FStartLine, FEndLine}) {
        if (!line)
            continue;
        // Keeps each line's chart in step with the band's whenever the band moves to or leaves a
        // panel.
        line->FChart = ParentChart();
        // The lines stand on the band's axis while the band is in a chart, and on none outside.
        line->FAxis = ParentChart() ? FAxis : nullptr;
    }
}

// Bands drawn behind sit at the back of the 3-D depth; the others sit at depth 0.
int TColorBandTool::ZPosition() const
{
    return FDrawBehind && ParentChart() ? ParentChart()->DepthOffsetX : 0;
}

// Orders the values so that a comes first along the drawing: on a normal axis, StartValue 30 and
// EndValue 10 become a 10 and b 30. A band wholly outside the axis range gives an empty rectangle.
// Edges are clipped to the axis pixels and widened by one pixel according to the pen.
TRect TColorBandTool::BoundsRect() const
{
    TCustomAxisPanel* chart = ParentChart();
    if (!FAxis || !chart)
        return TRect(0, 0, 0, 0);
    double a = FStartValue;
    double b = FEndValue;
    if (FAxis->Inverted() ? a < b : a > b)
        std::swap(a, b);
    const double low = std::min(a, b);
    const double high = std::max(a, b);
    if (high < FAxis->Minimum() || low > FAxis->Maximum())
        return TRect(0, 0, 0, 0);
    TRect r = chart->ChartRect;
    if (FAxis->Horizontal()) {
        r.Left = std::max(FAxis->StartPixel, FAxis->CalcPosValue(a));
        r.Right = std::min(FAxis->EndPixel, FAxis->CalcPosValue(b));
        if (Pen()->Visible())
            ++r.Right;
    } else {
        r.Top = std::max(FAxis->StartPixel, FAxis->CalcPosValue(b));
        r.Bottom = std::min(FAxis->EndPixel, FAxis->CalcPosValue(a));
        ++r.Left;
        ++r.Bottom;
        if (!Pen()->Visible()) {
            ++r.Bottom;
            ++r.Right;
        }
    }
    return r;
}

void TColorBandTool::PaintBand()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!FAxis || !chart || !chart->Canvas)
        return;
    const TRect r = BoundsRect();
    // An empty rectangle, including the out-of-range case, draws nothing.
    if (r.Right == r.Left || r.Bottom == r.Top)
        return;
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignBrushColor(Brush(), FColor, clNone);
    canvas->AssignVisiblePen(Pen());
    const int z = ZPosition();
    // The gradient is drawn only with an orthogonal view, into the rectangle projected at depth z
    // and grown by one pixel at left and top. The brush is then cleared, so the rectangle adds
    // only the pen.
    if (FGradient->Visible() && chart->View3DOptions()->Orthogonal()) {
        FGradient->Draw(canvas, canvas->CalcRect3D(TRect(r.Left - 1, r.Top - 1, r.Right, r.Bottom), z));
        canvas->Brush->SetStyle(bsClear);
    }
    const bool view3D = chart->View3D();
    TRirBlend* blend = nullptr;
    // Transparency above 0 wraps the rectangle in a blend over its screen area.
    if (FTransparency > 0)
        blend = canvas->BeginBlending(view3D ? canvas->RectFromRectZ(r, z) : r, FTransparency);
    if (view3D)
        canvas->RectangleWithZ(r, z);
    else
        canvas->Rectangle(r);
    if (blend)
        canvas->EndBlending(blend);
    // The edge lines are re-synced with the band values before they are drawn, in the band's
    // behind or front pass.
    if (FEndLine->Active()) {
        FEndLine->SetValue(FEndValue);
        FEndLine->InternalDrawLine(FDrawBehind);
    }
    if (FStartLine->Active()) {
        FStartLine->SetValue(FStartValue);
        FStartLine->InternalDrawLine(FDrawBehind);
    }
}

void TColorBandTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolAxis::ChartEvent(Event);
    // Exactly one of the three events paints per draw: behind the axes, before the series
    // (DrawBehind), or after everything.
    switch (Event) {
    case cteAfterDraw:
        if (!FDrawBehind && !FDrawBehindAxes)
            PaintBand();
        break;
    case cteBeforeDrawSeries:
        if (FDrawBehind && !FDrawBehindAxes)
            PaintBand();
        break;
    case cteBeforeDrawAxes:
        if (FDrawBehindAxes)
            PaintBand();
        break;
    default: break;
    }
}

bool TColorBandTool::Clicked(int X, int Y) const
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return false;
    // Hits are tested against the rectangle's corners projected at the band's depth.
    const TFourPoints p = chart->Canvas->FourPointsFromRect(BoundsRect(), ZPosition());
    return PointInPolygon(TPoint(X, Y), p.data(), 3);
}

void TColorBandTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    // The lines see the event first. Once the start line handles it, the end line is skipped, so
    // one press cannot drag both.
    if (FStartLine->Active())
        FStartLine->ChartMouseEvent(Event, Button, Shift, X, Y);
    if (FEndLine->Active() && !chart->MouseCancelled)
        FEndLine->ChartMouseEvent(Event, Button, Shift, X, Y);
    // OnClick fires for a press inside the band even when an edge line took that press.
    if (Event == cmeDown) {
        if (OnClick && Clicked(X, Y))
            OnClick(this, Button, Shift, X, Y);
    } else if (Event == cmeMove) {
        if (FCursor != crDefault && !chart->MouseCancelled && Clicked(X, Y)) {
            chart->SetCursor(FCursor);
            // A zoom or a panning drag under way keeps the move for itself.
            const bool dragging = (chart->Zoom() && chart->Zoom()->Active)
                || (chart->PanningState && chart->PanningState->Active);
            chart->MouseCancelled = !dragging;
        }
    }
}
