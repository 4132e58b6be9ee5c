/*
 * Tests TChartGalleryPanel on its own: the grid layout of miniatures, the first selection,
 * arrow-key moves, and when the Smooth option is saved. TestPage makes a page of an exact size. It
 * points the GalleryPage of the first N series-only types at its own Name, so
 * CreateGalleryPage(page.Name) builds exactly N miniatures. Its destructor puts every moved page
 * back. Each case deletes its panel so the host holds only one at a time.
 */
#include "GalleryFixture.h"

KELVANOR_CLASS_IMPL(TCountingChart)

#include <vector>

namespace {
int IndexOfSelected(TChartGalleryPanel* panel)
{
    // Gives -1 when nothing is selected.
    return panel->SelectedChart() ? panel->Charts()->IndexOf(panel->SelectedChart()) : -1;
}

// Moves the first `count` series-only registrations onto a page of their own while it lives.
class TestPage {
public:
    explicit TestPage(int count)
    {
        // Function types are skipped. Fewer than count may move if the registry runs short, which
        // the callers catch with ASSERT_EQ on Count.
        for (int i = 0; i < RirSeriesTypes->Count() && static_cast<int>(FMoved.size()) < count; ++i) {
            TRirSeriesType* t = RirSeriesTypes->Get(i);
            if (t->FunctionClass)
                continue;
            FMoved.push_back({t, t->GalleryPage});
            // Points at this object's own Name, so the page exists only while the TestPage lives.
            t->GalleryPage = &Name;
        }
    }
    ~TestPage()
    {
        for (auto& m : FMoved)
            m.first->GalleryPage = m.second;
    }
    int Count() const { return static_cast<int>(FMoved.size()); }
    AnsiString Name = "Test page";

private:
    std::vector<std::pair<TRirSeriesType*, const AnsiString*>> FMoved;
};
} // namespace

TEST_F(GalleryTest, RowsFollowTheTypeCountAndColumnsNeverDropToZero)
{
    struct Case {
        int types;
        int rows;
    };
    // With 4 columns, 14 and 13 types need 4 rows and 12 need 3. The 5-type case expects 3 rows,
    // not the 2 that 5 types would fill.
    for (const Case c : {Case {14, 4}, Case {5, 3}, Case {12, 3}, Case {13, 4}}) {
        TestPage page(c.types);
        ASSERT_EQ(page.Count(), c.types);
        TChartGalleryPanel* panel = NewPanel();
        panel->CreateGalleryPage(page.Name);
        EXPECT_EQ(panel->Charts()->Count(), c.types);
        EXPECT_EQ(panel->NumRows(), c.rows) << c.types << " types";
        // Miniature i sits at column i mod 4, row i div 4 of a 100 x (300 / rows) grid.
        const int h = (300 - panel->BevelWidth() - panel->BorderWidth()) / c.rows;
        TGalleryChart* last = panel->Charts()->GetChart(c.types - 1);
        EXPECT_EQ(last->Top(), ((c.types - 1) / 4) * h + panel->BevelWidth() + panel->BorderWidth());
        EXPECT_EQ(last->Height(), h);
        delete panel;
    }
    TChartGalleryPanel* panel = NewPanel();
    // Zero columns is raised to 1, and then each miniature sits directly below the one before.
    panel->SetNumCols(0);
    EXPECT_EQ(panel->NumCols(), 1);
    panel->CreateGalleryPage(RirMsg_GalleryStandard);
    EXPECT_EQ(panel->Charts()->GetChart(1)->Top(),
        panel->Charts()->GetChart(0)->Top() + panel->Charts()->GetChart(0)->Height());
}

