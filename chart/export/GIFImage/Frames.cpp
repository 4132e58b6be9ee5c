/*
 * Keeps a frame's pixels as one byte per pixel, row by row, in FData, with its bounds, a local
 * colour table and a list of extensions. It reads and writes the frame's blocks (extensions, image
 * descriptor, optional local table, compressed data), and it imports pixels from bitmaps and other
 * graphics. It also renders a display bitmap and, when the frame is transparent, a 1-bit mask,
 * cached in FBitmap and FMask. A size change through DoSetBounds reallocates FData and drops both
 * caches, and every change to pixels or transparency here is followed by FreeBitmap and FreeMask
 * so that GetBitmap renders again. The transparent index is read from the graphic control
 * extension that FGCE points at.
 */
#include "chart/export/GIFImage/Internal.h"
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cstring>

using namespace gif_detail;

namespace {

// Progress of a frame's long operation, reported through its picture.
void FrameProgress(TGIFImage* Image, TObject* Sender, TProgressStage Stage, int Percent, TGIFText Text)
{
    // The picture's palette-modified flag is reported only with the ending stage.
    if (Image)
        Image->Progress(Sender, Stage, Percent, Stage == psEnding && Image->PaletteModified(), GIFText(Text));
}

// Rows of one bit per pixel, most significant bit first.
struct TMaskBits {
    // Rows are rounded up to whole bytes: a width of 10 takes 2 bytes.
    int RowBytes = 0;
    std::vector<std::uint8_t> Bits;
    // Lets callers skip building a mask when no pixel was set.
    bool AnySet = false;

    TMaskBits(int Width, int Height)
        : RowBytes((Width + 7) / 8)
        , Bits(static_cast<std::size_t>(RowBytes) * static_cast<std::size_t>(Height), 0)
    {
    }
    void Set(int X, int Y)
    {
        // Example: X 10 is byte 1 of the row, bit 0x80 >> 2 = 0x20.
        Bits[static_cast<std::size_t>(Y) * static_cast<std::size_t>(RowBytes)
            + static_cast<std::size_t>(X >> 3)]
            |= static_cast<std::uint8_t>(0x80 >> (X & 7));
        AnySet = true;
    }
    bool Get(int X, int Y) const
    {
        return (Bits[static_cast<std::size_t>(Y) * static_cast<std::size_t>(RowBytes)
                    + static_cast<std::size_t>(X >> 3)]
                   & (0x80 >> (X & 7)))
            != 0;
    }
};

// The pixels of a bitmap whose colour is the transparent one.
TMaskBits TransparentMaskOf(TBitmap* Source)
{
    // The work is done on a copy, in 24 bits, so that Source keeps its format and each pixel can
    // be compared with the key.
    TBitmap copy;
    copy.Assign(Source);
    copy.SetTransparent(false);
    copy.SetPixelFormat(pf24bit);
    // The key is taken from Source, before the copy's transparency was turned off.
    const TColor key = ColorToRGB(Source->TransparentColor());
    TMaskBits mask(copy.Width(), copy.Height());
    for (int y = 0; y < copy.Height(); ++y) {
        const std::uint8_t* row = copy.ScanLine(y);
        for (int x = 0; x < copy.Width(); ++x) {
            const std::uint8_t* p = row + 3 * x;
            if (RGB(p[2], p[1], p[0]) == key)
                mask.Set(x, y);
        }
    }
    return mask;
}

} // namespace

KELVANOR_CLASS_IMPL(TGIFSubImage)

TGIFSubImage::TGIFSubImage(TGIFImage* AImage)
    : TGIFItem(AImage)
    , FColorMap(std::make_unique<TGIFLocalColorMap>(this))
    , FExtensions(std::make_unique<TGIFExtensionList>(this))
{
}

// FGCE pointed into the extension list, so it is reset once the list is cleared.
TGIFSubImage::~TGIFSubImage()
{
    if (FImage)
        FImage->Images()->Remove(this);
    FExtensions->Clear();
    FGCE = nullptr;
    FTransparent = false;
}

