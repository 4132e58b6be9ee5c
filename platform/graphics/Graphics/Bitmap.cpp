// Pictures: the graphic base and bitmaps with their BMP reader and writer.

#include "platform/graphics/Graphics.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics/Internals.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QBuffer>
#include <QByteArray>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Pictures.

KELVANOR_CLASS_IMPL(TGraphic)

void TGraphic::SetTransparent(bool value)
{
    // Only a real change marks the graphic modified and notifies listeners.
    if (transparent_ != value) {
        transparent_ = value;
        Changed();
    }
}

// Sets the modified flag before notifying, so listeners already see it set.
void TGraphic::Changed()
{
    modified_ = true;
    OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& fileName)
{
    // The file is opened for reading while others are denied writing. Subclasses supply the actual
    // decoding through LoadFromStream.
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName)
{
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream);
}

namespace {
// pfDevice and every format other than 1, 4, 8 and 24 bits are stored with 32 bits per pixel.
int BitsOf(TPixelFormat pf)
{
    switch (pf) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf24bit: return 24;
    default: return 32;
    }
}

// Builds a full palette for a paletted depth. One bit gives black and white. Four bits give the 16
// standard colours. Eight bits add a 6x6x6 colour cube and 24 grays, which comes to 16 + 216 + 24
// = 256 entries.
std::vector<TColor> DefaultPalette(int bits)
{
    std::vector<TColor> pal;
    if (bits == 1)
        return {clBlack, clWhite};
    const TColor vga[] = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray, clSilver,
        clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    pal.assign(std::begin(vga), std::end(vga));
    if (bits == 8) {
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal.push_back(RGB(r * 51, g * 51, b * 51));
        // The grays run from 8 to 238 in steps of 10.
        for (int i = 0; i < 24; ++i) {
            int v = 8 + i * 10;
            pal.push_back(RGB(v, v, v));
        }
    }
    return pal;
}

// A new picture's pixels are all written at once (filled): the system supplies the pages of a large
// one in one call rather than one fault at a time as they are first written, which costs several
// times more (most of all in a virtual machine). A system that cannot do so supplies them as they
// are written.
void SupplyPages(QImage& image)
{
    // Images under 256 KiB are left to fault in normally.
    constexpr std::size_t From = 256 * 1024;
    if (static_cast<std::size_t>(image.sizeInBytes()) < From)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(image.bits());
    // Only whole pages that lie inside the buffer are advised. The start is rounded up and the end
    // rounded down. For example, with 4096-byte pages, bits at 0x1010 and size 0x40000, the range
    // is 0x2000 to 0x41000.
    const std::uintptr_t begin = (bits + page - 1) & ~(page - 1);
    const std::uintptr_t end = (bits + static_cast<std::uintptr_t>(image.sizeInBytes())) & ~(page - 1);
    // The result of madvise is ignored. If it fails, the pages simply arrive on first write.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

// Every rejected BMP leads here, so readers see one exception type and message.
[[noreturn]] void BadBitmap()
{
    throw EInvalidGraphic("Bitmap image is not valid");
}
} // namespace

// The canvas of a bitmap: its device context draws on the bitmap's pixels.
class TBitmapCanvas : public TCanvas {
public:
    // Holds a non-owning back pointer. The bitmap owns the canvas and destroys it first.
    explicit TBitmapCanvas(TBitmap* bitmap)
        : bitmap_(bitmap)
    {
    }
    // Detaches the handle before own_ is destroyed, so the base canvas never holds a device
    // context that is already gone.
    ~TBitmapCanvas() override { SetHandle(nullptr); }

    // Ends drawing so that the pixels may be moved or reallocated.
    void Release()
    {
        // Flushes the pending drawing, then lets go of the target. Callers use this before
        // touching or replacing the surface pixels.
        if (own_) {
            own_->Flush();
            own_->Target().Release();
        }
    }
    // Draws the lines in progress; the painter stays.
    void FlushPending()
    {
        if (own_)
            own_->Flush();
    }

protected:
    void CreateHandle() override
    {
        // The device context draws directly on the bitmap's surface image, and the canvas owns it.
        own_.reset(CreateImageDC(&bitmap_->image_->surface));
        SetHandle(own_.get());
    }
    // Called before drawing starts, so the surface holds the current pixels when the painter
    // begins.
    void PrepareHandle() override { bitmap_->CanvasChanging(); }

private:
    TBitmap* bitmap_;
    std::unique_ptr<TDeviceContext> own_;
};

