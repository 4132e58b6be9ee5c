/*
 * Reads and writes the GIF extension blocks that belong to one frame: graphic control, plain text,
 * comment and application blocks. Two registries, built on first use, map a label byte (and, for
 * application blocks, an 8+3 byte identifier) to a class descriptor whose factory makes the
 * object. TGIFExtensionList::LoadFromStream walks the blocks in order. For each one, FindExtension
 * peeks at the bytes to pick a class, the list steps back to the introducer, and the new object's
 * LoadFromStream checks introducer and label before reading its body and data sub-blocks. A
 * graphic control extension links itself to its frame and keeps the frame's transparent flag in
 * step with its own.
 */
#include "chart/export/GIFImage/Internal.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cstring>

using namespace gif_detail;

namespace {

// One label-to-class mapping; duplicates may coexist, and lookups search from the back so the
// latest registration wins.
struct ExtensionEntry {
    std::uint8_t Label;
    TGIFExtensionClass Class;
};

// Same as ExtensionEntry, keyed by the 8 identifier bytes plus 3 authentication bytes of an
// application block.
struct AppExtensionEntry {
    TGIFApplicationRec Id;
    TGIFExtensionClass Class;
};

// Null until Extensions() or AppExtensions() first runs, and again after
// FreeGIFExtensionRegistries.
std::vector<ExtensionEntry>* gExtensions = nullptr;
std::vector<AppExtensionEntry>* gAppExtensions = nullptr;

// Text needs at least 11 bytes: "NETSCAPE2.0" splits into identifier "NETSCAPE" and authentication
// "2.0".
TGIFApplicationRec MakeId(const char* Text)
{
    TGIFApplicationRec id;
    std::memcpy(id.Identifier.data(), Text, 8);
    std::memcpy(id.Authentication.data(), Text + 8, 3);
    return id;
}

std::vector<ExtensionEntry>& Extensions()
{
    // After FreeGIFExtensionRegistries, the next call rebuilds only these default entries, so
    // earlier RegisterExtension calls are lost.
    if (!gExtensions) {
        gExtensions = new std::vector<ExtensionEntry> {
            {0x01, TGIFTextExtension::Class()},
            {0xF9, TGIFGraphicControlExtension::Class()},
            {0xFE, TGIFCommentExtension::Class()},
            {0xFF, TGIFApplicationExtension::Class()},
        };
    }
    return *gExtensions;
}

std::vector<AppExtensionEntry>& AppExtensions()
{
    if (!gAppExtensions) {
        // Both identifiers load as the loop extension.
        gAppExtensions = new std::vector<AppExtensionEntry> {
            {MakeId("NETSCAPE2.0"), TGIFAppExtNSLoop::Class()},
            {MakeId("ANIMEXTS1.0"), TGIFAppExtNSLoop::Class()},
        };
    }
    return *gAppExtensions;
}

// Lines of text as data sub-blocks: one line per block on reading; on writing a line longer than
// 255 bytes takes several blocks, so it comes back as several lines.
void ReadText(TStream* Stream, TStringList* Lines)
{
    Lines->Clear();
    std::uint8_t length = 0;
    char buffer[255];
    // Stops at the zero-length terminator or when no byte can be read, keeping the lines read so
    // far; a length byte never exceeds the 255-byte buffer.
    while (ReadByte(Stream, length) && length != 0) {
        ReadExact(Stream, buffer, length);
        Lines->Add(AnsiString(buffer, length));
    }
}

void WriteText(TStream* Stream, TStringList* Lines)
{
    for (int i = 0; i < Lines->Count(); ++i) {
        const AnsiString text = Lines->Get(i);
        const std::string& line = text.str();
        // A 600-byte line becomes blocks of 255, 255 and 90; an empty line writes no block at all,
        // so it is gone on reading.
        for (std::size_t at = 0; at < line.size(); at += 255) {
            const std::size_t n = std::min<std::size_t>(255, line.size() - at);
            WriteByte(Stream, static_cast<std::uint8_t>(n));
            Stream->WriteBuffer(line.data() + at, static_cast<std::int64_t>(n));
        }
    }
    WriteByte(Stream, 0);
}

// Truncates or space-pads to exactly Size bytes, e.g. "AB" with Size 3 gives "AB ".
AnsiString PaddedBytes(const AnsiString& Text, std::size_t Size)
{
    std::string s = Text.str().substr(0, Size);
    s.resize(Size, ' ');
    return AnsiString(s);
}

} // namespace

