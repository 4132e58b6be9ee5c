/*
 * Runs the "Data Source" tab of the series page. The style combo has three fixed rows, Manual,
 * Random and Function, followed by one row for each registered source class available to the
 * chart; FStyleClasses holds the class of each row at the same index. SetTabDataSource picks the
 * row that describes the series, and CBDataSourcestyleChange rewires the series when the user
 * picks another row. Both end in CreateDataSourceForm, which shows the grid, the sample controls
 * or an embedded editor form for the row. FStyleRow remembers the row the controls were built for,
 * so that a vetoed change can be undone.
 */
#include "chart/editors/RirEdiSeri.h"

#include "chart/editors/RirChartGrid.h"
#include "chart/editors/RirEdiFunc.h"

#include <algorithm>
#include <memory>

namespace {
// Rows of CBDataSourcestyle before the registered source classes.
constexpr int RowManual = 0;
constexpr int RowRandom = 1;
constexpr int RowFunction = 2;
constexpr int FixedStyleRows = 3;

// A short-lived source of the class, to ask what the class says of itself.
std::unique_ptr<TRirSeriesSource> SourceOf(TClass SourceClass)
{
    if (!SourceClass)
        return nullptr;
    return std::unique_ptr<TRirSeriesSource>(dynamic_cast<TRirSeriesSource*>(SourceClass->Create(nullptr)));
}
} // namespace

TClass TFormRirSeries::StyleRowClass(int Row) const
{
    // Any row outside the vector, including -1, gives null.
    return Row >= 0 && Row < static_cast<int>(FStyleClasses.size())
        ? FStyleClasses[static_cast<std::size_t>(Row)]
        : nullptr;
}

void TFormRirSeries::RebuildDataSourceRows()
{
    TStrings* items = CBDataSourcestyle->Items();
    items->BeginUpdate();
    // Only the rows after the three fixed ones are rebuilt; the fixed rows and their classes are
    // kept.
    while (items->Count() > FixedStyleRows)
        items->Delete(items->Count() - 1);
    // Cuts FStyleClasses back to the three fixed rows, keeping it aligned with the combo's items.
    FStyleClasses.resize(FixedStyleRows);
    TCustomAxisPanel* chart = TheSeries ? TheSeries->ParentChart() : nullptr;
    for (TClass sourceClass : RirSources()) {
        bool listed = false;
        for (TClass c : FStyleClasses)
            listed = listed || c == sourceClass;
        std::unique_ptr<TRirSeriesSource> source = SourceOf(sourceClass);
        // Each class is listed once, and only when it yields a source that reports itself
        // available for the series' chart; with no series, a null class and a null chart are
        // passed. Example: with registered classes A, B, A and B unavailable, the rows become
        // Manual, Random, Function, A.
        if (listed || !source || !source->Available(chart ? chart->ClassType() : nullptr, chart))
            continue;
        items->Add(source->Description());
        FStyleClasses.push_back(sourceClass);
    }
    items->EndUpdate();
}

void TFormRirSeries::SetTabDataSource()
{
    if (!TheSeries)
        return;
    TChartSeries* s = TheSeries;
    const int old = CBDataSourcestyle->ItemIndex();
    int row = RowManual;
    TComponent* source = s->GetDataSource();
    // The tests run in this order. A function wins. With no source, the row is Random when the
    // series has points that were not entered by hand, otherwise Manual. A source that is itself a
    // series counts as Function. Otherwise the first source row that claims the series is chosen,
    // and a source that no row claims leaves Manual. Example: 10 points, no source and ManualData
    // false give Random.
    if (s->SeriesFunction())
        row = RowFunction;
    else if (!source)
        row = s->Count() > 0 && !s->ManualData ? RowRandom : RowManual;
    else if (dynamic_cast<TChartSeries*>(source))
        row = RowFunction;
    else
        for (int r = FixedStyleRows; r < CBDataSourcestyle->Items()->Count(); ++r) {
            std::unique_ptr<TRirSeriesSource> probe = SourceOf(StyleRowClass(r));
            if (probe && probe->HasSeries(s)) {
                row = r;
                break;
            }
        }
    CBDataSourcestyle->SetItemIndex(row);
    // The editor is rebuilt only when the row differs from the one shown before or from the one
    // the controls were built for.
    if (row != old || row != FStyleRow)
        CreateDataSourceForm();
}

void TFormRirSeries::CBDataSourcestyleChange(TObject*)
{
    if (!TheSeries)
        return;
    if (DataSourceForm && !DataSourceForm->CloseQuery()) {
        // The open source page keeps its changes: the style stays.
        CBDataSourcestyle->SetItemIndex(FStyleRow);
        return;
    }
    if (auto* sourceForm = dynamic_cast<TBaseSourceEditor*>(DataSourceForm); sourceForm && sourceForm->BApply)
        sourceForm->BApply->SetEnabled(false);
    const int row = CBDataSourcestyle->ItemIndex();
    if (row == RowManual || row == RowRandom) {
        TChartSeries* s = TheSeries;
        TComponent* source = s->GetDataSource();
        auto* own = dynamic_cast<TRirSeriesSource*>(source);
        s->SetDataSource(nullptr);
        // The old source is freed only when the series owns it; a source owned elsewhere is only
        // detached.
        if (own && own->Owner() == s)
            delete own;
        s->Clear();
        s->SetFunction(nullptr);
        // ManualData makes SetTabDataSource pick Manual later, even when the series holds points;
        // choosing Random leaves the flag as it was.
        if (row == RowManual)
            s->ManualData = true;
    }
    CreateDataSourceForm();
}

