/*
 * Registers the pen button and pen dialog classes at startup and unregisters them at shutdown.
 */
#include "chart/editors/RirPenDlg.h"

void InitializeRirPenDlg()
{
    RegisterClassesOf<TButtonPen, TPenDialog>();
}

void FinalizeRirPenDlg()
{
    UnRegisterClass(TPenDialog::StaticClass());
    UnRegisterClass(TButtonPen::StaticClass());
}
