#include "chart/series/RirGridTranspose.h"

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;
} // namespace

void InitializeRirGridTranspose()
{
    if (StartupCount++ > 0)
        return;
    RegisterClass(TGridTransposeToolEdit::StaticClass());
    RegisterRirTools({TGridTransposeTool::StaticClass()});
}

void FinalizeRirGridTranspose()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    UnRegisterRirTools({TGridTransposeTool::StaticClass()});
}
