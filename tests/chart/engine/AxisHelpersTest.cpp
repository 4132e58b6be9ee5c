/*
 * Tests the helper types around an axis: the grid pen's depth and its change notifications, custom
 * label items and how they are copied, series groups and their active state, and the counted
 * start-up and shut-down of the engine unit. Each test builds its objects directly instead of
 * drawing a chart. Only the item tests use the shape panel fixture, and the group fixture starts
 * the constant and procedure units before each case and stops them in reverse order after it.
 */
#include "ShapesFixture.h"

#include <memory>

// ---------------------------------------------------------------------------------------------------
// The grid pen of an axis.

TEST(AxisGridPen, DepthIsWrittenOnlyAwayFromItsDefault)
{
    // Each case sets DefaultZ, moves Z to that default and then to z; the property is stored only
    // when z ends away from the default, so {100, 0} writes it and {100, 100} does not.
    struct Case {
        double defaultZ;
        double z;
        bool written;
    } cases[] = {{0, 0, false}, {0, 50, true}, {100, 100, false}, {100, 0, true}};
    for (const Case& c : cases) {
        TAxisGridPen pen;
        pen.DefaultZ = c.defaultZ;
        // Starting every pen at its own default means only the second SetZ decides what gets
        // written.
        pen.SetZ(c.defaultZ);
        pen.SetZ(c.z);
        EXPECT_EQ(WritesProperty(&pen, "ZPosition"), c.written) << c.defaultZ << " " << c.z;
    }
}

TEST(AxisGridPen, ChangesNotifyTheOwnerOnce)
{
    int changes = 0;
    TAxisGridPen pen([&](TObject*) { ++changes; });
    // Setting the values the pen already holds must not reach the owner, hence zero changes.
    pen.SetCentered(false);
    pen.SetZ(0);
    EXPECT_EQ(changes, 0);
    // The repeated SetCentered(true) changes nothing, so only this call and SetZ(40) notify,
    // giving two.
    pen.SetCentered(true);
    pen.SetCentered(true);
    pen.SetZ(40);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(pen.Centered());
    EXPECT_EQ(pen.ZPosition(), 40);
    // The two setters leave the pen's style at dotted.
    EXPECT_EQ(pen.Style(), psDot);

    TAxisGridPen copy;
    copy.Assign(&pen);
    EXPECT_TRUE(copy.Centered());
    EXPECT_EQ(copy.ZPosition(), 40);
}

// ---------------------------------------------------------------------------------------------------
// Custom axis items.

using AxisItemsTest = ShapePanelTest;

TEST_F(AxisItemsTest, ItemsAreTransparentTextsAtValues)
{
    TAxisItems items(nullptr);
    EXPECT_TRUE(items.Format()->Transparent());
    EXPECT_FALSE(WritesProperty(items.Format(), "Transparent"));
    TAxisItem* a = items.Add(2.5);
    TAxisItem* b = items.Add(7, "seven");
    EXPECT_TRUE(a->Transparent());
    EXPECT_FALSE(WritesProperty(a, "Transparent"));
    EXPECT_EQ(a->Value(), 2.5);
    EXPECT_EQ(b->Text(), "seven");
    EXPECT_EQ(items.Count(), 2);
    EXPECT_EQ(items.Get(1), b);
    EXPECT_EQ(b->Owner(), &items);
    // Indices outside 0..Count-1 on either side raise EListError.
    EXPECT_THROW(items.Get(2), EListError);
    EXPECT_THROW(items.Get(-1), EListError);
}

TEST_F(AxisItemsTest, CopyFromReplacesTheItemsWithValuesAndTexts)
{
    TAxisItems source(nullptr);
    source.Format()->Font()->SetColor(clRed);
    source.Add(1, "one")->SetColor(clBlue);
    source.Add(2, "two");
    source.Add(3, "three");
    TAxisItems target(nullptr);
    target.Add(9, "old");
    target.CopyFrom(&source);
    // The target's old item is dropped, so the count is the source's three.
    ASSERT_EQ(target.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(target.Get(i), source.Get(i));
        EXPECT_EQ(target.Get(i)->Value(), source.Get(i)->Value());
        EXPECT_EQ(target.Get(i)->Text(), source.Get(i)->Text());
    }
    // Only value and text travel; the format travels whole.
    EXPECT_EQ(target.Get(0)->Color(), clWhite);
    EXPECT_EQ(target.Format()->Font()->Color(), clRed);
    // Copying a collection onto itself keeps its items.
    target.CopyFrom(&target);
    EXPECT_EQ(target.Count(), 3);
}

