// Circular solids, pies and arrows of the 3-D canvas: circles and ellipses projected point by point,
// cylinders and cones, pie slices with their sides, and arrows.

#include "chart/engine/RirCanvas3D.h"

#include "chart/engine/RirGradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double Pi = 3.14159265358979323846;
} // namespace

// Projects the ellipse in the box at depth z as 64 points. p[0] is the bottom-centre point (angle
// 0, cos 1 gives cy + ry). The step is 2π/63, so p[63] lands back on the start and closes the
// outline. The radii are halved in integer arithmetic, so an odd width loses half a pixel: x1 0
// and x2 11 give rx 5.
void TRirCanvas3D::GetCirclePoints(TPoint* p, int x1, int y1, int x2, int y2, int z) const
{
    const int cx = (x1 + x2) / 2;
    const int cy = (y1 + y2) / 2;
    const double rx = (x2 - x1) / 2;
    const double ry = (y2 - y1) / 2;
    Calc3DPoint(p[0], cx, y2, z);
    const double step = 2 * Pi / 63;
    for (int i = 1; i < 64; ++i) {
        const double a = i * step;
        p[i] = Project(cx + rx * std::sin(a), cy + ry * std::cos(a), z);
    }
}

void TRirCanvas3D::EllipseWithZ(int x1, int y1, int x2, int y2, int z)
{
    // The orthogonal view projects only the two corners and lets the device draw the ellipse.
    if (IsOrthogonal) {
        const TPoint a = Calculate3DPosition(x1, y1, z);
        const TPoint b = Calculate3DPosition(x2, y2, z);
        Ellipse(a.X, a.Y, b.X, b.Y);
    } else if (Is3D) {
        // With other rotations, a filled ellipse is drawn as 63 triangles fanned from the
        // projected centre. The pen is cleared meanwhile so the fan's seams stay invisible. The
        // outline is then drawn once, as a polyline over all 64 points.
        TPoint p[64];
        GetCirclePoints(p, x1, y1, x2, y2, z);
        if (Brush->Style() != bsClear) {
            const TPenStyle saved = Pen->Style();
            Pen->SetStyle(psClear);
            const TPoint c = Calculate3DPosition((x1 + x2) / 2, (y1 + y2) / 2, z);
            for (int k = 1; k < 64; ++k) {
                const TPoint t[3] = {c, p[k - 1], p[k]};
                // Polygon and Polyline take the index of the last point, not a count, so 2 means
                // three points.
                Polygon(t, 2);
            }
            Pen->SetStyle(saved);
        }
        if (Pen->Style() != psClear)
            Polyline(p, 63);
    } else {
        // In 2-D the box is widened by one pixel to the right and bottom.
        Ellipse(x1, y1, x2 + 1, y2 + 1);
    }
}

void TRirCanvas3D::Sphere(int x, int y, int z, double radius)
{
    // Only a flat disc at depth z is drawn, with the radius rounded to whole pixels.
    const int r = RirRoundPixel(radius);
    EllipseWithZ(x - r, y - r, x + r, y + r, z);
}

void TRirCanvas3D::Cylinder(
    bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides)
{
    // A percent of 100 gives the near end the same radius as the far end.
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides, 100);
}

void TRirCanvas3D::Cone(
    bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides, int conePercent)
{
    InternalCylinder(vertical, left, top, right, bottom, z0, z1, darkSides, conePercent);
}

