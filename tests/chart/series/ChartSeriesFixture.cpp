/*
 * Supplies the class implementation for TCountingChart, declared in the fixture header.
 */
#include "ChartSeriesFixture.h"

KELVANOR_CLASS_IMPL(TCountingChart)
