/*
 * Implements two picture buttons. TBitBtn wraps the native push button: its glyph strip is cut
 * down to the first picture, keyed transparent and set as the native icon, and SetKind fills in
 * caption, modal result and default/cancel roles. TSpeedButton draws itself: FDown records whether
 * it stays down, FState records how it looks (up, greyed, held by the mouse, or staying down), and
 * the mouse handlers, Click and SetEnabled move FState. SetDown enforces the group rule among
 * sibling speed buttons under the same parent, and Paint picks the glyph cell and placement from
 * FState and FDown.
 */
#include "platform/forms/Buttons.h"

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

namespace {
// The order must follow TBitBtnKind, because the property system maps an enum value to the name at
// its index.
const char* const kKindNames[] = {"bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose",
    "bkAbort", "bkRetry", "bkIgnore", "bkAll"};
// Eleven names, one for each TBitBtnKind value.
const TEnumInfo kKindInfo {kKindNames, 11};
const char* const kLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
const TEnumInfo kLayoutInfo {kLayoutNames, 4};

// The first glyph of a strip, with the colour of its bottom-left pixel transparent.
QPixmap GlyphPixmap(TBitmap* glyph, int numGlyphs)
{
    // A missing or empty glyph gives a null pixmap, which clears the icon.
    if (!glyph || glyph->Empty())
        return QPixmap();
    QImage img = BitmapToQImage(glyph).convertToFormat(QImage::Format_ARGB32);
    // A strip holds NumGlyphs pictures side by side, so a 64-pixel-wide strip with 4 glyphs gives
    // a 16-pixel first cell; max guards a zero count.
    int w = img.width() / std::max(1, numGlyphs);
    img = img.copy(0, 0, w, img.height());
    // Only RGB is compared, so a pixel of the key colour turns transparent whatever its alpha.
    QRgb key = img.pixel(0, img.height() - 1) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == key)
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
    return QPixmap::fromImage(img);
}
} // namespace

