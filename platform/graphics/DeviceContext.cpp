/*
 * Emulates a classic raster drawing API on top of Qt. Pens, brushes, fonts and regions are heap
 * objects handed out as handles, and the shared stock instances are marked so DeleteGdiObject
 * leaves them alone. A TDeviceContext pairs a TDCTarget with a TDCState. The target is an image or
 * an external painter, plus flags saying which pen, brush, clip, composition and font were already
 * pushed to that painter. The state holds the selected objects, colours, modes, mapping, clip,
 * path and current position, and SaveDC copies it onto a stack. Each drawing call records itself
 * into an attached recording if one is set, then completes the batched LineTo chain, maps logical
 * to device coordinates and draws. Drawing goes through Ready's configured QPainter, or reads and
 * writes pixels directly for raster codes and blending on images; while a path is open, primitives
 * add geometry to the path instead.
 */
#include "platform/graphics/DeviceContext.h"

#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygon>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

// ---------------------------------------------------------------------------------------------------
// Internal state.

struct TGdiBrush::Pattern {
    // A null image makes BrushIsNull treat the brush as null and makes Ready fall back to no
    // brush.
    QImage image; // 8x8 (or smaller) pattern, RGB32
    bool mono = false; // one-bit source: bits choose text colour (0) or background colour (1)
    // One flag per pattern pixel in row-major order (index y * width + x), set where the source
    // pixel matched palette entry 1; filled only when mono is set.
    std::vector<bool> bits;
};

// Holds the Qt region behind a TGdiRegion; it sits behind a unique_ptr so the region's copy
// constructor can deep-copy it.
struct TRegionData {
    QRegion region;
};

namespace {

// Process-wide switches: when cleared, SetDCPenColor and SetDCBrushColor return CLR_INVALID and
// AlphaBlend returns false.
bool dcColorsAvailable = true;
bool alphaBlendAvailable = true;

// Resolves the colour through ColorToRGB first, then packs its channels into an opaque Qt
// 0xAARRGGBB value.
QRgb ToRgbValue(TColor c)
{
    TColor rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// 0x00RRGGBB of a device pixel, formats the drawing stack uses.
inline std::uint32_t ReadPixel(const QImage& img, int x, int y)
{
    // The 32-bit formats store one QRgb per pixel, so the scan line is read directly and the mask
    // drops alpha; formats not handled here fall back to QImage::pixel.
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
        || img.format() == QImage::Format_ARGB32_Premultiplied)
        return reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0xFFFFFF;
    // BGR888 keeps three bytes per pixel with blue first, so p[2] becomes the red byte of the
    // result.
    if (img.format() == QImage::Format_BGR888) {
        const uchar* p = img.constScanLine(y) + x * 3;
        return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
    }
    return img.pixel(x, y) & 0xFFFFFF;
}

// Mirror of ReadPixel: writes 0x00RRGGBB with full alpha, so on the 32-bit and BGR888 formats a
// following ReadPixel returns the same 24 bits.
inline void WritePixel(QImage& img, int x, int y, std::uint32_t rgb)
{
    if (img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32
        || img.format() == QImage::Format_ARGB32_Premultiplied) {
        reinterpret_cast<QRgb*>(img.scanLine(y))[x] = 0xFF000000u | rgb;
        return;
    }
    if (img.format() == QImage::Format_BGR888) {
        uchar* p = img.scanLine(y) + x * 3;
        p[0] = rgb & 0xFF;
        p[1] = (rgb >> 8) & 0xFF;
        p[2] = (rgb >> 16) & 0xFF;
        return;
    }
    img.setPixel(x, y, 0xFF000000u | rgb);
}

// Splits the 0x00RRGGBB layout used by ReadPixel back into the three channels RGB expects.
inline TColor RgbValueToColor(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// The generic ternary raster operation on 24 bits: bit i of the code's byte gives the result for
// pattern/source/destination bits (P << 2 | S << 1 | D) = i.
inline std::uint32_t Rop3(int rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // The truth-table byte sits in bits 16 to 23 of the code. Example: a byte of 0xF0 sets bits 4
    // to 7, exactly the indices whose pattern bit is set, so the chosen minterms add up to p and
    // the result copies the pattern.
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    std::uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1u << i)))
            continue;
        // Minterm for index i: the mask of bit positions where P, S and D take the values spelled
        // by i. OR-ing the selected minterms evaluates the table on all 24 bits at once.
        std::uint32_t m = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        result |= m;
    }
    // Complemented inputs set the top byte too, so it is masked off here.
    return result & 0xFFFFFF;
}

bool RopUsesSource(int rop)
{
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    // The result depends on S when the entries with S = 1 (shifted down by two) differ from those
    // with S = 0; mask 0x33 keeps indices 0, 1, 4 and 5. Example: 0xF0 gives 0x3C & 0x33 = 0x30
    // and 0xF0 & 0x33 = 0x30, equal, so no source is read.
    return ((code >> 2) & 0x33) != (code & 0x33);
}

