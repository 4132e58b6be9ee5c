#pragma once

// The print preview dialog of a chart: printer, orientation, print margins in percent, detail,
// proportional margins and smooth drawing around a preview panel. Nothing is kept by the dialog:
// every change goes at once into the chart panel's print settings or into the printer.

#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/editors/RirPreviewPanel.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"

// Showing the preview switches the printer to landscape.
extern bool RirChangePaperOrientation;

class TChartPreview : public TForm {
    KELVANOR_CLASS(TChartPreview, TForm)
public:
    explicit TChartPreview(TComponent* Owner);
    ~TChartPreview() override;

    TPanel* PanelLeft = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBPrinters = nullptr;
    TButton* BSetupPrinter = nullptr;
    TButton* BPrint = nullptr;
    TRadioGroup* Orientation = nullptr;
    TGroupBox* GBMargins = nullptr;
    TEdit* SELeftMa = nullptr;
    TUpDown* UDLeftMa = nullptr;
    TEdit* SETopMa = nullptr;
    TUpDown* UDTopMa = nullptr;
    TEdit* SERightMa = nullptr;
    TUpDown* UDRightMa = nullptr;
    TEdit* SEBotMa = nullptr;
    TUpDown* UDBotMa = nullptr;
    // Reset and margin lines, hidden when the chart editor embeds the dialog.
    TPanel* PanelMargins = nullptr;
    TButton* BReset = nullptr;
    TCheckBox* ShowMargins = nullptr;
    TCheckBox* CBProp = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TGroupBox* ChangeDetailGroup = nullptr;
    TTrackBar* Resolution = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TPanel* PanelClose = nullptr;
    TButton* BClose = nullptr;
    TRirPreviewPanel* RirPreviewPanel1 = nullptr;

    TRirPreviewPanel* PreviewPanel() const { return RirPreviewPanel1; }
    // For a dialog embedded in another form.
    void HideCloseButton();

    // The page navigator's class, given before the dialog shows; the dialog makes, owns and frees
    // the navigator.
    const TClassInfo* PageNavigatorClass = nullptr;
    TCustomRirNavigator* PageNavigator() const { return FPageNavigator; }
    // The margins the dialog started with (percent).
    TRect OldMargins() const { return FOldMargins; }

    void FormShow(TObject* Sender);
    void CBPrintersChange(TObject* Sender);
    void BSetupPrinterClick(TObject* Sender);
    void BPrintClick(TObject* Sender);
    void OrientationClick(TObject* Sender);
    void SELeftMaChange(TObject* Sender);
    void SETopMaChange(TObject* Sender);
    void SERightMaChange(TObject* Sender);
    void SEBotMaChange(TObject* Sender);
    void BResetClick(TObject* Sender);
    void ShowMarginsClick(TObject* Sender);
    void CBPropClick(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void ResolutionChange(TObject* Sender);
    void BCloseClick(TObject* Sender);
    // The preview's margins changed by dragging.
    void ChangeMargins(TObject* Sender, bool DisableProportional, const TRect& NewMargins);

private:
    TCustomRirPanel* ChartPanel() const { return RirPreviewPanel1->Panel(); }
    void FillPrinters();
    void ShowPrinterOrientation();
    void ResetMargins();
    // Shows the panel's margins in the edits.
    void ShowMarginsOf(bool DisableProportional, const TRect& Margins);
    // A margin edit changed: the new value, unless it meets the opposite margin.
    void MarginChanged(TUpDown* UpDown, int& Margin, int Opposite);
    bool HasPrinters() const;

    TCustomRirNavigator* FPageNavigator = nullptr;
    TPrinterSetupDialog* FPrinterSetupDialog = nullptr;
    TRect FOldMargins;
    bool FChangingMargins = true;
    bool FChangingProp = false;
};

// Shows the preview of the panel modally, with a page navigator of the class given, then repaints
// the panel. The user may size the window; the page grows with it.
void RirPreview(TComponent* AOwner, TCustomRirPanel* APanel, const TClassInfo* PageNavigatorClass = nullptr);

void InitializeRirPreview();
void FinalizeRirPreview();
