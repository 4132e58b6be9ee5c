#pragma once

// The "Panel" page of the chart editor: background colour and picture, bevels, border, rounding,
// gradient and shadow of the chart's panel. Every change reaches the panel at once; the number
// fields write only while the page is showing, so that filling them writes nothing.

#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirPenDlg.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TCustomRirPanelExtended;

class TFormRirPanel : public TForm {
    KELVANOR_CLASS(TFormRirPanel, TForm)
public:
    explicit TFormRirPanel(TComponent* Owner);
    TFormRirPanel(TComponent* Owner, TCustomRirPanelExtended* APanel);
    ~TFormRirPanel() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabBack = nullptr;
    TTabSheet* TabBorders = nullptr;
    TTabSheet* TabGradient = nullptr;
    TTabSheet* TabShadow = nullptr;
    // Background
    TButtonColor* BPanelColor = nullptr;
    TCheckBox* CBColorDef = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TRadioGroup* RGBitmap = nullptr;
    TButton* BBrowseImage = nullptr;
    TCheckBox* CBImageInside = nullptr;
    TCheckBox* CBTransp = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* ELeft = nullptr;
    TUpDown* UDLeft = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* ETop = nullptr;
    TUpDown* UDTop = nullptr;
    // Borders
    TLabel* Label3 = nullptr;
    TEdit* SEPanelWi = nullptr;
    TUpDown* UDPanelWi = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* SEPanelBor = nullptr;
    TUpDown* UDPanelBor = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* ERound = nullptr;
    TUpDown* UDRound = nullptr;
    TLabel* Label6 = nullptr;
    TComboFlat* CBInner = nullptr;
    TLabel* Label7 = nullptr;
    TComboFlat* CBOuter = nullptr;
    TButtonPen* BBorder = nullptr;

    // Not owned; null once the panel is gone.
    TCustomRirPanelExtended* ThePanel = nullptr;
    // While CBColorDef is ticked by code.
    bool ChangingColor = false;
    // Embedded in "Gradient" and "Shadow" (owned by the page).
    TRirGradientEditor* GradientEditor = nullptr;
    TRirShadowEditor* ShadowEditor = nullptr;

    void FormShow(TObject* Sender);
    void BPanelColorClick(TObject* Sender);
    void CBColorDefClick(TObject* Sender);
    void RGBitmapClick(TObject* Sender);
    void BBrowseImageClick(TObject* Sender);
    void CBImageInsideClick(TObject* Sender);
    void CBTranspClick(TObject* Sender);
    void ELeftChange(TObject* Sender);
    void ETopChange(TObject* Sender);
    void SEPanelWiChange(TObject* Sender);
    void SEPanelBorChange(TObject* Sender);
    void ERoundChange(TObject* Sender);
    void CBInnerChange(TObject* Sender);
    void CBOuterChange(TObject* Sender);

    // The panel is being freed: the page and its embedded editors let go of it.
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void EnableImageControls();
    void CheckColorDef();

private:
    void Setup();
    // The number fields speak for the user only while the page shows.
    bool CanWrite() const { return ThePanel && !FFilling && Showing(); }
    // While FormShow fills the controls: their handlers write nothing.
    bool FFilling = false;
};

void InitializeRirEdiPane();
void FinalizeRirEdiPane();