void TRirCanvas3D::InternalCylinder(
    bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides, int conePercent)
{
    // Zero means the default cone percent, so Cone with 0 draws the default taper rather than a
    // point.
    if (conePercent == 0)
        conePercent = RirDefaultConePercent;
    // The side shading starts from the brush colour when the brush is solid, else from the
    // background colour.
    const TColor base = Brush->Style() == bsSolid ? Brush->Color() : GetBackColor();
    const int n = std::max(1, RirNumCylinderSides);
    const double step = 2 * Pi / n;
    const int zc = (z0 + z1) / 2;
    const int zr = (z1 - z0) / 2;
    const int c = vertical ? (left + right) / 2 : (top + bottom) / 2;
    const int r = vertical ? (right - left) / 2 : (bottom - top) / 2;
    // Only the near end is scaled: r 20 with conePercent 50 gives rs 10.
    const int rs = RirRoundPixel(r * conePercent * 0.01);
    const int zrs = RirRoundPixel(zr * conePercent * 0.01);

    // Index 1..n as the sides are numbered; index 0 unused.
    TPointArray nearEnd(static_cast<std::size_t>(n) + 1), farEnd(static_cast<std::size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        // Each end is a polygon of n sides in the plane of its axis and z. The angle index is
        // offset by 4 steps when vertical and 5 otherwise.
        const double a = (vertical ? i - 4 : i - 5) * step;
        const int u = c + RirRoundPixel(r * std::sin(a));
        const int w = zc - RirRoundPixel(zr * std::cos(a));
        const int us = c + RirRoundPixel(rs * std::sin(a));
        const int ws = zc - RirRoundPixel(zrs * std::cos(a));
        if (vertical) {
            // Vertical solids have the full-size end at the bottom and the scaled end at the top.
            // Horizontal ones have the full-size end at the left and the scaled end at the right.
            farEnd[static_cast<std::size_t>(i)] = Calculate3DPosition(u, bottom, w);
            nearEnd[static_cast<std::size_t>(i)] = Calculate3DPosition(us, top, ws);
        } else {
            farEnd[static_cast<std::size_t>(i)] = Calculate3DPosition(left, u, w);
            nearEnd[static_cast<std::size_t>(i)] = Calculate3DPosition(right, us, ws);
        }
    }
    auto sideFace = [&](int i, int j) {
        const TPoint& n1 = nearEnd[static_cast<std::size_t>(i)];
        const TPoint& f1 = farEnd[static_cast<std::size_t>(i)];
        const TPoint& f2 = farEnd[static_cast<std::size_t>(j)];
        const TPoint& n2 = nearEnd[static_cast<std::size_t>(j)];
        // A side quad is skipped when RirCull returns true for its first three projected corners.
        if (!RirCull(n1, f1, f2)) {
            const TPoint q[4] = {n1, f1, f2, n2};
            Polygon(q, 3);
        }
    };
    // Faces 1-2 through (n-1)-n are drawn here; the closing face n-1 is drawn after the loop. The
    // shade quantity grows with k: for n 16 it is k*8, giving 0 to 112.
    for (int k = 0; k <= n - 2; ++k) {
        if (darkSides)
            ShadeFace(base, static_cast<std::uint8_t>((k * (256 / (2 * n))) % 256));
        sideFace(k + 1, k + 2);
    }
    sideFace(n, 1);

    if (darkSides)
        ShadeFace(base, DarkColorQuantity);
    // Only horizontal solids choose a cap, by culling a probe triangle in the x = 0 plane.
    // Vertical ones always cap the top end.
    const bool farCap = !vertical
        && RirCull(
            Calculate3DPosition(0, 0, 0), Calculate3DPosition(0, 0, 10), Calculate3DPosition(0, 10, 10));
    const TPointArray& cap = farCap ? farEnd : nearEnd;
    // The cap uses points 1..n, skipping the unused slot 0.
    Polygon(cap.data() + 1, n - 1);
}

void TRirCanvas3D::FillPolygonWithGradient(const TPoint* points, int count, TCustomRirGradient* gradient)
{
    // count is a number of points, while Polygon wants the last index, hence count - 1.
    if (count <= 0)
        return;
    if (!gradient) {
        Polygon(points, count - 1);
        return;
    }
    // The gradient fills the polygon's bounding rectangle through a polygon clip. The outline is
    // then redrawn with a clear brush so it sits on top of the gradient.
    ClipPolygon(points, count - 1, count);
    gradient->Draw(this, RectFromPolygon(points, count - 1, count), 0);
    UnClipRectangle();
    if (Pen->Style() != psClear) {
        const TBrushStyle saved = Brush->Style();
        Brush->SetStyle(bsClear);
        Polygon(points, count - 1);
        Brush->SetStyle(saved);
    }
}

