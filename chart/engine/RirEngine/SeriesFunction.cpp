// TRirFunction: the base of series functions. It cuts the source points into groups (all points,
// groups of N points, or ranges of X), places each group's result and adds it to the parent series.

#include "chart/engine/RirEngine.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
const char* const kPeriodStyleNames[] = {"psNumPoints", "psRange"};
const char* const kPeriodAlignNames[] = {"paFirst", "paCenter", "paLast"};

// A source's first point whose X is NaN or +infinity lies in no finite range.
bool OutOfEveryRange(double X)
{
    return std::isnan(X) || X == std::numeric_limits<double>::infinity();
}
} // namespace

const TEnumInfo FunctionPeriodStyleNames {kPeriodStyleNames, 2};
const TEnumInfo FunctionPeriodAlignNames {kPeriodAlignNames, 3};

KELVANOR_PUBLISHED(TRirFunction)
{
    using P = TRirFunction;
    // No default: the period is always written.
    p.Property("Period", &P::Period, &P::SetPeriod);
    p.Property("PeriodAlign", &P::PeriodAlign, &P::SetPeriodAlign, &FunctionPeriodAlignNames)
        .Default(paCenter);
    p.Property("PeriodStyle", &P::PeriodStyle, &P::SetPeriodStyle, &FunctionPeriodStyleNames)
        .Default(psNumPoints);
}

TRirFunction::TRirFunction(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TRirFunction::~TRirFunction()
{
    if (FParentSeries && FParentSeries->FFunction == this)
        FParentSeries->FFunction = nullptr;
}

void TRirFunction::Assign(TPersistent* Source)
{
    if (auto* source = dynamic_cast<TRirFunction*>(Source)) {
        FPeriod = source->FPeriod;
        FPeriodStyle = source->FPeriodStyle;
        FPeriodAlign = source->FPeriodAlign;
    }
}

// ---------------------------------------------------------------------------------------------------
// Settings

void TRirFunction::SetPeriod(double Value)
{
    // A period that is not a number would make every grouping below undefined.
    if (!(Value >= 0))
        throw ChartException(RirMsg_FunctionPeriod);
    if (Value == FPeriod)
        return;
    FPeriod = Value;
    ReCalculate();
}

void TRirFunction::SetPeriodStyle(TFunctionPeriodStyle Value)
{
    if (Value == FPeriodStyle)
        return;
    FPeriodStyle = Value;
    ReCalculate();
}

void TRirFunction::SetPeriodAlign(TFunctionPeriodAlign Value)
{
    if (Value == FPeriodAlign)
        return;
    FPeriodAlign = Value;
    ReCalculate();
}

void TRirFunction::EndUpdate()
{
    if (!FUpdating)
        return;
    FUpdating = false;
    ReCalculate();
}

void TRirFunction::ReCalculate()
{
    if (!FUpdating && FParentSeries)
        FParentSeries->CheckDataSource();
}

// ---------------------------------------------------------------------------------------------------
// Parent series

void TRirFunction::SetParentSeries(TChartSeries* Value)
{
    if (Value == FParentSeries)
        return;
    if (FParentSeries && FParentSeries->FFunction == this)
        FParentSeries->FFunction = nullptr;
    FParentSeries = nullptr;
    if (Value)
        Value->SetFunction(this);
}

void TRirFunction::Notification(TComponent* AComponent, TOperation Operation)
{
    inherited::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FParentSeries)
        FParentSeries = nullptr;
}

TComponent* TRirFunction::GetParentComponent()
{
    return FParentSeries;
}

void TRirFunction::SetParentComponent(TComponent* Value)
{
    if (auto* series = dynamic_cast<TChartSeries*>(Value))
        SetParentSeries(series);
}

void TRirFunction::PrepareForGallery(TCustomAxisPanel* Chart)
{
    if (!Chart)
        return;
    for (int t = 0; t < Chart->SeriesCount(); ++t)
        Chart->GetSeries(t)->PrepareForGallery(true);
}

// ---------------------------------------------------------------------------------------------------
// Reading sources and adding results

TChartValueList* TRirFunction::ValueList(TChartSeries* Source)
{
    const AnsiString name = FParentSeries ? FParentSeries->MandatoryValues()->GetValueSource() : AnsiString();
    return name.IsEmpty() ? Source->MandatoryValues() : Source->GetYValueList(name);
}

void TRirFunction::AddFunctionXY(bool YMandatorySource, double X, double Y)
{
    if (!FParentSeries)
        return;
    if (YMandatorySource)
        FParentSeries->AddXY(X, Y, AnsiString(), clDefault);
    else
        FParentSeries->AddXY(Y, X, AnsiString(), clDefault);
}

// ---------------------------------------------------------------------------------------------------
// Calculation

