#pragma once

// The editor form of arrow series: the head's border, fill and size, and the series colour. The
// series is the form's tag object; every change is written at once.

#include "chart/editors/RirPenDlg.h"
#include "chart/series/RirArrow.h"

class TArrowSeriesEditor : public TForm {
    KELVANOR_CLASS(TArrowSeriesEditor, TForm)
public:
    explicit TArrowSeriesEditor(TComponent* Owner);

    TButtonPen* BPen = nullptr;
    TButton* BBrush = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* SEArrowWidth = nullptr;
    TUpDown* UDArrowWidth = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* SEArrowHeight = nullptr;
    TUpDown* UDArrowHeight = nullptr;
    TCheckBox* CBColorEach = nullptr;
    TButtonColor* BArrowColor = nullptr;

    TArrowSeries* TheSeries = nullptr;

    void FormShow(TObject* Sender);
    void BBrushClick(TObject* Sender);
    void SEArrowWidthChange(TObject* Sender);
    void SEArrowHeightChange(TObject* Sender);
    void CBColorEachClick(TObject* Sender);

private:
    // From the end of FormShow on, the controls speak for the user.
    bool FShowing = false;
};

void InitializeRirArrowEdi();
void FinalizeRirArrowEdi();