void TRirCanvas3D::Pie3D(int centerX, int centerY, int xRadius, int yRadius, int z0, int z1,
    double startAngle, double endAngle, bool darkSides, bool drawSides, int donutPercent,
    TCustomRirGradient* gradient)
{
    // One sample per two degrees of sweep, capped at 94, plus 2. A quarter turn gives 45 + 2 = 47
    // points spaced (π/2)/46 apart; a full turn gives 96.
    const int n = std::min(94, RirRoundPixel(std::fabs(endAngle - startAngle) * 180 / Pi / 2)) + 2;
    const double step = (endAngle - startAngle) / (n - 1);
    std::vector<double> angles(static_cast<std::size_t>(n) + 1);
    double a = startAngle;
    for (int i = 1; i <= n; ++i) {
        angles[static_cast<std::size_t>(i)] = a;
        a += step;
    }
    const bool donut = donutPercent > 0;
    const double hx = donutPercent * xRadius * 0.01;
    const double hy = donutPercent * yRadius * 0.01;
    auto outer = [&](double angle, int z) {
        // Screen y grows downward, so y subtracts the sine and angles run counter-clockwise on
        // screen.
        return Project(centerX + xRadius * std::cos(angle), centerY - yRadius * std::sin(angle), z);
    };
    auto hub = [&](double angle, int z) {
        if (!donut)
            return Calculate3DPosition(centerX, centerY, z);
        // Without a hole, every hub point is the projected centre. With donutPercent 50 and
        // xRadius 40, the hole's x radius is 20.
        return Project(centerX + hx * std::cos(angle), centerY - RirRoundPixel(hy * std::sin(angle)), z);
    };

    TPointArray cap(static_cast<std::size_t>(donut ? 2 * n + 1 : n + 1));
    TPointArray wall(static_cast<std::size_t>(n) + 1);
    // The top outline is hub, then the outer arc from start to end. For a donut it continues with
    // the hole arc back from end to start, so one polygon encloses the ring.
    cap[0] = hub(startAngle, z1);
    for (int i = 1; i <= n; ++i) {
        cap[static_cast<std::size_t>(i)] = outer(angles[static_cast<std::size_t>(i)], z1);
        wall[static_cast<std::size_t>(i)] = outer(angles[static_cast<std::size_t>(i)], z0);
    }
    if (donut)
        for (int i = 1; i <= n; ++i)
            cap[static_cast<std::size_t>(n + i)] = hub(endAngle - (i - 1) * step, z1);

    const bool solid = Brush->Style() == bsSolid;
    const TColor base = solid ? Brush->Color() : GetBackColor();

    if (donut) {
        TPointArray innerWall;
        innerWall.reserve(static_cast<std::size_t>(2 * n));
        // The hole wall runs along the top hole arc from end to start, then along the bottom hole
        // arc from start to end.
        for (int i = 1; i <= n; ++i)
            innerWall.push_back(cap[static_cast<std::size_t>(n + i)]);
        for (int i = 1; i <= n; ++i)
            innerWall.push_back(hub(angles[static_cast<std::size_t>(i)], z0));
        if (darkSides)
            ShadeFace(base, 32);
        Polygon(innerWall.data(), 2 * n - 1);
    }

    if (drawSides) {
        // The end side is drawn only when the arc's last top point lies left of XCenterOffset. The
        // start side is drawn only when the first lies right of it.
        if (cap[static_cast<std::size_t>(n)].X < XCenterOffset) {
            if (darkSides)
                ShadeFace(base, 32);
            FourPoints = TFourPoints {
                hub(endAngle, z1), cap[static_cast<std::size_t>(n)], outer(endAngle, z0), hub(endAngle, z0)};
            PolygonFour();
        }
        if (XCenterOffset < cap[1].X) {
            if (darkSides)
                ShadeFace(base, 32);
            FourPoints = TFourPoints {cap[0], cap[1], outer(startAngle, z0), hub(startAngle, z0)};
            PolygonFour();
        }
    }

    // The base colour is reset before the top is filled, so the top is drawn in it whatever colour
    // the side faces were shaded to.
    if (solid)
        Brush->SetColor(base);
    else
        SetBackColor(base);

    FillPolygonWithGradient(cap.data(), static_cast<int>(cap.size()), gradient);

    // The outer wall shows only where the arc runs to the right on the screen.
    auto x = [&](int i) { return cap[static_cast<std::size_t>(i)].X; };
    auto drawBand = [&](int i1, int i2) {
        TPointArray band;
        band.reserve(static_cast<std::size_t>(2 * (i2 - i1 + 1)));
        for (int i = i1; i <= i2; ++i)
            band.push_back(cap[static_cast<std::size_t>(i)]);
        for (int i = i2; i >= i1; --i)
            band.push_back(wall[static_cast<std::size_t>(i)]);
        if (darkSides)
            ShadeFace(base, 32);
        FillPolygonWithGradient(band.data(), static_cast<int>(band.size()), gradient);
    };
    // Finds the first run of samples whose screen x rises; with none, no outer wall is drawn.
    int j = 2;
    while (j <= n && !(x(j) > x(j - 1)))
        ++j;
    if (j > n)
        return;
    const int i1 = j - 1;
    int i2 = -1;
    int k = j + 1;
    // The run extends while x does not fall. It ends at the sample before the first fall, or at n
    // when the arc still rises at its end.
    while (k <= n - 1 && !(x(k + 1) < x(k)))
        ++k;
    if (k <= n - 1)
        i2 = k;
    else if (x(n) >= x(n - 1))
        i2 = n;
    if (i2 >= 0)
        drawBand(i1, i2);
    // A second rising run can reach the end. In a flat view, a sweep from 3π/2 to 7π/2 rises until
    // 2π, falls until 3π and rises again to the end, which gives two bands.
    if (i2 != n && x(n) > x(n - 1)) {
        int i = n - 1;
        while (i > 1 && x(i) > x(i - 1))
            --i;
        if (i > 1)
            drawBand(i, n);
    }
}

