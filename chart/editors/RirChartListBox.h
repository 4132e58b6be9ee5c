#pragma once

// The series list box: one owner-drawn row per series of a chart (type icon, active check box or
// radio button, colour sample, title). The user switches series on and off, changes colour or
// type, renames, reorders, adds through the gallery, clones and deletes series here. The list
// follows the chart through its series events.

#include "chart/engine/Chart.h"
#include "platform/forms/StdCtrls.h"

#include <array>
#include <functional>

class TChartListBox;

using TNotifySeriesEvent = Event<void(TChartListBox* Sender, TCustomChartSeries* Series)>;
using TChangeOrderEvent
    = Event<void(TChartListBox* Sender, TCustomChartSeries* Series1, TCustomChartSeries* Series2)>;
using TDblClickSeriesEvent = Event<void(TChartListBox* Sender, int Index)>;

// The series gallery: a new series for the chart (null when the user cancelled).
using TAddGalleryProc
    = std::function<TChartSeries*(TComponent* Owner, TCustomChart* Chart, TChartSeries* Series)>;
// The type gallery: replaces Series in its chart by one of the chosen class (Series then is the
// new one) and answers that class; null when the user cancelled, and then nothing changed.
using TChangeGalleryProc = std::function<TClass(TComponent* Owner, TChartSeries*& Series)>;

// Installed by the gallery unit; while empty, adding and changing types do nothing.
extern TAddGalleryProc RirAddGalleryProc;
extern TChangeGalleryProc RirChangeGalleryProc;

// The parts of a row, left to right.
enum TListBoxSection { lbsIcon, lbsActive, lbsColor, lbsTitle };

class TChartListBox : public TListBox, public IRirEventListener {
    KELVANOR_CLASS(TChartListBox, TListBox)
public:
    explicit TChartListBox(TComponent* AOwner);
    ~TChartListBox() override;

    TCustomChart* Chart() const { return FChart; }
    // Moves the listener and free notification to the new chart and fills the list.
    void SetChart(TCustomChart* Value);

    bool AllowAddSeries() const { return FAllowAddSeries; }
    void SetAllowAddSeries(bool Value) { FAllowAddSeries = Value; }
    bool AllowDeleteSeries() const { return FAllowDeleteSeries; }
    void SetAllowDeleteSeries(bool Value) { FAllowDeleteSeries = Value; }
    bool AskDelete() const { return FAskDelete; }
    void SetAskDelete(bool Value) { FAskDelete = Value; }
    TCheckBoxesStyle CheckStyle() const { return FCheckStyle; }
    // Radio style leaves only the first active listed series active.
    void SetCheckStyle(TCheckBoxesStyle Value);
    bool EnableChangeColor() const { return FEnableChangeColor; }
    void SetEnableChangeColor(bool Value) { FEnableChangeColor = Value; }
    bool EnableDragSeries() const { return FEnableDragSeries; }
    void SetEnableDragSeries(bool Value) { FEnableDragSeries = Value; }
    bool EnableChangeType() const { return FEnableChangeType; }
    void SetEnableChangeType(bool Value) { FEnableChangeType = Value; }
    bool ShowSeriesIcon() const { return FSections[lbsIcon].Visible; }
    void SetShowSeriesIcon(bool Value) { SetSectionVisible(lbsIcon, Value); }
    bool ShowActiveCheck() const { return FSections[lbsActive].Visible; }
    void SetShowActiveCheck(bool Value) { SetSectionVisible(lbsActive, Value); }
    bool ShowSeriesColor() const { return FSections[lbsColor].Visible; }
    void SetShowSeriesColor(bool Value) { SetSectionVisible(lbsColor, Value); }
    bool ShowSeriesTitle() const { return FSections[lbsTitle].Visible; }
    void SetShowSeriesTitle(bool Value) { SetSectionVisible(lbsTitle, Value); }

    // Rows show component names instead of titles; changing it refills the list.
    bool Names() const { return FNames; }
    void SetNames(bool Value);
    // Only the group's series are listed (null: every series of the chart); refills the list.
    TSeriesGroup* Group() const { return FGroup; }
    void SetGroup(TSeriesGroup* Value);
    // A second list kept in step with the rows (not owned; may be null).
    TStrings* OtherItems() const { return FOtherItems; }
    void SetOtherItems(TStrings* Value) { FOtherItems = Value; }

