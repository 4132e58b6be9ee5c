/*
 * Implements the chart panel's 3D canvas, border, shadow and view options, its painting, margins,
 * rounded frame and the broadcast of mouse and view events to listeners. Paint reuses the last
 * drawing while it is valid and the size is unchanged; Invalidate, which does nothing while
 * AutoRepaint is off, marks that drawing stale. Draw sets the canvas window, works out ChartRect
 * from bevels, border and margins, and calls InternalDraw. Stages of a drawing report the areas
 * they cover through CoverBackground, so that the next drawing can leave the background out there.
 * A hole that was neither covered again nor filled through FillBackgroundHole makes Draw draw
 * everything once more.
 */
#include "chart/engine/RirProcs.h"

#include "chart/engine/RestoreBool.h"
#include "chart/engine/RirCanvas3D.h"
#include "platform/rtl/Streaming.h"

#include <algorithm>

// Read by CanClip: they decide whether clipping is used while printing and while drawing to a
// metafile.
bool RirClipWhenPrinting = true;
bool RirClipWhenMetafiling = true;
// While false, EraseBackground erases nothing and the kept drawing stays valid.
bool RirEraseBack = false;
// While printing, DrawPanelBevels draws the bevels and the border-width frame only when this is
// set.
bool PrintRirPanel = false;

namespace {
const char* const kRirUnitsNames[] = {"muPercent", "muPixels"};
} // namespace
// The names follow the order of the two margin units, percent first.
const TEnumInfo RirUnitsNames {kRirUnitsNames, 2};

// ---------------------------------------------------------------------------------------------------
// TCustomPanelNoCaption

KELVANOR_CLASS_IMPL(TCustomPanelNoCaption)

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* AOwner)
    : TCustomPanel(AOwner)
{
}

// ---------------------------------------------------------------------------------------------------
// TCustomRirPanel: construction

KELVANOR_CLASS_IMPL(TCustomRirPanel)

TCustomRirPanel::TCustomRirPanel(TComponent* AOwner)
    : TCustomPanelNoCaption(AOwner)
{
    // Property changes made while the panel is built must not ask for paints.
    AutoRepaint = false;
    Listeners = new TRirEventListeners;
    // The panel keeps its position and starts 400 by 250 pixels.
    SetBounds(Left(), Top(), 400, 250);
    ZOrderEnabled = true;
    FView3D = true;
    // The 3D canvas draws onto the control's own canvas, which also keeps the last drawing for
    // Paint.
    PanelCanvas = TCustomPanelNoCaption::Canvas();
    FView3DOptions = std::make_unique<TView3DOptions>(this);
    auto* canvas = new TRirCanvas3D;
    canvas->SetCanvas(PanelCanvas);
    Canvas = canvas;
    // MouseLeave restores this cursor after tools have changed it.
    SavedCursor = Cursor();
    PanningState = new TZoomPanning;
    // Shadow and border changes reach the panel through CanvasChanged, which invalidates it.
    FShadow = std::make_unique<TRirShadow>(TNotifyEvent(this, &TCustomRirPanel::CanvasChanged));
    FBorder = std::make_unique<TChartHiddenPen>(TNotifyEvent(this, &TCustomRirPanel::CanvasChanged));
    FBorder->SetEndStyle(esFlat);
    FBorder->DefaultEndStyle = esFlat;
    AutoRepaint = true;
}

TCustomRirPanel::~TCustomRirPanel()
{
    // Marks the panel as destroying, so BroadcastRirEvent tells no listener during teardown.
    Destroying();
    // Objects freed below may call Invalidate, which does nothing while AutoRepaint is off.
    AutoRepaint = false;
    TCanvas3D* canvas = Canvas;
    // Canvas is emptied before the delete, so code run meanwhile finds no canvas; BufferedDisplay
    // and Monochrome check for that.
    Canvas = nullptr;
    delete canvas;
    FBorder.reset();
    FShadow.reset();
    FView3DOptions.reset();
    delete PanningState;
    PanningState = nullptr;
    if (Listeners) {
        // Only the list is freed; Clear drops the pointers without freeing the listeners.
        Listeners->Clear();
        delete Listeners;
        Listeners = nullptr;
    }
}

