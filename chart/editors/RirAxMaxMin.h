#pragma once

// The axis limit dialog: edits one limit of an axis as a number, or as a date and a time on a
// date-time axis. The caller fills IsDateTime and MaxMin, shows the dialog and, after OK, writes
// MaxMin into the axis.

#include "platform/forms/Buttons.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"

class TAxisMaxMin : public TForm {
    KELVANOR_CLASS(TAxisMaxMin, TForm)
public:
    explicit TAxisMaxMin(TComponent* Owner);

    TLabel* Label1 = nullptr;
    TEdit* EMaximum = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* EMinimum = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    bool IsDateTime = false;
    // In: the axis's limit; out after OK: the new one.
    double MaxMin = 0;

    void FormShow(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
};

void InitializeRirAxMaxMin();
void FinalizeRirAxMaxMin();
