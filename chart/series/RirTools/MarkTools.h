#pragma once

// The drag marks, nearest point and mark tips tools. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

// ---------------------------------------------------------------------------------------------------
// Drag marks

// Lets the user drag the marks of series points; a dragged mark keeps its place as a custom
// position.
class TDragMarksTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TDragMarksTool, TRirCustomToolSeries)
public:
    explicit TDragMarksTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TDragMarksToolEditor"; }
    AnsiString Description() const override { return RirMsg_DragMarksTool; }
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The series whose mark is being dragged and the index of its point (null and -1 outside a drag).
    TChartSeries* DragSeries() const { return FDragSeries; }
    int DragIndex() const { return FDragIndex; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The series and point whose mark box holds (X, Y), searching the bound series or every series
    // from the last; OnlyVisibleMarks leaves out series whose marks are hidden.
    bool FindMark(int X, int Y, bool OnlyVisibleMarks, TChartSeries*& Found, int& Index);
    // The stored position of the dragged mark, fetched anew at each step: null (and the drag ended)
    // when the series left the chart or its marks were cleared meanwhile.
    TSeriesMarkPosition* DraggedPosition();
    void EndDrag();

    int FOldX = 0;
    int FOldY = 0;
    // The mark positions live in the series and are freed when its marks are cleared: the drag holds
    // the series and the point index, never a position.
    TChartSeries* FDragSeries = nullptr;
    int FDragIndex = -1;
};

// ---------------------------------------------------------------------------------------------------
// Nearest point

enum TNearestToolStyle { hsNone, hsCircle, hsRectangle, hsDiamond };
extern const TEnumInfo NearestToolStyleNames;

// Marks the point of its series nearest to the mouse with a shape and a line from the mouse.
class TNearestTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TNearestTool, TRirCustomToolSeries)
public:
    explicit TNearestTool(TComponent* AOwner);
    ~TNearestTool() override;

    AnsiString GetEditorClass() const override { return "TNearestToolEdit"; }
    AnsiString Description() const override { return RirMsg_NearestTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The index of the visible point of Series nearest in pixels to (X, Y) inside the chart
    // rectangle, or -1; on equal rounded distances the lower index.
    static int GetNearestPoint(TChartSeries* Series, int X, int Y);
    static int GetNearestPoint(TChartSeries* Series, int X, int Y, bool IncludeNulls);

    // Draws the shape and the line for Point (in exclusive-or mode without FullRepaint).
    void PaintHint();
    // The pixel depth of a Z value on the chart's depth axis.
    int ZAxisCalc(double Value) const;

    bool DrawLine() const { return FLinePen->Visible(); }
    void SetDrawLine(bool Value) { FLinePen->SetVisible(Value); }
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool Value) { FFullRepaint = Value; }
    TChartPen* LinePen() const { return FLinePen; }
    void SetLinePen(TChartPen* Value) { FLinePen->Assign(Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetIntegerProperty(FSize, Value); }
    TNearestToolStyle Style() const { return FStyle; }
    void SetStyle(TNearestToolStyle Value);
    TPoint MousePoint() const { return FMouse; }

    TNotifyEvent OnChange;
    // The nearest point, -1 for none.
    int Point = -1;

private:
    bool FFullRepaint = true;
    TChartPen* FLinePen = nullptr;
    int FSize = 20;
    TNearestToolStyle FStyle = hsCircle;
    TPoint FMouse;
};

// ---------------------------------------------------------------------------------------------------
// Mark tips

enum TMarkToolMouseAction { mtmMove, mtmClick };
extern const TEnumInfo MarkToolMouseActionNames;

class TMarksTipTool;
using TMarksTipGetText = Event<void(TMarksTipTool* Sender, AnsiString& Text)>;

// Shows the mark text of the point under the mouse as the chart's hint.
class TMarksTipTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TMarksTipTool, TRirCustomToolSeries)
public:
    explicit TMarksTipTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TMarksTipToolEdit"; }
    AnsiString Description() const override { return RirMsg_MarksTipTool; }
    // Leaving the active state empties the chart's hint.
    void SetActive(bool Value) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The series' chart with a series, else the tool's.
    TCustomChart* Chart() const;

    TMarkToolMouseAction MouseAction() const { return FMouseAction; }
    // Stores and empties the chart's hint.
    void SetMouseAction(TMarkToolMouseAction Value);
    // The application's hint pause: shared by every hint of the program.
    int GetMouseDelay() const;
    void SetMouseDelay(int Value);
    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value) { FStyle = Value; }

    TMarksTipGetText OnGetText;

private:
    void ClearHint();

    TMarkToolMouseAction FMouseAction = mtmMove;
    TSeriesMarksStyle FStyle = smsLabel;
};
