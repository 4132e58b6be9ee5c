/*
 * The chart edit dialog: it binds its controls by name after loading the form resource, follows
 * one chart, keeps its placement in the registry, and opens the right pages. The order of calls is
 * FormCreate, which resets defaults and reads the stored options, then the caller's settings and
 * SetChart, then FormShow, which applies hidden tabs, the start tab, groups and the series to
 * edit. The pages of the chart sub-tabs are made on their first visit by SubPageChange through
 * CreateSubPage. Main tab changes go to a handler per tab. On destruction FormDestroy runs once,
 * putting tree-mode tabs back and storing the placement. A shared list of procedures is told each
 * time the editor or one of its pages shows.
 */
#include "chart/editors/RirEditCha.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdi3D.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirEdiGene.h"
#include "chart/editors/RirEdiLege.h"
#include "chart/editors/RirEdiPage.h"
#include "chart/editors/RirEdiPane.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEdiWall.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/editors/RirEditTools.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"
#include "chart/export/RirExport.h"
#include "platform/forms/CheckLst.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/Registry.h"

#include <algorithm>

// Created by InitializeRirEditCha and deleted by FinalizeRirEditCha; BroadCastShowEditor checks it
// for null, so calls outside that span do nothing.
std::vector<TRirOnShowEditorProc>* RirOnShowEditor = nullptr;
bool RirSeriesNamesRuntime = false;

namespace {

// What the user calls the chart: the words of its title, on one line; a chart without a title
// goes by its name.
AnsiString EditedChartName(TCustomChart* chart)
{
    const AnsiString words = chart->Title()->Words();
    // Example: a chart whose title has no words is called by its Name.
    return words.IsEmpty() ? chart->Name() : words;
}

// The height of a caption button on this system; the dialog's designed height assumes 18.
constexpr int kCaptionButtonHeight = 18;

int DefaultEditorWidth()
{
    // The size comes from a message text read as a number; if it is not a number, 414 is used, and
    // 347 for the height below.
    return StrToIntDef(RirMsg_DefaultEditorSize, 414);
}

int DefaultEditorHeight()
{
    return StrToIntDef(RirMsg_DefaultEditorHeight, 347);
}

// A registry value read as a number; false when it is missing or of another type.
bool ReadStoredInteger(const TRegistry& Registry, const char* Name, int& Value)
{
    // A missing value returns false before any read. A value of another type makes ReadInteger
    // throw, which is caught and also returns false. On false, Value is left untouched.
    try {
        if (!Registry.ValueExists(Name))
            return false;
        Value = Registry.ReadInteger(Name);
        return true;
    } catch (const ERegistryException&) {
        return false;
    }
}

} // namespace

AnsiString GetZedUdoruHelpFile()
{
    return GetRegistryHelpPath("ZedUdoru7.hlp");
}

