// One move step of the cursor tool (its lines erased and drawn again in exclusive-or mode on the
// chart's own canvas) over the channel window's data chart with 22 fast line series of 86,400 points
// (a day at one point per second) at 850 x 503, beside one full redraw of that chart onto the same
// canvas. A move step must cost at most 1 % of a redraw: BM_CursorStepShareOfRedraw reports both
// times, measured in the same run, and the share in percent.

#include "bench/BenchChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int Width = 850;
constexpr int Height = 503;
constexpr int SeriesCount = 22;
constexpr int PointCount = 86400;
// 1 January 2024 as a date-time (days since 30 December 1899).
constexpr double DayStart = 45292.0;

// The data chart of a channel window (2-D, a legend, grid bands on the left axis) with a cursor.
struct DataChart {
    DataChart()
    {
        StartChartUnits();
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
        chart->SetBounds(0, 0, Width, Height);
        chart->SetView3D(false);
        auto* bands = new TGridBandTool(form.get());
        chart->Tools()->Add(bands);
        bands->SetAxis(chart->LeftAxis());
        for (TGridBandBrush* band : {bands->Band1(), bands->Band2()}) {
            band->SetColor(clSilver);
            band->SetBackColor(clGray);
            band->SetTransparency(35);
        }
        // Temperature-like curves: a slow swing per series with measurement noise.
        unsigned seed = 12345;
        for (int s = 0; s < SeriesCount; ++s) {
            auto* series = new TFastLineSeries(form.get());
            series->SetTitle(AnsiString("Channel ") + IntToStr(s + 1));
            series->XValues()->SetDateTime(true);
            chart->AddSeries(series);
            series->BeginUpdate();
            for (int i = 0; i < PointCount; ++i) {
                seed = seed * 1103515245u + 12345u;
                const double noise = ((seed >> 16) & 0xFF) / 255.0 - 0.5;
                series->AddXY(
                    DayStart + i / 86400.0, 20 + 15 * std::sin(i / 4000.0 + s) + 2 * s + 0.8 * noise);
            }
            series->EndUpdate();
        }
        cursor = new TCursorTool(form.get());
        chart->Tools()->Add(cursor);
        cursor->SetFollowMouse(true);
        // The paint the control would run: the chart onto its own canvas, the lines placed.
        chart->Draw();
        TChartAxis* h = chart->BottomAxis();
        TChartAxis* v = chart->LeftAxis();
        y = (v->StartPixel + v->EndPixel) / 2;
        x0 = h->StartPixel + 10;
        x1 = h->EndPixel - 10;
    }

    // One mouse move with the lines following: erase, new values, draw.
    void MoveStep()
    {
        x = x == x0 ? x1 : x0;
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(cmeMove, mbLeft, TShiftState(), x, y);
    }
    void Redraw() { chart->Draw(); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    TCursorTool* cursor = nullptr;
    int x0 = 0;
    int x1 = 0;
    int x = 0;
    int y = 0;
};

DataChart& Chart()
{
    static DataChart chart;
    return chart;
}

void BM_FullRedraw(benchmark::State& state)
{
    DataChart& data = Chart();
    for (auto _ : state)
        data.Redraw();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CursorMoveStep(benchmark::State& state)
{
    DataChart& data = Chart();
    for (auto _ : state)
        data.MoveStep();
}
BENCHMARK(BM_CursorMoveStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both in one run: the share of a move step in a full redraw, in percent (target: at most 1).
void BM_CursorStepShareOfRedraw(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    DataChart& data = Chart();
    double redrawSeconds = 0;
    double stepSeconds = 0;
    long long redraws = 0;
    long long steps = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        data.Redraw();
        redrawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        ++redraws;
        start = Clock::now();
        for (int i = 0; i < 100; ++i)
            data.MoveStep();
        stepSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        steps += 100;
    }
    const double redraw = redrawSeconds / static_cast<double>(redraws);
    const double step = stepSeconds / static_cast<double>(steps);
    state.counters["redraw_ms"] = redraw * 1e3;
    state.counters["step_us"] = step * 1e6;
    state.counters["share_percent"] = 100.0 * step / redraw;
}
BENCHMARK(BM_CursorStepShareOfRedraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
} // namespace

BENCHMARK_MAIN();