// Later lookups will rebuild fresh registries holding only the default entries.
void FreeGIFExtensionRegistries()
{
    delete gExtensions;
    gExtensions = nullptr;
    delete gAppExtensions;
    gAppExtensions = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Base.

KELVANOR_CLASS_IMPL(TGIFExtension)

TGIFExtension::TGIFExtension(TGIFSubImage* ASubImage)
    : TGIFItem(ASubImage ? ASubImage->Image() : nullptr)
    , FSubImage(ASubImage)
{
}

// Takes itself out of the frame's list so the list keeps no pointer to a deleted extension.
TGIFExtension::~TGIFExtension()
{
    if (FSubImage && FSubImage->Extensions())
        FSubImage->Extensions()->Remove(this);
}

// Writes only introducer and label; each derived SaveToStream calls this first and then writes its
// own body.
void TGIFExtension::SaveToStream(TStream* Stream)
{
    const std::uint8_t bytes[2] = {GIFExtensionIntroducer, GetExtensionType()};
    Stream->WriteBuffer(bytes, 2);
}

// Expects the stream at the introducer; TGIFExtensionList steps back one byte before calling so
// both bytes can be checked here.
void TGIFExtension::LoadFromStream(TStream* Stream)
{
    std::uint8_t bytes[2];
    ReadExact(Stream, bytes, 2);
    if (bytes[0] != GIFExtensionIntroducer)
        throw GIFException(gtInvalidExtensionIntroducer);
    if (bytes[1] != GetExtensionType())
        throw GIFException(gtExtensionLabelMismatch);
}

void TGIFExtension::RegisterExtension(std::uint8_t Label, TGIFExtensionClass Class)
{
    Extensions().push_back({Label, Class});
}

// Called with the stream just past the introducer. Reads the label, takes the newest matching
// class, and returns null when no byte can be read or no class matches; on a found label the
// position is put back before returning.
TGIFExtensionClass TGIFExtension::FindExtension(TStream* Stream)
{
    const std::int64_t start = Stream->Position();
    std::uint8_t label = 0;
    if (!ReadByte(Stream, label))
        return nullptr;
    TGIFExtensionClass found = nullptr;
    const auto& registry = Extensions();
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        if (it->Label == label) {
            found = it->Class;
            break;
        }
    }
    // Each class may hand the choice on to a more special one; a handful of steps is plenty, and a
    // registration that hands back and forth must not hang the reader.
    for (int step = 0; found && found->FindSubExtension && step < 8; ++step) {
        const std::int64_t body = Stream->Position();
        // Each refinement sees the stream just after the label, because the position is restored
        // after every call; a null result ends the chain with no class.
        TGIFExtensionClass next = found->FindSubExtension(Stream);
        Stream->SetPosition(body);
        // A class that names itself ends the chain; TGIFApplicationExtension::Class() does this
        // for unusual block sizes.
        if (next == found)
            break;
        found = next;
    }
    Stream->SetPosition(start);
    return found;
}

// ---------------------------------------------------------------------------------------------------
// Graphic control.

KELVANOR_CLASS_IMPL(TGIFGraphicControlExtension)

