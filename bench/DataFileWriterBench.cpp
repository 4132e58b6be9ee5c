// A full recording section: 22 value series of 86,400 points (a day of one-second ticks).
//
// BM_DataFileWriter saves it through the data-file writer; BM_ToCharsReference formats the same
// numbers with std::to_chars into one buffer and writes that with one call. The writer should take
// at most twice the reference's time.
//
// BM_ChartMemory adds the same day point by point, as the update tick does, and counts the bytes the
// program holds for it against the raw doubles (22 x 86,400 x 2 x 8 bytes): the live heap (target at
// most 2x) and the resident memory the process grows by (target at most 1.2x).

#include "bench/BenchMemory.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/rtl/StringList.h"
#include "platform/system/GrowingBlock.h"
#include "services/classDataFileWriter.h"
#include "shell/KelvanorStart.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// Live heap bytes of the whole program: every allocation carries its size in front of it. Long
// arrays are mapped beside the heap; HeldBytes adds the bytes they hold.

namespace {
std::atomic<long long> LiveBytes {0};
constexpr std::size_t HeaderSize = 16; // keeps the default new alignment

void* CountedAlloc(std::size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + HeaderSize));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    LiveBytes += static_cast<long long>(size);
    return block + HeaderSize;
}

void CountedFree(void* p)
{
    if (!p)
        return;
    auto* block = static_cast<unsigned char*>(p) - HeaderSize;
    LiveBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return CountedAlloc(size);
}
void operator delete(void* p) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    CountedFree(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    CountedFree(p);
}

namespace {

long long HeldBytes()
{
    return LiveBytes + static_cast<long long>(MappedBlockBytes());
}

constexpr int SeriesCount = 22;
constexpr int PointCount = 86400;
constexpr long long RawBytes = 1LL * SeriesCount * PointCount * 2 * sizeof(double);

// Measured values: a slow swing with noise, in hundredths as the device reports them.
double SampleValue(int series, int point, unsigned& seed)
{
    seed = seed * 1103515245u + 12345u;
    const double noise = static_cast<int>((seed >> 16) & 0xFF) - 128;
    return std::nearbyint((20.0 + 15.0 * std::sin(point / 5000.0 + series) + noise / 64.0) * 100.0) / 100.0;
}

// A recording window's chart with a day of points in every series, added tick by tick.
struct TRecordingScene {
    std::unique_ptr<TComponent> Owner = std::make_unique<TComponent>(nullptr);
    TChart* Chart = new TChart(Owner.get());
    TStringList EventLog;
    TStringList Memo;
    TStringList Info;

    TRecordingScene()
    {
        std::vector<TChartSeries*> series;
        for (int s = 0; s < SeriesCount; ++s) {
            auto* line = new TFastLineSeries(Owner.get());
            Chart->AddSeries(line);
            line->SetTitle(("Value " + std::to_string(s)).c_str());
            line->SetTag(1);
            line->XValues()->SetDateTime(true);
            series.push_back(line);
        }
        unsigned seed = 4711;
        for (int i = 0; i < PointCount; ++i) {
            const double x = i / 86400.0;
            for (int s = 0; s < SeriesCount; ++s)
                series[static_cast<std::size_t>(s)]->AddXY(x, SampleValue(s, i, seed));
        }
        series[0]->SetXLabel(0, "New data recording!");
        EventLog.Add("01.02.2024 09:00:00 Timeout !");
        Memo.Add("Bench run");
        Info.Add("File name:");
    }

