#include "chart/series/RirLegendScrollBar.h"

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;
} // namespace

void InitializeRirLegendScrollBar()
{
    if (StartupCount++ > 0)
        return;
    // The base bar counts nothing and so is never drawn: only the legend bar is offered.
    RegisterRirTools({TLegendScrollBar::StaticClass()});
}

void FinalizeRirLegendScrollBar()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    UnRegisterRirTools({TLegendScrollBar::StaticClass()});
}
