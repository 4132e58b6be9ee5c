// Contour line tracing: the lines of equal value through a grid, cell by cell, joined into
// polylines.

#include "chart/series/Rir3D.h"
#include "platform/system/Parallel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// ---------------------------------------------------------------------------------------------------
// Joining segments into polylines

namespace {
// Cells of the end hash, sixteen times the tolerance wide: the neighbourhood of a point then lies in
// one cell on each axis most of the time, and never in more than two.
constexpr double CellSize = TContourLevelLines::Tolerance * 16;
// A little more than the tolerance on each side, so that rounding in the cell numbers never hides
// an end that is within the tolerance.
constexpr double Reach = TContourLevelLines::Tolerance * 1.25;
// Cell borders an eighth of a cell off the multiples of the cell size: grid values are mostly round
// numbers, and their neighbourhoods then lie inside one cell instead of across four.
constexpr double CellShift = 0.125;
} // namespace

std::int64_t TContourLevelLines::CellOf(double Value)
{
    // Far-away values share the outermost cells; the distances are tested exactly afterwards.
    constexpr double Limit = 4.0e18;
    // Any rounding of the product is the same for entering and for searching, and the search
    // reaches beyond the tolerance.
    const double cell = Value * (1 / CellSize) + CellShift;
    if (!(cell > -Limit))
        return static_cast<std::int64_t>(-Limit);
    if (cell > Limit)
        return static_cast<std::int64_t>(Limit);
    // Rounded down without a call into the maths library: this runs six times per point.
    const std::int64_t truncated = static_cast<std::int64_t>(cell);
    return static_cast<double>(truncated) > cell ? truncated - 1 : truncated;
}

std::uint32_t TContourLevelLines::Key(std::int64_t CX, std::int64_t CZ)
{
    // Both cell numbers mixed into the top bits, which become the key. Two cells may share a key:
    // the ends found are only candidates, whose distances are tested exactly.
    return static_cast<std::uint32_t>(
        ((static_cast<std::uint64_t>(CX) * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(CZ))
            * 0xBF58476D1CE4E5B9ULL)
        >> 32);
}

inline TContourLevelLines::Around TContourLevelLines::AroundOf(const TLevelPoint& P)
{
    const double cx = P.X * (1 / CellSize) + CellShift;
    const double cz = P.Z * (1 / CellSize) + CellShift;
    // Cell numbers this small carry rounding errors far below the margin of the reach over the
    // tolerance: the neighbourhood then follows from the scaled value itself.
    constexpr double Small = 1099511627776.0; // 2^40
    if (std::fabs(cx) < Small && std::fabs(cz) < Small) [[likely]] {
        constexpr double reach = Reach / CellSize;
        const auto down = [](double V) {
            const std::int64_t truncated = static_cast<std::int64_t>(V);
            return static_cast<double>(truncated) > V ? truncated - 1 : truncated;
        };
        const std::int64_t fx = down(cx);
        const std::int64_t fz = down(cz);
        // The place within the cell, exact but for a value a hair below a cell border, where it
        // may round up to 1 and the next cell is searched, as it should be.
        const double rx = cx - static_cast<double>(fx);
        const double rz = cz - static_cast<double>(fz);
        return Around {rx < reach ? fx - 1 : fx, rx + reach >= 1 ? fx + 1 : fx, rz < reach ? fz - 1 : fz,
            rz + reach >= 1 ? fz + 1 : fz, Key(fx, fz)};
    }
    return FarAroundOf(P);
}

TContourLevelLines::Around TContourLevelLines::FarAroundOf(const TLevelPoint& P)
{
    return Around {CellOf(P.X - Reach), CellOf(P.X + Reach), CellOf(P.Z - Reach), CellOf(P.Z + Reach),
        Key(CellOf(P.X), CellOf(P.Z))};
}

int TContourLevelLines::NewNode(const TLevelPoint& P)
{
    FNodes.push_back(Node {P, {-1, -1}});
    return static_cast<int>(FNodes.size()) - 1;
}

void TContourLevelLines::Link(int A, int B)
{
    int* a = FNodes[static_cast<std::size_t>(A)].Next;
    a[a[0] == -1 ? 0 : 1] = B;
    int* b = FNodes[static_cast<std::size_t>(B)].Next;
    b[b[0] == -1 ? 0 : 1] = A;
}

void TContourLevelLines::Unlink(int A, int B)
{
    int* a = FNodes[static_cast<std::size_t>(A)].Next;
    a[a[0] == B ? 0 : 1] = -1;
    int* b = FNodes[static_cast<std::size_t>(B)].Next;
    b[b[0] == A ? 0 : 1] = -1;
}

