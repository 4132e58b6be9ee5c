// Redrawing a data chart as the channel window has it (axes, legend, grid bands) with 22 fast line
// series of 1,000 points (a recording that has just started) and of 86,400 points (a day at one point
// per second) at 850 x 503, side by side with the same data in a QCustomPlot 2.1 plot of the same
// size, antialiased (its default) and aliased. Goals: at most 1.0x the plot at 1,000 points, at most
// 0.6x at 86,400. The chart's fixed cost (axes, labels, legend, grid bands, no points) is measured on
// its own. Also: adding one point per series with AutoRepaint off, at several series lengths (the
// cost must not grow with the length). The channel window's chart is also drawn as its control paints
// it, with a legend that changes at every drawing and with one that stays.

#include "bench/BenchDataChart.h"
#include "chart/engine/RirCanvas3D.h"
#include "chart/engine/RirHtml.h"
#include "chart/engine/RirProCo.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/system/Threads.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
using namespace bench_data_chart;

// The data chart of a channel window: 2-D, a legend, and grid bands on the left axis.
struct DataChart {
    explicit DataChart(int Points = PointCount, int BandTransparency = 35)
    {
        form = std::make_unique<TComponent>(nullptr);
        chart = MakeDataChart(form.get(), Points, BandTransparency, &lines);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(Width, Height);
    }
    void Draw() { chart->Draw(bitmap.Canvas(), TRect(0, 0, Width, Height)); }

    std::unique_ptr<TComponent> form;
    TChart* chart = nullptr;
    std::vector<TFastLineSeries*> lines;
    TBitmap bitmap;
};

