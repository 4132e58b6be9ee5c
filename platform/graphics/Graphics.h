#pragma once

// Colours, the drawing attribute objects (pen, brush, font), the canvas that draws with them on a
// device context, and the picture classes (bitmap, picture container, file-format registry).

#include "platform/graphics/Types.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Components.h"
#include "platform/rtl/Streams.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class TDeviceContext;
class TGdiPen;
class TGdiBrush;
class TGdiFont;
class TGdiRegion;
using HDC = TDeviceContext*;
using HPEN = TGdiPen*;
using HBRUSH = TGdiBrush*;
using HFONT = TGdiFont*;
using HRGN = TGdiRegion*;

class TBitmap;
class TCanvas;
class TGraphic;

// ---------------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR. 0x80000000 + index is a system colour, resolved through one fixed table.

using TColor = std::int32_t;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c)
{
    return c & 0xFF;
}
constexpr int GetGValue(TColor c)
{
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c)
{
    return (c >> 16) & 0xFF;
}

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr TColor clHotLight = clSystemColor | 26;
constexpr TColor clGradientActiveCaption = clSystemColor | 27;
constexpr TColor clGradientInactiveCaption = clSystemColor | 28;
constexpr TColor clMenuHighlight = clSystemColor | 29;
constexpr TColor clMenuBar = clSystemColor | 30;

// The plain RGB of a colour: system colours come from the fixed table; other values are returned
// unchanged (only their low 24 bits reach a device).
TColor ColorToRGB(TColor color);
// Identifiers of colours for published properties ("clRed" <-> 0x0000FF).
const TIdentMap& ColorIdentMap();
// The RGB of system colour index 0..30 (an unknown index gives black).
TColor SystemColor(int index);

// ---------------------------------------------------------------------------------------------------
// Attribute enumerations.

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The 16 mix modes; the ordinal + 1 is not the device-context mix code: use PenModeToRop2.
enum TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};
int PenModeToRop2(TPenMode mode); // R2_xxx code of the device context

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

using TFontStyles = TSet<TFontStyle>;

using TFontCharset = std::uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;

enum TFontPitch { fpDefault, fpVariable, fpFixed };

// Screen resolution every text measurement is based on.
constexpr int ScreenPixelsPerInch = 96;

// The installed face that stands in for a face name the program uses ("Arial" -> "Liberation Sans").
AnsiString MapFontFaceName(const AnsiString& name);

// ---------------------------------------------------------------------------------------------------
// Attribute objects.

// Base of pen, brush and font: a persistent object that tells its owner of every change.
class TGraphicsObject : public TPersistent {
    KELVANOR_CLASS(TGraphicsObject, TPersistent)
public:
    TNotifyEvent OnChange;

protected:
    virtual void Changed();
};

class TPen : public TGraphicsObject {
    KELVANOR_CLASS(TPen, TGraphicsObject)
public:
    TPen();
    ~TPen() override;
    TPen(const TPen&) = delete;
    TPen& operator=(const TPen&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    int Width() const { return width_; }
    void SetWidth(int value);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode value);

    // The device-context pen for the attributes; made on first use and kept until an attribute changes.
    HPEN Handle() const;
    // Takes over a pen made elsewhere (the pen owns and frees it); Color, Width and Style follow it.
    void SetHandle(HPEN pen);

    void Assign(TPersistent* source) override;

private:
    void Modified();

    TColor color_ = clBlack;
    int width_ = 1;
    TPenStyle style_ = psSolid;
    TPenMode mode_ = pmCopy;
    mutable std::unique_ptr<TGdiPen> handle_;
};

class TBrush : public TGraphicsObject {
    KELVANOR_CLASS(TBrush, TGraphicsObject)
public:
    TBrush();
    ~TBrush() override;
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle value);
    // Pattern bitmap (not owned; copied into the device-context brush when the handle is made). While
    // set, the brush paints the pattern: a two-colour pattern in text and background colour.
    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* value);

    HBRUSH Handle() const;
    // Takes over a brush made elsewhere; a null handle just drops the cached one.
    void SetHandle(HBRUSH brush);

    void Assign(TPersistent* source) override;