// ---------------------------------------------------------------------------------------------------
// Series groups.

class SeriesGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeRirConst();
        InitializeRirProcs();
        for (auto& s : series)
            s = std::make_unique<TChartSeries>(nullptr);
    }
    void TearDown() override
    {
        // The groups are freed first, while the series they list still exist.
        groups.reset();
        for (auto& s : series)
            s.reset();
        FinalizeRirProcs();
        FinalizeRirConst();
    }
    std::unique_ptr<TSeriesGroups> groups = std::make_unique<TSeriesGroups>(nullptr);
    std::unique_ptr<TChartSeries> series[3];
};

TEST_F(SeriesGroupTest, ActiveReflectsTheSeries)
{
    auto* group = static_cast<TSeriesGroup*>(groups->Add());
    EXPECT_EQ(group->GetActive(), gaYes);
    group->SetActive(gaNo);
    // A group with no series reports gaYes whatever is set.
    EXPECT_EQ(group->GetActive(), gaYes) << "an empty group stays as it is";
    EXPECT_FALSE(group->IsSeriesStored());

    group->Add(series[0].get());
    group->Add(series[1].get());
    EXPECT_TRUE(group->IsSeriesStored());
    EXPECT_EQ(group->GetActive(), gaYes);
    series[1]->SetActive(false);
    EXPECT_EQ(group->GetActive(), gaSome);
    // gaSome leaves each series' own state untouched.
    group->SetActive(gaSome);
    EXPECT_TRUE(series[0]->Active());
    EXPECT_FALSE(series[1]->Active());
    group->Hide();
    EXPECT_EQ(group->GetActive(), gaNo);
    EXPECT_FALSE(series[0]->Active());
    group->Show();
    EXPECT_TRUE(series[0]->Active());
    EXPECT_TRUE(series[1]->Active());
    EXPECT_TRUE(series[2]->Active());
}

TEST_F(SeriesGroupTest, ContainsFindsTheFirstGroupOfASeries)
{
    auto* first = static_cast<TSeriesGroup*>(groups->Add());
    auto* second = static_cast<TSeriesGroup*>(groups->Add());
    first->Add(series[0].get());
    second->Add(series[1].get());
    second->Add(series[0].get());
    // series[0] sits in both groups; the lower index is reported, and -1 means no group holds it.
    EXPECT_EQ(groups->Contains(series[0].get()), 0);
    EXPECT_EQ(groups->Contains(series[1].get()), 1);
    EXPECT_EQ(groups->Contains(series[2].get()), -1);

    // Put copies a group's name and series.
    second->SetName("Pumps");
    // Group 0 takes the second group's name and both its series, so series[1] is now found in
    // group 0.
    groups->Put(0, second);
    EXPECT_EQ(groups->Get(0)->Name(), "Pumps");
    EXPECT_EQ(groups->Get(0)->Series()->Count(), 2);
    EXPECT_EQ(groups->Contains(series[1].get()), 0);
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up.

TEST(RirEngineUnit, StartsOnceAndStopsWithTheLastCaller)
{
    InitializeRirConst();
    InitializeRirCanvas();
    // The registered sources are saved so they can be put back once the last shut-down has emptied
    // them.
    const std::vector<const TClassInfo*> sources = RirSources();
    // Zeroing the limit shows that start-up sets it.
    RirAxisPixelLimit = 0;
    InitializeRirEngine();
    // A second start-up only counts the caller; the classes stay registered until the matching
    // shut-down.
    InitializeRirEngine();
    EXPECT_EQ(RirAxisPixelLimit, 67108863);
    for (const char* name : {"TSeriesMarks", "TChartAxis", "TChartAxisTitle", "TChartDepthAxis"})
        EXPECT_NE(GetClass(name), nullptr) << name;
    FinalizeRirEngine();
    EXPECT_NE(GetClass("TSeriesMarks"), nullptr) << "another caller still uses the unit";
    FinalizeRirEngine();
    EXPECT_EQ(GetClass("TSeriesMarks"), nullptr);
    EXPECT_TRUE(RirSources().empty());
    FinalizeRirEngine();
    // Restoring the sources leaves the unit as the later tests expect it.
    RirSources() = sources;
    FinalizeRirCanvas();
    FinalizeRirConst();
}
