// The chart and the mouse: tools first, then clicks routed to the part under the pointer, zooming
// by dragging a rectangle, scrolling by dragging with the scroll button, and the wheel.

#include "chart/engine/Chart.h"

#include <cstdlib>

namespace {
constexpr int WheelNotch = 120;

bool KeysHeld(TShiftState Required, TShiftState Shift)
{
    return (Required - Shift).Empty();
}

// An axis without span (its series hold one value) draws every value in the middle of the chart. A
// zoom or a scroll can give such an axis no span either, and an axis given limits without span keeps
// the smallest span it may have, so that its one value falls on the chart's edge where it cannot be
// seen: an axis the new limits would give no span is left as it is.
bool WithoutSpan(double Minimum, double Maximum)
{
    return Minimum == Maximum;
}
} // namespace

TCursor TRirDragObject::GetDragCursor(bool Accepted, int /*X*/, int /*Y*/) const
{
    return Accepted ? crRirHand : crNoDrop;
}

// ---------------------------------------------------------------------------------------------------
// Tools and clicked parts

void TCustomChart::BroadcastMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // A tool may leave the list while it handles the event: the count is read on every turn.
    for (int i = 0; i < Tools()->Count(); ++i) {
        TRirCustomTool* tool = Tools()->Get(i);
        if (!tool->Active())
            continue;
        tool->ChartMouseEvent(Event, Button, Shift, X, Y);
        if (MouseCancelled)
            break;
    }
}

void TCustomChart::CalcClickedPart(const TPoint& Pos, TChartClickedPart& Part)
{
    CalcNeedClickedPart(Pos, false, Part);
}

void TCustomChart::CalcNeedClickedPart(const TPoint& Pos, bool Needed, TChartClickedPart& Part)
{
    Part = TChartClickedPart {};
    const int x = Pos.X;
    const int y = Pos.Y;

    // A legend placed by hand may lie over the plot: it takes the click first.
    int item = LegendClicked(true, x, y);
    // A legend placed by hand is tested before the series so that it wins over a plot point lying
    // under it; CalcNeedClickedPart then checks the series from last to first, then the axes, the
    // legend at its side, the titles and the chart rectangle, and the first hit decides the part.
    if (item != -1) {
        Part.PartStyle = cpLegend;
        Part.ValueIndex = item;
        return;
    }

    // The series are walked from the last index down, so where two series overlap the one later in
    // the list takes the click.
    for (int i = SeriesCount() - 1; i >= 0; --i) {
        TChartSeries* series = GetSeries(i);
        if (!series->Active())
            continue;
        // With Needed, a series that no handler would hear is passed over, so that the click
        // reaches an axis, a title or the background behind it.
        if (Needed && !series->OnClick && !series->OnDblClick && !OnClickSeries)
            continue;
        const int point = series->Clicked(x, y);
        if (point != -1) {
            Part.PartStyle = cpSeries;
            Part.PartSeries = series;
            Part.ValueIndex = point;
            return;
        }
        // A mark is tested only after the series' own points missed, so a point and a mark at the
        // same pixel report cpSeries.
        if (series->Marks()->Visible()) {
            const int mark = series->Marks()->Clicked(x, y);
            if (mark != -1) {
                Part.PartStyle = cpSeriesMarks;
                Part.PartSeries = series;
                Part.ValueIndex = mark;
                return;
            }
        }
    }

    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->Get(i);
        if (axis->Clicked(x, y)) {
            Part.PartStyle = cpAxis;
            Part.PartAxis = axis;
            return;
        }
    }

    item = LegendClicked(false, x, y);
    if (item != -1) {
        Part.PartStyle = cpLegend;
        Part.ValueIndex = item;
        return;
    }

    const struct {
        TChartTitle* Title;
        TChartClickedPartStyle Style;
    } titles[] = {{FTitle, cpTitle}, {FSubTitle, cpSubTitle}, {FFoot, cpFoot}, {FSubFoot, cpSubFoot}};
    for (const auto& t : titles) {
        if (t.Title->Clicked(x, y)) {
            Part.PartStyle = t.Style;
            return;
        }
    }

    // The empty plot counts as a part only while some series is active; without one the result
    // stays cpNone.
    if (PointInRect(ChartRect, x, y) && CountActiveSeries() > 0)
        Part.PartStyle = cpChartRect;
}

