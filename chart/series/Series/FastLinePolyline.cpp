#include "chart/series/Series/FastLinePolyline.h"

#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KV_FASTLINE_AVX2 1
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

// The end of TReducer::Extremes after its wide steps: the values I..To-1 one at a time into the
// extremes so far; false when one of all the values was undefined.
bool ExtremesFinish(
    const TChartValueList& Y, int I, int To, double Lo, double Hi, bool Undefined, double& Low, double& High)
{
    for (; I < To; ++I) {
        const double v = Y.GetValue(I);
        Lo = v < Lo ? v : Lo;
        Hi = v > Hi ? v : Hi;
        Undefined = Undefined || v != v;
    }
    if (Undefined)
        return false;
    Low = Lo;
    High = Hi;
    return true;
}

#if defined(KV_FASTLINE_AVX2)
// TReducer::Extremes with four values to a register, where the processor has the instructions: a
// column of a day's recording holds a hundred values or more, and comparing them is most of the
// reduction. The same comparisons as one value at a time, so the same extremes.
__attribute__((target("avx2"))) bool ExtremesWide(
    const TChartValueList& Y, int From, int To, double& Low, double& High)
{
    const double first = Y.GetValue(From);
    __m256d loA = _mm256_set1_pd(first);
    __m256d hiA = loA;
    __m256d loB = loA;
    __m256d hiB = loA;
    __m256d nan = _mm256_cmp_pd(loA, loA, _CMP_UNORD_Q);
    int i = From + 1;
    for (; i + 8 <= To; i += 8) {
        const __m256d a
            = _mm256_set_pd(Y.GetValue(i + 3), Y.GetValue(i + 2), Y.GetValue(i + 1), Y.GetValue(i));
        const __m256d b
            = _mm256_set_pd(Y.GetValue(i + 7), Y.GetValue(i + 6), Y.GetValue(i + 5), Y.GetValue(i + 4));
        loA = _mm256_min_pd(a, loA);
        hiA = _mm256_max_pd(a, hiA);
        loB = _mm256_min_pd(b, loB);
        hiB = _mm256_max_pd(b, hiB);
        // Unordered when either lane holds an undefined value.
        nan = _mm256_or_pd(nan, _mm256_cmp_pd(a, b, _CMP_UNORD_Q));
    }
    double l[4];
    double h[4];
    _mm256_storeu_pd(l, _mm256_min_pd(loA, loB));
    _mm256_storeu_pd(h, _mm256_max_pd(hiA, hiB));
    bool undefined = _mm256_movemask_pd(nan) != 0;
    double lo = l[0];
    double hi = h[0];
    for (int k = 1; k < 4; ++k) {
        lo = l[k] < lo ? l[k] : lo;
        hi = h[k] > hi ? h[k] : hi;
    }
    return ExtremesFinish(Y, i, To, lo, hi, undefined, Low, High);
}

bool HasWideRegisters()
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide;
}

// The clamped conversion of TReducer::Convert four values at a time (without fused operations,
// which would round differently): pixels of Values From..From+Count-1, as many as fill whole
// steps; returns how many.
__attribute__((target("avx2"))) int ConvertWide(const TChartValueList& List, int From, int Count,
    double Minimum, double PerValue, double Base, double Sign, double Limit, int* Out)
{
    const __m256d minimum = _mm256_set1_pd(Minimum);
    const __m256d perValue = _mm256_set1_pd(PerValue);
    const __m256d base = _mm256_set1_pd(Base);
    const __m256d sign = _mm256_set1_pd(Sign);
    const __m256d limit = _mm256_set1_pd(Limit);
    const __m256d negativeLimit = _mm256_set1_pd(-Limit);
    const __m256d shift = _mm256_set1_pd(NearbyIntShift);
    int k = 0;
    for (; k + 4 <= Count; k += 4) {
        const __m256d v = _mm256_set_pd(List.GetValue(From + k + 3), List.GetValue(From + k + 2),
            List.GetValue(From + k + 1), List.GetValue(From + k));
        const __m256d t = _mm256_mul_pd(_mm256_sub_pd(v, minimum), perValue);
        __m256d p = _mm256_add_pd(base, _mm256_mul_pd(sign, t));
        p = _mm256_min_pd(limit, p);
        p = _mm256_max_pd(negativeLimit, p);
        p = _mm256_and_pd(p, _mm256_cmp_pd(p, p, _CMP_ORD_Q));
        p = _mm256_sub_pd(_mm256_add_pd(p, shift), shift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k), _mm256_cvttpd_epi32(p));
    }
    return k;
}
#endif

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
        bool sparse = true;
        while (c0 <= last_) {
            if (sparse) {
                c0 = SparseColumns(c0, sparse);
                continue;
            }
            const int x = PX(c0);
            const int c1 = ColumnEnd(c0, x, ScanToNextColumn(c0, x) - c0);
            Column(c0, c1, x);
            sparse = c1 - c0 < SparseColumn;
            c0 = c1 + 1;
        }
        return true;
    }

