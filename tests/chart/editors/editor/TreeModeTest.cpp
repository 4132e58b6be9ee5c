// The chart editor in tree mode: the tree it builds, the pages its nodes choose, nodes that follow
// series, axes and tools as they come and go, the width stored without the tree; and screenshots
// of the dialog in both modes.

#include "EditorDialogFixture.h"

#include <string>
#include <vector>

namespace {

class TreeMode : public EditorDialogTest {
protected:
    void SetUp() override
    {
        EditorDialogTest::SetUp();
        // Every test starts with the stored TreeMode option on, so EditChart opens in tree mode
        // without TreeView being set.
        StoreEditorOption("TreeMode", true);
    }

    // "Text(child,child)" outline of the tree's nodes from first on.
    static std::string Outline(TTreeNode* first, int depth)
    {
        // Recurses into children only while depth is above zero. With depth 2 the outline goes
        // three levels down, as in Chart(Axis(Left Axis,...)); with depth 0 it lists siblings
        // only.
        std::string out;
        for (TTreeNode* n = first; n; n = n->getNextSibling()) {
            if (!out.empty())
                out += ",";
            out += n->Text().str();
            if (depth > 0 && n->HasChildren())
                out += "(" + Outline(n->getFirstChild(), depth - 1) + ")";
        }
        return out;
    }
    static TTreeNode* Node(TChartEditForm* f, const char* Parent, const char* Text)
    {
        // Walks all nodes depth first and returns the first whose text matches. When Parent is
        // given, the node's parent must also have that text. A null Parent matches a node at any
        // level.
        for (TTreeNode* n = f->Tree->Items()->GetFirstNode(); n; n = n->GetNext())
            if (n->Text() == Text && (!Parent || (n->Parent() && n->Parent()->Text() == Parent)))
                return n;
        // A non-fatal failure; the null that follows makes SetSelected clear the selection, and
        // the test goes on.
        ADD_FAILURE() << "no node " << Text;
        return nullptr;
    }
    // The control the panel on the right shows.
    static TControl* Shown(TChartEditForm* f)
    {
        // Null when there is no panel, or when the panel holds anything but exactly one control.
        return f->TreePanel && f->TreePanel->ControlCount() == 1 ? f->TreePanel->Controls(0) : nullptr;
    }
};

} // namespace

TEST_F(TreeMode, BuildsTheTreeOfPagesAndParts)
{
    AddSeries<TLineSeries>("Series1");
    AddSeries<TBarSeries>("Series2");
    // The added axis shows in the outline as "Custom 0" after the six standard axes.
    new TChartAxis(chart);
    auto* tool = new TCursorTool(owner.get());
    tool->SetParentChart(chart);
    TChartEditor editor(owner.get());
    editor.SetChart(chart);
    // Paging and Export are hidden, so the outline has no Export node, while Data, Tools and Print
    // remain.
    editor.HideTabs = {cetPaging, cetExport};
    editor.TreeView = true;
    WithDialog([&] { editor.Execute(); },
        [&](TChartEditForm* f) {
            EXPECT_TRUE(f->TreeMode());
            EXPECT_FALSE(f->MainPage->Visible());
            // The editor is 414 wide without the tree; the tree and splitter widths are added on
            // top of that.
            EXPECT_EQ(f->Width(), 414 + f->Tree->Width() + f->TreeSplitter->Width());
            EXPECT_EQ(f->WidthWithoutTree, 414);
            EXPECT_EQ(Outline(f->Tree->Items()->GetFirstNode(), 2),
                "Series(Series1,Series2),"
                "Chart(General,Axis(Left Axis,Right Axis,Top Axis,Bottom Axis,Depth Right,Depth Top,Custom "
                "0),"
                "Titles(Title,SubTitle,Footer,SubFoot),Legend,Panel,Walls,3D),"
                "Data,Tools(Cursor),Print");
            // The first node chosen is the series node, and it shows the series list tab.
            EXPECT_EQ(f->Tree->Selected(), f->SeriesNode);
            EXPECT_EQ(Shown(f), f->TabSeriesList);
            bool allow = true;
            f->TreeEditing(f->Tree, f->SeriesNode, allow);
            // TreeEditing clears allow, so the Series node cannot be renamed.
            EXPECT_FALSE(allow);
        });
}

TEST_F(TreeMode, TheSeriesNodeIsExpandedUpToTenSeries)
{
    for (int count : {10, 11}) {
        SCOPED_TRACE(count);
        // The first pass adds ten series; the second adds only Series11, because the chart keeps
        // its series.
        while (chart->SeriesCount() < count)
            AddSeries<TLineSeries>(("Series" + std::to_string(chart->SeriesCount() + 1)).c_str());
        WithDialog([&] { EditChart(nullptr, chart); },
            [&](TChartEditForm* f) {
                EXPECT_EQ(f->SeriesNode->Count(), count);
                // With 10 series the node opens expanded; with 11 it stays collapsed.
                EXPECT_EQ(f->SeriesNode->Expanded(), count <= 10);
            });
    }
}

