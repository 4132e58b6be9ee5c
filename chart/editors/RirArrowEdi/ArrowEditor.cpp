/*
 * Binds the arrow series editor to the tag series on show, fills the controls from it, and then
 * writes each size or colour-mode change straight to the series. FShowing is held false while
 * FormShow fills the controls, so the change events that filling raises write nothing. The pen and
 * colour buttons are linked to the series itself, and the brush button edits the pointer's brush
 * in place.
 */
#include "chart/editors/RirArrowEdi.h"

#include "chart/editors/RirBrushDlg.h"

KELVANOR_PUBLISHED(TArrowSeriesEditor)
{
    p.Method("FormShow", &TArrowSeriesEditor::FormShow);
    p.Method("BBrushClick", &TArrowSeriesEditor::BBrushClick);
    p.Method("SEArrowWidthChange", &TArrowSeriesEditor::SEArrowWidthChange);
    p.Method("SEArrowHeightChange", &TArrowSeriesEditor::SEArrowHeightChange);
    p.Method("CBColorEachClick", &TArrowSeriesEditor::CBColorEachClick);
}

TArrowSeriesEditor::TArrowSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    BPen = FindChild<TButtonPen>(this, "BPen");
    BBrush = FindChild<TButton>(this, "BBrush");
    Label1 = FindChild<TLabel>(this, "Label1");
    SEArrowWidth = FindChild<TEdit>(this, "SEArrowWidth");
    UDArrowWidth = FindChild<TUpDown>(this, "UDArrowWidth");
    Label2 = FindChild<TLabel>(this, "Label2");
    SEArrowHeight = FindChild<TEdit>(this, "SEArrowHeight");
    UDArrowHeight = FindChild<TUpDown>(this, "UDArrowHeight");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    BArrowColor = FindChild<TButtonColor>(this, "BArrowColor");
    SetBorderStyle(bsDialog);
}

void TArrowSeriesEditor::FormShow(TObject*)
{
    // Cleared first, so a tag that is not an arrow series leaves every handler blocked.
    FShowing = false;
    TheSeries = dynamic_cast<TArrowSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    UDArrowWidth->SetPosition(TheSeries->ArrowWidth());
    UDArrowHeight->SetPosition(TheSeries->ArrowHeight());
    BPen->LinkPen(TheSeries->Pointer()->Pen());
    BArrowColor->LinkProperty(TheSeries, "SeriesColor");
    BArrowColor->SetEnabled(!TheSeries->ColorEachPoint());
    FShowing = true;
}

void TArrowSeriesEditor::BBrushClick(TObject*)
{
    if (TheSeries)
        EditChartBrush(this, TheSeries->Pointer()->Brush());
}

void TArrowSeriesEditor::SEArrowWidthChange(TObject*)
{
    // Width and height are taken from the up-downs' integer positions, not from the edit text.
    if (FShowing && TheSeries)
        TheSeries->SetArrowWidth(UDArrowWidth->Position());
}

void TArrowSeriesEditor::SEArrowHeightChange(TObject*)
{
    if (FShowing && TheSeries)
        TheSeries->SetArrowHeight(UDArrowHeight->Position());
}

void TArrowSeriesEditor::CBColorEachClick(TObject*)
{
    if (!FShowing || !TheSeries)
        return;
    TheSeries->SetColorEachPoint(CBColorEach->Checked());
    BArrowColor->SetEnabled(!TheSeries->ColorEachPoint());
    // Turning colour-each-point on resets the pointer colour to clDefault; turning it off leaves
    // the pointer colour as it is.
    if (TheSeries->ColorEachPoint())
        TheSeries->Pointer()->SetColor(clDefault);
}

void InitializeRirArrowEdi()
{
    RegisterClassesOf<TArrowSeriesEditor>();
}

void FinalizeRirArrowEdi()
{
    UnRegisterClass(TArrowSeriesEditor::StaticClass());
}
