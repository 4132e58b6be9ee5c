// The main window's chart view commands on the active channel window's data chart: fitting the left
// and right value axes to the curves, the overview, keeping the zoom limits, and the control panel's
// F2 toggle.

#include "shell/classMainWindow.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/DateUtils.h"

#include <algorithm>
#include <cmath>

namespace {

// Series a fit considers in a recording window (the device values) and when nothing else is known.
constexpr int DefaultFitSeries = DeviceSeriesCount;
// The series a right fit starts from when no right-axis series is active.
constexpr int DefaultRightSeries = 14;
// Ranges the axes take when the fitted curves lie at exactly 0.
constexpr double LeftDefaultMin = -61;
constexpr double LeftDefaultMax = 41;
constexpr double RightDefaultMin = -110;
constexpr double RightDefaultMax = 1000;
constexpr double FitMargin = 0.05;
constexpr int ImageControlPanelHidden = 40;

// Halves go to the even neighbour, as everywhere in the program.
double RoundToTenth(double value)
{
    return std::nearbyint(value / 0.1) * 0.1;
}

// Sets both limits of an axis: maximum first; when the axis refuses a maximum below its present
// minimum, the minimum goes first.
void SetAxisRange(TChartAxis* axis, double minimum, double maximum)
{
    try {
        axis->SetMaximum(maximum);
        axis->SetMinimum(minimum);
    } catch (const AxisException&) {
        axis->SetMinimum(minimum);
        axis->SetMaximum(maximum);
    }
}

// Raises EConvertError for a value that is no date and time.
double CheckedDateTime(double value)
{
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    return value;
}

// How many series, from 0 on, a fit considers. A view window considers its own columns: those of
// its ".csv" file, or of the ".xlu" import that filled it. The import's column count lives on in the
// main window after a later ".csv" file, so it must not decide for one.
int FitSeriesCount(const TmdiSubWindow* window, int importColumnCount)
{
    if (!window->ViewWindow)
        return DefaultFitSeries;
    if (window->FileLoaded)
        return importColumnCount != 0 ? std::clamp(importColumnCount - 1, 0, ValueSeriesCount)
                                      : DefaultFitSeries;
    return std::clamp(window->SeriesInUse, 0, ValueSeriesCount);
}

enum class TFitSide { Left, Right };

// Fits one value axis to the active series on it among the first `count`. Nothing changes when the
// chart has no active series or the first such series has no points.
void FitValueAxis(TmdiSubWindow* window, TFitSide side, int count)
{
    TChart* chart = window->graDataGraph;
    if (chart->CountActiveSeries() == 0)
        return;
    const TVertAxis axisKind = side == TFitSide::Left ? aLeftAxis : aRightAxis;
    auto onAxis = [&](int i) {
        const TFastLineSeries* series = window->ValueSeries[i];
        return series->Active() && series->VertAxis() == axisKind;
    };
    int first = side == TFitSide::Left ? 0 : DefaultRightSeries;
    for (int i = 0; i < count; ++i)
        if (onAxis(i)) {
            first = i;
            break;
        }
    TFastLineSeries* firstSeries = window->ValueSeries[first];
    if (firstSeries->Count() == 0)
        return;
    double maximum = firstSeries->YValues()->GetMaxValue();
    double minimum = firstSeries->YValues()->GetMinValue();
    for (int i = 0; i < count; ++i) {
        if (!onAxis(i))
            continue;
        TChartValueList* values = window->ValueSeries[i]->YValues();
        maximum = std::max(maximum, values->GetMaxValue());
        minimum = std::min(minimum, values->GetMinValue());
    }

    TChartAxis* axis = side == TFitSide::Left ? chart->LeftAxis() : chart->RightAxis();
    if (side == TFitSide::Left) {
        const double margin = RoundToTenth((maximum - minimum) * FitMargin);
        maximum += margin;
        minimum -= margin;
    } else {
        // The right axis carries power, speed and pressure: whole numbers.
        const double margin = std::nearbyint((maximum - minimum) * FitMargin);
        maximum = std::nearbyint(maximum + margin);
        minimum = std::nearbyint(minimum - margin);
    }
    if (maximum != minimum)
        SetAxisRange(axis, minimum, maximum);
    // Curves at exactly 0 give no range of their own: the axis' default range then.
    if (maximum == 0) {
        if (side == TFitSide::Left)
            SetAxisRange(axis, LeftDefaultMin, LeftDefaultMax);
        else
            SetAxisRange(axis, RightDefaultMin, RightDefaultMax);
    }
}

} // namespace