    // Width 26, 16, 26, 216 by default.
    int SectionWidth(TListBoxSection Section) const { return FSections[Section].Width; }
    bool SectionVisible(TListBoxSection Section) const { return FSections[Section].Visible; }
    // The sum of the widths of the visible sections before it.
    int SectionLeft(TListBoxSection Section) const;
    // The section is visible and the point lies strictly between its left and right edges.
    bool PointInSection(const TPoint& P, TListBoxSection Section) const;

    // Null for -1 or past the end.
    TChartSeries* GetSeries(int Index) const;
    TChartSeries* SelectedSeries() const;
    void SetSelectedSeries(TChartSeries* Value);
    // The row under the mouse cursor (-1: none); P receives the cursor in client pixels.
    int SeriesAtMousePos(TPoint& P) const;
    void SelectSeries(int Index);
    // With multiple selection, an unselected current row becomes selected.
    bool AnySelected();

    void FillSeries(TChartSeries* OldSeries);
    void UpdateSeries() { FillSeries(SelectedSeries()); }
    void ClearItems();
    void SwapSeries(int A, int B);
    void MoveCurrentUp();
    void MoveCurrentDown();
    bool DeleteSeries();
    void CloneSeries();
    bool RenameSeries();
    void ChangeTypeSeries(TObject* Sender = nullptr);
    TChartSeries* AddSeriesGallery();
    // The in-place title editor over the current row.
    void ShowEditor();
    void HideEditor();
    // Null until first shown.
    TEdit* TitleEditor() const { return FEditor; }
    void SelectAll();
    void RefreshDesigner();

    void RirEvent(TRirEvent* Event) override;
    void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override;
    // Insert, Delete and F2 act when they are released, if they went down in the list itself.
    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;
    bool DoKeyUp(unsigned short& Key, TShiftState Shift) override;
    void Click() override;
    void SetParent(TWinControl* AParent) override;
    // Rows are dragged within the list only; a drop swaps the two rows' series.
    void DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TObject* Source, int X, int Y) override;

    TNotifySeriesEvent OnChangeActive;
    TNotifySeriesEvent OnChangeColor;
    TNotifySeriesEvent OnRemovedSeries;
    TChangeOrderEvent OnChangeOrder;
    TDblClickSeriesEvent OnDblClickSeries;
    TNotifyEvent OnOtherItemsChange;
    TNotifyEvent OnRefresh;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void DblClick() override;

private:
    struct TSection {
        int Width;
        bool Visible;
    };
    void SetSectionVisible(TListBoxSection Section, bool Value);
    // Where the rows start inside the frame: the sections are measured from there.
    int RowLeft() const;
    AnsiString RowText(TCustomChartSeries* Series) const;
    void DoOtherItemsChange();
    void DoRefresh();
    void EditorKeyDown(TObject* Sender, unsigned short& Key, TShiftState Shift);
    void EditorKeyPress(TObject* Sender, char& Key);
    void CloseEditor(bool Store);
    void RemoveSeriesRow(TCustomChartSeries* Series);

    TCustomChart* FChart = nullptr;
    TSeriesGroup* FGroup = nullptr;
    TStrings* FOtherItems = nullptr;
    TEdit* FEditor = nullptr;
    TChartSeries* FEditedSeries = nullptr;
    std::array<TSection, 4> FSections {{{26, true}, {16, true}, {26, true}, {216, true}}};
    TPoint FHitTest {0, 0};
    TCheckBoxesStyle FCheckStyle = cbsCheck;
    bool FAllowAddSeries = true;
    bool FAllowDeleteSeries = true;
    bool FAskDelete = true;
    bool FEnableChangeColor = true;
    bool FEnableDragSeries = true;
    bool FEnableChangeType = true;
    bool FNames = false;
    bool FDblClicked = false;
    unsigned short FKeyDown = 0;
    bool FDestroying = false;
};

// Registers TChartListBox for the form loader.
void InitializeRirChartListBox();
void FinalizeRirChartListBox();
