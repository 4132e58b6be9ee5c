#pragma once

// The series-and-axes unit of the chart library: value lists, chart elements, series with their
// marks, pointer and callouts, axes, and the axis panel that holds them and runs the drawing.
// Callers include this header only; the declarations are spread over chart/engine/RirEngine/ by
// concept.

#include "chart/engine/RirProcs.h"

#include "chart/engine/RirEngine/Forward.h"
#include "chart/engine/RirEngine/ValueLists.h"
#include "chart/engine/RirEngine/Elements.h"
#include "chart/engine/RirEngine/Marks.h"
#include "chart/engine/RirEngine/Pointer.h"
#include "chart/engine/RirEngine/Axes.h"
#include "chart/engine/RirEngine/Series.h"
#include "chart/engine/RirEngine/AxisPanel.h"