private:
    // The axes' own conversions, inline: a column of few points takes several per point.
    int PX(int i) const { return x_.X(d_.X->GetValue(i)); }
    int PY(int i) const { return y_.Y(d_.Y->GetValue(i)); }
    bool InsideY(int y) const { return y >= 0 && y < surface_.cy; }

    // The pixels of the values From..From+Count-1 of a list, as the axis' conversion gives them: the
    // clamped conversion (the usual one) two values at a time, with the same operations in the same
    // order and the axis' figures read once.
    static void Convert(
        const TChartValueList& List, const TLinearAxisMap& Map, bool Vertical, int From, int Count, int* Out)
    {
        if (Map.Zero || !Map.Checked) {
            for (int k = 0; k < Count; ++k)
                Out[k] = Vertical ? Map.Y(List.GetValue(From + k)) : Map.X(List.GetValue(From + k));
            return;
        }
        // Start + t or End - t: the base plus t or minus t, which rounds alike.
        const bool up = Vertical ? Map.Inverted : !Map.Inverted;
        const double base = (Vertical ? !Map.Inverted : Map.Inverted) ? Map.End : Map.Start;
        const double sign = up ? 1.0 : -1.0;
        const double minimum = Map.Minimum;
        const double perValue = Map.PerValue;
        const double limit = RirAxisPixelLimit;
        int k = 0;
#if defined(KV_FASTLINE_AVX2)
        if (HasWideRegisters())
            k = ConvertWide(List, From, Count, minimum, perValue, base, sign, limit, Out);
#endif
#if defined(__SSE2__)
        // Two at a time. The comparisons keep an undefined pixel until it becomes 0, as the
        // conditional expressions below do.
        const __m128d minimumV = _mm_set1_pd(minimum);
        const __m128d perValueV = _mm_set1_pd(perValue);
        const __m128d baseV = _mm_set1_pd(base);
        const __m128d signV = _mm_set1_pd(sign);
        const __m128d limitV = _mm_set1_pd(limit);
        const __m128d negativeLimitV = _mm_set1_pd(-limit);
        const __m128d shiftV = _mm_set1_pd(NearbyIntShift);
        for (; k + 2 <= Count; k += 2) {
            const __m128d v = _mm_set_pd(List.GetValue(From + k + 1), List.GetValue(From + k));
            const __m128d t = _mm_mul_pd(_mm_sub_pd(v, minimumV), perValueV);
            __m128d p = _mm_add_pd(baseV, _mm_mul_pd(signV, t));
            p = _mm_min_pd(limitV, p); // limit < p ? limit : p
            p = _mm_max_pd(negativeLimitV, p); // -limit > p ? -limit : p
            p = _mm_and_pd(p, _mm_cmpord_pd(p, p));
            p = _mm_sub_pd(_mm_add_pd(p, shiftV), shiftV);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(Out + k), _mm_cvttpd_epi32(p));
        }
