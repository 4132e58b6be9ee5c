// The registries of series types, functions and tools, and the helpers that create, clone and
// retype series.

#include "chart/engine/Chart.h"

#include "platform/rtl/SysUtils.h"

#include <vector>

KELVANOR_CLASS_IMPL(TRirSeriesType)
KELVANOR_CLASS_IMPL(TRirSeriesTypes)
KELVANOR_CLASS_IMPL(TRirToolTypes)

TRirSeriesTypes* RirSeriesTypes = nullptr;
TRirToolTypes* RirToolTypes = nullptr;

// ---------------------------------------------------------------------------------------------------
// Series types

TRirSeriesTypes::~TRirSeriesTypes()
{
    // The registry owns its records, and Clear frees them here.
    Clear();
}

void TRirSeriesTypes::Clear()
{
    // The base list holds only pointers, so each record is deleted before the list is emptied.
    for (int i = 0; i < Count(); ++i)
        delete Get(i);
    TList::Clear();
}

TRirSeriesType* TRirSeriesTypes::Find(TClass SeriesClass) const
{
    for (int i = 0; i < Count(); ++i) {
        TRirSeriesType* type = Get(i);
        // Records with a function are skipped, so a series class registered only together with a
        // function is not found.
        if (type->SeriesClass == SeriesClass && !type->FunctionClass)
            return type;
    }
    return nullptr;
}

void RegisterRirSeriesFunction(TClass SeriesClass, TClass FunctionClass, const AnsiString* Description,
    const AnsiString* GalleryPage, int NumGallerySeries)
{
    // The classes are registered for streaming even when the registry does not exist yet or the
    // pair is already entered.
    if (SeriesClass)
        RegisterClass(SeriesClass);
    if (FunctionClass)
        RegisterClass(FunctionClass);
    if (!RirSeriesTypes)
        return;
    // A match needs both classes to be equal, so the same series class with a function and without
    // one gives two records.
    for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
        const TRirSeriesType* type = RirSeriesTypes->Get(i);
        if (type->SeriesClass == SeriesClass && type->FunctionClass == FunctionClass)
            return;
    }
    auto* type = new TRirSeriesType();
    type->SeriesClass = SeriesClass;
    type->FunctionClass = FunctionClass;
    // Only pointers are stored, so the text variables must outlive the record.
    type->Description = Description;
    type->GalleryPage = GalleryPage;
    type->NumGallerySeries = NumGallerySeries;
    RirSeriesTypes->Add(type);
}

void RegisterRirSeries(
    TClass SeriesClass, const AnsiString* Description, const AnsiString* GalleryPage, int NumGallerySeries)
{
    RegisterRirSeriesFunction(SeriesClass, nullptr, Description, GalleryPage, NumGallerySeries);
}

void RegisterRirSeries(TClass SeriesClass, const AnsiString* Description)
{
    RegisterRirSeries(SeriesClass, Description, &RirMsg_GalleryStandard, 2);
}

void RegisterRirFunction(
    TClass FunctionClass, const AnsiString* Description, const AnsiString* GalleryPage, int NumGallerySeries)
{
    RegisterRirSeriesFunction(nullptr, FunctionClass, Description, GalleryPage, NumGallerySeries);
}

void RegisterRirBasicFunction(TClass FunctionClass, const AnsiString* Description)
{
    RegisterRirFunction(FunctionClass, Description, &RirMsg_GalleryStandard, 2);
}

namespace {
// Frees and removes every record that the test picks.
template <class Pick> void RemoveSeriesTypes(Pick picked)
{
    if (!RirSeriesTypes)
        return;
    // Walks backwards so that Delete does not shift entries that are still to be visited.
    for (int i = RirSeriesTypes->Count() - 1; i >= 0; --i) {
        TRirSeriesType* type = RirSeriesTypes->Get(i);
        if (picked(type)) {
            RirSeriesTypes->Delete(i);
            delete type;
        }
    }
}
} // namespace

void UnRegisterRirSeries(std::span<const TClass> SeriesClasses)
{
    for (TClass cls : SeriesClasses)
        RemoveSeriesTypes([cls](const TRirSeriesType* type) { return type->SeriesClass == cls; });
}

void UnRegisterRirSeries(std::initializer_list<TClass> SeriesClasses)
{
    UnRegisterRirSeries(std::span<const TClass>(SeriesClasses.begin(), SeriesClasses.size()));
}

void UnRegisterRirFunctions(std::span<const TClass> FunctionClasses)
{
    for (TClass cls : FunctionClasses)
        RemoveSeriesTypes([cls](const TRirSeriesType* type) { return type->FunctionClass == cls; });
}

void UnRegisterRirFunctions(std::initializer_list<TClass> FunctionClasses)
{
    UnRegisterRirFunctions(std::span<const TClass>(FunctionClasses.begin(), FunctionClasses.size()));
}