// ---------------------------------------------------------------------------------------------------
// Contents, pixels and bounds.

void TGIFSubImage::Clear()
{
    FExtensions->Clear();
    FColorMap->Clear();
    FreeImage();
    // The size goes to zero through DoSetBounds, which frees bitmap, mask and pixels; with a zero
    // size NewImage allocates nothing. The position is kept.
    DoSetBounds(FLeft, FTop, FWidth, 0);
    DoSetBounds(FLeft, FTop, 0, 0);
    FTransparent = false;
    FGCE = nullptr;
    FreeBitmap();
    FreeMask();
}

bool TGIFSubImage::Empty() const
{
    return FData.empty() || FWidth == 0 || FHeight == 0;
}

void TGIFSubImage::NewImage()
{
    FData.clear();
    // 64-bit product: 65535 x 65535 does not fit in an int.
    const std::int64_t n = static_cast<std::int64_t>(FWidth) * FHeight;
    if (n <= 0)
        return;
    if (n > GIFMaximumFramePixels)
        throw GIFException(gtInvalidImageDimensions);
    // New pixels are all index 0.
    FData.assign(static_cast<std::size_t>(n), 0);
}

void TGIFSubImage::NeedImage()
{
    if (!FData.empty())
        return;
    // A zero size throws here, while NewImage would silently leave FData empty.
    if (static_cast<std::int64_t>(FWidth) * FHeight == 0)
        throw GIFException(gtImageEmpty);
    NewImage();
}

void TGIFSubImage::FreeImage()
{
    // Swapping with an empty vector also releases the capacity, which clear would keep.
    std::vector<std::uint8_t>().swap(FData);
}

std::uint8_t* TGIFSubImage::GetScanline(int Y)
{
    // The row is checked before NeedImage, so a bad coordinate never allocates pixels.
    if (Y < 0 || Y >= FHeight)
        throw GIFException(gtInvalidPixelCoordinates);
    NeedImage();
    return FData.data() + static_cast<std::size_t>(Y) * static_cast<std::size_t>(FWidth);
}

std::uint8_t TGIFSubImage::GetPixel(int X, int Y)
{
    // X is checked here; Y is checked in GetScanline.
    if (X < 0 || X >= FWidth)
        throw GIFException(gtInvalidPixelCoordinates);
    return GetScanline(Y)[X];
}

int TGIFSubImage::GetBounds(int Index) const
{
    // Indexes 1 to 4 are left, top, width, height; any other reads 0 and writes nothing.
    switch (Index) {
    case 1: return FLeft;
    case 2: return FTop;
    case 3: return FWidth;
    case 4: return FHeight;
    default: return 0;
    }
}

void TGIFSubImage::SetBounds(int Index, int Value)
{
    switch (Index) {
    case 1: DoSetBounds(Value, FTop, FWidth, FHeight); break;
    case 2: DoSetBounds(FLeft, Value, FWidth, FHeight); break;
    case 3: DoSetBounds(FLeft, FTop, Value, FHeight); break;
    case 4: DoSetBounds(FLeft, FTop, FWidth, Value); break;
    default: break;
    }
}

TRect TGIFSubImage::GetBoundsRect() const
{
    return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight);
}