KELVANOR_PUBLISHED(TChartEditForm)
{
    p.Method("FormCreate", &TChartEditForm::FormCreate);
    p.Method("FormShow", &TChartEditForm::FormShow);
    p.Method("FormCloseQuery", &TChartEditForm::FormCloseQuery);
    p.Method("FormDestroy", &TChartEditForm::FormDestroy);
    p.Method("FormResize", &TChartEditForm::FormResize);
    p.Method("BCloseClick", &TChartEditForm::BCloseClick);
    p.Method("BMoveUPClick", &TChartEditForm::BMoveUPClick);
    p.Method("BMoveDownClick", &TChartEditForm::BMoveDownClick);
    p.Method("BAddSeriesClick", &TChartEditForm::BAddSeriesClick);
    p.Method("BDeleteSeriesClick", &TChartEditForm::BDeleteSeriesClick);
    p.Method("BRenameSeriesClick", &TChartEditForm::BRenameSeriesClick);
    p.Method("BCloneSeriesClick", &TChartEditForm::BCloneSeriesClick);
    p.Method("BChangeTypeSeriesClick", &TChartEditForm::BChangeTypeSeriesClick);
    p.Method("ButtonHelpClick", &TChartEditForm::ButtonHelpClick);
    p.Method("CBNamesClick", &TChartEditForm::CBNamesClick);
    p.Method("LBSeriesRefreshButtons", &TChartEditForm::LBSeriesRefreshButtons);
    p.Method("LBSeriesEditSeries", &TChartEditForm::LBSeriesEditSeries);
    p.Method("LBSeriesChangeActive", &TChartEditForm::LBSeriesChangeActive);
    p.Method("LBSeriesOtherItemsChange", &TChartEditForm::LBSeriesOtherItemsChange);
    p.Method("GroupsClick", &TChartEditForm::GroupsClick);
    p.Method("GroupsClickCheck", &TChartEditForm::GroupsClickCheck);
    p.Method("GroupsDragOver", &TChartEditForm::GroupsDragOver);
    p.Method("GroupsDragDrop", &TChartEditForm::GroupsDragDrop);
    p.Method("BAddGroupClick", &TChartEditForm::BAddGroupClick);
    p.Method("BRenameGroupClick", &TChartEditForm::BRenameGroupClick);
    p.Method("BDeleteGroupClick", &TChartEditForm::BDeleteGroupClick);
    p.Method("MainPageChange", &TChartEditForm::MainPageChange);
    p.Method("MainPageChanging", &TChartEditForm::MainPageChanging);
    p.Method("SubPageChange", &TChartEditForm::SubPageChange);
    p.Method("SubPageChanging", &TChartEditForm::SubPageChanging);
    p.Method("TreeChange", &TChartEditForm::TreeChange);
    p.Method("TreeEditing", &TChartEditForm::TreeEditing);
    p.Method("SBGridTextClick", &TChartEditForm::SBGridTextClick);
    p.Method("SBGridColClick", &TChartEditForm::SBGridColClick);
    p.Method("SBGrid3DClick", &TChartEditForm::SBGrid3DClick);
    p.Method("SBGridXClick", &TChartEditForm::SBGridXClick);
    p.Method("PopupDataPopup", &TChartEditForm::PopupDataPopup);
    p.Method("EditColor1Click", &TChartEditForm::EditColor1Click);
    p.Method("DefaultColor1Click", &TChartEditForm::DefaultColor1Click);
    p.Method("Makenullpoint1Click", &TChartEditForm::Makenullpoint1Click);
    p.Method("Insertrow1Click", &TChartEditForm::Insertrow1Click);
    p.Method("Deleterow1Click", &TChartEditForm::Deleterow1Click);
    p.Method("extfont1Click", &TChartEditForm::extfont1Click);
}