void TFormRirSeries::DestroyDataSourceForm()
{
    // A form whose close query refuses is kept. Otherwise the pointer is cleared and the free
    // notification removed before the delete.
    if (DataSourceForm && DataSourceForm->CloseQuery()) {
        TForm* form = DataSourceForm;
        DataSourceForm = nullptr;
        form->RemoveFreeNotification(this);
        delete form;
    }
}

void TFormRirSeries::CreateDataSourceForm()
{
    DestroyDataSourceForm();
    // The old form refused to close, so it, FStyleRow and the controls all stay as they are.
    if (DataSourceForm)
        return;
    const int row = CBDataSourcestyle->ItemIndex();
    FStyleRow = row;
    // Everything specific to a row is hidden first; each branch below shows only what its own row
    // needs.
    ShowControls(false, {NewDataButton, EditDataButton, DeleteDataButton, ChartGrid1, ChartGridNavigator1});
    TChartSeries* s = TheSeries;
    if (row == RowManual && s) {
        ChartGrid1->SetSeries(s);
        ShowControls(true, {ChartGrid1, ChartGridNavigator1});
    } else
        ChartGrid1->SetSeries(nullptr);
    Panel4->Hide();
    if (row == RowRandom && s) {
        Panel4->Show();
        // A SampleCount of 0 means the default count, shown here as NumSampleValues.
        const int count = s->SampleCount != 0 ? s->SampleCount : s->NumSampleValues();
        // FFilling keeps ESamplesChange from writing the shown count back into the series.
        FFilling = true;
        ESamples->SetText(IntToStr(count));
        FFilling = false;
        CheckCBSamples();
    }
    TClass formClass = nullptr;
    // The Manual and Random rows have no form; the Function row uses the class kept for it, and
    // source rows use the editor class their source names.
    if (row == RowFunction)
        formClass = StyleRowClass(RowFunction);
    else if (row >= FixedStyleRows)
        if (std::unique_ptr<TRirSeriesSource> probe = SourceOf(StyleRowClass(row))) {
            // The buttons have nothing to run for a source class that offers no new sources.
            ShowControls(probe->HasNew(), {NewDataButton, EditDataButton, DeleteDataButton});
            formClass = probe->Editor();
        }
    if (!formClass || !s)
        return;
    TForm* form = RirCreateEditorForm(formClass, this);
    if (!form)
        return;
    DataSourceForm = form;
    // Registers for the form's free notification, which DestroyDataSourceForm removes before its
    // own delete.
    form->FreeNotification(this);
    form->SetAlign(alClient);
    AddFormTo(form, Panel2, s);
    RirTranslateControl(form);
    // The timer shows the tab afresh once the form is in place.
    Timer1->SetEnabled(true);
}

void TFormRirSeries::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    // Showing the tab afresh lays out the form embedded in it.
    PageSeries->SetActivePage(nullptr);
    PageSeries->SetActivePage(TabDataSource);
}

void TFormRirSeries::CheckCBSamples()
{
    if (!TheSeries)
        return;
    const int count = TheSeries->SampleCount;
    // Example: with NumSampleValues at 25, a count of 0 or 25 ticks the box and disables it, so it
    // cannot be cleared by hand; a count of 40 clears the box and enables it.
    const bool isDefault = count == 0 || count == TheSeries->NumSampleValues();
    FFilling = true;
    CBSamplesDefault->SetChecked(isDefault);
    FFilling = false;
    CBSamplesDefault->SetEnabled(!isDefault);
}

void TFormRirSeries::ESamplesChange(TObject*)
{
    if (!CanModifySeries())
        return;
    // Text that is not a number, or is negative, gives 0, the default count. The new count reaches
    // the points only through BApplyRandom.
    TheSeries->SampleCount = std::max(0, StrToIntDef(ESamples->Text().Trim(), 0));
    CheckCBSamples();
    BApplyRandom->SetEnabled(true);
}

void TFormRirSeries::CBSamplesDefaultClick(TObject*)
{
    if (!CanModifySeries() || !CBSamplesDefault->Checked())
        return;
    // Only ticking the box acts: the series' default count is written into the field.
    ESamples->SetText(IntToStr(TheSeries->NumSampleValues()));
    CBSamplesDefault->SetEnabled(false);
}

void TFormRirSeries::BApplyRandomClick(TObject*)
{
    if (!TheSeries)
        return;
    TheSeries->FillSampleValues(TheSeries->SampleCount);
    BApplyRandom->SetEnabled(false);
}

void TFormRirSeries::Button3Click(TObject*)
{
    if (!TheSeries)
        return;
    TheSeries->Clear();
    // Choosing Manual through the change handler also detaches the source, drops the function and
    // sets ManualData, unless the open source form refuses to close.
    CBDataSourcestyle->SetItemIndex(RowManual);
    CBDataSourcestyleChange(this);
}

// The registered source classes of this build ask for no buttons of their own.
void TFormRirSeries::NewDataButtonClick(TObject*)
{
}
void TFormRirSeries::EditDataButtonClick(TObject*)
{
}
void TFormRirSeries::DeleteDataButtonClick(TObject*)
{
}
