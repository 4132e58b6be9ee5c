// One move step of the cursor tool (its lines erased and drawn again in exclusive-or mode on the
// chart's own canvas) over the channel window's data chart with 22 fast line series of 86,400 points
// (a day at one point per second) at 850 x 503, beside one full redraw of that chart onto the same
// canvas. A move step must cost at most 1 % of a redraw: BM_CursorStepShareOfRedraw reports both
// times, measured in the same run, and the share in percent.

#include "bench/BenchDataChart.h"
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
using namespace bench_data_chart;

// The data chart of a channel window (2-D, a legend, grid bands on the left axis) with a cursor.
struct DataChart {
    DataChart()
    {
        form = std::make_unique<TComponent>(nullptr);
        chart = MakeDataChart(form.get(), PointCount, 35);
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
