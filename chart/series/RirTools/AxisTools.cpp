/*
 * Implements two axis tools. TAxisArrowTool draws arrows FLength pixels long at one or both ends
 * of its axis after each chart draw. A press on an arrow shifts the axis range by ScrollPercent of
 * its span, and also shifts the paired axis when a series is set to both, unless the chart's
 * OnAllowScroll refuses. TAxisScrollTool tracks a drag: a press picks the axis under the mouse,
 * and each move scrolls it by the pixels travelled, along with every same-orientation axis sharing
 * a series with it. A release ends the drag. Both tools show a hand cursor over their hit zones
 * and set MouseCancelled when they take a move.
 */
#include "chart/series/RirTools/AxisTools.h"
#include "chart/series/RirTools.h"

#include <cstdlib>

namespace {
// Listed in the order of the TAxisArrowToolPosition enumerators.
const char* const kAxisArrowToolPositionNames[] = {"aaStart", "aaEnd", "aaBoth"};

// Whether some series of the chart is drawn against both axes.
bool ShareSeries(TCustomAxisPanel* Chart, TChartAxis* A, TChartAxis* B)
{
    // Walks every series; during a drag this runs once per other axis on each move.
    for (int i = 0; i < Chart->SeriesCount(); ++i) {
        TChartSeries* s = Chart->GetSeries(i);
        if (s->AssociatedToAxis(A) && s->AssociatedToAxis(B))
            return true;
    }
    return false;
}
} // namespace

const TEnumInfo AxisArrowToolPositionNames {kAxisArrowToolPositionNames, 3};

// ---------------------------------------------------------------------------------------------------
// TAxisArrowTool

KELVANOR_PUBLISHED(TAxisArrowTool)
{
    p.Property("Active", &TAxisArrowTool::Active, &TAxisArrowTool::SetActive).Default(true);
    p.Property("Brush", &TAxisArrowTool::Brush, &TAxisArrowTool::SetBrush);
    // The Default values here match the field initialisers in the header.
    p.Property("Length", &TAxisArrowTool::Length, &TAxisArrowTool::SetLength).Default(16);
    p.Property("Pen", &TAxisArrowTool::Pen, &TAxisArrowTool::SetPen);
    p.Property(
         "Position", &TAxisArrowTool::Position, &TAxisArrowTool::SetPosition, &AxisArrowToolPositionNames)
        .Default(aaBoth);
    p.Property("ScrollInverted", &TAxisArrowTool::ScrollInverted, &TAxisArrowTool::SetScrollInverted)
        .Default(false);
    p.Property("ScrollPercent", &TAxisArrowTool::ScrollPercent, &TAxisArrowTool::SetScrollPercent)
        .Default(10);
    p.Event("OnClick", &TAxisArrowTool::OnClick);
}

TAxisArrowTool::TAxisArrowTool(TComponent* AOwner)
    : TRirCustomToolAxis(AOwner)
{
}

// Repaints only when the value changes.
void TAxisArrowTool::SetPosition(TAxisArrowToolPosition Value)
{
    if (FPosition == Value)
        return;
    FPosition = Value;
    Repaint();
}

// The base handler runs for every event. The arrows are drawn only on cteAfterDraw, and only with
// an axis, a panel and a canvas.
void TAxisArrowTool::ChartEvent(TChartToolEvent Event)
{
    TRirCustomToolAxis::ChartEvent(Event);
    TChartAxis* axis = Axis();
    TCustomAxisPanel* chart = ParentChart();
    if (Event != cteAfterDraw || !axis || !chart || !chart->Canvas)
        return;
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignBrush(Brush(), Brush()->Color());
    canvas->AssignVisiblePen(Pen());
    // In 3-D, an axis on the other side is drawn at the chart depth, so its arrows are drawn there
    // too.
    const int z = chart->View3D() && axis->OtherSide() ? chart->DepthOffsetX : 0;
    const bool horizontal = axis->Horizontal();
    // Maps a position along the axis to a point on the axis line: on a horizontal axis at y 300,
    // 50 maps to (50, 300).
    const auto at
        = [&](int p) { return horizontal ? TPoint(p, axis->AxisPixel) : TPoint(axis->AxisPixel, p); };
    // Each arrow runs from FLength pixels inside the end toward the end pixel, so the tip sits on
    // StartPixel or EndPixel. aaBoth draws both arrows.
    if (FPosition != aaEnd)
        canvas->Arrow(true, at(axis->StartPixel + FLength), at(axis->StartPixel), 8, 8, z);
    if (FPosition != aaStart)
        canvas->Arrow(true, at(axis->EndPixel - FLength), at(axis->EndPixel), 8, 8, z);
}