void TContourLevelLines::Insert(const EndEntry& E)
{
    const std::size_t mask = FEnds.size() - 1;
    std::size_t slot = static_cast<std::size_t>(E.Key >> FShift);
    while (FEnds[slot].End != -1)
        slot = (slot + 1) & mask;
    FEnds[slot] = E;
    ++FEndCount;
}

void TContourLevelLines::Grow()
{
    std::vector<EndEntry> old(std::max<std::size_t>(256, 2 * FEnds.size()));
    old.swap(FEnds);
    int bits = 0;
    while ((std::size_t {1} << bits) < FEnds.size())
        ++bits;
    FShift = 32 - bits;
    FEndCount = 0;
    for (const EndEntry& e : old)
        if (e.End != -1)
            Insert(e);
}

void TContourLevelLines::Enter(int LineIndex, bool Last)
{
    // The table holds the current ends only and stays at most a quarter full, so that searches
    // for empty cells end soon.
    if (4 * (FEndCount + 1) > FEnds.size())
        Grow();
    const Line& line = FLines[static_cast<std::size_t>(LineIndex)];
    Insert(EndEntry {Last ? line.LastKey : line.FirstKey, 2 * LineIndex + (Last ? 1 : 0)});
}

void TContourLevelLines::Leave(int LineIndex, bool Last)
{
    const Line& line = FLines[static_cast<std::size_t>(LineIndex)];
    const int end = 2 * LineIndex + (Last ? 1 : 0);
    const std::size_t mask = FEnds.size() - 1;
    std::size_t slot = static_cast<std::size_t>((Last ? line.LastKey : line.FirstKey) >> FShift);
    while (FEnds[slot].End != -1 && FEnds[slot].End != end)
        slot = (slot + 1) & mask;
    if (FEnds[slot].End == -1)
        return;
    // Entries after the hole that could live in it move back, so that no search stops early.
    std::size_t hole = slot;
    std::size_t next = slot;
    while (true) {
        next = (next + 1) & mask;
        if (FEnds[next].End == -1)
            break;
        const std::size_t home = static_cast<std::size_t>(FEnds[next].Key >> FShift);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            FEnds[hole] = FEnds[next];
            hole = next;
        }
    }
    FEnds[hole] = EndEntry();
    --FEndCount;
}

template <class Visit> void TContourLevelLines::ForEachEndNear(const Around& Cells, Visit&& V) const
{
    if (FEnds.empty())
        return;
    const std::size_t mask = FEnds.size() - 1;
    const EndEntry* ends = FEnds.data();
    for (std::int64_t cx = Cells.X0; cx <= Cells.X1; ++cx)
        for (std::int64_t cz = Cells.Z0; cz <= Cells.Z1; ++cz) {
            const std::uint32_t key = Key(cx, cz);
            for (std::size_t slot = static_cast<std::size_t>(key >> FShift); ends[slot].End != -1;
                 slot = (slot + 1) & mask)
                if (ends[slot].Key == key)
                    V(ends[slot].End);
        }
}

namespace {
double Manhattan(const TLevelPoint& A, const TLevelPoint& B)
{
    return std::fabs(A.X - B.X) + std::fabs(A.Z - B.Z);
}

bool Meets(const TLevelPoint& A, const TLevelPoint& B)
{
    return std::fabs(A.X - B.X) <= TContourLevelLines::Tolerance
        && std::fabs(A.Z - B.Z) <= TContourLevelLines::Tolerance;
}

// Which of the distances A-F, B-F, A-L, B-L between a segment's points and a line's ends counts
// for the line: the last of the smallest ones, when it is within the tolerance (distances that are
// no number count for nothing); -1 when none does.
int CountingDistance(const TLevelPoint& A, const TLevelPoint& B, const TLevelPoint& F, const TLevelPoint& L)
{
    const double d[4] = {Manhattan(A, F), Manhattan(B, F), Manhattan(A, L), Manhattan(B, L)};
    int result = -1;
    double smallest = TContourLevelLines::Tolerance;
    for (int i = 0; i < 4; ++i)
        if (d[i] <= smallest) {
            smallest = d[i];
            result = i;
        }
    return result;
}
} // namespace

