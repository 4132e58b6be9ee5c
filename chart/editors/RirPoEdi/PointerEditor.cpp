/*
 * Implements the point-marker editor form, used as an embedded tab, as a series editor and as a
 * modal dialog. FormShow resolves ThePointer from the tag object, either the marker itself or a
 * series' Pointer. It fills the controls with Filling set, so the change handlers write nothing
 * until it finishes, and after that each handler writes one setting at once. Enable3DPoint and
 * SetPointerVisible keep the enabled controls consistent with the marker's visibility, its style
 * and the chart's 3-D view. CheckDefColor keeps the "Default" box in step after colour edits.
 */
#include "chart/editors/RirPoEdi.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiGrad.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirProcs.h"

#include <memory>

KELVANOR_PUBLISHED(TSeriesPointerEditor)
{
    p.Method("FormShow", &TSeriesPointerEditor::FormShow);
    p.Method("CBDrawPointClick", &TSeriesPointerEditor::CBDrawPointClick);
    p.Method("CB3dPointClick", &TSeriesPointerEditor::CB3dPointClick);
    p.Method("CBPoDarkClick", &TSeriesPointerEditor::CBPoDarkClick);
    p.Method("CBInflateClick", &TSeriesPointerEditor::CBInflateClick);
    p.Method("SEPointHorizSizeChange", &TSeriesPointerEditor::SEPointHorizSizeChange);
    p.Method("SEPointVertSizeChange", &TSeriesPointerEditor::SEPointVertSizeChange);
    p.Method("CBStyleChange", &TSeriesPointerEditor::CBStyleChange);
    p.Method("CBStyleDrawItem", &TSeriesPointerEditor::CBStyleDrawItem);
    p.Method("BPointFillColorClick", &TSeriesPointerEditor::BPointFillColorClick);
    p.Method("CBDefBrushColorClick", &TSeriesPointerEditor::CBDefBrushColorClick);
    p.Method("BPoinPenColClick", &TSeriesPointerEditor::BPoinPenColClick);
    p.Method("CBColorEachClick", &TSeriesPointerEditor::CBColorEachClick);
    p.Method("BGradientClick", &TSeriesPointerEditor::BGradientClick);
}

TSeriesPointerEditor::TSeriesPointerEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    // Fills its parent, so it covers a series-page tab when inserted there.
    SetAlign(alClient);
    CBDrawPoint = FindChild<TCheckBox>(this, "CBDrawPoint");
    CB3dPoint = FindChild<TCheckBox>(this, "CB3dPoint");
    CBPoDark = FindChild<TCheckBox>(this, "CBPoDark");
    CBInflate = FindChild<TCheckBox>(this, "CBInflate");
    Label1 = FindChild<TLabel>(this, "Label1");
    SEPointHorizSize = FindChild<TEdit>(this, "SEPointHorizSize");
    UDPointHorizSize = FindChild<TUpDown>(this, "UDPointHorizSize");
    Label2 = FindChild<TLabel>(this, "Label2");
    SEPointVertSize = FindChild<TEdit>(this, "SEPointVertSize");
    UDPointVertSize = FindChild<TUpDown>(this, "UDPointVertSize");
    Label3 = FindChild<TLabel>(this, "Label3");
    CBStyle = FindChild<TComboFlat>(this, "CBStyle");
    BPointFillColor = FindChild<TButton>(this, "BPointFillColor");
    CBDefBrushColor = FindChild<TCheckBox>(this, "CBDefBrushColor");
    BPoinPenCol = FindChild<TButtonPen>(this, "BPoinPenCol");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    BGradient = FindChild<TButton>(this, "BGradient");
    CBStyle->ItemsChanged();
}

TChartSeries* TSeriesPointerEditor::PointerSeries() const
{
    // A series in the tag takes precedence. Otherwise the marker's own series is used, and a bare
    // marker with no series gives null.
    TPersistent* object = RirTagObject(this);
    if (auto* series = dynamic_cast<TChartSeries*>(object))
        return series;
    return ThePointer ? ThePointer->ParentSeries() : nullptr;
}

