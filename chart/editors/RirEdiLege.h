#pragma once

// The "Legend" page of the chart editor: style, position, symbols and title of a chart legend, with
// the frame editors of the legend box and of its title on tabs of their own. Every change reaches
// the legend at once.

#include "chart/editors/RirCustomShapeEditor.h"
#include "chart/editors/RirPenDlg.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"

class TChartLegend;
class TCustomChart;

class TFormRirLegend : public TForm {
    KELVANOR_CLASS(TFormRirLegend, TForm)
public:
    explicit TFormRirLegend(TComponent* Owner);
    TFormRirLegend(TComponent* Owner, TChartLegend* ALegend);
    ~TFormRirLegend() override;

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabStyle = nullptr;
    TTabSheet* TabPosition = nullptr;
    TTabSheet* TabSymbol = nullptr;
    TTabSheet* TabTitle = nullptr;
    // Style
    TCheckBox* CBShow = nullptr;
    TCheckBox* CBInverted = nullptr;
    TLabel* Label1 = nullptr;
    TComboFlat* CBLegendStyle = nullptr;
    TLabel* Label2 = nullptr;
    TComboFlat* CBLegStyle = nullptr;
    TButtonPen* BDivLines = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* EVertSpacing = nullptr;
    TUpDown* UDVertSpacing = nullptr;
    TCheckBox* CBFontColor = nullptr;
    TComboFlat* CBCheckBoxes = nullptr;
    // Position
    TRadioGroup* RGPosition = nullptr;
    TCheckBox* CBResizeChart = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* SETopPos = nullptr;
    TUpDown* UDTopPos = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* SEMargin = nullptr;
    TUpDown* UDMargin = nullptr;
    TCheckBox* CBCustPos = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* ECustLeft = nullptr;
    TUpDown* UDLeft = nullptr;
    TLabel* Label7 = nullptr;
    TEdit* ECustTop = nullptr;
    TUpDown* UDTop = nullptr;
    // Symbols
    TLabel* Label8 = nullptr;
    TEdit* SEColWi = nullptr;
    TUpDown* UDColWi = nullptr;
    TLabel* Label9 = nullptr;
    TComboFlat* CBColWUnits = nullptr;
    TLabel* Label10 = nullptr;
    TComboFlat* CBSymbolPos = nullptr;
    TCheckBox* CBContinuous = nullptr;
    TCheckBox* CBVisible = nullptr;
    TCheckBox* CBSquared = nullptr;
    TCheckBox* CBSymPen = nullptr;
    TButtonPen* BSymPen = nullptr;
    // Title
    TPageControl* PageControl2 = nullptr;
    TTabSheet* TabTitleOptions = nullptr;
    TLabel* Label11 = nullptr;
    TMemo* MemoText = nullptr;
    TLabel* Label12 = nullptr;
    TComboFlat* CBTextAlign = nullptr;
    TCheckBox* CBTitleVisible = nullptr;

    // The legend edited (not owned); null once its chart is gone.
    TChartLegend* TheLegend = nullptr;
    // While the controls are filled: the number, position and title-text handlers write nothing.
    bool ChangingControls = true;
    // The frame editors of the legend box and of the legend title (owned by the page).
    TFormRirShape* LegendShapeForm = nullptr;
    TFormRirShape* TitleShapeForm = nullptr;

    void SetLegend(TChartLegend* ALegend);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void CBShowClick(TObject* Sender);
    void CBInvertedClick(TObject* Sender);
    void CBLegendStyleChange(TObject* Sender);
    void CBLegStyleChange(TObject* Sender);
    void EVertSpacingChange(TObject* Sender);
    void CBFontColorClick(TObject* Sender);
    void CBCheckBoxesChange(TObject* Sender);
    void RGPositionClick(TObject* Sender);
    void CBResizeChartClick(TObject* Sender);
    void SETopPosChange(TObject* Sender);
    void SEMarginChange(TObject* Sender);
    void CBCustPosClick(TObject* Sender);
    void ECustLeftChange(TObject* Sender);
    void ECustTopChange(TObject* Sender);
    void SEColWiChange(TObject* Sender);
    void CBColWUnitsChange(TObject* Sender);
    void CBSymbolPosChange(TObject* Sender);
    void CBContinuousClick(TObject* Sender);
    void CBVisibleClick(TObject* Sender);
    void CBSquaredClick(TObject* Sender);
    void CBSymPenClick(TObject* Sender);
    void MemoTextChange(TObject* Sender);
    void CBTextAlignChange(TObject* Sender);
    void CBTitleVisibleClick(TObject* Sender);

protected:
    void EnableMarginControls();
    void EnableCustomPosition();
    void EnableWidthControls();

    // The legend's chart is being freed: the page lets go of the legend.
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Setup();
    bool CanWrite() const { return TheLegend && !ChangingControls; }
    // The legend's chart, for its free notification.
    TCustomChart* FChart = nullptr;
};

void InitializeRirEdiLege();
void FinalizeRirEdiLege();
