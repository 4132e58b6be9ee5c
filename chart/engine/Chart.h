#pragma once

// The chart control unit: TCustomChart and TChart with titles, legend, walls, mouse zoom and
// scrolling, the registries of series types, functions and tools, and the palettes and themes.
// Callers include this header only; the declarations are spread over chart/engine/Chart/ by concept.

#include "chart/engine/RirEngine.h"

#include "chart/engine/Chart/Legend.h"
#include "chart/engine/Chart/Control.h"
#include "chart/engine/Chart/Registries.h"
