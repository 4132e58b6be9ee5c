// The point store of TChartSeries: construction, adding, deleting, exchanging and sorting points,
// labels and colours, dependants and sample points.

#include "chart/engine/RirEngine.h"

#include "chart/engine/RirConst.h"
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

[[noreturn]] void RaiseIndex(int ValueIndex, int Count)
{
    // The message gives the valid range as 0 to Count - 1, which reads "0 to -1" for an empty
    // series.
    throw ChartException(Format("ValueIndex %d out of bounds (0 to %d).", ValueIndex, Count - 1));
}

// Runs Work inside BeginUpdate/EndUpdate, closing the bracket however the work ends. (Not a
// destructor: EndUpdate refreshes the dependants, which may raise.)
template <class F> void WithinUpdate(TChartSeries* Series, F Work)
{
    Series->BeginUpdate();
    try {
        Work();
    } catch (...) {
        // EndUpdate runs before the rethrow, so the update count goes back to its earlier level
        // even when Work fails.
        Series->EndUpdate();
        throw;
    }
    Series->EndUpdate();
}

// Removes entries Start..Start+Quantity-1 of the stored mark positions. Entries keep their
// placed or automatic state.
void DeleteMarkPositions(TSeriesMarksPositions& Positions, int Start, int Quantity)
{
    const int count = Positions.Count();
    // A start at or past the end touches nothing, which also covers an empty store.
    if (Start >= count)
        return;
    // Survivors are kept in order, with unset entries as nullopt, so after Clear each one lands
    // Quantity places lower. Example: 5 entries, Start 1, Quantity 2: old entries 0, 3 and 4
    // become 0, 1 and 2.
    std::vector<std::optional<TSeriesMarkPosition>> kept;
    for (int i = 0; i < count; ++i) {
        if (i >= Start && i < Start + Quantity)
            continue;
        const TSeriesMarkPosition* p = Positions.Get(i);
        kept.push_back(p ? std::optional<TSeriesMarkPosition>(*p) : std::nullopt);
    }
    Positions.Clear();
    for (int i = 0; i < static_cast<int>(kept.size()); ++i)
        if (const auto& p = kept[static_cast<std::size_t>(i)]) {
            Positions.Put(i, *p);
            // Put stores the copied position, and an entry the user did not place is marked
            // automatic again, so it keeps its automatic state.
            if (!p->UserPlaced)
                Positions.Automatic(i);
        }
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TChartSeries: construction

KELVANOR_CLASS_IMPL(TChartSeries)

TChartSeries::TChartSeries(TComponent* AOwner)
    : TCustomChartSeries(AOwner)
{
    FXValues = new TChartValueList(this, RirMsg_ValuesX);
    // X values are kept ascending by default, so added points are put in X order; the Y list is
    // left with its own default order.
    FXValues->SetOrder(loAscending);
    FYValues = new TChartValueList(this, RirMsg_ValuesY);
    FMarks = new TSeriesMarks(this);
}

TChartSeries::~TChartSeries()
{
    // Links to sources are freed and the points cleared before the series leaves its chart.
    FreeSourceLinks();
    Clear();
    // Leave the chart while the series is still whole: the chart tells its listeners.
    SetParentChart(nullptr);
    // Deleting from a copy keeps the walk apart from FValuesList, which ValueListDestroyed shrinks
    // whenever a list reports that it has gone.
    std::vector<TChartValueList*> lists;
    for (int i = 0; i < FValuesList.Count(); ++i)
        lists.push_back(FValuesList.Get(i));
    for (TChartValueList* list : lists)
        delete list;
    // The X and Y pointers are nulled once their lists are freed, so nothing later in the
    // destructor can reach a freed list through them.
    FXValues = FYValues = nullptr;
    FColors.reset();
    FLabels.Clear();
    delete FMarks;
    FMarks = nullptr;
}

void TChartSeries::ValueListDestroyed(TChartValueList* List)
{
    // If the departing list was the X or Y list, that pointer is cleared too, so the series never
    // keeps a pointer to a freed list.
    FValuesList.Remove(List);
    if (List == FXValues)
        FXValues = nullptr;
    if (List == FYValues)
        FYValues = nullptr;
}

void TChartSeries::SetParentChart(TCustomAxisPanel* Value)
{
    if (Value == FParentChart)
        return;
    // The old chart lets go of the series before the pointer moves on; the marks follow the new
    // parent, and the new chart registers the series last.
    if (FParentChart)
        FParentChart->RemoveSeries(this);
    FParentChart = Value;
    if (FMarks)
        FMarks->SetParent(Value);
    if (Value)
        Value->InternalAddSeries(this);
}

void TChartSeries::Added()
{
    // Only a series without a colour of its own takes a free palette colour from its chart when it
    // is added.
    if (FColor == clDefault && FParentChart) {
        ChangeInternalColor(FParentChart->GetFreeSeriesColor(true, nullptr));
        NotifyColorChanged();
    }
    RecalcGetAxis();
    CheckDataSource();
}

void TChartSeries::Removed()
{
    // The chart's cursor is put back to its saved value only while the chart still shows this
    // series' cursor.
    if (FParentChart && FParentChart->Cursor() == Cursor())
        FParentChart->SetCursor(FParentChart->SavedCursor);
    RemoveAllLinkedSeries();
    inherited::Removed();
}

void TChartSeries::SetHorizontal()
{
    // After this call X is the mandatory value list and Y is not.
    FYIsMandatory = false;
}

// ---------------------------------------------------------------------------------------------------
// Values

void TChartSeries::CheckValueIndex(int ValueIndex) const
{
    if (ValueIndex < 0 || ValueIndex >= Count())
        RaiseIndex(ValueIndex, Count());
}

double TChartSeries::GetxValue(int ValueIndex)
{
    CheckValueIndex(ValueIndex);
    return FXValues->GetValue(ValueIndex);
}

double TChartSeries::GetyValue(int ValueIndex)
{
    CheckValueIndex(ValueIndex);
    return FYValues->GetValue(ValueIndex);
}

void TChartSeries::SetXValue(int Index, double Value)
{
    CheckValueIndex(Index);
    FXValues->StoreValue(Index, Value);
    Repaint();
}

void TChartSeries::SetYValue(int Index, double Value)
{
    CheckValueIndex(Index);
    FYValues->StoreValue(Index, Value);
    Repaint();
}

void TChartSeries::SetChartValueList(TChartValueList* Own, TChartValueList* Source)
{
    Own->Assign(Source);
    Repaint();
}

TChartValueList* TChartSeries::GetYValueList(const AnsiString& AListName)
{
    const AnsiString name = AnsiUpperCase(AListName);
    // The search starts at 2, past the X and Y lists, and ignores case; an unknown name, or one
    // matching only X or Y, returns the Y list.
    for (int t = 2; t < FValuesList.Count(); ++t)
        if (AnsiUpperCase(FValuesList[t]->GetName()) == name)
            return FValuesList[t];
    return FYValues;
}

void TChartSeries::ReplaceList(TChartValueList* Old, TChartValueList* New)
{
    if (!Old || !New || Old == New)
        return;
    // New is taken out first so it cannot appear twice, then takes Old's slot and name. When Old
    // is not in the list, New is only taken out. Old is deleted in every case after the first
    // check.
    FValuesList.Remove(New);
    const int index = FValuesList.IndexOf(Old);
    if (index >= 0) {
        New->SetName(Old->GetName());
        FValuesList.Put(index, New);
    }
    if (Old == FXValues)
        FXValues = New;
    else if (Old == FYValues)
        FYValues = New;
    delete Old;
}

// ---------------------------------------------------------------------------------------------------
// Colours

void TChartSeries::SetSeriesColor(TColor AColor)
{
    // A series with no colour of its own, asked for the palette colour it already has, changes
    // nothing and sends nothing.
    if (FColor == clDefault && AColor == FPaletteColor)
        return;
    SetColorProperty(FColor, AColor);
    FPaletteColor = AColor;
    NotifyColorChanged();
}

void TChartSeries::ChangeInternalColor(TColor AColor)
{
    // The palette colour is stored first, so when FColor is clDefault the SetSeriesColor call
    // returns at once without notifying; callers such as Added notify for themselves.
    FPaletteColor = AColor;
    SetSeriesColor(AColor);
}

void TChartSeries::NotifyColorChanged()
{
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seChangeColor);
    RepaintDesigner();
}

