#pragma once

// A bare chart for series tests: the axis panel with nothing drawn around the plot, and helpers
// that scale its axes without a paint.

#include "chart/ChartUnits.h"
#include "chart/engine/RirConst.h"
#include "chart/engine/RirEngine.h"

#include <gtest/gtest.h>

#include <memory>

class TSeriesTestChart : public TCustomAxisPanel {
public:
    explicit TSeriesTestChart(TComponent* AOwner = nullptr)
        : TCustomAxisPanel(AOwner)
    {
        ChartRect = TRect(0, 0, 1000, 400);
        ChartRectWidth = 1000;
        ChartRectHeight = 400;
    }

    void CalcWallsRect() override { }
    int CalcWallSize(TChartAxis*) override { return 0; }
    void DrawTitlesAndLegend(bool) override { }
    void DrawWalls() override { }
    bool IsFreeSeriesColor(TColor, bool, TChartSeries*) override { return true; }
    AnsiString FormattedValueLegend(TChartSeries*, int ValueIndex) override
    {
        return LegendText + IntToStr(ValueIndex);
    }

    // What FormattedValueLegend answers, followed by the point index.
    AnsiString LegendText;
};

// Gives the axis the range Min..Max over the chart rectangle, as a drawing would.
inline void ScaleAxis(TChartAxis* Axis, double Min, double Max, bool Inverted = false)
{
    Axis->InternalSetInverted(Inverted);
    Axis->SetMinMax(Min, Max);
    Axis->AdjustMaxMin();
    Axis->InternalCalcPositions();
}

// A series of the base class with points (0, 0), (1, 1) ... (Count - 1, Count - 1).
inline TChartSeries* AddCountingSeries(TCustomAxisPanel* Chart, int Count, TComponent* AOwner = nullptr)
{
    auto* series = new TChartSeries(AOwner);
    Chart->AddSeries(series);
    for (int i = 0; i < Count; ++i)
        series->AddXY(i, i);
    return series;
}

// A test case with the library texts and palette started and one bare chart.
class SeriesChartTest : public ::testing::Test {
protected:
    // The stretch of the chart units the tests stand on, started in order and ended in reverse.
    static constexpr UnitSlice Units = ChartUnitSlice("RirConst", "RirCanvas");
    void SetUp() override
    {
        InitializeUnits(Units);
        chart = std::make_unique<TSeriesTestChart>();
    }
    void TearDown() override
    {
        chart.reset();
        FinalizeUnits(Units);
    }

    std::unique_ptr<TSeriesTestChart> chart;
};
