/*
 * Binds the area series editor to the tag series when shown, copies its settings into the
 * controls, and writes each later control change straight back to the series. FFilling starts true
 * and is set again for the whole of FormShow, so change events fired while the controls are filled
 * go through CanWrite and write nothing; the brush buttons skip that gate because they open their
 * own dialogs. The marker and gradient pages are inserted on the first show only and kept in
 * PointerForm and GradientForm. InitializeRirAreaEdit registers the class for streaming and
 * FinalizeRirAreaEdit unregisters it.
 */
#include "chart/editors/RirAreaEdit.h"

#include "chart/editors/RirBrushDlg.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirPoEdi.h"
#include "chart/engine/RirConst.h"

#include <algorithm>
#include <cmath>

KELVANOR_PUBLISHED(TAreaSeriesEditor)
{
    p.Method("FormShow", &TAreaSeriesEditor::FormShow);
    p.Method("RGMultiAreaClick", &TAreaSeriesEditor::RGMultiAreaClick);
    p.Method("CBStairsClick", &TAreaSeriesEditor::CBStairsClick);
    p.Method("CBInvStairsClick", &TAreaSeriesEditor::CBInvStairsClick);
    p.Method("BPatternClick", &TAreaSeriesEditor::BPatternClick);
    p.Method("Button1Click", &TAreaSeriesEditor::Button1Click);
    p.Method("CBColorEachClick", &TAreaSeriesEditor::CBColorEachClick);
    p.Method("CBUseOriginClick", &TAreaSeriesEditor::CBUseOriginClick);
    p.Method("EOriginChange", &TAreaSeriesEditor::EOriginChange);
    p.Method("ETranspChange", &TAreaSeriesEditor::ETranspChange);
}

TAreaSeriesEditor::TAreaSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    // Controls exist only once the form resource is loaded, so every FindChild below must follow
    // it.
    LoadFormResource();
    SetAlign(alClient);
    RGMultiArea = FindChild<TRadioGroup>(this, "RGMultiArea");
    GroupBox2 = FindChild<TGroupBox>(this, "GroupBox2");
    CBStairs = FindChild<TCheckBox>(this, "CBStairs");
    CBInvStairs = FindChild<TCheckBox>(this, "CBInvStairs");
    BAreaLinesPen = FindChild<TButtonPen>(this, "BAreaLinesPen");
    BAreaLinePen = FindChild<TButtonPen>(this, "BAreaLinePen");
    BPattern = FindChild<TButton>(this, "BPattern");
    Button1 = FindChild<TButton>(this, "Button1");
    GroupBox1 = FindChild<TGroupBox>(this, "GroupBox1");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    BAreaColor = FindChild<TButtonColor>(this, "BAreaColor");
    GroupBox3 = FindChild<TGroupBox>(this, "GroupBox3");
    CBUseOrigin = FindChild<TCheckBox>(this, "CBUseOrigin");
    Label1 = FindChild<TLabel>(this, "Label1");
    EOrigin = FindChild<TEdit>(this, "EOrigin");
    UDOrigin = FindChild<TUpDown>(this, "UDOrigin");
    LHeight = FindChild<TLabel>(this, "LHeight");
    ETransp = FindChild<TEdit>(this, "ETransp");
    UDTransp = FindChild<TUpDown>(this, "UDTransp");
    // The button shows the colour the area is filled with, which is the series colour until the
    // area has one of its own.
    BAreaColor->GetColorProc = [this]() -> TColor {
        // Before FormShow binds a series, the button shows clNone.
        if (!TheSeries)
            return clNone;
        const TColor area = TheSeries->AreaColor();
        return ColorToRGB(area == clDefault ? TheSeries->GetSeriesColor() : area);
    };
}

