#include "chart/series/Series/FastLinePolyline.h"

#include <algorithm>

// How the painter draws a polyline with a one-pixel solid pen, which is what a fast line's segments
// become: every segment is drawn from the previous point, over its rows (or columns) in its main
// direction, leaving out its lower (or right) end. Between segments the painter remembers only the
// direction of the last one and its last pixel: a segment turning back the way the last one came
// also draws its start, and one that begins on the last pixel skips it (a one-pixel segment then
// draws its end instead). Within a pixel column, after the first segment, the vertical segments
// therefore set exactly:
//   - every pixel from the column's lowest point up to its highest, the highest included unless only
//     the column's last point reaches it and the last segment is not a one-pixel step down right
//     after a step up (which draws its end);
//   - nothing outside that range,
// and leave behind a state that depends only on the last segment's direction and end. The reduced
// column keeps the first two points (the first segment also depends on the line entering the
// column), the lowest and highest points, and the last point with a predecessor giving the last
// segment the same direction (and, for a one-pixel step down, the step before it the same direction).

namespace fastline {

namespace {

class TReducer {
public:
    TReducer(const TLineData& Data, int Last, bool DrawAllPoints, TSize Surface, std::vector<TPoint>& Out)
        : d_(Data)
        , last_(Last)
        , drawAll_(DrawAllPoints)
        , surface_(Surface)
        , out_(Out)
    {
    }

    bool Run(int First)
    {
        const double x0 = d_.X->GetValue(First);
        if (x0 != x0)
            return false;
        int c0 = First;
        int run = 1;
        while (c0 <= last_) {
            const int x = PX(c0);
            if (x < 0 || x >= surface_.cx)
                return false;
            if (c0 > First && !(d_.X->GetValue(c0) >= d_.X->GetValue(c0 - 1)))
                return false;
            const int c1 = ColumnEnd(c0, x, run);
            for (int i = c0 + 1; i <= c1; ++i)
                if (!(d_.X->GetValue(i) >= d_.X->GetValue(i - 1)))
                    return false;
            if (!Column(c0, c1, x))
                return false;
            run = c1 - c0 + 1;
            c0 = c1 + 1;
        }
        return true;
    }

private:
    int PX(int i) const { return d_.HorizAxis->CalcXPosValue(d_.X->GetValue(i)); }
    int PY(int i) const { return d_.VertAxis->CalcYPosValue(d_.Y->GetValue(i)); }
    bool InsideY(int y) const { return y >= 0 && y < surface_.cy; }

    // The last index of the column that starts at C0 (pixel X); the X values ascend, so a column's
    // points are consecutive. Guess: the previous column's number of points.
    int ColumnEnd(int C0, int X, int Guess) const
    {
        int same = C0;
        int other = last_ + 1;
        const int expected = C0 + Guess - 1;
        if (Guess > 1 && expected <= last_) {
            if (PX(expected) == X) {
                same = expected;
                if (expected == last_ || PX(expected + 1) != X)
                    return expected;
            } else {
                other = expected;
            }
        }
        if (other == last_ + 1) {
            // Gallop until a point of another column (or the end) is found.
            int step = 1;
            while (same + step <= last_ && PX(same + step) == X) {
                same += step;
                step *= 2;
            }
            other = std::min(same + step, last_ + 1);
        }
        while (other - same > 1) {
            const int middle = same + (other - same) / 2;
            if (PX(middle) == X)
                same = middle;
            else
                other = middle;
        }
        return same;
    }

    void Push(int X, int Y)
    {
        const TPoint p(X, Y);
        if (out_.empty() || out_.back() != p)
            out_.push_back(p);
    }

    bool Column(int C0, int C1, int X)
    {
        // The column's first point: where the line enters it (or starts).
        const int v0 = PY(C0);
        if (!InsideY(v0))
            return false;
        Push(X, v0);
        if (!drawAll_)
            return true;

        // The second point: the first at another height (points at the height drawn last are left
        // out of the drawing).
        int r1 = C0 + 1;
        int v1 = 0;
        while (r1 <= C1 && (v1 = PY(r1)) == v0)
            ++r1;
        if (r1 > C1)
            return true;

        // The last point and, before its run of equal heights, its predecessor.
        const int vk = PY(C1);
        int rk = C1;
        int vk1 = vk;
        while (rk > r1 && (vk1 = PY(rk - 1)) == vk)
            --rk;
        if (!InsideY(v1) || !InsideY(vk))
            return false;
        Push(X, v1);
        if (rk == r1)
            return true; // the column holds two heights: v0 then v1 (= vk)

        // Lowest and highest pixel of the points from the second one up to the last run.
        double low = d_.Y->GetValue(r1);
        double high = low;
        bool defined = low == low;
        for (int i = r1 + 1; i < rk; ++i) {
            const double v = d_.Y->GetValue(i);
            low = v < low ? v : low;
            high = v > high ? v : high;
            defined = defined && v == v;
        }
        if (!defined)
            return false;
        const int pLow = d_.VertAxis->CalcYPosValue(low);
        const int pHigh = d_.VertAxis->CalcYPosValue(high);
        const int innerMax = std::max(pLow, pHigh);
        const int lo = std::min(std::min(pLow, pHigh), vk);
        const int hi = std::max(innerMax, vk);
        if (!InsideY(lo) || !InsideY(hi))
            return false;
        // Only the last point reaches the highest pixel.
        const bool lastAlone = vk > innerMax;

        if (vk < vk1) {
            // The last segment goes up: it draws its end, and it comes from the highest point.
            Push(X, lo);
            Push(X, hi);
            Push(X, vk);
        } else if (vk == vk1 + 1) {
            // A one-pixel step down draws its end after a step up: keep that step's direction.
            int rk1 = rk - 1;
            int vk2 = vk1;
            while (rk1 > r1 && (vk2 = PY(rk1 - 1)) == vk1)
                --rk1;
            if (rk1 == r1)
                vk2 = v0;
            if (vk1 < vk2) {
                Push(X, lo);
                Push(X, hi);
            } else {
                if (!lastAlone)
                    Push(X, hi);
                Push(X, lo);
                // lo < vk1 here: the step into vk1 goes down, as it did.
                if (lo >= vk1)
                    return false;
            }
            Push(X, vk1);
            Push(X, vk);
        } else {
            if (!lastAlone)
                Push(X, hi);
            Push(X, lo);
            Push(X, vk);
        }
        return true;
    }

    const TLineData& d_;
    int last_;
    bool drawAll_;
    TSize surface_;
    std::vector<TPoint>& out_;
};

} // namespace

bool LinearAxes(const TLineData& Data)
{
    const TChartAxis* h = Data.HorizAxis;
    const TChartAxis* v = Data.VertAxis;
    return h && v
        && (h->CalcHorizPos == &TChartAxis::XPosValue || h->CalcHorizPos == &TChartAxis::XPosValueCheck)
        && (v->CalcVertPos == &TChartAxis::YPosValue || v->CalcVertPos == &TChartAxis::YPosValueCheck);
}

bool AppendReducedLine(
    const TLineData& Data, int First, int Last, bool DrawAllPoints, TSize Surface, std::vector<TPoint>& Out)
{
    const std::size_t start = Out.size();
    TReducer reducer(Data, Last, DrawAllPoints, Surface, Out);
    if (reducer.Run(First))
        return true;
    Out.resize(start);
    return false;
}

} // namespace fastline
