#pragma once

#include "platform/forms/Forms.h"

class TStaticText;

// The small fixed-size window shown while a data file loads.
class TfrmWait : public TForm {
    KELVANOR_CLASS(TfrmWait, TForm)
public:
    explicit TfrmWait(TComponent* Owner);

    TStaticText* txtWait = nullptr;

    void FormCreate(TObject* Sender);
};

extern TfrmWait* frmWait;
