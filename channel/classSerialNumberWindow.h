#pragma once

#include "platform/forms/Forms.h"

class TStaticText;
class TMaskEdit;
class TBitBtn;

// The prompt for a device's serial number when the device did not report it.
class TfrmSerialNumber : public TForm {
    KELVANOR_CLASS(TfrmSerialNumber, TForm)
public:
    explicit TfrmSerialNumber(TComponent* Owner);

    TStaticText* txtSerialNumber = nullptr;
    TMaskEdit* edSerialNumber = nullptr;
    TBitBtn* bitSerialNumber = nullptr;

    // The number entered; 0 until OK, and for an entry that is no whole number.
    int SerialNumber = 0;
    int GetSerialNumber() const { return SerialNumber; }

    // OK: takes the number and closes the prompt being shown.
    void bitSerialNumberClick(TObject* Sender);
    // Enter does what OK does.
    void edSerialNumberKeyPress(TObject* Sender, char& Key);
};

extern TfrmSerialNumber* frmSerialNumber;
