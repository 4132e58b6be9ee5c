// Redrawing a 2-D area series of 10,000 points in an 850 x 503 chart, beside the same
// quadrilaterals (outlined and filled) drawn as raw QPainter polygons into an image of the same size.
// The chart's redraw is also measured without the series, so that the series' own share shows.

#include "bench/BenchChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int Width = 850;
constexpr int Height = 503;
constexpr int PointCount = 10000;

// A temperature-like curve: a slow swing with measurement noise.
double Value(int I)
{
    static const std::vector<double> values = [] {
        std::vector<double> v(PointCount);
        unsigned seed = 12345;
        for (int i = 0; i < PointCount; ++i) {
            seed = seed * 1103515245u + 12345u;
            const double noise = ((seed >> 16) & 0xFF) / 255.0 - 0.5;
            v[static_cast<std::size_t>(i)] = 40 + 25 * std::sin(i / 700.0) + 3 * noise;
        }
        return v;
    }();
    return values[static_cast<std::size_t>(I)];
}

// A 2-D chart with one area series; fixed scales, so that the chart without its series keeps the
// same axes.
struct AreaChart {
    AreaChart()
    {
        StartChartUnits();
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
        chart->SetBounds(0, 0, Width, Height);
        chart->SetView3D(false);
        chart->Legend()->SetVisible(false);
        chart->BottomAxis()->SetMinMax(0, PointCount - 1);
        chart->LeftAxis()->SetMinMax(0, 80);
        area = new TAreaSeries(form.get());
        area->SetSeriesColor(clGreen);
        chart->AddSeries(area);
        area->BeginUpdate();
        for (int i = 0; i < PointCount; ++i)
            area->AddXY(i, Value(i));
        area->EndUpdate();
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
        Draw();
    }
    void Draw() { chart->Draw(bitmap.Canvas(), TRect(0, 0, Width, Height)); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    TAreaSeries* area = nullptr;
    TBitmap bitmap;
};

void BM_AreaSeriesChartRedraw(benchmark::State& state)
{
    AreaChart data;
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}
BENCHMARK(BM_AreaSeriesChartRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChartRedrawWithoutSeries(benchmark::State& state)
{
    RedrawChartOnly<AreaChart>(state, [](AreaChart& data) { data.area->SetActive(false); });
}
BENCHMARK(BM_ChartRedrawWithoutSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The quadrilaterals the series draws, from the pixels of its last drawing, as raw polygons with
// the same outline and fill.
void BM_QPainterAreaPolygons(benchmark::State& state)
{
    AreaChart data;
    TAreaSeries* area = data.area;
    const int origin = area->GetOriginPos(0);
    std::vector<QPoint> quads;
    quads.reserve(4 * PointCount);
    for (int i = 1; i < PointCount; ++i) {
        const int x0 = area->CalcXPos(i - 1);
        const int x1 = area->CalcXPos(i);
        quads.emplace_back(x0, origin);
        quads.emplace_back(x0, area->CalcYPos(i - 1));
        quads.emplace_back(x1, area->CalcYPos(i));
        quads.emplace_back(x1, origin);
    }
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, Width, Height, Qt::white);
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(QColor(0, 128, 0));
        for (std::size_t q = 0; q < quads.size(); q += 4)
            painter.drawPolygon(quads.data() + q, 4);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}
BENCHMARK(BM_QPainterAreaPolygons)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
