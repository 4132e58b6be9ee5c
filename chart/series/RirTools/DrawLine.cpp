/*
 * Keeps user-drawn lines in axis values and lets the mouse draw, select and drag them on a chart.
 * Each TDrawLine lives in a TDrawLines collection and reaches its tool through GetParent. It uses
 * the tool to turn its axis values into screen points for painting and hit tests. TDrawLineTool
 * paints every line after the chart is drawn, and its mouse handler runs a press, move and release
 * cycle: the press picks a line, a handle or empty space, each move redraws an exclusive-or rubber
 * band between FFromPoint and FToPoint, and the release writes the band back as axis values or
 * adds a new line. FSelected is shared state: a line clears it when it is freed, and the drawing
 * and dragging paths read it.
 */
#include "chart/series/RirTools/DrawLine.h"
#include "chart/series/RirTools.h"

#include "chart/engine/RirProcs.h"

namespace {
const char* const kDrawLineStyleNames[] = {"dlLine", "dlHorizParallel", "dlVertParallel"};
const char* const kMouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle"};
const TEnumInfo MouseButtonInfo {kMouseButtonNames, 3};

// A square reaching 3 pixels each way from P; for example, P = (100, 50) gives (97, 47, 103, 53).
TRect HandleAround(const TPoint& P)
{
    return TRect(P.X - 3, P.Y - 3, P.X + 3, P.Y + 3);
}
} // namespace

const TEnumInfo DrawLineStyleNames {kDrawLineStyleNames, 3};

// ---------------------------------------------------------------------------------------------------
// TDrawLine

KELVANOR_PUBLISHED(TDrawLine)
{
    // The pen is streamed only when the line has its own pen, so a line that borrows the tool's
    // pen writes none.
    p.Property("Pen", &TDrawLine::Pen, &TDrawLine::SetPen).Stored(&TDrawLine::IsPenStored);
    p.Property("Style", &TDrawLine::Style, &TDrawLine::SetStyle, &DrawLineStyleNames).Default(dlLine);
    // The coordinate setters go through SetValue, so a repaint happens only when a value actually
    // changes.
    p.Property("X0", &TDrawLine::X0, &TDrawLine::SetX0);
    p.Property("Y0", &TDrawLine::Y0, &TDrawLine::SetY0);
    p.Property("X1", &TDrawLine::X1, &TDrawLine::SetX1);
    p.Property("Y1", &TDrawLine::Y1, &TDrawLine::SetY1);
}

TDrawLine::TDrawLine(TCollection* Collection)
    : TCollectionItem(Collection)
{
}

TDrawLine::TDrawLine(TCollection* Collection, double X0, double Y0, double X1, double Y1)
    : TCollectionItem(Collection)
{
    // The positions are set directly rather than through SetValue, so creating the line costs a
    // single repaint.
    StartPos = TFloatPoint {X0, Y0};
    EndPos = TFloatPoint {X1, Y1};
    Changed();
}

TDrawLine::~TDrawLine()
{
    // Clears the tool's selection if it points here, so FSelected never refers to a freed line.
    if (TDrawLineTool* tool = GetParent(); tool && tool->FSelected == this)
        tool->FSelected = nullptr;
    delete FPen;
    FPen = nullptr;
}

TDrawLineTool* TDrawLine::GetParent() const
{
    // Null when the line has no collection or its collection is not a TDrawLines; every method
    // that needs the tool then returns early or returns an empty result.
    auto* lines = dynamic_cast<TDrawLines*>(Collection());
    return lines ? lines->Tool() : nullptr;
}

void TDrawLine::Changed()
{
    if (TDrawLineTool* tool = GetParent())
        tool->Repaint();
}

void TDrawLine::SetValue(double& Field, double Value)
{
    // The comparison is exact, so writing the same double again neither stores it nor repaints.
    if (Field == Value)
        return;
    Field = Value;
    Changed();
}

void TDrawLine::SetStyle(TDrawLineStyle Value)
{
    if (FStyle == Value)
        return;
    FStyle = Value;
    Changed();
}

TChartPen* TDrawLine::Pen()
{
    if (!FPen) {
        // The pen's change handler repaints through Changed. The copy of the tool's pen is taken
        // only once, when the pen is created, so later edits to the tool's pen do not reach this
        // line.
        FPen = new TChartPen(TNotifyEvent([this](TObject*) { Changed(); }));
        if (TDrawLineTool* tool = GetParent())
            FPen->Assign(tool->Pen());
    }
    return FPen;
}

