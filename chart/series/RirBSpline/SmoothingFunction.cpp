// TSmoothingFunction: fills its series with the B-spline through its source's points.

#include "chart/series/RirBSpline.h"

#include <algorithm>
#include <cstdint>

KELVANOR_PUBLISHED(TSmoothingFunction)
{
    using P = TSmoothingFunction;
    p.Property("Interpolate", &P::Interpolate, &P::SetInterpolate).Default(true);
    p.Property("Factor", &P::Factor, &P::SetFactor).Default(4);
}

TSmoothingFunction::TSmoothingFunction(TComponent* AOwner)
    : TRirFunction(AOwner)
{
    InternalSetPeriod(1);
    SingleSource = true;
}

void TSmoothingFunction::SetInterpolate(bool Value)
{
    if (FInterpolate == Value)
        return;
    FInterpolate = Value;
    ReCalculate();
}

void TSmoothingFunction::SetFactor(int Value)
{
    if (FFactor == Value)
        return;
    FFactor = std::max(1, Value);
    ReCalculate();
}

void TSmoothingFunction::AddPoints(TChartSeries* Source)
{
    TChartSeries* parent = ParentSeries();
    if (!parent)
        return;
    TBSpline spline;
    parent->Clear();
    if (!parent->HasZValues) {
        // The samples run along the source's X: keep the parent's lists ordered the same way.
        if (Source && parent->YIsMandatory() == Source->YIsMandatory()) {
            parent->NotMandatoryValues()->SetOrder(loAscending);
            parent->MandatoryValues()->SetOrder(loNone);
            parent->CalcVisibleRange = true;
        } else {
            parent->NotMandatoryValues()->SetOrder(loNone);
            parent->MandatoryValues()->SetOrder(loAscending);
            parent->CalcVisibleRange = false;
        }
    }
    // An empty source has no curve to sample: the series stays empty.
    if (!Source || Source->Count() == 0)
        return;
    TChartValueList* values = ValueList(Source);
    TChartValueList* xs = Source->XValues();
    const bool yMandatory = parent->YIsMandatory();
    for (int t = 0; t < Source->Count(); ++t) {
        if (yMandatory)
            spline.AddPoint(xs->GetValue(t), values->GetValue(t));
        else
            spline.AddPoint(values->GetValue(t), xs->GetValue(t));
    }
    spline.FSetInterpolated(FInterpolate);
    // A large source times the factor would overflow an int before the cap applies.
    const std::int64_t wanted = static_cast<std::int64_t>(Source->Count()) * FFactor;
    spline.FSetFragments(static_cast<int>(std::min<std::int64_t>(wanted, TBSpline::MaxFragments)));
    const int fragments = spline.Fragments();
    for (int i = 0; i <= fragments; ++i) {
        const TVertex p = spline.Value(static_cast<double>(i) / fragments);
        if (yMandatory)
            parent->AddXY(p.x, p.y, AnsiString(), clDefault);
        else
            parent->AddXY(p.y, p.x, AnsiString(), clDefault);
    }
}
