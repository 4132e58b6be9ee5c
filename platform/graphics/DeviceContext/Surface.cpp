// The device context over its surface (an image or a painter), the painter set up for drawing,
// and the batched lines.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>
#include <mutex>
#include <unordered_set>

using namespace dc_detail;

namespace {

// The contexts alive now, for IsValidDC.
struct LiveContexts {
    // Every access to the set, from IsValidDC, the constructor and the destructor, holds this
    // lock.
    std::mutex mutex;
    // Addresses only; nothing is reached through them.
    std::unordered_set<const TDeviceContext*> set;
};

LiveContexts& Live()
{
    static LiveContexts* live = new LiveContexts; // never destroyed: contexts may die at exit
    return *live;
}

} // namespace

// A context counts as valid from the end of its construction until the start of its destruction;
// an address reused by a new context is valid again.
bool IsValidDC(HDC dc)
{
    if (!dc)
        return false;
    LiveContexts& live = Live();
    std::lock_guard lock(live.mutex);
    return live.set.count(dc) != 0;
}

TDeviceContext::TDeviceContext()
    : target_(std::make_unique<TDCTarget>())
    , state_(std::make_unique<TDCState>())
{
    // A new context starts with the stock black pen, white brush and system font selected, each
    // stored both as a handle and as a copied value.
    state_->penHandle = TGdiPen::Stock(BLACK_PEN);
    state_->pen = *state_->penHandle;
    state_->brushHandle = TGdiBrush::Stock(WHITE_BRUSH);
    state_->brush = *state_->brushHandle;
    state_->fontHandle = TGdiFont::Stock(SYSTEM_FONT);
    state_->font = *state_->fontHandle;
    LiveContexts& live = Live();
    std::lock_guard lock(live.mutex);
    // Registered only after the state is set up, so IsValidDC never reports a half-built context.
    live.set.insert(this);
}

TDeviceContext::~TDeviceContext()
{
    {
        LiveContexts& live = Live();
        std::lock_guard lock(live.mutex);
        // Removed first, so IsValidDC already reports false while the last batched lines are drawn
        // and the target is released.
        live.set.erase(this);
    }
    Flush();
    target_->Release();
}

HDC CreateImageDC(QImage* image)
{
    auto* dc = new TDeviceContext;
    dc->Target().image = image;
    // A null image gives a 0 by 0 surface; SurfaceWidth and SurfaceHeight read the image's own
    // size afterwards, so a resized image is followed.
    dc->Target().width = image ? image->width() : 0;
    dc->Target().height = image ? image->height() : 0;
    return dc;
}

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

QImage* DCImage(HDC dc)
{
    if (!dc)
        return nullptr;
    // Flushing first puts batched lines into the image before the caller reads it.
    dc->Flush();
    if (dc->Target().image)
        return dc->Target().image;
    // A painter drawing on a QImage yields that image; any other painter device gives null.
    if (dc->Target().external && dc->Target().external->device()
        && dc->Target().external->device()->devType() == QInternal::Image)
        return static_cast<QImage*>(dc->Target().external->device());
    return nullptr;
}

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

