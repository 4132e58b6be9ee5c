/*
 * Supplies the KELVANOR_CLASS_IMPL counterparts of the four fixture classes declared with
 * KELVANOR_CLASS in the header.
 */
#include "AxisPanelFixture.h"

KELVANOR_CLASS_IMPL(TTestAxisPanel)
KELVANOR_CLASS_IMPL(TStageSeries)
KELVANOR_CLASS_IMPL(TOtherStageSeries)
KELVANOR_CLASS_IMPL(TStageTool)
