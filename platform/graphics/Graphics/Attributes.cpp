// Colours, the published property tables, pens, brushes and fonts.

#include "platform/graphics/Graphics.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/JpegImage.h"
#include "platform/graphics/Metafile.h"
#include "platform/graphics/QtBridge.h"

#include <QBuffer>
#include <QByteArray>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------------
// Colours.

namespace {
// The classic default colours of the desktop, by system colour index.
constexpr TColor SystemColors[] = {
    RGB(212, 208, 200), // 0 scroll bar
    RGB(58, 110, 165), // 1 desktop
    RGB(10, 36, 106), // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(212, 208, 200), // 4 menu
    RGB(255, 255, 255), // 5 window
    RGB(0, 0, 0), // 6 window frame
    RGB(0, 0, 0), // 7 menu text
    RGB(0, 0, 0), // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(212, 208, 200), // 10 active border
    RGB(212, 208, 200), // 11 inactive border
    RGB(128, 128, 128), // 12 application work space
    RGB(10, 36, 106), // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(212, 208, 200), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 gray text
    RGB(0, 0, 0), // 18 button text
    RGB(212, 208, 200), // 19 inactive caption text
    RGB(255, 255, 255), // 20 button highlight
    RGB(64, 64, 64), // 21 3-D dark shadow
    RGB(212, 208, 200), // 22 3-D light
    RGB(0, 0, 0), // 23 info text
    RGB(255, 255, 225), // 24 info background
    RGB(181, 181, 181), // 25 (unused)
    RGB(0, 0, 128), // 26 hot light
    RGB(166, 202, 240), // 27 gradient active caption
    RGB(192, 192, 192), // 28 gradient inactive caption
    RGB(49, 106, 197), // 29 menu highlight
    RGB(236, 233, 216), // 30 menu bar
};
} // namespace

// Any index outside the table falls back to black. For example, -1 or 31 gives clBlack, and 15
// gives RGB(212, 208, 200).
TColor SystemColor(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(SystemColors)))
        return clBlack;
    return SystemColors[index];
}

// A negative colour holds a system colour index in its low byte, which is looked up in the desktop
// table. A colour whose low byte is 13 becomes RGB(10, 36, 106). Non-negative colours are already
// plain RGB values and pass through unchanged.
TColor ColorToRGB(TColor color)
{
    if (color < 0)
        return SystemColor(color & 0xFF);
    return color;
}

// The codes follow the order of PenModeNames below, so a pen mode's ordinal indexes both tables.
// Ordinals outside 0..15 are clamped to the nearest end rather than read past the array.
int PenModeToRop2(TPenMode mode)
{
    static constexpr int codes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
        R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN,
        R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
    return codes[std::clamp(static_cast<int>(mode), 0, 15)];
}

AnsiString MapFontFaceName(const AnsiString& name)
{
    struct Face {
        const char* from;
        const char* to;
    };
    // The faces the program names, and the installed metric-compatible faces that stand in for them.
    static constexpr Face faces[] = {
        {"Arial", "Liberation Sans"},
        {"Helvetica", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Times", "Liberation Serif"},
        {"Courier", "Liberation Mono"},
        {"Courier New", "Liberation Mono"},
        {"Tahoma", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},
        {"MS Sans Serif", "DejaVu Sans"},
        {"Microsoft Sans Serif", "DejaVu Sans"},
        {"Lucida Sans Unicode", "DejaVu Sans"},
        {"System", "DejaVu Sans"},
    };
    // An empty name still gets a usable face rather than an empty request.
    if (name.IsEmpty())
        return "DejaVu Sans";
    // Matching ignores case, so "arial" and "ARIAL" both map. Because "Courier" and "Courier New"
    // are separate entries, only an exact (case-insensitive) name matches.
    for (const Face& f : faces)
        if (name.CompareIC(f.from) == 0)
            return f.to;
    return name;
}

// Computes a*b/c with the product held in 64 bits, so a*b may exceed int. A zero divisor returns
// -1 instead of dividing.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Halves round away from zero.
    long long p = static_cast<long long>(a) * b;
    // The magnitude of c is used so that the rounding offset keeps the sign of the product even
    // when c is negative.
    long long half = (c > 0 ? c : -c) / 2;
    // For example, MulDiv(7, 1, 2) gives (7+1)/2 = 4 and MulDiv(-7, 1, 2) gives (-7-1)/2 = -4.
    // MulDiv(7, 1, -2) gives (7+1)/-2 = -4.
    long long q = (p + (p >= 0 ? half : -half)) / c;
    return static_cast<int>(q);
}

// ---------------------------------------------------------------------------------------------------
// Published property tables.

