/*
 * Tests the modal gallery dialogs through the creation functions and the RirAddGalleryProc,
 * RirChangeGalleryProc and RirToolsGalleryProc hooks. Each ModalScript Expect queues the answer to
 * a modal form, and the answers are used in the order the dialogs open. PickMiniature builds that
 * answer for the two series galleries: it selects a miniature and returns OK, or returns Cancel.
 * TChartGalleryPanel::SaveMode picks which gallery opens. Mode 0 gives TRirGallery and mode 1
 * gives TRirGalleryForm. The mode and the hooks outlive a single test, so tests that change them
 * put them back at the end.
 */
#include "GalleryFixture.h"

#include <vector>

namespace {
// Answers the gallery with OK after choosing the miniature at index, or with Cancel (-1).
std::function<int(const TModalRequest&)> PickMiniature(TClass cls, TClass* shownClass = nullptr)
{
    // cls and shownClass are copied into the lambda. The variable shownClass points at is written
    // only when the dialog is answered, so it must outlive the call that opens the gallery.
    return [cls, shownClass](const TModalRequest& r) -> int {
        TChartGalleryPanel* panel = nullptr;
        // Which of the two forms comes up depends on the saved mode, and each holds its panel as
        // ChartGalleryPanel1.
        if (auto* g = dynamic_cast<TRirGallery*>(r.Form))
            panel = g->ChartGalleryPanel1;
        else if (auto* f = dynamic_cast<TRirGalleryForm*>(r.Form))
            panel = f->ChartGalleryPanel1;
        EXPECT_NE(panel, nullptr);
        // A null cls means Cancel. Returning here keeps IndexOfClass from searching for nothing,
        // which would fail the EXPECT_GE below.
        if (!panel || !cls)
            return mrCancel;
        const int index = IndexOfClass(panel, cls);
        EXPECT_GE(index, 0);
        if (index < 0)
            return mrCancel;
        // The dialog reads the selected miniature once it gets OK. The class a miniature stands
        // for is that of its series 0.
        TGalleryChart* c = panel->Charts()->GetChart(index);
        panel->SelectChart(c);
        // Lets the caller check that the miniature chosen really showed the requested class.
        if (shownClass)
            *shownClass = c->GetSeries(0)->ClassType();
        return mrOk;
    };
}
} // namespace

TEST_F(GalleryTest, SeriesGalleryPagesStartWithStandard)
{
    TRirGallery gallery(owner.get());
    gallery.FormShow(&gallery);
    // FormShow fills the page tabs, and the first page must be the standard one.
    ASSERT_GT(gallery.TabPages->Tabs()->Count(), 1);
    EXPECT_EQ(gallery.TabPages->Tabs()->Get(0), RirMsg_GalleryStandard);
    EXPECT_GE(gallery.ChartGalleryPanel1->Charts()->Count(), 9);
    ASSERT_EQ(gallery.TabTypes->Tabs()->Count(), 2);
    // HideFunctions drops the functions tab, leaving only the series tab out of the two.
    gallery.HideFunctions();
    EXPECT_EQ(gallery.TabTypes->Tabs()->Count(), 1);
    EXPECT_EQ(gallery.TabTypes->Tabs()->Get(0), RirMsg_Series);
}

TEST_F(GalleryTest, NewSeriesFromThePickedMiniatureWithSubStyleZero)
{
    chart->SetView3D(true);
    ModalScript script;
    TClass shown = nullptr;
    script.Expect("TRirGallery", PickMiniature(TBarSeries::StaticClass(), &shown));
    int subIndex = -1;
    // The scripted answer picks the Bar miniature without using the sub-gallery, so the reported
    // sub-style is 0. The new series is owned by owner and placed on chart.
    TChartSeries* s = CreateNewSeriesGallery(owner.get(), nullptr, chart, true, false, subIndex);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(shown, TBarSeries::StaticClass());
    EXPECT_EQ(s->ClassType(), TBarSeries::StaticClass());
    EXPECT_EQ(subIndex, 0);
    EXPECT_EQ(s->ParentChart(), chart);
    EXPECT_EQ(s->Owner(), owner.get());
    EXPECT_EQ(chart->SeriesCount(), 1);
}

