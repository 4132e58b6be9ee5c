// The chart options page: axis limits, the automatic time axis and its sliding window, axis titles,
// the title and colour of one value series at a time, the background gradient; and the fit of the
// left axis to the plotted data that the update tick runs while the Y fit is ticked.

#include "channel/classSubWindow.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow/AxisRange.h"
#include "channel/classSubWindow/Texts.h"
#include "chart/series/Series.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ColorBox.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Mask.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>

namespace {

constexpr int TextTemperatureAxis = 88;
constexpr int TextTimeAxis = 89;
constexpr int TextIncrementAxis = 121;
constexpr int TextInputMaskError = 124;
constexpr int TextTimeAxisLoaded = 133;
constexpr int TextWarningCaption = 265;
constexpr int TextTimeWindowRange = 321;

constexpr int TimeWindowMinMinutes = 10;
constexpr int TimeWindowMaxMinutes = 720;

// Left-axis range of a recording whose values are all 0: the form's defaults.
constexpr double FlatZeroMinimum = -61;
constexpr double FlatZeroMaximum = 41;

const char* const TimeEditMask = "99.99.9999 99:99:99;1;";
const char* const TimeEditFormat = "dd.mm.yyyy hh:nn:ss";

// The run-time library's rounding to a power of ten: the value in units of 10^digit, rounded half
// to even, times that unit.
double RoundTo(double value, int digit)
{
    const double unit = std::pow(10.0, digit);
    return std::nearbyint(value / unit) * unit;
}

AnsiString Rounded2(double value)
{
    return FloatToStrF(value, ffFixed, 15, 2);
}

} // namespace

void TmdiSubWindow::EnableGraphRefresh()
{
    cmdGraphRefresh->SetEnabled(true);
}

void TmdiSubWindow::tabDataOptionsShow(TObject*)
{
    if (!tabDataOptions->TabVisible() || tabDataControl->ActivePage() != tabDataOptions)
        return;
    // The system settings may have changed the formats since the program set them.
    FixProgramFormats();
    // The page keeps its size; in a small window it scrolls.
    ArrangePages();
    FitPagesToWindow();
    if (Mode == cwmView)
        OfferSegmentLabels();
    TChart* chart = graDataGraph;
    TChartAxis* time = chart->BottomAxis();
    auto* timeMin = dynamic_cast<TMaskEdit*>(edTimeMin);
    auto* timeMax = dynamic_cast<TMaskEdit*>(edTimeMax);
    if (FileLoaded) {
        for (TMaskEdit* edit : {timeMin, timeMax})
            if (edit)
                edit->SetEditMask(AnsiString());
        edTimeMin->SetText(AnsiString(static_cast<long long>(std::trunc(time->Minimum()))));
        edTimeMax->SetText(AnsiString(static_cast<long long>(std::trunc(time->Maximum()))));
    } else {
        for (TMaskEdit* edit : {timeMin, timeMax})
            if (edit)
                edit->SetEditMask(TimeEditMask);
        edTimeMin->SetText(FormatDateTime(TimeEditFormat, time->Minimum()));
        edTimeMax->SetText(FormatDateTime(TimeEditFormat, time->Maximum()));
    }
    edTempMin->SetText(Rounded2(chart->LeftAxis()->Minimum()));
    edTempMax->SetText(Rounded2(chart->LeftAxis()->Maximum()));
    edPowerMin->SetText(Rounded2(chart->RightAxis()->Minimum()));
    edPowerMax->SetText(Rounded2(chart->RightAxis()->Maximum()));
    EnableGraphRefresh();
}

void TmdiSubWindow::tabDataGraphShow(TObject*)
{
    if (!tabDataGraph->TabVisible() || tabDataControl->ActivePage() != tabDataGraph)
        return;
    ArrangePages();
    FitPagesToWindow();
    tabDataGraph->Realign();
}

void TmdiSubWindow::SetTimeRangeFromEdits()
{
    TChartAxis* time = graDataGraph->BottomAxis();
    if (FileLoaded) {
        SetAxisRangeFrom(
            time, [&] { return StrToFloat(edTimeMin->Text()); },
            [&] { return StrToFloat(edTimeMax->Text()); });
    } else {
        SetAxisRangeFrom(
            time, [&] { return double(StrToDateTime(edTimeMin->Text())); },
            [&] { return double(StrToDateTime(edTimeMax->Text())); });
    }
}