void TChartSeries::SetColorEachPoint(bool Value)
{
    SetBooleanProperty(FColorEachPoint, Value);
}

TColor TChartSeries::InternalColor(int ValueIndex) const
{
    // A point past the end of a colour list that is shorter than the points has no colour of its
    // own.
    if (!FColors || ValueIndex < 0 || ValueIndex >= static_cast<int>(FColors->size()))
        return clDefault;
    return (*FColors)[static_cast<std::size_t>(ValueIndex)];
}

TColor TChartSeries::GetValueColor(int ValueIndex)
{
    // The order of choice: the point's own colour, then the series colour unless each point is
    // coloured, then the chart's default colour for the index, or the series' own default when
    // there is no chart.
    const TColor c = InternalColor(ValueIndex);
    if (c != clDefault)
        return c;
    if (!FColorEachPoint)
        return GetSeriesColor();
    return FParentChart ? FParentChart->GetDefaultColor(ValueIndex) : GetDefaultColor(ValueIndex);
}

void TChartSeries::GrowColors()
{
    if (!FColors)
        FColors = std::make_unique<std::vector<TColor>>();
    // The list is sized to exactly Count, with new entries set to clDefault.
    FColors->resize(static_cast<std::size_t>(Count()), clDefault);
}

void TChartSeries::SetValueColor(int ValueIndex, TColor AColor)
{
    CheckValueIndex(ValueIndex);
    // Setting clDefault on a series without a colour list changes nothing, so no list is created
    // for it.
    if (!FColors && AColor == clDefault)
        return;
    if (!FColors || static_cast<int>(FColors->size()) < Count())
        GrowColors();
    (*FColors)[static_cast<std::size_t>(ValueIndex)] = AColor;
    Repaint();
}