TGIFExtensionClass TGIFGraphicControlExtension::Class()
{
    // Descriptor of name, factory and no sub-lookup, so the label alone decides this class.
    static const TGIFExtensionType type {"TGIFGraphicControlExtension",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFGraphicControlExtension(s); }, nullptr};
    return &type;
}

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* ASubImage)
    : TGIFExtension(ASubImage)
{
    // Only the first graphic control extension made for a frame becomes the frame's own; later
    // ones are just list items.
    if (FSubImage && !FSubImage->GraphicControlExtension())
        FSubImage->SetGraphicControlExtension(this);
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    // Only the frame's own extension clears the transparent flag and the link, so deleting another
    // one leaves the frame untouched.
    if (FSubImage && FSubImage->GraphicControlExtension() == this) {
        if (GetTransparent())
            FSubImage->SetTransparentFlag(false);
        FSubImage->SetGraphicControlExtension(nullptr);
    }
}

void TGIFGraphicControlExtension::SaveToStream(TStream* Stream)
{
    TGIFExtension::SaveToStream(Stream);
    std::uint8_t bytes[6];
    bytes[0] = FRec.BlockSize;
    bytes[1] = FRec.PackedFields;
    PutWord(bytes + 2, FRec.DelayTime);
    bytes[4] = FRec.TransparentColorIndex;
    bytes[5] = FRec.Terminator;
    Stream->WriteBuffer(bytes, 6);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream* Stream)
{
    TGIFExtension::LoadFromStream(Stream);
    std::uint8_t bytes[6];
    // On a short read the introducer and label are already consumed and FRec keeps its earlier
    // values.
    if (Stream->Read(bytes, 6) != 6) {
        Warning(gsWarning, GIFText(gtPrematureEnd));
        return;
    }
    FRec.BlockSize = bytes[0];
    FRec.PackedFields = bytes[1];
    FRec.DelayTime = static_cast<std::uint16_t>(GetWord(bytes + 2));
    FRec.TransparentColorIndex = bytes[4];
    FRec.Terminator = bytes[5];
    // Only sets the frame's flag; a non-transparent block leaves it as it was.
    if (GetTransparent() && FSubImage)
        FSubImage->SetTransparentFlag(true);
}

void TGIFGraphicControlExtension::Assign(TPersistent* Source)
{
    if (auto* other = dynamic_cast<TGIFGraphicControlExtension*>(Source)) {
        FRec = other->FRec;
        // Copying into the frame's own extension also carries the transparency over to the frame.
        if (FSubImage && FSubImage->GraphicControlExtension() == this)
            FSubImage->SetTransparentFlag(GetTransparent());
        return;
    }
    inherited::Assign(Source);
}

void TGIFGraphicControlExtension::SetTransparent(bool Value)
{
    // Bit 0 of the packed fields is the transparency flag.
    FRec.PackedFields
        = static_cast<std::uint8_t>(Value ? FRec.PackedFields | 0x01 : FRec.PackedFields & ~0x01);
    if (FSubImage)
        FSubImage->SetTransparentFlag(Value);
}

void TGIFGraphicControlExtension::SetUserInput(bool Value)
{
    // Bit 1 of the packed fields is the user-input flag.
    FRec.PackedFields
        = static_cast<std::uint8_t>(Value ? FRec.PackedFields | 0x02 : FRec.PackedFields & ~0x02);
}

TDisposalMethod TGIFGraphicControlExtension::GetDisposal() const
{
    // Methods 4 to 7 are reserved: nothing is to be done for them.
    const int method = (FRec.PackedFields >> 2) & 7;
    // Disposal sits in bits 2 to 4: PackedFields 0x09 gives (0x09 >> 2) & 7 = 2, with the
    // transparent bit also set.
    return method <= dmPrevious ? static_cast<TDisposalMethod>(method) : dmNone;
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod Value)
{
    // Mask 0x1C clears bits 2 to 4 before the new method goes in; value 2 gives 0x08 there.
    FRec.PackedFields = static_cast<std::uint8_t>((FRec.PackedFields & ~0x1C) | ((Value & 7) << 2));
}

