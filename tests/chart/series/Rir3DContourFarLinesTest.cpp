// Line ends are found through cells of a hash; far from the origin the cell numbers grow large and
// are worked out another way. The joining must not depend on where the lines lie: segments moved by
// an offset that keeps every coordinate and distance exact give the same lines, moved.

#include "chart/series/Rir3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using Segments = std::vector<std::pair<TLevelPoint, TLevelPoint>>;

std::vector<std::vector<TLevelPoint>> Join(const Segments& S, double Offset)
{
    TContourLevelLines lines;
    for (const auto& [a, b] : S)
        lines.AddSegment({a.X + Offset, a.Z + Offset}, {b.X + Offset, b.Z + Offset});
    std::vector<std::vector<TLevelPoint>> result;
    for (TLevelSegment& line : lines.Take())
        result.push_back(std::move(line.Points));
    return result;
}

TEST(ContourLevelLinesFarTest, SameLinesWhereverTheyLie)
{
    // Moves of a multiple of 2^-12 within the tolerance and just beyond it, exact at every offset.
    const double step = std::ldexp(1.0, -12);
    const double jitter[] = {0, 0, 0, step, -step, 5 * step};
    // Near the origin, where the cell numbers become large, across that border, and beyond.
    const double border = std::ldexp(std::round(std::ldexp(1.0, 40) * 0.016 * 4096), -12);
    const double offsets[]
        = {std::ldexp(1.0, 30), border - 2, -border - 2, std::ldexp(1.0, 36), -std::ldexp(1.0, 36)};
    unsigned seed = 11;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        Segments segments;
        const int count = 2 + static_cast<int>(next(40));
        for (int i = 0; i < count; ++i) {
            const TLevelPoint a {next(5) + jitter[next(6)], next(5) + jitter[next(6)]};
            TLevelPoint b {a.X + static_cast<double>(next(3)) - 1, a.Z + static_cast<double>(next(3)) - 1};
            b.Z += jitter[next(6)];
            segments.emplace_back(a, b);
        }
        std::vector<std::vector<TLevelPoint>> expected = Join(segments, 0);
        for (double offset : offsets) {
            std::vector<std::vector<TLevelPoint>> moved = expected;
            for (auto& line : moved)
                for (TLevelPoint& p : line)
                    p = {p.X + offset, p.Z + offset};
            EXPECT_TRUE(Join(segments, offset) == moved) << "offset " << offset;
        }
    }
}

} // namespace
