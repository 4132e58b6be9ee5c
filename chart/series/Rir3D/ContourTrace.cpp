// Contour line tracing: the lines of equal value through a grid, cell by cell, joined into
// polylines.

#include "chart/series/Rir3D.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    const double cell = std::floor(Value * (1 / CellSize) + CellShift);
    if (!(cell > -Limit))
        return static_cast<std::int64_t>(-Limit);
    if (cell > Limit)
        return static_cast<std::int64_t>(Limit);
    return static_cast<std::int64_t>(cell);
}

std::uint64_t TContourLevelLines::Key(std::int64_t CX, std::int64_t CZ)
{
    // Both cell numbers mixed through every bit: the table is addressed by the low bits.
    std::uint64_t h = static_cast<std::uint64_t>(CX) * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(CZ);
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    return h;
}

std::uint64_t TContourLevelLines::KeyOf(const TLevelPoint& P)
{
    return Key(CellOf(P.X), CellOf(P.Z));
}

void TContourLevelLines::Insert(const EndEntry& E)
{
    const std::size_t mask = FEnds.size() - 1;
    std::size_t slot = static_cast<std::size_t>(E.Key) & mask;
    while (FEnds[slot].Line != -1)
        slot = (slot + 1) & mask;
    FEnds[slot] = E;
    ++FEndCount;
}

void TContourLevelLines::Enter(int LineIndex, bool Last)
{
    // The table holds the current ends only and stays at most a quarter full, so that searches
    // for empty cells end soon.
    if (4 * (FEndCount + 1) > FEnds.size()) {
        FSpare.assign(std::max<std::size_t>(256, 2 * FEnds.size()), EndEntry());
        FSpare.swap(FEnds);
        FEndCount = 0;
        for (const EndEntry& e : FSpare)
            if (e.Line != -1)
                Insert(e);
    }
    const Line& line = FLines[static_cast<std::size_t>(LineIndex)];
    const TLevelPoint at = Last ? line.Last : line.First;
    Insert(EndEntry {KeyOf(at), LineIndex, Last, at});
}

void TContourLevelLines::Leave(int LineIndex, bool Last)
{
    const Line& line = FLines[static_cast<std::size_t>(LineIndex)];
    const std::uint64_t key = KeyOf(Last ? line.Last : line.First);
    const std::size_t mask = FEnds.size() - 1;
    std::size_t slot = static_cast<std::size_t>(key) & mask;
    while (FEnds[slot].Line != -1
        && !(FEnds[slot].Line == LineIndex && FEnds[slot].Last == Last && FEnds[slot].Key == key))
        slot = (slot + 1) & mask;
    if (FEnds[slot].Line == -1)
        return;
    // Entries after the hole that could live in it move back, so that no search stops early.
    std::size_t hole = slot;
    std::size_t next = slot;
    while (true) {
        next = (next + 1) & mask;
        if (FEnds[next].Line == -1)
            break;
        const std::size_t home = static_cast<std::size_t>(FEnds[next].Key) & mask;
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            FEnds[hole] = FEnds[next];
            hole = next;
        }
    }
    FEnds[hole] = EndEntry();
    --FEndCount;
}

