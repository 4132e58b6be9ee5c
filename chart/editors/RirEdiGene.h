#pragma once

// The chart editor's "General" page (margins and their units, mouse zoom and scrolling, the chart's
// cursor, the print preview button), the page navigator of a paged chart, and the print preview
// opened with that navigator.

#include "chart/editors/RirNavigator.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TFormRirGeneral : public TForm {
    KELVANOR_CLASS(TFormRirGeneral, TForm)
public:
    TFormRirGeneral(TComponent* Owner, TCustomChart* AChart);
    // For the form loader; the chart is set afterwards.
    explicit TFormRirGeneral(TComponent* Owner);

    TButton* BPrint = nullptr;
    TGroupBox* GBMargins = nullptr;
    TEdit* SETopMa = nullptr;
    TUpDown* UDTopMa = nullptr;
    TEdit* SELeftMa = nullptr;
    TUpDown* UDLeftMa = nullptr;
    TEdit* SEBotMa = nullptr;
    TUpDown* UDBotMa = nullptr;
    TEdit* SERightMa = nullptr;
    TUpDown* UDRightMa = nullptr;
    TLabel* Label5 = nullptr;
    TComboFlat* CBMarUnits = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TCheckBox* CBAllowZoom = nullptr;
    TCheckBox* CBAnimatedZoom = nullptr;
    TLabel* LSteps = nullptr;
    TEdit* SEAniZoomSteps = nullptr;
    TUpDown* UDAniZoomSteps = nullptr;
    TButtonPen* BZoomPen = nullptr;
    TButton* BZoomColor = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EMinPix = nullptr;
    TUpDown* UDMinPix = nullptr;
    TLabel* Label2 = nullptr;
    TComboFlat* CBDir = nullptr;
    TLabel* Label3 = nullptr;
    TComboFlat* CBZoomMouse = nullptr;
    TCheckBox* CBUpLeft = nullptr;
    TRadioGroup* RGPanning = nullptr;
    TLabel* Label4 = nullptr;
    TComboFlat* CBScrollMouse = nullptr;
    TLabel* Label6 = nullptr;
    TComboFlat* CBCursor = nullptr;

    // Not owned; dropped when the chart is freed.
    TCustomChart* Chart = nullptr;
    void SetChart(TCustomChart* AChart);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void BPrintClick(TObject* Sender);
    void CBAllowZoomClick(TObject* Sender);
    void CBAnimatedZoomClick(TObject* Sender);
    void SEAniZoomStepsChange(TObject* Sender);
    void EMinPixChange(TObject* Sender);
    void CBDirChange(TObject* Sender);
    void CBZoomMouseChange(TObject* Sender);
    void CBUpLeftClick(TObject* Sender);
    void BZoomColorClick(TObject* Sender);
    void CBMarUnitsChange(TObject* Sender);
    void SETopMaChange(TObject* Sender);
    void SELeftMaChange(TObject* Sender);
    void SEBotMaChange(TObject* Sender);
    void SERightMaChange(TObject* Sender);
    void RGPanningClick(TObject* Sender);
    void CBScrollMouseChange(TObject* Sender);
    void CBCursorChange(TObject* Sender);

    void EnableZoomControls();
    void AdjustMarginMinMax();
    void ChangeMargin(TUpDown* UpDown, int& APos, int OtherSide);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void InitControls();
    // From the end of FormShow on: the edits speak for the user.
    bool FShowing = false;
};

class TChartPageNavigator : public TCustomRirNavigator {
    KELVANOR_CLASS(TChartPageNavigator, TCustomRirNavigator)
public:
    explicit TChartPageNavigator(TComponent* AOwner);

    TCustomChart* GetChart() const;
    void SetChart(TCustomChart* Value);
    TCustomChart* Chart() const { return GetChart(); }

    void DoRirEvent(TRirEvent* Event) override;
    void SetPanel(TCustomRirPanel* Value) override;
    void EnableButtons() override;
    int PageCount() override;
    void Print() override;
    void BtnClick(TRirNavigateBtn Index) override;
};

// The print preview dialog for the panel, with the page navigator; the panel repaints after it.
void ChartPreview(TComponent* AOwner, TCustomRirPanel* APanel);

void InitializeRirEdiGene();
void FinalizeRirEdiGene();
