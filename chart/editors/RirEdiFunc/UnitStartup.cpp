/*
 * Registers the function editor form classes at startup and unregisters them at shutdown, in the
 * reverse of the registration order.
 */
#include "chart/editors/RirEdiFunc.h"

void InitializeRirEdiFunc()
{
    RegisterClassesOf<TBaseSourceEditor, TRirFuncEditor, TBaseFunctionEditor, TRirFunctionEditor,
        TAverageFuncEditor, TCustomFunctionEditor>();
}

void FinalizeRirEdiFunc()
{
    for (TClass cls : {TCustomFunctionEditor::StaticClass(), TAverageFuncEditor::StaticClass(),
             TRirFunctionEditor::StaticClass(), TBaseFunctionEditor::StaticClass(),
             TRirFuncEditor::StaticClass(), TBaseSourceEditor::StaticClass()})
        UnRegisterClass(cls);
}
