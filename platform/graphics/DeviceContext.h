#pragma once

// The device context: the drawing state (selected pen, brush and font, colours, mix mode, text
// alignment, mapping, clipping, path) and the primitives that draw with it on a bitmap, a window,
// a printer page or a metafile recording. Pixel rules: no antialiasing; filled shapes leave out their
// right and bottom edges; a one-pixel outline of Rectangle(l, t, r, b) covers l..r-1 and t..b-1;
// LineTo leaves out its end point.

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Types.h"
#include "platform/rtl/AnsiString.h"

#include <cstdint>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Constants of the device context.

// Pen styles, line ends, joins and pen types (combined in one style word).
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;
constexpr int PS_USERSTYLE = 7;
constexpr int PS_ALTERNATE = 8; // every other pixel (cosmetic pens)
constexpr int PS_STYLE_MASK = 0x0000000F;
constexpr int PS_ENDCAP_ROUND = 0x00000000;
constexpr int PS_ENDCAP_SQUARE = 0x00000100;
constexpr int PS_ENDCAP_FLAT = 0x00000200;
constexpr int PS_ENDCAP_MASK = 0x00000F00;
constexpr int PS_JOIN_ROUND = 0x00000000;
constexpr int PS_JOIN_BEVEL = 0x00001000;
constexpr int PS_JOIN_MITER = 0x00002000;
constexpr int PS_JOIN_MASK = 0x0000F000;
constexpr int PS_COSMETIC = 0x00000000;
constexpr int PS_GEOMETRIC = 0x00010000;
constexpr int PS_TYPE_MASK = 0x000F0000;

// Brush styles and hatches.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HOLLOW = BS_NULL;
constexpr int BS_HATCHED = 2;
constexpr int BS_PATTERN = 3;
constexpr int HS_HORIZONTAL = 0; // -----
constexpr int HS_VERTICAL = 1; // |||||
constexpr int HS_FDIAGONAL = 2; // \\\\\ (top left to bottom right)
constexpr int HS_BDIAGONAL = 3; // ///// (bottom left to top right)
constexpr int HS_CROSS = 4; // +++++
constexpr int HS_DIAGCROSS = 5; // xxxxx

// Mix modes (pen and brush against the destination).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment flags.
constexpr int TA_NOUPDATECP = 0;
constexpr int TA_UPDATECP = 1;
constexpr int TA_LEFT = 0;
constexpr int TA_RIGHT = 2;
constexpr int TA_CENTER = 6;
constexpr int TA_TOP = 0;
constexpr int TA_BOTTOM = 8;
constexpr int TA_BASELINE = 24;

// ExtTextOut options.
constexpr int ETO_OPAQUE = 2;
constexpr int ETO_CLIPPED = 4;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Region combination modes and results.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

// Arc directions.
constexpr int AD_COUNTERCLOCKWISE = 1;
constexpr int AD_CLOCKWISE = 2;

// Stretch modes.
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// Ternary raster operations of the block transfers (source S, pattern P = brush, destination D).
constexpr int SRCCOPY = 0x00CC0020; // S
constexpr int SRCPAINT = 0x00EE0086; // S | D
constexpr int SRCAND = 0x008800C6; // S & D
constexpr int SRCINVERT = 0x00660046; // S ^ D
constexpr int SRCERASE = 0x00440328; // S & ~D
constexpr int NOTSRCCOPY = 0x00330008; // ~S
constexpr int NOTSRCERASE = 0x001100A6; // ~(S | D)
constexpr int MERGECOPY = 0x00C000CA; // P & S
constexpr int MERGEPAINT = 0x00BB0226; // ~S | D
constexpr int PATCOPY = 0x00F00021; // P
constexpr int PATPAINT = 0x00FB0A09; // P | ~S | D
constexpr int PATINVERT = 0x005A0049; // P ^ D
constexpr int DSTINVERT = 0x00550009; // ~D
constexpr int BLACKNESS = 0x00000042;
constexpr int WHITENESS = 0x00FF0062;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
constexpr int DC_BRUSH = 18;
constexpr int DC_PEN = 19;

// Font weights, qualities and output precision.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr int DEFAULT_QUALITY = 0;
constexpr int NONANTIALIASED_QUALITY = 3;
constexpr int ANTIALIASED_QUALITY = 4;
constexpr int OUT_DEFAULT_PRECIS = 0;
constexpr int OUT_TT_ONLY_PRECIS = 7;