void TGIFGraphicControlExtension::SetTransparentColorIndex(int Index)
{
    TGIFColorMap* map = FSubImage ? FSubImage->GetActiveColorMap() : nullptr;
    // The index is checked only against a non-empty active map, where out-of-range values warn and
    // become 0; otherwise only the low byte is kept, so 300 becomes 44.
    if (map && map->Count() > 0 && (Index < 0 || Index >= map->Count())) {
        Warning(gsWarning, GIFText(gtInvalidColorIndex));
        Index = 0;
    }
    FRec.TransparentColorIndex = static_cast<std::uint8_t>(Index & 0xFF);
}

TColor TGIFGraphicControlExtension::GetTransparentColor()
{
    // Without a frame there is no color map to look in, so this throws.
    if (!FSubImage)
        throw GIFException(gtColorTableEmpty);
    return FSubImage->GetActiveColorMap()->GetColor(FRec.TransparentColorIndex);
}

void TGIFGraphicControlExtension::SetTransparentColor(TColor Color)
{
    // Stores the index that AddUnique returns for the color; without a frame nothing changes.
    if (FSubImage)
        FRec.TransparentColorIndex
            = static_cast<std::uint8_t>(FSubImage->GetActiveColorMap()->AddUnique(Color));
}

// ---------------------------------------------------------------------------------------------------
// Plain text and comment.

KELVANOR_CLASS_IMPL(TGIFTextExtension)

TGIFExtensionClass TGIFTextExtension::Class()
{
    static const TGIFExtensionType type {"TGIFTextExtension",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFTextExtension(s); }, nullptr};
    return &type;
}

TGIFTextExtension::TGIFTextExtension(TGIFSubImage* ASubImage)
    : TGIFExtension(ASubImage)
    , FText(std::make_unique<TStringList>())
{
}

TGIFTextExtension::~TGIFTextExtension() = default;

void TGIFTextExtension::SaveToStream(TStream* Stream)
{
    TGIFExtension::SaveToStream(Stream);
    // Fixed 13-byte header: block size, four 16-bit bounds, cell size and two color indices, then
    // the text sub-blocks.
    std::uint8_t bytes[13];
    bytes[0] = FRec.BlockSize;
    PutWord(bytes + 1, FRec.Left);
    PutWord(bytes + 3, FRec.Top);
    PutWord(bytes + 5, FRec.Width);
    PutWord(bytes + 7, FRec.Height);
    bytes[9] = FRec.CellWidth;
    bytes[10] = FRec.CellHeight;
    bytes[11] = FRec.TextFGColorIndex;
    bytes[12] = FRec.TextBGColorIndex;
    Stream->WriteBuffer(bytes, 13);
    WriteText(Stream, FText.get());
}

void TGIFTextExtension::LoadFromStream(TStream* Stream)
{
    TGIFExtension::LoadFromStream(Stream);
    std::uint8_t bytes[13];
    // Unlike the graphic control block, a short header here goes through ReadExact rather than a
    // warning.
    ReadExact(Stream, bytes, 13);
    FRec.BlockSize = bytes[0];
    FRec.Left = static_cast<std::uint16_t>(GetWord(bytes + 1));
    FRec.Top = static_cast<std::uint16_t>(GetWord(bytes + 3));
    FRec.Width = static_cast<std::uint16_t>(GetWord(bytes + 5));
    FRec.Height = static_cast<std::uint16_t>(GetWord(bytes + 7));
    FRec.CellWidth = bytes[9];
    FRec.CellHeight = bytes[10];
    FRec.TextFGColorIndex = bytes[11];
    FRec.TextBGColorIndex = bytes[12];
    ReadText(Stream, FText.get());
}