KELVANOR_CLASS_IMPL(TBitmap)

TBitmap::TBitmap()
    : image_(std::make_unique<TBitmapImage>())
{
}

// The canvas is destroyed first, while the image whose pixels its device context draws on still
// exists.
TBitmap::~TBitmap()
{
    canvas_.reset();
}

int TBitmap::Width() const
{
    return image_->width;
}
int TBitmap::Height() const
{
    return image_->height;
}
void TBitmap::SetWidth(int value)
{
    SetSize(value, image_->height);
}
void TBitmap::SetHeight(int value)
{
    SetSize(image_->width, value);
}
bool TBitmap::Empty() const
{
    return image_->width == 0 || image_->height == 0;
}

// Brings the surface up to date for drawing. For paletted bitmaps, drawing on the surface makes
// the index data stale.
void TBitmap::CanvasChanging()
{
    image_->SyncSurface();
    if (image_->Paletted())
        image_->dibCurrent = false;
}

void TBitmap::SetSize(int width, int height)
{
    // Negative sizes clamp to zero. Either dimension being zero leaves an empty, null surface.
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == image_->width && height == image_->height)
        return;
    // The surface is about to be replaced, so any painter on it must let go first.
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    // The surface is synced before copying, so pending changes in the index data of a paletted
    // bitmap are kept.
    img.SyncSurface();
    // 24-bit bitmaps keep three bytes per pixel. Every other depth, including paletted ones, draws
    // on a 32-bit surface.
    QImage::Format format = img.bitsPerPixel == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
    QImage next;
    if (width > 0 && height > 0) {
        next = QImage(width, height, format);
        SupplyPages(next);
        next.fill(Qt::white);
        // The overlapping top-left area is copied, and the rest stays white. For example, resizing
        // 100x50 to 80x60 copies 50 rows of 80 pixels, leaving rows 50 to 59 white.
        int w = std::min(width, img.width), h = std::min(height, img.height);
        int bytes = w * (img.bitsPerPixel == 24 ? 3 : 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(next.scanLine(y), img.surface.constScanLine(y), static_cast<std::size_t>(bytes));
    }
    img.surface = next;
    img.width = width;
    img.height = height;
    img.surfaceCurrent = true;
    // The old index data no longer matches the new size, so it is cleared. A paletted bitmap
    // rebuilds it from the surface when it is next needed.
    img.dibCurrent = !img.Paletted();
    img.dib.clear();
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value)
{
    // Releases the canvas and converts the current pixels to the new depth. For paletted formats,
    // the palette is rebuilt when its size is wrong for the depth.
    if (value == pixelFormat_)
        return;
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    img.SyncSurface();
    int bits = BitsOf(value);
    // The pixels pass through 32-bit RGB, so every source depth converts the same way.
    QImage rgb = img.surface.isNull() ? QImage() : img.surface.convertToFormat(QImage::Format_RGB32);
    img.bitsPerPixel = bits;
    pixelFormat_ = value;
    if (bits == 24)
        img.surface = rgb.isNull() ? QImage() : rgb.convertToFormat(QImage::Format_BGR888);
    else
        img.surface = rgb;
    img.surfaceCurrent = true;
    img.dibCurrent = !img.Paletted();
    if (img.Paletted()) {
        // A palette that already has the right number of entries is kept, for example when
        // switching between formats of the same depth.
        if (static_cast<int>(img.palette.size()) != (1 << bits))
            img.palette = DefaultPalette(bits);
        // Drawing and reading show the colours the palette can hold.
        img.SyncDib();
        // The order matters. The index data is rebuilt from the surface first, then the surface is
        // marked stale and rebuilt from those indices.
        img.surfaceCurrent = false;
        img.SyncSurface();
    } else {
        img.palette.clear();
        img.dib.clear();
    }
    Changed();
}

void TBitmap::SetMonochrome(bool value)
{
    // Turning monochrome off only changes a 1-bit bitmap. Any other format stays as it is.
    if (value)
        SetPixelFormat(pf1bit);
    else if (pixelFormat_ == pf1bit)
        SetPixelFormat(pfDevice);
}

