#pragma once

// The chart canvas unit: value types and geometry of the drawing stack, the drawing attributes of
// chart elements (pens, brushes, fonts), the 3-D view options, the abstract 2-D and 3-D canvases
// (TRirCanvas, TCanvas3D) with the operations every implementation inherits, the run-time
// bindings of the optional device-context functions, and smooth bitmap stretching.
//
// Gradients live in RirGradient.h, shadows and blending in RirShadow.h, the device-context
// implementation of the canvas in RirCanvas3D.h.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class TWinControl;
class TRirCanvas;
class TCanvas3D;
class TRirBlend;
class TRirShadow;
class TRirFontGradient;
class TCustomRirGradient;

// The chart library's general exception.
KELVANOR_EXCEPTION(ChartException, Exception);

// ---------------------------------------------------------------------------------------------------
// Value types.

struct TPoint3D {
    int X = 0;
    int Y = 0;
    int Z = 0;
    friend constexpr bool operator==(const TPoint3D&, const TPoint3D&) = default;
};

using TFourPoints = std::array<TPoint, 4>;
using TPointArray = std::vector<TPoint>;

enum TCanvasBackMode { cbmNone, cbmTransparent, cbmOpaque };

// Percent of see-through, 0..100.
using TRirTransparency = int;

enum TGradientDirection {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdFromCenter,
    gdFromTopLeft,
    gdFromBottomLeft,
    gdRadial,
    gdDiagonalUp,
    gdDiagonalDown
};
extern const TEnumInfo GradientDirectionNames;

enum TRirCanvasSurfaceStyle { tcsSolid, tcsWire, tcsDot };

// Supplies one cell of a surface to Surface3D.
using TRirCanvasCalcPoints
    = std::function<bool(int x, int z, TPoint3D& P0, TPoint3D& P1, TColor& Color0, TColor& Color1)>;

// Three bytes in the order of a 24-bit pixel.
struct TRGB {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
};

// ---------------------------------------------------------------------------------------------------
// Library globals of the canvas.

constexpr double RirPiStep = 0.017453292519943295; // degrees to radians
constexpr TRect RirZeroRect {0, 0, 0, 0};
constexpr std::uint8_t DarkColorQuantity = 64;
constexpr std::uint8_t DarkerColorQuantity = 128;
extern int RirNumCylinderSides; // 16
extern int RirDefaultConePercent; // 0
extern std::uint8_t RirFontAntiAlias; // 4: antialiased fonts for rotated text

extern bool IsWindowsNT; // set at start-up; always true on this platform family
extern bool RirCheckPenWidth; // false: see TRirCanvas::AssignVisiblePenColor
extern AnsiString GetDefaultFontName;
extern int GetDefaultFontSize;

// Bound at start-up (InitializeRirCanvas) to the device context's optional functions; null when
// the platform does not offer them, and the callers then take their slower paths.
using TRirSetDCColorProc = TColor (*)(HDC dc, TColor color);
extern TRirSetDCColorProc RirSetDCBrushColor;
extern TRirSetDCColorProc RirSetDCPenColor;
extern bool AlphaBlendAvailable;
// An empty rectangular region that the clipping code saves the previous clip into.
extern HRGN ClipRegion;

// Unit start-up and shut-down: bindings, the shared clip region and the default chart font.
void InitializeRirCanvas();
void FinalizeRirCanvas();

// ---------------------------------------------------------------------------------------------------
// Pixel arithmetic: the one place where doubles become pixels.

// Nearest integer, halves to even; NaN gives 0 and values beyond the int range saturate.
inline int RirRoundPixel(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(NearbyIntSmall(v));
}