void TChartSeries::ColorRange(TChartValueList* List, double FromValue, double ToValue, TColor AColor)
{
    // Both ends of the range count. Only points present in both List and the series are looked at,
    // and null points keep their colour.
    const int n = std::min(List->Count(), Count());
    for (int i = 0; i < n; ++i) {
        const double v = List->GetValue(i);
        if (v >= FromValue && v <= ToValue && !IsNull(i))
            SetValueColor(i, AColor);
    }
    Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Adding points

int TChartSeries::AddXY(double AXValue, double AYValue, const AnsiString& ALabel, TColor AColor)
{
    // The pending values are set before the hook runs; a hook that returns false stops the add,
    // returns -1 and leaves every list as it was.
    FXValues->PendingValue = AXValue;
    FYValues->PendingValue = AYValue;
    if (OnBeforeAdd && !OnBeforeAdd(this))
        return -1;
    // The X list chooses the index, following its order; every other list then inserts its own
    // pending value at that same index.
    const int index = FXValues->AddChartValue();
    for (int t = 1; t < FValuesList.Count(); ++t) {
        TChartValueList* list = FValuesList[t];
        if (list != FXValues)
            list->InsertChartValue(index, list->PendingValue);
    }
    if (FColors) {
        // The colour list may be shorter than the new index, so it is padded with clDefault first.
        // Example: 3 points and a colour list of 1, a new point at index 3: padded to 3, then the
        // insert makes 4.
        if (static_cast<int>(FColors->size()) < index)
            FColors->resize(static_cast<std::size_t>(index), clDefault);
        FColors->insert(FColors->begin() + index, AColor);
    } else if (AColor != clDefault) {
        // Count() already includes the new point, so Count() - 1 default entries stand for the
        // points that were there before it.
        FColors = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(Count() - 1), clDefault);
        FColors->insert(FColors->begin() + index, AColor);
    }
    // The label list comes into being with the first non-empty label; from then on every point
    // gets an entry, empty or not.
    if (!ALabel.IsEmpty() || FLabels.Count() > 0)
        FLabels.InsertLabel(index, ALabel);
    // Inside an update no single-point notice is sent; the closing EndUpdate refreshes everything
    // in one go.
    if (FUpdateCount == 0)
        NotifyNewValue(this, index);
    return index;
}

int TChartSeries::Add(double AValue, const AnsiString& ALabel, TColor AColor)
{
    // The point count fills the other coordinate. Example: with Y mandatory and 3 points, Add(7)
    // adds the point (3, 7).
    if (FYIsMandatory)
        return AddXY(FXValues->Count(), AValue, ALabel, AColor);
    return AddXY(AValue, FYValues->Count(), ALabel, AColor);
}

