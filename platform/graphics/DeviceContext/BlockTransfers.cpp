// Block transfers between contexts, alpha blending, and images drawn on a context.

#include "platform/graphics/DeviceContext/Internals.h"

#include <bit>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_SHUFFLE_ROWS 1
#endif
#include <memory>
#include <type_traits>
#include <vector>

using namespace dc_detail;

namespace {

// A recording keeps its own copy of the source area: the source may be gone before playback.
std::shared_ptr<QImage> SourceArea(HDC source, const QImage& image, int sx, int sy, int sw, int sh)
{
    return std::make_shared<QImage>(image.copy(Mapper(source->State()).R(sx, sy, sx + sw, sy + sh)));
}

// Bytes per pixel of the formats whose rows the blend reads and writes directly; 0 for the others.
int DirectPixelSize(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: return 4;
    case QImage::Format_BGR888: return 3;
    default: return 0;
    }
}

// The colour (0x00RRGGBB) and alpha of a pixel in a row of a directly readable format.
inline std::uint32_t RowPixel(const uchar* row, int x, int size, bool hasAlpha, int& alpha)
{
    if (size == 4) {
        QRgb raw = reinterpret_cast<const QRgb*>(row)[x];
        alpha = hasAlpha ? int(raw >> 24) : 255;
        return raw & 0xFFFFFF;
    }
    const uchar* p = row + 3 * x;
    alpha = 255;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

inline void SetRowPixel(uchar* row, int x, int size, std::uint32_t rgb)
{
    if (size == 4) {
        reinterpret_cast<QRgb*>(row)[x] = 0xFF000000u | rgb;
        return;
    }
    uchar* p = row + 3 * x;
    p[0] = rgb & 0xFF;
    p[1] = (rgb >> 8) & 0xFF;
    p[2] = (rgb >> 16) & 0xFF;
}

// One blended pixel: the source weighted by the constant alpha over the target weighted by what the
// source's own alpha leaves (both the same without per-pixel alpha), rounded to the nearest step.
inline std::uint32_t BlendRgb(std::uint32_t s, std::uint32_t d, int ca, int sa)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        int v = (sc * ca + dc * (255 - sa) + 127) / 255;
        out |= std::uint32_t(std::clamp(v, 0, 255)) << shift;
    }
    return out;
}

// Pixels of a row in the byte layout of another pixel size (3: blue, green, red; 4: the same and an
// opaque alpha byte).
template <int FromBytes, int ToBytes> void ConvertRow(const uchar* s, uchar* d, int count)
{
    for (int i = 0; i < count; ++i, s += FromBytes, d += ToBytes) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        if constexpr (ToBytes == 4)
            d[3] = 0xFF;
    }
}

#if defined(KV_SHUFFLE_ROWS)
// Four 32-bit pixels to twelve bytes with one byte shuffle, where the processor has it: a picture
// shown on a 24-bit bitmap passes every pixel through here. Each step stores sixteen bytes, the
// last four of which the next step overwrites, so it stops while six pixels are left.
__attribute__((target("ssse3"))) int ShuffleRowTo24(const uchar* s, uchar* d, int count)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 6 <= count; i += 4, s += 16, d += 12) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(four, order));
    }
    return i;
}

bool CanShuffleRows()
{
    static const bool can = __builtin_cpu_supports("ssse3");
    return can;
}
#endif

// 32-bit pixels to 24-bit ones four at a time: three words of four bytes each, put together from
// the four pixels' colour bytes (blue, green, red in memory; the words little-endian).
template <> void ConvertRow<4, 3>(const uchar* s, uchar* d, int count)
{
    int i = 0;
#if defined(KV_SHUFFLE_ROWS)
    if (CanShuffleRows()) {
        i = ShuffleRowTo24(s, d, count);
        s += 4 * i;
        d += 3 * i;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 4 <= count; i += 4, s += 16, d += 12) {
            std::uint32_t p[4];
            std::memcpy(p, s, sizeof p);
            // Three stores of a word each: one store of the three from a buffer would wait for them.
            const std::uint32_t w0 = (p[0] & 0xFFFFFF) | (p[1] << 24);
            const std::uint32_t w1 = ((p[1] >> 8) & 0xFFFF) | (p[2] << 16);
            const std::uint32_t w2 = ((p[2] >> 16) & 0xFF) | (p[3] << 8);
            std::memcpy(d, &w0, 4);
            std::memcpy(d + 4, &w1, 4);
            std::memcpy(d + 8, &w2, 4);
        }
    }
    for (; i < count; ++i, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
    }
}

