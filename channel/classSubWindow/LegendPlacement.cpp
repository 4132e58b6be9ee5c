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

// The label steps the plot must hold for three time labels at any recording length. The step
// search takes the smallest round step whose labels keep their size and separation apart, and a
// round step is at most twice the one below it, which was too close: an axis of N steps' room
// takes a step that spans it more than N / 2 times. Any stretch of more than three steps holds
// three labels; one that begins with a label, as the elapsed time does at 00:00:00, holds them
// past two. The labels at the ends stand half over the axis' ends: on the left over the value
// axis' labels, on the right in the legend's margin, or under the plot in the control margin.
constexpr double StepsFromLabelledStart = 4;
constexpr double StepsFromAnyStart = 6;
// A window sliding over the recording begins anywhere: it needs steps for three labels of the
// largest round step within a third of it.
constexpr double LabelsInTimeWindow = 3;

// Under the plot the legend takes at most this share of the chart's height.
constexpr int LegendShareOfHeight = 4;

// Narrower than this the chart is hidden or being built: nothing to lay out.
constexpr int SmallestLaidOutChart = 40;

// The room beyond its need that takes a legend back beside the plot when values alone changed.
constexpr const char* ReturnMarginText = "000";

} // namespace

void TmdiSubWindow::graDataGraphResize(TObject*)
{
    PlaceLegend();
}

void TmdiSubWindow::PlaceLegend(bool valuesOnly)
{
    TChart* chart = graDataGraph;
    TChartLegend* legend = chart ? chart->Legend() : nullptr;
    const bool wasUnder = legend && legend->HasControlAlignment();
    // A chart not laid out yet is decided on once it is.
    PlacedLegendKey = TLegendLayoutKey();
    if (!legend || !chart->Canvas || chart->Width() < SmallestLaidOutChart
        || chart->Height() < SmallestLaidOutChart)
        return;
    // The chart laid out beside the legend, as it stores it, on a picture of the control's size:
    // the legend's width there depends on its texts and the axes' on their labels. A picture is
    // laid out without the control's own placement, so the answer is the same whichever placement
    // the legend has now; and it is measured from the first entry, as a legend that is not
    // scrolled shows it, not from the entry that a scroll under the plot left first.
    const int firstValue = legend->FirstValue();
    legend->SetFirstValue(0);
    TBitmap probe;
    probe.SetSize(chart->Width(), chart->Height());
    chart->Draw(probe.Canvas(), TRect(0, 0, probe.Width(), probe.Height()));
    const int plot = chart->ChartRect.Right - chart->ChartRect.Left;
    legend->SetFirstValue(firstValue);
    // The legend's clicks and scroll bar go by the last layout: the control's own comes next.
    chart->Invalidate();
    PlacedLegendKey = LegendLayoutKey();

    TChartAxis* time = chart->BottomAxis();
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignFont(time->LabelsFont());
    const int label = canvas->TextWidth("00:00:00");
    double room = PlacedLegendKey.Steps * TimeLabelPitch();
    if (valuesOnly && wasUnder) {
        // A value that hovers about a limit of its digits (a bath held at 100 °C) widens and
        // narrows the legend's texts and the value axes' labels at every crossing: once under the
        // plot, the legend goes back beside it for the values only when the room has clearly come
        // back, by a few digits more than it needs.
        canvas->AssignFont(legend->Font());
        room += canvas->TextWidth(ReturnMarginText);
    }
    const bool beside = legend->Alignment() == laTop || legend->Alignment() == laBottom || plot >= room;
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

void TmdiSubWindow::PlaceLegendIfLayoutChanged()
{
    // Measuring the layout takes a drawing of the chart; the texts and labels it depends on are
    // measured alone, and only a change in them asks for it. The value axes' labels widen as the
    // recording's values spread, and the legend's entries take their values with the first point:
    // a window narrowed before it was laid out without them.
    const TLegendLayoutKey key = LegendLayoutKey();
    if (key == PlacedLegendKey)
        return;
    // The chart's size, the time labels' room and the steps they need as before: only the
    // recorded values changed the texts and labels.
    const int* placed = PlacedLegendKey.Sizes;
    PlaceLegend(key.Steps == PlacedLegendKey.Steps && std::equal(key.Sizes, key.Sizes + 3, placed));
}

int TmdiSubWindow::TimeLabelPitch() const
{
    TChartAxis* time = graDataGraph->BottomAxis();
    TCanvas3D* canvas = graDataGraph->Canvas;
    canvas->AssignFont(time->LabelsFont());
    const int label = canvas->TextWidth("00:00:00");
    return label + RirRoundPixel(time->LabelsSeparation() * 0.01 * label);
}

TmdiSubWindow::TLegendLayoutKey TmdiSubWindow::LegendLayoutKey() const
{
    TLegendLayoutKey key;
    TChart* chart = graDataGraph;
    TChartLegend* legend = chart ? chart->Legend() : nullptr;
    if (!legend || !chart->Canvas)
        return key;
    int* size = key.Sizes;
    *size++ = chart->Width();
    *size++ = chart->Height();
    *size++ = TimeLabelPitch();
    // The widest entry and their number, the entries' texts made as a drawing makes them, in order.
    TCanvas3D* canvas = chart->Canvas;
    canvas->AssignFont(legend->Font());
    int entries = 0;
    int widest = 0;
    for (int i = 0; i < chart->SeriesCount(); ++i) {
        TChartSeries* series = chart->GetSeries(i);
        if (series->ShowInLegend() && (series->Active() || legend->CheckBoxes()))
            widest = std::max(widest, canvas->TextWidth(chart->FormattedLegend(entries++)));
    }
    *size++ = widest;
    *size++ = entries;
    // The value axes' labels at the ends of the range they will show.
    for (TChartAxis* axis : {chart->LeftAxis(), chart->RightAxis()}) {
        double lowest = axis->Minimum();
        double highest = axis->Maximum();
        axis->CalcMinMax(lowest, highest);
        *size++ = axis->Visible() ? axis->LabelWidth(lowest) : -1;
        *size++ = axis->Visible() ? axis->LabelWidth(highest) : -1;
    }
    key.Steps = TimeLabelStepsNeeded(chkTimeWindow && chkTimeWindow->Checked());
    return key;
}

void TmdiSubWindow::PlaceLegendIfLabelRoomChanged(double stepsBefore)
{
    // Some time windows need more room for three time labels than others.
    if (TimeLabelStepsNeeded(chkTimeWindow->Checked()) != stepsBefore)
        PlaceLegend();
}

double TmdiSubWindow::TimeLabelStepsNeeded(bool timeWindow) const
{
    const double steps = TimeAxisAbsolute ? StepsFromAnyStart : StepsFromLabelledStart;
    if (!timeWindow || !(TimeWindow > 0))
        return steps;
    // A hair over the third lets a step of exactly a third count, as 10 minutes of 30.
    const double third = TimeWindow / LabelsInTimeWindow * (1 + 1e-9);
    double step = DateTimeStep[dtOneSecond];
    for (double next = TChartAxis::NextTimeLabelStep(step); next <= third;
         next = TChartAxis::NextTimeLabelStep(step))
        step = next;
    return std::max(steps, TimeWindow / step);
}
