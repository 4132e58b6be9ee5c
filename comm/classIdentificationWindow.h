#pragma once

// The identification dialog: progress and outcome of a device identification.

#include "platform/forms/Forms.h"

class TProgressBar;
class TMemo;
class TBitBtn;

// On top of everything while the identification runs, and the program's other windows take no input
// meanwhile: nothing the user does there may start, close or replace the link under identification.
// It keeps the focus until the user has confirmed the outcome with OK; it never closes itself, the
// identification closes it.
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

    // Makes the report box tall enough to show every line of its text without scrolling, once the
    // report is written: the box was laid out for a narrower font than the one it shows here, and a
    // line that wraps would push the last one out of sight. The progress bar and OK button move down
    // with the box's bottom, and the window grows about its centre. A text that fits changes nothing.
    void FitReport();

    void bitOKClick(TObject* Sender);
    void FormDeactivate(TObject* Sender);
    // Closed by the user (the window manager's close, Alt+F4): once the outcome is there, the same as
    // OK, as a box with only an OK button takes it; before, the identification goes on. The window
    // itself stays until the identification closes it.
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // Times the dialog has beeped at a deactivation before OK.
    int BeepCount = 0;

private:
    bool FSucceeded = false;
    bool FOkPressed = false;
};