template <class Visit> void TContourLevelLines::ForEachEndNear(const TLevelPoint& P, Visit&& V) const
{
    if (FEnds.empty())
        return;
    const std::size_t mask = FEnds.size() - 1;
    const std::int64_t x0 = CellOf(P.X - Reach);
    const std::int64_t x1 = CellOf(P.X + Reach);
    const std::int64_t z0 = CellOf(P.Z - Reach);
    const std::int64_t z1 = CellOf(P.Z + Reach);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
        for (std::int64_t cz = z0; cz <= z1; ++cz) {
            const std::uint64_t key = Key(cx, cz);
            for (std::size_t slot = static_cast<std::size_t>(key) & mask; FEnds[slot].Line != -1;
                 slot = (slot + 1) & mask)
                if (FEnds[slot].Key == key)
                    V(FEnds[slot]);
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

// Which of the four end distances counts for a line: the last of the smallest ones, when it is
// within the tolerance; -1 when none does.
int CountingDistance(const std::array<double, 4>& D)
{
    int result = -1;
    for (int i = 0; i < 4; ++i) {
        const double d = D[static_cast<std::size_t>(i)];
        if (!(d <= TContourLevelLines::Tolerance))
            continue;
        bool smallest = true;
        for (int k = 0; k < 4; ++k)
            if (k != i && d > D[static_cast<std::size_t>(k)])
                smallest = false;
        if (smallest)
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
    auto consider = [&](const EndEntry& e) {
        if (best != -1 && e.Line >= best)
            return;
        const Line& line = FLines[static_cast<std::size_t>(e.Line)];
        const TLevelPoint& f = line.First;
        const TLevelPoint& l = line.Last;
        const int c = CountingDistance({Manhattan(A, f), Manhattan(B, f), Manhattan(A, l), Manhattan(B, l)});
        if (c >= 0) {
            best = e.Line;
            bestCase = c;
        }
    };
    // The ends near the new end are kept for the merge that follows: only the growing line's own
    // entries change in between, and the merge passes over those.
    FNearA.clear();
    FNearB.clear();
    ForEachEndNear(A, [&](const EndEntry& e) {
        FNearA.push_back(e);
        consider(e);
    });
    ForEachEndNear(B, [&](const EndEntry& e) {
        FNearB.push_back(e);
        consider(e);
    });
    if (best == -1) {
        FLines.push_back(Line {{}, {A, B}, A, B, true});
        const int index = static_cast<int>(FLines.size()) - 1;
        Enter(index, false);
        Enter(index, true);
        return;
    }
    Line& line = FLines[static_cast<std::size_t>(best)];
    // Cases 0 and 1 grow the line at its first point, 2 and 3 at its last.
    const bool last = bestCase >= 2;
    // Cases 0 and 2 meet A, so B is the new end; 1 and 3 meet B.
    const TLevelPoint& grown = (bestCase == 0 || bestCase == 2) ? B : A;
    Leave(best, last);
    if (last) {
        line.Tail.push_back(grown);
        line.Last = grown;
    } else {
        line.Head.push_back(grown);
        line.First = grown;
    }
    Enter(best, last);
    JoinAfterGrowth(best, last, (bestCase == 0 || bestCase == 2) ? FNearB : FNearA);
}

namespace {
template <class Line> void Reverse(Line& L)
{
    L.Head.swap(L.Tail);
    std::swap(L.First, L.Last);
}

// Drops the first (or last) point of a line of at least two points.
template <class Line> void DropEnd(Line& L, bool Last)
{
    std::vector<TLevelPoint>& near = Last ? L.Tail : L.Head;
    std::vector<TLevelPoint>& far = Last ? L.Head : L.Tail;
    if (!near.empty()) {
        near.pop_back();
    } else {
        // All points on the other side, the end at its front.
        far.erase(far.begin());
    }
    if (Last)
        L.Last = L.Tail.empty() ? L.Head.front() : L.Tail.back();
    else
        L.First = L.Head.empty() ? L.Tail.front() : L.Head.back();
}

// Puts Back after Front, moving the shorter line's points; the result is left in Front.
template <class Line> void Concatenate(Line& Front, Line& Back)
{
    if (Front.Size() >= Back.Size()) {
        Front.Tail.insert(Front.Tail.end(), Back.Head.rbegin(), Back.Head.rend());
        Front.Tail.insert(Front.Tail.end(), Back.Tail.begin(), Back.Tail.end());
        Front.Last = Back.Last;
    } else {
        Back.Head.insert(Back.Head.end(), Front.Tail.rbegin(), Front.Tail.rend());
        Back.Head.insert(Back.Head.end(), Front.Head.begin(), Front.Head.end());
        Back.First = Front.First;
        Front.Head.swap(Back.Head);
        Front.Tail.swap(Back.Tail);
        Front.Last = Back.Last;
    }
    Back.Head.clear();
    Back.Tail.clear();
}
} // namespace

void TContourLevelLines::JoinAfterGrowth(int S, bool Last, const std::vector<EndEntry>& Near)
{
    const TLevelPoint p
        = Last ? FLines[static_cast<std::size_t>(S)].Last : FLines[static_cast<std::size_t>(S)].First;
    // The first other line (in creation order) whose first point, or failing that whose last
    // point, P meets.
    int other = -1;
    bool atFirst = false;
    for (const EndEntry& e : Near) {
        if (e.Line == S || (other != -1 && e.Line > other))
            continue;
        if (!Meets(p, e.At))
            continue;
        if (e.Line < other || other == -1) {
            other = e.Line;
            atFirst = !e.Last;
        } else if (!e.Last) {
            atFirst = true;
        }
    }
    if (other == -1)
        return;
    Leave(other, false);
    Leave(other, true);
    Leave(S, false);
    Leave(S, true);
    Line& s = FLines[static_cast<std::size_t>(S)];
    Line& t = FLines[static_cast<std::size_t>(other)];
    DropEnd(t, !atFirst);
    // Grown at the end: S, then T running away from the meeting point. Grown at the start: T
    // running towards the meeting point, then S.
    if (Last) {
        if (!atFirst)
            Reverse(t);
        Concatenate(s, t);
    } else {
        if (atFirst)
            Reverse(t);
        Concatenate(t, s);
        s.Head.swap(t.Head);
        s.Tail.swap(t.Tail);
        s.First = t.First;
        s.Last = t.Last;
    }
    t.Alive = false;
    t.Head = {};
    t.Tail = {};
    Enter(S, false);
    Enter(S, true);
}

TLevelSegments TContourLevelLines::Take()
{
    TLevelSegments result;
    for (Line& line : FLines)
        if (line.Alive) {
            TLevelSegment segment;
            if (line.Head.empty()) {
                segment.Points = std::move(line.Tail);
            } else {
                segment.Points.reserve(line.Size());
                segment.Points.assign(line.Head.rbegin(), line.Head.rend());
                segment.Points.insert(segment.Points.end(), line.Tail.begin(), line.Tail.end());
            }
            result.push_back(std::move(segment));
        }
    FLines.clear();
    FEnds.clear();
    FSpare.clear();
    FEndCount = 0;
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

int Sign(double H)
{
    return H > 0 ? 1 : (H < 0 ? -1 : 0);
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
    // Custom levels need not be in order: a cell is skipped only when it misses all of them.
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (double v : Levels) {
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    std::vector<TContourLevelLines> lines(count);
    const TChartValueList* xs = Series->XValues();
    const TChartValueList* ys = Series->YValues();
    const TChartValueList* zs = Series->ZValues();
    Series->SetDirections(1, 1);
    const int numX = Series->NumXValues();
    const int numZ = Series->NumZValues();
    std::array<Vertex, 5> v;
    for (int z = 1; z <= numZ - 1; ++z)
        for (int x = 1; x <= numX - 1; ++x) {
            if (!Series->ExistFourGridIndex(x, z))
                continue;
            const int c0 = Series->CornerIndex(0);
            const int c1 = Series->CornerIndex(1);
            const int c2 = Series->CornerIndex(2);
            const int c3 = Series->CornerIndex(3);
            const double y0 = ys->GetValue(c0);
            const double y1 = ys->GetValue(c1);
            const double y2 = ys->GetValue(c2);
            const double y3 = ys->GetValue(c3);
            // A corner without a usable value breaks the lines there, as a missing corner does.
            if (!std::isfinite(y0) || !std::isfinite(y1) || !std::isfinite(y2) || !std::isfinite(y3))
                continue;
            const double lo = std::min(std::min(y0, y1), std::min(y2, y3));
            const double hi = std::max(std::max(y0, y1), std::max(y2, y3));
            if (lo > highest || hi < lowest)
                continue;
            const double x0 = xs->GetValue(c0);
            const double x1 = xs->GetValue(c1);
            const double z0 = zs->GetValue(c0);
            const double z3 = zs->GetValue(c3);
            const double mean = (y0 + y1 + y2 + y3) / 4;
            const std::array<TLevelPoint, 5> at {TLevelPoint {(x0 + x1) / 2, (z0 + z3) / 2},
                TLevelPoint {x0, z0}, TLevelPoint {x1, z0}, TLevelPoint {x1, z3}, TLevelPoint {x0, z3}};
            const std::array<double, 5> value {mean, y0, y1, y2, y3};
            for (std::size_t level = 0; level < count; ++level) {
                const double l = Levels[level];
                if (!(lo <= l && l <= hi))
                    continue;
                for (std::size_t i = 0; i < 5; ++i)
                    v[i] = Vertex {at[i], value[i] - l};
                ContourCell(v, lines[level]);
            }
        }
    for (std::size_t level = 0; level < count; ++level)
        result[level] = lines[level].Take();
    return result;
}
