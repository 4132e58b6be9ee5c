/*
 * Drives the editor's series list page, its series groups and its data grid tab. LBSeries is the
 * hub: the button handlers act through it, then call SetupSeriesPageAgain and
 * LBSeriesRefreshButtons so the embedded series form and the button states follow the list. In
 * tree mode the refresh also rebuilds the series nodes whenever they stop matching the list rows.
 * The Groups check list holds an optional "All" row (see GroupOffset) followed by the chart's
 * groups; FillGroups rebuilds it and GroupsClick filters LBSeries by the chosen group. The data
 * tab binds ChartGrid1 to the chart and sets its speed buttons from the chart's first series.
 */
#include "chart/editors/RirEditCha.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdiFont.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"
#include "platform/forms/CheckLst.h"
#include "platform/forms/Dialogs.h"

// Walks from the control up through its parents. With NeedEnabled set, any disabled link fails. A
// hidden link passes only when it is a modal form with no parent. A null Control skips the loop
// and returns true.
bool TChartEditForm::ShownInDialog(const TControl* Control, bool NeedEnabled)
{
    for (const TControl* c = Control; c; c = c->Parent()) {
        if (NeedEnabled && !c->Enabled())
            return false;
        if (c->Visible())
            continue;
        const auto* form = dynamic_cast<const TForm*>(c);
        if (!(form && !c->Parent() && form->IsModal()))
            return false;
    }
    return true;
}