TChartEditForm::TChartEditForm(TComponent* AOwner)
    : TForm(AOwner)
{
    // The resource must be loaded first, since each lookup below finds a control made from it by
    // name.
    LoadFormResource();
    MainPage = FindChild<TPageControl>(this, "MainPage");
    TabChart = FindChild<TTabSheet>(this, "TabChart");
    TabSeries = FindChild<TTabSheet>(this, "TabSeries");
    TabData = FindChild<TTabSheet>(this, "TabData");
    TabTools = FindChild<TTabSheet>(this, "TabTools");
    TabExport = FindChild<TTabSheet>(this, "TabExport");
    TabPrint = FindChild<TTabSheet>(this, "TabPrint");
    SubPage = FindChild<TPageControl>(this, "SubPage");
    TabSeriesList = FindChild<TTabSheet>(this, "TabSeriesList");
    TabGeneral = FindChild<TTabSheet>(this, "TabGeneral");
    TabAxis = FindChild<TTabSheet>(this, "TabAxis");
    TabTitle = FindChild<TTabSheet>(this, "TabTitle");
    TabLegend = FindChild<TTabSheet>(this, "TabLegend");
    TabPanel = FindChild<TTabSheet>(this, "TabPanel");
    TabPaging = FindChild<TTabSheet>(this, "TabPaging");
    TabWalls = FindChild<TTabSheet>(this, "TabWalls");
    Tab3D = FindChild<TTabSheet>(this, "Tab3D");
    LBSeries = FindChild<TChartListBox>(this, "LBSeries");
    PanRight = FindChild<TPanel>(this, "PanRight");
    BMoveUP = FindChild<TSpeedButton>(this, "BMoveUP");
    BMoveDown = FindChild<TSpeedButton>(this, "BMoveDown");
    BAddSeries = FindChild<TButton>(this, "BAddSeries");
    BDeleteSeries = FindChild<TButton>(this, "BDeleteSeries");
    BRenameSeries = FindChild<TButton>(this, "BRenameSeries");
    BCloneSeries = FindChild<TButton>(this, "BCloneSeries");
    BChangeTypeSeries = FindChild<TButton>(this, "BChangeTypeSeries");
    PanTop = FindChild<TPanel>(this, "PanTop");
    BAddGroup = FindChild<TButton>(this, "BAddGroup");
    BDeleteGroup = FindChild<TButton>(this, "BDeleteGroup");
    BRenameGroup = FindChild<TButton>(this, "BRenameGroup");
    CBNames = FindChild<TCheckBox>(this, "CBNames");
    PanelGroups = FindChild<TPanel>(this, "PanelGroups");
    Groups = FindChild<TCheckListBox>(this, "Groups");
    Splitter1 = FindChild<TSplitter>(this, "Splitter1");
    ChartGrid1 = FindChild<TChartGrid>(this, "ChartGrid1");
    ChartGridNavigator1 = FindChild<TChartGridNavigator>(this, "ChartGridNavigator1");
    PanelData = FindChild<TPanel>(this, "PanelData");
    SBGridText = FindChild<TSpeedButton>(this, "SBGridText");
    SBGridCol = FindChild<TSpeedButton>(this, "SBGridCol");
    SBGrid3D = FindChild<TSpeedButton>(this, "SBGrid3D");
    SBGridX = FindChild<TSpeedButton>(this, "SBGridX");
    PopupData = FindChild<TPopupMenu>(this, "PopupData");
    EditColor1 = FindChild<TMenuItem>(this, "EditColor1");
    DefaultColor1 = FindChild<TMenuItem>(this, "DefaultColor1");
    Makenullpoint1 = FindChild<TMenuItem>(this, "Makenullpoint1");
    N1 = FindChild<TMenuItem>(this, "N1");
    Insertrow1 = FindChild<TMenuItem>(this, "Insertrow1");
    Deleterow1 = FindChild<TMenuItem>(this, "Deleterow1");
    N2 = FindChild<TMenuItem>(this, "N2");
    extfont1 = FindChild<TMenuItem>(this, "extfont1");
    PanBottom = FindChild<TPanel>(this, "PanBottom");
    ButtonHelp = FindChild<TButton>(this, "ButtonHelp");
    BClose = FindChild<TButton>(this, "BClose");
    Tree = FindChild<TTreeView>(this, "Tree");
    TreeSplitter = FindChild<TSplitter>(this, "TreeSplitter");

    // Events whose types the form text cannot name.
    Groups->OnDragOver = TDragOverEvent(this, &TChartEditForm::GroupsDragOver);
    Groups->OnDragDrop = TDragDropEvent(this, &TChartEditForm::GroupsDragDrop);
    ChartGridNavigator1->SetGrid(ChartGrid1);
    // "Close" keeps to the right edge however wide the dialog (or its tree) makes the bottom row.
    PanBottom->OnResize
        = TNotifyEvent([this](TObject*) { BClose->SetLeft(PanBottom->Width() - BClose->Width() - 8); });
    // Only a bare F1 is handled. The key is cleared only when WMHelp found a topic, so otherwise
    // it goes on as usual.
    OnKeyDown = TKeyEvent([this](TObject*, unsigned short& Key, TShiftState Shift) {
        if (Key == VK_F1 && Shift.Empty() && WMHelp(ActiveControl() ? ActiveControl() : this))
            Key = 0;
    });
}

TChartEditForm::~TChartEditForm()
{
    // The registry and the lent tab sheets are dealt with while every member still exists.
    OnDestroy = nullptr;
    // FCreated is set only by FormCreate, and FormDestroy guards itself with FDestroying, so the
    // placement is stored at most once.
    if (FCreated)
        FormDestroy(this);
    // The series page's combo goes with the page, maybe before the list that keeps it in step.
    LBSeries->SetOtherItems(nullptr);
    // Ends the chart's free notification to this form.
    RelinkFreeNotified(this, FChart, static_cast<TCustomChart*>(nullptr));
}

