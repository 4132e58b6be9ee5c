#pragma once

// The tools unit of the chart library: the chart tools. Callers include this header only; the
// declarations are spread over chart/series/RirTools/ by tool.

#include "chart/engine/Chart.h"

#include "chart/series/RirTools/GridBand.h"

// Unit start-up and shut-down: the tool classes enter the class registry (streams name tools by class)
// and leave it again.
void InitializeRirTools();
void FinalizeRirTools();
