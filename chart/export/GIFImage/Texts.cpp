/*
 * Maps each TGIFText to its message, defines the codec's unit-wide settings, and supplies the
 * byte-level stream helpers the codec reads and writes blocks with. GIFText indexes the text table
 * directly by enum value, which the compile-time check keeps valid. Reads that come up short
 * either report false or raise GIFException(gtPrematureEnd), and skips are clamped so they never
 * seek past the stream's end.
 */
#include "chart/export/GIFImage/Internal.h"

#include <algorithm>

namespace {

// Carries its id next to the text so that InOrder can prove at compile time that position i holds
// id i.
struct TextEntry {
    TGIFText Id;
    const char* Text;
};

// The codec's own texts, in the order of TGIFText.
constexpr TextEntry Texts[] = {
    {gtPrematureEnd, "Premature end of data"},
    {gtInvalidSignature, "Invalid GIF signature"},
    {gtUnsupportedVersion, "Unsupported GIF version"},
    {gtUnknownBlockType, "Unknown GIF block type"},
    {gtInvalidTrailer, "Invalid Image trailer"},
    {gtExceedsLogicalScreen, "Image exceeds Logical Screen size"},
    {gtColorTableOverflow, "Color table overflow"},
    {gtInvalidColorIndex, "Invalid color index"},
    {gtColorTableEmpty, "Color table is empty"},
    {gtCircularTableEntry, "Circular decoder table entry"},
    {gtBitBufferUnderrun, "Decoder bit buffer under-run"},
    {gtColorNotInTable, "Color not in color table"},
    {gtInvalidStreamOperation, "Invalid stream operation"},
    {gtInvalidData, "Invalid GIF data"},
    {gtInvalidPixelCoordinates, "Invalid pixel coordinates"},
    {gtImageEmpty, "Image is empty"},
    {gtUnsupportedPixelFormat, "Unsupported PixelFormat"},
    {gtWidthTooSmall, "Image width too small for contained frames"},
    {gtHeightTooSmall, "Image height too small for contained frames"},
    {gtInvalidBitmapList, "Invalid bitmap list"},
    {gtInvalidImageDimensions, "Invalid image dimensions"},
    {gtDIBAllocationFailed, "Failed to allocate memory for GIF DIB"},
    {gtInvalidBitsPerPixel, "Invalid Bits Per Pixel value"},
    {gtObjectNotSupported, "Object type not supported for operation"},
    {gtNoColorTable, "No global or local color table defined"},
    {gtInvalidReductionMethod, "Invalid reduction method"},
    {gtClipboardFailed, "Failed to store GIF on clipboard"},
    {gtUnsupportedClipboardFormat, "Unsupported clipboard format"},
    {gtInvalidExtensionIntroducer, "Invalid extension introducer"},
    {gtUnknownExtensionType, "Unknown extension type"},
    {gtExtensionLabelMismatch, "Internal error: Extension Instance does not match Extension Label"},
    {gtUnsupportedAppBlockSize, "Unsupported Application Extension block size"},
    {gtLoading, "Loading..."},
    {gtSaving, "Saving..."},
    {gtConverting, "Converting..."},
    {gtRendering, "Rendering..."},
    {gtCopying, "Copying..."},
    {gtOptimizing, "Optimizing..."},
};

// True only when every entry's id equals its position and the table has exactly one entry per
// enumerator up to gtOptimizing. Adding an enumerator without its text, or out of order, stops the
// build.
constexpr bool InOrder()
{
    for (std::size_t i = 0; i < std::size(Texts); ++i)
        if (Texts[i].Id != static_cast<TGIFText>(i))
            return false;
    return std::size(Texts) == gtOptimizing + 1;
}
static_assert(InOrder(), "one text per TGIFText, in its order");

} // namespace

// The enum value is used as the table index. A value cast in from outside 0..count-1 gives an
// empty string rather than reading past the table.
AnsiString GIFText(TGIFText Text)
{
    const int i = static_cast<int>(Text);
    if (i < 0 || i >= static_cast<int>(std::size(Texts)))
        return AnsiString();
    return AnsiString(Texts[i].Text);
}

TGIFDrawOptions GIFImageDefaultDrawOptions {
    goAsync, goTransparent, goAnimate, goLoop, goDither, goAutoDither};
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
int GIFImageDefaultAnimationSpeed = 100;
bool GIFImageRenderOnLoad = false;
// Stays false until start-up sets it from the screen.
bool PaletteDevice = false;
bool DoAutoDither = false;
// Zero until the clipboard format is registered.
unsigned CF_GIF = 0;

namespace gif_detail {

// Clamped to zero, so a stream positioned beyond its size reports no bytes left instead of a
// negative count.
std::int64_t BytesLeft(TStream* Stream)
{
    return std::max<std::int64_t>(0, Stream->Size() - Stream->Position());
}

bool ReadByte(TStream* Stream, std::uint8_t& Value)
{
    return Stream->Read(&Value, 1) == 1;
}

// A count of zero or less reads nothing and never raises.
void ReadExact(TStream* Stream, void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return;
    if (Stream->Read(Buffer, Count) != Count)
        throw GIFException(gtPrematureEnd);
}

// Seeks at most to the end. For example, a Count of 300 with 100 bytes left moves 100 bytes, and a
// negative Count does nothing.
void Skip(TStream* Stream, std::int64_t Count)
{
    const std::int64_t n = std::min(Count, BytesLeft(Stream));
    if (n > 0)
        Stream->Seek(n, soFromCurrent);
}

// Walks a chain of sub-blocks, each a length byte followed by that many bytes, up to the
// zero-length terminator. Running out of data also ends the loop, without an error.
void SkipSubBlocks(TStream* Stream)
{
    std::uint8_t length = 0;
    while (ReadByte(Stream, length) && length != 0)
        Skip(Stream, length);
}

void WriteByte(TStream* Stream, std::uint8_t Value)
{
    Stream->WriteBuffer(&Value, 1);
}

void WriteWord(TStream* Stream, int Value)
{
    std::uint8_t b[2];
    PutWord(b, Value);
    Stream->WriteBuffer(b, 2);
}

// The smallest bit count of at least 1 whose 2^bits reaches Count. For example, 1 and 2 give 1, 3
// gives 2, 256 gives 8 and 257 gives 9. Zero or negative gives 0.
int BitsPerPixelOf(int Count)
{
    if (Count <= 0)
        return 0;
    int bits = 1;
    while ((1 << bits) < Count)
        ++bits;
    return bits;
}

} // namespace gif_detail
