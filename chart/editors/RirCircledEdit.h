#pragma once

// What every circled series has: circled shape, rotation, custom radii, back colour and gradient,
// and the chart's 3-D switch. The series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"

class TCircledSeriesEditor : public TForm {
    KELVANOR_CLASS(TCircledSeriesEditor, TForm)
public:
    explicit TCircledSeriesEditor(TComponent* Owner);

    TCheckBox* CBCircled = nullptr;
    TCheckBox* CB3D = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDRot = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit2 = nullptr;
    TUpDown* UDX = nullptr;
    TCheckBox* CBAutoXR = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit3 = nullptr;
    TUpDown* UDY = nullptr;
    TCheckBox* CBAutoYR = nullptr;
    TButtonColor* BBack = nullptr;
    TCheckBox* CBTransp = nullptr;
    TButton* BGradient = nullptr;

    TCircledSeries* TheSeries = nullptr;
    // From creation until the end of FormShow: handlers write nothing.
    bool ChangingControls = true;

    void FormShow(TObject* Sender);
    void CBCircledClick(TObject* Sender);
    void CB3DClick(TObject* Sender);
    void SERotationChange(TObject* Sender);
    void SEXRadiusChange(TObject* Sender);
    void SEYRadiusChange(TObject* Sender);
    void CBAutoXRClick(TObject* Sender);
    void CBAutoYRClick(TObject* Sender);
    void BBackClick(TObject* Sender);
    void CBTranspClick(TObject* Sender);
    void BGradientClick(TObject* Sender);

private:
    bool CanWrite() const { return !ChangingControls && TheSeries; }
};

void InitializeRirCircledEdit();
void FinalizeRirCircledEdit();
