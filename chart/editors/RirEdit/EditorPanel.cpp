/*
 * A panel that embeds the chart edit form without a border, filling the panel, so the editor can
 * sit inside another window instead of a dialog. The panel follows its chart by free notification
 * and passes every chart change to the embedded form; the form's own removal is noticed too, so no
 * method calls a freed form. SelectUnderMouse asks the chart which part lies under the cursor and
 * opens the matching page of the form. Registration of the three components closes the file.
 */
#include "chart/editors/RirEdit.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdiAxis.h"
#include "chart/editors/RirEdiSeri.h"
#include "chart/editors/RirEdiTitl.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/editors/RirEditCha.h"
#include "chart/engine/RirProcs.h"

namespace {
const char* const kBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
const TEnumInfo kBevelInfo {kBevelNames, 4};
} // namespace

KELVANOR_PUBLISHED(TChartEditorPanel)
{
    p.Property("Chart", &TChartEditorPanel::Chart, &TChartEditorPanel::SetChart);
    p.Property("BevelOuter", &TChartEditorPanel::BevelOuter, &TChartEditorPanel::SetBevelOuter, &kBevelInfo)
        .Default(bvLowered);
}

TChartEditorPanel::TChartEditorPanel(TComponent* AOwner)
    : TCustomPanelNoCaption(AOwner)
{
    SetBevelOuter(bvLowered);
    // Keeps the position and gives the panel its default size of 409 by 291.
    SetBounds(Left(), Top(), 409, 291);
    // At design time only the empty panel is made, so every later use of the form checks it first.
    if (ComponentState().Contains(csDesigning))
        return;
    // The panel owns the form, so it is freed with the panel and Notification clears the pointer.
    auto* form = CreateForm<TChartEditForm>(this);
    FEditorForm = form;
    RirTranslateControl(form);
    // An embedded editor never reads or writes the dialog's remembered placement.
    form->RememberPosition = false;
    form->RememberSize = false;
    form->SetBorderStyle(bsNone);
    // The bottom row holding Help and Close is hidden, since the panel is not a dialog to close.
    form->PanBottom->SetVisible(false);
    form->SetAlign(alClient);
    form->SetParent(this);
    form->Show();
}

TChartEditorPanel::~TChartEditorPanel()
{
    RelinkFreeNotified(this, FChart, static_cast<TCustomChart*>(nullptr));
}

void TChartEditorPanel::SetChart(TCustomChart* Value)
{
    if (Value != FChart)
        RelinkFreeNotified(this, FChart, Value);
    // The form is updated even when the chart did not change.
    if (auto* form = dynamic_cast<TChartEditForm*>(FEditorForm))
        form->SetChart(FChart);
}

void TChartEditorPanel::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomPanelNoCaption::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FEditorForm)
        FEditorForm = nullptr;
    if (Operation == opRemove && FChart && AComponent == FChart)
        SetChart(nullptr);
}

void TChartEditorPanel::SelectUnderMouse()
{
    auto* form = dynamic_cast<TChartEditForm*>(FEditorForm);
    if (!FChart || !form)
        return;
    TChartClickedPart part;
    // CalcClickedPart fills part with the kind of element at the cursor, and the axis or series
    // when there is one.
    FChart->CalcClickedPart(FChart->GetCursorPos(), part);
    auto showTitle = [&](TChartTitle* Title) {
        form->EditedTitle = Title;
        // On the first visit ShowChartSubTab makes the title page with EditedTitle already set; a
        // page that already exists gets the title here and reloads through FormShow.
        form->ShowChartSubTab(form->TabTitle);
        if (auto* page = dynamic_cast<TFormRirTitle*>(TChartEditForm::PageOf(form->TabTitle))) {
            page->TheTitle = Title;
            page->FormShow(page);
        }
    };
    switch (part.PartStyle) {
    case cpLegend: form->ShowChartSubTab(form->TabLegend); break;
    case cpAxis:
        form->EditedAxis = part.PartAxis;
        form->ShowChartSubTab(form->TabAxis);
        if (auto* page = dynamic_cast<TFormRirAxis*>(TChartEditForm::PageOf(form->TabAxis)))
            page->SetAxis(part.PartAxis);
        break;
    case cpSeries:
    case cpSeriesMarks:
        // Setting the page from code raises no change event, so the handler is called by hand to
        // make or update the series page.
        form->MainPage->SetActivePage(form->TabSeries);
        form->MainPageChange(form->MainPage);
        form->EditedSeries = part.PartSeries;
        if (form->SeriesForm)
            form->SeriesForm->TheSeries = part.PartSeries;
        form->LBSeries->FillSeries(part.PartSeries);
        form->SetTabSeries();
        // A click on marks also switches the series page to its Marks tab, again calling its
        // change handler by hand.
        if (part.PartStyle == cpSeriesMarks && form->SeriesForm) {
            form->SeriesForm->PageSeries->SetActivePage(form->SeriesForm->TabMarks);
            form->SeriesForm->PageSeriesChange(form->SeriesForm->PageSeries);
        }
        break;
    case cpTitle: showTitle(FChart->Title()); break;
    case cpFoot: showTitle(FChart->Foot()); break;
    case cpSubTitle: showTitle(FChart->SubTitle()); break;
    case cpSubFoot: showTitle(FChart->SubFoot()); break;
    // Any other part, including a click on empty space, opens the panel page.
    default: form->ShowChartSubTab(form->TabPanel); break;
    }
}

// ---------------------------------------------------------------------------------------------------

void InitializeRirEdit()
{
    RegisterClassesOf<TChartEditor, TChartPreviewer, TChartEditorPanel>();
}

void FinalizeRirEdit()
{
    // The classes are unregistered in the reverse order of their registration.
    UnRegisterClass(TChartEditorPanel::StaticClass());
    UnRegisterClass(TChartPreviewer::StaticClass());
    UnRegisterClass(TChartEditor::StaticClass());
}