// Alpha blending.
constexpr int AC_SRC_OVER = 0;
constexpr int AC_SRC_ALPHA = 1;

// Result of colour setters when the call cannot be honoured.
constexpr TColor CLR_INVALID = static_cast<TColor>(0xFFFFFFFFu);

// ---------------------------------------------------------------------------------------------------
// Descriptions of drawing objects.

struct TLogBrush {
    int Style = BS_SOLID;
    TColor Color = clBlack;
    int Hatch = 0;
};

struct TLogFont {
    int Height = 0; // negative: character height in logical units; positive: cell height; 0: default
    int Width = 0; // 0: the face's own proportions
    int Escapement = 0; // tenths of a degree, counter-clockwise
    int Orientation = 0;
    int Weight = FW_NORMAL;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CharSet = DEFAULT_CHARSET;
    int OutPrecision = OUT_DEFAULT_PRECIS;
    int ClipPrecision = 0;
    int Quality = DEFAULT_QUALITY;
    int PitchAndFamily = 0;
    AnsiString FaceName;

    bool operator==(const TLogFont&) const = default;
};

struct TTextMetric {
    int Height = 0; // Ascent + Descent
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
    int Weight = FW_NORMAL;
    bool Italic = false;
};

struct TBlendFunction {
    int BlendOp = AC_SRC_OVER;
    int BlendFlags = 0;
    int SourceConstantAlpha = 255;
    int AlphaFormat = 0; // AC_SRC_ALPHA: the source's own alpha takes part (premultiplied)
};

// ---------------------------------------------------------------------------------------------------
// Drawing objects. Made by the Create functions, owned by the caller and freed with DeleteGdiObject
// (or delete). A device context keeps its own copy of what is selected, so an object may be freed
// while selected; stock objects are never freed.

class TGdiObject {
public:
    virtual ~TGdiObject() = default;
    bool IsStock() const { return stock_; }

protected:
    TGdiObject() = default;
    TGdiObject(const TGdiObject&) = default;

private:
    friend struct TGdiStock;
    bool stock_ = false;
};

// Frees a drawing object; stock objects and null are ignored.
void DeleteGdiObject(TGdiObject* object);

class TGdiPen : public TGdiObject {
public:
    // Cosmetic pen (widths above 1 act like geometric round pens, as the device context does).
    static HPEN Create(int style, int width, TColor color);
    // Pen with type, line ends and joins in the style word; the brush gives the colour.
    static HPEN CreateExt(int style, int width, const TLogBrush& brush);
    static HPEN Stock(int which); // WHITE_PEN, BLACK_PEN, NULL_PEN, DC_PEN

    int Style = PS_SOLID; // full style word
    int Width = 1;
    TColor Color = clBlack;
    bool IsDCPen = false; // the stock DC pen: the colour comes from the device context
};

class TGdiBrush : public TGdiObject {
public:
    TGdiBrush();
    TGdiBrush(const TGdiBrush& other);
    TGdiBrush& operator=(const TGdiBrush& other);
    ~TGdiBrush() override;

    static HBRUSH CreateSolid(TColor color);
    static HBRUSH CreateHatch(int hatch, TColor color);
    // Pattern brush from the top-left 8x8 (or whole, when smaller) of the bitmap. A one-bit bitmap
    // paints set bits in the background colour and clear bits in the text colour of the context.
    static HBRUSH CreatePattern(TBitmap* bitmap);
    static HBRUSH CreateIndirect(const TLogBrush& brush);
    static HBRUSH Stock(int which); // WHITE_BRUSH .. NULL_BRUSH, DC_BRUSH

    int Style = BS_SOLID;
    TColor Color = clWhite;
    int Hatch = 0;
    bool IsDCBrush = false;
    struct Pattern;
    std::unique_ptr<Pattern> PatternData; // BS_PATTERN only
};

class TGdiFont : public TGdiObject {
public:
    static HFONT Create(const TLogFont& font);
    static HFONT Stock(int which); // SYSTEM_FONT, DEFAULT_GUI_FONT

    TLogFont LogFont;
};

struct TRegionData;

class TGdiRegion : public TGdiObject {
public:
    TGdiRegion();
    TGdiRegion(const TGdiRegion& other);
    ~TGdiRegion() override;

