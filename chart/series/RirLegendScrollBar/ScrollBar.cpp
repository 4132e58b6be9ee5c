// The scroll bar tool: its settings, its rectangles, the mouse and the scrolling with auto-repeat.

#include "chart/series/RirLegendScrollBar.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kDrawStyleNames[] = {"dsAlways", "dsWhenNeeded"};
} // namespace

// The name order matches the enum values dsAlways and dsWhenNeeded.
const TEnumInfo RirScrollBarDrawStyleNames {kDrawStyleNames, 2};

KELVANOR_PUBLISHED(TRirScrollBar)
{
    using S = TRirScrollBar;
    p.Property("Active", &S::Active, &S::SetActive).Default(true);
    p.Property("ArrowBrush", &S::ArrowBrush, &S::SetArrowBrush);
    p.Field("AutoRepeat", &S::AutoRepeat).Default(true);
    p.IdentProperty("BackColor", &S::BackColor, &S::SetBackColor, &ColorIdentMap());
    p.Property("Bevel", &S::Bevel, &S::SetBevel, &BevelCutNames).Default(bvRaised);
    p.Property("Brush", &S::Brush, &S::SetBrush);
    p.Field("DrawStyle", &S::DrawStyle, &RirScrollBarDrawStyleNames);
    p.Property("Gradient", &S::Gradient, &S::SetGradient);
    p.Field("InitialDelay", &S::InitialDelay).Default(250);
    p.Property("MinThumbSize", &S::MinThumbSize, &S::SetMinThumbSize).Default(4);
    p.Property("Pen", &S::Pen, &S::SetPen);
    p.Property("Size", &S::Size, &S::SetSize).Default(18);
    p.Property("ThumbBrush", &S::ThumbBrush, &S::SetThumbBrush);
    p.Event("OnChangeSize", &S::OnChangeSize);
    p.Event("OnScrolled", &S::OnScrolled);
    p.Event("OnSetPosition", &S::OnSetPosition);
}

TRirScrollBar::TRirScrollBar(TComponent* AOwner)
    : TRirCustomTool(AOwner)
{
    Brush()->SetColor(clWhite);
    Pen()->SetColor(clWindowFrame);
    // The brushes and the gradient report changes through CanvasChanged, so editing them repaints
    // the chart.
    const TNotifyEvent changed(this, &TCustomChartElement::CanvasChanged);
    FArrowBrush = new TChartBrush(changed);
    FThumbBrush = new TChartBrush(changed);
    FThumbBrush->SetColor(clSilver);
    FGradient = new TRirGradient(changed);
}

TRirScrollBar::~TRirScrollBar()
{
    delete FGradient;
    FGradient = nullptr;
    delete FArrowBrush;
    FArrowBrush = nullptr;
    delete FThumbBrush;
    FThumbBrush = nullptr;
    delete FTimer;
    FTimer = nullptr;
}

void TRirScrollBar::SetParentChart(TCustomAxisPanel* Value)
{
    TRirCustomTool::SetParentChart(Value);
    Repaint();
}

void TRirScrollBar::ChartEvent(TChartToolEvent Event)
{
    if (Event == cteAfterDraw)
        Draw();
}

