// The functions that reduce values one by one: sum, difference, product, quotient, maximum,
// minimum and mean, over a run of one source's points or over one point index of several sources.

#include "chart/series/RirFunci.h"

#include <algorithm>

namespace {
// The value at ValueIndex of the source's list, when the source is a series whose list has it.
bool SourceValue(TRirFunction* Function, TDataSourcesList* List, int Index, int ValueIndex, double& Value)
{
    auto* series = dynamic_cast<TChartSeries*>(List->Get(Index));
    if (!series)
        return false;
    // ValueList picks which of the series' lists the function reads.
    TChartValueList* values = Function->ValueList(series);
    // A source shorter than ValueIndex is skipped, not read past its end.
    if (ValueIndex < 0 || values->Count() <= ValueIndex)
        return false;
    Value = values->GetValue(ValueIndex);
    return true;
}

// The last index of a run that the list holds.
int LastInList(TChartValueList* Values, int LastIndex)
{
    // An empty list gives -1, so loops up to it run no steps.
    return std::min(LastIndex, Values->Count() - 1);
}

// The first value taking part seeds the result; each later one replaces it when Better says so.
template <class Better>
double PickMany(TRirFunction* Function, TDataSourcesList* List, int ValueIndex, Better better)
{
    // Sources without the index are skipped, and with none usable the result is 0.
    bool seeded = false;
    double result = 0;
    for (int t = 0; t < List->Count(); ++t) {
        double value;
        if (!SourceValue(Function, List, t, ValueIndex, value))
            continue;
        if (!seeded || better(value, result))
            result = value;
        seeded = true;
    }
    return result;
}

template <class Better> double PickRun(TChartValueList* Values, int FirstIndex, int LastIndex, Better better)
{
    const int last = LastInList(Values, LastIndex);
    // A run lying wholly past the list's end gives 0.
    if (FirstIndex < 0 || FirstIndex > last)
        return 0;
    double result = Values->GetValue(FirstIndex);
    // The comparison is strict, so of equal values the earliest is kept.
    for (int t = FirstIndex + 1; t <= last; ++t)
        if (better(Values->GetValue(t), result))
            result = Values->GetValue(t);
    return result;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Sum

KELVANOR_CLASS_IMPL(TAddRirFunction)

double TAddRirFunction::Calculate(TChartSeries* Source, int FirstIndex, int LastIndex)
{
    TChartValueList* values = ValueList(Source);
    // A FirstIndex of -1 asks for the whole list, which GetTotal gives directly.
    if (FirstIndex == -1)
        return values->GetTotal();
    double sum = 0;
    // The run is cut to the list: from 2 to 10 over five values sums indices 2 to 4.
    for (int t = std::max(FirstIndex, 0); t <= LastInList(values, LastIndex); ++t)
        sum += values->GetValue(t);
    return sum;
}

double TAddRirFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    double sum = 0;
    for (int t = 0; t < SourceSeriesList->Count(); ++t) {
        double value;
        if (SourceValue(this, SourceSeriesList, t, ValueIndex, value))
            sum += value;
    }
    return sum;
}

// ---------------------------------------------------------------------------------------------------
// Difference, product, quotient

KELVANOR_CLASS_IMPL(TManySeriesRirFunction)
KELVANOR_CLASS_IMPL(TSubtractRirFunction)
KELVANOR_CLASS_IMPL(TMultiplyRirFunction)
KELVANOR_CLASS_IMPL(TDivideRirFunction)

double TManySeriesRirFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    bool seeded = false;
    double result = 0;
    for (int t = 0; t < SourceSeriesList->Count(); ++t) {
        double value;
        if (!SourceValue(this, SourceSeriesList, t, ValueIndex, value))
            continue;
        // The first usable value seeds the result: subtracting 10, 3 and 2 gives 5. With one
        // usable source the result is that value, and with none it is 0. A division by 12, 0 and 3
        // gives 4.
        result = seeded ? CalculateValue(result, value) : value;
        seeded = true;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------
// Maximum and minimum

KELVANOR_CLASS_IMPL(THighRirFunction)
KELVANOR_CLASS_IMPL(TLowRirFunction)

double THighRirFunction::Calculate(TChartSeries* Source, int FirstIndex, int LastIndex)
{
    TChartValueList* values = ValueList(Source);
    if (FirstIndex == -1)
        return values->GetMaxValue();
    return PickRun(values, FirstIndex, LastIndex, [](double a, double b) { return a > b; });
}

double THighRirFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    return PickMany(this, SourceSeriesList, ValueIndex, [](double a, double b) { return a > b; });
}

double TLowRirFunction::Calculate(TChartSeries* Source, int FirstIndex, int LastIndex)
{
    TChartValueList* values = ValueList(Source);
    if (FirstIndex == -1)
        return values->GetMinValue();
    return PickRun(values, FirstIndex, LastIndex, [](double a, double b) { return a < b; });
}

double TLowRirFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    return PickMany(this, SourceSeriesList, ValueIndex, [](double a, double b) { return a < b; });
}

// ---------------------------------------------------------------------------------------------------
// Mean

KELVANOR_PUBLISHED(TAverageRirFunction)
{
    p.Property("IncludeNulls", &TAverageRirFunction::IncludeNulls, &TAverageRirFunction::SetIncludeNulls)
        .Default(true);
}

void TAverageRirFunction::SetIncludeNulls(bool Value)
{
    // Setting the same value causes no recalculation.
    if (Value == FIncludeNulls)
        return;
    FIncludeNulls = Value;
    ReCalculate();
}

double TAverageRirFunction::Calculate(TChartSeries* Source, int FirstIndex, int LastIndex)
{
    TChartValueList* values = ValueList(Source);
    // With every point counted, the whole list's mean is the total over the point count, and an
    // empty source gives 0.
    if (FIncludeNulls && FirstIndex == -1) {
        const int count = Source->Count();
        return count > 0 ? values->GetTotal() / count : 0;
    }
    if (FirstIndex == -1) {
        // When nulls are excluded, a whole-list request becomes an explicit run so each point can
        // be tested.
        FirstIndex = 0;
        LastIndex = Source->Count() - 1;
    }
    double sum = 0;
    int counted = 0;
    // Example: values 2, 0 and 4 with the middle one null give 3 without nulls and 2 with them.
    for (int t = std::max(FirstIndex, 0); t <= LastInList(values, LastIndex); ++t)
        if (FIncludeNulls || !Source->IsNull(t)) {
            sum += values->GetValue(t);
            ++counted;
        }
    return counted > 0 ? sum / counted : 0;
}

double TAverageRirFunction::CalculateMany(TDataSourcesList* SourceSeriesList, int ValueIndex)
{
    double sum = 0;
    int counted = 0;
    for (int t = 0; t < SourceSeriesList->Count(); ++t) {
        double value;
        if (!SourceValue(this, SourceSeriesList, t, ValueIndex, value))
            continue;
        // SourceValue lets only series through, so the entry at t is a series here.
        if (!FIncludeNulls && static_cast<TChartSeries*>(SourceSeriesList->Get(t))->IsNull(ValueIndex))
            continue;
        sum += value;
        ++counted;
    }
    return counted > 0 ? sum / counted : 0;
}