    static HRGN CreateRect(int left, int top, int right, int bottom);
    static HRGN CreateRoundRect(
        int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    static HRGN CreateElliptic(int left, int top, int right, int bottom);
    static HRGN CreatePolygon(const TPoint* points, int count, int fillMode);
    // dest = a (op) b; RGN_COPY takes a alone. Returns NULLREGION, SIMPLEREGION or COMPLEXREGION.
    static int Combine(HRGN dest, HRGN a, HRGN b, int mode);

    // Bounding box and the same result codes as Combine.
    int Box(TRect& box) const;
    bool Contains(int x, int y) const;
    bool IsEmpty() const;
    void Offset(int dx, int dy);
    void SetRect(int left, int top, int right, int bottom);
    bool Equals(const TGdiRegion& other) const;

    TRegionData& Data() const { return *data_; }

private:
    std::unique_ptr<TRegionData> data_;
};

// Whether the colour-of-the-context pen and brush (SetDCPenColor/SetDCBrushColor) and AlphaBlend
// are offered. Both are on; tests switch them off to run the callers' slower paths.
bool GdiDCColorsAvailable();
void SetGdiDCColorsAvailable(bool value);
bool GdiAlphaBlendAvailable();
void SetGdiAlphaBlendAvailable(bool value);

// ---------------------------------------------------------------------------------------------------

struct TDCState;
struct TDCTarget;
class TMetafileRecording;

class TDeviceContext {
public:
    // A context without a surface: keeps state and measures text, draws nothing.
    TDeviceContext();
    ~TDeviceContext();
    TDeviceContext(const TDeviceContext&) = delete;
    TDeviceContext& operator=(const TDeviceContext&) = delete;

    // Size of the drawing surface in device pixels (0 x 0 without a surface).
    int SurfaceWidth() const;
    int SurfaceHeight() const;
    int PixelsPerInch() const;

    // Saved states: SaveDC returns the new level (1, 2, ...); RestoreDC(n > 0) returns to that level,
    // RestoreDC(-k) goes k levels back. False when there is no such level.
    int SaveDC();
    bool RestoreDC(int level);

    // Selection returns the previous object (the copy the context held is described by it).
    HPEN SelectPen(HPEN pen);
    HBRUSH SelectBrush(HBRUSH brush);
    HFONT SelectFont(HFONT font);
    HPEN CurrentPen() const;
    HBRUSH CurrentBrush() const;
    HFONT CurrentFont() const;
    // The description of the selected font.
    TLogFont CurrentLogFont() const;

    // Setters return the previous value (CLR_INVALID for the DC colours when they are not offered).
    TColor SetBkColor(TColor color);
    TColor BkColor() const;
    int SetBkMode(int mode);
    int BkMode() const;
    TColor SetTextColor(TColor color);
    TColor TextColor() const;
    int SetTextAlign(int flags);
    int TextAlign() const;
    int SetTextCharacterExtra(int extra);
    int TextCharacterExtra() const;
    int SetROP2(int mode);
    int ROP2() const;
    int SetPolyFillMode(int mode);
    int PolyFillMode() const;
    int SetArcDirection(int direction);
    int ArcDirection() const;
    int SetStretchBltMode(int mode);
    int StretchBltMode() const;
    TColor SetDCPenColor(TColor color);
    TColor DCPenColor() const;
    TColor SetDCBrushColor(TColor color);
    TColor DCBrushColor() const;
    TPoint SetBrushOrg(int x, int y);

    // Mapping of logical to device units: device = (logical - windowOrg) * viewportExt / windowExt
    // + viewportOrg. MM_TEXT ignores the extents.
    int SetMapMode(int mode);
    int MapMode() const;
    TPoint SetWindowOrg(int x, int y);
    TSize SetWindowExt(int cx, int cy);
    TPoint SetViewportOrg(int x, int y);
    TSize SetViewportExt(int cx, int cy);
    TPoint WindowOrg() const;
    TSize WindowExt() const;
    TPoint ViewportOrg() const;
    TSize ViewportExt() const;
    void LPtoDP(TPoint* points, int count) const;
    void DPtoLP(TPoint* points, int count) const;

