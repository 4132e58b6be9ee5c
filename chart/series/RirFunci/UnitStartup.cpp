#include "chart/series/RirFunci.h"

// The registration order is the order of the function gallery. Registering again adds nothing, so
// a start-up after the registries were made anew fills them again. Nothing undoes this at shut-down.
void InitializeRirFunci()
{
    RegisterRirBasicFunction(TAddRirFunction::StaticClass(), &RirMsg_FunctionAdd);
    RegisterRirBasicFunction(TSubtractRirFunction::StaticClass(), &RirMsg_FunctionSubtract);
    RegisterRirBasicFunction(TMultiplyRirFunction::StaticClass(), &RirMsg_FunctionMultiply);
    RegisterRirBasicFunction(TDivideRirFunction::StaticClass(), &RirMsg_FunctionDivide);
    RegisterRirBasicFunction(THighRirFunction::StaticClass(), &RirMsg_FunctionHigh);
    RegisterRirBasicFunction(TLowRirFunction::StaticClass(), &RirMsg_FunctionLow);
    RegisterRirBasicFunction(TAverageRirFunction::StaticClass(), &RirMsg_FunctionAverage);
    RegisterRirBasicFunction(TCustomRirFunction::StaticClass(), &RirMsg_FunctionCustom);
    RegisterRirBasicFunction(TMedianRirFunction::StaticClass(), &RirMsg_FunctionMedian);
    RegisterRirBasicFunction(TModeRirFunction::StaticClass(), &RirMsg_FunctionMode);
}
