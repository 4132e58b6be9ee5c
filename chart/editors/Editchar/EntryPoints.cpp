/*
 * Opens the chart editor dialog on a whole chart or one of its parts and frees it once it closes.
 * Each entry finds the owning chart (through ChartOf for a part), builds the dialog with
 * CreateChartEditForm, marks the part or start tab on it and passes it to Run. A null chart, or a
 * part without a TCustomChart parent, opens nothing. The marks and data-source entries share
 * RunOnSeriesTab, which also turns the nested series pages before showing.
 */
#include "chart/editors/Editchar.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdit.h"
#include "chart/editors/RirEditCha.h"
#include "chart/engine/RirProcs.h"

#include <memory>

namespace {

// dynamic_cast yields null when the part's parent chart is not a TCustomChart, and a null part
// yields null too; callers treat both as nothing to edit.
template <class T> TCustomChart* ChartOf(T* Part)
{
    return Part ? dynamic_cast<TCustomChart*>(Part->ParentChart()) : nullptr;
}

// Shows the prepared dialog modally and frees it, also when an exception passes.
void Run(TChartEditForm* Form)
{
    std::unique_ptr<TChartEditForm> owned(Form);
    Form->ShowModal();
}

// The dialog opened on the series, its series page made and turned to the tab.
void RunOnSeriesTab(TChartSeries* ASeries, bool DataSource, bool SymbolsPage)
{
    TCustomChart* chart = ChartOf(ASeries);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    // Guards the dialog while the tab setup below may throw. It is released just before Run, which
    // takes over, so the dialog is never deleted twice.
    std::unique_ptr<TChartEditForm> owned(form);
    form->EditedSeries = ASeries;
    form->MainPage->SetActivePage(form->TabSeries);
    form->LBSeries->SetSelectedSeries(ASeries);
    // Runs after the main page and the series list point at ASeries; SeriesForm is then checked
    // because it may still be null.
    form->SetTabSeries();
    if (TFormRirSeries* page = form->SeriesForm) {
        page->PageSeries->SetActivePage(DataSource ? page->TabDataSource : page->TabMarks);
        page->PageSeriesChange(page->PageSeries);
        // The symbols sub-tab is only chosen on the marks page, so with DataSource it is ignored.
        if (!DataSource && SymbolsPage)
            page->PageControlMarks->SetActivePage(page->TabSymbol);
    }
    owned.release();
    Run(form);
}

} // namespace

TChartEditForm* CreateChartEditForm(TCustomChart* AChart)
{
    // The dialog is owned by Application. If chart setup, help or translation throws, it is
    // deleted and the exception passed on, so callers only ever get a ready dialog.
    auto* form = CreateForm<TChartEditForm>(Application);
    try {
        form->SetChart(AChart);
        form->CheckHelpFile();
        RirTranslateControl(form);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

void EditChart(TForm* AOwner, TCustomChart* AChart)
{
    EditChartPage(AOwner, AChart, cetMain);
}

void EditChartPage(TForm*, TCustomChart* AChart, int PageIndex)
{
    if (!AChart)
        return;
    TChartEditForm* form = CreateChartEditForm(AChart);
    // For example, EditChartLegend arrives here with cetLegend and EditChart with cetMain.
    form->StartTab = PageIndex;
    Run(form);
}

void EditChartLegend(TForm* AOwner, TCustomChart* AChart)
{
    EditChartPage(AOwner, AChart, cetLegend);
}

void EditChartTitle(TForm*, TChartTitle* ATitle)
{
    TCustomChart* chart = ChartOf(ATitle);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    form->EditedTitle = ATitle;
    form->StartTab = cetTitles;
    Run(form);
}

void EditChartWall(TForm*, TChartWall* AWall)
{
    TCustomChart* chart = ChartOf(AWall);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    form->EditedWall = AWall;
    form->StartTab = cetWalls;
    Run(form);
}

void EditChartAxis(TForm*, TChartAxis* Axis)
{
    TCustomChart* chart = ChartOf(Axis);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    form->EditedAxis = Axis;
    form->StartTab = cetAxis;
    Run(form);
}

void EditChartTool(TForm*, TRirCustomTool* ATool)
{
    TCustomChart* chart = ChartOf(ATool);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    // No StartTab is set, so the dialog opens on its default tab with only EditedTool filled in.
    form->EditedTool = ATool;
    Run(form);
}

void EditSeries(TForm*, TChartSeries* ASeries)
{
    TCustomChart* chart = ChartOf(ASeries);
    if (!chart)
        return;
    TChartEditForm* form = CreateChartEditForm(chart);
    form->EditedSeries = ASeries;
    Run(form);
}

void EditSeriesMarks(TForm*, TChartSeries* ASeries, bool SymbolsPage)
{
    RunOnSeriesTab(ASeries, false, SymbolsPage);
}

void EditSeriesDataSource(TForm*, TChartSeries* ASeries)
{
    RunOnSeriesTab(ASeries, true, false);
}

void EditDSSChart(TComponent*, TCustomChart* AChart)
{
    if (!AChart)
        return;
    TChartEditForm* form = CreateChartEditForm(AChart);
    form->DssMode = true;
    Run(form);
}

void EditChartPart(TForm* AOwner, TCustomChart* AChart, TChartClickedPart& Part)
{
    // The title cases read AChart directly, so AChart must not be null for them; the axis and
    // series cases find their chart through the clicked part instead.
    switch (Part.PartStyle) {
    case cpLegend: EditChartLegend(AOwner, AChart); break;
    case cpAxis: EditChartAxis(AOwner, Part.PartAxis); break;
    case cpSeries: EditSeries(AOwner, Part.PartSeries); break;
    case cpSeriesMarks: EditSeriesMarks(AOwner, Part.PartSeries, false); break;
    case cpTitle: EditChartTitle(AOwner, AChart->Title()); break;
    case cpFoot: EditChartTitle(AOwner, AChart->Foot()); break;
    case cpSubTitle: EditChartTitle(AOwner, AChart->SubTitle()); break;
    case cpSubFoot: EditChartTitle(AOwner, AChart->SubFoot()); break;
    default: EditChart(AOwner, AChart); break;
    }
}
