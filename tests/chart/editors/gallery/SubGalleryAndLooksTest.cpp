/*
 * Tests the pop-up sub-gallery of a selected miniature, the graying of types when a series is
 * checked, and grabs the three dialogs. Alt+Down or ShowSubGallery opens the pop-up as a modal
 * TForm, and SubPanelOf finds its panel among the form's components. Escape must leave the
 * miniature, its Tag and OnSubSelected untouched. Enter on a style must set the Tag and the
 * reported sub-index to that style's index.
 */
#include "GalleryFixture.h"

#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>

namespace {
// The gallery panel inside the pop-up sub-gallery.
TChartGalleryPanel* SubPanelOf(const TModalRequest& r)
{
    // A null form yields null instead of being dereferenced.
    for (int i = 0; r.Form && i < r.Form->ComponentCount(); ++i)
        if (auto* p = dynamic_cast<TChartGalleryPanel*>(r.Form->Components(i)))
            return p;
    return nullptr;
}

} // namespace

TEST_F(GalleryTest, SubGalleryEscapeChangesNothingAndAChoiceRestylesTheMiniature)
{
    TChartGalleryPanel* panel = NewPanel();
    panel->CreateGalleryPage(RirMsg_GalleryStandard);
    TGalleryChart* bar = panel->Charts()->GetChart(IndexOfClass(panel, TBarSeries::StaticClass()));
    panel->SelectChart(bar);
    int subSelected = 0;
    panel->OnSubSelected = [&](TObject*) { ++subSelected; };

    ModalScript script;
    int styles = 0;
    script.Expect("TForm", [&](const TModalRequest& r) -> int {
        TChartGalleryPanel* sub = SubPanelOf(r);
        EXPECT_NE(sub, nullptr);
        if (!sub)
            return mrCancel;
        styles = sub->Charts()->Count();
        EXPECT_FALSE(sub->DisplaySub());
        // Each sub-style miniature carries its style index in Tag, and the pop-up offers no
        // sub-gallery of its own.
        EXPECT_EQ(sub->Charts()->GetChart(1)->Tag(), 1);
        unsigned short key = VK_ESCAPE;
        sub->Charts()->GetChart(0)->DoKeyDown(key, TShiftState {});
        return r.Form->ModalResult();
    });
    unsigned short altDown = VK_DOWN;
    // Alt+Down on the panel opens the sub-gallery for the selected miniature.
    panel->ChartKeyDown(panel, altDown, TShiftState {ssAlt});
    EXPECT_GT(styles, 1);
    EXPECT_EQ(subSelected, 0);
    EXPECT_EQ(bar->Tag(), 0);
    EXPECT_EQ(bar->SeriesCount(), 2);
    EXPECT_EQ(panel->SelectedChart(), bar);

    script.Expect("TForm", [&](const TModalRequest& r) -> int {
        TChartGalleryPanel* sub = SubPanelOf(r);
        if (!sub)
            return mrCancel;
        sub->SelectChart(sub->Charts()->GetChart(2));
        unsigned short key = VK_RETURN;
        sub->Charts()->GetChart(2)->DoKeyDown(key, TShiftState {});
        return r.Form->ModalResult();
    });
    // Opens the same pop-up directly, answered by the second queued handler.
    panel->ShowSubGallery();
    EXPECT_EQ(subSelected, 1);
    // The chosen style index 2 is stored in the miniature's Tag and reported as the sub-index.
    EXPECT_EQ(bar->Tag(), 2);
    TClass seriesClass = nullptr, functionClass = nullptr;
    int subIndex = -1;
    ASSERT_TRUE(panel->GetSeriesClass(seriesClass, functionClass, subIndex));
    EXPECT_EQ(subIndex, 2);
}

TEST_F(GalleryTest, CheckedSeriesGraysTypesThatCannotTakeItsData)
{
    TChartSeries* pie = chart->AddSeries(TPieSeries::StaticClass());
    TChartGalleryPanel* panel = NewPanel();
    // Checking against the pie series must preselect the pie type. Every type that cannot take
    // pie's data gets crNoDrop and ignores clicks.
    panel->CheckSeries = true;
    panel->CurrentSeries = pie;
    panel->CreateGalleryPage(RirMsg_GalleryStandard);
    EXPECT_EQ(panel->SelectedChart()->GetSeries(0)->ClassType(), TPieSeries::StaticClass());
    for (int i = 0; i < panel->Charts()->Count(); ++i) {
        TGalleryChart* c = panel->Charts()->GetChart(i);
        const bool fit = c->GetSeries(0)->IsValidSourceOf(pie);
        EXPECT_EQ(c->Cursor(), fit ? crHandPoint : crNoDrop) << i;
        if (!fit) {
            // Re-selecting pie before each click makes any move of the selection show up.
            panel->SelectChart(panel->Charts()->GetChart(IndexOfClass(panel, TPieSeries::StaticClass())));
            c->Click();
            EXPECT_NE(panel->SelectedChart(), c) << "a gray miniature is not selectable";
        }
    }
}

TEST_F(GalleryTest, GalleriesLookRight)
{
    TChartSeries* line = chart->AddSeries(TLineSeries::StaticClass());
    TRirGallery gallery(owner.get());
    gallery.ChartGalleryPanel1->CurrentSeries = line;
    const QImage g = GrabShown(&gallery, "SeriesGallery");
    // The grabbed image must span the full form width.
    EXPECT_EQ(g.width(), gallery.Width());
    TRirGalleryForm alternate(owner.get());
    GrabShown(&alternate, "SeriesGalleryForm");
    TRirToolsGallery tools(owner.get());
    GrabShown(&tools, "ToolsGallery");
}
