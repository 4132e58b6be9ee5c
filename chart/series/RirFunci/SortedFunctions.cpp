// The functions that need the values in order: median and mode.

#include "chart/series/RirFunci.h"

#include <algorithm>
#include <cmath>

namespace {
// Ascending, with the values that are not numbers after all numbers: a strict order even when a
// source holds NaN, so that sorting stays well defined.
bool SortsBefore(double A, double B)
{
    if (std::isnan(B))
        return !std::isnan(A);
    return A < B;
}
} // namespace

KELVANOR_CLASS_IMPL(TCustomSortedFunction)

void TCustomSortedFunction::SetIncludeNulls(bool Value)
{
    if (Value == FIncludeNulls)
        return;
    FIncludeNulls = Value;
    ReCalculate();
}

void TCustomSortedFunction::AddValue(double Value, int Number)
{
    const int stored = std::clamp(Number, 0, static_cast<int>(FValues.size()));
    const auto end = FValues.begin() + stored;
    FValues.insert(std::upper_bound(FValues.begin(), end, Value, SortsBefore), Value);
}

double TCustomSortedFunction::TakeResult()
{
    const double result = FValues.empty() ? 0 : CalcResult();
    std::vector<double>().swap(FValues);
    return result;
}

double TCustomSortedFunction::Calculate(TChartSeries* Source, int FirstIndex, int LastIndex)
{
    TChartValueList* values = Source->MandatoryValues();
    const int first = FirstIndex == -1 ? 0 : std::max(FirstIndex, 0);
    const int last = LastIndex == -1 ? values->Count() - 1 : std::min(LastIndex, values->Count() - 1);
    FValues.clear();
    for (int t = first; t <= last; ++t)
        if (FIncludeNulls || !Source->IsNull(t))
            FValues.push_back(values->GetValue(t));
    // A stable sort gives what inserting the values one by one in point order gives, without
    // moving the stored values on every insertion.
    std::stable_sort(FValues.begin(), FValues.end(), SortsBefore);
    return TakeResult();
}

double TCustomSortedFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    FValues.clear();
    for (int t = 0; t < SourceSeriesList->Count(); ++t) {
        auto* series = dynamic_cast<TChartSeries*>(SourceSeriesList->Get(t));
        if (!series || ValueIndex < 0 || series->Count() <= ValueIndex)
            continue;
        if (!FIncludeNulls && series->IsNull(ValueIndex))
            continue;
        AddValue(series->MandatoryValues()->GetValue(ValueIndex), static_cast<int>(FValues.size()));
    }
    return TakeResult();
}

KELVANOR_PUBLISHED(TMedianRirFunction)
{
    p.Property("IncludeNulls", &TMedianRirFunction::IncludeNulls, &TMedianRirFunction::SetIncludeNulls)
        .Default(true);
}

double TMedianRirFunction::CalcResult()
{
    const std::size_t n = FValues.size();
    if (n == 0)
        return 0;
    if (n % 2 == 1)
        return FValues[n / 2];
    return (FValues[n / 2 - 1] + FValues[n / 2]) * 0.5;
}

KELVANOR_PUBLISHED(TModeRirFunction)
{
    p.Property("IncludeNulls", &TModeRirFunction::IncludeNulls, &TModeRirFunction::SetIncludeNulls)
        .Default(true);
}

double TModeRirFunction::CalcResult()
{
    if (FValues.empty())
        return 0;
    // A run replaces the best only when strictly longer: among equal runs the smallest value wins.
    double best = FValues[0];
    std::size_t bestRun = 0;
    std::size_t run = 0;
    double current = FValues[0];
    for (double value : FValues) {
        if (value == current) {
            ++run;
            continue;
        }
        if (run > bestRun) {
            best = current;
            bestRun = run;
        }
        current = value;
        run = 1;
    }
    if (run > bestRun)
        best = current;
    return best;
}
