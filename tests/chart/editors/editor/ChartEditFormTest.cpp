// The chart editor dialog on a real chart: the page it opens on, hidden tabs, the remembered
// placement and its write rules, the series buttons, help, a chart freed under the open dialog,
// and that looking at every page changes nothing in the chart.

#include "EditorDialogFixture.h"

#include "chart/editors/RirEdiAxis.h"

#include <QApplication>
#include <QImage>
#include <QTabBar>

#include <algorithm>
#include <string>
#include <vector>

// Drives the chart editor dialog against a live chart through the fixture's WithDialog helper,
// which takes one callable that opens the dialog and a second that inspects the open
// TChartEditForm. Most tests are tables of cases, each under a SCOPED_TRACE label, that compare
// the active main tab, the active Chart sub-tab and the page form placed in it. Placement tests
// write values and options with StoreEditorValue/StoreEditorOption before opening and read back
// with StoredEditorValue what closing wrote. Other tests compare the Stored() text of the chart
// before and after a tour of the pages, or delete the chart while the dialog is still open.
KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

// Shared fixture: EditorDialogTest's setup, then RememberPosition stored as true, so a stored left
// and top are applied unless a case stores the option as false.
class ChartEditForm : public EditorDialogTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first; the option below is then stored on top of it.
        EditorDialogTest::SetUp();
        // No editor value is remembered unless a test stores one.
        StoreEditorOption("RememberPosition", true);
    }
};

} // namespace

// For each editor tab constant, EditChartPage opens the dialog on that tab. Sample values give the
// line series data for the series and data pages to show.
TEST_F(ChartEditForm, OpensOnThePageOfEachTab)
{
    auto* line = AddSeries<TLineSeries>("Series1");
    line->FillSampleValues(5);
    struct Case {
        int Tab;
        const char* Main;
        const char* Sub; // active sub-tab while "Chart" is showing
        // Checked only when non-null: the loop skips the page-class and alignment checks for null
        // entries.
        TClass Page; // the page form made in the sub-tab, null: none
    };
    // Tabs outside the Chart group leave the sub control on TabSeriesList. cetAllSeries and
    // cetExportNative land on the same Chart/series-list pair as cetMain, and cetTools opens its
    // own main tab.
    const Case cases[] = {
        {cetMain, "TabChart", "TabSeriesList", nullptr},
        {cetGeneral, "TabChart", "TabGeneral", TFormRirGeneral::StaticClass()},
        {cetAxis, "TabChart", "TabAxis", TFormRirAxis::StaticClass()},
        {cetTitles, "TabChart", "TabTitle", TFormRirTitle::StaticClass()},
        {cetLegend, "TabChart", "TabLegend", TFormRirLegend::StaticClass()},
        {cetPanel, "TabChart", "TabPanel", TFormRirPanel::StaticClass()},
        {cetPaging, "TabChart", "TabPaging", TFormRirPage::StaticClass()},
        {cetWalls, "TabChart", "TabWalls", TFormRirWall::StaticClass()},
        {cet3D, "TabChart", "Tab3D", TFormRir3D::StaticClass()},
        {cetSeriesGeneral, "TabSeries", "TabSeriesList", nullptr},
        {cetSeriesMarks, "TabSeries", "TabSeriesList", nullptr},
        {cetAllSeries, "TabChart", "TabSeriesList", nullptr},
        {cetSeriesData, "TabData", "TabSeriesList", nullptr},
        {cetExport, "TabExport", "TabSeriesList", nullptr},
        {cetExportNative, "TabChart", "TabSeriesList", nullptr},
        {cetTools, "TabTools", "TabSeriesList", nullptr},
        {cetPrintPreview, "TabPrint", "TabSeriesList", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ChartEditorTabNames.NameOf(c.Tab).c_str());
        WithDialog([&] { EditChartPage(nullptr, chart, c.Tab); },
            [&](TChartEditForm* form) {
                EXPECT_EQ(form->MainPage->ActivePage()->Name(), c.Main);
                EXPECT_EQ(form->SubPage->ActivePage()->Name(), c.Sub);
                // PageOf gives the control placed into a tab sheet, or null while that sheet has
                // not been visited.
                TControl* page = TChartEditForm::PageOf(form->SubPage->ActivePage());
                if (c.Page) {
                    ASSERT_NE(page, nullptr);
                    EXPECT_EQ(page->ClassType(), c.Page);
                    // The page form fills its sheet.
                    EXPECT_EQ(page->Align(), alClient);
                }
                // Pages are made on first visit only.
                EXPECT_EQ(TChartEditForm::PageOf(form->TabLegend) != nullptr, c.Tab == cetLegend);
                // Both series tabs open the series form on the only series and differ only in
                // which of its pages is in front.
                if (c.Tab == cetSeriesGeneral || c.Tab == cetSeriesMarks) {
                    ASSERT_NE(form->SeriesForm, nullptr);
                    EXPECT_EQ(form->SeriesForm->TheSeries, line);
                    EXPECT_EQ(form->SeriesForm->PageSeries->ActivePage(),
                        c.Tab == cetSeriesGeneral ? form->SeriesForm->TabGeneral
                                                  : form->SeriesForm->TabMarks);
                }
                if (c.Tab == cetTools) {
                    // The tools tab gets a tools page form as soon as it is opened.
                    EXPECT_NE(dynamic_cast<TFormRirTools*>(TChartEditForm::PageOf(form->TabTools)), nullptr);
                }
            });
    }
}