TEST_F(TreeMode, NodesChooseTheirPagesAndParts)
{
    auto* line = AddSeries<TLineSeries>("Series1");
    line->FillSampleValues(4);
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* f) {
            // A sub-page.
            f->Tree->SetSelected(Node(f, "Chart", "Legend"));
            EXPECT_EQ(Shown(f), f->TabLegend);
            EXPECT_NE(dynamic_cast<TFormRirLegend*>(TChartEditForm::PageOf(f->TabLegend)), nullptr);
            // The legend page's tab is lent to the tree panel while its node is chosen.
            EXPECT_TRUE(f->TabLegend->IsLent());

            // Titles: the node's title, on its row of the titles list.
            struct TitleCase {
                const char* Text;
                TChartTitle* Title;
                int Row;
            };
            // The rows of the titles list are Title 0, SubTitle 1, SubFoot 2 and Footer 3. The
            // cases are visited out of that order, so every choice moves the list.
            const TitleCase titles[] = {{"Footer", chart->Foot(), 3}, {"SubFoot", chart->SubFoot(), 2},
                {"Title", chart->Title(), 0}, {"SubTitle", chart->SubTitle(), 1}};
            for (const TitleCase& c : titles) {
                f->Tree->SetSelected(Node(f, "Titles", c.Text));
                auto* page = dynamic_cast<TFormRirTitle*>(TChartEditForm::PageOf(f->TabTitle));
                ASSERT_NE(page, nullptr);
                EXPECT_EQ(page->TheTitle, c.Title) << c.Text;
                EXPECT_EQ(page->CBTitles->ItemIndex(), c.Row) << c.Text;
                // The right panel shows the title page's inner page control, not the title tab
                // itself.
                EXPECT_EQ(Shown(f), page->PageControlTitle) << c.Text;
            }

            // An axis: the axis page's tabs for that axis.
            f->Tree->SetSelected(Node(f, "Axis", "Bottom Axis"));
            auto* axisPage = dynamic_cast<TFormRirAxis*>(TChartEditForm::PageOf(f->TabAxis));
            ASSERT_NE(axisPage, nullptr);
            EXPECT_EQ(axisPage->TheAxis, chart->BottomAxis());
            EXPECT_EQ(Shown(f), axisPage->PageAxis);

            // A series: the series page.
            f->Tree->SetSelected(Node(f, "Series", "Series1"));
            EXPECT_EQ(Shown(f), f->TabSeries);
            ASSERT_NE(f->SeriesForm, nullptr);
            EXPECT_EQ(f->SeriesForm->TheSeries, line);

            // Main tabs; the inner controls lent out before go home.
            f->Tree->SetSelected(Node(f, nullptr, "Data"));
            EXPECT_EQ(Shown(f), f->TabData);
            f->Tree->SetSelected(Node(f, nullptr, "Chart"));
            EXPECT_EQ(Shown(f), f->SubPage);
            // Moving to other nodes returns the axis page's inner control to its own page.
            EXPECT_EQ(axisPage->PageAxis->Parent(), axisPage);
        });
}

