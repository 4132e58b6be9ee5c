#pragma once

#include "platform/forms/Forms.h"

class CLanguage;
class TGroupBox;
class TPanel;
class TSpeedButton;
class TComboBox;
class TEdit;
class TButton;

constexpr int PanelTileCount = 10;

// The stay-on-top control panel: one tile per channel and the device commands of the active
// channel (built in, not offered by this edition).
class TfrmPanelLight : public TForm {
    KELVANOR_CLASS(TfrmPanelLight, TForm)
public:
    explicit TfrmPanelLight(TComponent* Owner);

    TGroupBox* grpChannels = nullptr;
    TGroupBox* grpFunctions = nullptr;
    // Index 1 to 10 (0 unused).
    TPanel* pnlChannelTiles[PanelTileCount + 1] = {};
    TSpeedButton* cmdQuorvatStart = nullptr;
    TSpeedButton* cmdQuorvatStop = nullptr;
    TSpeedButton* cmdDataToQuorvat = nullptr;
    TComboBox* cmbTempMethod = nullptr;
    TEdit* edSetPoint = nullptr;
    TEdit* edChannelLabel = nullptr;
    TButton* cmdChangeChannelLabel = nullptr;

    CLanguage* Language = nullptr;
    bool SlotUsed = false;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void cmdQuorvatStartClick(TObject* Sender);
    void cmdQuorvatStopClick(TObject* Sender);
    void cmdDataToQuorvatClick(TObject* Sender);
};

extern TfrmPanelLight* frmPanelLight;