bool RopUsesPattern(int rop)
{
    const unsigned code = (static_cast<unsigned>(rop) >> 16) & 0xFF;
    // Same test for P: the high nibble holds the indices with P = 1 and the low nibble those with
    // P = 0. Example: 0xCC, whose set bits are the indices with S set, has equal nibbles, so it
    // needs no pattern.
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

// Maps binary mix modes onto Qt raster-op composition modes. Values not listed, such as
// R2_COPYPEN, paint with normal source-over; Ready returns null for R2_NOP before this is reached.
QPainter::CompositionMode Rop2Composition(int rop2)
{
    switch (rop2) {
    case R2_BLACK: return QPainter::RasterOp_ClearDestination;
    case R2_NOTMERGEPEN: return QPainter::RasterOp_NotSourceAndNotDestination;
    case R2_MASKNOTPEN: return QPainter::RasterOp_NotSourceAndDestination;
    case R2_NOTCOPYPEN: return QPainter::RasterOp_NotSource;
    case R2_MASKPENNOT: return QPainter::RasterOp_SourceAndNotDestination;
    case R2_NOT: return QPainter::RasterOp_NotDestination;
    case R2_XORPEN: return QPainter::RasterOp_SourceXorDestination;
    case R2_NOTMASKPEN: return QPainter::RasterOp_NotSourceOrNotDestination;
    case R2_MASKPEN: return QPainter::RasterOp_SourceAndDestination;
    case R2_NOTXORPEN: return QPainter::RasterOp_NotSourceXorDestination;
    case R2_MERGENOTPEN: return QPainter::RasterOp_NotSourceOrDestination;
    case R2_MERGEPENNOT: return QPainter::RasterOp_SourceOrNotDestination;
    case R2_MERGEPEN: return QPainter::RasterOp_SourceOrDestination;
    case R2_WHITE: return QPainter::RasterOp_SetDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// Tells whether the hatch paints foreground at a pixel of its 8 by 8 cell. The & 7 wrap also works
// for negative inputs in two's complement, so -1 becomes 7. HS_BDIAGONAL marks the anti-diagonal x
// + y == 7.
bool HatchBit(int hatch, int x, int y)
{
    x &= 7;
    y &= 7;
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// Rounds halves toward positive infinity: 2.5 gives 3 and -2.5 gives -2, whereas std::round would
// give -3.
int RoundHalfUp(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

} // namespace

// Accessors for the switches above.
bool GdiDCColorsAvailable()
{
    return dcColorsAvailable;
}
void SetGdiDCColorsAvailable(bool value)
{
    dcColorsAvailable = value;
}
bool GdiAlphaBlendAvailable()
{
    return alphaBlendAvailable;
}
void SetGdiAlphaBlendAvailable(bool value)
{
    alphaBlendAvailable = value;
}

// ---------------------------------------------------------------------------------------------------
// Drawing objects.

struct TGdiStock {
    // Sets the stock flag so DeleteGdiObject skips the object, and returns the same pointer so it
    // can wrap a Create call.
    template <class T> static T* Mark(T* object)
    {
        object->stock_ = true;
        return object;
    }
};

// Null handles and stock objects are ignored; any other object is freed, so its handle must not be
// used again.
void DeleteGdiObject(TGdiObject* object)
{
    if (object && !object->IsStock())
        delete object;
}

// Keeps only the style bits, dropping end-cap, join and type flags, so Ready treats such pens as
// cosmetic unless wider than 1; negative widths become 0.
HPEN TGdiPen::Create(int style, int width, TColor color)
{
    auto* pen = new TGdiPen;
    pen->Style = style & (PS_STYLE_MASK);
    pen->Width = std::max(0, width);
    pen->Color = color;
    return pen;
}

// Unlike Create, this keeps every flag of style, so Ready can read the pen type, cap and join. A
// null brush turns it into a null pen and keeps the other flags.
HPEN TGdiPen::CreateExt(int style, int width, const TLogBrush& brush)
{
    auto* pen = new TGdiPen;
    pen->Style = style;
    pen->Width = std::max(0, width);
    pen->Color = brush.Style == BS_NULL ? clNone : brush.Color;
    if (brush.Style == BS_NULL)
        pen->Style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return pen;
}

// BLACK_PEN and any unknown value return the black pen. The DC pen starts black and is flagged, so
// that Ready takes its colour from the state's dcPenColor.
HPEN TGdiPen::Stock(int which)
{
    // Function-level statics: made on first use, never at program start.
    static TGdiPen* white = TGdiStock::Mark(Create(PS_SOLID, 1, clWhite));
    static TGdiPen* black = TGdiStock::Mark(Create(PS_SOLID, 1, clBlack));
    static TGdiPen* null = TGdiStock::Mark(Create(PS_NULL, 1, clBlack));
    static TGdiPen* dc = [] {
        TGdiPen* p = TGdiStock::Mark(Create(PS_SOLID, 1, clBlack));
        p->IsDCPen = true;
        return p;
    }();
    switch (which) {
    case WHITE_PEN: return white;
    case NULL_PEN: return null;
    case DC_PEN: return dc;
    default: return black;
    }
}

TGdiBrush::TGdiBrush() = default;
// Deep copy: the pattern is duplicated, so a copy kept by a recording or held in TDCState lives on
// after the original handle is deleted.
TGdiBrush::TGdiBrush(const TGdiBrush& other)
    : TGdiObject()
    , Style(other.Style)
    , Color(other.Color)
    , Hatch(other.Hatch)
    , IsDCBrush(other.IsDCBrush)
    , PatternData(other.PatternData ? std::make_unique<Pattern>(*other.PatternData) : nullptr)
{
}
TGdiBrush& TGdiBrush::operator=(const TGdiBrush& other)
{
    if (this != &other) {
        Style = other.Style;
        Color = other.Color;
        Hatch = other.Hatch;
        IsDCBrush = other.IsDCBrush;
        PatternData = other.PatternData ? std::make_unique<Pattern>(*other.PatternData) : nullptr;
    }
    return *this;
}
TGdiBrush::~TGdiBrush() = default;

// Returns a heap brush; the caller keeps it until it is passed to DeleteGdiObject.
HBRUSH TGdiBrush::CreateSolid(TColor color)
{
    auto* b = new TGdiBrush;
    b->Style = BS_SOLID;
    b->Color = color;
    return b;
}

HBRUSH TGdiBrush::CreateHatch(int hatch, TColor color)
{
    auto* b = new TGdiBrush;
    b->Style = BS_HATCHED;
    b->Hatch = hatch;
    b->Color = color;
    return b;
}

// A null or empty bitmap gives a BS_NULL brush. For one-bit bitmaps each pixel is compared with
// palette entry 1, or white when the palette has fewer than two entries, so Ready and RasterBlt
// can recolour it later with the context's text and background colours.
HBRUSH TGdiBrush::CreatePattern(TBitmap* bitmap)
{
    auto* b = new TGdiBrush;
    b->Style = BS_PATTERN;
    b->PatternData = std::make_unique<Pattern>();
    if (bitmap && !bitmap->Empty()) {
        QImage img = BitmapToQImage(bitmap);
        // Only the top-left corner is used: a 16 by 4 bitmap gives an 8 by 4 pattern.
        int w = std::min(8, img.width()), h = std::min(8, img.height());
        b->PatternData->image = img.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
        if (bitmap->PixelFormat() == pf1bit) {
            b->PatternData->mono = true;
            std::vector<TColor> pal = bitmap->Palette();
            TColor one = pal.size() > 1 ? ColorToRGB(pal[1]) : clWhite;
            b->PatternData->bits.resize(static_cast<std::size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    b->PatternData->bits[static_cast<std::size_t>(y * w + x)]
                        = (b->PatternData->image.pixel(x, y) & 0xFFFFFF) == (ToRgbValue(one) & 0xFFFFFF);
        }
    } else {
        b->Style = BS_NULL;
    }
    return b;
}

// Only the hatched and null styles are honoured; any other style, a pattern included, becomes a
// solid brush of brush.Color.
HBRUSH TGdiBrush::CreateIndirect(const TLogBrush& brush)
{
    switch (brush.Style) {
    case BS_HATCHED: return CreateHatch(brush.Hatch, brush.Color);
    case BS_NULL: {
        auto* b = new TGdiBrush;
        b->Style = BS_NULL;
        return b;
    }
    default: return CreateSolid(brush.Color);
    }
}

// WHITE_BRUSH and unknown values return white. The DC brush starts white and takes its colour from
// dcBrushColor whenever it is drawn.
HBRUSH TGdiBrush::Stock(int which)
{
    static TGdiBrush* white = TGdiStock::Mark(CreateSolid(clWhite));
    static TGdiBrush* ltgray = TGdiStock::Mark(CreateSolid(RGB(192, 192, 192)));
    static TGdiBrush* gray = TGdiStock::Mark(CreateSolid(RGB(128, 128, 128)));
    static TGdiBrush* dkgray = TGdiStock::Mark(CreateSolid(RGB(64, 64, 64)));
    static TGdiBrush* black = TGdiStock::Mark(CreateSolid(clBlack));
    static TGdiBrush* null = [] {
        TLogBrush lb;
        lb.Style = BS_NULL;
        return TGdiStock::Mark(CreateIndirect(lb));
    }();
    static TGdiBrush* dc = [] {
        TGdiBrush* b = TGdiStock::Mark(CreateSolid(clWhite));
        b->IsDCBrush = true;
        return b;
    }();
    switch (which) {
    case LTGRAY_BRUSH: return ltgray;
    case GRAY_BRUSH: return gray;
    case DKGRAY_BRUSH: return dkgray;
    case BLACK_BRUSH: return black;
    case NULL_BRUSH: return null;
    case DC_BRUSH: return dc;
    default: return white;
    }
}

// Only stores the logical font; DeviceFont builds the Qt font lazily when a context uses it.
HFONT TGdiFont::Create(const TLogFont& font)
{
    auto* f = new TGdiFont;
    f->LogFont = font;
    return f;
}

// SYSTEM_FONT gives the bold font with height -16; every other value gives the regular one with
// height -11.
HFONT TGdiFont::Stock(int which)
{
    static TGdiFont* system = [] {
        TLogFont lf;
        lf.Height = -16;
        lf.Weight = FW_BOLD;
        lf.FaceName = "MS Sans Serif";
        return TGdiStock::Mark(Create(lf));
    }();
    static TGdiFont* gui = [] {
        TLogFont lf;
        lf.Height = -11;
        lf.FaceName = "MS Sans Serif";
        return TGdiStock::Mark(Create(lf));
    }();
    return which == SYSTEM_FONT ? system : gui;
}

// Regions.

TGdiRegion::TGdiRegion()
    : data_(std::make_unique<TRegionData>())
{
}
// Deep copy of the Qt region, so a recording can keep a region that the caller later deletes.
TGdiRegion::TGdiRegion(const TGdiRegion& other)
    : TGdiObject()
    , data_(std::make_unique<TRegionData>(*other.data_))
{
}
TGdiRegion::~TGdiRegion() = default;

namespace {
// Orders the corners and gives a QRect of width right - left, so the right and bottom edges are
// excluded. Example: (10,5)-(2,1) becomes x 2, y 1, 8 by 4 pixels; QRect::right() is then left +
// width - 1.
QRect NormalRect(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Classifies by Qt's rectangle decomposition: one rectangle is simple, several are complex.
int RegionKind(const QRegion& r)
{
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
} // namespace

HRGN TGdiRegion::CreateRect(int left, int top, int right, int bottom)
{
    auto* r = new TGdiRegion;
    r->SetRect(left, top, right, bottom);
    return r;
}

// The ellipse sizes are diameters, halved into corner radii. The polygonised path is intersected
// with the box, so rounding never spills past the excluded right and bottom edges.
HRGN TGdiRegion::CreateRoundRect(
    int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    auto* r = new TGdiRegion;
    QRect box = NormalRect(left, top, right, bottom);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), ellipseWidth / 2.0, ellipseHeight / 2.0);
    r->data_->region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill) & QRegion(box);
    return r;
}

// Ellipse inscribed in the normalised box.
HRGN TGdiRegion::CreateElliptic(int left, int top, int right, int bottom)
{
    auto* r = new TGdiRegion;
    r->data_->region = QRegion(NormalRect(left, top, right, bottom), QRegion::Ellipse);
    return r;
}

// Fewer than three points leave the region empty; the fill mode chooses winding or odd-even
// filling.
HRGN TGdiRegion::CreatePolygon(const TPoint* points, int count, int fillMode)
{
    auto* r = new TGdiRegion;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].X, points[i].Y);
    if (count >= 3)
        r->data_->region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

// b may be null only for RGN_COPY. The result is built in a local before dest is written, so dest
// may be the same handle as a or b. On a bad mode RGN_ERROR comes back with dest unchanged;
// otherwise the kind of the new region.
int TGdiRegion::Combine(HRGN dest, HRGN a, HRGN b, int mode)
{
    if (!dest || !a || (mode != RGN_COPY && !b))
        return RGN_ERROR;
    QRegion result;
    const QRegion& ra = a->data_->region;
    switch (mode) {
    case RGN_AND: result = ra & b->data_->region; break;
    case RGN_OR: result = ra | b->data_->region; break;
    case RGN_XOR: result = ra ^ b->data_->region; break;
    case RGN_DIFF: result = ra - b->data_->region; break;
    case RGN_COPY: result = ra; break;
    default: return RGN_ERROR;
    }
    dest->data_->region = result;
    return RegionKind(result);
}

int TGdiRegion::Box(TRect& box) const
{
    QRect r = data_->region.boundingRect();
    box = r.isEmpty() ? TRect() : TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return RegionKind(data_->region);
}

bool TGdiRegion::Contains(int x, int y) const
{
    return data_->region.contains(QPoint(x, y));
}
bool TGdiRegion::IsEmpty() const
{
    return data_->region.isEmpty();
}
void TGdiRegion::Offset(int dx, int dy)
{
    data_->region.translate(dx, dy);
}
void TGdiRegion::SetRect(int left, int top, int right, int bottom)
{
    data_->region = QRegion(NormalRect(left, top, right, bottom));
}
// Compares covered areas through QRegion equality.
bool TGdiRegion::Equals(const TGdiRegion& other) const
{
    return data_->region == other.data_->region;
}

// ---------------------------------------------------------------------------------------------------
// Device context.

#define KV_RECORD(...)                                                                                       \
    if (recording_)                                                                                          \
    recording_->Add(__VA_ARGS__)

// Starts with the stock black pen, white brush and system font. The state keeps both the handle,
// which the Select calls return, and a value copy, which drawing uses.
TDeviceContext::TDeviceContext()
    : target_(std::make_unique<TDCTarget>())
    , state_(std::make_unique<TDCState>())
{
    state_->penHandle = TGdiPen::Stock(BLACK_PEN);
    state_->pen = *state_->penHandle;
    state_->brushHandle = TGdiBrush::Stock(WHITE_BRUSH);
    state_->brush = *state_->brushHandle;
    state_->fontHandle = TGdiFont::Stock(SYSTEM_FONT);
    state_->font = *state_->fontHandle;
}

// Draws any batched line chain before releasing the target, so pending LineTo calls are not lost.
TDeviceContext::~TDeviceContext()
{
    Flush();
    target_->Release();
}

// The context keeps the caller's image pointer, so the image must outlive the context; a null
// image gives a 0 by 0 surface.
HDC CreateImageDC(QImage* image)
{
    auto* dc = new TDeviceContext;
    dc->Target().image = image;
    dc->Target().width = image ? image->width() : 0;
    dc->Target().height = image ? image->height() : 0;
    return dc;
}

// Antialiasing is turned off so lines and shapes land on whole pixels; ppi is stored only for
// PixelsPerInch.
HDC CreatePainterDC(QPainter* painter, int width, int height, int pixelsPerInch)
{
    auto* dc = new TDeviceContext;
    dc->Target().external = painter;
    dc->Target().width = width;
    dc->Target().height = height;
    dc->Target().ppi = pixelsPerInch;
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, false);
    return dc;
}

// Flushes first so the pixels include batched lines. A painter context counts as an image source
// when its paint device is a QImage; anything else gives null, and block transfers then fail.
QImage* DCImage(HDC dc)
{
    if (!dc)
        return nullptr;
    dc->Flush();
    if (dc->Target().image)
        return dc->Target().image;
    if (dc->Target().external && dc->Target().external->device()
        && dc->Target().external->device()->devType() == QInternal::Image)
        return static_cast<QImage*>(dc->Target().external->device());
    return nullptr;
}

// An image target reports its live size; a painter target reports the size given at creation.
int TDeviceContext::SurfaceWidth() const
{
    return target_->image ? target_->image->width() : target_->width;
}
int TDeviceContext::SurfaceHeight() const
{
    return target_->image ? target_->image->height() : target_->height;
}
int TDeviceContext::PixelsPerInch() const
{
    return target_->ppi;
}

// Internal helpers shared by the primitives (members reach them through these free functions).
namespace {

// Snapshot of one state's mapping: device = (logical - windowOrg) * viewportExt / windowExt +
// viewportOrg. The scale stays 1 in MM_TEXT or when a window extent is 0. It holds a reference, so
// origins are read live while the scale is fixed at construction. Example: window extent 100,
// viewport extent 50, window origin 10: logical 30 maps to (30 - 10) * 0.5 = 10.
struct Mapper {
    const TDCState& s;
    double sx = 1, sy = 1;
    bool identity = true;
    explicit Mapper(const TDCState& st)
        : s(st)
    {
        if (s.mapMode != MM_TEXT && s.windowExt.cx != 0 && s.windowExt.cy != 0) {
            sx = double(s.viewportExt.cx) / s.windowExt.cx;
            sy = double(s.viewportExt.cy) / s.windowExt.cy;
        }
        // Fast path that skips rounding when the mapping changes nothing.
        identity = sx == 1 && sy == 1 && s.windowOrg == TPoint() && s.viewportOrg == TPoint();
    }
    QPoint P(int x, int y) const
    {
        if (identity)
            return QPoint(x, y);
        // Rounds half up after scaling: with scale 0.5, logical 3 gives 1.5 and lands on pixel 2.
        return QPoint(RoundHalfUp((x - s.windowOrg.X) * sx) + s.viewportOrg.X,
            RoundHalfUp((y - s.windowOrg.Y) * sy) + s.viewportOrg.Y);
    }
    // Unrounded variant, used for path geometry.
    QPointF PF(double x, double y) const
    {
        return QPointF(
            (x - s.windowOrg.X) * sx + s.viewportOrg.X, (y - s.windowOrg.Y) * sy + s.viewportOrg.Y);
    }
    // A rectangle given by two corners, normalised in device units.
    QRect R(int l, int t, int r, int b) const
    {
        // Maps both corners, then normalises, so an axis flipped by a negative extent still gives
        // a rectangle of positive size.
        QPoint a = P(l, t), c = P(r, b);
        return NormalRect(a.x(), a.y(), c.x(), c.y());
    }
    // Inverse of P. A round trip can move a point when the scale is not 1: at scale 0.5, logical 3
    // maps to 2 and 2 maps back to 4.
    TPoint Back(int x, int y) const
    {
        if (identity)
            return TPoint(x, y);
        return TPoint(RoundHalfUp((x - s.viewportOrg.X) / sx) + s.windowOrg.X,
            RoundHalfUp((y - s.viewportOrg.Y) / sy) + s.windowOrg.Y);
    }
};

// Qt measures dash lengths in pen widths, so cosmetic pens get pixel-sized patterns, such as 18 on
// and 6 off, while wide pens get short patterns that grow with their width. PS_ALTERNATE is one
// on, one off for either kind; solid and other styles give an empty pattern.
QVector<qreal> DashPattern(int style, bool cosmetic)
{
    switch (style) {
    case PS_DASH: return cosmetic ? QVector<qreal> {18, 6} : QVector<qreal> {3, 1};
    case PS_DOT: return cosmetic ? QVector<qreal> {3, 3} : QVector<qreal> {1, 1};
    case PS_DASHDOT: return cosmetic ? QVector<qreal> {9, 6, 3, 6} : QVector<qreal> {3, 1, 1, 1};
    case PS_DASHDOTDOT:
        return cosmetic ? QVector<qreal> {9, 3, 3, 3, 3, 3} : QVector<qreal> {3, 1, 1, 1, 1, 1};
    case PS_ALTERNATE: return {1, 1};
    default: return {};
    }
}

// Round ends and joins unless the style flags ask otherwise; Ready applies these only to pens
// wider than one pixel.
Qt::PenCapStyle PenCap(int penStyle)
{
    switch (penStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: return Qt::SquareCap;
    case PS_ENDCAP_FLAT: return Qt::FlatCap;
    default: return Qt::RoundCap;
    }
}

Qt::PenJoinStyle PenJoin(int penStyle)
{
    switch (penStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: return Qt::BevelJoin;
    case PS_JOIN_MITER: return Qt::MiterJoin;
    default: return Qt::RoundJoin;
    }
}

// A recording keeps its own copy of the source area: the source may be gone before playback.
std::shared_ptr<QImage> SourceArea(HDC source, const QImage& image, int sx, int sy, int sw, int sh)
{
    // The area goes through the source's own mapping, so the copy is in source device pixels.
    return std::make_shared<QImage>(image.copy(Mapper(source->State()).R(sx, sy, sx + sw, sy + sh)));
}

} // namespace

// The painter of the surface with the current pen, brush, mix mode and clip applied; null when
// nothing can be drawn (no surface, null mix mode).
static QPainter* Ready(TDeviceContext& dc, bool withPen, bool withBrush, bool useRop = true)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    // R2_NOP draws nothing, so callers skip the primitive entirely; block fills pass useRop false
    // to ignore the mix mode.
    if (useRop && s.rop2 == R2_NOP)
        return nullptr;
    QPainter* p = t.Painter();
    if (!p)
        return nullptr;
    // The applied flags cache what was last pushed to the painter. Each setter clears the flag it
    // affects, so the painter is set up again only after a change.
    if (!t.clipApplied) {
        if (s.hasClip)
            p->setClipRegion(s.clip);
        else
            // Not setClipping(false): a clip region set after that is ignored by the raster engine.
            p->setClipRegion(QRegion(), Qt::NoClip);
        t.clipApplied = true;
    }
    // The mode is compared on every call, which is why the mix-mode setter needs no flag.
    QPainter::CompositionMode mode = useRop ? Rop2Composition(s.rop2) : QPainter::CompositionMode_SourceOver;
    if (!t.compositionApplied || t.composition != mode) {
        p->setCompositionMode(mode);
        t.composition = mode;
        t.compositionApplied = true;
    }
    if (withPen) {
        if (!t.penApplied) {
            const TGdiPen& pen = s.pen;
            int style = pen.Style & PS_STYLE_MASK;
            if (style == PS_NULL) {
                p->setPen(Qt::NoPen);
            } else {
                QColor color = ToQColor(pen.IsDCPen ? s.dcPenColor : pen.Color);
                Mapper m(s);
                // A pen counts as geometric when flagged so or wider than 1, and its width then
                // scales with the horizontal mapping: width 3 with sx 2 gives 6 device pixels.
                // Other pens stay cosmetic whatever the mapping.
                bool geometric = (pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC || pen.Width > 1;
                int width = geometric ? std::max(1, RoundHalfUp(pen.Width * std::abs(m.sx))) : 0;
                // Widths of 1 or less become Qt's cosmetic width 0 with flat caps and mitre joins,
                // so a one-pixel line covers exactly its own pixels.
                QPen qp(color, width <= 1 ? 0 : width);
                if (width <= 1) {
                    qp.setCapStyle(Qt::FlatCap);
                    qp.setJoinStyle(Qt::MiterJoin);
                } else {
                    qp.setCapStyle(PenCap(pen.Style));
                    qp.setJoinStyle(PenJoin(pen.Style));
                }
                QVector<qreal> dashes = DashPattern(style, width <= 1);
                if (!dashes.isEmpty())
                    qp.setDashPattern(dashes);
                p->setPen(qp);
                // Gaps in dashed lines get the background colour only in OPAQUE mode; otherwise
                // they stay transparent.
                if (!dashes.isEmpty() && s.bkMode == OPAQUE) {
                    p->setBackgroundMode(Qt::OpaqueMode);
                    p->setBackground(QBrush(ToQColor(s.bkColor)));
                } else {
                    p->setBackgroundMode(Qt::TransparentMode);
                }
            }
            t.penApplied = true;
            t.brushApplied = false; // the background mode is shared with the brush set-up
        }
    } else {
        // The flag is cleared so the next call that needs the pen sets it again.
        p->setPen(Qt::NoPen);
        t.penApplied = false;
    }
    if (withBrush) {
        if (!t.brushApplied) {
            const TGdiBrush& b = s.brush;
            QBrush qb;
            if (b.Style == BS_SOLID) {
                qb = QBrush(ToQColor(b.IsDCBrush ? s.dcBrushColor : b.Color));
            } else if (b.Style == BS_HATCHED) {
                // A hatch becomes an 8 by 8 texture: marked pixels take the brush colour and the
                // rest the background colour in OPAQUE mode. Otherwise they are fully transparent,
                // so the destination shows through the gaps.
                QImage tex(8, 8, QImage::Format_ARGB32_Premultiplied);
                QRgb fg = ToRgbValue(b.Color);
                QRgb bg = s.bkMode == OPAQUE ? ToRgbValue(s.bkColor) : 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        tex.setPixel(x, y, HatchBit(b.Hatch, x, y) ? fg : bg);
                qb = QBrush(tex);
            } else if (b.Style == BS_PATTERN && b.PatternData && !b.PatternData->image.isNull()) {
                QImage tex = b.PatternData->image;
                // Mono patterns are coloured at use time: a set bit (palette entry 1) draws the
                // background colour and a clear bit the text colour. This is why SetTextColor
                // clears brushApplied.
                if (b.PatternData->mono) {
                    QRgb fg = ToRgbValue(s.textColor), bg = ToRgbValue(s.bkColor);
                    for (int y = 0; y < tex.height(); ++y)
                        for (int x = 0; x < tex.width(); ++x)
                            tex.setPixel(x, y,
                                b.PatternData->bits[static_cast<std::size_t>(y * tex.width() + x)] ? bg : fg);
                }
                qb = QBrush(tex);
            } else {
                qb = QBrush(Qt::NoBrush);
            }
            p->setBrush(qb);
            // The brush origin shifts where textures start, matching the phase that RasterBlt uses
            // for hatches and patterns.
            p->setBrushOrigin(QPoint(s.brushOrg.X, s.brushOrg.Y));
            t.brushApplied = true;
        }
    } else {
        p->setBrush(Qt::NoBrush);
        t.brushApplied = false;
    }
    return p;
}

static bool PenIsNull(const TDCState& s)
{
    // Only the style bits count, so flags such as end caps do not affect the test.
    return (s.pen.Style & PS_STYLE_MASK) == PS_NULL;
}
static bool BrushIsNull(const TDCState& s)
{
    // A pattern brush without an image counts as null, like BS_NULL; solid and hatched brushes
    // never do.
    return s.brush.Style == BS_NULL
        || (s.brush.Style == BS_PATTERN && (!s.brush.PatternData || s.brush.PatternData->image.isNull()));
}
static int PenDeviceWidth(const TDCState& s)
{
    // Device width used for frame insets and path widening. A null pen gives 0 and any other pen
    // at least 1: width 2 with sx 0.5 gives 1, and width 0 gives max(1, 0) = 1.
    if (PenIsNull(s))
        return 0;
    Mapper m(s);
    return std::max(1, RoundHalfUp(s.pen.Width * std::abs(m.sx)));
}

// The stroker drops a line without length, but a wide pen with round ends leaves a dot of its own width
// there: charts draw their wide points as a line from a point to itself.
static void StrokePolyline(QPainter* p, const QPolygon& points)
{
    const QPen& pen = p->pen();
    // A dot needs a visible, round-capped pen wider than 1 and every point equal to the first;
    // anything else is drawn as an ordinary polyline.
    bool dot = !points.isEmpty() && pen.style() != Qt::NoPen && pen.width() > 1
        && pen.capStyle() == Qt::RoundCap
        && std::all_of(points.begin(), points.end(), [&](const QPoint& q) { return q == points.first(); });
    if (!dot) {
        p->drawPolyline(points);
        return;
    }
    // Centred on the pixel, as a line through it would be.
    QPainterPath round;
    double radius = pen.width() / 2.0;
    round.addEllipse(QPointF(points.first()) + QPointF(0.5, 0.5), radius, radius);
    // fillPath takes the pen colour and ignores the painter's brush, so no cached brush state is
    // disturbed.
    p->fillPath(round, pen.color());
}

// LineTo only collects device points; here the whole chain is stroked as one polyline, so shared
// vertices are drawn once under a mix mode. A chain of a single point draws nothing, and the list
// is cleared either way.
void TDeviceContext::Flush()
{
    TDCTarget& t = *target_;
    if (!t.hasPending)
        return;
    t.hasPending = false;
    if (t.pending.size() >= 2) {
        if (QPainter* p = Ready(*this, true, false))
            StrokePolyline(p, t.pending);
    }
    t.pending.clear();
}

// Every state change and every other primitive first completes the batched lines.
#define KV_FLUSH() Flush()

// Pushes a full copy of the state and returns the new depth, which RestoreDC accepts as a positive
// level.
int TDeviceContext::SaveDC()
{
    KV_RECORD([](TDeviceContext& dc) { dc.SaveDC(); });
    KV_FLUSH();
    saved_.push_back(std::make_unique<TDCState>(*state_));
    return static_cast<int>(saved_.size());
}

bool TDeviceContext::RestoreDC(int level)
{
    KV_RECORD([level](TDeviceContext& dc) { dc.RestoreDC(level); });
    KV_FLUSH();
    int n = static_cast<int>(saved_.size());
    // Positive levels count from the bottom, negative ones from the top: with 3 saved states, -1
    // restores state 3 and -3 restores state 1. Level 0 and out-of-range levels fail. The chosen
    // state and every one above it are discarded.
    int target = level > 0 ? level : n + level + 1;
    if (level == 0 || target < 1 || target > n)
        return false;
    *state_ = *saved_[static_cast<std::size_t>(target - 1)];
    saved_.resize(static_cast<std::size_t>(target - 1));
    // The restored state may differ in pen, brush, clip, font or mapping, so every cached painter
    // setting is dropped.
    target_->InvalidateAll();
    return true;
}

// The recording keeps its own copy of a selected object: the caller may delete its handle before playback.
template <class Object, class Invalidate>
static Object* SelectInto(TDeviceContext& dc, Object* object, Object* (TDeviceContext::*select)(Object*),
    Object TDCState::*value, Object* TDCState::*handle, Invalidate invalidate)
{
    // A null handle is ignored and returns null, leaving the selection unchanged and nothing
    // recorded.
    if (!object)
        return nullptr;
    if (TMetafileRecording* recording = dc.Recording()) {
        auto copy = std::make_shared<Object>(*object);
        recording->Add([copy, select](TDeviceContext& again) { (again.*select)(copy.get()); });
    }
    dc.Flush();
    TDCState& s = dc.State();
    // Returns the previous handle. The state keeps a value copy, so later edits to the caller's
    // object reach this context only when it is selected again.
    Object* old = s.*handle;
    s.*value = *object;
    s.*handle = object;
    invalidate(dc.Target());
    return old;
}

HPEN TDeviceContext::SelectPen(HPEN pen)
{
    return SelectInto(*this, pen, &TDeviceContext::SelectPen, &TDCState::pen, &TDCState::penHandle,
        [](TDCTarget& t) { t.penApplied = false; });
}

HBRUSH TDeviceContext::SelectBrush(HBRUSH brush)
{
    return SelectInto(*this, brush, &TDeviceContext::SelectBrush, &TDCState::brush, &TDCState::brushHandle,
        [](TDCTarget& t) { t.brushApplied = false; });
}

// Dropping the cached font and metrics makes DeviceFont rebuild both on next use.
HFONT TDeviceContext::SelectFont(HFONT font)
{
    return SelectInto(
        *this, font, &TDeviceContext::SelectFont, &TDCState::font, &TDCState::fontHandle, [](TDCTarget& t) {
            t.font.reset();
            t.metrics.reset();
        });
}

HPEN TDeviceContext::CurrentPen() const
{
    return state_->penHandle;
}
HBRUSH TDeviceContext::CurrentBrush() const
{
    return state_->brushHandle;
}
HFONT TDeviceContext::CurrentFont() const
{
    return state_->fontHandle;
}
TLogFont TDeviceContext::CurrentLogFont() const
{
    return state_->font.LogFont;
}

// Each setter records every call, even one that leaves the value unchanged, but flushes and
// invalidates only on a real change; it returns the old value.
#define KV_SETTER(Type, Name, field, invalidate)                                                             \
    Type TDeviceContext::Set##Name(Type value)                                                               \
    {                                                                                                        \
        KV_RECORD([value](TDeviceContext& dc) { dc.Set##Name(value); });                                     \
        Type old = state_->field;                                                                            \
        if (old == value)                                                                                    \
            return old;                                                                                      \
        KV_FLUSH();                                                                                          \
        state_->field = value;                                                                               \
        invalidate;                                                                                          \
        return old;                                                                                          \
    }

// Background colour and mode feed both dashed-pen gaps and hatch textures, so pen and brush are
// set up again. Text colour only recolours mono patterns. Alignment, fill mode, arc direction and
// stretch mode are read while drawing, and Ready checks the mix mode on every call, so those
// setters clear no flag.
KV_SETTER(TColor, BkColor, bkColor, (target_->penApplied = target_->brushApplied = false))
KV_SETTER(int, BkMode, bkMode, (target_->penApplied = target_->brushApplied = false))
KV_SETTER(TColor, TextColor, textColor, (target_->brushApplied = false))
KV_SETTER(int, TextAlign, textAlign, (void)0)
KV_SETTER(int, ROP2, rop2, (void)0)
KV_SETTER(int, PolyFillMode, polyFill, (void)0)
KV_SETTER(int, ArcDirection, arcDirection, (void)0)
KV_SETTER(int, StretchBltMode, stretchMode, (void)0)

TColor TDeviceContext::BkColor() const
{
    return state_->bkColor;
}
int TDeviceContext::BkMode() const
{
    return state_->bkMode;
}
TColor TDeviceContext::TextColor() const
{
    return state_->textColor;
}
int TDeviceContext::TextAlign() const
{
    return state_->textAlign;
}
int TDeviceContext::ROP2() const
{
    return state_->rop2;
}
int TDeviceContext::PolyFillMode() const
{
    return state_->polyFill;
}
int TDeviceContext::ArcDirection() const
{
    return state_->arcDirection;
}
int TDeviceContext::StretchBltMode() const
{
    return state_->stretchMode;
}

// Extra spacing is part of the cached device font, so font and metrics are dropped on a change.
int TDeviceContext::SetTextCharacterExtra(int extra)
{
    KV_RECORD([extra](TDeviceContext& dc) { dc.SetTextCharacterExtra(extra); });
    int old = state_->charExtra;
    if (old != extra) {
        KV_FLUSH();
        state_->charExtra = extra;
        target_->font.reset();
        target_->metrics.reset();
    }
    return old;
}
int TDeviceContext::TextCharacterExtra() const
{
    return state_->charExtra;
}

// Returns CLR_INVALID, without recording, when the switch is off. The pen is set up again only if
// the selected pen is the DC pen, as only that pen reads dcPenColor.
TColor TDeviceContext::SetDCPenColor(TColor color)
{
    if (!dcColorsAvailable)
        return CLR_INVALID;
    KV_RECORD([color](TDeviceContext& dc) { dc.SetDCPenColor(color); });
    TColor old = state_->dcPenColor;
    if (old != color) {
        KV_FLUSH();
        state_->dcPenColor = color;
        if (state_->pen.IsDCPen)
            target_->penApplied = false;
    }
    return old;
}
TColor TDeviceContext::DCPenColor() const
{
    return state_->dcPenColor;
}

// Same rules as SetDCPenColor, for the DC brush and brushApplied.
TColor TDeviceContext::SetDCBrushColor(TColor color)
{
    if (!dcColorsAvailable)
        return CLR_INVALID;
    KV_RECORD([color](TDeviceContext& dc) { dc.SetDCBrushColor(color); });
    TColor old = state_->dcBrushColor;
    if (old != color) {
        KV_FLUSH();
        state_->dcBrushColor = color;
        if (state_->brush.IsDCBrush)
            target_->brushApplied = false;
    }
    return old;
}
TColor TDeviceContext::DCBrushColor() const
{
    return state_->dcBrushColor;
}

// Always flushes and marks the brush for set-up, even when the origin does not change.
TPoint TDeviceContext::SetBrushOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetBrushOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->brushOrg;
    state_->brushOrg = TPoint(x, y);
    target_->brushApplied = false;
    return old;
}

// Mapping.

int TDeviceContext::SetMapMode(int mode)
{
    KV_RECORD([mode](TDeviceContext& dc) { dc.SetMapMode(mode); });
    KV_FLUSH();
    int old = state_->mapMode;
    state_->mapMode = mode;
    // Entering MM_TEXT resets both extents to 1:1; other modes keep the current extents until
    // SetWindowExt and SetViewportExt change them.
    if (mode == MM_TEXT) {
        state_->windowExt = TSize(1, 1);
        state_->viewportExt = TSize(1, 1);
    }
    // Pen widths and font sizes depend on the scale, so every cached setting is dropped.
    target_->InvalidateAll();
    return old;
}
int TDeviceContext::MapMode() const
{
    return state_->mapMode;
}

TPoint TDeviceContext::SetWindowOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetWindowOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->windowOrg;
    state_->windowOrg = TPoint(x, y);
    return old;
}

TSize TDeviceContext::SetWindowExt(int cx, int cy)
{
    KV_RECORD([cx, cy](TDeviceContext& dc) { dc.SetWindowExt(cx, cy); });
    TSize old = state_->windowExt;
    // In MM_TEXT, or for a zero extent that would leave the scale undefined, the call is recorded
    // but changes nothing; the old extent is returned either way.
    if (state_->mapMode == MM_TEXT || cx == 0 || cy == 0)
        return old;
    KV_FLUSH();
    state_->windowExt = TSize(cx, cy);
    target_->InvalidateAll();
    return old;
}

TPoint TDeviceContext::SetViewportOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetViewportOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->viewportOrg;
    state_->viewportOrg = TPoint(x, y);
    return old;
}

TSize TDeviceContext::SetViewportExt(int cx, int cy)
{
    KV_RECORD([cx, cy](TDeviceContext& dc) { dc.SetViewportExt(cx, cy); });
    TSize old = state_->viewportExt;
    if (state_->mapMode == MM_TEXT || cx == 0 || cy == 0)
        return old;
    KV_FLUSH();
    if (state_->mapMode == MM_ISOTROPIC) {
        // Equal scale on both axes: the smaller one wins, the sign of each axis is kept.
        double rx = double(cx) / state_->windowExt.cx, ry = double(cy) / state_->windowExt.cy;
        double r = std::min(std::abs(rx), std::abs(ry));
        // Example: window extent 100 by 50 and a requested viewport of 200 by -50 give rx 2, ry -1
        // and r 1, so the viewport becomes 100 by -50.
        cx = RoundHalfUp(state_->windowExt.cx * r) * (rx < 0 ? -1 : 1);
        cy = RoundHalfUp(state_->windowExt.cy * r) * (ry < 0 ? -1 : 1);
    }
    state_->viewportExt = TSize(cx, cy);
    target_->InvalidateAll();
    return old;
}

TPoint TDeviceContext::WindowOrg() const
{
    return state_->windowOrg;
}
TSize TDeviceContext::WindowExt() const
{
    return state_->windowExt;
}
TPoint TDeviceContext::ViewportOrg() const
{
    return state_->viewportOrg;
}
TSize TDeviceContext::ViewportExt() const
{
    return state_->viewportExt;
}

// Converts in place with the same half-up rounding that drawing uses.
void TDeviceContext::LPtoDP(TPoint* points, int count) const
{
    Mapper m(*state_);
    for (int i = 0; i < count; ++i) {
        QPoint d = m.P(points[i].X, points[i].Y);
        points[i] = TPoint(d.x(), d.y());
    }
}

// Converts in place through Mapper::Back; when the scale is not 1 the result may differ from the
// point that was originally mapped.
void TDeviceContext::DPtoLP(TPoint* points, int count) const
{
    Mapper m(*state_);
    for (int i = 0; i < count; ++i)
        points[i] = m.Back(points[i].X, points[i].Y);
}

// Lines.

TPoint TDeviceContext::CurrentPosition() const
{
    return state_->position;
}

// previous receives the position before the move. Moving to the current position keeps the batched
// chain open, so MoveTo(a), LineTo(b), MoveTo(b), LineTo(c) strokes one polyline.
void TDeviceContext::MoveTo(int x, int y, TPoint* previous)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.MoveTo(x, y); });
    if (previous)
        *previous = state_->position;
    if (state_->position == TPoint(x, y))
        return; // the batched chain goes on
    KV_FLUSH();
    state_->position = TPoint(x, y);
    // In a path, a move starts a new figure at the mapped point.
    if (state_->pathOpen)
        state_->path.moveTo(Mapper(*state_).PF(x, y));
}

