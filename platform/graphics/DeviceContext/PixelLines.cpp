// One-pixel lines written straight into the pixels of the image.
//
// The toolkit's painter draws a one-pixel line pixel by pixel through its generic span functions
// whenever it cannot write the colour directly (any mix mode but plain copy, or a 24-bit image), and
// hands long runs of pixels to worker threads: a line pair then costs hundreds of microseconds, far
// more than its pixels. Here the painter draws the same line with the same pen and clip into a
// 32-bit mask, where it writes the pixels directly, and the mix mode is applied to the pixels the
// mask shows, next to the line only. The pixels are the painter's own, so the result is the same.
// A plain line along a row or a column is filled as the run of pixels the painter's line covers, and
// a solid wider one (the axis lines of charts) as the rows or columns its outline covers.

#include "platform/graphics/DeviceContext/Internals.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

using namespace dc_detail;

namespace {

// A mask of the size of the surface, kept clear outside the lines in progress.
struct LineMask {
    QImage image;
    std::unique_ptr<QPainter> painter;
    QRegion clip;
    bool hasClip = false;

    QPainter* For(const QSize& size)
    {
        if (image.size() != size) {
            painter.reset();
            image = QImage(size, QImage::Format_RGB32);
            image.fill(0);
        }
        if (!painter) {
            painter = std::make_unique<QPainter>(&image);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setBackgroundMode(Qt::TransparentMode);
            painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter->setBrush(Qt::NoBrush);
            hasClip = false;
        }
        return painter.get();
    }
    QPainter* For(const QSize& size, const TDCState& s)
    {
        // A painter that has had a clip keeps clipping to it after NoClip: a new painter then.
        if (painter && hasClip && !s.hasClip)
            painter.reset();
        QPainter* p = For(size);
        if (s.hasClip && (!hasClip || clip != s.clip)) {
            p->setClipRegion(s.clip);
            clip = s.clip;
        }
        hasClip = s.hasClip;
        return p;
    }
};

LineMask& Mask()
{
    thread_local LineMask mask;
    return mask;
}

// Mix modes where a pixel the line passes twice ends as if passed once; the others (exclusive-or
// and the like) need a line that passes no pixel twice.
bool SameWhenRepeated(int rop2)
{
    switch (rop2) {
    case R2_BLACK:
    case R2_WHITE:
    case R2_COPYPEN:
    case R2_NOTCOPYPEN:
    case R2_MASKPEN:
    case R2_MERGEPEN:
    case R2_MASKNOTPEN:
    case R2_MERGENOTPEN: return true;
    default: return false;
    }
}

// Whether a colour may be written straight over the image's pixels: a 24- or 32-bit image that the
// painter would not copy first.
bool WritablePixels(const QImage& image)
{
    const QImage::Format format = image.format();
    return (format == QImage::Format_RGB32 || format == QImage::Format_BGR888) && image.isDetached();
}

// Writes count pixels of the colour (0xRRGGBB), opaque, from First on: 4 bytes a pixel in a wide
// (32-bit) image, else 3 in the image's blue, green, red order.
void FillPixels(uchar* First, int Count, bool Wide, QRgb Rgb)
{
    if (Count <= 0)
        return;
    if (Wide) {
        std::fill_n(reinterpret_cast<QRgb*>(First), Count, 0xFF000000u | Rgb);
        return;
    }
    First[0] = Rgb & 0xFF;
    First[1] = (Rgb >> 8) & 0xFF;
    First[2] = (Rgb >> 16) & 0xFF;
    // The pixels written so far are copied after themselves: a wide band of a gradient costs a
    // dozen copies instead of a store for every byte.
    const std::size_t total = 3 * static_cast<std::size_t>(Count);
    for (std::size_t done = 3; done < total;) {
        const std::size_t n = std::min(done, total - done);
        std::memcpy(First + done, First, n);
        done += n;
    }
}

// Writes the colour (0xRRGGBB), opaque, into the pixels of r within a writable image, as the
// painter's plain fill writes them.
void WriteColour(QImage& image, const QRect& r, QRgb rgb)
{
    const QRect area = r.intersected(image.rect());
    if (area.isEmpty())
        return;
    const bool wide = image.format() == QImage::Format_RGB32;
    const std::size_t bytes = wide ? 4 : 3;
    const qsizetype stride = image.bytesPerLine();
    uchar* first = image.bits() + area.top() * stride + bytes * area.left();
    FillPixels(first, area.width(), wide, rgb);
    // The other rows are copies of the first.
    const std::size_t rowBytes = bytes * area.width();
    for (int y = 1; y < area.height(); ++y)
        std::memcpy(first + y * stride, first, rowBytes);
}

// Writes runs of pixels of one row or column in a colour, as the painter's fill of a rectangle one
// pixel thick writes them: straight into a 24- or 32-bit image's pixels within the image and the
// clip, the painter's dashes costing a call each otherwise; else through the painter.
class AxisRunWriter {
public:
    AxisRunWriter(TDeviceContext& dc, bool alongRow, int across, TColor colour)
        : dc_(dc)
        , alongRow_(alongRow)
        , across_(across)
        , colour_(colour)
        , rgb_(ToRgbValue(colour) & 0xFFFFFF)
    {
        QImage& image = *dc.Target().image;
        direct_ = WritablePixels(image);
        if (!direct_)
            return;
        // The stretches of the line the clip and the image let through.
        const auto open = [&](const QRect& r) {
            const QRect visible = r.intersected(image.rect());
            if (visible.isEmpty()
                || (alongRow ? (across < visible.top() || across > visible.bottom())
                             : (across < visible.left() || across > visible.right())))
                return;
            open_.push_back(alongRow ? std::pair(visible.left(), visible.right() + 1)
                                     : std::pair(visible.top(), visible.bottom() + 1));
        };
        const TDCState& s = dc.State();
        if (!s.hasClip)
            open(image.rect());
        else
            for (const QRect& r : s.clip)
                open(r);
        if (open_.empty())
            return;
        // The image is not shared (see WritablePixels): its pixels stay where they are while the
        // line is written, and a dash costs no look-up of its row.
        wide_ = image.format() == QImage::Format_RGB32;
        bytes_ = wide_ ? 4 : 3;
        stride_ = image.bytesPerLine();
        line_ = alongRow ? image.bits() + across * stride_ : image.bits() + across * bytes_;
    }
    // The pixels first .. first + count - 1 along the line.
    void operator()(int first, int count)
    {
        if (!direct_) {
            if (QPainter* p = Ready(dc_, true, false))
                p->fillRect(alongRow_ ? QRect(first, across_, count, 1) : QRect(across_, first, 1, count),
                    ToQColor(colour_));
            return;
        }
        for (const auto& [begin, end] : open_) {
            const int from = std::max(first, begin);
            const int to = std::min(first + count, end);
            if (from >= to)
                continue;
            if (alongRow_) {
                FillPixels(line_ + bytes_ * from, to - from, wide_, rgb_);
                continue;
            }
            for (int y = from; y < to; ++y)
                FillPixels(line_ + y * stride_, 1, wide_, rgb_);
        }
    }

private:
    TDeviceContext& dc_;
    bool alongRow_;
    int across_;
    TColor colour_;
    std::uint32_t rgb_;
    bool direct_ = false;
    bool wide_ = false;
    std::size_t bytes_ = 3;
    qsizetype stride_ = 0;
    // The first pixel of the row, or the column's pixel in the first row.
    uchar* line_ = nullptr;
    std::vector<std::pair<int, int>> open_;
};

// The dash pattern (empty when solid) of a pen that draws lines one pixel wide; false for the null
// pen and for a wider one.
bool OnePixelPen(const TDCState& s, QVector<qreal>& dashes)
{
    const TGdiPen& pen = s.pen;
    const int style = pen.Style & PS_STYLE_MASK;
    if (style == PS_NULL)
        return false;
    const bool geometric = (pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC || pen.Width > 1;
    if (geometric && RoundHalfUp(pen.Width * std::abs(Mapper(s).sx)) > 1)
        return false;
    dashes = DashPattern(style, true);
    return true;
}

} // namespace

namespace dc_detail {

bool StrokeThinPolyline(TDeviceContext& dc, const QPolygon& points)
{
    TDCTarget& t = dc.Target();
    const TDCState& s = dc.State();
    QImage* img = t.image;
    if (!img || t.external || img->isNull() || points.size() < 2 || s.rop2 < R2_BLACK || s.rop2 > R2_WHITE
        || s.rop2 == R2_NOP)
        return false;
    const bool rgb32 = img->format() == QImage::Format_RGB32;
    if (!rgb32 && img->format() != QImage::Format_BGR888)
        return false;
    // The painter writes a plain copy into 32 bits directly already.
    if (rgb32 && s.rop2 == R2_COPYPEN)
        return false;
    // A polyline of several segments may pass a pixel twice (it crosses itself, or turns back).
    if (points.size() > 2 && !SameWhenRepeated(s.rop2))
        return false;
    // Written over the pixels only when the painter would not copy the image first.
    if (!img->isDetached())
        return false;
    QVector<qreal> dashes;
    if (!OnePixelPen(s, dashes))
        return false;
    // Opaque gaps are painted separately from the dashes.
    if (!dashes.isEmpty() && s.bkMode == OPAQUE)
        return false;

    LineMask& mask = Mask();
    QPainter* p = mask.For(img->size(), s);
    QPen qp(Qt::white, 0);
    qp.setCapStyle(Qt::FlatCap);
    qp.setJoinStyle(Qt::MiterJoin);
    if (!dashes.isEmpty())
        qp.setDashPattern(dashes);
    p->setPen(qp);
    p->drawPolyline(points);

    // The colours of the mix: result = (destination & keep) | (~destination & set), bit by bit.
    const std::uint32_t colour = ToRgbValue(PenColour(s)) & 0xFFFFFF;
    const unsigned code = static_cast<unsigned>(s.rop2 - 1);
    const std::uint32_t keep = ((code & 2) ? ~colour : 0) | ((code & 8) ? colour : 0);
    const std::uint32_t set = ((code & 1) ? ~colour : 0) | ((code & 4) ? colour : 0);

    // Each segment's pixels lie within a pixel or so of it: the rows it spans, and in each row the
    // columns the segment crosses within a row and a half of it, two pixels wider on each side.
    const int width = img->width();
    const int height = img->height();
    uchar* bits = img->bits();
    const qsizetype stride = img->bytesPerLine();
    QRgb* maskBits = reinterpret_cast<QRgb*>(mask.image.bits());
    const qsizetype maskStride = mask.image.bytesPerLine() / 4;
    for (int i = 1; i < points.size(); ++i) {
        const QPoint a = points[i - 1];
        const QPoint b = points[i];
        const int top = std::max(0, std::min(a.y(), b.y()) - 2);
        const int bottom = std::min(height - 1, std::max(a.y(), b.y()) + 2);
        const int left = std::max(0, std::min(a.x(), b.x()) - 2);
        const int right = std::min(width - 1, std::max(a.x(), b.x()) + 2);
        if (top > bottom || left > right)
            continue;
        const double dy = b.y() - a.y();
        const double slope = dy != 0 ? (b.x() - a.x()) / dy : 0;
        for (int y = top; y <= bottom; ++y) {
            int from = left;
            int to = right;
            if (dy != 0) {
                const double x1 = a.x() + (y - 1.5 - a.y()) * slope;
                const double x2 = a.x() + (y + 1.5 - a.y()) * slope;
                from = std::max(left, static_cast<int>(std::floor(std::min(x1, x2))) - 2);
                to = std::min(right, static_cast<int>(std::ceil(std::max(x1, x2))) + 2);
            }
            QRgb* m = maskBits + y * maskStride;
            uchar* row = bits + y * stride;
            for (int x = from; x <= to; ++x) {
                if (!(m[x] & 0xFFFFFF)) // the image keeps its pixels opaque
                    continue;
                m[x] = 0;
                if (rgb32) {
                    QRgb& d = reinterpret_cast<QRgb*>(row)[x];
                    d = (d & 0xFF000000u) | (((d & keep) | (~d & set)) & 0xFFFFFF);
                } else {
                    uchar* q = row + x * 3;
                    const std::uint32_t d = (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
                    const std::uint32_t r = (d & keep) | (~d & set);
                    q[0] = r & 0xFF;
                    q[1] = (r >> 8) & 0xFF;
                    q[2] = (r >> 16) & 0xFF;
                }
            }
        }
    }
    return true;
}

namespace {

// Whether the two-segment chain a-b-c turns a right angle, both segments along a row or a column,
// in a way whose pixels are known: the runs of its segments, and the corner when the first runs
// towards larger and the second towards smaller coordinates. A chain that turns from smaller to
// larger by a single pixel is left to the painter, whose pixels then follow no such rule.
bool KnownCorner(const QPoint& a, const QPoint& b, const QPoint& c, bool& corner)
{
    const bool rowFirst = a.y() == b.y() && a.x() != b.x() && b.x() == c.x() && b.y() != c.y();
    const bool columnFirst = a.x() == b.x() && a.y() != b.y() && b.y() == c.y() && b.x() != c.x();
    if (!rowFirst && !columnFirst)
        return false;
    const int first = rowFirst ? b.x() - a.x() : b.y() - a.y();
    const int second = rowFirst ? c.y() - b.y() : c.x() - b.x();
    if (first < 0 && second == 1)
        return false;
    corner = first > 0 && second < 0;
    return true;
}

// A solid line of a pen two or more pixels wide along a row or a column, as the painter fills its
// outline: the rows (or columns) of the pen's width around it, from half the width before it, and
// along it the pixels from the start to the end, the end left out; a square end, and the round end
// of a pen two pixels wide, reach half the width (rounded down before the line, up after it) beyond.
// Wider round ends are left to the painter.
bool FillWideAxisLine(TDeviceContext& dc, const QPoint& a, const QPoint& b)
{
    const TDCState& s = dc.State();
    const TGdiPen& pen = s.pen;
    if ((pen.Style & PS_STYLE_MASK) != PS_SOLID)
        return false;
    const int width = PenDeviceWidth(s);
    const Qt::PenCapStyle cap = PenCap(pen.Style);
    if (width < 2 || (cap == Qt::RoundCap && width != 2))
        return false;
    const bool alongRow = a.y() == b.y();
    const int from = alongRow ? a.x() : a.y();
    const int to = alongRow ? b.x() : b.y();
    if (from == to)
        return false;
    int first = std::min(from, to);
    int last = std::max(from, to) - 1;
    if (cap != Qt::FlatCap) {
        first -= width / 2;
        last += (width + 1) / 2;
    }
    const int across = (alongRow ? a.y() : a.x()) - width / 2;
    const TColor colour = PenColour(s);
    for (int k = 0; k < width; ++k) {
        AxisRunWriter write(dc, alongRow, across + k, colour);
        write(first, last - first + 1);
    }
    return true;
}

} // namespace

bool FillAxisLine(TDeviceContext& dc, const QPolygon& points)
{
    // The painter's one-pixel line is drawn pixel by pixel, at several microseconds for a grid line
    // across the chart; along a row or a column it covers the pixels whose centres lie between its
    // ends, the last end left out whichever way it runs: a rectangle one pixel thick, or for a dashed
    // pen the dashes of that run, the pattern starting at its first pixel from the start point. Only
    // on the context's own painter of an image, where a pixel is a pixel; a dashed line, and a plain
    // chain of two segments (the corners of frames and check boxes), only within the image (the
    // painter moves the pattern of a line it cuts at the image's edges), and far from the limits of
    // the painter's fixed-point coordinates.
    constexpr int kFarthest = 1 << 16;
    TDCTarget& t = dc.Target();
    const TDCState& s = dc.State();
    if (points.size() < 2 || points.size() > 3 || !t.image || t.external || s.rop2 != R2_COPYPEN)
        return false;
    const QPoint a = points[0];
    const QPoint b = points[1];
    bool corner = false;
    if (points.size() == 3 ? !KnownCorner(a, b, points[2], corner) : a.x() != b.x() && a.y() != b.y())
        return false;
    for (const QPoint& p : points)
        if (std::abs(p.x()) > kFarthest || std::abs(p.y()) > kFarthest)
            return false;
    QVector<qreal> dashes;
    if (!OnePixelPen(s, dashes))
        return points.size() == 2 && FillWideAxisLine(dc, a, b);
    if (!dashes.isEmpty() || points.size() == 3) {
        // Opaque gaps are painted by the painter, and a chain's dashes run on around its corner.
        if (!dashes.isEmpty() && (s.bkMode == OPAQUE || points.size() == 3))
            return false;
        const QRect image(0, 0, t.image->width() + 1, t.image->height() + 1);
        for (int i = 0; i < points.size(); ++i) {
            // A solid chain may end one pixel left of the image, where its last pixel is left out
            // anyway: the right and bottom edge of a frame around the whole image.
            const bool leftOut
                = i == 2 && points[i].x() == -1 && points[i].y() >= 0 && points[i].y() <= t.image->height();
            if (!image.contains(points[i]) && !leftOut)
                return false;
        }
    }
    const TColor colour = PenColour(s);
    for (int segment = 1; segment < points.size(); ++segment) {
        const QPoint start = points[segment - 1];
        const QPoint end = points[segment];
        const bool alongRow = start.y() == end.y();
        const int from = alongRow ? start.x() : start.y();
        const int to = alongRow ? end.x() : end.y();
        const int length = std::abs(to - from);
        AxisRunWriter write(dc, alongRow, alongRow ? start.y() : start.x(), colour);
        // count pixels from the k-th pixel of the run on, towards the end point.
        const auto fill = [&](int k, int count) { write(to > from ? from + k : from - k - count, count); };
        if (dashes.isEmpty()) {
            if (length > 0)
                fill(0, length);
            if (segment == 1 && corner)
                fill(length, 1);
            continue;
        }
        for (int k = 0, i = 0; k < length; i = (i + 1) % static_cast<int>(dashes.size())) {
            const int run = std::min(static_cast<int>(dashes[i]), length - k);
            if (i % 2 == 0)
                fill(k, run);
            k += run;
        }
    }
    return true;
}

bool FrameOutline(TDeviceContext& dc, const QRect& box)
{
    // The painter's one-pixel outline of a rectangle covers its first and last row and column; only
    // within the image (an outline the painter cuts at the image's edges may lose a corner).
    TDCTarget& t = dc.Target();
    const TDCState& s = dc.State();
    QVector<qreal> dashes;
    if (!t.image || t.external || s.rop2 != R2_COPYPEN || box.width() < 2 || box.height() < 2
        || !t.image->rect().contains(box) || (s.pen.Style & PS_STYLE_MASK) != PS_SOLID
        || !OnePixelPen(s, dashes))
        return false;
    const TColor colour = PenColour(s);
    for (const int row : {box.top(), box.bottom()})
        AxisRunWriter(dc, true, row, colour)(box.left(), box.width());
    for (const int column : {box.left(), box.right()})
        AxisRunWriter(dc, false, column, colour)(box.top() + 1, box.height() - 2);
    return true;
}

bool FillSolidRect(TDeviceContext& dc, const QRect& dest)
{
    // A gradient is filled as hundreds of bands of one colour each: through the painter every band
    // costs a brush and two changes of its mix mode, far more than its pixels.
    TDCTarget& t = dc.Target();
    const TDCState& s = dc.State();
    if (!t.image || t.external || s.brush.Style != BS_SOLID || !WritablePixels(*t.image))
        return false;
    const QRgb rgb = ToRgbValue(s.brush.IsDCBrush ? s.dcBrushColor : s.brush.Color) & 0xFFFFFF;
    if (!s.hasClip)
        WriteColour(*t.image, dest, rgb);
    else
        for (const QRect& r : s.clip)
            WriteColour(*t.image, r.intersected(dest), rgb);
    return true;
}

} // namespace dc_detail
