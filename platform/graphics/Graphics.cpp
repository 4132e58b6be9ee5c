/*
 * Implements the drawing layer: colour and pen-mode helpers, pen, brush and font attribute objects
 * that build device-context handles lazily, a canvas that keeps those attributes selected into its
 * device context, bitmaps with BMP and PNG streaming, and a picture container with a file-format
 * registry. Setting an attribute drops its cached handle and raises OnChange, and the owning
 * canvas reacts by reselecting that attribute at once. A bitmap's canvas draws on the bitmap's Qt
 * image, so the size, format, palette and scan-line operations first release that canvas's device
 * context before the image is touched. TPicture owns one graphic, whose class it chooses by file
 * extension through the registry that InitializeGraphics fills.
 */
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

// Indices outside the table, whether negative or past the last entry (30), give clBlack instead of
// reading past the array.
TColor SystemColor(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(SystemColors)))
        return clBlack;
    return SystemColors[index];
}

// Negative values are system colours, and only their low byte picks the table entry, so a negative
// value whose low byte is 15 yields entry 15. Non-negative values are returned unchanged.
TColor ColorToRGB(TColor color)
{
    if (color < 0)
        return SystemColor(color & 0xFF);
    return color;
}

// The codes follow the same order as PenModeNames, so the enum's position picks the
// raster-operation code. Values outside 0 to 15 are clamped to the first or last entry instead of
// indexing past the table.
int PenModeToRop2(TPenMode mode)
{
    static constexpr int codes[] = {R2_BLACK, R2_WHITE, R2_NOP, R2_NOT, R2_COPYPEN, R2_NOTCOPYPEN,
        R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN, R2_MASKPEN,
        R2_NOTMASKPEN, R2_XORPEN, R2_NOTXORPEN};
    return codes[std::clamp(static_cast<int>(mode), 0, 15)];
}

// Returns the listed substitute for a face name, matched without regard to case. A name that is
// not listed comes back unchanged, and an empty name gets the default sans face.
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
    if (name.IsEmpty())
        return "DejaVu Sans";
    for (const Face& f : faces)
        if (name.CompareIC(f.from) == 0)
            return f.to;
    return name;
}

// Computes a*b/c with a 64-bit product, so the multiplication cannot overflow, and rounds to the
// nearest value; a zero divisor returns -1. For 10*72/96 the product 720 plus half the divisor
// (48) gives 768/96 = 8, and for -10*72/96 it gives (-720-48)/96 = -8.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // Halves round away from zero.
    long long p = static_cast<long long>(a) * b;
    // The magnitude of c is halved so that the bias takes the sign of the product, not the sign of
    // the divisor.
    long long half = (c > 0 ? c : -c) / 2;
    long long q = (p + (p >= 0 ? half : -half)) / c;
    return static_cast<int>(q);
}

// ---------------------------------------------------------------------------------------------------
// Published property tables.

