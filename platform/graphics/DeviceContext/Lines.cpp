// Lines, polylines and polygons.

#include "platform/graphics/DeviceContext/Internals.h"

#include <vector>

using namespace dc_detail;

TPoint TDeviceContext::CurrentPosition() const
{
    return state_->position;
}

// The replayed call leaves out previous, so only the move itself is repeated.
void TDeviceContext::MoveTo(int x, int y, TPoint* previous)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.MoveTo(x, y); });
    // previous gets the old position before anything else, so the caller receives it even when the
    // move changes nothing.
    if (previous)
        *previous = state_->position;
    // A move to where the position already is returns before the flush, so the LineTo calls before
    // and after it stay one batched polyline.
    if (state_->position == TPoint(x, y))
        return; // the batched chain goes on
    // The pending LineTo points start at the old position, so they are flushed before the position
    // moves. Otherwise the next LineTo would extend the old chain across the gap.
    KV_FLUSH();
    state_->position = TPoint(x, y);
    // Inside an open path the move starts a new figure at the mapped point.
    if (state_->pathOpen)
        state_->path.moveTo(Mapper(*state_).PF(x, y));
}

// There are three cases. Inside an open path the segment goes into the path. Without a surface
// only the position moves. Otherwise the device point joins the target's pending polyline.
// Example: MoveTo(0,0), LineTo(10,0), LineTo(10,10) under an identity mapping leave pending as
// (0,0), (10,0), (10,10).
void TDeviceContext::LineTo(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.LineTo(x, y); });
    TDCState& s = *state_;
    TDCTarget& t = *target_;
    if (s.pathOpen) {
        Mapper m(s);
        // An empty path first gets the current position as its start, so the segment begins there.
        if (s.path.elementCount() == 0)
            s.path.moveTo(m.PF(s.position.X, s.position.Y));
        s.path.lineTo(m.PF(x, y));
        s.position = TPoint(x, y);
        return;
    }
    if (!t.HasSurface()) {
        s.position = TPoint(x, y);
        return;
    }
    Mapper m(s);
    // The first segment of a chain stores its start point too; each later one appends only its end
    // point.
    if (!t.hasPending) {
        t.pending.clear();
        t.pending << m.P(s.position.X, s.position.Y);
        t.hasPending = true;
    }
    t.pending << m.P(x, y);
    s.position = TPoint(x, y);
}

// Fewer than two points draws nothing and records nothing. The current position is neither read
// nor changed.
void TDeviceContext::Polyline(const TPoint* points, int count)
{
    if (count < 2)
        return;
    if (recording_) {
        // The closure owns a copy of the points, so the replay does not rely on the caller's
        // array.
        std::vector<TPoint> copy(points, points + count);
        recording_->Add(
            [copy](TDeviceContext& dc) { dc.Polyline(copy.data(), static_cast<int>(copy.size())); });
    }
    // Flushing first keeps earlier batched drawing ahead of this polyline.
    KV_FLUSH();
    Mapper m(*state_);
    // In an open path the polyline becomes its own figure, starting with a move to the first
    // point.
    if (state_->pathOpen) {
        state_->path.moveTo(m.PF(points[0].X, points[0].Y));
        for (int i = 1; i < count; ++i)
            state_->path.lineTo(m.PF(points[i].X, points[i].Y));
        return;
    }
    // Written in place: a chart line hands over thousands of points per call.
    QPolygon poly(count);
    QPoint* out = poly.data();
    // With an identity mapping the logical coordinates are the device pixels, so the per-point
    // mapping is skipped.
    if (m.identity) {
        for (int i = 0; i < count; ++i)
            out[i] = QPoint(points[i].X, points[i].Y);
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = m.P(points[i].X, points[i].Y);
    }
    // Each specialised writer returns false when it cannot draw this case, which leaves it to the
    // next one and finally to the painter's stroke.
    if (FillAxisLine(*this, poly) || StrokeThinPolyline(*this, poly))
        return;
    if (QPainter* p = Ready(*this, true, false))
        StrokePolyline(p, poly);
}

// Records itself once, then draws point by point through LineTo, so the batching and the final
// current position are LineTo's. A count of zero or less draws nothing.
void TDeviceContext::PolylineTo(const TPoint* points, int count)
{
    if (recording_) {
        std::vector<TPoint> copy(points, points + count);
        recording_->Add(
            [copy](TDeviceContext& dc) { dc.PolylineTo(copy.data(), static_cast<int>(copy.size())); });
    }
    // Recording is off during the LineTo calls, so the recording gets this single call rather than
    // one more entry per point. It is put back afterwards.
    TMetafileRecording* rec = recording_;
    recording_ = nullptr;
    for (int i = 0; i < count; ++i)
        LineTo(points[i].X, points[i].Y);
    recording_ = rec;
}

