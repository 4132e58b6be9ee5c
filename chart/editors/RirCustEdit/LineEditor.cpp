/*
 * Edits a line-style series taken from the form's tag object. FormShow fills the controls from it,
 * and each handler then writes its control's value back. FFilling starts true and FormShow clears
 * it last, so handlers gated by CanWrite write nothing until a series is bound and shown. Stairs,
 * dark 3-D, height, brush and outline apply only to a TLineSeries and are hidden for other series.
 * The first show inside a parent also adds the marker editor as a tab. The colour and border
 * buttons only repaint each other after a click.
 */
#include "chart/editors/RirCustEdit.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiShadow.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/engine/RirConst.h"

#include <memory>

KELVANOR_PUBLISHED(TCustomSeriesEditor)
{
    p.Method("FormShow", &TCustomSeriesEditor::FormShow);
    p.Method("BLineBorderClick", &TCustomSeriesEditor::BLineBorderClick);
    p.Method("BLineColorClick", &TCustomSeriesEditor::BLineColorClick);
    p.Method("CBColorEachClick", &TCustomSeriesEditor::CBColorEachClick);
    p.Method("CheckBox1Click", &TCustomSeriesEditor::CheckBox1Click);
    p.Method("CBClickClick", &TCustomSeriesEditor::CBClickClick);
    p.Method("CBStackChange", &TCustomSeriesEditor::CBStackChange);
    p.Method("CBStairsClick", &TCustomSeriesEditor::CBStairsClick);
    p.Method("CBInvStairsClick", &TCustomSeriesEditor::CBInvStairsClick);
    p.Method("CBDark3DClick", &TCustomSeriesEditor::CBDark3DClick);
    p.Method("EHeightChange", &TCustomSeriesEditor::EHeightChange);
    p.Method("BBrushClick", &TCustomSeriesEditor::BBrushClick);
    p.Method("Button1Click", &TCustomSeriesEditor::Button1Click);
}

TCustomSeriesEditor::TCustomSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    // Fills whatever it is placed in.
    SetAlign(alClient);
    BLineColor = FindChild<TButtonColor>(this, "BLineColor");
    BLineBorder = FindChild<TButtonPen>(this, "BLineBorder");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    CheckBox1 = FindChild<TCheckBox>(this, "CheckBox1");
    CBClick = FindChild<TCheckBox>(this, "CBClick");
    Label1 = FindChild<TLabel>(this, "Label1");
    CBStack = FindChild<TComboFlat>(this, "CBStack");
    GBStair = FindChild<TGroupBox>(this, "GBStair");
    CBStairs = FindChild<TCheckBox>(this, "CBStairs");
    CBInvStairs = FindChild<TCheckBox>(this, "CBInvStairs");
    CBDark3D = FindChild<TCheckBox>(this, "CBDark3D");
    LHeight = FindChild<TLabel>(this, "LHeight");
    EHeight = FindChild<TEdit>(this, "EHeight");
    UDHeight = FindChild<TUpDown>(this, "UDHeight");
    BBrush = FindChild<TButton>(this, "BBrush");
    BOutline = FindChild<TButtonPen>(this, "BOutline");
    Button1 = FindChild<TButton>(this, "Button1");
    CBStack->ItemsChanged();
    // The button shows the colour the series is drawn in, also while the chart chooses it.
    BLineColor->GetColorProc
        = [this]() -> TColor { return TheSeries ? ColorToRGB(TheSeries->GetSeriesColor()) : clNone; };
}

