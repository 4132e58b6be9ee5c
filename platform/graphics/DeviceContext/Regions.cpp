// Regions: rectangles, rounded rectangles, ellipses and polygons, and their combinations.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>

using namespace dc_detail;

// Each region owns its TRegionData alone; the copy constructor below makes a deep copy, so the two
// regions never share shapes.
TGdiRegion::TGdiRegion()
    : data_(std::make_unique<TRegionData>())
{
}
TGdiRegion::TGdiRegion(const TGdiRegion& other)
    : TGdiObject()
    , data_(std::make_unique<TRegionData>(*other.data_))
{
}
TGdiRegion::~TGdiRegion() = default;

// Each Create function returns a new heap object with the region already set.
HRGN TGdiRegion::CreateRect(int left, int top, int right, int bottom)
{
    auto* r = new TGdiRegion;
    r->SetRect(left, top, right, bottom);
    return r;
}

HRGN TGdiRegion::CreateRoundRect(
    int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    auto* r = new TGdiRegion;
    QRect box = NormalRect(left, top, right, bottom);
    QPainterPath path;
    // The ellipse width and height are diameters, so they are halved into the radii that
    // addRoundedRect takes.
    path.addRoundedRect(QRectF(box), ellipseWidth / 2.0, ellipseHeight / 2.0);
    // The curve is flattened to an integer polygon, then cut by the box so rounding cannot spill
    // outside it.
    r->data_->region = QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill) & QRegion(box);
    return r;
}

HRGN TGdiRegion::CreateElliptic(int left, int top, int right, int bottom)
{
    auto* r = new TGdiRegion;
    r->data_->region = QRegion(NormalRect(left, top, right, bottom), QRegion::Ellipse);
    return r;
}

HRGN TGdiRegion::CreatePolygon(const TPoint* points, int count, int fillMode)
{
    auto* r = new TGdiRegion;
    QPolygon poly;
    for (int i = 0; i < count; ++i)
        poly << QPoint(points[i].X, points[i].Y);
    // With fewer than three points, the region stays empty but is still returned.
    if (count >= 3)
        r->data_->region = QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

int TGdiRegion::Combine(HRGN dest, HRGN a, HRGN b, int mode)
{
    // RGN_COPY needs only a; every other mode also needs b.
    if (!dest || !a || (mode != RGN_COPY && !b))
        return RGN_ERROR;
    // The result is built apart from dest, so dest may be the same region as a or b.
    QRegion result;
    const QRegion& ra = a->data_->region;
    switch (mode) {
    case RGN_AND: result = ra & b->data_->region; break;
    case RGN_OR: result = ra | b->data_->region; break;
    case RGN_XOR: result = ra ^ b->data_->region; break;
    case RGN_DIFF: result = ra - b->data_->region; break;
    case RGN_COPY: result = ra; break;
    // An unknown mode returns RGN_ERROR and leaves dest unchanged.
    default: return RGN_ERROR;
    }
    dest->data_->region = result;
    return RegionKind(result);
}

int TGdiRegion::Box(TRect& box) const
{
    QRect r = data_->region.boundingRect();
    // The bounding rect is turned into an exclusive right and bottom: left 2 and width 3 give
    // right 5. An empty region gives an all-default rect.
    box = r.isEmpty() ? TRect() : TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
    return RegionKind(data_->region);
}

bool TGdiRegion::Contains(int x, int y) const
{
    return data_->region.contains(QPoint(x, y));
}
bool TGdiRegion::IsEmpty() const
{
    return data_->region.isEmpty();
}
void TGdiRegion::Offset(int dx, int dy)
{
    data_->region.translate(dx, dy);
}
void TGdiRegion::SetRect(int left, int top, int right, int bottom)
{
    data_->region = QRegion(NormalRect(left, top, right, bottom));
}
bool TGdiRegion::Equals(const TGdiRegion& other) const
{
    return data_->region == other.data_->region;
}
