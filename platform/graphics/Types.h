#pragma once

// Integer geometry shared by the whole drawing stack: points, sizes and rectangles in pixels or
// logical units. Rectangles are half-open in the sense of the device context: filling (0, 0, 10, 10)
// paints columns 0..9 and rows 0..9.
struct TPoint {
    int X = 0;
    int Y = 0;

    constexpr TPoint() = default;
    constexpr TPoint(int x, int y)
        : X(x)
        , Y(y)
    {
    }
    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int cx = 0;
    int cy = 0;

    constexpr TSize() = default;
    constexpr TSize(int w, int h)
        : cx(w)
        , cy(h)
    {
    }
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int left, int top, int right, int bottom)
        : Left(left)
        , Top(top)
        , Right(right)
        , Bottom(bottom)
    {
    }
    constexpr TRect(const TPoint& topLeft, const TPoint& bottomRight)
        : Left(topLeft.X)
        , Top(topLeft.Y)
        , Right(bottomRight.X)
        , Bottom(bottomRight.Y)
    {
    }

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    // True when the rectangle covers no pixel.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(int x, int y)
{
    return {x, y};
}
constexpr TRect Rect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

// Rectangle helpers with the device context's meaning (right and bottom edges excluded).
bool IntersectRect(TRect& dest, const TRect& a, const TRect& b); // false and dest empty when disjoint
bool UnionRect(TRect& dest, const TRect& a, const TRect& b);
void InflateRect(TRect& r, int dx, int dy);
