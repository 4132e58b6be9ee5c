// Tree mode: a tree of the editor's pages on the left, the chosen page (or the part of a page that
// edits the chosen object) in a panel on the right. The tab sheets and page forms stay the same
// objects; they are only lent to the panel and put back.

#include "chart/editors/RirEditCha.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEditTools.h"
#include "chart/engine/RestoreBool.h"
#include "chart/engine/RirConst.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Lends a control to a new parent and fills it. It is used both to put a page into TreePanel and
// to put it back into its own page form or tab sheet.
void MoveInto(TControl* Control, TWinControl* Parent)
{
    Control->SetParent(Parent);
    Control->SetAlign(alClient);
}

// The chart's titles in the tree's order, with their rows in the titles page's list.
struct TTitleEntry {
    TChartTitle* Title;
    AnsiString Text;
    // The row in the titles page's title list. This is not the tree order: SubFoot is row 2 and
    // Foot is row 3, though Foot comes first in the tree.
    int Row;
};

// Built anew on each call from the chart's current title objects. PrepareTree adds the title nodes
// from it, and TreeChange matches a chosen node's data against it, so both see the same four
// titles.
std::vector<TTitleEntry> TitleEntries(TCustomChart* Chart)
{
    return {{Chart->Title(), RirMsg_Title, 0}, {Chart->SubTitle(), "SubTitle", 1},
        {Chart->Foot(), RirMsg_Foot, 3}, {Chart->SubFoot(), "SubFoot", 2}};
}

} // namespace

// Switches the editor into tree mode and does nothing without a chart. The width grows only when
// TreePanel does not exist yet. For example, a form 600 wide with a 200 tree and a 3 splitter
// becomes 803, and 600 is kept in WidthWithoutTree.
void TChartEditForm::PrepareTree()
{
    if (!FChart)
        return;
    TreeSplitter->SetVisible(true);
    // Shown again (an embedded editor whose panel shows again): the tree is built anew, the width
    // already has room for it.
    if (!TreePanel) {
        WidthWithoutTree = Width();
        SetWidth(Width() + Tree->Width() + TreeSplitter->Width());
    }
    ButtonHelp->SetLeft(16);
    // MainPage itself is hidden. Its sheets are lent one at a time to TreePanel instead.
    MainPage->SetVisible(false);
    if (!TreePanel) {
        TreePanel = new TPanel(this);
        TreePanel->SetBevelOuter(bvNone);
        TreePanel->SetAlign(alClient);
        TreePanel->SetParent(this);
    }
    {
        // While FFillingTree is set, TreeChange returns at once. So the selection changes that
        // Clear and the additions cause open no page.
        TRestoreBool filling(FFillingTree, true);
        TTreeNodes* items = Tree->Items();
        items->Clear();
        // The series node carries TabSeriesList, so choosing it shows the series list tab.
        SeriesNode = items->AddObject(nullptr, TabSeriesList->Caption(), TabSeriesList);
        AddSeriesNodes();
        // With 10 series the node opens; with 11 or more it stays closed.
        if (FChart->SeriesCount() < 11)
            SeriesNode->Expand();

        // The chart node carries SubPage itself, which TreeChange takes as the whole chart page.
        // The loop starts at 1, so SubPage's first page gets no node here, and hidden tabs get
        // none either.
        TTreeNode* chartNode = items->AddObject(nullptr, TabChart->Caption(), SubPage);
        for (int i = 1; i < SubPage->PageCount(); ++i) {
            TTabSheet* tab = SubPage->Pages(i);
            if (!tab->TabVisible())
                continue;
            TTreeNode* node = items->AddChildObject(chartNode, tab->Caption(), tab);
            // RebuildAxisNodes finds its parent by the TabAxis data. So it can only run after that
            // node has been added just above.
            if (tab == TabAxis)
                RebuildAxisNodes(nullptr);
            else if (tab == TabTitle)
                for (const TTitleEntry& e : TitleEntries(FChart))
                    items->AddChildObject(node, e.Text, e.Title);
        }
        chartNode->Expand();

        // Cleared first so that it stays null when the tools tab is hidden. AddedTool and
        // DeletedTool then do nothing.
        ToolsNode = nullptr;
        // Starts at 2: MainPage's first two pages get no top node in this loop.
        for (int i = 2; i < MainPage->PageCount(); ++i) {
            TTabSheet* tab = MainPage->Pages(i);
            if (!tab->TabVisible())
                continue;
            TTreeNode* node = items->AddObject(nullptr, tab->Caption(), tab);
            if (tab != TabTools)
                continue;
            ToolsNode = node;
            for (int t = 0; t < FChart->Tools()->Count(); ++t) {
                TRirCustomTool* tool = FChart->Tools()->Get(t);
                items->AddChildObject(node, tool->Description(), tool);
            }
        }
    }
    // Done after the filling block, so TreeChange runs and shows the series list.
    Tree->SetSelected(SeriesNode);
    if (Tree->CanFocus())
        Tree->SetFocus();
}

