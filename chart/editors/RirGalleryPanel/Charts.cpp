// The miniatures: their fixed small look, focus and hover looks, the anti-aliased copy and the
// sub-gallery arrow.

#include "chart/editors/RirGalleryPanel.h"

#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirGradient.h"

#include <algorithm>
#include <memory>

// Gives each miniature a fixed small look and hooks its drawing events. ChartBeforeDraw clears the
// label bounds and AxisDrawLabel gathers where each axis label lands. ChartAfterDraw then does one
// of two things: with Smooth it paints a half-size copy of a double-size drawing over the chart,
// and otherwise, if the box or labels left the miniature, it draws the chart again with wider
// margins. DrawFitted does the widening for both paths and keeps what it found for each size in a
// TFit. Focus and UnFocus switch the gradient, bevel, title font and rotation, and the focused
// miniature also gets the sub-gallery arrow, whose square decides whether a mouse-down opens the
// pop-up; TChartList owns and frees the miniatures.
KELVANOR_CLASS_IMPL(TGalleryChart)
KELVANOR_CLASS_IMPL(TChartList)

namespace {
constexpr TColor GalleryNavy = static_cast<TColor>(0x800000); // RGB 0, 0, 128
constexpr TColor GalleryGray = static_cast<TColor>(0x808080);
constexpr TColor GallerySilver = static_cast<TColor>(0xC0C0C0);
} // namespace

TGalleryChart::TGalleryChart(TComponent* AOwner)
    : TCustomChart(AOwner)
{
    if (Legend())
        Legend()->SetVisible(false);
    LeftAxis()->SetLabels(false);
    BottomAxis()->SetLabels(false);
    Title()->Font()->SetColor(GalleryNavy);
    TView3DOptions* v = View3DOptions();
    v->SetOrthogonal(false);
    v->SetZoom(90);
    v->SetPerspective(55);
    // When the owner is not a gallery panel, or its FocusRotation is off, rotation and elevation
    // keep the chart's own values.
    auto* panel = dynamic_cast<TChartGalleryPanel*>(AOwner);
    if (panel && panel->FocusRotation()) {
        v->SetRotation(335);
        v->SetElevation(350);
    }
    Set3DPercent(100);
    SetClipPoints(false);
    Frame()->SetVisible(false);
    SetBevelWidth(2);
    SetBevelOuter(bvNone);
    for (TChartWall* wall : {LeftWall(), BottomWall()}) {
        wall->SetColor(clWhite);
        wall->SetSize(4);
        wall->Pen()->SetColor(GalleryGray);
    }
    // Every drawing resets the label bounds before it starts and runs the smooth or fitted redraw
    // and the arrow after it ends.
    OnBeforeDrawChart = TNotifyEvent(this, &TGalleryChart::ChartBeforeDraw);
    OnAfterDraw = TNotifyEvent(this, &TGalleryChart::ChartAfterDraw);
    // The 3-D view brings the far labels nearer one another: half a label's width of room between
    // two on the bottom axis, a third of its height on the left one keep them apart and readable
    // at the miniature's size.
    BottomAxis()->SetLabelsSeparation(50);
    LeftAxis()->SetLabelsSeparation(30);
    // Both axes report each label here; AxisDrawLabel only measures it and never moves, changes or
    // suppresses it.
    LeftAxis()->OnDrawLabel = TAxisDrawLabelEvent(this, &TGalleryChart::AxisDrawLabel);
    BottomAxis()->OnDrawLabel = TAxisDrawLabelEvent(this, &TGalleryChart::AxisDrawLabel);
}

TChartGalleryPanel* TGalleryChart::GalleryPanel() const
{
    // Null when the owner is not a TChartGalleryPanel; every caller in this file checks for that.
    return dynamic_cast<TChartGalleryPanel*>(Owner());
}

void TGalleryChart::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    // Turning smooth off hides the labels again, because CreateSmoothPicture turns them on for the
    // double-size drawing and leaves them on.
    if (!FSmooth) {
        LeftAxis()->SetLabels(false);
        BottomAxis()->SetLabels(false);
    }
    Invalidate();
}

