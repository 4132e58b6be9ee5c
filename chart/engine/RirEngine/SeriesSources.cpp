// TChartSeries: data sources (other series or source components) and the function that computes
// a series from them; the data-source list, the source component base and the function base.

#include "chart/engine/RirEngine.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TChartSeries: data sources

TDataSourcesList* TChartSeries::DataSources()
{
    if (!FDataSources)
        FDataSources = std::make_unique<TDataSourcesList>(this);
    return FDataSources.get();
}

TCustomSeriesList* TChartSeries::LinkedSeries()
{
    if (!FLinkedSeries)
        FLinkedSeries = std::make_unique<TCustomSeriesList>();
    return FLinkedSeries.get();
}

TComponent* TChartSeries::GetDataSource()
{
    return FDataSources && FDataSources->Count() > 0 ? FDataSources->Get(0) : nullptr;
}

// A non-null value replaces every current source, since InternalSetDataSource is told to clear
// first. Null empties the list, which also drops the series' points unless ManualData is set, and
// then lets the chart recheck this series.
void TChartSeries::SetDataSource(TComponent* Value)
{
    if (Value) {
        InternalSetDataSource(Value, true);
        return;
    }
    DataSources()->Clear();
    CheckDataSource();
}

// The steps run in order. A series without a chart throws, and a null value does nothing. A
// component the chart rejects throws with its name. A component already in the list returns before
// anything is cleared. A source series is checked by the chart before the list changes. Clearing
// is skipped while loading, so sources read from a stream add up instead of replacing each other.
void TChartSeries::InternalSetDataSource(TComponent* Value, bool ClearIt)
{
    TCustomAxisPanel* chart = ParentChart();
    if (!chart)
        throw ChartException(RirMsg_SeriesSetDataSource);
    // Nothing to add; the chart cannot name a missing component in its refusal.
    if (!Value)
        return;
    if (!chart->IsValidDataSource(this, Value))
        throw ChartException(Format(RirMsg_SeriesInvDataSource, Value->Name()));
    if (DataSources()->IndexOf(Value) != -1)
        return;
    if (auto* source = dynamic_cast<TChartSeries*>(Value))
        CheckOtherSeries(source);
    if (ClearIt && !ComponentState().Contains(csLoading))
        DataSources()->Clear();
    InternalAddDataSource(Value);
    CheckDataSource();
}

// Appends with no validation and is the common tail of InternalSetDataSource and Loaded. A source
// series records this series as a dependant. Any other component gets a free notification, so its
// end reaches Notification. A TRirSeriesSource bound to another series is moved over to this one.
int TChartSeries::InternalAddDataSource(TComponent* Value)
{
    if (!Value)
        return -1;
    const int index = DataSources()->InheritedAdd(Value);
    ManualData = false;
    if (auto* source = dynamic_cast<TChartSeries*>(Value)) {
        source->AddLinkedSeries(this);
        return index;
    }
    FreeNotification(Value);
    auto* seriesSource = dynamic_cast<TRirSeriesSource*>(Value);
    if (seriesSource && seriesSource->FSeries != this) {
        const bool wasActive = seriesSource->Active();
        // Closed while still bound to the old series: deactivating clears the old series' points,
        // not this one's.
        seriesSource->Close();
        if (TChartSeries* old = seriesSource->FSeries) {
            // Ownership moves only when the old series owns the source; a source owned elsewhere
            // keeps its owner.
            if (seriesSource->Owner() == old) {
                old->RemoveComponent(seriesSource);
                InsertComponent(seriesSource);
            }
            seriesSource->RemoveFreeNotification(old);
            // The old series no longer hears of the source's end: it must not keep it either.
            if (old->FDataSources)
                old->FDataSources->Extract(seriesSource);
        }
        seriesSource->FSeries = this;
        seriesSource->FreeNotification(this);
        // The source is reopened only if it was active before the move, so it loads into this
        // series.
        if (wasActive)
            seriesSource->Open();
    }
    return index;
}

