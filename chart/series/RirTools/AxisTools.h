#pragma once

// The axis arrow and axis scroll tools. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

enum TAxisArrowToolPosition { aaStart, aaEnd, aaBoth };
extern const TEnumInfo AxisArrowToolPositionNames;

class TAxisArrowTool;
using TAxisArrowClickEvent = Event<void(TAxisArrowTool* Sender, bool AtStart)>;

// Filled arrows at the ends of its axis; a click on one scrolls the axis by a share of its range.
class TAxisArrowTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TAxisArrowTool, TRirCustomToolAxis)
public:
    explicit TAxisArrowTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TAxisArrowToolEditor"; }
    AnsiString Description() const override { return RirMsg_AxisArrowTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // 0 for the start arrow, 1 for the end arrow, -1 for none.
    int ClickedArrow(int X, int Y) const;

    int Length() const { return FLength; }
    void SetLength(int Value) { SetIntegerProperty(FLength, Value); }
    TAxisArrowToolPosition Position() const { return FPosition; }
    void SetPosition(TAxisArrowToolPosition Value);
    int ScrollPercent() const { return FScrollPercent; }
    void SetScrollPercent(int Value) { FScrollPercent = Value; }
    bool ScrollInverted() const { return FScrollInverted; }
    void SetScrollInverted(bool Value) { FScrollInverted = Value; }

    TAxisArrowClickEvent OnClick;

private:
    // Scrolls the axis (and its partner, when a series is drawn on both) by Offset when the chart's
    // OnAllowScroll permits.
    void DoScroll(double Offset);

    int FLength = 16;
    TAxisArrowToolPosition FPosition = aaBoth;
    int FScrollPercent = 10;
    bool FScrollInverted = false;
};

// Lets the user drag an axis: the range shifts by the distance the mouse moved.
class TAxisScrollTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TAxisScrollTool, TRirCustomToolAxis)
public:
    explicit TAxisScrollTool(TComponent* AOwner);

    AnsiString Description() const override { return RirMsg_AxisScrollTool; }
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    bool ScrollInverted() const { return FScrollInverted; }
    void SetScrollInverted(bool Value) { FScrollInverted = Value; }
    // The axis being dragged, null outside a drag.
    TChartAxis* DraggedAxis() const { return FDragged; }

private:
    // The tool's axis, or the first of the chart's axes, that is visible and under the point.
    TChartAxis* AxisUnder(int X, int Y) const;
    // Scrolls Axis by Delta pixels of mouse travel along it.
    void ScrollByPixels(TChartAxis* Axis, int Delta);

    bool FScrollInverted = false;
    int FOldX = 0;
    int FOldY = 0;
    TChartAxis* FDragged = nullptr;
};