// Rebuilds the series node's children from LBSeries' rows, in that list's order, each node
// carrying its series. It does nothing before PrepareTree has made SeriesNode.
void TChartEditForm::AddSeriesNodes()
{
    if (!SeriesNode)
        return;
    TTreeNode* selected = Tree->Selected();
    // Read before DeleteChildren, because deleting the children moves the selection.
    const bool onSeries = selected && selected->Parent() == SeriesNode;
    {
        TRestoreBool filling(FFillingTree, true);
        SeriesNode->DeleteChildren();
        for (int i = 0; i < LBSeries->Items()->Count(); ++i)
            Tree->Items()->AddChildObject(SeriesNode, LBSeries->Items()->Strings(i), LBSeries->GetSeries(i));
    }
    // The selection was on a series that may be gone: it goes to the current series, or the list.
    if (onSeries) {
        TTreeNode* node = TreeNodeCurrentSeries();
        // Still under FFillingTree, so only the highlight moves. The panel keeps what it shows.
        TRestoreBool filling(FFillingTree, true);
        Tree->SetSelected(node ? node : SeriesNode);
    }
}

// Rebuilds the axis node's children: the six standard axes, then the custom axes numbered from 0.
// Leaving is skipped and does not use up a number. For example, with 8 axes and the axis at index
// 6 leaving, the one at index 7 gets number 0.
void TChartEditForm::RebuildAxisNodes(TChartAxis* Leaving)
{
    TTreeNode* axisNode = Tree->Items()->FindData(TabAxis);
    if (!axisNode || !FChart)
        return;
    TRestoreBool filling(FFillingTree, true);
    axisNode->DeleteChildren();
    const std::pair<TChartAxis*, AnsiString> standard[]
        = {{FChart->LeftAxis(), RirMsg_LeftAxis}, {FChart->RightAxis(), RirMsg_RightAxis},
            {FChart->TopAxis(), RirMsg_TopAxis}, {FChart->BottomAxis(), RirMsg_BottomAxis},
            {FChart->DepthAxis(), RirMsg_DepthAxis}, {FChart->DepthTopAxis(), RirMsg_DepthTopAxis}};
    for (const auto& [axis, text] : standard)
        Tree->Items()->AddChildObject(axisNode, text, axis);
    // The custom axes follow the six standard ones in the chart's axis list.
    int number = 0;
    for (int i = 6; i < FChart->Axes()->Count(); ++i) {
        TChartAxis* axis = FChart->Axes()->Get(i);
        if (axis == Leaving)
            continue;
        Tree->Items()->AddChildObject(axisNode, RirMsg_CustomAxesEditor + IntToStr(number++), axis);
    }
}

void TChartEditForm::AddedAxis(TChartAxis*)
{
    RebuildAxisNodes(nullptr);
    AxisNotifyCustom(this);
}

// Called while the axis is still in the chart, so the tree skips it through Leaving.
void TChartEditForm::DeletedAxis(TChartAxis* Axis)
{
    RebuildAxisNodes(Axis);
    // The axis is still in the chart while it is reported: its rows go by hand.
    if (SeriesForm) {
        // FillAxes runs first and still lists the axis; its rows in both combos are then removed.
        SeriesForm->FillAxes();
        for (TComboBox* combo : {SeriesForm->CBHorizAxis, SeriesForm->CBVertAxis}) {
            const int row = combo->Items()->IndexOfObject(Axis);
            if (row >= 0)
                combo->Items()->Delete(row);
        }
    }
    // EditedAxis never stays on the leaving axis; it falls back to the left axis, or null without
    // a chart.
    if (EditedAxis == Axis)
        EditedAxis = FChart ? FChart->LeftAxis() : nullptr;
}

// Does nothing when no node carries Data, or when that node is already selected. In that second
// case TreeChange does not lend the same page again.
void TChartEditForm::SelectTreeNodeData(void* Data)
{
    TTreeNode* node = Tree->Items()->FindData(Data);
    if (node && !node->Selected())
        Tree->SetSelected(node);
}

// Looks only at the series node's direct children. A series with no node leaves the selection as
// it was.
void TChartEditForm::TreeSelectSeries(TChartSeries* Series)
{
    for (int i = 0; SeriesNode && i < SeriesNode->Count(); ++i)
        if (SeriesNode->Item(i)->Data == Series) {
            Tree->SetSelected(SeriesNode->Item(i));
            return;
        }
}

// Null when LBSeries has no selected series, when SeriesNode is missing, or when no child carries
// that series.
TTreeNode* TChartEditForm::TreeNodeCurrentSeries()
{
    TChartSeries* series = LBSeries->SelectedSeries();
    for (int i = 0; series && SeriesNode && i < SeriesNode->Count(); ++i)
        if (SeriesNode->Item(i)->Data == series)
            return SeriesNode->Item(i);
    return nullptr;
}