namespace {
// Name tables for the published enum properties. Each TEnumInfo is given its array's length, and
// PenModeNames uses the same order as the codes in PenModeToRop2.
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

// Maps colour constants to the identifiers used by the Color properties of pen, brush and font. It
// covers the named colours, the system colours, clNone and clDefault.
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

// Hands out the same table that the published Color properties use, so other code converts colour
// names in the same way.
const TIdentMap& ColorIdentMap()
{
    return ColorIdents;
}

KELVANOR_CLASS_IMPL(TGraphicsObject)

void TGraphicsObject::Changed()
{
    // Every attribute setter ends here. The object passes itself, so a listener such as the canvas
    // can tell which attribute changed.
    OnChange(this);
}

// ---------------------------------------------------------------------------------------------------
// Pen.

KELVANOR_PUBLISHED(TPen)
{
    // Each line registers a getter and setter pair with its recorded default. The Color property
    // converts through the colour identifier table and the enums through their name tables.
    p.IdentProperty("Color", &TPen::Color, &TPen::SetColor, &ColorIdents).Default(clBlack);
    p.Property("Mode", &TPen::Mode, &TPen::SetMode, &PenModeInfo).Default(pmCopy);
    p.Property("Style", &TPen::Style, &TPen::SetStyle, &PenStyleInfo).Default(psSolid);
    p.Property("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

TPen::TPen() = default;
TPen::~TPen() = default;

// Drops the cached handle so that the next Handle() call builds one from the new attributes, then
// notifies listeners.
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

// Negative widths are ignored and the previous width is kept.
void TPen::SetWidth(int value)
{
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

// The mode is not built into the pen handle; the canvas applies it as a raster operation whenever
// it reselects the pen.
void TPen::SetMode(TPenMode value)
{
    if (mode_ != value) {
        mode_ = value;
        Modified();
    }
}

// Builds the pen lazily from style, width and colour. The style table is indexed by enum position,
// in the same order as PenStyleNames, and the handle stays cached until a setter, SetHandle or
// Assign replaces it.
HPEN TPen::Handle() const
{
    if (!handle_) {
        static constexpr int styles[]
            = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        handle_.reset(TGdiPen::Create(styles[style_], width_, color_));
    }
    return handle_.get();
}

// A stock pen is copied, so the cache never deletes a shared object; any other pen is taken over
// and is deleted with the cache. The attributes are then read back from the pen, and the mode
// keeps its previous value.
void TPen::SetHandle(HPEN pen)
{
    if (!pen || pen == handle_.get())
        return;
    handle_.reset(pen->IsStock() ? new TGdiPen(*pen) : pen);
    color_ = pen->Color;
    width_ = pen->Width;
    // Only the style bits are compared. Alternate dots read back as psDot and any unlisted style
    // reads back as psSolid.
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
    // Calls Changed rather than Modified, because Modified would discard the handle that was just
    // adopted.
    Changed();
}

// Copies all four attributes. If the source has built a handle, it is cloned so that the two pens
// own separate handles.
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
    inherited::Assign(source);
}

// ---------------------------------------------------------------------------------------------------
// Brush.

KELVANOR_PUBLISHED(TBrush)
{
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

// Stores the pointer as given and always rebuilds, even for the same pointer, so changes to the
// bitmap's pixels are picked up by the next Handle().
void TBrush::SetBitmap(TBitmap* value)
{
    bitmap_ = value;
    Modified();
}

// A non-empty pattern bitmap takes precedence over the style. Otherwise the brush is solid, clear
// (a null brush) or a hatch whose index is the style's offset from bsHorizontal.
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
            handle_.reset(TGdiBrush::CreateHatch(style_ - bsHorizontal, color_));
        }
    }
    return handle_.get();
}

// Unlike the pen, this accepts a null handle: it clears the cache so the next Handle() rebuilds
// from the stored attributes. For a hatched brush the style becomes bsHorizontal plus the hatch
// index, the inverse of Handle(), and the bitmap pointer is left untouched.
void TBrush::SetHandle(HBRUSH brush)
{
    if (brush == handle_.get())
        return;
    if (!brush) {
        handle_.reset();
        Changed();
        return;
    }
    handle_.reset(brush->IsStock() ? new TGdiBrush(*brush) : brush);
    color_ = brush->Color;
    style_ = brush->Style == BS_NULL ? bsClear
        : brush->Style == BS_HATCHED ? static_cast<TBrushStyle>(bsHorizontal + brush->Hatch)
                                     : bsSolid;
    Changed();
}

// The bitmap pointer is shared between the two brushes, while any built handle is cloned.
void TBrush::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TBrush*>(source)) {
        color_ = other->color_;
        style_ = other->style_;
        bitmap_ = other->bitmap_;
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
    // Size is marked as not stored because Size() and SetSize() only convert to and from Height
    // using the pixels-per-inch value.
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

void TFont::SetHeight(int value)
{
    if (height_ != value) {
        height_ = value;
        Modified();
    }
}

// Height is negative for a character height in pixels, so the size is its negation scaled from
// pixels to points. Height -16 at 96 pixels per inch gives -(-1152/96) = 12.
int TFont::Size() const
{
    return -MulDiv(height_, 72, pixelsPerInch_);
}

// The inverse conversion: size 12 at 96 pixels per inch gives MulDiv(12, 96, 72) = 16, so the
// height becomes -16.
void TFont::SetSize(int value)
{
    SetHeight(-MulDiv(value, pixelsPerInch_, 72));
}

// Empty names are ignored and leave the current face name in place.
void TFont::SetName(const AnsiString& value)
{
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

// The same angle is used for both the escapement and the orientation of the device font.
void TFont::SetOrientation(int value)
{
    if (orientation_ != value) {
        orientation_ = value;
        Modified();
    }
}

// Changes only the scale used by Size and Assign. The stored height is kept, so the point size
// read back changes instead. Zero or negative values are ignored, which also keeps MulDiv from
// dividing by zero.
void TFont::SetPixelsPerInch(int value)
{
    if (value > 0)
        pixelsPerInch_ = value;
}

// Builds the font from the stored attributes. The weight is only normal or bold, the pitch enum is
// passed on as the pitch-and-family value, and the colour is not included.
HFONT TFont::Handle() const
{
    if (!handle_) {
        TLogFont lf;
        lf.Height = height_;
        lf.Escapement = orientation_;
        lf.Orientation = orientation_;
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

// Adopts a font handle in the same way as TPen::SetHandle, then reads height, face, angle, charset
// and style back from its logical font. Any weight at or above bold counts as bold, while pitch,
// colour and pixels per inch keep their values.
void TFont::SetHandle(HFONT font)
{
    if (!font || font == handle_.get())
        return;
    handle_.reset(font->IsStock() ? new TGdiFont(*font) : font);
    const TLogFont& lf = handle_->LogFont;
    height_ = lf.Height;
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

// The cached handle is dropped rather than cloned, because the height may have been rescaled.
void TFont::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<TFont*>(source)) {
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

// ---------------------------------------------------------------------------------------------------
// Canvas.

KELVANOR_CLASS_IMPL(TCanvas)

TCanvas::TCanvas()
    : pen_(std::make_unique<TPen>())
    , brush_(std::make_unique<TBrush>())
    , font_(std::make_unique<TFont>())
{
    // All three attributes report to AttributeChanged, which reselects the changed attribute into
    // the device context.
    pen_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
    brush_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
    font_->OnChange = TNotifyEvent(this, &TCanvas::AttributeChanged);
}

// Delegates first so that the attribute hooks exist before SetHandle selects the attributes.
TCanvas::TCanvas(HDC dc)
    : TCanvas()
{
    SetHandle(dc);
}

TCanvas::~TCanvas() = default;

void TCanvas::AttributeChanged(TObject* sender)
{
    // Selected at once, so that device-context settings made right after (background mode, mix
    // mode) are not overwritten by a later lazy selection.
    if (!dc_)
        return;
    // Only the sender's bit is cleared, and requiring all attributes then reselects just that one.
    // An unknown sender clears nothing, so Require has nothing to do.
    if (sender == pen_.get())
        selected_ &= ~StatePen;
    else if (sender == brush_.get())
        selected_ &= ~StateBrush;
    else if (sender == font_.get())
        selected_ &= ~StateFont;
    Require(StateAll);
}

// selected_ records which attributes are already in the device context. Only the ones requested in
// what that are missing get selected, and they are marked afterwards; with no device context
// nothing is selected or marked.
void TCanvas::Require(unsigned what)
{
    if (!dc_)
        return;
    unsigned missing = what & ~selected_;
    if (missing & StatePen) {
        dc_->SelectPen(pen_->Handle());
        // The pen mode is applied as the raster operation each time the pen is reselected.
        dc_->SetROP2(PenModeToRop2(pen_->Mode()));
    }
    if (missing & StateBrush) {
        dc_->SelectBrush(brush_->Handle());
        // Background colour and mode follow the brush only when no pattern bitmap is set. Hatched
        // styles leave the background mode as it was.
        if (!brush_->Bitmap()) {
            if (brush_->Style() == bsSolid) {
                dc_->SetBkColor(ColorToRGB(brush_->Color()));
                dc_->SetBkMode(OPAQUE);
            } else if (brush_->Style() == bsClear) {
                dc_->SetBkMode(TRANSPARENT);
            }
        }
    }
    if (missing & StateFont) {
        dc_->SelectFont(font_->Handle());
        // The text colour is set together with the font because the device font carries no colour;
        // system colours are resolved first.
        dc_->SetTextColor(ColorToRGB(font_->Color()));
    }
    selected_ |= missing;
}

// PrepareHandle runs before every access, so a subclass can bring its surface up to date.
// CreateHandle is asked for a context only when none is bound, and no attributes are selected
// here.
HDC TCanvas::RawHandle()
{
    PrepareHandle();
    if (!dc_)
        CreateHandle();
    return dc_;
}

// Returns the device context with pen, brush and font all selected. Every drawing and query method
// goes through here.
HDC TCanvas::Handle()
{
    HDC dc = RawHandle();
    Require(StateAll);
    return dc;
}

// Binding a new context forgets what was selected in the old one and selects all three attributes;
// binding null only clears that state.
void TCanvas::SetHandle(HDC dc)
{
    if (dc_ == dc)
        return;
    dc_ = dc;
    selected_ = 0;
    if (dc_)
        Require(StateAll);
}

// Forgets the selection state, so the next Handle() reselects all three attributes even if they
// are already in place.
void TCanvas::Refresh()
{
    selected_ = 0;
}

// OnChanging fires before each drawing operation and OnChange fires after it.
void TCanvas::Changing()
{
    OnChanging(this);
}
void TCanvas::Changed()
{
    OnChange(this);
}

// Returns CLR_INVALID when no device context can be obtained.
TColor TCanvas::Pixel(int x, int y)
{
    HDC dc = Handle();
    return dc ? dc->GetPixel(x, y) : CLR_INVALID;
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    Changing();
    if (HDC dc = Handle())
        dc->SetPixel(x, y, color);
    Changed();
}

TPoint TCanvas::PenPos()
{
    HDC dc = Handle();
    return dc ? dc->CurrentPosition() : TPoint();
}

void TCanvas::SetPenPos(const TPoint& p)
{
    MoveTo(p.X, p.Y);
}

TRect TCanvas::ClipRect()
{
    TRect r;
    if (HDC dc = Handle())
        dc->ClipBox(r);
    return r;
}

// Wraps a device-context call in OnChanging and OnChange. Both events fire even when no device
// context is available and the call is skipped.
#define KV_CANVAS_DRAW(call)                                                                                 \
    Changing();                                                                                              \
    if (HDC dc = Handle())                                                                                   \
        dc->call;                                                                                            \
    Changed()

// Moving the pen draws nothing, so no change events are raised.
void TCanvas::MoveTo(int x, int y)
{
    if (HDC dc = Handle())
        dc->MoveTo(x, y);
}

void TCanvas::LineTo(int x, int y)
{
    KV_CANVAS_DRAW(LineTo(x, y));
}
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    KV_CANVAS_DRAW(Rectangle(x1, y1, x2, y2));
}
void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    KV_CANVAS_DRAW(RoundRect(x1, y1, x2, y2, x3, y3));
}
void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    KV_CANVAS_DRAW(Ellipse(x1, y1, x2, y2));
}
void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Arc(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Pie(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    KV_CANVAS_DRAW(Chord(x1, y1, x2, y2, x3, y3, x4, y4));
}
void TCanvas::Polygon(const TPoint* points, int count)
{
    KV_CANVAS_DRAW(Polygon(points, count));
}
void TCanvas::Polyline(const TPoint* points, int count)
{
    KV_CANVAS_DRAW(Polyline(points, count));
}
// Both FillRect and FrameRect pass the current brush handle to the call directly, in addition to
// it being selected.
void TCanvas::FillRect(const TRect& r)
{
    KV_CANVAS_DRAW(FillRect(r, brush_->Handle()));
}
void TCanvas::FrameRect(const TRect& r)
{
    KV_CANVAS_DRAW(FrameRect(r, brush_->Handle()));
}

// Draws at the graphic's natural size. A null or empty graphic is skipped and raises no events.
void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    Changing();
    graphic->Draw(this, TRect(x, y, x + graphic->Width(), y + graphic->Height()));
    Changed();
}

// Unlike Draw, an empty graphic is still passed to its own Draw.
void TCanvas::StretchDraw(const TRect& r, TGraphic* graphic)
{
    if (!graphic)
        return;
    Changing();
    graphic->Draw(this, r);
    Changed();
}

// The source's device context is fetched first, so the source selects its attributes before this
// canvas does. When the two rectangles differ in size the copy is stretched, using this canvas's
// copy mode.
void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect)
{
    if (!source)
        return;
    Changing();
    HDC src = source->Handle();
    if (HDC dc = Handle())
        dc->StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), src, sourceRect.Left, sourceRect.Top,
            sourceRect.Width(), sourceRect.Height(), copyMode_);
    Changed();
}