namespace dc_detail {
// When false, PolyPolygon always takes the painter path, with a separate fill and outline.
bool singlePolygonFastPath = true;
} // namespace dc_detail

namespace {
// A solid brush and a plain one-pixel pen copied onto the surface: the painter's own polygon, filled
// and outlined in one call, gives the pixels of the fill followed by the closed outline, without
// switching the painter's pen and brush twice per polygon.
bool FillsAndOutlinesInOneCall(const TDCState& s)
{
    const TGdiPen& pen = s.pen;
    // Only a solid pen over a solid brush with the plain copy mix qualifies.
    if ((pen.Style & PS_STYLE_MASK) != PS_SOLID || s.brush.Style != BS_SOLID || s.rop2 != R2_COPYPEN)
        return false;
    // A cosmetic pen is one pixel wide; a geometric one qualifies only when its width in device
    // pixels is at most one.
    const bool geometric = (pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC || pen.Width > 1;
    return !geometric || PenDeviceWidth(s) <= 1;
}
} // namespace

void TDeviceContext::Polygon(const TPoint* points, int count)
{
    int counts[1] = {count};
    PolyPolygon(points, counts, 1);
}

void TDeviceContext::PolyPolygon(const TPoint* points, const int* counts, int polygons)
{
    int total = 0;
    // Negative counts count as zero. Counts {4, -1, 3} give a total of 7 points, which is what
    // gets copied and what p advances over.
    for (int i = 0; i < polygons; ++i)
        total += std::max(0, counts[i]);
    if (recording_) {
        std::vector<TPoint> copy(points, points + total);
        std::vector<int> cs(counts, counts + polygons);
        recording_->Add([copy, cs](TDeviceContext& dc) {
            dc.PolyPolygon(copy.data(), cs.data(), static_cast<int>(cs.size()));
        });
    }
    KV_FLUSH();
    Mapper m(*state_);
    // The fast path needs a single polygon, no open path, and a pen and brush that one drawPolygon
    // call renders.
    if (polygons == 1 && singlePolygonFastPath && !state_->pathOpen && FillsAndOutlinesInOneCall(*state_)) {
        QPolygon poly;
        // A negative count reserves nothing and adds no point, and the size check below then
        // returns.
        poly.reserve(std::max(0, counts[0]));
        for (int k = 0; k < counts[0]; ++k)
            poly << m.P(points[k].X, points[k].Y);
        // Fewer than two points draws nothing here; on the general path such a polygon is dropped.
        if (poly.size() < 2)
            return;
        if (QPainter* q = Ready(*this, true, true))
            q->drawPolygon(poly, state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        return;
    }
    QPainterPath path;
    path.setFillRule(state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    const TPoint* p = points;
    std::vector<QPolygon> polys;
    for (int i = 0; i < polygons; ++i) {
        QPolygon poly;
        for (int k = 0; k < counts[i]; ++k)
            poly << m.P(p[k].X, p[k].Y);
        p += std::max(0, counts[i]);
        // Polygons with fewer than two points are left out of both the fill and the outline.
        if (poly.size() >= 2) {
            path.addPolygon(QPolygonF(poly));
            path.closeSubpath();
            polys.push_back(poly);
        }
    }
    // Inside an open path the closed polygons are only added to it, and nothing is drawn.
    if (state_->pathOpen) {
        state_->path.addPath(path);
        return;
    }
    if (polys.empty())
        return;
    if (!BrushIsNull(*state_)) {
        if (QPainter* q = Ready(*this, false, true)) {
            // One polygon is filled directly under the fill rule. Several go through the path, so
            // the fill rule applies across all of them.
            if (polys.size() == 1)
                q->drawPolygon(polys[0], state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
            else
                q->drawPath(path);
        }
    }
    if (!PenIsNull(*state_)) {
        if (QPainter* q = Ready(*this, true, false)) {
            // Outlines come after the fill, so they lie over it, one closed polyline per polygon.
            for (const QPolygon& poly : polys) {
                QPolygon closed = poly;
                // Example: for (0,0),(10,0),(10,10),(0,10) this appends (0,0) and (10,0).
                // removeLast then drops (10,0), leaving the four corners and (0,0) again, which is
                // four edges.
                closed << poly.first() << (poly.size() > 1 ? poly[1] : poly.first());
                // The outline passes every vertex once: the polyline ends one step past the start.
                closed.removeLast();
                q->drawPolyline(closed);
                // drawPolyline leaves out the last point, which is the start point drawn already.
            }
        }
    }
}
