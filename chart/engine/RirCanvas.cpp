/*
 * Implements the chart engine's drawing support: run-wide settings filled by InitializeRirCanvas
 * and cleared by FinalizeRirCanvas, geometry and colour helpers, the chart pen, brush and font
 * classes with their published properties, the 3-D view options, shared code of the abstract 2-D
 * and 3-D canvases, clipping, a convex hull and a two-pass bitmap resampler. Pens, brushes and
 * fonts report edits through OnChange and are copied onto a canvas by the AssignVisiblePen,
 * AssignBrush and AssignFont family. Clipping saves the prior clip in the single global
 * ClipRegion, so a clip select and the RirUnClipDC that undoes it cover one level only. Many
 * canvas methods here only unpack points or rectangles and forward to other overloads.
 */
#include "chart/engine/RirCanvas.h"

#include "chart/engine/RirConst.h"
#include "chart/engine/RirGradient.h"
#include "chart/engine/RirShadow.h"
#include "platform/forms/Controls.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cmath>
#include <memory>

// ---------------------------------------------------------------------------------------------------
// Globals.

int RirNumCylinderSides = 16;
int RirDefaultConePercent = 0;
std::uint8_t RirFontAntiAlias = ANTIALIASED_QUALITY;
bool IsWindowsNT = false;
bool RirCheckPenWidth = false;
AnsiString GetDefaultFontName;
int GetDefaultFontSize = 8;
// Null unless InitializeRirCanvas found DC colours available; StretchDraw tests RirSetDCBrushColor
// to choose between the context's DC brush and the canvas brush.
TRirSetDCColorProc RirSetDCBrushColor = nullptr;
TRirSetDCColorProc RirSetDCPenColor = nullptr;
bool AlphaBlendAvailable = false;
// Made by SharedClipRegion on first use and reused for every save; RirSaveClip copies the
// context's clip into it and RirUnClipDC selects it back.
HRGN ClipRegion = nullptr;
TRirHtmlTextOut RirHtmlTextOutProc = nullptr;
TStrings* RirCustomEditColors = nullptr;

namespace {
// The clip in force before the last clip operation existed (and was saved into ClipRegion).
bool HadClipRegion = false;

// The ten names, in order, are what GradientDirectionNames reports; the count given there must
// stay equal to this array's length.
const char* const GradientDirectionIdents[] = {"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft",
    "gdFromCenter", "gdFromTopLeft", "gdFromBottomLeft", "gdRadial", "gdDiagonalUp", "gdDiagonalDown"};
const char* const PenEndStyleIdents[] = {"esRound", "esSquare", "esFlat"};

// Both wrappers return what the context call returns, or CLR_INVALID when there is no context, so
// callers through the function pointers need not test the handle.
TColor DCBrushColor(HDC dc, TColor color)
{
    return dc ? dc->SetDCBrushColor(color) : CLR_INVALID;
}
TColor DCPenColor(HDC dc, TColor color)
{
    return dc ? dc->SetDCPenColor(color) : CLR_INVALID;
}

// Before InitializeRirCanvas and after FinalizeRirCanvas the global name is empty, and the fixed
// fallback is used instead.
const AnsiString& DefaultFontName()
{
    static const AnsiString fallback("Arial");
    return GetDefaultFontName.IsEmpty() ? fallback : GetDefaultFontName;
}

HRGN SharedClipRegion()
{
    if (!ClipRegion)
        ClipRegion = TGdiRegion::CreateRect(0, 0, 0, 0);
    return ClipRegion;
}
} // namespace

const TEnumInfo GradientDirectionNames {GradientDirectionIdents, 10};
const TEnumInfo PenEndStyleNames {PenEndStyleIdents, 3};

void InitializeRirCanvas()
{
    // Every Linux desktop has what the NT family offered: wide styled pens and alpha blending.
    IsWindowsNT = true;
    // Blending is only reported available when the library function for it exists, even though
    // IsWindowsNT is now always true.
    AlphaBlendAvailable = IsWindowsNT && GdiAlphaBlendAvailable();
    // Created here so the saved-clip region exists before any drawing saves a clip.
    SharedClipRegion();
    // The library texts come first at start-up; without them the English defaults stand.
    GetDefaultFontSize = RirMsg_DefaultFontSize.IsEmpty() ? 8 : RirMsg_DefaultFontSize.ToIntDef(8);
    GetDefaultFontName = RirMsg_DefaultFontName.IsEmpty() ? AnsiString("Arial") : RirMsg_DefaultFontName;
    // When the context cannot set DC colours, the pointers stay null and StretchDraw falls back to
    // the canvas brush.
    if (GdiDCColorsAvailable()) {
        RirSetDCBrushColor = &DCBrushColor;
        RirSetDCPenColor = &DCPenColor;
    } else {
        RirSetDCBrushColor = nullptr;
        RirSetDCPenColor = nullptr;
    }
}

void FinalizeRirCanvas()
{
    RirSetDCBrushColor = nullptr;
    RirSetDCPenColor = nullptr;
    AlphaBlendAvailable = false;
    // Deletes the shared region; the next SharedClipRegion call would make a new one.
    DeleteGdiObject(ClipRegion);
    ClipRegion = nullptr;
    HadClipRegion = false;
    // Frees the custom colours kept by the colour dialog functions for the whole run.
    delete RirCustomEditColors;
    RirCustomEditColors = nullptr;
    GetDefaultFontName = AnsiString();
}

// ---------------------------------------------------------------------------------------------------
// Geometry.

bool PointInRect(const TRect& r, const TPoint& p)
{
    return PointInRect(r, p.X, p.Y);
}

bool PointInRect(const TRect& r, int x, int y)
{
    // Both edges are inclusive: with r = (0,0,10,10) the point (10,10) counts as inside, unlike
    // the exclusive right and bottom that RectFromPolygon produces.
    return x >= r.Left && x <= r.Right && y >= r.Top && y <= r.Bottom;
}

TRect OrientRectangle(const TRect& r)
{
    // Result always has Left <= Right and Top <= Bottom; (10,5,2,1) becomes (2,1,10,5).
    TRect result = r;
    if (result.Left > result.Right)
        std::swap(result.Left, result.Right);
    if (result.Top > result.Bottom)
        std::swap(result.Top, result.Bottom);
    return result;
}

void RectSize(const TRect& r, int& width, int& height)
{
    // No orientation is applied, so a reversed rectangle gives negative sizes.
    width = r.Right - r.Left;
    height = r.Bottom - r.Top;
}

void RectCenter(const TRect& r, int& x, int& y)
{
    // In 64 bits: the sum of two coordinates near the pixel limit must not wrap.
    x = static_cast<int>((static_cast<std::int64_t>(r.Left) + r.Right) / 2);
    // Example: Left 3, Right 8 gives 11 / 2 = 5; division truncates toward zero.
    y = static_cast<int>((static_cast<std::int64_t>(r.Top) + r.Bottom) / 2);
}

// high is the last valid index, not a count: three points pass 2. A negative high or null points
// gives RirZeroRect. Right and Bottom are the largest coordinates themselves, with no extra pixel
// added.
TRect PolygonBounds(const TPoint* points, int high)
{
    if (high < 0 || !points)
        return RirZeroRect;
    TRect r(points[0].X, points[0].Y, points[0].X, points[0].Y);
    for (int i = 1; i <= high; ++i) {
        r.Left = std::min(r.Left, points[i].X);
        r.Right = std::max(r.Right, points[i].X);
        r.Top = std::min(r.Top, points[i].Y);
        r.Bottom = std::max(r.Bottom, points[i].Y);
    }
    return r;
}

