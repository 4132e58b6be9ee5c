// Opening a day-long recording section: 86,400 rows (a day of one-second ticks) of 22 value columns,
// as the data-file writer saves them.
//
// BM_DataFileReader loads the file as File > Open does (the file read whole, first line, column
// titles, every row into the value series of a chart, the sections): /0 a day whose only label is the
// first point's, /1 a day with an "Error!" label every hour. BM_DataFileFields reads the same fields
// through the reader's scanner and conversion without putting them into a chart. BM_StrtodReference
// only parses the number fields with strtod from memory, the comma turned into a point. The load
// should take at most twice the reference's time.

#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"
#include "services/classDataFileWriter.h"
#include "services/classlanguage.h"
#include "shell/KelvanorStart.h"
#include "shell/classDataFileReader.h"
#include "tests/shell/DataFileTestView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int Rows = 86400;
constexpr int Columns = 22;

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

// The section file of a day, written by the data-file writer.
TDayFile WriteDayFile(bool hourlyErrors)
{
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
            for (int j = 0; j < Rows; ++j)
                series->AddXY(start + j / 86400.0, 20 + s * 0.5 + (j % 997) * 0.013 - (j % 13) * 0.25);
        }
        recording.series[0]->SetXLabel(0, "New data recording!");
        for (int j = 0; hourlyErrors && j < Rows; j += 3600)
            recording.series[2]->SetXLabel(j + 7, "Error!");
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
        const char* name = hourlyErrors ? "ErrorDay" : "CleanDay";
        source.DataFileName = AnsiString((folder / (std::string(name) + ".csv")).string());
        TDayFile day;
        day.Path = folder / (std::string(name) + "_11.csv");
        if (WriteDataFile(source, 1, "KV1.4", Now()) != TDataFileResult::Saved) {
            std::fprintf(stderr, "the day file could not be written\n");
            std::exit(1);
        }
        std::ifstream in(day.Path, std::ios::binary);
        day.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return day;
    }
}

const TDayFile& DayFile(bool hourlyErrors)
{
    static const TDayFile clean = WriteDayFile(false);
    static const TDayFile errors = WriteDayFile(true);
    return hourlyErrors ? errors : clean;
}

void BM_DataFileReader(benchmark::State& state)
{
    const TDayFile& day = DayFile(state.range(0) != 0);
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
    const TDayFile& day = DayFile(false);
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

// Every number field of the rows (X, update interval, values) through strtod; labels are skipped.
void BM_StrtodReference(benchmark::State& state)
{
    const TDayFile& day = DayFile(false);
    const std::string& bytes = day.Bytes;
    const std::size_t first = bytes.find('\n', bytes.find('\n', bytes.find('\n') + 1) + 1) + 1;
    const std::size_t last = bytes.find("[PROTOCOL]");
    for (auto _ : state) {
        double sum = 0;
        long long numbers = 0;
        char field[64];
        int column = 0;
        std::size_t length = 0;
        for (std::size_t i = first; i < last; ++i) {
            const char c = bytes[i];
            if (c == ';') {
                if (column != 1) {
                    field[length] = '\0';
                    sum += std::strtod(field, nullptr);
                    ++numbers;
                }
                ++column;
                length = 0;
            } else if (c == '\n') {
                column = 0;
                length = 0;
            } else if (c != '\r' && length + 1 < sizeof field) {
                field[length++] = c == ',' ? '.' : c;
            }
        }
        if (numbers != static_cast<long long>(Rows) * (Columns + 2))
            state.SkipWithError("the reference did not see every number");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(BM_DataFileReader)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileFields)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrtodReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