std::vector<TColor> TBitmap::Palette() const
{
    return image_->Paletted() ? image_->palette : std::vector<TColor>();
}

// Has no effect on bitmaps without a palette.
void TBitmap::SetPalette(const std::vector<TColor>& colors)
{
    TBitmapImage& img = *image_;
    if (!img.Paletted())
        return;
    if (canvas_)
        canvas_->Release();
    img.SyncDib();
    img.palette = colors;
    // The palette is padded with black, or truncated, to exactly 2^bits entries. For example,
    // three colours on a 4-bit bitmap become 16 entries, 13 of them black.
    img.palette.resize(static_cast<std::size_t>(1 << img.bitsPerPixel), clBlack);
    // The index data was synced before the palette changed, so the same indices now show the new
    // colours when the surface is rebuilt.
    img.surfaceCurrent = false;
    Changed();
}

TColor TBitmap::TransparentColor() const
{
    // A fixed mode returns the stored colour. Otherwise the colour is read from the pixels.
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    if (Empty())
        return clDefault;
    const_cast<TBitmap*>(this)->CanvasChanging();
    if (canvas_ && canvas_->HandleAllocated())
        const_cast<TBitmap*>(this)->canvas_->Release();
    // In auto mode the key is the bottom-left pixel. The const_casts only bring the cached pixel
    // data up to date.
    return FromQColor(QColor(image_->surface.pixel(0, image_->height - 1)));
}

void TBitmap::SetTransparentColor(TColor value)
{
    transparentColor_ = value;
    // Passing clDefault switches back to automatic detection.
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    // Returning to auto also forgets any fixed colour.
    if (value == tmAuto)
        transparentColor_ = clDefault;
    transparentMode_ = value;
    Changed();
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    // Rows are numbered from the top. Any row outside 0 to height-1 throws.
    if (row < 0 || row >= image_->height)
        throw EInvalidGraphicOperation("Scan line index out of range");
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    // Paletted bitmaps expose their index row at DibStride spacing. Other bitmaps expose the
    // surface row directly.
    if (img.Paletted()) {
        img.SyncDib();
        img.surfaceCurrent = false; // the caller may write
        return img.dib.data() + static_cast<std::size_t>(row) * img.DibStride();
    }
    return img.surface.scanLine(row);
}

void TBitmap::FinishPendingDrawing()
{
    if (canvas_)
        canvas_->FlushPending();
}

int TBitmap::BytesPerScanLine() const
{
    if (image_->Paletted())
        return image_->DibStride();
    // Rows are padded to a multiple of 4 bytes. For example, a width of 10 at 24 bits gives
    // ((240+31)/32)*4 = 32 bytes.
    return ((image_->width * image_->bitsPerPixel + 31) / 32) * 4;
}

// The canvas is created on first use and owned by the bitmap.
TCanvas* TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TBitmapCanvas>(this);
    return canvas_.get();
}

void TBitmap::Changed()
{
    TGraphic::Changed();
}

void TBitmap::Assign(TPersistent* source)
{
    // Assigning null empties the bitmap.
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (auto* other = dynamic_cast<TBitmap*>(source)) {
        if (other == this)
            return;
        // Both painters let go, so the pixels copied are complete and no painter is still holding
        // the source.
        if (canvas_)
            canvas_->Release();
        if (other->canvas_)
            other->canvas_->Release();
        *image_ = *other->image_;
        image_->surface = other->image_->surface.copy(); // never share pixels a painter may hold
        pixelFormat_ = other->pixelFormat_;
        transparentColor_ = other->transparentColor_;
        transparentMode_ = other->transparentMode_;
        handleType_ = other->handleType_;
        ignorePalette_ = other->ignorePalette_;
        TGraphic::SetTransparent(other->Transparent());
        Changed();
        return;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        // Clearing to 0x0 first means the next resize keeps none of the old pixels, so the picture
        // starts from a white fill.
        SetSize(0, 0);
        SetSize(graphic->Width(), graphic->Height());
        if (!Empty()) {
            Canvas()->Brush()->SetColor(clWhite);
            Canvas()->Brush()->SetStyle(bsSolid);
            Canvas()->FillRect(TRect(0, 0, Width(), Height()));
            graphic->Draw(Canvas(), TRect(0, 0, Width(), Height()));
        }
        Changed();
        return;
    }
    inherited::Assign(source);
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty())
        return;
    // Transparent drawing converts to ARGB and makes every pixel matching the key colour fully
    // clear. The alpha of the key colour is ignored in the comparison.
    if (Transparent()) {
        QImage img = BitmapToQImage(this).convertToFormat(QImage::Format_ARGB32);
        QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key)
                    row[x] = 0;
        }
        DrawImageOnDC(canvas->Handle(), rect, img);
        return;
    }
    // The opaque path stretches from the bitmap's own device context, using the target canvas's
    // copy mode.
    HDC source = Canvas()->Handle();
    if (HDC dest = canvas->Handle())
        dest->StretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, Width(), Height(),
            canvas->CopyMode());
}

