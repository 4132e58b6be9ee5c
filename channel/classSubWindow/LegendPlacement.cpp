// Where the data chart's legend stands in the window: beside the plot, as the chart has it, unless
// the window is so narrow that the plot beside it has no room for three time labels; then under
// the plot. Only the drawings on the window's own chart move it: the chart keeps the legend's own
// alignment for everything that is saved, printed or exported.

#include "channel/classSubWindow.h"

#include "chart/engine/Chart.h"
#include "chart/series/RirLegendScrollBar.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace {

// Label steps the plot must hold for three time labels at any recording length: the step search
// takes the next round step when the labels would crowd, and each round step is at most twice
// the one below it, so an axis of three and a half steps' room keeps two steps at least.
constexpr int NeededLabelStepsTwice = 7;

// Under the plot the legend takes at most this share of the chart's height.
constexpr int LegendShareOfHeight = 4;

// Narrower than this the chart is hidden or being built: nothing to lay out.
constexpr int SmallestLaidOutChart = 40;

} // namespace

void TmdiSubWindow::graDataGraphResize(TObject*)
{
    PlaceLegend();
}

void TmdiSubWindow::PlaceLegend()
{
    TChart* chart = graDataGraph;
    TChartLegend* legend = chart ? chart->Legend() : nullptr;
    if (!legend || !chart->Canvas || chart->Width() < SmallestLaidOutChart
        || chart->Height() < SmallestLaidOutChart)
        return;
    // The chart laid out as it stores it, on a picture of the control's size: the legend's width
    // beside the plot depends on its texts and the axes' on their labels.
    TBitmap probe;
    probe.SetSize(chart->Width(), chart->Height());
    chart->Draw(probe.Canvas(), TRect(0, 0, probe.Width(), probe.Height()));
    const int plot = chart->ChartRect.Right - chart->ChartRect.Left;
    // The legend's clicks and scroll bar go by the last layout: the control's own comes next.
    chart->Invalidate();

    TChartAxis* time = chart->BottomAxis();
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignFont(time->LabelsFont());
    const int label = canvas->TextWidth("00:00:00");
    const int step = label + RirRoundPixel(time->LabelsSeparation() * 0.01 * label);
    const bool beside = legend->Alignment() == laTop || legend->Alignment() == laBottom
        || 2 * plot >= NeededLabelStepsTwice * step;
    if (beside) {
        legend->ClearControlAlignment();
        chart->SetControlMargins(TRect(0, 0, 0, 0));
        return;
    }
    // Beside the plot the legend's margin holds the half of the last time label that passes the
    // axis' end; under it the plot keeps that room at its right instead.
    chart->SetControlMargins(TRect(0, 0, (label + 1) / 2, 0));
    // A quarter of the chart's height at most, its scroll bar under it included, or a legend of
    // many series leaves no plot: the bar reaches the rows left out.
    canvas->AssignFont(legend->Font());
    const int row = std::max(1, canvas->GetFontHeight() + legend->VertSpacing());
    const int title = legend->TitleShown ? legend->Title()->GetHeight() + 2 : 0;
    const int bar = ChartTool1 && ChartTool1->Active() ? ChartTool1->Size() + 1 : 0;
    legend->SetControlAlignment(
        laBottom, std::max(1, (chart->Height() / LegendShareOfHeight - title - bar - 2) / row));
}