// In a path the segment is added, and an empty path first gets the current position as its start.
// Without a surface only the position moves. Otherwise the mapped end point joins the pending
// chain, which Flush draws later.
void TDeviceContext::LineTo(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.LineTo(x, y); });
    TDCState& s = *state_;
    TDCTarget& t = *target_;
    if (s.pathOpen) {
        Mapper m(s);
        if (s.path.elementCount() == 0)
            s.path.moveTo(m.PF(s.position.X, s.position.Y));
        s.path.lineTo(m.PF(x, y));
        s.position = TPoint(x, y);
        return;
    }
    if (!t.HasSurface()) {
        s.position = TPoint(x, y);
        return;
    }
    Mapper m(s);
    // A new chain starts at the current position; later calls only extend it until something
    // flushes.
    if (!t.hasPending) {
        t.pending.clear();
        t.pending << m.P(s.position.X, s.position.Y);
        t.hasPending = true;
    }
    t.pending << m.P(x, y);
    s.position = TPoint(x, y);
}

// Neither reads nor moves the current position. Fewer than two points do nothing, not even a
// recording.
void TDeviceContext::Polyline(const TPoint* points, int count)
{
    if (count < 2)
        return;
    if (recording_) {
        std::vector<TPoint> copy(points, points + count);
        recording_->Add(
            [copy](TDeviceContext& dc) { dc.Polyline(copy.data(), static_cast<int>(copy.size())); });
    }
    KV_FLUSH();
    Mapper m(*state_);
    // In a path the points become a new open figure.
    if (state_->pathOpen) {
        state_->path.moveTo(m.PF(points[0].X, points[0].Y));
        for (int i = 1; i < count; ++i)
            state_->path.lineTo(m.PF(points[i].X, points[i].Y));
        return;
    }
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i)
        poly << m.P(points[i].X, points[i].Y);
    if (QPainter* p = Ready(*this, true, false))
        StrokePolyline(p, poly);
}

