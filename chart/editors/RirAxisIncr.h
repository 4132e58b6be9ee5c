#pragma once

// The axis increment dialog: edits an axis's desired increment as a number, as one of the standard
// date-time steps or as a free date-time span ("[days] [hh:nn:ss]"), and the text helpers that show
// an increment and report a value that failed to convert. The caller fills the public fields, shows
// the dialog and, after OK, writes the fields back into the axis.

#include "chart/engine/RirProcs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

class TAxisIncrement : public TForm {
    KELVANOR_CLASS(TAxisIncrement, TForm)
public:
    explicit TAxisIncrement(TComponent* Owner);

    TRadioGroup* RadioGroup1 = nullptr;
    TComboBox* CBSteps = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* ECustom = nullptr;
    TCheckBox* CBExact = nullptr;
    TButton* BOk = nullptr;
    TButton* BCancel = nullptr;

    // In: the axis's settings; out after OK: the new ones.
    bool IsDateTime = false;
    bool ExactDateTime = false;
    double Increment = 0;
    TDateTimeStep IStep = dtNone;

    // Writes Increment into ECustom as a date-time span.
    void SetEditText();

    void FormShow(TObject* Sender);
    void RadioGroup1Click(TObject* Sender);
    void CBExactClick(TObject* Sender);
    void CBStepsChange(TObject* Sender);
    void BOkClick(TObject* Sender);

private:
    // While the dialog ticks CBExact itself: its click handler does nothing.
    bool FUpdating = false;
    void TakeStandard();
    void TakeCustom();
    // Converts ECustom into an increment; throws the conversion's error.
    double ParseCustom() const;
};

// The text under which an axis increment is shown: the number in Format, the name of a standard
// step for an exact date-time axis, else "[days] [time]".
AnsiString GetIncrementText(
    TComponent* Owner, double Increment, bool IsDateTime, bool ExactDateTime, const AnsiString& Format);

// Shows "Incorrect value. Reason: %s" with Reason in a message box with an OK button.
void RirShowIncorrect(const AnsiString& Reason);

// Converts an increment text of a date-time axis: "d hh:nn:ss", a plain number with "." as decimal
// point, a time, or a number with the system decimal separator. Throws EConvertError.
double RirStrToDateTimeIncrement(const AnsiString& Text);
// The span as the increment edit shows it on a date-time axis.
AnsiString RirDateTimeIncrementText(double Increment);

void InitializeRirAxisIncr();
void FinalizeRirAxisIncr();
