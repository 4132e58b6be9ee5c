#include "chart/series/Rir3D.h"

#include "chart/engine/RirProCo.h"

namespace {
// Start-up runs once however many callers ask for it.
int StartupCount = 0;
} // namespace

// The registration order is the order of the gallery's "3D" page. The series types stay registered
// at shut-down: charts of any unit may still stream them.
void InitializeRir3D()
{
    if (StartupCount++ > 0)
        return;
    RegisterRirSeries(TSurfaceSeries::StaticClass(), &RirMsg_GallerySurface, &RirMsg_Gallery3D, 1);
    RegisterRirSeries(TContourSeries::StaticClass(), &RirMsg_GalleryContour, &RirMsg_Gallery3D, 1);
    RegisterRirSeries(TWaterFallSeries::StaticClass(), &RirMsg_GalleryWaterFall, &RirMsg_Gallery3D, 1);
    RegisterRirSeries(TColorGridSeries::StaticClass(), &RirMsg_GalleryColorGrid, &RirMsg_Gallery3D, 1);
    RegisterRirSeries(TVector3DSeries::StaticClass(), &RirMsg_GalleryVector3D, &RirMsg_Gallery3D, 1);
    RegisterRirSeries(TTowerSeries::StaticClass(), &RirMsg_GalleryTower, &RirMsg_Gallery3D, 1);
}

void FinalizeRir3D()
{
    if (StartupCount > 0)
        --StartupCount;
}
