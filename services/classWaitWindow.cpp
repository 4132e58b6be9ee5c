/*
 * Builds the wait window from its form resource and finds its text control; FormCreate then fixes
 * it unscaled with an 8-point font.
 */
#include "services/classWaitWindow.h"

#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

TfrmWait* frmWait = nullptr;

KELVANOR_PUBLISHED(TfrmWait)
{
    p.Method("FormCreate", &TfrmWait::FormCreate);
}

TfrmWait::TfrmWait(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    txtWait = FindChild<TStaticText>(this, "txtWait");
}

void TfrmWait::FormCreate(TObject*)
{
    SetScaled(false);
    Font()->SetSize(8);
}
