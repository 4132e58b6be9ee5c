// 22 polylines of 86,400 points (a day of one-second samples per series) drawn into an 850 x 503
// buffer: through the chart canvas's MoveTo/LineTo, and as one drawPolyline per series on a QImage.

#include "chart/engine/RirCanvas3D.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <cmath>
#include <vector>

namespace {
constexpr int Width = 850;
constexpr int Height = 503;
constexpr int SeriesCount = 22;
constexpr int PointCount = 86400;

// Built on the first call and kept for the program's life. One generator seed runs on across all
// series, so the data is the same on every run. X spreads the 86,400 samples over columns 0..849,
// about 102 samples per column. Y is value times 502; value stays within 0.125..0.875, so y stays
// within about 62..439.
const std::vector<std::vector<TPoint>>& Series()
{
    static const std::vector<std::vector<TPoint>> series = [] {
        std::vector<std::vector<TPoint>> all(SeriesCount);
        unsigned seed = 12345;
        for (int s = 0; s < SeriesCount; ++s) {
            std::vector<TPoint>& points = all[static_cast<std::size_t>(s)];
            points.reserve(PointCount);
            for (int i = 0; i < PointCount; ++i) {
                seed = seed * 1103515245u + 12345u;
                const double noise = ((seed >> 16) & 0xFF) / 255.0 - 0.5;
                const double value = 0.5 + 0.35 * std::sin(i / 4000.0 + s) + 0.05 * noise;
                points.emplace_back(
                    static_cast<int>(static_cast<long long>(i) * (Width - 1) / (PointCount - 1)),
                    static_cast<int>(value * (Height - 1)));
            }
        }
        return all;
    }();
    return series;
}

// Each channel is a multiple of s masked to 0..255; for example, s = 3 gives (159, 35, 197).
TColor SeriesColor(int s)
{
    return RGB((s * 53) & 0xFF, (s * 97) & 0xFF, (s * 151) & 0xFF);
}

void BM_RirCanvasMoveToLineTo(benchmark::State& state)
{
    const auto& series = Series();
    TRirCanvas3D canvas;
    canvas.InitWindow(nullptr, nullptr, clWhite, false, TRect(0, 0, Width, Height));
    // The white fill inside the loop makes every pass start from the same buffer.
    for (auto _ : state) {
        canvas.Brush->SetColor(clWhite);
        canvas.FillRect(TRect(0, 0, Width, Height));
        for (int s = 0; s < SeriesCount; ++s) {
            const std::vector<TPoint>& points = series[static_cast<std::size_t>(s)];
            canvas.Pen->SetColor(SeriesColor(s));
            // One LineTo call per segment, so 86,399 calls per series.
            canvas.MoveTo(points[0].X, points[0].Y);
            for (std::size_t i = 1; i < points.size(); ++i)
                canvas.LineTo(points[i].X, points[i].Y);
        }
        // The flush is inside the timed loop, so whatever the handle still holds is counted in
        // each iteration.
        canvas.GetHandle()->Flush();
        benchmark::DoNotOptimize(canvas.Bitmap());
    }
    // 22 × 86,400 = 1,900,800 points per iteration.
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
}
BENCHMARK(BM_RirCanvasMoveToLineTo)->Unit(benchmark::kMillisecond);

void BM_QPainterDrawPolyline(benchmark::State& state)
{
    const auto& series = Series();
    // The conversion to QPoint is done before the loop, so only the drawing is timed.
    std::vector<std::vector<QPoint>> qseries(series.size());
    for (std::size_t s = 0; s < series.size(); ++s)
        for (const TPoint& p : series[s])
            qseries[s].emplace_back(p.X, p.Y);
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, Width, Height, Qt::white);
        for (int s = 0; s < SeriesCount; ++s) {
            const TColor c = SeriesColor(s);
            // A pen width of 0 is Qt's cosmetic one-pixel pen.
            painter.setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), 0));
            const std::vector<QPoint>& points = qseries[static_cast<std::size_t>(s)];
            painter.drawPolyline(points.data(), static_cast<int>(points.size()));
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
}
// Like the canvas benchmark, this one is timed without UseRealTime.
BENCHMARK(BM_QPainterDrawPolyline)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