bool TGalleryChart::IsFocused() const
{
    // The visible gradient is the focus mark: Focus shows it and UnFocus hides it, so no separate
    // flag is kept.
    return GradientField() && GradientField()->Visible();
}

void TGalleryChart::Focus()
{
    TChartGalleryPanel* panel = GalleryPanel();
    TRirGradient* g = Gradient();
    g->SetDirection(gdFromTopLeft);
    g->SetStartColor(GallerySilver);
    g->SetEndColor(clWhite);
    g->SetVisible(true);
    // With FocusRotation the focused miniature turns to 345 from the resting 335, and its first
    // series is told the panel's 3-D setting again.
    if (panel && panel->FocusRotation()) {
        View3DOptions()->SetRotation(345);
        if (SeriesCount() > 0)
            GetSeries(0)->GalleryChanged3D(panel->View3D());
    }
    Title()->Font()->SetStyle(TFontStyles {fsBold});
    Title()->Font()->SetColor(clBlack);
    Title()->Font()->SetSize(9);
    SetBevelOuter(bvRaised);
    // Keyboard focus is only moved while the control is showing, since a hidden window control
    // cannot take it.
    if (Showing())
        SetFocus();
}

void TGalleryChart::UnFocus()
{
    // Nothing is undone when the gradient is already hidden, so the repeated calls from
    // ShowSelectedChart and ClearSelection leave such miniatures untouched.
    if (!IsFocused())
        return;
    Gradient()->SetVisible(false);
    SetBevelOuter(bvNone);
    Title()->Font()->SetStyle(TFontStyles {});
    Title()->Font()->SetColor(GalleryNavy);
    Title()->Font()->SetSize(GetDefaultFontSize);
    TChartGalleryPanel* panel = GalleryPanel();
    if (panel && panel->FocusRotation())
        View3DOptions()->SetRotation(335);
}

void TGalleryChart::DrawHoverFrame(bool Raised)
{
    // Disabled miniatures, marked by the no-drop cursor, never get a frame drawn or erased.
    if (Cursor() == crNoDrop)
        return;
    // Draws straight onto the control's canvas, outside the chart's own drawing. Raised paints a
    // light top-left and a dark bottom-right edge; not raised paints both edges in the background
    // color, which erases the frame.
    TCanvas* c = TCustomControl::Canvas();
    const TRect r = ClientRect();
    const TColor topLeft = Raised ? clWhite : Color();
    const TColor bottomRight = Raised ? GalleryGray : Color();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(topLeft);
    // Right and bottom edges sit at Right - 1 and Bottom - 1, the last pixels inside the client
    // rectangle.
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen()->SetColor(bottomRight);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
}

void TGalleryChart::MouseEntered()
{
    TCustomChart::MouseEntered();
    FMouseInside = true;
    DrawHoverFrame(true);
}

void TGalleryChart::MouseLeft()
{
    TCustomChart::MouseLeft();
    // Only a frame that this miniature drew on enter is erased, so a leave without an enter paints
    // nothing.
    if (FMouseInside)
        DrawHoverFrame(false);
    FMouseInside = false;
}

void TGalleryChart::MouseLeave()
{
    TCustomChart::MouseLeave();
}

void TGalleryChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The flag is set here, before the click reaches the panel; SelectChart reads it and clears
    // it. Only a left click on a focused miniature's arrow sets it, and only while the panel shows
    // sub-galleries.
    if (TChartGalleryPanel* panel = GalleryPanel())
        panel->FArrowClicked
            = Button == mbLeft && IsFocused() && panel->DisplaySub() && PointInSubArrow(X, Y);
    TCustomChart::MouseDown(Button, Shift, X, Y);
}

