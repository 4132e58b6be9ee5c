#include "chart/series/RirBSpline.h"

#include "chart/engine/RirProCo.h"

namespace {
// Start-up runs once however many callers ask for it; shut-down undoes it with the last of them.
int StartupCount = 0;
} // namespace

void InitializeRirBSpline()
{
    if (StartupCount++ > 0)
        return;
    RegisterRirFunction(
        TSmoothingFunction::StaticClass(), &RirMsg_FunctionSmooth, &RirMsg_GalleryExtended, 1);
}

void FinalizeRirBSpline()
{
    if (StartupCount == 0 || --StartupCount > 0)
        return;
    UnRegisterRirFunctions({TSmoothingFunction::StaticClass()});
}