void TmdiSubWindow::cmdGraphRefreshClick(TObject*)
{
    cmdGraphRefresh->SetEnabled(false);
    TChart* chart = graDataGraph;
    const double labelSteps = TimeLabelStepsNeeded(chkTimeWindow->Checked());
    SetTimeRangeFromEdits();
    SetAxisRangeFrom(
        chart->LeftAxis(), [&] { return StrToFloat(edTempMin->Text()); },
        [&] { return StrToFloat(edTempMax->Text()); });
    SetAxisRangeFrom(
        chart->RightAxis(), [&] { return StrToFloat(edPowerMin->Text()); },
        [&] { return StrToFloat(edPowerMax->Text()); });
    ApplyTimeWindowText();

    chart->LeftAxis()->Title()->SetCaption(edTempAxisLabel->Text());
    chart->RightAxis()->Title()->SetCaption(edPowerAxisLabel->Text());
    chart->BottomAxis()->Title()->SetCaption(edTimeAxisLabel->Text());

    if (ValueSeries[vsTIntern]->Count() > 0) {
        const int selected = cmbLineSeries->ItemIndex();
        if (selected >= 0 && selected < ValueSeriesCount) {
            TFastLineSeries* series = ValueSeries[selected];
            const TColor color = clbLineColor->Selected();
            if (series->Count() > 0)
                series->ColorRange(series->XValues(), 0, series->XValues()->Last(), color);
            series->SetSeriesColor(color);
        }
        const TChartAxis* axes[] = {chart->BottomAxis(), chart->LeftAxis(), chart->RightAxis()};
        for (int i = 0; i < 3; ++i) {
            SavedAxisLimits[2 * i] = axes[i]->Maximum();
            SavedAxisLimits[2 * i + 1] = axes[i]->Minimum();
        }
        RenameSelectedSeries();
    }
    // Placed after the limits are kept: the legend's layout draws the chart, which moves automatic
    // limits.
    PlaceLegendIfLabelRoomChanged(labelSteps);
}

void TmdiSubWindow::ApplyTimeWindowText()
{
    int minutes = 0;
    if (!TryStrToInt(edTimeWindow->Text().Trim(), minutes)) {
        Application->MessageBox(WindowText(TextInputMaskError), WindowText(TextWarningCaption), MB_OK);
        return;
    }
    if (minutes < TimeWindowMinMinutes || minutes > TimeWindowMaxMinutes) {
        Application->MessageBox(WindowText(TextTimeWindowRange), WindowText(TextWarningCaption), MB_OK);
        return;
    }
    TimeWindow = minutes * 60 / 86400.0;
}

void TmdiSubWindow::RenameSelectedSeries()
{
    // An edit with a length limit shows a longer title cut, and taking the cut text back would
    // shorten the title of a series the user never renamed.
    const AnsiString name = edLineName->Text().TrimRight();
    const int selected = cmbLineSeries->ItemIndex();
    if (name.IsEmpty() || selected < 0 || selected >= ValueSeriesCount)
        return;
    TFastLineSeries* series = ValueSeries[selected];
    const int shown = std::max(edLineName->MaxLength(), 0);
    const AnsiString title = series->Title();
    if (shown > 0 && name.Length() == std::min(title.Length(), shown) && title.SubString(1, shown) == name)
        return;
    series->SetTitle(name);
    if (selected < cmbLineSeries->Count())
        cmbLineSeries->Items()->SetStrings(selected, name);
    cmbLineSeries->Repaint();
    cmbLineSeries->SetItemIndex(selected);
}

void TmdiSubWindow::edLineNameKeyPress(TObject*, char& Key)
{
    if (Key == '\r' && !edLineName->Text().TrimRight().IsEmpty())
        RenameSelectedSeries();
}

void TmdiSubWindow::cmbLineSeriesChange(TObject*)
{
    const int selected = cmbLineSeries->ItemIndex();
    if (selected >= 0 && selected < ValueSeriesCount) {
        // The colour the series is drawn in: a series whose colour equals the one the chart handed
        // it keeps the automatic value, which the box would take for an unnamed colour and give
        // back on applying.
        clbLineColor->SetSelected(ValueSeries[selected]->GetSeriesColor());
        edLineName->SetText(ValueSeries[selected]->Title());
    }
    EnableGraphRefresh();
}

void TmdiSubWindow::edTimeWindowKeyPress(TObject*, char& Key)
{
    if (Key != '\r')
        return;
    const double labelSteps = TimeLabelStepsNeeded(chkTimeWindow->Checked());
    ApplyTimeWindowText();
    PlaceLegendIfLabelRoomChanged(labelSteps);
}

void TmdiSubWindow::chkAutomaticScaleClick(TObject*)
{
    const bool automatic = chkAutomaticScale->Checked();
    graDataGraph->BottomAxis()->SetAutomaticMaximum(automatic);
    edTimeMin->SetEnabled(!automatic);
    edTimeMax->SetEnabled(!automatic);
    edTimeWindow->SetEnabled(automatic);
    chkTimeWindow->SetEnabled(automatic);
    if (!automatic)
        chkAutomaticScaleY->SetChecked(false);
    chkAutomaticScaleY->SetEnabled(automatic);
    EnableGraphRefresh();
}