namespace {
// Each names table lists the identifiers in the enum's ordinal order, and the count passed to
// TEnumInfo matches the number of names. Streaming relies on both, and the handle builders index
// parallel arrays by the same ordinals.
const char* const PenStyleNames[]
    = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"};
const TEnumInfo PenStyleInfo {PenStyleNames, 7};
const char* const PenModeNames[]
    = {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot", "pmMaskPenNot",
        "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor", "pmNotXor"};
const TEnumInfo PenModeInfo {PenModeNames, 16};
const char* const BrushStyleNames[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
    "bsBDiagonal", "bsCross", "bsDiagCross"};
const TEnumInfo BrushStyleInfo {BrushStyleNames, 8};
const char* const FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const TEnumInfo FontStyleInfo {FontStyleNames, 4};
const char* const FontPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
const TEnumInfo FontPitchInfo {FontPitchNames, 3};

// Maps colour values to identifiers, so published colour properties can be read and written by
// name. It covers both plain RGB constants and system colours, as well as clNone and clDefault.
const TIdentMapEntry ColorEntries[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};
const TIdentMap ColorIdents {ColorEntries, static_cast<int>(std::size(ColorEntries))};
} // namespace

const TIdentMap& ColorIdentMap()
{
    return ColorIdents;
}

// Every pen, brush and font reports attribute changes through OnChange. A canvas using the object
// can then react.
KELVANOR_CLASS_IMPL(TGraphicsObject)

void TGraphicsObject::Changed()
{
    OnChange(this);
}

// ---------------------------------------------------------------------------------------------------
// Pen.

KELVANOR_PUBLISHED(TPen)
{
    // Defaults mark the values that need not be stored. Pen mode is published but is not part of
    // the device pen built by Handle.
    p.IdentProperty("Color", &TPen::Color, &TPen::SetColor, &ColorIdents).Default(clBlack);
    p.Property("Mode", &TPen::Mode, &TPen::SetMode, &PenModeInfo).Default(pmCopy);
    p.Property("Style", &TPen::Style, &TPen::SetStyle, &PenStyleInfo).Default(psSolid);
    p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

TPen::TPen() = default;
TPen::~TPen() = default;

// Any attribute that shapes the device pen drops the cached handle, so the next Handle() call
// builds a new one, and then listeners are told.
void TPen::Modified()
{
    handle_.reset();
    Changed();
}

void TPen::SetColor(TColor value)
{
    if (color_ != value) {
        color_ = value;
        Modified();
    }
}

void TPen::SetWidth(int value)
{
    // Negative widths are ignored and the old width stays.
    if (value >= 0 && width_ != value) {
        width_ = value;
        Modified();
    }
}

void TPen::SetStyle(TPenStyle value)
{
    if (style_ != value) {
        style_ = value;
        Modified();
    }
}

void TPen::SetMode(TPenMode value)
{
    if (mode_ != value) {
        mode_ = value;
        Modified();
    }
}

// The pen handle is built lazily from the attributes and cached until a setter or Assign discards
// it. Mode is not passed, so changing it only rebuilds.
HPEN TPen::Handle() const
{
    if (!handle_) {
        // Indexed by the pen style ordinal, in the order of PenStyleNames.
        static constexpr int styles[]
            = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        handle_.reset(TGdiPen::Create(styles[style_], width_, color_));
    }
    return handle_.get();
}

// Adopts an existing pen and reads its attributes back into the fields. Those fields are set
// directly, not through the setters, so the adopted handle is not discarded. A null pen, or the
// pen already held, is ignored.
void TPen::SetHandle(HPEN pen)
{
    if (!pen || pen == handle_.get())
        return;
    // A non-stock pen becomes owned by this object. A stock pen is copied instead, so the pen this
    // object owns is always one it may delete.
    handle_.reset(pen->IsStock() ? new TGdiPen(*pen) : pen);
    color_ = pen->Color;
    width_ = pen->Width;
    // Styles with no matching pen style fold into psSolid. Alternate dots are shown as psDot.
    switch (pen->Style & PS_STYLE_MASK) {
    case PS_DASH: style_ = psDash; break;
    case PS_DOT:
    case PS_ALTERNATE: style_ = psDot; break;
    case PS_DASHDOT: style_ = psDashDot; break;
    case PS_DASHDOTDOT: style_ = psDashDotDot; break;
    case PS_NULL: style_ = psClear; break;
    case PS_INSIDEFRAME: style_ = psInsideFrame; break;
    default: style_ = psSolid; break;
    }
    Changed();
}

// Copying the handle as well keeps a pen adopted through SetHandle, whose look the four fields
// cannot fully express.
void TPen::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TPen*>(source)) {
        color_ = other->color_;
        width_ = other->width_;
        style_ = other->style_;
        mode_ = other->mode_;
        // A pen made elsewhere (geometric, alternate dots) travels with the attributes.
        handle_.reset(other->handle_ ? new TGdiPen(*other->handle_) : nullptr);
        Changed();
        return;
    }
    // Sources that are not pens go to the base class.
    inherited::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Brush.