// Afterwards the current position moves to the end of the text on the same y, so consecutive
// TextOut calls continue a line.
void TCanvas::TextOut(int x, int y, const AnsiString& text)
{
    Changing();
    if (HDC dc = Handle()) {
        dc->TextOut(x, y, text);
        dc->MoveTo(x + dc->TextExtent(text).cx, y);
    }
    Changed();
}

// The text is clipped to r. Unless the brush is clear, r is also filled with the background
// colour, which Require set from a solid brush's colour.
void TCanvas::TextRect(const TRect& r, int x, int y, const AnsiString& text)
{
    Changing();
    if (HDC dc = Handle()) {
        int options = ETO_CLIPPED;
        if (brush_->Style() != bsClear)
            options |= ETO_OPAQUE;
        dc->ExtTextOut(x, y, options, &r, text);
    }
    Changed();
}

TSize TCanvas::TextExtent(const AnsiString& text)
{
    HDC dc = Handle();
    if (dc)
        return dc->TextExtent(text);
    // A canvas without a surface still measures (a metafile or a canvas not yet bound).
    TDeviceContext measure;
    // A temporary context with only this canvas's font selected gives the measurement without
    // binding a surface.
    measure.SelectFont(font_->Handle());
    return measure.TextExtent(text);
}

// ---------------------------------------------------------------------------------------------------
// Pictures.