// HideTabs removes tabs from view and DefaultTab names the start. A hidden start moves on to the
// next visible sub-tab, and once every Chart sub-tab is hidden the Chart tab goes too and the main
// page moves on.
TEST_F(ChartEditForm, HiddenTabsLeadToTheNextVisiblePage)
{
    // The nine constants of the Chart sub-tabs, from the series list to 3D.
    const TChartEditorHiddenTabs allSubTabs {
        cetMain, cetGeneral, cetAxis, cetTitles, cetLegend, cetPanel, cetPaging, cetWalls, cet3D};
    struct Case {
        const char* What;
        TChartEditorHiddenTabs Hidden;
        TChartEditorTab Start;
        const char* Main;
        const char* Sub; // null: not looked at
        bool ChartTab;
    };
    // Traced: "legend hidden" starts at cetLegend and lands on TabPanel, the next sub-tab. "legend
    // to 3D hidden" has no visible sub-tab after the legend, so it lands on TabTitle before it.
    // With every sub-tab hidden the dialog opens on TabData, or on TabTools once data is hidden as
    // well.
    const Case cases[] = {
        {"every sub-tab hidden", allSubTabs, cetMain, "TabData", nullptr, false},
        {"every sub-tab and data hidden", allSubTabs + TChartEditorHiddenTabs {cetSeriesData}, cetWalls,
            "TabTools", nullptr, false},
        {"legend hidden", {cetLegend}, cetLegend, "TabChart", "TabPanel", true},
        {"legend to 3D hidden", {cetLegend, cetPanel, cetPaging, cetWalls, cet3D}, cetLegend, "TabChart",
            "TabTitle", true},
        {"the series list hidden", {cetMain}, cetMain, "TabChart", "TabGeneral", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new editor component per case, so HideTabs and DefaultTab from one case cannot carry
        // into the next.
        TChartEditor editor(owner.get());
        editor.SetChart(chart);
        editor.HideTabs = c.Hidden;
        editor.DefaultTab = c.Start;
        WithDialog([&] { editor.Execute(); },
            [&](TChartEditForm* form) {
                EXPECT_EQ(form->TabChart->TabVisible(), c.ChartTab);
                EXPECT_EQ(form->MainPage->ActivePage()->Name(), c.Main);
                if (c.Sub) {
                    EXPECT_EQ(form->SubPage->ActivePage()->Name(), c.Sub);
                }
                // Sub page i is expected to be visible unless the hidden set holds the tab
                // constant of value i, so this check relies on the sub pages being ordered like
                // those constants.
                for (int i = 0; i < form->SubPage->PageCount(); ++i)
                    EXPECT_EQ(form->SubPage->Pages(i)->TabVisible(),
                        !c.Hidden.Contains(static_cast<TChartEditorTab>(i)))
                        << form->SubPage->Pages(i)->Name().c_str();
            });
    }
}

// Opened with no stored size: 414 by 347, only the system menu icon, and a caption built from the
// chart's component name.
TEST_F(ChartEditForm, SizeIsTheDefaultAndTheCaptionNamesTheChart)
{
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            EXPECT_EQ(form->Width(), 414);
            EXPECT_EQ(form->Height(), 347);
            EXPECT_EQ(form->Caption(), "Editing Chart1");
            EXPECT_EQ(form->BorderIcons(), TBorderIcons {biSystemMenu});
        });
    // A chart with a title goes by the user's words, not by its component name.
    chart->Title()->Text()->Add("Bath");
    // The two title lines come out as "Bath temperature", with their extra spaces gone.
    chart->Title()->Text()->Add(" temperature ");
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) { EXPECT_EQ(form->Caption(), "Editing Bath temperature"); });
    // With the title cleared, a title set on the editor component is the whole caption, with no
    // "Editing" prefix.
    chart->Title()->Text()->Clear();
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    editor.SetTitle("Our chart");
    WithDialog(
        [&] { editor.Execute(); }, [&](TChartEditForm* form) { EXPECT_EQ(form->Caption(), "Our chart"); });
    // Running the editor leaves the chart's MouseCancelled flag set.
    EXPECT_TRUE(chart->MouseCancelled);
}

