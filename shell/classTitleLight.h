#pragma once

#include "platform/forms/Forms.h"

class TPanel;
class TImage;

// The borderless title picture shown over the main window after start and by Help > Information.
class TfrmTitleLight : public TForm {
    KELVANOR_CLASS(TfrmTitleLight, TForm)
public:
    explicit TfrmTitleLight(TComponent* Owner);

    TPanel* TitlePanel = nullptr;
    TImage* TitleImage = nullptr;

    // A one-pixel frame sets the title off against a channel window behind it.
    void SetFramed(bool framed);

    void FormCreate(TObject* Sender);
};

extern TfrmTitleLight* frmTitleLight;
