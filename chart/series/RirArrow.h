#pragma once

// The arrow series unit: each point an arrow from its X and Y values to an end point of two more
// values, its head as large as the pointer.

#include "chart/series/Series.h"

class TArrowSeries : public TPointSeries {
    KELVANOR_CLASS(TArrowSeries, TPointSeries)
public:
    explicit TArrowSeries(TComponent* AOwner);

    AnsiString GetEditorClass() const override { return "TArrowSeriesEditor"; }

    // An arrow from (AX0, AY0) to (AX1, AY1); returns its index (-1 when refused).
    int AddArrow(double AX0, double AY0, double AX1, double AY1, const AnsiString& ALabel = AnsiString(),
        TColor AColor = clDefault);

    TChartValueList* StartXValues() const { return XValues(); }
    void SetStartXValues(TChartValueList* Value) { SetXValues(Value); }
    TChartValueList* StartYValues() const { return YValues(); }
    void SetStartYValues(TChartValueList* Value) { SetYValues(Value); }
    TChartValueList* EndXValues() const { return FEndXValues; }
    void SetEndXValues(TChartValueList* Value) { SetChartValueList(FEndXValues, Value); }
    TChartValueList* EndYValues() const { return FEndYValues; }
    void SetEndYValues(TChartValueList* Value) { SetChartValueList(FEndYValues, Value); }
    // The head's size: the pointer's sizes.
    int ArrowWidth() const { return FPointer->HorizSize(); }
    void SetArrowWidth(int Value) { FPointer->SetHorizSize(Value); }
    int ArrowHeight() const { return FPointer->VertSize(); }
    void SetArrowHeight(int Value) { FPointer->SetVertSize(Value); }

    // Outlined in 2-D, filled with the pointer's brush in 3-D.
    void DrawValue(int ValueIndex) override;
    void CreateSubGallery(const TChartSubGalleryProc& AddSubChart) override;
    bool CanDoExtra() const override { return false; }

    // The axes hold the arrows' ends too.
    double MaxXValue() override;
    double MaxYValue() override;
    double MinXValue() override;
    double MinYValue() override;

    void AddSampleValues(int NumValues, bool OnlyMandatory = false) override;
    void PrepareForGallery(bool IsEnabled) override;
    bool IsValidSourceOf(TChartSeries* Value) override;

private:
    TChartValueList* FEndXValues = nullptr;
    TChartValueList* FEndYValues = nullptr;
};

// Unit start-up: the arrow series enters the series gallery. Shut-down leaves it registered.
void InitializeRirArrow();
void FinalizeRirArrow();