// Stored left, top, width and height are applied on opening, within limits and under the two
// remember options.
TEST_F(ChartEditForm, RemembersItsPlacementWithinLimits)
{
    struct Case {
        const char* What;
        int Left, Top, Width, Height; // stored values
        bool RememberPosition, RememberSize; // registry options
        int ExpLeft, ExpTop, ExpWidth, ExpHeight;
    };
    // Without a stored position the form keeps its own, whatever it is.
    const int keep = -1000;
    // Traced: a negative left and top become 0; a 50 by 60 size is raised to 100 by 100; a width
    // alone keeps the default height of 347; a left without a top applies only the left;
    // RememberPosition false still applies the 500 by 400 size; RememberSize false gives 414 by
    // 347 although 500 by 400 is stored.
    const Case cases[] = {
        {"negative left", -20, -5, 500, 400, true, true, 0, 0, 500, 400},
        {"tiny size", 30, 40, 50, 60, true, true, 30, 40, 100, 100},
        {"only a width", NoValue, NoValue, 450, NoValue, true, true, keep, keep, 450, 347},
        {"left without top", 25, NoValue, NoValue, NoValue, true, true, 25, keep, 414, 347},
        {"position not remembered", 30, 40, 500, 400, false, true, keep, keep, 500, 400},
        {"size not remembered", 30, 40, 500, 400, true, false, 30, 40, 414, 347},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case writes all four values and both options before opening, so what an earlier
        // case's dialog wrote on closing is replaced.
        StoreEditorValue("Left", c.Left);
        StoreEditorValue("Top", c.Top);
        StoreEditorValue("Width", c.Width);
        StoreEditorValue("Height", c.Height);
        StoreEditorOption("RememberPosition", c.RememberPosition);
        StoreEditorOption("RememberSize", c.RememberSize);
        WithDialog([&] { EditChart(nullptr, chart); },
            [&](TChartEditForm* form) {
                if (c.ExpLeft != keep) {
                    EXPECT_EQ(form->Left(), c.ExpLeft);
                }
                if (c.ExpTop != keep) {
                    EXPECT_EQ(form->Top(), c.ExpTop);
                }
                EXPECT_EQ(form->Width(), c.ExpWidth);
                EXPECT_EQ(form->Height(), c.ExpHeight);
                // The form takes poDesigned exactly in the cases where a stored position is
                // expected.
                EXPECT_EQ(form->Position() == poDesigned, c.ExpLeft != keep);
            });
    }
}

// On closing, the position is written, but the size only when it differs from 414 by 347.
TEST_F(ChartEditForm, StoresOnlyWhatDiffersFromTheDefaultSize)
{
    // Stored beforehand so the check below can see whether closing at the default size overwrites
    // them.
    StoreEditorValue("Width", 600);
    StoreEditorValue("Height", 500);
    // Closed at the default size: the values stored earlier stay.
    WithDialog(
        [&] { EditChart(nullptr, chart); }, [&](TChartEditForm* form) { form->SetBounds(33, 44, 414, 347); });
    // Traced: closing at 33, 44, 414, 347 writes Left 33 and Top 44 but leaves Width 600 and
    // Height 500.
    int value = 0;
    EXPECT_TRUE(StoredEditorValue("Width", value));
    EXPECT_EQ(value, 600);
    EXPECT_TRUE(StoredEditorValue("Height", value));
    EXPECT_EQ(value, 500);
    EXPECT_TRUE(StoredEditorValue("Left", value));
    EXPECT_EQ(value, 33);
    EXPECT_TRUE(StoredEditorValue("Top", value));
    EXPECT_EQ(value, 44);
    // Another size is written.
    WithDialog(
        [&] { EditChart(nullptr, chart); }, [&](TChartEditForm* form) { form->SetBounds(10, 20, 420, 360); });
    // 420 by 360 differs from the default, so both values are replaced.
    EXPECT_TRUE(StoredEditorValue("Width", value));
    EXPECT_EQ(value, 420);
    EXPECT_TRUE(StoredEditorValue("Height", value));
    EXPECT_EQ(value, 360);

    // The component's RememberPosition (false by default) wins over the registry option.
    StoreEditorValue("Left", 70);
    // An editor component run with its default RememberPosition: the stored left of 70 is neither
    // applied nor overwritten on closing, while the size is restored (420) and written (430).
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    WithDialog([&] { editor.Execute(); },
        [&](TChartEditForm* form) {
            EXPECT_NE(form->Left(), 70);
            EXPECT_EQ(form->Width(), 420) << "the size is still restored";
            form->SetBounds(5, 6, 430, 360);
        });
    EXPECT_TRUE(StoredEditorValue("Left", value));
    EXPECT_EQ(value, 70);
    EXPECT_TRUE(StoredEditorValue("Width", value));
    EXPECT_EQ(value, 430);
}

