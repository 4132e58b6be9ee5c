#pragma once

// The chart editor: one dialog that edits every part of a chart. It is a frame of page controls
// into which the pages of the other editor units are embedded on first visit, with the list of the
// chart's series, its buttons and series groups. The pages show either as tabs or as a tree on the
// left (tree mode); the tab sheets are the same objects in both modes, tree mode only moves them
// between parents and puts them back.

#include "chart/editors/RirEdit.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/TreeView.h"

#include <functional>
#include <vector>

class TChartListBox;
class TChartPreview;
class TRirExportForm;
class TCheckListBox;
class TChartGrid;
class TChartGridNavigator;
class TFormRirSeries;
class TFormRirTools;
class TSeriesGroup;
class TChartEditForm;

// Procedures other units add to be told when the editor shows (tab null) or shows a page.
using TRirOnShowEditorProc = std::function<void(TChartEditForm* Editor, TTabSheet* Tab)>;
// Created empty at unit start-up, freed at shut-down.
extern std::vector<TRirOnShowEditorProc>* RirOnShowEditor;
// True: the "View Series Names" box is offered outside design time too.
extern bool RirSeriesNamesRuntime;

// The full path of the designer's help file (empty when the help folder is not registered).
AnsiString GetZedUdoruHelpFile();

class TChartEditForm : public TForm {
    KELVANOR_CLASS(TChartEditForm, TForm)
public:
    explicit TChartEditForm(TComponent* AOwner);
    ~TChartEditForm() override;

    // --- controls
    TPageControl* MainPage = nullptr;
    TTabSheet* TabChart = nullptr;
    TTabSheet* TabSeries = nullptr;
    TTabSheet* TabData = nullptr;
    TTabSheet* TabTools = nullptr;
    TTabSheet* TabExport = nullptr;
    TTabSheet* TabPrint = nullptr;
    TPageControl* SubPage = nullptr;
    TTabSheet* TabSeriesList = nullptr;
    TTabSheet* TabGeneral = nullptr;
    TTabSheet* TabAxis = nullptr;
    TTabSheet* TabTitle = nullptr;
    TTabSheet* TabLegend = nullptr;
    TTabSheet* TabPanel = nullptr;
    TTabSheet* TabPaging = nullptr;
    TTabSheet* TabWalls = nullptr;
    TTabSheet* Tab3D = nullptr;
    TChartListBox* LBSeries = nullptr;
    TPanel* PanRight = nullptr;
    TSpeedButton* BMoveUP = nullptr;
    TSpeedButton* BMoveDown = nullptr;
    TButton* BAddSeries = nullptr;
    TButton* BDeleteSeries = nullptr;
    TButton* BRenameSeries = nullptr;
    TButton* BCloneSeries = nullptr;
    TButton* BChangeTypeSeries = nullptr;
    TPanel* PanTop = nullptr;
    TButton* BAddGroup = nullptr;
    TButton* BDeleteGroup = nullptr;
    TButton* BRenameGroup = nullptr;
    TCheckBox* CBNames = nullptr;
    TPanel* PanelGroups = nullptr;
    TCheckListBox* Groups = nullptr;
    TSplitter* Splitter1 = nullptr;
    TChartGrid* ChartGrid1 = nullptr;
    TChartGridNavigator* ChartGridNavigator1 = nullptr;
    TPanel* PanelData = nullptr;
    TSpeedButton* SBGridText = nullptr;
    TSpeedButton* SBGridCol = nullptr;
    TSpeedButton* SBGrid3D = nullptr;
    TSpeedButton* SBGridX = nullptr;
    TPopupMenu* PopupData = nullptr;
    TMenuItem* EditColor1 = nullptr;
    TMenuItem* DefaultColor1 = nullptr;
    TMenuItem* Makenullpoint1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* Insertrow1 = nullptr;
    TMenuItem* Deleterow1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* extfont1 = nullptr;
    TPanel* PanBottom = nullptr;
    TButton* ButtonHelp = nullptr;
    TButton* BClose = nullptr;
    TTreeView* Tree = nullptr;
    TSplitter* TreeSplitter = nullptr;

    // --- what the dialog edits and how it opens
    TCustomChart* Chart() const { return FChart; }
    // Follows the chart (free notification), hands it to the series list, enables the pages and
    // restores the remembered position and size.
    void SetChart(TCustomChart* Value);
    TChartSeries* EditedSeries = nullptr;
    TChartAxis* EditedAxis = nullptr;
    TChartTitle* EditedTitle = nullptr;
    TChartWall* EditedWall = nullptr;
    // Selected on the tools page, then cleared.
    TRirCustomTool* EditedTool = nullptr;
    // A TChartEditorTab to open on; -1: none.
    int StartTab = -1;
    TChartEditorHiddenTabs HiddenTabs;
    TChartEditorOptions EditorOptions = eDefaultChartEditorOptions;
    bool DssMode = false;
    bool HighLightTabs = false;
    bool RememberPosition = true;
    bool RememberSize = true;
    // The series page, made on first visit.
    TFormRirSeries* SeriesForm = nullptr;
    // The export and print pages, made on first visit.
    TRirExportForm* ExportForm = nullptr;
    TChartPreview* PreviewForm = nullptr;
    // The help file the help button and the help icon show; empty: no help.
    AnsiString HelpFile;

