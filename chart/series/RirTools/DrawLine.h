#pragma once

// The draw line tool and its streamed lines. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

// A point in axis values.
struct TFloatPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};

enum TDrawLineStyle { dlLine, dlHorizParallel, dlVertParallel };
extern const TEnumInfo DrawLineStyleNames;
// What a press grabbed: nothing, an end, or the whole line.
enum TDrawLineHandle { chNone, chStart, chEnd, chSeries };

class TDrawLineTool;

// One line in axis values: a segment from the start to the end point, or two parallel segments
// spanned by them.
class TDrawLine : public TCollectionItem {
    KELVANOR_CLASS(TDrawLine, TCollectionItem)
public:
    explicit TDrawLine(TCollection* Collection);
    TDrawLine(TCollection* Collection, double X0, double Y0, double X1, double Y1);
    // Leaves the tool's selection first.
    ~TDrawLine() override;

    // From another line: points, style and the own pen (or none).
    void Assign(TPersistent* Source) override;

    // The tool that owns the collection, or null.
    TDrawLineTool* GetParent() const;

    // The own pen, created on first use as a copy of the tool's pen.
    TChartPen* Pen();
    // Null frees the own pen (the line goes back to the tool's); else copies into the own pen.
    void SetPen(TChartPen* Value);
    bool IsPenStored() const { return FPen != nullptr; }
    // The pen the line is drawn with: its own, else the tool's.
    TChartPen* DrawPen() const;

    TDrawLineStyle Style() const { return FStyle; }
    void SetStyle(TDrawLineStyle Value);
    double X0() const { return StartPos.X; }
    double Y0() const { return StartPos.Y; }
    double X1() const { return EndPos.X; }
    double Y1() const { return EndPos.Y; }
    void SetX0(double Value) { SetValue(StartPos.X, Value); }
    void SetY0(double Value) { SetValue(StartPos.Y, Value); }
    void SetX1(double Value) { SetValue(EndPos.X, Value); }
    void SetY1(double Value) { SetValue(EndPos.Y, Value); }

    // The 7 x 7 squares around the screen points of the ends.
    TRect StartHandle() const;
    TRect EndHandle() const;
    void DrawHandles();
    // Whether (X, Y) hits the handle, or the line itself for chNone and chSeries.
    bool Clicked(int X, int Y, TDrawLineHandle Handle, int Tolerance) const;

    TFloatPoint EndPos;
    TFloatPoint StartPos;

private:
    void SetValue(double& Field, double Value);
    void Changed();

    TChartPen* FPen = nullptr;
    TDrawLineStyle FStyle = dlLine;
};

// The lines of a draw line tool.
class TDrawLines : public TOwnedCollection {
    KELVANOR_CLASS(TDrawLines, TOwnedCollection)
public:
    explicit TDrawLines(TDrawLineTool* AOwner);

    TDrawLine* Get(int Index) const { return static_cast<TDrawLine*>(Items(Index)); }
    TDrawLine* operator[](int Index) const { return Get(Index); }
    // Copies Line into the line at Index.
    void Put(int Index, TDrawLine* Line) { SetItem(Index, Line); }
    // The last line, or null.
    TDrawLine* Last() const { return Count() > 0 ? Get(Count() - 1) : nullptr; }
    TDrawLineTool* Tool() const { return FTool; }

private:
    TDrawLineTool* FTool = nullptr;
};

using TDrawLineSelecting = Event<void(TDrawLineTool* Sender, TDrawLine* Line, bool& AllowSelect)>;

// Draws straight lines on the chart with the mouse, selects them and drags them as a whole or by
// either end. While the mouse draws or drags, the line is a rubber band in exclusive-or mode; the
// stored values change only when the button is released.
class TDrawLineTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TDrawLineTool, TRirCustomToolSeries)
public:
    explicit TDrawLineTool(TComponent* AOwner);
    ~TDrawLineTool() override;

    AnsiString GetEditorClass() const override { return "TDrawLineEdit"; }
    AnsiString Description() const override { return RirMsg_DrawLineTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Clips the canvas to the axes of the series (or the chart rectangle).
    virtual void ClipDrawingRegion();

    // Axis values to a screen point and back.
    TPoint AxisPoint(const TFloatPoint& P) const;
    TFloatPoint ScreenPoint(const TPoint& P) const;
    // One line shape between two screen points on the chart canvas.
    void DrawLine(const TPoint& From, const TPoint& To, TDrawLineStyle AStyle);
    // The rubber band, once, in exclusive-or mode (Line null: a plain segment with the tool's pen).
    void RedrawLine(TDrawLine* Line);

    TDrawLine* InternalClicked(int X, int Y, TDrawLineHandle Handle)
    {
        return InternalClicked(X, Y, Handle, FClickTolerance);
    }
    TDrawLine* InternalClicked(int X, int Y, TDrawLineHandle Handle, int Tolerance);
    TDrawLine* Clicked(int X, int Y) { return Clicked(X, Y, FClickTolerance); }
    TDrawLine* Clicked(int X, int Y, int Tolerance);
    // Frees the selected line.
    void DeleteSelected();

    TMouseButton Button() const { return FButton; }
    void SetButton(TMouseButton Value) { FButton = Value; }
    int ClickTolerance() const { return FClickTolerance; }
    void SetClickTolerance(int Value) { FClickTolerance = Value; }
    bool EnableDraw() const { return FEnableDraw; }
    void SetEnableDraw(bool Value) { FEnableDraw = Value; }
    bool EnableSelect() const { return FEnableSelect; }
    // Switching it off clears the selection.
    void SetEnableSelect(bool Value);
    TDrawLines* Lines() const { return FLines; }
    void SetLines(TDrawLines* Value) { FLines->Assign(Value); }
    TDrawLine* Selected() const { return FSelected; }
    // Stores and repaints.
    void SetSelected(TDrawLine* Value);

    // The state of the current press (read by tests and editors).
    bool Drawing() const { return FDrawing; }
    TDrawLineHandle DraggedHandle() const { return FHandle; }
    TPoint RubberStart() const { return FFromPoint; }
    TPoint RubberEnd() const { return FToPoint; }

    TNotifyEvent OnDraggedLine;
    TNotifyEvent OnDragLine;
    TNotifyEvent OnNewLine;
    TNotifyEvent OnSelect;
    TDrawLineSelecting OnSelecting;

private:
    friend class TDrawLine;
    // Starts a drag of Line from (X, Y) with its ends as the rubber band.
    void StartDrag(TDrawLine* Line, int X, int Y);

    TMouseButton FButton = mbLeft;
    int FClickTolerance = 0;
    bool FEnableDraw = true;
    bool FEnableSelect = true;
    TDrawLines* FLines = nullptr;
    bool FDrawing = false;
    bool FDragged = false;
    TPoint FPoint;
    TDrawLine* FSelected = nullptr;
    TDrawLineHandle FHandle = chNone;
    TPoint FFromPoint;
    TPoint FToPoint;
};
