// The rows of a data file into the value series, and the time axis over what was read.

#include "shell/classDataFileReader.h"

#include "chart/engine/Chart.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader/PlainDecimal.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int TextError = 178;
constexpr int TextNewRecording = 179;
constexpr int TextNewSegment = 315;
// Points between two rounds of the toolkit's messages.
constexpr int PointsPerMessageRound = 5000;
// Runs of labels between two rounds once the rows are in (a file whose every row has another label
// than the row before has as many runs as points): they go on in a few tens of milliseconds, short
// enough for the window to answer at once.
constexpr int LabelsPerMessageRound = 10 * PointsPerMessageRound;

// How many rows the file can hold from position on: its lines up to the last "[PROTOCOL]" (the
// sections follow the rows), at most one row each, and no more than rows of one-digit fields ("0;"
// each, then the line end) fit in those bytes. Taken before the rows are read, so that the series
// have their room at once instead of growing in steps behind the reading; the bound by the bytes
// keeps a file of empty lines from claiming memory that no row will use. Rows of emptier fields,
// which the writer never writes, only have the series grow further as they are read.
long long RowsAtMost(std::string_view bytes, std::size_t position, int columns)
{
    if (position >= bytes.size())
        return 0;
    std::size_t end = bytes.rfind("[PROTOCOL]");
    if (end == std::string_view::npos || end < position)
        end = bytes.size();
    long long lines = 1;
    for (const char *p = bytes.data() + position, *stop = bytes.data() + end;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(stop - p)))) != nullptr;
         ++p)
        ++lines;
    const long long shortestRow = 2LL * (columns + 3) + 1;
    return std::min(lines, static_cast<long long>(end - position) / shortestRow + 1);
}

} // namespace