// Recorded once as a whole. Recording is then switched off while each segment goes through LineTo,
// so no segment is recorded twice. The segments join the pending chain and the position ends at
// the last point.
void TDeviceContext::PolylineTo(const TPoint* points, int count)
{
    if (recording_) {
        std::vector<TPoint> copy(points, points + count);
        recording_->Add(
            [copy](TDeviceContext& dc) { dc.PolylineTo(copy.data(), static_cast<int>(copy.size())); });
    }
    TMetafileRecording* rec = recording_;
    recording_ = nullptr;
    for (int i = 0; i < count; ++i)
        LineTo(points[i].X, points[i].Y);
    recording_ = rec;
}

void TDeviceContext::Polygon(const TPoint* points, int count)
{
    int counts[1] = {count};
    PolyPolygon(points, counts, 1);
}

// Negative counts add no points. Sub-polygons with fewer than two points are dropped from drawing
// and from the path.
void TDeviceContext::PolyPolygon(const TPoint* points, const int* counts, int polygons)
{
    int total = 0;
    for (int i = 0; i < polygons; ++i)
        total += std::max(0, counts[i]);
    if (recording_) {
        // Only the points actually consumed, the sum of the non-negative counts, are copied.
        std::vector<TPoint> copy(points, points + total);
        std::vector<int> cs(counts, counts + polygons);
        recording_->Add([copy, cs](TDeviceContext& dc) {
            dc.PolyPolygon(copy.data(), cs.data(), static_cast<int>(cs.size()));
        });
    }
    KV_FLUSH();
    Mapper m(*state_);
    QPainterPath path;
    path.setFillRule(state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const TPoint* p = points;
    std::vector<QPolygon> polys;
    for (int i = 0; i < polygons; ++i) {
        QPolygon poly;
        for (int k = 0; k < counts[i]; ++k)
            poly << m.P(p[k].X, p[k].Y);
        // Advances by the declared count, so later polygons stay aligned even after one is
        // skipped.
        p += std::max(0, counts[i]);
        if (poly.size() >= 2) {
            path.addPolygon(QPolygonF(poly));
            path.closeSubpath();
            polys.push_back(poly);
        }
    }
    if (state_->pathOpen) {
        state_->path.addPath(path);
        return;
    }
    if (polys.empty())
        return;
    // Fill comes before outline, each through its own Ready, so the fill pass has no pen and the
    // outline pass no brush. A single polygon fills with drawPolygon; several go through the path,
    // so the fill rule acts across all of them and odd-even turns an inner ring into a hole.
    if (!BrushIsNull(*state_)) {
        if (QPainter* q = Ready(*this, false, true)) {
            if (polys.size() == 1)
                q->drawPolygon(polys[0], state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            else
                q->drawPath(path);
        }
    }
    if (!PenIsNull(*state_)) {
        if (QPainter* q = Ready(*this, true, false)) {
            for (const QPolygon& poly : polys) {
                // Example: vertices A, B, C become the chain A, B, C, A.
                QPolygon closed = poly;
                closed << poly.first() << (poly.size() > 1 ? poly[1] : poly.first());
                // The outline passes every vertex once: the polyline ends one step past the start.
                closed.removeLast();
                q->drawPolyline(closed);
                // drawPolyline leaves out the last point, which is the start point drawn already.
            }
        }
    }
}

// Shapes: the fill covers the box without its right and bottom edge; the one-pixel outline covers
// left..right-1 and top..bottom-1.
namespace {
enum class Shape { Rect, Round, Ellipse };
}

static void DrawShape(TDeviceContext& dc, Shape shape, int l, int t, int r, int b, int ew, int eh)
{
    TDCState& s = dc.State();
    Mapper m(s);
    QRect box = m.R(l, t, r, b);
    // Boxes that are empty after mapping draw nothing, so Rectangle(5, 5, 5, 9) is skipped.
    if (box.width() < 1 || box.height() < 1)
        return;
    // The outline spans width - 1, so a one-pixel stroke covers left..right-1. Example: box x 10
    // with width 5 gives an outline from 10 to 14.
    QRectF outline(box.left(), box.top(), box.width() - 1, box.height() - 1);
    // Corner radii are half the mapped ellipse size: ellipse width 20 with sx 1 gives radius 10.
    double rx = std::abs(ew * m.sx) / 2.0, ry = std::abs(eh * m.sy) / 2.0;
    // In a path the full box is added, with no pen adjustment and nothing drawn.
    if (s.pathOpen) {
        QRectF area(box);
        if (shape == Shape::Rect)
            s.path.addRect(area);
        else if (shape == Shape::Ellipse)
            s.path.addEllipse(area);
        else
            s.path.addRoundedRect(area, rx, ry);
        return;
    }
    int pw = PenDeviceWidth(s);
    // PS_INSIDEFRAME with a wide pen shrinks the outline by half the pen width so the stroke stays
    // inside the box: pw 4 moves each side in by 2.
    bool insideFrame = (s.pen.Style & PS_STYLE_MASK) == PS_INSIDEFRAME && pw > 1;
    if (insideFrame)
        outline.adjust(pw / 2.0, pw / 2.0, -pw / 2.0, -pw / 2.0);
    if (!BrushIsNull(s)) {
        if (QPainter* p = Ready(dc, false, true)) {
            // The fill covers the same width - 1 span as the outline. Ellipses and rounded
            // rectangles fill with drawEllipse and drawRoundedRect, as Ready set no pen.
            QRect fill(box.left(), box.top(), box.width() - 1, box.height() - 1);
            if (shape == Shape::Rect) {
                // Inside a pen the fill leaves the outline alone, so mix modes touch each pixel once.
                if (pw == 1)
                    p->fillRect(fill.adjusted(1, 1, 0, 0), p->brush());
                else
                    p->fillRect(fill, p->brush());
            } else if (shape == Shape::Ellipse) {
                p->drawEllipse(fill);
            } else {
                p->drawRoundedRect(QRectF(fill), rx, ry);
            }
        }
    }
    if (pw > 0) {
        if (QPainter* p = Ready(dc, true, false)) {
            // Wide strokes shift half a pixel to sit on pixel centres; cosmetic strokes draw on
            // the integer coordinates.
            if (pw > 1)
                outline.translate(0.5, 0.5);
            if (shape == Shape::Rect)
                p->drawRect(outline);
            else if (shape == Shape::Ellipse)
                p->drawEllipse(outline);
            else
                p->drawRoundedRect(outline, rx, ry);
        }
    }
}

// Records, completes batched lines, then draws; every primitive below follows the same order.
void TDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Rectangle(left, top, right, bottom); });
    KV_FLUSH();
    DrawShape(*this, Shape::Rect, left, top, right, bottom, 0, 0);
}

void TDeviceContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    KV_RECORD(
        [=](TDeviceContext& dc) { dc.RoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight); });
    KV_FLUSH();
    DrawShape(*this, Shape::Round, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

void TDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Ellipse(left, top, right, bottom); });
    KV_FLUSH();
    DrawShape(*this, Shape::Ellipse, left, top, right, bottom, 0, 0);
}

// Arcs: angles in degrees (counter-clockwise, y up) of the rays through the radial points.
namespace {
enum class ArcKind { Arc, ArcTo, Pie, Chord };
}

static void DrawArc(
    TDeviceContext& dc, ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    TDCState& s = dc.State();
    Mapper m(s);
    QRect box = m.R(l, t, r, b);
    QRectF ell(box.left(), box.top(), box.width() - 1, box.height() - 1);
    QPointF c = ell.center();
    QPoint p3 = m.P(x3, y3), p4 = m.P(x4, y4);
    // Angles are taken from the ellipse centre with screen y pointing down, hence c.y - p.y: a
    // radial point straight above the centre gives 90 degrees.
    double a1 = std::atan2(c.y() - p3.y(), p3.x() - c.x()) * 180.0 / std::numbers::pi;
    double a2 = std::atan2(c.y() - p4.y(), p4.x() - c.x()) * 180.0 / std::numbers::pi;
    // A mirrored mapping turns the drawing direction round.
    bool ccw = (s.arcDirection == AD_COUNTERCLOCKWISE) != ((m.sx < 0) != (m.sy < 0));
    // The sweep is pushed into (0, 360] counter-clockwise or [-360, 0) clockwise, so equal start
    // and end rays give a full ellipse. Example: a1 90 and a2 0 counter-clockwise give -90 + 360 =
    // 270.
    double sweep = a2 - a1;
    if (ccw) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    QPainterPath path;
    // A pie runs from the centre to the arc start, along the arc and back to the centre.
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.arcTo(ell, a1, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(ell, a1);
        QPointF start = path.currentPosition();
        // ArcTo first draws a line from the current position to the arc start, then the arc
        // itself.
        if (kind == ArcKind::ArcTo) {
            QPainterPath line;
            QPoint cp = m.P(s.position.X, s.position.Y);
            line.moveTo(cp);
            line.lineTo(start);
            line.arcTo(ell, a1, sweep);
            path = line;
        } else {
            path.arcTo(ell, a1, sweep);
        }
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    // ArcTo leaves the current position at the arc's end, mapped back to logical units.
    if (kind == ArcKind::ArcTo) {
        QPointF end = path.currentPosition();
        s.position = m.Back(RoundHalfUp(end.x()), RoundHalfUp(end.y()));
    }
    if (s.pathOpen) {
        // An ArcTo that joins a non-empty path continues the current figure: element 1 of the
        // local path is the arc start, reached by a line, and then the arc follows.
        if (kind == ArcKind::ArcTo && s.path.elementCount() > 0) {
            s.path.lineTo(path.elementAt(1).x, path.elementAt(1).y);
            s.path.arcTo(ell, a1, sweep);
        } else {
            s.path.addPath(path);
        }
        return;
    }
    // Only pies and chords are filled; all four kinds are outlined with the pen.
    bool filled = kind == ArcKind::Pie || kind == ArcKind::Chord;
    if (filled && !BrushIsNull(s)) {
        if (QPainter* p = Ready(dc, false, true))
            p->drawPath(path);
    }
    if (!PenIsNull(s)) {
        if (QPainter* p = Ready(dc, true, false))
            p->drawPath(path);
    }
}

void TDeviceContext::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Arc(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Arc, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::ArcTo(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.ArcTo(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::ArcTo, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Pie(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Pie, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::Chord(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Chord(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Chord, left, top, right, bottom, x3, y3, x4, y4);
}

// Fills with a given brush ignore the mix mode, as block fills do.
static void FillWithBrush(TDeviceContext& dc, const QRegion& area, HBRUSH brush)
{
    // The given brush is swapped into the state, then value and handle are restored. brushApplied
    // is cleared both times, so the painter never keeps the temporary brush. Each rectangle of the
    // region is filled on its own with source-over.
    if (!brush || area.isEmpty())
        return;
    TDCState& s = dc.State();
    TDCTarget& t = dc.Target();
    TGdiBrush saved = s.brush;
    HBRUSH savedHandle = s.brushHandle;
    s.brush = *brush;
    t.brushApplied = false;
    if (!BrushIsNull(s)) {
        if (QPainter* p = Ready(dc, false, true, false)) {
            for (const QRect& r : area)
                p->fillRect(r, p->brush());
        }
    }
    s.brush = saved;
    s.brushHandle = savedHandle;
    t.brushApplied = false;
}

// Right and bottom are exclusive and, after mapping, must be greater than left and top, so an
// inverted rectangle draws nothing. Example: (0, 0, 10, 5) fills 10 by 5 pixels.
void TDeviceContext::FillRect(const TRect& r, HBRUSH brush)
{
    if (recording_ && brush) {
        auto copy = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([r, copy](TDeviceContext& dc) { dc.FillRect(r, copy.get()); });
    }
    KV_FLUSH();
    Mapper m(*state_);
    QPoint a = m.P(r.Left, r.Top), b = m.P(r.Right, r.Bottom);
    if (b.x() <= a.x() || b.y() <= a.y())
        return;
    FillWithBrush(*this, QRegion(QRect(a, QSize(b.x() - a.x(), b.y() - a.y()))), brush);
}

// The frame is one device pixel wide: the box minus its interior shrunk by one on each side. A box
// two pixels wide or high therefore comes out solid.
void TDeviceContext::FrameRect(const TRect& r, HBRUSH brush)
{
    if (recording_ && brush) {
        auto copy = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([r, copy](TDeviceContext& dc) { dc.FrameRect(r, copy.get()); });
    }
    KV_FLUSH();
    Mapper m(*state_);
    QRect box = m.R(r.Left, r.Top, r.Right, r.Bottom);
    if (box.isEmpty())
        return;
    QRegion frame = QRegion(box) - QRegion(box.adjusted(1, 1, -1, -1));
    FillWithBrush(*this, frame, brush);
}

// The region is already in device units and is used without mapping.
void TDeviceContext::FillRgn(HRGN region, HBRUSH brush)
{
    if (recording_ && region && brush) {
        auto rc = std::make_shared<TGdiRegion>(*region);
        auto bc = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([rc, bc](TDeviceContext& dc) { dc.FillRgn(rc.get(), bc.get()); });
    }
    KV_FLUSH();
    if (region)
        FillWithBrush(*this, region->Data().region, brush);
}

// Block operations that work on the pixels (mix with source and pattern) run here; dest and src
// are device rectangles of equal or different size (nearest pixel when they differ).
static void RasterBlt(TDeviceContext& dc, const QRect& dest, const QImage* src, const QRect& srcRect, int rop)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    QImage* img = t.image;
    if (!img || dest.isEmpty())
        return;
    t.Release(); // direct pixel access: no painter may hold the image meanwhile
    // Pixels outside the image or the clip are never visited.
    QRegion area = QRegion(dest) & QRegion(img->rect());
    if (s.hasClip)
        area &= s.clip;
    // The pattern: the selected brush (solid colour, hatch or pattern image) in device space.
    const TGdiBrush& b = s.brush;
    // Evaluates the selected brush at one device pixel, offset by the brush origin. Unlike Ready's
    // hatch texture, hatch gaps here always take the background colour, whatever the background
    // mode.
    auto pattern = [&](int x, int y) -> std::uint32_t {
        switch (b.Style) {
        case BS_SOLID: return ToRgbValue(b.IsDCBrush ? s.dcBrushColor : b.Color) & 0xFFFFFF;
        case BS_HATCHED:
            return (HatchBit(b.Hatch, x - s.brushOrg.X, y - s.brushOrg.Y) ? ToRgbValue(b.Color)
                                                                          : ToRgbValue(s.bkColor))
                & 0xFFFFFF;
        case BS_PATTERN:
            if (b.PatternData && !b.PatternData->image.isNull()) {
                const QImage& pi = b.PatternData->image;
                // The modulo is made non-negative: with an 8-pixel pattern, offset -1 gives (-1 %
                // 8 + 8) % 8 = 7.
                int px = ((x - s.brushOrg.X) % pi.width() + pi.width()) % pi.width();
                int py = ((y - s.brushOrg.Y) % pi.height() + pi.height()) % pi.height();
                if (b.PatternData->mono)
                    return (b.PatternData->bits[static_cast<std::size_t>(py * pi.width() + px)]
                                   ? ToRgbValue(s.bkColor)
                                   : ToRgbValue(s.textColor))
                        & 0xFFFFFF;
                return pi.pixel(px, py) & 0xFFFFFF;
            }
            return 0;
        default: return 0;
        }
    };
    // The source is read only when the code depends on it and one is given, and the pattern only
    // when the code depends on it.
    bool needSrc = RopUsesSource(rop) && src;
    bool needPat = RopUsesPattern(rop);
    QImage srcCopy;
    if (needSrc && src == img)
        srcCopy = img->copy(); // overlapping blits read the pixels before any is written
    const QImage* from = needSrc ? (src == img ? &srcCopy : src) : nullptr;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                std::uint32_t sp = 0;
                if (from) {
                    // Nearest pixel: the destination offset is scaled by source size over
                    // destination size and truncated, with a 64-bit product against overflow.
                    // Example: destination width 10, source width 5, offset 7 gives source offset
                    // 3.
                    int sx = srcRect.left()
                        + (int)((long long)(x - dest.left()) * srcRect.width() / dest.width());
                    int sy = srcRect.top()
                        + (int)((long long)(y - dest.top()) * srcRect.height() / dest.height());
                    // A source pixel outside the source image leaves that destination pixel
                    // untouched.
                    if (sx < 0 || sy < 0 || sx >= from->width() || sy >= from->height())
                        continue;
                    sp = ReadPixel(*from, sx, sy);
                }
                std::uint32_t pp = needPat ? pattern(x, y) : 0;
                WritePixel(*img, x, y, Rop3(rop, pp, sp, ReadPixel(*img, x, y)));
            }
        }
    }
}

void TDeviceContext::PatBlt(int x, int y, int width, int height, int rop)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.PatBlt(x, y, width, height, rop); });
    KV_FLUSH();
    Mapper m(*state_);
    QRect dest = m.R(x, y, x + width, y + height);
    if (dest.isEmpty() || !target_->HasSurface())
        return;
    // PATCOPY with a non-null brush fills through the painter in Source mode, so the brush
    // replaces pixels. Transparent hatches keep source-over so their gaps leave the destination
    // showing.
    if (rop == PATCOPY && state_->brush.Style != BS_NULL) {
        if (QPainter* p = Ready(*this, false, true, false)) {
            p->setCompositionMode(QPainter::CompositionMode_Source);
            if (state_->brush.Style == BS_HATCHED && state_->bkMode != OPAQUE)
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->fillRect(dest, p->brush());
            // Back to source-over, which is what Ready cached for useRop false, so the cache stays
            // accurate.
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        return;
    }
    // Image targets evaluate any raster code pixel by pixel.
    if (target_->image) {
        RasterBlt(*this, dest, nullptr, QRect(), rop);
        return;
    }
    // A painter surface (window, printer) offers only the common operations.
    if (QPainter* p = Ready(*this, false, true, false)) {
        if (rop == BLACKNESS)
            p->fillRect(dest, Qt::black);
        else if (rop == WHITENESS)
            p->fillRect(dest, Qt::white);
        else if (rop == PATINVERT || rop == DSTINVERT) {
            p->setCompositionMode(rop == PATINVERT ? QPainter::RasterOp_SourceXorDestination
                                                   : QPainter::RasterOp_NotDestination);
            p->fillRect(dest, p->brush());
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
}

// Image targets are written directly, ignoring the mix mode; a point outside the image or clip
// gives CLR_INVALID. Painter targets draw a cosmetic point and mark the pen for set-up, since it
// was replaced. The return is the colour after ColorToRGB, not a value read back from the device.
TColor TDeviceContext::SetPixel(int x, int y, TColor color)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.SetPixel(x, y, color); });
    KV_FLUSH();
    QPoint d = Mapper(*state_).P(x, y);
    TColor rgb = ColorToRGB(color);
    if (target_->image) {
        QImage& img = *target_->image;
        if (!img.rect().contains(d) || (state_->hasClip && !state_->clip.contains(d)))
            return CLR_INVALID;
        target_->Release();
        WritePixel(img, d.x(), d.y(), ToRgbValue(rgb) & 0xFFFFFF);
        return rgb;
    }
    if (QPainter* p = Ready(*this, false, false, false)) {
        p->setPen(QPen(ToQColor(rgb), 0));
        p->drawPoint(d);
        target_->penApplied = false;
        return rgb;
    }
    return CLR_INVALID;
}