void TDrawLine::SetPen(TChartPen* Value)
{
    // A null value drops the own pen, and DrawPen falls back to the tool's pen; there is a repaint
    // only if a pen was actually freed.
    if (!Value) {
        if (FPen) {
            delete FPen;
            FPen = nullptr;
            Changed();
        }
        return;
    }
    // Pen() creates the own pen if it is missing, so a non-null value always ends up as a pen
    // owned by this line.
    Pen()->Assign(Value);
}

TChartPen* TDrawLine::DrawPen() const
{
    if (FPen)
        return FPen;
    TDrawLineTool* tool = GetParent();
    // Can be null when the line has no pen of its own and no tool.
    return tool ? tool->Pen() : nullptr;
}

void TDrawLine::Assign(TPersistent* Source)
{
    auto* line = dynamic_cast<TDrawLine*>(Source);
    // Sources that are not lines are handed to the base class unchanged.
    if (!line) {
        TCollectionItem::Assign(Source);
        return;
    }
    StartPos = line->StartPos;
    EndPos = line->EndPos;
    FStyle = line->FStyle;
    // The own pen mirrors the source: it is copied when the source has one and freed when it has
    // none. The one Changed call at the end covers all the fields.
    if (line->FPen) {
        Pen()->Assign(line->FPen);
    } else {
        delete FPen;
        FPen = nullptr;
    }
    Changed();
}

TRect TDrawLine::StartHandle() const
{
    TDrawLineTool* tool = GetParent();
    // Without a tool there is no screen position, so the handle is an empty rectangle.
    return tool ? HandleAround(tool->AxisPoint(StartPos)) : TRect();
}

TRect TDrawLine::EndHandle() const
{
    TDrawLineTool* tool = GetParent();
    return tool ? HandleAround(tool->AxisPoint(EndPos)) : TRect();
}

void TDrawLine::DrawHandles()
{
    TDrawLineTool* tool = GetParent();
    TCustomAxisPanel* chart = tool ? tool->ParentChart() : nullptr;
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    canvas->Brush->SetStyle(bsSolid);
    // Handles are silver on a black chart and black on any other chart, so they stay visible.
    canvas->Brush->SetColor(chart->Color() == clBlack ? clSilver : clBlack);
    canvas->Pen->SetStyle(psClear);
    // A fill without outline leaves out the right and bottom edges: the painted square is made to
    // cover exactly the pixels a press hits.
    for (TRect r : {StartHandle(), EndHandle()}) {
        ++r.Right;
        ++r.Bottom;
        canvas->RectangleWithZ(r, 0);
    }
}

bool TDrawLine::Clicked(int X, int Y, TDrawLineHandle Handle, int Tolerance) const
{
    TDrawLineTool* tool = GetParent();
    if (!tool)
        return false;
    const TPoint p(X, Y);
    // The two handle modes test only the end squares; chNone and chSeries test the drawn shape.
    if (Handle == chStart)
        return PointInRect(StartHandle(), p);
    if (Handle == chEnd)
        return PointInRect(EndHandle(), p);
    const TPoint p0 = tool->AxisPoint(StartPos);
    const TPoint p1 = tool->AxisPoint(EndPos);
    // The parallel styles test two segments. For example, p0 = (10, 20) and p1 = (50, 80) with
    // dlHorizParallel test (10,20)-(50,20) and (10,80)-(50,80).
    switch (FStyle) {
    case dlLine: return PointInLine(p, p0.X, p0.Y, p1.X, p1.Y, Tolerance);
    case dlHorizParallel:
        return PointInLine(p, p0.X, p0.Y, p1.X, p0.Y, Tolerance)
            || PointInLine(p, p0.X, p1.Y, p1.X, p1.Y, Tolerance);
    case dlVertParallel:
        return PointInLine(p, p0.X, p0.Y, p0.X, p1.Y, Tolerance)
            || PointInLine(p, p1.X, p0.Y, p1.X, p1.Y, Tolerance);
    }
    // Reached only for a style value outside the three enumerated ones.
    return false;
}

// ---------------------------------------------------------------------------------------------------
// TDrawLines

KELVANOR_CLASS_IMPL(TDrawLines)

TDrawLines::TDrawLines(TDrawLineTool* AOwner)
    : TOwnedCollection(AOwner, TDrawLine::StaticClass())
    , FTool(AOwner)
{
}

// ---------------------------------------------------------------------------------------------------
// TDrawLineTool