// ---------------------------------------------------------------------------------------------------
// Mouse buttons

bool TCustomChart::StartZoomOrScroll(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // When the active series do not use axes, no press starts a zoom or a scroll.
    if (!ActiveSeriesUseAxis())
        return false;
    bool started = false;
    TRirZoom* zoom = Zoom();
    if (zoom->Allow() && Button == zoom->MouseButton() && KeysHeld(zoom->KeyShift(), Shift)) {
        // A zoom in one direction spans the whole chart rectangle the other way.
        const TRirZoomDirection direction = zoom->Direction();
        if (direction == tzdVertical)
            X = ChartRect.Left;
        else if (direction == tzdHorizontal)
            Y = ChartRect.Top;
        zoom->Activate(X, Y);
        if (direction == tzdVertical)
            zoom->X1 = ChartRect.Right;
        else if (direction == tzdHorizontal)
            zoom->Y1 = ChartRect.Bottom;
        DrawZoomRectangle();
        started = true;
    }
    // This test does not depend on the zoom test above: when the zoom button and the scroll button
    // are the same, with their keys held, one press starts both.
    if (AllowPanning() != pmNone && Button == FScrollMouseButton && KeysHeld(RirScrollKeyShift, Shift)) {
        PanningState->Activate(X, Y);
        started = true;
    }
    // The cursor goes back to SavedCursor as a drag begins, which clears any cursor
    // CheckMouseSeries set for a series under the pointer.
    if (started)
        SetCursor(SavedCursor);
    return started;
}

bool TCustomChart::BackgroundClick(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!OnClickBackground)
        return false;
    // The handler clears the flag to let the chart go on with the click.
    MouseCancelled = true;
    OnClickBackground(this, Button, Shift, X, Y);
    return MouseCancelled;
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    inherited::MouseDown(Button, Shift, X, Y);
    // A press that arrives while a zoom rectangle or a scroll is under way is ignored; that drag
    // ends in MouseUp.
    if (MouseCancelled || Zoom()->Active || PanningState->Active)
        return;
    // The flag is cleared before the tools are told, so that only a tool that sets it during this
    // press stops the rest.
    MouseCancelled = false;
    BroadcastMouseEvent(cmeDown, Button, Shift, X, Y);
    if (!MouseCancelled) {
        TChartClickedPart part;
        CalcNeedClickedPart(TPoint(X, Y), true, part);
        bool handled = false;
        bool backgroundAsked = false;
        switch (part.PartStyle) {
        case cpNone:
        case cpSeriesMarks: break;
        case cpLegend:
            // The check-box result is kept only when no OnClickLegend handler exists; a handler's
            // answer replaces it.
            handled = LegendMouseDown(X, Y, part.ValueIndex);
            if (OnClickLegend) {
                MouseCancelled = true;
                OnClickLegend(this, Button, Shift, X, Y);
                handled = MouseCancelled;
            }
            break;
        // A click that an axis handler takes never starts a zoom or a scroll; any other click on
        // an axis may.
        case cpAxis:
            if (OnClickAxis) {
                MouseCancelled = true;
                OnClickAxis(this, part.PartAxis, Button, Shift, X, Y);
                handled = MouseCancelled;
            }
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        case cpSeries: {
            TChartSeries* series = part.PartSeries;
            // Series handlers follow the opposite rule to the chart's handlers: the flag starts
            // false and a series handler sets it to take the click, while the chart's handlers
            // find it true and clear it to pass the click on.
            MouseCancelled = false;
            // A double click goes only to OnDblClick and a single click only to OnClick;
            // OnClickSeries below is called for both.
            if (Shift.Contains(ssDouble)) {
                if (series->OnDblClick)
                    series->OnDblClick(series, part.ValueIndex, Button, Shift, X, Y);
            } else if (series->OnClick) {
                series->OnClick(series, part.ValueIndex, Button, Shift, X, Y);
            }
            handled = MouseCancelled;
            if (OnClickSeries) {
                MouseCancelled = true;
                OnClickSeries(this, series, part.ValueIndex, Button, Shift, X, Y);
                handled = MouseCancelled;
            }
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        }
        case cpTitle:
        case cpFoot:
        case cpSubTitle:
        case cpSubFoot:
            if (OnClickTitle) {
                // FFoot and FSubFoot are foot titles, so they are cast to the common title type
                // for the one OnClickTitle call.
                TChartTitle* title = part.PartStyle == cpTitle ? FTitle
                    : part.PartStyle == cpSubTitle             ? FSubTitle
                    : part.PartStyle == cpFoot                 ? static_cast<TChartTitle*>(FFoot)
                                                               : static_cast<TChartTitle*>(FSubFoot);
                MouseCancelled = true;
                OnClickTitle(this, title, Button, Shift, X, Y);
                handled = MouseCancelled;
            }
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        case cpChartRect:
            // backgroundAsked keeps the handler from being called a second time below when it
            // passed on a click on the empty plot.
            handled = BackgroundClick(Button, Shift, X, Y);
            backgroundAsked = true;
            if (!handled)
                handled = StartZoomOrScroll(Button, Shift, X, Y);
            break;
        }
        // One click reaches the background handler at most once.
        if (!handled && !backgroundAsked)
            BackgroundClick(Button, Shift, X, Y);
    }
    // The flag is left false after every press, so a later event never starts out cancelled.
    MouseCancelled = false;
}

