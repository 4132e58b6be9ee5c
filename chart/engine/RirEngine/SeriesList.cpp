/*
 * Keeps the lists of a chart's series, axes and tools. TChartSeriesList carries its own collection
 * of series groups. TChartAxes forwards the standard axes and the shared axis settings to its
 * owning chart, answering null or false when there is no owner. TChartCustomAxes copies an axis's
 * limits onto the axes that follow it. TChartAxes and TChartTools free their entries on Clear and
 * on destruction, coping both with entries that unlink themselves and with entries that do not.
 */
#include "chart/engine/RirEngine.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------------
// TCustomSeriesList, TChartSeriesList

KELVANOR_CLASS_IMPL(TCustomSeriesList)
KELVANOR_CLASS_IMPL(TChartSeriesList)

int TCustomSeriesList::IndexOf(const TCustomChartSeries* Series) const
{
    // The list holds TChartSeries pointers; compare those, not a base-class address.
    const auto* series = dynamic_cast<const TChartSeries*>(Series);
    // A series that is not a TChartSeries can never be in the list, so it reports -1 without a
    // search.
    return series ? TList::IndexOf(const_cast<TChartSeries*>(series)) : -1;
}

void TCustomSeriesList::ClearValues()
{
    for (int t = 0; t < Count(); ++t)
        Get(t)->Clear();
}

void TCustomSeriesList::FillSampleValues(int NumValues)
{
    for (int t = 0; t < Count(); ++t)
        Get(t)->FillSampleValues(NumValues);
}

TChartSeriesList::TChartSeriesList(TCustomAxisPanel* AOwner)
    : TCustomSeriesList(AOwner)
    , FGroups(new TSeriesGroups(AOwner))
{
}

TChartSeriesList::~TChartSeriesList()
{
    delete FGroups;
}

TSeriesGroup* TChartSeriesList::AddGroup(const AnsiString& Name)
{
    // The collection creates the item from its TSeriesGroup item class, so the cast holds; the
    // name is set only after the group exists.
    auto* group = static_cast<TSeriesGroup*>(FGroups->Add());
    group->SetName(Name);
    return group;
}

// An empty list reports true.
bool TChartSeriesList::GetAllActive() const
{
    for (int t = 0; t < Count(); ++t)
        if (!Get(t)->Active())
            return false;
    return true;
}

void TChartSeriesList::SetAllActive(bool Value)
{
    for (int t = 0; t < Count(); ++t)
        Get(t)->SetActive(Value);
}

// ---------------------------------------------------------------------------------------------------
// TChartAxes

KELVANOR_CLASS_IMPL(TChartAxes)

TChartAxes::~TChartAxes()
{
    Clear();
}

TChartAxis* TChartAxes::GetLeftAxis() const
{
    return FOwner ? FOwner->LeftAxis() : nullptr;
}

TChartAxis* TChartAxes::GetTopAxis() const
{
    return FOwner ? FOwner->TopAxis() : nullptr;
}

TChartAxis* TChartAxes::GetRightAxis() const
{
    return FOwner ? FOwner->RightAxis() : nullptr;
}

TChartAxis* TChartAxes::GetBottomAxis() const
{
    return FOwner ? FOwner->BottomAxis() : nullptr;
}

TChartAxis* TChartAxes::GetDepthAxis() const
{
    return FOwner ? FOwner->DepthAxis() : nullptr;
}

TChartAxis* TChartAxes::GetDepthTopAxis() const
{
    return FOwner ? FOwner->DepthTopAxis() : nullptr;
}

bool TChartAxes::GetBehind() const
{
    return FOwner && FOwner->AxisBehind();
}

void TChartAxes::SetBehind(bool Value)
{
    if (FOwner)
        FOwner->SetAxisBehind(Value);
}

bool TChartAxes::GetVisible() const
{
    return FOwner && FOwner->AxisVisible();
}