TPoint TGalleryChart::SubArrowOrigin() const
{
    // Starts 4 pixels from the left at the bottom edge and moves inward past a visible frame and a
    // shadow, whose widths count half in smooth mode. Example: height 80, frame 2, shadow 3 gives
    // (6, 75) plain and (5, 78) smooth.
    const int half = FSmooth ? 2 : 1;
    int x = 4;
    int y = Height();
    if (Frame()->Visible()) {
        x += Frame()->Width() / half;
        y -= Frame()->Width() / half;
    }
    if (Shadow()->GetSize() >= 1)
        y -= Shadow()->GetSize() / half;
    return TPoint(x, y);
}

bool TGalleryChart::PointInSubArrow(int X, int Y) const
{
    const TPoint o = SubArrowOrigin();
    // The test is inclusive on every edge, so the square spans 13 pixels each way above and to the
    // right of the origin.
    return X >= o.X && X <= o.X + 12 && Y >= o.Y - 12 && Y <= o.Y;
}

void TGalleryChart::DrawSubArrow()
{
    const TPoint o = SubArrowOrigin();
    TCanvas* c = Canvas->Canvas;
    // The triangle is filled with a clear pen in not-xor mode with a black brush, which inverts
    // the pixels under it.
    c->Pen()->SetStyle(psClear);
    c->Pen()->SetMode(pmNotXor);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    const TPoint p[3] = {TPoint(o.X, o.Y - 8), TPoint(o.X + 7, o.Y - 8), TPoint(o.X + 3, o.Y - 4)};
    c->Polygon(p, 3);
    // Pen mode and style are put back so later drawing on this canvas is unaffected.
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetStyle(psSolid);
}

void TGalleryChart::AxisDrawLabel(TChartAxis*, int& X, int& Y, int& Z, AnsiString& Text, bool& DrawLabel)
{
    // Grows FLabels by the screen rectangle that each label will cover, using the label's 3-D
    // position, its text width, the canvas alignment and its line count.
    if (!DrawLabel || !Canvas)
        return;
    // The axis writes the label's first line one line below the point it reports, at depth Z.
    const int f = Canvas->GetFontHeight();
    int lines = 1;
    // Counts each CR and each LF not preceded by a CR, so "a\r\nb" gives 2 lines. The last
    // character is never checked, so a trailing break adds no line.
    for (int i = 1; i < Text.Length(); ++i)
        lines += Text[i] == '\r' || (Text[i] == '\n' && (i == 1 || Text[i - 1] != '\r'));
    const TPoint p = Canvas->Calculate3DPosition(X, Y + f, Z);
    const int w = Canvas->TextWidth(Text);
    const int align = Canvas->GetTextAlign();
    int left = p.X;
    if ((align & TA_CENTER) == TA_CENTER)
        left -= w / 2;
    else if (align & TA_RIGHT)
        left -= w;
    // With bottom alignment the reported point is the label's bottom, so its top is one font
    // height above it.
    const int top = (align & TA_BOTTOM) ? p.Y - f : p.Y;
    const TRect r(left, top, left + w, top + lines * f);
    if (FLabels.IsEmpty())
        FLabels = r;
    else
        FLabels = TRect(std::min(FLabels.Left, r.Left), std::min(FLabels.Top, r.Top),
            std::max(FLabels.Right, r.Right), std::max(FLabels.Bottom, r.Bottom));
}

TRect TGalleryChart::DrawnBox() const
{
    // Projects the chart rectangle's corners at depth 0 and at DepthOffsetX and returns their
    // bounding box. In 2-D both depths are 0, so the four front corners are visited twice. Without
    // a canvas the box is empty.
    if (!Canvas)
        return TRect();
    TRect box(ChartRect.Left, ChartRect.Top, ChartRect.Left, ChartRect.Top);
    bool first = true;
    for (const int z : {0, View3D() ? DepthOffsetX : 0})
        for (const int x : {ChartRect.Left, ChartRect.Right})
            for (const int y : {ChartRect.Top, ChartRect.Bottom}) {
                const TPoint p = Canvas->Calculate3DPosition(x, y, z);
                if (first)
                    box = TRect(p.X, p.Y, p.X, p.Y);
                first = false;
                box.Left = std::min(box.Left, p.X);
                box.Top = std::min(box.Top, p.Y);
                box.Right = std::max(box.Right, p.X);
                box.Bottom = std::max(box.Bottom, p.Y);
            }
    return box;
}

