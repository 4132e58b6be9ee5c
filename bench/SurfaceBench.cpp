// Redrawing a 100 x 100 surface in a 3-D chart of 850 x 503, beside the same projected cells in the
// same colours drawn as raw QPainter polygons into an image of the same size. The chart's redraw is
// also measured without the series, so that the surface's own share shows, and with the fast brush.

#include "bench/BenchChartUnits.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/Rir3D.h"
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
constexpr int Nodes = 100;

// Keeps the cells the chart canvas fills: their projected corners and their brush colour.
class TCellRecorder : public TRirCanvas3D {
public:
    void PolygonFour() override
    {
        if (Recording) {
            for (const TPoint& p : FourPoints)
                Points.emplace_back(p.X, p.Y);
            Colors.push_back(ColorToRGB(Brush->Color()));
        }
        TRirCanvas3D::PolygonFour();
    }
    bool Recording = false;
    std::vector<QPoint> Points;
    std::vector<TColor> Colors;
};

// A perspective 3-D chart with one surface of hills and valleys, coloured by its value range.
struct SurfaceChart {
    explicit SurfaceChart(bool FastBrush = false)
    {
        StartChartUnits();
        form = std::make_unique<TComponent>(nullptr);
        chart = new TChart(form.get());
        chart->SetBounds(0, 0, Width, Height);
        chart->Legend()->SetVisible(false);
        chart->SetView3D(true);
        chart->Set3DPercent(100);
        chart->View3DOptions()->SetOrthogonal(false);
        chart->View3DOptions()->SetRotation(335);
        chart->View3DOptions()->SetElevation(340);
        chart->View3DOptions()->SetPerspective(30);
        recorder = new TCellRecorder;
        chart->SetInternalCanvas(recorder);
        surface = new TSurfaceSeries(form.get());
        surface->SetFastBrush(FastBrush);
        chart->AddSeries(surface);
        surface->BeginUpdate();
        for (int z = 1; z <= Nodes; ++z)
            for (int x = 1; x <= Nodes; ++x)
                surface->AddXYZ(x, std::sin(x / 9.0) * std::cos(z / 13.0) + 0.002 * x, z);
        surface->EndUpdate();
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
        Draw();
    }
    void Draw() { chart->Draw(bitmap.Canvas(), TRect(0, 0, Width, Height)); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    TCellRecorder* recorder = nullptr;
    TSurfaceSeries* surface = nullptr;
    TBitmap bitmap;
};

void SurfaceRedraw(benchmark::State& state, bool FastBrush)
{
    SurfaceChart data(FastBrush);
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * (Nodes - 1) * (Nodes - 1));
}

void BM_SurfaceChartRedraw(benchmark::State& state)
{
    SurfaceRedraw(state, false);
}
BENCHMARK(BM_SurfaceChartRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SurfaceChartRedrawFastBrush(benchmark::State& state)
{
    SurfaceRedraw(state, true);
}
BENCHMARK(BM_SurfaceChartRedrawFastBrush)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChartRedrawWithoutSeries(benchmark::State& state)
{
    RedrawChartOnly<SurfaceChart>(state, [](SurfaceChart& data) { data.surface->SetActive(false); });
}
BENCHMARK(BM_ChartRedrawWithoutSeries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cells of the surface's last drawing, in its order, as raw polygons with the same outline and
// fill colours.
void BM_QPainterSurfacePolygons(benchmark::State& state)
{
    SurfaceChart data;
    data.recorder->Recording = true;
    data.Draw();
    data.recorder->Recording = false;
    const std::vector<QPoint>& points = data.recorder->Points;
    const std::vector<TColor>& colors = data.recorder->Colors;
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, Width, Height, Qt::white);
        painter.setPen(QPen(Qt::black, 0));
        for (std::size_t c = 0; c < colors.size(); ++c) {
            const TColor color = colors[c];
            painter.setBrush(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
            painter.drawPolygon(points.data() + 4 * c, 4);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(colors.size()));
    state.counters["cells"] = static_cast<double>(colors.size());
}
BENCHMARK(BM_QPainterSurfacePolygons)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
