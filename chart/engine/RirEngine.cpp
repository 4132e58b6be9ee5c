#include "chart/engine/RirEngine.h"

#include "chart/engine/RirProcs.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <cmath>

namespace {
const char* const kChartListOrderNames[] = {"loNone", "loAscending", "loDescending"};
const char* const kSeriesRecalcOptionNames[] = {"rOnDelete", "rOnModify", "rOnInsert", "rOnClear"};

[[noreturn]] void ValueListAssert(const AnsiString& Text)
{
    throw EAssertionFailed(Text);
}
} // namespace

const TEnumInfo ChartListOrderNames {kChartListOrderNames, 3};
const TEnumInfo SeriesRecalcOptionNames {kSeriesRecalcOptionNames, 4};

void ShowMessageUser(const AnsiString& Text)
{
    if (Application)
        Application->MessageBox(Text, AnsiString(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

// ---------------------------------------------------------------------------------------------------
// TChartValueLists

TChartValueList* TChartValueLists::Get(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return items_[static_cast<std::size_t>(Index)];
}

void TChartValueLists::Remove(TChartValueList* List)
{
    auto it = std::find(items_.begin(), items_.end(), List);
    if (it != items_.end())
        items_.erase(it);
}

int TChartValueLists::IndexOf(const TChartValueList* List) const
{
    auto it = std::find(items_.begin(), items_.end(), List);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TChartValueLists::Put(int Index, TChartValueList* List)
{
    Get(Index); // range check
    items_[static_cast<std::size_t>(Index)] = List;
}

// ---------------------------------------------------------------------------------------------------
// TChartValueList

KELVANOR_PUBLISHED(TChartValueList)
{
    p.Property("DateTime", &TChartValueList::GetDateTime, &TChartValueList::SetDateTime)
        .Stored(&TChartValueList::IsDateStored);
    p.Property("Name", &TChartValueList::GetName, &TChartValueList::SetName);
    p.Property("Order", &TChartValueList::GetOrder, &TChartValueList::SetOrder, &ChartListOrderNames);
    p.Property("ValueSource", &TChartValueList::GetValueSource, &TChartValueList::SetValueSource);
}

TChartValueList::TChartValueList(TChartSeries* AOwner, const AnsiString& AName)
    : FName(AName)
    , FOwner(AOwner)
{
    StatsStale = true;
    if (FOwner)
        FOwner->FValuesList.Add(this);
    ClearValues();
}

TChartValueList::~TChartValueList()
{
    // Not the virtual ClearValues: a derived list is already gone here.
    Count_ = 0;
    if (FOwner)
        FOwner->ValueListDestroyed(this);
}

void TChartValueList::DefineProperties(TFiler* Filer)
{
    inherited::DefineProperties(Filer);
    // Old streams may still carry a scale factor; the values are never scaled, but a factor other
    // than 1 would change what the user sees, so say so.
    Filer->DefineProperty(
        "Multiplier",
        [](TReader* Reader) {
            if (Reader->ReadFloat() != 1.0)
                ShowMessageUser("Error: Multiplier property is obsolete.\rModify RirDefs.inc (enable "
                                "Multiplier) and recompile.");
        },
        TWriterProc(), false);
}

void TChartValueList::Assign(TPersistent* Source)
{
    if (auto* src = dynamic_cast<TChartValueList*>(Source)) {
        FOrder = src->FOrder;
        FDateTime = src->FDateTime;
        FValueSource = src->FValueSource;
        return;
    }
    inherited::Assign(Source);
}

void TChartValueList::Grow(int Needed, bool Writing)
{
    if (Needed <= capacity_)
        return;
    const int capacity = (Needed + RirDefaultCapacity - 1) / RirDefaultCapacity * RirDefaultCapacity;
    // The block keeps the values and reads as zero beyond them, as a resized array would. The
    // values the caller puts behind the last one at once (from Count on up to Needed) are not
    // cleared first: only the rest of the new room is. A count set beyond the storage has a gap
    // before them, which must read as zero.
    const std::size_t writtenTo
        = Writing && Count_ <= capacity_ ? static_cast<std::size_t>(Needed) * sizeof(double) : 0;
    storage_.Resize(static_cast<std::size_t>(capacity) * sizeof(double), writtenTo);
    values_ = static_cast<double*>(storage_.Data());
    capacity_ = capacity;
}

void TChartValueList::Reserve(int Quantity)
{
    if (Quantity <= 0)
        return;
    const long long needed = static_cast<long long>(Count_) + Quantity;
    const long long capacity = (needed + RirDefaultCapacity - 1) / RirDefaultCapacity * RirDefaultCapacity;
    storage_.Reserve(static_cast<std::size_t>(capacity) * sizeof(double));
    // The storage may have moved.
    if (capacity_ > 0)
        values_ = static_cast<double*>(storage_.Data());
}

int TChartValueList::AddChartValue(double Value)
{
    PendingValue = Value;
    return AddChartValue();
}

int TChartValueList::AddChartValue()
{
    // Room first: a count set beyond the storage must not be read past its end.
    Grow(Count_ + 1, true);
    // An ordered list is searched from the end: live data mostly arrives in order, and a new value
    // goes after every value equal to it, so equal values keep the order in which they came.
    int index = Count_;
    if (FOrder == loAscending)
        while (index > 0 && values_[index - 1] > PendingValue)
            --index;
    else if (FOrder == loDescending)
        while (index > 0 && values_[index - 1] < PendingValue)
            --index;
    InsertChartValue(index, PendingValue);
    return index;
}

void TChartValueList::InsertChartValue(int Index, double Value)
{
    // The figures take in a value added at the end only when they are current and cover exactly
    // the values before it; otherwise they are worked out anew when next asked for.
    const bool statsCurrent = !StatsStale && FStatsCount == Count_;
    Grow(Count_ + 1, true);
    std::copy_backward(values_ + Index, values_ + Count_, values_ + Count_ + 1);
    values_[Index] = Value;
    ++Count_;
    StatsStale = true;
    // A recording adds one value per tick to each list (X here too, Y straight from its series) and
    // asks for the extremes after each: figures that were current take in the new last value alone,
    // in the order a full pass would, instead of passing over the whole day again.
    if (statsCurrent && Index == Count_ - 1)
        RecalcStats(Index);
}

void TChartValueList::AppendValues(const double* Values, int Quantity)
{
    if (Quantity <= 0)
        return;
    Grow(Count_ + Quantity, true);
    std::copy(Values, Values + Quantity, values_ + Count_);
    Count_ += Quantity;
    StatsStale = true;
}

void TChartValueList::Delete(int Index)
{
    // A point that is not there is not deleted: a count below zero would make the next add write
    // before the storage.
    if (Index < 0 || Index >= Count_)
        return;
    --Count_;
    if (Index < Count_)
        std::copy(values_ + Index + 1, values_ + Count_ + 1, values_ + Index);
    StatsStale = true;
}

void TChartValueList::Delete(int Start, int Quantity)
{
    if (Start < 0 || Quantity < 0 || Start + Quantity - 1 >= Count_)
        ValueListAssert("Quantity of data to delete must be less than Count.");
    Count_ -= Quantity;
    if (Start < Count_)
        std::copy(values_ + Start + Quantity, values_ + Count_ + Quantity, values_ + Start);
    StatsStale = true;
}

void TChartValueList::ClearValues()
{
    Count_ = 0;
    storage_.Clear();
    values_ = nullptr;
    capacity_ = 0;
    StatsStale = true;
}

void TChartValueList::SetValue(int Index, double Value)
{
    values_[Index] = Value;
    StatsStale = true;
    if (FOwner)
        FOwner->NotifyValue(veModify, Index);
}

int TChartValueList::GetCount() const
{
    if (Count_ > Capacity())
        ValueListAssert(AnsiString("ValueList Count (") + IntToStr(Count_) + ") greater than array length ("
            + IntToStr(Capacity()) + ").");
    return Count_;
}

void TChartValueList::SetCount(int Value)
{
    if (Value < 0)
        ValueListAssert("ValueList Count must be greater than zero.");
    if (Value != Count_)
        StatsStale = true;
    Count_ = Value;
}

int TChartValueList::Locate(double Value) const
{
    return Locate(Value, 0, Count_ - 1);
}

int TChartValueList::Locate(double Value, int FirstIndex, int LastIndex) const
{
    for (int i = std::max(FirstIndex, 0); i <= LastIndex && i < Count_; ++i)
        if (values_[i] == Value)
            return i;
    return -1;
}

void TChartValueList::ClampCount()
{
    if (Count_ > Capacity())
        Count_ = Capacity();
}

void TChartValueList::RecalcStats()
{
    ClampCount();
    if (Count_ < 1) {
        FMinValue = FMaxValue = FTotal = FTotalABS = 0;
        FStatsCount = 0;
        StatsStale = false;
    } else {
        RecalcStats(0);
    }
}

void TChartValueList::RecalcStats(int Start)
{
    ClampCount();
    if (Count_ > 0) {
        int from = Start;
        // Current figures hold every value already (an add at the end takes its value in at
        // once), so a caller extending them from the index of a value it just added must not
        // count that value a second time: only values the figures do not hold are taken in.
        if (Start > 0 && !StatsStale && from < FStatsCount)
            from = FStatsCount;
        if (Start <= 0) {
            const double v = values_[0];
            FMinValue = FMaxValue = FTotal = v;
            FTotalABS = std::fabs(v);
            from = 1;
        }
        for (int i = from; i < Count_; ++i) {
            const double v = values_[i];
            if (v < FMinValue)
                FMinValue = v;
            else if (v > FMaxValue)
                FMaxValue = v;
            FTotal += v;
            FTotalABS += std::fabs(v);
        }
    }
    FStatsCount = Count_;
    StatsStale = false;
}

double TChartValueList::GetMinValue()
{
    if (StatsStale)
        RecalcStats();
    return FMinValue;
}

double TChartValueList::GetMaxValue()
{
    if (StatsStale)
        RecalcStats();
    return FMaxValue;
}

double TChartValueList::GetTotal()
{
    if (StatsStale)
        RecalcStats();
    return FTotal;
}

double TChartValueList::GetTotalABS()
{
    if (StatsStale)
        RecalcStats();
    return FTotalABS;
}

double TChartValueList::Range()
{
    if (StatsStale)
        RecalcStats();
    return FMaxValue - FMinValue;
}

void TChartValueList::Exchange(int A, int B)
{
    std::swap(values_[A], values_[B]);
    StatsStale = true;
    if (FOwner)
        FOwner->NotifyValue(veModify, A);
}

void TChartValueList::FillSequence()
{
    for (int i = 0; i < Count_; ++i)
        values_[i] = i;
    StatsStale = true;
    if (FOwner)
        FOwner->NotifyValue(veModify, 0);
}

void TChartValueList::Scroll()
{
    if (Count_ >= 1)
        std::rotate(values_, values_ + 1, values_ + Count_);
}

void TChartValueList::Sort()
{
    if (FOrder == loNone || !FOwner)
        return;
    TChartSeries* owner = FOwner;
    RirSort(
        0, Count_ - 1, [this](int a, int b) { return CompareValueIndex(a, b); },
        [owner](int a, int b) { owner->SwapValueIndex(a, b); });
}

int TChartValueList::CompareValueIndex(int A, int B) const
{
    const double a = values_[A];
    const double b = values_[B];
    const int result = a < b ? -1 : (a > b ? 1 : 0);
    return FOrder == loDescending ? -result : result;
}

AnsiString TChartValueList::ToString(int Index) const
{
    return FloatToStr(GetValue(Index));
}

void TChartValueList::SetDateTime(bool Value)
{
    if (FOwner)
        FOwner->SetBooleanProperty(FDateTime, Value);
    else
        FDateTime = Value;
}

void TChartValueList::InitDateTime(bool Value)
{
    FDateTime = Value;
    FDefaultDateTime = Value;
}

void TChartValueList::SetValueSource(const AnsiString& Value)
{
    if (FValueSource == Value)
        return;
    FValueSource = Value;
    if (FOwner)
        FOwner->CheckDataSource();
}
