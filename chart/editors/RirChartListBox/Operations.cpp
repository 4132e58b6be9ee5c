// What the series list box does to the chart: reorder, delete, rename, change type, add and clone.

#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/RirConst.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <vector>

namespace {

// The series of the selected rows (with multiple selection) or of the current row.
std::vector<TChartSeries*> ChosenSeries(const TChartListBox* list)
{
    std::vector<TChartSeries*> result;
    if (list->MultiSelect()) {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Selected(i))
                if (TChartSeries* series = list->GetSeries(i))
                    result.push_back(series);
    } else if (TChartSeries* series = list->SelectedSeries()) {
        result.push_back(series);
    }
    return result;
}

// With multiple selection: no row selected.
void Deselect(TChartListBox* list)
{
    if (list->MultiSelect())
        for (int i = 0; i < list->Count(); ++i)
            list->SetSelected(i, false);
}

TForm* ParentFormOf(TControl* control)
{
    for (TControl* c = control->Parent(); c; c = c->Parent())
        if (auto* form = dynamic_cast<TForm*>(c))
            return form;
    return nullptr;
}

} // namespace

void TChartListBox::SwapSeries(int A, int B)
{
    if (A < 0 || B < 0 || A >= Count() || B >= Count() || A == B)
        return;
    TChartSeries* seriesA = GetSeries(A);
    TChartSeries* seriesB = GetSeries(B);
    Items()->Exchange(A, B);
    if (FOtherItems && A < FOtherItems->Count() && B < FOtherItems->Count())
        FOtherItems->Exchange(A, B);
    if (FChart) {
        // Rows and chart positions differ when the chart holds series the list leaves out: the two
        // series swap places wherever they stand in the chart.
        if (seriesA && seriesB)
            FChart->ExchangeSeries(seriesA, seriesB);
        OnChangeOrder(this, GetSeries(A), GetSeries(B));
    }
    if (TForm* form = ParentFormOf(this); form && CanFocus())
        form->SetActiveControl(this);
    SetItemIndex(B);
    DoRefresh();
    RefreshDesigner();
}

void TChartListBox::MoveCurrentUp()
{
    const int row = ItemIndex();
    if (row > 0)
        SwapSeries(row, row - 1);
}

void TChartListBox::MoveCurrentDown()
{
    const int row = ItemIndex();
    if (row != -1 && row < Count() - 1)
        SwapSeries(row, row + 1);
}

bool TChartListBox::DeleteSeries()
{
    if (!AnySelected())
        return false;
    std::vector<TChartSeries*> doomed = ChosenSeries(this);
    if (doomed.empty())
        return false;
    if (FAskDelete) {
        const AnsiString what
            = MultiSelect() && SelCount() > 1 ? RirMsg_SelectedSeries : RowText(doomed.front());
        if (!RirYesNoDelete(what, this))
            return false;
    }
    // Collected first: each series leaves the rows as it goes, which moves the others up.
    for (TChartSeries* series : doomed) {
        // One that went with an earlier one (a dependant freed by it) is no longer listed.
        if (Items()->IndexOfObject(series) == -1 && !(FChart && FChart->SeriesList()->IndexOf(series) != -1))
            continue;
        delete series;
    }
    if (Count() > 0) {
        Deselect(this);
        SelectSeries(0);
    }
    DoRefresh();
    RefreshDesigner();
    return true;
}

void TChartListBox::CloneSeries()
{
    TChartSeries* series = SelectedSeries();
    if (!series)
        return;
    CloneChartSeries(series);
    RefreshDesigner();
}

bool TChartListBox::RenameSeries()
{
    const int row = ItemIndex();
    TChartSeries* series = GetSeries(row);
    if (!series)
        return false;
    const AnsiString before = Items()->Get(row);
    AnsiString answer = FNames ? series->Name() : SeriesTitleOrName(series);
    if (InputQuery(RirMsg_ChangeSeriesTitle, RirMsg_NewSeriesTitle, answer) && !answer.IsEmpty()) {
        if (FNames) {
            series->SetName(answer);
            Items()->Put(row, answer);
            if (FOtherItems && row < FOtherItems->Count())
                FOtherItems->Put(row, answer);
        } else {
            series->SetTitle(answer == series->Name() ? AnsiString() : answer);
        }
    }
    const int now = Items()->IndexOfObject(series);
    if (now != -1)
        SelectSeries(now);
    return now != -1 && Items()->Get(now) != before;
}

void TChartListBox::ChangeTypeSeries(TObject*)
{
    if (!SelectedSeries() || !FChart || !RirChangeGalleryProc)
        return;
    std::vector<TChartSeries*> chosen = ChosenSeries(this);
    if (chosen.empty())
        return;
    // The first goes through the gallery; a cancel there leaves every series as it was.
    const TClass newClass = RirChangeGalleryProc(Owner(), chosen.front());
    if (!newClass)
        return;
    for (size_t i = 1; i < chosen.size(); ++i)
        ChangeSeriesType(chosen[i], newClass);
    Deselect(this);
    for (TChartSeries* series : chosen) {
        const int row = Items()->IndexOfObject(series);
        if (row != -1)
            SelectSeries(row);
    }
    DoRefresh();
    RefreshDesigner();
}

TChartSeries* TChartListBox::AddSeriesGallery()
{
    if (!RirAddGalleryProc)
        return nullptr;
    TChartSeries* series = RirAddGalleryProc(Owner(), FChart, SelectedSeries());
    if (series) {
        Deselect(this);
        const int row = Items()->IndexOfObject(series);
        if (row != -1)
            SelectSeries(row);
        DoRefresh();
        RefreshDesigner();
    }
    return series;
}
