// Opening a day-long recording section: 86,400 rows (a day of one-second ticks) of 22 value columns,
// as the data-file writer saves them.
//
// BM_DataFileReader loads the file as File > Open does (the file read whole, first line, column
// titles, every row into the value series of a chart, the sections): /0 a day whose only label is the
// first point's, /1 a day with an "Error!" label every hour, /2 a day with a label on every row (a
// recording whose device was off: an "Error!" row each second). BM_DataFileFields reads the same fields
// through the reader's scanner and conversion without putting them into a chart.
// BM_FromCharsReference only parses the number fields with std::from_chars, straight on the bytes in
// memory (the decimal comma turned into a point before timing). The load should take at most twice
// the reference's time, and the day labelled on every row at most 1.5 times the day without labels.
//
// BM_OpenDayFile is the whole File > Open: a view window made, the day file loaded into it (wait
// window, axes, pages, log, labels) and the first paint of its chart into an offscreen bitmap of the
// chart's size, again and again in one process, so that each pass takes the memory the pass before
// gave up (warm): /0 the day without labels, /2 the day labelled on every row (goal: at most 1.5
// times /0). BM_OpenFileCold is the same open as the user meets it in a program that has just
// started: before each pass the memory kept from earlier passes goes back to the system (the kept
// mappings of the value lists, the heap's free memory), so the pages are supplied anew. /24 opens the
// day file, /72 a file of three days. Both time one std::from_chars parse of the day's numbers right
// before each pass, outside the pass's timing, and set the open against it (per_from_chars: the
// passes' time over the parses' time; from_chars_ms: the parse's mean), since this machine's speed
// can change between two moments of one run. Goals: a cold day at most 2.5x the std::from_chars
// parse, three days at most 3x a day; the resident memory an open adds at most 1.05x the raw doubles
// it holds (X and Y of every point: resident_per_raw).

#include "bench/BenchMemory.h"
#include "channel/classChannelHost.h"
#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/RirFunci.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/system/GrowingBlock.h"
#include "services/classDataFileWriter.h"
#include "services/classlanguage.h"
#include "shell/KelvanorStart.h"
#include "shell/classDataFileReader.h"
#include "shell/classMainWindow.h"
#include "tests/shell/DataFileTestView.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int Rows = 86400;
constexpr int Columns = 22;

// The labels of a day file: the first point's only, an "Error!" every hour, or one on every row.
enum TDayLabels { FirstOnly = 0, Hourly = 1, EveryRow = 2 };

struct TDayFile {
    std::filesystem::path Path;
    std::string Bytes;
};

void StartProgram()
{
    static const bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        StartProgramUnits();
        return true;
    }();
    (void)started;
}

// The section file of Days days, written by the data-file writer.
TDayFile WriteDayFile(TDayLabels labels, int days = 1)
{
    const int rows = Rows * days;
    StartProgram();
    {
        TBareDataView recording;
        for (int s = 0; s < DataFileSeriesCount; ++s) {
            recording.series[s]->SetTitle("Series " + AnsiString(s));
            recording.series[s]->SetTag(s < Columns ? 1 : 0);
        }
        const double start = EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
        for (int s = 0; s < Columns; ++s) {
            TChartSeries* series = recording.series[s];
            for (int j = 0; j < rows; ++j)
                series->AddXY(start + j / 86400.0, 20 + s * 0.5 + (j % 997) * 0.013 - (j % 13) * 0.25);
        }
        recording.series[0]->SetXLabel(0, "New data recording!");
        for (int j = 0; labels == Hourly && j < rows; j += 3600)
            recording.series[2]->SetXLabel(j + 7, "Error!");
        for (int j = 1; labels == EveryRow && j < rows; ++j)
            recording.series[2]->SetXLabel(j, "Error!");
        recording.eventLog.Add("05.03.2024 08:00:00 Connection established");
        recording.memo.Add("Day run");
        recording.info.Add("Serial number: ");
        recording.info.Add("4711");

        TDataFileSource source;
        source.Chart = recording.chart;
        source.EventLog = &recording.eventLog;
        source.Memo = &recording.memo;
        source.Info = &recording.info;
        source.Recording = true;
        source.DeviceName = "TR 400";
        source.SeriesInUse = Columns;
        source.UpdateInterval = 1;
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvanor-reader-bench";
        std::filesystem::create_directories(folder);
        const char* const names[] = {"CleanDay", "ErrorDay", "LabelledDay"};
        const std::string name = std::string(names[labels]) + (days > 1 ? "s" + std::to_string(days) : "");
        source.DataFileName = AnsiString((folder / (name + ".csv")).string());
        TDayFile day;
        day.Path = folder / (name + "_11.csv");
        if (WriteDataFile(source, 1, "KV1.4", Now()) != TDataFileResult::Saved) {
            std::fprintf(stderr, "the day file could not be written\n");
            std::exit(1);
        }
        std::ifstream in(day.Path, std::ios::binary);
        day.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return day;
    }
}

