// The series editors on the chart editor's series page: the extra tabs they add there (once, at
// their place, bound to the right part of the series), and a page with all of them open and closed
// untouched leaving the chart as it was.

#include "SeriesEditorsFixture.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirEdiFunc.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirFormatting.h"
#include "chart/editors/RirNavigator.h"
#include "chart/engine/RirConst.h"

#include <functional>
#include <vector>

namespace {

// Shows the host in SetUp so mounted editors are drawn; Add is made public so the TabCase lambdas,
// which get the fixture by reference, can call it.
class SeriesPageTabs : public SeriesEditorsTest {
public:
    using SeriesEditorsTest::Add;

protected:
    void SetUp() override
    {
        SeriesEditorsTest::SetUp();
        host->Show();
    }
    void TearDown() override
    {
        // The host goes before the base teardown ends the chart units; the base's own reset then
        // finds it empty.
        host.reset();
        SeriesEditorsTest::TearDown();
    }

    // The series' editor form put into the page's "Format" tab as the page does it.
    TForm* Mount(TFormRirSeries* page, TChartSeries* series)
    {
        // Same steps as the series page: the editor class from the series, created with the page
        // as owner, put into the page's Format tab sheet bound to the series.
        TClass cls = SeriesEditorForm(series);
        EXPECT_NE(cls, nullptr);
        TForm* form = cls ? RirCreateEditorForm(cls, page) : nullptr;
        EXPECT_NE(form, nullptr);
        if (form)
            page->AddToTab(form, page->TheTabSheet, series);
        return form;
    }

    // The captions of the page's tabs in order.
    static std::vector<std::string> Tabs(TFormRirSeries* page)
    {
        std::vector<std::string> tabs;
        // PageSeries holds one page per tab, with Format first in every expected list.
        for (int i = 0; i < page->PageSeries->PageCount(); ++i)
            tabs.push_back(page->PageSeries->Pages(i)->Caption().c_str());
        return tabs;
    }

    // The form embedded in the page's tab of that caption.
    static TForm* FormOn(TFormRirSeries* page, const char* caption)
    {
        // Only forms the page recorded in SeriesForms are searched, by their parent tab's caption;
        // the first match wins, and null makes the checks stop at ASSERT_NE.
        for (int i = 0; i < page->SeriesFormCount; ++i) {
            TForm* form = page->SeriesForms[i];
            if (auto* tab = dynamic_cast<TTabSheet*>(form->Parent()); tab && tab->Caption() == caption)
                return form;
        }
        return nullptr;
    }
};

struct TabCase {
    const char* Name;
    std::function<TChartSeries*(SeriesPageTabs&)> Make;
    // The full caption list expected, in order; a tab added a second time on the re-show would
    // make it longer.
    std::vector<std::string> Tabs;
    // What the added forms edit and show.
    std::function<void(TFormRirSeries*, TChartSeries*)> Check;
};

} // namespace

TEST_F(SeriesPageTabs, EditorsAddTheirTabsOnceAndCloseUntouched)
{
    const TabCase cases[] = {
        {"line", [](SeriesPageTabs& t) -> TChartSeries* { return t.Add<TLineSeries>(); },
            {"Format", "Point", "General", "Marks", "Data Source"},
            [](TFormRirSeries* page, TChartSeries* s) {
                // The point editor edits the line's own Pointer and hides its colour-each box on
                // this page.
                auto* pointer = dynamic_cast<TSeriesPointerEditor*>(FormOn(page, "Point"));
                ASSERT_NE(pointer, nullptr);
                EXPECT_EQ(pointer->ThePointer, static_cast<TCustomSeries*>(s)->Pointer());
                EXPECT_FALSE(pointer->CBColorEach->Visible());
            }},
        {"area", [](SeriesPageTabs& t) -> TChartSeries* { return t.Add<TAreaSeries>(); },
            {"Format", "Point", "Gradient", "General", "Marks", "Data Source"},
            [](TFormRirSeries* page, TChartSeries* s) {
                auto* gradient = dynamic_cast<TRirGradientEditor*>(FormOn(page, "Gradient"));
                ASSERT_NE(gradient, nullptr);
                EXPECT_EQ(gradient->TheGradient, static_cast<TCustomSeries*>(s)->Gradient());
                // Embedded in a tab, the gradient editor hides its OK and Cancel buttons.
                EXPECT_FALSE(gradient->BOk->Visible());
                EXPECT_FALSE(gradient->BCancel->Visible());
            }},
        {"bar", [](SeriesPageTabs& t) -> TChartSeries* { return t.Add<TBarSeries>(); },
            {"Format", "Stack", "General", "Marks", "Data Source"},
            [](TFormRirSeries* page, TChartSeries* s) {
                auto* stack = dynamic_cast<TStackBarSeriesEditor*>(FormOn(page, "Stack"));
                ASSERT_NE(stack, nullptr);
                EXPECT_EQ(stack->TheSeries, s);
            }},
        {"pie", [](SeriesPageTabs& t) -> TChartSeries* { return t.Add<TPieSeries>(); },
            {"Format", "Circled", "General", "Marks", "Data Source"},
            [](TFormRirSeries* page, TChartSeries* s) {
                auto* circled = dynamic_cast<TCircledSeriesEditor*>(FormOn(page, "Circled"));
                ASSERT_NE(circled, nullptr);
                EXPECT_EQ(circled->TheSeries, s);
                // The circled editor's back colour, transparency and gradient controls are hidden
                // on this page.
                for (TControl* c :
                    std::initializer_list<TControl*> {circled->BBack, circled->CBTransp, circled->BGradient})
                    EXPECT_FALSE(c->Visible()) << c->Name().c_str();
            }},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChartSeries* series = c.Make(*this);
        // Taken with the series in place and before any page exists, so only what the page and
        // editors write would show up.
        const std::string before = Stream();
        // The page is embedded with no series; the series reaches it only through Mount.
        auto* page = CreateForm<TFormRirSeries>(host.get());
        AddFormTo(page, host.get());
        TForm* form = Mount(page, series);
        ASSERT_NE(form, nullptr);
        // Shown again, the editor adds nothing more.
        form->Hide();
        form->Show();
        EXPECT_EQ(Tabs(page), c.Tabs);
        c.Check(page, series);
        // The mounted editor, created with the page as owner, is not deleted on its own here.
        delete page;
        EXPECT_EQ(Stream(), before);
        // Deleted after the stream check, so the next case starts on an empty chart.
        delete series;
    }
}
