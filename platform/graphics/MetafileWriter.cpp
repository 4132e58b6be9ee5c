/*
 * Turns the drawing calls of a QPainter into metafile records and returns the finished file bytes.
 * WriteMetafileFile picks an enhanced or old-format writer and puts it behind a paint device. It
 * replays the metafile's recording through a device context drawn with a painter on that device,
 * then asks the writer to Finish. The engine keeps the painter state that updateState hands it.
 * Before each drawing record, Sync compares the pen, brush, clip, raster op and background that
 * record needs with the last ones written, and writes a select or set record only for those that
 * changed.
 */
#include "platform/graphics/MetafileWriter.h"

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/QtBridge.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <numbers>

namespace metafile_detail {

// ---------------------------------------------------------------------------------------------------
// Bytes

void TRecordBytes::F32(float v)
{
    // The float's bit pattern is copied unchanged into an integer, not converted by value; memcpy
    // avoids reading one type through a pointer to another.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    U32(bits);
}

// Overwrites four bytes already in the buffer, low byte first: 0x11223344 becomes 44 33 22 11.
// Nothing checks that offset + 3 lies inside the buffer.
void TRecordBytes::PutU32(int offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Builds the 40-byte bitmap info header: 4 + 4 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 4 + 4 bytes. In order
// these are the header size, width, height, planes, bit count, compression, image size, the two
// resolutions, and the used and important colour counts, both zero.
QByteArray DibHeader(int width, int height, int bitsPerPixel, int imageBytes)
{
    TRecordBytes b;
    b.U32(40);
    b.I32(width);
    b.I32(height); // positive: rows bottom-up
    b.U16(1);
    b.U16(static_cast<unsigned>(bitsPerPixel));
    b.U32(0); // BI_RGB
    b.U32(static_cast<std::uint32_t>(imageBytes));
    b.I32(3780); // 96 pixels per inch in pixels per metre
    b.I32(3780);
    b.U32(0);
    b.U32(0);
    return b.Bytes();
}

QByteArray DibBits(const QImage& image, int bitsPerPixel)
{
    const int width = image.width(), height = image.height();
    // Each row is padded to a multiple of four bytes. A width of 3 at 24 bits gives (72 + 31) / 32
    // = 3 words, so 12 bytes: 9 used and 3 left as zero.
    const int stride = ((width * bitsPerPixel + 31) / 32) * 4;
    QByteArray bits(stride * height, '\0');
    // At 32 bits the alpha byte is written and the colours are premultiplied by it; other depths
    // drop alpha, and the loop writes three bytes per pixel.
    const QImage source = image.convertToFormat(
        bitsPerPixel == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        // Source row y lands in file row height - 1 - y, matching the bottom-up order that the
        // positive height in DibHeader declares.
        char* out = bits.data() + static_cast<qsizetype>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<char>(qBlue(in[x]));
            *out++ = static_cast<char>(qGreen(in[x]));
            *out++ = static_cast<char>(qRed(in[x]));
            if (bitsPerPixel == 32)
                *out++ = static_cast<char>(qAlpha(in[x]));
        }
    }
    return bits;
}

// ---------------------------------------------------------------------------------------------------
// Modes

int CompositionRop2(QPainter::CompositionMode mode)
{
    // Maps Qt's raster operations to the binary raster codes used for pens and fills. Every other
    // mode, including ordinary source-over, draws as a plain copy.
    switch (mode) {
    case QPainter::RasterOp_ClearDestination: return R2_BLACK;
    case QPainter::RasterOp_NotSourceAndNotDestination: return R2_NOTMERGEPEN;
    case QPainter::RasterOp_NotSourceAndDestination: return R2_MASKNOTPEN;
    case QPainter::RasterOp_NotSource: return R2_NOTCOPYPEN;
    case QPainter::RasterOp_SourceAndNotDestination: return R2_MASKPENNOT;
    case QPainter::RasterOp_NotDestination: return R2_NOT;
    case QPainter::RasterOp_SourceXorDestination: return R2_XORPEN;
    case QPainter::RasterOp_NotSourceOrNotDestination: return R2_NOTMASKPEN;
    case QPainter::RasterOp_SourceAndDestination: return R2_MASKPEN;
    case QPainter::RasterOp_NotSourceXorDestination: return R2_NOTXORPEN;
    case QPainter::RasterOp_NotSourceOrDestination: return R2_MERGENOTPEN;
    case QPainter::RasterOp_SourceOrNotDestination: return R2_MERGEPENNOT;
    case QPainter::RasterOp_SourceOrDestination: return R2_MERGEPEN;
    case QPainter::RasterOp_SetDestination: return R2_WHITE;
    default: return R2_COPYPEN;
    }
}

int CompositionRop3(QPainter::CompositionMode mode)
{
    // Only five raster operations have a ternary code here; every other mode, for images too,
    // becomes a plain source copy.
    switch (mode) {
    case QPainter::RasterOp_SourceXorDestination: return SRCINVERT;
    case QPainter::RasterOp_SourceAndDestination: return SRCAND;
    case QPainter::RasterOp_SourceOrDestination: return SRCPAINT;
    case QPainter::RasterOp_NotSource: return NOTSRCCOPY;
    case QPainter::RasterOp_NotDestination: return DSTINVERT;
    default: return SRCCOPY;
    }
}

namespace {

// The eight-by-eight hatches of the device context's brushes.
bool HatchBitOf(int hatch, int x, int y)
{
    // Tells whether cell (x, y) of the 8x8 cell lies on the hatch's line. The backward diagonal
    // runs from (0,7) to (7,0). Any code not listed, the diagonal cross among them, gets both
    // diagonals.
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    default: return x == y || x + y == 7;
    }
}

// A texture that is one of the hatches: the hatch in one colour over one background (or none).
bool MatchHatch(const QImage& texture, TFileBrush& brush)
{
    // Only an 8x8 texture can be a hatch. Each hatch code from HS_HORIZONTAL to HS_DIAGCROSS is
    // tried in numeric order, and the first that fits wins.
    if (texture.width() != 8 || texture.height() != 8)
        return false;
    const QImage t = texture.convertToFormat(QImage::Format_ARGB32);
    for (int hatch = HS_HORIZONTAL; hatch <= HS_DIAGCROSS; ++hatch) {
        std::optional<QRgb> on, off;
        bool ok = true;
        for (int y = 0; y < 8 && ok; ++y)
            for (int x = 0; x < 8 && ok; ++x) {
                const QRgb c = t.pixel(x, y);
                // The hatch sorts each pixel into the on set or the off set. The first pixel of a
                // set fixes its colour, and any later pixel of another colour rejects this hatch.
                std::optional<QRgb>& slot = HatchBitOf(hatch, x, y) ? on : off;
                if (!slot)
                    slot = c;
                ok = *slot == c;
            }
        // The line colour must be fully opaque and differ from the gap colour. The gap must be
        // fully opaque, giving an opaque background, or fully transparent. For example, black
        // horizontal lines over transparency give HS_HORIZONTAL with a transparent background
        // whose colour is set to white.
        if (!ok || !on || !off || qAlpha(*on) != 255 || *on == *off)
            continue;
        if (qAlpha(*off) != 0 && qAlpha(*off) != 255)
            continue;
        brush.Kind = TBrushKind::Hatched;
        brush.Hatch = hatch;
        brush.Color = QColor::fromRgb(*on);
        brush.Back.Opaque = qAlpha(*off) == 255;
        brush.Back.Color = brush.Back.Opaque ? QColor::fromRgb(*off) : QColor(Qt::white);
        return true;
    }
    return false;
}

// Dashes as the device context makes them, back to the pen styles they came from.
int DashStyle(const QPen& pen)
{
    // A custom dash pattern is read by its length. Two entries give a dash if the mark exceeds 1.5
    // times the gap: {3,1} is a dash and {1,1} a dot. Four entries give dash-dot, six give
    // dash-dot-dot, and any other length is solid.
    switch (pen.style()) {
    case Qt::DashLine: return PS_DASH;
    case Qt::DotLine: return PS_DOT;
    case Qt::DashDotLine: return PS_DASHDOT;
    case Qt::DashDotDotLine: return PS_DASHDOTDOT;
    case Qt::CustomDashLine: {
        const QList<qreal> dashes = pen.dashPattern();
        if (dashes.size() == 2)
            return dashes[0] > dashes[1] * 1.5 ? PS_DASH : PS_DOT;
        if (dashes.size() == 4)
            return PS_DASHDOT;
        if (dashes.size() == 6)
            return PS_DASHDOTDOT;
        return PS_SOLID;
    }
    default: return PS_SOLID;
    }
}

// The face a file names: the one the program asked for where an installed face stands in for it,
// so that a reader elsewhere picks the face the chart was made with.
QString FileFaceName(const QString& family)
{
    // Each of the four names is passed through MapFontFaceName. If the result equals the painter's
    // family, ignoring case, that name is written instead; the first match wins.
    static const char* const asked[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
    for (const char* name : asked)
        if (ToQString(MapFontFaceName(name)).compare(family, Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(name);
    return family;
}

// The 1e-4 nudge keeps a value like 2.99999 from rounding down to 2. Clamping to half the int
// range keeps the difference of two results, as in box widths, inside int.
int Floor(double v)
{
    // Painter coordinates sit on pixel corners (lines of the device context at x + 0.5 mean pixel x).
    const double f = std::floor(v + 1e-4);
    return static_cast<int>(
        std::clamp(f, static_cast<double>(INT_MIN / 2), static_cast<double>(INT_MAX / 2)));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The engine

struct TMetafileRecordWriter::Written {
    // The last value written to the file for each setting. An empty optional means nothing is
    // known yet, so the next check writes it. For Clip, the outer optional is that state, and an
    // inner nullopt means "no clip" was written.
    std::optional<TFilePen> Pen;
    std::optional<TFileBrush> Brush;
    std::optional<TFileFont> Font;
    std::optional<std::optional<QRegion>> Clip;
    std::optional<int> Rop2;
    std::optional<TFileBackground> Background;
    std::optional<int> FillMode;
    std::optional<QColor> TextColor;
};

// AllFeatures tells QPainter this engine handles every feature itself, so shapes, transforms and
// brushes reach it as they are, not broken down first.
TMetafileRecordWriter::TMetafileRecordWriter(int width, int height)
    : QPaintEngine(QPaintEngine::AllFeatures)
    , width_(width)
    , height_(height)
    , written_(std::make_unique<Written>())
{
}

TMetafileRecordWriter::~TMetafileRecordWriter() = default;

// The device passed in is ignored; beginning and ending only switch the engine's active flag.
bool TMetafileRecordWriter::begin(QPaintDevice*)
{
    setActive(true);
    return true;
}

bool TMetafileRecordWriter::end()
{
    setActive(false);
    return true;
}

// Clearing every remembered setting makes the following Sync, fill-mode, font and text-colour
// checks write all of them again.
void TMetafileRecordWriter::ForgetWrittenState()
{
    *written_ = Written();
}

void TMetafileRecordWriter::ApplyClip(Qt::ClipOperation operation, const QRegion& region)
{
    // NoClip only drops the region, leaving clipEnabled_ as it is; DeviceClip then reports no
    // clip. An intersection with no current clip, or any other operation, takes the new region as
    // it is.
    if (operation == Qt::NoClip) {
        clip_.reset();
        return;
    }
    clipEnabled_ = true;
    if (operation == Qt::IntersectClip && clip_)
        clip_ = *clip_ & region;
    else
        clip_ = region;
}

void TMetafileRecordWriter::updateState(const QPaintEngineState& state)
{
    // Only the parts flagged dirty are copied; every other field keeps its earlier value.
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        pen_ = state.pen();
    if (flags & DirtyBrush)
        brush_ = state.brush();
    if (flags & DirtyBackground)
        background_ = state.backgroundBrush();
    if (flags & DirtyBackgroundMode)
        backgroundMode_ = state.backgroundMode();
    if (flags & DirtyTransform)
        transform_ = state.transform();
    if (flags & DirtyCompositionMode)
        composition_ = state.compositionMode();
    if (flags & DirtyOpacity)
        opacity_ = state.opacity();
    if (flags & DirtyClipEnabled)
        clipEnabled_ = state.isClipEnabled();
    // Clips come in the coordinates of the transform that was set with them.
    if (flags & DirtyClipRegion) {
        // The clip is mapped through the transform once, when it is set, and stored in device
        // pixels, so later transform changes do not move it.
        const QRegion region
            = state.transform().isIdentity() ? state.clipRegion() : state.transform().map(state.clipRegion());
        ApplyClip(state.clipOperation(), region);
    }
    if (flags & DirtyClipPath) {
        // A clip path is flattened to one integer polygon and kept with its fill rule; curves
        // become straight segments.
        const QPainterPath path = state.transform().map(state.clipPath());
        ApplyClip(state.clipOperation(), QRegion(path.toFillPolygon().toPolygon(), path.fillRule()));
    }
}

bool TMetafileRecordWriter::Rotated() const
{
    // QTransform types run None, Translate, Scale, Rotate, Shear, Project. Anything past Scale
    // leaves the axes unaligned, so boxes can no longer be written as rectangles.
    return transform_.type() > QTransform::TxScale;
}

// Maps through the current transform, then snaps to pixels: (10.5, 3.2) under the identity gives
// (10, 3).
QPoint TMetafileRecordWriter::Device(const QPointF& p) const
{
    const QPointF d = transform_.map(p);
    return QPoint(Floor(d.x()), Floor(d.y()));
}

QPolygon TMetafileRecordWriter::DevicePolygon(const QPolygonF& polygon) const
{
    QPolygon result;
    result.reserve(polygon.size());
    for (const QPointF& p : polygon)
        result << Device(p);
    return result;
}

bool TMetafileRecordWriter::PenIsNull() const
{
    return pen_.style() == Qt::NoPen || pen_.brush().style() == Qt::NoBrush;
}

bool TMetafileRecordWriter::BrushIsNull() const
{
    return brush_.style() == Qt::NoBrush;
}

// A null painter pen returns the default pen unchanged. The scale is the length of the transformed
// x unit vector: width 1.5 under a 2x scale becomes 3. Cosmetic pens ignore the transform, and no
// width falls below 1.
TFilePen TMetafileRecordWriter::CurrentPen() const
{
    TFilePen pen;
    if (PenIsNull())
        return pen;
    pen.Null = false;
    pen.Color = pen_.color();
    const double scale = std::sqrt(transform_.m11() * transform_.m11() + transform_.m12() * transform_.m12());
    const double width = pen_.isCosmetic() ? std::max(1.0, pen_.widthF()) : pen_.widthF() * scale;
    pen.Width = std::max(1, static_cast<int>(std::lround(width)));
    pen.Style = DashStyle(pen_);
    // Only wide pens get the geometric style, which carries caps and joins. Joins other than bevel
    // and round, SvgMiterJoin among them, become miter.
    if (pen.Width > 1) {
        pen.Style |= PS_GEOMETRIC;
        pen.Style |= pen_.capStyle() == Qt::FlatCap ? PS_ENDCAP_FLAT
            : pen_.capStyle() == Qt::SquareCap      ? PS_ENDCAP_SQUARE
                                                    : PS_ENDCAP_ROUND;
        pen.Style |= pen_.joinStyle() == Qt::BevelJoin ? PS_JOIN_BEVEL
            : pen_.joinStyle() == Qt::RoundJoin        ? PS_JOIN_ROUND
                                                       : PS_JOIN_MITER;
    }
    return pen;
}

// A texture becomes a hatch if MatchHatch fits one; otherwise it is drawn over white into an
// opaque image. Painter hatch styles keep the painter's background, which is opaque only in
// OpaqueMode.
TFileBrush TMetafileRecordWriter::CurrentBrush() const
{
    TFileBrush brush;
    switch (brush_.style()) {
    case Qt::NoBrush: return brush;
    case Qt::TexturePattern: {
        const QImage texture = brush_.textureImage();
        if (MatchHatch(texture, brush))
            return brush;
        // A file pattern has no transparency: what shows through is the paper.
        QImage flat(texture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, texture);
        p.end();
        brush.Kind = TBrushKind::Pattern;
        brush.Pattern = flat;
        return brush;
    }
    case Qt::HorPattern:
    case Qt::VerPattern:
    case Qt::CrossPattern:
    case Qt::BDiagPattern:
    case Qt::FDiagPattern:
    case Qt::DiagCrossPattern: {
        static const std::pair<Qt::BrushStyle, int> hatches[] = {{Qt::HorPattern, HS_HORIZONTAL},
            {Qt::VerPattern, HS_VERTICAL}, {Qt::CrossPattern, HS_CROSS}, {Qt::BDiagPattern, HS_BDIAGONAL},
            {Qt::FDiagPattern, HS_FDIAGONAL}, {Qt::DiagCrossPattern, HS_DIAGCROSS}};
        brush.Kind = TBrushKind::Hatched;
        brush.Color = brush_.color();
        for (const auto& [style, hatch] : hatches)
            if (style == brush_.style())
                brush.Hatch = hatch;
        brush.Back = TFileBackground {backgroundMode_ == Qt::OpaqueMode, background_.color()};
        return brush;
    }
    default:
        // Gradients and the painter's dense patterns become their colour.
        brush.Kind = TBrushKind::Solid;
        // A linear gradient from red to blue is written as solid red. Solid brushes take this
        // branch too, keeping their own colour.
        brush.Color = brush_.gradient() && !brush_.gradient()->stops().isEmpty()
            ? brush_.gradient()->stops().first().second
            : brush_.color();
        return brush;
    }
}

std::optional<QRegion> TMetafileRecordWriter::DeviceClip() const
{
    if (!clipEnabled_ || !clip_)
        return std::nullopt;
    return clip_;
}

// Passing false for pen or brush writes the null pen or null brush. That keeps a fill-only record
// from being outlined and an outline record from being filled by what an earlier record selected.
void TMetafileRecordWriter::Sync(bool withPen, bool withBrush)
{
    Written& w = *written_;
    const TFilePen pen = withPen ? CurrentPen() : TFilePen();
    const TFileBrush brush = withBrush ? CurrentBrush() : TFileBrush();
    const std::optional<QRegion> clip = DeviceClip();
    // A clip change may reset the player's state (old-format files): it goes first.
    if (!w.Clip || *w.Clip != clip) {
        SelectClip(clip);
        written_->Clip = clip;
    }
    if (!w.Pen || *w.Pen != pen) {
        SelectPen(pen);
        w.Pen = pen;
    }
    if (!w.Brush || !(*w.Brush == brush)) {
        SelectBrush(brush);
        w.Brush = brush;
    }
    const int rop2 = CompositionRop2(composition_);
    if (!w.Rop2 || *w.Rop2 != rop2) {
        SetRop2(rop2);
        w.Rop2 = rop2;
    }
    // Hatches carry their own background; otherwise the painter's (dashes and text) applies.
    const TFileBackground background = brush.Kind == TBrushKind::Hatched
        ? brush.Back
        : TFileBackground {backgroundMode_ == Qt::OpaqueMode, background_.color()};
    if (!w.Background || *w.Background != background) {
        SetBackground(background);
        w.Background = background;
    }
}

// --- Shapes ------------------------------------------------------------------------------------

void TMetafileRecordWriter::drawRects(const QRect* rects, int rectCount)
{
    // Each integer rectangle goes through the floating-point overload one at a time.
    for (int i = 0; i < rectCount; ++i)
        drawRects(std::array<QRectF, 1> {QRectF(rects[i])}.data(), 1);
}

void TMetafileRecordWriter::drawRects(const QRectF* rects, int rectCount)
{
    for (int i = 0; i < rectCount; ++i) {
        const QRectF& r = rects[i];
        // Under rotation or shear, the rectangle becomes a four-point polygon filled odd-even.
        if (Rotated()) {
            DrawPolygonF(QPolygonF(r), OddEvenMode);
            continue;
        }
        const QPoint a = Device(r.topLeft()), b = Device(r.bottomRight());
        // The box is normalised, so a rectangle given from right to left still has a positive
        // width.
        const QRect box(
            std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        if (!PenIsNull()) {
            // The painter's outline covers both edges; the file's rectangle leaves out right and bottom.
            Sync(true, !BrushIsNull());
            // From (10,10) to (20,20) the box is 10 wide; widening it to 11 lets the file's
            // rectangle reach the pixel at 20.
            Rectangle(box.adjusted(0, 0, 1, 1));
        } else if (!BrushIsNull() && !box.isEmpty()) {
            Sync(false, true);
            QPolygon poly;
            poly << box.topLeft() << QPoint(box.x() + box.width(), box.y())
                 << QPoint(box.x() + box.width(), box.y() + box.height())
                 << QPoint(box.x(), box.y() + box.height());
            Polygons({poly});
        }
    }
}

void TMetafileRecordWriter::drawLines(const QLine* lines, int lineCount)
{
    std::vector<QLineF> f(lines, lines + lineCount);
    drawLines(f.data(), lineCount);
}

void TMetafileRecordWriter::drawLines(const QLineF* lines, int lineCount)
{
    // Every line becomes a two-point polyline, and all of them go out in one Polylines record.
    if (PenIsNull() || lineCount <= 0)
        return;
    std::vector<QPolygon> polylines;
    for (int i = 0; i < lineCount; ++i)
        polylines.push_back(QPolygon({Device(lines[i].p1()), Device(lines[i].p2())}));
    Sync(true, false);
    Polylines(polylines);
}

void TMetafileRecordWriter::drawEllipse(const QRectF& r)
{
    // Rotated ellipses go through drawPath, so they come out as flattened polygons.
    if (Rotated()) {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
        return;
    }
    if (PenIsNull() && BrushIsNull())
        return;
    const QPoint a = Device(r.topLeft()), b = Device(r.bottomRight());
    Sync(!PenIsNull(), !BrushIsNull());
    // The box includes its bottom-right pixel: a rectangle from (0,0) to (10,10) gives an 11x11
    // ellipse.
    Ellipse(QRect(a.x(), a.y(), b.x() - a.x() + 1, b.y() - a.y() + 1));
}

void TMetafileRecordWriter::drawEllipse(const QRect& r)
{
    drawEllipse(QRectF(r));
}

void TMetafileRecordWriter::drawPath(const QPainterPath& path)
{
    // The subpaths come back already transformed, so they are snapped with Floor and not passed
    // through Device again. Subpaths with fewer than two points are dropped.
    const QList<QPolygonF> subpaths = path.toSubpathPolygons(transform_);
    std::vector<QPolygon> polygons;
    for (const QPolygonF& sub : subpaths) {
        QPolygon poly;
        for (const QPointF& p : sub)
            poly << QPoint(Floor(p.x()), Floor(p.y()));
        if (poly.size() >= 2)
            polygons.push_back(poly);
    }
    if (polygons.empty())
        return;
    // The fill and the outline are separate records. The fill goes first with a null pen, then the
    // outline with a null brush, reusing the same polygons.
    if (!BrushIsNull()) {
        const int mode = path.fillRule() == Qt::WindingFill ? WINDING : ALTERNATE;
        Sync(false, true);
        if (!written_->FillMode || *written_->FillMode != mode) {
            SetPolyFillMode(mode);
            written_->FillMode = mode;
        }
        Polygons(polygons);
    }
    if (!PenIsNull()) {
        Sync(true, false);
        Polylines(polygons);
    }
}

void TMetafileRecordWriter::drawPoints(const QPointF* points, int pointCount)
{
    // Sync with neither pen nor brush still writes the clip, raster op and background. Each point
    // is one pixel in the pen colour, whatever the pen's width.
    if (PenIsNull())
        return;
    Sync(false, false);
    for (int i = 0; i < pointCount; ++i)
        Pixel(Device(points[i]), pen_.color());
}

void TMetafileRecordWriter::drawPoints(const QPoint* points, int pointCount)
{
    std::vector<QPointF> f(points, points + pointCount);
    drawPoints(f.data(), pointCount);
}

void TMetafileRecordWriter::DrawPolygonF(const QPolygonF& polygon, PolygonDrawMode mode)
{
    // PolylineMode draws only the outline. Other modes fill and outline in one record, writing the
    // fill mode only when it changed.
    if (polygon.size() < 2)
        return;
    const QPolygon poly = DevicePolygon(polygon);
    if (mode == PolylineMode) {
        if (PenIsNull())
            return;
        Sync(true, false);
        Polylines({poly});
        return;
    }
    if (PenIsNull() && BrushIsNull())
        return;
    const int fill = mode == WindingMode ? WINDING : ALTERNATE;
    Sync(!PenIsNull(), !BrushIsNull());
    if (!written_->FillMode || *written_->FillMode != fill) {
        SetPolyFillMode(fill);
        written_->FillMode = fill;
    }
    Polygons({poly});
}

void TMetafileRecordWriter::drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode)
{
    // Both overloads copy the points into a floating-point polygon for DrawPolygonF.
    DrawPolygonF(QPolygonF(QList<QPointF>(points, points + pointCount)), mode);
}

void TMetafileRecordWriter::drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode)
{
    QPolygonF f;
    for (int i = 0; i < pointCount; ++i)
        f << QPointF(points[i]);
    DrawPolygonF(f, mode);
}

// --- Pictures and text -------------------------------------------------------------------------

void TMetafileRecordWriter::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr)
{
    // Pixmaps are drawn as images; the conversion flags are unused.
    drawImage(r, pm.toImage(), sr, Qt::AutoColor);
}

void TMetafileRecordWriter::drawImage(
    const QRectF& r, const QImage& pm, const QRectF& sr, Qt::ImageConversionFlags)
{
    if (pm.isNull())
        return;
    // The source rectangle is widened to whole pixels and cut to the image. Only a partial area is
    // copied out.
    const QRect source = sr.toAlignedRect() & pm.rect();
    if (source.isEmpty())
        return;
    const QImage part = source == pm.rect() ? pm : pm.copy(source);
    // mapRect gives the bounding box of the transformed rectangle, so a rotated image is drawn
    // upright, filling that box.
    const QRectF mapped = transform_.mapRect(r);
    const QPoint a(Floor(mapped.left()), Floor(mapped.top()));
    const QPoint b(Floor(mapped.right()), Floor(mapped.bottom()));
    const QRect dest(a.x(), a.y(), b.x() - a.x(), b.y() - a.y());
    if (dest.isEmpty())
        return;
    Sync(false, false);
    // Opacity becomes 0 to 255: 0.5 gives lround(127.5) = 128.
    Image(dest, part, std::clamp(static_cast<int>(std::lround(opacity_ * 255)), 0, 255),
        CompositionRop3(composition_));
}

void TMetafileRecordWriter::drawTextItem(const QPointF& p, const QTextItem& textItem)
{
    const QString text = textItem.text();
    if (text.isEmpty())
        return;
    const QFont font = textItem.font();
    // Scale and angle come from the transform's x axis. A pixel size is used as given; otherwise
    // points convert at 96 per inch, so 12 points give 16 pixels.
    const double scale = std::sqrt(transform_.m11() * transform_.m11() + transform_.m12() * transform_.m12());
    const double angle = std::atan2(transform_.m12(), transform_.m11()) * 180.0 / std::numbers::pi;
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;

    TFileFont file;
    file.Face = FileFaceName(font.family());
    // The height is written negative, which in the metafile's font record asks for the character
    // height rather than the cell height.
    file.Height = -std::max(1, static_cast<int>(std::lround(pixels * scale)));
    QFontMetricsF metrics(font);
    // A width is written only for stretched fonts, taken from the average character width after
    // scaling.
    if (font.stretch() > 0 && font.stretch() != QFont::Unstretched)
        file.Width = static_cast<int>(std::lround(metrics.averageCharWidth() * scale));
    // The painter turns counter-clockwise rotations into negative angles (y grows downwards).
    int escapement = static_cast<int>(std::lround(-angle * 10.0)) % 3600;
    if (escapement < 0)
        escapement += 3600;
    file.Escapement = escapement;
    file.Weight = font.weight();
    file.Italic = font.italic();
    // Underline and strike-out come as lines of their own after the text.
    file.Underline = false;
    file.StrikeOut = false;

    std::vector<int> dx;
    dx.reserve(static_cast<std::size_t>(text.size()));
    // Advances add up unrounded, and each gap is the difference of rounded running totals, so
    // errors do not pile up. Three advances of 5.4 round to 5, 11 and 16, giving gaps 5, 6 and 5.
    double advance = 0;
    int placed = 0;
    for (QChar c : text) {
        advance += metrics.horizontalAdvance(c) * scale;
        const int next = static_cast<int>(std::lround(advance));
        dx.push_back(next - placed);
        placed = next;
    }
    const QPoint reference = Device(p);
    // The box starts an ascent above the baseline reference point and spans the summed advances by
    // the font's height, each at least 1.
    const QRect bounds(reference.x(), reference.y() - static_cast<int>(std::ceil(metrics.ascent() * scale)),
        std::max(1, placed), std::max(1, static_cast<int>(std::ceil(metrics.height() * scale))));

    Sync(false, false);
    if (!written_->Font || *written_->Font != file) {
        SelectFont(file);
        written_->Font = file;
    }
    // The text colour comes from the pen and, like the font, is written only when it differs from
    // the last one written.
    if (!written_->TextColor || *written_->TextColor != pen_.color()) {
        SetTextColor(pen_.color());
        written_->TextColor = pen_.color();
    }
    Text(reference, text, dx, bounds);
}

// ---------------------------------------------------------------------------------------------------
// The device the replay paints on

namespace {

// The paint device whose engine is the writer, so QPainter::begin on it sends every call to the
// writer. It reports the picture's size at screen resolution.
class TMetafilePaintDevice : public QPaintDevice {
public:
    explicit TMetafilePaintDevice(TMetafileRecordWriter* engine)
        : engine_(engine)
    {
    }
    QPaintEngine* paintEngine() const override { return engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return engine_->PictureWidth();
        case PdmHeight: return engine_->PictureHeight();
        case PdmWidthMM:
            // Millimetres follow from pixels at the screen resolution: at 96 per inch, 960 pixels
            // give 254 mm.
            return static_cast<int>(std::lround(engine_->PictureWidth() * 25.4 / ScreenPixelsPerInch));
        case PdmHeightMM:
            return static_cast<int>(std::lround(engine_->PictureHeight() * 25.4 / ScreenPixelsPerInch));
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return ScreenPixelsPerInch;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    TMetafileRecordWriter* engine_;
};

} // namespace

} // namespace metafile_detail

QByteArray WriteMetafileFile(const TMetafile& metafile)
{
    using namespace metafile_detail;
    // Sizes below 1 are raised to 1, so an empty metafile still gets a one-pixel picture.
    const int width = std::max(1, metafile.Width());
    const int height = std::max(1, metafile.Height());
    std::unique_ptr<TMetafileRecordWriter> writer
        = metafile.Enhanced() ? CreateEnhancedWriter(width, height) : CreateOldFormatWriter(width, height);
    TMetafilePaintDevice device(writer.get());
    {
        QPainter painter;
        // A painter that cannot start on the device throws, and nothing is returned.
        if (!painter.begin(&device))
            throw EInvalidGraphicOperation("The metafile cannot be written");
        {
            // The device context is scoped so it is destroyed before painter.end(). Without a
            // recording, the file gets no drawing records.
            std::unique_ptr<TDeviceContext> dc(CreatePainterDC(&painter, width, height, ScreenPixelsPerInch));
            if (metafile.Recording())
                PlayMetafileRecording(*dc, *metafile.Recording(), width, height, TRect(0, 0, width, height));
        }
        painter.end();
    }
    // Finish runs only after the painter has ended, once every record has gone through the engine.
    return writer->Finish();
}
