#include "chart/engine/RirEngine.h"

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;
} // namespace

void InitializeRirEngine()
{
    if (StartupCount++ > 0)
        return;
    // Streams name series, functions and data sources by class.
    RegisterClasses(
        {TCustomChartElement::StaticClass(), TRirFunction::StaticClass(), TRirSeriesSource::StaticClass()});
    RirAxisPixelLimit = IsWindowsNT ? 67108863 : 32767;
    RegisterClasses({TChartAxisTitle::StaticClass(), TChartAxis::StaticClass(),
        TChartDepthAxis::StaticClass(), TSeriesMarks::StaticClass()});
}

void FinalizeRirEngine()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    RirSources().clear();
    UnRegisterClass(TChartAxisTitle::StaticClass());
    UnRegisterClass(TChartAxis::StaticClass());
    UnRegisterClass(TChartDepthAxis::StaticClass());
    UnRegisterClass(TSeriesMarks::StaticClass());
}

void RirDrawBitmapEditor(TCanvas* ACanvas, TCustomChartElement* Element, int X, int Y)
{
    TBitmap bitmap;
    RirGetBitmapEditor(Element, &bitmap);
    ACanvas->Draw(X, Y, &bitmap);
}
