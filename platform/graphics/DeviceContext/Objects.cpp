// Pens, brushes and fonts, and the stock objects.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>

using namespace dc_detail;

namespace dc_detail {

// Process-wide switches behind the four accessor functions below.
bool dcColorsAvailable = true;
bool alphaBlendAvailable = true;

} // namespace dc_detail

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

struct TGdiStock {
    // Sets the stock flag that DeleteGdiObject checks, so a stock object survives any delete
    // request.
    template <class T> static T* Mark(T* object)
    {
        object->stock_ = true;
        return object;
    }
};

void DeleteGdiObject(TGdiObject* object)
{
    // Null pointers and stock objects are ignored, because stock objects are shared by every
    // caller of Stock.
    if (object && !object->IsStock())
        delete object;
}

HPEN TGdiPen::Create(int style, int width, TColor color)
{
    auto* pen = new TGdiPen;
    // Only the line-style bits are kept, so any type, end or join bits passed here are dropped. A
    // negative width becomes 0.
    pen->Style = style & (PS_STYLE_MASK);
    pen->Width = std::max(0, width);
    pen->Color = color;
    return pen;
}

HPEN TGdiPen::CreateExt(int style, int width, const TLogBrush& brush)
{
    auto* pen = new TGdiPen;
    // Unlike Create, the whole style is kept, including the type, end and join bits.
    pen->Style = style;
    pen->Width = std::max(0, width);
    pen->Color = brush.Style == BS_NULL ? clNone : brush.Color;
    // A null brush turns the pen into a null pen while the other style bits stay. Any other brush
    // style only lends its colour.
    if (brush.Style == BS_NULL)
        pen->Style = (style & ~PS_STYLE_MASK) | PS_NULL;
    return pen;
}

HPEN TGdiPen::Stock(int which)
{
    // Function-level statics: made on first use, never at program start.
    static TGdiPen* white = TGdiStock::Mark(Create(PS_SOLID, 1, clWhite));
    static TGdiPen* black = TGdiStock::Mark(Create(PS_SOLID, 1, clBlack));
    static TGdiPen* null = TGdiStock::Mark(Create(PS_NULL, 1, clBlack));
    // The DC pen starts black and is flagged IsDCPen.
    static TGdiPen* dc = [] {
        TGdiPen* p = TGdiStock::Mark(Create(PS_SOLID, 1, clBlack));
        p->IsDCPen = true;
        return p;
    }();
    // Any unknown index gives the black pen.
    switch (which) {
    case WHITE_PEN: return white;
    case NULL_PEN: return null;
    case DC_PEN: return dc;
    default: return black;
    }
}

TGdiBrush::TGdiBrush() = default;
// The pattern is deep-copied so each brush owns its own. The base is default-constructed rather
// than copied from other.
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
        // Assignment deep-copies the pattern too, and self-assignment is skipped.
        PatternData = other.PatternData ? std::make_unique<Pattern>(*other.PatternData) : nullptr;
    }
    return *this;
}
TGdiBrush::~TGdiBrush() = default;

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

HBRUSH TGdiBrush::CreatePattern(TBitmap* bitmap)
{
    auto* b = new TGdiBrush;
    b->Style = BS_PATTERN;
    b->PatternData = std::make_unique<Pattern>();
    // A null or empty bitmap gives a null brush, which still carries an empty Pattern.
    if (bitmap && !bitmap->Empty()) {
        QImage img = BitmapToQImage(bitmap);
        // At most the top-left 8x8 pixels are used: a 16x4 bitmap gives an 8x4 pattern.
        int w = std::min(8, img.width()), h = std::min(8, img.height());
        b->PatternData->image = img.copy(0, 0, w, h).convertToFormat(QImage::Format_RGB32);
        // For a 1-bit bitmap one bit per pixel is also kept. It is set where the pixel matches
        // palette entry 1, or white when the palette has fewer than two entries.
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

HBRUSH TGdiBrush::CreateIndirect(const TLogBrush& brush)
{
    // Hatched and null brushes are made as such; every other style gives a solid brush of the
    // given colour.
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

HBRUSH TGdiBrush::Stock(int which)
{
    // Each is made on first use and marked stock, so DeleteGdiObject never frees it.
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
    // The DC brush starts white and is flagged IsDCBrush.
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
    // Any unknown index gives the white brush.
    default: return white;
    }
}

HFONT TGdiFont::Create(const TLogFont& font)
{
    auto* f = new TGdiFont;
    f->LogFont = font;
    return f;
}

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
    // SYSTEM_FONT gives the bold font of height -16; every other index gives the font of height
    // -11.
    return which == SYSTEM_FONT ? system : gui;
}
