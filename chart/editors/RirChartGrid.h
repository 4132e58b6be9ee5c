#pragma once

// The chart data grid: the points of one series, or of every series of a chart side by side, as a
// spreadsheet whose values, labels and point colours can be edited and whose rows can be appended,
// inserted and deleted; and the navigator bar that moves through its rows and drives its editing.
// Edits go straight into the series' value lists; the grid listens to its chart to follow changes
// made elsewhere.

#include "chart/editors/RirNavigator.h"
#include "chart/engine/Chart.h"
#include "platform/forms/Grids.h"

#include <functional>
#include <utility>
#include <vector>

class TCustom3DGridSeries;
class TChartGridNavigator;
class TCustomChartGrid;

enum TChartGridShow { cgsAuto, cgsNo, cgsYes };
extern const TEnumInfo ChartGridShowNames;

using TEditingCellEvent = Event<void(TCustomChartGrid* Sender, int ACol, int ARow, bool& Allow)>;
using TSetEditEvent = Event<void(TObject* Sender, int ACol, int ARow, const AnsiString& Value)>;

class TCustomChartGrid : public TCustomGrid, public IRirEventListener {
    KELVANOR_CLASS(TCustomChartGrid, TCustomGrid)
public:
    explicit TCustomChartGrid(TComponent* AOwner);
    ~TCustomChartGrid() override;

    // All series of this chart side by side; setting it clears Series.
    TCustomChart* Chart() const { return FChart; }
    void SetChart(TCustomChart* Value);
    // Only this series; setting it clears Chart.
    TChartSeries* Series() const { return FSeries; }
    void SetSeries(TChartSeries* Value);

    bool ShowLabels() const { return FShowLabels; }
    void SetShowLabels(bool Value);
    bool ShowColors() const { return FShowColors; }
    void SetShowColors(bool Value);
    bool ShowFields() const { return FShowFields; }
    void SetShowFields(bool Value);
    TChartGridShow ShowXValues() const { return FShowXValues; }
    void SetShowXValues(TChartGridShow Value);
    bool Grid3DMode() const { return FGrid3DMode; }
    void SetGrid3DMode(bool Value);

    TNotifyEvent OnChangeColor;
    TEditingCellEvent OnEditingCell;
    TSetEditEvent OnSetEditText;

    // The series and value list a column shows; nullptr when none (in 3-D mode the grid series and
    // no list).
    TChartSeries* GetSeries(int ACol, TChartValueList*& List);
    TChartSeries* GetSeries(int ACol)
    {
        TChartValueList* list = nullptr;
        return GetSeries(ACol, list);
    }

    AnsiString GetEditText(int ACol, int ARow) override;
    void SetEditText(int ACol, int ARow, const AnsiString& Value) override;

    // Opens the in-place editor over the current value cell (the navigator's Edit button, F2).
    void StartEditing();
    // Closes it; Cancel puts back the text the cell had when editing started.
    void StopEditing(bool Cancel);
    void AppendRow();
    void Insert();
    void Delete();
    // With the colour dialog, on the colours column.
    void ChangeColor();
    // The point of the current row of the colours column's series.
    void ChangeColor(TColor AColor);
    void ChangeColor(TChartSeries* ASeries, TColor AColor);
    // Recalculates the layout, moves to the first value cell and repaints.
    void Regenerate();
    void RecalcDimensions();
    // Whether the Series, or any chart series, has a point.
    bool HasPoints();
    // The first data row: 2 with ShowFields, else 1 (2 in 3-D mode).
    int FirstRowNum() const { return FShowFields || FIs3D ? 2 : 1; }
    // -1 when not shown.
    int LabelsColumn() const { return FLabelsColumn; }
    int ColorsColumn() const { return FColorsColumn; }
    // Whether the last recalculation laid the grid out as a 3-D matrix.
    bool Is3DLayout() const { return FIs3D; }
    // The series holds hand-entered points: the chart keeps them and fills it no more with samples.
    static void SetManualData(TChartSeries* ASeries);

    TChartGridNavigator* Navigator() const { return FNavigator; }

