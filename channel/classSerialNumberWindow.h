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

    int SerialNumber = 0;
    int GetSerialNumber() const { return SerialNumber; }
};

extern TfrmSerialNumber* frmSerialNumber;