void TfrmMainWindow::cmdSeriesShowLeftClick(TObject*)
{
    try {
        if (TmdiSubWindow* window = MDIChildCount() > 0 ? ChannelWindow(ActiveChannel()) : nullptr)
            FitValueAxis(window, TFitSide::Left, FitSeriesCount(window, ImportColumnCount));
    } catch (...) {
        // A view command that cannot complete leaves the axes as far as it got.
    }
}

void TfrmMainWindow::cmdSeriesShowRightClick(TObject*)
{
    try {
        if (TmdiSubWindow* window = MDIChildCount() > 0 ? ChannelWindow(ActiveChannel()) : nullptr)
            FitValueAxis(window, TFitSide::Right, FitSeriesCount(window, ImportColumnCount));
    } catch (...) {
    }
}

void TfrmMainWindow::cmdTotalFocusClick(TObject*)
{
    try {
        TmdiSubWindow* window = MDIChildCount() > 0 ? ChannelWindow(ActiveChannel()) : nullptr;
        if (!window)
            return;
        TChart* chart = window->graDataGraph;
        if (!window->ViewWindow) {
            SetAxisRange(chart->RightAxis(), RightDefaultMin, RightDefaultMax);
        } else {
            const double* full = window->FullViewLimits;
            double timeMax = full[0];
            double timeMin = full[1];
            // An imported recording counts seconds, not dates.
            if (!window->FileLoaded) {
                timeMax = CheckedDateTime(timeMax);
                timeMin = CheckedDateTime(timeMin);
            }
            SetAxisRange(chart->BottomAxis(), timeMin, timeMax);
            SetAxisRange(chart->RightAxis(), full[5], full[4]);
        }
        FitValueAxis(window, TFitSide::Left, FitSeriesCount(window, ImportColumnCount));
    } catch (...) {
    }
}

void TfrmMainWindow::cmdSaveZoomClick(TObject*)
{
    try {
        TmdiSubWindow* window = MDIChildCount() > 0 ? ChannelWindow(ActiveChannel()) : nullptr;
        if (!window)
            return;
        TChart* chart = window->graDataGraph;
        const TChartAxis* axes[] = {chart->BottomAxis(), chart->LeftAxis(), chart->RightAxis()};
        for (int i = 0; i < 3; ++i) {
            window->SavedAxisLimits[2 * i] = axes[i]->Maximum();
            window->SavedAxisLimits[2 * i + 1] = axes[i]->Minimum();
        }
    } catch (...) {
    }
}

void TfrmMainWindow::mnuTotalFocusClick(TObject* Sender)
{
    cmdTotalFocusClick(Sender);
}

void TfrmMainWindow::mnuSeriesShowLeftClick(TObject* Sender)
{
    cmdSeriesShowLeftClick(Sender);
}

void TfrmMainWindow::mnuSeriesShowRightClick(TObject* Sender)
{
    cmdSeriesShowRightClick(Sender);
}

void TfrmMainWindow::mnuSaveZoomClick(TObject* Sender)
{
    cmdSaveZoomClick(Sender);
}

void TfrmMainWindow::mnuControlPanelClick(TObject*)
{
    TForm* panel = RegisteredPanelForm;
    if (!panel)
        return;
    panel->SetVisible(!panel->Visible());
    if (panel->Visible()) {
        mnuControlPanel->SetImageIndex(-1);
        panel->BringToFront();
    } else {
        mnuControlPanel->SetImageIndex(ImageControlPanelHidden);
    }
}
