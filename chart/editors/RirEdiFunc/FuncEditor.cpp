/*
 * Builds the Function page of a series from three parts: a list of function classes, the source
 * series, and an Options tab that embeds the class's own option form. Sources are picked either in
 * a single combo with a value list or in a two-list chooser. FormShow takes the series, listens to
 * its chart and shows the series as it is under FShowingSeries, so nothing is created; a later
 * change of row replaces the series' function at once. ApplyChanges checks every chosen source,
 * runs the options form's close query, then writes sources and function inside one series update.
 */
#include "chart/editors/RirEdiFunc.h"

#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/editors/RirSelectList.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"

#include <memory>

KELVANOR_PUBLISHED(TRirFuncEditor)
{
    p.Method("FormShow", &TRirFuncEditor::FormShow);
    p.Method("FormDestroy", &TRirFuncEditor::FormDestroy);
    p.Method("CBSourcesChange", &TRirFuncEditor::CBSourcesChange);
    p.Method("CBSingleChange", &TRirFuncEditor::CBSingleChange);
    p.Method("CBValuesChange", &TRirFuncEditor::CBValuesChange);
    p.Method("BNoneClick", &TRirFuncEditor::BNoneClick);
    p.Method("Timer1Timer", &TRirFuncEditor::Timer1Timer);
}

namespace {

// What the page needs to know of a function class, read from a passing instance.
struct TFunctionTraits {
    // Class name of the function's option form; empty means the page shows no Options tab.
    AnsiString EditorClass;
    // When set, the source tab is hidden and the Options tab is shown and made active instead.
    bool NoSource = false;
    // For a function that needs a source, this shows the single-source panel instead of the
    // two-list chooser.
    bool SingleSource = false;
    // Hides the value-list combo and its label.
    bool NoValueList = false;
};

// Creates a throwaway ownerless instance to read the flags, freed by the unique_ptr on return. A
// class whose instance is not a TRirFunction yields the defaults: no option form and every flag
// false.
TFunctionTraits TraitsOf(TClass AClass)
{
    TFunctionTraits traits;
    std::unique_ptr<TComponent> made(AClass->Create(nullptr));
    if (auto* function = dynamic_cast<TRirFunction*>(made.get())) {
        traits.EditorClass = function->GetEditorClass();
        traits.NoSource = function->WorksWithoutSource;
        traits.SingleSource = function->SingleSource;
        traits.NoValueList = function->NoValueListChoice;
    }
    return traits;
}

// Ends a series update on every way out of the block.
class TSeriesUpdate {
public:
    explicit TSeriesUpdate(TChartSeries* ASeries)
        : FSeries(ASeries)
    {
        FSeries->BeginUpdate();
    }
    ~TSeriesUpdate() { FSeries->EndUpdate(); }
    TSeriesUpdate(const TSeriesUpdate&) = delete;
    TSeriesUpdate& operator=(const TSeriesUpdate&) = delete;

private:
    TChartSeries* FSeries;
};

} // namespace