const TDayFile& DayFile(TDayLabels labels)
{
    static const TDayFile clean = WriteDayFile(FirstOnly);
    static const TDayFile errors = WriteDayFile(Hourly);
    static const TDayFile labelled = WriteDayFile(EveryRow);
    return labels == EveryRow ? labelled : labels == Hourly ? errors : clean;
}

const TDayFile& ThreeDayFile()
{
    static const TDayFile days = WriteDayFile(FirstOnly, 3);
    return days;
}

void BM_DataFileReader(benchmark::State& state)
{
    const TDayFile& day = DayFile(static_cast<TDayLabels>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<TBareDataView>();
        state.ResumeTiming();
        TDataFileBytes file;
        if (!file.Load(AnsiString(day.Path.string())))
            state.SkipWithError("cannot read the day file");
        TDataFileReader reader(file, *view, LanguageEnglish);
        reader.ReadFirstLine(AnsiString(day.Path.string()));
        const int columns = reader.ReadDataHeader();
        const TDataFileRows rows = reader.ReadRows(columns);
        if (rows.Rows != Rows)
            state.SkipWithError("the day file did not read back whole");
        benchmark::DoNotOptimize(view->series[Columns - 1]->Count());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.Bytes.size()));
}

void BM_DataFileFields(benchmark::State& state)
{
    const TDayFile& day = DayFile(FirstOnly);
    TBareDataView view;
    for (auto _ : state) {
        TDataFileBytes file;
        if (!file.Load(AnsiString(day.Path.string())))
            state.SkipWithError("cannot read the day file");
        TDataFileReader reader(file, view, LanguageEnglish);
        reader.ReadFirstLine(AnsiString(day.Path.string()));
        const int columns = reader.ReadDataHeader();
        double sum = 0;
        long long fields = 0;
        while (!reader.EndOfData) {
            sum += reader.ReadNumberField();
            benchmark::DoNotOptimize(reader.ReadTextField());
            for (int i = 0; i <= columns && !reader.EndOfData; ++i)
                sum += reader.ReadNumberField();
            fields += columns + 3;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fields);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.Bytes.size()));
}

// The rows' bytes with the decimal comma turned into a point, the one change std::from_chars needs;
// made once, before anything is timed.
std::string RowsWithDecimalPoints(const std::string& bytes)
{
    const std::size_t first = bytes.find('\n', bytes.find('\n', bytes.find('\n') + 1) + 1) + 1;
    const std::size_t last = bytes.find("[PROTOCOL]");
    std::string rows = bytes.substr(first, last - first);
    for (char& c : rows)
        if (c == ',')
            c = '.';
    return rows;
}

// Every number field of the rows (X, update interval, values) through std::from_chars, straight on
// the bytes; labels are skipped. The numbers seen (all of them unless one would not parse) and
// their sum.
struct TFromCharsSum {
    long long Numbers = 0;
    double Sum = 0;
};

TFromCharsSum ParseWithFromChars(const std::string& rows)
{
    TFromCharsSum result;
    const char* const end = rows.data() + rows.size();
    int column = 0;
    for (const char* p = rows.data(); p < end;) {
        if (*p == '\r' || *p == '\n') {
            column = 0;
            ++p;
            continue;
        }
        if (column == 1) {
            while (p < end && *p != ';')
                ++p;
        } else {
            double value = 0;
            const std::from_chars_result r = std::from_chars(p, end, value);
            if (r.ec != std::errc())
                break;
            result.Sum += value;
            ++result.Numbers;
            p = r.ptr;
        }
        if (p < end && *p == ';') {
            ++p;
            ++column;
        }
    }
    return result;
}

void BM_FromCharsReference(benchmark::State& state)
{
    const TDayFile& day = DayFile(FirstOnly);
    const std::string rows = RowsWithDecimalPoints(day.Bytes);
    for (auto _ : state) {
        const TFromCharsSum parsed = ParseWithFromChars(rows);
        if (parsed.Numbers != static_cast<long long>(Rows) * (Columns + 2))
            state.SkipWithError("the reference did not see every number");
        benchmark::DoNotOptimize(parsed.Sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.Bytes.size()));
}