void TGIFSubImage::SetBoundsRect(const TRect& Rect)
{
    DoSetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

TRect TGIFSubImage::GetClientRect() const
{
    return TRect(0, 0, FWidth, FHeight);
}

void TGIFSubImage::DoSetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The file keeps each of these in 16 bits, and the frame's pixels are one allocation.
    if (ALeft < 0 || ATop < 0 || AWidth < 0 || AHeight < 0
        || ALeft + static_cast<std::int64_t>(AWidth) > 65535
        || ATop + static_cast<std::int64_t>(AHeight) > 65535
        || static_cast<std::int64_t>(AWidth) * AHeight > GIFMaximumFramePixels)
        throw GIFException(gtInvalidImageDimensions);
    const bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // A resize drops the old pixels and starts from index 0; a move alone keeps them.
    if (resized) {
        FreeBitmap();
        FreeMask();
        FreeImage();
        NewImage();
    }
    if (!FImage)
        return;
    TGIFHeader* header = FImage->Header();
    bool warned = false;
    // The logical screen grows to hold the frame. A warning is given only when it already had a
    // size, so a picture still at zero grows silently.
    if (FLeft + FWidth > header->Width()) {
        if (header->Width() > 0) {
            Warning(gsWarning, GIFText(gtWidthTooSmall));
            warned = true;
        }
        header->SetWidth(FLeft + FWidth);
        // The picture's rendered bitmap no longer matches the new screen size.
        FImage->FreeBitmap();
    }
    if (FTop + FHeight > header->Height()) {
        if (header->Height() > 0) {
            Warning(gsWarning, GIFText(gtHeightTooSmall));
            warned = true;
        }
        header->SetHeight(FTop + FHeight);
        FImage->FreeBitmap();
    }
    if (warned)
        Warning(gsWarning, GIFText(gtExceedsLogicalScreen));
}

TGIFColorMap* TGIFSubImage::GetActiveColorMap() const
{
    // The local table wins when it has colours, then the picture's global table; if both are
    // empty, the empty local table is returned.
    if (FColorMap->Count() > 0)
        return FColorMap.get();
    if (FImage && FImage->GetColorMap()->Count() > 0)
        return FImage->GetColorMap();
    return FColorMap.get();
}

void TGIFSubImage::SetInterlaced(bool Value)
{
    // Bit 0x40 of the descriptor's packed byte is the interlace flag.
    FPacked = static_cast<std::uint8_t>(Value ? FPacked | 0x40 : FPacked & ~0x40);
}

int TGIFSubImage::GetBitsPerPixel() const
{
    return FColorMap->GetBitsPerPixel();
}

int TGIFSubImage::GetColorResolution() const
{
    return GetBitsPerPixel() - 1;
}

int TGIFSubImage::TransparentIndex() const
{
    // 0 without a graphic control extension; callers check the frame's transparency before
    // trusting it.
    return FGCE ? FGCE->GetTransparentColorIndex() : 0;
}

TGIFVersion TGIFSubImage::GetVersion() const
{
    // A sorted local table needs the 89a sort flag.
    if (FColorMap->Optimized())
        return gv89a;
    for (int i = 0; i < FExtensions->Count(); ++i)
        if (FExtensions->GetExtension(i)->GetVersion() >= gv89a)
            return gv89a;
    return gv87a;
}

// ---------------------------------------------------------------------------------------------------
// Reading and writing the frame's blocks.

void TGIFSubImage::LoadFromStream(TStream* Stream)
{
    Clear();
    FExtensions->LoadFromStream(Stream, this);
    std::uint8_t b = 0;
    // Data ending after the extensions leaves the frame empty, keeping what was read, such as a
    // trailing comment.
    if (!ReadByte(Stream, b))
        return;
    // The byte goes back to the stream, so it is read again as the descriptor's separator or left
    // for the trailer.
    Stream->Seek(-1, soFromCurrent);
    if (b == GIFTrailerByte || b == 0)
        return;
    std::uint8_t descriptor[10];
    // Separator, then left, top, width and height as 16-bit words, then the packed byte.
    ReadExact(Stream, descriptor, 10);
    FSeparator = descriptor[0];
    int left = GetWord(descriptor + 1);
    int top = GetWord(descriptor + 3);
    int width = GetWord(descriptor + 5);
    int height = GetWord(descriptor + 7);
    const std::uint8_t packed = descriptor[9];
    // A zero width or height takes the picture's size, with a warning.
    if ((width == 0 || height == 0) && FImage) {
        width = FImage->Width();
        height = FImage->Height();
        Warning(gsWarning, GIFText(gtExceedsLogicalScreen));
    }
    if (FImage) {
        // A picture may hold so many pixels in all while it loads, whatever its frames claim.
        std::int64_t& budget = FImage->LoadBudget();
        const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
        if (pixels > budget)
            throw GIFException(gtInvalidImageDimensions);
        budget -= pixels;
    }
    DoSetBounds(left, top, width, height);
    FPacked = packed;
    // Flag 0x80 announces a local table of 2 << size code entries: code 2 means 8 entries, code 7
    // means 256.
    if (packed & 0x80)
        FColorMap->LoadFromStream(Stream, 2 << (packed & 7));
    Decompress(Stream);
    if (GIFImageRenderOnLoad)
        GetBitmap();
}

