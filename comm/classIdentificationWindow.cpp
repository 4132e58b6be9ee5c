#include "comm/classIdentificationWindow.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Sound.h"
#include "platform/forms/StdCtrls.h"

KELVANOR_PUBLISHED(TfrmIdentification)
{
    p.Method("bitOKClick", &TfrmIdentification::bitOKClick);
    p.Method("FormDeactivate", &TfrmIdentification::FormDeactivate);
    p.Method("FormCloseQuery", &TfrmIdentification::FormCloseQuery);
}

TfrmIdentification::TfrmIdentification(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    proIdentification = FindChild<TProgressBar>(this, "proIdentification");
    memIdentification = FindChild<TMemo>(this, "memIdentification");
    bitOK = FindChild<TBitBtn>(this, "bitOK");
}

void TfrmIdentification::bitOKClick(TObject*)
{
    FOkPressed = true;
}

void TfrmIdentification::FormCloseQuery(TObject*, bool& CanClose)
{
    CanClose = false;
    if (bitOK && bitOK->Enabled())
        FOkPressed = true;
}

void TfrmIdentification::FormDeactivate(TObject*)
{
    // The outcome must be confirmed before the user works elsewhere.
    if (FOkPressed)
        return;
    ++BeepCount;
    MessageBeep(0);
    SetFocus();
}
