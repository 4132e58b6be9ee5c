/*
 * Gives each series point a marks item of its own and saves those items in a series' marks.
 * TMarksItem is a mark shape with its own published defaults and a gray, size-1 shadow.
 * TMarksItems owns its items in a sparse list that grows when Get is called. TSeriesMarks stores
 * that list as a binary "Items" property: a four-byte count, then one property list per item.
 * Reading checks the block and loads new items first, and only then copies them into the list with
 * Assign.
 */
#include "chart/engine/RirEngine.h"

#include <cstdint>
#include <memory>

namespace {
// Message of every ChartException that ReadItems raises: a short block, an impossible count, a
// failed property read or bytes left over at the end.
const char* const kDamagedItems = "Marks items block is damaged";

// The smallest property list: its begin and end markers.
constexpr std::int64_t MinListBytes = 2;
} // namespace

// ---------------------------------------------------------------------------------------------------
// TMarksItem

KELVANOR_PUBLISHED(TMarksItem)
{
    using I = TMarksItem;
    p.Property("Bevel", &I::Bevel, &I::SetBevel, &BevelCutNames).Default(bvNone);
    p.Property("BevelWidth", &I::BevelWidth, &I::SetBevelWidth).Default(2);
    // The constructor sets FColor to clInfoBk, the same value as this Default.
    p.IdentProperty("Color", &I::Color, &I::SetColor, &ColorIdentMap()).Default(clInfoBk);
    p.Property("Font", &I::Font, &I::SetFont);
    p.Property("Gradient", &I::GetGradient, &I::SetGradient).Stored(&I::IsGradientStored);
    p.Property("Shadow", &I::Shadow, &I::SetShadow);
    p.Property("ShapeStyle", &I::ShapeStyle, &I::SetShapeStyle, &ChartObjectShapeStyleNames)
        .Default(fosRectangle);
    p.Property("Transparency", &I::Transparency, &I::SetTransparency).Default(0);
    p.Property("Transparent", &I::Transparent, &I::SetTransparent).Stored(&I::IsTransparentStored);
}

TMarksItem::TMarksItem(TCustomRirPanel* AOwner)
    : TRirCustomShape(AOwner)
{
    FColor = clInfoBk;
    InitShadow(FShadow);
}

// Sets both the current and the default colour and size, so the shadow starts at its defaults.
void TMarksItem::InitShadow(TRirShadow* AShadow)
{
    // The same shadow as the marks the item stands in for.
    AShadow->SetColor(clGray);
    AShadow->SetSize(1);
    AShadow->DefaultColor = clGray;
    AShadow->DefaultSize = 1;
}

// ---------------------------------------------------------------------------------------------------
// TMarksItems

TMarksItems::~TMarksItems()
{
    for (TMarksItem* item : FItems)
        delete item;
}

// Grows on demand. An index past the end pads the list with null slots, and a null slot gets a new
// item owned by the list, with the marks' chart as owner, or null when there are no marks. Get(5)
// on an empty list leaves six slots with only the last one filled.
TMarksItem* TMarksItems::Get(int Index)
{
    if (Index < 0)
        throw EListError(Format("List index out of bounds (%d)", Index));
    if (Index >= Count())
        FItems.resize(static_cast<std::size_t>(Index) + 1, nullptr);
    TMarksItem*& item = FItems[static_cast<std::size_t>(Index)];
    if (!item)
        item = new TMarksItem(FMarks ? FMarks->ParentChart() : nullptr);
    return item;
}

// Lookup that creates nothing: an index out of range, or a slot Get has not filled yet, gives
// nullptr.
TMarksItem* TMarksItems::Item(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(Index)];
}

// Deletes every owned item, so pointers taken from Get or Item are dangling afterwards.
void TMarksItems::Clear()
{
    for (TMarksItem* item : FItems)
        delete item;
    FItems.clear();
    if (FMarks)
        FMarks->Repaint();
}

// ---------------------------------------------------------------------------------------------------
// The "Items" block of TSeriesMarks

void TSeriesMarks::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // The last argument says whether there is data to write; an empty list writes no Items block.
    Filer->DefineBinaryProperty(
        "Items", [this](TStream* s) { ReadItems(s); }, [this](TStream* s) { WriteItems(s); },
        FItems.Count() > 0);
}

void TSeriesMarks::WriteItems(TStream* Stream)
{
    // The count goes out as four bytes, lowest first: 300 gives 2C 01 00 00. Each item then
    // follows as one property list between begin and end markers, which the size bound in
    // ReadItems relies on.
    const std::int32_t n = FItems.Count();
    const unsigned char count[4]
        = {static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>((n >> 8) & 0xFF),
            static_cast<unsigned char>((n >> 16) & 0xFF), static_cast<unsigned char>((n >> 24) & 0xFF)};
    Stream->WriteBuffer(count, 4);
    TWriter writer(Stream);
    for (int i = 0; i < n; ++i) {
        writer.WriteListBegin();
        // Get fills any null slot with a new default item, so writing also creates those items in
        // the list.
        writer.WriteProperties(FItems.Get(i));
        writer.WriteListEnd();
    }
}

void TSeriesMarks::ReadItems(TStream* Stream)
{
    // Bytes left from the current position; the block is taken to run to the end of the stream.
    const std::int64_t size = Stream->Size() - Stream->Position();
    if (size < 4)
        throw ChartException(kDamagedItems);
    unsigned char count[4];
    Stream->ReadBuffer(count, 4);
    // Rebuilds the count lowest byte first, as WriteItems writes it; a top byte of 0x80 or more
    // makes n negative. With 10 bytes left, at most (10 - 4) / 2 = 3 items can fit.
    const std::int32_t n = static_cast<std::int32_t>(static_cast<std::uint32_t>(count[0])
        | static_cast<std::uint32_t>(count[1]) << 8 | static_cast<std::uint32_t>(count[2]) << 16
        | static_cast<std::uint32_t>(count[3]) << 24);
    // Every list takes at least its two markers: a count beyond that cannot be true, and would
    // otherwise create millions of items before the bytes run out.
    if (n < 0 || n > (size - 4) / MinListBytes)
        throw ChartException(kDamagedItems);

    // Read into new items first: a damaged block leaves the marks as they were.
    std::vector<std::unique_ptr<TMarksItem>> read;
    // The reserve is bounded, because n was checked against the remaining bytes.
    read.reserve(static_cast<std::size_t>(n));
    try {
        TReader reader(Stream);
        for (int i = 0; i < n; ++i) {
            // Each item is created on FParentChart before its property list is read into it.
            read.push_back(std::make_unique<TMarksItem>(FParentChart));
            reader.ReadListBegin();
            reader.ReadPropertyList(read.back().get());
        }
    } catch (EReadError&) {
        throw ChartException(kDamagedItems);
    }
    // Bytes left over after the last list also count as damage.
    if (Stream->Position() != Stream->Size())
        throw ChartException(kDamagedItems);

    // An empty block leaves ItemsLoaded untouched.
    if (n > 0)
        FItems.ItemsLoaded = true;
    // Items are copied into the list with Assign; slots at index n and beyond keep what they had.
    for (int i = 0; i < n; ++i)
        FItems.Get(i)->Assign(read[static_cast<std::size_t>(i)].get());
}