// Index 1 to 4 picks left, top, width or height; any other index reads 0.
int TGIFTextExtension::GetBounds(int Index) const
{
    switch (Index) {
    case 1: return FRec.Left;
    case 2: return FRec.Top;
    case 3: return FRec.Width;
    case 4: return FRec.Height;
    default: return 0;
    }
}

void TGIFTextExtension::SetBounds(int Index, int Value)
{
    // Truncated to 16 bits, so 70000 is stored as 4464.
    const auto v = static_cast<std::uint16_t>(Value);
    switch (Index) {
    case 1: FRec.Left = v; break;
    case 2: FRec.Top = v; break;
    case 3: FRec.Width = v; break;
    case 4: FRec.Height = v; break;
    default: break;
    }
}

int TGIFTextExtension::GetCharWidthHeight(int Index) const
{
    // Index 1 is cell width and 2 is cell height; other indices read 0.
    return Index == 1 ? FRec.CellWidth : Index == 2 ? FRec.CellHeight : 0;
}

void TGIFTextExtension::SetCharWidthHeight(int Index, int Value)
{
    // Values are truncated to one byte; other indices are ignored.
    if (Index == 1)
        FRec.CellWidth = static_cast<std::uint8_t>(Value);
    else if (Index == 2)
        FRec.CellHeight = static_cast<std::uint8_t>(Value);
}

int TGIFTextExtension::GetColorIndex(int Index) const
{
    // Index 1 is the foreground color index and 2 the background one.
    return Index == 1 ? FRec.TextFGColorIndex : Index == 2 ? FRec.TextBGColorIndex : 0;
}

void TGIFTextExtension::SetColorIndex(int Index, int Value)
{
    if (Index == 1)
        FRec.TextFGColorIndex = static_cast<std::uint8_t>(Value);
    else if (Index == 2)
        FRec.TextBGColorIndex = static_cast<std::uint8_t>(Value);
}

TColor TGIFTextExtension::GetForegroundColor()
{
    // Throws without a frame, like the graphic control transparent color.
    if (!FSubImage)
        throw GIFException(gtColorTableEmpty);
    return FSubImage->GetActiveColorMap()->GetColor(FRec.TextFGColorIndex);
}

void TGIFTextExtension::SetForegroundColor(TColor Color)
{
    if (FSubImage)
        FRec.TextFGColorIndex = static_cast<std::uint8_t>(FSubImage->GetActiveColorMap()->AddUnique(Color));
}

TColor TGIFTextExtension::GetBackgroundColor()
{
    if (!FSubImage)
        throw GIFException(gtColorTableEmpty);
    return FSubImage->GetActiveColorMap()->GetColor(FRec.TextBGColorIndex);
}

void TGIFTextExtension::SetBackgroundColor(TColor Color)
{
    if (FSubImage)
        FRec.TextBGColorIndex = static_cast<std::uint8_t>(FSubImage->GetActiveColorMap()->AddUnique(Color));
}

KELVANOR_CLASS_IMPL(TGIFCommentExtension)

TGIFExtensionClass TGIFCommentExtension::Class()
{
    static const TGIFExtensionType type {"TGIFCommentExtension",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFCommentExtension(s); }, nullptr};
    return &type;
}

TGIFCommentExtension::TGIFCommentExtension(TGIFSubImage* ASubImage)
    : TGIFExtension(ASubImage)
    , FText(std::make_unique<TStringList>())
{
}

TGIFCommentExtension::~TGIFCommentExtension() = default;

void TGIFCommentExtension::SaveToStream(TStream* Stream)
{
    TGIFExtension::SaveToStream(Stream);
    // A comment block is the header followed only by text sub-blocks.
    WriteText(Stream, FText.get());
}

void TGIFCommentExtension::LoadFromStream(TStream* Stream)
{
    TGIFExtension::LoadFromStream(Stream);
    ReadText(Stream, FText.get());
}

// ---------------------------------------------------------------------------------------------------
// Application extensions.

