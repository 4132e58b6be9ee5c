#pragma once

// The bubble series' editor: the marker editor without sizes and visibility, plus transparency.

#include "chart/editors/RirPoEdi.h"

class TBubbleSeriesEditor : public TSeriesPointerEditor {
    KELVANOR_CLASS(TBubbleSeriesEditor, TSeriesPointerEditor)
public:
    explicit TBubbleSeriesEditor(TComponent* Owner);

    TLabel* Label4 = nullptr;
    TEdit* Edit1 = nullptr;
    TUpDown* UDTransp = nullptr;

    void FormShow(TObject* Sender);
    void Edit1Change(TObject* Sender);
};

void InitializeRirBubbleEdit();
void FinalizeRirBubbleEdit();