    TDataFileSource Source(const std::filesystem::path& folder) const
    {
        TDataFileSource source;
        source.Chart = Chart;
        source.EventLog = &EventLog;
        source.Memo = &Memo;
        source.Info = &Info;
        source.Recording = true;
        source.DeviceName = "TR 400";
        source.SectionNumber = 1;
        source.SeriesInUse = SeriesCount;
        source.UpdateInterval = 1;
        source.DataFileName = AnsiString((folder / "bench.csv").string());
        return source;
    }
};

// Built once, before the timed runs, and freed before the chart units go.
std::unique_ptr<TRecordingScene> TheScene;

TRecordingScene& Scene()
{
    if (!TheScene)
        TheScene = std::make_unique<TRecordingScene>();
    return *TheScene;
}

std::filesystem::path BenchFolder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "kelvanor-bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void BM_DataFileWriter(benchmark::State& state)
{
    const TDataFileSource source = Scene().Source(BenchFolder());
    const TDateTime savedAt = EncodeDateTime(2024, 2, 1, 9, 5, 7, 0);
    for (auto _ : state)
        if (WriteDataFile(source, 1, "KV1.4", savedAt) != TDataFileResult::Saved)
            state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
    state.SetBytesProcessed(state.iterations()
        * static_cast<long long>(std::filesystem::file_size(BenchFolder() / "bench_11.csv")));
}

void BM_ToCharsReference(benchmark::State& state)
{
    TChart* chart = Scene().Chart;
    std::vector<const TChartValueList*> ys;
    for (int s = 0; s < SeriesCount; ++s)
        ys.push_back(chart->GetSeries(s)->YValues());
    const TChartValueList* xs = chart->GetSeries(0)->XValues();
    const std::string fileName = (BenchFolder() / "reference.csv").string();
    std::string text;
    for (auto _ : state) {
        text.clear();
        text.reserve(static_cast<std::size_t>(PointCount) * (SeriesCount * 8 + 32));
        char buffer[64];
        for (int j = 0; j < PointCount; ++j) {
            char* end = std::to_chars(
                buffer, buffer + sizeof buffer, xs->GetValue(j), std::chars_format::general, 15)
                            .ptr;
            text.append(buffer, end);
            text += ";0;1;";
            for (const TChartValueList* y : ys) {
                end = std::to_chars(
                    buffer, buffer + sizeof buffer, y->GetValue(j), std::chars_format::fixed, 3)
                          .ptr;
                text.append(buffer, end);
                text += ';';
            }
            text += "\r\n";
        }
        std::FILE* file = std::fopen(fileName.c_str(), "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size())
            state.SkipWithError("write failed");
        if (file)
            std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * SeriesCount * PointCount);
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}

// The charts BM_ChartMemory built, freed at the end only: a repetition that could take the memory of
// the chart before it would grow the resident size by less than its own chart holds.
std::vector<std::unique_ptr<TRecordingScene>> MemoryScenes;

void BM_ChartMemory(benchmark::State& state)
{
    long long held = 0;
    long long resident = 0;
    for (auto _ : state) {
        const long long before = HeldBytes();
        const long long residentBefore = ResidentBytes();
        auto scene = std::make_unique<TRecordingScene>();
        held = HeldBytes() - before;
        resident = ResidentBytes() - residentBefore;
        if (resident <= 0)
            state.SkipWithError("/proc/self/statm gives no resident size");
        state.PauseTiming();
        MemoryScenes.push_back(std::move(scene));
        state.ResumeTiming();
    }
    state.counters["held_MB"] = static_cast<double>(held) / 1e6;
    state.counters["raw_MB"] = static_cast<double>(RawBytes) / 1e6;
    state.counters["held_per_raw"] = static_cast<double>(held) / static_cast<double>(RawBytes);
    state.counters["resident_MB"] = static_cast<double>(resident) / 1e6;
    state.counters["resident_per_raw"] = static_cast<double>(resident) / static_cast<double>(RawBytes);
}

} // namespace

// The memory first, on a heap that no other benchmark has grown and freed yet: memory freed before
// would be taken again without growing the resident size, and the figure would flatter.
BENCHMARK(BM_ChartMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DataFileWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToCharsReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    StartProgramUnits();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheScene.reset();
    MemoryScenes.clear();
    EndProgramUnits();
    return 0;
}