void TCustomSeriesEditor::FormShow(TObject*)
{
    // A tag object that is not a TCustomSeries gives null and leaves every CanWrite handler
    // blocked.
    TheSeries = dynamic_cast<TCustomSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    // Raised again for later shows, so the filling below writes nothing back.
    FFilling = true;
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    BLineBorder->LinkPen(TheSeries->LinePen());
    // The stack setting is used directly as the row, following the cssNone..cssStack100 row order.
    CBStack->SetItemIndex(TheSeries->Stacked());
    CBClick->SetChecked(TheSeries->ClickableLine);
    CheckBox1->SetChecked(TheSeries->ColorEachLine());
    if (dynamic_cast<TLineSeries*>(TheSeries)) {
        CBStairs->SetChecked(TheSeries->Stairs());
        CBInvStairs->SetChecked(TheSeries->InvertedStairs());
        // Inverted stairs can be chosen only while stairs is on; CBStairsClick keeps this in step.
        CBInvStairs->SetEnabled(CBStairs->Checked());
        CBDark3D->SetChecked(TheSeries->Dark3D());
        // The up-down shows what its range allows; the series keeps its own height until the
        // user changes it.
        UDHeight->SetPosition(TheSeries->LineHeight());
        BOutline->LinkPen(TheSeries->OutLine());
    } else {
        ShowControls(false, {BBrush, BOutline, GBStair, CBDark3D, LHeight, EHeight, UDHeight});
    }
    BLineColor->LinkProperty(TheSeries, "SeriesColor");
    // PointerForm makes sure the tab is added only once, however often the form is shown. Without
    // a parent there is no page to add it to.
    if (Parent() && !PointerForm)
        PointerForm = RirInsertPointerForm(Parent(), TheSeries->Pointer(), RirMsg_GalleryPoint);
    FFilling = false;
}

void TCustomSeriesEditor::BLineBorderClick(TObject*)
{
    if (!TheSeries)
        return;
    // In 2-D the line is all there is of the series: its colour is the series colour.
    TCustomAxisPanel* chart = TheSeries->ParentChart();
    // In 3-D, or with no chart, the series colour is left as it is.
    if (chart && !chart->View3D())
        TheSeries->SetSeriesColor(TheSeries->LinePen()->Color());
    BLineColor->Repaint();
}

void TCustomSeriesEditor::BLineColorClick(TObject*)
{
    // Writes nothing itself; it only repaints the border button after the colour button is used.
    BLineBorder->Repaint();
}

void TCustomSeriesEditor::CBColorEachClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetColorEachPoint(CBColorEach->Checked());
}

void TCustomSeriesEditor::CheckBox1Click(TObject*)
{
    if (CanWrite())
        TheSeries->SetColorEachLine(CheckBox1->Checked());
}

void TCustomSeriesEditor::CBClickClick(TObject*)
{
    if (CanWrite())
        TheSeries->ClickableLine = CBClick->Checked();
}

void TCustomSeriesEditor::CBStackChange(TObject*)
{
    const int row = CBStack->ItemIndex();
    // A row outside cssNone..cssStack100 is ignored rather than cast to the enum.
    if (CanWrite() && row >= cssNone && row <= cssStack100)
        TheSeries->SetStacked(static_cast<TCustomSeriesStack>(row));
}

void TCustomSeriesEditor::CBStairsClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetStairs(CBStairs->Checked());
    CBInvStairs->SetEnabled(CBStairs->Checked());
}

void TCustomSeriesEditor::CBInvStairsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TCustomSeriesEditor::CBDark3DClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetDark3D(CBDark3D->Checked());
}

void TCustomSeriesEditor::EHeightChange(TObject*)
{
    // The value comes from the up-down, not from the edit's text.
    if (CanWrite())
        TheSeries->SetLineHeight(UDHeight->Position());
}

void TCustomSeriesEditor::BBrushClick(TObject*)
{
    if (TheSeries)
        EditChartBrush(this, TheSeries->Brush());
}

void TCustomSeriesEditor::Button1Click(TObject*)
{
    if (!TheSeries)
        return;
    // Owned here and freed when ShowModal returns.
    std::unique_ptr<TRirShadowEditor> editor(RirCreateForm<TRirShadowEditor>(this));
    editor->RefreshControls(TheSeries->Shadow());
    // Smoothing and shadow transparency are not offered for this series' shadow.
    ShowControls(false, {editor->CBSmooth, editor->LTransp, editor->EShadowTransp, editor->UDShadowTransp});
    editor->BOK->Show();
    editor->ShowModal();
}

void InitializeRirCustEdit()
{
    RegisterClass(TCustomSeriesEditor::StaticClass());
}

void FinalizeRirCustEdit()
{
    UnRegisterClass(TCustomSeriesEditor::StaticClass());
}