#endif
        for (; k < Count; ++k) {
            const double t = (List.GetValue(From + k) - minimum) * perValue;
            double p = base + sign * t;
            p = p > limit ? limit : p;
            p = p < -limit ? -limit : p;
            p = p == p ? p : 0.0;
            Out[k] = static_cast<int>(NearbyIntSmall(p));
        }
    }

    // Columns of a few points each (a recording that has not yet filled the chart's width, or a
    // zoomed-in view): the points of a block are converted together, each once, and a column of one
    // or two points is its points as they are, which is what Column gives such a column. Returns the
    // first point not reduced yet; Sparse is set false when a column of many points begins there,
    // which the column search then takes over.
    int SparseColumns(int C0, bool& Sparse)
    {
        const int n = std::min(SparseBlock, last_ - C0 + 1);
        Convert(*d_.X, x_, false, C0, n, px_);
        Convert(*d_.Y, y_, true, C0, n, py_);
        if (!drawAll_)
            return FirstPointColumns(C0, n, Sparse);
        // Whether the last points of the block may have more of their column after it.
        const bool open = C0 + n <= last_;
        int k = 0;
        while (k < n) {
            if (k + 2 >= n) {
                // Point k's column ends within the block only if it began a point earlier (which
                // was then found to end by point k).
                if (open && (k == 0 || px_[k - 1] != px_[k]))
                    return C0 + k;
            } else if (px_[k + 2] == px_[k]) {
                // Point k begins a column of three points or more (had it begun earlier, that
                // point would have found it).
                int j = k + 2;
                while (j + 1 < n && px_[j + 1] == px_[k])
                    ++j;
                if (j + 1 == n && open) {
                    // It may go on past the block: from its start again, in a new block or, when
                    // it fills a block, by search.
                    if (k == 0)
                        Sparse = false;
                    return C0 + k;
                }
                Column(C0 + k, C0 + j, px_[k]);
                if (j - k >= DenseColumn) {
                    Sparse = false;
                    return C0 + j + 1;
                }
                k = j + 1;
                continue;
            }
            // In a column of one or two points.
            Push(px_[k], py_[k]);
            ++k;
        }
        return C0 + n;
    }

    // The same with only the first point of each column drawn.
    int FirstPointColumns(int C0, int N, bool& Sparse)
    {
        const bool open = C0 + N <= last_;
        int i = 0;
        while (i < N) {
            int j = i;
            while (j + 1 < N && px_[j + 1] == px_[i])
                ++j;
            if (j + 1 == N && open) {
                if (i == 0)
                    Sparse = false;
                return C0 + i;
            }
            Push(px_[i], py_[i]);
            i = j + 1;
        }
        return C0 + N;
    }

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
#if defined(KV_FASTLINE_AVX2)
        if (wide_)
            return ExtremesWide(y, From, To, Low, High);
#endif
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
        return ExtremesFinish(y, i, To, lo, hi, undefined, Low, High);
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
        // An undefined value after the first point keeps all the column's points too.
        const TChartValueList& y = *d_.Y;
        bool undefined = false;

        // The second point: the first at another height (points at the height drawn last are left
        // out of the drawing).
        int r1 = C0 + 1;
        int v1 = 0;
        for (; r1 <= C1; ++r1) {
            const double v = y.GetValue(r1);
            if ((v1 = y_.Y(v)) != v0)
                break;
            undefined = undefined || v != v;
        }
        if (r1 > C1) {
            if (undefined)
                Verbatim(C0 + 1, C1, X);
            return;
        }

        // The last point and, before its run of equal heights, its predecessor.
        const int vk = PY(C1);
        undefined = undefined || y.GetValue(C1) != y.GetValue(C1);
        int rk = C1;
        int vk1 = vk;
        while (rk > r1) {
            const double v = y.GetValue(rk - 1);
            if ((vk1 = y_.Y(v)) != vk)
                break;
            undefined = undefined || v != v;
            --rk;
        }
        if (undefined) {
            Verbatim(C0 + 1, C1, X);
            return;
        }
        if (rk == r1) {
            Push(X, v1); // the column holds two heights: v0 then v1 (= vk)
            return;
        }

        // Lowest and highest pixel of the points from the second one up to the last run, read in
        // order; the points before and after that stretch are at the first and the last height.
        double low = 0;
        double high = 0;
        if (!Extremes(r1, rk, low, high)) {
            Verbatim(C0 + 1, C1, X);
            return;
        }
        const int pLow = y_.Y(low);
        const int pHigh = y_.Y(high);
        const int innerMin = std::min(pLow, pHigh);
        const int innerMax = std::max(pLow, pHigh);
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
#if defined(KV_FASTLINE_AVX2)
    const bool wide_ = HasWideRegisters();
#endif
    // Columns of fewer than SparseColumn points are taken point by point, in blocks of SparseBlock
    // points, until one of more than DenseColumn points comes.
    static constexpr int SparseColumn = 8;
    static constexpr int DenseColumn = 24;
    static constexpr int SparseBlock = 128;
    int px_[SparseBlock];
    int py_[SparseBlock];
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
