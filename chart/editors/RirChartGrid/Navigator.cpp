/*
 * A button bar bound to one chart grid moves the grid's current row to the first, prior, next or
 * last row, and inserts, deletes, starts, posts or cancels editing. Binding a grid installs two
 * hooks on it, a change hook and a select hook, which call back into the button-enabling code, and
 * asks the grid for a free notification so that its destruction drops the binding. Each button's
 * enabled state is recomputed from the grid's row, row count, editor mode, options and chart
 * whenever the binding, the grid's content or its selection changes. The last two functions add
 * both classes to the class registry and remove them again.
 */
#include "chart/editors/RirChartGrid.h"

KELVANOR_PUBLISHED(TChartGridNavigator)
{
    p.Property("Grid", &TChartGridNavigator::Grid, &TChartGridNavigator::SetGrid);
}

TChartGridNavigator::TChartGridNavigator(TComponent* AOwner)
    : TCustomRirNavigator(AOwner)
{
    EnableButtons();
}

TChartGridNavigator::~TChartGridNavigator()
{
    // Detaching through SetGrid clears the hooks, because they capture this and would otherwise
    // outlive the navigator.
    SetGrid(nullptr);
}

void TChartGridNavigator::SetGrid(TCustomChartGrid* Value)
{
    // Rebinding the same grid changes nothing, but the buttons are still refreshed.
    if (Value == FGrid) {
        EnableButtons();
        return;
    }
    // The old grid's hooks capture this, so they are cleared before switching; otherwise that grid
    // would keep driving a navigator no longer bound to it.
    if (FGrid) {
        FGrid->ChangeHook = nullptr;
        FGrid->SelectHook = nullptr;
        FGrid->SetNavigator(nullptr);
        FGrid->RemoveFreeNotification(this);
    }
    FGrid = Value;
    if (FGrid) {
        FGrid->ChangeHook = [this] { EnableButtons(); };
        FGrid->SelectHook = [this](int ACol, int ARow) { EnableButtonsAt(ACol, ARow); };
        FGrid->SetNavigator(this);
        FGrid->FreeNotification(this);
    }
    EnableButtons();
}

void TChartGridNavigator::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomRirNavigator::Notification(AComponent, Operation);
    // A grid that is being destroyed needs no unhooking: the pointer is dropped, and EnableButtons
    // then disables every button through the null-grid branch.
    if (Operation == opRemove && AComponent == FGrid) {
        FGrid = nullptr;
        EnableButtons();
    }
}

void TChartGridNavigator::EnableButtons()
{
    if (FGrid)
        EnableButtonsAt(FGrid->Col(), FGrid->Row());
    else
        EnableButtonsAt(0, 0);
}

// Only ARow is used. Taking the row as an argument lets the select hook pass the row it reports
// instead of FGrid->Row().
void TChartGridNavigator::EnableButtonsAt(int ACol, int ARow)
{
    (void)ACol;
    auto enable = [this](TRirNavigateBtn b, bool on) {
        if (Buttons[b])
            Buttons[b]->SetEnabled(on);
    };
    if (!FGrid) {
        for (int b = 0; b < RirNavigateBtnCount; ++b)
            enable(static_cast<TRirNavigateBtn>(b), false);
        return;
    }
    // With RowCount 5, last is 4: on row 4 Next and Last are off; on the row equal to FirstRowNum,
    // First and Prior are off.
    const int last = FGrid->RowCount() - 1;
    enable(nbFirst, ARow > FGrid->FirstRowNum());
    enable(nbPrior, ARow > FGrid->FirstRowNum());
    enable(nbNext, ARow < last);
    enable(nbLast, ARow < last);
    const bool editing = FGrid->EditorMode();
    // canEdit holds when the editing option is on, the editor is closed and the chart has a
    // series, or whenever the grid has a series of its own.
    const bool chartHasSeries = FGrid->Chart() && FGrid->Chart()->SeriesCount() > 0;
    const bool canEdit
        = (FGrid->Options().Contains(goEditing) && !editing && chartHasSeries) || FGrid->Series();
    // A grid series shown as a matrix has no point rows to insert or delete.
    const bool canInsert = canEdit && !FGrid->Is3DLayout();
    enable(nbInsert, canInsert);
    // Delete also needs more than one row and at least one point.
    enable(nbDelete, FGrid->RowCount() > 1 && canInsert && FGrid->HasPoints());
    enable(nbEdit, canEdit);
    // Post and Cancel are only offered while the in-cell editor is open.
    enable(nbPost, editing);
    enable(nbCancel, editing);
}

void TChartGridNavigator::BtnClick(TRirNavigateBtn Index)
{
    if (FGrid) {
        // Each move checks the bound first, so a click at an edge leaves the row untouched.
        const int r = FGrid->Row();
        const int last = FGrid->RowCount() - 1;
        switch (Index) {
        case nbFirst:
            if (r != FGrid->FirstRowNum())
                FGrid->SetRow(FGrid->FirstRowNum());
            break;
        case nbPrior:
            if (r > FGrid->FirstRowNum())
                FGrid->SetRow(r - 1);
            break;
        case nbNext:
            if (r < last)
                FGrid->SetRow(r + 1);
            break;
        case nbLast:
            if (r != last)
                FGrid->SetRow(last);
            break;
        case nbInsert: FGrid->Insert(); break;
        case nbDelete: FGrid->Delete(); break;
        // The grid is focused first when it can be, so the editor opens in a focused control.
        case nbEdit:
            if (FGrid->CanFocus())
                FGrid->SetFocus();
            FGrid->StartEditing();
            break;
        case nbPost: FGrid->StopEditing(false); break;
        case nbCancel: FGrid->StopEditing(true); break;
        }
    }
    // The base click runs after the grid action, and also when no grid is bound.
    TCustomRirNavigator::BtnClick(Index);
}

void InitializeRirChartGrid()
{
    RegisterClassesOf<TChartGrid, TChartGridNavigator>();
}

void FinalizeRirChartGrid()
{
    UnRegisterClass(TChartGrid::StaticClass());
    UnRegisterClass(TChartGridNavigator::StaticClass());
}