TRirFuncEditor::TRirFuncEditor(TComponent* Owner)
    : TBaseSourceEditor(Owner, false)
{
    EnsurePeer();
    ReadFormResource(this, "TRirFuncEditor");
    BindControls();
    PageControl1 = FindChild<TPageControl>(this, "PageControl1");
    TabSource = FindChild<TTabSheet>(this, "TabSource");
    TabOptions = FindChild<TTabSheet>(this, "TabOptions");
    PanSingle = FindChild<TPanel>(this, "PanSingle");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBSingle = FindChild<TComboFlat>(this, "CBSingle");
    LValues = FindChild<TLabel>(this, "LValues");
    CBValues = FindChild<TComboFlat>(this, "CBValues");
    BNone = FindChild<TButton>(this, "BNone");
    Timer1 = FindChild<TTimer>(this, "Timer1");

    TStrings* items = CBSources->Items();
    // The first row's object is null and stands for no function; each following row holds a
    // function class of a registered type that has no series class.
    items->AddObject(RirMsg_FunctionNone, nullptr);
    if (RirSeriesTypes)
        for (int t = 0; t < RirSeriesTypes->Count(); ++t) {
            TRirSeriesType* type = RirSeriesTypes->Get(t);
            if (!type->FunctionClass || type->SeriesClass)
                continue;
            // Several types can share a function class; only the first is listed, so IndexOfObject
            // on a class finds at most one row.
            if (items->IndexOfObject(ClassAsObject(type->FunctionClass)) != -1)
                continue;
            AnsiString text = type->Description ? *type->Description : type->FunctionClass->ClassName();
            // Line separators in a description become spaces so that the text fits on one combo
            // row.
            for (int i = 1; i <= text.Length(); ++i)
                if (text[i] == RirLineSeparator)
                    text[i] = ' ';
            items->AddObject(text, ClassAsObject(type->FunctionClass));
        }
    CBSources->ItemsChanged();
}

TRirFuncEditor::~TRirFuncEditor()
{
    // FDestroying makes RirEvent ignore events that arrive while the page leaves the chart and is
    // freed.
    FDestroying = true;
    Listen(nullptr);
    if (TheSeries)
        TheSeries->RemoveFreeNotification(this);
}

void TRirFuncEditor::FormDestroy(TObject*)
{
    FDestroying = true;
    Listen(nullptr);
}

void TRirFuncEditor::Listen(TCustomAxisPanel* AChart)
{
    RelinkChartListener(this, FListenedChart, AChart);
}

// Clears every pointer to a component being freed (the chart listened to, the series, the options
// form and the source chooser), so later handlers do not use it.
void TRirFuncEditor::Notification(TComponent* AComponent, TOperation Operation)
{
    TBaseSourceEditor::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FListenedChart)
        FListenedChart = nullptr;
    if (AComponent == TheSeries)
        TheSeries = nullptr;
    if (AComponent == IOptions)
        IOptions = nullptr;
    if (AComponent == ISources)
        ISources = nullptr;
}

TClass TRirFuncEditor::FunctionClass() const
{
    // The row's object holds the class; the first row holds null, so both "no function" and "no
    // row" give null.
    const int row = CBSources->ItemIndex();
    if (row < 0)
        return nullptr;
    return ObjectAsClass(CBSources->Items()->Objects(row));
}

void TRirFuncEditor::FormShow(TObject* Sender)
{
    // The free notification moves from the previous series to the one the base FormShow takes from
    // the tag object, so Notification clears TheSeries if that series is freed.
    if (TheSeries)
        TheSeries->RemoveFreeNotification(this);
    TBaseSourceEditor::FormShow(Sender);
    if (TheSeries)
        TheSeries->FreeNotification(this);
    PageControl1->SetActivePage(TabSource);
    Listen(TheSeries ? TheSeries->ParentChart() : nullptr);

    // The source chooser is built on the first show only and kept afterwards; its change event
    // goes to CBSourcesChange like a change of class.
    if (!ISources) {
        ISources = new TSelectListForm(this);
        ISources->AfterConstruction();
        ISources->FromList->SetHeight(ISources->FromList->Height() - 5);
        ISources->ToList->SetHeight(ISources->ToList->Height() - 5);
        ISources->SetHeight(ISources->Height() - 8);
        ISources->SetAlign(alClient);
        ISources->OnChange = [this](TObject* S) { CBSourcesChange(S); };
        AddFormTo(ISources, TabSource, TheSeries);
        RirTranslateControl(ISources);
    }

    if (TheSeries) {
        FShowingSeries = true;
        FillSeries();
        int row = 0;
        if (TRirFunction* function = TheSeries->SeriesFunction()) {
            // A function class missing from the list gives row -1, which means no selection.
            row = CBSources->Items()->IndexOfObject(ClassAsObject(function->ClassType()));
        } else {
            row = CBSources->Items()->IndexOfObject(nullptr);
        }
        CBSources->SetItemIndex(row);
        try {
            CBSourcesChange(CBSources);
        } catch (...) {
            FShowingSeries = false;
            throw;
        }
        FShowingSeries = false;
        // The page opens with Apply enabled only for a series that has neither a function nor a
        // data source, although CBSourcesChange enabled it unconditionally.
        BApply->SetEnabled(!TheSeries->SeriesFunction() && !TheSeries->GetDataSource());
    }
    ISources->EnableButtons();
}

