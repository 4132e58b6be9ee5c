// The rows of an ".xlu" recording into the value series: the chart prepared for the column count,
// the time and value columns with their fix-ups, the progress bar and the time axis.

#include "shell/classFileReader.h"

#include "chart/engine/Chart.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader.h"
#include "shell/classFileReader/Import.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int TextUpdatingGraph = 172;
constexpr int TextReadingXlu = 173;
// The progress bar's end; a row steps it by 3, so 28,800 rows fill it once.
constexpr int ProgressEnd = 86400;
constexpr int ValuesPerMessageRound = 5000;
// Columns of the recordings that store their values shifted or scaled.
constexpr int OffsetColumn = 9;
constexpr double ColumnOffset = 100;
constexpr int ScaledColumn = 10;
constexpr double ColumnScale = 0.1;

// Which series a column count shows, hides and binds to which axis, over the axis choice of the
// dialog's lists (whose entries stay as they are).
struct TSeriesSwitch {
    int Count;
    std::vector<int> Off;
    std::vector<int> On;
    std::vector<int> Right;
    std::vector<int> Left;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> range;
    for (int i = first; i <= last; ++i)
        range.push_back(i);
    return range;
}

const std::vector<TSeriesSwitch>& SeriesSwitches()
{
    static const std::vector<TSeriesSwitch> switches = {
        {15, Range(14, 23), {}, {3, 7, 8, 9, 10, 14}, {13}},
        {16, Range(15, 23), {14}, {3, 7, 8, 9, 10, 14}, {13}},
        {20, Range(19, 23), {15, 16, 17, 18, 14}, {3, 7, 8, 9, 10, 18}, {13, 14}},
        {23, {}, Range(14, 20), {7, 8, 9, 10, 13}, {3, 14, 18}},
    };
    return switches;
}

// The fields of a row: runs of tabs count as one separator.
void SplitRow(std::string_view line, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find('\t', start);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        if (stop > start)
            fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
}

} // namespace

void TfrmFileReader::PrepareChart(TDataFileView& view)
{
    proProgress->SetPosition(0);
    const TDateTime now = Now();
    view.EventLog()->Add(
        FormatDateTime("dd.mm.yyyy hh:nn:ss", now, DefaultFormatSettings()) + Text(TextReadingXlu));
    const int columns = ImportSeriesColumns();
    // Nothing of an earlier file stays: the legend lists this file's columns, and every other series
    // (the program curve's too) is emptied and left out of it.
    for (int i = 0; i < DataFileSeriesCount; ++i) {
        TChartSeries* series = view.ValueSeries(i);
        series->Clear();
        series->SetShowInLegend(i < columns);
    }
    TChart* chart = view.DataChart();
    chart->BottomAxis()->SetDateTimeFormat("ss");
    std::vector<AnsiString> titles;
    for (int k = 0; k < columns; ++k) {
        TChartSeries* series = view.ValueSeries(k);
        series->XValues()->SetDateTime(false);
        series->SetActive(true);
    }
    chart->Show();
    for (int k = 0; k < columns; ++k)
        titles.push_back(view.ValueSeries(k)->Title());
    view.SetLineSeries(titles);

    const int count = ImportColumnCountRef();
    for (const TSeriesSwitch& s : SeriesSwitches()) {
        if (s.Count != count)
            continue;
        for (int i : s.Off)
            view.ValueSeries(i)->SetActive(false);
        for (int i : s.On)
            view.ValueSeries(i)->SetActive(true);
        for (int i : s.Right)
            view.ValueSeries(i)->SetVertAxis(aRightAxis);
        for (int i : s.Left)
            view.ValueSeries(i)->SetVertAxis(aLeftAxis);
    }
}

void TfrmFileReader::ReadData(TDataFileBytes& file, TDataFileView& view)
{
    PrepareChart(view);
    if (!view.ProcessMessages())
        throw EDataFileViewGone();

    const int columns = ImportSeriesColumns();
    std::array<TChartSeries*, ImportValueColumns> series {};
    std::array<TColor, ImportValueColumns> colours {};
    for (int k = 0; k < columns; ++k) {
        series[k] = view.ValueSeries(k);
        colours[k] = series[k]->GetSeriesColor();
    }

    std::string line;
    std::vector<std::string_view> fields;
    double time = 0;
    // The rows need not rise in time (a device's clock set back while it recorded): the axis spans
    // the earliest to the latest, not the first to the last.
    double earliest = 0;
    double latest = 0;
    double lastValue = 0;
    bool anyRow = false;
    int sinceMessages = 0;
    while (file.ReadLine(line)) {
        SplitRow(line, fields);
        // A blank line is no row: it would add zeros at time 0 and wreck the time axis.
        if (fields.empty())
            continue;
        ImportNumber(fields[0], time);
        if (!anyRow) {
            earliest = latest = time;
            anyRow = true;
        }
        earliest = std::min(earliest, time);
        latest = std::max(latest, time);
        for (int k = 0; k < columns; ++k) {
            double value = 0;
            if (static_cast<std::size_t>(k) + 1 < fields.size()) {
                ImportNumber(fields[k + 1], lastValue);
                value = lastValue;
                if (k == OffsetColumn)
                    value -= ColumnOffset;
                else if (k == ScaledColumn)
                    value *= ColumnScale;
            }
            series[k]->AddXY(time, value, AnsiString(), colours[k]);
            if (++sinceMessages == ValuesPerMessageRound) {
                sinceMessages = 0;
                if (!view.ProcessMessages())
                    throw EDataFileViewGone();
            }
        }
        proProgress->StepIt();
    }

    // Without rows the axis keeps its range.
    if (anyRow)
        SetTimeAxisRange(view.DataChart()->BottomAxis(), earliest, latest);
    proProgress->SetPosition(ProgressEnd);
    memFileInfo->Lines()->Add(Text(TextUpdatingGraph));
    view.FitLeftAxis();
    view.ShowDataPages();
}