void TGIFSubImage::Prepare()
{
    if (FColorMap->Count() > 0) {
        // Table flag, sort flag when optimized, and size code bits per pixel minus 1, which reads
        // back as 2 << (b-1) = 2^b entries.
        int packed = 0x80;
        if (FColorMap->Optimized())
            packed |= 0x20;
        packed |= GetColorResolution() & 7;
        FPacked = static_cast<std::uint8_t>(packed);
    } else {
        // Without a local table, only the interlace bit 0x40 and bits 0x18 are kept; the table
        // flag, sort flag and size code are cleared.
        FPacked &= 0x58;
    }
}

void TGIFSubImage::SaveToStream(TStream* Stream)
{
    // Extensions are written even for an empty frame, so a trailing comment survives, and only
    // then is the image part skipped.
    FExtensions->SaveToStream(Stream);
    if (Empty())
        return;
    Prepare();
    std::uint8_t descriptor[10];
    // Whatever byte a damaged file had there, a frame is written with the image separator.
    descriptor[0] = GIFImageSeparator;
    PutWord(descriptor + 1, FLeft);
    PutWord(descriptor + 3, FTop);
    PutWord(descriptor + 5, FWidth);
    PutWord(descriptor + 7, FHeight);
    descriptor[9] = FPacked;
    Stream->WriteBuffer(descriptor, 10);
    // The table is written only when it has colours, matching the flag set in Prepare.
    if (FColorMap->Count() > 0)
        FColorMap->SaveToStream(Stream);
    Compress(Stream);
}

// ---------------------------------------------------------------------------------------------------
// Assigning.

void TGIFSubImage::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (!Source) {
        Clear();
        return;
    }
    if (auto* other = dynamic_cast<TGIFSubImage*>(Source)) {
        // The fields are copied directly rather than through DoSetBounds, so nothing is
        // reallocated or checked against the header.
        Clear();
        // An empty frame may still carry extensions (a trailing comment): they are copied too.
        FSeparator = other->FSeparator;
        FLeft = other->FLeft;
        FTop = other->FTop;
        FWidth = other->FWidth;
        FHeight = other->FHeight;
        FPacked = other->FPacked;
        FTransparent = other->FTransparent;
        FData = other->FData;
        FColorMap->Assign(other->FColorMap.get());
        // The stream round trip creates new extensions belonging to this frame, since each
        // extension is constructed for its frame.
        TMemoryStream copy;
        other->FExtensions->SaveToStream(&copy);
        copy.SetPosition(0);
        FExtensions->LoadFromStream(&copy, this);
        // The mask is not copied: Clear left it pending, so it is built again on demand.
        if (other->FBitmap) {
            FBitmap = std::make_unique<TBitmap>();
            FBitmap->Assign(other->FBitmap.get());
        }
        return;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(Source)) {
        AssignFromBitmap(bitmap);
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(Source)) {
        AssignFromGraphic(graphic);
        return;
    }
    if (auto* picture = dynamic_cast<TPicture*>(Source)) {
        if (picture->Graphic())
            Assign(picture->Graphic());
        else
            Clear();
        return;
    }
    inherited::Assign(Source);
}