// Offers every series in the edited series' owner that the chart accepts as its source and that is
// neither being destroyed nor FLeaving. Current sources go to the chooser's right list and are
// removed from its left one. Without a chart or an owner, only the right list is filled. In single
// mode it then selects the current source and its value list.
void TRirFuncEditor::FillSeries()
{
    CBSingle->Clear();
    if (ISources)
        ISources->FromList->Clear();
    if (ISources)
        ISources->ToList->Clear();
    if (!TheSeries)
        return;
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    TComponent* owner = TheSeries->Owner();
    TDataSourcesList* sources = TheSeries->DataSources();
    if (chart && owner)
        for (int t = 0; t < owner->ComponentCount(); ++t) {
            auto* series = dynamic_cast<TChartSeries*>(owner->Components(t));
            if (!series || series == FLeaving || series->ComponentState().Contains(csDestroying)
                || !chart->IsValidDataSource(TheSeries, series))
                continue;
            const AnsiString text = SeriesTitleOrName(series);
            CBSingle->Items()->AddObject(text, series);
            if (ISources && sources->IndexOf(series) == -1)
                ISources->FromList->Items()->AddObject(text, series);
        }
    CBSingle->ItemsChanged();
    if (ISources) {
        for (int t = 0; t < sources->Count(); ++t)
            if (auto* series = dynamic_cast<TChartSeries*>(sources->Get(t))) {
                ISources->ToList->Items()->AddObject(SeriesTitleOrName(series), series);
                const int index = ISources->FromList->Items()->IndexOfObject(series);
                if (index != -1)
                    ISources->FromList->Items()->Delete(index);
            }
        ISources->FromList->ItemsChanged();
        ISources->ToList->ItemsChanged();
    }
    if (!PanSingle->Visible())
        return;
    auto* source = dynamic_cast<TChartSeries*>(TheSeries->GetDataSource());
    if (!source) {
        CBSingle->SetItemIndex(-1);
        return;
    }
    const int row = CBSingle->Items()->IndexOfObject(source);
    // The value lists are refilled only when the selected source changes.
    if (row != CBSingle->ItemIndex()) {
        CBSingle->SetItemIndex(row);
        FillValues();
    }
    const AnsiString valueSource = TheSeries->MandatoryValues()->GetValueSource();
    // An empty value source selects the first listed value list; a name that is no longer offered
    // gives -1, no selection.
    const int valueRow = valueSource.IsEmpty() ? 0 : CBValues->Items()->IndexOf(valueSource);
    CBValues->SetItemIndex(valueRow);
}

// Lists the value lists from index 1 on, skipping the first, and selects the first one listed.
// With no source selected, the combo and the None button are disabled and left empty.
void TRirFuncEditor::FillValues()
{
    CBValues->Clear();
    const int row = CBSingle->ItemIndex();
    auto* series = row >= 0 ? dynamic_cast<TChartSeries*>(CBSingle->Items()->Objects(row)) : nullptr;
    CBValues->SetEnabled(series != nullptr);
    BNone->SetEnabled(series != nullptr);
    if (!series)
        return;
    for (int t = 1; t < series->ValueLists().Count(); ++t)
        CBValues->Items()->Add(series->ValueLists()[t]->GetName());
    CBValues->ItemsChanged();
    CBValues->SetItemIndex(0);
}