// Called by TDataSourcesList::Delete after it has erased its item, and by Notification for the
// head source. It does nothing while links are being freed or the series is being destroyed. The
// chart hears of the removal only while a source is still left.
void TChartSeries::InternalRemoveDataSource(TComponent* Value)
{
    if (FFreeingLinks || ComponentState().Contains(csDestroying))
        return;
    TCustomAxisPanel* chart = ParentChart();
    if (chart && GetDataSource())
        chart->RemovedDataSource(this, Value);
    // True only when Value is still at the head of the list, as from Notification; Delete erases
    // its item first, so a call from Delete never clears the rest. For example, removing entry 0
    // of three through Remove makes the old entry 1 the head.
    if (Value && Value == GetDataSource())
        DataSources()->Clear();
    CheckDataSource();
}

// Goes through the list, so the source series is unlinked and InternalRemoveDataSource runs; a
// value not in the list does nothing.
void TChartSeries::RemoveDataSource(TComponent* Value)
{
    DataSources()->Remove(Value);
}

// Skipped while an update is open (UpdateCount above zero); the chart decides what to recompute.
void TChartSeries::CheckDataSource()
{
    if (UpdateCount() > 0)
        return;
    if (TCustomAxisPanel* chart = ParentChart())
        chart->CheckDatasource(this);
}

void TChartSeries::CheckOtherSeries(TChartSeries* Source)
{
    if (TCustomAxisPanel* chart = ParentChart())
        chart->CheckOtherSeries(this, Source);
}

bool TChartSeries::IsValidSeriesSource(TChartSeries* Value)
{
    // With no function every series is an acceptable source; otherwise the function decides.
    return FFunction ? FFunction->IsValidSource(Value) : true;
}

void TChartSeries::AddLinkedSeries(TChartSeries* ASeries)
{
    TCustomSeriesList* list = LinkedSeries();
    // Duplicates are ignored, so each dependant is listed once however often it links.
    if (list->IndexOf(ASeries) == -1)
        list->Add(ASeries);
}

void TChartSeries::RemoveLinkedSeries(TChartSeries* ASeries)
{
    if (FLinkedSeries)
        FLinkedSeries->Remove(ASeries);
}

// Unlinks this series from every source series it reads, but leaves its own list of sources as it
// is.
void TChartSeries::RemoveAllLinkedSeries()
{
    if (!FDataSources)
        return;
    for (int i = 0; i < FDataSources->Count(); ++i)
        if (auto* source = dynamic_cast<TChartSeries*>(FDataSources->Get(i)))
            source->RemoveLinkedSeries(this);
}

// Names read from a stream are kept until Loaded resolves them through the owner.
void TChartSeries::AddDataSourceNameRead(const AnsiString& Name)
{
    if (!FDataSourceNames)
        FDataSourceNames = std::make_unique<TStringList>();
    FDataSourceNames->Add(Name);
}

void TChartSeries::FreeSourceLinks()
{
    // FFreeingLinks stops this from running twice. It also makes InternalRemoveDataSource return
    // at once and changes how Notification treats removals.
    if (FFreeingLinks)
        return;
    FFreeingLinks = true;
    // From here on removals must not recompute this series or call into its parts.
    Destroying();

    // Unlinked before it is deleted, as in SetFunction, so the function's end does not find itself
    // still held.
    if (TRirFunction* function = FFunction) {
        FFunction = nullptr;
        function->FParentSeries = nullptr;
        delete function;
    }
    RemoveAllLinkedSeries();
    if (FDataSources) {
        // Taken before the list is emptied, because GetDataSource gives null afterwards; only this
        // first source is deleted, and only when this series owns it.
        TComponent* first = GetDataSource();
        // Source components still bound here must not call back into this series later.
        for (TComponent* item : FDataSources->FItems)
            if (auto* seriesSource = dynamic_cast<TRirSeriesSource*>(item))
                if (seriesSource->FSeries == this) {
                    seriesSource->RemoveFreeNotification(this);
                    seriesSource->FSeries = nullptr;
                    seriesSource->FActive = false;
                }
        FDataSources->InheritedClear();
        if (first && first->Owner() == this)
            delete first;
        FDataSources.reset();
    }
    if (FLinkedSeries) {
        // Copied because the list is emptied before the dependants are told, and each dependant's
        // RemoveDataSource then finds nothing left here to unlink.
        std::vector<TChartSeries*> dependants;
        for (int i = 0; i < FLinkedSeries->Count(); ++i)
            dependants.push_back(FLinkedSeries->Get(i));
        // Emptied first: the points this series drops now no longer reach former dependants.
        FLinkedSeries->Clear();
        for (TChartSeries* dependant : dependants)
            dependant->RemoveDataSource(this);
    }
    FDataSourceNames.reset();
}

