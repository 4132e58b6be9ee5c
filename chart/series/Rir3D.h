#pragma once

// The 3-D series unit of the chart library: series with a depth value per point, colouring by value
// through colour ranges and palettes, grid series (surface, water-fall, colour grid, contour, tower)
// and the vector series. Callers include this header only; the declarations are spread over
// chart/series/Rir3D/ by concept.

#include "chart/series/Rir3D/Contour.h"
#include "chart/series/Rir3D/Custom3D.h"
#include "chart/series/Rir3D/Grid3D.h"
#include "chart/series/Rir3D/Surface.h"
#include "chart/series/Rir3D/VectorTower.h"
#include "chart/series/Rir3D/WaterFallColorGrid.h"

// Unit start-up: the six 3-D series types enter the series gallery. Shut-down leaves them there.
void InitializeRir3D();
void FinalizeRir3D();
