// The lines traced through grids of every kind stay exactly the lines traced before the tracing was
// made faster: the same polylines in the same order, every point the same to the last bit. A digest
// of all of them per grid was taken with the earlier tracing; any change to the tracing or the
// joining that moves a single bit shows here, and in the pictures drawn from them.

#include "Rir3DFixture.h"

#include "platform/system/Parallel.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct Digest {
    std::uint64_t Value = 0xCBF29CE484222325ULL;
    void Add(std::uint64_t Word)
    {
        for (int i = 0; i < 8; ++i) {
            Value ^= (Word >> (8 * i)) & 0xFF;
            Value *= 0x100000001B3ULL;
        }
    }
};

std::uint64_t DigestOf(const std::vector<TLevelSegments>& Levels)
{
    Digest d;
    d.Add(Levels.size());
    for (const TLevelSegments& level : Levels) {
        d.Add(level.size());
        for (const TLevelSegment& line : level) {
            d.Add(line.Points.size());
            for (const TLevelPoint& p : line.Points) {
                d.Add(std::bit_cast<std::uint64_t>(p.X));
                d.Add(std::bit_cast<std::uint64_t>(p.Z));
            }
        }
    }
    return d.Value;
}

class ContourTracedLinesTest : public Rir3DTest { };

TEST_F(ContourTracedLinesTest, SameLinesAsBefore)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int nx, nz;
        // X and Z of node (x, z); the grid is irregular when they are not whole numbers.
        std::function<double(int)> X, Z;
        std::function<double(int, int)> Y;
        bool irregular;
        // Nodes left without a point.
        std::vector<std::pair<int, int>> missing;
        std::vector<double> levels;
        std::uint64_t digest;
    };
    auto hills
        = [](int x, int z) { return std::sin(x / 9.0) * std::cos(z / 7.0) + 0.3 * std::sin((x + z) / 13.0); };
    auto node = [](int i) { return static_cast<double>(i); };
    auto evenLevels = [](double Low, double Step, int Count) {
        std::vector<double> v;
        for (int i = 0; i < Count; ++i)
            v.push_back(Low + i * Step);
        return v;
    };
    std::vector<double> withOddLevels = evenLevels(-1.1, 0.17, 14);
    withOddLevels.push_back(withOddLevels[3]);
    withOddLevels.push_back(nan);
    withOddLevels.push_back(-inf);
    withOddLevels.insert(withOddLevels.begin(), 0.4);
    const Case cases[] = {
        {"hills", 100, 100, node, node, hills, false, {}, evenLevels(-1.2, 0.25, 10), 0x095522E5912C8871ULL},
        {"hills with gaps and odd levels", 60, 45, node, node, hills, false, {{7, 9}, {20, 4}, {33, 33}},
            withOddLevels, 0x1B5E218100D44FB6ULL},
        // Values on the half steps: lines run through nodes and along cell sides.
        {"terraces", 30, 30, node, node,
            [](int x, int z) { return std::round(2 * std::sin(x / 4.0) * std::cos(z / 5.0) * 2) / 2; }, false,
            {}, evenLevels(-2, 0.5, 9), 0xE1E1FD77646ED7DDULL},
        {"cells narrower than the tolerance", 40, 40, [](int i) { return i * 0.0004; },
            [](int i) { return i * 0.0007; }, hills, true, {}, evenLevels(-1, 0.3, 7), 0x6C1FE103DE63A549ULL},
        {"uneven spacing", 35, 25, [](int i) { return i * i * 0.37; },
            [](int i) { return std::sqrt(i) * 3.1; }, hills, true, {{4, 4}}, evenLevels(-0.9, 0.2, 10),
            0x43533D72C2D35125ULL},
        {"far from the origin", 40, 40, [](int i) { return 1.0e12 + i * 0.5; },
            [](int i) { return -3.0e9 - i * 0.25; }, hills, true, {}, evenLevels(-1, 0.25, 8),
            0x2AAF5327C553CD52ULL},
        {"values that are no number or infinite", 30, 30, node, node,
            [&](int x, int z) {
                if ((x * 7 + z * 3) % 41 == 0)
                    return nan;
                if ((x * 5 + z * 11) % 53 == 0)
                    return (x % 2 ? 1 : -1) * inf;
                return hills(x, z);
            },
            false, {}, evenLevels(-1.2, 0.3, 9), 0x4443C005541CEFFFULL},
        {"huge values", 20, 20, node, node, [&](int x, int z) { return 1.0e308 * hills(x, z); }, false, {},
            evenLevels(-1.0e308, 2.5e307, 8), 0x068A39911665761CULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        auto* s = new TContourSeries(form.get());
        chart->AddSeries(s);
        s->SetIrregularGrid(c.irregular);
        for (int x = 1; x <= c.nx; ++x)
            for (int z = 1; z <= c.nz; ++z) {
                bool skip = false;
                for (const auto& [mx, mz] : c.missing)
                    skip = skip || (mx == x && mz == z);
                if (!skip)
                    s->AddXYZ(c.X(x), c.Y(x, z), c.Z(z));
            }
        s->FillGridIndex();
        for (int helpers : {0, -1}) {
            SCOPED_TRACE(helpers);
            SetParallelHelpers(helpers);
            const std::vector<TLevelSegments> lines = TraceContourLines(s, c.levels);
            SetParallelHelpers(-1);
            std::size_t points = 0;
            for (const TLevelSegments& level : lines)
                for (const TLevelSegment& line : level)
                    points += line.Points.size();
            EXPECT_GT(points, 0u);
            EXPECT_EQ(DigestOf(lines), c.digest);
        }
    }
}

} // namespace