// Everything stays within 16 bits (at most 255 * 255 + 127), so that eight or sixteen channels are
// mixed in one vector step; (t + 1 + (t >> 8)) >> 8 is t / 255 for every t below 65535.
inline uchar MixChannel(std::uint16_t source, std::uint16_t target, std::uint16_t ca)
{
    const auto t = static_cast<std::uint16_t>(source * ca + target * (255 - ca) + 127);
    return static_cast<uchar>(static_cast<std::uint16_t>(t + 1 + (t >> 8)) >> 8);
}

// The common blend of a source of the target's size with one constant alpha: every channel byte
// mixed with the byte at the same place in the target, as BlendRgb does, over whole rows as plain
// byte runs (which the compiler turns into vector code); a source row of the other pixel size is
// brought to the target's layout first. Columns outside the source are left alone.
template <int FromBytes, int ToBytes>
void BlendUnscaled(
    const QImage& from, QImage& img, const QRegion& area, const QRect& dest, const QRect& src, int alpha)
{
    const auto ca = static_cast<std::uint16_t>(alpha);
    const int dx = src.left() - dest.left();
    const int dy = src.top() - dest.top();
    std::vector<uchar> converted;
    for (const QRect& r : area) {
        const int left = std::max(r.left(), -dx);
        const int right = std::min(r.right(), from.width() - 1 - dx);
        if (left > right)
            continue;
        const int count = right - left + 1;
        const int bytes = count * ToBytes;
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            const int py = yy + dy;
            if (py < 0 || py >= from.height())
                continue;
            const uchar* s = from.constScanLine(py) + FromBytes * (left + dx);
            uchar* d = img.scanLine(yy) + ToBytes * left;
            if constexpr (FromBytes != ToBytes) {
                converted.resize(static_cast<std::size_t>(bytes));
                ConvertRow<FromBytes, ToBytes>(s, converted.data(), count);
                s = converted.data();
            }
            for (int i = 0; i < bytes; ++i)
                d[i] = MixChannel(s[i], d[i], ca);
            if constexpr (ToBytes == 4)
                for (int i = 3; i < bytes; i += 4)
                    d[i] = 0xFF;
        }
    }
}

} // namespace