void TCustomRirPanel::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TCustomRirPanel*>(Source);
    if (!src) {
        // Any source that is not a chart panel goes to the base class.
        TCustomPanelNoCaption::Assign(Source);
        return;
    }
    FBorder->Assign(src->FBorder.get());
    SetBorderRound(src->FBorderRound);
    // Buffered display and monochrome are kept by the canvas, so they are copied through the
    // setters.
    SetBufferedDisplay(src->BufferedDisplay());
    PrintMargins = src->PrintMargins;
    FPrintProportional = src->FPrintProportional;
    PrintShrinkPercent = src->PrintShrinkPercent;
    std::copy(std::begin(src->FMargins), std::end(src->FMargins), std::begin(FMargins));
    FMarginUnits = src->FMarginUnits;
    SetMonochrome(src->Monochrome());
    FShadow->Assign(src->FShadow.get());
    FView3D = src->FView3D;
    FView3DOptions->Assign(src->FView3DOptions.get());
    SetColor(src->Color());
}

void TCustomRirPanel::ReadBorderStyle(TReader* Reader)
{
    // Any identifier other than bsSingle hides the border.
    FBorder->SetVisible(SameText(Reader->ReadIdent(), "bsSingle"));
}

void TCustomRirPanel::DefineProperties(TFiler* Filer)
{
    TCustomPanelNoCaption::DefineProperties(Filer);
    // Older streams kept the frame as a border style; it is read into Border and never written.
    Filer->DefineProperty(
        "BorderStyle", [this](TReader* Reader) { ReadBorderStyle(Reader); }, nullptr, false);
}

void TCustomRirPanel::Loaded()
{
    TCustomPanelNoCaption::Loaded();
    SavedCursor = Cursor();
    // SetBorderRound does not shape the window while loading, so the region is applied once
    // loading ends.
    if (FBorderRound > 0)
        ApplyBorderRound();
}

// ---------------------------------------------------------------------------------------------------
// Painting

TColor TCustomRirPanel::GetBackColor()
{
    return Color();
}

void TCustomRirPanel::InternalDraw(const TRect&)
{
}

void TCustomRirPanel::CanvasChanged(TObject*)
{
    Invalidate();
}

void TCustomRirPanel::Paint()
{
    // Printing draws through Draw with the printer's canvas, not through Paint.
    if (Printing)
        return;
    // The control's canvas keeps the last drawing and everything drawn on it since (zoom rectangle,
    // segments added while AutoRepaint is off): a paint of an unchanged chart shows it as it is.
    if (FSurfaceValid && FSurfaceSize == TSize(Width(), Height()))
        return;
    // Marked stale before drawing, so a drawing that raises is made again at the next paint.
    FSurfaceValid = false;
    // When the canvas can put back its buffered bitmap, no new drawing is made.
    if (!Canvas->ReDrawBitmap())
        Draw();
    FSurfaceValid = true;
    FSurfaceSize = TSize(Width(), Height());
}

void TCustomRirPanel::EraseBackground()
{
    if (RirEraseBack) {
        TCustomPanelNoCaption::EraseBackground();
        // The erase overwrote the kept drawing, so the next Paint draws again.
        FSurfaceValid = false;
    }
}

void TCustomRirPanel::Draw()
{
    // Also when the drawing raises: a later drawing elsewhere must not take the panel's canvas.
    TRestoreBool own(FDrawingOwnCanvas, true);
    const TRect bounds = ClientRect();
    // The background is left out where the last drawing covered it; should a stage of this one
    // neither cover nor fill it (its layout changed), the drawing is made again whole.
    const bool sameBounds = FHoleBounds == bounds;
    // Only after a drawing of the same bounds are the areas that it covered left out; a resize
    // starts with no holes.
    FHoleBounds = bounds;
    for (THole& h : FHoles) {
        // What the last drawing covered (next) becomes this drawing's hole (now); covered tells
        // whether this drawing covers it again.
        h.now = sameBounds ? h.next : TRect();
        h.next = TRect();
        h.covered = false;
    }
    // Clears both holes when Draw returns or raises, so CoverBackground and FillBackgroundHole
    // find none between drawings.
    struct THoleScope {
        THole* holes;
        ~THoleScope()
        {
            for (int i = 0; i < 2; ++i)
                holes[i].now = TRect();
        }
    } scope {FHoles};
    Draw(PanelCanvas, bounds);
    // A hole is open when it was left out but neither covered again nor filled.
    const auto open = [](const THole& h) { return !h.now.IsEmpty() && !h.covered; };
    if (open(FHoles[0]) || open(FHoles[1])) {
        // With no holes the second drawing fills the whole background; its covers still set next
        // for the drawing after it.
        for (THole& h : FHoles)
            h = THole();
        Draw(PanelCanvas, bounds);
    }
}