TEST_F(ChartEditForm, TheOpeningRowsSeriesCanBeDeletedRenamedClonedAndChanged)
{
    // The editor as the user opens it: the first row is current and its buttons work at once,
    // also after another page of the dialog has been in front.
    AddSeries<TLineSeries>("Series1")->FillSampleValues(5);
    AddSeries<TBarSeries>("Series2")->FillSampleValues(5);
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            // The form is shown and pending messages are handled before the first check, so the
            // buttons are read as they stand on screen.
            form->Show();
            Application->ProcessMessages();
            // Enabled state of the delete, rename, clone and change-type buttons, in that order.
            auto enabled = [&] {
                std::vector<bool> v;
                for (TControl* c : std::vector<TControl*> {form->BDeleteSeries, form->BRenameSeries,
                         form->BCloneSeries, form->BChangeTypeSeries})
                    v.push_back(c->Enabled());
                return v;
            };
            EXPECT_EQ(form->LBSeries->ItemIndex(), 0);
            EXPECT_EQ(enabled(), std::vector<bool>(4, true));
            // Another page of the dialog in front, and back to the list.
            for (TTabSheet* other : {form->TabSeries, form->TabData, form->TabExport}) {
                form->MainPage->SetActivePage(other);
                // The change handler is called after each SetActivePage, so each switch runs the
                // handler's code as a tab change does.
                form->MainPageChange(form->MainPage);
                form->MainPage->SetActivePage(form->TabChart);
                form->MainPageChange(form->MainPage);
                EXPECT_EQ(enabled(), std::vector<bool>(4, true)) << other->Name().c_str();
            }
            form->SubPage->SetActivePage(form->TabGeneral);
            // The General sub-tab is brought to the front, then the series list again, with its
            // handler called each time.
            form->SubPageChange(form->SubPage);
            form->SubPage->SetActivePage(form->TabSeriesList);
            form->SubPageChange(form->SubPage);
            EXPECT_EQ(enabled(), std::vector<bool>(4, true));
            form->Hide();
        });
}

// The move and per-series buttons follow the selected rows, the series style and the group filter.
TEST_F(ChartEditForm, SeriesButtonsFollowTheRowsSeries)
{
    auto* s1 = AddSeries<TLineSeries>("Series1");
    auto* s2 = AddSeries<TLineSeries>("Series2");
    auto* s3 = AddSeries<TLineSeries>("Series3");
    // Only the third series denies delete and clone; it is also the only member of the group added
    // next.
    s3->SetStyle(TChartSeriesStyle {tssDenyDelete, tssDenyClone});
    TSeriesGroup* group = chart->SeriesList()->AddGroup("Third only");
    group->Add(s3);
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    // ceGroups is added to the default options, which gives the Groups list used below.
    editor.Options = eDefaultChartEditorOptions + TChartEditorOptions {ceGroups};
    WithDialog([&] { editor.Execute(); },
        [&](TChartEditForm* form) {
            auto enabled = [&] {
                std::vector<bool> v;
                for (TControl* c : std::vector<TControl*> {form->BDeleteSeries, form->BRenameSeries,
                         form->BCloneSeries, form->BChangeTypeSeries, form->BMoveUP, form->BMoveDown})
                    v.push_back(c->Enabled());
                return v;
            };
            ASSERT_EQ(form->LBSeries->Items()->Count(), 3);
            EXPECT_EQ(form->LBSeries->ItemIndex(), 0);
            // Row 0 of three: all four series buttons on, the up arrow off, the down arrow on.
            EXPECT_EQ(enabled(), (std::vector<bool> {true, true, true, true, false, true}));

            // Two rows selected: one-series buttons and both arrows are off.
            form->LBSeries->SetMultiSelect(true);
            form->LBSeries->SetSelected(0, true);
            form->LBSeries->SetSelected(1, true);
            form->LBSeriesRefreshButtons(form->LBSeries);
            // Two rows selected: delete and change type stay on, rename and clone go off, and so
            // do both arrows.
            EXPECT_EQ(enabled(), (std::vector<bool> {true, false, false, true, false, false}));
            // Single selection again before the group is chosen.
            form->LBSeries->SetMultiSelect(false);

            // Under the group the only row is the third series, whose style denies delete and clone.
            ASSERT_EQ(form->Groups->Items()->Count(), 2);
            EXPECT_EQ(form->Groups->Items()->Strings(0), "(all)");
            form->Groups->SetItemIndex(1);
            // GroupsClick is called directly after SetItemIndex to filter the list to the group's
            // series.
            form->GroupsClick(form->Groups);
            ASSERT_EQ(form->LBSeries->Items()->Count(), 1);
            form->LBSeries->SetItemIndex(0);
            form->LBSeriesRefreshButtons(form->LBSeries);
            EXPECT_EQ(form->LBSeries->GetSeries(0), s3);
            // Delete and clone are off because of the third series' style, and both arrows are off
            // with one row in the list.
            EXPECT_EQ(enabled(), (std::vector<bool> {false, true, false, true, false, false}));
            EXPECT_TRUE(form->BDeleteGroup->Enabled());
        });
    // No button press inside the dialog removed a series.
    EXPECT_EQ(chart->SeriesCount(), 3);
    (void)s1;
    (void)s2;
}

