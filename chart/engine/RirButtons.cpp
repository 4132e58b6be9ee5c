/*
 * Provides button and combo-box controls for editing charts, plus a colour dialog helper they
 * share. A TRirButton is linked to an object and a named property through LinkProperty, and paints
 * a symbol over the standard button face. TButtonColor uses that link, or a GetColorProc callback,
 * to read the colour it shows as a swatch. On a click it opens the colour dialog and writes back
 * only a changed colour. TComboFlat draws a flat edge whenever the mouse is outside and it has no
 * focus, tracked by MouseInControl.
 */
#include "chart/engine/RirButtons.h"

#include "chart/engine/RirCanvas3D.h"

#include <memory>

namespace {
// Width of a window's caption buttons, which the drop-down button of a combo box matches.
constexpr int CaptionButtonWidth = 18;
} // namespace

// The custom colours are kept in a shared list across dialogs. The list is created empty on first
// use and filled only when a dialog is confirmed. A cancelled dialog returns the colour passed in.
TColor EditColor(TComponent* owner, TColor color)
{
    TColorDialog dialog(owner);
    dialog.Color = color;
    if (RirCustomEditColors)
        dialog.SetCustomColors(RirCustomEditColors);
    else
        RirCustomEditColors = new TStringList();
    if (!dialog.Execute())
        return color;
    RirCustomEditColors->Assign(dialog.CustomColors());
    return dialog.Color;
}

bool EditColorDialog(TComponent* owner, TColor& color)
{
    // This returns true only when a different colour was chosen, so picking the same colour counts
    // as no change.
    const TColor c = EditColor(owner, color);
    if (c == color)
        return false;
    color = c;
    return true;
}

KELVANOR_PUBLISHED(TRirButton)
{
    p.Property("Height", &TControl::Height, &TControl::SetHeight).Default(25);
    p.Property("Width", &TControl::Width, &TControl::SetWidth).Default(75);
}

TRirButton::TRirButton(TComponent* AOwner)
    : TButton(AOwner)
{
    SetBounds(Left(), Top(), 75, 25);
}

void TRirButton::LinkProperty(TObject* instance, const AnsiString& propName)
{
    // A null instance keeps the old PropInfo and does not repaint. An empty property name clears
    // PropInfo.
    Instance = instance;
    if (!instance)
        return;
    PropInfo = propName.IsEmpty() ? nullptr : instance->ClassType()->FindProperty(propName);
    Invalidate();
}

void TRirButton::DrawSymbol(TRirCanvas* /*canvas*/)
{
}

void TRirButton::PaintWindow(HDC dc)
{
    TButton::PaintWindow(dc);
    // The symbol is drawn only for a linked button on a real device context, after the standard
    // face.
    if (!Instance || !dc)
        return;
    TCanvas canvas(dc);
    TRirCanvas3D chartCanvas;
    chartCanvas.SetCanvas(&canvas);
    DrawSymbol(&chartCanvas);
}

void TRirButton::TextChanged()
{
    TButton::TextChanged();
    Invalidate();
}

void TRirButton::SetEnabled(bool value)
{
    TButton::SetEnabled(value);
    Repaint();
}

KELVANOR_CLASS_IMPL(TButtonColor)

TColor TButtonColor::GetRirColor()
{
    // A callback takes precedence over the linked property. clNone is passed through as is; other
    // colours are resolved to RGB.
    if (GetColorProc)
        return GetColorProc();
    if (!PropInfo || !Instance || !PropInfo->GetOrd)
        return clNone;
    const TColor value = static_cast<TColor>(PropInfo->GetOrd(Instance));
    return value == clNone ? clNone : ColorToRGB(value);
}

void TButtonColor::SetRirColor(TColor value)
{
    if (PropInfo && Instance && PropInfo->SetOrd)
        PropInfo->SetOrd(Instance, value);
}

void TButtonColor::Click()
{
    // An unlinked button clicks as usual. A linked one fires Click only after the colour has
    // actually been changed.
    if (!Instance) {
        TRirButton::Click();
        return;
    }
    TColor c = GetRirColor();
    if (EditColorDialog(this, c)) {
        SetRirColor(c);
        Repaint();
        TRirButton::Click();
    }
}

void TButtonColor::DrawSymbol(TRirCanvas* canvas)
{
    const TColor color = GetRirColor();
    if (color == clNone)
        return;
    canvas->Brush->SetColor(color);
    if (!Enabled())
        canvas->Pen->SetStyle(psClear);
    // The swatch sits at the right and covers the middle half of the height. For example, on a 75
    // by 25 button, q is 6, so it spans x 56..69 and y 7..19. Disabled buttons draw it with no
    // outline.
    const int q = Height() / 4;
    canvas->Rectangle(Width() - 19, Height() - 3 * q, Width() - 6, Height() - q);
}

KELVANOR_PUBLISHED(TComboFlat)
{
    // The flat box's own start values, so that a box left as it was made streams none of them.
    const TPropInfo* style = TComboBox::StaticClass()->FindProperty("Style");
    p.Property("Style", &TComboBox::Style, &TComboBox::SetStyle, style ? style->Enum : nullptr)
        .Default(csDropDownList);
    p.Property("Height", &TControl::Height, &TControl::SetHeight).Default(21);
    p.Property("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight).Default(13);
    p.Property("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex).Default(-1);
}

TComboFlat::TComboFlat(TComponent* AOwner)
    : TComboBox(AOwner)
{
    // The start values match the published defaults, so a new box streams none of them.
    SetHeight(21);
    SetItemHeight(13);
    SetStyle(csDropDownList);
}

void TComboFlat::PaintOver(TCanvas* canvas)
{
    TComboBox::PaintOver(canvas);
    PaintFlat(canvas);
}

void TComboFlat::MouseEnter()
{
    TComboBox::MouseEnter();
    MouseInControl = true;
    Repaint();
}

void TComboFlat::MouseLeave()
{
    TComboBox::MouseLeave();
    MouseInControl = false;
    Repaint();
}

void TComboFlat::FocusChanged()
{
    TComboBox::FocusChanged();
    MouseInControl = false;
    Repaint();
}

void TComboFlat::PaintFlat(TCanvas* canvas)
{
    // The flat look is drawn only while the box is idle, meaning the mouse is outside and it has
    // no focus. Each change to those states repaints.
    if (MouseInControl || Focused() || !canvas)
        return;
    canvas->Pen()->SetColor(clBtnFace);
    canvas->Brush()->SetStyle(bsClear);
    TRect r = ClientRect();
    canvas->Rectangle(r);
    InflateRect(r, -1, -1);
    canvas->Rectangle(r);
    // This is a box around the drop-down button area. For example, with a client rect of
    // (0,0,100,21), the inner rect is (1,1,99,20), the box is 79..99 by 2..19, and the line is at
    // x 97.
    r.Left = r.Right - CaptionButtonWidth - 2;
    r.Top += 1;
    r.Bottom -= 1;
    canvas->Pen()->SetColor(clWindow);
    canvas->Rectangle(r);
    canvas->MoveTo(r.Right - 2, r.Top);
    canvas->LineTo(r.Right - 2, r.Bottom);
}

void RegisterRirButtonsClasses()
{
    RegisterClassesOf<TRirButton, TButtonColor, TComboFlat>();
}
