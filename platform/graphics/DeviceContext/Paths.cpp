// Paths: recorded figures that are stroked, filled or made the clip region.

#include "platform/graphics/DeviceContext/Internals.h"

#include <QPainterPathStroker>

using namespace dc_detail;

// Any earlier path, open or ready, is discarded. The new one starts at the current position mapped
// to device coordinates.
void TDeviceContext::BeginPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.BeginPath(); });
    KV_FLUSH();
    state_->path = QPainterPath();
    state_->pathOpen = true;
    state_->pathReady = false;
    state_->path.moveTo(Mapper(*state_).PF(state_->position.X, state_->position.Y));
}

void TDeviceContext::EndPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.EndPath(); });
    // Without an open path nothing changes. Otherwise the path becomes ready for stroking,
    // filling, widening or clipping.
    if (!state_->pathOpen)
        return;
    state_->pathOpen = false;
    state_->pathReady = true;
}

void TDeviceContext::AbortPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.AbortPath(); });
    // Clears the path in any state, without a flush.
    state_->pathOpen = false;
    state_->pathReady = false;
    state_->path = QPainterPath();
}

void TDeviceContext::CloseFigure()
{
    KV_RECORD([](TDeviceContext& dc) { dc.CloseFigure(); });
    if (state_->pathOpen)
        state_->path.closeSubpath();
}

void TDeviceContext::WidenPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.WidenPath(); });
    // Only a ready path is widened. The result replaces it and stays ready, so it can then be
    // filled or made the clip.
    if (!state_->pathReady)
        return;
    QPainterPathStroker stroker;
    // The stroke uses the pen's device width, at least 1, with end and join styles taken from the
    // pen style.
    stroker.setWidth(std::max(1, PenDeviceWidth(*state_)));
    stroker.setCapStyle(PenCap(state_->pen.Style));
    stroker.setJoinStyle(PenJoin(state_->pen.Style));
    state_->path = stroker.createStroke(state_->path).simplified();
}

static void FinishPath(TDeviceContext& dc, bool fill, bool stroke)
{
    TDCState& s = dc.State();
    if (!s.pathReady)
        return;
    // The path is taken out and cleared before drawing, so it is used up even when the pen or
    // brush is null.
    QPainterPath path = s.path;
    s.path = QPainterPath();
    s.pathReady = false;
    path.setFillRule(s.polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill && !BrushIsNull(s)) {
        QPainterPath closed = path;
        // Only the fill closes the last figure; the stroke keeps open figures open.
        closed.closeSubpath();
        if (QPainter* p = Ready(dc, false, true))
            p->drawPath(closed);
    }
    if (stroke && !PenIsNull(s)) {
        if (QPainter* p = Ready(dc, true, false))
            p->drawPath(path);
    }
}

// StrokePath, FillPath and StrokeAndFillPath differ only in which parts FinishPath draws.
void TDeviceContext::StrokePath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.StrokePath(); });
    FinishPath(*this, false, true);
}

void TDeviceContext::FillPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.FillPath(); });
    FinishPath(*this, true, false);
}

void TDeviceContext::StrokeAndFillPath()
{
    KV_RECORD([](TDeviceContext& dc) { dc.StrokeAndFillPath(); });
    FinishPath(*this, true, true);
}

bool TDeviceContext::SelectClipPath(int mode)
{
    KV_RECORD([mode](TDeviceContext& dc) { dc.SelectClipPath(mode); });
    // Without a ready path this returns false. Otherwise the path is used up whatever ApplyClip
    // returns.
    if (!state_->pathReady)
        return false;
    QPainterPath path = state_->path;
    path.setFillRule(state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    state_->path = QPainterPath();
    state_->pathReady = false;
    QRegion region;
    // Each fill polygon becomes a region under the fill rule, and the regions are combined by
    // exclusive-or.
    for (const QPolygonF& poly : path.toFillPolygons())
        region ^= QRegion(poly.toPolygon(), state_->polyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return ApplyClip(*this, &region, mode) != RGN_ERROR;
}
