/*
 * Publishes three non-visual components that open chart dialogs: a base that follows one chart, an
 * editor that also follows one series, and a previewer. Each link to a chart or series is held
 * through a free notification, so a freed object clears its field in Notification instead of
 * leaving it dangling. The editor's two setters keep chart and series in step with each other.
 * Each Execute builds its form, raises OnShow, runs the modal loop under a scope guard that
 * restores a shared setting, raises OnClose on both the normal and the exceptional path, frees the
 * form and marks the chart's mouse action as cancelled.
 */
#include "chart/editors/RirEdit.h"

#include "chart/editors/RirChartListBox.h"
#include "chart/editors/RirEdit/FreeNotified.h"
#include "chart/editors/RirEditCha.h"
#include "chart/editors/RirPreview.h"

namespace {
// The count passed to ChartEditorTabNames below must equal the number of names here, 17; the
// option names below likewise count 9.
const char* const kTabNames[] = {"cetMain", "cetGeneral", "cetAxis", "cetTitles", "cetLegend", "cetPanel",
    "cetPaging", "cetWalls", "cet3D", "cetSeriesGeneral", "cetSeriesMarks", "cetAllSeries", "cetSeriesData",
    "cetExport", "cetExportNative", "cetTools", "cetPrintPreview"};
const char* const kOptionNames[] = {"ceAdd", "ceDelete", "ceChange", "ceClone", "ceDataSource", "ceTitle",
    "ceHelp", "ceGroups", "ceGroupAll"};

// Switches a chart's repainting off for the time of a dialog and, on every way out, back to what it
// was, with one repaint. The editor's chart may go while the dialog runs: then there is nothing to
// restore.
class TRepaintSuspension {
public:
    // The guard keeps a reference to the caller's chart field, not a copy, so the destructor can
    // see whether that field still names the chart it started with. With Suspend false nothing is
    // read or changed.
    TRepaintSuspension(TCustomChart* const& Chart, bool Suspend)
        : FChartRef(Chart)
        , FChart(Suspend ? Chart : nullptr)
    {
        if (FChart) {
            FOld = FChart->AutoRepaint;
            FChart->AutoRepaint = false;
        }
    }
    ~TRepaintSuspension()
    {
        // If the chart was freed while the dialog ran, the free notification has cleared or
        // changed the field, so the stale pointer in FChart is left alone.
        if (FChart && FChartRef == FChart) {
            FChart->AutoRepaint = FOld;
            FChart->Invalidate();
        }
    }
    TRepaintSuspension(const TRepaintSuspension&) = delete;
    TRepaintSuspension& operator=(const TRepaintSuspension&) = delete;

private:
    TCustomChart* const& FChartRef;
    TCustomChart* FChart;
    bool FOld = true;
};
} // namespace

const TEnumInfo ChartEditorTabNames {kTabNames, 17};
const TEnumInfo ChartEditorOptionNames {kOptionNames, 9};

// ---------------------------------------------------------------------------------------------------
// TCustomChartEditor

KELVANOR_PUBLISHED(TCustomChartEditor)
{
    p.Property("Chart", &TCustomChartEditor::Chart, &TCustomChartEditor::SetChart);
    p.Property("Title", &TCustomChartEditor::Title, &TCustomChartEditor::SetTitle);
    p.Event("OnClose", &TCustomChartEditor::OnClose);
    p.Event("OnShow", &TCustomChartEditor::OnShow);
}

TCustomChartEditor::TCustomChartEditor(TComponent* AOwner)
    : TComponent(AOwner)
{
}

TCustomChartEditor::~TCustomChartEditor()
{
    // Drops the free notification so a chart freed later does not notify an editor that no longer
    // exists.
    RelinkFreeNotified(this, FChart, static_cast<TCustomChart*>(nullptr));
}

void TCustomChartEditor::SetChart(TCustomChart* Value)
{
    // Passing the current chart again does nothing; otherwise the notification moves from the old
    // chart to the new one.
    if (Value != FChart)
        RelinkFreeNotified(this, FChart, Value);
}