void TRirScrollBar::ChartMouseEvent(TChartMouseEvent Event, TMouseButton, TShiftState, int X, int Y)
{
    switch (Event) {
    // Only the press converts its coordinates to a point; a move passes raw X and Y.
    case cmeDown: ProcessClick(RirPoint(X, Y)); break;
    case cmeMove: MouseMove(X, Y); break;
    case cmeUp: MouseUp(); break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TRirScrollBar::SetHorizontal(bool Value)
{
    SetBooleanProperty(FHorizontal, Value);
}

void TRirScrollBar::SetBevel(TBevelCut Value)
{
    if (FBevel == Value)
        return;
    FBevel = Value;
    Repaint();
}

void TRirScrollBar::SetBackColor(TColor Value)
{
    SetColorProperty(FBackColor, Value);
}

void TRirScrollBar::SetSize(int Value)
{
    if (FSize == Value)
        return;
    FSize = Value;
    Repaint();
    if (OnChangeSize)
        OnChangeSize(this);
}

void TRirScrollBar::SetMinThumbSize(int Value)
{
    SetIntegerProperty(FMinThumbSize, Value);
}

// ---------------------------------------------------------------------------------------------------
// What is scrolled

void TRirScrollBar::SetPosition(int Value)
{
    // OnSetPosition fires on every call, even when the value is unchanged.
    SetIntegerProperty(FPosition, Value);
    if (OnSetPosition)
        OnSetPosition(this, Value);
}

bool TRirScrollBar::ShouldDraw(TRect&)
{
    // The base counts nothing, so this is always false unless a subclass counts.
    return TotalCount() > 0;
}

double TRirScrollBar::CalcDelta(int NewPos, int OldPos)
{
    if (NewPos == OldPos)
        return 0;
    const TRect r = ScrollRectangle();
    const int length = FHorizontal ? r.Right - r.Left : r.Bottom - r.Top;
    // A bar too short for a track has no distance to share out among the items.
    if (length <= 0)
        return 0;
    // Shares the track length among all items. For example, 40 items on a 200-pixel track make a
    // 15-pixel move worth 3 items; moving back toward the start gives -3.
    const double delta = static_cast<double>(TotalCount()) * std::abs(NewPos - OldPos) / length;
    return OldPos > NewPos ? -delta : delta;
}

// ---------------------------------------------------------------------------------------------------
// Geometry: horizontal bars lie under the placement rectangle, vertical ones along the inside of its
// right edge.

TRect TRirScrollBar::MainRectangle() const
{
    const TRect& b = FPlacement;
    if (FHorizontal)
        return TRect(b.Left, b.Bottom - 1, b.Right, b.Bottom + FSize);
    return TRect(b.Right - FSize - 1, b.Top, b.Right, b.Bottom);
}

TRect TRirScrollBar::DecRectangle() const
{
    const TRect& b = FPlacement;
    // The decrease button sits at the left or top end, and the increase button at the right or
    // bottom end.
    if (FHorizontal)
        return TRect(b.Left, b.Bottom, b.Left + FSize, b.Bottom + FSize);
    return TRect(b.Right - FSize - 1, b.Top, b.Right, b.Top + FSize);
}

TRect TRirScrollBar::IncRectangle() const
{
    const TRect& b = FPlacement;
    if (FHorizontal)
        return TRect(b.Right - FSize, b.Bottom, b.Right, b.Bottom + FSize);
    return TRect(b.Right - FSize - 1, b.Bottom - FSize, b.Right, b.Bottom);
}

TRect TRirScrollBar::ScrollRectangle() const
{
    // The track is the main strip minus one button length at each end.
    TRect r = MainRectangle();
    if (FHorizontal) {
        r.Left += FSize;
        r.Right -= FSize;
    } else {
        r.Top += FSize;
        r.Bottom -= FSize;
    }
    return r;
}

TRect TRirScrollBar::ThumbRectangle() const
{
    const TRect& b = FPlacement;
    // Thumb edges come from the last drawing. A horizontal thumb narrower than 2 pixels gets one
    // more pixel.
    if (!FHorizontal)
        return TRect(b.Right - FSize, FThumbStart, b.Right, FThumbEnd);
    TRect r(FThumbStart, b.Bottom, FThumbEnd, b.Bottom + FSize);
    if (r.Right - r.Left < 2)
        ++r.Right;
    return r;
}

// ---------------------------------------------------------------------------------------------------
// Mouse and scrolling

void TRirScrollBar::ProcessClick(const TPoint& P)
{
    // FLastPoint serves both as the drag's reference and as the point the repeat timer presses
    // again.
    FLastPoint = P;
    FDraggingThumb = false;
    FDecPressed = false;
    FIncPressed = false;
    // Arrows are tested before the thumb and the track, so an overlapping thumb never takes a
    // click meant for an arrow.
    if (ClickedDec(P)) {
        FDecPressed = true;
        ApplyScroll(-1, true);
    } else if (ClickedInc(P)) {
        FIncPressed = true;
        ApplyScroll(1, true);
    } else if (ClickedThumb(P)) {
        FDraggingThumb = true;
    } else if (PointInRect(MainRectangle(), P)) {
        const int c = AlongBar(P);
        // A track click before the thumb pages back and after it pages forward. Between the
        // thumb's edges nothing happens.
        if (c < FThumbStart)
            ApplyScroll(-DeltaMain(), true);
        else if (c > FThumbEnd)
            ApplyScroll(DeltaMain(), true);
    }
}

void TRirScrollBar::MouseMove(int X, int Y)
{
    if (!FDraggingThumb)
        return;
    const double delta = FHorizontal ? CalcDelta(X, FLastPoint.X) : CalcDelta(Y, FLastPoint.Y);
    // Moves under one item leave FLastPoint as it was. At 0.2 items per pixel, two 3-pixel moves
    // add up to 1.2 and scroll by 1.
    if (std::abs(delta) >= 1) {
        ApplyScroll(delta, false);
        FLastPoint = TPoint(X, Y);
    }
}

void TRirScrollBar::MouseUp()
{
    FDraggingThumb = false;
    FDecPressed = false;
    FIncPressed = false;
    if (FTimer)
        FTimer->SetEnabled(false);
    Repaint();
}

void TRirScrollBar::ApplyScroll(double Delta, bool Timer)
{
    const int p = GetPosition();
    const int m = TotalCount() - CurrentCount();
    double position = 0;
    if (Delta < 0) {
        // Going back can reach position 0 at most. Position 1 with -1 goes to 0, while position 0
        // returns early without firing OnScrolled.
        Delta = std::max(Delta, -static_cast<double>(p));
        if (!(Delta + 1 < p))
            return;
        position = p + Delta;
    } else {
        // Going forward stops at TotalCount - CurrentCount. For example, position 8, step 3 and
        // maximum 10 give 10.
        position = m > p + Delta - 1 ? p + Delta : m;
    }
    // Counts of a layout that no longer matches the list could ask for a place before the first
    // item, which the legend refuses.
    SetPosition(std::max(0, RirRoundPixel(position)));
    DoScroll();
    // Only presses (Timer true) arm the repeat; drags never do.
    if (Timer && AutoRepeat)
        ArmRepeat();
}

void TRirScrollBar::ArmRepeat()
{
    if (!FTimer) {
        FTimer = new TTimer(this);
        FTimer->OnTimer = TNotifyEvent(this, &TRirScrollBar::DoTimer);
    }
    // The first repeat waits InitialDelay milliseconds, with a negative value counting as 0.
    FTimer->SetInterval(static_cast<unsigned>(std::max(0, InitialDelay)));
    FTimer->SetEnabled(true);
}

void TRirScrollBar::DoScroll()
{
    if (OnScrolled)
        OnScrolled(this);
}

void TRirScrollBar::DoTimer(TObject*)
{
    // The chart passes no mouse-up to a tool that was switched off or left it during a press: the
    // press ends here instead of scrolling on.
    if (!Active() || !ParentChart()) {
        MouseUp();
        return;
    }
    // Replaying the press re-arms the timer at InitialDelay, so the interval is shortened
    // afterwards. In this order, every later tick comes at RepeatInterval.
    ProcessClick(FLastPoint);
    if (FTimer && FTimer->Interval() > RepeatInterval)
        FTimer->SetInterval(RepeatInterval);
}
