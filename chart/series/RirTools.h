#pragma once

// The tools unit of the chart library: the chart tools. Callers include this header only; the
// declarations are spread over chart/series/RirTools/ by tool.

#include "chart/engine/Chart.h"

#include "chart/series/RirTools/AxisTools.h"
#include "chart/series/RirTools/ColorTools.h"
#include "chart/series/RirTools/Cursor.h"
#include "chart/series/RirTools/DrawLine.h"
#include "chart/series/RirTools/GridBand.h"
#include "chart/series/RirTools/MarkTools.h"
#include "chart/series/RirTools/ViewTools.h"
#include "chart/series/RirTools/Annotation.h"
#include "chart/series/RirTools/Rectangle.h"

// Unit start-up and shut-down: the tool classes enter the tool registry (gallery, editors and
// streams, which name tools by class) and leave it again.
void InitializeRirTools();
void FinalizeRirTools();