void TContourLevelLines::AddSegment(const TLevelPoint& A, const TLevelPoint& B)
{
    // The earliest-created line with an end near A or B is the one a search in creation order
    // would find first.
    int best = -1;
    int bestCase = -1;
    auto consider = [&](int End) {
        const int index = End >> 1;
        // Unsigned: no line comes after none.
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(best))
            return;
        const Line& line = FLines[static_cast<std::size_t>(index)];
        const int c = CountingDistance(A, B, line.FirstP, line.LastP);
        if (c >= 0) {
            best = index;
            bestCase = c;
        }
    };
    const Around aroundA = AroundOf(A);
    const Around aroundB = AroundOf(B);
    // The ends near the new end are kept for the merge that follows: only the growing line's own
    // ends change in between, and the merge passes over those.
    FNearA.clear();
    FNearB.clear();
    ForEachEndNear(aroundA, [&](int End) {
        FNearA.push_back(End);
        consider(End);
    });
    ForEachEndNear(aroundB, [&](int End) {
        FNearB.push_back(End);
        consider(End);
    });
    if (best == -1) {
        const int a = NewNode(A);
        const int b = NewNode(B);
        Link(a, b);
        FLines.push_back(Line {A, B, aroundA.Key, aroundB.Key, a, b, 2, true});
        const int index = static_cast<int>(FLines.size()) - 1;
        Enter(index, false);
        Enter(index, true);
        return;
    }
    // Cases 0 and 1 grow the line at its first point, 2 and 3 at its last.
    const bool last = bestCase >= 2;
    // Cases 0 and 2 meet A, so B is the new end; 1 and 3 meet B.
    const bool growsB = bestCase == 0 || bestCase == 2;
    Leave(best, last);
    const TLevelPoint& p = growsB ? B : A;
    const int node = NewNode(p);
    Line& line = FLines[static_cast<std::size_t>(best)];
    const std::uint32_t key = growsB ? aroundB.Key : aroundA.Key;
    ++line.Count;
    if (last) {
        Link(line.Last, node);
        line.Last = node;
        line.LastP = p;
        line.LastKey = key;
    } else {
        Link(line.First, node);
        line.First = node;
        line.FirstP = p;
        line.FirstKey = key;
    }
    if (!JoinAfterGrowth(best, last, growsB ? FNearB : FNearA))
        Enter(best, last);
}

bool TContourLevelLines::JoinAfterGrowth(int S, bool Last, const std::vector<int>& Near)
{
    const Line& grown = FLines[static_cast<std::size_t>(S)];
    const TLevelPoint p = Last ? grown.LastP : grown.FirstP;
    // The first other line (in creation order) whose first point, or failing that whose last
    // point, P meets.
    int other = -1;
    bool atFirst = false;
    for (const int end : Near) {
        const int index = end >> 1;
        const bool isLast = (end & 1) != 0;
        if (index == S || (other != -1 && index > other))
            continue;
        const Line& line = FLines[static_cast<std::size_t>(index)];
        if (!Meets(p, isLast ? line.LastP : line.FirstP))
            continue;
        if (index < other || other == -1) {
            other = index;
            atFirst = !isLast;
        } else if (!isLast) {
            atFirst = true;
        }
    }
    if (other == -1)
        return false;
    Leave(other, false);
    Leave(other, true);
    Line& s = FLines[static_cast<std::size_t>(S)];
    Line& t = FLines[static_cast<std::size_t>(other)];
    // T loses the point that meets S; the point next to it joins S's grown end, and T's far end
    // becomes that end of S. Grown at the end: S, then T running away from the meeting point.
    // Grown at the start: T running towards the meeting point, then S. S's other end stays as it
    // is, and so does its entry.
    const int dropped = atFirst ? t.First : t.Last;
    const int* beside = FNodes[static_cast<std::size_t>(dropped)].Next;
    const int joined = beside[0] != -1 ? beside[0] : beside[1];
    Unlink(dropped, joined);
    const int farEnd = atFirst ? t.Last : t.First;
    const TLevelPoint farP = atFirst ? t.LastP : t.FirstP;
    const std::uint32_t farKey = atFirst ? t.LastKey : t.FirstKey;
    s.Count += t.Count - 1;
    if (Last) {
        Link(s.Last, joined);
        s.Last = farEnd;
        s.LastP = farP;
        s.LastKey = farKey;
    } else {
        Link(joined, s.First);
        s.First = farEnd;
        s.FirstP = farP;
        s.FirstKey = farKey;
    }
    t.Alive = false;
    Enter(S, Last);
    return true;
}

