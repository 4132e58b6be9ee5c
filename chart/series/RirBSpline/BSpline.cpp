// TBSpline: the uniform cubic B-spline, its control points and their interpolation.

#include "chart/series/RirBSpline.h"

#include <algorithm>
#include <cmath>

KELVANOR_CLASS_IMPL(TBSpline)

namespace {
// Storage for points grows by this many at a time.
constexpr int PointsGrowBy = 25;
// Neighbouring control points closer than this on both axes count as one (a knuckle).
constexpr double KnuckleTolerance = 0.00001;

// Two vertices are taken as one only when both coordinates differ by less than the tolerance.
bool SameVertex(const TVertex& A, const TVertex& B)
{
    return std::fabs(A.x - B.x) < KnuckleTolerance && std::fabs(A.y - B.y) < KnuckleTolerance;
}

// The uniform cubic B-spline basis at distance d (0 <= d < 2) from a control point.
double Weight(double d)
{
    // Weight(0) = 2/3 and Weight(1) = 1/6 from either branch (2/3 - 1 + 1/2, or 1³/6), so the two
    // pieces meet there, and Weight(2) = 0.
    if (d < 1)
        return 2.0 / 3.0 - d * d + d * d * d / 2.0;
    const double e = 2.0 - d;
    return e * e * e / 6.0;
}
} // namespace

TBSpline::TBSpline()
{
    Clear();
}

TBSpline::~TBSpline()
{
    Clear();
}

TVertex TBSpline::FGetPoint(int i) const
{
    if (i < 1 || i > FPointCount)
        return TVertex();
    return FPoints[static_cast<std::size_t>(i)];
}

void TBSpline::FSetPoint(int i, const TVertex& Value)
{
    if (i < 1 || i > FPointCount)
        return;
    FPoints[static_cast<std::size_t>(i)] = Value;
    FSetBuild(false);
}

bool TBSpline::FGetKnuckle(int i) const
{
    // The end points always report false here, even when their flag was set, so Rebuild never
    // triples them.
    if (i <= 1 || i >= FPointCount)
        return false;
    return FKnuckles[static_cast<std::size_t>(i)];
}

void TBSpline::FSetKnuckle(int i, bool Value)
{
    if (i < 1 || i > FPointCount)
        return;
    FKnuckles[static_cast<std::size_t>(i)] = Value;
    FSetBuild(false);
}

void TBSpline::FSetBuild(bool Value)
{
    // The vertex list is released only when it was built; it is rebuilt on the next request for a
    // value.
    if (FBuild && !Value)
        ClearVertexList();
    FBuild = Value;
}

void TBSpline::FSetInterpolated(bool Value)
{
    if (FInterpolated == Value)
        return;
    FInterpolated = Value;
    FSetBuild(false);
}

void TBSpline::FSetFragments(int Value)
{
    if (FFragments == Value)
        return;
    // The equality test looks at the value before the cap, and there is no lower bound.
    FFragments = std::min(Value, MaxFragments);
}

int TBSpline::FGetNumberOfVertices()
{
    if (!FBuild)
        Rebuild();
    return FNumberOfVertices;
}

void TBSpline::AddPoint(double X, double Y)
{
    if (FPointCount >= FCapacity) {
        FCapacity += PointsGrowBy;
        // Entry 0 is unused: points count from 1.
        FPoints.resize(static_cast<std::size_t>(FCapacity) + 1);
        FKnuckles.assign(static_cast<std::size_t>(FCapacity) + 1, false);
    }
    ++FPointCount;
    FPoints[static_cast<std::size_t>(FPointCount)] = TVertex {X, Y};
    FSetBuild(false);
}

void TBSpline::ClearVertexList()
{
    FVertexList.clear();
    FNumberOfVertices = 0;
}

void TBSpline::Clear()
{
    if (!FVertexList.empty())
        ClearVertexList();
    FPointCount = 0;
    FNumberOfVertices = 0;
    FBuild = false;
    FCapacity = 0;
    FPoints.clear();
    FKnuckles.clear();
    FInterpolated = false;
    FFragments = 100;
}