KELVANOR_PUBLISHED(TDrawLineTool)
{
    p.Property("Active", &TDrawLineTool::Active, &TDrawLineTool::SetActive).Default(true);
    p.Property("Button", &TDrawLineTool::Button, &TDrawLineTool::SetButton, &MouseButtonInfo).Default(mbLeft);
    p.Property("ClickTolerance", &TDrawLineTool::ClickTolerance, &TDrawLineTool::SetClickTolerance)
        .Default(0);
    p.Property("EnableDraw", &TDrawLineTool::EnableDraw, &TDrawLineTool::SetEnableDraw).Default(true);
    p.Property("EnableSelect", &TDrawLineTool::EnableSelect, &TDrawLineTool::SetEnableSelect).Default(true);
    // SetLines copies the given collection into the tool's own FLines through Assign; it does not
    // take ownership.
    p.Property("Lines", &TDrawLineTool::Lines, &TDrawLineTool::SetLines);
    p.Property("Pen", &TDrawLineTool::Pen, &TDrawLineTool::SetPen);
    p.Event("OnDraggedLine", &TDrawLineTool::OnDraggedLine);
    p.Event("OnDragLine", &TDrawLineTool::OnDragLine);
    p.Event("OnNewLine", &TDrawLineTool::OnNewLine);
    p.Event("OnSelect", &TDrawLineTool::OnSelect);
    p.Event("OnSelecting", &TDrawLineTool::OnSelecting);
}

TDrawLineTool::TDrawLineTool(TComponent* AOwner)
    : TRirCustomToolSeries(AOwner)
{
    // The tool owns FLines and frees it in the destructor.
    FLines = new TDrawLines(this);
}

TDrawLineTool::~TDrawLineTool()
{
    // Cleared first, so the line destructors that compare it against themselves find nothing to
    // clear.
    FSelected = nullptr;
    delete FLines;
    FLines = nullptr;
}

// Axis values to pixels. Without a chart or either axis, the result is a default TPoint.
TPoint TDrawLineTool::AxisPoint(const TFloatPoint& P) const
{
    TChartAxis* h = ParentChart() ? GetHorizAxis() : nullptr;
    TChartAxis* v = ParentChart() ? GetVertAxis() : nullptr;
    if (!h || !v)
        return TPoint();
    return TPoint(h->CalcXPosValue(P.X), v->CalcYPosValue(P.Y));
}

// The inverse conversion starts from whole pixels, so a drag snaps the stored values to pixel
// positions.
TFloatPoint TDrawLineTool::ScreenPoint(const TPoint& P) const
{
    TChartAxis* h = ParentChart() ? GetHorizAxis() : nullptr;
    TChartAxis* v = ParentChart() ? GetVertAxis() : nullptr;
    if (!h || !v)
        return TFloatPoint();
    return TFloatPoint {h->CalcPosPoint(P.X), v->CalcPosPoint(P.Y)};
}

void TDrawLineTool::SetEnableSelect(bool Value)
{
    if (FEnableSelect == Value)
        return;
    FEnableSelect = Value;
    // Turning selection off also drops the current selection and repaints, so its handles vanish.
    if (!Value && FSelected) {
        FSelected = nullptr;
        Repaint();
    }
}

void TDrawLineTool::SetSelected(TDrawLine* Value)
{
    // Stores the value without comparing it and always repaints.
    FSelected = Value;
    Repaint();
}

void TDrawLineTool::DeleteSelected()
{
    if (!FSelected)
        return;
    // Resets the press state, so a later move or release does not drag or draw with a line that is
    // gone.
    FDrawing = false;
    FHandle = chNone;
    // The line leaves the selection as it is freed.
    delete FSelected;
    FSelected = nullptr;
    Repaint();
}

void TDrawLineTool::DrawLine(const TPoint& From, const TPoint& To, TDrawLineStyle AStyle)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    const bool view3D = chart->View3D();
    // The parallel styles draw two horizontal lines, at From.Y and To.Y, across From.X to To.X, or
    // two vertical lines, at From.X and To.X, across From.Y to To.Y. In 3D everything is drawn at
    // depth 0.
    switch (AStyle) {
    case dlLine:
        if (view3D) {
            canvas->MoveTo3D(From.X, From.Y, 0);
            canvas->LineTo3D(To.X, To.Y, 0);
        } else {
            canvas->Line(From, To);
        }
        break;
    case dlHorizParallel:
        if (view3D) {
            canvas->HorizLine3D(From.X, To.X, From.Y, 0);
            canvas->HorizLine3D(From.X, To.X, To.Y, 0);
        } else {
            canvas->DoHorizLine(From.X, To.X, From.Y);
            canvas->DoHorizLine(From.X, To.X, To.Y);
        }
        break;
    case dlVertParallel:
        if (view3D) {
            canvas->VertLine3D(From.X, From.Y, To.Y, 0);
            canvas->VertLine3D(To.X, From.Y, To.Y, 0);
        } else {
            canvas->DoVertLine(From.X, From.Y, To.Y);
            canvas->DoVertLine(To.X, From.Y, To.Y);
        }
        break;
    }
}