// Sign of the cross product of (p0 - p1) and (p2 - p1), computed in 64 bits. Example: p0 (0,0), p1
// (1,0), p2 (1,1) gives a = -1, b = 1, c = 0, d = 0, so -1 < 0 and true. Collinear points give
// zero and false.
bool RirCull(const TPoint& p0, const TPoint& p1, const TPoint& p2)
{
    const std::int64_t a = static_cast<std::int64_t>(p0.X) - p1.X;
    const std::int64_t b = static_cast<std::int64_t>(p2.Y) - p1.Y;
    const std::int64_t c = static_cast<std::int64_t>(p2.X) - p1.X;
    const std::int64_t d = static_cast<std::int64_t>(p0.Y) - p1.Y;
    return a * b - c * d < 0;
}

bool RirCull(const TPoint* points)
{
    // Uses the first three points only; the array must hold at least three.
    return RirCull(points[0], points[1], points[2]);
}

void SwapInteger(int& a, int& b)
{
    std::swap(a, b);
}
void SwapDouble(double& a, double& b)
{
    std::swap(a, b);
}

TRGB RGBValue(TColor color)
{
    TRGB result;
    // The colour keeps red in the low byte and blue in bits 16 to 23, so 0x0000FF gives Red 255,
    // Green 0, Blue 0.
    result.Blue = static_cast<std::uint8_t>((color >> 16) & 0xFF);
    result.Green = static_cast<std::uint8_t>((color >> 8) & 0xFF);
    result.Red = static_cast<std::uint8_t>(color & 0xFF);
    return result;
}