TDataFileRows TDataFileReader::ReadRows(int seriesInUse)
{
    TDataFileRows result;
    const int columns = std::clamp(seriesInUse, 0, DataFileSeriesCount);
    std::array<TChartSeries*, DataFileSeriesCount> series {};
    // Labels go on once the rows are in, so that adding a point never touches a label list. That needs
    // the points to go to the end of their series, as in a channel window (whose X values keep no order).
    bool labelsLater = true;
    const long long rowsAtMost
        = std::min<long long>(RowsAtMost(file_.Bytes(), file_.Position(), columns), INT_MAX / 2);
    {
        // The columns side by side in one mapping, which the system may back with large pages.
        const std::size_t listBytes
            = static_cast<std::size_t>(rowsAtMost + RirDefaultCapacity) * sizeof(double) + 4096;
        TBlocksTogether together(listBytes * 2 * static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            series[i] = view_.ValueSeries(i);
            labelsLater
                = labelsLater && series[i]->XValues()->GetOrder() == loNone && series[i]->Count() == 0;
            series[i]->XValues()->Reserve(static_cast<int>(rowsAtMost));
            series[i]->YValues()->Reserve(static_cast<int>(rowsAtMost));
        }
    }
    // The writer stores the label texts; older files have codes for them.
    const CLanguage* texts = CLanguage::Instance();
    const AnsiString codeTexts[] = {AnsiString(), texts->GetText(language_, TextError),
        texts->GetText(language_, TextNewRecording), texts->GetText(language_, TextNewSegment)};

    // The labels of the rows as runs of rows with the same text, in the order of the rows: a
    // recording whose device was off has the same error label on row after row.
    std::vector<TLabelsList::TLabelRun> labelled;
    // Where the labels go on later the points are gathered per series and added in one piece at
    // each round of messages: the series then hold every point read so far, as when they were added
    // one by one.
    std::vector<double> xs;
    std::array<std::vector<double>, DataFileSeriesCount> ys;
    // Where the X values of each series' gathered points start in xs: a round inside a row leaves
    // that row's X for the series still to come.
    std::array<std::size_t, DataFileSeriesCount> firstX {};
    const auto addGathered = [&] {
        for (int i = 0; i < columns; ++i) {
            std::vector<double>& y = ys[static_cast<std::size_t>(i)];
            series[i]->AppendXY(
                xs.data() + firstX[static_cast<std::size_t>(i)], y.data(), static_cast<int>(y.size()));
            y.clear();
        }
        xs.clear();
    };
    const AnsiString noLabel;
    int sinceMessages = 0;
    int rowIndex = 0;
    AnsiString label;
    while (!EndOfData) {
        double x = 0;
        if (!ReadPlainNumber(x)) {
            x = ReadNumberField();
            if (EndOfData)
                break;
        }
        if (SkipNoLabel()) {
            label = noLabel;
        } else {
            label = ReadTextField();
            if (EndOfData)
                break;
            if (label.Length() == 1 && label[1] >= '0' && label[1] <= '3')
                label = codeTexts[label[1] - '0'];
        }
        double interval = 0;
        if (!ReadPlainNumber(interval)) {
            interval = ReadNumberField();
            if (EndOfData)
                break;
        }
        // A row breaking off here keeps the interval of the row before.
        if (std::isfinite(interval) && std::fabs(interval) < 2147483648.0) {
            result.UpdateInterval = static_cast<int>(std::trunc(interval));
            result.IntervalRead = true;
        }
        if (labelsLater && !label.IsEmpty()) {
            if (!labelled.empty() && labelled.back().Index + labelled.back().Quantity == rowIndex
                && labelled.back().Text == label)
                ++labelled.back().Quantity;
            else
                labelled.push_back({rowIndex, 1, label});
        }
        if (labelsLater)
            xs.push_back(x);
        for (int i = 0; i < columns; ++i) {
            double y = 0;
            if (!ReadPlainNumber(y)) {
                y = ReadNumberField();
                if (EndOfData)
                    break;
            }
            // The series' own colour: a point of the default colour is drawn in it and follows it.
            if (labelsLater)
                ys[static_cast<std::size_t>(i)].push_back(y);
            else
                series[i]->AddXY(x, y, label, clDefault);
            ++result.Points;
            if (++sinceMessages == PointsPerMessageRound) {
                sinceMessages = 0;
                addGathered();
                // The rest of this row still goes with its X; the series that have it start with
                // the next row.
                if (labelsLater && i + 1 < columns)
                    xs.push_back(x);
                for (int k = 0; k < columns; ++k)
                    firstX[static_cast<std::size_t>(k)] = k <= i && i + 1 < columns ? 1 : 0;
                ProcessMessages();
            }
        }
        ++rowIndex;
    }
    addGathered();
    // Each list takes its labels in pieces appended behind each other, up to its series' last point
    // (a last row that breaks off leaves the series behind the break without it), with the toolkit's
    // messages between the pieces.
    int sinceLabelRound = 0;
    for (int i = 0; i < columns; ++i) {
        const int count = series[i]->Count();
        const auto beyond = std::partition_point(labelled.begin(), labelled.end(),
            [count](const TLabelsList::TLabelRun& run) { return run.Index + run.Quantity <= count; });
        const int runs = static_cast<int>(beyond - labelled.begin());
        // The run that the series' end cuts through, cut there.
        TLabelsList::TLabelRun cut {};
        if (beyond != labelled.end() && beyond->Index < count)
            cut = {beyond->Index, count - beyond->Index, beyond->Text};
        for (int from = 0; from < runs;) {
            const int piece = std::min(runs - from, LabelsPerMessageRound - sinceLabelRound);
            series[i]->PointLabels().SetLabels(labelled.data() + from, piece);
            from += piece;
            sinceLabelRound += piece;
            if (sinceLabelRound == LabelsPerMessageRound) {
                sinceLabelRound = 0;
                ProcessMessages();
            }
        }
        if (cut.Quantity > 0)
            series[i]->PointLabels().SetLabels(&cut, 1);
    }
    result.Rows = columns > 0 ? result.Points / columns : 0;
    return result;
}

namespace {

// Sets both limits in the order given, the other order when the axis refuses the first.
void SetLimits(TChartAxis* axis, double minimum, double maximum, bool maximumFirst)
{
    try {
        if (maximumFirst) {
            axis->SetMaximum(maximum);
            axis->SetMinimum(minimum);
        } else {
            axis->SetMinimum(minimum);
            axis->SetMaximum(maximum);
        }
    } catch (const AxisException&) {
        if (maximumFirst) {
            axis->SetMinimum(minimum);
            axis->SetMaximum(maximum);
        } else {
            axis->SetMaximum(maximum);
            axis->SetMinimum(minimum);
        }
    }
}

} // namespace

bool SetTimeAxisRange(TChartAxis* axis, double first, double last)
{
    if (!axis || !std::isfinite(first) || !std::isfinite(last))
        return false;
    if (first > last)
        std::swap(first, last);
    SetLimits(axis, 0, 0, false);
    SetLimits(axis, first, last, true);
    return true;
}
