#pragma once

// Images drawn two ways, and their byte-for-byte comparison.

#include "platform/graphics/DeviceContext.h"
#include "platform/graphics/QtBridge.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

// An image of width x height with a different colour at almost every pixel, so that a pixel drawn
// over or left alone shows.
inline QImage PatternedImage(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 29 + y * 7) & 0xFF, (x * 3 + y * 41) & 0xFF, (x * y + 60) & 0xFF));
    return image;
}

// A device context drawing on an image: the image's own, or (painterContext) one over a painter
// begun on it. Take the picture with Finish, before the drawing objects selected into it go.
class TDrawnImage {
public:
    TDrawnImage(QImage Image, bool PainterContext)
        : image_(std::move(Image))
    {
        if (PainterContext) {
            painter_.begin(&image_);
            dc_.reset(CreatePainterDC(&painter_, image_.width(), image_.height()));
        } else {
            dc_.reset(CreateImageDC(&image_));
        }
    }
    TDeviceContext* operator->() const { return dc_.get(); }
    // Everything drawn, the context and the painter ended: the image.
    QImage Finish()
    {
        dc_->Flush();
        dc_.reset();
        if (painter_.isActive())
            painter_.end();
        return image_;
    }

private:
    QImage image_;
    QPainter painter_;
    std::unique_ptr<TDeviceContext> dc_;
};

// Whether the pixel bytes of a and b are the same. Only the pixels count: the padding at the end of
// a 24-bit row is never drawn on and holds whatever the allocation held.
inline bool SameBytes(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = static_cast<std::size_t>(a.width()) * static_cast<std::size_t>(a.depth()) / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

// The first differing pixel, for a failure message.
inline std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "none (the sizes differ)";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "none";
}