namespace {
// These helpers read and write little-endian integers, the byte order BMP uses.
void Put16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
std::uint32_t Get32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}
int Get16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}
} // namespace

// Writes an uncompressed BMP: a 14-byte file header, a 40-byte info header, the palette at 4 bytes
// per colour, then the rows bottom-up.
void TBitmap::SaveToStream(TStream* stream)
{
    // 15- and 16-bit and device bitmaps are kept and written with 32 bits per pixel.
    TBitmapImage& img = *image_;
    const int bits = img.bitsPerPixel;
    const int w = img.width, h = img.height;
    const int stride = ((w * bits + 31) / 32) * 4;
    const int colors = img.Paletted() ? (1 << bits) : 0;
    // For example, an 8-bit bitmap has 256 colours, so the pixels start at 14 + 40 + 1024 = 1078.
    // A 10x3 24-bit bitmap has stride 32, so the file is 54 + 96 = 150 bytes.
    const std::uint32_t offBits = 14 + 40 + 4 * colors;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h));
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0); // no compression
    Put32(out, imageSize);
    Put32(out, 3780); // 96 pixels per inch
    Put32(out, 3780);
    Put32(out, static_cast<std::uint32_t>(colors));
    Put32(out, 0);
    for (int i = 0; i < colors; ++i) {
        // System colours are resolved to RGB, and each entry is written in blue, green, red, zero
        // order.
        TColor c = ColorToRGB(img.palette[static_cast<std::size_t>(i)]);
        out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        out.push_back(0);
    }
    // A positive height means bottom-up storage, so the last row is written first. ScanLine
    // releases the canvas and, for paletted bitmaps, supplies index rows.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = ScanLine(y);
        out.insert(out.end(), row, row + stride);
    }
    stream->WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

