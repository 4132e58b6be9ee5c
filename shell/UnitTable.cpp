#include "shell/UnitTable.h"

#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"
#include "shell/classlanguage.h"

// Units of the chart library join here, ahead of the program's own units, as they arrive.
const UnitEntry ProgramUnits[] = {
    {"Threads", InitializeThreads, FinalizeThreads},
    {"Graphics", InitializeGraphics, FinalizeGraphics},
    {"classlanguage", InitializeClassLanguage, FinalizeClassLanguage},
    {nullptr, nullptr, nullptr},
};

const int ProgramUnitCount = static_cast<int>(sizeof(ProgramUnits) / sizeof(ProgramUnits[0])) - 1;