void TChartSeries::SetColorSource(const AnsiString& Value)
{
    // An unchanged text returns without asking the chart to recheck.
    if (FColorSource == Value)
        return;
    FColorSource = Value;
    CheckDataSource();
}

void TChartSeries::SetLabelsSource(const AnsiString& Value)
{
    if (FLabelsSource == Value)
        return;
    FLabelsSource = Value;
    CheckDataSource();
}

// ---------------------------------------------------------------------------------------------------
// TChartSeries: function

void TChartSeries::SetFunction(TRirFunction* Value)
{
    // Without this check, setting the current function again would delete it and then store the
    // deleted pointer.
    if (Value == FFunction)
        return;
    if (TRirFunction* old = FFunction) {
        // Unlinked first: its end notifies this series, which must not hold it any more.
        FFunction = nullptr;
        old->FParentSeries = nullptr;
        delete old;
    }
    FFunction = Value;
    if (Value) {
        // A function computes one series: the one it fed before lets it go.
        if (Value->FParentSeries && Value->FParentSeries != this && Value->FParentSeries->FFunction == Value)
            Value->FParentSeries->FFunction = nullptr;
        Value->FParentSeries = this;
        ManualData = false;
        // With this notification, freeing the function reaches Notification, which sets FFunction
        // to null.
        FreeNotification(Value);
    }
    CheckDataSource();
}

// ---------------------------------------------------------------------------------------------------
// TChartSeries: component hooks

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // Only removals of a real component are handled; inserts end here after the base class has
    // seen them.
    if (Operation != opRemove || !AComponent)
        return;
    if (AComponent == FFunction) {
        FFunction = nullptr;
        return;
    }
    if (!FDataSources)
        return;
    if (ComponentState().Contains(csDestroying) && !FFreeingLinks) {
        // Nothing is recomputed any more, but the series' own end walks its sources: one freed
        // first (an owner frees its components last first) leaves the list now.
        FDataSources->Extract(AComponent);
        return;
    }
    // Losing the head source goes through InternalRemoveDataSource, which clears the whole list.
    if (AComponent == GetDataSource())
        InternalRemoveDataSource(AComponent);
    else if (FDataSources->IndexOf(AComponent) != -1)
        // A later source that goes away must not stay behind in the list either.
        RemoveDataSource(AComponent);
}

void TChartSeries::GetChildren(const TGetChildProc& Proc, TComponent* Root)
{
    inherited::GetChildren(Proc, Root);
    // The function is listed as a child of the series, so it is streamed with it.
    if (FFunction)
        Proc(FFunction);
}

void TChartSeries::Loaded()
{
    inherited::Loaded();
    if (FDataSourceNames) {
        // Moved out first so FDataSourceNames is null while sources are added again. Names the
        // owner cannot find are skipped, and a series without an owner resolves none.
        std::unique_ptr<TStringList> names = std::move(FDataSourceNames);
        DataSources()->Clear();
        if (TComponent* owner = Owner())
            for (int i = 0; i < names->Count(); ++i)
                if (TComponent* source = owner->FindComponent(names->Strings(i)))
                    InternalAddDataSource(source);
    }
    CheckDataSource();
}

// ---------------------------------------------------------------------------------------------------
// TDataSourcesList

TComponent* TDataSourcesList::Get(int Index) const
{
    // Indexes are checked, and an out-of-range index throws EListError carrying that index.
    if (Index < 0 || Index >= Count())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return FItems[static_cast<std::size_t>(Index)];
}