void TBitmap::LoadFromStream(TStream* stream)
{
    const std::vector<std::uint8_t> data = ReadRest(stream);
    const std::size_t n = data.size();
    // The file must be at least as long as both fixed headers and must start with the BMP
    // signature.
    if (n < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        BadBitmap();
    const std::uint32_t offBits = Get32(&data[10]);
    const std::uint32_t headerSize = Get32(&data[14]);
    // The header has to fit inside the data, so later offsets derived from it stay in bounds.
    if (headerSize < 40 || headerSize > n - 14)
        BadBitmap();
    const std::int32_t width = static_cast<std::int32_t>(Get32(&data[18]));
    const std::int32_t rawHeight = static_cast<std::int32_t>(Get32(&data[22]));
    const int planes = Get16(&data[26]);
    const int bits = Get16(&data[28]);
    const std::uint32_t compression = Get32(&data[30]);
    std::uint32_t colorsUsed = Get32(&data[46]);
    // A negative height marks a top-down file. INT32_MIN is refused because its negation has no
    // int32 value.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || planes != 1)
        BadBitmap();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        BadBitmap();
    // Bit-field masks come right after a 40-byte header; longer headers hold them at the same
    // place, inside the header.
    std::uint32_t masks[3] = {0, 0, 0};
    // By default the palette follows the info header.
    std::size_t paletteStart = 14 + std::size_t(headerSize);
    // Compression 3 (bit fields) is accepted only at 16 or 32 bits. Its three masks are read as
    // red, green and blue.
    if (compression == 3) {
        if (bits != 16 && bits != 32)
            BadBitmap();
        if (n < 14 + 40 + 12)
            BadBitmap();
        for (int i = 0; i < 3; ++i)
            masks[i] = Get32(&data[54 + 4 * i]);
        // With a 40-byte header, the 12 mask bytes sit between the header and the palette.
        if (headerSize == 40)
            paletteStart += 12;
    } else if (compression != 0) {
        BadBitmap(); // run-length coded files are not read
    } else if (bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    const bool topDown = rawHeight < 0;
    const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
    if (bits <= 8) {
        // A colour count of zero means the full 2^bits palette. Counts above that are rejected,
        // and depths above 8 bits carry no palette.
        if (colorsUsed == 0)
            colorsUsed = 1u << bits;
        if (colorsUsed > (1u << bits))
            BadBitmap();
    } else {
        colorsUsed = 0;
    }
    if (paletteStart + 4 * static_cast<std::size_t>(colorsUsed) > n)
        BadBitmap();
    // The pixels must start after the palette and no later than the end of the data.
    if (offBits < paletteStart + 4 * colorsUsed || offBits > n)
        BadBitmap();
    // Divided rather than multiplied: widths and heights near 2^31 overflow the product.
    if (height > static_cast<std::int64_t>(n - offBits) / stride)
        BadBitmap();

    std::vector<TColor> palette;
    for (std::uint32_t i = 0; i < colorsUsed; ++i) {
        const std::uint8_t* q = &data[paletteStart + 4 * i];
        palette.push_back(RGB(q[2], q[1], q[0]));
    }
    TPixelFormat pf = bits == 1 ? pf1bit
        : bits == 4             ? pf4bit
        : bits == 8             ? pf8bit
        : bits == 24            ? pf24bit
                                : pf32bit;
    // Emptying the bitmap and clearing the palette first means the format change installs a fresh
    // palette of the right size. The file's colours then replace it.
    SetSize(0, 0);
    image_->palette.clear();
    SetPixelFormat(pf);
    if (bits <= 8) {
        palette.resize(static_cast<std::size_t>(1u << bits), clBlack);
        image_->palette = palette;
    }
    // The size is set after the format, so the new surface is created at the file's depth.
    SetSize(width, static_cast<int>(height));
    // Counts trailing zero bits, which gives the position of a mask's lowest set bit.
    auto shiftOf = [](std::uint32_t m) {
        int s = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++s;
        }
        return s;
    };
    // Extracts a field and scales it to 0 to 255. For example, with mask 0x7C00 the shift is 10
    // and the maximum is 31, so a field value of 16 gives 16*255/31 = 131.
    auto scale = [&](std::uint32_t v, std::uint32_t mask) -> int {
        if (!mask)
            return 0;
        std::uint32_t m = mask >> shiftOf(mask);
        return static_cast<int>(((v & mask) >> shiftOf(mask)) * 255 / m);
    };
    // Bit-field pixels are expanded one by one into blue, green, red, 0xFF order. Every other
    // layout is copied row by row.
    const bool fields = bits == 16 || (bits == 32 && compression == 3);
    for (std::int64_t y = 0; y < height; ++y) {
        // Top-down files map row y to row y. Bottom-up files map it to row height-1-y.
        const std::uint8_t* src
            = &data[offBits + static_cast<std::size_t>((topDown ? y : height - 1 - y) * stride)];
        std::uint8_t* dst = ScanLine(static_cast<int>(y));
        if (!fields) {
            std::memcpy(dst, src, static_cast<std::size_t>(stride));
            // Copied 32-bit pixels are made fully opaque.
            if (bits == 32)
                for (int x = 0; x < width; ++x)
                    dst[4 * x + 3] = 0xFF;
        } else {
            for (int x = 0; x < width; ++x) {
                std::uint32_t v
                    = bits == 16 ? static_cast<std::uint32_t>(Get16(src + 2 * x)) : Get32(src + 4 * x);
                dst[4 * x] = static_cast<std::uint8_t>(scale(v, masks[2]));
                dst[4 * x + 1] = static_cast<std::uint8_t>(scale(v, masks[1]));
                dst[4 * x + 2] = static_cast<std::uint8_t>(scale(v, masks[0]));
                dst[4 * x + 3] = 0xFF;
            }
        }
    }
    Changed();
}