void TSeriesPointerEditor::FormShow(TObject*)
{
    TPersistent* object = RirTagObject(this);
    // With no tag object, the controls are left unchanged and Filling keeps its previous value.
    if (!object)
        return;
    Filling = true;
    // A bare marker has no per-point colour setting, so that box is unchecked and hidden. A series
    // shows the box with its own value.
    if (auto* pointer = dynamic_cast<TSeriesPointer*>(object)) {
        ThePointer = pointer;
        CBColorEach->SetChecked(false);
        CBColorEach->Hide();
    } else if (auto* series = dynamic_cast<TCustomSeries*>(object)) {
        ThePointer = series->Pointer();
        CBColorEach->Show();
        CBColorEach->SetChecked(series->ColorEachPoint());
    } else {
        // Neither a marker nor a series: ThePointer is null, so every handler that needs it does
        // nothing.
        ThePointer = nullptr;
    }
    if (!ThePointer) {
        Filling = false;
        return;
    }
    // Visibility is applied first because it decides which controls are enabled. Checking the box
    // afterwards writes nothing, since Filling is set.
    SetPointerVisible(ThePointer->Visible());
    CBDrawPoint->SetChecked(ThePointer->Visible());
    CB3dPoint->SetChecked(ThePointer->Draw3D());
    Enable3DPoint();
    // The up-downs show what their range allows; the marker keeps its own size until the user
    // changes one.
    UDPointHorizSize->SetPosition(ThePointer->HorizSize());
    UDPointVertSize->SetPosition(ThePointer->VertSize());
    CBStyle->SetItemIndex(ThePointer->Style());
    CBInflate->SetChecked(ThePointer->InflateMargins());
    CBPoDark->SetChecked(ThePointer->Dark3D());
    CheckDefColor();
    BPoinPenCol->LinkPen(ThePointer->Pen());
    // A marker whose size cannot be edited gets no size controls.
    if (!ThePointer->SizeEditable)
        HideSizeOptions();
    Filling = false;
}

void TSeriesPointerEditor::Enable3DPoint()
{
    bool enable = false;
    if (ThePointer) {
        TCustomRirPanel* chart = ThePointer->ParentChart();
        if (chart && chart->View3D()) {
            // Only rectangles and triangles, plus circles on a canvas with full rotation, get the
            // 3-D option. For example, a circle on a canvas without full rotation, or any style in
            // a 2-D chart, leaves it disabled.
            switch (ThePointer->Style()) {
            case psRectangle:
            case psTriangle:
            case psDownTriangle: enable = true; break;
            case psCircle: enable = chart->Canvas && chart->Canvas->GetSupportsFullRotation(); break;
            default: break;
            }
        }
    }
    CB3dPoint->SetEnabled(enable);
    // Dark 3-D needs 3-D to be both possible and checked.
    CBPoDark->SetEnabled(enable && CB3dPoint->Checked());
}

void TSeriesPointerEditor::SetPointerVisible(bool Visible)
{
    // The marker is written only when the value differs, so filling from the marker's own value
    // writes nothing back.
    if (ThePointer && ThePointer->Visible() != Visible)
        ThePointer->SetVisible(Visible);
    if (Visible) {
        Enable3DPoint();
    } else {
        CB3dPoint->SetEnabled(false);
        CBPoDark->SetEnabled(false);
    }
    // Every other control follows visibility directly; the two 3-D boxes were handled above.
    for (TControl* control : std::initializer_list<TControl*> {CBInflate, SEPointHorizSize, UDPointHorizSize,
             SEPointVertSize, UDPointVertSize, BPointFillColor, CBStyle, BPoinPenCol, CBDefBrushColor})
        control->SetEnabled(Visible);
}

void TSeriesPointerEditor::CheckDefColor()
{
    if (!ThePointer)
        return;
    // Showing the state is no choice of the user's: the box's handler must not run.
    const bool wasFilling = Filling;
    Filling = true;
    CBDefBrushColor->SetChecked(
        ThePointer->GetColor() == clDefault && ThePointer->Pen()->Color() == clDefault);
    Filling = wasFilling;
}

void TSeriesPointerEditor::HideSizeOptions()
{
    ShowControls(
        false, {Label1, SEPointHorizSize, UDPointHorizSize, Label2, SEPointVertSize, UDPointVertSize});
}

void TSeriesPointerEditor::CBDrawPointClick(TObject*)
{
    if (!Filling && ThePointer)
        SetPointerVisible(CBDrawPoint->Checked());
}

void TSeriesPointerEditor::CB3dPointClick(TObject*)
{
    if (Filling || !ThePointer)
        return;
    ThePointer->SetDraw3D(CB3dPoint->Checked());
    // Applies the same rule for Dark 3-D as Enable3DPoint.
    CBPoDark->SetEnabled(CB3dPoint->Enabled() && CB3dPoint->Checked());
}

void TSeriesPointerEditor::CBPoDarkClick(TObject*)
{
    if (!Filling && ThePointer)
        ThePointer->SetDark3D(CBPoDark->Checked());
}

void TSeriesPointerEditor::CBInflateClick(TObject*)
{
    if (!Filling && ThePointer)
        ThePointer->SetInflate(CBInflate->Checked());
}

void TSeriesPointerEditor::SEPointHorizSizeChange(TObject*)
{
    if (!Filling && ThePointer)
        ThePointer->SetHorizSize(UDPointHorizSize->Position());
}

void TSeriesPointerEditor::SEPointVertSizeChange(TObject*)
{
    if (!Filling && ThePointer)
        ThePointer->SetVertSize(UDPointVertSize->Position());
}

void TSeriesPointerEditor::CBStyleChange(TObject*)
{
    const int row = CBStyle->ItemIndex();
    // Only psRectangle..psRightTriangle are styles; -1 and any other row are ignored.
    if (Filling || !ThePointer || row < psRectangle || row > psRightTriangle)
        return;
    ThePointer->SetStyle(static_cast<TSeriesPointerStyle>(row));
    // The new style can allow or forbid the 3-D option.
    Enable3DPoint();
}

