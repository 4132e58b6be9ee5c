// Fills with a brush, pattern blocks and single pixels.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>

using namespace dc_detail;

// Fills with a given brush ignore the mix mode, as block fills do.
static void FillWithBrush(TDeviceContext& dc, const QRegion& area, HBRUSH brush)
{
    if (!brush || area.isEmpty())
        return;
    TDCState& s = dc.State();
    TDCTarget& t = dc.Target();
    TGdiBrush saved = s.brush;
    HBRUSH savedHandle = s.brushHandle;
    s.brush = *brush;
    // Clearing brushApplied both here and after the fill stops the painter's brush from being
    // taken as matching the state while the temporary brush is swapped in.
    t.brushApplied = false;
    if (!BrushIsNull(s)) {
        if (QPainter* p = Ready(dc, false, true, false)) {
            // A region may be made of several rectangles, and each one is filled separately with
            // the painter's current brush.
            for (const QRect& r : area)
                p->fillRect(r, p->brush());
        }
    }
    // Both the brush and its handle go back to what was selected before, so the caller's brush
    // never stays selected after the fill.
    s.brush = saved;
    s.brushHandle = savedHandle;
    t.brushApplied = false;
}

void TDeviceContext::FillRect(const TRect& r, HBRUSH brush)
{
    // While recording, the brush is copied into a shared pointer owned by the closure, so the
    // replay does not depend on the caller's brush still existing; the call is then also drawn at
    // once.
    if (recording_ && brush) {
        auto copy = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([r, copy](TDeviceContext& dc) { dc.FillRect(r, copy.get()); });
    }
    KV_FLUSH();
    Mapper m(*state_);
    // Right and bottom are exclusive: logical (10,10)-(20,15) with an identity mapping gives a
    // 10x5 rectangle covering x 10..19 and y 10..14.
    QPoint a = m.P(r.Left, r.Top), b = m.P(r.Right, r.Bottom);
    // A rectangle whose right or bottom is not past its left or top after mapping draws nothing;
    // the corners are not swapped.
    if (b.x() <= a.x() || b.y() <= a.y())
        return;
    FillWithBrush(*this, QRegion(QRect(a, QSize(b.x() - a.x(), b.y() - a.y()))), brush);
}

void TDeviceContext::FrameRect(const TRect& r, HBRUSH brush)
{
    if (recording_ && brush) {
        auto copy = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([r, copy](TDeviceContext& dc) { dc.FrameRect(r, copy.get()); });
    }
    KV_FLUSH();
    Mapper m(*state_);
    QRect box = m.R(r.Left, r.Top, r.Right, r.Bottom);
    if (box.isEmpty())
        return;
    // The frame is the box minus the box shrunk by one pixel on each side, which gives a one-pixel
    // ring; for a box one or two pixels wide the inner part is empty, so the whole box is filled.
    QRegion frame = QRegion(box) - QRegion(box.adjusted(1, 1, -1, -1));
    FillWithBrush(*this, frame, brush);
}

void TDeviceContext::FillRgn(HRGN region, HBRUSH brush)
{
    if (recording_ && region && brush) {
        auto rc = std::make_shared<TGdiRegion>(*region);
        auto bc = std::make_shared<TGdiBrush>(*brush);
        recording_->Add([rc, bc](TDeviceContext& dc) { dc.FillRgn(rc.get(), bc.get()); });
    }
    KV_FLUSH();
    // A null region does nothing here, and a null brush stops in FillWithBrush.
    if (region)
        FillWithBrush(*this, region->Data().region, brush);
}

namespace dc_detail {

// Block operations that work on the pixels (mix with source and pattern) run here; dest and src
// are device rectangles of equal or different size (nearest pixel when they differ).
void RasterBlt(TDeviceContext& dc, const QRect& dest, const QImage* src, const QRect& srcRect, int rop)
{
    TDCTarget& t = dc.Target();
    TDCState& s = dc.State();
    QImage* img = t.image;
    if (!img || dest.isEmpty())
        return;
    t.Release(); // direct pixel access: no painter may hold the image meanwhile
    // Only pixels inside both the image and the selected clip are visited, so writes never fall
    // outside the image.
    QRegion area = QRegion(dest) & QRegion(img->rect());
    if (s.hasClip)
        area &= s.clip;
    // The pattern: the selected brush (solid colour, hatch or pattern image) in device space.
    const TGdiBrush& b = s.brush;
    // Returns the pattern colour at a device pixel as 0xRRGGBB, with the top byte cleared to match
    // the source and destination values that Rop3 mixes.
    auto pattern = [&](int x, int y) -> std::uint32_t {
        switch (b.Style) {
        case BS_SOLID: return ToRgbValue(b.IsDCBrush ? s.dcBrushColor : b.Color) & 0xFFFFFF;
        case BS_HATCHED:
            // The hatch is anchored at the brush origin; set bits take the brush colour and clear
            // bits take the background colour.
            return (HatchBit(b.Hatch, x - s.brushOrg.X, y - s.brushOrg.Y) ? ToRgbValue(b.Color)
                                                                          : ToRgbValue(s.bkColor))
                & 0xFFFFFF;
        case BS_PATTERN:
            if (b.PatternData && !b.PatternData->image.isNull()) {
                const QImage& pi = b.PatternData->image;
                // The double modulo keeps the index in [0,width) for negative offsets: with x -
                // origin = -3 and width 8, (-3 % 8 + 8) % 8 = 5.
                int px = ((x - s.brushOrg.X) % pi.width() + pi.width()) % pi.width();
                int py = ((y - s.brushOrg.Y) % pi.height() + pi.height()) % pi.height();
                // For a mono pattern, a set bit gives the background colour and a clear bit gives
                // the text colour.
                if (b.PatternData->mono)
                    return (b.PatternData->bits[static_cast<std::size_t>(py * pi.width() + px)]
                                   ? ToRgbValue(s.bkColor)
                                   : ToRgbValue(s.textColor))
                        & 0xFFFFFF;
                return pi.pixel(px, py) & 0xFFFFFF;
            }
            return 0;
        default: return 0;
        }
    };
    // The source is only read when the raster operation uses it and a source image is given;
    // otherwise it counts as 0.
    bool needSrc = RopUsesSource(rop) && src;
    bool needPat = RopUsesPattern(rop);
    QImage srcCopy;
    if (needSrc && src == img)
        srcCopy = img->copy(); // overlapping blits read the pixels before any is written
    const QImage* from = needSrc ? (src == img ? &srcCopy : src) : nullptr;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                std::uint32_t sp = 0;
                if (from) {
                    // Nearest-pixel scaling: with a dest width of 10, a source width of 5 and x 7
                    // pixels into dest, 7*5/10 = 3. The 64-bit product cannot overflow for large
                    // images.
                    int sx = srcRect.left()
                        + (int)((long long)(x - dest.left()) * srcRect.width() / dest.width());
                    int sy = srcRect.top()
                        + (int)((long long)(y - dest.top()) * srcRect.height() / dest.height());
                    // A destination pixel whose scaled source falls outside the source image is
                    // left unchanged.
                    if (sx < 0 || sy < 0 || sx >= from->width() || sy >= from->height())
                        continue;
                    sp = ReadPixel(*from, sx, sy);
                }
                std::uint32_t pp = needPat ? pattern(x, y) : 0;
                // Rop3 combines the pattern, source and current destination pixel according to the
                // raster operation code.
                WritePixel(*img, x, y, Rop3(rop, pp, sp, ReadPixel(*img, x, y)));
            }
        }
    }
}

} // namespace dc_detail