KELVANOR_CLASS_IMPL(TGraphic)

void TGraphic::SetTransparent(bool value)
{
    if (transparent_ != value) {
        transparent_ = value;
        Changed();
    }
}

// Sets the modified flag before telling listeners, so any listener already sees the flag set.
void TGraphic::Changed()
{
    modified_ = true;
    OnChange(this);
}

// Opens the file for reading while denying writers. The stream closes when it goes out of scope,
// including when loading throws.
void TGraphic::LoadFromFile(const AnsiString& fileName)
{
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const AnsiString& fileName)
{
    TFileStream stream(fileName, fmCreate);
    SaveToStream(&stream);
}

namespace {
// Reads from the current position to the end of the stream; a position at or past the end gives an
// empty vector.
std::vector<std::uint8_t> ReadRest(TStream* stream)
{
    std::int64_t left = stream->Size() - stream->Position();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, left)));
    if (!bytes.empty())
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

// Any format without its own case, such as the device format, counts as 32 bits.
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

// Builds the palette that a newly paletted bitmap starts with. That is 2 entries for 1 bit and the
// 16 basic colours for 4 bits. For 8 bits it is those 16 plus a 6x6x6 colour cube in steps of 51
// (0 to 255) and 24 greys from 8 to 238, 256 entries in all.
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
        for (int i = 0; i < 24; ++i) {
            int v = 8 + i * 10;
            pal.push_back(RGB(v, v, v));
        }
    }
    return pal;
}

// Every rejection of a malformed BMP stream ends here, with one message.
[[noreturn]] void BadBitmap()
{
    throw EInvalidGraphic("Bitmap image is not valid");
}
} // namespace

// The canvas of a bitmap: its device context draws on the bitmap's pixels.
class TBitmapCanvas : public TCanvas {
public:
    // Keeps a plain pointer to the owning bitmap, which owns this canvas and destroys it first in
    // its destructor.
    explicit TBitmapCanvas(TBitmap* bitmap)
        : bitmap_(bitmap)
    {
    }
    // Unbinds the device context before own_ is destroyed, so the base canvas never keeps a
    // pointer to a deleted context.
    ~TBitmapCanvas() override { SetHandle(nullptr); }

    // Ends drawing so that the pixels may be moved or reallocated.
    void Release()
    {
        // own_ stays bound: the context is only flushed and its target released, so it is reused
        // on the next access.
        if (own_) {
            own_->Flush();
            own_->Target().Release();
        }
    }

protected:
    // Called only when no context is bound. The new context draws straight onto the bitmap image's
    // surface.
    void CreateHandle() override
    {
        own_.reset(CreateImageDC(&bitmap_->image_->surface));
        SetHandle(own_.get());
    }
    // Runs before every canvas access. It brings the surface up to date and, for a paletted
    // bitmap, marks the index data stale because drawing may change the surface.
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

// The canvas points back to this bitmap and its image, so it is destroyed while the image still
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

void TBitmap::CanvasChanging()
{
    image_->SyncSurface();
    if (image_->Paletted())
        image_->dibCurrent = false;
}

// Negative sizes are treated as zero, and an unchanged size does nothing. The overlapping top-left
// block of old pixels is copied into a white image: shrinking 100x50 to 40x80 at 32 bits copies
// 160 bytes from each of 50 rows and leaves rows 50 to 79 white.
void TBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == image_->width && height == image_->height)
        return;
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    img.SyncSurface();
    // Only 24-bit bitmaps keep three bytes per pixel; paletted and all other depths use a 32-bit
    // surface.
    QImage::Format format = img.bitsPerPixel == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
    QImage next;
    if (width > 0 && height > 0) {
        next = QImage(width, height, format);
        next.fill(Qt::white);
        int w = std::min(width, img.width), h = std::min(height, img.height);
        int bytes = w * (img.bitsPerPixel == 24 ? 3 : 4);
        for (int y = 0; y < h; ++y)
            std::memcpy(next.scanLine(y), img.surface.constScanLine(y), static_cast<std::size_t>(bytes));
    }
    img.surface = next;
    img.width = width;
    img.height = height;
    img.surfaceCurrent = true;
    // The new surface holds the current pixels. For a paletted bitmap the index data must be
    // rebuilt from it, so it is marked stale and cleared.
    img.dibCurrent = !img.Paletted();
    img.dib.clear();
    Changed();
}