TEST_F(GalleryTest, CancelledGalleriesLeaveTheChartAlone)
{
    TChartSeries* line = chart->AddSeries(TLineSeries::StaticClass());
    chart->AddSeries(TLineSeries::StaticClass());
    chart->SetView3D(false);
    // Runs the cancel paths under both galleries. Three Cancel answers are queued, one for each
    // dialog the three calls below open.
    for (int mode : {0, 1}) {
        TChartGalleryPanel::SaveMode(mode);
        ModalScript script;
        script.Expect("", PickMiniature(nullptr));
        script.Expect("", PickMiniature(nullptr));
        script.Expect("", PickMiniature(nullptr));
        TChartSeries* s = line;
        // On Cancel the change reports false and leaves the passed series pointer as it was.
        EXPECT_FALSE(ChangeSeriesTypeGallery(owner.get(), s));
        EXPECT_EQ(s, line);
        ChangeAllSeriesGallery(owner.get(), chart);
        // The list box's hook answers no class, so it converts no other selected series.
        ASSERT_TRUE(RirChangeGalleryProc);
        EXPECT_EQ(RirChangeGalleryProc(owner.get(), s), nullptr);
        ASSERT_EQ(chart->SeriesCount(), 2);
        EXPECT_EQ(chart->GetSeries(0), line);
        EXPECT_EQ(chart->GetSeries(1)->ClassType(), TLineSeries::StaticClass());
        EXPECT_FALSE(chart->View3D());
    }
    // Restores mode 0 so later tests get TRirGallery.
    TChartGalleryPanel::SaveMode(0);
}

TEST_F(GalleryTest, ChangeTypeReplacesTheSeriesAndTheHookAnswersItsClass)
{
    TChartSeries* line = chart->AddSeries(TLineSeries::StaticClass());
    line->SetTitle("Kept title");
    ModalScript script;
    script.Expect("TRirGallery", PickMiniature(TAreaSeries::StaticClass()));
    TChartSeries* s = line;
    ASSERT_TRUE(RirChangeGalleryProc);
    // The hook returns the chosen class and swaps s for the new series in the same slot. The test
    // expects the title to carry over.
    EXPECT_EQ(RirChangeGalleryProc(owner.get(), s), TAreaSeries::StaticClass());
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->GetSeries(0), s);
    EXPECT_EQ(s->ClassType(), TAreaSeries::StaticClass());
    EXPECT_EQ(s->Title(), "Kept title");

    // A second line series is added so that one pick in ChangeAllSeriesGallery must convert both
    // series.
    chart->AddSeries(TLineSeries::StaticClass());
    script.Expect("TRirGallery", PickMiniature(TPointSeries::StaticClass()));
    ChangeAllSeriesGallery(owner.get(), chart);
    ASSERT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(chart->GetSeries(0)->ClassType(), TPointSeries::StaticClass());
    EXPECT_EQ(chart->GetSeries(1)->ClassType(), TPointSeries::StaticClass());
}

TEST_F(GalleryTest, AlternateGalleryListsTypesAndTheirSubStyles)
{
    // Mode 1 makes the change hook open TRirGalleryForm.
    TChartGalleryPanel::SaveMode(1);
    TChartSeries* pie = chart->AddSeries(TPieSeries::StaticClass());
    ModalScript script;
    script.Expect("TRirGalleryForm", [](const TModalRequest& r) -> int {
        auto* f = FormOf<TRirGalleryForm>(r);
        EXPECT_EQ(f->CBPage->Items()->Get(0), "(all)");
        EXPECT_EQ(f->CBPage->Text(), RirMsg_GalleryStandard);
        EXPECT_GE(f->HiddenChart()->SeriesCount(), 9);
        // The form does not check the current series: every sub-style is enabled.
        for (int i = 0; i < f->ChartGalleryPanel1->Charts()->Count(); ++i)
            EXPECT_TRUE(f->ChartGalleryPanel1->Charts()->GetChart(i)->IsEnabledChart()) << i;
        EXPECT_GT(f->ChartGalleryPanel1->Charts()->Count(), 1);
        // Picks miniature 1, so the hook must answer a class rather than null.
        f->ChartGalleryPanel1->SelectChart(f->ChartGalleryPanel1->Charts()->GetChart(1));
        return mrOk;
    });
    TChartSeries* s = pie;
    EXPECT_NE(RirChangeGalleryProc(owner.get(), s), nullptr);
    // These are EXPECTs, not ASSERTs, so this reset still runs after a failure above.
    TChartGalleryPanel::SaveMode(0);
}

