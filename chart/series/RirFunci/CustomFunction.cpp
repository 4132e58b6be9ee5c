// TCustomRirFunction: the user formula y = f(x), evaluated at evenly spaced x.

#include "chart/series/RirFunci.h"

KELVANOR_PUBLISHED(TCustomRirFunction)
{
    using P = TCustomRirFunction;
    p.Field("NumPoints", &P::NumPoints).Default(100);
    p.Field("StartX", &P::StartX).Default(0.0);
    p.Event("OnCalculate", &P::OnCalculate);
}

TCustomRirFunction::TCustomRirFunction(TComponent* AOwner)
    : TRirFunction(AOwner)
{
    // It runs with no data source, and by default its points are one unit apart.
    WorksWithoutSource = true;
    SetPeriod(1);
}

void TCustomRirFunction::AddPoints(TChartSeries* /*Source*/)
{
    TChartSeries* parent = ParentSeries();
    if (!OnCalculate || !parent)
        return;
    // Example: StartX 0, Period 0.5 and NumPoints 3 give x values 0, 0.5 and 1.
    parent->Clear();
    double x = StartX;
    for (int t = 0; t < NumPoints; ++t) {
        FX = x;
        double y = 0;
        OnCalculate(this, x, y);
        // When X is the mandatory value, x and y swap places.
        if (parent->YIsMandatory())
            parent->AddXY(x, y, AnsiString(), clDefault);
        else
            parent->AddXY(y, x, AnsiString(), clDefault);
        x += Period();
    }
}
