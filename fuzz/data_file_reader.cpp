// Data files (".csv") read by the data-file reader into a bare view window: the first line, the
// column titles, the rows as a stream of fields, the [PROTOCOL], [MEMO] and [INFO] sections, and the
// time axis over the rows read.
//
// Input: the file's bytes.

#include "fuzz/support/FuzzTarget.h"
#include "platform/forms/ModalHook.h"
#include "platform/rtl/DateUtils.h"
#include "services/classDataFileWriter.h"
#include "services/classlanguage.h"
#include "shell/KelvanorStart.h"
#include "tests/shell/DataFileTestView.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reading a file never opens a modal window.
class TNoModals : public TModalHandler {
public:
    TModalAnswer Answer(const TModalRequest& request) override
    {
        FuzzFail(std::string("a modal window while reading a data file: ") + request.Text.str());
    }
};

void StartProgram()
{
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_LOGGING_RULES", "*=false", 1);
        StartProgramUnits();
        InitializeSeries();
        static TNoModals noModals;
        SetModalHandler(&noModals);
        std::atexit([] {
            SetModalHandler(nullptr);
            EndProgramUnits();
        });
        return true;
    }();
    (void)started;
}

// A recording of the given plotted series as the writer saves it; the first series take the titles
// given, the others "S<n>".
std::string WrittenFile(
    const std::vector<int>& plotted, int rows, const char* label, const std::vector<AnsiString>& titles = {})
{
    TBareDataView recording;
    for (int s = 0; s < DataFileSeriesCount; ++s) {
        const auto index = static_cast<std::size_t>(s);
        recording.series[s]->SetTitle(index < titles.size() ? titles[index] : "S" + AnsiString(s));
        recording.series[s]->SetTag(0);
    }
    for (int s : plotted) {
        recording.series[s]->SetTag(1);
        for (int j = 0; j < rows; ++j)
            recording.series[s]->AddXY(45322.25 + j / 86400.0, s * 1.5 - j * 0.125);
    }
    if (rows > 1 && !plotted.empty())
        recording.series[plotted.front()]->SetXLabel(1, label);
    recording.eventLog.Add("05.03.2004 14:32:10 Timeout !");
    recording.memo.Add("memo; line");
    recording.memo.Add("");
    recording.info.Add("Serial number: ");
    recording.info.Add("4711");
    TDataFileSource source;
    source.Chart = recording.chart;
    source.EventLog = &recording.eventLog;
    source.Memo = &recording.memo;
    source.Info = &recording.info;
    source.Recording = true;
    source.DeviceName = "TR 400";
    source.SeriesInUse = DataFileSeriesCount;
    source.UpdateInterval = 10;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvanor-fuzz-seeds";
    std::filesystem::create_directories(folder);
    source.DataFileName = AnsiString((folder / "Seed.csv").string());
    std::string bytes;
    if (WriteDataFile(source, 1, "KV1.4", EncodeDateTime(2024, 2, 1, 9, 5, 7, 0)) == TDataFileResult::Saved) {
        std::ifstream in(folder / "Seed_11.csv", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartProgram();
    TBareDataView view;
    TDataFileBytes file(std::string(reinterpret_cast<const char*>(data), size));
    TDataFileReader reader(file, view, LanguageEnglish);
    if (reader.ReadFirstLine("/lab/Fuzz_11.csv") != TDataFileFirstLine::Valid)
        return 0;
    const int columns = reader.ReadDataHeader();
    if (columns < -1 || columns > DataFileMaxValueColumns)
        FuzzFail("a column count outside -1 .. 25");
    if (columns < 0)
        return 0;
    // A title as read is written back unchanged, and reads back the same: it keeps no line break at
    // its end, where the next reading would drop one.
    for (int s = 0; s < columns; ++s) {
        const std::string& title = view.series[s]->Title().str();
        if (!title.empty() && (title.back() == '\r' || title.back() == '\n'))
            FuzzFail("a column title ends in a line break");
    }
    const TDataFileRows rows = reader.ReadRows(columns);
    if (!reader.EndOfData)
        FuzzFail("the rows ended without EndOfData");
    long long points = 0;
    for (int s = 0; s < columns; ++s) {
        const int count = view.series[s]->Count();
        points += count;
        // Every row fills its columns in order: no series is ahead of the one before it.
        if (s > 0 && count > view.series[s - 1]->Count())
            FuzzFail("a series holds more points than the one before it");
        if (count > view.series[0]->Count() || count + 1 < view.series[0]->Count())
            FuzzFail("the series differ by more than the last row");
        // A label belongs to a point: the list never runs past its series.
        if (view.series[s]->PointLabels().Count() > count)
            FuzzFail("a label list longer than its series");
    }
    if (points != rows.Points || rows.Rows != (columns > 0 ? points / columns : 0))
        FuzzFail("the counts of points and rows do not match the series");
    if (reader.ReadNumberField() != 0 || !reader.EndOfData || !reader.ReadTextField().IsEmpty())
        FuzzFail("a field read after the end of the rows");
    if (view.series[0]->Count() > 0 && columns > 0)
        SetTimeAxisRange(view.chart->BottomAxis(), view.series[0]->XValues()->GetMinValue(),
            view.series[0]->XValues()->GetMaxValue());
    return 0;
}

std::vector<TFuzzSeed> FuzzSeeds()
{
    StartProgram();
    return {
        {"three-columns", WrittenFile({0, 1, 2}, 4, "Error!")},
        {"gaps", WrittenFile({0, 1, 2, 5, 21}, 3, "New data recording!")},
        {"all-columns",
            WrittenFile(
                {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}, 2,
                "1")},
        {"no-rows", WrittenFile({0, 1, 2}, 0, "")},
        // Series the user named with the file's own separators and line breaks.
        {"titles-with-separators",
            WrittenFile({0, 1, 2, 3}, 3, "Error!", {"Bad;innen", "x\r\nz", "a;b;c;d", "T \xA7 1\xFF"})},
    };
}
