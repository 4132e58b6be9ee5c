#pragma once

// The chart editor's "Tools" page: the chart's tools in a list, added through the tools gallery,
// deleted, switched on and off and moved; the editor form of the selected tool's type sits beside.

#include "chart/editors/RirPenDlg.h"
#include "chart/engine/Chart.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Splitter.h"
#include "platform/forms/StdCtrls.h"

#include <vector>

// Runs the tools gallery for the owner: the class of the tool chosen with OK, or null. Installed
// by the gallery unit; while it is not, "Add..." adds nothing.
using TRirToolsGalleryProc = TClass (*)(TComponent* AOwner);
extern TRirToolsGalleryProc RirToolsGalleryProc;

class TFormRirTools : public TForm {
    KELVANOR_CLASS(TFormRirTools, TForm)
public:
    explicit TFormRirTools(TComponent* Owner);
    ~TFormRirTools() override;

    // One row per listed tool, the tool as the row's object.
    TListBox* LBTools = nullptr;
    TSplitter* Splitter1 = nullptr;
    TPanel* PanelToolEditor = nullptr;
    TPanel* PTop = nullptr;
    TButton* BAdd = nullptr;
    TButton* BDelete = nullptr;
    TCheckBox* CBActive = nullptr;
    TPanel* Panel2 = nullptr;
    TSpeedButton* BMoveUp = nullptr;
    TSpeedButton* BMoveDown = nullptr;
    TPanel* PBottom = nullptr;

    // Not owned; the form's tag object when it shows; dropped when the chart is freed.
    TCustomChart* Chart = nullptr;
    // Sender: the tool.
    TNotifyEvent OnToolAdded;
    TNotifyEvent OnToolDeleted;

    // The tool of the current row; null without one.
    TRirCustomTool* CurrentTool() const;
    // The embedded editor form of the current tool; null without one.
    TForm* ToolEditorForm() const { return FToolForm; }

    void FillTools();
    void FillAndSet();
    // On each visit of the tab.
    void Reload();
    void EnableButtons();
    void DeleteForm();
    void SwapTool(int A, int B);
    // Adds a tool of the class to the chart as "Add..." does after the gallery, selects it and
    // returns it.
    TRirCustomTool* AddTool(TClass ToolClass);

    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void LBToolsClick(TObject* Sender);
    void LBToolsDrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
    void BAddClick(TObject* Sender);
    void BDeleteClick(TObject* Sender);
    void CBActiveClick(TObject* Sender);
    void BMoveUpClick(TObject* Sender);
    void BMoveDownClick(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void SetChart(TCustomChart* AChart);
    // The row whose object is the tool; -1 when none is.
    int RowOf(TRirCustomTool* ATool) const;
    TForm* FToolForm = nullptr;
    // The tool FToolForm edits.
    TRirCustomTool* FFormTool = nullptr;
    // Tools whose free notification this page asked for.
    std::vector<TRirCustomTool*> FWatched;
    void WatchTools();
    void UnwatchTools();
};

void InitializeRirEditTools();
void FinalizeRirEditTools();