KELVANOR_CLASS_IMPL(TGIFApplicationExtension)

TGIFExtensionClass TGIFApplicationExtension::Class()
{
    // A block that names no registered application is kept as it was read.
    static const TGIFExtensionType type {"TGIFApplicationExtension",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFUnknownAppExtension(s); },
        &TGIFApplicationExtension::FindSubExtension};
    return &type;
}

TGIFApplicationExtension::TGIFApplicationExtension(TGIFSubImage* ASubImage)
    : TGIFExtension(ASubImage)
{
}

void TGIFApplicationExtension::RegisterExtension(const TGIFApplicationRec& Id, TGIFExtensionClass Class)
{
    // Application classes are matched newest first, so a later registration overrides an earlier
    // one for the same identifier.
    AppExtensions().push_back({Id, Class});
}

// Called just after the label, and peeks at the block size: 10 chooses the unknown class if ten
// bytes follow, 11 looks up the identifier, and any other size returns the generic class. That
// class names this function again, so FindExtension stops there. Each path that reads the size
// byte puts the position back.
TGIFExtensionClass TGIFApplicationExtension::FindSubExtension(TStream* Stream)
{
    const std::int64_t start = Stream->Position();
    std::uint8_t size = 0;
    if (!ReadByte(Stream, size))
        return nullptr;
    std::uint8_t bytes[11];
    if (size == 10) {
        const bool whole = Stream->Read(bytes, 10) == 10;
        Stream->SetPosition(start);
        return whole ? TGIFUnknownAppExtension::Class() : nullptr;
    }
    // "NETSCAPE2.0" maps to the loop class, and an unmatched 11-byte identifier maps to the
    // unknown class. A size of 11 with fewer bytes available falls through to the generic class.
    if (size == 11 && Stream->Read(bytes, 11) == 11) {
        Stream->SetPosition(start);
        TGIFApplicationRec id;
        std::memcpy(id.Identifier.data(), bytes, 8);
        std::memcpy(id.Authentication.data(), bytes + 8, 3);
        const auto& registry = AppExtensions();
        for (auto it = registry.rbegin(); it != registry.rend(); ++it)
            if (it->Id == id)
                return it->Class;
        return TGIFUnknownAppExtension::Class();
    }
    Stream->SetPosition(start);
    return TGIFApplicationExtension::Class();
}

void TGIFApplicationExtension::SaveToStream(TStream* Stream)
{
    TGIFExtension::SaveToStream(Stream);
    // The short form writes 8 identifier bytes and the first 2 authentication bytes. Otherwise the
    // size is 11 plus the kept extra bytes (3 extra gives 14); after loading there are at most 244
    // of these, so the size fits a byte.
    const bool shortBlock = FBlockSize == 10;
    std::uint8_t bytes[12];
    bytes[0] = static_cast<std::uint8_t>(shortBlock ? 10 : 11 + FBlockRest.size());
    std::memcpy(bytes + 1, FRec.Identifier.data(), 8);
    std::memcpy(bytes + 9, FRec.Authentication.data(), 3);
    Stream->WriteBuffer(bytes, shortBlock ? 11 : 12);
    if (!shortBlock && !FBlockRest.empty())
        Stream->WriteBuffer(FBlockRest.data(), static_cast<std::int64_t>(FBlockRest.size()));
    SaveData(Stream);
}

