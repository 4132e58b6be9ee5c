#pragma once

// The series unit of the chart library: the concrete series types. Callers include this header only;
// the declarations are spread over chart/series/Series/ by series type.

#include "chart/engine/Chart.h"

#include "chart/series/Series/FastLine.h"
#include "chart/series/Series/LineSeries.h"
#include "chart/series/Series/BarSeries.h"
#include "chart/series/Series/PieSeries.h"

// Unit start-up: the series classes enter the class registry (streams name series by class). They stay
// there until the program ends.
void InitializeSeries();
