#include "chart/series/Series/FastLinePolyline.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the painter draws a polyline with a one-pixel solid pen, which is what a fast line's segments
// become: every segment is drawn from the previous point over its rows (or columns) in its main
// direction, leaving out its lower (or right) end. Between segments the painter remembers only the
// direction of the last one and its last pixel: a segment turning back up after one going down also
// draws its start, and one that begins on the last pixel skips it (a one-pixel segment then draws its
// end instead). Within a pixel column, after the column's first segment, the vertical segments
// therefore set every pixel from the lowest point of the column to its highest, the highest left out
// only when the last point alone reaches it (a one-pixel step down to it would draw it, but such a
// step follows a step up only when an earlier point reaches it as well), and nothing else; and they
// leave a state that depends only on the direction and end of the last segment. The reduced column
// keeps the first two points (the first segment depends on the line entering the column), the lowest
// and the highest point, and the last point reached from a point that gives the last segment the same
// direction.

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
        , x_(Data.HorizAxis->LinearMap(Data.HorizAxis->CalcHorizPos == &TChartAxis::XPosValueCheck))
        , y_(Data.VertAxis->LinearMap(Data.VertAxis->CalcVertPos == &TChartAxis::YPosValueCheck))
        , valuesPerPixel_(1 / Data.HorizAxis->PixelsPerValue)
    {
    }

    bool Run(int First)
    {
        // The X values keep ascending order as points are added: a column's points are consecutive.
        if (d_.X->GetOrder() != loAscending)
            return false;
        int c0 = First;
        while (c0 <= last_) {
            const int x = PX(c0);
            const int c1 = ColumnEnd(c0, x, ScanToNextColumn(c0, x) - c0);
            Column(c0, c1, x);
            c0 = c1 + 1;
        }
        return true;
    }