void TGIFApplicationExtension::LoadFromStream(TStream* Stream)
{
    TGIFExtension::LoadFromStream(Stream);
    std::uint8_t size = 0;
    ReadExact(Stream, &size, 1);
    std::uint8_t bytes[11] = {};
    // Sizes below 10 are rejected. Size 10 reads ten bytes, and the zeroed buffer leaves the last
    // authentication byte 0.
    if (size < 10)
        throw GIFException(gtUnsupportedAppBlockSize);
    FBlockSize = size;
    FBlockRest.clear();
    if (size == 10) {
        ReadExact(Stream, bytes, 10);
    } else {
        ReadExact(Stream, bytes, 11);
        FBlockRest.resize(size - 11u);
        // Bytes beyond the 11-byte identifier are kept for saving; a short read shrinks the kept
        // bytes to what arrived.
        const std::int64_t got = FBlockRest.empty()
            ? 0
            : Stream->Read(FBlockRest.data(), static_cast<std::int64_t>(FBlockRest.size()));
        FBlockRest.resize(static_cast<std::size_t>(got));
    }
    std::memcpy(FRec.Identifier.data(), bytes, 8);
    std::memcpy(FRec.Authentication.data(), bytes + 8, 3);
    // The derived class reads the data sub-blocks that follow the header.
    LoadData(Stream);
}

AnsiString TGIFApplicationExtension::GetIdentifier() const
{
    // Returns the raw 8 bytes, with no trimming of padding.
    return AnsiString(reinterpret_cast<const char*>(FRec.Identifier.data()), 8);
}

void TGIFApplicationExtension::SetIdentifier(const AnsiString& Value)
{
    std::memcpy(FRec.Identifier.data(), PaddedBytes(Value, 8).c_str(), 8);
}

AnsiString TGIFApplicationExtension::GetAuthentication() const
{
    return AnsiString(reinterpret_cast<const char*>(FRec.Authentication.data()), 3);
}

void TGIFApplicationExtension::SetAuthentication(const AnsiString& Value)
{
    std::memcpy(FRec.Authentication.data(), PaddedBytes(Value, 3).c_str(), 3);
}

KELVANOR_CLASS_IMPL(TGIFUnknownAppExtension)

TGIFExtensionClass TGIFUnknownAppExtension::Class()
{
    static const TGIFExtensionType type {"TGIFUnknownAppExtension",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFUnknownAppExtension(s); },
        &TGIFApplicationExtension::FindSubExtension};
    return &type;
}

void TGIFUnknownAppExtension::SaveData(TStream* Stream)
{
    // Writes the sub-blocks back exactly as they were read, then the zero terminator.
    for (const TGIFBlock& block : FBlocks) {
        WriteByte(Stream, block.Size);
        Stream->WriteBuffer(block.Data.data(), block.Size);
    }
    WriteByte(Stream, 0);
}

void TGIFUnknownAppExtension::LoadData(TStream* Stream)
{
    FBlocks.clear();
    std::uint8_t length = 0;
    // Running out of bytes ends the list as quietly as the terminator does.
    while (ReadByte(Stream, length) && length != 0) {
        TGIFBlock block;
        block.Size = length;
        block.Data.assign(length, 0);
        ReadExact(Stream, block.Data.data(), length);
        FBlocks.push_back(std::move(block));
    }
}

KELVANOR_CLASS_IMPL(TGIFAppExtNSLoop)

TGIFExtensionClass TGIFAppExtNSLoop::Class()
{
    static const TGIFExtensionType type {"TGIFAppExtNSLoop",
        [](TGIFSubImage* s) -> TGIFExtension* { return new TGIFAppExtNSLoop(s); },
        &TGIFApplicationExtension::FindSubExtension};
    return &type;
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* ASubImage)
    : TGIFApplicationExtension(ASubImage)
{
    // A new loop extension saves as "NETSCAPE2.0"; loading replaces this with the identifier read.
    FRec = MakeId("NETSCAPE2.0");
}

void TGIFAppExtNSLoop::SaveData(TStream* Stream)
{
    // Sub-block of size 3, id 1 and the 16-bit loop count. A zero buffer size omits the second
    // sub-block; otherwise id 2 carries four bytes, lowest first, e.g. 0x00012345 as 45 23 01 00.
    std::uint8_t loop[4] = {3, 1, 0, 0};
    PutWord(loop + 2, FLoops);
    Stream->WriteBuffer(loop, 4);
    if (FBufferSize != 0) {
        std::uint8_t buffer[6] = {5, 2};
        for (int i = 0; i < 4; ++i)
            buffer[2 + i] = static_cast<std::uint8_t>((FBufferSize >> (8 * i)) & 0xFF);
        Stream->WriteBuffer(buffer, 6);
    }
    WriteByte(Stream, 0);
}