void TRirFuncEditor::CBSourcesChange(TObject*)
{
    BApply->SetEnabled(true);
    const TClass cls = FunctionClass();
    TabOptions->SetTabVisible(cls != nullptr);
    // Showing the series as it is creates nothing: an unlisted function class must survive.
    if (!FShowingSeries)
        TryCreateNewFunction();
    // A temporary instance tells which panels and tabs the class needs. TryCreateNewFunction has
    // already run, so the options form below is tagged with the series' new function.
    if (cls) {
        const TFunctionTraits traits = TraitsOf(cls);
        PanSingle->SetVisible(!traits.NoSource && traits.SingleSource);
        LValues->SetVisible(!traits.NoValueList);
        CBValues->SetVisible(!traits.NoValueList);
        TRirFunction* function = TheSeries ? TheSeries->SeriesFunction() : nullptr;
        if (!traits.EditorClass.IsEmpty()) {
            // The form lives while the function stays the same; edits not yet applied survive
            // a change of the sources.
            const bool sameForm = IOptions && RirTagObject(IOptions) == function && function
                && IOptions->ClassNameIs(traits.EditorClass);
            // Otherwise the old form is freed and a form of the named class is created, owned by
            // this page and embedded with the function as its tag object; a name that is not
            // registered leaves no form.
            if (!sameForm) {
                delete IOptions;
                IOptions = nullptr;
                if (TClass formClass = GetClass(traits.EditorClass)) {
                    auto* form = dynamic_cast<TForm*>(formClass->Create(this));
                    if (form) {
                        form->AfterConstruction();
                        IOptions = form;
                        IOptions->FreeNotification(this);
                        RirTranslateControl(IOptions);
                        IOptions->SetAlign(alClient);
                        AddFormTo(IOptions, TabOptions, function);
                    }
                }
            }
        } else {
            delete IOptions;
            IOptions = nullptr;
            TabOptions->SetTabVisible(false);
        }
        // A function that needs no source is edited only in the Options tab, which becomes the
        // active page.
        if (traits.NoSource) {
            TabOptions->SetTabVisible(true);
            PageControl1->SetActivePage(TabOptions);
            TabSource->SetTabVisible(false);
        } else {
            TabSource->SetTabVisible(true);
        }
        // When the options form has something to show, the timer reselects the Options tab later,
        // when it fires.
        if ((traits.NoSource || (TheSeries && TheSeries->GetDataSource())) && IOptions)
            Timer1->SetEnabled(true);
    } else {
        // With no function, the options form is freed and the source tab is the only page left.
        delete IOptions;
        IOptions = nullptr;
        TabSource->SetTabVisible(true);
        PageControl1->SetActivePage(TabSource);
        PanSingle->SetVisible(false);
    }
    if (ISources)
        ISources->SetVisible(!PanSingle->Visible());
    if (PanSingle->Visible())
        FillSeries();
}

void TRirFuncEditor::Timer1Timer(TObject*)
{
    // The timer fires once because it stops itself. Clearing the active page before setting
    // TabOptions makes the tab activate anew even if it was already active.
    Timer1->SetEnabled(false);
    PageControl1->SetActivePage(nullptr);
    PageControl1->SetActivePage(TabOptions);
}

// Does nothing without a series. A function already of the selected class is kept as it is;
// otherwise it is removed and, for a class row, a new one is created, which disables Apply.
void TRirFuncEditor::TryCreateNewFunction()
{
    if (!TheSeries)
        return;
    const TClass cls = FunctionClass();
    if (!cls) {
        TheSeries->SetFunction(nullptr);
        return;
    }
    TRirFunction* current = TheSeries->SeriesFunction();
    if (current && current->ClassType() == cls)
        return;
    TheSeries->SetFunction(nullptr);
    CreateNewRirFunction(TheSeries, cls);
    BApply->SetEnabled(false);
}

void TRirFuncEditor::CBSingleChange(TObject*)
{
    BApply->SetEnabled(true);
    FillValues();
}