void TDrawLineTool::RedrawLine(TDrawLine* Line)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    TChartPen* pen = Line ? Line->DrawPen() : Pen();
    // 0xFFFFFF minus the background is its bitwise inverse in 24 bits. Under pmNotXor the result
    // over the background is therefore NOT(c ^ ~bg ^ bg), which equals c, the pen colour. Drawing
    // the same band a second time restores the pixels.
    canvas->AssignVisiblePenColor(
        pen, ColorToRGB(pen->Color()) ^ (0xFFFFFF - ColorToRGB(chart->GetBackColor())));
    canvas->Pen->SetMode(pmNotXor);
    // Restores pmCopy when the function returns, so later painting is not left in exclusive-or
    // mode.
    struct CopyModeAgain {
        TCanvas3D* Canvas;
        ~CopyModeAgain() { Canvas->Pen->SetMode(pmCopy); }
    } copyAgain {canvas};
    // Draws the rubber band points, not the line's stored positions.
    DrawLine(FFromPoint, FToPoint, Line ? Line->Style() : dlLine);
}

void TDrawLineTool::ClipDrawingRegion()
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart || !chart->Canvas)
        return;
    // With a series and both axes, the clip is the axes' pixel span; otherwise it is the whole
    // chart rectangle.
    TRect r = chart->ChartRect;
    if (Series()) {
        TChartAxis* h = GetHorizAxis();
        TChartAxis* v = GetVertAxis();
        if (h && v)
            r = TRect(h->StartPixel, v->StartPixel, h->EndPixel, v->EndPixel);
    }
    // Clipping happens only where the chart reports that it can clip.
    if (chart->CanClip())
        chart->Canvas->ClipCube(r, 0, chart->DepthOffsetX);
}

void TDrawLineTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolSeries::ChartEvent(Event);
    TCustomAxisPanel* chart = ParentChart();
    // Lines are painted only after the chart has drawn, and only when there are lines to paint.
    if (Event != cteAfterDraw || FLines->Count() == 0 || !chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    canvas->SetBackMode(cbmTransparent);
    ClipDrawingRegion();
    for (int i = 0; i < FLines->Count(); ++i) {
        TDrawLine* line = FLines->Get(i);
        // Each line gets its own pen or the tool's pen before it is drawn.
        canvas->AssignVisiblePen(line->DrawPen());
        DrawLine(AxisPoint(line->StartPos), AxisPoint(line->EndPos), line->Style());
    }
    // Handles are drawn last, inside the same clip, so no line covers them.
    if (FSelected)
        FSelected->DrawHandles();
    canvas->UnClipRectangle();
}

TDrawLine* TDrawLineTool::InternalClicked(int X, int Y, TDrawLineHandle Handle, int Tolerance)
{
    TCustomAxisPanel* chart = ParentChart();
    // X and Y go through the canvas's Calculate2DPosition before any test.
    if (chart && chart->Canvas)
        chart->Canvas->Calculate2DPosition(X, Y, 0);
    // The selected line is tested first, so it wins over lines it overlaps. Otherwise the first
    // matching line in the list wins.
    if (FSelected && FSelected->Clicked(X, Y, Handle, Tolerance))
        return FSelected;
    for (int i = 0; i < FLines->Count(); ++i)
        if (FLines->Get(i)->Clicked(X, Y, Handle, Tolerance))
            return FLines->Get(i);
    return nullptr;
}

TDrawLine* TDrawLineTool::Clicked(int X, int Y, int Tolerance)
{
    // The order is the line shape first, then the start handle, then the end handle.
    TDrawLine* line = InternalClicked(X, Y, chNone, Tolerance);
    if (!line)
        line = InternalClicked(X, Y, chStart, Tolerance);
    if (!line)
        line = InternalClicked(X, Y, chEnd, Tolerance);
    return line;
}

void TDrawLineTool::StartDrag(TDrawLine* Line, int X, int Y)
{
    // The rubber band starts as the line's current screen ends; FPoint anchors whole-line moves.
    FFromPoint = AxisPoint(Line->StartPos);
    FToPoint = AxisPoint(Line->EndPos);
    FPoint = TPoint(X, Y);
}

