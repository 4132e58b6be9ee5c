/*
 * Implements the GIF file's block objects: lists that own their items, colour tables with a global
 * and a local variant, the header with the logical screen and global table, the frame list and the
 * trailer. Loading runs through TGIFHeader::LoadFromStream, which reads the signature, the screen
 * fields and a flagged global table, then through TGIFImageList::LoadFromStream, which creates a
 * TGIFSubImage for each extension or image block and stops at any other byte. Every change to a
 * table calls Changed, which clears the cached palette of the owning picture or frame. DoOptimize
 * counts pixels through BuildHistogram, sorts the entries by use and rewrites pixels through
 * MapImages. Saving the header calls Prepare to rebuild the packed byte first.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>
#include <cstring>
#include <numeric>

using namespace gif_detail;

namespace {
// Signature suffixes, indexed by TGIFVersion when the header is written.
const char* const GIFVersions[] = {"", "87a", "89a"};
} // namespace

// ---------------------------------------------------------------------------------------------------
// Items and lists.

KELVANOR_CLASS_IMPL(TGIFItem)

TGIFItem::TGIFItem(TGIFImage* AImage)
    : FImage(AImage)
{
}

TGIFItem::~TGIFItem() = default;

TGIFVersion TGIFItem::GetVersion() const
{
    return gv87a;
}

void TGIFItem::Warning(TGIFSeverity Severity, const AnsiString& Message)
{
    // Without a picture the warning is dropped.
    if (FImage)
        FImage->Warning(this, Severity, Message);
}

void TGIFItem::SaveToFile(const AnsiString& FileName)
{
    // The stream lives only for this call, so the file is closed on return and also when
    // SaveToStream throws.
    TFileStream stream(FileName, fmCreate);
    SaveToStream(&stream);
}

void TGIFItem::LoadFromFile(const AnsiString& FileName)
{
    TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

KELVANOR_CLASS_IMPL(TGIFList)

TGIFList::TGIFList(TGIFImage* AImage)
    : FImage(AImage)
{
}

TGIFList::~TGIFList()
{
    // Clear deletes every item, so destroying the list frees all of them.
    Clear();
}

void TGIFList::Warning(TGIFSeverity Severity, const AnsiString& Message)
{
    if (FImage)
        FImage->Warning(this, Severity, Message);
}

void TGIFList::SaveToStream(TStream* Stream)
{
    // Items are written in list order; the base list adds nothing before or after them.
    for (TGIFItem* item : FItems)
        item->SaveToStream(Stream);
}

void TGIFList::CheckIndex(int Index) const
{
    // For example, index 5 in a list of 3 raises "List index out of bounds (5)".
    if (Index < 0 || Index >= Count())
        throw EListError(AnsiString("List index out of bounds (") + AnsiString(Index) + ")");
}

int TGIFList::Add(TGIFItem* Item)
{
    FItems.push_back(Item);
    // The appended item's index: with 3 items already present this returns 3.
    return Count() - 1;
}

void TGIFList::Insert(int Index, TGIFItem* Item)
{
    // Index equal to Count is allowed so that Insert(Count(), x) appends; any other index must
    // already exist.
    if (Index != Count())
        CheckIndex(Index);
    FItems.insert(FItems.begin() + Index, Item);
}

void TGIFList::Delete(int Index)
{
    CheckIndex(Index);
    // The pointer is taken before the erase so it can be freed once the list no longer holds it.
    TGIFItem* item = FItems[static_cast<std::size_t>(Index)];
    FItems.erase(FItems.begin() + Index);
    delete item;
}

int TGIFList::Remove(TGIFItem* Item)
{
    const int index = IndexOf(Item);
    // The item is not freed: the caller owns it afterwards. An absent item leaves the list
    // unchanged and gives -1.
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

void TGIFList::Clear()
{
    // Each Delete(0) frees the first item, so the loop frees them all in order.
    while (!FItems.empty())
        Delete(0);
}

void TGIFList::Exchange(int Index1, int Index2)
{
    // Both indexes are checked before the swap, so a bad one leaves the list unchanged.
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[static_cast<std::size_t>(Index1)], FItems[static_cast<std::size_t>(Index2)]);
}

void TGIFList::Move(int CurIndex, int NewIndex)
{
    // Equal indexes return before any check, so Move(n, n) never raises, even for n out of range.
    if (CurIndex == NewIndex)
        return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TGIFItem* item = FItems[static_cast<std::size_t>(CurIndex)];
    // Erase, then insert at NewIndex: Move(0, 2) on [a, b, c] gives [b, c] and then [b, c, a].
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, item);
}

int TGIFList::IndexOf(const TGIFItem* Item) const
{
    // Pointer identity; the first match wins.
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

TGIFItem* TGIFList::First() const
{
    // Empty lists give nullptr here rather than raising as GetItem does.
    return FItems.empty() ? nullptr : FItems.front();
}

TGIFItem* TGIFList::Last() const
{
    return FItems.empty() ? nullptr : FItems.back();
}

TGIFItem* TGIFList::GetItem(int Index) const
{
    CheckIndex(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TGIFList::SetItem(int Index, TGIFItem* Item)
{
    CheckIndex(Index);
    TGIFItem* old = FItems[static_cast<std::size_t>(Index)];
    FItems[static_cast<std::size_t>(Index)] = Item;
    // Storing the pointer already held keeps it alive; any other replaced item is freed.
    if (old != Item)
        delete old;
}

// ---------------------------------------------------------------------------------------------------
// Colour tables.

KELVANOR_CLASS_IMPL(TGIFColorMap)

TGIFColorMap::TGIFColorMap() = default;
TGIFColorMap::~TGIFColorMap() = default;

TGIFColor TGIFColorMap::Color2RGB(TColor Color)
{
    return {static_cast<std::uint8_t>(GetRValue(Color)), static_cast<std::uint8_t>(GetGValue(Color)),
        static_cast<std::uint8_t>(GetBValue(Color))};
}

TColor TGIFColorMap::RGB2Color(const TGIFColor& Color)
{
    return RGB(Color.Red, Color.Green, Color.Blue);
}

void TGIFColorMap::Clear()
{
    FData.clear();
    FCount = 0;
    FOptimized = false;
    Changed();
}

void TGIFColorMap::SetCapacity(int Size)
{
    if (Size < Capacity())
        return;
    // Rounds up: Size 5 gives 16, 17 gives 32 and 40 gives 64, never more than 256.
    int next = Size <= 16 ? 16 : ((Size + 31) / 32) * 32;
    next = std::min(next, 256);
    if (next > Capacity())
        FData.resize(static_cast<std::size_t>(next));
}

int TGIFColorMap::Add(TColor Color)
{
    // A full table raises before any growth is tried.
    if (FCount >= 256)
        throw GIFException(gtColorTableOverflow);
    // Grows on demand: with 16 entries and capacity 16, SetCapacity(17) gives 32.
    if (FCount >= Capacity())
        SetCapacity(FCount + 1);
    FData[static_cast<std::size_t>(FCount)] = Color2RGB(Color);
    ++FCount;
    // A new entry breaks any order by use, so the optimised flag goes.
    FOptimized = false;
    Changed();
    return FCount - 1;
}

int TGIFColorMap::AddUnique(TColor Color)
{
    const int index = IndexOf(Color);
    // Reuses an existing exact match, so repeated colours are stored once.
    return index >= 0 ? index : Add(Color);
}

int TGIFColorMap::IndexOf(TColor Color) const
{
    const TGIFColor c = Color2RGB(Color);
    if (FOptimized) {
        // The most used colours come first.
        for (int i = 0; i < FCount; ++i)
            if (FData[static_cast<std::size_t>(i)] == c)
                return i;
    } else {
        // The colour just added is the likeliest one.
        for (int i = FCount - 1; i >= 0; --i)
            if (FData[static_cast<std::size_t>(i)] == c)
                return i;
    }
    return -1;
}

void TGIFColorMap::Delete(int Index)
{
    // An invalid index raises here, whereas GetColor only warns.
    if (Index < 0 || Index >= FCount)
        throw GIFException(gtInvalidColorIndex);
    // Later entries move down one index, and pixels are not rewritten here; the black entry pushed
    // back keeps the vector's size equal to the capacity.
    FData.erase(FData.begin() + Index);
    FData.push_back(TGIFColor());
    --FCount;
    FOptimized = false;
    Changed();
}

TColor TGIFColorMap::GetColor(int Index)
{
    // An empty table raises; an out-of-range index only warns and falls back to entry 0.
    if (FCount == 0)
        throw GIFException(gtColorTableEmpty);
    if (Index < 0 || Index >= FCount) {
        Warning(gsWarning, GIFText(gtInvalidColorIndex));
        Index = 0;
    }
    return RGB2Color(FData[static_cast<std::size_t>(Index)]);
}

void TGIFColorMap::SetColor(int Index, TColor Color)
{
    if (Index < 0 || Index >= FCount)
        throw GIFException(gtInvalidColorIndex);
    FData[static_cast<std::size_t>(Index)] = Color2RGB(Color);
    Changed();
}

void TGIFColorMap::ImportPalette(const TGIFPalette& Palette)
{
    FData.clear();
    FCount = 0;
    FOptimized = false;
    // Palettes longer than 256 entries are cut at 256.
    const int n = std::min<int>(static_cast<int>(Palette.size()), 256);
    SetCapacity(n);
    for (int i = 0; i < n; ++i)
        FData[static_cast<std::size_t>(i)] = Color2RGB(Palette[static_cast<std::size_t>(i)]);
    FCount = n;
    Changed();
}

void TGIFColorMap::ImportColorMap(const TGIFColor* Table, int Count)
{
    FData.clear();
    FCount = 0;
    FOptimized = false;
    // A negative Count reads nothing; Table must hold at least n entries.
    const int n = std::clamp(Count, 0, 256);
    SetCapacity(n);
    std::copy(Table, Table + n, FData.begin());
    FCount = n;
    Changed();
}

void TGIFColorMap::ImportColorTable(const std::uint8_t* Quads, int Count)
{
    FData.clear();
    FCount = 0;
    FOptimized = false;
    const int n = std::clamp(Count, 0, 256);
    SetCapacity(n);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* q = Quads + 4 * i;
        // Each quad is blue, green, red, reserved; the reserved byte is skipped.
        FData[static_cast<std::size_t>(i)] = {q[2], q[1], q[0]};
    }
    FCount = n;
    Changed();
}

void TGIFColorMap::ImportDIBColors(TBitmap* Bitmap)
{
    // A null bitmap yields an empty table.
    ImportPalette(Bitmap ? Bitmap->Palette() : TGIFPalette());
}

TGIFPalette TGIFColorMap::ExportPalette() const
{
    TGIFPalette palette(static_cast<std::size_t>(FCount));
    for (int i = 0; i < FCount; ++i)
        palette[static_cast<std::size_t>(i)] = RGB2Color(FData[static_cast<std::size_t>(i)]);
    return palette;
}

void TGIFColorMap::SaveToStream(TStream* Stream)
{
    // An empty table writes no bytes at all.
    if (FCount == 0)
        return;
    // Pads to a power of two: 5 entries give 3 bits, so 8 entries and 24 bytes, the last three
    // black.
    const int entries = 1 << GetBitsPerPixel();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(3 * entries), 0);
    // Copies entries as raw bytes, which relies on TGIFColor being three bytes, as asserted in
    // LoadFromStream.
    std::memcpy(bytes.data(), FData.data(), static_cast<std::size_t>(3 * FCount));
    Stream->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TGIFColorMap::LoadFromStream(TStream* Stream, int Count)
{
    static_assert(sizeof(TGIFColor) == 3, "colour table entries are three bytes");
    // Clear fires Changed; the entries read afterwards fire nothing further.
    Clear();
    const int n = std::clamp(Count, 0, 256);
    SetCapacity(n);
    ReadExact(Stream, FData.data(), 3 * n);
    FCount = n;
}

int TGIFColorMap::GetBitsPerPixel() const
{
    return BitsPerPixelOf(FCount);
}

bool TGIFColorMap::DoOptimize()
{
    // With no entry or one, there is nothing to order; the table stays unflagged.
    if (FCount <= 1)
        return false;
    // Set before counting, so a table already in use order is still flagged optimised.
    FOptimized = true;
    TColorHistogram histogram;
    // Each slot starts with its own index, so after sorting Index tells where the entry came from.
    for (int i = 0; i < 256; ++i)
        histogram[static_cast<std::size_t>(i)] = {0, i};
    BuildHistogram(histogram);
    // Equal counts keep their order, so that a table already ordered by use stays as it is.
    std::stable_sort(histogram.begin(), histogram.begin() + FCount,
        [](const TUsageCount& a, const TUsageCount& b) { return a.Count > b.Count; });
    bool unchanged = true;
    for (int i = 0; i < FCount && unchanged; ++i)
        unchanged = histogram[static_cast<std::size_t>(i)].Index == i;
    // Already in order: no remap, no entry dropped and no Changed call.
    if (unchanged)
        return true;

    TColorMapping map;
    // Indexes beyond the table map to themselves, so pixels using them keep their values.
    std::iota(map.begin(), map.end(), std::uint8_t(0));
    // Old index to new: if the most used entry was 3, map[3] becomes 0.
    for (int i = 0; i < FCount; ++i)
        map[static_cast<std::size_t>(histogram[static_cast<std::size_t>(i)].Index)]
            = static_cast<std::uint8_t>(i);
    MapImages(map);
    std::vector<TGIFColor> reordered(FData.size());
    // Example: counts {5, 0, 9} sort to old indexes 2, 0, 1; used becomes 2 at the first zero
    // count, so the table is [c2, c0] and all later entries, being sorted, are unused too.
    int used = FCount;
    for (int i = 0; i < FCount; ++i) {
        const TUsageCount& u = histogram[static_cast<std::size_t>(i)];
        reordered[static_cast<std::size_t>(i)] = FData[static_cast<std::size_t>(u.Index)];
        if (u.Count == 0 && used == FCount)
            used = i;
    }
    // The new vector keeps the old size, so capacity is unchanged.
    FData = std::move(reordered);
    FCount = used;
    Changed();
    return true;
}

void TGIFColorMap::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TGIFColorMap*>(Source)) {
        if (other == this)
            return;
        // Copies entries, count and flag, then fires Changed once.
        FData = other->FData;
        FCount = other->FCount;
        FOptimized = other->FOptimized;
        Changed();
        return;
    }
    // Any other source goes to the inherited Assign.
    inherited::Assign(Source);
}

namespace {
// The frames whose active table is the given one.
template <class F> void ForFramesUsing(TGIFImage* Image, const TGIFColorMap* Map, F f)
{
    if (!Image)
        return;
    TGIFImageList* frames = Image->Images();
    for (int i = 0; i < frames->Count(); ++i) {
        TGIFSubImage* frame = frames->GetImage(i);
        // Frames are matched by pointer against their active table.
        if (frame->GetActiveColorMap() == Map)
            f(frame);
    }
}

void CountPixels(TGIFSubImage* Frame, TColorHistogram& Histogram)
{
    const std::uint8_t* p = Frame->Data();
    const std::uint8_t* end = p + Frame->DataSize();
    // Each byte of frame data counts as one index; byte values stay within the 256 slots.
    for (; p < end; ++p)
        ++Histogram[*p].Count;
}

void MapFrame(TGIFSubImage* Frame, const TColorMapping& Map)
{
    std::uint8_t* p = Frame->Data();
    std::uint8_t* end = p + Frame->DataSize();
    for (; p < end; ++p)
        *p = Map[*p];
    // The transparent index is remapped with the pixels, so the same colour stays transparent.
    if (Frame->Transparent() && Frame->GraphicControlExtension()) {
        TGIFGraphicControlExtension* gce = Frame->GraphicControlExtension();
        gce->SetTransparentColorIndex(Map[static_cast<std::size_t>(gce->GetTransparentColorIndex())]);
    }
    // No bitmap made from the old indexes is kept with the frame.
    Frame->FreeBitmap();
}
} // namespace

KELVANOR_CLASS_IMPL(TGIFGlobalColorMap)

TGIFGlobalColorMap::TGIFGlobalColorMap(TGIFHeader* AHeader)
    : FHeader(AHeader)
{
}

void TGIFGlobalColorMap::Warning(TGIFSeverity Severity, const AnsiString& Message)
{
    FHeader->Warning(Severity, Message);
}

void TGIFGlobalColorMap::BuildHistogram(TColorHistogram& Histogram)
{
    // Counts the pixels of every frame whose active table is this one.
    ForFramesUsing(FHeader->Image(), this, [&](TGIFSubImage* f) { CountPixels(f, Histogram); });
}

void TGIFGlobalColorMap::MapImages(const TColorMapping& Map)
{
    ForFramesUsing(FHeader->Image(), this, [&](TGIFSubImage* f) { MapFrame(f, Map); });
}

bool TGIFGlobalColorMap::Optimize()
{
    TGIFImage* image = FHeader->Image();
    // Without a picture or frames there are no pixels to count, so nothing changes.
    if (!image || image->Images()->Count() == 0)
        return false;
    return DoOptimize();
}

void TGIFGlobalColorMap::Changed()
{
    // A header with no picture has no palette to clear.
    if (FHeader->Image())
        FHeader->Image()->SetPalette(TGIFPalette());
}

KELVANOR_CLASS_IMPL(TGIFLocalColorMap)

TGIFLocalColorMap::TGIFLocalColorMap(TGIFSubImage* ASubImage)
    : FSubImage(ASubImage)
{
}

void TGIFLocalColorMap::Warning(TGIFSeverity Severity, const AnsiString& Message)
{
    FSubImage->Warning(Severity, Message);
}

void TGIFLocalColorMap::BuildHistogram(TColorHistogram& Histogram)
{
    CountPixels(FSubImage, Histogram);
}

void TGIFLocalColorMap::MapImages(const TColorMapping& Map)
{
    MapFrame(FSubImage, Map);
}

bool TGIFLocalColorMap::Optimize()
{
    return DoOptimize();
}

void TGIFLocalColorMap::Changed()
{
    // Clears the frame's cached palette after any change to its own table.
    FSubImage->SetPalette(TGIFPalette());
}

// ---------------------------------------------------------------------------------------------------
// Header.

KELVANOR_CLASS_IMPL(TGIFHeader)

TGIFHeader::TGIFHeader(TGIFImage* AImage)
    : TGIFItem(AImage)
    , FColorMap(new TGIFGlobalColorMap(this))
{
}

TGIFHeader::~TGIFHeader()
{
    // The header owns its global table.
    delete FColorMap;
}

void TGIFHeader::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TGIFHeader*>(Source)) {
        if (other == this)
            return;
        FColorMap->Assign(other->FColorMap);
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FPacked = other->FPacked;
        FBackgroundColorIndex = other->FBackgroundColorIndex;
        FAspectRatio = other->FAspectRatio;
        return;
    }
    if (auto* map = dynamic_cast<TGIFColorMap*>(Source)) {
        FColorMap->Clear();
        FColorMap->Assign(map);
        return;
    }
    inherited::Assign(Source);
}

TGIFVersion TGIFHeader::GetVersion() const
{
    // 89a when the table carries the sort flag or an aspect ratio is set.
    return FColorMap->Optimized() || FAspectRatio != 0 ? gv89a : gv87a;
}

void TGIFHeader::Clear()
{
    FColorMap->Clear();
    FWidth = FHeight = 0;
    FPacked = FBackgroundColorIndex = FAspectRatio = 0;
}

void TGIFHeader::LoadFromStream(TStream* Stream)
{
    const std::int64_t start = Stream->Position();
    std::uint8_t signature[6];
    ReadExact(Stream, signature, 6);
    // Only the three letters are checked; the version characters are accepted as read.
    if (std::memcmp(signature, "GIF", 3) != 0) {
        // Some writers put a few bytes of their own before the signature.
        Stream->SetPosition(start);
        // Second try: the signature is looked for 4 bytes after the start position.
        Skip(Stream, 4);
        ReadExact(Stream, signature, 6);
        if (std::memcmp(signature, "GIF", 3) != 0)
            throw GIFException(gtInvalidSignature);
    }
    std::uint8_t screen[7];
    ReadExact(Stream, screen, 7);
    FWidth = GetWord(screen);
    FHeight = GetWord(screen + 2);
    FPacked = screen[4];
    FBackgroundColorIndex = screen[5];
    FAspectRatio = screen[6];
    // Bit 7 flags a global table; the low 3 bits give its size as 2 << n, so n = 2 gives 8
    // entries.
    if (FPacked & 0x80)
        FColorMap->LoadFromStream(Stream, 2 << (FPacked & 7));
    else
        FColorMap->Clear();
}

void TGIFHeader::SaveToStream(TStream* Stream)
{
    // Writing needs the picture's version; without a picture or version the save raises.
    const TGIFVersion version = FImage ? FImage->GetVersion() : gvUnknown;
    if (version == gvUnknown)
        throw GIFException(gtUnsupportedVersion);
    std::uint8_t bytes[13];
    std::memcpy(bytes, "GIF", 3);
    std::memcpy(bytes + 3, GIFVersions[version], 3);
    // Prepare runs before the packed byte is copied, so the written byte matches the current
    // tables.
    Prepare();
    PutWord(bytes + 6, FWidth);
    PutWord(bytes + 8, FHeight);
    bytes[10] = FPacked;
    bytes[11] = FBackgroundColorIndex;
    bytes[12] = FAspectRatio;
    Stream->WriteBuffer(bytes, sizeof bytes);
    if (FPacked & 0x80) {
        // The size field follows the largest table of the picture, so the global table is padded
        // with black to the size it announces; readers take that many entries.
        const int entries = 2 << (FPacked & 7);
        // Bits 3 give packed low bits 2 and so 8 entries; a longer table is cut by the min.
        std::vector<std::uint8_t> table(static_cast<std::size_t>(3 * entries), 0);
        std::memcpy(table.data(), FColorMap->Data(),
            static_cast<std::size_t>(3 * std::min(FColorMap->Count(), entries)));
        Stream->WriteBuffer(table.data(), static_cast<std::int64_t>(table.size()));
    }
}

void TGIFHeader::Prepare()
{
    // Packed byte: bit 7 table present, bits 4 to 6 colour resolution, bit 3 sort flag, bits 0 to
    // 2 bits per pixel minus one; 8 bits with resolution 7 give 0xF7, or 0xFF when optimised.
    int packed = 0;
    if (FColorMap->Count() > 0) {
        packed |= 0x80;
        if (FColorMap->Optimized())
            packed |= 0x08;
    }
    const int resolution = FImage ? FImage->GetColorResolution() : GetColorResolution();
    const int bits = FImage ? FImage->GetBitsPerPixel() : GetBitsPerPixel();
    packed |= (resolution << 4) & 0x70;
    packed |= (bits - 1) & 7;
    FPacked = static_cast<std::uint8_t>(packed);
}

void TGIFHeader::SetBackgroundColorIndex(int Index)
{
    // An empty table accepts any index; otherwise an index outside the table warns and becomes 0.
    if (FColorMap->Count() > 0 && (Index < 0 || Index >= FColorMap->Count())) {
        Warning(gsWarning, GIFText(gtInvalidColorIndex));
        Index = 0;
    }
    FBackgroundColorIndex = static_cast<std::uint8_t>(Index & 0xFF);
}

TColor TGIFHeader::GetBackgroundColor()
{
    return FColorMap->GetColor(FBackgroundColorIndex);
}

void TGIFHeader::SetBackgroundColor(TColor Color)
{
    // Adds the colour to the global table when absent, which raises once 256 entries are full.
    SetBackgroundColorIndex(FColorMap->AddUnique(Color));
}

int TGIFHeader::GetBitsPerPixel() const
{
    return FColorMap->GetBitsPerPixel();
}

int TGIFHeader::GetColorResolution() const
{
    // One below the table's bits per pixel.
    return FColorMap->GetBitsPerPixel() - 1;
}

// ---------------------------------------------------------------------------------------------------
// Frame list and trailer.

KELVANOR_CLASS_IMPL(TGIFImageList)

TGIFSubImage* TGIFImageList::GetImage(int Index) const
{
    // The static cast relies on the list holding sub-images only.
    return static_cast<TGIFSubImage*>(GetItem(Index));
}

void TGIFImageList::SetImage(int Index, TGIFSubImage* SubImage)
{
    SetItem(Index, SubImage);
}

void TGIFImageList::SaveToStream(TStream* Stream)
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        FItems[static_cast<std::size_t>(i)]->SaveToStream(Stream);
        if (FImage)
            FImage->Progress(this, psRunning, (i + 1) * 100 / count, false, GIFText(gtSaving));
    }
}

void TGIFImageList::LoadFromStream(TStream* Stream, TObject* Parent)
{
    auto* image = dynamic_cast<TGIFImage*>(Parent);
    // The passed picture is preferred over the list's own.
    if (!image)
        image = FImage;
    std::uint8_t b = 0;
    // Zero bytes between blocks are skipped; the end of the stream ends the list.
    do {
        if (!ReadByte(Stream, b))
            return;
    } while (b == 0);
    for (;;) {
        if (b != GIFExtensionIntroducer && b != GIFImageSeparator) {
            // The trailer, or a block nobody knows: left for the next reader.
            if (b != GIFTrailerByte)
                Warning(gsWarning, GIFText(gtUnknownBlockType));
            // The byte is pushed back so the caller reads the trailer or unknown block itself.
            Stream->Seek(-1, soFromCurrent);
            return;
        }
        // The introducer is pushed back too, so the frame reads its whole block.
        Stream->Seek(-1, soFromCurrent);
        auto* frame = new TGIFSubImage(image);
        // A frame that fails to load is freed and never added.
        try {
            frame->LoadFromStream(Stream);
        } catch (...) {
            delete frame;
            throw;
        }
        Add(frame);
        if (image) {
            // The max with 1 keeps an empty stream from dividing by zero.
            const std::int64_t size = std::max<std::int64_t>(1, Stream->Size());
            image->Progress(this, psRunning, static_cast<int>(Stream->Position() * 100 / size),
                GIFImageRenderOnLoad, GIFText(gtLoading));
        }
        do {
            if (!ReadByte(Stream, b))
                return;
        } while (b == 0);
    }
}

KELVANOR_CLASS_IMPL(TGIFTrailer)

void TGIFTrailer::SaveToStream(TStream* Stream)
{
    WriteByte(Stream, GIFTrailerByte);
}

void TGIFTrailer::LoadFromStream(TStream* Stream)
{
    std::uint8_t b = 0;
    // Missing data at the end passes silently; only a wrong byte warns.
    if (ReadByte(Stream, b) && b != GIFTrailerByte)
        Warning(gsWarning, GIFText(gtInvalidTrailer));
}