KELVANOR_PUBLISHED(TBrush)
{
    // Brush colour defaults to white and style to solid. The pattern bitmap is not published.
    p.IdentProperty("Color", &TBrush::Color, &TBrush::SetColor, &ColorIdents).Default(clWhite);
    p.Property("Style", &TBrush::Style, &TBrush::SetStyle, &BrushStyleInfo).Default(bsSolid);
}

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Modified()
{
    handle_.reset();
    Changed();
}

void TBrush::SetColor(TColor value)
{
    if (color_ != value) {
        color_ = value;
        Modified();
    }
}

void TBrush::SetStyle(TBrushStyle value)
{
    if (style_ != value) {
        style_ = value;
        Modified();
    }
}

// Stores the pointer without any ownership and without an equality check, so every call discards
// the handle and notifies.
void TBrush::SetBitmap(TBitmap* value)
{
    bitmap_ = value;
    Modified();
}

// A non-empty pattern bitmap takes precedence over style and colour. After that, solid, clear and
// hatched styles each get their own kind of device brush.
HBRUSH TBrush::Handle() const
{
    if (!handle_) {
        if (bitmap_ && !bitmap_->Empty()) {
            handle_.reset(TGdiBrush::CreatePattern(bitmap_));
        } else if (style_ == bsSolid) {
            handle_.reset(TGdiBrush::CreateSolid(color_));
        } else if (style_ == bsClear) {
            TLogBrush lb;
            lb.Style = BS_NULL;
            handle_.reset(TGdiBrush::CreateIndirect(lb));
        } else {
            // Hatch styles follow bsHorizontal in enum order, so bsHorizontal maps to hatch 0 and
            // bsDiagCross to hatch 5.
            handle_.reset(TGdiBrush::CreateHatch(style_ - bsHorizontal, color_));
        }
    }
    return handle_.get();
}

// Adopts a brush and derives colour and style from it, in the same way as TPen::SetHandle.
void TBrush::SetHandle(HBRUSH brush)
{
    if (brush == handle_.get())
        return;
    // A null brush drops the cached handle but keeps colour and style. The next Handle() call
    // therefore rebuilds from the attributes.
    if (!brush) {
        handle_.reset();
        Changed();
        return;
    }
    handle_.reset(brush->IsStock() ? new TGdiBrush(*brush) : brush);
    color_ = brush->Color;
    // This inverts the hatch mapping in Handle. Any style other than null or hatched is read as
    // solid.
    style_ = brush->Style == BS_NULL ? bsClear
        : brush->Style == BS_HATCHED ? static_cast<TBrushStyle>(bsHorizontal + brush->Hatch)
                                     : bsSolid;
    Changed();
}

void TBrush::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TBrush*>(source)) {
        color_ = other->color_;
        style_ = other->style_;
        bitmap_ = other->bitmap_;
        // The pattern bitmap pointer is shared with the source, not duplicated.
        handle_.reset(other->handle_ ? new TGdiBrush(*other->handle_) : nullptr);
        Changed();
        return;
    }
    inherited::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Font.

KELVANOR_PUBLISHED(TFont)
{
    // Height is the stored size measure. Size is derived from Height and pixelsPerInch_, so it is
    // marked not stored to avoid writing the same value twice.
    p.Property("Charset", &TFont::Charset, &TFont::SetCharset).Default(DEFAULT_CHARSET);
    p.IdentProperty("Color", &TFont::Color, &TFont::SetColor, &ColorIdents).Default(clWindowText);
    p.Property("Height", &TFont::Height, &TFont::SetHeight).NoDefault();
    p.Property("Name", &TFont::Name, &TFont::SetName);
    p.Property("Pitch", &TFont::Pitch, &TFont::SetPitch, &FontPitchInfo).Default(fpDefault);
    p.Property("Size", &TFont::Size, &TFont::SetSize).Stored(false);
    p.Property("Style", &TFont::Style, &TFont::SetStyle, &FontStyleInfo).Default(TFontStyles());
}

TFont::TFont() = default;
TFont::~TFont() = default;

void TFont::Modified()
{
    handle_.reset();
    Changed();
}

void TFont::SetColor(TColor value)
{
    if (color_ != value) {
        color_ = value;
        Changed(); // the colour is not part of the device-context font
    }
}