// Help depends on a folder registered for the help file name and on the ceHelp option.
TEST_F(ChartEditForm, HelpNeedsARegisteredHelpFolder)
{
    // No help folder registered: no help icon, and the help button is shown but cannot be pressed.
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            EXPECT_FALSE(form->BorderIcons().Contains(biHelp));
            EXPECT_TRUE(form->ButtonHelp->Visible());
            EXPECT_FALSE(form->ButtonHelp->Enabled());
            // Clicking the disabled button and asking WMHelp both show nothing: WMHelp returns
            // false and ShownHelpContext stays 0.
            form->ButtonHelp->Click();
            EXPECT_FALSE(form->WMHelp(form->BAddSeries));
            EXPECT_EQ(form->ShownHelpContext, 0);
        });
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    // Without ceHelp the help button is hidden and no help file is set.
    editor.Options = eDefaultChartEditorOptions - TChartEditorOptions {ceHelp};
    WithDialog([&] { editor.Execute(); },
        [&](TChartEditForm* form) {
            EXPECT_FALSE(form->ButtonHelp->Visible());
            EXPECT_TRUE(form->HelpFile.IsEmpty());
        });

    {
        // The registry object lives only in this block, which ends before the next dialog opens.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\Help", true));
        registry.WriteString("RirUser7.hlp", "/usr/share/help");
    }
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            EXPECT_TRUE(form->BorderIcons().Contains(biHelp));
            EXPECT_TRUE(form->ButtonHelp->Enabled());
            // HelpFile is the registered folder joined to the file name by a slash.
            EXPECT_EQ(form->HelpFile, "/usr/share/help/RirUser7.hlp");
            // A control's own topic, else the nearest one up its parents.
            struct Case {
                TControl* Control;
                int Topic;
            };
            const Case cases[] = {{form->BAddSeries, 33}, {form->BChangeTypeSeries, 32},
                {form->LBSeries, 726}, {form->TabWalls, 347}, {form->ChartGridNavigator1, 1924}};
            for (const Case& c : cases) {
                // WMHelp returns true and records the control's topic in ShownHelpContext.
                EXPECT_TRUE(form->WMHelp(c.Control)) << c.Control->Name().c_str();
                EXPECT_EQ(form->ShownHelpContext, c.Topic) << c.Control->Name().c_str();
            }
        });
}

// Tab rows fit inside their controls and the series list starts just below the tabs, at the
// first-opening size and at a wider one.
TEST_F(ChartEditForm, TabRowsFitAndTheSeriesListStartsBelowThemAtTheFirstOpeningSize)
{
    AddSeries<TLineSeries>("Series1");
    // How far the last tab of a row reaches, against the row's width.
    auto reach = [](TPageControl* pages) {
        QTabBar* bar = pages->Impl()->Widget->findChild<QTabBar*>();
        EXPECT_NE(bar, nullptr);
        // Right edge of the last tab paired with the bar's width; without a bar both are 0, so the
        // less-than check below fails instead of reading through a null pointer.
        return bar ? std::pair {bar->tabRect(bar->count() - 1).right(), bar->width()} : std::pair {0, 0};
    };
    // Width 0 leaves the opening size as it is; 820 widens the form before it is shown.
    for (const int width : {0, 820}) {
        SCOPED_TRACE(width);
        WithDialog([&] { EditChart(nullptr, chart); },
            [&](TChartEditForm* form) {
                if (width)
                    form->SetWidth(width);
                form->Show();
                // Visiting the axis sub-tab makes the axis page form, whose own tab row is
                // measured too.
                ClickTab(form->SubPage, form->TabAxis);
                // Several passes of the event loop before measuring, so layout done in response to
                // the show and the click has run.
                for (int i = 0; i < 5; ++i)
                    QApplication::processEvents();
                auto* axis = dynamic_cast<TFormRirAxis*>(TChartEditForm::PageOf(form->TabAxis));
                ASSERT_NE(axis, nullptr);
                for (TPageControl* pages : {form->MainPage, form->SubPage, axis->PageAxis}) {
                    const auto [right, available] = reach(pages);
                    EXPECT_LT(right, available) << pages->Name().c_str();
                }
                // The axis page's tabs take what the dialog gives.
                EXPECT_GE(axis->PageAxis->Width(), form->ClientWidth() - 120);
                ClickTab(form->SubPage, form->TabSeriesList);
                // No empty strip between the tabs and the list when there is nothing to show in it.
                EXPECT_LE(form->LBSeries->Top(), 4);
                form->Hide();
            });
    }
}