double RirDistance(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// Returns a point distance pixels back from to along the line toward from. Example: from (0,0), to
// (10,0), distance 3: the angle is 0 and the result is (7,0).
TPoint PointAtDistance(const TPoint& from, const TPoint& to, int distance)
{
    TPoint result = to;
    // A vertical line is handled without trigonometry: from (5,10), to (5,0), distance 2 moves Y
    // up by 2, giving (5,2).
    if (from.X == to.X) {
        if (to.Y < from.Y)
            result.Y += distance;
        else
            result.Y -= distance;
    } else {
        const double a = std::atan2(static_cast<double>(to.Y) - from.Y, static_cast<double>(to.X) - from.X);
        result.X -= RirRoundPixel(distance * std::cos(a));
        result.Y -= RirRoundPixel(distance * std::sin(a));
    }
    return result;
}

// Unlike PolygonBounds, this takes a count and ignores high, and returns a rectangle whose right
// and bottom lie one past the last pixel.
TRect RectFromPolygon(const TPoint* points, int /*high*/, int count)
{
    if (count <= 0 || !points)
        return RirZeroRect;
    TRect r(points[0].X, points[0].Y, points[0].X, points[0].Y);
    for (int i = 1; i < count; ++i) {
        const TPoint& p = points[i];
        // else-if is enough: a point below Left cannot also be above Right, since Left <= Right
        // always holds here.
        if (p.X < r.Left)
            r.Left = p.X;
        else if (p.X > r.Right)
            r.Right = p.X;
        if (p.Y < r.Top)
            r.Top = p.Y;
        else if (p.Y > r.Bottom)
            r.Bottom = p.Y;
    }
    // Turns inclusive extremes into exclusive edges: points (0,0) and (4,2) give (0,0,5,3).
    ++r.Right;
    ++r.Bottom;
    return r;
}

TRect RectFromTriangle(const TPoint* points)
{
    return RectFromPolygon(points, 2, 3);
}

TColor ApplyDark(TColor color, std::uint8_t quantity)
{
    const TColor c = ColorToRGB(color);
    // Each channel drops by quantity and stops at 0; the strict test makes v == quantity give 0
    // too. Example: 100 with quantity 30 gives 70, with quantity 120 gives 0.
    auto dark = [quantity](int v) { return quantity < v ? v - quantity : 0; };
    return RGB(dark(GetRValue(c)), dark(GetGValue(c)), dark(GetBValue(c)));
}

TColor ApplyBright(TColor color, std::uint8_t quantity)
{
    const TColor c = ColorToRGB(color);
    // Each channel rises by quantity and stops at 255: 200 plus 80 gives 255, 100 plus 80 gives
    // 180.
    auto bright = [quantity](int v) { return v + quantity < 256 ? v + quantity : 255; };
    return RGB(bright(GetRValue(c)), bright(GetGValue(c)), bright(GetBValue(c)));
}

// ---------------------------------------------------------------------------------------------------
// Published properties redeclared with other defaults keep the identifier tables (colour names,
// enumeration names) of the toolkit's declaration they replace.

namespace {
// Looks up the same-named property in parent's published list and copies its enumeration and
// identifier table onto the new declaration; when parent has no such property, b goes back
// unchanged.
TPropBuilder Redeclared(TPropBuilder b, const TClassInfo* parent)
{
    if (const TPropInfo* old = parent->FindProperty(b.Info().Name)) {
        b.Info().Enum = old->Enum;
        b.Info().Idents = old->Idents;
    }
    return b;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Pens.

KELVANOR_PUBLISHED(TChartPen)
{
    // Stored against DefaultEndStyle, which an owner may change: no fixed default.
    p.Property("EndStyle", &TChartPen::EndStyle, &TChartPen::SetEndStyle, &PenEndStyleNames)
        .Stored(&TChartPen::IsEndStored);
    // SmallDots chooses the one-pixel alternate pen in RirSetRirPen, whatever Width and Style say.
    p.Property("SmallDots", &TChartPen::SmallDots, &TChartPen::SetSmallDots).Default(false);
    p.Property("Visible", &TChartPen::Visible, &TChartPen::SetVisible).Stored(&TChartPen::IsVisibleStored);
}

TChartPen::TChartPen(TNotifyEvent changeHandler)
{
    OnChange = changeHandler;
}

// Each setter calls Changed only on a real change, so assigning the current value raises no
// notification.
void TChartPen::SetEndStyle(TPenEndStyle value)
{
    if (FEndStyle != value) {
        FEndStyle = value;
        Changed();
    }
}

void TChartPen::SetSmallDots(bool value)
{
    if (FSmallDots != value) {
        FSmallDots = value;
        Changed();
    }
}

void TChartPen::SetVisible(bool value)
{
    if (FVisible != value) {
        FVisible = value;
        Changed();
    }
}

void TChartPen::Assign(TPersistent* source)
{
    // Copies the chart fields straight into storage, without their setters, then lets TPen copy
    // the toolkit pen fields; a plain TPen source only reaches the base copy.
    if (auto* pen = dynamic_cast<TChartPen*>(source)) {
        FVisible = pen->FVisible;
        FSmallDots = pen->FSmallDots;
        FEndStyle = pen->FEndStyle;
    }
    TPen::Assign(source);
}

KELVANOR_PUBLISHED(TChartHiddenPen)
{
    p.Property("Visible", &TChartPen::Visible, &TChartPen::SetVisible)
        .Default(false)
        .Stored(&TChartPen::IsVisibleStored);
}

TChartHiddenPen::TChartHiddenPen(TNotifyEvent changeHandler)
    : TChartPen(changeHandler)
{
    // Both the value and the default change, so a hidden pen counts as unstored while it stays
    // invisible.
    FVisible = false;
    DefaultVisible = false;
}

KELVANOR_PUBLISHED(TDottedGrayPen)
{
    Redeclared(p.Property("Color", &TPen::Color, &TPen::SetColor), TPen::StaticClass()).Default(8421504);
    Redeclared(p.Property("Style", &TPen::Style, &TPen::SetStyle), TPen::StaticClass()).Default(psDot);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent changeHandler)
    : TChartPen(nullptr)
{
    SetColor(clGray);
    SetStyle(psDot);
    OnChange = changeHandler;
}

KELVANOR_PUBLISHED(TDarkGrayPen)
{
    Redeclared(p.Property("Color", &TPen::Color, &TPen::SetColor), TPen::StaticClass()).Default(8421504);
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent changeHandler)
    : TChartPen(nullptr)
{
    SetColor(clGray);
    OnChange = changeHandler;
}

KELVANOR_PUBLISHED(TWhitePen)
{
    Redeclared(p.Property("Color", &TPen::Color, &TPen::SetColor), TPen::StaticClass()).Default(16777215);
}

TWhitePen::TWhitePen(TNotifyEvent changeHandler)
    : TChartPen(nullptr)
{
    SetColor(clWhite);
    OnChange = changeHandler;
}

HPEN RirCreatePenSmallDots(TColor color)
{
    TLogBrush brush;
    brush.Style = BS_SOLID;
    brush.Color = ColorToRGB(color);
    brush.Hatch = 0;
    return TGdiPen::CreateExt(PS_COSMETIC | PS_ALTERNATE, 1, brush);
}

namespace {
int EndStyleFlags(TPenEndStyle style)
{
    // Any style besides esSquare and esFlat, esRound included, gets round caps and joins.
    switch (style) {
    case esSquare: return PS_ENDCAP_SQUARE | PS_JOIN_BEVEL;
    case esFlat: return PS_ENDCAP_FLAT | PS_JOIN_MITER;
    default: return PS_ENDCAP_ROUND | PS_JOIN_ROUND;
    }
}

void CheckPenWidth(TPen* pen)
{
    // Only in effect when RirCheckPenWidth is set: a dashed or dotted pen one pixel wide is
    // changed to width 0.
    if (RirCheckPenWidth && pen->Style() != psSolid && pen->Width() == 1)
        pen->SetWidth(0);
}

// Optional parts (a brush's picture, a font's gradient, outline and shadow) are made on first use;
// setting one to null drops it, anything else is copied into ours.
template <class Part, class Make> void SetOptionalPart(Part*& own, Part* value, Make make)
{
    if (value) {
        // make creates our part on first use, then the caller's object is copied into it, so the
        // caller keeps ownership of value.
        make()->Assign(value);
    } else {
        delete own;
        own = nullptr;
    }
}
} // namespace

// Builds the handle pen will draw with from chartPen in color. Three cases: small dots, a width
// under 2 that the toolkit pen can express, and a wider geometric pen that needs explicit end cap
// and join flags.
void RirSetRirPen(TPen* pen, TChartPen* chartPen, TColor color, HDC dc)
{
    if (chartPen->SmallDots()) {
        // The mode first: the new handle must be the last change of the pen.
        pen->SetMode(chartPen->Mode());
        pen->SetHandle(RirCreatePenSmallDots(color));
        return;
    }
    // Thin pens take the plain toolkit pen; the colour is set only when it differs, avoiding a
    // needless change.
    if (chartPen->Width() < 2) {
        pen->Assign(chartPen);
        if (pen->Color() != color)
            pen->SetColor(color);
        CheckPenWidth(pen);
        return;
    }
    // Assign and SetColor first fill the toolkit fields; the handle made afterwards replaces the
    // toolkit's own pen.
    pen->Assign(chartPen);
    pen->SetColor(color);
    TLogBrush brush;
    brush.Style = BS_SOLID;
    brush.Color = ColorToRGB(color);
    // Example: a dashed pen with esFlat gives PS_GEOMETRIC, the dash style bits, PS_ENDCAP_FLAT
    // and PS_JOIN_MITER.
    const int style
        = PS_GEOMETRIC | static_cast<int>(chartPen->Style()) | EndStyleFlags(chartPen->EndStyle());
    pen->SetHandle(TGdiPen::CreateExt(style, chartPen->Width(), brush));
    // Setting the handle directly leaves the pen mode unapplied, so the raster operation is put on
    // the context here.
    if (dc)
        dc->SetROP2(PenModeToRop2(chartPen->Mode()));
}

// ---------------------------------------------------------------------------------------------------
// Brushes.

KELVANOR_PUBLISHED(TChartBrush)
{
    Redeclared(p.Property("Color", &TBrush::Color, &TBrush::SetColor), TBrush::StaticClass())
        .Default(clDefault);
    p.Object("Image", &TChartBrush::GetImage);
}

TChartBrush::TChartBrush(TNotifyEvent changeHandler)
{
    SetColor(clDefault);
    OnChange = changeHandler;
}

TChartBrush::~TChartBrush()
{
    delete FImage;
}

bool TChartBrush::HasPicture() const
{
    // Reads FImage directly, so asking never creates a picture; an image with no graphic or an
    // empty one counts as no picture.
    return FImage && FImage->Graphic() && !FImage->Graphic()->Empty();
}

TPicture* TChartBrush::GetImage()
{
    // Made on first use, taking the OnChange handler in force at that moment.
    if (!FImage) {
        FImage = new TPicture();
        FImage->OnChange = OnChange;
    }
    return FImage;
}

void TChartBrush::SetImage(TPicture* value)
{
    // A null value deletes the picture; otherwise our picture, made if needed, copies value.
    SetOptionalPart(FImage, value, [this] { return GetImage(); });
    Changed();
}

void TChartBrush::Clear()
{
    SetStyle(bsClear);
    SetImage(nullptr);
}

void TChartBrush::Assign(TPersistent* source)
{
    if (auto* brush = dynamic_cast<TChartBrush*>(source)) {
        // Our picture is created even when the source has none, and then cleared, so after Assign
        // FImage is never null for a chart brush source.
        TPicture* own = GetImage();
        if (brush->FImage)
            own->Assign(brush->FImage);
        else
            own->SetGraphic(nullptr);
    }
    TBrush::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Fonts.

KELVANOR_PUBLISHED(TRirFont)
{
    p.Property("Charset", &TFont::Charset, &TFont::SetCharset).Default(1);
    Redeclared(p.Property("Color", &TFont::Color, &TFont::SetColor), TFont::StaticClass())
        .NoDefault()
        .Stored(&TRirFont::IsColorStored);
    p.Object("Gradient", &TRirFont::GetGradient);
    p.Property("Height", &TFont::Height, &TFont::SetHeight).Stored(&TRirFont::IsHeightStored);
    p.Property("InterCharSize", &TRirFont::InterCharSize, &TRirFont::SetInterCharSize).Default(0);
    p.Property("Name", &TFont::Name, &TFont::SetName).Stored(&TRirFont::IsNameStored);
    Redeclared(p.Property("Style", &TFont::Style, &TFont::SetStyle), TFont::StaticClass())
        .NoDefault()
        .Stored(&TRirFont::IsStyleStored);
    p.Object("OutLine", &TRirFont::GetOutLine);
    p.Object("Shadow", &TRirFont::GetShadow);
}

TRirFont::TRirFont(TNotifyEvent changeHandler)
{
    // DefaultColor decides IsColorStored, so setting both keeps a fresh font's black unstored.
    SetColor(clBlack);
    DefaultColor = clBlack;
    if (Charset() != DEFAULT_CHARSET)
        SetCharset(DEFAULT_CHARSET);
    // Name and size come from the run-wide defaults, so they depend on whether InitializeRirCanvas
    // has run.
    SetName(DefaultFontName());
    if (Size() != GetDefaultFontSize)
        SetSize(GetDefaultFontSize);
    // Set last, so none of the constructor's changes call the owner's handler.
    OnChange = changeHandler;
}

TRirFont::~TRirFont()
{
    delete FOutLine;
    delete FShadow;
    delete FGradient;
}

void TRirFont::SetInterCharSize(int value)
{
    // Calls OnChange directly instead of Changed; nothing fires when the value is unchanged.
    if (FInterCharSize != value) {
        FInterCharSize = value;
        if (OnChange)
            OnChange(this);
    }
}

TRirFontGradient* TRirFont::GetGradient()
{
    // Gradient, outline and shadow are made on first read, each taking the OnChange handler in
    // force then.
    if (!FGradient)
        FGradient = new TRirFontGradient(OnChange);
    return FGradient;
}

TChartHiddenPen* TRirFont::GetOutLine()
{
    if (!FOutLine)
        FOutLine = new TChartHiddenPen(OnChange);
    return FOutLine;
}

TRirShadow* TRirFont::GetShadow()
{
    if (!FShadow)
        FShadow = new TRirShadow(OnChange);
    return FShadow;
}

void TRirFont::SetGradient(TRirFontGradient* value)
{
    // Passing null deletes the part; the next read of the property makes a fresh default one.
    SetOptionalPart(FGradient, value, [this] { return GetGradient(); });
}

void TRirFont::SetOutLine(TChartHiddenPen* value)
{
    SetOptionalPart(FOutLine, value, [this] { return GetOutLine(); });
}

void TRirFont::SetShadow(TRirShadow* value)
{
    SetOptionalPart(FShadow, value, [this] { return GetShadow(); });
}

bool TRirFont::IsColorStored() const
{
    // A property is written to the stream only when it differs from its run-time default, so
    // changing the defaults changes what older streams mean.
    return Color() != DefaultColor;
}
bool TRirFont::IsHeightStored() const
{
    // Height is stored by comparing Size against the run-wide default size, not the Height value
    // itself.
    return Size() != GetDefaultFontSize;
}
bool TRirFont::IsNameStored() const
{
    return !(Name() == DefaultFontName());
}
bool TRirFont::IsStyleStored() const
{
    return !(Style() == DefaultStyle);
}

void TRirFont::Assign(TPersistent* source)
{
    if (auto* font = dynamic_cast<TRirFont*>(source)) {
        // A source without gradient, outline or shadow makes ours drop its own, since the setters
        // delete on null.
        SetGradient(font->FGradient);
        FInterCharSize = font->FInterCharSize;
        SetOutLine(font->FOutLine);
        SetShadow(font->FShadow);
    }
    TFont::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// 3-D view options.

KELVANOR_PUBLISHED(TView3DOptions)
{
    using V = TView3DOptions;
    p.Property("Elevation", &V::Elevation, &V::SetElevation).Default(345);
    p.Property("FontZoom", &V::FontZoom, &V::SetFontZoom).Default(100);
    p.Property("HorizOffset", &V::HorizOffset, &V::SetHorizOffset).Default(0);
    p.Property("OrthoAngle", &V::OrthoAngle, &V::SetOrthoAngle).Default(45);
    p.Property("Orthogonal", &V::Orthogonal, &V::SetOrthogonal).Default(true);
    p.Property("Perspective", &V::Perspective, &V::SetPerspective).Default(15);
    p.Property("Rotation", &V::Rotation, &V::SetRotation).Default(345);
    p.Property("Tilt", &V::Tilt, &V::SetTilt).Default(0);
    p.Property("VertOffset", &V::VertOffset, &V::SetVertOffset).Default(0);
    p.Property("Zoom", &V::Zoom, &V::SetZoom).Default(100);
    p.Property("ZoomText", &V::ZoomText, &V::SetZoomText).Default(true);
}

TView3DOptions::TView3DOptions(TWinControl* parent)
    : FParent(parent)
{
}

void TView3DOptions::Repaint()
{
    if (FParent)
        FParent->Invalidate();
}

// Shared by the integer and boolean setters: only a real change stores the value and invalidates
// the parent.
void TView3DOptions::SetIntegerProperty(int& field, int value)
{
    if (field != value) {
        field = value;
        Repaint();
    }
}

void TView3DOptions::SetBooleanProperty(bool& field, bool value)
{
    if (field != value) {
        field = value;
        Repaint();
    }
}

void TView3DOptions::SetElevation(int value)
{
    SetIntegerProperty(FElevation, value);
}
void TView3DOptions::SetFontZoom(int value)
{
    SetIntegerProperty(FFontZoom, value);
}
void TView3DOptions::SetPerspective(int value)
{
    SetIntegerProperty(FPerspective, value);
}
void TView3DOptions::SetRotation(int value)
{
    SetIntegerProperty(FRotation, value);
}
void TView3DOptions::SetTilt(int value)
{
    SetIntegerProperty(FTilt, value);
}
void TView3DOptions::SetOrthoAngle(int value)
{
    SetIntegerProperty(FOrthoAngle, value);
}
void TView3DOptions::SetOrthogonal(bool value)
{
    SetBooleanProperty(FOrthogonal, value);
}
void TView3DOptions::SetZoomText(bool value)
{
    SetBooleanProperty(FZoomText, value);
}

void TView3DOptions::SetHorizOffset(int value)
{
    // Repaints before OnScrolled, which gets true for the horizontal offset and false for the
    // vertical.
    if (FHorizOffset != value) {
        FHorizOffset = value;
        Repaint();
        if (OnScrolled)
            OnScrolled(true);
    }
}

void TView3DOptions::SetVertOffset(int value)
{
    if (FVertOffset != value) {
        FVertOffset = value;
        Repaint();
        if (OnScrolled)
            OnScrolled(false);
    }
}

void TView3DOptions::SetZoom(int value)
{
    if (FZoom != value) {
        // The handler runs before FZoom is stored, so during the call FZoom still holds the old
        // zoom and value the new one.
        if (OnChangedZoom)
            OnChangedZoom(value);
        FZoom = value;
        Repaint();
    }
}

void TView3DOptions::Assign(TPersistent* source)
{
    // A source of another class is ignored. Fields are copied directly, so no repaint, OnScrolled
    // or OnChangedZoom follows.
    auto* options = dynamic_cast<TView3DOptions*>(source);
    if (!options)
        return;
    FElevation = options->FElevation;
    FFontZoom = options->FFontZoom;
    FHorizOffset = options->FHorizOffset;
    FOrthoAngle = options->FOrthoAngle;
    FOrthogonal = options->FOrthogonal;
    FPerspective = options->FPerspective;
    FRotation = options->FRotation;
    FTilt = options->FTilt;
    FVertOffset = options->FVertOffset;
    FZoom = options->FZoom;
    FZoomText = options->FZoomText;
}

// Gives 1 when not orthogonal; otherwise sin over cos of the angle times RirPiStep, with angles
// over 90 folded first, so 120 is treated as 60.
double TView3DOptions::CalcOrthoRatio() const
{
    if (!FOrthogonal)
        return 1.0;
    int a = FOrthoAngle;
    if (a > 90)
        a = 180 - a;
    return std::sin(a * RirPiStep) / std::cos(a * RirPiStep);
}

// ---------------------------------------------------------------------------------------------------
// The abstract canvas.

TRirCanvas::TRirCanvas() = default;
TRirCanvas::~TRirCanvas() = default;

void TRirCanvas::SetCanvas(TCanvas* canvas)
{
    // Caches the canvas's pen, font and brush; a null canvas clears all four, after which the
    // methods that use them must not be called.
    Canvas = canvas;
    Pen = canvas ? canvas->Pen() : nullptr;
    Font = canvas ? canvas->Font() : nullptr;
    Brush = canvas ? canvas->Brush() : nullptr;
}

// Puts the cached objects back to fixed defaults; CurrentFont becomes null, so TextWidth and
// TextHeight stop adding a shadow until the next AssignFont.
void TRirCanvas::ResetState()
{
    if (Pen) {
        Pen->SetColor(clBlack);
        Pen->SetWidth(1);
        Pen->SetStyle(psSolid);
    }
    if (Brush) {
        Brush->SetColor(clWhite);
        Brush->SetStyle(bsSolid);
    }
    if (Font) {
        Font->SetColor(clBlack);
        Font->SetStyle(TFontStyles());
        Font->SetCharset(DEFAULT_CHARSET);
        Font->SetName(DefaultFontName());
        Font->SetSize(GetDefaultFontSize);
    }
    BlendTransparency = 0;
    CurrentFont = nullptr;
    SetBackColor(clWhite);
    SetBackMode(cbmTransparent);
    SetTextAlign(0);
}

void TRirCanvas::InternalDark(TColor color, std::uint8_t quantity)
{
    const TColor c = ApplyDark(color, quantity);
    // With a hatch or other non-solid brush the darkened colour goes to the background behind the
    // pattern; a solid brush takes it as its own colour.
    if (Brush->Style() != bsSolid)
        SetBackColor(c);
    else
        Brush->SetColor(c);
}

int TRirCanvas::GetFontHeight()
{
    // Goes through this class's TextHeight, so the current font's shadow height is included.
    return TextHeight("W");
}

void TRirCanvas::AssignVisiblePen(TPen* pen)
{
    AssignVisiblePenColor(pen, pen->Color());
}

void TRirCanvas::AssignVisiblePenColor(TPen* pen, TColor color)
{
    // Monochrome output draws every pen in black, whatever colour was asked for.
    if (GetMonochrome())
        color = clBlack;
    // Only chart pens can be hidden or need the geometric path; other pens go straight to the
    // plain copy below.
    if (auto* chartPen = dynamic_cast<TChartPen*>(pen)) {
        if (!chartPen->Visible()) {
            Pen->SetStyle(psClear);
            return;
        }
        // Canvases that report full rotation take the plain copy, without end styles or small
        // dots.
        if (IsWindowsNT && !GetSupportsFullRotation()) {
            RirSetRirPen(Pen, chartPen, color, GetHandle());
            return;
        }
    }
    Pen->Assign(pen);
    Pen->SetColor(color);
    CheckPenWidth(Pen);
}

void TRirCanvas::AssignBrush(TChartBrush* brush, TColor backColor)
{
    AssignBrushColor(brush, brush->Color(), backColor);
}

void TRirCanvas::AssignBrushColor(TChartBrush* brush, TColor color, TColor backColor)
{
    if (GetMonochrome())
        color = clWhite;
    // A brush picture replaces colour and style: the bitmap is put on the canvas brush, the text
    // colour gets color, and the background is made opaque in backColor.
    if (brush->HasPicture()) {
        Brush->SetStyle(bsClear);
        Brush->SetBitmap(brush->Image()->Bitmap());
        if (HDC dc = GetHandle())
            dc->SetTextColor(ColorToRGB(color));
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
        return;
    }
    // Clears any bitmap left from an earlier picture brush; colour and style are set only when
    // they differ, to avoid needless changes.
    if (Brush->Bitmap())
        Brush->SetBitmap(nullptr);
    if (Brush->Color() != color)
        Brush->SetColor(color);
    if (Brush->Style() != brush->Style())
        Brush->SetStyle(brush->Style());
    // clNone as background means transparent hatching; any other colour fills behind the pattern.
    if (backColor == clNone) {
        SetBackMode(cbmTransparent);
    } else {
        SetBackMode(cbmOpaque);
        SetBackColor(backColor);
    }
}

void TRirCanvas::AssignFont(TRirFont* font)
{
    // The source font takes the canvas font's resolution first, so the size copied over stays
    // consistent with this canvas.
    font->SetPixelsPerInch(Font->PixelsPerInch());
    Font->Assign(font);
    // FontZoom is a percentage: size 10 at 150 becomes 15. At 100 the size is left alone.
    if (FontZoom != 100.0)
        Font->SetSize(RirRoundPixel(Font->Size() * FontZoom * 0.01));
    if (GetMonochrome())
        Font->SetColor(clBlack);
    if (HDC dc = GetHandle()) {
        // The spacing between characters lives on the context, not the font, so it is set there,
        // and only when it differs.
        if (dc->TextCharacterExtra() != font->InterCharSize())
            dc->SetTextCharacterExtra(font->InterCharSize());
    }
    // Records the font both ways: TextWidth and TextHeight use CurrentFont's shadow, and the font
    // remembers this canvas.
    CurrentFont = font;
    font->LastCanvas = this;
}

int TRirCanvas::TextWidth(const AnsiString& text)
{
    // Example: a text 40 pixels wide with a shadow HorizSize of -3 measures 43, since the shadow's
    // size counts whichever side it falls on.
    int result = Canvas->TextWidth(text);
    if (CurrentFont && CurrentFont->Shadow())
        result += std::abs(CurrentFont->Shadow()->HorizSize());
    return result;
}

int TRirCanvas::TextHeight(const AnsiString& text)
{
    int result = Canvas->TextHeight(text);
    if (CurrentFont && CurrentFont->Shadow())
        result += std::abs(CurrentFont->Shadow()->VertSize());
    return result;
}

void TRirCanvas::Rectangle(const TRect& r)
{
    Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}
void TRirCanvas::DoRectangle(const TRect& r)
{
    Rectangle(r.Left, r.Top, r.Right, r.Bottom);
}
void TRirCanvas::Ellipse(const TRect& r)
{
    Ellipse(r.Left, r.Top, r.Right, r.Bottom);
}
void TRirCanvas::RoundRect(const TRect& r, int x, int y)
{
    RoundRect(r.Left, r.Top, r.Right, r.Bottom, x, y);
}
void TRirCanvas::Line(const TPoint& p0, const TPoint& p1)
{
    Line(p0.X, p0.Y, p1.X, p1.Y);
}

void TRirCanvas::TextOut(int x, int y, const AnsiString& text, bool html)
{
    // HTML text goes through the hook only when one is installed; otherwise it is drawn as plain
    // text.
    if (html && RirHtmlTextOutProc)
        RirHtmlTextOutProc(this, x, y, text);
    else
        TextOut(x, y, text);
}

TRirBlend* TRirCanvas::BeginBlending(const TRect& r, TRirTransparency t)
{
    // The transparency is kept on the canvas and read by EndBlending, so a second BeginBlending
    // before it is ended changes the first one's transparency too.
    BlendTransparency = t;
    return new TRirBlend(this, r);
}

void TRirCanvas::EndBlending(TRirBlend* blend)
{
    // Blends with the stored transparency, then deletes blend; the caller owns blend until this
    // call and must not use it after. Null does nothing.
    if (!blend)
        return;
    blend->DoBlend(BlendTransparency);
    delete blend;
}

// Draws width nested frames, top and left in top, bottom and right in bottom. rect shrinks by one
// pixel each ring and comes back inset by width on each side: width 2 turns (0,0,10,10) into
// (2,2,8,8).
void TRirCanvas::Frame3D(TRect& rect, TColor top, TColor bottom, int width)
{
    Pen->SetWidth(1);
    Pen->SetStyle(psSolid);
    // Moves right and bottom onto the last pixel inside the rectangle; the matching increments at
    // the end undo this step.
    --rect.Bottom;
    --rect.Right;
    while (width > 0) {
        --width;
        Pen->SetColor(top);
        const TPoint topLeft[3] = {{rect.Left, rect.Bottom}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        // Polyline takes the last index, so 2 draws the three points given.
        Polyline(topLeft, 2);
        Pen->SetColor(bottom);
        const TPoint bottomRight[3]
            = {{rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left - 1, rect.Bottom}};
        Polyline(bottomRight, 2);
        InflateRect(rect, -1, -1);
    }
    ++rect.Bottom;
    ++rect.Right;
}

// ---------------------------------------------------------------------------------------------------
// Clipping.

void RirSaveClip(HDC dc)
{
    // GetClipRgn gives 1 only when a clip exists; then it is copied into the shared region for
    // RirUnClipDC.
    if (dc)
        HadClipRegion = dc->GetClipRgn(SharedClipRegion()) == 1;
}

// Intersects region with the current clip after saving it. region is deleted in every case, even
// without a context, so the caller gives it up.
void RirSelectClipRegion(HDC dc, HRGN region)
{
    if (!region)
        return;
    if (dc) {
        RirSaveClip(dc);
        dc->ExtSelectClipRgn(region, RGN_AND);
    }
    DeleteGdiObject(region);
}

// Only one level is saved: a second clip before this call overwrites the saved clip with the first
// clip already applied.
void RirUnClipDC(HDC dc)
{
    if (dc) {
        if (HadClipRegion)
            dc->SelectClipRgn(SharedClipRegion());
        else
            dc->SelectClipRgn(nullptr);
    }
    HadClipRegion = false;
}

namespace {
// The rectangle's corners in device units, for a region.
TRect DeviceRect(HDC dc, const TRect& r)
{
    TPoint corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    // Regions are in device units, while the rectangle comes in the canvas's logical units.
    if (dc)
        dc->LPtoDP(corners, 2);
    return TRect(corners[0], corners[1]);
}
} // namespace

void ClipCanvas(TCanvas* canvas, const TRect& r)
{
    HDC dc = canvas->Handle();
    const TRect d = DeviceRect(dc, r);
    RirSelectClipRegion(dc, TGdiRegion::CreateRect(d.Left, d.Top, d.Right, d.Bottom));
}

void UnClipCanvas(TCanvas* canvas)
{
    RirUnClipDC(canvas->Handle());
}

void TRirCanvas::ClipRectangle(const TRect& r, int size)
{
    HDC dc = GetHandle();
    const TRect d = DeviceRect(dc, r);
    RirSelectClipRegion(dc, TGdiRegion::CreateRoundRect(d.Left, d.Top, d.Right, d.Bottom, size, size));
}

void TRirCanvas::ClipEllipse(const TRect& r, bool inverted)
{
    HDC dc = GetHandle();
    const TRect d = DeviceRect(dc, r);
    HRGN region = TGdiRegion::CreateElliptic(d.Left, d.Top, d.Right, d.Bottom);
    // Inverted clipping XORs the ellipse into the current clip without saving the clip first, then
    // deletes the region.
    if (!inverted) {
        RirSelectClipRegion(dc, region);
    } else {
        if (dc)
            dc->ExtSelectClipRgn(region, RGN_XOR);
        DeleteGdiObject(region);
    }
}

void TRirCanvas::ClipPolygon(const TPoint* points, int /*high*/, int count)
{
    if (!points || count <= 0)
        return;
    // A converted copy: the caller goes on drawing with its points in logical units.
    TPointArray device(points, points + count);
    HDC dc = GetHandle();
    if (dc)
        dc->LPtoDP(device.data(), count);
    // ALTERNATE fill decides which areas of a self-crossing polygon are inside the clip.
    RirSelectClipRegion(dc, TGdiRegion::CreatePolygon(device.data(), count, ALTERNATE));
}

void ClipEllipse(TRirCanvas* canvas, const TRect& r)
{
    canvas->ClipEllipse(r, false);
}
void ClipRoundRectangle(TRirCanvas* canvas, const TRect& r, int size)
{
    canvas->ClipRectangle(r, size);
}
void ClipPolygon(TRirCanvas* canvas, const TPoint* points, int high, int count)
{
    canvas->ClipPolygon(points, high, count);
}

// ---------------------------------------------------------------------------------------------------
// Convex hull.

namespace {
// Hoare quicksort of keys in ascending order, with points swapped alongside so each point keeps
// its key.
void SortByKey(TPointArray& points, std::vector<float>& keys, int l, int r)
{
    while (l < r) {
        int i = l;
        int j = r;
        const float pivot = keys[(l + r) / 2];
        while (i <= j) {
            while (keys[i] < pivot)
                ++i;
            while (keys[j] > pivot)
                --j;
            if (i <= j) {
                std::swap(keys[i], keys[j]);
                std::swap(points[i], points[j]);
                ++i;
                --j;
            }
        }
        // Recurse into the smaller part, loop on the larger: the depth stays logarithmic.
        if (j - l < r - i) {
            SortByKey(points, keys, l, j);
            l = i;
        } else {
            SortByKey(points, keys, i, r);
            r = j;
        }
    }
}
} // namespace

// Works in place: on success p holds the hull points in scan order with the pivot appended last.
// Three points come back unchanged as a hull; fewer give false.
bool TRirCanvas::ConvexHull(TPointArray& p)
{
    if (p.size() == 3)
        return true;
    if (p.size() < 3)
        return false;
    // The pivot is the topmost point, the rightmost among equals. The search starts at the first
    // point itself, so that coordinates beyond any fixed start value are found too.
    std::size_t pivotIndex = 0;
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (p[i].Y < p[pivotIndex].Y || (p[i].Y == p[pivotIndex].Y && p[i].X > p[pivotIndex].X))
            pivotIndex = i;
    }
    const TPoint pivot = p[pivotIndex];
    // Removes the pivot by moving the last point into its slot; order does not matter before
    // sorting.
    p[pivotIndex] = p.back();
    p.pop_back();

    std::vector<float> keys(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        const double dx = static_cast<double>(pivot.X) - p[i].X;
        const double dy = static_cast<double>(pivot.Y) - p[i].Y;
        const double d = std::hypot(dx, dy);
        // Key is the horizontal part of the unit vector from the point to the pivot, so sorting
        // orders points by direction around the pivot; a duplicate of the pivot gets key 0.
        keys[i] = d == 0 ? 0.0f : static_cast<float>(dx / d);
    }
    SortByKey(p, keys, 0, static_cast<int>(p.size()) - 1);

    std::size_t i = 1;
    while (i < p.size()) {
        // A deletion at index 1 steps back to the first point, which has no predecessor.
        if (i == 0) {
            ++i;
            continue;
        }
        const TPoint& prev = p[i - 1];
        // The last point checks against the pivot, which closes the scan.
        const TPoint& next = i + 1 < p.size() ? p[i + 1] : pivot;
        const std::int64_t cross
            = (static_cast<std::int64_t>(prev.X) - p[i].X) * (static_cast<std::int64_t>(next.Y) - p[i].Y)
            - (static_cast<std::int64_t>(next.X) - p[i].X) * (static_cast<std::int64_t>(prev.Y) - p[i].Y);
        // Negative cross keeps p[i] and moves on; zero or positive removes it and steps back to
        // recheck the earlier point with its new neighbour, so collinear points are dropped.
        if (cross < 0) {
            ++i;
        } else {
            p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
            --i;
        }
    }
    p.push_back(pivot);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// The abstract 3-D canvas.

void TCanvas3D::Assign(TCanvas3D* source)
{
    if (source)
        SetMonochrome(source->GetMonochrome());
}

// A nesting count: rotation is disabled by the outermost begin and enabled again only when the
// matching outermost end brings the count back to zero.
void TCanvas3D::FrontPlaneBegin()
{
    if (FrontPlaneNesting == 0)
        DisableRotation();
    ++FrontPlaneNesting;
}

void TCanvas3D::FrontPlaneEnd()
{
    --FrontPlaneNesting;
    if (FrontPlaneNesting == 0)
        EnableRotation();
}

TPoint TCanvas3D::Calculate3DPosition(const TPoint& p, int z)
{
    return Calculate3DPosition(p.X, p.Y, z);
}
TPoint TCanvas3D::Calculate3DPosition(const TPoint3D& p)
{
    return Calculate3DPosition(p.X, p.Y, p.Z);
}

TRect TCanvas3D::CalcRect3D(const TRect& r, int z)
{
    return TRect(Calculate3DPosition(r.Left, r.Top, z), Calculate3DPosition(r.Right, r.Bottom, z));
}

TFourPoints TCanvas3D::FourPointsFromRect(const TRect& r, int z)
{
    return TFourPoints {Calculate3DPosition(r.Left, r.Top, z), Calculate3DPosition(r.Right, r.Top, z),
        Calculate3DPosition(r.Right, r.Bottom, z), Calculate3DPosition(r.Left, r.Bottom, z)};
}

TRect TCanvas3D::RectFromRectZ(const TRect& r, int z)
{
    const TFourPoints p = FourPointsFromRect(r, z);
    // Bounds of the four projected corners, with the extra pixel on right and bottom that
    // RectFromPolygon adds.
    return RectFromPolygon(p.data(), 3, 4);
}

void TCanvas3D::Cube(const TRect& r, int z0, int z1, bool darkSides)
{
    Cube(r.Left, r.Right, r.Top, r.Bottom, z0, z1, darkSides);
}

void TCanvas3D::LineWithZ(const TPoint& p0, const TPoint& p1, int z)
{
    LineWithZ(p0.X, p0.Y, p1.X, p1.Y, z);
}
void TCanvas3D::MoveTo3D(const TPoint3D& p)
{
    MoveTo3D(p.X, p.Y, p.Z);
}
void TCanvas3D::LineTo3D(const TPoint3D& p)
{
    LineTo3D(p.X, p.Y, p.Z);
}
void TCanvas3D::PlaneWithZ(const TPoint* p, int z)
{
    PlaneWithZ(p[0], p[1], p[2], p[3], z);
}
void TCanvas3D::Rectangle(const TRect& r, int z)
{
    RectangleWithZ(r, z);
}

void TCanvas3D::Rectangle(int left, int top, int right, int bottom, int z)
{
    RectangleWithZ(TRect(left, top, right, bottom), z);
}

// angle is multiplied by RirPiStep before sin and cos. Points run over 64 steps of t from 0 to 2π
// in 63 parts, so the last point equals the first and the outline closes.
void TCanvas3D::RotatedEllipse(int left, int top, int right, int bottom, int z, double angle)
{
    const double xc = (static_cast<double>(left) + right) * 0.5;
    const double yc = (static_cast<double>(top) + bottom) * 0.5;
    const double xr = xc - left;
    const double yr = yc - top;
    const double sa = std::sin(angle * RirPiStep);
    const double ca = std::cos(angle * RirPiStep);
    TPoint points[64];
    for (int i = 0; i < 64; ++i) {
        const double t = i * 2 * M_PI / 63;
        const double px = xr * std::sin(t);
        const double py = yr * std::cos(t);
        points[i] = TPoint(RirRoundPixel(xc + ca * px + sa * py), RirRoundPixel(yc - sa * px + ca * py));
    }
    // The fill is a fan of 63 triangles from the centre, drawn with the pen cleared so the seams
    // between triangles stay invisible; the saved pen style is restored after.
    if (Brush->Style() != bsClear) {
        const TPenStyle saved = Pen->Style();
        Pen->SetStyle(psClear);
        const TPoint centre(RirRoundPixel(xc), RirRoundPixel(yc));
        for (int i = 0; i < 63; ++i) {
            const TPoint triangle[3] = {centre, points[i], points[i + 1]};
            PolygonWithZ(triangle, 2, z);
        }
        Pen->SetStyle(saved);
    }
    // The outline passes 63 as the last index, covering all 64 points.
    if (Pen->Style() != psClear)
        Polyline(points, 63, z);
}

// Draws graphic as one projected quadrilateral per pixel at depth z. An empty graphic does
// nothing; a bitmap is switched to 24 bits in place, and anything else is copied into a temporary
// 24-bit bitmap.
void TCanvas3D::StretchDraw(const TRect& rect, TGraphic* graphic, int z)
{
    if (!graphic || graphic->Empty() || graphic->Width() < 1 || graphic->Height() < 1)
        return;
    Pen->SetStyle(psClear);
    std::unique_ptr<TBitmap> temporary;
    TBitmap* bitmap = dynamic_cast<TBitmap*>(graphic);
    if (bitmap) {
        bitmap->SetPixelFormat(pf24bit);
    } else {
        temporary = std::make_unique<TBitmap>();
        temporary->SetPixelFormat(pf24bit);
        temporary->SetIgnorePalette(true);
        temporary->Assign(graphic);
        temporary->SetPixelFormat(pf24bit);
        bitmap = temporary.get();
    }
    const int w = bitmap->Width();
    const int h = bitmap->Height();
    if (w < 1 || h < 1)
        return;
    // Pixel edges come from rounding the running product, not adding a rounded step, so the cells
    // tile rect without gaps: 10 pixels wide over 4 columns gives dx 2.5.
    const double dx = static_cast<double>(rect.Right - rect.Left) / w;
    const double dy = static_cast<double>(rect.Bottom - rect.Top) / h;

    // Copy the pixels first: drawing on the canvas may invalidate a bitmap's scan lines.
    const int stride = bitmap->BytesPerScanLine();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * h);
    for (int r = 0; r < h; ++r)
        std::copy_n(bitmap->ScanLine(r), stride, pixels.data() + static_cast<std::size_t>(r) * stride);

    HDC dc = GetHandle();
    const bool useDCBrush = RirSetDCBrushColor != nullptr && dc != nullptr;
    if (useDCBrush)
        dc->SelectBrush(TGdiBrush::Stock(DC_BRUSH));

    int y0 = rect.Top;
    for (int r = 0; r < h; ++r) {
        const int y1 = rect.Top + RirRoundPixel((r + 1) * dy);
        int x0 = rect.Left;
        TPoint p[4];
        p[0] = Calculate3DPosition(x0, y0, z);
        p[3] = Calculate3DPosition(x0, y1, z);
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(r) * stride;
        for (int c = 0; c < w; ++c) {
            const int x1 = rect.Left + RirRoundPixel((c + 1) * dx);
            p[1] = Calculate3DPosition(x1, y0, z);
            p[2] = Calculate3DPosition(x1, y1, z);
            const std::uint8_t* px = row + 3 * c;
            // 24-bit rows store blue, green, red, so the bytes are reversed into the colour.
            const TColor color = RGB(px[2], px[1], px[0]);
            if (useDCBrush) {
                RirSetDCBrushColor(dc, color);
                // The direct context call takes a count of 4; the canvas Polygon below takes the
                // last index 3.
                dc->Polygon(p, 4);
            } else {
                Brush->SetColor(color);
                Polygon(p, 3);
            }
            x0 = x1;
            // The right edge of this cell becomes the left edge of the next, so each projected
            // point is computed only once per row.
            p[0] = p[1];
            p[3] = p[2];
        }
        y0 = y1;
    }
    // The canvas brush goes back on the context for the next fill.
    if (useDCBrush)
        dc->SelectBrush(Brush->Handle());
}

// ---------------------------------------------------------------------------------------------------
// Smooth stretching.

namespace {
float TriangleFilter(float x)
{
    x = std::fabs(x);
    // Triangle filter: weight 1 at the centre falling to 0 at distance 1, used with support 1.
    return x < 1.0f ? 1.0f - x : 0.0f;
}

float Sinc(float y)
{
    return std::sin(y) / y;
}

// Lanczos filter with three lobes: nonzero only under distance 3, with negative lobes that
// ClampSum later limits.
float LanczosFilter(float x)
{
    x = std::fabs(x);
    if (x == 0.0f)
        return 1.0f;
    if (x < 3.0f)
        return Sinc(static_cast<float>(M_PI) * x) * Sinc(static_cast<float>(M_PI) * x / 3.0f);
    return 0.0f;
}

// One source pixel's share in a destination pixel; weights are fixed point, 1000 meaning a full
// share.
struct Contributor {
    int Pixel;
    int Weight;
};
using ContributorList = std::vector<Contributor>;

// Mirrors an index into 0..size-1; indices that one mirror does not bring back are clamped.
int MirrorIndex(int j, int size)
{
    // Example with size 5: -2 becomes 2, 5 becomes 4, 6 becomes 3. An index such as -7 mirrors to
    // 7 and is then clamped to 4.
    if (j < 0)
        j = -j;
    else if (j >= size)
        j = 2 * size - 1 - j;
    return std::clamp(j, 0, size - 1);
}

// Gives, for each destination index, the source pixels within the filter's reach and their
// weights. Upscaling example, triangle filter, 3 source and 5 destination pixels: scale 2,
// destination 1 centres at 0.5 and takes 500 from source 0 and 500 from source 1.
std::vector<ContributorList> Contributors(int destSize, int sourceSize, float (*filter)(float), float support)
{
    // The (n - 1) form maps first and last pixels onto each other; with one pixel on either side it
    // would divide by zero or give scale 0, so the plain ratio serves there.
    const float scale = sourceSize == 1 || destSize == 1
        ? static_cast<float>(destSize) / sourceSize
        : static_cast<float>(destSize - 1) / (sourceSize - 1);
    std::vector<ContributorList> lists(static_cast<std::size_t>(destSize));
    for (int i = 0; i < destSize; ++i) {
        ContributorList& list = lists[static_cast<std::size_t>(i)];
        const float centre = i / scale;
        // When shrinking, the filter is widened by 1/scale and the weights multiplied by scale so
        // they still add up near 1000: 5 to 2 pixels gives scale 0.25 and reach 4 for the triangle
        // filter.
        if (scale < 1.0f) {
            const float width = support / scale;
            list.reserve(static_cast<std::size_t>(2 * width + 1));
            for (int j = static_cast<int>(std::floor(centre - width));
                 j <= static_cast<int>(std::ceil(centre + width)); ++j) {
                const int weight = RirRoundPixel(filter((centre - j) * scale) * 1000.0f * scale);
                // Zero weights are left out, so each list holds only pixels that change the
                // result.
                if (weight != 0)
                    list.push_back({MirrorIndex(j, sourceSize), weight});
            }
        } else {
            list.reserve(static_cast<std::size_t>(2 * support + 1));
            for (int j = static_cast<int>(std::floor(centre - support));
                 j <= static_cast<int>(std::ceil(centre + support)); ++j) {
                const int weight = RirRoundPixel(filter(centre - j) * 1000.0f);
                if (weight != 0)
                    list.push_back({MirrorIndex(j, sourceSize), weight});
            }
        }
    }
    return lists;
}

// Turns a weighted sum back into a byte: above 255000 gives 255, negative sums from Lanczos lobes
// give 0, otherwise the sum is divided by 1000 and truncated.
std::uint8_t ClampSum(int sum)
{
    if (sum > 255000)
        return 255;
    if (sum < 0)
        return 0;
    return static_cast<std::uint8_t>(sum / 1000);
}

// Filters horizontally into a packed buffer and then vertically into dest, so each pass needs only
// one set of weight lists. Sizes are read before the 24-bit switch; an empty source or destination
// throws.
void Resample(TBitmap* source, TBitmap* dest, float (*filter)(float), float support)
{
    if (!source || !dest)
        return;
    const int sw = source->Width();
    const int sh = source->Height();
    const int dw = dest->Width();
    const int dh = dest->Height();
    if (sw < 1 || sh < 1)
        throw ChartException("SmoothStretch: Source bitmap too small");
    if (dw < 1 || dh < 1)
        throw ChartException("SmoothStretch: Destination bitmap too small");
    source->SetPixelFormat(pf24bit);
    dest->SetPixelFormat(pf24bit);

    // Horizontal pass into a work buffer dw wide and sh high.
    std::vector<std::uint8_t> work(static_cast<std::size_t>(dw) * sh * 3);
    {
        const auto lists = Contributors(dw, sw, filter, support);
        for (int y = 0; y < sh; ++y) {
            const std::uint8_t* row = source->ScanLine(y);
            // The work buffer has no row padding: a row is exactly 3 * dw bytes, unlike bitmap
            // scan lines.
            std::uint8_t* out = work.data() + static_cast<std::size_t>(y) * dw * 3;
            for (int i = 0; i < dw; ++i) {
                int b = 0, g = 0, r = 0;
                for (const Contributor& c : lists[static_cast<std::size_t>(i)]) {
                    const std::uint8_t* px = row + 3 * c.Pixel;
                    b += px[0] * c.Weight;
                    g += px[1] * c.Weight;
                    r += px[2] * c.Weight;
                }
                out[3 * i] = ClampSum(b);
                out[3 * i + 1] = ClampSum(g);
                out[3 * i + 2] = ClampSum(r);
            }
        }
    }
    // Vertical pass into the destination.
    const auto lists = Contributors(dh, sh, filter, support);
    for (int k = 0; k < dh; ++k) {
        std::uint8_t* out = dest->ScanLine(k);
        const ContributorList& list = lists[static_cast<std::size_t>(k)];
        for (int i = 0; i < dw; ++i) {
            int b = 0, g = 0, r = 0;
            for (const Contributor& c : list) {
                // c.Pixel is a source row here, so the byte comes from that row of the work buffer
                // at column i.
                const std::uint8_t* px = work.data() + (static_cast<std::size_t>(c.Pixel) * dw + i) * 3;
                b += px[0] * c.Weight;
                g += px[1] * c.Weight;
                r += px[2] * c.Weight;
            }
            out[3 * i] = ClampSum(b);
            out[3 * i + 1] = ClampSum(g);
            out[3 * i + 2] = ClampSum(r);
        }
    }
    // Marks dest changed after its scan lines were written directly.
    dest->SetModified(true);
}
} // namespace

void SmoothStretch(TBitmap* source, TBitmap* dest, TSmoothStretchOption option)
{
    // Best performance uses the triangle filter with reach 1; any other option uses Lanczos with
    // reach 3.
    if (option == ssBestPerformance)
        Resample(source, dest, &TriangleFilter, 1.0f);
    else
        Resample(source, dest, &LanczosFilter, 3.0f);
}