AnsiString GetGallerySeriesName(TChartSeries* ASeries)
{
    if (!ASeries)
        return AnsiString();
    // Without a registry, or with only records that have a function, the class name is returned; a
    // record without a Description gives an empty name.
    const TRirSeriesType* type = RirSeriesTypes ? RirSeriesTypes->Find(ASeries->ClassType()) : nullptr;
    if (!type)
        return ASeries->ClassName();
    return type->Description ? *type->Description : AnsiString();
}

// ---------------------------------------------------------------------------------------------------
// Tools

void RegisterRirTools(std::span<const TClass> ToolClasses)
{
    if (!RirToolTypes)
        return;
    for (TClass cls : ToolClasses) {
        // Null classes and classes already listed are skipped, so a class appears at most once.
        if (!cls || RirToolTypes->IndexOf(const_cast<TClassInfo*>(cls)) != -1)
            continue;
        RegisterClass(cls);
        RirToolTypes->Add(const_cast<TClassInfo*>(cls));
    }
}

void RegisterRirTools(std::initializer_list<TClass> ToolClasses)
{
    RegisterRirTools(std::span<const TClass>(ToolClasses.begin(), ToolClasses.size()));
}

void UnRegisterRirTools(std::span<const TClass> ToolClasses)
{
    if (!RirToolTypes)
        return;
    for (TClass cls : ToolClasses)
        RirToolTypes->Remove(const_cast<TClassInfo*>(cls));
}

void UnRegisterRirTools(std::initializer_list<TClass> ToolClasses)
{
    UnRegisterRirTools(std::span<const TClass>(ToolClasses.begin(), ToolClasses.size()));
}

// ---------------------------------------------------------------------------------------------------
// Creating, cloning and retyping series

AnsiString GetNewSeriesName(TComponent* AOwner)
{
    return RirGetUniqueName(AOwner, "Series");
}

TRirFunction* CreateNewRirFunction(TChartSeries* ASeries, TClass FunctionClass)
{
    if (!ASeries || !FunctionClass)
        return nullptr;
    // The function's owner is the series' owner, not the series.
    TComponent* made = FunctionClass->Create(ASeries->Owner());
    auto* function = dynamic_cast<TRirFunction*>(made);
    // A class whose instance is not a TRirFunction is freed here, and the result is null.
    if (!function) {
        delete made;
        return nullptr;
    }
    function->SetParentSeries(ASeries);
    function->SetName(RirGetUniqueName(ASeries->Owner(), "RirFunction"));
    return function;
}

TChartSeries* CreateNewSeries(
    TComponent* AOwner, TCustomAxisPanel* AChart, TClass SeriesClass, TClass FunctionClass)
{
    if (!SeriesClass)
        return nullptr;
    // E.g. AOwner a form and a chart whose Series1 is owned by the chart: the new series is owned
    // by the chart as well.
    TComponent* owner = AOwner ? AOwner : AChart;
    if (AChart)
        for (int i = 0; i < AChart->SeriesCount(); ++i)
            if (AChart->GetSeries(i)->Owner() == AChart) {
                owner = AChart;
                break;
            }
    // A class whose instance is not a TChartSeries is freed, and the result is null.
    TComponent* made = SeriesClass->Create(owner);
    auto* series = dynamic_cast<TChartSeries*>(made);
    if (!series) {
        delete made;
        return nullptr;
    }
    // The name is made unique among the components of the owner actually used.
    series->SetName(GetNewSeriesName(owner));
    if (AChart)
        series->SetParentChart(AChart);
    if (FunctionClass)
        CreateNewRirFunction(series, FunctionClass);
    return series;
}

TChartSeries* CloneChartSeries(TChartSeries* ASeries)
{
    return ASeries ? CloneChartSeries(ASeries, ASeries->ParentChart()) : nullptr;
}

TChartSeries* CloneChartSeries(TChartSeries* ASeries, TCustomAxisPanel* AChart)
{
    return ASeries ? CloneChartSeries(ASeries, ASeries->Owner(), AChart) : nullptr;
}

TChartSeries* CloneChartSeries(TChartSeries* ASeries, TComponent* AOwner, TCustomAxisPanel* AChart)
{
    if (!ASeries)
        return nullptr;
    TRirFunction* function = ASeries->SeriesFunction();
    // The clone gets a fresh function of the same class; its settings are copied next, then the
    // series' own settings and points.
    TChartSeries* clone
        = CreateNewSeries(AOwner, AChart, ASeries->ClassType(), function ? function->ClassType() : nullptr);
    if (!clone)
        return nullptr;
    // The clone's function is its own, with the same settings.
    if (function && clone->SeriesFunction())
        clone->SeriesFunction()->Assign(function);
    clone->Assign(ASeries);
    return clone;
}