void TGIFSubImage::AssignFromBitmap(TBitmap* Source)
{
    Clear();
    if (Source->Empty())
        return;
    // The position is kept and the size becomes the source's.
    DoSetBounds(FLeft, FTop, Source->Width(), Source->Height());
    const TPixelFormat format = Source->PixelFormat();
    // Palette formats are taken as they are; any other is reduced with the picture's reduction
    // settings, or with the defaults when there is no picture.
    if (format == pf1bit || format == pf4bit || format == pf8bit) {
        FBitmap = std::make_unique<TBitmap>();
        FBitmap->Assign(Source);
        FBitmap->SetTransparent(false);
    } else {
        const TColorReduction reduction = FImage ? FImage->ColorReduction() : GIFImageDefaultColorReduction;
        const TDitherMode dither = FImage ? FImage->DitherMode() : GIFImageDefaultDitherMode;
        const int bits = FImage ? FImage->ReductionBits() : GIFImageDefaultColorReductionBits;
        FBitmap = ReduceColors(Source, reduction, dither, bits, nullptr);
        // A palette reduction without a palette leaves nothing to import.
        if (FBitmap->Empty())
            throw GIFException(gtInvalidReductionMethod);
    }
    // The pixels are zeroed again, so any part the bitmap leaves uncovered is index 0.
    NewImage();
    FrameProgress(FImage, this, psStarting, 0, gtConverting);
    try {
        ImportBitmap(FBitmap.get());
        // Transparency is read from Source, since FBitmap had it turned off.
        if (Source->Transparent()) {
            TMaskBits mask = TransparentMaskOf(Source);
            TBitmap maskBitmap;
            maskBitmap.SetPixelFormat(pf1bit);
            maskBitmap.SetSize(FWidth, FHeight);
            // A set bit is white and is read by ApplyMask as transparent.
            maskBitmap.SetPalette({clBlack, clWhite});
            for (int y = 0; y < FHeight; ++y)
                std::memcpy(maskBitmap.ScanLine(y),
                    mask.Bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.RowBytes),
                    static_cast<std::size_t>(mask.RowBytes));
            ApplyMask(&maskBitmap);
        }
    } catch (...) {
        // Listeners see the ending stage before the exception goes on.
        FrameProgress(FImage, this, psEnding, 0, gtConverting);
        throw;
    }
    FrameProgress(FImage, this, psEnding, 100, gtConverting);
}

void TGIFSubImage::AssignFromGraphic(TGraphic* Source)
{
    Clear();
    if (Source->Empty())
        return;
    const int w = Source->Width();
    const int h = Source->Height();
    auto drawn = [&](TColor background) {
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetPixelFormat(pf24bit);
        bmp->SetSize(w, h);
        bmp->Canvas()->Brush()->SetColor(background);
        bmp->Canvas()->Brush()->SetStyle(bsSolid);
        bmp->Canvas()->FillRect(TRect(0, 0, w, h));
        Source->Draw(bmp->Canvas(), TRect(0, 0, w, h));
        return bmp;
    };
    const bool metafile = dynamic_cast<TMetafile*>(Source) != nullptr;
    // Every graphic is first imported drawn on white; only metafiles are also tested for
    // transparency.
    std::unique_ptr<TBitmap> temporary = drawn(clWhite);
    AssignFromBitmap(temporary.get());
    if (!metafile)
        return;
    // What a metafile leaves alone shows its background: drawn once on white and once on black,
    // the pixels that differ are transparent.
    std::unique_ptr<TBitmap> black = drawn(clBlack);
    TBitmap mask;
    mask.SetPixelFormat(pf1bit);
    mask.SetSize(w, h);
    mask.SetPalette({clBlack, clWhite});
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* a = temporary->ScanLine(y);
        const std::uint8_t* b = black->ScanLine(y);
        std::uint8_t* m = mask.ScanLine(y);
        // The row is zeroed before bits are or'ed in.
        std::memset(m, 0, static_cast<std::size_t>(mask.BytesPerScanLine()));
        for (int x = 0; x < w; ++x)
            if (std::memcmp(a + 3 * x, b + 3 * x, 3) != 0)
                m[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
    }
    ApplyMask(&mask);
}