// Reads through DCImage, so painter contexts on images also work; points outside the surface or
// clip give CLR_INVALID. Nothing is recorded.
TColor TDeviceContext::GetPixel(int x, int y)
{
    KV_FLUSH();
    QImage* img = DCImage(this);
    if (!img)
        return CLR_INVALID;
    QPoint d = Mapper(*state_).P(x, y);
    if (!img->rect().contains(d) || (state_->hasClip && !state_->clip.contains(d)))
        return CLR_INVALID;
    return RgbValueToColor(ReadPixel(*img, d.x(), d.y()));
}

// Text.

static QFont& DeviceFont(TDeviceContext& dc)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    // Built once per font, mapping and spacing: the height scales with the vertical mapping and
    // extra spacing with the horizontal one. The metrics are cached beside the font so that
    // measuring and drawing share them.
    if (!t.font) {
        Mapper m(s);
        const TLogFont& lf = s.font.LogFont;
        double height = lf.Height * std::abs(m.sy);
        QFont f = MakeQFont(lf, height);
        if (s.charExtra != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, s.charExtra * std::abs(m.sx));
        t.font = f;
        t.metrics.emplace(f);
    }
    return *t.font;
}

static const QFontMetrics& DeviceMetrics(TDeviceContext& dc)
{
    // Called for its side effect: it makes sure the metrics cache exists before it is
    // dereferenced.
    DeviceFont(dc);
    return *dc.Target().metrics;
}

