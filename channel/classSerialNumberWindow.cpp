/*
 * Runs the serial-number prompt: OK or Enter turns the trimmed entry into SerialNumber (0 for no
 * whole number) and closes the prompt held in SerialNumberPrompt.
 */
#include "channel/classSerialNumberWindow.h"

#include "channel/classSubWindow.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

TfrmSerialNumber* frmSerialNumber = nullptr;

KELVANOR_PUBLISHED(TfrmSerialNumber)
{
    p.Method("bitSerialNumberClick", &TfrmSerialNumber::bitSerialNumberClick);
    p.Method("edSerialNumberKeyPress", &TfrmSerialNumber::edSerialNumberKeyPress);
}

TfrmSerialNumber::TfrmSerialNumber(TComponent* Owner)
    : TForm(Owner)
{
    // The form is read first, because the FindChild lookups search among the components it
    // creates.
    LoadFormResource();
    txtSerialNumber = FindChild<TStaticText>(this, "txtSerialNumber");
    edSerialNumber = FindChild<TMaskEdit>(this, "edSerialNumber");
    bitSerialNumber = FindChild<TBitBtn>(this, "bitSerialNumber");
}

void TfrmSerialNumber::bitSerialNumberClick(TObject*)
{
    // The mask leaves blanks as spaces ("123  "): they do not make the number invalid.
    int number = 0;
    // An entry such as "12a" fails the parse and gives 0, as an empty entry does.
    SerialNumber = TryStrToInt(edSerialNumber->Text().Trim(), number) ? number : 0;
    // With no prompt shown, the number is still taken; only the close is skipped.
    if (SerialNumberPrompt)
        SerialNumberPrompt->Close();
}

void TfrmSerialNumber::edSerialNumberKeyPress(TObject* Sender, char& Key)
{
    // Enter arrives as a carriage return.
    if (Key == '\r')
        bitSerialNumberClick(Sender);
}