// With HighLightTabs on, exactly the chosen tab of each row is marked and drawn tinted; with it
// off none is.
TEST_F(ChartEditForm, HighlightedTabsFollowTheChosenTab)
{
    // The tab row as shown: how many of its pixels carry the highlight's blue.
    auto tinted = [](TPageControl* pages) {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        // Only the top 22 pixels of the page control are grabbed: the tab row.
        const QImage row = pages->Impl()->Widget->grab(QRect(0, 0, pages->Width(), 22)).toImage();
        // When KELVANOR_SCREENSHOTS names a folder, the grabbed row is also saved there as an
        // image.
        if (const char* folder = std::getenv("KELVANOR_SCREENSHOTS"))
            row.save(QString::fromStdString(std::string(folder) + "/HighlightedTab.png"));
        int n = 0;
        for (int y = 0; y < row.height(); ++y)
            for (int x = 0; x < row.width(); ++x) {
                const QColor c = row.pixelColor(x, y);
                // A pixel counts when its blue exceeds its red by more than 24: (100, 100, 130)
                // counts, (100, 100, 124) does not.
                n += c.blue() > c.red() + 24;
            }
        return n;
    };
    // Names of the pages whose Highlighted flag is set.
    auto marked = [](TPageControl* pages) {
        std::vector<std::string> names;
        for (int i = 0; i < pages->PageCount(); ++i)
            if (pages->Pages(i)->Highlighted())
                names.push_back(pages->Pages(i)->Name().c_str());
        return names;
    };
    using Names = std::vector<std::string>;
    for (const bool highlight : {false, true}) {
        SCOPED_TRACE(highlight);
        TChartEditor editor(owner.get());
        editor.SetChart(chart);
        editor.HighLightTabs = highlight;
        WithDialog([&] { editor.Execute(); },
            [&](TChartEditForm* form) {
                form->Show();
                ClickTab(form->SubPage, form->TabAxis);
                ClickTab(form->SubPage, form->TabTitle);
                // Clicking Title after Axis moves the mark, so only TabTitle is marked.
                EXPECT_EQ(marked(form->SubPage), highlight ? Names {"TabTitle"} : Names {});
                ClickTab(form->MainPage, form->TabTools);
                EXPECT_EQ(marked(form->MainPage), highlight ? Names {"TabTools"} : Names {});
                // A page shown from code moves the mark as well.
                form->ShowChartSubTab(form->TabLegend);
                EXPECT_EQ(marked(form->MainPage), highlight ? Names {"TabChart"} : Names {});
                EXPECT_EQ(marked(form->SubPage), highlight ? Names {"TabLegend"} : Names {});
                // More than 40 tinted pixels with highlighting on, none with it off.
                if (highlight)
                    EXPECT_GT(tinted(form->SubPage), 40);
                else
                    EXPECT_EQ(tinted(form->SubPage), 0);
                form->Hide();
            });
    }
}

// A chart deleted while the dialog is open is dropped by the form, and closing then writes no
// placement.
TEST_F(ChartEditForm, AChartFreedUnderTheDialogIsDropped)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(4);
    // Left is stored first, so the check after closing shows whether anything was written.
    StoreEditorValue("Left", 10);
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            // Every page made, then the chart goes.
            for (int i = 1; i < form->SubPage->PageCount(); ++i)
                ClickTab(form->SubPage, form->SubPage->Pages(i));
            ClickTab(form->MainPage, form->TabSeries);
            ClickTab(form->MainPage, form->TabData);
            ClickTab(form->MainPage, form->TabTools);
            // After the delete the form reports no chart.
            delete chart;
            // The fixture's pointer is cleared, so no later code uses the freed chart.
            chart = nullptr;
            EXPECT_EQ(form->Chart(), nullptr);
            // Going round the pages again touches nothing of the freed chart.
            ClickTab(form->MainPage, form->TabChart);
            for (int i = 0; i < form->SubPage->PageCount(); ++i)
                ClickTab(form->SubPage, form->SubPage->Pages(i));
            ClickTab(form->MainPage, form->TabSeries);
            ClickTab(form->MainPage, form->TabTools);
            // The bounds are changed so that a write on closing would show in the stored values.
            form->SetBounds(99, 99, 500, 400);
        });
    // Without a chart the dialog writes no placement.
    int value = 0;
    EXPECT_TRUE(StoredEditorValue("Left", value));
    EXPECT_EQ(value, 10);
    // Width was never stored in this test, so its absence means closing wrote nothing.
    EXPECT_FALSE(StoredEditorValue("Width", value));
}

