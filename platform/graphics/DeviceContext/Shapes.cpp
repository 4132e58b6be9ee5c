// Rectangles, rounded rectangles, ellipses and arcs.

#include "platform/graphics/DeviceContext/Internals.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dc_detail;

// Shapes: the fill covers the box without its right and bottom edge; the one-pixel outline covers
// left..right-1 and top..bottom-1.
namespace {
enum class Shape { Rect, Round, Ellipse };
}

static void DrawShape(TDeviceContext& dc, Shape shape, int l, int t, int r, int b, int ew, int eh)
{
    TDCState& s = dc.State();
    Mapper m(s);
    QRect box = m.R(l, t, r, b);
    // A box that has no pixel left after mapping draws nothing.
    if (box.width() < 1 || box.height() < 1)
        return;
    // The outline is one pixel smaller: a box at x 0 that is 10 wide gives an outline from 0 to 9.
    QRectF outline(box.left(), box.top(), box.width() - 1, box.height() - 1);
    // The corner ellipse is scaled by the mapping, taken as a positive size for mirrored axes, and
    // halved into radii.
    double rx = std::abs(ew * m.sx) / 2.0, ry = std::abs(eh * m.sy) / 2.0;
    // While a path is open, the shape is added with the full box and nothing is drawn.
    if (s.pathOpen) {
        QRectF area(box);
        if (shape == Shape::Rect)
            s.path.addRect(area);
        else if (shape == Shape::Ellipse)
            s.path.addEllipse(area);
        else
            s.path.addRoundedRect(area, rx, ry);
        return;
    }
    int pw = PenDeviceWidth(s);
    // An inside-frame pen wider than one pixel pulls the outline in by half its width, so a
    // 4-pixel pen insets it by 2 on each side.
    bool insideFrame = (s.pen.Style & PS_STYLE_MASK) == PS_INSIDEFRAME && pw > 1;
    if (insideFrame)
        outline.adjust(pw / 2.0, pw / 2.0, -pw / 2.0, -pw / 2.0);
    if (!BrushIsNull(s)) {
        // The fill leaves out the right and bottom edge of the box.
        QRect fill(box.left(), box.top(), box.width() - 1, box.height() - 1);
        // Inside a pen the fill leaves the outline alone, so mix modes touch each pixel once.
        if (shape == Shape::Rect && pw == 1)
            fill.adjust(1, 1, 0, 0);
        // A plain solid fill is written straight into the pixels, as the painter would write them.
        const bool written = shape == Shape::Rect && s.rop2 == R2_COPYPEN && FillSolidRect(dc, fill);
        // When FillSolidRect has already written the pixels, no painter is requested for the fill.
        if (QPainter* p = written ? nullptr : Ready(dc, false, true)) {
            if (shape == Shape::Rect) {
                p->fillRect(fill, p->brush());
            } else if (shape == Shape::Ellipse) {
                p->drawEllipse(fill);
            } else {
                p->drawRoundedRect(QRectF(fill), rx, ry);
            }
        }
    }
    // A one-pixel rectangle outline is first tried with FrameOutline; the painter strokes only
    // when that returns false, or for other shapes and widths.
    if (pw > 0 && !(shape == Shape::Rect && pw == 1 && FrameOutline(dc, box))) {
        if (QPainter* p = Ready(dc, true, false)) {
            if (pw > 1)
                outline.translate(0.5, 0.5);
            if (shape == Shape::Rect)
                p->drawRect(outline);
            else if (shape == Shape::Ellipse)
                p->drawEllipse(outline);
            else
                p->drawRoundedRect(outline, rx, ry);
        }
    }
}

void TDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Rectangle(left, top, right, bottom); });
    KV_FLUSH();
    DrawShape(*this, Shape::Rect, left, top, right, bottom, 0, 0);
}

void TDeviceContext::RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    KV_RECORD(
        [=](TDeviceContext& dc) { dc.RoundRect(left, top, right, bottom, ellipseWidth, ellipseHeight); });
    KV_FLUSH();
    DrawShape(*this, Shape::Round, left, top, right, bottom, ellipseWidth, ellipseHeight);
}

void TDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Ellipse(left, top, right, bottom); });
    KV_FLUSH();
    DrawShape(*this, Shape::Ellipse, left, top, right, bottom, 0, 0);
}