// ---------------------------------------------------------------------------------------------------
// Chart and registry

void TChartEditForm::SetChart(TCustomChart* Value)
{
    // The list, the page state and the placement are refreshed even when the same chart is passed
    // again. FormCreate passes null, which disables both page controls and restores nothing.
    if (Value != FChart)
        RelinkFreeNotified(this, FChart, Value);
    LBSeries->SetChart(FChart);
    MainPage->SetEnabled(FChart != nullptr);
    SubPage->SetEnabled(FChart != nullptr);
    if (FChart && (RememberPosition || RememberSize))
        RestorePlacement();
}

void TChartEditForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The field is cleared directly, not through SetChart, so the list and pages are left alone
    // while the chart goes away.
    if (Operation == opRemove && FChart && AComponent == FChart)
        FChart = nullptr;
}

void TChartEditForm::RestorePlacement()
{
    TRegistry registry;
    try {
        // The key is opened without creating it. A missing key, or one that cannot be opened,
        // keeps the size FormCreate set.
        if (!registry.OpenKey(RirEditorKey, false))
            return;
    } catch (const Exception&) {
        return;
    }
    int value = 0;
    if (RememberPosition && ReadStoredInteger(registry, "Left", value)) {
        // poDesigned makes the form take the stored coordinates as they are. Top is read only when
        // Left was found.
        SetPosition(poDesigned);
        // Stored values are clamped: a Left of -20 becomes 0, and a Width of 50 becomes 100.
        SetLeft(std::max(0, value));
        if (ReadStoredInteger(registry, "Top", value))
            SetTop(std::max(0, value));
    }
    if (RememberSize) {
        if (ReadStoredInteger(registry, "Width", value))
            SetWidth(std::max(100, value));
        if (ReadStoredInteger(registry, "Height", value))
            SetHeight(std::max(100, value));
    }
}

void TChartEditForm::StorePlacement()
{
    try {
        TRegistry registry;
        // Unlike RestorePlacement, the key is created when missing.
        if (!registry.OpenKey(RirEditorKey, true))
            return;
        if (RememberPosition) {
            registry.WriteInteger("Left", Left());
            registry.WriteInteger("Top", Top());
        }
        // The default size is not stored, so that a size stored earlier is kept.
        if (RememberSize) {
            // The comparison uses the unscaled default: at 96 ppi a 414-wide dialog writes
            // nothing, but at 144 ppi FormCreate made it 621 wide, so that width is stored.
            if (Width() != DefaultEditorWidth())
                registry.WriteInteger("Width", Width());
            if (Height() != DefaultEditorHeight())
                registry.WriteInteger("Height", Height());
        }
    } catch (const Exception&) {
        // A store that cannot be written loses the placement, nothing else.
    }
}

void TChartEditForm::CheckHelpFile()
{
    if (EditorOptions.Contains(ceHelp)) {
        // The designer's help goes with a chart at design time, the user help otherwise; the help
        // icon appears only when the file was found.
        const bool designing = FChart && FChart->ComponentState().Contains(csDesigning);
        HelpFile = GetRegistryHelpPath(designing ? "ZedUdoru7.hlp" : "RirUser7.hlp");
        if (!HelpFile.IsEmpty())
            SetBorderIcons(BorderIcons() + TBorderIcons {biHelp});
    } else {
        HelpFile = AnsiString();
    }
    ButtonHelp->SetVisible(EditorOptions.Contains(ceHelp));
    // Without a help file the button would do nothing when pressed.
    ButtonHelp->SetEnabled(!HelpFile.IsEmpty());
}

void TChartEditForm::ButtonHelpClick(TObject*)
{
    // No help viewer on this system: the topic is only remembered.
    if (!HelpFile.IsEmpty())
        ShownHelpContext = HelpContext;
}