static void DrawText(TDeviceContext& dc, int x, int y, int options, const TRect* rect, const AnsiString& text)
{
    TDCState& s = dc.State();
    TDCTarget& t = dc.Target();
    Mapper m(s);
    QFont& font = DeviceFont(dc);
    const QFontMetrics& fm = *t.metrics;
    QString qs = ToQString(text);
    int width = fm.horizontalAdvance(qs);
    // With TA_UPDATECP the call's coordinates are ignored; the current position is used and then
    // advanced.
    bool updateCP = (s.textAlign & TA_UPDATECP) != 0;
    if (updateCP) {
        x = s.position.X;
        y = s.position.Y;
    }
    QPoint ref = m.P(x, y);
    // Bits 1 and 2 of the alignment choose the horizontal anchor and bits 3 and 4 the vertical
    // one. x0 and base offset the string from the reference point: TA_RIGHT with width 40 starts
    // the text at -40.
    int h = s.textAlign & 6;
    int v = s.textAlign & 24;
    double x0 = h == TA_RIGHT ? -width : h == TA_CENTER ? -width / 2.0 : 0;
    // With neither TA_BASELINE nor TA_BOTTOM, the baseline moves down by the ascent so the top of
    // the text meets the reference point.
    double base = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -fm.descent() : fm.ascent();
    if (updateCP) {
        // Right-aligned text moves the position left by the width, left-aligned text moves it
        // right, and centred text leaves it. The device advance is converted back through sx.
        int dx = h == TA_RIGHT ? -width : h == TA_CENTER ? 0 : width;
        s.position.X += RoundHalfUp(dx / (m.sx == 0 ? 1 : m.sx));
    }
    // Escapement is in tenths of a degree counter-clockwise, while Qt's rotation turns clockwise
    // on a y-down surface, hence the sign: 900 gives -90.
    double angle = -s.font.LogFont.Escapement / 10.0;
    if (s.pathOpen) {
        QPainterPath tp;
        tp.addText(QPointF(x0, base), font, qs);
        QTransform tr;
        tr.translate(ref.x(), ref.y());
        tr.rotate(angle);
        s.path.addPath(tr.map(tp));
        return;
    }
    // Text ignores the mix mode and sets its own pen and font; save and restore keep the transform
    // and clip changes local to this call.
    QPainter* p = Ready(dc, false, false, false);
    if (!p)
        return;
    p->save();
    QRect clipRect;
    if (rect) {
        clipRect = m.R(rect->Left, rect->Top, rect->Right, rect->Bottom);
        // ETO_OPAQUE fills the whole given rectangle with the background colour; ETO_CLIPPED
        // intersects with an existing clip, or replaces the unclipped state.
        if (options & ETO_OPAQUE)
            p->fillRect(clipRect, ToQColor(s.bkColor));
        if (options & ETO_CLIPPED)
            p->setClipRect(clipRect, s.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    p->translate(ref);
    if (angle != 0)
        p->rotate(angle);
    // OPAQUE mode fills only the text cell, rotated with the text.
    if (s.bkMode == OPAQUE)
        p->fillRect(QRectF(x0, base - fm.ascent(), width, fm.ascent() + fm.descent()), ToQColor(s.bkColor));
    p->setFont(font);
    p->setPen(ToQColor(s.textColor));
    p->setBackgroundMode(Qt::TransparentMode);
    p->drawText(QPointF(x0, base), qs);
    p->restore();
}

void TDeviceContext::TextOut(int x, int y, const AnsiString& text)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.TextOut(x, y, text); });
    KV_FLUSH();
    DrawText(*this, x, y, 0, nullptr, text);
}

void TDeviceContext::ExtTextOut(int x, int y, int options, const TRect* rect, const AnsiString& text)
{
    if (recording_) {
        std::optional<TRect> r;
        if (rect)
            r = *rect;
        // The optional rectangle is captured by value, so playback does not depend on the caller's
        // TRect.
        recording_->Add([=](TDeviceContext& dc) { dc.ExtTextOut(x, y, options, r ? &*r : nullptr, text); });
    }
    KV_FLUSH();
    DrawText(*this, x, y, options, rect, text);
}

// Measured in device pixels, then divided by the scale: 30 device pixels with sx 2 report 15
// logical units. Not recorded, and no surface is needed.
TSize TDeviceContext::TextExtent(const AnsiString& text)
{
    const QFontMetrics& fm = DeviceMetrics(*this);
    Mapper m(*state_);
    int w = fm.horizontalAdvance(ToQString(text));
    int h = fm.ascent() + fm.descent();
    return TSize(RoundHalfUp(w / std::abs(m.sx)), RoundHalfUp(h / std::abs(m.sy)));
}

TTextMetric TDeviceContext::TextMetrics()
{
    QFont& f = DeviceFont(*this);
    const QFontMetrics& fm = *target_->metrics;
    Mapper m(*state_);
    double ys = std::abs(m.sy), xs = std::abs(m.sx);
    TTextMetric tm;
    tm.Ascent = RoundHalfUp(fm.ascent() / ys);
    tm.Descent = RoundHalfUp(fm.descent() / ys);
    tm.Height = tm.Ascent + tm.Descent;
    // The em size is the pixel size, or the line height when the font was not sized in pixels.
    // Internal leading is ascent + descent minus the em size, clamped at 0.
    int em = f.pixelSize() > 0 ? f.pixelSize() : fm.height();
    tm.InternalLeading = std::max(0, RoundHalfUp((fm.ascent() + fm.descent() - em) / ys));
    tm.ExternalLeading = RoundHalfUp(std::max(0, fm.leading()) / ys);
    tm.AveCharWidth = RoundHalfUp(fm.averageCharWidth() / xs);
    tm.MaxCharWidth = RoundHalfUp(fm.maxWidth() / xs);
    tm.Weight = state_->font.LogFont.Weight;
    tm.Italic = state_->font.LogFont.Italic;
    return tm;
}

// Clipping.

static QRect SurfaceRect(const TDeviceContext& dc)
{
    // A context with no size gets a huge rectangle as its whole surface, so combining clips
    // against it cuts nothing off.
    int w = dc.SurfaceWidth(), h = dc.SurfaceHeight();
    if (w <= 0 || h <= 0)
        return QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25); // recordings: no edge
    return QRect(0, 0, w, h);
}

static int ApplyClip(TDeviceContext& dc, const QRegion* region, int mode)
{
    TDCState& s = dc.State();
    // Modes other than copy combine with the current clip, or with the whole surface when there is
    // none: excluding a rectangle from an unclipped 100 by 100 image leaves the surface minus that
    // rectangle. RGN_COPY with null removes clipping. The kind of the result comes back,
    // SIMPLEREGION when unclipped.
    QRegion current = s.hasClip ? s.clip : QRegion(SurfaceRect(dc));
    if (mode == RGN_COPY) {
        if (!region) {
            s.hasClip = false;
            s.clip = QRegion();
        } else {
            s.hasClip = true;
            s.clip = *region;
        }
    } else {
        if (!region)
            return RGN_ERROR;
        switch (mode) {
        case RGN_AND: s.clip = current & *region; break;
        case RGN_OR: s.clip = current | *region; break;
        case RGN_XOR: s.clip = current ^ *region; break;
        case RGN_DIFF: s.clip = current - *region; break;
        default: return RGN_ERROR;
        }
        s.hasClip = true;
    }
    // Ready picks up the new clip on its next call.
    dc.Target().clipApplied = false;
    return s.hasClip ? RegionKind(s.clip) : SIMPLEREGION;
}

int TDeviceContext::SelectClipRgn(HRGN region)
{
    return ExtSelectClipRgn(region, RGN_COPY);
}

int TDeviceContext::ExtSelectClipRgn(HRGN region, int mode)
{
    if (recording_) {
        std::shared_ptr<TGdiRegion> copy = region ? std::make_shared<TGdiRegion>(*region) : nullptr;
        recording_->Add([copy, mode](TDeviceContext& dc) { dc.ExtSelectClipRgn(copy.get(), mode); });
    }
    KV_FLUSH();
    // The region is in device units and is copied into the state, so the caller keeps ownership of
    // its handle.
    return ApplyClip(*this, region ? &region->Data().region : nullptr, mode);
}

int TDeviceContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.IntersectClipRect(left, top, right, bottom); });
    KV_FLUSH();
    // Rectangles here are logical and are mapped first, unlike regions.
    QRegion r(Mapper(*state_).R(left, top, right, bottom));
    return ApplyClip(*this, &r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.ExcludeClipRect(left, top, right, bottom); });
    KV_FLUSH();
    QRegion r(Mapper(*state_).R(left, top, right, bottom));
    return ApplyClip(*this, &r, RGN_DIFF);
}

int TDeviceContext::ClipBox(TRect& box) const
{
    // The device bounds are mapped back to logical units and reordered, so a flipped mapping still
    // gives Left <= Right. An empty clip gives an empty box and NULLREGION.
    QRect r = state_->hasClip ? state_->clip.boundingRect() : SurfaceRect(*this);
    Mapper m(*state_);
    TPoint a = m.Back(r.left(), r.top());
    TPoint b = m.Back(r.left() + r.width(), r.top() + r.height());
    box = TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
    if (state_->hasClip && state_->clip.isEmpty()) {
        box = TRect();
        return NULLREGION;
    }
    return state_->hasClip ? RegionKind(state_->clip) : SIMPLEREGION;
}

int TDeviceContext::GetClipRgn(HRGN region) const
{
    // Returns -1 for a null handle, 0 when unclipped with the region untouched, and 1 after
    // copying the clip in device units.
    if (!region)
        return -1;
    if (!state_->hasClip)
        return 0;
    region->Data().region = state_->clip;
    return 1;
}

// Paths.

void TDeviceContext::BeginPath()
{
    // Discards any earlier path and starts the new one at the current position. While it is open,
    // drawing calls add geometry here instead of painting.
    KV_RECORD([](TDeviceContext& dc) { dc.BeginPath(); });
    KV_FLUSH();
    state_->path = QPainterPath();
    state_->pathOpen = true;
    state_->pathReady = false;
    state_->path.moveTo(Mapper(*state_).PF(state_->position.X, state_->position.Y));
}