int TDataSourcesList::IndexOf(TComponent* Item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

// The public add runs full validation without clearing other sources. It returns the entry's
// index: the existing one for a duplicate, or -1 for null.
int TDataSourcesList::Add(TComponent* Value)
{
    FOwner->InternalSetDataSource(Value, false);
    return IndexOf(Value);
}

int TDataSourcesList::InheritedAdd(TComponent* Value)
{
    FItems.push_back(Value);
    return Count() - 1;
}

void TDataSourcesList::Clear()
{
    // Source series are unlinked before anything else. After the entries are deleted, the series'
    // points are cleared unless ManualData is set.
    FOwner->RemoveAllLinkedSeries();
    // From the end, as a list shrinks: the first entry stays the series' data source until it
    // goes itself.
    while (!FItems.empty())
        Delete(Count() - 1);
    if (!FOwner->ManualData)
        FOwner->Clear();
}

int TDataSourcesList::Remove(TComponent* Value)
{
    const int index = IndexOf(Value);
    if (index != -1)
        Delete(index);
    return index;
}

void TDataSourcesList::Delete(int Index)
{
    TComponent* item = Get(Index);
    // Erased before the callback, so the item is no longer the head when InternalRemoveDataSource
    // compares it.
    FItems.erase(FItems.begin() + Index);
    // A source series that no longer feeds the owner must stop telling it of its changes.
    if (auto* source = dynamic_cast<TChartSeries*>(item))
        source->RemoveLinkedSeries(FOwner);
    FOwner->InternalRemoveDataSource(item);
}

// Removes an entry without unlinking it and without any callback; an absent value is ignored.
void TDataSourcesList::Extract(TComponent* Value)
{
    auto it = std::find(FItems.begin(), FItems.end(), Value);
    if (it != FItems.end())
        FItems.erase(it);
}

// ---------------------------------------------------------------------------------------------------
// TRirSeriesSource

KELVANOR_CLASS_IMPL(TRirSeriesSource)

TRirSeriesSource::TRirSeriesSource(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TRirSeriesSource::~TRirSeriesSource()
{
    // Close does nothing while the component is marked as loading or destroying.
    Close();
}

void TRirSeriesSource::SetActive(bool Value)
{
    // Only a bound source acts. Activating loads at once unless loading, in which case Loaded
    // loads it through Refresh. Deactivating clears the series' points unless either side is being
    // destroyed. FActive takes the value in every case.
    if (Value != FActive && FSeries) {
        if (Value) {
            if (!ComponentState().Contains(csLoading))
                Load();
        } else if (!ComponentState().Contains(csDestroying)
            && !FSeries->ComponentState().Contains(csDestroying)) {
            FSeries->Clear();
        }
    }
    FActive = Value;
}

void TRirSeriesSource::SetSeries(TChartSeries* Value)
{
    if (Value == FSeries)
        return;
    // Closed before rebinding, so the old series loses the loaded points.
    Close();
    TChartSeries* old = FSeries;
    if (old)
        RemoveFreeNotification(old);
    FSeries = Value;
    if (Value) {
        FreeNotification(Value);
        // FSeries is already Value here, so InternalAddDataSource skips its move branch; unbinding
        // instead makes the old series drop all its sources.
        Value->SetDataSource(this);
    } else if (old) {
        old->SetDataSource(nullptr);
    }
}

void TRirSeriesSource::Close()
{
    if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDestroying))
        SetActive(false);
}

void TRirSeriesSource::Refresh()
{
    // Reloads only when active and not loading.
    if (FActive && !ComponentState().Contains(csLoading))
        Load();
}

bool TRirSeriesSource::HasSeries(TChartSeries* ASeries)
{
    TComponent* source = ASeries ? ASeries->GetDataSource() : nullptr;
    // Compares class names, so any first source of the same class counts, not only this instance;
    // a null series or a series without a source gives false.
    return source && source->ClassType()->ClassNameIs(ClassType()->ClassName());
}

void TRirSeriesSource::Loaded()
{
    inherited::Loaded();
    // Applies a Load that SetActive put off during loading.
    Refresh();
}

void TRirSeriesSource::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    // The series is already half gone: drop the link without calling back into it.
    if (Operation == opRemove && AComponent && AComponent == FSeries) {
        FSeries = nullptr;
        FActive = false;
    }
}

std::vector<const TClassInfo*>& RirSources()
{
    // A function-local registry, created on the first call and shared by all callers.
    static std::vector<const TClassInfo*> sources;
    return sources;
}
