// Clip regions.

#include "platform/graphics/DeviceContext/Internals.h"

#include <memory>
#include <optional>

using namespace dc_detail;

// Without a positive surface size, the rectangle spans -16777216 to 16777215 on each axis, so
// combining a region with "no clip" still starts from a finite area.
static QRect SurfaceRect(const TDeviceContext& dc)
{
    int w = dc.SurfaceWidth(), h = dc.SurfaceHeight();
    if (w <= 0 || h <= 0)
        return QRect(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25); // recordings: no edge
    return QRect(0, 0, w, h);
}

namespace dc_detail {

int ApplyClip(TDeviceContext& dc, const QRegion* region, int mode)
{
    TDCState& s = dc.State();
    // With no clip set, the combining modes start from the whole surface; for example, RGN_DIFF
    // with a 10x10 square leaves the surface minus that square.
    QRegion current = s.hasClip ? s.clip : QRegion(SurfaceRect(dc));
    if (mode == RGN_COPY) {
        // RGN_COPY with a null region removes the clip altogether rather than clipping everything
        // away.
        if (!region) {
            s.hasClip = false;
            s.clip = QRegion();
        } else {
            s.hasClip = true;
            s.clip = *region;
        }
    } else {
        // Every mode other than RGN_COPY needs a region, and an unknown mode fails too; both
        // return RGN_ERROR and leave the clip state unchanged.
        if (!region)
            return RGN_ERROR;
        switch (mode) {
        case RGN_AND: s.clip = current & *region; break;
        case RGN_OR: s.clip = current | *region; break;
        case RGN_XOR: s.clip = current ^ *region; break;
        case RGN_DIFF: s.clip = current - *region; break;
        default: return RGN_ERROR;
        }
        s.hasClip = true;
    }
    // The new clip has not reached the target yet, so this flag is cleared.
    dc.Target().clipApplied = false;
    // With no clip set, the result is SIMPLEREGION, which stands for the whole surface.
    return s.hasClip ? RegionKind(s.clip) : SIMPLEREGION;
}

} // namespace dc_detail

int TDeviceContext::SelectClipRgn(HRGN region)
{
    return ExtSelectClipRgn(region, RGN_COPY);
}

int TDeviceContext::ExtSelectClipRgn(HRGN region, int mode)
{
    if (recording_) {
        // A region is in device pixels. The picture keeps it in its own units, and a player maps it
        // onto its pixels as it maps every other call: a picture drawn larger or smaller clips the
        // same part of itself.
        std::optional<QRegion> logical;
        if (region) {
            const Mapper m(*state_);
            logical.emplace();
            // Corners map back one by one; NormalRect reorders them when a negative extent flips
            // the axes.
            for (const QRect& r : region->Data().region) {
                const TPoint a = m.Back(r.left(), r.top());
                const TPoint b = m.Back(r.left() + r.width(), r.top() + r.height());
                *logical += NormalRect(a.X, a.Y, b.X, b.Y);
            }
        }
        recording_->Add([logical, mode](TDeviceContext& dc) {
            if (!logical) {
                dc.ExtSelectClipRgn(nullptr, mode);
                return;
            }
            const Mapper m(dc.State());
            TGdiRegion mapped;
            for (const QRect& r : *logical)
                mapped.Data().region += m.R(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
            dc.ExtSelectClipRgn(&mapped, mode);
        });
    }
    // Batched lines are completed before the clip changes, so they are drawn under the clip that
    // was in force when they were queued.
    KV_FLUSH();
    return ApplyClip(*this, region ? &region->Data().region : nullptr, mode);
}

int TDeviceContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.IntersectClipRect(left, top, right, bottom); });
    KV_FLUSH();
    // The logical rectangle is mapped to device pixels and normalised, because the clip state is
    // kept in device pixels.
    QRegion r(Mapper(*state_).R(left, top, right, bottom));
    return ApplyClip(*this, &r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(int left, int top, int right, int bottom)
{
    KV_RECORD([=](TDeviceContext& dc) { dc.ExcludeClipRect(left, top, right, bottom); });
    KV_FLUSH();
    QRegion r(Mapper(*state_).R(left, top, right, bottom));
    return ApplyClip(*this, &r, RGN_DIFF);
}

int TDeviceContext::ClipBox(TRect& box) const
{
    // The bounding box is mapped back to logical units, using min and max because negative extents
    // swap the corners.
    QRect r = state_->hasClip ? state_->clip.boundingRect() : SurfaceRect(*this);
    Mapper m(*state_);
    TPoint a = m.Back(r.left(), r.top());
    TPoint b = m.Back(r.left() + r.width(), r.top() + r.height());
    box = TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
    // An empty clip reports an empty box and NULLREGION.
    if (state_->hasClip && state_->clip.isEmpty()) {
        box = TRect();
        return NULLREGION;
    }
    return state_->hasClip ? RegionKind(state_->clip) : SIMPLEREGION;
}

int TDeviceContext::GetClipRgn(HRGN region) const
{
    // The result is -1 for a null handle, 0 when there is no clip (the region is left untouched),
    // and 1 after copying the clip.
    if (!region)
        return -1;
    if (!state_->hasClip)
        return 0;
    region->Data().region = state_->clip;
    return 1;
}
