#pragma once

// The bubble series unit: points drawn as markers whose size is a third value of the point, its
// radius in axis units.

#include "chart/series/Series.h"

class TBubbleSeries : public TPointSeries {
    KELVANOR_CLASS(TBubbleSeries, TPointSeries)
public:
    explicit TBubbleSeries(TComponent* AOwner);

    // Squared from another bubble series, then the point series' settings.
    void Assign(TPersistent* Source) override;
    AnsiString GetEditorClass() const override { return "TBubbleSeriesEditor"; }

    // Sets the radius of the point it adds; returns the point's index (-1 when refused).
    int AddBubble(double AX, double AY, double ARadius, const AnsiString& ALabel = AnsiString(),
        TColor AColor = clDefault);

    TChartValueList* RadiusValues() const { return FRadiusValues; }
    // Takes over the list's settings (not its values).
    void SetRadiusValues(TChartValueList* Value) { SetChartValueList(FRadiusValues, Value); }
    bool Squared() const { return FSquared; }
    void SetSquared(bool Value) { SetBooleanProperty(FSquared, Value); }

    // The marker of each point in its radius: no lines, no areas.
    void DrawValue(int ValueIndex) override;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override;
    // The marker's sizes: the radius measured on each axis (on the vertical one both when Squared).
    void PreparePointer(int ValueIndex) override;
    // With the pointer's InflateMargins on, the horizontal axis makes room for every bubble (the
    // vertical extents already hold them).
    void CalcHorizMargins(int& Left, int& Right) override;
    void CalcVerticalMargins(int& Top, int& Bottom) override;
    // A hit inside the bubble's shape.
    bool ClickedPointer(int ValueIndex, int PX, int PY, int X, int Y) override;
    TRirGradient* GetGradient() override { return FPointer->Gradient(); }

    // The bubbles fit inside the axes.
    double MaxYValue() override;
    double MinYValue() override;
    double MaxZValue() override;
    double MinZValue() override;

    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    int NumSampleValues() override { return 8; }
    bool IsValidSourceOf(TChartSeries* Value) override;

private:
    TChartValueList* FRadiusValues = nullptr;
    bool FSquared = true;
};

// Unit start-up: the bubble series enters the series gallery. Shut-down leaves it registered.
void InitializeRirBubble();
void FinalizeRirBubble();