namespace dc_detail {

// The painter of the surface with the current pen, brush, mix mode and clip applied; null when
// nothing can be drawn (no surface, null mix mode).
QPainter* Ready(TDeviceContext& dc, bool withPen, bool withBrush, bool useRop)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    // A null mix mode draws nothing, checked before the painter is even looked up.
    if (useRop && s.rop2 == R2_NOP)
        return nullptr;
    QPainter* p = t.Painter();
    if (!p)
        return nullptr;
    // The clip is set once and kept until something clears clipApplied.
    if (!t.clipApplied) {
        if (s.hasClip)
            p->setClipRegion(s.clip);
        else
            // Not setClipping(false): a clip region set after that is ignored by the raster engine.
            p->setClipRegion(QRegion(), Qt::NoClip);
        t.clipApplied = true;
    }
    // Without useRop the mix mode is ignored and plain source-over is used; the mode is set only
    // when it differs from the last one applied.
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
                QColor color = ToQColor(PenColour(s));
                Mapper m(s);
                // A cosmetic pen of width 0 or 1 stays one pixel wide whatever the mapping; a
                // geometric or wider pen is scaled by the horizontal factor and rounded, never
                // below 1: width 3 with sx 0.5 gives 1.5 and so 2.
                bool geometric = (pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC || pen.Width > 1;
                int width = geometric ? std::max(1, RoundHalfUp(pen.Width * std::abs(m.sx))) : 0;
                QPen qp(color, width <= 1 ? 0 : width);
                // At one pixel the Qt width is 0, a cosmetic pen, with flat caps and mitred joins;
                // wider pens take their cap and join from the pen style.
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
                // Gaps of a dashed pen are filled with the background colour only in opaque mode.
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
        p->setPen(Qt::NoPen);
        // Clearing the flag makes the next call that wants a pen set it again instead of keeping
        // NoPen.
        t.penApplied = false;
    }
    if (withBrush) {
        if (!t.brushApplied) {
            const TGdiBrush& b = s.brush;
            QBrush qb;
            if (b.Style == BS_SOLID) {
                qb = QBrush(ToQColor(b.IsDCBrush ? s.dcBrushColor : b.Color));
            } else if (b.Style == BS_HATCHED) {
                // Hatched brushes become an 8 by 8 texture; in transparent mode its background
                // pixels are fully transparent.
                QImage tex(8, 8, QImage::Format_ARGB32_Premultiplied);
                QRgb fg = ToRgbValue(b.Color);
                QRgb bg = s.bkMode == OPAQUE ? ToRgbValue(s.bkColor) : 0;
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x)
                        tex.setPixel(x, y, HatchBit(b.Hatch, x, y) ? fg : bg);
                qb = QBrush(tex);
            } else if (b.Style == BS_PATTERN && b.PatternData && !b.PatternData->image.isNull()) {
                QImage tex = b.PatternData->image;
                // Monochrome patterns are coloured at use: set bits take the background colour and
                // clear bits the text colour, which is why SetTextColor and SetBkColor clear
                // brushApplied.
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
            p->setBrushOrigin(QPoint(s.brushOrg.X, s.brushOrg.Y));
            t.brushApplied = true;
        }
    } else {
        p->setBrush(Qt::NoBrush);
        t.brushApplied = false;
    }
    return p;
}

} // namespace dc_detail

namespace dc_detail {

// The stroker drops a line without length, but a wide pen with round ends leaves a dot of its own width
// there: charts draw their wide points as a line from a point to itself.
void StrokePolyline(QPainter* p, const QPolygon& points)
{
    const QPen& pen = p->pen();
    // A dot is drawn only when every point equals the first and the pen is wider than one pixel
    // with round caps; anything else goes to drawPolyline.
    bool dot = !points.isEmpty() && pen.style() != Qt::NoPen && pen.width() > 1
        && pen.capStyle() == Qt::RoundCap
        && std::all_of(points.begin(), points.end(), [&](const QPoint& q) { return q == points.first(); });
    if (!dot) {
        p->drawPolyline(points);
        return;
    }
    // Centred on the pixel, as a line through it would be.
    QPainterPath round;
    // A width-5 pen gives a circle of radius 2.5 around the pixel centre, filled with the pen
    // colour rather than the brush.
    double radius = pen.width() / 2.0;
    round.addEllipse(QPointF(points.first()) + QPointF(0.5, 0.5), radius, radius);
    p->fillPath(round, pen.color());
}

} // namespace dc_detail

void TDeviceContext::Flush()
{
    TDCTarget& t = *target_;
    if (!t.hasPending)
        return;
    // The flag and the points are both cleared whatever is drawn, so a batch is drawn at most
    // once.
    t.hasPending = false;
    // A batch of fewer than two points is discarded undrawn; otherwise the axis-line fill and the
    // thin-polyline stroker are tried in turn, and only when neither returns true are the points
    // stroked with the current pen and no brush.
    if (t.pending.size() >= 2 && !FillAxisLine(*this, t.pending) && !StrokeThinPolyline(*this, t.pending)) {
        if (QPainter* p = Ready(*this, true, false))
            StrokePolyline(p, t.pending);
    }
    t.pending.clear();
}
