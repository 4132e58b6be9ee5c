// Zoom and scrolling of the data chart, coupled with the window's scaling options, the guard that
// undoes a drag into a degenerate view, and the cursor read-out under the chart.

#include "channel/classSubWindow.h"

#include "channel/classSubWindow/AxisRange.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/series/Series.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

namespace {

// Series whose values the read-out converts the cursor through: the left axis' first series and
// the right axis' series of a recording.
constexpr int LeftReadoutSeries = 0;
constexpr int RightReadoutSeries = 14;

// A press keeps the view's limits only when the left axis spans more than this; the guard restores
// them when the view spans this little or less.
constexpr double PressLeftSpan = 0.05;
constexpr double DegenerateLeftSpan = 0.005;

// Date-time limits hold whole seconds only to about ten microseconds: a span of exactly two
// seconds must not count as more.
constexpr double SpanTolerance = 1e-9;

bool Within(double value, const TChartAxis* axis)
{
    return value >= axis->Minimum() && value <= axis->Maximum();
}

} // namespace

double TmdiSubWindow::ZoomTimeUnit() const
{
    return FileLoaded ? 1.0 : 1.0 / 86400.0;
}

void TmdiSubWindow::graDataGraphZoom(TObject*)
{
    if (ZoomActive)
        return;
    ZoomActive = true;
    AutoScaleBeforeZoom = chkAutomaticScale->Checked();
    graDataGraph->BottomAxis()->SetAutomaticMaximum(false);
    chkAutomaticScale->SetChecked(false);
    edTimeMin->SetEnabled(true);
    edTimeMax->SetEnabled(true);
    chkTimeWindow->SetEnabled(false);
}

void TmdiSubWindow::graDataGraphUndoZoom(TObject*)
{
    TChart* chart = graDataGraph;
    TChartAxis* time = chart->BottomAxis();
    if (!ViewWindow) {
        ZoomActive = false;
        if (AutoScaleBeforeZoom) {
            time->SetAutomaticMaximum(true);
            chkAutomaticScale->SetChecked(true);
            edTimeMin->SetEnabled(false);
            edTimeMax->SetEnabled(false);
            chkTimeWindow->SetEnabled(true);
        } else {
            time->SetAutomaticMaximum(false);
            chkAutomaticScale->SetChecked(false);
            edTimeMin->SetEnabled(true);
            edTimeMax->SetEnabled(true);
            chkTimeWindow->SetEnabled(false);
            if (SavedAxisLimits[0] != SavedAxisLimits[1])
                SetAxisRange(time, SavedAxisLimits[1], SavedAxisLimits[0]);
        }
        SetAxisRange(chart->RightAxis(), SavedAxisLimits[5], SavedAxisLimits[4]);
        if (ProgrammerMode)
            RescaleValueAxes(Tag());
        else
            SetAxisRange(chart->LeftAxis(), SavedAxisLimits[3], SavedAxisLimits[2]);
    } else {
        SetAxisRange(time, SavedAxisLimits[1], SavedAxisLimits[0]);
        SetAxisRange(chart->RightAxis(), SavedAxisLimits[5], SavedAxisLimits[4]);
        SetAxisRange(chart->LeftAxis(), SavedAxisLimits[3], SavedAxisLimits[2]);
    }
    txtZoomWarning->Hide();
    chart->Repaint();
    Application->ProcessMessages();
}

void TmdiSubWindow::chkAutomaticScaleMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // The press comes before the click: the state the click is about to give the box.
    AutoScaleBeforeZoom = !chkAutomaticScale->Checked();
    if (graDataGraph->Zoomed)
        txtZoomWarning->Show();
}

void TmdiSubWindow::graDataGraphMouseDown(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft)
        return;
    const TChart* chart = graDataGraph;
    const TChartAxis* time = chart->BottomAxis();
    const TChartAxis* left = chart->LeftAxis();
    const TChartAxis* right = chart->RightAxis();
    const double timeSpan = time->Maximum() - time->Minimum();
    if (time->Maximum() == time->Minimum() || left->Maximum() - left->Minimum() <= PressLeftSpan
        || timeSpan <= 2 * ZoomTimeUnit() + SpanTolerance)
        return;
    const double limits[6] = {left->Maximum(), left->Minimum(), right->Maximum(), right->Minimum(),
        time->Maximum(), time->Minimum()};
    std::copy(std::begin(limits), std::end(limits), PressAxisLimits);
}

void TmdiSubWindow::graDataGraphMouseUp(TObject*, TMouseButton Button, TShiftState, int, int)
{
    if (Button != mbLeft)
        return;
    ZoomCheckPending = true;
    graDataGraph->OnBeforeDrawChart = TNotifyEvent(this, &TmdiSubWindow::graDataGraphBeforeDrawChart);
}