bool TKeptDrawing::PutBack(HDC dc, const std::string& Key) const
{
    // The kept pixels are put back only for a non-empty key equal to the key they were kept under.
    return dc && !Key.empty() && Key == FKey && FPixels.Put(*dc);
}

void TKeptDrawing::Drawn(HDC dc, const std::string& Key, bool CanKeep, const TRect& Area)
{
    // Kept once the part showed the same twice in a row: one that changes at every drawing costs
    // no copies.
    if (dc && !Key.empty() && Key == FLastKey && CanKeep && FPixels.Take(*dc, Area)) {
        FKey = Key;
        FArea = Area;
    } else {
        FPixels.Clear();
        FKey.clear();
    }
    // The key is kept either way. For example, drawings with keys "A" then "A" keep the pixels at
    // the second one, while "A", "B", "A" keep none.
    FLastKey = Key;
}

void TCustomRirPanel::CoverBackground(const TRect& Area, TBackgroundCover Which)
{
    // Covers count only while Draw paints the panel's own canvas; drawing to other canvases leaves
    // the holes alone.
    if (!FDrawingOwnCanvas || Area.IsEmpty())
        return;
    THole& h = FHoles[Which];
    // The hole counts as covered only when Area contains it whole.
    if (!h.now.IsEmpty() && Area.Left <= h.now.Left && Area.Top <= h.now.Top && Area.Right >= h.now.Right
        && Area.Bottom >= h.now.Bottom)
        h.covered = true;
    // The last cover of each kind becomes that kind's hole in the next drawing.
    h.next = Area;
}

void TCustomRirPanel::FillBackgroundHole(TBackgroundCover Which)
{
    THole& h = FHoles[Which];
    if (h.now.IsEmpty() || h.covered)
        return;
    const TRect area = h.now;
    // No longer left out: the fill reaches it now.
    h.now = TRect();
    // When the fill fails the hole stays open, and Draw then draws everything again.
    if (!FillBackgroundArea(area))
        h.now = area;
}

TRect TCustomRirPanel::CalcChartRectFromMargins() const
{
    int w = 0, h = 0;
    RectSize(DrawBounds, w, h);
    // The frame's width: border width, one bevel width for each bevel present, and the pen width
    // of a visible border.
    int b = BorderWidth();
    if (BevelInner() != bvNone)
        b += BevelWidth();
    if (BevelOuter() != bvNone)
        b += BevelWidth();
    if (FBorder->Visible())
        b += FBorder->Width();
    int m[4];
    for (int i = 0; i < 4; ++i) {
        if (FMarginUnits == muPercent) {
            // Left and right margins (0 and 2) are taken from the width, top and bottom (1 and 3)
            // from the height; 64-bit math keeps Margin times size from overflowing.
            const long long size = (i % 2 == 0) ? w : h;
            // For example, a left margin of 10 with a width of 400 gives 40 pixels; the result is
            // truncated.
            m[i] = static_cast<int>(FMargins[i] * size / 100);
        } else {
            m[i] = FMargins[i];
        }
    }
    if (FDrawingOwnCanvas) {
        // Control margins apply only while drawing the panel's own canvas, not on prints or
        // copies.
        m[0] += FControlMargins.Left;
        m[1] += FControlMargins.Top;
        m[2] += FControlMargins.Right;
        m[3] += FControlMargins.Bottom;
    }
    return TRect(DrawBounds.Left + b + m[0], DrawBounds.Top + b + m[1], DrawBounds.Right - b - m[2],
        DrawBounds.Bottom - b - m[3]);
}

void TCustomRirPanel::Draw(TCanvas* UserCanvas, const TRect& UserRect)
{
    // InitWindow prepares the canvas for UserCanvas and returns the bounds to draw within.
    DrawBounds = Canvas->InitWindow(UserCanvas, FView3DOptions.get(), Color(), FView3D, UserRect);
    ChartRect = CalcChartRectFromMargins();
    // Margins can leave an empty or inverted rectangle, so it is clamped before InternalDraw uses
    // it.
    ReCalcWidthHeight();
    InternalDraw(DrawBounds);
    // Shows the finished image on UserCanvas.
    Canvas->ShowImage(UserCanvas, PanelCanvas, UserRect);
}