void TGIFSubImage::ImportBitmap(TBitmap* Bitmap)
{
    TPixelFormat format = Bitmap->PixelFormat();
    // Any other format is read as 24 bits.
    if (format != pf1bit && format != pf4bit && format != pf8bit && format != pf24bit)
        format = pf24bit;
    TDIBReader reader(Bitmap, format);
    const int w = std::min(FWidth, Bitmap->Width());
    const int h = std::min(FHeight, Bitmap->Height());
    // Indexed bitmaps bring their own colours, so their indexes are copied unchanged.
    if (format != pf24bit)
        FColorMap->ImportDIBColors(Bitmap);
    // The colours met last are the likeliest next ones: chart pictures draw in long runs.
    constexpr int CacheSize = 8;
    TColor cacheColor[CacheSize];
    int cacheIndex[CacheSize];
    int cacheUsed = 0;
    int cacheNext = 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = reader.ScanLine(y);
        std::uint8_t* dst = FData.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
        switch (format) {
        case pf1bit:
            for (int x = 0; x < w; ++x)
                dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case pf4bit:
            for (int x = 0; x < w; ++x)
                dst[x] = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            break;
        case pf8bit: std::memcpy(dst, src, static_cast<std::size_t>(w)); break;
        default:
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = src + 3 * x;
                const TColor color = RGB(p[2], p[1], p[0]);
                int index = -1;
                // The ring is searched backwards from the slot before cacheNext, newest first.
                for (int i = 0, slot = cacheNext; i < cacheUsed; ++i) {
                    slot = (slot + CacheSize - 1) % CacheSize;
                    if (cacheColor[slot] == color) {
                        index = cacheIndex[slot];
                        break;
                    }
                }
                // On a miss the colour gets its table index and overwrites the oldest of the 8
                // slots.
                if (index < 0) {
                    index = FColorMap->AddUnique(color);
                    cacheColor[cacheNext] = color;
                    cacheIndex[cacheNext] = index;
                    cacheNext = (cacheNext + 1) % CacheSize;
                    cacheUsed = std::min(cacheUsed + 1, CacheSize);
                }
                dst[x] = static_cast<std::uint8_t>(index);
            }
            break;
        }
        // Progress every 32 rows keeps the callbacks few.
        if (y % 32 == 0)
            FrameProgress(FImage, this, psRunning, y * 100 / h, gtConverting);
    }
}

TGIFGraphicControlExtension* TGIFSubImage::EnsureGraphicControl()
{
    if (FGCE)
        return FGCE;
    // The extension's constructor makes it the frame's graphic control extension, so the next call
    // returns it.
    auto* gce = new TGIFGraphicControlExtension(this);
    FExtensions->Add(gce);
    return gce;
}

void TGIFSubImage::ApplyMask(TBitmap* Mask)
{
    // With an empty table or one of 256 colours, the frame stays opaque.
    FColorMap->Optimize();
    if (FColorMap->Count() == 0 || FColorMap->Count() == 256)
        return;
    // The added black entry becomes the transparent index for every set mask bit.
    const int index = FColorMap->Add(clBlack);
    TDIBReader reader(Mask, pf1bit);
    const int w = std::min(FWidth, Mask->Width());
    const int h = std::min(FHeight, Mask->Height());
    bool any = false;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* bits = reader.ScanLine(y);
        std::uint8_t* dst = FData.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
        for (int x = 0; x < w; ++x) {
            if (bits[x >> 3] & (0x80 >> (x & 7))) {
                dst[x] = static_cast<std::uint8_t>(index);
                any = true;
            }
        }
    }
    // No bit set: the entry is taken back and nothing changes.
    if (!any) {
        FColorMap->Delete(index);
        return;
    }
    TGIFGraphicControlExtension* gce = new TGIFGraphicControlExtension(this);
    FExtensions->Add(gce);
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(index);
    FreeBitmap();
    FreeMask();
}

