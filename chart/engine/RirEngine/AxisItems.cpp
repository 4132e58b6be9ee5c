/*
 * Custom axis labels: TAxisItems owns a list of TAxisItem objects, each a text at an axis value,
 * plus one format shape. The format and every item are created on the axis' chart panel. Changing
 * an item's text or value repaints through its owning list, which repaints the format. The list
 * deletes its items in Clear and in its destructor, and the format in its destructor.
 */
#include "chart/engine/RirEngine.h"

namespace {
// The chart of an axis, as the panel its items draw on and repaint.
TCustomRirPanel* AxisPanel(TChartAxis* Axis)
{
    // A null axis gives a null panel.
    return Axis ? Axis->ParentChart() : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// TAxisItem

KELVANOR_PUBLISHED(TAxisItem)
{
    using I = TAxisItem;
    PublishShapeLook(p);
    p.Property("Text", &I::Text, &I::SetText);
    // Transparency is written only when it differs from 0.
    p.Property("Transparency", &I::Transparency, &I::SetTransparency).Default(0);
    p.Property("Value", &I::Value, &I::SetValue);
}

TAxisItem::TAxisItem(TCustomRirPanel* AOwner)
    : TRirCustomShape(AOwner)
{
    // Items start transparent, so by default no box is drawn behind their text.
    FTransparent = true;
    DefaultTransparent = true;
}

void TAxisItem::SetText(const AnsiString& Value)
{
    // Repaints happen only on a real change and only when the item has an owner.
    if (FText != Value) {
        FText = Value;
        if (FOwner)
            FOwner->Repaint();
    }
}

void TAxisItem::SetValue(double Value)
{
    if (FValue != Value) {
        FValue = Value;
        if (FOwner)
            FOwner->Repaint();
    }
}

// ---------------------------------------------------------------------------------------------------
// TAxisItems

TAxisItems::TAxisItems(TChartAxis* AAxis)
    : FAxis(AAxis)
{
    // The format is transparent by default. It gives the look of labels drawn without their own
    // format.
    FFormat = new TRirShape(AxisPanel(AAxis));
    FFormat->SetTransparent(true);
    FFormat->DefaultTransparent = true;
}

TAxisItems::~TAxisItems()
{
    // The list owns the format and every item.
    delete FFormat;
    for (TAxisItem* item : FItems)
        delete item;
}

TAxisItem* TAxisItems::Get(int Index) const
{
    // An index outside 0 to Count() - 1 throws EListError.
    if (Index < 0 || Index >= Count())
        throw EListError(::Format("List index out of bounds (%d)", Index));
    return FItems[static_cast<std::size_t>(Index)];
}

TAxisItem* TAxisItems::Add(double Value)
{
    auto* item = new TAxisItem(AxisPanel(FAxis));
    // The fields are set directly, so adding an item does not repaint.
    item->FOwner = this;
    item->FValue = Value;
    FItems.push_back(item);
    return item;
}

TAxisItem* TAxisItems::Add(double Value, const AnsiString& Text)
{
    TAxisItem* item = Add(Value);
    item->FText = Text;
    return item;
}

void TAxisItems::Clear()
{
    for (TAxisItem* item : FItems)
        delete item;
    FItems.clear();
    Repaint();
}

void TAxisItems::CopyFrom(TAxisItems* Source)
{
    // Copying a list onto itself returns early, so it does not clear the items it is about to
    // read.
    if (Source == this)
        return;
    // Only the format and each item's value and text are copied; the other look settings of the
    // source items are not.
    FFormat->Assign(Source->FFormat);
    Clear();
    for (const TAxisItem* item : Source->FItems)
        Add(item->FValue, item->FText);
}

void TAxisItems::Repaint()
{
    // The format shares the axis' chart.
    FFormat->Repaint();
}