void TCustomRirPanel::ReCalcWidthHeight()
{
    // ChartRect never starts left of or above DrawBounds.
    if (ChartRect.Left < DrawBounds.Left)
        ChartRect.Left = DrawBounds.Left;
    if (ChartRect.Top < DrawBounds.Top)
        ChartRect.Top = DrawBounds.Top;
    // An inverted rectangle becomes one pixel wide (Left 100, Right 90 gives Right 101); a zero
    // width takes the panel's whole width.
    if (ChartRect.Right < ChartRect.Left)
        ChartRect.Right = ChartRect.Left + 1;
    else if (ChartRect.Right == ChartRect.Left)
        ChartRect.Right = ChartRect.Left + Width();
    if (ChartRect.Bottom < ChartRect.Top)
        ChartRect.Bottom = ChartRect.Top + 1;
    else if (ChartRect.Bottom == ChartRect.Top)
        ChartRect.Bottom = ChartRect.Top + Height();
    RectSize(ChartRect, ChartRectWidth, ChartRectHeight);
    RectCenter(ChartRect, ChartRectCenterX, ChartRectCenterY);
}

void TCustomRirPanel::Invalidate()
{
    // While AutoRepaint is off nothing is marked stale, so Paint keeps showing what has been drawn
    // since.
    if (!AutoRepaint)
        return;
    // FChanges counts the invalidations.
    ++FChanges;
    if (Canvas)
        Canvas->Invalidate();
    FSurfaceValid = false;
    TCustomPanelNoCaption::Invalidate();
}

void TCustomRirPanel::Repaint()
{
    // Marks the drawing stale first, so the base repaint draws it again rather than showing the
    // kept one.
    Invalidate();
    TCustomPanelNoCaption::Repaint();
}

TRect TCustomRirPanel::GetRectangle()
{
    // Without a parent there is no client area, so the panel's own size is used.
    if (!Parent())
        return TRect(0, 0, Width(), Height());
    return ClientRect();
}

void TCustomRirPanel::Resized()
{
    // While loading, Loaded applies the region instead.
    if (!ComponentState().Contains(csLoading) && FBorderRound > 0)
        ApplyBorderRound();
    // A new size is a new drawing.
    Invalidate();
    TCustomPanelNoCaption::Resized();
}

void TCustomRirPanel::ColorChanged()
{
    Invalidate();
}

void TCustomRirPanel::SysColorChange()
{
    Invalidate();
}

// ---------------------------------------------------------------------------------------------------
// Typed setters