bool TDeviceContext::BitBlt(int x, int y, int width, int height, HDC source, int sx, int sy, int rop)
{
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool TDeviceContext::StretchBlt(
    int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, int rop)
{
    if (!RopUsesSource(rop)) {
        PatBlt(x, y, width, height, rop);
        return true;
    }
    if (!source)
        return false;
    QImage* srcImg = DCImage(source);
    if (recording_) {
        if (!srcImg)
            return false;
        auto copy = SourceArea(source, *srcImg, sx, sy, sw, sh);
        int cw = copy->width(), ch = copy->height();
        recording_->Add([=](TDeviceContext& dc) {
            std::unique_ptr<TDeviceContext> tmp(CreateImageDC(copy.get()));
            dc.StretchBlt(x, y, width, height, tmp.get(), 0, 0, cw, ch, rop);
        });
    }
    KV_FLUSH();
    if (!srcImg || !target_->HasSurface())
        return false;
    Mapper dm(*state_);
    Mapper sm(source->State());
    QPoint d0 = dm.P(x, y), d1 = dm.P(x + width, y + height);
    QPoint s0 = sm.P(sx, sy), s1 = sm.P(sx + sw, sy + sh);
    bool mirrorX = (d1.x() < d0.x()) != (s1.x() < s0.x());
    bool mirrorY = (d1.y() < d0.y()) != (s1.y() < s0.y());
    QRect dest = NormalRect(d0.x(), d0.y(), d1.x(), d1.y());
    QRect src = NormalRect(s0.x(), s0.y(), s1.x(), s1.y());
    if (dest.isEmpty() || src.isEmpty())
        return false;
    QImage part;
    const QImage* from = srcImg;
    QRect fromRect = src;
    if (mirrorX || mirrorY) {
        part = srcImg->copy(src).mirrored(mirrorX, mirrorY);
        from = &part;
        fromRect = part.rect();
    }
    const int fromPixel = DirectPixelSize(*from);
    const int toPixel = target_->image ? DirectPixelSize(*target_->image) : 0;
    if (rop == SRCCOPY && fromPixel && toPixel && from != target_->image && src.size() == dest.size()
        && from->rect().contains(fromRect) && from->format() != QImage::Format_ARGB32
        && from->format() != QImage::Format_ARGB32_Premultiplied) {
        // A plain copy between opaque images: the rows as they are (or with the pixel size changed),
        // as the painter would copy them, without setting one up.
        QImage& img = *target_->image;
        target_->Release();
        QRegion area = QRegion(dest) & QRegion(img.rect());
        if (state_->hasClip)
            area &= state_->clip;
        const int dx = fromRect.left() - dest.left();
        const int dy = fromRect.top() - dest.top();
        for (const QRect& r : area)
            for (int yy = r.top(); yy <= r.bottom(); ++yy) {
                const uchar* s = from->constScanLine(yy + dy) + fromPixel * (r.left() + dx);
                uchar* d = img.scanLine(yy) + toPixel * r.left();
                if (fromPixel == toPixel)
                    std::memcpy(d, s, static_cast<std::size_t>(toPixel) * r.width());
                else if (fromPixel == 3)
                    ConvertRow<3, 4>(s, d, r.width());
                else
                    ConvertRow<4, 3>(s, d, r.width());
            }
        return true;
    }
    if (rop == SRCCOPY || !target_->image) {
        QPainter* p = Ready(*this, false, false, false);
        if (!p)
            return false;
        QImage own;
        if (from == target_->image) {
            own = from->copy(fromRect);
            from = &own;
            fromRect = own.rect();
        }
        if (rop == SRCCOPY)
            p->setCompositionMode(QPainter::CompositionMode_Source);
        else if (rop == SRCINVERT)
            p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        else if (rop == SRCAND)
            p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        else if (rop == SRCPAINT)
            p->setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        else if (rop == NOTSRCCOPY)
            p->setCompositionMode(QPainter::RasterOp_NotSource);
        p->setRenderHint(QPainter::SmoothPixmapTransform, state_->stretchMode == HALFTONE);
        if (from->format() == QImage::Format_RGB32 || from->format() == QImage::Format_BGR888)
            p->drawImage(dest, *from, fromRect);
        else
            p->drawImage(dest, from->convertToFormat(QImage::Format_RGB32), fromRect);
        p->setRenderHint(QPainter::SmoothPixmapTransform, false);
        p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        target_->compositionApplied = false;
        return true;
    }
    RasterBlt(*this, dest, from, fromRect, rop);
    return true;
}

bool TDeviceContext::AlphaBlend(int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
    int sh, const TBlendFunction& blend)
{
    if (!alphaBlendAvailable || !source)
        return false;
    QImage* srcImg = DCImage(source);
    if (!srcImg)
        return false;
    if (recording_) {
        auto copy = SourceArea(source, *srcImg, sx, sy, sw, sh);
        int cw = copy->width(), ch = copy->height();
        recording_->Add([=](TDeviceContext& dc) {
            std::unique_ptr<TDeviceContext> tmp(CreateImageDC(copy.get()));
            dc.AlphaBlend(x, y, width, height, tmp.get(), 0, 0, cw, ch, blend);
        });
    }
    KV_FLUSH();
    Mapper dm(*state_);
    Mapper sm(source->State());
    QRect dest = dm.R(x, y, x + width, y + height);
    QRect src = sm.R(sx, sy, sx + sw, sy + sh);
    if (dest.isEmpty() || src.isEmpty() || !src.intersects(srcImg->rect()))
        return false;
    const int ca = std::clamp(blend.SourceConstantAlpha, 0, 255);
    const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
    if (!target_->image) {
        QPainter* p = Ready(*this, false, false, false);
        if (!p)
            return false;
        p->setOpacity(ca / 255.0);
        QImage from = srcImg->copy(src);
        if (perPixel) {
            from = from.convertToFormat(QImage::Format_ARGB32);
            from.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        }
        p->drawImage(dest, from);
        p->setOpacity(1.0);
        return true;
    }
    QImage srcCopy = srcImg == target_->image ? srcImg->copy() : QImage();
    const QImage& from = srcImg == target_->image ? srcCopy : *srcImg;
    QImage& img = *target_->image;
    target_->Release();
    QRegion area = QRegion(dest) & QRegion(img.rect());
    if (state_->hasClip)
        area &= state_->clip;
    const int fromSize = DirectPixelSize(from), toSize = DirectPixelSize(img);
    const bool fromHasAlpha
        = from.format() == QImage::Format_ARGB32 || from.format() == QImage::Format_ARGB32_Premultiplied;
    if (!perPixel && fromSize && toSize && src.size() == dest.size()) {
        if (fromSize == 4)
            toSize == 4 ? BlendUnscaled<4, 4>(from, img, area, dest, src, ca)
                        : BlendUnscaled<4, 3>(from, img, area, dest, src, ca);
        else
            toSize == 4 ? BlendUnscaled<3, 4>(from, img, area, dest, src, ca)
                        : BlendUnscaled<3, 3>(from, img, area, dest, src, ca);
        return true;
    }
    std::vector<int> columns;
    for (const QRect& r : area) {
        // The source column of each target column does not change from row to row.
        columns.resize(r.width());
        for (int xx = r.left(); xx <= r.right(); ++xx)
            columns[xx - r.left()]
                = src.left() + (int)((long long)(xx - dest.left()) * src.width() / dest.width());
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            int py = src.top() + (int)((long long)(yy - dest.top()) * src.height() / dest.height());
            if (py < 0 || py >= from.height())
                continue;
            if (fromSize && toSize) {
                const uchar* srcRow = from.constScanLine(py);
                uchar* destRow = img.scanLine(yy);
                // The pixel sizes as constants, so that the row loop is compiled once per pair.
                auto blendRow = [&](auto fromBytes, auto toBytes) {
                    const int fromWidth = from.width();
                    for (int xx = r.left(); xx <= r.right(); ++xx) {
                        int px = columns[xx - r.left()];
                        if (px < 0 || px >= fromWidth)
                            continue;
                        int alpha = 255, unused = 255;
                        std::uint32_t s = RowPixel(srcRow, px, fromBytes(), fromHasAlpha, alpha);
                        std::uint32_t d = RowPixel(destRow, xx, toBytes(), false, unused);
                        int sa = perPixel ? alpha * ca / 255 : ca;
                        SetRowPixel(destRow, xx, toBytes(), BlendRgb(s, d, ca, sa));
                    }
                };
                using Four = std::integral_constant<int, 4>;
                using Three = std::integral_constant<int, 3>;
                if (fromSize == 4)
                    toSize == 4 ? blendRow(Four(), Four()) : blendRow(Four(), Three());
                else
                    toSize == 4 ? blendRow(Three(), Four()) : blendRow(Three(), Three());
                continue;
            }
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                int px = columns[xx - r.left()];
                if (px < 0 || px >= from.width())
                    continue;
                std::uint32_t s = ReadPixel(from, px, py);
                std::uint32_t d = ReadPixel(img, xx, yy);
                int sa = perPixel ? qAlpha(from.pixel(px, py)) * ca / 255 : ca;
                WritePixel(img, xx, yy, BlendRgb(s, d, ca, sa));
            }
        }
    }
    return true;
}

void DrawImageOnDC(HDC dc, const TRect& dest, const QImage& image)
{
    if (!dc || image.isNull())
        return;
    if (TMetafileRecording* rec = dc->Recording()) {
        auto copy = std::make_shared<QImage>(image.copy());
        rec->Add([dest, copy](TDeviceContext& target) { DrawImageOnDC(&target, dest, *copy); });
    }
    dc->Flush();
    QRect r = Mapper(dc->State()).R(dest.Left, dest.Top, dest.Right, dest.Bottom);
    if (QPainter* p = Ready(*dc, false, false, false))
        p->drawImage(r, image);
}
