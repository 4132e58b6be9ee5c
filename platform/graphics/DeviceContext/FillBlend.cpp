// A see-through solid rectangle in one pass: the fill and the blend of the old pixels back over it.
//
// A chart makes a rectangle see-through by saving the pixels under it, filling it and blending the
// saved pixels back with a constant alpha. With a solid colour every blended pixel depends only on
// its old value, so the three steps fold into one pass over the pixels with the same arithmetic
// as the blend (AlphaBlend's BlendUnscaled: source * alpha + target * (255 - alpha) + 127, over
// 255, per channel) and the same coverage as the fill.

#include "platform/graphics/DeviceContext/Internals.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace dc_detail;

namespace {

// Per channel byte, as the blend computes it: (old * m + k + 1 + ((old * m + k) >> 8)) >> 8, which
// is (old * m + k) / 255 for every sum below 65535. The three kinds of pixel as factors:
// mixed with the fill colour c (m = alpha, k = c * (255 - alpha) + 127), filled (m = 0,
// k = c * 255 + 127) and kept (m = 255, k = 127); an alpha byte always ends 255 (m = 0, k = 65279).
enum class Pixel { Mixed, Filled, Kept };
struct ChannelFactors {
    std::vector<std::uint16_t> m;
    std::vector<std::uint16_t> k;

    // The factors of a row of the given number of pixels: those of the first pixel, repeated.
    ChannelFactors(Pixel kind, int pixels, int pixelSize, std::uint32_t rgb, int alpha)
        : m(static_cast<std::size_t>(pixels * pixelSize))
        , k(m.size())
    {
        for (int c = 0; c < pixelSize; ++c) {
            const int channel = c < 3 ? int((rgb >> (8 * c)) & 0xFF) : 0;
            const auto i = static_cast<std::size_t>(c);
            if (c == 3) {
                m[i] = 0;
                k[i] = 65279;
            } else if (kind == Pixel::Filled) {
                m[i] = 0;
                k[i] = static_cast<std::uint16_t>(channel * 255 + 127);
            } else if (kind == Pixel::Kept) {
                m[i] = 255;
                k[i] = 127;
            } else {
                m[i] = static_cast<std::uint16_t>(alpha);
                k[i] = static_cast<std::uint16_t>(channel * (255 - alpha) + 127);
            }
        }
        for (std::size_t done = static_cast<std::size_t>(pixelSize); done < m.size(); done *= 2) {
            const std::size_t count = std::min(done, m.size() - done);
            std::copy_n(m.begin(), count, m.begin() + static_cast<std::ptrdiff_t>(done));
            std::copy_n(k.begin(), count, k.begin() + static_cast<std::ptrdiff_t>(done));
        }
    }
};

// The plain byte run, which the compiler turns into vector code (twice as wide where the processor
// has it).
#if defined(__x86_64__) && defined(__linux__)
__attribute__((target_clones("avx2", "default")))
#endif
void MixBytes(uchar* d, const std::uint16_t* m, const std::uint16_t* k, int count)
{
    for (int i = 0; i < count; ++i) {
        const auto t = static_cast<std::uint16_t>(d[i] * m[i] + k[i]);
        d[i] = static_cast<uchar>(static_cast<std::uint16_t>(t + 1 + (t >> 8)) >> 8);
    }
}

// Bytes per pixel of the opaque formats of bitmaps; 0 for the others (whose copies and blends convert
// their pixels on the way).
int PixelSize(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_RGB32: return 4;
    case QImage::Format_BGR888: return 3;
    default: return 0;
    }
}

} // namespace

bool TDeviceContext::FillAndBlendBack(const TRect& fill, const TRect& area, int constantAlpha)
{
    TDCState& s = *state_;
    TDCTarget& t = *target_;
    if (recording_ || s.pathOpen || !alphaBlendAvailable || !t.image || t.external || t.image->isNull())
        return false;
    QImage& img = *t.image;
    const int size = PixelSize(img);
    if (!size || !img.isDetached() || !Mapper(s).identity || !PenIsNull(s) || s.brush.Style != BS_SOLID
        || s.rop2 != R2_COPYPEN)
        return false;
    const QColor colour = ToQColor(s.brush.IsDCBrush ? s.dcBrushColor : s.brush.Color);
    if (colour.alpha() != 255)
        return false;
    KV_FLUSH();

    // The fill leaves out the box's right column and bottom row; the blend covers its rectangle.
    const QRect box = NormalRect(fill.Left, fill.Top, fill.Right, fill.Bottom);
    const QRect filled(box.left(), box.top(), std::max(0, box.width() - 1), std::max(0, box.height() - 1));
    const QRect blended = NormalRect(area.Left, area.Top, area.Right, area.Bottom);
    QRegion region = (QRegion(filled) | QRegion(blended)) & QRegion(img.rect());
    if (s.hasClip)
        region &= s.clip;
    if (region.isEmpty())
        return true;

    const int alpha = std::clamp(constantAlpha, 0, 255);
    const std::uint32_t rgb = colour.rgb() & 0xFFFFFF;
    const int width = region.boundingRect().right() + 1;
    const ChannelFactors mixed(Pixel::Mixed, width, size, rgb, alpha);
    const ChannelFactors plain(Pixel::Filled, width, size, rgb, alpha);
    const ChannelFactors kept(Pixel::Kept, width, size, rgb, alpha);

    // Along a row the kind of pixel changes only at the edges of the two rectangles.
    const auto inColumns = [](const QRect& r, int x) { return x >= r.left() && x <= r.right(); };
    for (const QRect& r : region) {
        int edges[6] = {
            r.left(), filled.left(), filled.right() + 1, blended.left(), blended.right() + 1, r.right() + 1};
        std::sort(edges, edges + 6);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const bool fillRow = y >= filled.top() && y <= filled.bottom();
            const bool blendRow = y >= blended.top() && y <= blended.bottom();
            uchar* row = img.scanLine(y);
            for (int e = 0; e + 1 < 6; ++e) {
                const int from = std::max(edges[e], r.left());
                const int to = std::min(edges[e + 1], r.right() + 1);
                if (from >= to)
                    continue;
                const bool f = fillRow && inColumns(filled, from);
                const bool b = blendRow && inColumns(blended, from);
                const ChannelFactors* factors = f && b ? &mixed : f ? &plain : b ? &kept : nullptr;
                if (!factors)
                    continue;
                const std::size_t at = static_cast<std::size_t>(from) * size;
                MixBytes(row + at, factors->m.data() + at, factors->k.data() + at, (to - from) * size);
            }
        }
    }
    return true;
}