void TChartAxes::SetVisible(bool Value)
{
    if (FOwner)
        FOwner->SetAxisVisible(Value);
}

void TChartAxes::Reset()
{
    // Puts every axis back on automatic scaling; limits set by hand are not kept.
    for (int t = 0; t < Count(); ++t)
        Get(t)->SetAutomatic(true);
}

void TChartAxes::SetFastCalc(bool Value)
{
    // The flag is stored before the loop, so each axis recalculates its position values with the
    // new setting already in place.
    FFastCalc = Value;
    for (int t = 0; t < Count(); ++t)
        Get(t)->SetCalcPosValue();
}

void TChartAxes::Clear()
{
    // Each pass frees the entry at index 0. An axis that unlinked itself has already shrunk the
    // list; otherwise Delete(0) drops the pointer left behind, so the loop always ends.
    while (Count() > 0) {
        const int before = Count();
        delete Get(0);
        // A freed axis takes itself out; one that did not must not be freed twice.
        if (Count() == before)
            Delete(0);
    }
    TList::Clear();
}

// ---------------------------------------------------------------------------------------------------
// TChartCustomAxes

KELVANOR_CLASS_IMPL(TChartCustomAxes)

TChartCustomAxes::TChartCustomAxes(TCustomAxisPanel* AOwner)
    : TOwnedCollection(AOwner, TChartAxis::StaticClass())
{
}

TChartAxis* TChartCustomAxes::Get(int Index) const
{
    return static_cast<TChartAxis*>(Items(Index));
}

void TChartCustomAxes::Put(int Index, TChartAxis* Axis)
{
    // The item at Index is not replaced: Axis's settings are copied into it, and the collection
    // keeps its own object.
    Get(Index)->Assign(Axis);
}

void TChartCustomAxes::ResetScales(TChartAxis* Axis)
{
    // Taking the limits rescales the custom axis, which calls back here for the axes that follow
    // it: an axis already being rescaled is skipped, so that two axes following each other do
    // not call each other without end.
    if (!Axis || std::find(FResetting.begin(), FResetting.end(), Axis) != FResetting.end())
        return;
    // FResetting works as a stack of the axes being rescaled. Example: if A follows B and B
    // follows A, ResetScales(A) sets B's limits, B calls back with ResetScales(B), which would set
    // A, and that call back with A stops at the check above.
    FResetting.push_back(Axis);
    try {
        for (int t = 0; t < Count(); ++t) {
            TChartAxis* axis = Get(t);
            // An axis set to follow itself is skipped, since copying its own limits onto itself
            // would do nothing but call back here.
            if (axis->FollowAxis == Axis && axis != Axis)
                axis->SetMinMax(Axis->Minimum(), Axis->Maximum());
        }
    } catch (...) {
        // The axis is popped before the exception goes on, so it is not left marked as being
        // rescaled and later calls for it still run.
        FResetting.pop_back();
        throw;
    }
    FResetting.pop_back();
}

// ---------------------------------------------------------------------------------------------------
// TChartTools

KELVANOR_CLASS_IMPL(TChartTools)

TChartTools::~TChartTools()
{
    Clear();
}

TRirCustomTool* TChartTools::Add(TRirCustomTool* Tool)
{
    // Only the tool's parent chart is set here, and the tool is handed back; a null tool passes
    // straight through as null.
    if (Tool)
        Tool->SetParentChart(FOwner);
    return Tool;
}

void TChartTools::SetActive(bool Value)
{
    for (int t = 0; t < Count(); ++t)
        Get(t)->SetActive(Value);
}

void TChartTools::Clear()
{
    while (Count() > 0) {
        const int before = Count();
        // The same pattern as TChartAxes::Clear: a tool that did not take itself out of the list
        // is removed by Delete(0), so no entry is freed twice.
        delete Get(0);
        // A freed tool leaves the list through its ParentChart; one that did not must not be
        // freed twice.
        if (Count() == before)
            Delete(0);
    }
    TList::Clear();
}
