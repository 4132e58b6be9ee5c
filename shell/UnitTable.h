#pragma once

#include "platform/rtl/Units.h"

// The program's units in start-up order: the run-time library first, then the chart library's
// registries and texts, then the program's own units. Shutdown runs the table backwards.
extern const UnitEntry* const ProgramUnits;
extern const int ProgramUnitCount;