bool TCustomChart::ScrollAxes(bool Horizontal, int A, int B)
{
    if (A == B)
        return false;
    const TPanningMode mode = AllowPanning();
    // pmBoth allows both directions; otherwise the mode must match the direction asked, and pmNone
    // matches none.
    if (mode != pmBoth && mode != (Horizontal ? pmHorizontal : pmVertical))
        return false;
    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->Get(i);
        // Depth axes never scroll with the mouse, and only axes of the asked direction move.
        if (axis->IsDepthAxis || axis->Horizontal() != Horizontal)
            continue;
        // The content follows the pointer.
        const double delta = axis->CalcPosPoint(A) - axis->CalcPosPoint(B);
        double newMin = axis->Minimum() + delta;
        double newMax = axis->Maximum() + delta;
        if (WithoutSpan(newMin, newMax))
            continue;
        bool allowed = true;
        // The handler gets the new limits by reference: it may change them or set allowed to
        // false, and then this axis keeps its limits while the other axes still move.
        if (OnAllowScroll)
            OnAllowScroll(axis, newMin, newMax, allowed);
        if (allowed)
            axis->SetMinMax(newMin, newMax);
    }
    // True whenever the mode allowed the direction and the pixels differed, even if each axis was
    // skipped or refused.
    return true;
}

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y)
{
    inherited::MouseMove(Shift, X, Y);
    // At design time the tools hear no mouse moves, yet the zoom and scroll below still follow the
    // pointer.
    if (!ComponentState().Contains(csDesigning))
        BroadcastMouseEvent(cmeMove, mbLeft, Shift, X, Y);
    if (MouseCancelled)
        return;

    TRirZoom* zoom = Zoom();
    if (zoom->Active) {
        // The far corner of a one-way zoom stays on the chart rectangle's edge, matching the
        // corners StartZoomOrScroll set.
        if (zoom->Direction() == tzdVertical)
            X = ChartRect.Right;
        else if (zoom->Direction() == tzdHorizontal)
            Y = ChartRect.Bottom;
        if (X != zoom->X1 || Y != zoom->Y1) {
            // Drawn twice with the same corners the rectangle disappears.
            DrawZoomRectangle();
            zoom->X1 = X;
            zoom->Y1 = Y;
            DrawZoomRectangle();
        }
    } else if (PanningState->Active) {
        if (PointInRect(ChartRect, X, Y)) {
            if (X != PanningState->X1 || Y != PanningState->Y1) {
                // The scales are saved once, before the first change since construction or the
                // last undo, so that UndoZoom can return to them.
                if (NeedSaveScales) {
                    SaveScales(SavedScales);
                    NeedSaveScales = false;
                }
                bool scrolled = ScrollAxes(true, PanningState->X1, X);
                // The call comes before || so that the vertical axes scroll even when the
                // horizontal ones already did.
                scrolled = ScrollAxes(false, PanningState->Y1, Y) || scrolled;
                // The pointer's position becomes the new start, so each move scrolls only by the
                // pixels moved since the last one.
                PanningState->X1 = X;
                PanningState->Y1 = Y;
                if (scrolled) {
                    if (OnScroll)
                        OnScroll(this);
                    Invalidate();
                }
            }
        } else {
            // Leaving the chart rectangle ends the scroll; coming back does not resume it until a
            // new press.
            PanningState->Active = false;
        }
    } else if (!CheckMouseSeries(X, Y)) {
        SetCursor(SavedCursor);
    }
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Cleared before anything else, so a flag left by a move does not stop the tools below from
    // hearing the release.
    MouseCancelled = false;
    inherited::MouseUp(Button, Shift, X, Y);
    TRirZoom* zoom = Zoom();
    if (zoom->Active && Button == zoom->MouseButton()) {
        // Marked inactive first, then the rectangle is drawn once more at its last corners, which
        // removes it from the screen before the pen goes back to plain copying.
        zoom->Active = false;
        DrawZoomRectangle();
        Canvas->Pen->SetMode(pmCopy);
        const TRirZoomDirection direction = zoom->Direction();
        // Only the axis the zoom follows takes the release point; the pinned corner keeps the
        // chart rectangle's edge.
        if (direction != tzdVertical)
            zoom->X1 = X;
        if (direction != tzdHorizontal)
            zoom->Y1 = Y;
        const int minimum = zoom->MinimumPixels();
        // Each free direction must move more than MinimumPixels: with 16, a drag of exactly 16
        // pixels neither zooms nor undoes, and the release only erases the rectangle.
        if ((direction == tzdVertical || std::abs(zoom->X1 - zoom->X0) > minimum)
            && (direction == tzdHorizontal || std::abs(zoom->Y1 - zoom->Y0) > minimum)) {
            // Dragging back towards the start undoes the zoom.
            const bool forward = direction == tzdVertical ? zoom->Y1 > zoom->Y0 : zoom->X1 > zoom->X0;
            if (zoom->UpLeftZooms() || forward)
                CalcZoomPoints();
            else
                UndoZoom();
            Invalidate();
        }
    }
    // Any button's release ends a scroll, whichever button started it.
    PanningState->Active = false;
    BroadcastMouseEvent(cmeUp, Button, Shift, X, Y);
}