TLevelSegments TContourLevelLines::Take()
{
    TLevelSegments result;
    for (const Line& line : FLines)
        if (line.Alive) {
            std::vector<TLevelPoint>& points = result.emplace_back().Points;
            points.reserve(static_cast<std::size_t>(line.Count));
            int previous = -1;
            for (int node = line.First; node != -1;) {
                const Node& n = FNodes[static_cast<std::size_t>(node)];
                points.push_back(n.P);
                const int next = n.Next[0] == previous ? n.Next[1] : n.Next[0];
                previous = node;
                node = next;
            }
        }
    FNodes.clear();
    FLines.clear();
    FEnds.clear();
    FEndCount = 0;
    FShift = 32;
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Cells and triangles

namespace {
// The segment kinds by the signs of a triangle's corner m (s1), the centre (s0) and corner m + 1
// (s2), each -1, 0 or +1: index [s1 + 1][s0 + 1][s2 + 1].
constexpr int CaseTable[3][3][3] = {
    {{0, 0, 8}, {0, 2, 5}, {7, 6, 9}},
    {{0, 3, 4}, {1, 3, 1}, {4, 3, 0}},
    {{9, 6, 7}, {5, 2, 0}, {8, 0, 0}},
};

// Without a branch: the signs of the heights in a cell follow no pattern a processor could guess.
int Sign(double H)
{
    return static_cast<int>(H > 0) - static_cast<int>(H < 0);
}

struct Vertex {
    TLevelPoint P;
    double H = 0;
};

// The point between two vertices where the height is 0.
TLevelPoint Side(const Vertex& Pv, const Vertex& Qv)
{
    const double hp = Pv.H;
    const double hq = Qv.H;
    return TLevelPoint {(hq * Pv.P.X - hp * Qv.P.X) / (hq - hp), (hq * Pv.P.Z - hp * Qv.P.Z) / (hq - hp)};
}

// Contours the cell's four triangles (vertex m, centre, vertex m + 1) for one level.
void ContourCell(const std::array<Vertex, 5>& V, TContourLevelLines& Lines)
{
    std::array<int, 5> sign {};
    for (std::size_t i = 0; i < 5; ++i)
        sign[i] = Sign(V[i].H);
    for (std::size_t m = 1; m <= 4; ++m) {
        const std::size_t n = m == 4 ? 1 : m + 1;
        const int kind = CaseTable[sign[m] + 1][sign[0] + 1][sign[n] + 1];
        if (kind == 0)
            continue;
        const Vertex& a = V[m];
        const Vertex& c = V[0];
        const Vertex& b = V[n];
        TLevelPoint from;
        TLevelPoint to;
        switch (kind) {
        case 1:
            from = a.P;
            to = c.P;
            break;
        case 2:
            from = c.P;
            to = b.P;
            break;
        case 3:
            from = b.P;
            to = a.P;
            break;
        case 4:
            from = a.P;
            to = Side(c, b);
            break;
        case 5:
            from = c.P;
            to = Side(b, a);
            break;
        case 6:
            from = b.P;
            to = Side(a, c);
            break;
        case 7:
            from = Side(a, c);
            to = Side(c, b);
            break;
        case 8:
            from = Side(c, b);
            to = Side(b, a);
            break;
        default:
            from = Side(b, a);
            to = Side(a, c);
            break;
        }
        Lines.AddSegment(from, to);
    }
}
} // namespace

std::vector<TLevelSegments> TraceContourLines(TCustom3DGridSeries* Series, const std::vector<double>& Levels)
{
    const std::size_t count = Levels.size();
    std::vector<TLevelSegments> result(count);
    if (!Series || count == 0 || Series->Count() == 0)
        return result;
    const TChartValueList* xs = Series->XValues();
    const TChartValueList* ys = Series->YValues();
    const TChartValueList* zs = Series->ZValues();
    Series->SetDirections(1, 1);
    const int numX = Series->NumXValues();
    const int numZ = Series->NumZValues();
    if (numX < 2 || numZ < 2)
        return result;
    const TCustom3DGridSeries* grid = Series;

    // The levels that are numbers, in order of value (equal ones in the order given); a level that
    // is not a number meets no cell.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isnan(Levels[i]))
            order.push_back(i);
    if (order.empty())
        return result;
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return Levels[a] < Levels[b]; });
    std::vector<double> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order)
        sorted.push_back(Levels[i]);

    // Which of the sorted levels each cell spans: from the first level not below its lowest corner
    // to the last not above its highest. A cell with a corner without a point, or without a usable
    // value, spans none: the lines break there. The first level not below the lowest corner is the
    // lowest of the corners' own first levels, and the last not above the highest the highest of
    // their last ones, so each node is looked up once, in the order the index holds the nodes.
    struct Span {
        std::uint32_t First = 0;
        std::uint32_t End = 0;
    };
    constexpr std::uint32_t NoValue = std::numeric_limits<std::uint32_t>::max();
    const auto nodes = static_cast<std::size_t>(numZ);
    std::vector<Span> nodeSpans(static_cast<std::size_t>(numX) * nodes);
    for (int x = 1; x <= numX; ++x)
        for (int z = 1; z <= numZ; ++z) {
            Span span {NoValue, 0};
            const int i = grid->GridIndex(x, z);
            if (i != -1) {
                const double y = ys->GetValue(i);
                if (std::isfinite(y)) {
                    // The first level not below y, found without branches on the levels' values.
                    const double* base = sorted.data();
                    for (std::size_t n = sorted.size(); n > 1;) {
                        const std::size_t half = n / 2;
                        base = base[half - 1] < y ? base + half : base;
                        n -= half;
                    }
                    std::size_t first = static_cast<std::size_t>(base - sorted.data()) + (*base < y ? 1 : 0);
                    std::size_t end = first;
                    while (end < sorted.size() && !(y < sorted[end]))
                        ++end;
                    span = Span {static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end)};
                }
            }
            nodeSpans[static_cast<std::size_t>(x - 1) * nodes + static_cast<std::size_t>(z - 1)] = span;
        }

    // The cells each level meets, each level's in the order the cells are passed: row by row, each
    // from left to right.
    struct CellAt {
        std::uint32_t X;
        std::uint32_t Z;
    };
    std::vector<std::vector<CellAt>> cellsOf(sorted.size());
    for (std::size_t z = 0; z + 1 < nodes; ++z)
        for (std::size_t x = 0; x + 1 < static_cast<std::size_t>(numX); ++x) {
            const Span* left = &nodeSpans[x * nodes + z];
            const Span* right = left + nodes;
            const Span& a = left[0];
            const Span& b = right[0];
            const Span& c = right[1];
            const Span& d = left[1];
            if (a.First == NoValue || b.First == NoValue || c.First == NoValue || d.First == NoValue)
                continue;
            const std::uint32_t first = std::min(std::min(a.First, b.First), std::min(c.First, d.First));
            const std::uint32_t end = std::max(std::max(a.End, b.End), std::max(c.End, d.End));
            for (std::uint32_t p = first; p < end; ++p)
                cellsOf[p].push_back(
                    CellAt {static_cast<std::uint32_t>(x + 1), static_cast<std::uint32_t>(z + 1)});
        }

    // Each level has lines of its own, and meets its cells in the same order whatever the others
    // do. So the levels are traced side by side on as many threads as there may be, each thread
    // taking every so many of them and tracing one level at a time: the lines in the making of
    // that one level stay close at hand.
    const std::size_t groups
        = std::min(sorted.size(), static_cast<std::size_t>(1 + std::max(0, ParallelHelpersAtMost())));
    ParallelFor(static_cast<int>(groups), [&](int Group) {
        TContourLevelLines lines;
        std::array<Vertex, 5> v;
        for (auto place = static_cast<std::size_t>(Group); place < sorted.size(); place += groups) {
            const double l = sorted[place];
            for (const CellAt& cell : cellsOf[place]) {
                const int x = static_cast<int>(cell.X);
                const int z = static_cast<int>(cell.Z);
                // Every corner has a point with a usable value, or the cell would meet no level.
                const int c0 = grid->GridIndex(x, z);
                const int c1 = grid->GridIndex(x + 1, z);
                const int c2 = grid->GridIndex(x + 1, z + 1);
                const int c3 = grid->GridIndex(x, z + 1);
                const double y0 = ys->GetValue(c0);
                const double y1 = ys->GetValue(c1);
                const double y2 = ys->GetValue(c2);
                const double y3 = ys->GetValue(c3);
                const double x0 = xs->GetValue(c0);
                const double x1 = xs->GetValue(c1);
                const double z0 = zs->GetValue(c0);
                const double z3 = zs->GetValue(c3);
                v[0] = Vertex {TLevelPoint {(x0 + x1) / 2, (z0 + z3) / 2}, (y0 + y1 + y2 + y3) / 4 - l};
                v[1] = Vertex {TLevelPoint {x0, z0}, y0 - l};
                v[2] = Vertex {TLevelPoint {x1, z0}, y1 - l};
                v[3] = Vertex {TLevelPoint {x1, z3}, y2 - l};
                v[4] = Vertex {TLevelPoint {x0, z3}, y3 - l};
                ContourCell(v, lines);
            }
            result[order[place]] = lines.Take();
        }
    });
    return result;
}