void TCustomChartEditor::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Only the removal of the current chart matters here; it is cleared through SetChart so that
    // the series check in TChartEditor::SetChart can run.
    if (Operation == opRemove && FChart && AComponent == FChart)
        SetChart(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// TChartEditor

KELVANOR_PUBLISHED(TChartEditor)
{
    p.Field("AutoRepaint", &TChartEditor::AutoRepaint).Default(true);
    p.Field("DefaultTab", &TChartEditor::DefaultTab, &ChartEditorTabNames).Default(cetMain);
    p.Field("HideTabs", &TChartEditor::HideTabs, &ChartEditorTabNames).Default(TChartEditorHiddenTabs {});
    p.Field("HighLightTabs", &TChartEditor::HighLightTabs).Default(false);
    p.Field("Options", &TChartEditor::Options, &ChartEditorOptionNames).Default(eDefaultChartEditorOptions);
    p.Field("RememberPosition", &TChartEditor::RememberPosition).Default(false);
    p.Property("Series", &TChartEditor::Series, &TChartEditor::SetSeries);
    p.Field("TreeView", &TChartEditor::TreeView).Default(false);
    p.Event("OnChangeSeriesOrder", &TChartEditor::OnChangeSeriesOrder);
}

TChartEditor::TChartEditor(TComponent* AOwner)
    : TCustomChartEditor(AOwner)
{
}

TChartEditor::~TChartEditor()
{
    RelinkFreeNotified(this, FSeries, static_cast<TChartSeries*>(nullptr));
}

void TChartEditor::SetChart(TCustomChart* Value)
{
    TCustomChartEditor::SetChart(Value);
    // A series that belongs to another chart is dropped; a null chart keeps the series. Example:
    // the editor works on chart A and series S of A, and Chart becomes B, so S is cleared.
    if (FChart && FSeries && FSeries->ParentChart() != FChart)
        SetSeries(nullptr);
}

void TChartEditor::SetSeries(TChartSeries* Value)
{
    if (Value == FSeries)
        return;
    // The notification moves first, so the SetChart call below already sees the new series in
    // FSeries and keeps it, since its chart now matches. No call comes back here.
    RelinkFreeNotified(this, FSeries, Value);
    if (FSeries) {
        // A series without a chart of its own leaves the editor's chart alone.
        auto* seriesChart = dynamic_cast<TCustomChart*>(FSeries->ParentChart());
        // The editor switches only when it already has a chart, and the series' parent is a
        // different TCustomChart.
        if (FChart && seriesChart != FChart && seriesChart)
            SetChart(seriesChart);
    }
}

void TChartEditor::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomChartEditor::Notification(AComponent, Operation);
    // The base call runs first and may already have cleared the chart.
    if (Operation == opRemove && FSeries && AComponent == FSeries)
        SetSeries(nullptr);
}

void TChartEditor::ChangeSeriesOrder(
    TChartListBox* Sender, TCustomChartSeries* Series1, TCustomChartSeries* Series2)
{
    if (OnChangeSeriesOrder)
        OnChangeSeriesOrder(Sender, Series1, Series2);
}

TForm* TChartEditor::CreateEditorForm()
{
    // The form has no owner, so the caller must free it; if any step below throws, the form is
    // deleted before the exception goes on.
    auto* form = CreateForm<TChartEditForm>(nullptr);
    try {
        // The component's settings win over the registry options the form read when it was made;
        // the remembered size stays as the registry says.
        form->Tree->SetVisible(TreeView);
        // RememberPosition must be set before SetChart, because SetChart restores the remembered
        // placement when either remember flag is set. EditorOptions must also come before
        // CheckHelpFile, which reads ceHelp and the chart's design state.
        form->RememberPosition = RememberPosition;
        form->SetCaption(Title());
        form->EditorOptions = Options;
        form->SetChart(FChart);
        form->HighLightTabs = HighLightTabs;
        form->EditedSeries = FSeries;
        form->CheckHelpFile();
        form->StartTab = DefaultTab;
        form->HiddenTabs = HideTabs;
        // The list box's order changes reach OnChangeSeriesOrder through ChangeSeriesOrder.
        form->LBSeries->OnChangeOrder = TChangeOrderEvent(this, &TChartEditor::ChangeSeriesOrder);
    } catch (...) {
        delete form;
        throw;
    }
    return form;
}

void TChartEditor::Execute()
{
    // Without a chart nothing opens.
    if (!FChart)
        return;
    std::unique_ptr<TForm> form(CreateEditorForm());
    if (!form)
        return;
    try {
        OnShow(form.get());
        {
            // The inner scope restores repainting, and invalidates the chart once, before OnClose
            // runs. The guard is given the field itself, so it can tell if the chart went away
            // during the dialog.
            TRepaintSuspension suspension(FChart, !AutoRepaint);
            RirTranslateControl(form.get());
            form->ShowModal();
        }
    } catch (...) {
        // OnClose is raised on a failed show too. The unique_ptr still frees the form while the
        // exception unwinds.
        OnClose(form.get());
        throw;
    }
    OnClose(form.get());
    // The form is freed before the chart is touched again; the chart may have been freed while the
    // dialog ran, hence the check below.
    form.reset();
    // The mouse event that may have opened the editor ends here.
    if (FChart)
        FChart->MouseCancelled = true;
}

// ---------------------------------------------------------------------------------------------------
// TChartPreviewer