// ---------------------------------------------------------------------------------------------------
// Wheel

bool TCustomChart::DoMouseWheel(TShiftState Shift, int WheelDelta, const TPoint& MousePos)
{
    bool result = inherited::DoMouseWheel(Shift, WheelDelta, MousePos);
    // When the inherited handler takes the wheel, no notches are counted and FWheelRest keeps its
    // value.
    if (result)
        return true;
    bool handled = false;
    OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    if (handled)
        return true;
    // Fine-grained wheels send parts of a notch; they add up to whole notches.
    FWheelRest += WheelDelta;
    // Example: three turns of 40 reach 120 and give one DoMouseWheelUp, leaving 0; one turn of
    // -250 gives two DoMouseWheelDown calls and leaves -10.
    while (FWheelRest >= WheelNotch) {
        FWheelRest -= WheelNotch;
        // The call comes before || so that every whole notch is handled even after one returned
        // true.
        result = DoMouseWheelUp(Shift, MousePos) || result;
    }
    while (FWheelRest <= -WheelNotch) {
        FWheelRest += WheelNotch;
        result = DoMouseWheelDown(Shift, MousePos) || result;
    }
    return result;
}

bool TCustomChart::DoMouseWheelDown(TShiftState Shift, const TPoint& MousePos)
{
    bool handled = false;
    OnMouseWheelDown(this, Shift, MousePos, handled);
    if (handled)
        return true;
    // Without RirUseMouseWheel the handler still runs but the axes stay; false is returned either
    // way unless the handler took the notch.
    if (RirUseMouseWheel)
        ScrollVerticalAxes(true);
    return false;
}

bool TCustomChart::DoMouseWheelUp(TShiftState Shift, const TPoint& MousePos)
{
    bool handled = false;
    OnMouseWheelUp(this, Shift, MousePos, handled);
    if (handled)
        return true;
    if (RirUseMouseWheel)
        ScrollVerticalAxes(false);
    return false;
}

void TCustomChart::ScrollVerticalAxes(bool Up)
{
    for (int i = 0; i < Axes()->Count(); ++i) {
        TChartAxis* axis = Axes()->Get(i);
        if (axis->Horizontal())
            continue;
        // Example: an axis from 0 to 200 moves by 6 per notch, passed negative for Up == false.
        double delta = (axis->Maximum() - axis->Minimum()) * 3 * 0.01;
        if (!Up)
            delta = -delta;
        axis->Scroll(delta, false);
    }
}