// Arcs: angles in degrees (counter-clockwise, y up) of the rays through the radial points.
namespace {
enum class ArcKind { Arc, ArcTo, Pie, Chord };
}

static void DrawArc(
    TDeviceContext& dc, ArcKind kind, int l, int t, int r, int b, int x3, int y3, int x4, int y4)
{
    TDCState& s = dc.State();
    Mapper m(s);
    QRect box = m.R(l, t, r, b);
    // The ellipse leaves out the right and bottom edge, the same as DrawShape.
    QRectF ell(box.left(), box.top(), box.width() - 1, box.height() - 1);
    QPointF c = ell.center();
    QPoint p3 = m.P(x3, y3), p4 = m.P(x4, y4);
    // The arc ends where the ray through a radial point meets the ellipse. The painter takes the
    // angle of that point on the circle the ellipse is stretched from, which differs from the ray's
    // own angle on an ellipse that is not a circle.
    const double rx = std::max(ell.width() / 2, 1e-9), ry = std::max(ell.height() / 2, 1e-9);
    auto angleOf = [&](const QPoint& p) {
        // The y difference is flipped because device y grows downward. For a circle with centre
        // (10,10) and radius 10, the point (20,10) gives 0 degrees and (10,0) gives 90.
        return std::atan2((c.y() - p.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / std::numbers::pi;
    };
    double a1 = angleOf(p3);
    double a2 = angleOf(p4);
    // A mirrored mapping turns the drawing direction round.
    bool ccw = (s.arcDirection == AD_COUNTERCLOCKWISE) != ((m.sx < 0) != (m.sy < 0));
    double sweep = a2 - a1;
    // The sweep is brought into (0,360] counter-clockwise or [-360,0) clockwise, so equal angles
    // draw a full ellipse. For example, a1=350 and a2=10 give -340, which becomes 20.
    if (ccw) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    QPainterPath path;
    // A pie runs from the centre along the arc and closes back to the centre.
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.arcTo(ell, a1, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(ell, a1);
        QPointF start = path.currentPosition();
        // ArcTo first draws a line from the current position to the arc start, then the arc.
        if (kind == ArcKind::ArcTo) {
            QPainterPath line;
            QPoint cp = m.P(s.position.X, s.position.Y);
            line.moveTo(cp);
            line.lineTo(start);
            line.arcTo(ell, a1, sweep);
            path = line;
        } else {
            path.arcTo(ell, a1, sweep);
        }
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    if (kind == ArcKind::ArcTo) {
        QPointF end = path.currentPosition();
        // The arc end is mapped back to logical units and becomes the new current position.
        s.position = m.Back(RoundHalfUp(end.x()), RoundHalfUp(end.y()));
    }
    if (s.pathOpen) {
        // Inside an open path, ArcTo continues the current figure: element 1 is the arc start
        // after the moveTo at element 0. An empty path takes the whole built path instead.
        if (kind == ArcKind::ArcTo && s.path.elementCount() > 0) {
            s.path.lineTo(path.elementAt(1).x, path.elementAt(1).y);
            s.path.arcTo(ell, a1, sweep);
        } else {
            s.path.addPath(path);
        }
        return;
    }
    // Only pies and chords are filled; an arc is drawn with the pen alone.
    bool filled = kind == ArcKind::Pie || kind == ArcKind::Chord;
    if (filled && !BrushIsNull(s)) {
        if (QPainter* p = Ready(dc, false, true))
            p->drawPath(path);
    }
    if (!PenIsNull(s)) {
        if (QPainter* p = Ready(dc, true, false))
            p->drawPath(path);
    }
}

void TDeviceContext::Arc(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Arc(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Arc, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::ArcTo(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.ArcTo(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::ArcTo, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::Pie(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Pie(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Pie, left, top, right, bottom, x3, y3, x4, y4);
}

void TDeviceContext::Chord(int left, int top, int right, int bottom, int x3, int y3, int x4, int y4)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.Chord(left, top, right, bottom, x3, y3, x4, y4); });
    KV_FLUSH();
    DrawArc(*this, ArcKind::Chord, left, top, right, bottom, x3, y3, x4, y4);
}
