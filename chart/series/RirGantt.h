#pragma once

// The Gantt series unit: tasks as horizontal bars on a date-time axis, each with a start, an end, a
// row and an optional following task joined to it by a connecting line.

#include "chart/series/Series.h"

class TGanttSeries : public TPointSeries {
    KELVANOR_CLASS(TGanttSeries, TPointSeries)
public:
    explicit TGanttSeries(TComponent* AOwner);

    // The connecting pen from another Gantt series, then the point series' settings.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TGanttSeriesEditor"; }

    // Every new task starts without a successor.
    int AddXY(double AXValue, double AYValue, const AnsiString& ALabel = AnsiString(),
        TColor AColor = clDefault) override;
    // A task from AStart to AEnd in row AY; returns its index (-1 when refused).
    int AddGanttColor(double AStart, double AEnd, double AY, const AnsiString& ALabel, TColor AColor);
    int AddGantt(double AStart, double AEnd, double AY, const AnsiString& ALabel = AnsiString());

    TChartValueList* StartValues() const { return XValues(); }
    void SetStartValues(TChartValueList* Value) { SetXValues(Value); }
    TChartValueList* EndValues() const { return FEndValues; }
    void SetEndValues(TChartValueList* Value) { SetChartValueList(FEndValues, Value); }
    // The index of the task that follows each task; -1 (or anything that is no task's index) for
    // none.
    TChartValueList* NextTask() const { return FNextTask; }
    void SetNextTask(TChartValueList* Value) { SetChartValueList(FNextTask, Value); }
    // The line pen, under the name of what it draws.
    TChartPen* ConnectingPen() const { return LinePen(); }
    TChartPen* GetConnectingPen() const { return LinePen(); }
    void SetConnectingPen(TChartPen* Value) { LinePen()->Assign(Value); }

    // The bar from start to end, then the connector to the next task.
    void DrawValue(int ValueIndex) override;
    // Marks sit in the middle of their bars.
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    // A hit between the task's start and end, within the bar's height.
    bool ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y) override;
    // The axis reaches the latest end.
    double MaxXValue() override;

    // The index of the task following ValueIndex, -1 when there is none.
    int NextTaskIndex(int ValueIndex) const;

    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    bool IsValidSourceOf(TChartSeries* Value) override;

private:
    TChartValueList* FEndValues = nullptr;
    TChartValueList* FNextTask = nullptr;
};

// Unit start-up: the Gantt series enters the series gallery. Shut-down leaves it registered.
void InitializeRirGantt();
void FinalizeRirGantt();
