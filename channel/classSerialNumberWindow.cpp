#include "channel/classSerialNumberWindow.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"

TfrmSerialNumber* frmSerialNumber = nullptr;

KELVANOR_CLASS_IMPL(TfrmSerialNumber)

TfrmSerialNumber::TfrmSerialNumber(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    txtSerialNumber = FindChild<TStaticText>(this, "txtSerialNumber");
    edSerialNumber = FindChild<TMaskEdit>(this, "edSerialNumber");
    bitSerialNumber = FindChild<TBitBtn>(this, "bitSerialNumber");
}
