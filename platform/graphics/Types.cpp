/*
 * Rectangle intersection, union and inflation with right and bottom edges excluded; an empty
 * intersection or union is reset to the all-zero rectangle.
 */
#include "platform/graphics/Types.h"

#include <algorithm>

bool IntersectRect(TRect& dest, const TRect& a, const TRect& b)
{
    TRect r(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom));
    // Rectangles that only touch, such as (0,0,5,5) and (5,0,10,5), give Right == Left and count
    // as disjoint.
    if (r.IsEmpty()) {
        dest = TRect();
        return false;
    }
    dest = r;
    return true;
}

bool UnionRect(TRect& dest, const TRect& a, const TRect& b)
{
    // An empty operand is ignored rather than widening the union.
    if (a.IsEmpty())
        dest = b;
    else if (b.IsEmpty())
        dest = a;
    else
        dest = TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom));
    if (dest.IsEmpty()) {
        dest = TRect();
        return false;
    }
    return true;
}

// Negative amounts shrink the rectangle, and the result is not normalised.
void InflateRect(TRect& r, int dx, int dy)
{
    r.Left -= dx;
    r.Top -= dy;
    r.Right += dx;
    r.Bottom += dy;
}
