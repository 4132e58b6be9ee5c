// Pixels of an image context kept and put back.

#include "platform/graphics/DeviceContext/Internals.h"

#include <cstring>

using namespace dc_detail;

struct TSurfacePatch::Pixels {
    QImage image;
    QRect where; // device pixels
    qint64 surface = 0; // the image's data, by its serial number
    QSize surfaceSize;
};

namespace {

// The image of a context that draws into it directly, in plain copies, without a clip; null else.
QImage* OwnImage(TDeviceContext& dc)
{
    TDCTarget& t = dc.Target();
    const TDCState& s = dc.State();
    if (!t.image || t.external || dc.Recording() || s.hasClip || s.pathOpen || t.image->isNull()
        || !Mapper(s).identity)
        return nullptr;
    return t.image;
}

qint64 SurfaceOf(const QImage& image)
{
    // The serial number names the image's data; the rest of the key counts its detachments.
    return image.cacheKey() >> 32;
}

void CopyRows(const QImage& from, const QRect& source, QImage& to, const QPoint& target)
{
    const qsizetype bytes = static_cast<qsizetype>(source.width()) * from.depth() / 8;
    const qsizetype fromOffset = static_cast<qsizetype>(source.left()) * from.depth() / 8;
    const qsizetype toOffset = static_cast<qsizetype>(target.x()) * to.depth() / 8;
    for (int row = 0; row < source.height(); ++row)
        std::memcpy(to.scanLine(target.y() + row) + toOffset,
            from.constScanLine(source.top() + row) + fromOffset, static_cast<std::size_t>(bytes));
}

} // namespace

TSurfacePatch::TSurfacePatch() = default;
TSurfacePatch::~TSurfacePatch() = default;

bool TSurfacePatch::Take(TDeviceContext& dc, const TRect& r)
{
    Clear();
    QImage* image = OwnImage(dc);
    if (!image)
        return false;
    dc.Flush();
    const QRect where = QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)).normalized();
    if (where.isEmpty() || !image->rect().contains(where))
        return false;
    auto pixels = std::make_unique<Pixels>();
    pixels->image = QImage(where.size(), image->format());
    if (pixels->image.isNull())
        return false;
    CopyRows(*image, where, pixels->image, QPoint(0, 0));
    pixels->where = where;
    pixels->surface = SurfaceOf(*image);
    pixels->surfaceSize = image->size();
    pixels_ = std::move(pixels);
    return true;
}

bool TSurfacePatch::Put(TDeviceContext& dc) const
{
    if (!pixels_)
        return false;
    QImage* image = OwnImage(dc);
    if (!image || SurfaceOf(*image) != pixels_->surface || image->size() != pixels_->surfaceSize
        || image->format() != pixels_->image.format())
        return false;
    dc.Flush();
    // Writing into the pixels detaches nothing: the image is the context's own.
    if (!image->isDetached())
        return false;
    CopyRows(pixels_->image, pixels_->image.rect(), *image, pixels_->where.topLeft());
    return true;
}

void TSurfacePatch::Clear()
{
    pixels_.reset();
}

bool TSurfacePatch::Empty() const
{
    return !pixels_;
}
