/*
 * Adapts the marker editor to bubble series and adds a transparency setting. The constructor reads
 * this class's own form resource over the base form's controls. `FormShow` fills the base controls
 * first, then the transparency up-down, and hides `CBDrawPoint`. `Edit1Change` writes the
 * transparency back unless `Filling` is set.
 */
#include "chart/editors/RirBubbleEdit.h"

#include "chart/series/RirBubble.h"

KELVANOR_PUBLISHED(TBubbleSeriesEditor)
{
    p.Method("FormShow", &TBubbleSeriesEditor::FormShow);
    p.Method("Edit1Change", &TBubbleSeriesEditor::Edit1Change);
}

TBubbleSeriesEditor::TBubbleSeriesEditor(TComponent* Owner)
    : TSeriesPointerEditor(Owner)
{
    // The marker editor's controls are in; this form adds its own on top of them.
    ReadFormResource(this, ClassName());
    Label4 = FindChild<TLabel>(this, "Label4");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UDTransp = FindChild<TUpDown>(this, "UDTransp");
}

void TBubbleSeriesEditor::FormShow(TObject* Sender)
{
    TSeriesPointerEditor::FormShow(Sender);
    // `SetPosition` fires `Edit1Change`; `Filling` keeps it from writing the value back.
    Filling = true;
    if (auto* series = dynamic_cast<TBubbleSeries*>(PointerSeries()))
        UDTransp->SetPosition(series->Transparency());
    CBDrawPoint->Hide();
    Filling = false;
}

void TBubbleSeriesEditor::Edit1Change(TObject*)
{
    if (Filling)
        return;
    // Anything other than a bubble series is left alone.
    if (auto* series = dynamic_cast<TBubbleSeries*>(PointerSeries()))
        series->SetTransparency(UDTransp->Position());
}

void InitializeRirBubbleEdit()
{
    RegisterClass(TBubbleSeriesEditor::StaticClass());
}

void FinalizeRirBubbleEdit()
{
    UnRegisterClass(TBubbleSeriesEditor::StaticClass());
}