void TBSpline::Rebuild()
{
    if (FPointCount >= 2) {
        ClearVertexList();
        int n = 0;
        // Each knuckle counts three times. For example, four points with point 2 a knuckle give n
        // = 1 + 3 + 1 + 1 = 6 vertices, stored with phantom slots 0 and 7.
        for (int i = 1; i <= FPointCount; ++i)
            n += FGetKnuckle(i) ? 3 : 1;
        FNumberOfVertices = n;
        FVertexList.assign(static_cast<std::size_t>(n) + 2, TVertex());
        std::size_t v = 1;
        for (int i = 1; i <= FPointCount; ++i) {
            const int times = FGetKnuckle(i) ? 3 : 1;
            for (int k = 0; k < times; ++k)
                FVertexList[v++] = FPoints[static_cast<std::size_t>(i)];
        }
        // With only two vertices the control points are the points themselves, so nothing is
        // solved.
        if (FInterpolated && n > 2) {
            const auto size = static_cast<std::size_t>(n) + 1;
            FSub.assign(size, 0.0);
            FDiag.assign(size, 0.0);
            FSuper.assign(size, 0.0);
            // At a knot the curve weights its own control point 2/3 and each neighbour 1/6
            // (Weight(0) and Weight(1)). The identity rows for the first and last vertex pin the
            // ends to the first and last point.
            for (int i = 2; i <= n - 1; ++i) {
                FSub[static_cast<std::size_t>(i)] = 1.0 / 6.0;
                FDiag[static_cast<std::size_t>(i)] = 2.0 / 3.0;
                FSuper[static_cast<std::size_t>(i)] = 1.0 / 6.0;
            }
            FDiag[1] = 1;
            FDiag[static_cast<std::size_t>(n)] = 1;
            // Three coinciding control points (a knuckle) stay fixed: their rows become identity
            // rows.
            int i = 3;
            // The scan looks for a run of three equal vertices centred on i. After a match it
            // advances two, so the rows it has just fixed are not tested again.
            while (i < n - 1) {
                const auto u = static_cast<std::size_t>(i);
                if (SameVertex(FVertexList[u - 1], FVertexList[u])
                    && SameVertex(FVertexList[u], FVertexList[u + 1])) {
                    for (std::size_t r = u - 1; r <= u + 1; ++r) {
                        FSub[r] = 0;
                        FDiag[r] = 1;
                        FSuper[r] = 0;
                    }
                    i += 2;
                } else {
                    ++i;
                }
            }
            FInterpolate();
            FSub.clear();
            FDiag.clear();
            FSuper.clear();
        }
    }
    FBuild = true;
    FPhantomPoints();
}

void TBSpline::FInterpolate()
{
    const int n = FNumberOfVertices;
    if (n <= 2)
        return;
    // Gaussian elimination without pivoting. Below the diagonal only the next row has a non-zero
    // entry, so each step touches row i + 1 alone, in the order a full elimination would: its
    // diagonal and its right-hand side. The entries to the right of its super-diagonal stay 0.
    for (int i = 1; i < n; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // Only row i + 1 has an entry in column i below the diagonal, so this one factor clears
        // it.
        const double f = FSub[u + 1] / FDiag[u];
        FSub[u + 1] -= f * FDiag[u];
        FDiag[u + 1] -= f * FSuper[u];
        FVertexList[u + 1].x -= f * FVertexList[u].x;
        FVertexList[u + 1].y -= f * FVertexList[u].y;
    }
    std::vector<TVertex> c(static_cast<std::size_t>(n) + 2, TVertex());
    const auto last = static_cast<std::size_t>(n);
    // Back-substitution starts from the last row, which holds only its diagonal after elimination.
    c[last].x = FVertexList[last].x / FDiag[last];
    c[last].y = FVertexList[last].y / FDiag[last];
    for (int i = n - 1; i >= 1; --i) {
        const auto u = static_cast<std::size_t>(i);
        c[u].x = (FVertexList[u].x - FSuper[u] * c[u + 1].x) / FDiag[u];
        c[u].y = (FVertexList[u].y - FSuper[u] * c[u + 1].y) / FDiag[u];
    }
    // Slots 0 and n + 1 of the result are zero until FPhantomPoints fills them.
    FVertexList = std::move(c);
}

void TBSpline::FPhantomPoints()
{
    const int n = FNumberOfVertices;
    if (n <= 1)
        return;
    const auto last = static_cast<std::size_t>(n);
    // Reflecting V2 through V1 gives V0 = 2·V1 - V2, so the curve at t = 0 is 2/3·V1 + 1/6·(V0 +
    // V2) = V1; the same holds at the last vertex.
    FVertexList[0].x = 2 * FVertexList[1].x - FVertexList[2].x;
    FVertexList[0].y = 2 * FVertexList[1].y - FVertexList[2].y;
    FVertexList[last + 1].x = 2 * FVertexList[last].x - FVertexList[last - 1].x;
    FVertexList[last + 1].y = 2 * FVertexList[last].y - FVertexList[last - 1].y;
}

TVertex TBSpline::Value(double t)
{
    TVertex result;
    // A single point is returned for every t, without building anything.
    if (FPointCount == 1)
        return FPoints[1];
    if (FPointCount < 2)
        return result;
    if (!FBuild)
        Rebuild();
    // Beyond 0..1 the weights would reach past the phantom points; not a number is taken as 0.
    if (!(t >= 0))
        t = 0;
    else if (t > 1)
        t = 1;
    const int n = FNumberOfVertices;
    // c maps t onto vertex indices, with 0 going to vertex 1 and 1 going to vertex n. For n = 5
    // and t = 0.5, c = 3 and j = 2, and vertices 2, 3 and 4 get weights 1/6, 2/3 and 1/6; vertex 5
    // at d = 2 is skipped.
    const double c = (n - 1) * t + 1;
    const int j = std::max(0, static_cast<int>(c - 1));
    // The bound n + 1 keeps k inside the list, whose last slot is the end phantom point.
    for (int k = std::min(j, n + 1); k <= j + 3 && k <= n + 1; ++k) {
        const double d = std::fabs(k - c);
        if (d < 2) {
            const double w = Weight(d);
            result.x += w * FVertexList[static_cast<std::size_t>(k)].x;
            result.y += w * FVertexList[static_cast<std::size_t>(k)].y;
        }
    }
    return result;
}