namespace {
const char* const kPreviewOptionNames[] = {"cpoChangePrinter", "cpoSetupPrinter", "cpoResizeChart",
    "cpoMoveChart", "cpoChangeDetail", "cpoChangePaperOrientation", "cpoChangeMargins", "cpoProportional",
    "cpoDragChart", "cpoPrintPanel", "cpoAsBitmap"};
const char* const kWindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};
const TEnumInfo kWindowStateInfo {kWindowStateNames, 3};

// Sets the library's panel-printing switch for the time of the preview and restores it on every
// way out.
class TPrintPanelSwitch {
public:
    // The constructor saves the global switch before changing it; the destructor puts the saved
    // value back.
    explicit TPrintPanelSwitch(bool Value)
        : FOld(PrintRirPanel)
    {
        PrintRirPanel = Value;
    }
    ~TPrintPanelSwitch() { PrintRirPanel = FOld; }
    TPrintPanelSwitch(const TPrintPanelSwitch&) = delete;
    TPrintPanelSwitch& operator=(const TPrintPanelSwitch&) = delete;

private:
    bool FOld;
};
} // namespace

const TEnumInfo ChartPreviewOptionNames {kPreviewOptionNames, 11};

KELVANOR_PUBLISHED(TChartPreviewer)
{
    p.Field("Options", &TChartPreviewer::Options, &ChartPreviewOptionNames)
        .Default(eDefaultChartPreviewOptions);
    p.Field("PaperColor", &TChartPreviewer::PaperColor).Default(clWhite);
    p.Field("WindowState", &TChartPreviewer::WindowState, &kWindowStateInfo).Default(wsNormal);
    p.Event("OnAfterDraw", &TChartPreviewer::OnAfterDraw);
}

TChartPreviewer::TChartPreviewer(TComponent* AOwner)
    : TCustomChartEditor(AOwner)
{
}

TChartPreviewer::~TChartPreviewer() = default;

TRirPreviewPanel* TChartPreviewer::GetPreview() const
{
    // FPreviewForm is set only while Execute runs, so outside OnShow and OnClose this returns
    // null.
    auto* preview = dynamic_cast<TChartPreview*>(FPreviewForm);
    return preview ? preview->PreviewPanel() : nullptr;
}

TForm* TChartPreviewer::CreatePreviewForm()
{
    // The unique_ptr frees the form if a step throws; on success ownership passes to the caller.
    auto form = std::unique_ptr<TChartPreview>(CreateForm<TChartPreview>(nullptr));
    // An empty title keeps the form's own caption.
    if (!Title().IsEmpty())
        form->SetCaption(Title());
    TRirPreviewPanel* panel = form->PreviewPanel();
    panel->SetPanel(FChart);
    panel->OnAfterDraw = OnAfterDraw;
    form->SetWindowState(WindowState);
    // Each missing option disables its control; the resize and move options are passed straight to
    // the panel.
    if (!Options.Contains(cpoChangePrinter))
        form->CBPrinters->SetEnabled(false);
    if (!Options.Contains(cpoSetupPrinter))
        form->BSetupPrinter->SetEnabled(false);
    panel->SetAllowResize(Options.Contains(cpoResizeChart));
    panel->SetAllowMove(Options.Contains(cpoMoveChart));
    if (!Options.Contains(cpoChangeDetail))
        form->ChangeDetailGroup->SetEnabled(false);
    if (!Options.Contains(cpoChangePaperOrientation))
        form->Orientation->SetEnabled(false);
    if (!Options.Contains(cpoChangeMargins)) {
        form->GBMargins->SetEnabled(false);
        form->BReset->SetEnabled(false);
    }
    // The option can only switch proportional printing off.
    if (FChart->PrintProportional())
        FChart->SetPrintProportional(Options.Contains(cpoProportional));
    panel->SetPaperColor(PaperColor);
    panel->SetDragImage(Options.Contains(cpoDragChart));
    panel->SetAsBitmap(Options.Contains(cpoAsBitmap));
    return form.release();
}

void TChartPreviewer::Execute()
{
    if (!FChart)
        return;
    std::unique_ptr<TForm> form(CreatePreviewForm());
    if (!form)
        return;
    // Cleared on both paths below, so GetPreview never returns a panel of a freed form.
    FPreviewForm = form.get();
    try {
        OnShow(form.get());
        // The switch lives inside the try scope, so the global is restored before OnClose runs on
        // either path.
        TPrintPanelSwitch printPanel(Options.Contains(cpoPrintPanel));
        form->ShowModal();
    } catch (...) {
        OnClose(form.get());
        FPreviewForm = nullptr;
        throw;
    }
    OnClose(form.get());
    form.reset();
    FPreviewForm = nullptr;
    // The chart may have been freed during the preview.
    if (FChart) {
        FChart->Repaint();
        FChart->MouseCancelled = true;
    }
}
