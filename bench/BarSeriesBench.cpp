// Redrawing a 2-D chart of three bar series of 10,000 points each at 850 x 503, beside the same
// bars drawn as raw QPainter rectangles into an image of that size; and the same chart with the
// series stacked on themselves (every point's origin is the sum of the points before it) beside the
// side-by-side placement.

#include "bench/BenchChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int Width = 850;
constexpr int Height = 503;
constexpr int SeriesCount = 3;
constexpr int PointCount = 10000;
const TColor Colors[SeriesCount] = {clRed, clGreen, clBlue};

// Positive values with some noise, the same for every run.
double Value(int Series, int Index)
{
    unsigned seed = static_cast<unsigned>(Series * 7919 + Index) * 2654435761u;
    seed ^= seed >> 13;
    return 10 + (seed % 9000) / 100.0 + 20 * Series;
}

struct BarChart {
    explicit BarChart(TMultiBar Multi)
    {
        StartChartUnits();
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
        chart->SetBounds(0, 0, Width, Height);
        chart->SetView3D(false);
        for (int s = 0; s < SeriesCount; ++s) {
            auto* bars = new TBarSeries(form.get());
            bars->SetSeriesColor(Colors[s]);
            // Ten thousand marks would cover the chart: bars of this many points are shown without.
            bars->Marks()->SetVisible(false);
            chart->AddSeries(bars);
            bars->BeginUpdate();
            for (int i = 0; i < PointCount; ++i)
                bars->Add(Value(s, i));
            bars->EndUpdate();
            series.push_back(bars);
        }
        series.front()->SetMultiBar(Multi);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
    }
    void Draw() { chart->Draw(bitmap.Canvas(), TRect(0, 0, Width, Height)); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    std::vector<TBarSeries*> series;
    TBitmap bitmap;
};

void BM_BarChartRedrawSide(benchmark::State& state)
{
    BarChart data(mbSide);
    data.Draw();
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
}
BENCHMARK(BM_BarChartRedrawSide)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BarChartRedrawSelfStack(benchmark::State& state)
{
    BarChart data(mbSelfStack);
    data.Draw();
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
}
BENCHMARK(BM_BarChartRedrawSelfStack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rectangles the side-by-side chart draws, filled in the series' colours with a one-pixel
// black border, on a white image: the drawing work of the bars and nothing else.
void BM_QPainterBarRectangles(benchmark::State& state)
{
    BarChart data(mbSide);
    data.Draw();
    struct Bar {
        QRect Rect;
        QColor Color;
    };
    std::vector<Bar> bars;
    for (TBarSeries* s : data.series) {
        const TColor c = s->SeriesColor();
        for (int i = 0; i < s->Count(); ++i) {
            s->CalcBarBounds(i);
            const TRect& r = s->BarBounds;
            // The device-context rectangle covers Left..Right-1 and Top..Bottom-1.
            bars.push_back({QRect(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1),
                QColor(GetRValue(c), GetGValue(c), GetBValue(c))});
        }
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, Width, Height, Qt::white);
        painter.setPen(QPen(Qt::black, 0));
        for (const Bar& b : bars) {
            painter.setBrush(b.Color);
            painter.drawRect(b.Rect);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
}
BENCHMARK(BM_QPainterBarRectangles)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