int TChartSeries::AddX(double AXValue, const AnsiString& ALabel, TColor AColor)
{
    return AddXY(AXValue, FXValues->Count(), ALabel, AColor);
}

int TChartSeries::AddY(double AYValue, const AnsiString& ALabel, TColor AColor)
{
    return AddXY(FXValues->Count(), AYValue, ALabel, AColor);
}

int TChartSeries::AddNull(const AnsiString& ALabel)
{
    // A null point is a value of 0 with the colour clNone.
    return Add(0, ALabel, clNone);
}

int TChartSeries::AddNullXY(double X, double Y, const AnsiString& ALabel)
{
    return AddXY(X, Y, ALabel, clNone);
}

int TChartSeries::AddArray(const std::vector<double>& Values)
{
    // One update bracket around the whole array, so dependants are refreshed once at the end
    // instead of after every value.
    WithinUpdate(this, [&] {
        for (double v : Values)
            Add(v);
    });
    return static_cast<int>(Values.size());
}

void TChartSeries::AppendXY(const double* XValues, const double* YValues, int Quantity)
{
    if (Quantity <= 0)
        return;
    // In one piece only where AddXY would append every point and touch nothing else: no refusal
    // hook, no further value lists (a series type that adds some adds its own AddXY), no colour or
    // label list to grow beside the values.
    const bool whole = !OnBeforeAdd && FValuesList.Count() == 2 && FXValues->GetOrder() == loNone && !FColors
        && FLabels.Count() == 0;
    if (!whole) {
        for (int i = 0; i < Quantity; ++i)
            AddXY(XValues[i], YValues[i]);
        return;
    }
    // first is the index of the first appended point, since in this case every point goes on at
    // the end.
    const int first = Count();
    FXValues->AppendValues(XValues, Quantity);
    FYValues->AppendValues(YValues, Quantity);
    // The pending values are left on the last pair, as the same points added one at a time through
    // AddXY would leave them.
    FXValues->PendingValue = XValues[Quantity - 1];
    FYValues->PendingValue = YValues[Quantity - 1];
    if (FUpdateCount == 0)
        NotifyNewValues(first, Quantity);
}

// ---------------------------------------------------------------------------------------------------
// Removing points

void TChartSeries::Clear()
{
    // The visible range is reset, as no points are left to show.
    FirstVisibleIndex = -1;
    LastVisibleIndex = -1;
    ClearLists();
    if (OnClearValues)
        OnClearValues(this);
    NotifyValue(veClear, 0);
    // The series' function is cleared as well.
    if (SeriesFunction())
        SeriesFunction()->Clear();
    // No repaint while the chart itself is being destroyed.
    if (FActive && FParentChart && !FParentChart->ComponentState().Contains(csDestroying))
        Repaint();
}

void TChartSeries::ClearLists()
{
    for (int i = 0; i < FValuesList.Count(); ++i)
        FValuesList[i]->ClearValues();
    FColors.reset();
    FLabels.Clear();
    if (FMarks)
        FMarks->Clear();
}

void TChartSeries::DeleteExtras(int Start, int Quantity)
{
    // Colour entries past the end of a short colour list are not there to remove, so the erase is
    // cut at the list's end.
    if (FColors && Start < static_cast<int>(FColors->size())) {
        const int end = std::min(static_cast<int>(FColors->size()), Start + Quantity);
        FColors->erase(FColors->begin() + Start, FColors->begin() + end);
    }
    FLabels.DeleteLabels(Start, Quantity);
    if (FMarks)
        DeleteMarkPositions(FMarks->Positions(), Start, Quantity);
    // Per-point mark items keep their indexes: their list has no removal of entries yet.
}

void TChartSeries::Delete(int ValueIndex)
{
    // A single out-of-range index raises a ChartException that gives the valid range.
    if (ValueIndex < 0 || ValueIndex >= Count())
        throw ChartException(Format(RirMsg_SeriesDelete, ValueIndex, Count() - 1));
    for (int i = 0; i < FValuesList.Count(); ++i)
        FValuesList[i]->Delete(ValueIndex);
    DeleteExtras(ValueIndex, 1);
    NotifyValue(veDelete, ValueIndex);
    if (FActive)
        Repaint();
}

