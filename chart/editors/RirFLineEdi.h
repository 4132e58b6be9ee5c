#pragma once

// The fast-line series' editor: the pen dialog on the series' line pen, without OK and Cancel,
// plus drawing of every point, stairs and nulls. The series is the form's tag object.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/Series.h"

class TFastLineSeriesEditor : public TPenDialog {
    KELVANOR_CLASS(TFastLineSeriesEditor, TPenDialog)
public:
    explicit TFastLineSeriesEditor(TComponent* Owner);

    TCheckBox* CBDrawAll = nullptr;
    TGroupBox* GBStair = nullptr;
    TCheckBox* CBStairs = nullptr;
    TCheckBox* CBInvStairs = nullptr;
    TCheckBox* CBNulls = nullptr;

    TFastLineSeries* TheSeries = nullptr;

    void FormShow(TObject* Sender);
    void BColorClick(TObject* Sender);
    void CBDrawAllClick(TObject* Sender);
    void CBStairsClick(TObject* Sender);
    void CBInvStairsClick(TObject* Sender);
    void CBNullsClick(TObject* Sender);

private:
    bool FFilling = true;
    bool CanWrite() const { return !FFilling && TheSeries; }
};

void InitializeRirFLineEdi();
void FinalizeRirFLineEdi();