void TmdiSubWindow::btnBackTempAxisClick(TObject*)
{
    edTempAxisLabel->SetText(WindowText(TextTemperatureAxis));
    graDataGraph->LeftAxis()->Title()->SetCaption(edTempAxisLabel->Text());
}

void TmdiSubWindow::btnBackPowerAxisClick(TObject*)
{
    edPowerAxisLabel->SetText(WindowText(TextIncrementAxis));
    graDataGraph->RightAxis()->Title()->SetCaption(edPowerAxisLabel->Text());
}

void TmdiSubWindow::btnBackTimeAxisClick(TObject*)
{
    edTimeAxisLabel->SetText(WindowText(FileLoaded ? TextTimeAxisLoaded : TextTimeAxis));
    graDataGraph->BottomAxis()->Title()->SetCaption(edTimeAxisLabel->Text());
}

void TmdiSubWindow::chkGradientMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    // The press comes before the box toggles: a ticked box is being switched off.
    try {
        const bool gradient = !chkGradient->Checked();
        const TColor labels = gradient ? clWhite : clBtnFace;
        for (int channel = 1; channel <= ChannelCount; ++channel) {
            if (!ChannelHost->IsChannelUsed(channel))
                continue;
            TmdiSubWindow* window = ChannelWindow(channel);
            if (!window)
                continue;
            for (TLabel* label : {window->lblXCoord, window->lblY1Coord, window->lblY2Coord,
                     window->txtSeries, window->txtSelection})
                label->SetColor(labels);
            if (window != this)
                window->chkGradient->SetChecked(gradient);
            window->graDataGraph->Gradient()->SetVisible(gradient);
        }
        ChannelHost->SetWhiteBackground(gradient);
    } catch (...) {
        // A window half gone keeps whatever it had.
    }
}

void TmdiSubWindow::edTempMinChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edTempMaxChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edPowerMinChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edPowerMaxChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edTimeMinChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edTimeMaxChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::clbLineColorChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::chkTimeWindowClick(TObject*)
{
    // The time window takes effect with the next tick; some need more room for their labels.
    if (TimeLabelStepsNeeded(true) != TimeLabelStepsNeeded(false))
        PlaceLegend();
    EnableGraphRefresh();
}
void TmdiSubWindow::edTimeWindowChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edTempAxisLabelChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edPowerAxisLabelChange(TObject*)
{
    EnableGraphRefresh();
}
void TmdiSubWindow::edTimeAxisLabelChange(TObject*)
{
    EnableGraphRefresh();
}

void TmdiSubWindow::edLineNameChange(TObject*)
{
    // The name belongs to the window whose page is in use.
    if (TmdiSubWindow* window = ChannelWindow(ActiveChannel()))
        window->EnableGraphRefresh();
}

void TmdiSubWindow::RescaleValueAxes(int channel)
{
    TmdiSubWindow* window = ChannelWindow(channel);
    if (!window)
        return;
    try {
        // A view window scans the series it holds; the column count of whatever file was imported
        // last belongs to another window.
        int scanned = window->ProgrammerMode ? 23 : DeviceSeriesCount;
        if (window->ViewWindow)
            scanned = window->SeriesInUse;
        scanned = std::clamp(scanned, 0, static_cast<int>(ValueSeriesCount));

        TFastLineSeries* first = window->ValueSeries[vsTIntern];
        if (first->Count() == 0)
            return;
        double maximum = first->YValues()->GetMaxValue();
        double minimum = first->YValues()->GetMinValue();
        for (int i = 0; i < scanned; ++i) {
            TFastLineSeries* series = window->ValueSeries[i];
            // A series without points has no extent: it would otherwise pull the range to 0.
            if (series->VertAxis() != aLeftAxis || !series->Active() || series->Count() == 0)
                continue;
            maximum = std::max(maximum, series->YValues()->GetMaxValue());
            minimum = std::min(minimum, series->YValues()->GetMinValue());
        }
        const double margin = RoundTo((maximum - minimum) * 0.05, -1);
        maximum += margin;
        minimum -= margin;
        TChartAxis* left = window->graDataGraph->LeftAxis();
        if (maximum != minimum)
            SetAxisRange(left, minimum, maximum);
        else if (maximum == 0)
            SetAxisRange(left, FlatZeroMinimum, FlatZeroMaximum);
    } catch (...) {
        // The fit is a convenience: a chart that refuses it keeps its range.
    }
}