TEST_F(TreeMode, NodesFollowTheObjectsTheyShow)
{
    AddSeries<TLineSeries>("Series1");
    auto* second = AddSeries<TLineSeries>("Series2");
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* f) {
            // A series replaced by another (as a type change does): same count, other objects.
            f->Tree->SetSelected(Node(f, "Series", "Series2"));
            // Deleting Series2 and adding Series3 keeps the count at 2. Only the refresh that
            // follows makes node 1 point at the new series and take its title.
            delete second;
            auto* third = AddSeries<TBarSeries>("Series3");
            f->LBSeries->SetItemIndex(1);
            f->LBSeriesRefreshButtons(f->LBSeries);
            ASSERT_EQ(f->SeriesNode->Count(), 2);
            EXPECT_EQ(f->SeriesNode->Item(1)->Data, third);
            EXPECT_EQ(f->SeriesNode->Item(1)->Text(), "Series3");

            // Custom axes added and deleted on the axis page.
            f->Tree->SetSelected(Node(f, "Chart", "Axis"));
            auto* page = dynamic_cast<TFormRirAxis*>(TChartEditForm::PageOf(f->TabAxis));
            ASSERT_NE(page, nullptr);
            TTreeNode* axisNode = Node(f, "Chart", "Axis");
            auto* custom0 = new TChartAxis(chart);
            // Each alcAdded call appends a node under Axis, which is how eight children come to be
            // listed.
            page->OnAxisListChange(page, custom0, alcAdded);
            auto* custom1 = new TChartAxis(chart);
            page->OnAxisListChange(page, custom1, alcAdded);
            EXPECT_EQ(Outline(axisNode->getFirstChild(), 0),
                "Left Axis,Right Axis,Top Axis,Bottom Axis,Depth Right,Depth Top,Custom 0,Custom 1");
            f->Tree->SetSelected(Node(f, "Axis", "Custom 0"));
            // The page is told before the axis is deleted, while its node is the one chosen.
            page->OnAxisListChange(page, custom0, alcDeleting);
            delete custom0;
            EXPECT_EQ(axisNode->Count(), 7);
            EXPECT_EQ(axisNode->Item(6)->Data, custom1);
            // After Custom 0 goes, custom1's node at index 6 is relabelled "Custom 0", since
            // custom axes are named by their position.
            EXPECT_EQ(axisNode->Item(6)->Text(), "Custom 0");

            // Tools added and deleted on the tools page.
            f->Tree->SetSelected(Node(f, nullptr, "Tools"));
            auto* tool = new TCursorTool(owner.get());
            tool->SetParentChart(chart);
            // AddedTool puts one node under Tools for the new tool.
            f->AddedTool(tool);
            ASSERT_EQ(f->ToolsNode->Count(), 1);
            f->Tree->SetSelected(f->ToolsNode->Item(0));
            // DeletedTool removes the chosen tool node before the tool itself is freed.
            f->DeletedTool(tool);
            delete tool;
            EXPECT_EQ(f->ToolsNode->Count(), 0);
        });
}

TEST_F(TreeMode, StoresTheWidthWithoutTheTreeAndLeavesTheChartAlone)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(5);
    // The print node lays out the page: a chart printed in its proportions takes them as margins.
    chart->PrintMargins = chart->CalcProportionalMargins();
    const std::string before = Stored();
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* f) {
            // Chooses every node in turn, so every page is built and lent once.
            for (TTreeNode* n = f->Tree->Items()->GetFirstNode(); n; n = n->GetNext())
                f->Tree->SetSelected(n);
            // The form is set to the tree, splitter and 450. On closing, the registry Width holds
            // 450, the width without the tree.
            f->SetWidth(f->Tree->Width() + f->TreeSplitter->Width() + 450);
        });
    int width = 0;
    EXPECT_TRUE(StoredEditorValue("Width", width));
    EXPECT_EQ(width, 450);
    EXPECT_EQ(Stored(), before);

    // The tab sheets are back in their page controls, in their order.
    WithDialog([&] { EditChart(nullptr, chart); },
        [&](TChartEditForm* f) {
            f->Tree->SetSelected(Node(f, "Chart", "Walls"));
            // Destroys the form while the Walls tab is lent. It must go back into SubPage at index
            // 7, and SubPage must go back into the chart tab.
            f->FormDestroy(f);
            EXPECT_EQ(f->TabWalls->Parent(), f->SubPage);
            EXPECT_EQ(f->TabWalls->PageIndex(), 7);
            EXPECT_EQ(f->SubPage->Parent(), f->TabChart);
        });
}

TEST_F(TreeMode, ScreenshotsOfBothModes)
{
    AddSeries<TLineSeries>("Series1")->FillSampleValues(5);
    AddSeries<TBarSeries>("Series2")->FillSampleValues(5);
    // With the stored option off, only TreeView chooses the mode on each pass.
    StoreEditorOption("TreeMode", false);
    for (bool tree : {false, true}) {
        TChartEditor editor(owner.get());
        editor.SetChart(chart);
        editor.TreeView = tree;
        WithDialog([&] { editor.Execute(); },
            [&](TChartEditForm* f) {
                f->Show();
                QImage image = Grab(f, tree ? "ChartEditForm_tree" : "ChartEditForm_tabs");
                // In either mode the grabbed dialog is at least the 414 that the editor is wide
                // without the tree.
                EXPECT_EQ(image.width() >= 414, true);
                if (tree) {
                    f->Tree->SetSelected(Node(f, "Chart", "Axis"));
                    Grab(f, "ChartEditForm_tree_axis");
                    f->Tree->SetSelected(Node(f, "Titles", "Footer"));
                    Grab(f, "ChartEditForm_tree_footer");
                } else {
                    ClickTab(f->SubPage, f->TabGeneral);
                    Grab(f, "ChartEditForm_tabs_general");
                    ClickTab(f->MainPage, f->TabData);
                    Grab(f, "ChartEditForm_tabs_data");
                }
                f->Hide();
            });
    }
}
