#pragma once

// The channel window's data chart as the benchmarks draw it: 22 fast line series of a day at one point
// per second (temperature-like curves), 2-D, a legend and grid bands on the left axis, 850 x 503.

#include "bench/BenchChartUnits.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace bench_data_chart {

inline constexpr int Width = 850;
inline constexpr int Height = 503;
inline constexpr int SeriesCount = 22;
inline constexpr int PointCount = 86400;
// 1 January 2024 as a date-time (days since 30 December 1899).
inline constexpr double DayStart = 45292.0;

struct DayData {
    std::vector<double> Seconds;
    std::vector<std::vector<double>> Values;
};

// Temperature-like curves: a slow swing per series with measurement noise.
inline const DayData& Data()
{
    static const DayData data = [] {
        DayData d;
        d.Seconds.resize(PointCount);
        for (int i = 0; i < PointCount; ++i)
            d.Seconds[static_cast<std::size_t>(i)] = i;
        d.Values.resize(SeriesCount);
        unsigned seed = 12345;
        for (int s = 0; s < SeriesCount; ++s) {
            std::vector<double>& v = d.Values[static_cast<std::size_t>(s)];
            v.resize(PointCount);
            for (int i = 0; i < PointCount; ++i) {
                seed = seed * 1103515245u + 12345u;
                const double noise = ((seed >> 16) & 0xFF) / 255.0 - 0.5;
                v[static_cast<std::size_t>(i)] = 20 + 15 * std::sin(i / 4000.0 + s) + 2 * s + 0.8 * noise;
            }
        }
        return d;
    }();
    return data;
}

// A data chart owned by owner with points per series and grid bands of the given transparency;
// its series go to lines when given.
inline TChart* MakeDataChart(
    TComponent* owner, int Points, int BandTransparency, std::vector<TFastLineSeries*>* lines = nullptr)
{
    StartChartUnits();
    auto* chart = new TChart(owner);
    chart->SetBounds(0, 0, Width, Height);
    chart->SetView3D(false);
    auto* bands = new TGridBandTool(owner);
    chart->Tools()->Add(bands);
    bands->SetAxis(chart->LeftAxis());
    for (TGridBandBrush* band : {bands->Band1(), bands->Band2()}) {
        band->SetColor(clSilver);
        band->SetBackColor(clGray);
        band->SetTransparency(BandTransparency);
    }
    const DayData& d = Data();
    for (int s = 0; s < SeriesCount; ++s) {
        auto* series = new TFastLineSeries(owner);
        series->SetTitle(AnsiString("Channel ") + IntToStr(s + 1));
        series->XValues()->SetDateTime(true);
        chart->AddSeries(series);
        series->BeginUpdate();
        for (int i = 0; i < Points; ++i)
            series->AddXY(DayStart + d.Seconds[static_cast<std::size_t>(i)] / 86400.0,
                d.Values[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)]);
        series->EndUpdate();
        if (lines)
            lines->push_back(series);
    }
    return chart;
}

} // namespace bench_data_chart
