// TRirMovingFunction: a window of Period points slides along the source one point at a time.

#include "chart/series/RirFunci.h"

#include <cmath>

KELVANOR_CLASS_IMPL(TRirMovingFunction)

TRirMovingFunction::TRirMovingFunction(TComponent* AOwner)
    : TRirFunction(AOwner)
{
    InternalSetPeriod(1);
    SingleSource = true;
}

void TRirMovingFunction::DoCalculation(TChartSeries* Source, TChartValueList* NotMandatory)
{
    // A window of less than one point holds nothing; one longer than the source never fills.
    const double rounded = std::nearbyint(Period());
    const int count = Source->Count();
    if (!(rounded >= 1) || rounded > count)
        return;
    const int size = static_cast<int>(rounded);
    const bool yMandatory = Source->YIsMandatory();
    for (int t = size - 1; t < count; ++t)
        AddFunctionXY(yMandatory, NotMandatory->GetValue(t), Calculate(Source, t - size + 1, t));
}