private:
    // The axes' own conversions, inline: a column of few points takes several per point.
    int PX(int i) const { return x_.X(d_.X->GetValue(i)); }
    int PY(int i) const { return y_.Y(d_.Y->GetValue(i)); }
    bool InsideY(int y) const { return y >= 0 && y < surface_.cy; }

    // About where the column after the one at pixel X starts: the first point from C0 on whose X value
    // lies beyond the value at which the axis passes to the next pixel. Reading the values in order
    // is what the processor fetches fastest; ColumnEnd settles the exact end.
    int ScanToNextColumn(int C0, int X) const
    {
        const TChartAxis& axis = *d_.HorizAxis;
        const double perPixel = axis.PixelsPerValue;
        if (axis.ScaleRangeIsZero || !(perPixel > 0) || !std::isfinite(perPixel))
            return C0 + 1;
        const double pixels = axis.Inverted() ? axis.EndPixel - X + 0.5 : X - axis.StartPixel + 0.5;
        // Only a guess: a product instead of the quotient, which would hold up every column.
        const double next = axis.ScaleMinimum + pixels * valuesPerPixel_;
        // The values ascend: a step of eight (one cache line) at a time, then one by one.
        const TChartValueList& x = *d_.X;
        int j = C0 + 1;
        while (j + 7 <= last_ && x.GetValue(j + 7) < next)
            j += 8;
        while (j <= last_ && x.GetValue(j) < next)
            ++j;
        return j;
    }

    // The last index of the column that starts at C0 (pixel X); the X values ascend, so a column's
    // points are consecutive. Guess: its number of points.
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

    // The lowest and highest Y value of the points From..To-1 (at least one); false when one of them
    // is undefined (an infinite one gives a pixel outside the surface, which the caller refuses).
    bool Extremes(int From, int To, double& Low, double& High) const
    {
        const TChartValueList& y = *d_.Y;
        double lo = y.GetValue(From);
        double hi = lo;
        bool undefined = lo != lo;
        int i = From + 1;
#if defined(__SSE2__)
        // Two independent pairs of lanes, so that no result waits for the one before.
        __m128d loA = _mm_set1_pd(lo);
        __m128d hiA = loA;
        __m128d loB = loA;
        __m128d hiB = loA;
        __m128d nan = _mm_setzero_pd();
        for (; i + 4 <= To; i += 4) {
            const __m128d a = _mm_set_pd(y.GetValue(i + 1), y.GetValue(i));
            const __m128d b = _mm_set_pd(y.GetValue(i + 3), y.GetValue(i + 2));
            loA = _mm_min_pd(a, loA);
            hiA = _mm_max_pd(a, hiA);
            loB = _mm_min_pd(b, loB);
            hiB = _mm_max_pd(b, hiB);
            nan = _mm_or_pd(nan, _mm_or_pd(_mm_cmpunord_pd(a, a), _mm_cmpunord_pd(b, b)));
        }
        double l[2];
        double h[2];
        _mm_storeu_pd(l, _mm_min_pd(loA, loB));
        _mm_storeu_pd(h, _mm_max_pd(hiA, hiB));
        lo = std::min(l[0], l[1]);
        hi = std::max(h[0], h[1]);
        undefined = undefined || _mm_movemask_pd(nan) != 0;
#endif
        for (; i < To; ++i) {
            const double v = y.GetValue(i);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            undefined = undefined || v != v;
        }
        if (undefined)
            return false;
        Low = lo;
        High = hi;
        return true;
    }

    // Coordinate by coordinate: a point put together first would be stored in halves and read back
    // whole, which the processor cannot forward.
    void Push(int X, int Y)
    {
        if (!out_.empty() && out_.back().X == X && out_.back().Y == Y)
            return;
        out_.emplace_back(X, Y);
    }

    // The points From..To of the column at X as they are, each left out when it is on the pixel drawn
    // last.
    void Verbatim(int From, int To, int X)
    {
        for (int i = From; i <= To; ++i)
            Push(X, PY(i));
    }

    void Column(int C0, int C1, int X)
    {
        // The column's first point: where the line enters it (or starts).
        const int v0 = PY(C0);
        Push(X, v0);
        if (!drawAll_ || C1 == C0)
            return;
        // Lines reaching beyond the surface are cut by the painter, which the reduction does not
        // follow: such a column keeps all its points.
        if (X < 0 || X >= surface_.cx || !InsideY(v0)) {
            Verbatim(C0 + 1, C1, X);
            return;
        }
        // The extremes of all the column's points after the first, read in order (which also brings
        // the values close for what follows).
        double low = 0;
        double high = 0;
        if (!Extremes(C0 + 1, C1 + 1, low, high)) {
            Verbatim(C0 + 1, C1, X);
            return;
        }

        // The second point: the first at another height (points at the height drawn last are left
        // out of the drawing).
        int r1 = C0 + 1;
        int v1 = 0;
        while (r1 <= C1 && (v1 = PY(r1)) == v0)
            ++r1;
        if (r1 > C1)
            return;

        // The last point and, before its run of equal heights, its predecessor.
        const int vk = PY(C1);
        int rk = C1;
        int vk1 = vk;
        while (rk > r1 && (vk1 = PY(rk - 1)) == vk)
            --rk;
        if (rk == r1) {
            Push(X, v1); // the column holds two heights: v0 then v1 (= vk)
            return;
        }

        // Lowest and highest pixel of the points from the second one up to the last run. Those of
        // all the points after the first do unless a point at the first or the last height (which
        // may lie outside that range) reaches them.
        int pLow = y_.Y(low);
        int pHigh = y_.Y(high);
        int innerMin = std::min(pLow, pHigh);
        int innerMax = std::max(pLow, pHigh);
        if ((innerMin == v0 && v0 != vk) || innerMax == v0 || innerMax == vk) {
            Extremes(r1, rk, low, high);
            pLow = y_.Y(low);
            pHigh = y_.Y(high);
            innerMin = std::min(pLow, pHigh);
            innerMax = std::max(pLow, pHigh);
        }
        const int lo = std::min(innerMin, vk);
        const int hi = std::max(innerMax, vk);
        if (!InsideY(lo) || !InsideY(hi)) {
            Verbatim(C0 + 1, C1, X);
            return;
        }
        // Only the last point reaches the highest pixel.
        const bool lastAlone = vk > innerMax;

        // The first segment goes on to the lowest or highest point instead of the second when that
        // lies the same way from the first point: it then covers what it covered and more, all of it
        // inside the column's range.
        const bool firstDown = v1 > v0;
        if (vk < vk1) {
            // The last segment goes up (it draws its end): from the highest point.
            if (firstDown)
                Push(X, v1);
            Push(X, lo);
            Push(X, hi);
        } else if (lastAlone) {
            // The last segment goes down to a height no other point reaches (it leaves out its end):
            // from the lowest point, without visiting the highest before.
            if (firstDown)
                Push(X, v1);
            Push(X, lo);
        } else {
            // The last segment goes down from the lowest point; the highest is visited before.
            if (!firstDown)
                Push(X, v1);
            Push(X, hi);
            Push(X, lo);
        }
        Push(X, vk);
    }

    const TLineData& d_;
    int last_;
    bool drawAll_;
    TSize surface_;
    std::vector<TPoint>& out_;
    const TLinearAxisMap x_;
    const TLinearAxisMap y_;
    const double valuesPerPixel_;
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
