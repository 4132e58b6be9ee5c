// The miniatures: their fixed small look, focus and hover looks, the anti-aliased copy and the
// sub-gallery arrow.

#include "chart/editors/RirGalleryPanel.h"

#include "chart/engine/RirCanvas.h"
#include "chart/engine/RirGradient.h"

#include <algorithm>
#include <memory>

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
    OnAfterDraw = TNotifyEvent(this, &TGalleryChart::ChartAfterDraw);
}

TChartGalleryPanel* TGalleryChart::GalleryPanel() const
{
    return dynamic_cast<TChartGalleryPanel*>(Owner());
}

void TGalleryChart::SetSmooth(bool Value)
{
    if (FSmooth == Value)
        return;
    FSmooth = Value;
    if (!FSmooth) {
        LeftAxis()->SetLabels(false);
        BottomAxis()->SetLabels(false);
    }
    Invalidate();
}

bool TGalleryChart::IsFocused() const
{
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
    if (panel && panel->FocusRotation()) {
        View3DOptions()->SetRotation(345);
        if (SeriesCount() > 0)
            GetSeries(0)->GalleryChanged3D(panel->View3D());
    }
    Title()->Font()->SetStyle(TFontStyles {fsBold});
    Title()->Font()->SetColor(clBlack);
    Title()->Font()->SetSize(9);
    SetBevelOuter(bvRaised);
    if (Showing())
        SetFocus();
}

void TGalleryChart::UnFocus()
{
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
    if (Cursor() == crNoDrop)
        return;
    TCanvas* c = TCustomControl::Canvas();
    const TRect r = ClientRect();
    const TColor topLeft = Raised ? clWhite : Color();
    const TColor bottomRight = Raised ? GalleryGray : Color();
    c->Pen()->SetStyle(psSolid);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(topLeft);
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
    if (TChartGalleryPanel* panel = GalleryPanel())
        panel->FArrowClicked
            = Button == mbLeft && IsFocused() && panel->DisplaySub() && PointInSubArrow(X, Y);
    TCustomChart::MouseDown(Button, Shift, X, Y);
}

TPoint TGalleryChart::SubArrowOrigin() const
{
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
    return X >= o.X && X <= o.X + 12 && Y >= o.Y - 12 && Y <= o.Y;
}

void TGalleryChart::DrawSubArrow()
{
    const TPoint o = SubArrowOrigin();
    TCanvas* c = Canvas->Canvas;
    c->Pen()->SetStyle(psClear);
    c->Pen()->SetMode(pmNotXor);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBlack);
    const TPoint p[3] = {TPoint(o.X, o.Y - 8), TPoint(o.X + 7, o.Y - 8), TPoint(o.X + 3, o.Y - 4)};
    c->Polygon(p, 3);
    c->Pen()->SetMode(pmCopy);
    c->Pen()->SetStyle(psSolid);
}

void TGalleryChart::DrawSmoothCopy()
{
    if (Width() <= 0 || Height() <= 0)
        return;
    FDrawingSmooth = true;
    LeftAxis()->SetLabels(true);
    BottomAxis()->SetLabels(true);
    const bool titleVisible = Title()->Visible();
    const bool titleCustom = Title()->CustomPosition();
    const TRect titleBounds = Title()->ShapeBounds;
    Title()->SetVisible(false);
    const int oldTop = MarginTop();
    SetMarginTop(30);
    std::unique_ptr<TBitmap> big(RirCreateBitmap(Color(), TRect(0, 0, 2 * Width(), 2 * Height()), pf24bit));
    TBitmap small;
    small.SetPixelFormat(pf24bit);
    small.SetSize(Width(), Height());
    SmoothStretch(big.get(), &small);
    Canvas->Canvas->Draw(0, 0, &small);
    Title()->SetVisible(titleVisible);
    Title()->SetCustomPosition(true);
    Title()->ShapeBounds = titleBounds;
    Title()->DrawTitle();
    Title()->SetCustomPosition(titleCustom);
    Title()->ShapeBounds = titleBounds;
    SetMarginTop(oldTop);
    FDrawingSmooth = false;
}

void TGalleryChart::ChartAfterDraw(TObject*)
{
    if (FSmooth && !FDrawingSmooth)
        DrawSmoothCopy();
    if (FDrawingSmooth)
        return;
    TChartGalleryPanel* panel = GalleryPanel();
    if (IsFocused() && panel && panel->DisplaySub())
        DrawSubArrow();
}

TChartList::~TChartList()
{
    Clear();
}

void TChartList::Clear()
{
    for (int i = 0; i < Count(); ++i)
        delete GetChart(i);
    TList::Clear();
}
