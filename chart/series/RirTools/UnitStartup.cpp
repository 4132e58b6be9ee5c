#include "chart/series/RirTools.h"

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;
} // namespace

void InitializeRirTools()
{
    if (StartupCount++ > 0)
        return;
    RegisterClassesOf<TGridBandTool>();
}

void FinalizeRirTools()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    UnRegisterClass(TGridBandTool::StaticClass());
}
