#include "Rir3DFixture.h"

#include <cmath>
#include <limits>

namespace {

using Rir3DGridTest = Rir3DTest;

struct TPoint3 {
    double X, Y, Z;
};
struct TNodeCase {
    const char* Name;
    bool Irregular;
    std::vector<TPoint3> Points;
    int NumX, NumZ;
    // Point index expected on node (X, Z).
    std::vector<std::array<int, 3>> Nodes;
};

TEST_F(Rir3DGridTest, IndexPlacesPointsOnNodesFromOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TNodeCase cases[] = {
        // lowX = N(0.5) - 1 = -1; N(1.5) = N(2.5) = 2: the third point replaces the second.
        {"halves", false, {{0.5, 1, 0}, {1.5, 2, 0}, {2.5, 3, 0}}, 3, 1, {{1, 1, 0}, {2, 1, -1}, {3, 1, 2}}},
        {"offset", false, {{5, 1, -2}, {9, 1, 2}, {7, 1, 0}}, 5, 5, {{3, 3, 2}, {1, 1, 0}, {5, 5, 1}}},
        {"irregular", true, {{10, 1, 0}, {0.1, 2, 0}, {3, 3, 0}, {10, 4, 0}}, 3, 1,
            {{1, 1, 1}, {2, 1, 2}, {3, 1, 3}}},
        // Values that are no number take no node and do not size the grid.
        {"nan", false, {{1, 1, 1}, {nan, 2, 1}, {2, 3, inf}, {2, 4, 1}}, 2, 1, {{1, 1, 0}, {2, 1, 3}}},
        {"nan irregular", true, {{1, 1, 1}, {nan, 2, 1}, {2, 3, -inf}}, 1, 1, {{1, 1, 0}}},
    };
    for (const TNodeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* s = new TSurfaceSeries(form.get());
        s->SetIrregularGrid(c.Irregular);
        for (const TPoint3& p : c.Points)
            s->AddXYZ(p.X, p.Y, p.Z);
        s->FillGridIndex();
        EXPECT_EQ(s->NumXValues(), c.NumX);
        EXPECT_EQ(s->NumZValues(), c.NumZ);
        for (const auto& n : c.Nodes)
            EXPECT_EQ(s->GridIndex(n[0], n[1]), n[2]) << "node " << n[0] << ", " << n[1];
        // Row 0, entry 0 and anything outside hold no point.
        EXPECT_EQ(s->GridIndex(0, 1), -1);
        EXPECT_EQ(s->GridIndex(1, 0), -1);
        EXPECT_EQ(s->GridIndex(c.NumX + 1, 1), -1);
        EXPECT_EQ(s->GridIndex(-5, 1), -1);
        delete s;
    }
}

TEST_F(Rir3DGridTest, HugeGridsAreNotIndexedAndLargeIrregularOnesAre)
{
    // Regular: X up to 1e9 would ask for a billion rows.
    auto* s = Grid<TSurfaceSeries>(2, 2, [](int, int) { return 1.0; });
    s->AddXYZ(1e9, 1, 1);
    s->FillGridIndex();
    EXPECT_EQ(s->NumXValues(), 0);
    EXPECT_EQ(s->GridIndex(1, 1), -1);
    EXPECT_FALSE(s->ExistFourGridIndex(1, 1));
    Render(); // draws nothing of the series, and does not fail

    // Irregular: more than 3000 distinct values along X.
    auto* w = new TColorGridSeries(form.get());
    w->SetIrregularGrid(true);
    for (int i = 0; i < 3500; ++i)
        w->AddXYZ(i * 0.5, i, i % 2);
    w->FillGridIndex();
    EXPECT_EQ(w->NumXValues(), 3500);
    EXPECT_EQ(w->NumZValues(), 2);
    EXPECT_EQ(w->GridIndex(3500, 2), 3499);
    EXPECT_EQ(w->GridIndex(3499, 1), 3498);
}

TEST_F(Rir3DGridTest, SampleValuesAndValueByNode)
{
    auto* s = new TSurfaceSeries(form.get());
    chart->AddSeries(s);
    // A new series: 10 x 10 nodes, no points, an empty index.
    EXPECT_EQ(s->NumXValues(), 10);
    EXPECT_EQ(s->GridRows(), 11);
    EXPECT_EQ(s->GridIndex(10, 10), -1);

    s->AddSampleValues(10);
    ASSERT_EQ(s->Count(), 100);
    s->FillGridIndex();
    EXPECT_NEAR(s->GetValue(1, 1), 0.175160151559863, 1e-14);
    EXPECT_NEAR(s->GetValue(5, 5), 0.422444333229280, 1e-14);
    // Rows along X: the second point is node (2, 1).
    EXPECT_EQ(s->GridIndex(2, 1), 1);

    // Writing a node with a point replaces its value in place.
    s->SetValue(5, 5, 42);
    EXPECT_EQ(s->GetValue(5, 5), 42);
    EXPECT_EQ(s->Count(), 100);
}

TEST_F(Rir3DGridTest, NodesWithoutPointsRaiseOnReadAndGrowOnWrite)
{
    auto* s = Grid<TSurfaceSeries>(3, 3, [](int x, int z) { return x * 10.0 + z; });
    s->Delete(4); // node (2, 2)
    s->FillGridIndex();
    struct TReadCase {
        int X, Z;
    };
    for (const TReadCase& c :
        {TReadCase {2, 2}, TReadCase {0, 1}, TReadCase {4, 1}, TReadCase {-1, -1}, TReadCase {1000000, 3}}) {
        try {
            s->GetValue(c.X, c.Z);
            ADD_FAILURE() << "no exception at " << c.X << ", " << c.Z;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, Format("No value found at XZ: %d %d", c.X, c.Z));
        }
    }
    EXPECT_EQ(s->Count(), 8);