void TDeviceContext::PatBlt(int x, int y, int width, int height, int rop)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.PatBlt(x, y, width, height, rop); });
    KV_FLUSH();
    Mapper m(*state_);
    QRect dest = m.R(x, y, x + width, y + height);
    // A context without a drawing surface ignores the call.
    if (dest.isEmpty() || !target_->HasSurface())
        return;
    // PATCOPY with a brush first tries the direct solid fill. Otherwise the painter fills in
    // Source mode so the brush replaces the pixels; a hatched brush with a non-opaque background
    // keeps SourceOver so the pixels between the hatch lines stay.
    if (rop == PATCOPY && state_->brush.Style != BS_NULL) {
        if (FillSolidRect(*this, dest))
            return;
        if (QPainter* p = Ready(*this, false, true, false)) {
            p->setCompositionMode(QPainter::CompositionMode_Source);
            if (state_->brush.Style == BS_HATCHED && state_->bkMode != OPAQUE)
                p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->fillRect(dest, p->brush());
            // The painter is returned to SourceOver so later drawing on it blends normally.
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        return;
    }
    // Image targets take any raster operation through the per-pixel path; a null source with
    // PATCOPY reaches here only for a null brush.
    if (target_->image) {
        RasterBlt(*this, dest, nullptr, QRect(), rop);
        return;
    }
    // A painter surface (window, printer) offers only the common operations.
    if (QPainter* p = Ready(*this, false, true, false)) {
        // Any other raster operation draws nothing on a painter surface.
        if (rop == BLACKNESS)
            p->fillRect(dest, Qt::black);
        else if (rop == WHITENESS)
            p->fillRect(dest, Qt::white);
        else if (rop == PATINVERT || rop == DSTINVERT) {
            p->setCompositionMode(rop == PATINVERT ? QPainter::RasterOp_SourceXorDestination
                                                   : QPainter::RasterOp_NotDestination);
            p->fillRect(dest, p->brush());
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
}

TColor TDeviceContext::SetPixel(int x, int y, TColor color)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.SetPixel(x, y, color); });
    KV_FLUSH();
    QPoint d = Mapper(*state_).P(x, y);
    // The returned colour is the RGB value actually written, not the requested colour.
    TColor rgb = ColorToRGB(color);
    if (target_->image) {
        QImage& img = *target_->image;
        // A point outside the image or the clip writes nothing and returns CLR_INVALID.
        if (!img.rect().contains(d) || (state_->hasClip && !state_->clip.contains(d)))
            return CLR_INVALID;
        // The painter draws into the image's own pixels at once: a pixel written beside it needs no
        // new painter, unless writing would first copy pixels the image shares.
        if (!img.isDetached())
            target_->Release();
        // The top byte is cleared, so only the 24-bit colour reaches WritePixel.
        WritePixel(img, d.x(), d.y(), ToRgbValue(rgb) & 0xFFFFFF);
        return rgb;
    }
    if (QPainter* p = Ready(*this, false, false, false)) {
        p->setPen(QPen(ToQColor(rgb), 0));
        p->drawPoint(d);
        // The painter's pen was changed directly, so penApplied is cleared and the next pen
        // drawing sets the selected pen again.
        target_->penApplied = false;
        return rgb;
    }
    return CLR_INVALID;
}

TColor TDeviceContext::GetPixel(int x, int y)
{
    KV_FLUSH();
    // Only contexts with an image can be read; any other context returns CLR_INVALID.
    QImage* img = DCImage(this);
    if (!img)
        return CLR_INVALID;
    QPoint d = Mapper(*state_).P(x, y);
    if (!img->rect().contains(d) || (state_->hasClip && !state_->clip.contains(d)))
        return CLR_INVALID;
    return RgbValueToColor(ReadPixel(*img, d.x(), d.y()));
}
