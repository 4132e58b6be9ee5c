// Mapping between logical and device coordinates.

#include "platform/graphics/DeviceContext/Internals.h"

using namespace dc_detail;

// Returns the old mode. MM_TEXT resets both extents to 1:1; other modes keep the current extents.
int TDeviceContext::SetMapMode(int mode)
{
    KV_RECORD([mode](TDeviceContext& dc) { dc.SetMapMode(mode); });
    // Pending drawing is flushed while the old mapping is still in place.
    KV_FLUSH();
    int old = state_->mapMode;
    state_->mapMode = mode;
    if (mode == MM_TEXT) {
        state_->windowExt = TSize(1, 1);
        state_->viewportExt = TSize(1, 1);
    }
    target_->InvalidateAll();
    return old;
}
int TDeviceContext::MapMode() const
{
    return state_->mapMode;
}

TPoint TDeviceContext::SetWindowOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetWindowOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->windowOrg;
    state_->windowOrg = TPoint(x, y);
    return old;
}

TSize TDeviceContext::SetWindowExt(int cx, int cy)
{
    KV_RECORD([cx, cy](TDeviceContext& dc) { dc.SetWindowExt(cx, cy); });
    TSize old = state_->windowExt;
    // Extents stay 1:1 in MM_TEXT. A zero window extent is refused because SetViewportExt divides
    // by it in MM_ISOTROPIC. The call is still recorded, and the old extent is returned.
    if (state_->mapMode == MM_TEXT || cx == 0 || cy == 0)
        return old;
    KV_FLUSH();
    state_->windowExt = TSize(cx, cy);
    target_->InvalidateAll();
    return old;
}

TPoint TDeviceContext::SetViewportOrg(int x, int y)
{
    KV_RECORD([x, y](TDeviceContext& dc) { dc.SetViewportOrg(x, y); });
    KV_FLUSH();
    TPoint old = state_->viewportOrg;
    state_->viewportOrg = TPoint(x, y);
    return old;
}

TSize TDeviceContext::SetViewportExt(int cx, int cy)
{
    KV_RECORD([cx, cy](TDeviceContext& dc) { dc.SetViewportExt(cx, cy); });
    TSize old = state_->viewportExt;
    // The same rules apply as for the window extent: MM_TEXT ignores the call, and a zero extent
    // leaves the extent unchanged.
    if (state_->mapMode == MM_TEXT || cx == 0 || cy == 0)
        return old;
    KV_FLUSH();
    // Example: a window extent of (100, 100) and a request of (300, -200) give rx = 3, ry = -2 and
    // r = 2, so the viewport extent becomes (200, -200).
    if (state_->mapMode == MM_ISOTROPIC) {
        // Equal scale on both axes: the smaller one wins, the sign of each axis is kept.
        double rx = double(cx) / state_->windowExt.cx, ry = double(cy) / state_->windowExt.cy;
        double r = std::min(std::abs(rx), std::abs(ry));
        cx = RoundHalfUp(state_->windowExt.cx * r) * (rx < 0 ? -1 : 1);
        cy = RoundHalfUp(state_->windowExt.cy * r) * (ry < 0 ? -1 : 1);
    }
    state_->viewportExt = TSize(cx, cy);
    target_->InvalidateAll();
    return old;
}

TPoint TDeviceContext::WindowOrg() const
{
    return state_->windowOrg;
}
TSize TDeviceContext::WindowExt() const
{
    return state_->windowExt;
}
TPoint TDeviceContext::ViewportOrg() const
{
    return state_->viewportOrg;
}
TSize TDeviceContext::ViewportExt() const
{
    return state_->viewportExt;
}

// Converts the points in place through the current mapping.
void TDeviceContext::LPtoDP(TPoint* points, int count) const
{
    Mapper m(*state_);
    for (int i = 0; i < count; ++i) {
        QPoint d = m.P(points[i].X, points[i].Y);
        points[i] = TPoint(d.x(), d.y());
    }
}

// Converts the points in place through the mapper's inverse, Back.
void TDeviceContext::DPtoLP(TPoint* points, int count) const
{
    Mapper m(*state_);
    for (int i = 0; i < count; ++i)
        points[i] = m.Back(points[i].X, points[i].Y);
}
