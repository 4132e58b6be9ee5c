#pragma once

// The editor form of Gantt series: bar height, connecting lines, colour and transparency. On the
// series page it also adds the marker editor as a tab of its own. The series is the form's tag
// object; every change is written at once.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/RirGantt.h"

class TGanttSeriesEditor : public TForm {
    KELVANOR_CLASS(TGanttSeriesEditor, TForm)
public:
    explicit TGanttSeriesEditor(TComponent* Owner);

    TLabel* Label1 = nullptr;
    TEdit* SEPointVertSize = nullptr;
    TUpDown* UDPointVertSize = nullptr;
    TButtonPen* BConnLines = nullptr;
    TGroupBox* GPLine = nullptr;
    TButtonColor* BColor = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UpDown1 = nullptr;

    TGanttSeries* TheSeries = nullptr;
    // The marker editor inserted into the series page; null until then (owned by the page).
    TForm* PointerForm = nullptr;

    void FormShow(TObject* Sender);
    void SEPointVertSizeChange(TObject* Sender);
    void CBColorEachClick(TObject* Sender);
    void Edit1Change(TObject* Sender);

    // The colour button only while the series has one colour.
    void RefreshShape();

private:
    bool FShowing = false;
};

void InitializeRirGanttEdi();
void FinalizeRirGanttEdi();