// Puts the axis page's inner page control back into its form if it was lent. This does nothing
// while the axis page form does not exist.
void TChartEditForm::ReparentAxis()
{
    if (auto* page = dynamic_cast<TFormRirAxis*>(PageOf(TabAxis)))
        if (page->PageAxis->Parent() != page)
            MoveInto(page->PageAxis, page);
}

// Same as ReparentAxis, for the titles page's page control.
void TChartEditForm::ReparentTitle()
{
    if (auto* page = dynamic_cast<TFormRirTitle*>(PageOf(TabTitle)))
        if (page->PageControlTitle->Parent() != page)
            MoveInto(page->PageControlTitle, page);
}

// Same as ReparentAxis, for the tools page's editor panel.
void TChartEditForm::ReparentTools()
{
    if (auto* page = dynamic_cast<TFormRirTools*>(PageOf(TabTools)))
        if (page->PanelToolEditor->Parent() != page)
            MoveInto(page->PanelToolEditor, page);
}

// Undoes the lending. Every sheet goes back into Page, the lent inner parts go back into their
// page forms, and SubPage goes back into TabChart.
void TChartEditForm::ResetParentTab(TPageControl* Page)
{
    for (int i = 0; i < Page->PageCount(); ++i)
        Page->Pages(i)->SetParent(Page);
    ReparentAxis();
    ReparentTitle();
    ReparentTools();
    if (SubPage->Parent() != TabChart)
        MoveInto(SubPage, TabChart);
}

// Returns the existing tools page. It creates one only when Create is set and there is a chart, so
// with Create false it may return null.
TFormRirTools* TChartEditForm::ToolsPage(bool Create)
{
    auto* tools = dynamic_cast<TFormRirTools*>(PageOf(TabTools));
    if (tools || !Create || !FChart)
        return tools;
    tools = CreateForm<TFormRirTools>(this);
    // Tools added or deleted on the page keep the tree's tools node in step.
    tools->OnToolAdded
        = TNotifyEvent([this](TObject* Tool) { AddedTool(dynamic_cast<TRirCustomTool*>(Tool)); });
    tools->OnToolDeleted
        = TNotifyEvent([this](TObject* Tool) { DeletedTool(dynamic_cast<TRirCustomTool*>(Tool)); });
    // The page takes the chart from its tag object when it shows, and follows it from then on.
    AddFormTo(tools, TabTools, FChart);
    tools->SetAlign(alClient);
    tools->Show();
    RirTranslateControl(tools);
    return tools;
}