void TDeviceContext::EndPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.EndPath(); });
    // Only a finished path can be widened, stroked, filled or made into a clip; EndPath without an
    // open path changes nothing.
    if (!state_->pathOpen)
        return;
    state_->pathOpen = false;
    state_->pathReady = true;
}

void TDeviceContext::AbortPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.AbortPath(); });
    state_->pathOpen = false;
    state_->pathReady = false;
    state_->path = QPainterPath();
}

void TDeviceContext::CloseFigure()
{
    KV_RECORD([](TDeviceContext& dc) { dc.CloseFigure(); });
    if (state_->pathOpen)
        state_->path.closeSubpath();
}

void TDeviceContext::WidenPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.WidenPath(); });
    // Replaces the finished path with the outline of its stroke at the current pen's width, cap
    // and join, so a later fill paints the stroke shape.
    if (!state_->pathReady)
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, PenDeviceWidth(*state_)));
    stroker.setCapStyle(PenCap(state_->pen.Style));
    stroker.setJoinStyle(PenJoin(state_->pen.Style));
    state_->path = stroker.createStroke(state_->path).simplified();
}

static void FinishPath(TDeviceContext& dc, bool fill, bool stroke)
{
    TDCState& s = dc.State();
    // Consumes the path: after stroking or filling it is gone, and a second call does nothing.
    if (!s.pathReady)
        return;
    QPainterPath path = s.path;
    s.path = QPainterPath();
    s.pathReady = false;
    path.setFillRule(s.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && !BrushIsNull(s)) {
        // The current figure is closed before filling, so an open last figure still fills as a
        // closed shape.
        QPainterPath closed = path;
        closed.closeSubpath();
        if (QPainter* p = Ready(dc, false, true))
            p->drawPath(closed);
    }
    if (stroke && !PenIsNull(s)) {
        if (QPainter* p = Ready(dc, true, false))
            p->drawPath(path);
    }
}

void TDeviceContext::StrokePath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.StrokePath(); });
    FinishPath(*this, false, true);
}

void TDeviceContext::FillPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.FillPath(); });
    FinishPath(*this, true, false);
}

void TDeviceContext::StrokeAndFillPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.StrokeAndFillPath(); });
    FinishPath(*this, true, true);
}

bool TDeviceContext::SelectClipPath(int mode)
{
    KV_RECORD([mode](TDeviceContext& dc) { dc.SelectClipPath(mode); });
    // Consumes the finished path. Its fill polygons are XOR-ed into a device region, which then
    // combines with the clip by mode. Returns false without a finished path or for an unknown
    // mode.
    if (!state_->pathReady)
        return false;
    QPainterPath path = state_->path;
    path.setFillRule(state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    state_->path = QPainterPath();
    state_->pathReady = false;
    QRegion region;
    for (const QPolygonF& poly : path.toFillPolygons())
        region ^= QRegion(poly.toPolygon(), state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return ApplyClip(*this, &region, mode) != RGN_ERROR;
}

// Block transfers.

bool TDeviceContext::BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int rop)
{
    // A same-size StretchBlt.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool TDeviceContext::StretchBlt(
    int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, int rop)
{
    // Codes that ignore the source go to PatBlt and report success even without a source.
    if (!RopUsesSource(rop)) {
        PatBlt(x, y, width, height, rop);
        return true;
    }
    if (!source)
        return false;
    QImage* srcImg = DCImage(source);
    // A recording needs the source pixels now, so a source without an image fails the call and
    // nothing is recorded.
    if (recording_) {
        if (!srcImg)
            return false;
        auto copy = SourceArea(source, *srcImg, sx, sy, sw, sh);
        int cw = copy->width(), ch = copy->height();
        // Playback wraps the copied area in a temporary image context and reads it from its
        // origin.
        recording_->Add([=](TDeviceContext& dc) {
            std::unique_ptr<TDeviceContext> tmp(CreateImageDC(copy.get()));
            dc.StretchBlt(x, y, width, height, tmp.get(), 0, 0, cw, ch, rop);
        });
    }
    KV_FLUSH();
    if (!srcImg || !target_->HasSurface())
        return false;
    Mapper dm(*state_);
    Mapper sm(source->State());
    QPoint d0 = dm.P(x, y), d1 = dm.P(x + width, y + height);
    QPoint s0 = sm.P(sx, sy), s1 = sm.P(sx + sw, sy + sh);
    // A flip happens when exactly one of destination and source is reversed on an axis. That area
    // is then copied and mirrored, so the later copy runs forwards.
    bool mirrorX = (d1.x() < d0.x()) != (s1.x() < s0.x());
    bool mirrorY = (d1.y() < d0.y()) != (s1.y() < s0.y());
    QRect dest = NormalRect(d0.x(), d0.y(), d1.x(), d1.y());
    QRect src = NormalRect(s0.x(), s0.y(), s1.x(), s1.y());
    if (dest.isEmpty() || src.isEmpty())
        return false;
    QImage part;
    const QImage* from = srcImg;
    QRect fromRect = src;
    if (mirrorX || mirrorY) {
        part = srcImg->copy(src).mirrored(mirrorX, mirrorY);
        from = &part;
        fromRect = part.rect();
    }
    // SRCCOPY, and every code on a painter target, go through drawImage with a composition mode.
    // On painters, codes other than the five listed below draw with source-over.
    if (rop == SRCCOPY || !target_->image) {
        QPainter* p = Ready(*this, false, false, false);
        if (!p)
            return false;
        QImage own;
        // Drawing an image onto itself reads from a snapshot of the needed area.
        if (from == target_->image) {
            own = from->copy(fromRect);
            from = &own;
            fromRect = own.rect();
        }
        if (rop == SRCCOPY)
            p->setCompositionMode(QPainter::CompositionMode_Source);
        else if (rop == SRCINVERT)
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (rop == SRCAND)
            p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (rop == SRCPAINT)
            p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        else if (rop == NOTSRCCOPY)
            p->setCompositionMode(QPainter::RasterOp_NotSource);
        // HALFTONE asks for smooth scaling; other stretch modes sample the nearest pixel.
        p->setRenderHint(QPainter::SmoothPixmapTransform, state_->stretchMode == HALFTONE);
        if (from->format() == QImage::Format_RGB32 || from->format() == QImage::Format_BGR888)
            p->drawImage(dest, *from, fromRect);
        else
            p->drawImage(dest, from->convertToFormat(QImage::Format_RGB32), fromRect);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The composition was changed outside Ready, so its cache is marked stale.
        target_->compositionApplied = false;
        return true;
    }
    // Other codes on image targets run pixel by pixel.
    RasterBlt(*this, dest, from, fromRect, rop);
    return true;
}

bool TDeviceContext::AlphaBlend(int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
    int sh, const TBlendFunction& blend)
{
    // Fails when the switch is off, when no source is given or when the source has no image.
    if (!alphaBlendAvailable || !source)
        return false;
    QImage* srcImg = DCImage(source);
    if (!srcImg)
        return false;
    if (recording_) {
        auto copy = SourceArea(source, *srcImg, sx, sy, sw, sh);
        int cw = copy->width(), ch = copy->height();
        recording_->Add([=](TDeviceContext& dc) {
            std::unique_ptr<TDeviceContext> tmp(CreateImageDC(copy.get()));
            dc.AlphaBlend(x, y, width, height, tmp.get(), 0, 0, cw, ch, blend);
        });
    }
    KV_FLUSH();
    Mapper dm(*state_);
    Mapper sm(source->State());
    QRect dest = dm.R(x, y, x + width, y + height);
    QRect src = sm.R(sx, sy, sx + sw, sy + sh);
    if (dest.isEmpty() || src.isEmpty() || !src.intersects(srcImg->rect()))
        return false;
    const int ca = std::clamp(blend.SourceConstantAlpha, 0, 255);
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    // Painter targets let Qt blend: the constant alpha becomes the opacity, and with per-pixel
    // alpha the ARGB data is treated as already premultiplied.
    if (!target_->image) {
        QPainter* p = Ready(*this, false, false, false);
        if (!p)
            return false;
        p->setOpacity(ca / 255.0);
        QImage from = srcImg->copy(src);
        if (perPixel) {
            from = from.convertToFormat(QImage::Format_ARGB32);
            from.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        }
        p->drawImage(dest, from);
        p->setOpacity(1.0);
        return true;
    }
    // Blending an image onto itself reads from a full snapshot.
    QImage srcCopy = srcImg == target_->image ? srcImg->copy() : QImage();
    const QImage& from = srcImg == target_->image ? srcCopy : *srcImg;
    QImage& img = *target_->image;
    target_->Release();
    QRegion area = QRegion(dest) & QRegion(img.rect());
    if (state_->hasClip)
        area &= state_->clip;
    for (const QRect& r : area) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                int px = src.left() + (int)((long long)(xx - dest.left()) * src.width() / dest.width());
                int py = src.top() + (int)((long long)(yy - dest.top()) * src.height() / dest.height());
                if (px < 0 || py < 0 || px >= from.width() || py >= from.height())
                    continue;
                std::uint32_t s = ReadPixel(from, px, py);
                std::uint32_t d = ReadPixel(img, xx, yy);
                std::uint32_t out = 0;
                // Per-pixel: source channels count as premultiplied and are scaled by the constant
                // alpha, while the destination keeps 255 minus the effective alpha. Example:
                // channel 200 over 100 with source alpha 128 and constant 255 gives (51000 + 12700
                // + 127) / 255 = 250.
                if (perPixel) {
                    int sa = qAlpha(from.pixel(px, py)) * ca / 255;
                    for (int sh2 = 0; sh2 < 24; sh2 += 8) {
                        int sc = (s >> sh2) & 0xFF, dc2 = (d >> sh2) & 0xFF;
                        int v = (sc * ca + dc2 * (255 - sa) + 127) / 255;
                        out |= std::uint32_t(std::clamp(v, 0, 255)) << sh2;
                    }
                } else {
                    // Constant alpha only gives a linear mix rounded to nearest: constant 128 with
                    // 200 over 100 gives (25600 + 12700 + 127) / 255 = 150.
                    for (int sh2 = 0; sh2 < 24; sh2 += 8) {
                        int sc = (s >> sh2) & 0xFF, dc2 = (d >> sh2) & 0xFF;
                        int v = (sc * ca + dc2 * (255 - ca) + 127) / 255;
                        out |= std::uint32_t(v) << sh2;
                    }
                }
                WritePixel(img, xx, yy, out);
            }
        }
    }
    return true;
}

void DrawImageOnDC(HDC dc, const TRect& dest, const QImage& image)
{
    // The destination rectangle is logical and is mapped; the image is scaled into it with
    // source-over, ignoring the mix mode. A recording keeps its own copy of the image.
    if (!dc || image.isNull())
        return;
    if (TMetafileRecording* rec = dc->Recording()) {
        auto copy = std::make_shared<QImage>(image.copy());
        rec->Add([dest, copy](TDeviceContext& target) { DrawImageOnDC(&target, dest, *copy); });
    }
    dc->Flush();
    QRect r = Mapper(dc->State()).R(dest.Left, dest.Top, dest.Right, dest.Bottom);
    if (QPainter* p = Ready(*dc, false, false, false))
        p->drawImage(r, image);
}