// Truncation toward zero with the same guards.
inline int RirTruncPixel(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// ---------------------------------------------------------------------------------------------------
// Geometry functions.

inline TPoint RirPoint(int x, int y)
{
    return TPoint(x, y);
}
inline TRect RirRect(int left, int top, int right, int bottom)
{
    return TRect(left, top, right, bottom);
}
inline TPoint3D Point3D(int x, int y, int z)
{
    return TPoint3D {x, y, z};
}
// All four edges included.
bool PointInRect(const TRect& r, const TPoint& p);
bool PointInRect(const TRect& r, int x, int y);
TRect OrientRectangle(const TRect& r);
void RectSize(const TRect& r, int& width, int& height);
void RectCenter(const TRect& r, int& x, int& y);
// RirZeroRect for high < 0; else the smallest rectangle holding points 0..high.
TRect PolygonBounds(const TPoint* points, int high);
// True when the three screen points turn their back to the viewer (computed in 64 bits).
bool RirCull(const TPoint& p0, const TPoint& p1, const TPoint& p2);
bool RirCull(const TPoint* points);
void SwapInteger(int& a, int& b);
void SwapDouble(double& a, double& b);
TRGB RGBValue(TColor color);
double RirDistance(double x, double y);
TPoint PointAtDistance(const TPoint& from, const TPoint& to, int distance);
// Bounding box of the first count points, right and bottom one beyond the largest coordinates.
TRect RectFromPolygon(const TPoint* points, int high, int count);
TRect RectFromTriangle(const TPoint* points);
// Each RGB component lowered (raised) by the quantity, stopping at 0 (255).
TColor ApplyDark(TColor color, std::uint8_t quantity);
TColor ApplyBright(TColor color, std::uint8_t quantity);

// ---------------------------------------------------------------------------------------------------
// Pens, brushes and fonts of chart elements.

enum TPenEndStyle { esRound, esSquare, esFlat };
extern const TEnumInfo PenEndStyleNames;

class TChartPen : public TPen {
    KELVANOR_CLASS(TChartPen, TPen)
public:
    explicit TChartPen(TNotifyEvent changeHandler = nullptr);

    TPenEndStyle EndStyle() const { return FEndStyle; }
    void SetEndStyle(TPenEndStyle value);
    bool SmallDots() const { return FSmallDots; }
    void SetSmallDots(bool value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    void Hide() { SetVisible(false); }
    void Show() { SetVisible(true); }

    TPenEndStyle DefaultEndStyle = esRound;
    bool DefaultVisible = true;

    bool IsEndStored() const { return FEndStyle != DefaultEndStyle; }
    bool IsVisibleStored() const { return FVisible != DefaultVisible; }

    void Assign(TPersistent* source) override;

    // The change notification (the owner's handler).
    void NotifyChange() { Changed(); }

protected:
    TPenEndStyle FEndStyle = esRound;
    bool FSmallDots = false;
    bool FVisible = true;
};

class TChartHiddenPen : public TChartPen {
    KELVANOR_CLASS(TChartHiddenPen, TChartPen)
public:
    explicit TChartHiddenPen(TNotifyEvent changeHandler = nullptr);
};

class TDottedGrayPen : public TChartPen {
    KELVANOR_CLASS(TDottedGrayPen, TChartPen)
public:
    explicit TDottedGrayPen(TNotifyEvent changeHandler = nullptr);
};

class TDarkGrayPen : public TChartPen {
    KELVANOR_CLASS(TDarkGrayPen, TChartPen)
public:
    explicit TDarkGrayPen(TNotifyEvent changeHandler = nullptr);
};

class TWhitePen : public TChartPen {
    KELVANOR_CLASS(TWhitePen, TChartPen)
public:
    explicit TWhitePen(TNotifyEvent changeHandler = nullptr);
};

class TChartBrush : public TBrush {
    KELVANOR_CLASS(TChartBrush, TBrush)
public:
    explicit TChartBrush(TNotifyEvent changeHandler = nullptr);
    ~TChartBrush() override;

    // The picture field as it is (null until first read through GetImage).
    TPicture* Image() const { return FImage; }
    // Whether the brush fills with its picture (one that holds something) instead of its colour.
    bool HasPicture() const;
    TPicture* GetImage();
    void SetImage(TPicture* value);
    // bsClear and no picture.
    void Clear();
    void Assign(TPersistent* source) override;

private:
    TPicture* FImage = nullptr;
};

class TRirFont : public TFont {
    KELVANOR_CLASS(TRirFont, TFont)
public:
    explicit TRirFont(TNotifyEvent changeHandler = nullptr);
    ~TRirFont() override;

    int InterCharSize() const { return FInterCharSize; }
    void SetInterCharSize(int value);

    // The optional parts as they are (null when never read) and their creating getters.
    TRirFontGradient* Gradient() const { return FGradient; }
    TChartHiddenPen* OutLine() const { return FOutLine; }
    TRirShadow* Shadow() const { return FShadow; }
    TRirFontGradient* GetGradient();
    TChartHiddenPen* GetOutLine();
    TRirShadow* GetShadow();
    void SetGradient(TRirFontGradient* value);
    void SetOutLine(TChartHiddenPen* value);
    void SetShadow(TRirShadow* value);

    TRirCanvas* LastCanvas = nullptr;
    TColor DefaultColor = clBlack;
    TFontStyles DefaultStyle;

    bool IsColorStored() const;
    bool IsHeightStored() const;
    bool IsNameStored() const;
    bool IsStyleStored() const;

    void Assign(TPersistent* source) override;

private:
    TRirFontGradient* FGradient = nullptr;
    int FInterCharSize = 0;
    TChartHiddenPen* FOutLine = nullptr;
    TRirShadow* FShadow = nullptr;
};

// A cosmetic one-pixel pen of alternate dots in the colour; the caller owns the handle.
HPEN RirCreatePenSmallDots(TColor color);
// Makes the toolkit pen draw like the chart pen, in the colour, on the device context.
void RirSetRirPen(TPen* pen, TChartPen* chartPen, TColor color, HDC dc);

// ---------------------------------------------------------------------------------------------------
// 3-D view options.

using TRirView3DScrolled = Event<void(bool IsHoriz)>;
using TRirView3DChangedZoom = Event<void(int NewZoom)>;

class TView3DOptions : public TPersistent {
    KELVANOR_CLASS(TView3DOptions, TPersistent)
public:
    explicit TView3DOptions(TWinControl* parent);

    int Elevation() const { return FElevation; }
    int FontZoom() const { return FFontZoom; }
    int HorizOffset() const { return FHorizOffset; }
    bool Orthogonal() const { return FOrthogonal; }
    int OrthoAngle() const { return FOrthoAngle; }
    int Perspective() const { return FPerspective; }
    int Rotation() const { return FRotation; }
    int Tilt() const { return FTilt; }
    int VertOffset() const { return FVertOffset; }
    int Zoom() const { return FZoom; }
    bool ZoomText() const { return FZoomText; }
    TWinControl* Parent() const { return FParent; }
    void SetParent(TWinControl* value) { FParent = value; }

    void SetElevation(int value);
    void SetFontZoom(int value);
    void SetHorizOffset(int value);
    void SetOrthogonal(bool value);
    void SetOrthoAngle(int value);
    void SetPerspective(int value);
    void SetRotation(int value);
    void SetTilt(int value);
    void SetVertOffset(int value);
    void SetZoom(int value);
    void SetZoomText(bool value);

    void Repaint();
    double CalcOrthoRatio() const;
    void Assign(TPersistent* source) override;

    TRirView3DScrolled OnScrolled;
    TRirView3DChangedZoom OnChangedZoom;

protected:
    void SetIntegerProperty(int& field, int value);
    void SetBooleanProperty(bool& field, bool value);

private:
    int FElevation = 345;
    int FFontZoom = 100;
    int FHorizOffset = 0;
    bool FOrthogonal = true;
    int FOrthoAngle = 45;
    int FPerspective = 15;
    int FRotation = 345;
    int FTilt = 0;
    int FVertOffset = 0;
    int FZoom = 100;
    bool FZoomText = true;
    TWinControl* FParent = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// The abstract chart canvas: the one surface the chart, its axes, series, legend and tools draw on,
// in 2-D or through the 3-D view's projection, whatever the device underneath. The chart panel
// owns it (a TRirCanvas3D unless the program sets its own) and points it at the device it draws
// to. The virtual operations are declared in the order every implementation keeps; the
// non-virtual ones are written in terms of them.

class TRirCanvas {
public:
    TRirCanvas();
    virtual ~TRirCanvas();
    TRirCanvas(const TRirCanvas&) = delete;
    TRirCanvas& operator=(const TRirCanvas&) = delete;

    // Colours are TColor values (system colours allowed); coordinates are the device context's
    // logical units (pixels unless a printer or metafile maps them); a point list passed with
    // "high" holds high + 1 points.

    // The colour behind text and hatched brushes in the opaque background mode.
    virtual TColor GetBackColor() = 0;
    virtual TCanvasBackMode GetBackMode() = 0;
    // The device context drawn on; null while no toolkit canvas is set (SetCanvas).
    virtual HDC GetHandle() = 0;
    // Drawing in black and white: pens and fonts black, brushes white (set for printing).
    virtual bool GetMonochrome() = 0;
    virtual TColor GetPixel(int x, int y) = 0;
    // Whether the canvas turns the whole 3-D view itself (rotation and elevation beyond the
    // orthogonal view); the device-context canvas does not.
    virtual bool GetSupportsFullRotation() = 0;
    // The device context's text alignment flags (TA_LEFT, TA_CENTER, TA_BASELINE ...).
    virtual int GetTextAlign() = 0;
    // Whether a drawing is made in an off-screen bitmap first and copied to the window in one go.
    virtual bool GetUseBuffer() = 0;
    virtual void SetBackColor(TColor color) = 0;
    virtual void SetBackMode(TCanvasBackMode mode) = 0;
    virtual void SetMonochrome(bool value) = 0;
    virtual void SetPixel(int x, int y, TColor color) = 0;
    virtual void SetTextAlign(int flags) = 0;
    // Off frees the off-screen bitmap; the next drawing goes straight to the window.
    virtual void SetUseBuffer(bool value) = 0;
    // Makes Pen draw like the pen in the colour (black when monochrome); a hidden chart pen clears
    // it. The caller keeps its pen.
    virtual void AssignVisiblePenColor(TPen* pen, TColor color);
    // Starts drawing what is to be seen through by t percent within r; the caller hands the result
    // to EndBlending, which mixes it in and frees it.
    virtual TRirBlend* BeginBlending(const TRect& r, TRirTransparency t);
    // Null is ignored.
    virtual void EndBlending(TRirBlend* blend);
    // An elliptic arc in the box (x1, y1)-(x2, y2), counter-clockwise from the ray to (x3, y3) to
    // the ray to (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // A ring segment around (cx, cy) with radii rx, ry, between the angles (radians,
    // counter-clockwise from three o'clock); the hole is holePercent of the radii.
    virtual void Donut(int cx, int cy, int rx, int ry, double startAngle, double endAngle, double holePercent)
        = 0;
    // The graphic at its own size with its top left at (x, y); an empty graphic draws nothing.
    virtual void Draw(int x, int y, TGraphic* graphic) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    // Fills with Brush, without an outline; right and bottom edges excluded.
    virtual void FillRect(const TRect& r) = 0;
    // A raised or sunken frame of width one-pixel rings, top and left in top, bottom and right in
    // bottom; rect comes back shrunk to the inside of the frame.
    virtual void Frame3D(TRect& rect, TColor top, TColor bottom, int width);
    // From the current position to the point, which becomes the current position; the end pixel is
    // not drawn.
    virtual void LineTo(int x, int y) = 0;
    virtual void MoveTo(int x, int y) = 0;
    // A pie slice in the box (x1, y1)-(x2, y2), counter-clockwise from the ray to (x3, y3) to the
    // ray to (x4, y4).
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    // Outlined with Pen and filled with Brush; right and bottom edges excluded.
    virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
    // A rectangle whose corners are quarter ellipses x3 wide and y3 high.
    virtual void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
    // The graphic scaled into r; null draws nothing.
    virtual void StretchDraw(const TRect& r, TGraphic* graphic) = 0;
    // In Font, placed by the text alignment flags.
    virtual void TextOut(int x, int y, const AnsiString& text) = 0;
    // The toolkit's measure of the text in Font plus the current chart font's shadow offset.
    virtual int TextWidth(const AnsiString& text);
    virtual int TextHeight(const AnsiString& text);
    // Narrows drawing to r until UnClipRectangle; clipping is one level deep (see ClipCanvas).
    virtual void ClipRectangle(const TRect& r) = 0;
    // The same with corners rounded by size pixels.
    virtual void ClipRectangle(const TRect& r, int size);
    // Narrows drawing to the ellipse in r; inverted leaves out the ellipse instead.
    virtual void ClipEllipse(const TRect& r, bool inverted = false);
    // Clips to the polygon of the first count points; the caller's points are left unchanged.
    virtual void ClipPolygon(const TPoint* points, int high, int count);
    // A line of Pen from x0 to x1 (y0 to y1), its end pixel not drawn.
    virtual void DoHorizLine(int x0, int x1, int y) = 0;
    virtual void DoVertLine(int x, int y0, int y1) = 0;
    // Fills r with Brush, as the background of what is drawn next.
    virtual void EraseBackground(const TRect& r) = 0;
    // A colour ramp over r from startColor to endColor; balance (0..100, 50 even) moves the middle
    // colour towards one end.
    virtual void GradientFill(
        const TRect& r, TColor startColor, TColor endColor, TGradientDirection direction, int balance)
        = 0;
    // Marks the off-screen bitmap out of date, so that the next paint draws the chart again.
    virtual void Invalidate() = 0;
    // From (x0, y0) to (x1, y1), its end pixel not drawn; moves the current position there.
    virtual void Line(int x0, int y0, int x1, int y1) = 0;
    virtual void Polyline(const TPoint* points, int high) = 0;
    // May a line drop the points that land in a pixel column it has already drawn? True only where
    // the canvas puts the current pen on whole device pixels as they are (no scaling, no recording)
    // and that pen draws one pixel wide or not at all; Surface is then the drawing's size in pixels.
    // A canvas that cannot tell keeps every point (the default).
    virtual bool MayThinLines(TSize& /*Surface*/) { return false; }
    // Outlined with Pen and filled with Brush; the last point joins the first.
    virtual void Polygon(const TPoint* points, int high) = 0;
    // The text turned counter-clockwise by angle degrees about (x, y), with a clear brush.
    virtual void RotateLabel(int x, int y, const AnsiString& text, double angle) = 0;
    // Back to the clip in force before the last clip operation.
    virtual void UnClipRectangle() = 0;

    // Operations every canvas inherits.

    // Points Pen, Font and Brush at the toolkit canvas's (null: none); the canvas stays the
    // caller's.
    void SetCanvas(TCanvas* canvas);
    // A black one-pixel solid pen, a white solid brush, the default chart font, no blending, a
    // white transparent background and the default text alignment.
    void ResetState();
    // The fill (for a solid brush) or the background (for a hatched one) in the colour darkened
    // by quantity.
    void InternalDark(TColor color, std::uint8_t quantity);
    // Height of a "W" in Font, shadow included.
    int GetFontHeight();
    void AssignVisiblePen(TPen* pen);
    // Makes Brush fill like the chart brush (its picture when it has one) in its own colour or in
    // color; backColor is the background of hatches and pictures, clNone for a transparent one.
    void AssignBrush(TChartBrush* brush, TColor backColor);
    void AssignBrushColor(TChartBrush* brush, TColor color, TColor backColor);
    // Makes Font write like the chart font, zoomed by FontZoom; the chart font becomes
    // CurrentFont (the caller keeps it).
    void AssignFont(TRirFont* font);
    void Rectangle(const TRect& r);
    // Rectangle(r), under the name the chart's elements call.
    void DoRectangle(const TRect& r);
    void Ellipse(const TRect& r);
    // A rectangle with corners x wide and y high.
    void RoundRect(const TRect& r, int x, int y);
    void Line(const TPoint& p0, const TPoint& p1);
    // With html, the text in the HTML subset through the drawer the HTML unit bound (plain
    // without it).
    void TextOut(int x, int y, const AnsiString& text, bool html);
    void ClipPolygon(const TPoint* points, int high) { ClipPolygon(points, high, high + 1); }
    void Polyline(const TPointArray& points) { Polyline(points.data(), static_cast<int>(points.size()) - 1); }
    void Polygon(const TPointArray& points) { Polygon(points.data(), static_cast<int>(points.size()) - 1); }
    // Reduces the points to their convex hull; false (points unchanged) for fewer than three.
    static bool ConvexHull(TPointArray& points);

    // The toolkit canvas drawn through and its pen, font and brush (set by SetCanvas; not owned).
    TCanvas* Canvas = nullptr;
    TFont* Font = nullptr;
    TPen* Pen = nullptr;
    TBrush* Brush = nullptr;
    // Set while the panel draws into a metafile: nothing is blended and lines keep every point.
    bool DrawingToMetafile = false;
    // The see-through percentage of the blending in progress.
    int BlendTransparency = 0;
    // The rectangle given to the last InitWindow: what the chart draws in.
    TRect Bounds;
    // The chart font assigned last (AssignFont); null after ResetState. Not owned.
    TRirFont* CurrentFont = nullptr;
    // Percent applied to the size of every font assigned; 100 keeps the sizes.
    double FontZoom = 100.0;
};

// The text drawer for texts in the HTML subset (written with the chart's text units); null until
// that unit binds it.
using TRirHtmlTextOut = void (*)(TRirCanvas* canvas, int x, int y, const AnsiString& text);
extern TRirHtmlTextOut RirHtmlTextOutProc;

struct TRirRotationCenter {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

class TCanvas3D : public TRirCanvas {
public:
    using TRirCanvas::ClipPolygon;
    using TRirCanvas::Polygon;
    using TRirCanvas::Polyline;
    using TRirCanvas::Rectangle;
    using TRirCanvas::StretchDraw;

    virtual TColor GetPixel3D(int x, int y, int z) = 0;
    virtual bool GetSupports3DText() = 0;
    virtual void SetPixel3D(int x, int y, int z, TColor color) = 0;
    virtual void Calculate2DPosition(int& x, int& y, int z) = 0;
    virtual TPoint Calculate3DPosition(int x, int y, int z) = 0;
    virtual TRect InitWindow(
        TCanvas* canvas, TView3DOptions* options, TColor backColor, bool is3D, const TRect& rect)
        = 0;
    virtual void Assign(TCanvas3D* source);
    virtual void Projection(int maxDepth, const TRect& bounds, const TRect& rect) = 0;
    virtual void ShowImage(TCanvas* destCanvas, TCanvas* defaultCanvas, const TRect& userRect) = 0;
    virtual bool ReDrawBitmap() = 0;
    virtual void Arrow(
        bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight, int z)
        = 0;
    virtual void ClipCube(const TRect& r, int z0, int z1) = 0;
    virtual void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
        int conePercent)
        = 0;
    virtual void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) = 0;
    virtual void Cylinder(
        bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
        = 0;
    virtual void DisableRotation() { }
    virtual void EllipseWithZ(int x1, int y1, int x2, int y2, int z) = 0;
    virtual void EnableRotation() { }
    virtual void HorizLine3D(int left, int right, int y, int z) = 0;
    virtual void VertLine3D(int x, int top, int bottom, int z) = 0;
    virtual void ZLine3D(int x, int y, int z0, int z1) = 0;
    virtual void FrontPlaneBegin();
    virtual void FrontPlaneEnd();
    virtual void LineWithZ(int x0, int y0, int x1, int y1, int z) = 0;
    virtual void MoveTo3D(int x, int y, int z) = 0;
    virtual void LineTo3D(int x, int y, int z) = 0;
    virtual void Pie3D(int centerX, int centerY, int xRadius, int yRadius, int z0, int z1, double startAngle,
        double endAngle, bool darkSides, bool drawSides, int donutPercent, TCustomRirGradient* gradient)
        = 0;
    virtual void Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) = 0;
    virtual void PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z)
        = 0;
    virtual void PlaneFour3D(const TPoint* points, int z0, int z1) = 0;
    virtual void PolygonWithZ(const TPoint* points, int high, int z) = 0;
    virtual void Polyline(const TPoint* points, int high, int z) = 0;
    virtual void Pyramid(
        bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
        = 0;
    virtual void PyramidTrunc(const TRect& r, int startZ, int endZ, int truncX, int truncZ) = 0;
    virtual void RectangleWithZ(const TRect& r, int z) = 0;
    virtual void RectangleY(int left, int top, int right, int z0, int z1) = 0;
    virtual void RectangleZ(int left, int top, int bottom, int z0, int z1) = 0;
    virtual void RotateLabel3D(int x, int y, int z, const AnsiString& text, double angle) = 0;
    virtual void Sphere(int x, int y, int z, double radius) = 0;
    virtual void Surface3D(TRirCanvasSurfaceStyle style, bool singleBrush, int numX, int numZ,
        const TRirCanvasCalcPoints& calcPoints)
        = 0;
    virtual void TextOut3D(int x, int y, int z, const AnsiString& text) = 0;
    virtual void Triangle3D(const TPoint3D* points, const TColor* colors) = 0;
    virtual void TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) = 0;

    // Operations every 3-D canvas inherits.
    TPoint Calculate3DPosition(const TPoint& p, int z);
    TPoint Calculate3DPosition(const TPoint3D& p);
    TRect CalcRect3D(const TRect& r, int z);
    TFourPoints FourPointsFromRect(const TRect& r, int z);
    TRect RectFromRectZ(const TRect& r, int z);
    void Cube(const TRect& r, int z0, int z1, bool darkSides);
    void LineWithZ(const TPoint& p0, const TPoint& p1, int z);
    void MoveTo3D(const TPoint3D& p);
    void LineTo3D(const TPoint3D& p);
    void PlaneWithZ(const TPoint* p, int z);
    void Rectangle(const TRect& r, int z);
    void Rectangle(int left, int top, int right, int bottom, int z);
    void RotatedEllipse(int left, int top, int right, int bottom, int z, double angle);
    void StretchDraw(const TRect& r, TGraphic* graphic, int z);

    TView3DOptions* View3DOptions = nullptr;
    int FrontPlaneNesting = 0;
    bool IsOrthogonal = false;
    TRirRotationCenter RotationCenter;
};

// Clipping of one level: a clip operation saves the clip in force into ClipRegion and narrows it;
// an unclip returns to the saved clip (and a second unclip removes all clipping).
void ClipCanvas(TCanvas* canvas, const TRect& r);
void UnClipCanvas(TCanvas* canvas);
void ClipEllipse(TRirCanvas* canvas, const TRect& r);
void ClipRoundRectangle(TRirCanvas* canvas, const TRect& r, int size);
void ClipPolygon(TRirCanvas* canvas, const TPoint* points, int high, int count);
// The same on a device context: the region (device units) is combined into the clip and freed.
void RirSelectClipRegion(HDC dc, HRGN region);
// Saves the clip in force before a clip operation that does not go through a region (a path).
void RirSaveClip(HDC dc);
void RirUnClipDC(HDC dc);

// ---------------------------------------------------------------------------------------------------
// Smooth stretching.

enum TSmoothStretchOption { ssBestQuality, ssBestPerformance };

// Resamples source into dest (dest keeps its size). Raises ChartException for an empty bitmap;
// a null bitmap is ignored.
void SmoothStretch(TBitmap* source, TBitmap* dest, TSmoothStretchOption option = ssBestQuality);