private:
    void Modified();

    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
    TBitmap* bitmap_ = nullptr;
    mutable std::unique_ptr<TGdiBrush> handle_;
};

class TFont : public TGraphicsObject {
    KELVANOR_CLASS(TFont, TGraphicsObject)
public:
    TFont();
    ~TFont() override;
    TFont(const TFont&) = delete;
    TFont& operator=(const TFont&) = delete;

    TColor Color() const { return color_; }
    void SetColor(TColor value);
    // Height in pixels; negative = character height (the usual form), positive = cell height.
    int Height() const { return height_; }
    void SetHeight(int value);
    // Size in points at PixelsPerInch: Height = -MulDiv(Size, PixelsPerInch, 72).
    int Size() const;
    void SetSize(int value);
    AnsiString Name() const { return name_; }
    void SetName(const AnsiString& value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles value);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset value);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch value);
    // Rotation of the text in tenths of a degree (counter-clockwise).
    int Orientation() const { return orientation_; }
    void SetOrientation(int value);
    int PixelsPerInch() const { return pixelsPerInch_; }
    void SetPixelsPerInch(int value); // keeps Height; Size follows

    HFONT Handle() const;
    // Takes over a font made elsewhere; the attributes follow its description.
    void SetHandle(HFONT font);

    void Assign(TPersistent* source) override;

private:
    void Modified();

    TColor color_ = clWindowText;
    int height_ = -11; // 8 points at 96 pixels per inch
    AnsiString name_ = "MS Sans Serif";
    TFontStyles style_;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = fpDefault;
    int orientation_ = 0;
    int pixelsPerInch_ = ScreenPixelsPerInch;
    mutable std::unique_ptr<TGdiFont> handle_;
};

// ---------------------------------------------------------------------------------------------------
// Canvas: the pen, brush and font drawn with on one device context.

// Raster operations of CopyRect/Draw (the device context's ternary raster codes).
using TCopyMode = int;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

class TCanvas : public TPersistent {
    KELVANOR_CLASS(TCanvas, TPersistent)
public:
    TCanvas();
    // A canvas over a device context that someone else owns (the context is not freed).
    explicit TCanvas(HDC dc);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The device context; a canvas without one asks CreateHandle (bitmaps make theirs there). The
    // canvas's pen, brush and font are selected into it before it is returned.
    HDC Handle();
    void SetHandle(HDC dc); // not owned; null detaches
    bool HandleAllocated() const { return dc_ != nullptr; }