void TAreaSeriesEditor::FormShow(TObject*)
{
    // A tag that is not an area series leaves TheSeries null, so every handler refuses to write.
    TheSeries = dynamic_cast<TAreaSeries*>(RirTagObject(this));
    if (!TheSeries)
        return;
    FFilling = true;
    RGMultiArea->SetItemIndex(TheSeries->MultiArea());
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    CBStairs->SetChecked(TheSeries->Stairs());
    CBInvStairs->SetChecked(TheSeries->InvertedStairs());
    // Inverted stairs are enabled only while stairs are on, both here and in CBStairsClick.
    CBInvStairs->SetEnabled(TheSeries->Stairs());
    CBUseOrigin->SetChecked(TheSeries->UseYOrigin());
    // The field shows the origin rounded and within its range; the series keeps its own origin
    // until the user types one.
    UDOrigin->SetPosition(static_cast<int>(
        std::clamp(std::nearbyint(TheSeries->YOrigin()), double(UDOrigin->Min()), double(UDOrigin->Max()))));
    BAreaLinesPen->LinkPen(TheSeries->AreaLinesPen());
    BAreaLinePen->LinkPen(TheSeries->LinePen());
    UDTransp->SetPosition(TheSeries->Transparency());
    BAreaColor->LinkProperty(TheSeries, "SeriesColor");
    BAreaColor->SetEnabled(!TheSeries->ColorEachPoint());
    EnableOrigin();
    // Inserted once into the parent page and kept across later shows, so showing again adds no
    // second marker page.
    if (!PointerForm)
        PointerForm = RirInsertPointerForm(Parent(), TheSeries->Pointer(), RirMsg_GalleryPoint);
    if (!GradientForm && Parent())
        if (auto* page = dynamic_cast<TFormRirSeries*>(Parent()->Owner())) {
            GradientForm = static_cast<TRirGradientEditor*>(page->InsertSeriesForm(
                [](TComponent* AOwner) -> TForm* {
                    auto* editor = new TRirGradientEditor(AOwner, nullptr);
                    editor->AfterConstruction();
                    return editor;
                },
                2, RirMsg_Gradient, TheSeries->Gradient()));
        }
    FFilling = false;
}

void TAreaSeriesEditor::EnableOrigin()
{
    EOrigin->SetEnabled(CBUseOrigin->Checked());
    UDOrigin->SetEnabled(CBUseOrigin->Checked());
}

void TAreaSeriesEditor::RGMultiAreaClick(TObject*)
{
    const int row = RGMultiArea->ItemIndex();
    // The range check turns away an ItemIndex of -1, meaning no row is chosen, before it is cast.
    if (CanWrite() && row >= maNone && row <= maStacked100)
        TheSeries->SetMultiArea(static_cast<TMultiArea>(row));
}

void TAreaSeriesEditor::CBStairsClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetStairs(CBStairs->Checked());
    // Follows the series' stored value read back after the write, not the check box itself.
    CBInvStairs->SetEnabled(TheSeries->Stairs());
}

void TAreaSeriesEditor::CBInvStairsClick(TObject*)
{
    if (CanWrite())
        TheSeries->SetInvertedStairs(CBInvStairs->Checked());
}

void TAreaSeriesEditor::BPatternClick(TObject*)
{
    if (TheSeries)
        EditChartBrush(this, TheSeries->AreaChartBrush());
}

void TAreaSeriesEditor::Button1Click(TObject*)
{
    if (TheSeries)
        EditChartBrush(this, TheSeries->Brush());
}

void TAreaSeriesEditor::CBColorEachClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetColorEachPoint(CBColorEach->Checked());
    BAreaColor->SetEnabled(!TheSeries->ColorEachPoint());
}

void TAreaSeriesEditor::CBUseOriginClick(TObject*)
{
    if (!CanWrite())
        return;
    TheSeries->SetUseYOrigin(CBUseOrigin->Checked());
    EnableOrigin();
}

void TAreaSeriesEditor::EOriginChange(TObject*)
{
    // Writes the up-down's integer position, not the edit text, so an origin set here is always a
    // whole number.
    if (CanWrite())
        TheSeries->SetYOrigin(UDOrigin->Position());
}

void TAreaSeriesEditor::ETranspChange(TObject*)
{
    if (CanWrite())
        TheSeries->SetTransparency(UDTransp->Position());
}

void InitializeRirAreaEdit()
{
    RegisterClass(TAreaSeriesEditor::StaticClass());
}

void FinalizeRirAreaEdit()
{
    UnRegisterClass(TAreaSeriesEditor::StaticClass());
}
