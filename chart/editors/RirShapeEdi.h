#pragma once

// The editor form of shape series: style, colours, text and its alignment ("Style"), the two
// corners and their units ("Position") and the text font ("Text"). The series is the form's tag
// object; every change is written at once.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/RirShape.h"
#include "platform/forms/ExtCtrls.h"

class TRirFontEditor;

class TChartShapeEditor : public TForm {
    KELVANOR_CLASS(TChartShapeEditor, TForm)
public:
    explicit TChartShapeEditor(TComponent* Owner);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabStyle = nullptr;
    TTabSheet* TabPosition = nullptr;
    TTabSheet* TabText = nullptr;

    TLabel* Label1 = nullptr;
    TComboFlat* CBStyle = nullptr;
    TButtonColor* BShapeColor = nullptr;
    TButtonPen* BShapePen = nullptr;
    TButton* BShapeBrush = nullptr;
    TButton* Button1 = nullptr;
    TCheckBox* CBTrans = nullptr;
    TCheckBox* CBRound = nullptr;
    TLabel* Label2 = nullptr;
    TMemo* MemoText = nullptr;
    TRadioGroup* RGAlign = nullptr;
    TRadioGroup* RGVertAlign = nullptr;

    TLabel* Label3 = nullptr;
    TEdit* SEX0 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* SEY0 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* SEX1 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* SEY1 = nullptr;
    TLabel* Label7 = nullptr;
    TComboFlat* CBUnits = nullptr;

    TRirFontEditor* FontEditor = nullptr;

    TChartShape* TheSeries = nullptr;
    // From creation to the end of FormShow: the controls are being filled.
    bool ChangingControls = true;

    // Round corners only for rectangles on a flat chart.
    void EnableRound();

    void FormShow(TObject* Sender);
    void CBStyleChange(TObject* Sender);
    void BShapeBrushClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void CBTransClick(TObject* Sender);
    void CBRoundClick(TObject* Sender);
    void MemoTextChange(TObject* Sender);
    void RGAlignClick(TObject* Sender);
    void RGVertAlignClick(TObject* Sender);
    void SEX0Change(TObject* Sender);
    void SEY0Change(TObject* Sender);
    void SEX1Change(TObject* Sender);
    void SEY1Change(TObject* Sender);
    void CBUnitsChange(TObject* Sender);

private:
    bool CanWrite() const { return !ChangingControls && TheSeries; }
    // Writes the field's number into one corner; only a shape with its two points has corners.
    void WriteCorner(TEdit* AEdit, void (TChartShape::*Setter)(double));
};

void InitializeRirShapeEdi();
void FinalizeRirShapeEdi();
