/*
 * Binds the Gantt series editor form. The handlers are published by name for the form loader, and
 * the constructor finds each control by its name in the loaded resource. FormShow copies the tag
 * series into the controls and inserts the marker editor once. Each change handler writes to the
 * series at once, but only while FShowing is true, so the control updates made inside FormShow
 * write nothing back.
 */
#include "chart/editors/RirGanttEdi.h"

#include "chart/editors/RirPoEdi.h"
#include "chart/engine/RirConst.h"

KELVANOR_PUBLISHED(TGanttSeriesEditor)
{
    p.Method("FormShow", &TGanttSeriesEditor::FormShow);
    p.Method("SEPointVertSizeChange", &TGanttSeriesEditor::SEPointVertSizeChange);
    p.Method("CBColorEachClick", &TGanttSeriesEditor::CBColorEachClick);
    p.Method("Edit1Change", &TGanttSeriesEditor::Edit1Change);
}

TGanttSeriesEditor::TGanttSeriesEditor(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    Label1 = FindChild<TLabel>(this, "Label1");
    SEPointVertSize = FindChild<TEdit>(this, "SEPointVertSize");
    UDPointVertSize = FindChild<TUpDown>(this, "UDPointVertSize");
    BConnLines = FindChild<TButtonPen>(this, "BConnLines");
    GPLine = FindChild<TGroupBox>(this, "GPLine");
    BColor = FindChild<TButtonColor>(this, "BColor");
    CBColorEach = FindChild<TCheckBox>(this, "CBColorEach");
    Label2 = FindChild<TLabel>(this, "Label2");
    Edit1 = FindChild<TEdit>(this, "Edit1");
    UpDown1 = FindChild<TUpDown>(this, "UpDown1");
    SetBorderStyle(bsDialog);
}

void TGanttSeriesEditor::FormShow(TObject*)
{
    // Cleared first so the change events fired by SetPosition and SetChecked below are ignored.
    FShowing = false;
    TheSeries = dynamic_cast<TGanttSeries*>(RirTagObject(this));
    // Without a Gantt series as tag object, FShowing stays false and every handler writes nothing.
    if (!TheSeries)
        return;
    UDPointVertSize->SetPosition(TheSeries->Pointer()->VertSize());
    CBColorEach->SetChecked(TheSeries->ColorEachPoint());
    UpDown1->SetPosition(TheSeries->Transparency());
    BConnLines->LinkPen(TheSeries->ConnectingPen());
    BColor->LinkProperty(TheSeries, "SeriesColor");
    RefreshShape();
    // The bar height is edited here, so the marker tab goes without its size fields; once only,
    // and only where a series page can take the tab.
    if (!PointerForm) {
        // If the insertion gives null, PointerForm stays null and the next show tries again.
        PointerForm = RirInsertPointerForm(this, TheSeries->Pointer(), RirMsg_GalleryGantt);
        if (auto* pointerEditor = dynamic_cast<TSeriesPointerEditor*>(PointerForm))
            pointerEditor->HideSizeOptions();
    }
    FShowing = true;
}

void TGanttSeriesEditor::RefreshShape()
{
    // With a colour per point the single-colour button is disabled.
    if (TheSeries)
        BColor->SetEnabled(!TheSeries->ColorEachPoint());
}

void TGanttSeriesEditor::SEPointVertSizeChange(TObject*)
{
    if (FShowing && TheSeries)
        TheSeries->Pointer()->SetVertSize(UDPointVertSize->Position());
}

void TGanttSeriesEditor::CBColorEachClick(TObject*)
{
    if (!FShowing || !TheSeries)
        return;
    TheSeries->SetColorEachPoint(CBColorEach->Checked());
    // Re-run so the colour button follows the new setting.
    RefreshShape();
}

void TGanttSeriesEditor::Edit1Change(TObject*)
{
    if (FShowing && TheSeries)
        TheSeries->SetTransparency(UpDown1->Position());
}

void InitializeRirGanttEdi()
{
    // Makes the editor class known to the form loader; FinalizeRirGanttEdi removes it.
    RegisterClassesOf<TGanttSeriesEditor>();
}

void FinalizeRirGanttEdi()
{
    UnRegisterClass(TGanttSeriesEditor::StaticClass());
}
