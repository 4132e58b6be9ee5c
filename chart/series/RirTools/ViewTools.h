#pragma once

// Tools that act on the view or on one series as a whole: rotating the 3-D view with the mouse, a
// picture behind the plot, the animation of a series' values, and clipping a series to its axes.
// Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

#include <memory>

enum TRotateToolStyles { rsAll, rsRotation, rsElevation };
extern const TEnumInfo RotateToolStylesNames;

// Turns and tilts the chart's 3-D view while the mouse is dragged with Button. With a visible Pen
// only a wire-frame box of the plot follows the mouse, and the chart repaints once at the release.
class TRotateTool : public TRirCustomTool {
    KELVANOR_CLASS(TRotateTool, TRirCustomTool)
public:
    explicit TRotateTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TRotateToolEditor"; }
    AnsiString Description() const override { return RirMsg_RotateTool; }
    void ChartMouseEvent(
        TChartMouseEvent Event, TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // The rotation angle A changed by D degrees: wraps around 360; with FullRotation a downward
    // change stops at 0.
    static int RotationChange(bool FullRotation, int A, int D);
    // The elevation A changed by D degrees: at most 360; downward at least 0 with FullRotation,
    // else at least 270.
    static int ElevationChange(bool FullRotation, int A, int D);

    TMouseButton Button() const { return FButton; }
    void SetButton(TMouseButton Value) { FButton = Value; }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { FInverted = Value; }
    TRotateToolStyles Style() const { return FStyle; }
    void SetStyle(TRotateToolStyles Value) { FStyle = Value; }
    bool Dragging() const { return FDragging; }

    TNotifyEvent OnRotate;

private:
    // The chart rectangle at the front and the back and its four depth edges; drawn a second
    // time with the exclusive-or pen it is erased.
    void DrawOutline();

    TMouseButton FButton = mbLeft;
    bool FInverted = false;
    TRotateToolStyles FStyle = rsAll;
    int FOldX = 0;
    int FOldY = 0;
    bool FDragging = false;
    bool FFirstTime = true;
    // Whether this drag switched the chart's automatic repaint off (and what it was).
    bool FRepaintSaved = false;
    bool FOldRepaint = false;
};

// Draws a picture behind the series, stretched over the extent of its series (or over the axes
// without one).
class TChartImageTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TChartImageTool, TRirCustomToolSeries)
public:
    explicit TChartImageTool(TComponent* AOwner);
    ~TChartImageTool() override;

    AnsiString GetEditorClass() const override { return "TChartImageToolEditor"; }
    AnsiString Description() const override { return RirMsg_ImageTool; }
    void ChartEvent(TChartToolEvent Event) override;
    void SetSeries(TChartSeries* Value) override;

    TPicture* Picture() const { return FPicture; }
    void SetPicture(TPicture* Value) { FPicture->Assign(Value); }

    // The pixels the picture is stretched over.
    TRect ImageRect() const;

private:
    TPicture* FPicture = nullptr;
};

enum TSeriesAnimationLoop { salNo, salOneWay, salCircular };
extern const TEnumInfo SeriesAnimationLoopNames;

class TSeriesAnimationTool;
using TSeriesAnimationStep = Event<void(TSeriesAnimationTool* Sender, int Step)>;

// Grows the values of its series from a start value to their real values in Steps steps, block
// after block of DrawEvery points, on the calling thread: after each step the chart repaints and
// the application handles its pending messages, so that the user can go on working (and Stop).
class TSeriesAnimationTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TSeriesAnimationTool, TRirCustomToolSeries)
public:
    explicit TSeriesAnimationTool(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TSeriesAnimToolEditor"; }
    AnsiString Description() const override { return RirMsg_SeriesAnimTool; }

    // Runs the animation and returns when it has ended; nothing without a series or while an
    // animation runs. The series holds its own values again afterwards, also when a step fails.
    virtual void Execute();
    bool Running() const { return !FStopped; }
    // A running animation ends after its current step.
    void Stop() { FStopped = true; }

    int DrawEvery() const { return FDrawEvery; }
    void SetDrawEvery(int Value) { FDrawEvery = Value; }
    TSeriesAnimationLoop Loop() const { return FLoop; }
    void SetLoop(TSeriesAnimationLoop Value) { FLoop = Value; }
    double StartValue() const { return FStartValue; }
    void SetStartValue(double Value) { FStartValue = Value; }
    int Steps() const { return FSteps; }
    void SetSteps(int Value) { FSteps = Value; }
    bool StartAtMin() const { return FStartAtMin; }
    void SetStartAtMin(bool Value) { FStartAtMin = Value; }

    TSeriesAnimationStep OnStep;

private:
    class TRun;

    int FDrawEvery = 0;
    TSeriesAnimationLoop FLoop = salNo;
    double FStartValue = 0;
    int FSteps = 100;
    bool FStartAtMin = true;
    bool FStopped = true;
};

// Clips the drawing of its series to the rectangle of the series' axes, through the series'
// BeforeDrawValues and AfterDrawValues events.
class TClipSeriesTool : public TRirCustomToolSeries {
    KELVANOR_CLASS(TClipSeriesTool, TRirCustomToolSeries)
public:
    explicit TClipSeriesTool(TComponent* AOwner);
    // Leaves the series' events when they still hold this tool's handlers.
    ~TClipSeriesTool() override;

    AnsiString Description() const override { return RirMsg_ClipSeries; }
    void SetSeries(TChartSeries* Value) override;

    void AddClip(TObject* Sender);
    void RemoveClip(TObject* Sender);
    bool Clipped() const { return FClipped; }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Empties the series' events that hold this tool's handlers, and only those.
    void ReleaseEvents(TChartSeries* Series);

    bool FClipped = false;
};
