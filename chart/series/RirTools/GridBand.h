#pragma once

// The grid band tool. Included through chart/series/RirTools.h only.

#include "chart/engine/Chart.h"
#include "chart/engine/RirProCo.h"

// The brush of one band: a chart brush with the colour behind its hatch and a transparency.
class TGridBandBrush : public TChartBrush {
    KELVANOR_CLASS(TGridBandBrush, TChartBrush)
public:
    explicit TGridBandBrush(TNotifyEvent changeHandler = nullptr);

    // clNone: the colour of the chart's back wall.
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value);
    // Percent, 0 (opaque) to 100.
    TRirTransparency Transparency() const { return FTransparency; }
    void SetTransparency(TRirTransparency Value);

private:
    TColor FBackColor = clNone;
    TRirTransparency FTransparency = 0;
};

// Fills the spaces between consecutive grid lines of its axis alternately with Band1 and Band2,
// under the grid lines and every series: it paints from the axis' grid hook, which the axis calls
// before its first grid line.
class TGridBandTool : public TRirCustomToolAxis {
    KELVANOR_CLASS(TGridBandTool, TRirCustomToolAxis)
public:
    explicit TGridBandTool(TComponent* AOwner);
    // Leaves its axis' grid hook (when it still holds this tool's painting).
    ~TGridBandTool() override;

    AnsiString GetEditorClass() const override { return "TGridBandToolEdit"; }
    AnsiString Description() const override { return RirMsg_GridBandTool; }
    // Moves the band painting from the old axis' grid hook to the new one's.
    void SetAxis(TChartAxis* Value) override;
    // A tool that leaves its chart leaves its axis' grid hook too.
    void SetParentChart(TCustomAxisPanel* Value) override;

    TGridBandBrush* Band1() const { return FBand1; }
    TGridBandBrush* Band2() const { return FBand2; }
    // Copy what a brush's Assign copies into the owned band; the caller keeps its brush.
    void SetBand1(TGridBandBrush* Value) { FBand1->Assign(Value); }
    void SetBand2(TGridBandBrush* Value) { FBand2->Assign(Value); }

    // The band's BackColor, or the colour of the chart's back wall for clNone.
    TColor BandBackColor(TGridBandBrush* Band) const;
    // The hook: paints the bands between the tick pixels of the axis (Sender).
    void DrawGrids(TChartAxis* Sender);

private:
    // Empties the hook of the axis when it holds this tool's painting, and only then: a newer tool
    // bound to the same axis since keeps its own.
    void ReleaseHook(TChartAxis* Axis);

    TGridBandBrush* FBand1 = nullptr;
    TGridBandBrush* FBand2 = nullptr;
};
