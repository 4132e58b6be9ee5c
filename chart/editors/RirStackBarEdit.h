#pragma once

// The placement of a bar series among its sibling bar series: how they share the room, the stack
// group and the origin. The series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"

class TStackBarSeriesEditor : public TForm {
    KELVANOR_CLASS(TStackBarSeriesEditor, TForm)
public:
    explicit TStackBarSeriesEditor(TComponent* Owner);

    // Rows: mbNone .. mbSelfStack.
    TRadioGroup* RGMultiBar = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* EGroup = nullptr;
    TUpDown* UDGroup = nullptr;
    TCheckBox* CBYOrigin = nullptr;
    TEdit* EYOrigin = nullptr;

    TCustomBarSeries* TheSeries = nullptr;
    // From creation until the end of FormShow: handlers write nothing.
    bool ChangingControls = true;

    // The stack group is offered for the stacked kinds only.
    void EnableGroup();

    void FormShow(TObject* Sender);
    void RGMultiBarClick(TObject* Sender);
    void EGroupChange(TObject* Sender);
    void CBYOriginClick(TObject* Sender);
    void EYOriginChange(TObject* Sender);

private:
    bool CanWrite() const { return !ChangingControls && TheSeries; }
};

void InitializeRirStackBarEdit();
void FinalizeRirStackBarEdit();