void TChartSeries::Delete(int Start, int Quantity, bool RemoveGap)
{
    // A run reaching past the last point, or a negative Quantity, fails as an assertion. Example:
    // Count 5, Start 3, Quantity 3: 3 + 3 - 1 = 5 >= 5 throws.
    if (Start + Quantity - 1 >= Count() || Quantity < 0)
        throw EAssertionFailed("Quantity of data to delete must be less than Count.");
    if (Start < 0)
        throw ChartException(Format(RirMsg_SeriesDelete, Start, Count() - 1));
    // Reached only with Quantity 0 and Start equal to Count, which passes the first check; nothing
    // is deleted then.
    if (Start >= Count())
        return;
    for (int i = 0; i < FValuesList.Count(); ++i)
        FValuesList[i]->Delete(Start, Quantity);
    if (Quantity >= 1) {
        DeleteExtras(Start, Quantity);
        // A colour list emptied by the delete is dropped rather than kept empty.
        if (FColors && FColors->empty())
            FColors.reset();
    }
    // Index -1 tells dependants that a whole run went, not a single point.
    NotifyValue(veDelete, -1);
    if (FActive)
        Repaint();
    // RemoveGap renumbers the remaining non-mandatory values as a plain sequence.
    if (RemoveGap)
        NotMandatoryValues()->FillSequence();
}

void TChartSeries::DeletedValue(TChartSeries*, int ValueIndex)
{
    // The point with the same index is deleted here, so this series is assumed to mirror its
    // source point for point.
    Delete(ValueIndex);
}

// ---------------------------------------------------------------------------------------------------
// Exchanging and sorting

void TChartSeries::SwapValueIndex(int A, int B)
{
    CheckValueIndex(A);
    CheckValueIndex(B);
    // Labels and colours first: both lists can be shorter than the points, and an exchange that
    // failed after the values moved would leave labels on the wrong points.
    if (FLabels.Count() > 0)
        FLabels.Exchange(A, B);
    // The colour list is grown to Count first, so both indexes exist when the swap takes place.
    if (FColors) {
        if (static_cast<int>(FColors->size()) < Count())
            GrowColors();
        std::swap((*FColors)[static_cast<std::size_t>(A)], (*FColors)[static_cast<std::size_t>(B)]);
    }
    for (int i = 0; i < FValuesList.Count(); ++i)
        FValuesList[i]->Exchange(A, B);
}

void TChartSeries::CheckOrder()
{
    TChartValueList* mandatory = MandatoryValues();
    // With no order set, nothing is sorted and nothing is repainted.
    if (mandatory->GetOrder() == loNone)
        return;
    mandatory->Sort();
    // After the sort the non-mandatory values are renumbered, unless they take their values from a
    // source.
    if (NotMandatoryValues()->GetValueSource().IsEmpty())
        NotMandatoryValues()->FillSequence();
    Repaint();
}

int TChartSeries::CompareLabelIndex(int A, int B) const
{
    const int c = CompareStr(FLabels.GetLabel(A), FLabels.GetLabel(B));
    // CompareStr's result is brought down to -1, 0 or 1, and reversed for a descending order.
    const int result = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return FLabelOrder == loDescending ? -result : result;
}

void TChartSeries::SortByLabels(TChartListOrder Order)
{
    if (Order == loNone)
        return;
    // CompareLabelIndex reads FLabelOrder while the sort runs, so it is set before RirSort and put
    // back to loNone on both exits.
    FLabelOrder = Order;
    try {
        RirSort(
            0, Count() - 1, [this](int a, int b) { return CompareLabelIndex(a, b); },
            [this](int a, int b) { SwapValueIndex(a, b); });
    } catch (...) {
        FLabelOrder = loNone;
        throw;
    }
    FLabelOrder = loNone;
    // Sorting moves the points, so their non-mandatory values are renumbered to stay a sequence.
    NotMandatoryValues()->FillSequence();
    Repaint();
}

// ---------------------------------------------------------------------------------------------------
// Copying points between series