void TGIFAppExtNSLoop::LoadData(TStream* Stream)
{
    std::uint8_t length = 0;
    if (!ReadByte(Stream, length))
        return;
    // The low 3 bits of each sub-block's id choose loop count (1) or buffer size (2). Other ids,
    // and any bytes past the field, are skipped; a block too short for its field throws.
    while (length != 0) {
        std::uint8_t id = 0;
        ReadExact(Stream, &id, 1);
        int left = length - 1;
        if ((id & 7) == 1) {
            if (left < 2)
                throw GIFException(gtInvalidData);
            std::uint8_t bytes[2];
            ReadExact(Stream, bytes, 2);
            FLoops = static_cast<std::uint16_t>(GetWord(bytes));
            left -= 2;
        } else if ((id & 7) == 2) {
            if (left < 4)
                throw GIFException(gtInvalidData);
            std::uint8_t bytes[4];
            ReadExact(Stream, bytes, 4);
            FBufferSize = std::uint32_t(bytes[0]) | (std::uint32_t(bytes[1]) << 8)
                | (std::uint32_t(bytes[2]) << 16) | (std::uint32_t(bytes[3]) << 24);
            left -= 4;
        }
        Skip(Stream, left);
        if (!ReadByte(Stream, length))
            return;
    }
}

// ---------------------------------------------------------------------------------------------------
// A frame's list.

KELVANOR_CLASS_IMPL(TGIFExtensionList)

TGIFExtensionList::TGIFExtensionList(TGIFSubImage* ASubImage)
    : TGIFList(ASubImage ? ASubImage->Image() : nullptr)
    , FSubImage(ASubImage)
{
}

TGIFExtension* TGIFExtensionList::GetExtension(int Index) const
{
    // Unchecked cast: the list is expected to hold only extensions.
    return static_cast<TGIFExtension*>(GetItem(Index));
}

void TGIFExtensionList::SetExtension(int Index, TGIFExtension* Extension)
{
    SetItem(Index, Extension);
}

void TGIFExtensionList::LoadFromStream(TStream* Stream, TObject* Parent)
{
    // The parent is used when it is a frame; otherwise the list's own frame gets the new
    // extensions.
    auto* frame = dynamic_cast<TGIFSubImage*>(Parent);
    if (!frame)
        frame = FSubImage;
    std::uint8_t b = 0;
    if (!ReadByte(Stream, b))
        return;
    // Stops at an image separator or the trailer; any other byte that is not an introducer warns
    // and ends the loop.
    while (b != GIFImageSeparator && b != GIFTrailerByte) {
        if (b != GIFExtensionIntroducer) {
            Warning(gsWarning, GIFText(gtInvalidExtensionIntroducer));
            break;
        }
        TGIFExtensionClass cls = TGIFExtension::FindExtension(Stream);
        if (!cls)
            throw GIFException(gtUnknownExtensionType);
        // FindExtension leaves the stream at the label, so step back to the introducer that the
        // extension's LoadFromStream checks.
        Stream->Seek(-1, soFromCurrent);
        TGIFExtension* extension = cls->Create(frame);
        try {
            extension->LoadFromStream(Stream);
        } catch (...) {
            // A block that fails to load is freed before the error goes on, so the list never
            // holds it.
            delete extension;
            throw;
        }
        Add(extension);
        if (!ReadByte(Stream, b))
            return;
    }
    // Steps back so the separator, trailer or stray byte stays in the stream for the caller.
    Stream->Seek(-1, soFromCurrent);
}
