#pragma once

// The components through which code and forms open the chart editor and the print preview: the
// editor's tabs and options, TChartEditor and TChartPreviewer (settings kept as published
// properties, the dialog made and shown by Execute) and TChartEditorPanel, a panel that carries an
// editor inside itself. They follow their chart (and series) through free notifications.

#include "chart/engine/Chart.h"
#include "platform/forms/Forms.h"

#include <cstdint>

class TChartListBox;
class TRirPreviewPanel;

// The page the editor opens on (also passed as a page index).
enum TChartEditorTab : std::uint8_t {
    cetMain,
    cetGeneral,
    cetAxis,
    cetTitles,
    cetLegend,
    cetPanel,
    cetPaging,
    cetWalls,
    cet3D,
    cetSeriesGeneral,
    cetSeriesMarks,
    cetAllSeries,
    cetSeriesData,
    cetExport,
    cetExportNative,
    cetTools,
    cetPrintPreview
};
extern const TEnumInfo ChartEditorTabNames;
// Each member hides one tab of the editor.
using TChartEditorHiddenTabs = TSet<TChartEditorTab>;

enum TChartEditorOption {
    ceAdd,
    ceDelete,
    ceChange,
    ceClone,
    ceDataSource,
    ceTitle,
    ceHelp,
    ceGroups,
    ceGroupAll
};
extern const TEnumInfo ChartEditorOptionNames;
using TChartEditorOptions = TSet<TChartEditorOption>;
// Everything but the series groups (383).
constexpr TChartEditorOptions eDefaultChartEditorOptions {
    ceAdd, ceDelete, ceChange, ceClone, ceDataSource, ceTitle, ceHelp, ceGroupAll};

enum TChartPreviewOption {
    cpoChangePrinter,
    cpoSetupPrinter,
    cpoResizeChart,
    cpoMoveChart,
    cpoChangeDetail,
    cpoChangePaperOrientation,
    cpoChangeMargins,
    cpoProportional,
    cpoDragChart,
    cpoPrintPanel,
    cpoAsBitmap
};
extern const TEnumInfo ChartPreviewOptionNames;
using TChartPreviewOptions = TSet<TChartPreviewOption>;
// Bits 0 to 7 (255).
constexpr TChartPreviewOptions eDefaultChartPreviewOptions {cpoChangePrinter, cpoSetupPrinter, cpoResizeChart,
    cpoMoveChart, cpoChangeDetail, cpoChangePaperOrientation, cpoChangeMargins, cpoProportional};

using TChangeSeriesOrderEvent
    = Event<void(TChartListBox* Sender, TCustomChartSeries* Series1, TCustomChartSeries* Series2)>;

class TCustomChartEditor : public TComponent {
    KELVANOR_CLASS(TCustomChartEditor, TComponent)
public:
    explicit TCustomChartEditor(TComponent* AOwner);
    ~TCustomChartEditor() override;

    TCustomChart* Chart() const { return FChart; }
    // Moves the free notification from the old chart to the new one.
    virtual void SetChart(TCustomChart* Value);
    // Shows the dialog; nothing without a chart.
    virtual void Execute() { }

    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value) { FTitle = Value; }

    // Called with the dialog form after it is prepared and after it closed.
    TNotifyEvent OnClose;
    TNotifyEvent OnShow;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TCustomChart* FChart = nullptr;
    AnsiString FTitle;
};

class TChartEditor : public TCustomChartEditor {
    KELVANOR_CLASS(TChartEditor, TCustomChartEditor)
public:
    explicit TChartEditor(TComponent* AOwner);
    ~TChartEditor() override;

    // A series of another chart is dropped.
    void SetChart(TCustomChart* Value) override;
    void Execute() override;

    TChartSeries* Series() const { return FSeries; }
    // A series of another chart takes the editor to that chart.
    void SetSeries(TChartSeries* Value);
    // Forwards the editor's series list swap to OnChangeSeriesOrder.
    void ChangeSeriesOrder(TChartListBox* Sender, TCustomChartSeries* Series1, TCustomChartSeries* Series2);

    // False: the chart does not repaint while the dialog runs, and repaints once after it.
    bool AutoRepaint = true;
    TChartEditorTab DefaultTab = cetMain;
    TChartEditorHiddenTabs HideTabs;
    bool HighLightTabs = false;
    TChartEditorOptions Options = eDefaultChartEditorOptions;
    bool RememberPosition = false;
    bool TreeView = false;
    TChangeSeriesOrderEvent OnChangeSeriesOrder;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The editor dialog prepared from these settings, owned by the caller; null while this build has
    // no editor dialog, and then Execute shows nothing.
    virtual TForm* CreateEditorForm();

private:
    TChartSeries* FSeries = nullptr;
};

class TChartPreviewer : public TCustomChartEditor {
    KELVANOR_CLASS(TChartPreviewer, TCustomChartEditor)
public:
    explicit TChartPreviewer(TComponent* AOwner);
    ~TChartPreviewer() override;

    void Execute() override;
    // The preview panel of the dialog while Execute runs, else null.
    TRirPreviewPanel* GetPreview() const;
    // The dialog while Execute runs, else null.
    TForm* PreviewForm() const { return FPreviewForm; }

    TChartPreviewOptions Options = eDefaultChartPreviewOptions;
    TColor PaperColor = clWhite;
    TWindowState WindowState = wsNormal;
    // Handed to the preview's panel.
    TNotifyEvent OnAfterDraw;

protected:
    // The preview dialog prepared from these settings, owned by the caller; null: Execute shows
    // nothing.
    virtual TForm* CreatePreviewForm();

private:
    TForm* FPreviewForm = nullptr;
};

class TChartEditorPanel : public TCustomPanelNoCaption {
    KELVANOR_CLASS(TChartEditorPanel, TCustomPanelNoCaption)
public:
    explicit TChartEditorPanel(TComponent* AOwner);
    ~TChartEditorPanel() override;

    TCustomChart* Chart() const { return FChart; }
    // Hands the chart to the embedded editor.
    void SetChart(TCustomChart* Value);
    // Shows the page of the chart part under the mouse in the embedded editor.
    void SelectUnderMouse();
    // The embedded editor, owned by the panel; none at design time and in this build.
    TForm* EditorForm() const { return FEditorForm; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomChart* FChart = nullptr;
    TForm* FEditorForm = nullptr;
};

// Registers the three components for forms that name them.
void InitializeRirEdit();
void FinalizeRirEdit();
