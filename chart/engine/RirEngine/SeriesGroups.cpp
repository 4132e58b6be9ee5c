/*
 * Keeps named groups of chart series in an owned collection, each group holding its own list of
 * series entries, with a group's activity worked out from its members. A group's list is tied to
 * the chart that owns the collection, when there is one. Setting a group's activity switches every
 * member at once, and TSeriesGroups reports which group holds a given series.
 */
#include "chart/engine/RirEngine.h"

namespace {
const char* const kSeriesGroupActiveNames[] = {"gaYes", "gaNo", "gaSome"};
} // namespace

const TEnumInfo SeriesGroupActiveNames {kSeriesGroupActiveNames, 3};

// ---------------------------------------------------------------------------------------------------
// TSeriesGroup

KELVANOR_PUBLISHED(TSeriesGroup)
{
    p.Property("Name", &TSeriesGroup::Name, &TSeriesGroup::SetName);
}

TSeriesGroup::TSeriesGroup(TCollection* Collection)
    : TCollectionItem(Collection)
{
    auto* owned = dynamic_cast<TOwnedCollection*>(Collection);
    // The list gets the chart as owner only when the collection is a TOwnedCollection whose owner
    // is a TCustomAxisPanel; any other collection gives it a null owner.
    FSeries = new TCustomSeriesList(owned ? dynamic_cast<TCustomAxisPanel*>(owned->GetOwner()) : nullptr);
}

TSeriesGroup::~TSeriesGroup()
{
    delete FSeries;
}

void TSeriesGroup::Assign(TPersistent* Source)
{
    if (auto* s = dynamic_cast<TSeriesGroup*>(Source)) {
        FName = s->FName;
        // The source's entries are copied into this group's own list; the two groups never share
        // one list.
        SetSeries(s->FSeries);
        return;
    }
    inherited::Assign(Source);
}

void TSeriesGroup::SetSeries(TCustomSeriesList* Value)
{
    // The early return matters: clearing first when Value is this group's own list would empty it
    // before the copy. A null Value just empties the group.
    if (Value == FSeries)
        return;
    FSeries->Clear();
    if (Value)
        for (int i = 0; i < Value->Count(); ++i)
            FSeries->Add(Value->Get(i));
}

bool TSeriesGroup::IsSeriesStored() const
{
    return FSeries->Count() > 0;
}

void TSeriesGroup::Add(TChartSeries* ASeries)
{
    FSeries->Add(ASeries);
}

TSeriesGroupActive TSeriesGroup::GetActive() const
{
    int active = 0;
    for (int i = 0; i < FSeries->Count(); ++i)
        if (FSeries->Get(i)->Active())
            ++active;
    // An empty group reports gaYes, because zero active members equals a count of zero.
    if (active == FSeries->Count())
        return gaYes;
    return active == 0 ? gaNo : gaSome;
}

void TSeriesGroup::SetActive(TSeriesGroupActive Value)
{
    // gaSome only describes a mixed group and cannot be applied, so it does nothing; so does
    // asking for the state the group already has.
    if (Value == gaSome || Value == GetActive())
        return;
    for (int i = 0; i < FSeries->Count(); ++i)
        FSeries->Get(i)->SetActive(Value == gaYes);
}

// ---------------------------------------------------------------------------------------------------
// TSeriesGroups

KELVANOR_CLASS_IMPL(TSeriesGroups)

TSeriesGroups::TSeriesGroups(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TSeriesGroup::StaticClass())
{
}

TSeriesGroup* TSeriesGroups::Get(int Index) const
{
    return static_cast<TSeriesGroup*>(Items(Index));
}

void TSeriesGroups::Put(int Index, TSeriesGroup* Group)
{
    SetItem(Index, Group);
}

int TSeriesGroups::Contains(TChartSeries* ASeries) const
{
    // Returns the lowest index of a group holding the series, so a series in several groups
    // reports only the first; -1 when no group holds it.
    for (int i = 0; i < Count(); ++i)
        if (Get(i)->Series()->IndexOf(ASeries) >= 0)
            return i;
    return -1;
}