// Clicking through every page leaves the chart's Stored() text unchanged.
TEST_F(ChartEditForm, LookingAtEveryPageChangesNothing)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(6);
    AddSeries<TBarSeries>("Series2")->FillSampleValues(6);
    chart->Title()->Text()->Add("Before");
    // A chart printed in its proportions takes them as its margins whenever the page is laid out:
    // the print tab's preview does that.
    chart->PrintMargins = chart->CalcProportionalMargins();
    // Text form of the chart before the dialog opens, compared after it closes.
    const std::string before = Stored();
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* form) {
            // Every sub page from index 0, then the main pages from index 1 (index 0 is the Chart
            // tab already in front), then back to Chart.
            for (int i = 0; i < form->SubPage->PageCount(); ++i)
                ClickTab(form->SubPage, form->SubPage->Pages(i));
            for (int i = 1; i < form->MainPage->PageCount(); ++i)
                ClickTab(form->MainPage, form->MainPage->Pages(i));
            ClickTab(form->MainPage, form->TabChart);
        });
    EXPECT_EQ(Stored(), before);
}

// Each entry point opens the dialog on the part it was given.
TEST_F(ChartEditForm, EntryPointsOpenOnThePartTheyName)
{
    auto* line = AddSeries<TLineSeries>("Series1");
    line->FillSampleValues(3);
    struct Case {
        const char* What;
        std::function<void()> Open;
        std::function<void(TChartEditForm*)> Check;
    };
    // One part is shared by all cases: each Open sets only the fields it needs, so the PartAxis
    // set in an earlier case is still set in later ones.
    TChartClickedPart part;
    const Case cases[] = {
        {"clicked legend",
            [&] {
                part.PartStyle = cpLegend;
                EditChartPart(nullptr, chart, part);
            },
            [&](TChartEditForm* f) { EXPECT_EQ(f->SubPage->ActivePage(), f->TabLegend); }},
        {"clicked bottom axis",
            [&] {
                part.PartStyle = cpAxis;
                part.PartAxis = chart->BottomAxis();
                EditChartPart(nullptr, chart, part);
            },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->SubPage->ActivePage(), f->TabAxis);
                auto* page = dynamic_cast<TFormRirAxis*>(TChartEditForm::PageOf(f->TabAxis));
                ASSERT_NE(page, nullptr);
                // The axis page edits the axis named in the clicked part.
                EXPECT_EQ(page->TheAxis, chart->BottomAxis());
            }},
        {"clicked foot",
            [&] {
                part.PartStyle = cpFoot;
                EditChartPart(nullptr, chart, part);
            },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->SubPage->ActivePage(), f->TabTitle);
                auto* page = dynamic_cast<TFormRirTitle*>(TChartEditForm::PageOf(f->TabTitle));
                ASSERT_NE(page, nullptr);
                // A clicked foot opens the titles page on the chart's foot.
                EXPECT_EQ(page->TheTitle, chart->Foot());
            }},
        {"clicked nothing",
            [&] {
                // Nothing clicked: the Chart tab with the series list in front.
                part.PartStyle = cpNone;
                EditChartPart(nullptr, chart, part);
            },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->MainPage->ActivePage(), f->TabChart);
                EXPECT_EQ(f->SubPage->ActivePage(), f->TabSeriesList);
            }},
        {"clicked series",
            [&] {
                part.PartStyle = cpSeries;
                part.PartSeries = line;
                EditChartPart(nullptr, chart, part);
            },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->MainPage->ActivePage(), f->TabSeries);
                ASSERT_NE(f->SeriesForm, nullptr);
                EXPECT_EQ(f->SeriesForm->TheSeries, line);
            }},
        {"wall", [&] { EditChartWall(nullptr, chart->BottomWall()); },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->SubPage->ActivePage(), f->TabWalls);
                auto* page = dynamic_cast<TFormRirWall*>(TChartEditForm::PageOf(f->TabWalls));
                ASSERT_NE(page, nullptr);
                // The wall page edits the wall that was passed.
                EXPECT_EQ(page->TheWall, chart->BottomWall());
            }},
        {"marks symbols", [&] { EditSeriesMarks(nullptr, line, true); },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->MainPage->ActivePage(), f->TabSeries);
                ASSERT_NE(f->SeriesForm, nullptr);
                // EditSeriesMarks with true opens the series form on its marks page.
                EXPECT_EQ(f->SeriesForm->PageSeries->ActivePage(), f->SeriesForm->TabMarks);
            }},
        {"data source", [&] { EditSeriesDataSource(nullptr, line); },
            [&](TChartEditForm* f) {
                ASSERT_NE(f->SeriesForm, nullptr);
                EXPECT_EQ(f->SeriesForm->PageSeries->ActivePage(), f->SeriesForm->TabDataSource);
            }},
        {"data-set mode", [&] { EditDSSChart(nullptr, chart); },
            [&](TChartEditForm* f) { EXPECT_TRUE(f->DssMode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The case's callables are handed to WithDialog as they are.
        WithDialog(c.Open, c.Check);
    }
}

TEST_F(ChartEditForm, AToolOpensOnItsRowAndTheListSwapGoesToTheComponent)
{
    // Two cursor tools owned by the fixture's owner and attached to the chart; the second is the
    // one opened.
    auto* first = new TCursorTool(owner.get());
    first->SetParentChart(chart);
    auto* second = new TCursorTool(owner.get());
    second->SetParentChart(chart);
    WithDialog([&] { EditChartTool(nullptr, second); },
        [&](TChartEditForm* f) {
            EXPECT_EQ(f->MainPage->ActivePage(), f->TabTools);
            auto* tools = dynamic_cast<TFormRirTools*>(TChartEditForm::PageOf(f->TabTools));
            ASSERT_NE(tools, nullptr);
            EXPECT_EQ(tools->CurrentTool(), second);
            // EditedTool is cleared once the tools page has taken it up.
            EXPECT_EQ(f->EditedTool, nullptr) << "used once";
        });

    AddSeries<TLineSeries>("Series1");
    AddSeries<TLineSeries>("Series2");
    std::vector<std::string> swaps;
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    editor.OnChangeSeriesOrder
        = TChangeSeriesOrderEvent([&](TChartListBox*, TCustomChartSeries* a, TCustomChartSeries* b) {
              swaps.push_back(a->Name().str());
              swaps.push_back(b->Name().str());
          });
    WithDialog([&] { editor.Execute(); },
        [&](TChartEditForm* f) {
            f->LBSeries->SetItemIndex(0);
            // Row 0 is moved down through the button handler.
            f->BMoveDownClick(f->BMoveDown);
        });
    // Sorted, so the check does not depend on which of the two the event passes first.
    std::sort(swaps.begin(), swaps.end());
    EXPECT_EQ(swaps, (std::vector<std::string> {"Series1", "Series2"}));
    // The chart's own series order follows the swap.
    EXPECT_EQ(chart->GetSeries(0)->Name(), "Series2");
}

// A panel hosts an editor form that follows the panel's chart and opens the page of the part under
// the mouse.
TEST_F(ChartEditForm, ThePanelCarriesAnEditorThatShowsTheClickedPart)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(3);
    // A stored width of 600, to show that the embedded form does not apply it.
    StoreEditorValue("Width", 600);
    auto host = std::make_unique<TForm>(nullptr);
    host->SetBounds(0, 0, 450, 350);
    auto* panel = new TChartEditorPanel(host.get());
    panel->SetParent(host.get());
    // The panel makes its editor form itself; the cast checks that it is a chart edit form.
    auto* form = dynamic_cast<TChartEditForm*>(panel->EditorForm());
    ASSERT_NE(form, nullptr);
    panel->SetChart(chart);
    EXPECT_EQ(form->Chart(), chart);
    EXPECT_NE(form->Width(), 600) << "an embedded editor keeps no placement";
    EXPECT_EQ(form->LBSeries->Items()->Count(), 1);
    // Away from every part of the chart: the panel page.
    chart->SetBounds(-5000, -5000, 300, 200);
    // With no part found, the panel page is opened and its page form is made.
    panel->SelectUnderMouse();
    EXPECT_EQ(form->MainPage->ActivePage(), form->TabChart);
    EXPECT_EQ(form->SubPage->ActivePage(), form->TabPanel);
    EXPECT_NE(dynamic_cast<TFormRirPanel*>(TChartEditForm::PageOf(form->TabPanel)), nullptr);
    // Deleting the chart clears it from both the panel and its form.
    delete chart;
    chart = nullptr;
    EXPECT_EQ(panel->Chart(), nullptr);
    EXPECT_EQ(form->Chart(), nullptr);
}