// The hit zone lies within 2 pixels across the axis line and strictly inside the FLength span at
// an end. With StartPixel 100 and length 16, positions 101 to 115 hit the start arrow, while 100
// and 116 miss.
int TAxisArrowTool::ClickedArrow(int X, int Y) const
{
    TChartAxis* axis = Axis();
    if (!axis)
        return -1;
    const bool horizontal = axis->Horizontal();
    const int along = horizontal ? X : Y;
    const int across = horizontal ? Y : X;
    if (std::abs(across - axis->AxisPixel) >= 3)
        return -1;
    const int start = axis->StartPixel;
    const int end = axis->EndPixel;
    // On an axis shorter than twice the length, the two zones overlap and the start arrow is
    // tested first.
    if (FPosition != aaEnd && start < along && along < start + FLength)
        return 0;
    if (FPosition != aaStart && end - FLength < along && along < end)
        return 1;
    return -1;
}

// Expects Axis() to be set; the press handler calls it only after it has checked the axis.
void TAxisArrowTool::DoScroll(double Offset)
{
    TChartAxis* axis = Axis();
    TCustomAxisPanel* panel = axis->ParentChart();
    if (!panel)
        return;
    // Only a TCustomChart offers OnAllowScroll; other panels scroll without asking.
    if (auto* chart = dynamic_cast<TCustomChart*>(panel); chart && chart->OnAllowScroll) {
        // The handler may only refuse: limits it proposes instead are not taken.
        double newMin = axis->Minimum() + Offset;
        double newMax = axis->Maximum() + Offset;
        bool allow = true;
        chart->OnAllowScroll(axis, newMin, newMax, allow);
        if (!allow)
            return;
    }
    axis->Scroll(Offset, false);

    // Finds the first series on this axis that is set to both horizontal (or both vertical) axes,
    // and scrolls the opposite axis by the same offset. One such series is enough, hence the
    // break.
    const bool horizontal = axis->Horizontal();
    for (int i = 0; i < panel->SeriesCount(); ++i) {
        TChartSeries* s = panel->GetSeries(i);
        if (!s->AssociatedToAxis(axis))
            continue;
        if (horizontal ? s->HorizAxis() == aBothHorizAxis : s->VertAxis() == aBothVertAxis) {
            TChartAxis* partner = horizontal
                ? (axis == panel->TopAxis() ? panel->BottomAxis() : panel->TopAxis())
                : (axis == panel->LeftAxis() ? panel->RightAxis() : panel->LeftAxis());
            if (partner && partner != axis)
                partner->Scroll(Offset, false);
            break;
        }
    }
    // OnScroll fires once, after the axis and any partner have moved, and not when OnAllowScroll
    // refused.
    if (panel->OnScroll)
        panel->OnScroll(panel);
}