TRect TGalleryChart::Overflow(int AWidth, int AHeight, int Top) const
{
    TRect reach = DrawnBox();
    if (!FLabels.IsEmpty())
        reach = TRect(std::min(reach.Left, FLabels.Left), std::min(reach.Top, FLabels.Top),
            std::max(reach.Right, FLabels.Right), std::max(reach.Bottom, FLabels.Bottom));
    // One pixel of room keeps the last row and column of a label clear of the edge.
    return TRect(std::max(0, 1 - reach.Left), std::max(0, Top - reach.Top),
        std::max(0, reach.Right - (AWidth - 1)), std::max(0, reach.Bottom - (AHeight - 1)));
}

void TGalleryChart::SetAllMargins(const int (&Margins)[4])
{
    SetMarginLeft(Margins[0]);
    SetMarginTop(Margins[1]);
    SetMarginRight(Margins[2]);
    SetMarginBottom(Margins[3]);
}

TBitmap* TGalleryChart::DrawFitted(int Scale, const int (&Base)[4], int Top, TFit& Fit)
{
    const int w = Scale * Width();
    const int h = Scale * Height();
    // Fit is reset whenever the size changes, so the extra margins found for one size are never
    // applied at another.
    if (Fit.Width != w || Fit.Height != h)
        Fit = TFit {w, h, {0, 0, 0, 0}};
    // The caller's margins are put back on both exit paths; only the drawings made here use the
    // grown ones.
    const int old[4] = {MarginLeft(), MarginTop(), MarginRight(), MarginBottom()};
    const bool wasDrawingSmooth = FDrawingSmooth;
    // FDrawingSmooth is held for each drawing made here so that ChartAfterDraw does not start
    // another smooth or fitted pass.
    FDrawingSmooth = true;
    std::unique_ptr<TBitmap> picture;
    try {
        // The 3-D view turns the chart away from the rectangle the margins give it, and its labels
        // go with it: where they leave the picture the margins grow by as much and it is drawn
        // again, a few times at most; the margins found serve the next drawings of this size.
        for (int pass = 0; pass < 4; ++pass) {
            int margins[4];
            for (int i = 0; i < 4; ++i)
                margins[i] = std::min(Base[i] + Fit.Extra[i], 60);
            SetAllMargins(margins);
            picture.reset(RirCreateBitmap(Color(), TRect(0, 0, w, h), pf24bit));
            const TRect over = Overflow(w, h, Top);
            const int by[4] = {over.Left, over.Top, over.Right, over.Bottom};
            bool fits = true;
            for (int i = 0; i < 4; ++i)
                if (by[i] > 0) {
                    fits = false;
                    const int size = i % 2 == 0 ? w : h;
                    // Grows by the overflow as a percent of that side, rounded up: 7 pixels over
                    // on a picture 160 wide adds (700 + 159) / 160 = 5.
                    Fit.Extra[i] += (by[i] * 100 + size - 1) / size;
                }
            // After four passes the last picture is returned even if it still overflows, and Fit
            // keeps the grown margins for the next call.
            if (fits)
                break;
        }
    } catch (...) {
        SetAllMargins(old);
        FDrawingSmooth = wasDrawingSmooth;
        throw;
    }
    SetAllMargins(old);
    FDrawingSmooth = wasDrawingSmooth;
    return picture.release();
}