TChartSeries* ChangeSeriesType(TChartSeries*& ASeries, TClass NewClass)
{
    // A null series or one that already has NewClass is returned untouched.
    if (!ASeries || ASeries->ClassType() == NewClass)
        return ASeries;
    TChartSeries* created = CreateNewSeries(ASeries->Owner(), ASeries->ParentChart(), NewClass, nullptr);
    // If NewClass makes no series, ASeries is returned unchanged.
    if (created) {
        AssignSeries(ASeries, created);
        // AssignSeries has freed the old series and cleared ASeries; ASeries now points to the
        // replacement.
        ASeries = created;
    }
    return ASeries;
}

void ChangeAllSeriesType(TCustomAxisPanel* AChart, TClass NewClass)
{
    if (!AChart)
        return;
    // series is a local copy: ChangeSeriesType clears and resets it, and the chart's list entry is
    // not written through it.
    for (int i = 0; i < AChart->SeriesCount(); ++i) {
        TChartSeries* series = AChart->GetSeries(i);
        ChangeSeriesType(series, NewClass);
    }
}

void AssignSeries(TChartSeries*& OldSeries, TChartSeries* NewSeries)
{
    TChartSeries* old = OldSeries;
    if (!old || !NewSeries || old == NewSeries)
        return;
    NewSeries->Assign(old);

    // Settings and points come from Assign above; the event handlers are copied one by one here.
    NewSeries->AfterDrawValues = old->AfterDrawValues;
    NewSeries->BeforeDrawValues = old->BeforeDrawValues;
    NewSeries->OnAfterAdd = old->OnAfterAdd;
    NewSeries->OnBeforeAdd = old->OnBeforeAdd;
    NewSeries->OnClearValues = old->OnClearValues;
    NewSeries->OnClick = old->OnClick;
    NewSeries->OnDblClick = old->OnDblClick;
    NewSeries->OnGetMarkText = old->OnGetMarkText;
    // The mark filter goes with the text handler it answers for.
    NewSeries->OnMarkWanted = old->OnMarkWanted;

    // Taken now, because the old series is freed before NewSeries is renamed.
    const AnsiString name = old->Name();

    // The series that take their points from the old one take them from the new one.
    TCustomSeriesList* dependents = old->LinkedSeries();
    // Reads entry 0 each time, because every pass removes that dependent from the old series'
    // list; a dependent gets NewSeries as a source only once.
    while (dependents->Count() > 0) {
        TChartSeries* dependent = dependents->Get(0);
        TDataSourcesList* sources = dependent->DataSources();
        if (sources->IndexOf(NewSeries) == -1)
            sources->InheritedAdd(NewSeries);
        NewSeries->AddLinkedSeries(dependent);
        // Removing the entry also makes the old series forget the dependent.
        if (sources->IndexOf(old) != -1)
            sources->Remove(old);
        // Called even after Remove, so the loop ends whether or not the old series was still among
        // the dependent's sources.
        old->RemoveLinkedSeries(dependent);
    }

    TCustomAxisPanel* chart = old->ParentChart();
    if (chart) {
        TChartTools* tools = chart->Tools();
        // Every series tool that points at the old series is pointed at the new one before the old
        // one is freed.
        for (int i = 0; i < tools->Count(); ++i) {
            auto* tool = dynamic_cast<TRirCustomToolSeries*>(tools->Get(i));
            if (tool && tool->Series() == old)
                tool->SetSeries(NewSeries);
        }
        // Swaps only when both are in the chart's list, so the new series takes the old one's
        // position.
        if (chart->SeriesList()->IndexOf(NewSeries) != -1 && chart->SeriesList()->IndexOf(old) != -1)
            chart->ExchangeSeries(old, NewSeries);
    }

    delete old;
    // Clears the caller's pointer; ChangeSeriesType then sets it to NewSeries.
    OldSeries = nullptr;
    NewSeries->SetName(name);

    // The chart is told of the new title after the rename.
    if (TCustomAxisPanel* newChart = NewSeries->ParentChart())
        newChart->BroadcastSeriesEvent(NewSeries, seChangeTitle);
    // A function that works its points out without a source but cannot now (a formula without
    // its handler) would only empty the new series: it keeps the points it took over.
    const TRirFunction* function = NewSeries->SeriesFunction();
    // CheckDataSource runs unless the function works without a source, has no source and cannot
    // add points now.
    if (!function || NewSeries->GetDataSource() || !function->WorksWithoutSource || function->CanAddPoints())
        NewSeries->CheckDataSource();
    // Series whose data was entered by hand are refreshed.
    if (NewSeries->ManualData)
        NewSeries->RefreshSeries();
}
