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

void TfrmIdentification::FitReport()
{
    const int growth = memIdentification->HeightForText() - memIdentification->Height();
    if (growth <= 0)
        return;
    memIdentification->SetHeight(memIdentification->Height() + growth);
    proIdentification->SetTop(proIdentification->Top() + growth);
    bitOK->SetTop(bitOK->Top() + growth);
    // The window stays fixed in size at its new height: the upper limit goes up first, so that the
    // window takes its new height and place in one step, then the lower one.
    TSizeConstraints* limits = Constraints();
    if (limits->MaxHeight() > 0)
        limits->SetMaxHeight(limits->MaxHeight() + growth);
    SetBounds(Left(), Top() - growth / 2, Width(), Height() + growth);
    if (limits->MinHeight() > 0)
        limits->SetMinHeight(limits->MinHeight() + growth);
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