void TRirCanvas3D::CalcPieAngles(
    int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, double& startAngle, double& endAngle)
{
    // Angles are measured around the box centre with screen y flipped and mapped to 0..360
    // degrees. With box 0,0,100,100, point (50,0) gives 90.
    const int cx = x1 + (x2 - x1) / 2;
    const int cy = y1 + (y2 - y1) / 2;
    auto angle = [&](int x, int y) {
        double a = std::atan2(static_cast<double>(cy) - y, static_cast<double>(x) - cx);
        if (a < 0)
            a += 2 * Pi;
        return a * 180 / Pi;
    };
    startAngle = angle(x3, y3);
    endAngle = angle(x4, y4);
    // An end at exactly 0 becomes 361, so a slice ending at three o'clock closes after its start
    // instead of at zero.
    if (endAngle == 0)
        endAngle = 361;
}

void TRirCanvas3D::Arrow(
    bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight, int z)
{
    const double dx = static_cast<double>(to.X) - from.X;
    const double dy = static_cast<double>(from.Y) - to.Y;
    const double d = std::sqrt(dx * dx + dy * dy);
    // A zero-length arrow draws nothing; the head length is capped at the arrow length.
    if (!(d > 0))
        return;
    const int head = std::min(headHeight, RirRoundPixel(d));
    const double c = dx / d;
    const double s = dy / d;
    auto back = [&](double u, double v) {
        return Calculate3DPosition(RirRoundPixel(u * c + v * s), RirRoundPixel(-u * s + v * c), z);
    };
    // Rotates into a frame where the arrow points along +u. from and to then share v, which is why
    // the shaft corners at from reuse ty. back undoes the rotation before projecting.
    const double tx = to.X * c - to.Y * s;
    const double ty = to.X * s + to.Y * c;
    const double u = tx - head;
    const TPoint q1 = back(u, ty - headWidth * 0.5);
    const TPoint q2 = back(u, ty + headWidth * 0.5);
    const TPoint tip = Calculate3DPosition(to.X, to.Y, z);
    if (filled) {
        // The filled outline has a shaft a quarter of the head width on each side and barbs half
        // the head width on each side, taking seven points.
        const double w = headWidth * 0.25;
        const double uf = from.X * c - from.Y * s;
        const TPoint q3 = back(u, ty - w), q4 = back(u, ty + w);
        const TPoint q5 = back(uf, ty - w), q6 = back(uf, ty + w);
        const TPoint points[7] = {q6, q5, q3, q1, tip, q2, q4};
        Polygon(points, 6);
    } else {
        // The outline form draws the shaft through the 3-D pen position. The barbs are drawn as
        // 2-D lines from the projected tip.
        MoveTo3D(from.X, from.Y, z);
        LineTo3D(to.X, to.Y, z);
        Line(tip.X, tip.Y, q2.X, q2.Y);
        Line(tip.X, tip.Y, q1.X, q1.Y);
    }
}