void TmdiSubWindow::graDataGraphBeforeDrawChart(TObject*)
{
    // Wanted only by the drawing after a click (above): without a handler before it, the chart
    // keeps more of its last drawing while it records.
    graDataGraph->OnBeforeDrawChart = nullptr;
    if (!ZoomCheckPending)
        return;
    ZoomCheckPending = false;
    TChart* chart = graDataGraph;
    TChartAxis* time = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();

    // The points of the first active series that the new view shows, counted against the time
    // axis itself: the series' own visible range is that of the drawing before the zoom.
    int n = 0;
    for (int i = 0; i < std::min(SeriesInUse, static_cast<int>(ValueSeriesCount)); ++i) {
        TFastLineSeries* series = ValueSeries[i];
        if (!series->Active())
            continue;
        int shown = 0;
        const TChartValueList* xs = series->XValues();
        for (int k = 0; k < series->Count(); ++k)
            if (Within(xs->GetValue(k), time))
                ++shown;
        n = shown - 1;
        break;
    }

    const double unit = ZoomTimeUnit();
    const bool degenerate = left->Maximum() - left->Minimum() <= DegenerateLeftSpan
        || time->Maximum() - time->Minimum() <= 2 * unit + SpanTolerance || time->Maximum() == time->Minimum()
        || n == 1 || n == 2;
    if (!degenerate || PressAxisLimits[4] == 0 || PressAxisLimits[5] == 0)
        return;
    SetAxisRange(time, PressAxisLimits[5], PressAxisLimits[4]);
    SetAxisRange(left, PressAxisLimits[1], PressAxisLimits[0]);
    SetAxisRange(chart->RightAxis(), PressAxisLimits[3], PressAxisLimits[2]);
    chart->SetAllowZoom(true);
}

void TmdiSubWindow::graDataGraphMouseMove(TObject* Sender, TShiftState, int X, int Y)
{
    auto* component = dynamic_cast<TComponent*>(Sender);
    const AnsiString className = Sender ? Sender->ClassName() : AnsiString("Invalid");
    if (className != "TChart" || !component || component->Tag() != ActiveChannel())
        return;
    // The position of this event, not of the pointer now: moves may wait in the queue.
    TChart* chart = graDataGraph;
    TFastLineSeries* leftSeries = ValueSeries[LeftReadoutSeries];
    TFastLineSeries* rightSeries = ValueSeries[RightReadoutSeries];
    const double x = leftSeries->XScreenToValue(X);
    const double y1 = leftSeries->YScreenToValue(Y);
    const double y2 = rightSeries->YScreenToValue(Y);

    auto showNone = [&] {
        lblXCoord->SetCaption("X: -");
        lblY1Coord->SetCaption("Y1: -");
        lblY2Coord->SetCaption("Y2: -");
    };
    if (LeftAxisLegendCount == 0 && RightAxisLegendCount == 0) {
        showNone();
        SpreadReadOutLabels(nullptr);
        return;
    }
    if (Within(y1, chart->LeftAxis()) && Within(x, chart->BottomAxis()) && Within(y2, chart->RightAxis())) {
        lblY1Coord->SetCaption(
            LeftAxisLegendCount != 0 ? "Y1: " + FloatToStrF(y1, ffFixed, 15, 2) : AnsiString("Y1: -"));
        lblY2Coord->SetCaption(
            RightAxisLegendCount != 0 ? "Y2: " + FloatToStrF(y2, ffFixed, 15, 2) : AnsiString("Y2: -"));
        lblXCoord->SetCaption(
            FileLoaded ? "X: " + FloatToStrF(x, ffFixed, 15, 0) : "X: " + FormatDateTime("hh:nn:ss", x));
    } else {
        showNone();
    }

    for (int i = 0; i < std::min(SeriesInUse, static_cast<int>(ValueSeriesCount)); ++i) {
        TFastLineSeries* series = ValueSeries[i];
        if (series->Active() && series->Clicked(X, Y) != -1) {
            txtSelection->SetCaption(series->Title());
            break;
        }
    }
    // The read-out's texts changed their widths.
    SpreadReadOutLabels(nullptr);
}

void TmdiSubWindow::graDataGraphMouseWheel(TObject*, TShiftState, int, TPoint, bool& Handled)
{
    Handled = true;
}

void TmdiSubWindow::graDataGraphMouseWheelDown(TObject*, TShiftState, TPoint, bool& Handled)
{
    Handled = true;
}

void TmdiSubWindow::graDataGraphMouseWheelUp(TObject*, TShiftState, TPoint, bool& Handled)
{
    Handled = true;
}
