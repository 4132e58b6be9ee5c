#include "channel/classPanelLight.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/StdCtrls.h"
#include "shell/classMainWindow.h"
#include "shell/classlanguage.h"

TfrmPanelLight* frmPanelLight = nullptr;

KELVANOR_PUBLISHED(TfrmPanelLight)
{
    p.Method("FormCreate", &TfrmPanelLight::FormCreate);
    p.Method("FormClose", &TfrmPanelLight::FormClose);
    p.Method("cmdQuorvatStartClick", &TfrmPanelLight::cmdQuorvatStartClick);
    p.Method("cmdQuorvatStopClick", &TfrmPanelLight::cmdQuorvatStopClick);
    p.Method("cmdDataToQuorvatClick", &TfrmPanelLight::cmdDataToQuorvatClick);
}

TfrmPanelLight::TfrmPanelLight(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    grpChannels = FindChild<TGroupBox>(this, "grpChannels");
    grpFunctions = FindChild<TGroupBox>(this, "grpFunctions");
    for (int tile = 1; tile <= PanelTileCount; ++tile)
        pnlChannelTiles[tile] = FindChild<TPanel>(this, "pnlChannel" + AnsiString(tile));
    cmdQuorvatStart = FindChild<TSpeedButton>(this, "cmdQuorvatStart");
    cmdQuorvatStop = FindChild<TSpeedButton>(this, "cmdQuorvatStop");
    cmdDataToQuorvat = FindChild<TSpeedButton>(this, "cmdDataToQuorvat");
    cmbTempMethod = FindChild<TComboBox>(this, "cmbTempMethod");
    edSetPoint = FindChild<TEdit>(this, "edSetPoint");
    edChannelLabel = FindChild<TEdit>(this, "edChannelLabel");
    cmdChangeChannelLabel = FindChild<TButton>(this, "cmdChangeChannelLabel");
    if (frmMainWindow)
        frmMainWindow->RegisterPanelForm(this);
    Language = CLanguage::Instance();
}

void TfrmPanelLight::FormCreate(TObject*)
{
    SetScaled(false);
    Font()->SetSize(8);
    Language = CLanguage::Instance();
}

// The panel lives for the whole run: closing only hides it.
void TfrmPanelLight::FormClose(TObject*, TCloseAction& Action)
{
    Hide();
    Action = caNone;
}

// The device commands come with the channel window; this edition never enables them.
void TfrmPanelLight::cmdQuorvatStartClick(TObject*)
{
}
void TfrmPanelLight::cmdQuorvatStopClick(TObject*)
{
}
void TfrmPanelLight::cmdDataToQuorvatClick(TObject*)
{
}