// Shows the chosen node's page or object in TreePanel. It ignores changes while the tree is
// filling, outside tree mode and without a chart.
void TChartEditForm::TreeChange(TObject*, TTreeNode* Node)
{
    if (FFillingTree || !Node || !TreePanel || !FChart)
        return;
    // Empties TreePanel. Whatever was lent is left without a parent until a branch below puts it
    // back where it belongs.
    while (TreePanel->ControlCount() > 0)
        TreePanel->Controls(0)->SetParent(nullptr);
    void* data = Node->Data;

    // A page of its own.
    auto* tab = static_cast<TTabSheet*>(nullptr);
    // MainPage is searched first, then SubPage.
    for (int i = 0; i < MainPage->PageCount() && !tab; ++i)
        if (MainPage->Pages(i) == data)
            tab = MainPage->Pages(i);
    for (int i = 0; i < SubPage->PageCount() && !tab; ++i)
        if (SubPage->Pages(i) == data)
            tab = SubPage->Pages(i);
    if (tab && tab->PageControl() == MainPage) {
        // The page shown before may have just lost its parent in the loop above, so it goes back
        // into MainPage before the switch.
        if (TTabSheet* shown = MainPage->ActivePage())
            shown->SetParent(MainPage);
        MainPage->SetActivePage(tab);
        // The tools editor panel may have been lent for a single tool; the whole tools page needs
        // it back inside.
        if (tab == TabTools)
            ReparentTools();
        MainPageChange(MainPage);
        MoveInto(tab, TreePanel);
        return;
    }
    if (tab) {
        // SubPage may have been lent whole for the chart node, so it goes back into TabChart
        // before one of its sheets is lent.
        MoveInto(SubPage, TabChart);
        if (TTabSheet* shown = SubPage->ActivePage())
            shown->SetParent(SubPage);
        SubPage->SetActivePage(tab);
        if (tab == TabAxis)
            ReparentAxis();
        else if (tab == TabTitle)
            ReparentTitle();
        SubPageChange(SubPage);
        MoveInto(tab, TreePanel);
        if (tab == TabSeriesList) {
            if (LBSeries->CanFocus())
                LBSeries->SetFocus();
            LBSeries->Repaint();
        }
        return;
    }

    // The whole chart page.
    if (data == SubPage) {
        for (int i = 0; i < SubPage->PageCount(); ++i)
            SubPage->Pages(i)->SetParent(SubPage);
        ReparentAxis();
        ReparentTitle();
        ReparentTools();
        MoveInto(SubPage, TabChart);
        MoveInto(SubPage, TreePanel);
        TabSeriesList->SetVisible(false);
        SubPageChange(this);
        return;
    }

    // Objects of the chart: only ones it still has are edited, so a node left behind by a freed
    // object does nothing.
    for (int i = 0; i < LBSeries->Items()->Count(); ++i) {
        TChartSeries* series = LBSeries->GetSeries(i);
        if (series != data)
            continue;
        // TabSeriesList is shown again and TabSeries is lent. SetTabSeries fills TabSeries for the
        // series just selected in LBSeries.
        MoveInto(SubPage, TabChart);
        TabSeriesList->SetParent(SubPage);
        TabSeriesList->SetVisible(true);
        MoveInto(TabSeries, TreePanel);
        LBSeries->SetSelectedSeries(series);
        SetTabSeries();
        TabSeries->SetVisible(true);
        return;
    }
    for (int i = 0; i < FChart->Tools()->Count(); ++i) {
        TRirCustomTool* tool = FChart->Tools()->Get(i);
        if (tool != data)
            continue;
        MainPage->SetActivePage(TabTools);
        // The page is created if needed. An empty list is filled through FormShow, which takes the
        // chart from the page's tag object. The row click then builds the tool's editor form in
        // PanelToolEditor, and that panel is what gets lent.
        TFormRirTools* tools = ToolsPage(true);
        if (tools->LBTools->Items()->Count() == 0)
            tools->FormShow(tools);
        tools->LBTools->SetItemIndex(tools->LBTools->Items()->IndexOfObject(tool));
        tools->LBToolsClick(tools->LBTools);
        MoveInto(tools->PanelToolEditor, TreePanel);
        return;
    }
    for (int i = 0; i < FChart->Axes()->Count(); ++i) {
        TChartAxis* axis = FChart->Axes()->Get(i);
        if (axis != data)
            continue;
        EditedAxis = axis;
        SubPage->SetActivePage(TabAxis);
        SubPageChange(this);
        auto* page = dynamic_cast<TFormRirAxis*>(PageOf(TabAxis));
        if (!page)
            return;
        page->SetAxis(axis);
        // The node's position under the axis node is taken as the row in the page's axis list. The
        // six standard axes are rows 0 to 5, so the first custom axis is row 6.
        page->LBAxes->SetItemIndex(Node->Index());
        page->PageAxisChange(page->PageAxis);
        MoveInto(page->PageAxis, TreePanel);
        return;
    }
    for (const TTitleEntry& e : TitleEntries(FChart)) {
        if (e.Title != data)
            continue;
        EditedTitle = e.Title;
        SubPage->SetActivePage(TabTitle);
        SubPageChange(this);
        auto* page = dynamic_cast<TFormRirTitle*>(PageOf(TabTitle));
        if (!page)
            return;
        page->TheTitle = e.Title;
        // For example, the SubFoot node selects row 2. The page control is put back into its form
        // before CBTitlesChange runs, and only then is it lent.
        page->CBTitles->SetItemIndex(e.Row);
        ReparentTitle();
        page->CBTitlesChange(page->CBTitles);
        MoveInto(page->PageControlTitle, TreePanel);
        return;
    }
}

void TChartEditForm::TreeEditing(TObject*, TTreeNode*, bool& AllowEdit)
{
    // Node captions come from pages and objects, so they are never renamed in place.
    AllowEdit = false;
}

void TChartEditForm::AddedTool(TRirCustomTool* Tool)
{
    // Does nothing before PrepareTree or when the tools tab is hidden, since ToolsNode is null
    // then.
    if (ToolsNode && Tool)
        Tree->Items()->AddChildObject(ToolsNode, Tool->Description(), Tool);
}

void TChartEditForm::DeletedTool(TRirCustomTool* Tool)
{
    for (int i = 0; ToolsNode && i < ToolsNode->Count(); ++i)
        if (ToolsNode->Item(i)->Data == Tool) {
            // The tools page is in the middle of deleting: the selection moving off the node
            // must not open another tool now.
            TRestoreBool filling(FFillingTree, true);
            ToolsNode->Item(i)->Delete();
            return;
        }
}

void TChartEditForm::FormResize(TObject*)
{
    // Keeps the width without the tree current in tree mode. For example, 803 − 200 − 3 gives 600.
    if (TreeMode())
        WidthWithoutTree = Width() - Tree->Width() - TreeSplitter->Width();
}