    // Lines and shapes (logical units).
    TPoint CurrentPosition() const;
    void MoveTo(int x, int y, TPoint* previous = nullptr);
    void LineTo(int x, int y);
    void Polyline(const TPoint* points, int count);
    void PolylineTo(const TPoint* points, int count);
    void Polygon(const TPoint* points, int count);
    void PolyPolygon(const TPoint* points, const int* counts, int polygons);
    void Rectangle(int left, int top, int right, int bottom);
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    // Elliptic arcs in the box, from the ray towards (x3, y3) to the ray towards (x4, y4), in the
    // arc direction (counter-clockwise unless set otherwise).
    void Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void ArcTo(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void Chord(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4);
    void FillRect(const TRect& r, HBRUSH brush);
    void FrameRect(const TRect& r, HBRUSH brush);
    void FillRgn(HRGN region, HBRUSH brush);
    void PatBlt(int x, int y, int width, int height, int rop);
    TColor SetPixel(int x, int y, TColor color);
    TColor GetPixel(int x, int y); // CLR_INVALID outside the surface or the clip

    // Text (Windows-1252); the reference point follows the text alignment.
    void TextOut(int x, int y, const AnsiString& text);
    // ETO_OPAQUE fills the rectangle with the background colour first, ETO_CLIPPED clips to it.
    void ExtTextOut(int x, int y, int options, const TRect* rect, const AnsiString& text);
    TSize TextExtent(const AnsiString& text);
    TTextMetric TextMetrics();

    // Clipping (regions in device units). SelectClipRgn(null) removes the clip.
    int SelectClipRgn(HRGN region);
    int ExtSelectClipRgn(HRGN region, int mode);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    // The clip box in logical units; the result code as for regions.
    int ClipBox(TRect& box) const;
    // 1 and a copy of the clip in region when one is set, 0 when none, -1 on error.
    int GetClipRgn(HRGN region) const;

    // Paths.
    void BeginPath();
    void EndPath();
    void AbortPath();
    void CloseFigure();
    void WidenPath();
    void StrokePath();
    void FillPath();
    void StrokeAndFillPath();
    bool SelectClipPath(int mode);

    // Block transfers from another context (which may be this one).
    bool BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int rop);
    bool StretchBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, int rop);
    bool AlphaBlend(int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
        const TBlendFunction& blend);
    // What Rectangle(fill) with a null pen and the selected solid brush, followed by AlphaBlend of a
    // copy of the pixels that `area` held before (constant alpha, no per-pixel alpha) back over the
    // same place, gives: in one pass over the pixels, without the copy. False, with nothing drawn,
    // where only those two steps give the picture (another brush, pen or mix mode, a mapping, a
    // recording, a path, a surface that is not an image of 24 or 32 bits).
    bool FillAndBlendBack(const TRect& fill, const TRect& area, int constantAlpha);

    // Completes pending line drawing; the pixels of the surface are final afterwards.
    void Flush();

    // Platform side (QtBridge.h).
    TDCTarget& Target() const { return *target_; }
    TDCState& State() const { return *state_; }
    void SetRecording(TMetafileRecording* recording) { recording_ = recording; }
    TMetafileRecording* Recording() const { return recording_; }

private:
    std::unique_ptr<TDCTarget> target_;
    std::unique_ptr<TDCState> state_;
    std::vector<std::unique_ptr<TDCState>> saved_;
    TMetafileRecording* recording_ = nullptr;
};

// The pixels of a rectangle of an image context, taken after something was drawn there and put back
// in place of drawing it again. Only a context that draws straight into its own image, without a
// clip, keeps them; a patch belongs to the image it was taken from and is never put into another.
class TSurfacePatch {
public:
    TSurfacePatch();
    ~TSurfacePatch();
    TSurfacePatch(const TSurfacePatch&) = delete;
    TSurfacePatch& operator=(const TSurfacePatch&) = delete;

    // Copies the pixels of r (logical units) of dc's image; false, keeping nothing, when dc has no
    // image of its own, has a clip, records, or r is not wholly inside the image.
    bool Take(TDeviceContext& dc, const TRect& r);
    // Writes the pixels back into dc's image where they were taken; false, writing nothing, when
    // dc draws elsewhere now (another image, a clip, another mapping) or nothing is kept.
    bool Put(TDeviceContext& dc) const;
    void Clear();
    bool Empty() const;

private:
    struct Pixels;
    std::unique_ptr<Pixels> pixels_;
};

// added for the GIF animation painter
// Whether dc names a device context that has not been destroyed (any thread may ask). A context made
// later may reuse the address of a destroyed one, as handles are reused.
bool IsValidDC(HDC dc);