// The program's windows, made once, as the program starts them.
void StartProgramWindows()
{
    static const bool started = [] {
        StartProgram();
        InitializeForms();
        InitializeRirFunci();
        InitializeRirTools();
        CreateProgramWindows();
        if (frmMainWindow)
            frmMainWindow->tmrPopUp->SetEnabled(false);
        return frmMainWindow != nullptr;
    }();
    (void)started;
}

// Gives the memory that earlier passes freed back to the system, as in a program that has just
// started: the mappings kept for later value lists and the heap's free pages.
void ForgetFreedMemory()
{
    ReleaseKeptBlocks();
    malloc_trim(0);
}

// File > Open of the file, again and again: window, load and first paint timed, the window closed
// between passes. cold: the memory freed by the pass before goes back to the system first.
void OpenFile(benchmark::State& state, const TDayFile& day, int rows, bool cold)
{
    StartProgramWindows();
    if (!frmMainWindow) {
        state.SkipWithError("the main window could not be made");
        return;
    }
    const AnsiString name(day.Path.string());
    // The reference parse of the day's numbers, timed right before each pass (outside the pass's
    // timing), so that the open is set against the reference of the same moment: the machine's
    // speed can change within one run.
    const std::string referenceRows = RowsWithDecimalPoints(DayFile(FirstOnly).Bytes);
    TBitmap picture;
    // Where the time goes: the window made, the file loaded, the first paint (milliseconds each).
    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    double windowTime = 0;
    double loadTime = 0;
    double paintTime = 0;
    double referenceTime = 0;
    long long resident = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(ParseWithFromChars(referenceRows).Sum);
        referenceTime += since(start);
        if (cold)
            ForgetFreedMemory();
        state.ResumeTiming();
        start = Clock::now();
        const int channel = frmMainWindow->CreateViewWindow();
        TmdiSubWindow* window = channel >= 1 && channel < ChannelSlots ? mdiSubWindow[channel] : nullptr;
        windowTime += since(start);
        const long long residentBefore = ResidentBytes();
        start = Clock::now();
        if (!window || !LoadDataFile(window, name)) {
            state.SkipWithError("the file did not open");
            break;
        }
        loadTime += since(start);
        start = Clock::now();
        TChart* chart = window->graDataGraph;
        picture.SetSize(chart->Width(), chart->Height());
        chart->Draw(picture.Canvas(), TRect(0, 0, chart->Width(), chart->Height()));
        benchmark::DoNotOptimize(picture.ScanLine(0));
        paintTime += since(start);
        state.PauseTiming();
        if (window->ValueSeries[Columns - 1]->Count() != rows)
            state.SkipWithError("the file did not open whole");
        // What the open holds once the heap gave back what the load freed (the file's bytes).
        malloc_trim(0);
        resident = ResidentBytes() - residentBefore;
        delete mdiSubWindow[channel];
        mdiSubWindow[channel] = nullptr;
        frmMainWindow->SetChannelUsed(channel, false);
        ChannelInUse[channel] = false;
        state.ResumeTiming();
    }
    const double raw = static_cast<double>(rows) * Columns * 2 * sizeof(double);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * day.Bytes.size()));
    state.counters["window_ms"] = benchmark::Counter(windowTime, benchmark::Counter::kAvgIterations);
    state.counters["load_ms"] = benchmark::Counter(loadTime, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paintTime, benchmark::Counter::kAvgIterations);
    state.counters["resident_per_raw"] = static_cast<double>(resident) / raw;
    state.counters["from_chars_ms"] = benchmark::Counter(referenceTime, benchmark::Counter::kAvgIterations);
    state.counters["per_from_chars"]
        = referenceTime > 0 ? (windowTime + loadTime + paintTime) / referenceTime : 0;
}

void BM_OpenDayFile(benchmark::State& state)
{
    OpenFile(state, DayFile(static_cast<TDayLabels>(state.range(0))), Rows, false);
}

void BM_OpenFileCold(benchmark::State& state)
{
    const int hours = static_cast<int>(state.range(0));
    OpenFile(state, hours == 72 ? ThreeDayFile() : DayFile(FirstOnly), Rows * hours / 24, true);
}

BENCHMARK(BM_DataFileReader)->Arg(FirstOnly)->Arg(Hourly)->Arg(EveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDayFile)->Arg(FirstOnly)->Arg(EveryRow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenFileCold)->Arg(24)->Arg(72)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