// Converting through a 32-bit copy first lets any depth reach any other. The surface keeps three
// bytes per pixel only for 24 bits.
void TBitmap::SetPixelFormat(TPixelFormat value)
{
    if (value == pixelFormat_)
        return;
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    img.SyncSurface();
    int bits = BitsOf(value);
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
        // A palette that already has 2^bits entries is kept; otherwise the default palette for the
        // depth is installed.
        if (static_cast<int>(img.palette.size()) != (1 << bits))
            img.palette = DefaultPalette(bits);
        // Drawing and reading show the colours the palette can hold.
        img.SyncDib();
        img.surfaceCurrent = false;
        img.SyncSurface();
    } else {
        // Non-paletted formats hold no palette and no index data.
        img.palette.clear();
        img.dib.clear();
    }
    Changed();
}

// Clearing monochrome changes only a 1-bit bitmap, which returns to the device format; other
// formats are left alone.
void TBitmap::SetMonochrome(bool value)
{
    if (value)
        SetPixelFormat(pf1bit);
    else if (pixelFormat_ == pf1bit)
        SetPixelFormat(pfDevice);
}

std::vector<TColor> TBitmap::Palette() const
{
    return image_->Paletted() ? image_->palette : std::vector<TColor>();
}

// Does nothing for non-paletted bitmaps. The index data is brought up to date before the palette
// changes, so pixels keep their indices and take the new colours. The palette is padded with black
// or cut to 2^bits entries: 3 colours at 4 bits become 16 entries, 13 of them black.
void TBitmap::SetPalette(const std::vector<TColor>& colors)
{
    TBitmapImage& img = *image_;
    if (!img.Paletted())
        return;
    if (canvas_)
        canvas_->Release();
    img.SyncDib();
    img.palette = colors;
    img.palette.resize(static_cast<std::size_t>(1 << img.bitsPerPixel), clBlack);
    img.surfaceCurrent = false;
    Changed();
}

// In automatic mode the colour is the bottom-left pixel, and an empty bitmap gives clDefault. The
// surface is synchronised and the canvas context released first so that the pixel read is current,
// which needs const_cast inside this const getter.
TColor TBitmap::TransparentColor() const
{
    if (transparentMode_ == tmFixed)
        return transparentColor_;
    if (Empty())
        return clDefault;
    const_cast<TBitmap*>(this)->CanvasChanging();
    if (canvas_ && canvas_->HandleAllocated())
        const_cast<TBitmap*>(this)->canvas_->Release();
    return FromQColor(QColor(image_->surface.pixel(0, image_->height - 1)));
}

void TBitmap::SetTransparentColor(TColor value)
{
    transparentColor_ = value;
    // Passing clDefault switches back to automatic mode; any other colour fixes the transparent
    // colour.
    transparentMode_ = value == clDefault ? tmAuto : tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value)
{
    // Switching to automatic forgets the fixed colour, while switching to fixed keeps whatever
    // colour is stored.
    if (value == tmAuto)
        transparentColor_ = clDefault;
    transparentMode_ = value;
    Changed();
}

// Throws for a row outside 0 to height-1. Paletted bitmaps hand out a row of the index data laid
// out with DibStride, and other depths hand out the surface row directly.
std::uint8_t* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= image_->height)
        throw EInvalidGraphicOperation("Scan line index out of range");
    if (canvas_)
        canvas_->Release();
    TBitmapImage& img = *image_;
    if (img.Paletted()) {
        img.SyncDib();
        img.surfaceCurrent = false; // the caller may write
        return img.dib.data() + static_cast<std::size_t>(row) * img.DibStride();
    }
    return img.surface.scanLine(row);
}

// Non-paletted rows are padded to a multiple of four bytes: width 10 at 24 bits gives
// (240+31)/32*4 = 32 bytes.
int TBitmap::BytesPerScanLine() const
{
    if (image_->Paletted())
        return image_->DibStride();
    return ((image_->width * image_->bitsPerPixel + 31) / 32) * 4;
}

// Created on first use and kept until the bitmap is destroyed.
TCanvas* TBitmap::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<TBitmapCanvas>(this);
    return canvas_.get();
}

// Only forwards to the base, which marks the bitmap modified and raises OnChange.
void TBitmap::Changed()
{
    TGraphic::Changed();
}