    TPen* Pen() const { return pen_.get(); }
    void SetPen(TPen* value) { pen_->Assign(value); }
    TBrush* Brush() const { return brush_.get(); }
    void SetBrush(TBrush* value) { brush_->Assign(value); }
    TFont* Font() const { return font_.get(); }
    void SetFont(TFont* value) { font_->Assign(value); }

    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);
    TPoint PenPos();
    void SetPenPos(const TPoint& p);
    TCopyMode CopyMode() const { return copyMode_; }
    void SetCopyMode(TCopyMode mode) { copyMode_ = mode; }
    // The clip box in logical units (the whole surface when nothing clips).
    TRect ClipRect();

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    // The context's FillAndBlendBack with the canvas' pen and brush: false, with nothing drawn, where
    // it needs Rectangle and a blend of a saved copy instead.
    bool FillAndBlendBack(const TRect& fill, const TRect& area, int constantAlpha);
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polygon(const TPoint* points, int count);
    void Polygon(const std::vector<TPoint>& points)
    {
        Polygon(points.data(), static_cast<int>(points.size()));
    }
    void Polyline(const TPoint* points, int count);
    void Polyline(const std::vector<TPoint>& points)
    {
        Polyline(points.data(), static_cast<int>(points.size()));
    }
    void FillRect(const TRect& r);
    void FrameRect(const TRect& r); // one-pixel frame in the brush colour
    // A dotted frame that inverts every other pixel of the rectangle's edge: drawn twice, it is gone.
    void DrawFocusRect(const TRect& r);
    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& r, TGraphic* graphic);
    // Copies a rectangle of another canvas here with CopyMode, scaling when the sizes differ.
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);

    void TextOut(int x, int y, const AnsiString& text);
    // Text clipped to the rectangle, drawn at (x, y); an opaque brush fills the rectangle first.
    void TextRect(const TRect& r, int x, int y, const AnsiString& text);
    TSize TextExtent(const AnsiString& text);
    int TextWidth(const AnsiString& text) { return TextExtent(text).cx; }
    int TextHeight(const AnsiString& text) { return TextExtent(text).cy; }

    // The toolkit's canvas lock; only counted here (drawing happens on the user-interface thread).
    void Lock() { ++lockCount_; }
    void Unlock() { --lockCount_; }
    bool TryLock()
    {
        Lock();
        return true;
    }
    int LockCount() const { return lockCount_; }
    // Drops the selected objects so that the next drawing selects them again.
    void Refresh();
    // The off-screen picture this canvas draws on when that picture is what a control shows once its
    // paint ends (a half-done drawing is never seen); null for every other canvas.
    virtual TBitmap* PaintBuffer() { return nullptr; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when a handle is needed and none is set; the base makes none.
    virtual void CreateHandle() { }
    // Called whenever the handle is handed out (bitmaps bring their pixels up to date).
    virtual void PrepareHandle() { }
    virtual void Changing();
    virtual void Changed();
    // The device context without selecting attributes (null when none can be made).
    HDC RawHandle();

private:
    enum : unsigned { StatePen = 1, StateBrush = 2, StateFont = 4, StateAll = 7 };
    void Require(unsigned what);
    void AttributeChanged(TObject* sender);

    HDC dc_ = nullptr;
    unsigned selected_ = 0;
    std::unique_ptr<TPen> pen_;
    std::unique_ptr<TBrush> brush_;
    std::unique_ptr<TFont> font_;
    TCopyMode copyMode_ = cmSrcCopy;
    int lockCount_ = 0;
};

// ---------------------------------------------------------------------------------------------------
// Pictures.

// Base of every picture: bitmap, JPEG image, metafile, and the formats others register.
class TGraphic : public TPersistent {
    KELVANOR_CLASS(TGraphic, TPersistent)
public:
    ~TGraphic() override = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual bool Empty() const = 0;
    virtual bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);
    bool Modified() const { return modified_; }
    void SetModified(bool value) { modified_ = value; }

    // Paints the picture into the rectangle of the canvas, scaled to it.
    virtual void Draw(TCanvas* canvas, const TRect& rect) = 0;

    virtual void LoadFromStream(TStream* stream) = 0;
    virtual void SaveToStream(TStream* stream) = 0;
    virtual void LoadFromFile(const AnsiString& fileName);
    virtual void SaveToFile(const AnsiString& fileName);

    TNotifyEvent OnChange;

protected:
    virtual void Changed();

private:
    bool transparent_ = false;
    bool modified_ = false;
};

// A picture class (its class information creates instances).
using TGraphicClass = const TClassInfo*;

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
enum TBitmapHandleType { bmDIB, bmDDB };

class TBitmapCanvas;
struct TBitmapImage;

// A device-independent bitmap: rows top-down in memory, each row 4-byte aligned, 24-bit pixels in
// blue-green-red order, 32-bit pixels blue-green-red-unused, 1/4/8-bit pixels palette indexes with
// the leftmost pixel in the high bits. pfDevice, pf15bit and pf16bit are kept as 32 bits per pixel.
class TBitmap : public TGraphic {
    KELVANOR_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    int Width() const override;
    int Height() const override;
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    void SetSize(int width, int height);
    bool Empty() const override;