int TChartSeries::AddChartValue(TChartSeries* Source, int ValueIndex)
{
    Source->CheckValueIndex(ValueIndex);
    double x = Source->FXValues->GetValue(ValueIndex);
    double y = Source->FYValues->GetValue(ValueIndex);
    // When the two series lie in different directions, X and Y are swapped so each value lands on
    // the matching list.
    if (FYIsMandatory != Source->FYIsMandatory)
        std::swap(x, y);
    const int index = FXValues->AddChartValue(x);
    FYValues->InsertChartValue(index, y);
    // Extra value lists are copied by position from 2 on; where the source has no list at that
    // position, 0 is stored.
    for (int t = 2; t < FValuesList.Count(); ++t) {
        const double v = t < Source->FValuesList.Count() ? Source->FValuesList[t]->GetValue(ValueIndex) : 0.0;
        FValuesList[t]->InsertChartValue(index, v);
    }
    // Colours and labels stay with their points when this one lands before existing ones.
    if (FColors && index <= static_cast<int>(FColors->size()))
        FColors->insert(FColors->begin() + index, clDefault);
    if (index < FLabels.Count())
        FLabels.InsertLabel(index, AnsiString());
    return index;
}

void TChartSeries::AddedValue(TChartSeries* Source, int ValueIndex)
{
    const int index = AddChartValue(Source, ValueIndex);
    // Only a colour of the point's own is copied; clDefault adds no colour list.
    const TColor c = Source->InternalColor(ValueIndex);
    if (c != clDefault) {
        if (!FColors || static_cast<int>(FColors->size()) < Count())
            GrowColors();
        (*FColors)[static_cast<std::size_t>(index)] = c;
    }
    const AnsiString label = Source->GetXLabel(ValueIndex);
    // A non-empty label overwrites the entry already at the index or is inserted. An empty label
    // is inserted only when the source has a label list covering this point and this list does not
    // yet reach the index.
    if (!label.IsEmpty()) {
        if (index < FLabels.Count())
            FLabels.SetLabel(index, label);
        else
            FLabels.InsertLabel(index, label);
    } else if (ValueIndex < Source->FLabels.Count() && index >= FLabels.Count()) {
        FLabels.InsertLabel(index, label);
    }
    // The notice is sent once the point, its colour and its label are all in place.
    NotifyNewValue(this, index);
}

void TChartSeries::AddValues(TChartSeries* Source)
{
    WithinUpdate(this, [&] {
        // The points are cleared and then either worked out by the function, after the X and Y
        // date-time settings are copied from the source, or copied point by point when the source
        // is valid; a null Source leaves the series empty.
        Clear();
        if (TRirFunction* function = SeriesFunction()) {
            if (Source) {
                FXValues->SetDateTime(Source->FXValues->GetDateTime());
                FYValues->SetDateTime(Source->FYValues->GetDateTime());
            }
            function->AddPoints(Source);
        } else if (Source && IsValidSourceOf(Source)) {
            for (int i = 0; i < Source->Count(); ++i)
                AddedValue(Source, i);
        }
    });
}

void TChartSeries::AssignFormat(TChartSeries* Source)
{
    if (!Source)
        return;
    // Settings only: a series without a data source keeps its points.
    if (GetDataSource())
        SetDataSource(nullptr);
    // Lists are matched by role: when the series lie in different directions, X settings come from
    // the source's Y list and the other way round.
    if (FYIsMandatory == Source->FYIsMandatory) {
        FXValues->Assign(Source->FXValues);
        FYValues->Assign(Source->FYValues);
    } else {
        FXValues->Assign(Source->FYValues);
        FYValues->Assign(Source->FXValues);
    }
    SetLabelsSource(Source->XLabelsSource());
    SetColorSource(Source->ColorSource());
    for (int t = 2; t < FValuesList.Count() && t < Source->FValuesList.Count(); ++t)
        FValuesList[t]->Assign(Source->FValuesList[t]);
    if (FMarks && Source->FMarks)
        FMarks->Assign(Source->FMarks);
    FColor = Source->FColor;
    // FColor is copied first, so ChangeInternalColor then only stores the palette colour when that
    // copied colour is clDefault.
    ChangeInternalColor(Source->FPaletteColor);
    FColorEachPoint = Source->FColorEachPoint;
    SetValueFormat(Source->ValueFormat());
    SetPercentFormat(Source->PercentFormat());
    SetCustomHorizAxis(Source->CustomHorizAxis());
    SetHorizAxis(Source->HorizAxis());
    SetCustomVertAxis(Source->CustomVertAxis());
    SetVertAxis(Source->VertAxis());
    FRecalcOptions = Source->FRecalcOptions;
    SetCursor(Source->Cursor());
    SetDepth(Source->Depth());
    RecalcGetAxis();
}