namespace {

// Clamps to plus or minus MaxFontHeight. Heights from files, or from size arithmetic, can then
// never wrap when narrowed to int.
int SaturatedFontHeight(long long height)
{
    return static_cast<int>(std::clamp<long long>(height, -MaxFontHeight, MaxFontHeight));
}

} // namespace

void TFont::SetHeight(int value)
{
    value = SaturatedFontHeight(value);
    if (height_ != value) {
        height_ = value;
        Modified();
    }
}

// The height is in pixels, and a negative height yields a positive point size. For example, height
// -16 at 96 pixels per inch gives MulDiv(-16, 72, 96), which is (-1152-48)/96 = -12, so the size
// is 12.
int TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

void TFont::SetSize(int value)
{
    // MulDiv's rounding in 64 bits: a size read from a file may lie near the integer limit.
    const long long pixels = -static_cast<long long>(value) * pixelsPerInch_;
    // Adding half of 72 before dividing rounds halves away from zero, as MulDiv does. For example,
    // size 12 at 96 pixels per inch gives pixels -1152, then (-1152-36)/72 = -16.
    SetHeight(SaturatedFontHeight((pixels + (pixels >= 0 ? 36 : -36)) / 72));
}

void TFont::SetName(const AnsiString& value)
{
    // An empty name is ignored, so a font always keeps some face name.
    if (!value.IsEmpty() && name_ != value) {
        name_ = value;
        Modified();
    }
}

void TFont::SetStyle(TFontStyles value)
{
    if (!(style_ == value)) {
        style_ = value;
        Modified();
    }
}

void TFont::SetCharset(TFontCharset value)
{
    if (charset_ != value) {
        charset_ = value;
        Modified();
    }
}

void TFont::SetPitch(TFontPitch value)
{
    if (pitch_ != value) {
        pitch_ = value;
        Modified();
    }
}

void TFont::SetOrientation(int value)
{
    if (orientation_ != value) {
        orientation_ = value;
        Modified();
    }
}

// Only the scale changes. The pixel height stays, so Size() reports a different value afterwards,
// and the handle is kept. Zero and negative values are ignored, which keeps Size() from dividing
// by zero.
void TFont::SetPixelsPerInch(int value)
{
    if (value > 0)
        pixelsPerInch_ = value;
}

// Builds the log font from the fields and caches the handle. Colour is not part of it, which is
// why SetColor only notifies.
HFONT TFont::Handle() const
{
    if (!handle_) {
        TLogFont lf;
        lf.Height = height_;
        lf.Escapement = orientation_;
        lf.Orientation = orientation_;
        // Only two weights are produced: bold or normal.
        lf.Weight = style_.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.Italic = style_.Contains(fsItalic);
        lf.Underline = style_.Contains(fsUnderline);
        lf.StrikeOut = style_.Contains(fsStrikeOut);
        lf.CharSet = charset_;
        lf.PitchAndFamily = pitch_;
        lf.FaceName = name_;
        handle_.reset(TGdiFont::Create(lf));
    }
    return handle_.get();
}

// Adopts a font, with the same ownership rule as pens, and reads its log font back. Colour and
// pitch are left as they were, and intermediate weights below FW_BOLD come out as not bold.
void TFont::SetHandle(HFONT font)
{
    if (!font || font == handle_.get())
        return;
    handle_.reset(font->IsStock() ? new TGdiFont(*font) : font);
    const TLogFont& lf = handle_->LogFont;
    height_ = SaturatedFontHeight(lf.Height);
    name_ = lf.FaceName;
    orientation_ = lf.Escapement;
    charset_ = static_cast<TFontCharset>(lf.CharSet);
    style_ = TFontStyles();
    if (lf.Weight >= FW_BOLD)
        style_ << fsBold;
    if (lf.Italic)
        style_ << fsItalic;
    if (lf.Underline)
        style_ << fsUnderline;
    if (lf.StrikeOut)
        style_ << fsStrikeOut;
    Changed();
}

void TFont::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TFont*>(source)) {
        // Attributes are copied field by field, and the handle is dropped so it is rebuilt from
        // them. When the scales differ, the height is recomputed from the size. For example, a
        // 16-pixel-high font at 96 pixels per inch is size 12, and at 120 pixels per inch that
        // becomes -MulDiv(12, 120, 72), which is -20.
        color_ = other->color_;
        // The height follows the size when the two fonts count pixels differently.
        height_ = other->pixelsPerInch_ == pixelsPerInch_ ? other->height_
                                                          : -MulDiv(other->Size(), pixelsPerInch_, 72);
        name_ = other->name_;
        style_ = other->style_;
        charset_ = other->charset_;
        pitch_ = other->pitch_;
        orientation_ = other->orientation_;
        handle_.reset();
        Changed();
        return;
    }
    inherited::Assign(source);
}
