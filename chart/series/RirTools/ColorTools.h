#pragma once

// The colour line and colour band tools: a draggable line and a filled band at values of an axis.
// Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

enum TColorLineStyle { clCustom, clMaximum, clCenter, clMinimum };
extern const TEnumInfo ColorLineStyleNames;

class TColorLineTool;
using TColorLineToolOnDrag = Event<void(TColorLineTool* Sender)>;

// A line across the plot at one value of its axis (or at its maximum, centre or minimum). The user
// drags it with the left button; without DragRepaint the drag is shown in exclusive-or mode and the
// chart repaints once at the release.
class TColorLineTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TColorLineTool, TRirCustomToolAxis)
public:
    explicit TColorLineTool(TComponent* AOwner);

    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TColorLineToolEditor"; }
    AnsiString Description() const override { return RirMsg_ColorLineTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value) { FAllowDrag = Value; }
    bool DragRepaint() const { return FDragRepaint; }
    void SetDragRepaint(bool Value) { FDragRepaint = Value; }
    bool Draw3D() const { return FDraw3D; }
    void SetDraw3D(bool Value) { SetBooleanProperty(FDraw3D, Value); }
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value) { SetBooleanProperty(FDrawBehind, Value); }
    bool NoLimitDrag() const { return FNoLimitDrag; }
    void SetNoLimitDrag(bool Value) { FNoLimitDrag = Value; }
    TColorLineStyle Style() const { return FStyle; }
    void SetStyle(TColorLineStyle Value);
    double Value() const { return FValue; }
    // The line becomes clCustom (unless read from a stream); during an exclusive-or drag the value
    // is only stored, the drag's own drawing shows it.
    void SetValue(double Value);
    bool Dragging() const { return FDragging; }

    // The chart of a band's edge line, else ParentChart.
    TCustomAxisPanel* Chart() const { return FChart ? FChart : ParentChart(); }
    // The value the line stands at, by Style.
    double CalcValue() const;
    // V kept within the range the axis shows.
    double LimitValue(double V) const;
    // Whether (X, Y) is within 2 pixels of the line, inside the chart rectangle.
    bool Clicked(int X, int Y) const;
    // Pen and transparent back mode, then the line.
    void InternalDrawLine(bool IsBehind);
    // The parts drawn before the series (IsBehind) or after everything else.
    void DrawColorLine(bool IsBehind);
    // The band's end-drag handler (when bound), then OnEndDragLine.
    virtual void DoEndDragLine();

    TColorLineToolOnDrag OnBeginDragLine;
    TColorLineToolOnDrag OnDragLine;
    TColorLineToolOnDrag OnEndDragLine;

private:
    friend class TColorBandTool;

    bool FAllowDrag = true;
    bool FDragRepaint = false;
    bool FDraw3D = true;
    bool FDrawBehind = false;
    bool FNoLimitDrag = false;
    TColorLineStyle FStyle = clCustom;
    double FValue = 0;
    bool FDragging = false;
    TCustomAxisPanel* FChart = nullptr;
    TColorLineToolOnDrag FOnEndDragInternal;
};

// Fills the band between StartValue and EndValue of its axis with a colour, a gradient and a
// transparency. With ResizeStart / ResizeEnd its edges are lines the user drags; those lines belong
// to the band alone and are never in the chart's tool list.
class TColorBandTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TColorBandTool, TRirCustomToolAxis)
public:
    explicit TColorBandTool(TComponent* AOwner);
    ~TColorBandTool() override;

    void Loaded() override;
    AnsiString GetEditorClass() const override { return "TColorBandToolEditor"; }
    AnsiString Description() const override { return RirMsg_ColorBandTool; }
    void SetParentChart(TCustomAxisPanel* Value) override;
    void SetAxis(TChartAxis* Value) override;
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetColorProperty(FColor, Value); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value) { SetBooleanProperty(FDrawBehind, Value); }
    bool DrawBehindAxes() const { return FDrawBehindAxes; }
    void SetDrawBehindAxes(bool Value) { SetBooleanProperty(FDrawBehindAxes, Value); }
    double StartValue() const { return FStartValue; }
    void SetStartValue(double Value);
    double EndValue() const { return FEndValue; }
    void SetEndValue(double Value);
    TRirGradient* Gradient() const { return FGradient; }
    void SetGradient(TRirGradient* Value) { FGradient->Assign(Value); }
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);

    // The edge lines' pens and switches.
    TChartPen* StartLinePen() const { return FStartLine->Pen(); }
    void SetStartLinePen(TChartPen* Value) { FStartLine->Pen()->Assign(Value); }
    TChartPen* EndLinePen() const { return FEndLine->Pen(); }
    void SetEndLinePen(TChartPen* Value) { FEndLine->Pen()->Assign(Value); }
    bool ResizeStart() const { return FStartLine->Active(); }
    void SetResizeStart(bool Value);
    bool ResizeEnd() const { return FEndLine->Active(); }
    void SetResizeEnd(bool Value);
    TColorLineTool* StartLine() const { return FStartLine; }
    TColorLineTool* EndLine() const { return FEndLine; }

    // D when the band is drawn behind the series, else 0.
    int ZPosition() const;
    // The band's pixels; empty without an axis or when the band lies outside the axis range.
    TRect BoundsRect() const;
    void PaintBand();
    // Inside the band as it is projected.
    bool Clicked(int X, int Y) const;

    TMouseEvent OnClick;

private:
    TColorLineTool* NewColorLine();
    void DragLine(TColorLineTool* Sender);
    void EndDragLine(TColorLineTool* Sender);
    // The edge lines take the band's values.
    void SetLines();

    TColor FColor = clWhite;
    TCursor FCursor = crDefault;
    bool FDrawBehind = true;
    bool FDrawBehindAxes = false;
    double FEndValue = 0;
    TRirGradient* FGradient = nullptr;
    double FStartValue = 0;
    TRirTransparency FTransparency = 0;
    TColorLineTool* FEndLine = nullptr;
    TColorLineTool* FStartLine = nullptr;
};
