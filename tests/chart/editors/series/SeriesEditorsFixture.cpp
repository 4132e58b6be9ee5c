/*
 * Holds the single expansion of KELVANOR_CLASS_IMPL for TCountingChart.
 */
#include "SeriesEditorsFixture.h"

KELVANOR_CLASS_IMPL(TCountingChart)