    // Installed by the navigator: after every change of rows or editing state, and on every cell
    // selection (with the cell about to become current).
    std::function<void()> ChangeHook;
    std::function<void(int ACol, int ARow)> SelectHook;

    void RirEvent(TRirEvent* Event) override;
    bool DoKeyDown(unsigned short& Key, TShiftState Shift) override;

protected:
    void DrawCell(int ACol, int ARow, const TRect& Rect, TGridDrawState AState) override;
    bool SelectCell(int ACol, int ARow) override;
    bool CanEditShow() override;
    bool CanEditModify() override;
    void KeyDown(unsigned short& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void EditorModeChanged() override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TChartGridNavigator;
    void SetNavigator(TChartGridNavigator* Value);
    // The series shown, in column order (the Series, or the chart's that are not being destroyed).
    std::vector<TChartSeries*> ShownSeries() const;
    // The value lists a series shows, in column order.
    std::vector<TChartValueList*> ShownLists(TChartSeries* ASeries, bool WithX) const;
    // The 3-D grid series shown in 3-D mode; nullptr when none.
    TCustom3DGridSeries* Find3DSeries() const;
    // The point of the 3-D grid series at the cell; -1 when none.
    int Point3D(int ACol, int ARow) const;
    // The X (Z) value a 3-D column (data row) stands for, as its heading shows it.
    int Header3DX(int ACol) const;
    int Header3DZ(int ARow) const;
    // The text of a value of a list, in the series' format.
    static AnsiString ValueText(TChartSeries* ASeries, TChartValueList* AList, int Index);
    // Whether the point does not exist or is null (the cell starts empty).
    bool IsNewCell(int ACol, int ARow);
    // The series the colours column answers for: the series of the column after it.
    TChartSeries* ColorSeries();
    void AddNulls(TChartSeries* ASeries, int Index);
    void ListenTo(TCustomAxisPanel* AChart);
    void CallChangeHook();
    void DrawColorCell(int ARow, const TRect& Rect);
    // The width the heading of a value column needs (0 for one without a heading of its own).
    int HeadingWidth(TChartSeries* ASeries, TChartValueList* AList, bool FirstOfSeries);
    // Widens every column to its widest shown text. A new column layout starts from the default
    // width; the same layout only grows, so that a column the user widened stays as wide.
    void FitColumnWidths();

    TCustomChart* FChart = nullptr;
    TChartSeries* FSeries = nullptr;
    TCustomAxisPanel* FListenedChart = nullptr;
    bool FShowLabels = true;
    bool FShowColors = false;
    bool FShowFields = true;
    TChartGridShow FShowXValues = cgsAuto;
    bool FGrid3DMode = false;
    bool FIs3D = false;
    int FLabelsColumn = 1;
    int FColorsColumn = -1;
    // Whether series i (in ShownSeries order) has an X column.
    std::vector<bool> FXFlags;
    AnsiString FSavedText;
    bool FNewCell = false;
    TChartGridNavigator* FNavigator = nullptr;
    bool FDestroying = false;
    // Smallest X and Z of the 3-D grid series, rounded, at the last recalculation.
    int FMin3DX = 0;
    int FMin3DZ = 0;
    // What each column showed at the last fitting of the widths: series and value list.
    std::vector<std::pair<TChartSeries*, TChartValueList*>> FFittedColumns;
};

class TChartGrid : public TCustomChartGrid {
    KELVANOR_CLASS(TChartGrid, TCustomChartGrid)
public:
    explicit TChartGrid(TComponent* AOwner);
};

class TChartGridNavigator : public TCustomRirNavigator {
    KELVANOR_CLASS(TChartGridNavigator, TCustomRirNavigator)
public:
    explicit TChartGridNavigator(TComponent* AOwner);
    ~TChartGridNavigator() override;

    TCustomChartGrid* Grid() const { return FGrid; }
    void SetGrid(TCustomChartGrid* Value);

    void EnableButtons() override;
    void BtnClick(TRirNavigateBtn Index) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void EnableButtonsAt(int ACol, int ARow);
    TCustomChartGrid* FGrid = nullptr;
};

void InitializeRirChartGrid();
void FinalizeRirChartGrid();