    // Sets the help file from the options and the registered help folder, and the help icon.
    void CheckHelpFile();
    // Makes or updates the series page for the selected series.
    void SetTabSeries();
    // Shows the sub-tab (and makes its page on first visit).
    void ShowChartSubTab(TTabSheet* Tab);
    // The page form embedded in a tab (its first control), else null.
    static TControl* PageOf(TTabSheet* Tab);

    void SubPageChange(TObject* Sender);
    void MainPageChange(TObject* Sender);
    // The export and print tabs on each visit (their pages made on the first).
    void PrepareExportTab();
    void PreparePrintTab();
    void MainPageChanging(TObject* Sender, bool& AllowChange);
    void SubPageChanging(TObject* Sender, bool& AllowChange);
    void AxisNotifyCustom(TObject* Sender);
    // The tools page added or deleted a tool; the axis page a custom axis.
    void AddedTool(TRirCustomTool* Tool);
    void DeletedTool(TRirCustomTool* Tool);
    void AddedAxis(TChartAxis* Axis);
    void DeletedAxis(TChartAxis* Axis);
    void BroadCastShowEditor(TTabSheet* Tab);

    // --- event handlers
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormDestroy(TObject* Sender);
    void FormResize(TObject* Sender);
    void BCloseClick(TObject* Sender);
    void BMoveUPClick(TObject* Sender);
    void BMoveDownClick(TObject* Sender);
    void BAddSeriesClick(TObject* Sender);
    void BDeleteSeriesClick(TObject* Sender);
    void BRenameSeriesClick(TObject* Sender);
    void BCloneSeriesClick(TObject* Sender);
    void BChangeTypeSeriesClick(TObject* Sender);
    void ButtonHelpClick(TObject* Sender);
    void CBNamesClick(TObject* Sender);
    void LBSeriesRefreshButtons(TObject* Sender);
    void LBSeriesEditSeries(TChartListBox* Sender, int Index);
    void LBSeriesChangeActive(TChartListBox* Sender, TCustomChartSeries* Series);
    void LBSeriesOtherItemsChange(TObject* Sender);
    void GroupsClick(TObject* Sender);
    void GroupsClickCheck(TObject* Sender);
    void GroupsDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void GroupsDragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void BAddGroupClick(TObject* Sender);
    void BRenameGroupClick(TObject* Sender);
    void BDeleteGroupClick(TObject* Sender);
    void SBGridTextClick(TObject* Sender);
    void SBGridColClick(TObject* Sender);
    void SBGrid3DClick(TObject* Sender);
    void SBGridXClick(TObject* Sender);
    void PopupDataPopup(TObject* Sender);
    void EditColor1Click(TObject* Sender);
    void DefaultColor1Click(TObject* Sender);
    void Makenullpoint1Click(TObject* Sender);
    void Insertrow1Click(TObject* Sender);
    void Deleterow1Click(TObject* Sender);
    void extfont1Click(TObject* Sender);
    // The help request of a control (F1): the topic of the nearest help context up the parents.
    bool WMHelp(TControl* Control);

    // --- tree mode
    TPanel* TreePanel = nullptr;
    TTreeNode* SeriesNode = nullptr;
    TTreeNode* ToolsNode = nullptr;
    int WidthWithoutTree = 0;
    void PrepareTree();
    void AddSeriesNodes();
    void SelectTreeNodeData(void* Data);
    void TreeChange(TObject* Sender, TTreeNode* Node);
    void TreeEditing(TObject* Sender, TTreeNode* Node, bool& AllowEdit);
    void TreeSelectSeries(TChartSeries* Series);
    TTreeNode* TreeNodeCurrentSeries();
    void ReparentAxis();
    void ReparentTitle();
    void ReparentTools();
    void ResetParentTab(TPageControl* Page);
    bool TreeMode() const { return Tree && Tree->Visible(); }

    // Visible (and, with NeedEnabled, enabled) up through the dialog; a dialog running modally counts
    // as shown even where the toolkit runs it without a window (the modal hook).
    static bool ShownInDialog(const TControl* Control, bool NeedEnabled);

    // The help topic last asked for (nothing shows help on this system).
    int ShownHelpContext = 0;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void HideTabs();
    void ShowStartTab();
    void SelectFirstSeries();
    // Brings the series list's buttons in step once the list is in sight again.
    void RefreshSeriesButtonsInSight();
    void RestorePlacement();
    void StorePlacement();
    void SetupSeriesPageAgain();
    void PrepareDataTab();
    void CreateSubPage(TTabSheet* Tab);
    // The children of the "Axis" node from the chart's axes, without Leaving (about to be freed).
    void RebuildAxisNodes(TChartAxis* Leaving);
    // The tools page; made (with the chart as its tag object) when missing and Create.
    TFormRirTools* ToolsPage(bool Create);
    TChartSeries* CurrentSeries() const;
    // Groups.
    int GroupOffset() const;
    TSeriesGroup* CurrentGroup() const;
    void FillGroups();
    void RefreshGroupButtons();

    TCustomChart* FChart = nullptr;
    bool FCreated = false;
    bool FDestroying = false;
    // While the tree is rebuilt: its selection moves carry no meaning.
    bool FFillingTree = false;
};

void InitializeRirEditCha();
void FinalizeRirEditCha();