TBitmap* TGalleryChart::CreateSmoothPicture()
{
    LeftAxis()->SetLabels(true);
    BottomAxis()->SetLabels(true);
    const bool titleVisible = Title()->Visible();
    // The title is drawn over the copy where the plain drawing put it: the chart starts below it.
    const int top = titleVisible && !Title()->ShapeBounds.IsEmpty() ? 2 * Title()->ShapeBounds.Bottom + 2 : 1;
    // The top margin starts at 30 percent and the other margins are the chart's current ones.
    // Example: a title whose bottom is 14 makes 2 * 14 + 2 = 30 the first free row of the
    // double-size picture.
    const int base[4] = {MarginLeft(), 30, MarginRight(), MarginBottom()};
    // The title is hidden only for the drawing, and it is restored on success and on an exception.
    Title()->SetVisible(false);
    std::unique_ptr<TBitmap> big;
    try {
        big.reset(DrawFitted(2, base, top, FSmoothFit));
    } catch (...) {
        Title()->SetVisible(titleVisible);
        throw;
    }
    Title()->SetVisible(titleVisible);
    return big.release();
}

void TGalleryChart::DrawSmoothCopy()
{
    // Scales the double-size picture down to the miniature with SmoothStretch, paints it over the
    // plain drawing, and then redraws the title at its plain bounds.
    if (Width() <= 0 || Height() <= 0)
        return;
    const bool titleCustom = Title()->CustomPosition();
    const TRect titleBounds = Title()->ShapeBounds;
    std::unique_ptr<TBitmap> big(CreateSmoothPicture());
    TBitmap small;
    small.SetPixelFormat(pf24bit);
    small.SetSize(Width(), Height());
    SmoothStretch(big.get(), &small);
    Canvas->Canvas->Draw(0, 0, &small);
    // The title at the place the plain drawing gave it, at its own size.
    FDrawingSmooth = true;
    Title()->SetCustomPosition(true);
    Title()->ShapeBounds = titleBounds;
    Title()->DrawTitle();
    Title()->SetCustomPosition(titleCustom);
    // The title's custom-position setting and its bounds are put back as they were before this
    // call.
    Title()->ShapeBounds = titleBounds;
    FDrawingSmooth = false;
}

void TGalleryChart::FitPlainDrawing()
{
    // The first free row is the title's bottom plus one, or 1 when there is no title.
    const int top
        = Title()->Visible() && !Title()->ShapeBounds.IsEmpty() ? Title()->ShapeBounds.Bottom + 1 : 1;
    const TRect over = Overflow(Width(), Height(), top);
    // Once a size has needed extra margins, every later drawing at that size is redrawn with them,
    // even when the plain drawing itself fit.
    const bool fitted = FPlainFit.Width == Width() && FPlainFit.Height == Height()
        && (FPlainFit.Extra[0] || FPlainFit.Extra[1] || FPlainFit.Extra[2] || FPlainFit.Extra[3]);
    if (!fitted && over.Left == 0 && over.Top == 0 && over.Right == 0 && over.Bottom == 0)
        return;
    // Drawn again with margins that keep it inside, over what was drawn.
    const int base[4] = {MarginLeft(), MarginTop(), MarginRight(), MarginBottom()};
    std::unique_ptr<TBitmap> picture(DrawFitted(1, base, top, FPlainFit));
    Canvas->Canvas->Draw(0, 0, picture.get());
}

void TGalleryChart::ChartBeforeDraw(TObject*)
{
    // Each drawing starts with no label bounds, so AxisDrawLabel collects only that drawing's
    // labels.
    FLabels = TRect();
}

void TGalleryChart::ChartAfterDraw(TObject*)
{
    // The drawings made by DrawFitted and the title redraw in DrawSmoothCopy stop here, so no pass
    // starts another.
    if (FDrawingSmooth)
        return;
    if (Width() > 0 && Height() > 0) {
        if (FSmooth)
            DrawSmoothCopy();
        else
            FitPlainDrawing();
    }
    TChartGalleryPanel* panel = GalleryPanel();
    // The arrow is drawn last, over the smooth or fitted picture, and only on the focused
    // miniature.
    if (IsFocused() && panel && panel->DisplaySub())
        DrawSubArrow();
}

TChartList::~TChartList()
{
    // The list owns the miniatures, so it frees them when it is destroyed.
    Clear();
}

void TChartList::Clear()
{
    // Each miniature is deleted before the list is emptied.
    for (int i = 0; i < Count(); ++i)
        delete GetChart(i);
    TList::Clear();
}