void TChartSeries::Assign(TPersistent* Source)
{
    auto* src = dynamic_cast<TChartSeries*>(Source);
    if (!src) {
        inherited::Assign(Source);
        return;
    }
    inherited::Assign(Source);
    AssignFormat(src);
    // The source's function is handed over rather than copied: SetParentSeries takes it off the
    // source series.
    if (src->SeriesFunction() && !SeriesFunction())
        src->SeriesFunction()->SetParentSeries(this);
    ManualData = src->ManualData;
    // A source fed by data sources, and not by hand, passes on its data sources; its own colours,
    // labels and points are copied only when it holds manual data or this series is not being
    // designed.
    if (src->GetDataSource() && !src->ManualData) {
        DataSources()->Clear();
        TDataSourcesList* sources = src->DataSources();
        for (int i = 0; i < sources->Count(); ++i)
            DataSources()->Add(sources->Get(i));
    } else if (src->ManualData || !ComponentState().Contains(csDesigning)) {
        if (src->FColors)
            FColors = std::make_unique<std::vector<TColor>>(*src->FColors);
        else
            FColors.reset();
        FLabels.Assign(src->FLabels);
        if (SeriesFunction()) {
            // The points as they are: the function would work new ones out from them instead.
            WithinUpdate(this, [&] {
                Clear();
                for (int i = 0; i < src->Count(); ++i)
                    AddedValue(src, i);
            });
        } else {
            AssignValues(src);
        }
    }
    // Without a source the copied points are the function's result already; working them out
    // again would lose them whenever the function cannot (a formula without its handler).
    if (GetDataSource() || !SeriesFunction())
        CheckDataSource();
}

// ---------------------------------------------------------------------------------------------------
// Updating and notifying

void TChartSeries::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored, so the count never goes below zero.
    if (FUpdateCount <= 0)
        return;
    if (--FUpdateCount == 0)
        RefreshSeries();
}

void TChartSeries::RefreshSeries()
{
    // Dependants are told first, then the chart's listeners hear that the data changed.
    NotifyValue(veRefresh, 0);
    if (FParentChart)
        FParentChart->BroadcastSeriesEvent(this, seDataChanged);
}

void TChartSeries::NotifyNewValue(TChartSeries* Sender, int ValueIndex)
{
    if (OnAfterAdd)
        OnAfterAdd(Sender, ValueIndex);
    NotifyValue(veAdd, ValueIndex);
    if (FActive)
        Repaint();
}

void TChartSeries::NotifyNewValues(int First, int Quantity)
{
    // With no add hook and no dependants, the per-point notices would reach no one, so one repaint
    // stands in for them all.
    if (!OnAfterAdd && (!FLinkedSeries || FLinkedSeries->Count() == 0)) {
        if (FActive && Quantity > 0)
            Repaint();
        return;
    }
    for (int i = First; i < First + Quantity; ++i)
        NotifyNewValue(this, i);
}

void TChartSeries::NotifyValue(TValueEvent ValueEvent, int ValueIndex)
{
    // A notification that comes back to this series while it tells its dependants can only have
    // come round a circle of data sources: it stops here instead of recursing without end.
    if (FUpdateCount > 0 || FNotifying)
        return;
    // The flag is cleared on both exits, so a failing dependant does not leave this series deaf to
    // later notices.
    FNotifying = true;
    try {
        TellDependants(ValueEvent, ValueIndex);
    } catch (...) {
        FNotifying = false;
        throw;
    }
    FNotifying = false;
}