namespace {
// Stricter than plain visibility: the control and every parent must also be enabled, so SetFocus
// is only tried on controls that can take focus.
bool Focusable(const TWinControl* Control)
{
    return TChartEditForm::ShownInDialog(Control, true);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Series page

void TChartEditForm::SetTabSeries()
{
    // An existing page form is only pointed at the newly selected series; the set-up below runs
    // once.
    if (SeriesForm) {
        SeriesForm->TheSeries = LBSeries->SelectedSeries();
    } else {
        SeriesForm = CreateForm<TFormRirSeries>(this);
        // The page's series combo and the list keep the same rows.
        LBSeries->SetOtherItems(SeriesForm->CBSeries->Items());
        // The page form gets a link back to the list, alongside the shared combo rows set just
        // above.
        SeriesForm->SeriesListBox = LBSeries;
        // Borderless, no border icons, parented to the tab and client-aligned: the series form is
        // embedded in the tab instead of floating.
        SeriesForm->SetBorderIcons(TBorderIcons {});
        SeriesForm->SetBorderStyle(bsNone);
        SeriesForm->SetParent(TabSeries);
        SeriesForm->SetAlign(alClient);
        SeriesForm->ShowDataSource = EditorOptions.Contains(ceDataSource);
        SeriesForm->ShowGeneral = !HiddenTabs.Contains(cetSeriesGeneral);
        SeriesForm->ShowMarks = !HiddenTabs.Contains(cetSeriesMarks);
        SeriesForm->DssMode = DssMode;
        // TheSeries is assigned before FillSeries so the list and the page start on the same
        // series.
        SeriesForm->TheSeries = LBSeries->SelectedSeries();
        LBSeries->FillSeries(SeriesForm->TheSeries);
        SeriesForm->Show();
        RirTranslateControl(SeriesForm, {SeriesForm->CBSeries});
    }
    // Runs in both branches, so the combo is resynchronised on every visit.
    SeriesForm->SetCBSeries();
}

// Used after a delete or a type change, when the old series object may be gone. TheSeries is
// cleared first so DestroySeriesForms does not work on that series, and only then is it pointed at
// the list's current selection.
void TChartEditForm::SetupSeriesPageAgain()
{
    if (!SeriesForm)
        return;
    SeriesForm->TheSeries = nullptr;
    // Reattaches the series tab to MainPage if it has been detached; the same check guards the
    // other handlers that touch the page.
    if (!TabSeries->Parent())
        TabSeries->SetParent(MainPage);
    SeriesForm->DestroySeriesForms();
    SeriesForm->TheSeries = LBSeries->SelectedSeries();
}

// ---------------------------------------------------------------------------------------------------
// Series list and its buttons

TChartSeries* TChartEditForm::CurrentSeries() const
{
    // ItemIndex is -1 with no selection, which yields nullptr.
    const int row = LBSeries->ItemIndex();
    return row >= 0 ? LBSeries->GetSeries(row) : nullptr;
}

void TChartEditForm::LBSeriesRefreshButtons(TObject*)
{
    const int row = LBSeries->ItemIndex();
    const int rows = LBSeries->Items()->Count();
    // The series is the row's own: under a group filter rows and chart positions differ.
    TChartSeries* series = CurrentSeries();
    const bool valid = FChart && FChart->SeriesCount() > 0 && Focusable(LBSeries) && row >= 0 && series;
    const bool inherited = valid && series->ComponentState().Contains(csAncestor);
    const TChartSeriesStyle style = valid ? series->Style() : TChartSeriesStyle {};
    // With multi-select, the count of selected rows; otherwise 1 or 0. For example, three selected
    // rows disable rename, clone and both moves, while delete and change type stay available.
    const int selected = LBSeries->MultiSelect() ? LBSeries->SelCount() : (row >= 0 ? 1 : 0);
    BAddSeries->SetEnabled(EditorOptions.Contains(ceAdd));
    BDeleteSeries->SetEnabled(valid && !inherited && EditorOptions.Contains(ceDelete)
        && !style.Contains(tssIsTemplate) && !style.Contains(tssDenyDelete));
    BRenameSeries->SetEnabled(valid && selected < 2 && EditorOptions.Contains(ceTitle));
    BChangeTypeSeries->SetEnabled(
        valid && !inherited && EditorOptions.Contains(ceChange) && !style.Contains(tssDenyChangeType));
    BCloneSeries->SetEnabled(valid && selected < 2 && EditorOptions.Contains(ceClone)
        && !style.Contains(tssIsTemplate) && !style.Contains(tssDenyClone));
    // Example: with 3 rows, row 2 is last, so 2 < 2 fails and Move Down is disabled; row 0
    // likewise disables Move Up.
    BMoveDown->SetEnabled(valid && selected <= 1 && row < rows - 1);
    BMoveUP->SetEnabled(valid && selected <= 1 && row > 0);
    // Turns off changing the type from the list icons when the button is disabled; nothing here
    // turns it back on.
    if (!BChangeTypeSeries->Enabled() && LBSeries->ShowSeriesIcon() && LBSeries->EnableChangeType())
        LBSeries->SetEnableChangeType(false);
    // Also while the list is out of sight (a series page in the tree): the nodes must not outlive
    // their series.
    if (TreeMode() && SeriesNode) {
        bool differ = SeriesNode->Count() != rows;
        // Same count, other series (a type change replaces the object): the nodes would keep
        // pointers to freed series.
        for (int i = 0; !differ && i < rows; ++i)
            differ = SeriesNode->Item(i)->Data != LBSeries->GetSeries(i);
        if (differ)
            AddSeriesNodes();
    }
}

void TChartEditForm::BAddSeriesClick(TObject*)
{
    if (!TabSeries->Parent())
        TabSeries->SetParent(MainPage);
    // Only a new series that has a function jumps to the series page with its data source tab
    // opened and refreshed; a plain series leaves the current page in place.
    TChartSeries* added = LBSeries->AddSeriesGallery();
    if (added && added->SeriesFunction()) {
        MainPage->SetActivePage(TabSeries);
        SetTabSeries();
        if (SeriesForm) {
            SeriesForm->PageSeries->SetActivePage(SeriesForm->TabDataSource);
            SeriesForm->PageSeriesChange(SeriesForm->PageSeries);
            SeriesForm->CBDataSourcestyleChange(SeriesForm);
        }
    }
    if (Focusable(LBSeries))
        LBSeries->SetFocus();
}

void TChartEditForm::BDeleteSeriesClick(TObject*)
{
    LBSeries->DeleteSeries();
    SetupSeriesPageAgain();
    LBSeriesRefreshButtons(LBSeries);
}

void TChartEditForm::BRenameSeriesClick(TObject*)
{
    // After a successful rename in tree mode, the series' tree node takes the renamed row's text.
    if (LBSeries->RenameSeries() && TreeMode())
        if (TTreeNode* node = TreeNodeCurrentSeries())
            node->SetText(LBSeries->Items()->Strings(LBSeries->ItemIndex()));
    // Focus goes back to the list only when the editor is top-level, not embedded in another
    // control.
    if (!Parent() && Focusable(LBSeries))
        SetActiveControl(LBSeries);
}

void TChartEditForm::BCloneSeriesClick(TObject*)
{
    LBSeries->CloneSeries();
}

void TChartEditForm::BMoveUPClick(TObject*)
{
    LBSeries->MoveCurrentUp();
}

void TChartEditForm::BMoveDownClick(TObject*)
{
    LBSeries->MoveCurrentDown();
}

void TChartEditForm::BChangeTypeSeriesClick(TObject*)
{
    LBSeries->ChangeTypeSeries(this);
    SetupSeriesPageAgain();
    LBSeriesRefreshButtons(LBSeries);
}

void TChartEditForm::LBSeriesEditSeries(TChartListBox*, int)
{
    if (LBSeries->ItemIndex() < 0)
        return;
    // In tree mode, selecting the series' node is enough and the tab is not switched; without a
    // node it falls back to the series tab.
    if (TreeMode()) {
        if (TTreeNode* node = TreeNodeCurrentSeries()) {
            Tree->SetSelected(node);
            return;
        }
    }
    MainPage->SetActivePage(TabSeries);
    SetTabSeries();
}

void TChartEditForm::LBSeriesChangeActive(TChartListBox*, TCustomChartSeries*)
{
    // A change to a series' active state can change the groups' check states, so the group list is
    // rebuilt.
    FillGroups();
}

void TChartEditForm::LBSeriesOtherItemsChange(TObject*)
{
    if (!SeriesForm)
        return;
    if (!TabSeries->Parent())
        TabSeries->SetParent(MainPage);
    // The combo follows the list by row index; both share the same rows.
    SeriesForm->CBSeries->SetItemIndex(LBSeries->ItemIndex());
}

void TChartEditForm::CBNamesClick(TObject*)
{
    if (!TabSeries->Parent())
        TabSeries->SetParent(MainPage);
    LBSeries->SetNames(CBNames->Checked());
    // The caption follows the names/titles mode and is then retranslated, because it was reset to
    // the untranslated text.
    BRenameSeries->SetCaption(CBNames->Checked() ? "&Name..." : "&Title...");
    RirTranslateControl(BRenameSeries);
}

// ---------------------------------------------------------------------------------------------------
// Series groups

int TChartEditForm::GroupOffset() const
{
    // With ceGroupAll, row 0 is the "All" row and group rows start at 1.
    return EditorOptions.Contains(ceGroupAll) ? 1 : 0;
}

TSeriesGroup* TChartEditForm::CurrentGroup() const
{
    // Example: with the All row, ItemIndex 0 gives -1 and no group; ItemIndex 2 gives group 1.
    // Without it, ItemIndex 2 gives group 2.
    const int index = Groups->ItemIndex() - GroupOffset();
    if (!FChart || Groups->ItemIndex() < 0 || index < 0)
        return nullptr;
    TSeriesGroups* groups = FChart->SeriesList()->Groups();
    return index < groups->Count() ? groups->Get(index) : nullptr;
}

void TChartEditForm::FillGroups()
{
    if (!FChart || !EditorOptions.Contains(ceGroups))
        return;
    // The old row is kept, at least 0, and after the refill it is clamped to the new last row: a
    // remembered 4 with 3 rows gives row 2.
    const int remembered = std::max(0, Groups->ItemIndex());
    Groups->Items()->Clear();
    if (EditorOptions.Contains(ceGroupAll)) {
        Groups->Items()->Add(RirMsg_All);
        Groups->SetChecked(0, FChart->SeriesList()->GetAllActive());
    }
    TSeriesGroups* groups = FChart->SeriesList()->Groups();
    for (int i = 0; i < groups->Count(); ++i) {
        TSeriesGroup* group = groups->Get(i);
        const int row = Groups->Items()->Add(group->Name());
        const TSeriesGroupActive active = group->GetActive();
        // Each group's three-state activity maps to a check state: yes checked, no unchecked,
        // anything else grayed.
        Groups->SetState(row, active == gaYes ? cbChecked : active == gaNo ? cbUnchecked : cbGrayed);
    }
    const int rows = Groups->Items()->Count();
    if (rows > 0)
        Groups->SetItemIndex(std::min(remembered, rows - 1));
    // Reapplies the series filter and the button states for the restored row.
    GroupsClick(Groups);
}

void TChartEditForm::RefreshGroupButtons()
{
    const bool onGroup = Groups->ItemIndex() >= GroupOffset() && Groups->ItemIndex() >= 0;
    BDeleteGroup->SetEnabled(onGroup);
    BRenameGroup->SetEnabled(onGroup);
}

void TChartEditForm::GroupsClick(TObject*)
{
    LBSeries->SetGroup(CurrentGroup());
    RefreshGroupButtons();
    LBSeriesRefreshButtons(LBSeries);
}

void TChartEditForm::GroupsClickCheck(TObject*)
{
    const int row = Groups->ItemIndex();
    if (!FChart || row < 0)
        return;
    // Toggling "All" sets the active state of every series, then refills so each group's check
    // state reflects the change.
    if (EditorOptions.Contains(ceGroupAll) && row == 0) {
        FChart->SeriesList()->SetAllActive(Groups->Checked(0));
        FillGroups();
        return;
    }
    if (TSeriesGroup* group = CurrentGroup()) {
        const TCheckBoxState state = Groups->State(row);
        // Reverse of the mapping in FillGroups: a grayed box stores gaSome.
        group->SetActive(state == cbUnchecked ? gaNo : state == cbChecked ? gaYes : gaSome);
    }
    // Any group change may change the overall state, so the All box is refreshed.
    if (EditorOptions.Contains(ceGroupAll))
        Groups->SetChecked(0, FChart->SeriesList()->GetAllActive());
    RefreshGroupButtons();
}

void TChartEditForm::GroupsDragOver(TObject*, TObject* Source, int X, int Y, TDragState, bool& Accept)
{
    // The true argument makes ItemAtPos return -1 when the point is over no row, which rejects the
    // drop.
    const int row = Groups->ItemAtPos(Point(X, Y), true);
    auto* list = dynamic_cast<TChartListBox*>(Source);
    Accept = FChart && row >= 0 && list;
    // A drop onto the All row is always accepted once a row and a series list are known; it means
    // "take the series out of the current group".
    if (!Accept || (EditorOptions.Contains(ceGroupAll) && row == 0))
        return;
    const int index = row - GroupOffset();
    TSeriesGroups* groups = FChart->SeriesList()->Groups();
    TChartSeries* series = list->SelectedSeries();
    // Only a group that does not already hold the series accepts it.
    Accept = series && index >= 0 && index < groups->Count()
        && groups->Get(index)->Series()->IndexOf(series) < 0;
}

void TChartEditForm::GroupsDragDrop(TObject*, TObject* Source, int X, int Y)
{
    auto* list = dynamic_cast<TChartListBox*>(Source);
    const int row = Groups->ItemAtPos(Point(X, Y), true);
    TChartSeries* series = list ? list->SelectedSeries() : nullptr;
    if (!FChart || !series || row < 0)
        return;
    TSeriesGroup* current = CurrentGroup();
    // Dropping on All removes the series from the currently filtered group only; with no group
    // selected, nothing changes.
    if (EditorOptions.Contains(ceGroupAll) && row == 0) {
        if (current)
            current->Series()->Remove(series);
    } else {
        const int index = row - GroupOffset();
        TSeriesGroups* groups = FChart->SeriesList()->Groups();
        if (index < 0 || index >= groups->Count())
            return;
        TSeriesGroup* target = groups->Get(index);
        if (target->Series()->IndexOf(series) >= 0)
            return;
        // Adding to the target and then removing from the current group makes this a move; with
        // the All row selected, current is null, so the series is only added.
        target->Add(series);
        if (current)
            current->Series()->Remove(series);
    }
    FillGroups();
    // After the refill, the drop row is selected so the list shows the group that was dropped on.
    Groups->SetItemIndex(row);
    GroupsClick(Groups);
}

void TChartEditForm::BAddGroupClick(TObject*)
{
    if (!FChart)
        return;
    AnsiString name;
    // A cancelled query returns false and nothing is added.
    if (!InputQuery(RirMsg_AddNewGroup, RirMsg_GroupName, name))
        return;
    FChart->SeriesList()->AddGroup(name);
    FillGroups();
    Groups->SetItemIndex(Groups->Items()->Count() - 1);
    GroupsClick(Groups);
}

void TChartEditForm::BRenameGroupClick(TObject*)
{
    TSeriesGroup* group = CurrentGroup();
    if (!group)
        return;
    AnsiString name = Groups->Items()->Strings(Groups->ItemIndex());
    if (!InputQuery(RirMsg_ChangeGroupName, RirMsg_GroupName, name))
        return;
    group->SetName(name);
    FillGroups();
}

void TChartEditForm::BDeleteGroupClick(TObject*)
{
    TSeriesGroup* group = CurrentGroup();
    if (!group || !RirYesNoDelete(Groups->Items()->Strings(Groups->ItemIndex()), this))
        return;
    // The list's group filter is cleared before the group is deleted, so the list never holds the
    // freed group.
    LBSeries->SetGroup(nullptr);
    delete group;
    FillGroups();
}

// ---------------------------------------------------------------------------------------------------
// Data tab

namespace {
TChartSeries* FirstSeries(TCustomChart* Chart)
{
    // Null when there is no chart or the chart has no series; the data tab takes all its settings
    // from this series.
    return Chart && Chart->SeriesCount() > 0 ? Chart->GetSeries(0) : nullptr;
}
} // namespace

void TChartEditForm::PrepareDataTab()
{
    ChartGrid1->SetChart(FChart);
    TChartSeries* first = FirstSeries(FChart);
    ChartGrid1->SetShowColors(first && HasColors(first));
    ChartGrid1->RecalcDimensions();
    SBGridCol->SetDown(ChartGrid1->ShowColors());
    SBGridText->SetDown(ChartGrid1->ShowLabels());
    SBGrid3D->SetDown(ChartGrid1->Grid3DMode());
    // 3D grid mode is offered only when the first series has Z values.
    SBGrid3D->SetEnabled(first && first->HasZValues);
    SBGridX->SetDown(first && HasNoMandatoryValues(first));
    if (!TreeMode() && Focusable(ChartGrid1))
        ChartGrid1->SetFocus();
    // The handler is assigned again each time the tab is prepared. An Alt+right-click toggles 3D
    // mode, still only for a first series with Z values.
    ChartGrid1->OnMouseDown = TMouseEvent([this](TObject*, TMouseButton Button, TShiftState Shift, int, int) {
        TChartSeries* series = FirstSeries(FChart);
        if (Button == mbRight && Shift.Contains(ssAlt) && series && series->HasZValues)
            ChartGrid1->SetGrid3DMode(!ChartGrid1->Grid3DMode());
    });
}

void TChartEditForm::SBGridTextClick(TObject*)
{
    ChartGrid1->SetShowLabels(SBGridText->Down());
}

void TChartEditForm::SBGridColClick(TObject*)
{
    ChartGrid1->SetShowColors(SBGridCol->Down());
}

void TChartEditForm::SBGrid3DClick(TObject*)
{
    ChartGrid1->SetGrid3DMode(SBGrid3D->Down());
}

void TChartEditForm::SBGridXClick(TObject*)
{
    // The speed button's down state maps to the grid's two-valued setting.
    ChartGrid1->SetShowXValues(SBGridX->Down() ? cgsYes : cgsNo);
}

namespace {
// The colour of the grid's current point; clDefault when the cell holds no point.
TColor CurrentPointColor(TCustomChartGrid* Grid)
{
    TChartSeries* series = Grid->GetSeries(Grid->Col());
    // The point index is the grid row minus its first data row: with FirstRowNum 1, row 1 is point
    // 0.
    const int point = Grid->Row() - Grid->FirstRowNum();
    if (!series || point < 0 || point >= series->Count())
        return clDefault;
    return series->GetValueColor(point);
}
} // namespace

void TChartEditForm::PopupDataPopup(TObject*)
{
    TChartSeries* series = ChartGrid1->GetSeries(ChartGrid1->Col());
    const int point = ChartGrid1->Row() - ChartGrid1->FirstRowNum();
    const bool hasPoint = series && point >= 0 && point < series->Count();
    const TColor color = CurrentPointColor(ChartGrid1);
    EditColor1->SetVisible(hasPoint);
    // Default colour is offered only when the point has a colour of its own, and Make null only
    // when the point is not already null (clNone).
    DefaultColor1->SetVisible(hasPoint && color != clDefault);
    Makenullpoint1->SetVisible(hasPoint && color != clNone);
    // The separator is shown whenever the colour item is, so it never stands alone.
    N1->SetVisible(EditColor1->Visible());
}

void TChartEditForm::EditColor1Click(TObject*)
{
    ChartGrid1->ChangeColor();
}

void TChartEditForm::DefaultColor1Click(TObject*)
{
    ChartGrid1->ChangeColor(clDefault);
}

void TChartEditForm::Makenullpoint1Click(TObject*)
{
    ChartGrid1->ChangeColor(clNone);
}

void TChartEditForm::Insertrow1Click(TObject*)
{
    ChartGrid1->Insert();
}

void TChartEditForm::Deleterow1Click(TObject*)
{
    ChartGrid1->Delete();
}

void TChartEditForm::extfont1Click(TObject*)
{
    EditRirFont(this, ChartGrid1->Font());
    // A scratch bitmap measures the chosen font; rows get the height of "W" plus 2, so a 13-pixel
    // font gives 15-pixel rows.
    TBitmap measure;
    measure.Canvas()->Font()->Assign(ChartGrid1->Font());
    ChartGrid1->SetDefaultRowHeight(measure.Canvas()->TextHeight("W") + 2);
}
