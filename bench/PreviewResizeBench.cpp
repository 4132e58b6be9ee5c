// Resizing the print preview of the channel window's data chart (22 fast line series of a day at one
// point per second): every step a new preview size and one paint of the preview, through the
// metafile and through the bitmap, beside the same day's 22 polylines drawn with a raw QPainter into
// an image of the size the chart takes on the preview's sheet. A step scales the picture the
// preview keeps of the chart (a metafile replayed, a bitmap resampled) and draws no chart.

#include "bench/BenchDataChart.h"
#include "chart/editors/RirPreviewPanel.h"
#include "chart/engine/RirProcs.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <memory>
#include <vector>

namespace {
using namespace bench_data_chart;

// Two preview sizes a resize goes between, as a window border dragged back and forth.
constexpr int PreviewWidth = 900;
constexpr int PreviewHeight = 640;
constexpr int Step = 12;

struct PreviewOfDataChart {
    PreviewOfDataChart()
    {
        form = std::make_unique<TComponent>(nullptr);
        chart = MakeDataChart(form.get(), PointCount, 35);
        chart->SetPrintProportional(false);
        chart->PrintMargins = TRect(5, 5, 5, 5);
        preview = new TRirPreviewPanel(form.get());
        preview->SetPanel(chart);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(PreviewWidth + Step, PreviewHeight + Step);
        Paint();
    }

    // One resize step and the paint that follows it.
    void ResizeAndPaint()
    {
        grown = !grown;
        const int d = grown ? Step : 0;
        preview->SetBounds(0, 0, PreviewWidth + d, PreviewHeight + d);
        Paint();
    }
    void Paint() { preview->Draw(bitmap.Canvas(), TRect(0, 0, preview->Width(), preview->Height())); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    TRirPreviewPanel* preview = nullptr;
    TBitmap bitmap;
    bool grown = false;
};

PreviewOfDataChart& Preview()
{
    static PreviewOfDataChart preview;
    return preview;
}

// range(0): 0 through the metafile (the default for the chart canvas), 1 through the bitmap.
void BM_PreviewResizeStep(benchmark::State& state)
{
    PreviewOfDataChart& p = Preview();
    p.preview->SetAsBitmap(state.range(0) != 0);
    p.Paint();
    for (auto _ : state) {
        p.ResizeAndPaint();
        benchmark::DoNotOptimize(p.bitmap.ScanLine(0));
    }
}
BENCHMARK(BM_PreviewResizeStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The 22 polylines of the day, scaled into the chart's place on the preview's sheet, on a QImage.
void BM_QPainterLinesAtImageSize(benchmark::State& state)
{
    PreviewOfDataChart& p = Preview();
    p.Paint();
    const TRect r = p.preview->ImageRect();
    const int w = r.Right - r.Left;
    const int h = r.Bottom - r.Top;
    const DayData& d = Data();
    std::vector<std::vector<QPoint>> lines(SeriesCount);
    for (int s = 0; s < SeriesCount; ++s)
        for (int i = 0; i < PointCount; ++i) {
            const double v = d.Values[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)];
            lines[static_cast<std::size_t>(s)].emplace_back(
                static_cast<int>(static_cast<long long>(i) * (w - 1) / (PointCount - 1)),
                static_cast<int>((80 - v) * (h - 1) / 80));
        }
    QImage image(w, h, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, w, h, Qt::white);
        for (int s = 0; s < SeriesCount; ++s) {
            painter.setPen(QPen(QColor((s * 53) & 0xFF, (s * 97) & 0xFF, (s * 151) & 0xFF), 0));
            const std::vector<QPoint>& points = lines[static_cast<std::size_t>(s)];
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_QPainterLinesAtImageSize)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
