// A contour chart of a 100 x 100 grid with 10 levels, traced and drawn at every redraw into an
// 850 x 503 bitmap, beside the lines of the same traced polylines drawn as raw QPainter lines into
// an image of the same size. The chart's redraw is also measured without the series, so that the
// series' own share shows, with the levels traced on the drawing thread only, and the tracing alone.
// Goal: the redraw with the levels traced on one thread at most 3x the raw lines, both in the CPU time
// of the whole process (which a busy machine does not stretch as it does wall time); the wall times
// are kept beside them. The two are also timed in turn within each iteration, which keeps their
// ratio steady while the machine's speed moves.

#include "bench/BenchChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/Rir3D.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Parallel.h"
#include "platform/system/Threads.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLine>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {
constexpr int Width = 850;
constexpr int Height = 503;
constexpr int GridSize = 100;
constexpr int Levels = 10;

// Hills and valleys, so that every level has several closed and open lines.
double Height3D(int X, int Z)
{
    return std::sin(X / 9.0) * std::cos(Z / 7.0) + 0.3 * std::sin((X + Z) / 13.0);
}

struct ContourChart {
    ContourChart()
    {
        StartChartUnits();
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
        chart->SetBounds(0, 0, Width, Height);
        chart->SetView3D(false);
        chart->Legend()->SetVisible(false);
        chart->BottomAxis()->SetMinMax(1, GridSize);
        chart->LeftAxis()->SetMinMax(1, GridSize);
        contour = new TContourSeries(form.get());
        chart->AddSeries(contour);
        contour->BeginUpdate();
        for (int x = 1; x <= GridSize; ++x)
            for (int z = 1; z <= GridSize; ++z)
                contour->AddXYZ(x, Height3D(x, z), z);
        contour->EndUpdate();
        contour->SetNumLevels(Levels);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
        Draw();
    }
    void Draw() { chart->Draw(bitmap.Canvas(), TRect(0, 0, Width, Height)); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    TContourSeries* contour = nullptr;
    TBitmap bitmap;
};

int SegmentCount(TContourSeries* S)
{
    int n = 0;
    for (int i = 0; i < S->Levels()->Count(); ++i)
        for (const TLevelSegment& line : S->Levels()->Get(i)->Segments())
            n += static_cast<int>(line.Points.size()) - 1;
    return n;
}

void BM_ContourChartRedraw(benchmark::State& state)
{
    ContourChart data;
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.counters["segments"] = SegmentCount(data.contour);
}
BENCHMARK(BM_ContourChartRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with the levels traced one after the other on the drawing thread.
void BM_ContourChartRedrawOneThread(benchmark::State& state)
{
    SetParallelHelpers(0);
    BM_ContourChartRedraw(state);
    SetParallelHelpers(-1);
}
BENCHMARK(BM_ContourChartRedrawOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContourChartRedrawOneThread)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ChartRedrawWithoutSeries(benchmark::State& state)
{
    RedrawChartOnly<ContourChart>(state, [](ContourChart& data) { data.contour->SetActive(false); });
}
BENCHMARK(BM_ChartRedrawWithoutSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContourTraceOnly(benchmark::State& state)
{
    ContourChart data;
    std::vector<double> levels;
    for (int i = 0; i < data.contour->Levels()->Count(); ++i)
        levels.push_back(data.contour->Levels()->Get(i)->UpToValue());
    for (auto _ : state) {
        std::vector<TLevelSegments> lines = TraceContourLines(data.contour, levels);
        benchmark::DoNotOptimize(lines.data());
    }
}
BENCHMARK(BM_ContourTraceOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ContourTraceOnlyOneThread(benchmark::State& state)
{
    SetParallelHelpers(0);
    BM_ContourTraceOnly(state);
    SetParallelHelpers(-1);
}
BENCHMARK(BM_ContourTraceOnlyOneThread)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The lines of the polylines the series traced, in the pixels of its last drawing, each level in its
// colour, drawn as raw lines into an image of the chart's size.
struct RawLines {
    explicit RawLines(const ContourChart& Data)
        : image(Width, Height, QImage::Format_RGB32)
    {
        TContourSeries* s = Data.contour;
        lines.resize(static_cast<std::size_t>(s->Levels()->Count()));
        TPointArray points;
        for (int i = 0; i < s->Levels()->Count(); ++i) {
            const TColor c = Data.chart->GetDefaultColor(i);
            colors.emplace_back(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            TContourLevel* level = s->Levels()->Get(i);
            for (int k = 0; k < level->SegmentCount(); ++k) {
                level->GetSegmentPoints(k, points);
                for (std::size_t p = 1; p < points.size(); ++p)
                    lines[static_cast<std::size_t>(i)].emplace_back(
                        points[p - 1].X, points[p - 1].Y, points[p].X, points[p].Y);
            }
        }
    }
    void Draw()
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, Width, Height, Qt::white);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            painter.setPen(QPen(colors[i], 0));
            painter.drawLines(lines[i].data(), static_cast<int>(lines[i].size()));
        }
        painter.end();
    }

    std::vector<std::vector<QLine>> lines;
    std::vector<QColor> colors;
    QImage image;
};

void BM_QPainterContourLines(benchmark::State& state)
{
    ContourChart data;
    RawLines raw(data);
    for (auto _ : state) {
        raw.Draw();
        benchmark::DoNotOptimize(raw.image.constBits());
    }
    state.counters["segments"] = SegmentCount(data.contour);
}
BENCHMARK(BM_QPainterContourLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QPainterContourLines)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

double ProcessSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The redraw with the levels traced on the drawing thread and the raw lines, one after the other in
// every iteration, each timed in the CPU time of the whole process. This machine's speed changes
// by a third from one second to the next as its neighbours come and go; runs of the two at
// different times then give ratios far apart, while two pieces of work a few milliseconds apart
// see the same machine. Counters: both times per drawing and their ratio.
void BM_ContourRedrawBesideLines(benchmark::State& state)
{
    SetParallelHelpers(0);
    ContourChart data;
    RawLines raw(data);
    double redraw = 0;
    double lines = 0;
    for (auto _ : state) {
        const double start = ProcessSeconds();
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
        const double between = ProcessSeconds();
        raw.Draw();
        benchmark::DoNotOptimize(raw.image.constBits());
        const double end = ProcessSeconds();
        redraw += between - start;
        lines += end - between;
    }
    SetParallelHelpers(-1);
    const auto n = static_cast<double>(state.iterations());
    state.counters["redraw_ms"] = redraw / n * 1e3;
    state.counters["lines_ms"] = lines / n * 1e3;
    state.counters["ratio"] = lines > 0 ? redraw / lines : 0;
}
BENCHMARK(BM_ContourRedrawBesideLines)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinTime(2);
} // namespace

BENCHMARK_MAIN();