KELVANOR_PUBLISHED(TBitBtn)
{
    p.Object("Glyph", &TBitBtn::Glyph);
    p.Property("Kind", &TBitBtn::Kind, &TBitBtn::SetKind, &kKindInfo).Default(bkCustom);
    p.Property("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout, &kLayoutInfo).Default(blGlyphLeft);
    p.Property("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1);
}

TBitBtn::TBitBtn(TComponent* AOwner)
    : TButton(AOwner)
    , FGlyph(std::make_unique<TBitmap>())
{
    // Edits made directly to the glyph bitmap also reach the native icon.
    FGlyph->OnChange = [this](TObject*) { GlyphChanged(); };
}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(TBitmap* value)
{
    FGlyph->Assign(value);
    GlyphChanged();
}

void TBitBtn::SetNumGlyphs(int value)
{
    // Clamped to at least 1, because Paint divides the strip width by it.
    FNumGlyphs = std::max(1, value);
    GlyphChanged();
}

void TBitBtn::GlyphChanged()
{
    // Nothing happens until the native widget exists and is a QPushButton.
    if (auto* b = qobject_cast<QPushButton*>(Impl()->Widget.data()))
        b->setIcon(QIcon(GlyphPixmap(FGlyph.get(), FNumGlyphs)));
}

void TBitBtn::SetKind(TBitBtnKind value)
{
    FKind = value;
    struct KindInfo {
        const char* caption;
        int result;
    };
    // Indexed by TBitBtnKind, so the rows must stay in enum order; Help and Close close nothing
    // (mrNone).
    static const KindInfo kinds[] = {{"", mrNone}, {"OK", mrOk}, {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes}, {"&No", mrNo}, {"&Close", mrNone}, {"Abort", mrAbort}, {"&Retry", mrRetry},
        {"&Ignore", mrIgnore}, {"&All", mrAll}};
    // A custom kind leaves caption, modal result and roles as they are.
    if (value == bkCustom)
        return;
    SetCaption(kinds[value].caption);
    SetModalResult(kinds[value].result);
    // OK and Yes become the default button; Cancel and No become the cancel button. Other kinds do
    // not clear these roles.
    if (value == bkOK || value == bkYes)
        SetDefault(true);
    if (value == bkCancel || value == bkNo)
        SetCancel(true);
}

KELVANOR_PUBLISHED(TSpeedButton)
{
    p.Object("Glyph", &TSpeedButton::Glyph);
    p.Property("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1);
    p.Property("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0);
    p.Property("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false);
    p.Property("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false);
    p.Property("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false);
}

TSpeedButton::TSpeedButton(TComponent* AOwner)
    : TGraphicControl(AOwner)
    , FGlyph(std::make_unique<TBitmap>())
{
    // The standard tool-button size of 23 by 22 pixels.
    SetBounds(0, 0, 23, 22);
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() = default;

void TSpeedButton::SetGlyph(TBitmap* value)
{
    FGlyph->Assign(value);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value)
{
    FNumGlyphs = std::max(1, value);
    Invalidate();
}

void TSpeedButton::SetDown(bool value)
{
    // A button outside any group cannot stay down.
    if (FGroupIndex == 0)
        value = false;
    if (value == FDown)
        return;
    // Raising a button: unless all may be up, it is refused when no other group member is down, so
    // the group keeps one down.
    if (!value && !FAllowAllUp) {
        // The last button of a group stays down unless the group allows all up.
        bool otherDown = false;
        if (Parent())
            for (int i = 0; i < Parent()->ControlCount(); ++i)
                if (auto b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                    b && b != this && b->FGroupIndex == FGroupIndex && b->FDown)
                    otherDown = true;
        // While loading, the stored value is taken as it is, because sibling buttons may not be
        // loaded yet.
        if (!otherDown && !ComponentState().Contains(csLoading))
            return;
    }
    FDown = value;
    // A mouse-held (bsDown) or greyed (bsDisabled) look is left for MouseUp or SetEnabled to
    // change.
    if (FState == bsUp || FState == bsExclusive)
        FState = value ? bsExclusive : bsUp;
    // Pressing a group member raises whichever sibling of the same group is down.
    if (value && Parent())
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
                b && b != this && b->FGroupIndex == FGroupIndex && b->FDown) {
                b->FDown = false;
                if (b->FState == bsExclusive)
                    b->FState = bsUp;
                b->Invalidate();
            }
    Invalidate();
}

void TSpeedButton::SetFlat(bool value)
{
    FFlat = value;
    Invalidate();
}

void TSpeedButton::Click()
{
    if (!Enabled())
        return;
    // In a group, a click presses the button; only when all may be up does a click on a pressed
    // button raise it.
    if (FGroupIndex != 0) {
        if (FDown && FAllowAllUp)
            SetDown(false);
        else
            SetDown(true);
    }
    TGraphicControl::Click();
}

void TSpeedButton::SetEnabled(bool value)
{
    TGraphicControl::SetEnabled(value);
    // A button greyed while it is held is no longer held: whatever repeats its click stops.
    FState = !value ? bsDisabled : FDown ? bsExclusive : bsUp;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // Only the left button gives the held look, and only while enabled.
    if (Button == mbLeft && Enabled()) {
        FState = bsDown;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && FState == bsDown) {
        // On release the look returns to staying down or up according to Down.
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TSpeedButton::Paint()
{
    TCanvas* c = Canvas();
    int w = Width(), h = Height();
    // A button that stays down and one held by the mouse draw the same way.
    const bool pressed = FDown || FState == bsDown;
    // A flat button shows no frame until pressed; the pressed frame swaps the light and dark edges
    // so it looks sunk.
    if (!FFlat || pressed) {
        TColor tl = pressed ? clBtnShadow : clBtnHighlight, br = pressed ? clBtnHighlight : clBtnShadow;
        c->Pen()->SetColor(tl);
        c->MoveTo(0, h - 1);
        c->LineTo(0, 0);
        c->LineTo(w - 1, 0);
        c->Pen()->SetColor(br);
        c->LineTo(w - 1, h - 1);
        c->LineTo(0, h - 1);
    }
    int shift = pressed ? 1 : 0;
    int gw = 0;
    if (!FGlyph->Empty()) {
        // The width of one picture in the strip; SetNumGlyphs keeps the divisor at least 1.
        gw = FGlyph->Width() / FNumGlyphs;
        const int gh = FGlyph->Height();
        // The glyph's pictures side by side, as many as it has: up, disabled, clicked, down.
        int index = !Enabled() ? 1 : FState == bsDown ? 2 : FState == bsExclusive ? 3 : 0;
        // A picture the strip lacks falls back to the first: with 2 glyphs, the held look asks for
        // picture 2 and gets picture 0.
        if (index >= FNumGlyphs)
            index = 0;
        TBitmap cell;
        cell.SetSize(gw, gh);
        cell.Canvas()->CopyRect(
            Rect(0, 0, gw, gh), FGlyph->Canvas(), Rect(index * gw, 0, index * gw + gw, gh));
        // Without a disabled picture of its own, the glyph is shown in grey.
        if (!Enabled() && FNumGlyphs < 2) {
            TCanvas* g = cell.Canvas();
            // The bottom-left pixel is taken as the background; every other pixel is painted in
            // the shadow colour.
            const TColor key = g->Pixel(0, gh - 1);
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x)
                    if (g->Pixel(x, y) != key)
                        g->SetPixel(x, y, ColorToRGB(clBtnShadow));
        }
        // Drawn transparent, so the background colour of the cell does not hide the face.
        cell.SetTransparent(true);
        // A glyph alone is centred; beside text it sits 4 pixels from the left edge.
        int x = FText.IsEmpty() ? (w - gw) / 2 : 4;
        c->Draw(x + shift, (h - FGlyph->Height()) / 2 + shift, &cell);
    }
    if (!FText.IsEmpty()) {
        c->Font()->Assign(Font());
        if (!Enabled())
            c->Font()->SetColor(clGrayText);
        c->Brush()->SetStyle(bsClear);
        TSize size = c->TextExtent(FText);
        // Text starts 4 pixels after the glyph, or is centred when there is no glyph.
        int x = gw ? 4 + gw + 4 : (w - size.cx) / 2;
        c->TextOut(x + shift, (h - size.cy) / 2 + shift, FText);
    }
}

void RegisterButtonsClasses()
{
    RegisterClassesOf<TBitBtn, TSpeedButton>();
}
