/*
 * Edits a fast-line series from a page built on the pen dialog: the constructor loads this form's
 * controls on top of the pen dialog's, and FormShow reads the series from the form's tag object,
 * pointing ThePen at its line pen and setting each check box from it. After that, each click
 * handler writes its box straight back to the series whenever CanWrite() allows, so changes take
 * effect at once rather than on closing. The colour button runs the pen dialog's colour pick, then
 * copies the pen colour to the series colour.
 */
#include "chart/editors/RirFLineEdi.h"

// Publishes each event handler under its own name.
KELVANOR_PUBLISHED(TFastLineSeriesEditor)
{
    p.Method("FormShow", &TFastLineSeriesEditor::FormShow);
    p.Method("BColorClick", &TFastLineSeriesEditor::BColorClick);
    p.Method("CBDrawAllClick", &TFastLineSeriesEditor::CBDrawAllClick);
    p.Method("CBStairsClick", &TFastLineSeriesEditor::CBStairsClick);
    p.Method("CBInvStairsClick", &TFastLineSeriesEditor::CBInvStairsClick);
    p.Method("CBNullsClick", &TFastLineSeriesEditor::CBNullsClick);
}

TFastLineSeriesEditor::TFastLineSeriesEditor(TComponent* Owner)
    : TPenDialog(Owner)
{
    // The pen dialog's controls are in; this form adds its own on top of them.
    ReadFormResource(this, ClassName());
    SetAlign(alClient);
    CBDrawAll = FindChild<TCheckBox>(this, "CBDrawAll");
    GBStair = FindChild<TGroupBox>(this, "GBStair");
    CBStairs = FindChild<TCheckBox>(this, "CBStairs");
    CBInvStairs = FindChild<TCheckBox>(this, "CBInvStairs");
    CBNulls = FindChild<TCheckBox>(this, "CBNulls");
    // BColor belongs to the pen dialog; its click is rerouted here so that the series colour
    // follows the pen colour.
    BColor->OnClick = TNotifyEvent(this, &TFastLineSeriesEditor::BColorClick);
    // Embedded in the series page there is no Cancel: leaving keeps every change.
    OnClose = nullptr;
}

void TFastLineSeriesEditor::FormShow(TObject* Sender)
{
    // Anything other than a TFastLineSeries leaves TheSeries null; the boxes are then left as they
    // are, and BColorClick only runs the base pick.
    TheSeries = dynamic_cast<TFastLineSeries*>(RirTagObject(this));
    if (TheSeries) {
        // FFilling is true only while the boxes are being set from the series.
        FFilling = true;
        ThePen = TheSeries->LinePen();
        CBDrawAll->SetChecked(TheSeries->DrawAllPoints());
        CBStairs->SetChecked(TheSeries->Stairs());
        CBInvStairs->SetChecked(TheSeries->InvertedStairs());
        // The inverted-stairs box is enabled only while the stairs box is ticked, here and in
        // CBStairsClick.
        CBInvStairs->SetEnabled(CBStairs->Checked());
        CBNulls->SetChecked(TheSeries->IgnoreNulls());
        FFilling = false;
    }
    // The base FormShow runs last, after ThePen already points at the series' pen.
    TPenDialog::FormShow(Sender);
}

void TFastLineSeriesEditor::BColorClick(TObject* Sender)
{
    // The base handler picks the colour into the pen first; only then is it copied to the series,
    // and CBStyle is repainted to show it.
    TPenDialog::BColorClick(Sender);
    if (TheSeries && ThePen)
        TheSeries->SetSeriesColor(ThePen->Color());
    CBStyle->Invalidate();
}

void TFastLineSeriesEditor::CBDrawAllClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetDrawAllPoints(CBDrawAll->Checked());
}

void TFastLineSeriesEditor::CBStairsClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetStairs(CBStairs->Checked());
    CBInvStairs->SetEnabled(CBStairs->Checked());
}

void TFastLineSeriesEditor::CBInvStairsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TFastLineSeriesEditor::CBNullsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetIgnoreNulls(CBNulls->Checked());
}

void InitializeRirFLineEdi()
{
    RegisterClass(TFastLineSeriesEditor::StaticClass());
}

void FinalizeRirFLineEdi()
{
    UnRegisterClass(TFastLineSeriesEditor::StaticClass());
}