void TSeriesPointerEditor::CBStyleDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState)
{
    TCanvas* canvas = CBStyle->Canvas();
    // The row is cleared before the index check, so an out-of-range row is still blanked.
    canvas->FillRect(Rect);
    if (Index < 0 || Index >= CBStyle->Items()->Count())
        return;
    if (ThePointer) {
        TColor color = ThePointer->GetColor();
        // A default colour is shown as the series colour; a bare marker keeps clDefault.
        if (color == clDefault)
            if (TChartSeries* series = ThePointer->ParentSeries())
                color = series->GetSeriesColor();
        const auto style = static_cast<TSeriesPointerStyle>(Index);
        // Wraps the list's canvas so that the marker's own drawing methods can paint the sample.
        TRirCanvas3D chartCanvas;
        chartCanvas.SetCanvas(canvas);
        ThePointer->PrepareCanvas(&chartCanvas, color);
        // The line-drawn markers show nothing without a border: draw them with a thin line in
        // the marker colour.
        const bool lineDrawn
            = style == psCross || style == psDiagCross || style == psStar || style == psSmallDot;
        // For example, a cross whose border is hidden would draw nothing, so it gets a solid
        // 1-pixel line in the marker colour.
        if (lineDrawn && !ThePointer->Pen()->Visible()) {
            chartCanvas.Pen->SetStyle(psSolid);
            chartCanvas.Pen->SetWidth(1);
            chartCanvas.Pen->SetColor(color);
        }
        // The sample sits 6 pixels right and 8 down inside the row; the name starts 14 pixels in,
        // to the right of it.
        ThePointer->DrawPointer(&chartCanvas, false, Rect.Left + 6, Rect.Top + 8, 4, 4, color, style);
    }
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextOut(Rect.Left + 14, Rect.Top + 2, CBStyle->Items()->Get(Index));
}

void TSeriesPointerEditor::BPointFillColorClick(TObject*)
{
    if (!ThePointer)
        return;
    // The brush dialog may change the fill colour, so the Default box and the samples are
    // refreshed afterwards.
    EditChartBrush(this, ThePointer->Brush());
    CheckDefColor();
    CBStyle->Invalidate();
}

void TSeriesPointerEditor::CBDefBrushColorClick(TObject*)
{
    if (Filling || !ThePointer)
        return;
    if (CBDefBrushColor->Checked()) {
        ThePointer->SetColor(clDefault);
        ThePointer->Pen()->SetColor(clDefault);
    } else if (ThePointer->Pen()->Color() == clDefault) {
        ThePointer->Pen()->SetColor(clBlack);
    }
    BPoinPenCol->Invalidate();
    CBStyle->Invalidate();
}

void TSeriesPointerEditor::BPoinPenColClick(TObject*)
{
    // The Default box and the samples depend on the border colour, so both are refreshed.
    CheckDefColor();
    CBStyle->Invalidate();
}

void TSeriesPointerEditor::CBColorEachClick(TObject*)
{
    if (Filling)
        return;
    // Reads the tag object itself, because a bare marker has no such setting.
    if (auto* series = dynamic_cast<TCustomSeries*>(RirTagObject(this)))
        series->SetColorEachPoint(CBColorEach->Checked());
}

void TSeriesPointerEditor::BGradientClick(TObject*)
{
    // Gradient colours stay editable unless the marker fixes them.
    if (ThePointer)
        EditRirGradient(this, ThePointer->Gradient(), !ThePointer->FixedGradientColors, false);
}

void EditSeriesPointer(TComponent* AOwner, TSeriesPointer* APointer)
{
    std::unique_ptr<TSeriesPointerEditor> editor(RirCreateForm<TSeriesPointerEditor>(AOwner));
    editor->SetCaption("Pointer");
    RirSetTagObject(editor.get(), APointer);
    // The modal dialog never shows the inflate box or the per-point colour box.
    editor->CBInflate->Hide();
    editor->CBColorEach->Hide();
    // Translated before it shows, so the user never sees untranslated captions.
    RirTranslateControl(editor.get());
    editor->ShowModal();
}

TForm* RirInsertPointerForm(TControl* AControl, TPersistent* AObject, const AnsiString& ATitle)
{
    // Only a control owned by the series page gets a tab; any other control, or null, gives null.
    auto* page = AControl ? dynamic_cast<TFormRirSeries*>(AControl->Owner()) : nullptr;
    return page ? page->InsertSeriesForm<TSeriesPointerEditor>(1, ATitle, AObject) : nullptr;
}

void InitializeRirPoEdi()
{
    RegisterClass(TSeriesPointerEditor::StaticClass());
}

void FinalizeRirPoEdi()
{
    UnRegisterClass(TSeriesPointerEditor::StaticClass());
}