// ---------------------------------------------------------------------------------------------------
// Zoom

void TCustomChart::CalcZoomPoints()
{
    TRirZoom* zoom = Zoom();
    zoom->Check();
    // Pixel y grows downward: Y1 gives the vertical minimum.
    DoZoom(TopAxis()->CalcPosPoint(zoom->X0), TopAxis()->CalcPosPoint(zoom->X1),
        BottomAxis()->CalcPosPoint(zoom->X0), BottomAxis()->CalcPosPoint(zoom->X1),
        LeftAxis()->CalcPosPoint(zoom->Y1), LeftAxis()->CalcPosPoint(zoom->Y0),
        RightAxis()->CalcPosPoint(zoom->Y1), RightAxis()->CalcPosPoint(zoom->Y0));
}

void TCustomChart::DoZoom(double TopMin, double TopMax, double BottomMin, double BottomMax, double LeftMin,
    double LeftMax, double RightMin, double RightMax)
{
    if (NeedSaveScales) {
        SaveScales(SavedScales);
        NeedSaveScales = false;
    }
    struct Target {
        TChartAxis* Axis;
        double Min;
        double Max;
    };
    const Target targets[] = {{LeftAxis(), LeftMin, LeftMax}, {RightAxis(), RightMin, RightMax},
        {TopAxis(), TopMin, TopMax}, {BottomAxis(), BottomMin, BottomMax}};
    // With animation, each step moves each axis by 1 / AnimatedZoomFactor of its remaining gap to
    // the target (a factor of 2 takes a minimum from 0 towards 40 through 20, 30, 35) and
    // repaints, AnimatedSteps - 1 times; the exact limits are set after the loop in every case.
    if (Zoom()->Animated()) {
        for (int step = 1; step < Zoom()->AnimatedSteps(); ++step) {
            for (const Target& t : targets) {
                if (WithoutSpan(t.Min, t.Max))
                    continue;
                TChartAxis* axis = t.Axis;
                const double newMin = axis->Minimum() + (t.Min - axis->Minimum()) / AnimatedZoomFactor;
                const double newMax = axis->Maximum() - (axis->Maximum() - t.Max) / AnimatedZoomFactor;
                axis->SetMinMax(newMin, newMax);
            }
            Repaint();
        }
    }
    for (const Target& t : targets)
        if (!WithoutSpan(t.Min, t.Max))
            t.Axis->SetMinMax(t.Min, t.Max);
    // Set even when every axis was skipped for having no span.
    Zoomed = true;
    if (OnZoom)
        OnZoom(this);
}

void TCustomChart::ZoomRect(const TRect& Rect)
{
    TRirZoom* zoom = Zoom();
    // The rectangle is in pixels; CalcZoomPoints turns its corners into each axis' limits.
    zoom->X0 = Rect.Left;
    zoom->Y0 = Rect.Top;
    zoom->X1 = Rect.Right;
    zoom->Y1 = Rect.Bottom;
    CalcZoomPoints();
}

void TCustomChart::ZoomPercent(double PercentZoom)
{
    double limits[4][2];
    TChartAxis* axes[] = {LeftAxis(), RightAxis(), TopAxis(), BottomAxis()};
    for (int i = 0; i < 4; ++i) {
        double newMin = axes[i]->Minimum();
        double newMax = axes[i]->Maximum();
        axes[i]->CalcMinMax(newMin, newMax);
        // Example: 110 on a range of 0 to 100 gives delta 10 and limits 10 to 90; 90 gives delta
        // -10 and limits -10 to 110, zooming out.
        const double delta = (newMax - newMin) * (PercentZoom - 100) * 0.01;
        limits[i][0] = newMin + delta;
        limits[i][1] = newMax - delta;
    }
    // The array rows follow axes[]: 0 left, 1 right, 2 top, 3 bottom, reordered here into DoZoom's
    // top, bottom, left, right.
    DoZoom(limits[2][0], limits[2][1], limits[3][0], limits[3][1], limits[0][0], limits[0][1], limits[1][0],
        limits[1][1]);
    Invalidate();
}

void TCustomChart::UndoZoom()
{
    // Scales are restored only when some zoom or scroll saved them; NeedSaveScales then turns true
    // so the next change saves afresh.
    if (!NeedSaveScales) {
        RestoreScales(SavedScales);
        NeedSaveScales = true;
    }
    inherited::UndoZoom();
}