    TPixelFormat PixelFormat() const { return pixelFormat_; }
    // Converts the pixels (to the nearest palette entry when going down to a palette format).
    void SetPixelFormat(TPixelFormat value);
    bool Monochrome() const { return pixelFormat_ == pf1bit; }
    void SetMonochrome(bool value);
    // Palette of 1/4/8-bit bitmaps as colours (empty for the others). Setting it changes no index.
    std::vector<TColor> Palette() const;
    void SetPalette(const std::vector<TColor>& colors);
    bool IgnorePalette() const { return ignorePalette_; }
    void SetIgnorePalette(bool value) { ignorePalette_ = value; }
    TBitmapHandleType HandleType() const { return handleType_; }
    void SetHandleType(TBitmapHandleType value) { handleType_ = value; }

    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return transparentMode_; }
    void SetTransparentMode(TTransparentMode value);

    // Row y (0 = top) of the pixel memory; the distance between rows is BytesPerScanLine().
    // Valid until the next drawing on the canvas or change of size or format.
    std::uint8_t* ScanLine(int row);
    int BytesPerScanLine() const;

    TCanvas* Canvas();

    void Assign(TPersistent* source) override;
    void Draw(TCanvas* canvas, const TRect& rect) override;
    // BMP file form: file header, information header, palette, bottom-up rows.
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void Dormant() { }
    void FreeImage() { }

    // Platform side: the pixel store (see QtBridge.h).
    TBitmapImage& Image() const { return *image_; }
    // Platform side: draws what the canvas still holds back (lines in progress) into the pixel store
    // without ending the canvas's drawing, so that the pixels may be read as they stand.
    void FinishPendingDrawing();

protected:
    void Changed() override;

private:
    friend class TBitmapCanvas;
    void CanvasChanging();

    std::unique_ptr<TBitmapImage> image_;
    std::unique_ptr<TBitmapCanvas> canvas_;
    TPixelFormat pixelFormat_ = pfDevice;
    TColor transparentColor_ = clDefault;
    TTransparentMode transparentMode_ = tmAuto;
    TBitmapHandleType handleType_ = bmDIB;
    bool ignorePalette_ = false;
};

// The picture container: holds one graphic of any registered class.
class TPicture : public TPersistent {
    KELVANOR_CLASS(TPicture, TPersistent)
public:
    TPicture();
    ~TPicture() override;

    TGraphic* Graphic() const { return graphic_.get(); }
    void SetGraphic(TGraphic* value); // copied into a new graphic of the same class; null empties
    // The graphic as a bitmap; a picture that holds something else gets a new empty bitmap.
    TBitmap* Bitmap();
    void SetBitmap(TBitmap* value);
    int Width() const;
    int Height() const;

    // Chooses the class by the file extension (case-insensitive) from the format registry.
    void LoadFromFile(const AnsiString& fileName);
    void SaveToFile(const AnsiString& fileName);
    void Assign(TPersistent* source) override;

    TNotifyEvent OnChange;

    // The format registry: extension without dot ("bmp"), filter description, class factory.
    static void RegisterFileFormat(
        const AnsiString& extension, const AnsiString& description, TGraphicClass graphicClass);
    static void UnregisterGraphicClass(TGraphicClass graphicClass);
    // "All (*.bmp;*.jpg)|*.bmp;*.jpg|Bitmaps (*.bmp)|*.bmp|..." for the registered formats.
    static AnsiString GraphicFilter();
    static TGraphicClass FindFileFormat(const AnsiString& extension);

private:
    void GraphicChanged(TObject* sender);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};

// Registers the built-in picture formats (bmp, jpg/jpeg, png, wmf/emf) once.
void InitializeGraphics();
void FinalizeGraphics();
// For programs without the windowing toolkit (tests, tools): fonts need the toolkit's application
// object; this makes a drawing-only one when none exists, and the finaliser frees only that one.
void InitializeGraphicsApplication();
void FinalizeGraphicsApplication();

// MulDiv of the device context: a * b / c rounded to nearest, -1 when c is 0.
int MulDiv(int a, int b, int c);

// The largest font height in pixels, either sign: far above any text on a screen or a page. A font
// height or size read from a file saturates here before anything is computed with it.
constexpr int MaxFontHeight = 32767;