void TGIFSubImage::AssignTo(TPersistent* Dest)
{
    if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        // The rendered display bitmap is copied, rendered first if needed.
        bitmap->Assign(GetBitmap());
        return;
    }
    inherited::AssignTo(Dest);
}

// ---------------------------------------------------------------------------------------------------
// Palette, display bitmap and mask.

TGIFPalette TGIFSubImage::GetPalette()
{
    // In order: the rendered bitmap's palette, the cached one, the web palette when dithering, the
    // picture's palette when there is no local table, else the local table exported and cached.
    if (FBitmap && !FBitmap->Palette().empty())
        return FBitmap->Palette();
    if (!FPalette.empty())
        return FPalette;
    if (FImage && FImage->GetDoDither()) {
        FPalette = GIFWebPalette();
        return FPalette;
    }
    if (FColorMap->Count() == 0)
        return FImage ? FImage->GetPalette() : TGIFPalette();
    FPalette = FColorMap->ExportPalette();
    return FPalette;
}

void TGIFSubImage::SetPalette(const TGIFPalette& Palette)
{
    if (Palette == FPalette)
        return;
    FPalette = Palette;
    // A rendered bitmap with another palette is dropped and the picture is told that its palette
    // changed.
    if (FBitmap && FBitmap->Palette() != Palette) {
        FreeBitmap();
        if (FImage) {
            FImage->SetPaletteModified(true);
            FImage->NotifyChanged();
        }
    }
}

TBitmap* TGIFSubImage::GetBitmap()
{
    if (FBitmap)
        return FBitmap.get();
    const bool dither = FImage && FImage->GetDoDither();
    // An empty frame gets a blank bitmap without progress reports.
    if (Empty()) {
        FBitmap = dither ? DoGetDitherBitmap() : DoGetBitmap();
        return FBitmap.get();
    }
    FrameProgress(FImage, this, psStarting, 0, gtRendering);
    try {
        FBitmap = dither ? DoGetDitherBitmap() : DoGetBitmap();
    } catch (...) {
        FrameProgress(FImage, this, psEnding, 0, gtRendering);
        throw;
    }
    FrameProgress(FImage, this, psEnding, 100, gtRendering);
    // Rendering may have altered the picture's palette; listeners are told.
    if (FImage && FImage->PaletteModified())
        FImage->NotifyChanged();
    return FBitmap.get();
}

void TGIFSubImage::SetBitmap(TBitmap* Bitmap)
{
    FreeBitmap();
    // Null only drops the cached bitmap.
    if (Bitmap)
        Assign(Bitmap);
}

void TGIFSubImage::SetHasBitmap(bool Value)
{
    if (Value)
        GetBitmap();
    else
        FreeBitmap();
}

void TGIFSubImage::NewBitmap()
{
    FBitmap = std::make_unique<TBitmap>();
}

void TGIFSubImage::FreeBitmap()
{
    FBitmap.reset();
}

void TGIFSubImage::FreeMask()
{
    FMask.reset();
    // The next render builds the mask again.
    FNeedMask = true;
}

bool TGIFSubImage::HasMask()
{
    // The mask is built while rendering, so a pending mask forces the bitmap to be rendered again.
    if (FNeedMask && FTransparent) {
        FreeBitmap();
        GetBitmap();
    }
    return FMask != nullptr;
}

