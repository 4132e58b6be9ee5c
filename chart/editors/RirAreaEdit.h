#pragma once

// The area series' editor: stacking, line mode, pens, fills, colour, origin and transparency. It
// adds the marker editor ("Point") and a gradient editor ("Gradient") as tabs of the series page.
// The series is the form's tag object.

#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"

class TAreaSeriesEditor : public TForm {
    KELVANOR_CLASS(TAreaSeriesEditor, TForm)
public:
    explicit TAreaSeriesEditor(TComponent* Owner);

    // Rows: maNone .. maStacked100.
    TRadioGroup* RGMultiArea = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TCheckBox* CBStairs = nullptr;
    TCheckBox* CBInvStairs = nullptr;
    TButtonPen* BAreaLinesPen = nullptr;
    TButtonPen* BAreaLinePen = nullptr;
    TButton* BPattern = nullptr;
    TButton* Button1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TButtonColor* BAreaColor = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TCheckBox* CBUseOrigin = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EOrigin = nullptr;
    TUpDown* UDOrigin = nullptr;
    TLabel* LHeight = nullptr;
    TEdit* ETransp = nullptr;
    TUpDown* UDTransp = nullptr;

    TAreaSeries* TheSeries = nullptr;
    TForm* PointerForm = nullptr;
    TRirGradientEditor* GradientForm = nullptr;

    // The origin field and its up-down follow "Use Origin".
    void EnableOrigin();

    void FormShow(TObject* Sender);
    void RGMultiAreaClick(TObject* Sender);
    void CBStairsClick(TObject* Sender);
    void CBInvStairsClick(TObject* Sender);
    void BPatternClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void CBColorEachClick(TObject* Sender);
    void CBUseOriginClick(TObject* Sender);
    void EOriginChange(TObject* Sender);
    void ETranspChange(TObject* Sender);

private:
    bool FFilling = true;
    bool CanWrite() const { return !FFilling && TheSeries; }
};

void InitializeRirAreaEdit();
void FinalizeRirAreaEdit();