void TRirFunction::AddPoints(TChartSeries* Source)
{
    if (FUpdating || !Source || !FParentSeries)
        return;
    if (FParentSeries->DataSources()->Count() > 1)
        CalculateManySources(Source);
    else if (Source->Count() > 0)
        DoCalculation(Source, Source->NotMandatoryValues());
}

void TRirFunction::CalculateManySources(TChartSeries* Source)
{
    TDataSourcesList* sources = FParentSeries->DataSources();
    TChartSeries* longest = Source;
    for (int t = 0; t < sources->Count(); ++t) {
        auto* series = dynamic_cast<TChartSeries*>(sources->Get(t));
        if (series && series->Count() > longest->Count())
            longest = series;
    }
    TChartValueList* notMandatory = longest->NotMandatoryValues();
    for (int t = 0; t < longest->Count(); ++t) {
        double x = notMandatory->GetValue(t);
        double y = CalculateMany(sources, t);
        if (!longest->YIsMandatory())
            std::swap(x, y);
        FParentSeries->AddXY(x, y, longest->GetXLabel(t), clDefault);
    }
}

void TRirFunction::DoCalculation(TChartSeries* Source, TChartValueList* NotMandatory)
{
    if (FPeriod == 0)
        CalculateAllPoints(Source, NotMandatory);
    else
        CalculateByPeriod(Source, NotMandatory);
}

void TRirFunction::CalculateAllPoints(TChartSeries* Source, TChartValueList* NotMandatory)
{
    if (!FParentSeries)
        return;
    const double value = Calculate(Source, -1, -1);
    if (!FParentSeries->FunctionResultAsPoint) {
        AddFunctionXY(Source->YIsMandatory(), NotMandatory->GetMinValue(), value);
        AddFunctionXY(Source->YIsMandatory(), NotMandatory->GetMaxValue(), value);
        return;
    }
    const double middle = NotMandatory->GetMinValue() + 0.5 * NotMandatory->Range();
    if (FParentSeries->YIsMandatory())
        FParentSeries->AddXY(middle, value, AnsiString(), clDefault);
    else
        FParentSeries->AddXY(value, middle, AnsiString(), clDefault);
}

void TRirFunction::CalculatePeriod(TChartSeries* Source, double X, int FirstIndex, int LastIndex)
{
    AddFunctionXY(Source->YIsMandatory(), X, Calculate(Source, FirstIndex, LastIndex));
}

double TRirFunction::AlignedX(double X1, double X2) const
{
    switch (FPeriodAlign) {
    case paFirst: return X1;
    case paLast: return X2;
    case paCenter: break;
    }
    return (X1 + X2) * 0.5;
}

void TRirFunction::CalculateByPeriod(TChartSeries* Source, TChartValueList* NotMandatory)
{
    const int count = Source->Count();
    if (count <= 0 || !FParentSeries)
        return;
    const bool yMandatory = Source->YIsMandatory();

    if (FPeriodStyle == psNumPoints) {
        // A period that rounds below one point makes empty groups that never advance: no results.
        const double rounded = std::nearbyint(FPeriod);
        if (!(rounded >= 1))
            return;
        // Beyond the point count every group is incomplete, and an incomplete group gives nothing.
        const std::int64_t size = rounded > count ? std::int64_t(count) + 1 : std::int64_t(rounded);
        for (std::int64_t first = 0; first < count;) {
            const std::int64_t last = first + size - 1;
            if (last < count) {
                const double x1 = NotMandatory->GetValue(int(first));
                const double x2 = NotMandatory->GetValue(int(last));
                CalculatePeriod(Source, AlignedX(x1, x2), int(first), int(last));
            }
            first = last + 1;
        }
        return;
    }

    const TDateTimeStep step = FindDateTimeStep(FPeriod);
    TChartAxis* axis = FParentSeries->GetHorizAxis();
    double start = NotMandatory->GetValue(0);
    int first = 0;
    while (first < count) {
        // No finite range start ever passes such a point.
        if (OutOfEveryRange(NotMandatory->GetValue(first)))
            return;
        const double x1 = start;
        // Nor does an infinite start move on (and calendar steps need a real date).
        if (!std::isfinite(x1))
            return;
        if (axis)
            axis->IncDecDateTime(true, start, FPeriod, step);
        else
            start += FPeriod;
        // A period too small to move a start this large would repeat the same range for ever.
        if (!(start > x1))
            return;
        const double x2 = start - 0.001 * FPeriod;
        int last = first;
        while (last < count - 1 && NotMandatory->GetValue(last + 1) < start)
            ++last;
        const double x = AlignedX(x1, x2);
        if (NotMandatory->GetValue(first) < start) {
            CalculatePeriod(Source, x, first, last);
            first = last + 1;
        } else {
            // An empty range yields a zero point, and the next range is tried for the same point.
            AddFunctionXY(yMandatory, x, 0);
        }
    }
}