void TRirFuncEditor::BNoneClick(TObject*)
{
    // Clears the single source; CBSingleChange then empties the value list and disables it along
    // with this button.
    CBSingle->SetItemIndex(-1);
    CBSingleChange(CBSingle);
}

void TRirFuncEditor::CBValuesChange(TObject*)
{
    BApply->SetEnabled(true);
}

// In single mode this is the combo's selection, at most one series; otherwise it is every series
// in the chooser's right list, in list order.
std::vector<TChartSeries*> TRirFuncEditor::ChosenSources() const
{
    std::vector<TChartSeries*> chosen;
    if (PanSingle->Visible()) {
        const int row = CBSingle->ItemIndex();
        if (row >= 0)
            if (auto* series = dynamic_cast<TChartSeries*>(CBSingle->Items()->Objects(row)))
                chosen.push_back(series);
    } else if (ISources) {
        TStrings* items = ISources->ToList->Items();
        for (int t = 0; t < items->Count(); ++t)
            if (auto* series = dynamic_cast<TChartSeries*>(items->Objects(t)))
                chosen.push_back(series);
    }
    return chosen;
}

// Returns false without a series or when the options form refuses to close; a refused source
// throws before anything changes.
bool TRirFuncEditor::ApplyChanges()
{
    if (!TheSeries)
        return false;
    const std::vector<TChartSeries*> chosen = ChosenSources();
    // Every source is checked before anything changes, so that a refused one leaves the series,
    // its sources and its function as they were.
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    for (TChartSeries* source : chosen) {
        if (!chart || !chart->IsValidDataSource(TheSeries, source))
            throw ChartException(Format(RirMsg_SeriesInvDataSource, source->Name()));
        TheSeries->CheckOtherSeries(source);
    }

    // The options form's close query is its apply step: function option forms write their settings
    // there and may create the function, which TryCreateNewFunction below then keeps because its
    // class matches.
    if (IOptions && IOptions->OnCloseQuery) {
        bool canClose = true;
        IOptions->OnCloseQuery(IOptions, canClose);
        if (!canClose)
            return false;
    }

    {
        TSeriesUpdate update(TheSeries);
        if (PanSingle->Visible()) {
            // Single mode sets one source and the value list to read from it; with no source
            // chosen, the value source is cleared too.
            TheSeries->SetDataSource(chosen.empty() ? nullptr : chosen.front());
            const int row = CBValues->ItemIndex();
            TheSeries->MandatoryValues()->SetValueSource(
                chosen.empty() || row < 0 ? AnsiString() : CBValues->Items()->Strings(row));
        } else if (!chosen.empty()) {
            TheSeries->DataSources()->Clear();
            for (TChartSeries* source : chosen)
                TheSeries->DataSources()->Add(source);
        } else {
            // Multiple mode with nothing chosen drops every source.
            TheSeries->SetDataSource(nullptr);
        }
        TryCreateNewFunction();
    }
    // Runs after the update block has ended, once the sources and function are both in place.
    TheSeries->CheckDataSource();
    return true;
}

void TRirFuncEditor::RirEvent(TRirEvent* Event)
{
    // Reacts only to series being added, removed or swapped, and not while the page is being
    // destroyed; an event about the edited series disables Apply without refilling the lists.
    if (FDestroying || ComponentState().Contains(csDestroying))
        return;
    auto* event = dynamic_cast<TRirSeriesEvent*>(Event);
    if (!event)
        return;
    if (event->Event != seAdd && event->Event != seRemove && event->Event != seSwap)
        return;
    if (event->Series == TheSeries) {
        BApply->SetEnabled(false);
        return;
    }
    // A series on its way out is offered no longer.
    FLeaving = event->Event == seRemove ? dynamic_cast<TChartSeries*>(event->Series) : nullptr;
    // FLeaving is set only for this refill, so a removed series that its owner still lists is left
    // out.
    FillSeries();
    FLeaving = nullptr;
    if (ISources)
        ISources->EnableButtons();
}
