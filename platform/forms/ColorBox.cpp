/*
 * Builds a colour drop-down from ColorIdentMap. Entry 0 is "Custom...", and each later entry is a
 * named colour other than clDefault; FColors stays index-for-index with the list items. Reading
 * the selection looks up FColors by item index. Setting a colour either selects its named entry or
 * stores it as the custom colour in both FCustom and FColors[0]. ItemsChanged gives each item a
 * swatch icon, and choosing entry 0 in the peer opens the colour dialog.
 */
#include "platform/forms/ColorBox.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/QtForms.h"

#include <QComboBox>
#include <QIcon>
#include <QPixmap>

namespace {

constexpr int SwatchWidth = 16;

// "clMoneyGreen" -> "Money Green": the identifier without its prefix, words split at capitals.
AnsiString PrettyColorName(const char* ident)
{
    std::string name(ident);
    if (name.rfind("cl", 0) == 0)
        name.erase(0, 2);
    std::string pretty;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (i > 0 && c >= 'A' && c <= 'Z' && !(name[i - 1] >= 'A' && name[i - 1] <= 'Z')
            && !(name[i - 1] >= '0' && name[i - 1] <= '9'))
            pretty += ' ';
        pretty += c;
    }
    return AnsiString(pretty);
}

QColor SwatchColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

} // namespace

KELVANOR_PUBLISHED(TColorBox)
{
    p.IdentProperty("Selected", &TColorBox::Selected, &TColorBox::SetSelected, &ColorIdentMap())
        .Default(clBlack);
}

TColorBox::TColorBox(TComponent* AOwner)
    : TComboBox(AOwner)
{
    SetStyle(csDropDownList);
    FillColors();
    // Index 1 is the first named colour, because index 0 is the custom entry.
    SetItemIndex(1);
}

void TColorBox::FillColors()
{
    // FFilling stops ItemsChanged from drawing swatches while the items and FColors are out of
    // step; the explicit ItemsChanged at the end draws them once both are complete.
    FFilling = true;
    FColors.clear();
    TStrings* items = Items();
    items->BeginUpdate();
    items->Clear();
    items->Add("Custom...");
    FColors.push_back(FCustom);
    const TIdentMap& map = ColorIdentMap();
    for (int i = 0; i < map.Count; ++i) {
        const TColor color = static_cast<TColor>(map.Entries[i].Value);
        // The automatic colour is nothing a user picks.
        if (color == clDefault)
            continue;
        items->Add(PrettyColorName(map.Entries[i].Name));
        FColors.push_back(color);
    }
    items->EndUpdate();
    FFilling = false;
    ItemsChanged();
}

TColor TColorBox::Colors(int index) const
{
    // An index of -1 (no selection) or one past the list gives black.
    if (index < 0 || index >= ColorCount())
        return clBlack;
    return index == 0 ? FCustom : FColors[static_cast<std::size_t>(index)];
}

TColor TColorBox::Selected() const
{
    return Colors(ItemIndex());
}

void TColorBox::SetSelected(TColor value)
{
    // The search starts at 1 so the custom entry never matches. A colour that has a named entry is
    // selected there even when it also equals FCustom.
    for (int i = 1; i < ColorCount(); ++i)
        if (FColors[static_cast<std::size_t>(i)] == value) {
            SetItemIndex(i);
            Invalidate();
            return;
        }
    FCustom = value;
    // FColors[0] must follow FCustom because ItemsChanged reads swatch colours through Colors, and
    // the new custom swatch needs redrawing.
    FColors[0] = value;
    ItemsChanged();
    SetItemIndex(0);
    Invalidate();
}

void TColorBox::ItemsChanged()
{
    TComboBox::ItemsChanged();
    if (FFilling)
        return;
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return;
    for (int i = 0; i < combo->count() && i < ColorCount(); ++i) {
        const TColor color = Colors(i);
        QPixmap swatch(SwatchWidth, 12);
        // clNone gets a transparent swatch instead of a colour.
        if (color == clNone) {
            swatch.fill(Qt::transparent);
        } else {
            swatch.fill(SwatchColor(color));
        }
        combo->setItemIcon(i, QIcon(swatch));
    }
}

void TColorBox::PaintOver(TCanvas*)
{
    // The swatch is the item's icon; nothing is drawn over it.
}

void TColorBox::CreatePeer()
{
    TComboBox::CreatePeer();
    auto* combo = qobject_cast<QComboBox*>(Impl()->Widget.data());
    if (!combo)
        return;
    // activated fires on every user choice, even of the current item, so picking "Custom..." again
    // reopens the dialog.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int index) {
        if (index == 0)
            Guarded([&] { ChooseCustomColor(); });
    });
}

void TColorBox::ChooseCustomColor()
{
    TColorDialog dialog(this);
    dialog.Color = FCustom;
    // Cancelling leaves both the selection and the custom colour unchanged.
    if (!dialog.Execute())
        return;
    SetSelected(dialog.Color);
    // OnChange fires here only when the chosen colour had no named entry; if it matched a named
    // colour, that entry is selected without an OnChange from this method.
    if (ItemIndex() == 0)
        OnChange(this);
}

void RegisterColorBoxClasses()
{
    RegisterClassesOf<TColorBox>();
}
