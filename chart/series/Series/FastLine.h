#pragma once

// The line-type series base and the fast line series. Included through chart/series/Series.h only.

#include "chart/engine/Chart.h"

// The common base of the series drawn as lines: a series whose pen is its line pen.
class TCustomLineSeries : public TChartSeries {
    KELVANOR_CLASS(TCustomLineSeries, TChartSeries)
public:
    explicit TCustomLineSeries(TComponent* AOwner);

    TChartPen* GetLinePen() const { return Pen(); }
    TChartPen* LinePen() const { return Pen(); }
    // Assigns the given pen's settings through the element's SetPen.
    void SetLinePen(TChartPen* Value) { SetPen(Value); }
};

// One connected line through the visible points, drawn with a single pen: no markers, no filling,
// no colour per segment. Points that land on the pixel drawn last are dropped before any drawing,
// and with AutoRepaint off an added point is drawn at once as one more segment instead of
// repainting the chart.
class TFastLineSeries : public TCustomLineSeries {
    KELVANOR_CLASS(TFastLineSeries, TCustomLineSeries)
public:
    explicit TFastLineSeries(TComponent* AOwner);

    // Settings of another fast line, then the base series'.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TFastLineSeriesEditor"; }
    // The base, then the series colour follows the pen.
    void SetPen(TChartPen* Value) override;
    // The base, then the pen follows the series colour.
    void SetSeriesColor(TColor AColor) override;

    // Room for the line's width beyond each end of the axes, so that wide lines are not cut.
    void CalcHorizMargins(int& Left, int& Right) override;
    void CalcVerticalMargins(int& Top, int& Bottom) override;

    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    void SetSubGallery(TChartSeries* ASeries, int Index) override;

    // Draws the visible points as connected lines. The lines of one pixel column are handed to the
    // canvas as their first, lowest, highest and last point: the same pixels as every segment
    // drawn one by one, at a fraction of the cost.
    void DrawAllValues() override;
    // One more segment (or step) from the last drawn position to the point.
    void DrawValue(int ValueIndex) override;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    void PrepareLegendCanvas(int ValueIndex, TColor& BackColor, TBrushStyle& BrushStyle) override;
    // The line pen and the series colour, and whether the series is switched on.
    std::string LegendSymbolKey() override;
    void DrawMark(int ValueIndex, const AnsiString& St, TSeriesMarkPosition* APosition) override;
    // With AutoRepaint off: draws the new point's segment on the chart's canvas, and nothing else.
    void NotifyNewValue(TChartSeries* Sender, int ValueIndex) override;
    // With AutoRepaint off each new point's segment, one by one.
    void NotifyNewValues(int First, int Quantity) override;
    // The point on whose pixel, or the first point of the segment on which, (X, Y) lies; -1.
    int Clicked(int X, int Y) override;
    using TCustomLineSeries::Clicked;

    // Whether any point may be null (drawn as a break in the line): only a colour list can hold
    // clNone here. A series class that colours its points in GetValueColor says true, so that its
    // line is drawn point by point, where each point's colour is looked at.
    virtual bool MayHaveNullPoints() { return PointColors() != nullptr; }

    // The pixel of a point, straight from the value lists through the axes' conversions.
    void CalcPosition(int ValueIndex, int& X, int& Y);
    // The line pen, a clear brush and a transparent background on the chart's canvas.
    void PrepareCanvas();
    // Moves the canvas pen to the pixel (at the series' middle depth in 3-D).
    void DoMove(int X, int Y);

    bool AutoRepaint = true;
    bool DrawAllPoints() const { return FDrawAllPoints; }
    void SetDrawAll(bool Value) { SetBooleanProperty(FDrawAllPoints, Value); }
    void SetDrawAllPoints(bool Value) { SetDrawAll(Value); }
    bool FastPen() const { return FFastPen; }
    // Only where the device context offers a pen coloured in place; elsewhere nothing changes.
    void SetFastPen(bool Value);
    bool IgnoreNulls() const { return FIgnoreNulls; }
    void SetIgnoreNulls(bool Value) { SetBooleanProperty(FIgnoreNulls, Value); }
    bool InvertedStairs() const { return FInvertedStairs; }
    void SetInvertedStairs(bool Value) { SetBooleanProperty(FInvertedStairs, Value); }
    bool Stairs() const { return FStairs; }
    void SetStairs(bool Value) { SetBooleanProperty(FStairs, Value); }

    // The device context's own pen (a stock object: never created or freed here).
    HPEN DCPenHandle = nullptr;
    // The pixel of the last point drawn or moved to.
    int LastDrawnX = 0;
    int LastDrawnY = 0;

private:
    // The drawing rules of one point (skipping, nulls, stairs), for any line target.
    template <class Target> void DrawPointTo(int ValueIndex, Target& Out);

    bool FDrawAllPoints = true;
    bool FFastPen = false;
    bool FIgnoreNulls = true;
    bool FInvertedStairs = false;
    bool FStairs = false;
};
