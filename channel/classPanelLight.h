#pragma once

#include "platform/forms/Forms.h"

class CLanguage;
class TGroupBox;
class TLabel;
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
    TLabel* txtSetPointEnter = nullptr;
    TLabel* txtTempMethod = nullptr;
    TLabel* txtChanneltLabel = nullptr;

    CLanguage* Language = nullptr;
    // The main window's last answer on whether the slot in question holds a channel window.
    bool SlotUsed = false;

    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);

    // A tile brings its channel's window to the front.
    void pnlChannel1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel5MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel6MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel7MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel8MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel9MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void pnlChannel10MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SelectChannel(int channel);

    // Device commands of the active channel; the main window's Device menu calls them with its
    // menu item as sender. Senders of other classes do nothing.
    void cmdQuorvatStartClick(TObject* Sender);
    void cmdQuorvatStopClick(TObject* Sender);
    void cmdDataToQuorvatClick(TObject* Sender);
    // Enter runs start, setpoint and channel label respectively, with the control as sender.
    void cmbTempMethodKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void edSetPointKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void edChannelLabelKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void cmdChangeChannelLabelClick(TObject* Sender);

    // The request text as the channel's link sends it (the channel window builds it).
    static AnsiString BuildCommandFrame(AnsiString text, int channel);
    // Hands a command, in place of the link's G read request, and the C read request to the
    // channel's link; a message box when the channel does not record or the link refuses.
    void SendCommandFrames(const AnsiString& commandFrame, int commandLength, int answerLength, int channel,
        int readLength, const AnsiString& readFrame);
    void DisableDeviceControls();

private:
    // The setpoint request for the link of a channel window, or an empty text after the message
    // that refused the value.
    AnsiString SetpointCommand(const AnsiString& value, int channel);
    // The active channel when its window records and is no view window; -1 after the warning.
    int CommandChannel();
    // Frames the command text and the C read request of the channel and sends both.
    void SendDeviceCommand(const AnsiString& request, int channel);
};

extern TfrmPanelLight* frmPanelLight;