// Arguments: points per series, transparency of the grid bands (35 in the channel window; 0 leaves
// out the blending, to tell its share).
void BM_ChartRedraw(benchmark::State& state)
{
    DataChart data(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    data.Draw();
    for (auto _ : state) {
        data.Draw();
        benchmark::DoNotOptimize(data.bitmap.ScanLine(0));
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * state.range(0));
}
BENCHMARK(BM_ChartRedraw)
    ->Args({1000, 35})
    ->Args({PointCount, 35})
    ->Args({PointCount, 0})
    ->Args({2, 35})
    ->Args({2, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The chart's fixed cost: the series are emptied after the axes took the day's range, so that axes,
// labels, legend (with every series' entry) and grid bands are drawn as with the day, but no point.
void BM_ChartRedrawWithoutPoints(benchmark::State& state)
{
    RedrawChartOnly<DataChart>(state, [](DataChart& data) {
        data.Draw();
        for (TChartAxis* axis : {data.chart->BottomAxis(), data.chart->LeftAxis()})
            axis->SetMinMax(axis->Minimum(), axis->Maximum());
        for (TFastLineSeries* line : data.lines)
            line->Clear();
    });
}
BENCHMARK(BM_ChartRedrawWithoutPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The data chart as a recording channel window sets it up: a legend with check boxes in a fixed-pitch
// font, a title and a value column that changes every second, its scroll bar, a gradient back wall
// and grid bands in the window's colours, hh:nn:ss labels on the bottom axis.
struct ChannelChart : DataChart {
    ChannelChart()
        : DataChart(PointCount, 0)
    {
        static const bool started = [] {
            InitializeRirLegendScrollBar();
            return true;
        }();
        (void)started;
        chart->Gradient()->SetEndColor(static_cast<TColor>(12632256));
        chart->Gradient()->SetVisible(true);
        TChartAxis* bottom = chart->BottomAxis();
        bottom->SetDateTimeFormat("hh:nn:ss");
        bottom->SetLabelStyle(talValue);
        bottom->SetLabelsSeparation(50);
        TChartLegend* legend = chart->Legend();
        legend->SetCheckBoxes(true);
        legend->Font()->SetHeight(-13);
        legend->Font()->SetName("Courier");
        legend->Title()->SetCaption("Value series");
        // Opaque bands, as the window has them.
        for (int i = 0; i < chart->Tools()->Count(); ++i)
            if (auto* bands = dynamic_cast<TGridBandTool*>(chart->Tools()->Get(i))) {
                bands->Band1()->SetColor(clWhite);
                bands->Band2()->SetColor(static_cast<TColor>(15987699));
            }
        auto* bar = new TLegendScrollBar(form.get());
        bar->DrawStyle = dsAlways;
        bar->SetSize(12);
        bar->SetParentChart(chart);
        // The window's legend text: "title: value" with the value ending in a fixed column, then
        // blanks; each redraw shows new values.
        chart->OnGetLegendText = [this](TCustomAxisPanel*, TLegendStyle, int Index, AnsiString& Text) {
            const int insertAt = Text.Length() + 2;
            AnsiString text = Text + ": " + FloatToStrF(20.0 + Index + tick * 0.01, ffFixed, 15, 2);
            while (text.Length() < 21)
                text.Insert(" ", insertAt);
            Text = text + AnsiString(std::string(14, ' '));
        };
    }
    void Draw()
    {
        ++tick;
        DataChart::Draw();
    }
    int tick = 0;
};

// The fixed cost of the channel window's chart while it records.
void BM_ChannelChartRedrawWithoutPoints(benchmark::State& state)
{
    RedrawChartOnly<ChannelChart>(state, [](ChannelChart& data) {
        data.Draw();
        for (TChartAxis* axis : {data.chart->BottomAxis(), data.chart->LeftAxis()})
            axis->SetMinMax(axis->Minimum(), axis->Maximum());
        for (TFastLineSeries* line : data.lines)
            line->Clear();
    });
}
BENCHMARK(BM_ChannelChartRedrawWithoutPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, drawn as the window's control paints it: on the control's own back buffer, with the
// legend's values new at every drawing (argument 0) or the same (1, a device whose values stand
// still), when the legend is put back from the drawing before.
void BM_ChannelChartOnItsControl(benchmark::State& state)
{
    ChannelChart data;
    data.Draw();
    for (TChartAxis* axis : {data.chart->BottomAxis(), data.chart->LeftAxis()})
        axis->SetMinMax(axis->Minimum(), axis->Maximum());
    for (TFastLineSeries* line : data.lines)
        line->Clear();
    const bool sameValues = state.range(0) != 0;
    data.chart->Draw();
    for (auto _ : state) {
        if (!sameValues)
            ++data.tick;
        data.chart->Draw();
    }
}
BENCHMARK(BM_ChannelChartOnItsControl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same data, size, axes and legend in QCustomPlot; with its default antialiased lines, and
// with antialiasing off as the chart draws. Argument: points per series.
void QCustomPlotReplot(benchmark::State& state, bool Antialiased)
{
    StartChartUnits();
    const int points = static_cast<int>(state.range(0));
    QCustomPlot plot;
    plot.setGeometry(0, 0, Width, Height);
    // A widget that is never shown gets no resize event of its own, and the plot would keep the
    // viewport and paint buffers of its default size.
    QResizeEvent resize(plot.size(), QSize());
    QCoreApplication::sendEvent(&plot, &resize);
    if (plot.viewport() != QRect(0, 0, Width, Height))
        state.SkipWithError("the plot did not take the chart's size");
    plot.legend->setVisible(true);
    plot.xAxis->setTicker(QSharedPointer<QCPAxisTickerDateTime>(new QCPAxisTickerDateTime));
    if (!Antialiased)
        plot.setNotAntialiasedElements(QCP::aeAll);
    const DayData& d = Data();
    QVector<double> keys(points);
    for (int i = 0; i < points; ++i)
        keys[i] = 1704067200.0 + d.Seconds[static_cast<std::size_t>(i)];
    for (int s = 0; s < SeriesCount; ++s) {
        QCPGraph* graph = plot.addGraph();
        graph->setName(QString("Channel %1").arg(s + 1));
        graph->setPen(QPen(QColor::fromHsv((s * 37) % 360, 200, 200)));
        const std::vector<double>& v = d.Values[static_cast<std::size_t>(s)];
        graph->setData(keys, QVector<double>(v.begin(), v.begin() + points), true);
    }
    plot.rescaleAxes();
    plot.replot();
    for (auto _ : state) {
        plot.replot(QCustomPlot::rpImmediateRefresh);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * points);
}
void BM_QCustomPlotReplot(benchmark::State& state)
{
    QCustomPlotReplot(state, true);
}
void BM_QCustomPlotReplotAliased(benchmark::State& state)
{
    QCustomPlotReplot(state, false);
}
BENCHMARK(BM_QCustomPlotReplot)->Arg(1000)->Arg(PointCount)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QCustomPlotReplotAliased)
    ->Arg(1000)
    ->Arg(PointCount)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One point per series, as an update tick adds them, with AutoRepaint off: the segment is drawn
// at once and nothing else happens, whatever the series already holds.
void BM_AppendPointAutoRepaintOff(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    DataChart data(points);
    data.Draw();
    for (TFastLineSeries* line : data.lines)
        line->AutoRepaint = false;
    const DayData& d = Data();
    int i = points;
    for (auto _ : state) {
        const double x = DayStart + i / 86400.0;
        const std::size_t k = static_cast<std::size_t>(i % PointCount);
        for (int s = 0; s < SeriesCount; ++s)
            data.lines[static_cast<std::size_t>(s)]->AddXY(x, d.Values[static_cast<std::size_t>(s)][k]);
        ++i;
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount);
    state.SetComplexityN(points);
}
BENCHMARK(BM_AppendPointAutoRepaintOff)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(86400)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);
} // namespace

BENCHMARK_MAIN();
