#pragma once

// The cursor tool. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

enum TCursorToolStyle { cssHorizontal, cssVertical, cssBoth };
extern const TEnumInfo CursorToolStyleNames;
// Which line a point hits, and the line the mouse holds.
enum TCursorClicked { ccNone, ccHorizontal, ccVertical, ccBoth };

class TCursorTool;
using TCursorToolChangeEvent = Event<void(
    TCursorTool* Sender, int x, int y, double XValue, double YValue, TChartSeries* Series, int ValueIndex)>;
using TCursorToolGetAxisRect = Event<void(TCursorTool* Sender, TRect& Rect)>;

// A horizontal line, a vertical line or both over the plot, standing at values of the tool's axes.
// The lines are drawn in exclusive-or mode: a move erases them by drawing them again, then draws
// them at the new place, without repainting the chart.
class TCursorTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TCursorTool, TRirCustomToolSeries)
public:
    explicit TCursorTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TCursorToolEditor"; }
    AnsiString Description() const override { return RirMsg_CursorTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Binds the series, then (unless loading) snaps to it and repaints.
    void SetSeries(TChartSeries* Value) override;
    // Fires OnChange with the cursor's pixels and values.
    virtual void Changed(int ValueIndex);

    int ClickTolerance() const { return FClickTolerance; }
    void SetClickTolerance(int Value) { FClickTolerance = Value; }
    bool FollowMouse() const { return FFollowMouse; }
    void SetFollowMouse(bool Value) { FFollowMouse = Value; }
    bool Snap() const { return FSnap; }
    void SetSnap(bool Value) { FSnap = Value; }
    TCursorToolStyle Style() const { return FStyle; }
    // Snaps and repaints; no change event.
    void SetStyle(TCursorToolStyle Value);
    bool UseChartRect() const { return FUseChartRect; }
    void SetUseChartRect(bool Value) { SetBooleanProperty(FUseChartRect, Value); }
    bool UseSeriesZ() const { return FUseSeriesZ; }
    void SetUseSeriesZ(bool Value) { SetBooleanProperty(FUseSeriesZ, Value); }
    double XValue() const { return FXValue; }
    double YValue() const { return FYValue; }
    // A different value places the cursor there, fires OnChange and repaints.
    void SetXValue(double Value);
    void SetYValue(double Value);

    // The pixel position of the lines (meaningful once Placed).
    int CursorX() const { return FCursorX; }
    int CursorY() const { return FCursorY; }
    // False until the first drawing (or a value set from code) has put the lines somewhere.
    bool Placed() const { return FPlaced; }
    // The line held by the mouse button, and the point the last mouse move snapped to.
    TCursorClicked DraggedLine() const { return FDragging; }
    int SnappedPoint() const { return FSnappedPoint; }

    // The series' StartZ with UseSeriesZ and a series, else 0.
    int Z() const;
    // The rectangle the lines span: the chart rectangle, or the axes' pixel ranges (which
    // OnGetAxisRect may change).
    TRect GetAxisRect();
    bool InAxisRectangle(int X, int Y);
    TCursorClicked Clicked(int X, int Y);
    // A mouse point into values (only the dragged line's value while one is dragged).
    void CalcValuePositions(int X, int Y);
    // The values into pixels; the first time, the lines go to the centre of the axes.
    void CalcScreenPositions();
    // The index of the series point nearest to the values by the style, or -1; Difference
    // receives its distance in value units (-1 without one).
    int NearestPoint(TCursorToolStyle AStyle, double& Difference);
    // With Snap and a series: moves the values onto the nearest point; returns its index or -1.
    int SnapToPoint();
    // Draws the lines once in exclusive-or mode (a second call erases them).
    void RedrawCursor();

    TCursorToolChangeEvent OnChange;
    TCursorToolGetAxisRect OnGetAxisRect;
    TCursorToolChangeEvent OnSnapChange;

private:
    void DoChange();
    TChartAxis* HorizAxisOrNull() const { return ParentChart() ? GetHorizAxis() : nullptr; }
    TChartAxis* VertAxisOrNull() const { return ParentChart() ? GetVertAxis() : nullptr; }

    int FClickTolerance = 2;
    bool FFollowMouse = false;
    bool FSnap = false;
    TCursorToolStyle FStyle = cssBoth;
    bool FUseChartRect = false;
    bool FUseSeriesZ = false;
    TCursorClicked FDragging = ccNone;
    int FSnappedPoint = -1;
    double FXValue = 0;
    double FYValue = 0;
    int FCursorX = 0;
    int FCursorY = 0;
    // Every pixel is a place the lines may take (also -1 when the values lie left of or above the
    // plot), so whether they were placed is kept apart from where.
    bool FPlaced = false;
};

// The visible index range of a series that the cursor and the nearest point tool search: false
// when there is none.
bool RirVisibleIndexRange(TChartSeries* Series, int& First, int& Last);