void TChartSeries::TellDependants(TValueEvent ValueEvent, int ValueIndex)
{
    TCustomSeriesList* linked = LinkedSeries();
    // By index: a dependant may leave the list while it follows.
    for (int i = 0; i < linked->Count(); ++i) {
        TChartSeries* s = linked->Get(i);
        const TSeriesRecalcOptions options = s->RecalcOptions();
        switch (ValueEvent) {
        case veClear:
            if (options.Contains(rOnClear))
                s->Clear();
            break;
        case veAdd:
            // Dependants with a function skip single-point adds and deletes; they are worked out
            // again only on a refresh or a modify.
            if (options.Contains(rOnInsert) && !s->SeriesFunction())
                s->AddedValue(this, ValueIndex);
            break;
        case veDelete:
            if (options.Contains(rOnDelete) && !s->SeriesFunction()) {
                // A run of points (-1) has no single index to follow: take them all again.
                if (ValueIndex < 0)
                    s->AddValues(this);
                else
                    s->DeletedValue(this, ValueIndex);
            }
            break;
        // A refresh always makes a dependant take all points again, whatever its recalculation
        // options.
        case veRefresh: s->AddValues(this); break;
        case veModify:
            if (options.Contains(rOnModify))
                s->AddValues(this);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Sample points

int TChartSeries::RandomValue(int Limit)
{
    return Random(Limit);
}

TSeriesRandomBounds TChartSeries::RandomBounds(int NumValues)
{
    double minY = 0;
    double maxY = 1000;
    double minX = 0;
    double maxX = 0;
    // Limits come from the chart only when it already holds values and both axes exist. Example: Y
    // limits both 5 give a maximum of 10, both -5 give 0, both 0 give 1000; equal X limits of 0
    // give NumValues - 1.
    if (FParentChart && FParentChart->GetMaxValuesCount() > 0 && GetVertAxis() && GetHorizAxis()) {
        // Equal limits widen to twice their distance from zero, upward also below zero.
        minY = FParentChart->MinYValue(GetVertAxis());
        maxY = FParentChart->MaxYValue(GetVertAxis());
        if (maxY == minY)
            maxY = maxY == 0 ? 1000 : minY + std::fabs(minY);
        minX = FParentChart->MinXValue(GetHorizAxis());
        maxX = FParentChart->MaxXValue(GetHorizAxis());
        if (maxX == minX)
            maxX = maxX == 0 ? NumValues - 1 : minX + std::fabs(minX);
        // For a horizontal series the X and Y ranges swap roles.
        if (!FYIsMandatory) {
            std::swap(minX, minY);
            std::swap(maxX, maxY);
        }
    } else if (FXValues->GetDateTime()) {
        // With date-time X values the points start today, one day apart.
        minX = Date();
        maxX = minX + NumValues - 1;
    } else {
        minX = 0;
        maxX = NumValues - 1;
    }
    TSeriesRandomBounds b;
    b.FirstX = minX;
    // A single value gets the whole X range as its step, since there is no gap between two points
    // to divide it into.
    b.StepX = NumValues > 1 ? (maxX - minX) / (NumValues - 1) : maxX - minX;
    // The range is clamped to the int range because it is rounded to an int below and again when
    // the walk's step is worked out.
    b.RangeY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
    b.MinY = minY;
    b.FirstY = minY + RandomValue(static_cast<int>(std::nearbyint(b.RangeY)));
    return b;
}

void TChartSeries::AddSampleValues(int NumValues, bool OnlyMandatory)
{
    const TSeriesRandomBounds b = RandomBounds(NumValues);
    // d is a quarter of the Y range. Example: a range of 1000 gives d of 250, so each step moves
    // by RandomValue(250) minus 125.
    const int d = static_cast<int>(std::nearbyint(b.RangeY)) / 4;
    double x = b.FirstX;
    double y = b.FirstY;
    for (int n = 0; n < NumValues; ++n) {
        // A random walk that never goes below 0.
        y = std::fabs(y + RandomValue(d) - d / 2);
        // OnlyMandatory passes only the value through Add, which numbers the other coordinate by
        // point count; otherwise x goes on the non-mandatory list.
        if (OnlyMandatory)
            Add(y);
        else if (FYIsMandatory)
            AddXY(x, y);
        else
            AddXY(y, x);
        x += b.StepX;
    }
}

void TChartSeries::FillSampleValues(int NumValues)
{
    // A count of zero means the series' SampleCount, or NumSampleValues when SampleCount is not
    // positive.
    if (NumValues < 0)
        throw ChartException(RirMsg_FillSample);
    if (NumValues == 0)
        NumValues = SampleCount > 0 ? SampleCount : NumSampleValues();
    WithinUpdate(this, [&] {
        Clear();
        // The seed is reset from a random value before the points are made.
        RandSeed = static_cast<std::uint32_t>(RandomValue(7774444));
        AddSampleValues(NumValues, false);
        // The sample points are put in the mandatory list's order inside the same update bracket,
        // so dependants see one refresh of the finished set.
        CheckOrder();
    });
    // The series now holds generated points, so it no longer counts as manual data.
    ManualData = false;
}