// A null source empties the bitmap; assigning a bitmap to itself does nothing.
void TBitmap::Assign(TPersistent* source)
{
    if (!source) {
        SetSize(0, 0);
        return;
    }
    if (auto* other = dynamic_cast<TBitmap*>(source)) {
        if (other == this)
            return;
        // Both canvases release their contexts, so neither image is in use while it is copied.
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
    // Other graphics are rendered: the bitmap takes their size, is filled white and the graphic is
    // drawn on top. Sizing to 0x0 first makes SetSize discard the old pixels instead of copying
    // them.
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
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

// A null canvas or an empty bitmap draws nothing.
void TBitmap::Draw(TCanvas* canvas, const TRect& rect)
{
    if (!canvas || Empty())
        return;
    if (Transparent()) {
        // Transparent drawing works on an ARGB copy, and the bitmap itself is unchanged. Every
        // pixel whose RGB equals the transparent colour, ignoring alpha, becomes fully
        // transparent.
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
    // Opaque drawing copies from this bitmap's own canvas, stretched to rect, using the target
    // canvas's copy mode.
    HDC source = Canvas()->Handle();
    if (HDC dest = canvas->Handle())
        dest->StretchBlt(rect.Left, rect.Top, rect.Width(), rect.Height(), source, 0, 0, Width(), Height(),
            canvas->CopyMode());
}

namespace {
// Little-endian writers and readers for the BMP fields; Get16 yields 0 to 65535.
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

void TBitmap::SaveToStream(TStream* stream)
{
    // 15- and 16-bit and device bitmaps are kept and written with 32 bits per pixel.
    TBitmapImage& img = *image_;
    const int bits = img.bitsPerPixel;
    const int w = img.width, h = img.height;
    // Rows are padded to four bytes. An 8-bit 10x10 bitmap has stride 12 and 256 palette entries,
    // so its pixel data starts at 14+40+1024 = 1078 and the file is 1078+120 = 1198 bytes.
    const int stride = ((w * bits + 31) / 32) * 4;
    const int colors = img.Paletted() ? (1 << bits) : 0;
    const std::uint32_t offBits = 14 + 40 + 4 * colors;
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    out.reserve(offBits + imageSize);
    out.push_back('B');
    out.push_back('M');
    // File header: total size, a reserved zero, then the offset of the pixel data.
    Put32(out, offBits + imageSize);
    Put32(out, 0);
    Put32(out, offBits);
    // Info header: its own size, width, a positive height (rows stored bottom-up), one plane and
    // the bit depth.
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
    // Palette entries are written as blue, green, red and a zero byte, with system colours
    // resolved first.
    for (int i = 0; i < colors; ++i) {
        TColor c = ColorToRGB(img.palette[static_cast<std::size_t>(i)]);
        out.push_back(static_cast<std::uint8_t>(GetBValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetGValue(c)));
        out.push_back(static_cast<std::uint8_t>(GetRValue(c)));
        out.push_back(0);
    }
    // Rows are written last to first because a positive height means bottom-up storage. ScanLine
    // is used so that paletted bitmaps write their indices, and stride bytes are taken from each
    // row.
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t* row = ScanLine(y);
        out.insert(out.end(), row, row + stride);
    }
    stream->WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
}

// Reads an uncompressed or bit-field BMP from the rest of the stream. Every header field is
// checked against the data size before any pixels are read, and each rejection throws before the
// bitmap is altered.
void TBitmap::LoadFromStream(TStream* stream)
{
    const std::vector<std::uint8_t> data = ReadRest(stream);
    const std::size_t n = data.size();
    if (n < 14 + 40 || data[0] != 'B' || data[1] != 'M')
        BadBitmap();
    // Offsets follow the BMP layout: pixel offset at 10, info header size at 14, width at 18,
    // height at 22, planes at 26, depth at 28, compression at 30 and colours used at 46.
    const std::uint32_t offBits = Get32(&data[10]);
    const std::uint32_t headerSize = Get32(&data[14]);
    if (headerSize < 40 || headerSize > n - 14)
        BadBitmap();
    const std::int32_t width = static_cast<std::int32_t>(Get32(&data[18]));
    const std::int32_t rawHeight = static_cast<std::int32_t>(Get32(&data[22]));
    const int planes = Get16(&data[26]);
    const int bits = Get16(&data[28]);
    const std::uint32_t compression = Get32(&data[30]);
    std::uint32_t colorsUsed = Get32(&data[46]);
    // The most negative height is rejected because its negation would not fit; any other negative
    // height marks top-down rows.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || planes != 1)
        BadBitmap();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        BadBitmap();
    // Bit-field masks come right after a 40-byte header; longer headers hold them at the same
    // place, inside the header.
    std::uint32_t masks[3] = {0, 0, 0};
    std::size_t paletteStart = 14 + std::size_t(headerSize);
    if (compression == 3) {
        if (bits != 16 && bits != 32)
            BadBitmap();
        if (n < 14 + 40 + 12)
            BadBitmap();
        for (int i = 0; i < 3; ++i)
            masks[i] = Get32(&data[54 + 4 * i]);
        // Only a 40-byte header leaves the masks outside itself, so in that case the palette
        // starts 12 bytes later.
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
    // The stride is computed in 64 bits. Width 10 at 24 bits gives 32, so 100 bytes after offBits
    // admit at most 3 rows in the height check below.
    const std::int64_t stride = ((static_cast<std::int64_t>(width) * bits + 31) / 32) * 4;
    // A colour count of zero means the full palette for the depth, and a count above 2^bits is
    // rejected. Deeper formats ignore the count.
    if (bits <= 8) {
        if (colorsUsed == 0)
            colorsUsed = 1u << bits;
        if (colorsUsed > (1u << bits))
            BadBitmap();
    } else {
        colorsUsed = 0;
    }
    // The palette and the pixel offset must both lie inside the data, and the pixel data may not
    // start inside the palette.
    if (paletteStart + 4 * static_cast<std::size_t>(colorsUsed) > n)
        BadBitmap();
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
    // 16-bit files load as 32-bit bitmaps because their fields are expanded to four bytes per
    // pixel.
    TPixelFormat pf = bits == 1 ? pf1bit
        : bits == 4             ? pf4bit
        : bits == 8             ? pf8bit
        : bits == 24            ? pf24bit
                                : pf32bit;
    // The order matters. Emptying first makes the later resize start from blank pixels, and
    // clearing the palette keeps SetPixelFormat from keeping the old one. The file's palette,
    // padded to 2^bits with black, then replaces it before the pixels are sized.
    SetSize(0, 0);
    image_->palette.clear();
    SetPixelFormat(pf);
    if (bits <= 8) {
        palette.resize(static_cast<std::size_t>(1u << bits), clBlack);
        image_->palette = palette;
    }
    SetSize(width, static_cast<int>(height));
    // shiftOf counts the zero bits below a mask's lowest set bit; a zero mask gives 0.
    auto shiftOf = [](std::uint32_t m) {
        int s = 0;
        while (m && !(m & 1)) {
            m >>= 1;
            ++s;
        }
        return s;
    };
    // scale stretches a mask's field to 0 to 255, and a zero mask gives 0. For mask 0xF0 the field
    // is 4 bits wide (m = 15), so a field value of 15 gives 255 and 8 gives 8*255/15 = 136.
    auto scale = [&](std::uint32_t v, std::uint32_t mask) -> int {
        if (!mask)
            return 0;
        std::uint32_t m = mask >> shiftOf(mask);
        return static_cast<int>(((v & mask) >> shiftOf(mask)) * 255 / m);
    };
    // Plain 32-bit data and the paletted and 24-bit depths are copied row by row as they are;
    // 16-bit and masked 32-bit data are unpacked pixel by pixel.
    const bool fields = bits == 16 || (bits == 32 && compression == 3);
    for (std::int64_t y = 0; y < height; ++y) {
        const std::uint8_t* src
            = &data[offBits + static_cast<std::size_t>((topDown ? y : height - 1 - y) * stride)];
        std::uint8_t* dst = ScanLine(static_cast<int>(y));
        if (!fields) {
            std::memcpy(dst, src, static_cast<std::size_t>(stride));
            // The fourth byte of each plain 32-bit pixel is forced to 0xFF.
            if (bits == 32)
                for (int x = 0; x < width; ++x)
                    dst[4 * x + 3] = 0xFF;
        } else {
            for (int x = 0; x < width; ++x) {
                std::uint32_t v
                    = bits == 16 ? static_cast<std::uint32_t>(Get16(src + 2 * x)) : Get32(src + 4 * x);
                // Destination bytes are blue, green and red, taken from masks 2, 1 and 0, followed
                // by an opaque fourth byte.
                dst[4 * x] = static_cast<std::uint8_t>(scale(v, masks[2]));
                dst[4 * x + 1] = static_cast<std::uint8_t>(scale(v, masks[1]));
                dst[4 * x + 2] = static_cast<std::uint8_t>(scale(v, masks[0]));
                dst[4 * x + 3] = 0xFF;
            }
        }
    }
    Changed();
}

// ---------------------------------------------------------------------------------------------------
// PNG pictures (read and written by the toolkit), kept as 32-bit bitmaps.

class TPngImage : public TBitmap {
    KELVANOR_CLASS(TPngImage, TBitmap)
public:
    // Decodes the whole remaining stream as PNG with Qt and converts the result into this bitmap.
    // A decoding failure throws before the bitmap is touched.
    void LoadFromStream(TStream* stream) override
    {
        std::vector<std::uint8_t> data = ReadRest(stream);
        QImage img;
        if (!img.loadFromData(data.data(), static_cast<int>(data.size()), "PNG"))
            throw EInvalidGraphic("PNG image is not valid");
        QImageToBitmap(img, this);
        Changed();
    }
    // Encodes the PNG into memory first, then writes all of its bytes to the stream in one call.
    void SaveToStream(TStream* stream) override
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        BitmapToQImage(this).save(&buffer, "PNG");
        stream->WriteBuffer(bytes.constData(), bytes.size());
    }
};

KELVANOR_CLASS_IMPL(TPngImage)

// ---------------------------------------------------------------------------------------------------
// Picture container and format registry.

namespace {
// One registry entry: a file extension without its dot, its description for filters, and the class
// that loads it.
struct FileFormat {
    AnsiString extension;
    AnsiString description;
    TGraphicClass graphicClass;
};

// A single registry shared by all pictures. Entries keep their registration order, which
// GraphicFilter follows.
std::vector<FileFormat>& Formats()
{
    static std::vector<FileFormat> formats; // filled by InitializeGraphics
    return formats;
}

// Returns the text after the last dot of the last path component. 'a.tar.gz' gives 'gz', while
// 'dir.v2/file' gives an empty string because the dot lies before the slash, and so does 'name.'.
AnsiString ExtensionOf(const AnsiString& fileName)
{
    const std::string& s = fileName.str();
    std::size_t slash = s.find_last_of("/\\");
    std::size_t dot = s.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return AnsiString();
    return AnsiString(s.substr(dot + 1));
}
} // namespace

KELVANOR_CLASS_IMPL(TPicture)

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// An extension already present, compared without regard to case, is updated in place; otherwise a
// new entry is appended.
void TPicture::RegisterFileFormat(
    const AnsiString& extension, const AnsiString& description, TGraphicClass graphicClass)
{
    for (FileFormat& f : Formats()) {
        if (f.extension.CompareIC(extension) == 0) {
            f.description = description;
            f.graphicClass = graphicClass;
            return;
        }
    }
    Formats().push_back({extension, description, graphicClass});
}

// Removes every extension registered for the class, for example both metafile extensions at once.
void TPicture::UnregisterGraphicClass(TGraphicClass graphicClass)
{
    auto& f = Formats();
    f.erase(std::remove_if(
                f.begin(), f.end(), [&](const FileFormat& x) { return x.graphicClass == graphicClass; }),
        f.end());
}

// Looks the extension up without regard to case and returns null when it is not registered.
TGraphicClass TPicture::FindFileFormat(const AnsiString& extension)
{
    for (const FileFormat& f : Formats())
        if (f.extension.CompareIC(extension) == 0)
            return f.graphicClass;
    return nullptr;
}

// Builds a file-dialog filter with an all-formats entry first. With bmp and png registered it
// yields 'All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|Portable Network Graphics
// (*.png)|*.png'; with no formats only 'All ()|' remains.
AnsiString TPicture::GraphicFilter()
{
    AnsiString all, each, masks;
    for (const FileFormat& f : Formats()) {
        AnsiString mask = AnsiString("*.") + f.extension;
        if (!masks.IsEmpty())
            masks += ";";
        masks += mask;
        each += AnsiString("|") + f.description + " (" + mask + ")|" + mask;
    }
    all = AnsiString("All (") + masks + ")|" + masks;
    return all + each;
}

// Forwards any change of the held graphic as a change of the picture.
void TPicture::GraphicChanged(TObject*)
{
    Changed();
}
void TPicture::Changed()
{
    OnChange(this);
}

// The picture keeps its own copy: a new object of value's class is created and assigned from
// value, so the caller keeps ownership of value. A class that does not create a graphic throws
// before the current graphic is replaced, and null empties the picture.
void TPicture::SetGraphic(TGraphic* value)
{
    if (value == graphic_.get())
        return;
    std::unique_ptr<TGraphic> next;
    if (value) {
        TPersistent* made = value->ClassType()->CreatePersistent();
        next.reset(dynamic_cast<TGraphic*>(made));
        if (!next) {
            delete made;
            throw EInvalidGraphic(AnsiString("Cannot copy a picture of class ") + value->ClassName());
        }
        next->Assign(value);
        next->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    }
    graphic_ = std::move(next);
    Changed();
}

// Any graphic that is not a bitmap, or no graphic at all, is discarded and replaced by an empty
// bitmap, which raises a change.
TBitmap* TPicture::Bitmap()
{
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bitmap) {
        graphic_ = std::make_unique<TBitmap>();
        graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
        bitmap = static_cast<TBitmap*>(graphic_.get());
        Changed();
    }
    return bitmap;
}

void TPicture::SetBitmap(TBitmap* value)
{
    SetGraphic(value);
}

// Width and Height are zero when the picture holds no graphic.
int TPicture::Width() const
{
    return graphic_ ? graphic_->Width() : 0;
}
int TPicture::Height() const
{
    return graphic_ ? graphic_->Height() : 0;
}

// The class is chosen by extension alone, not by file content. The new graphic loads before it
// replaces the current one, so a failed load throws, the old graphic stays, and made frees the new
// object.
void TPicture::LoadFromFile(const AnsiString& fileName)
{
    AnsiString ext = ExtensionOf(fileName);
    TGraphicClass cls = FindFileFormat(ext);
    if (!cls)
        throw EInvalidGraphic(AnsiString("Unknown picture file extension (.") + ext + ")");
    std::unique_ptr<TPersistent> made(cls->CreatePersistent());
    auto* graphic = dynamic_cast<TGraphic*>(made.get());
    if (!graphic)
        throw EInvalidGraphic(AnsiString("Unknown picture file extension (.") + ext + ")");
    graphic->LoadFromFile(fileName);
    made.release();
    graphic_.reset(graphic);
    graphic_->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    Changed();
}

// With no graphic nothing is written and no file is created.
void TPicture::SaveToFile(const AnsiString& fileName)
{
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

// Pictures, graphics and null all go through SetGraphic, so any held graphic is this picture's own
// copy.
void TPicture::Assign(TPersistent* source)
{
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        SetGraphic(picture->Graphic());
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        inherited::Assign(source);
    }
}

// Registers the built-in formats once. If the registry already holds any entry, nothing is added,
// so it must run before any custom format is registered.
void InitializeGraphics()
{
    if (!Formats().empty())
        return;
    TPicture::RegisterFileFormat("bmp", "Bitmaps", TBitmap::StaticClass());
    TPicture::RegisterFileFormat("jpg", "JPEG Image File", TJPEGImage::StaticClass());
    TPicture::RegisterFileFormat("jpeg", "JPEG Image File", TJPEGImage::StaticClass());
    TPicture::RegisterFileFormat("png", "Portable Network Graphics", TPngImage::StaticClass());
    TPicture::RegisterFileFormat("emf", "Enhanced Metafiles", TMetafile::StaticClass());
    TPicture::RegisterFileFormat("wmf", "Metafiles", TMetafile::StaticClass());
}

// Empties the registry, which also lets a later InitializeGraphics register the built-in formats
// again.
void FinalizeGraphics()
{
    Formats().clear();
}