void TDrawLineTool::ChartMouseEvent(TChartMouseEvent Event, TMouseButton Button, TShiftState, int X, int Y)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return;
    switch (Event) {
    case cmeDown: {
        if (Button != FButton)
            return;
        TDrawLine* line = FEnableSelect ? Clicked(X, Y) : nullptr;
        if (line) {
            // Pressing the already selected line chooses what to drag, and its handles take
            // precedence over its body.
            if (line == FSelected) {
                StartDrag(line, X, Y);
                if (InternalClicked(X, Y, chStart))
                    FHandle = chStart;
                else if (InternalClicked(X, Y, chEnd))
                    FHandle = chEnd;
                else
                    FHandle = chSeries;
            } else {
                bool allow = true;
                // OnSelecting can veto the selection by clearing allow; nothing is then dragged.
                if (OnSelecting)
                    OnSelecting(this, line, allow);
                if (!allow) {
                    FHandle = chNone;
                } else {
                    StartDrag(line, X, Y);
                    FHandle = chSeries;
                    // Replacing an earlier selection needs a full repaint to erase its handles; a
                    // first selection only draws the new handles.
                    if (FSelected) {
                        FSelected = line;
                        Repaint();
                    } else {
                        FSelected = line;
                        line->DrawHandles();
                    }
                    if (OnSelect)
                        OnSelect(this);
                }
            }
            // Marks the press as taken by this tool.
            chart->MouseCancelled = true;
        } else {
            FSelected = nullptr;
            if (FEnableDraw) {
                FDrawing = true;
                // A new band starts with zero length and is drawn with the tool's pen, because
                // Line is null.
                FFromPoint = TPoint(X, Y);
                FToPoint = FFromPoint;
                RedrawLine(nullptr);
                chart->MouseCancelled = true;
            }
        }
        break;
    }
    case cmeMove:
        // The first RedrawLine erases the old band by drawing it again in exclusive-or mode; the
        // points are updated and the second call draws the new band.
        if (FDrawing || FHandle != chNone) {
            RedrawLine(FSelected);
            if (FDrawing) {
                FToPoint = TPoint(X, Y);
            } else if (FHandle == chStart) {
                FFromPoint = TPoint(X, Y);
            } else if (FHandle == chEnd) {
                FToPoint = TPoint(X, Y);
            } else if (FHandle == chSeries) {
                // For example, FPoint = (100, 100) and a move to (105, 98) give dx = 5 and dy =
                // -2. Both ends shift by that much, and the anchor moves on, so the next move
                // measures from (105, 98).
                const int dx = X - FPoint.X;
                const int dy = Y - FPoint.Y;
                FFromPoint = TPoint(FFromPoint.X + dx, FFromPoint.Y + dy);
                FToPoint = TPoint(FToPoint.X + dx, FToPoint.Y + dy);
                FPoint = TPoint(X, Y);
            }
            RedrawLine(FSelected);
            chart->MouseCancelled = true;
            FDragged = true;
            if (OnDragLine)
                OnDragLine(this);
        } else if (FEnableSelect) {
            // Over the selected line's handles the cursor becomes a cross; over any line's body it
            // becomes a hand.
            bool over = false;
            if (FSelected
                && (InternalClicked(X, Y, chStart) == FSelected
                    || InternalClicked(X, Y, chEnd) == FSelected)) {
                chart->SetCursor(crCross);
                over = true;
            } else if (Clicked(X, Y)) {
                chart->SetCursor(crHandPoint);
                over = true;
            }
            chart->MouseCancelled = over;
        }
        break;
    case cmeUp:
        if (Button != FButton)
            return;
        // Only the ends that were dragged are converted back into axis values.
        if (FHandle != chNone && FSelected) {
            // The values change here, once: the rubber band's screen points become axis values.
            if (FHandle == chStart || FHandle == chSeries)
                FSelected->StartPos = ScreenPoint(FFromPoint);
            if (FHandle == chEnd || FHandle == chSeries)
                FSelected->EndPos = ScreenPoint(FToPoint);
            FHandle = chNone;
            Repaint();
            if (FDragged) {
                FDragged = false;
                if (OnDraggedLine)
                    OnDraggedLine(this);
            }
        } else if (FDrawing) {
            // A release without movement adds no line.
            if (FFromPoint != FToPoint) {
                const TFloatPoint from = ScreenPoint(FFromPoint);
                const TFloatPoint to = ScreenPoint(FToPoint);
                // Built on FLines, whose collection takes the new line; its constructor repaints
                // once already.
                new TDrawLine(FLines, from.X, from.Y, to.X, to.Y);
                Repaint();
                if (OnNewLine)
                    OnNewLine(this);
            }
            FDrawing = false;
        }
        // A selected line freed during the drag leaves nothing to drag.
        FHandle = chNone;
        break;
    }
}
