// The editor's "Export" and "Print" tabs: the export dialog and the print preview, embedded.

#include "chart/editors/RirEditCha.h"

#include "chart/editors/RirPreview.h"
#include "chart/export/RirExportForm.h"

void TChartEditForm::PrepareExportTab()
{
    if (!FChart)
        return;
    if (!ExportForm) {
        ExportForm = CreateForm<TRirExportForm>(this);
        AddFormTo(ExportForm, TabExport, FChart);
        ExportForm->SetAlign(alClient);
        ExportForm->BClose->SetVisible(false);
    }
    ExportForm->CBFileSize->SetChecked(false);
    ExportForm->TabNative->SetTabVisible(!HiddenTabs.Contains(cetExportNative));
    ExportForm->EnableButtons();
}

void TChartEditForm::PreparePrintTab()
{
    if (!FChart)
        return;
    if (PreviewForm) {
        PreviewForm->PreviewPanel()->Invalidate();
        return;
    }
    TWaitCursor wait;
    PreviewForm = CreateForm<TChartPreview>(this);
    PreviewForm->GBMargins->SetVisible(false);
    PreviewForm->PanelMargins->SetVisible(false);
    // What lay below the hidden margin controls moves up into their place, within the tab.
    const int gap = PreviewForm->PanelMargins->Top() + PreviewForm->PanelMargins->Height()
        - PreviewForm->GBMargins->Top();
    for (TControl* c :
        {static_cast<TControl*>(PreviewForm->CBProp), static_cast<TControl*>(PreviewForm->CheckBox1),
            static_cast<TControl*>(PreviewForm->ChangeDetailGroup)})
        c->SetTop(c->Top() - gap);
    PreviewForm->HideCloseButton();
    AddFormTo(PreviewForm, TabPrint, FChart);
    PreviewForm->SetAlign(alClient);
}