    // Inside the index: the point is added and entered there.
    s->SetValue(2, 2, 99);
    EXPECT_EQ(s->Count(), 9);
    EXPECT_EQ(s->GetValue(2, 2), 99);
    // Outside: added, and the index grows around it.
    s->SetValue(5, 1, 77);
    EXPECT_EQ(s->Count(), 10);
    EXPECT_EQ(s->NumXValues(), 5);
    EXPECT_EQ(s->GetValue(5, 1), 77);
}

TEST_F(Rir3DGridTest, FourCornersStayInsideTheIndex)
{
    auto* s = Grid<TSurfaceSeries>(3, 3, [](int, int) { return 1.0; });
    s->FillGridIndex();
    struct TCornerCase {
        int X, Z, DX, DZ;
        bool Exists;
    };
    const TCornerCase cases[] = {
        {1, 1, 1, 1, true},
        {3, 3, -1, -1, true},
        {3, 1, 1, 1, false}, // the neighbour column 4 does not exist
        {1, 3, 1, 1, false},
        {1, 1, -1, -1, false}, // row 0
        {0, 0, -1, -1, false},
        {50, 50, 1, 1, false},
    };
    for (const TCornerCase& c : cases) {
        s->SetDirections(c.DX, c.DZ);
        EXPECT_EQ(s->ExistFourGridIndex(c.X, c.Z), c.Exists) << c.X << ", " << c.Z;
    }
    s->SetDirections(1, 1);
    ASSERT_TRUE(s->ExistFourGridIndex(2, 2));
    EXPECT_EQ(s->CornerIndex(0), s->GridIndex(2, 2));
    EXPECT_EQ(s->CornerIndex(1), s->GridIndex(3, 2));
    EXPECT_EQ(s->CornerIndex(2), s->GridIndex(3, 3));
    EXPECT_EQ(s->CornerIndex(3), s->GridIndex(2, 3));
}

TEST_F(Rir3DGridTest, CreatingValuesNeedsAHandlerAtRunTime)
{
    auto* s = Grid<TSurfaceSeries>(2, 2, [](int, int) { return 1.0; });
    s->FillGridIndex();
    s->CreateValues(4, 4);
    EXPECT_EQ(s->Count(), 4);
    // The same size changes nothing; another one clears and creates when it can.
    s->SetNumXValues(2);
    EXPECT_EQ(s->Count(), 4);
    s->OnGetYValue = [](TChartSeries*, int X, int Z) { return X * 100.0 + Z; };
    s->SetNumXValues(3);
    ASSERT_EQ(s->Count(), 3 * 2);
    // Points row by row along X.
    EXPECT_EQ(s->GetxValue(1), 2);
    EXPECT_EQ(s->GetZValue(1), 1);
    EXPECT_EQ(s->GetyValue(5), 302);
    EXPECT_FALSE(s->Palette().empty());
    s->SetNumZValues(0);
    EXPECT_EQ(s->Count(), 0);
}

TEST_F(Rir3DGridTest, CopiesTakeTheGridSize)
{
    auto* a = Grid<TSurfaceSeries>(4, 3, [](int x, int) { return x; });
    a->FillGridIndex();
    a->SetIrregularGrid(true);
    auto* b = new TColorGridSeries(form.get());
    chart->AddSeries(b);
    b->AddValues(a);
    EXPECT_EQ(b->Count(), 12);
    EXPECT_EQ(b->GridIndex(4, 3), 11);
    auto* c = new TSurfaceSeries(form.get());
    c->Assign(a);
    EXPECT_TRUE(c->IrregularGrid());
    EXPECT_EQ(c->NumXValues(), 4);
    EXPECT_EQ(c->NumZValues(), 3);
}

} // namespace