void TGIFSubImage::BuildMask(const std::vector<std::uint8_t>& Bits, int RowBytes, bool AnySet)
{
    // The flag is cleared even when no pixel is transparent, so HasMask does not render again each
    // time; FMask stays null.
    FNeedMask = false;
    if (!AnySet)
        return;
    FMask = std::make_unique<TBitmap>();
    FMask->SetPixelFormat(pf1bit);
    FMask->SetSize(FWidth, FHeight);
    FMask->SetPalette({clBlack, clWhite});
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(FMask->ScanLine(y),
            Bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowBytes),
            static_cast<std::size_t>(RowBytes));
}

std::unique_ptr<TBitmap> TGIFSubImage::DoGetBitmap()
{
    auto bitmap = std::make_unique<TBitmap>();
    const TGIFPalette palette = GetPalette();
    if (Empty()) {
        bitmap->SetPixelFormat(pf8bit);
        bitmap->SetSize(FWidth, FHeight);
        bitmap->SetPalette(palette);
        return bitmap;
    }
    // The mask is built only when it is pending and the frame is transparent.
    const bool buildMask = FNeedMask && FTransparent && !FMask;
    const int transparent = TransparentIndex();
    // The mask is zero-sized when it is not being built.
    TMaskBits mask(buildMask ? FWidth : 0, buildMask ? FHeight : 0);
    TDIBWriter writer(bitmap.get(), palette, FHeight, FWidth, pf8bit);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* src
            = FData.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
        // Pixel indexes are copied as they are; the palette gives them colour.
        std::memcpy(writer.ScanLine(y), src, static_cast<std::size_t>(FWidth));
        if (buildMask)
            for (int x = 0; x < FWidth; ++x)
                if (src[x] == transparent)
                    mask.Set(x, y);
        if (y % 32 == 0)
            FrameProgress(FImage, this, psRunning, y * 100 / FHeight, gtRendering);
    }
    writer.Finish();
    if (buildMask)
        BuildMask(mask.Bits, mask.RowBytes, mask.AnySet);
    return bitmap;
}

std::unique_ptr<TBitmap> TGIFSubImage::DoGetDitherBitmap()
{
    auto bitmap = std::make_unique<TBitmap>();
    const TGIFPalette palette = GetPalette();
    if (Empty()) {
        bitmap->SetPixelFormat(pf8bit);
        bitmap->SetSize(FWidth, FHeight);
        bitmap->SetPalette(palette);
        return bitmap;
    }
    const bool buildMask = FNeedMask && FTransparent && !FMask;
    const int transparent = FTransparent ? TransparentIndex() : -1;
    TMaskBits mask(buildMask ? FWidth : 0, buildMask ? FHeight : 0);
    TGIFColorMap* map = GetActiveColorMap();
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer ditherer(FWidth, &lookup);
    TDIBWriter writer(bitmap.get(), palette, FHeight, FWidth, pf8bit);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t* src
            = FData.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(FWidth);
        std::uint8_t* dst = writer.ScanLine(y);
        // The ditherer chooses the order of columns; the loop ends once Column leaves the row.
        for (int x = ditherer.Column(); x >= 0 && x < FWidth; x = ditherer.Column()) {
            const int p = src[x];
            if (p == transparent) {
                // Hidden by the mask: any value does.
                dst[x] = 0;
                if (buildMask)
                    mask.Set(x, y);
                // Skip moves the ditherer past the transparent pixel.
                ditherer.Skip();
                continue;
            }
            TGIFColor c;
            // An index past the table leaves c at its default colour.
            if (p < map->Count())
                c = map->Entry(p);
            int r = 0, g = 0, b = 0;
            dst[x] = static_cast<std::uint8_t>(ditherer.Dither(c.Red, c.Green, c.Blue, r, g, b));
        }
        ditherer.NextLine();
        if (y % 32 == 0)
            FrameProgress(FImage, this, psRunning, y * 100 / FHeight, gtRendering);
    }
    writer.Finish();
    if (buildMask)
        BuildMask(mask.Bits, mask.RowBytes, mask.AnySet);
    return bitmap;
}