TEST_F(GalleryTest, AddHookNeedsAChartAndIsClearedAtShutdown)
{
    ASSERT_TRUE(RirAddGalleryProc);
    // With no chart the hook answers null; no answer is queued, so no dialog is expected.
    EXPECT_EQ(RirAddGalleryProc(owner.get(), nullptr, nullptr), nullptr);
    // Finalizing must clear both hooks, and they are set again so TearDown and later tests find
    // them.
    FinalizeRirGallery();
    EXPECT_FALSE(RirAddGalleryProc);
    EXPECT_FALSE(RirChangeGalleryProc);
    InitializeRirGallery();
}

TEST_F(GalleryTest, ToolsGalleryGroupsToolsSortedByDescription)
{
    TRirToolsGallery gallery(owner.get());
    gallery.FormShow(&gallery);
    // There are three tabs. For each tab the table gives the leading descriptions and the item
    // count.
    ASSERT_EQ(gallery.TabControl1->Tabs()->Count(), 3);
    struct Case {
        int tab;
        std::vector<AnsiString> first;
        int count;
    };
    const Case cases[] = {
        {0, {"Clip Series"}, 8},
        {1, {"Axis Arrows", "Axis Scroll", "Color Band", "Color Line", "Grid Band"}, 5},
        {2, {"3D Grid Transpose", "Annotation", "Legend Scrollbar", "Rectangle", "Rotate"}, 5},
    };
    for (const Case& c : cases) {
        gallery.TabControl1->SetTabIndex(c.tab);
        // Calls the change handler directly so that LBTool is refilled for the tab just set.
        gallery.TabControl1Change(&gallery);
        TStrings* items = gallery.LBTool->Items();
        EXPECT_EQ(items->Count(), c.count) << "tab " << c.tab;
        // Also bounded by the list's count, so a short list is reported by the count check rather
        // than by reading past its end.
        for (size_t i = 0; i < c.first.size() && static_cast<int>(i) < items->Count(); ++i) {
            EXPECT_EQ(items->Get(static_cast<int>(i)), c.first[i]) << "tab " << c.tab;
        }
        if (c.tab == 0 && items->Count() > 0) {
            EXPECT_EQ(items->Get(items->Count() - 1), "Series Animation");
        }
        // Each pair of neighbours must be in case-insensitive order.
        for (int i = 1; i < items->Count(); ++i)
            EXPECT_LE(items->Get(i - 1).AnsiCompareIC(items->Get(i)), 0);
    }
}

TEST_F(GalleryTest, DoubleClickedToolIsTheChosenOne)
{
    ModalScript script;
    TClass expected = nullptr;
    // Captures expected by reference. The answer is whatever ModalResult the double-click left on
    // the form.
    script.Expect("TRirToolsGallery", [&](const TModalRequest& r) -> int {
        auto* g = FormOf<TRirToolsGallery>(r);
        g->TabControl1->SetTabIndex(2);
        g->TabControl1Change(g);
        g->LBTool->SetItemIndex(1);
        // Tab 2 sorted puts "Annotation" at index 1, as the last check confirms.
        expected = g->ToolAtIndex(1);
        g->LBToolDblClick(g->LBTool);
        return g->ModalResult();
    });
    ASSERT_TRUE(RirToolsGalleryProc);
    TClass chosen = RirToolsGalleryProc(owner.get());
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(TRirCustomTool::DescriptionOf(chosen), "Annotation");
}
