#pragma once

// The editor form of line series and the other marker-and-line series that name it: colours,
// border, stacking, line mode, 3-D look, fills and shadow. It adds the marker editor as a "Point"
// tab to the series page. The series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"

class TCustomSeriesEditor : public TForm {
    KELVANOR_CLASS(TCustomSeriesEditor, TForm)
public:
    explicit TCustomSeriesEditor(TComponent* Owner);

    TButtonColor* BLineColor = nullptr;
    TButtonPen* BLineBorder = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TCheckBox* CBClick = nullptr;
    TLabel* Label1 = nullptr;
    // Rows: cssNone .. cssStack100.
    TComboFlat* CBStack = nullptr;
    TGroupBox* GBStair = nullptr;
    TCheckBox* CBStairs = nullptr;
    TCheckBox* CBInvStairs = nullptr;
    TCheckBox* CBDark3D = nullptr;
    TLabel* LHeight = nullptr;
    TEdit* EHeight = nullptr;
    TUpDown* UDHeight = nullptr;
    TButton* BBrush = nullptr;
    TButtonPen* BOutline = nullptr;
    TButton* Button1 = nullptr;

    TCustomSeries* TheSeries = nullptr;
    // The marker editor added to the series page, once.
    TForm* PointerForm = nullptr;

    void FormShow(TObject* Sender);
    void BLineBorderClick(TObject* Sender);
    void BLineColorClick(TObject* Sender);
    void CBColorEachClick(TObject* Sender);
    void CheckBox1Click(TObject* Sender);
    void CBClickClick(TObject* Sender);
    void CBStackChange(TObject* Sender);
    void CBStairsClick(TObject* Sender);
    void CBInvStairsClick(TObject* Sender);
    void CBDark3DClick(TObject* Sender);
    void EHeightChange(TObject* Sender);
    void BBrushClick(TObject* Sender);
    void Button1Click(TObject* Sender);

private:
    // From creation until the end of FormShow: handlers write nothing.
    bool FFilling = true;
    bool CanWrite() const { return !FFilling && TheSeries; }
};

void InitializeRirCustEdit();
void FinalizeRirCustEdit();
