#pragma once

// The identification dialog: progress and outcome of a device identification.

#include "platform/forms/Forms.h"

class TProgressBar;
class TMemo;
class TBitBtn;

// Modeless and on top of everything while the identification runs. It keeps the focus until the
// user has confirmed the outcome with OK; it never closes itself, the identification closes it.
class TfrmIdentification : public TForm {
    KELVANOR_CLASS(TfrmIdentification, TForm)
public:
    explicit TfrmIdentification(TComponent* Owner);

    TProgressBar* proIdentification = nullptr;
    TMemo* memIdentification = nullptr;
    TBitBtn* bitOK = nullptr;

    // The outcome and the user's confirmation belong to this dialog, so that two identifications
    // at once (RS485 channels on one bus) never see each other's.
    void SetSucceeded(bool value) { FSucceeded = value; }
    bool GetSucceeded() const { return FSucceeded; }
    bool GetOkPressed() const { return FOkPressed; }

    void bitOKClick(TObject* Sender);
    void FormDeactivate(TObject* Sender);

    // Times the dialog has beeped at a deactivation before OK.
    int BeepCount = 0;

private:
    bool FSucceeded = false;
    bool FOkPressed = false;
};