TEST_F(GalleryTest, MiniaturesShowTheirTypeAndTheFirstEnabledOneIsFocused)
{
    TChartGalleryPanel* panel = NewPanel();
    int changes = 0;
    // Counts OnChangeChart, which the first selection must fire at least once.
    panel->OnChangeChart = [&](TObject*) { ++changes; };
    panel->CreateGalleryPage(RirMsg_GalleryStandard);
    ASSERT_GE(panel->Charts()->Count(), 9);
    TGalleryChart* first = panel->Charts()->GetChart(0);
    EXPECT_EQ(panel->SelectedChart(), first);
    EXPECT_TRUE(first->IsFocused());
    EXPECT_GE(changes, 1);
    TGalleryChart* line = panel->Charts()->GetChart(IndexOfClass(panel, TLineSeries::StaticClass()));
    EXPECT_EQ(line->SeriesCount(), 2);
    EXPECT_GT(line->GetSeries(0)->Count(), 0) << "sample values";
    // "Horizontal\rBar": one title line per part.
    TGalleryChart* horizBar = panel->Charts()->GetChart(IndexOfClass(panel, THorizBarSeries::StaticClass()));
    ASSERT_EQ(horizBar->Title()->Text()->Count(), 2);
    EXPECT_EQ(horizBar->Title()->Text()->Get(0), "Horizontal");
    EXPECT_EQ(horizBar->Title()->Text()->Get(1), "Bar");
    for (int i = 1; i < panel->Charts()->Count(); ++i)
        EXPECT_FALSE(panel->Charts()->GetChart(i)->IsFocused()) << i;
    TClass seriesClass = nullptr, functionClass = nullptr;
    int subIndex = -1;
    panel->SelectChart(line);
    // For an unchanged miniature the panel reports the series class, no function class and
    // sub-style 0.
    ASSERT_TRUE(panel->GetSeriesClass(seriesClass, functionClass, subIndex));
    EXPECT_EQ(seriesClass, TLineSeries::StaticClass());
    EXPECT_EQ(functionClass, nullptr);
    EXPECT_EQ(subIndex, 0);
}

TEST_F(GalleryTest, KeysMoveWithinTheGrid)
{
    // The first nine types of a page in 4 columns: rows 0..3, 4..7 and 8.
    struct Case {
        int from;
        unsigned short key;
        int to;
    };
    const Case cases[] = {
        {3, VK_RIGHT, 3}, // last column: nothing new
        {5, VK_RIGHT, 6},
        {0, VK_LEFT, 0},
        {1, VK_LEFT, 0},
        {0, VK_DOWN, 4},
        {4, VK_DOWN, 8},
        {5, VK_DOWN, 5}, // no miniature below
        {8, VK_DOWN, 8}, // last row
        {4, VK_UP, 0},
        {0, VK_UP, 0},
    };
    TestPage page(9);
    TChartGalleryPanel* panel = NewPanel();
    panel->CreateGalleryPage(page.Name);
    ASSERT_EQ(panel->Charts()->Count(), 9);
    for (const Case& c : cases) {
        panel->SelectChart(panel->Charts()->GetChart(c.from));
        unsigned short key = c.key;
        // key is passed by reference, and the panel sets it to 0 when it handles the arrow.
        panel->ChartKeyDown(panel, key, TShiftState {});
        EXPECT_EQ(IndexOfSelected(panel), c.to) << "from " << c.from << " key " << c.key;
        EXPECT_EQ(key, 0) << "the panel takes the arrow keys";
        EXPECT_TRUE(panel->SelectedChart()->IsFocused());
    }
    int chosen = 0;
    panel->OnSelectedChart = [&](TObject*) { ++chosen; };
    panel->SelectChart(panel->Charts()->GetChart(6));
    unsigned short enter = VK_RETURN;
    // Key presses on a miniature reach the panel.
    panel->Charts()->GetChart(6)->DoKeyDown(enter, TShiftState {});
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(IndexOfSelected(panel), 6);
}

TEST_F(GalleryTest, SmoothOptionIsSavedOnlyWhenTheUserChangedIt)
{
    // The stored value sets the starting Smooth of the next panel created.
    TChartGalleryPanel::SaveSmooth(false);
    TChartGalleryPanel* panel = NewPanel();
    EXPECT_FALSE(panel->Smooth());
    // Someone else stores the option meanwhile; an unchanged panel must not overwrite it.
    TChartGalleryPanel::SaveSmooth(true);
    // This panel never changed Smooth, so deleting it must keep the true stored meanwhile.
    delete panel;
    EXPECT_TRUE(TChartGalleryPanel::DefaultSmooth());

    panel = NewPanel();
    EXPECT_TRUE(panel->Smooth());
    // Changing it makes deletion store the panel's value.
    panel->SetSmooth(false);
    delete panel;
    EXPECT_FALSE(TChartGalleryPanel::DefaultSmooth());
}