void TCustomRirPanel::SetIntegerProperty(int& Field, int Value)
{
    // The typed setters invalidate only when the value really changes.
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetBooleanProperty(bool& Field, bool Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetColorProperty(TColor& Field, TColor Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetDoubleProperty(double& Field, double Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetStringProperty(AnsiString& Field, const AnsiString& Value)
{
    if (Field != Value) {
        Field = Value;
        Invalidate();
    }
}

// ---------------------------------------------------------------------------------------------------
// Properties

int TCustomRirPanel::GetMargin(int Index) const
{
    // Indexes outside 0..3 read as 0; SetMargin ignores them.
    return (Index >= 0 && Index < 4) ? FMargins[Index] : 0;
}

void TCustomRirPanel::SetMargin(int Index, int Value)
{
    if (Index >= 0 && Index < 4)
        SetIntegerProperty(FMargins[Index], Value);
}

void TCustomRirPanel::SetControlMargins(const TRect& Value)
{
    if (!(FControlMargins == Value)) {
        FControlMargins = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetMarginUnits(TRirUnits Value)
{
    if (FMarginUnits != Value) {
        FMarginUnits = Value;
        Invalidate();
    }
}

void TCustomRirPanel::SetView3D(bool Value)
{
    if (FView3D == Value)
        return;
    FView3D = Value;
    Invalidate();
    // Listeners hear of the switch after the panel has been invalidated.
    TRirView3DEvent event;
    BroadcastRirEvent(&event);
}

void TCustomRirPanel::SetView3DOptions(TView3DOptions* Value)
{
    // The values are copied into the panel's own options; the caller keeps Value.
    FView3DOptions->Assign(Value);
}

void TCustomRirPanel::SetShadow(TRirShadow* Value)
{
    FShadow->Assign(Value);
}

void TCustomRirPanel::SetBorder(TChartHiddenPen* Value)
{
    FBorder->Assign(Value);
}

TBorderStyle TCustomRirPanel::GetBorderStyle() const
{
    // The border style is kept as the visibility of Border.
    return FBorder->Visible() ? bsSingle : bsNone;
}

void TCustomRirPanel::SetBorderStyle(TBorderStyle Value)
{
    FBorder->SetVisible(Value == bsSingle);
}

bool TCustomRirPanel::BufferedDisplay() const
{
    // False while there is no canvas.
    return Canvas && Canvas->GetUseBuffer();
}

void TCustomRirPanel::SetBufferedDisplay(bool Value)
{
    if (Canvas)
        Canvas->SetUseBuffer(Value);
}

bool TCustomRirPanel::Monochrome() const
{
    return Canvas && Canvas->GetMonochrome();
}

void TCustomRirPanel::SetMonochrome(bool Value)
{
    if (Canvas)
        Canvas->SetMonochrome(Value);
}

void TCustomRirPanel::SetBorderRound(int Value)
{
    if (FBorderRound == Value)
        return;
    FBorderRound = Value;
    if (!ComponentState().Contains(csLoading))
        ApplyBorderRound();
}

void TCustomRirPanel::ApplyBorderRound()
{
    // A panel without a parent has no window to shape; Loaded and Resized apply the region later.
    if (!Parent() || RegionBusy)
        return;
    // Shaping the window can resize it, which applies the region again.
    RegionBusy = true;
    try {
        // Values below 1 give a region with no rounding.
        SetRoundRegion(FBorderRound >= 1 ? FBorderRound : 0);
    } catch (...) {
        // Cleared again before rethrowing, so a failure does not block later calls.
        RegionBusy = false;
        throw;
    }
    RegionBusy = false;
}

void TCustomRirPanel::SetInternalCanvas(TCanvas3D* NewCanvas)
{
    if (!NewCanvas)
        return;
    // The new canvas is bound to the panel's canvas before it takes the old canvas's settings.
    NewCanvas->SetCanvas(PanelCanvas);
    if (Canvas) {
        const bool old = AutoRepaint;
        // Taking the settings must not invalidate once per property.
        AutoRepaint = false;
        NewCanvas->Assign(Canvas);
        AutoRepaint = old;
        // The panel owns its canvas: the old one is freed, and NewCanvas is kept and freed by the
        // panel.
        delete Canvas;
    }
    Canvas = NewCanvas;
    FSurfaceValid = false;
    if (AutoRepaint)
        Repaint();
}

void TCustomRirPanel::SetBrushCanvas(TColor AColor, TChartBrush* ABrush, TColor ABackColor)
{
    TColor color = AColor;
    // A hatch in the colour of the background would vanish.
    if (ABrush->Style() != bsSolid && AColor == ABackColor)
        color = ABackColor == clBlack ? clWhite : clBlack;
    Canvas->AssignBrushColor(ABrush, color, ABackColor);
}

TPoint TCustomRirPanel::GetCursorPos() const
{
    return ScreenToClient(MouseCursorPos());
}

bool TCustomRirPanel::CanClip()
{
    // A canvas that supports full rotation never clips.
    if (Canvas->GetSupportsFullRotation())
        return false;
    const bool metafiling = Canvas->DrawingToMetafile;
    // Screen drawing clips; printing and metafile drawing clip only as RirClipWhenPrinting and
    // RirClipWhenMetafiling allow.
    return (!Printing && !metafiling) || (Printing && RirClipWhenPrinting)
        || (metafiling && RirClipWhenMetafiling);
}

bool TCustomRirPanel::IsScreenHighColor()
{
    // Every surface of this platform (screen, bitmaps, printer pages) has at least 24 bits per pixel.
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Mouse and listeners

void TCustomRirPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Cleared before listeners hear the event, so one of them can set it to stop the broadcast.
    MouseCancelled = false;
    TCustomPanelNoCaption::MouseDown(Button, Shift, X, Y);
    BroadcastMouseEvent(meDown, Button, Shift, X, Y);
}

void TCustomRirPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomPanelNoCaption::MouseUp(Button, Shift, X, Y);
    BroadcastMouseEvent(meUp, Button, Shift, X, Y);
}

void TCustomRirPanel::MouseMove(TShiftState Shift, int X, int Y)
{
    MouseCancelled = false;
    TCustomPanelNoCaption::MouseMove(Shift, X, Y);
    // Moves are not broadcast in design mode, and always report mbLeft as the button.
    if (Listeners && Listeners->Count() > 0 && !ComponentState().Contains(csDesigning))
        BroadcastMouseEvent(meMove, mbLeft, Shift, X, Y);
}

void TCustomRirPanel::DblClick()
{
    MouseCancelled = false;
    TCustomPanelNoCaption::DblClick();
    // A listener cancelled the double click: Abort ends it silently.
    if (MouseCancelled)
        Abort();
}

void TCustomRirPanel::MouseLeave()
{
    SetCursor(SavedCursor);
    if (PanningState)
        PanningState->Active = false;
    TCustomPanelNoCaption::MouseLeave();
}

void TCustomRirPanel::BroadcastMouseEvent(
    TRirMouseEventKind Kind, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (!Listeners || Listeners->Count() == 0)
        return;
    TRirMouseEvent event;
    event.Event = Kind;
    event.Button = Button;
    event.Shift = Shift;
    event.X = X;
    event.Y = Y;
    BroadcastRirEvent(&event);
}

TRirEvent* TCustomRirPanel::BroadcastRirEvent(TRirEvent* Event)
{
    if (ComponentState().Contains(csDestroying) || !Listeners)
        return Event;
    Event->Sender = this;
    // Only mouse events can stop the broadcast early.
    const bool mouse = dynamic_cast<TRirMouseEvent*>(Event) != nullptr;
    // A listener may remove itself (or others) while it is told: the count is read again each time.
    for (int i = 0; i < Listeners->Count(); ++i) {
        if (IRirEventListener* listener = Listeners->Get(i))
            listener->RirEvent(Event);
        // No listener after the one that cancelled is told.
        if (mouse && MouseCancelled)
            break;
    }
    return Event;
}

void TCustomRirPanel::RemoveListener(IRirEventListener* Listener)
{
    if (Listeners)
        Listeners->Remove(Listener);
}

// ---------------------------------------------------------------------------------------------------
// Bevels

void TCustomRirPanel::DrawPanelBevels(TRect& Rect)
{
    // The frame is drawn on the front plane, over the 3D drawing.
    Canvas->FrontPlaneBegin();
    Canvas->Brush->SetStyle(bsClear);
    if (FBorder->Visible()) {
        Canvas->AssignVisiblePen(FBorder.get());
        const bool smallDots = FBorder->SmallDots();
        // For example, a width-6 pen: n is 5, so Left and Top move in by 3, m is 2 and Right and
        // Bottom move in by 2; after the rectangle, n grows to 3 and Rect shrinks by 3 on each
        // side.
        int n = smallDots ? 1 : FBorder->Width() - 1;
        // A wide pen is centred on its line: move the line in so that the whole pen shows.
        if (!smallDots && n > 0) {
            const int half = (n + 1) / 2;
            Rect.Left += half;
            Rect.Top += half;
            int m = n / 2;
            if (m % 2 == 1)
                --m;
            Rect.Right -= m;
            Rect.Bottom -= m;
            n = m;
        }
        if (FBorderRound > 0) {
            // The rounded frame is drawn one pixel inside the right and bottom edges.
            --Rect.Right;
            --Rect.Bottom;
            Canvas->RoundRect(Rect, FBorderRound, FBorderRound);
        } else {
            Canvas->Rectangle(Rect);
            if (!smallDots)
                ++n;
        }
        Rect = TRect(Rect.Left + n, Rect.Top + n, Rect.Right - n, Rect.Bottom - n);
    }
    // When printing, the bevels and frame appear only if PrintRirPanel is set.
    if (!Printing || PrintRirPanel) {
        Canvas->Pen->SetStyle(psSolid);
        Canvas->Pen->SetWidth(1);
        Canvas->Pen->SetMode(pmCopy);
        // Outer bevel, then the border-width frame in the panel colour, then the inner bevel,
        // going inwards.
        DrawBevel(Canvas, BevelOuter(), Rect, BevelWidth(), FBorderRound);
        if (BorderWidth() > 0)
            Canvas->Frame3D(Rect, Color(), Color(), BorderWidth());
        DrawBevel(Canvas, BevelInner(), Rect, BevelWidth(), FBorderRound);
    }
    Canvas->FrontPlaneEnd();
}