bool TChartEditForm::WMHelp(TControl* Control)
{
    // Help needs the icon, a control and a file. A control whose help context, and whose parents',
    // is 0 has no topic, so false is returned and the F1 key stays.
    if (!BorderIcons().Contains(biHelp) || !Control || HelpFile.IsEmpty())
        return false;
    if (const int context = Control->FindHelpContext()) {
        ShownHelpContext = context;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------
// Creation, showing, closing

void TChartEditForm::FormCreate(TObject*)
{
    FCreated = true;
    // The default size is scaled by the screen's pixels per inch: at 120 ppi the width is
    // 414*120/96 = 517 (integer division) and the height 433. The caption term adds 18-18 = 0.
    const int ppi = Screen ? Screen->PixelsPerInch() : 96;
    SetWidth(DefaultEditorWidth() * ppi / 96);
    SetHeight(DefaultEditorHeight() * ppi / 96 + kCaptionButtonHeight - 18);
    // Pages stay disabled until a chart is set.
    SetChart(nullptr);
    SetCaption(AnsiString());
    StartTab = -1;
    EditorOptions = eDefaultChartEditorOptions;
    MainPage->SetActivePage(TabChart);
    SubPage->SetActivePage(TabSeriesList);
    HiddenTabs = TChartEditorHiddenTabs {};
    // The stored options are read after the defaults; the caller may still override them before
    // showing.
    RememberPosition = RirReadBoolOption("RememberPosition", true);
    RememberSize = RirReadBoolOption("RememberSize", true);
    Tree->SetVisible(RirReadBoolOption("TreeMode", false));
}

void TChartEditForm::HideTabs()
{
    struct Entry {
        TChartEditorTab Tab;
        TTabSheet* Sheet;
    };
    // Maps each hideable tab value to its sheet. cetSeriesGeneral, cetSeriesMarks and
    // cetExportNative have no entry here, so holding them in HiddenTabs hides no sheet in this
    // method.
    const Entry entries[] = {{cetMain, TabSeriesList}, {cetGeneral, TabGeneral}, {cetAxis, TabAxis},
        {cetTitles, TabTitle}, {cetLegend, TabLegend}, {cetPanel, TabPanel}, {cetPaging, TabPaging},
        {cetWalls, TabWalls}, {cet3D, Tab3D}, {cetAllSeries, TabSeries}, {cetSeriesData, TabData},
        {cetExport, TabExport}, {cetTools, TabTools}, {cetPrintPreview, TabPrint}};
    for (const Entry& e : entries)
        if (HiddenTabs.Contains(e.Tab))
            e.Sheet->SetTabVisible(false);
    // When every sub-tab is hidden, the Chart main tab holding them is hidden too.
    bool anySubTab = false;
    for (int i = 0; i < SubPage->PageCount(); ++i)
        anySubTab = anySubTab || SubPage->Pages(i)->TabVisible();
    if (!anySubTab)
        TabChart->SetTabVisible(false);
}

void TChartEditForm::FormShow(TObject*)
{
    if (!FChart)
        return;
    CBNames->SetVisible(FChart->ComponentState().Contains(csDesigning) || RirSeriesNamesRuntime);
    {
        TBitmap up, down;
        RirLoadArrowBitmaps(&up, &down);
        BMoveUP->SetGlyph(&up);
        BMoveUP->SetNumGlyphs(2);
        BMoveDown->SetGlyph(&down);
        BMoveDown->SetNumGlyphs(2);
    }
    // The tools tab is hidden when no tool types are registered.
    if (!RirToolTypes || RirToolTypes->Count() == 0)
        TabTools->SetTabVisible(false);
    LBSeries->SetChart(FChart);
    // A caption the caller set is kept; otherwise, for a chart titled Sales, it is RirMsg_Editing
    // formatted with Sales.
    if (Caption().IsEmpty())
        SetCaption(Format(RirMsg_Editing, EditedChartName(FChart)));
    // Tabs are hidden before the tree is built and the start tab chosen, so both see the final
    // visibility.
    HideTabs();
    BroadCastShowEditor(nullptr);
    if (TreeMode())
        PrepareTree();
    if (StartTab != -1)
        ShowStartTab();

    const bool groups = EditorOptions.Contains(ceGroups);
    PanelGroups->SetVisible(groups);
    BDeleteGroup->SetVisible(groups);
    BRenameGroup->SetVisible(groups);
    if (groups) {
        BAddGroup->SetVisible(true);
        Splitter1->SetVisible(true);
        FillGroups();
    } else {
        CBNames->SetLeft(LBSeries->Left());
    }
    // With nothing to show the strip would only push the series list down.
    PanTop->SetVisible(groups || CBNames->Visible());

    // An edited series comes first, then an edited tool whose tab is visible. The first series is
    // selected only when no start tab was asked for.
    if (EditedSeries) {
        LBSeries->SetSelectedSeries(EditedSeries);
        LBSeriesEditSeries(LBSeries, LBSeries->ItemIndex());
    } else if (EditedTool && TabTools->TabVisible()) {
        MainPage->SetActivePage(TabTools);
        MainPageChange(MainPage);
    } else if (StartTab == -1) {
        SelectFirstSeries();
    }

    if (ShownInDialog(TabSeriesList, false) && LBSeries->Items()->Count() > 0) {
        // The series start tabs are applied here, once the series list is in sight and has rows.
        // The series page opens for the current row and, after PageSeriesChanging is asked as for
        // a click, switches to its General or Marks page.
        if (StartTab == cetSeriesGeneral || StartTab == cetSeriesMarks) {
            LBSeriesEditSeries(LBSeries, LBSeries->ItemIndex());
            if (SeriesForm) {
                bool allow = true;
                SeriesForm->PageSeriesChanging(SeriesForm->PageSeries, allow);
                SeriesForm->PageSeries->SetActivePage(
                    StartTab == cetSeriesGeneral ? SeriesForm->TabGeneral : SeriesForm->TabMarks);
                SeriesForm->PageSeriesChange(SeriesForm->PageSeries);
            }
        } else {
            SelectFirstSeries();
        }
    } else {
        LBSeriesRefreshButtons(LBSeries);
    }
}

void TChartEditForm::SelectFirstSeries()
{
    if (LBSeries->Items()->Count() == 0)
        return;
    // Focus is only given when the list is shown and enabled; the row is selected either way.
    if (ShownInDialog(LBSeries, true))
        LBSeries->SetFocus();
    LBSeries->SetItemIndex(0);
    if (LBSeries->MultiSelect())
        LBSeries->SetSelected(0, true);
    LBSeriesRefreshButtons(LBSeries);
}

void TChartEditForm::ShowStartTab()
{
    auto showMain = [this](TTabSheet* tab) {
        MainPage->SetActivePage(tab);
        MainPageChange(MainPage);
    };
    switch (StartTab) {
    case cetSeriesData: showMain(TabData); return;
    case cetExport: showMain(TabExport); return;
    case cetTools: showMain(TabTools); return;
    case cetPrintPreview: showMain(TabPrint); return;
    default: break;
    }
    // Only sub-tab values go on, and StartTab is then used as a SubPage index, so it relies on the
    // values following the page order.
    if (StartTab < 0 || StartTab > cet3D)
        return;
    const int last = SubPage->PageCount() - 1;
    int found = -1;
    // The first visible page from StartTab on. Example: StartTab is 2, page 2 is hidden and page 3
    // visible, so found is 3.
    for (int i = StartTab; i <= last && found < 0; ++i)
        if (SubPage->Pages(i)->TabVisible())
            found = i;
    if (found < 0) {
        // With no visible page from StartTab on, the search goes backwards from StartTab, or from
        // the last page if StartTab lies beyond it. It stops at 0 even when page 0 is hidden, and
        // that case reaches the main-tab loop.
        found = std::min(StartTab, last);
        while (found > 0 && !SubPage->Pages(found)->TabVisible())
            --found;
    }
    // StartTab is overwritten with the page actually chosen.
    StartTab = found;
    TTabSheet* tab = SubPage->Pages(found);
    if (tab->TabVisible()) {
        SubPage->SetActivePage(tab);
        SubPageChange(SubPage);
        return;
    }
    // No sub-tab is visible: the first visible main tab after the chart's.
    for (TTabSheet* main : {TabData, TabTools, TabExport, TabPrint})
        if (main->TabVisible()) {
            showMain(main);
            return;
        }
}

void TChartEditForm::BCloseClick(TObject*)
{
    // Setting a modal result ends ShowModal.
    SetModalResult(mrCancel);
}

void TChartEditForm::FormCloseQuery(TObject*, bool& CanClose)
{
    // The series page may veto closing, for example with its own unsaved state.
    if (SeriesForm)
        SeriesForm->FormCloseQuery(SeriesForm, CanClose);
}

void TChartEditForm::FormDestroy(TObject*)
{
    if (FDestroying)
        return;
    FDestroying = true;
    if (TreeMode()) {
        // Tree mode lent the sheets to other parents. They go back to their page controls, and the
        // width loses the tree, before StorePlacement stores the width without it.
        ResetParentTab(MainPage);
        ResetParentTab(SubPage);
        SetWidth(WidthWithoutTree);
    }
    if (FChart && (RememberPosition || RememberSize))
        StorePlacement();
}

// ---------------------------------------------------------------------------------------------------
// Tabs

TControl* TChartEditForm::PageOf(TTabSheet* Tab)
{
    // The first child that is a form; a null tab, or one with no form yet, gives null.
    for (int i = 0; Tab && i < Tab->ControlCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Tab->Controls(i)))
            return form;
    return nullptr;
}

void TChartEditForm::BroadCastShowEditor(TTabSheet* Tab)
{
    if (!RirOnShowEditor)
        return;
    // A procedure may add another; the copy keeps the loop safe.
    const std::vector<TRirOnShowEditorProc> procs = *RirOnShowEditor;
    // Empty procedures in the list are skipped.
    for (const TRirOnShowEditorProc& proc : procs)
        if (proc)
            proc(this, Tab);
}

void TChartEditForm::CreateSubPage(TTabSheet* Tab)
{
    TForm* page = nullptr;
    if (Tab == TabGeneral) {
        page = new TFormRirGeneral(this, FChart);
    } else if (Tab == TabAxis) {
        // With nothing chosen, the axis, title and wall pages start on the left axis, main title
        // and left wall.
        if (!EditedAxis)
            EditedAxis = FChart->LeftAxis();
        auto* axisPage = new TFormRirAxis(this, EditedAxis);
        axisPage->OnChangeHorizAxis = TNotifyEvent(this, &TChartEditForm::AxisNotifyCustom);
        axisPage->OnAxisListChange
            = TAxisListChangeEvent([this](TFormRirAxis*, TChartAxis* Axis, TAxisListChange Change) {
                  if (Change == alcAdded)
                      AddedAxis(Axis);
                  else
                      DeletedAxis(Axis);
              });
        page = axisPage;
    } else if (Tab == TabTitle) {
        if (!EditedTitle)
            EditedTitle = FChart->Title();
        page = new TFormRirTitle(this, FChart, EditedTitle);
    } else if (Tab == TabLegend) {
        page = new TFormRirLegend(this, FChart->Legend());
    } else if (Tab == TabPanel) {
        page = new TFormRirPanel(this, FChart);
    } else if (Tab == TabPaging) {
        page = new TFormRirPage(this, FChart);
    } else if (Tab == TabWalls) {
        if (!EditedWall)
            EditedWall = FChart->LeftWall();
        page = new TFormRirWall(this, EditedWall);
    } else if (Tab == Tab3D) {
        page = new TFormRir3D(this, FChart);
    }
    if (!page)
        return;
    page->AfterConstruction();
    page->SetParentColor(true);
    page->SetBorderIcons(TBorderIcons {});
    page->SetBorderStyle(bsNone);
    page->SetAlign(alClient);
    // Parenting the page to its tab is what lets PageOf find it, so SubPageChange never makes a
    // second one.
    page->SetParent(Tab);
    page->Show();
    RirTranslateControl(page);
}

namespace {
// Tabs may also change without the changing event (a page shown from code): every tab but the
// active ones loses its mark.
void MarkActiveTabs(std::initializer_list<TPageControl*> Rows)
{
    for (TPageControl* pages : Rows)
        for (int i = 0; i < pages->PageCount(); ++i)
            pages->Pages(i)->SetHighlighted(pages->Pages(i) == pages->ActivePage());
}
} // namespace

void TChartEditForm::SubPageChange(TObject* Sender)
{
    if (HighLightTabs)
        MarkActiveTabs({MainPage, SubPage});
    // ShowChartSubTab passes the form as Sender, so a change from code does not move the tree
    // selection.
    if (TreeMode() && Sender == SubPage)
        SelectTreeNodeData(SubPage->ActivePage());
    TTabSheet* tab = SubPage->ActivePage();
    // The series list tab has no page form, and no page is made without a chart.
    if (FChart && tab && tab != TabSeriesList && !PageOf(tab))
        CreateSubPage(tab);
    // The 3D page checks its controls on each visit, not only when it is made.
    if (tab == Tab3D)
        if (auto* page = dynamic_cast<TFormRir3D*>(PageOf(Tab3D)))
            page->CheckControls();
    RefreshSeriesButtonsInSight();
}

void TChartEditForm::RefreshSeriesButtonsInSight()
{
    // The buttons were judged while the list was out of sight (and so off): back in sight, they
    // follow its current row again.
    if (ShownInDialog(LBSeries, true))
        LBSeriesRefreshButtons(LBSeries);
}

void TChartEditForm::ShowChartSubTab(TTabSheet* Tab)
{
    MainPage->SetActivePage(TabChart);
    SubPage->SetActivePage(Tab);
    // The form is the Sender, so SubPageChange does not move the tree selection.
    SubPageChange(this);
}

void TChartEditForm::MainPageChanging(TObject*, bool& AllowChange)
{
    // The series page can forbid leaving; the highlight is removed only if leaving is still
    // allowed.
    if (SeriesForm)
        SeriesForm->PageSeriesChanging(SeriesForm->PageSeries, AllowChange);
    if (AllowChange && HighLightTabs && MainPage->ActivePage())
        MainPage->ActivePage()->SetHighlighted(false);
}

void TChartEditForm::SubPageChanging(TObject*, bool&)
{
    if (HighLightTabs && SubPage->ActivePage())
        SubPage->ActivePage()->SetHighlighted(false);
}

void TChartEditForm::MainPageChange(TObject*)
{
    TTabSheet* tab = MainPage->ActivePage();
    if (HighLightTabs)
        MarkActiveTabs({MainPage, SubPage});
    if (TreeMode())
        SelectTreeNodeData(tab);
    if (tab == TabSeries) {
        SetTabSeries();
    } else if (tab == TabData) {
        PrepareDataTab();
    } else if (tab == TabTools) {
        // A page made just now is fresh; one that already existed reloads to match the chart's
        // current tools.
        const bool existed = PageOf(TabTools) != nullptr;
        TFormRirTools* tools = ToolsPage(true);
        if (tools && existed)
            tools->Reload();
        if (tools && EditedTool) {
            // EditedTool is used once and cleared. If it is not in the list, no row is selected.
            const int row = tools->LBTools->Items()->IndexOfObject(EditedTool);
            EditedTool = nullptr;
            if (row >= 0) {
                tools->LBTools->SetItemIndex(row);
                tools->LBToolsClick(tools->LBTools);
            }
        }
    } else if (tab == TabExport) {
        PrepareExportTab();
    } else if (tab == TabPrint) {
        PreparePrintTab();
    } else {
        // Every other main tab, the Chart tab among them, is only announced to the show
        // procedures.
        BroadCastShowEditor(tab);
    }
    RefreshSeriesButtonsInSight();
}

void TChartEditForm::AxisNotifyCustom(TObject*)
{
    // A change on the axis page makes the series page refill its axis choices.
    if (SeriesForm)
        SeriesForm->FillAxes();
}

// ---------------------------------------------------------------------------------------------------
// Unit start-up

void InitializeRirEditCha()
{
    // The list is created only once, even if start-up runs again.
    if (!RirOnShowEditor)
        RirOnShowEditor = new std::vector<TRirOnShowEditorProc>();
    RegisterClass(TChartEditForm::StaticClass());
}

void FinalizeRirEditCha()
{
    UnRegisterClass(TChartEditForm::StaticClass());
    delete RirOnShowEditor;
    // Nulled so a later BroadCastShowEditor finds no list and returns.
    RirOnShowEditor = nullptr;
}