void TAxisArrowTool::ChartMouseEvent(TChartMouseEvent Event, TMouseButton, TShiftState, int X, int Y)
{
    TChartAxis* axis = Axis();
    if (!axis || !axis->Visible() || !axis->ParentChart())
        return;
    TCustomAxisPanel* chart = axis->ParentChart();
    switch (Event) {
    case cmeDown: {
        // ScrollPercent 0 disables the arrows, and the press is then not marked handled.
        if (FScrollPercent == 0)
            return;
        const int hit = ClickedArrow(X, Y);
        if (hit == -1)
            return;
        // A range of 0..200 at 10 percent gives 20. The start arrow scrolls by +20 and the end
        // arrow by -20, and ScrollInverted reverses both.
        double delta = (axis->Maximum() - axis->Minimum()) * FScrollPercent / 100.0;
        if (FScrollInverted)
            delta = -delta;
        DoScroll(hit == 0 ? delta : -delta);
        chart->MouseCancelled = true;
        // The event fires after the scroll and reports whether the start arrow was hit.
        if (OnClick)
            OnClick(this, hit == 0);
        break;
    }
    case cmeMove:
        if (ClickedArrow(X, Y) != -1) {
            chart->SetCursor(crHandPoint);
            chart->MouseCancelled = true;
        }
        break;
    case cmeUp: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// TAxisScrollTool

KELVANOR_PUBLISHED(TAxisScrollTool)
{
    p.Property("Active", &TAxisScrollTool::Active, &TAxisScrollTool::SetActive).Default(true);
    p.Property("ScrollInverted", &TAxisScrollTool::ScrollInverted, &TAxisScrollTool::SetScrollInverted)
        .Default(false);
}

TAxisScrollTool::TAxisScrollTool(TComponent* AOwner)
    : TRirCustomToolAxis(AOwner)
{
}

// With an axis set, only that axis is tested. Otherwise the chart's axes are tried in list order
// and the first visible hit wins.
TChartAxis* TAxisScrollTool::AxisUnder(int X, int Y) const
{
    if (Axis())
        return Axis()->Visible() && Axis()->Clicked(X, Y) ? Axis() : nullptr;
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        return nullptr;
    for (int i = 0; i < chart->Axes()->Count(); ++i) {
        TChartAxis* axis = chart->Axes()->Get(i);
        if (axis->Visible() && axis->Clicked(X, Y))
            return axis;
    }
    return nullptr;
}

// The offset is the axis span times Delta over AxisSize: a span of 100 across 400 pixels with 20
// pixels of travel gives 5 units.
void TAxisScrollTool::ScrollByPixels(TChartAxis* Axis, int Delta)
{
    if (Axis->Inverted())
        Delta = -Delta;
    // With the defaults the drawing follows the mouse: screen y grows downwards, values upwards.
    if (Axis->Horizontal() == FScrollInverted)
        Delta = -Delta;
    // A zero-size axis cannot turn pixels into values, so nothing scrolls.
    if (Axis->AxisSize == 0)
        return;
    Axis->Scroll((Axis->Maximum() - Axis->Minimum()) * Delta / Axis->AxisSize, false);
}

void TAxisScrollTool::ChartMouseEvent(
    TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The base handler runs first. An inactive tool, or one without a panel, does nothing more.
    TRirCustomToolAxis::ChartMouseEvent(Event, Button, Shift, X, Y);
    TCustomAxisPanel* chart = ParentChart();
    if (!Active() || !chart)
        return;
    // A custom axis freed during the drag ends it.
    if (FDragged && chart->Axes()->IndexOf(FDragged) < 0)
        FDragged = nullptr;
    switch (Event) {
    // A press records the axis under the mouse (or null) and the start point. It is not marked
    // handled, so others still see it.
    case cmeDown:
        FDragged = AxisUnder(X, Y);
        FOldX = X;
        FOldY = Y;
        break;
    case cmeMove:
        if (FDragged) {
            const bool horizontal = FDragged->Horizontal();
            // Delta is the old position minus the new one: dragging right by 10 pixels gives -10,
            // which ScrollByPixels then flips by inversion and orientation.
            const int delta = horizontal ? FOldX - X : FOldY - Y;
            ScrollByPixels(FDragged, delta);
            // Every other axis of the same orientation that shares a series with the dragged one
            // moves by the same pixel distance, each converted with its own span and size.
            for (int i = 0; i < chart->Axes()->Count(); ++i) {
                TChartAxis* other = chart->Axes()->Get(i);
                if (other != FDragged && other->Horizontal() == horizontal
                    && ShareSeries(chart, FDragged, other))
                    ScrollByPixels(other, delta);
            }
            // The reference point moves on every step, so each move scrolls only by its own
            // travel.
            FOldX = X;
            FOldY = Y;
            chart->MouseCancelled = true;
        } else if (AxisUnder(X, Y)) {
            chart->SetCursor(crHandPoint);
            chart->MouseCancelled = true;
        }
        break;
    // Any release ends the drag.
    case cmeUp: FDragged = nullptr; break;
    }
}
