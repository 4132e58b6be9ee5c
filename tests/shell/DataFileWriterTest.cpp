/*
 * Checks the data-file writer against a golden section file and against its failure paths. The
 * fixture makes a fresh temporary folder, a chart and three string lists, fills them with a fixed
 * scene and hands them to WriteDataFile as a TDataFileSource. Other tests drive the main window's
 * save command over a real channel window instead. Files are named by SectionFileName, so each
 * test reads the bytes back by that name. Each test also checks which entries are left in the
 * folder, so a failed or refused save must leave the previous file and no extra file behind.
 */
#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "services/classDataFileWriter.h"
#include "tests/support/ModalScript.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string, since the
// stream then yields no characters.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged, so line ends stay exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names of every entry directly in the folder, folders included, so a leftover temporary copy or a
// blocking folder shows up in the set comparisons.
std::set<std::string> FilesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The lines of a file's bytes, split at CR LF.
std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each line must end in CR LF: bytes after the last CR LF are dropped, so "a\r\nb" gives only
    // {"a"}, and a lone LF stays inside its line.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// The data rows: the lines between the column titles and "[PROTOCOL];".
std::vector<std::string> RowsOf(const std::string& bytes)
{
    const std::vector<std::string> lines = LinesOf(bytes);
    std::vector<std::string> rows;
    // Starts at index 3, so the first three lines are never taken as rows; if no "[PROTOCOL];"
    // line exists, every later complete line counts as a row.
    for (std::size_t i = 3; i < lines.size() && lines[i] != "[PROTOCOL];"; ++i)
        rows.push_back(lines[i]);
    return rows;
}

// A memo whose line `failing` cannot be read, as a memo that goes away during a save.
class TFailingStrings : public TStringList {
public:
    int Failing = 1;
    // Throws only for the line at index Failing, 1 by default, so reading the lines from the start
    // fails on the second one rather than at once.
    AnsiString Get(int Index) const override
    {
        if (Index == Failing)
            throw Exception("memo gone");
        return TStringList::Get(Index);
    }
};

// An OK box with this text and caption.
void ExpectBox(ModalScript& script, const char* text, const char* caption)
{
    // Queues the answer for the box with this text and returns IDOK as the user's press; Flags &
    // 0x0F keeps the button-type bits of the message-box flags, so MB_OK there means a box with
    // only an OK button.
    script.Expect(text, [text, caption](const TModalRequest& r) {
        EXPECT_EQ(r.Kind, TModalKind::MessageBox) << text;
        EXPECT_EQ(r.Caption, caption) << text;
        EXPECT_EQ(r.Flags & 0x0F, MB_OK) << text;
        return IDOK;
    });
}

// The save time given to every direct writer call and returned by the test clock in the command
// test, so both ways of saving produce the same bytes.
const TDateTime SavedAt = EncodeDateTime(2024, 2, 1, 9, 5, 7, 0);

// The scene of the golden file: channel 1, section 3 of "Probe", six series in use. Series 3 is not
// plotted and series 6 lies beyond the series in use; series 4 has no title and uses the right axis.
struct TSceneSeries {
    const char* title;
    // 1 marks a series that goes into the file and 0 one that is left out, as the row-count cases
    // show.
    int tag;
    std::vector<double> ys;
    TVertAxis axis;
};
// The X value of point i in each scene series; with four values, every series of the scene gets
// four points.
const std::vector<double> GoldenXs = {45322.25, 0.5, 1.0 / 86400, 0};
const TSceneSeries GoldenSeries[] = {
    {"TIntern", 1, {21.35, 1250.5, -5, 0.0004}, aLeftAxis},
    {"TExtern", 1, {-0.0004, 2.0005, 1234567.125, 99.9996}, aLeftAxis},
    {"Sollwert", 1, {20, 20, 20.5, 20}, aLeftAxis},
    {"Hidden", 0, {1, 2, 3, 4}, aLeftAxis},
    {"", 1, {0.001, -0.0005, 1e-7, 12.3456}, aRightAxis},
    {"Druck", 1, {1013.25, 1013.2, 1013.125, 1e20}, aLeftAxis},
    {"Beyond", 1, {7, 7, 7, 7}, aLeftAxis},
};
// Indices 0 to 5 are in use, so "Beyond" at index 6 is the one series past them.
constexpr int GoldenSeriesInUse = 6;
constexpr int GoldenSection = 3;

// Fills the first seven given series from GoldenSeries by index and refills the three lists;
// series.at throws when fewer than seven are given.
void FillGoldenScene(const std::vector<TChartSeries*>& series, TStrings* log, TStrings* memo, TStrings* info)
{
    for (std::size_t s = 0; s < std::size(GoldenSeries); ++s) {
        const TSceneSeries& scene = GoldenSeries[s];
        TChartSeries* target = series.at(s);
        // Clearing first means a series filled twice does not end up with doubled points.
        target->Clear();
        target->SetTitle(scene.title);
        target->SetTag(scene.tag);
        target->SetVertAxis(scene.axis);
        for (std::size_t i = 0; i < scene.ys.size(); ++i)
            target->AddXY(GoldenXs[i], scene.ys[i]);
    }
    series[0]->SetXLabel(0, "New data recording!");
    series[0]->SetXLabel(1, "Zero");
    series[2]->SetXLabel(1, "Error!");
    series[2]->SetXLabel(3, "Error!");
    struct Memo {
        TStrings* lines;
        std::vector<const char*> texts;
    };
    const Memo memos[] = {
        {log, {"01.02.2024 09:00:00 Timeout !", "", "tab\there"}},
        {memo, {"first; with semicolon", "", "odd \xA7 and \xFF bytes"}},
        {info, {"File name:", "PROBE_13.CSV", "Serial number: ", "4711"}},
    };
    for (const Memo& m : memos) {
        m.lines->Clear();
        // An empty text is added as "-" and overwritten below: the log gets "01.02.2024 09:00:00
        // Timeout !", "-", "tab\there" and then Put(1, "").
        for (const char* text : m.texts)
            m.lines->Add(*text ? text : "-");
        // Empty lines are put in place once the lines after them exist: a memo keeps no empty last
        // line of its own.
        for (std::size_t i = 0; i < m.texts.size(); ++i)
            if (!*m.texts[i])
                m.lines->Put(static_cast<int>(i), "");
    }
}

class DataFileWriterTest : public ShellFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        // The folder name joins the run's random seed and the test's name, so different tests
        // never share a folder; remove_all then clears whatever an earlier run left.
        folder = fs::temp_directory_path()
            / ("kelvanor-datafile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Kept so TearDown can undo EnterFolder's change of the working directory.
        previousDir = GetCurrentDir();
        owner = std::make_unique<TComponent>(nullptr);
        chart = new TChart(owner.get());
    }
    void TearDown() override
    {
        // The clock and working directory are reset first; owner rights are added back because one
        // test takes write access from the folder, and remove_all needs it to delete the contents.
        // Errors are ignored so teardown always reaches the base class.
        SetClockForTesting(nullptr);
        SetCurrentDir(previousDir);
        owner.reset();
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
        ShellFixture::TearDown();
    }

    // The first line names the file as it was given to the file system: a relative name keeps the
    // file's bytes the same wherever the test runs.
    void EnterFolder() { ASSERT_TRUE(SetCurrentDir(folder.string().c_str())); }

    // Adds a series to the fixture's chart holding the given points; xs must hold at least as many
    // values as ys.
    TChartSeries* AddSeries(const char* title, int tag, const std::vector<double>& xs,
        const std::vector<double>& ys, TVertAxis axis = aLeftAxis)
    {
        auto* series = new TChartSeries(owner.get());
        chart->AddSeries(series);
        series->SetTitle(title);
        series->SetTag(tag);
        series->SetVertAxis(axis);
        // As in a recording window: the points stay in the order they came.
        series->XValues()->SetOrder(loNone);
        for (std::size_t i = 0; i < ys.size(); ++i)
            series->AddXY(xs[i], ys[i]);
        return series;
    }

    // A recording source for the fixture's chart and lists with section 1 and update interval 10;
    // the caller gives the series in use and the file name, and tests change single fields
    // afterwards.
    TDataFileSource RecordingSource(const AnsiString& dataFileName, int seriesInUse)
    {
        TDataFileSource source;
        source.Chart = chart;
        source.EventLog = &eventLog;
        source.Memo = &memo;
        source.Info = &info;
        source.Recording = true;
        source.DeviceName = "TR 400";
        source.SectionNumber = 1;
        source.SeriesInUse = seriesInUse;
        source.UpdateInterval = 10;
        source.DataFileName = dataFileName;
        return source;
    }

    // Makes seven empty series on the fixture chart and fills them as the golden scene, section 3
    // under "Probe.csv", so a save for channel 1 writes Probe_13.csv.
    TDataFileSource GoldenScene()
    {
        std::vector<TChartSeries*> series;
        for (std::size_t s = 0; s < std::size(GoldenSeries); ++s)
            series.push_back(AddSeries("", 0, {}, {}));
        FillGoldenScene(series, &eventLog, &memo, &info);
        TDataFileSource source = RecordingSource("Probe.csv", GoldenSeriesInUse);
        source.SectionNumber = GoldenSection;
        return source;
    }

    // A recording window of the channel, made as File > New makes it, recording from a connected
    // device; the test frees it.
    TmdiSubWindow* OpenRecordingWindow(int channel)
    {
        // The channel gets a window and is marked used; CloseWindow undoes both, so the next case
        // can open channel 1 again.
        main->CreateChannelWindow("Channel", channel);
        main->SetChannelUsed(channel, true);
        TmdiSubWindow* window = mdiSubWindow[channel];
        window->Show();
        window->Recording = true;
        window->DeviceName = "TR 400";
        window->UpdateInterval = 10;
        // A disabled connect button stands for a live connection; the command test enables it for
        // its not-connected case.
        window->cmdEstablishConnection->SetEnabled(false);
        return window;
    }
    void CloseWindow(int channel)
    {
        // Frees the window and clears the window slot and both in-use marks, so no stale pointer
        // reaches the next case.
        delete mdiSubWindow[channel];
        mdiSubWindow[channel] = nullptr;
        main->SetChannelUsed(channel, false);
        ChannelInUse[channel] = false;
    }
    // The golden scene in the window's own chart and memos.
    void FillGoldenWindow(TmdiSubWindow* window)
    {
        // Takes the window graph's series in order; FillGoldenScene needs at least seven of them.
        std::vector<TChartSeries*> series;
        for (int s = 0; s < window->graDataGraph->SeriesCount(); ++s)
            series.push_back(window->graDataGraph->GetSeries(s));
        FillGoldenScene(
            series, window->memSerialData->Lines(), window->memMemo->Lines(), window->memInfo->Lines());
        // The same series in use and section as GoldenScene, so the command writes the same bytes
        // as the direct call.
        window->SeriesInUse = GoldenSeriesInUse;
        window->SectionNumber = GoldenSection;
    }

    // The expected bytes of Probe_13.csv, kept in the test data folder.
    std::string Golden() const { return ReadBytes(fs::path(KELVANOR_TEST_DATA) / "DataFileSection.csv"); }

    fs::path folder;
    AnsiString previousDir;
    std::unique_ptr<TComponent> owner;
    TChart* chart = nullptr;
    TStringList eventLog;
    TStringList memo;
    TStringList info;
};

TEST_F(DataFileWriterTest, WritesTheSectionFileByteForByte)
{
    EnterFolder();
    const TDataFileSource source = GoldenScene();
    // Channel 1 and section 3 name the file Probe_13.csv, and the whole file must equal the golden
    // bytes.
    ASSERT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::Saved);
    EXPECT_EQ(ReadBytes(folder / "Probe_13.csv"), Golden());
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"Probe_13.csv"}));
    // The save reads the window and changes nothing there.
    EXPECT_EQ(chart->GetSeries(0)->Count(), 4);
    // The memo's last line reads back exactly as it was put in.
    EXPECT_EQ(memo.Get(2), "odd \xA7 and \xFF bytes");
}

TEST_F(DataFileWriterTest, SaveCommandWritesTheActiveWindowsFileAndSaysSoOnlyAfterASave)
{
    struct Case {
        const char* name;
        bool viewWindow;
        bool connected;
        const char* recordingPath; // relative to the test folder
        bool fromToolButton; // else from the action
        bool saved;
        std::vector<std::pair<const char*, const char*>> boxes; // text, caption
    };
    const Case cases[] = {
        {"tool button", false, true, "Probe", true, true, {{"Data file saved successfully", "Notice"}}},
        {"action: no notice", false, true, "Probe", false, true, {}},
        {"view window", true, true, "Probe", true, false, {}},
        {"not connected", false, false, "Probe", true, false, {}},
        {"missing folder", false, true, "missing/Probe", true, false,
            {{"Error in making the file!", "Error"}}},
        // The finished file cannot take its name: a folder holds it.
        {"name taken by a folder", false, true, "Taken", true, false,
            {{"Error in saving the data!", "Error"}}},
    };
    // The folder named Taken_13.csv, with a subfolder so it is not empty, blocks the last case's
    // file name and is the only entry left at the end.
    EnterFolder();
    fs::create_directories(folder / "Taken_13.csv" / "inside");
    // The save command takes its time from this clock, so its file matches the golden bytes
    // written with SavedAt.
    SetClockForTesting([] { return SavedAt; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so the exists check below sees only this case's save.
        fs::remove(folder / "Probe_13.csv");
        TmdiSubWindow* window = OpenRecordingWindow(1);
        FillGoldenWindow(window);
        // A stale name that a successful save replaces with RecordingPath plus ".csv", as checked
        // below.
        window->DataFileName = "stale.csv";
        window->ViewWindow = c.viewWindow;
        window->cmdEstablishConnection->SetEnabled(!c.connected);
        window->RecordingPath = c.recordingPath;
        {
            ModalScript script;
            for (const auto& [text, caption] : c.boxes)
                ExpectBox(script, text, caption);
            // One handler serves the tool button and the action; only the call from the tool
            // button shows the notice, as the first two cases show.
            main->btnFileSaveClick(c.fromToolButton ? static_cast<TObject*>(main->btnFileSave)
                                                    : static_cast<TObject*>(main->actFileSave));
        }
        EXPECT_EQ(fs::exists(folder / "Probe_13.csv"), c.saved);
        if (c.saved) {
            EXPECT_EQ(window->DataFileName, "Probe.csv");
            EXPECT_EQ(ReadBytes(folder / "Probe_13.csv"), Golden());
        }
        CloseWindow(1);
    }
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"Taken_13.csv"}));
}

TEST_F(DataFileWriterTest, SectionFileNamePutsChannelAndSectionBeforeTheExtension)
{
    struct Case {
        const char* recordingPath;
        int channel;
        int section;
        const char* expected;
    };
    // The name is the path as given, then "_", the channel digits, the section digits and ".csv":
    // channel 10 and section 1 give "_101", and a path ending in ".csv" keeps it, as in
    // "run.csv_112.csv".
    const Case cases[] = {
        {"C:\\Messung\\Probe", 1, 3, "C:\\Messung\\Probe_13.csv"},
        {"D:\\a\\b", 2, 1, "D:\\a\\b_21.csv"},
        {"/home/lab/run", 10, 1, "/home/lab/run_101.csv"},
        {"/home/lab/run.csv", 1, 12, "/home/lab/run.csv_112.csv"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SectionFileName(c.recordingPath, c.channel, c.section), c.expected) << c.recordingPath;
}

TEST_F(DataFileWriterTest, WriterSavesUnderTheNameTheChannelWindowProposes)
{
    // The channel window names a section's file SectionFileName(recording path, ...) in its proposal,
    // memo, chart title and overwrite question, and hands the writer the path followed by ".csv".
    struct Case {
        const char* recordingPath;
        const char* dataFileName;
        int channel;
        int section;
        const char* file;
    };
    // The writer drops one trailing lower-case ".csv" from the data file name and then names the
    // file as SectionFileName does: "run.csv.csv" becomes "run.csv" and then "run.csv_11.csv",
    // while "x.CSV" keeps its upper-case ending and becomes "x.CSV_12.csv".
    const Case cases[] = {
        {"run", "run.csv", 1, 1, "run_11.csv"},
        {"run.csv", "run.csv.csv", 1, 1, "run.csv_11.csv"},
        {"Probe.CSV", "Probe.CSV.csv", 2, 1, "Probe.CSV_21.csv"},
        {"a.csv.b", "a.csv.b.csv", 3, 2, "a.csv.b_32.csv"},
        // A name without the lower-case extension gets it first.
        {"run", "run", 10, 1, "run_101.csv"},
        {"x.CSV", "x.CSV", 1, 2, "x.CSV_12.csv"},
    };
    // One plotted series with one point is enough for each save to succeed.
    AddSeries("TIntern", 1, {0.5}, {20});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataFileName);
        // Absolute names in the test folder, so the working directory plays no part here.
        const AnsiString inFolder = AnsiString(folder.string()) + "/";
        TDataFileSource source = RecordingSource(inFolder + c.dataFileName, 1);
        source.SectionNumber = c.section;
        ASSERT_EQ(WriteDataFile(source, c.channel, "KV1.4", SavedAt), TDataFileResult::Saved);
        const AnsiString proposed = SectionFileName(inFolder + c.recordingPath, c.channel, c.section);
        EXPECT_EQ(proposed, inFolder + c.file);
        ASSERT_TRUE(fs::exists(folder / c.file));
        // The first line holds the name the file was saved under.
        const std::string first = LinesOf(ReadBytes(folder / c.file)).at(0);
        // The name stands as a field between semicolons, followed by the version text the writer
        // was given.
        EXPECT_NE(first.find(";" + proposed.str() + ";KV1.4;"), std::string::npos) << first;
    }
}

TEST_F(DataFileWriterTest, NumberTextsMatchTheRuntimeLibrarysConversions)
{
    // Edge values: exponent limits of the general form, rounding carries, halves that the binary
    // value puts just below or above, the 1e18 limit of the picture, specials.
    const double edges[] = {0, -0.0, 0.5, 1.0 / 86400, 21.35, 1250.5, -5, 0.0004, -0.0004, 0.0005, -0.0005,
        2.0005, 2.345, 1234.5, 99.9996, 999.9995, 0.9995, 46199.57970264294999, 0.1 + 0.2, 1e-4, 9.99999e-5,
        1e15, 999999999999999.0, 1e16, 123456789012345678.0, 1e18, -1e18, 9.99e17, 1e20, -1.5e-300, 5e-324,
        1.7976931348623157e308, 45322.378564814815, 43200.0 / 86400, 86399.0 / 86400,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()};
    std::vector<double> values(std::begin(edges), std::end(edges));
    // A fixed seed gives the same values on every run.
    std::mt19937_64 random(20240201);
    std::uniform_int_distribution<int> exponent(-9, 21);
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<long long> thousandths(-100000000, 100000000);
    // 20000 rounds of four values: a mantissa from -10 to 10 scaled by a power of ten from 1e-9 to
    // 1e21, plus three values built from one integer k.
    for (int i = 0; i < 20000; ++i) {
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
        // Measured values with a few decimals, and halves of the last kept decimal.
        const long long k = thousandths(random);
        values.push_back(k / 1000.0);
        // A half of the third decimal, which the axis picture must round: k = 123 gives 1.2305.
        values.push_back(k / 100.0 + 0.0005);
        // k seconds as a fraction of a day.
        values.push_back(k / 86400.0);
    }
    const TFormatSettings settings = DefaultFormatSettings();
    int mismatches = 0;
    for (double v : values) {
        // Each writer fills this buffer of DataFileNumberRoom characters and returns how many it
        // wrote.
        char text[DataFileNumberRoom];
        const std::string general(text, WriteGeneralNumber(text, v, settings));
        const std::string axis(text, WriteAxisNumber(text, v, settings));
        // The general text must equal FloatToStr and the axis text FormatFloat with the
        // "#,##0.###" picture, both under the same default settings.
        if (general != FloatToStr(v, settings).str() || axis != FormatFloat("#,##0.###", v, settings).str()) {
            // Hex-float output shows the exact bits of a failing value; reporting stops at the
            // tenth mismatch so one fault does not flood the log.
            ADD_FAILURE() << std::hexfloat << v << ": " << general << " / " << axis << " instead of "
                          << FloatToStr(v, settings) << " / " << FormatFloat("#,##0.###", v, settings);
            if (++mismatches == 10)
                break;
        }
    }
}

TEST_F(DataFileWriterTest, ValuesFollowTheAxisFormatWhenItIsNotTheDefault)
{
    AddSeries("TIntern", 1, {0.5, 0.6}, {-5, 21.35});
    TChartSeries* right = AddSeries("TExtern", 1, {0.5, 0.6}, {3, 1250.5}, aRightAxis);
    // Only the left axis gets its own picture; the right one keeps the default.
    chart->LeftAxis()->SetAxisValuesFormat("0.00");
    // The right series' own axis text for 1250.5, with a comma as decimal separator, is what its
    // row field must show.
    ASSERT_EQ(right->YValueToText(1250.5), "1250,5");
    const TDataFileSource source = RecordingSource(AnsiString(folder.string()) + "/f.csv", 2);
    ASSERT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::Saved);
    // Each row is X, a second field of 0, the interval 10, then the left value in "0.00" and the
    // right one in the default picture: -5 becomes "-5,00", while 1250.5 stays "1250,5".
    EXPECT_EQ(RowsOf(ReadBytes(folder / "f_11.csv")),
        std::vector<std::string>({"0,5;0;10;-5,00;3;", "0,6;0;10;21,35;1250,5;"}));
}

TEST_F(DataFileWriterTest, RowsStopAtTheShortestPlottedSeries)
{
    struct Case {
        const char* name;
        std::vector<int> counts; // points per series
        std::vector<int> tags;
        int seriesInUse;
        std::size_t rows;
        std::size_t fields; // per row: X, label, interval and the plotted series
    };
    // Rows are the fewest points among series that are tagged 1 and within the series in use; a
    // row has three fields plus one per such series, each ended by a semicolon. First case: counts
    // 5, 5, 3, 5 give 3 rows of 3 + 4 = 7 fields; third case: series 3 has tag 0, so 5 rows of 6
    // fields.
    const Case cases[] = {
        {"a plotted series fell behind", {5, 5, 3, 5}, {1, 1, 1, 1}, 4, 3, 7},
        {"series 0 fell behind", {2, 5, 5}, {1, 1, 1}, 3, 2, 6},
        {"an unplotted series does not count", {5, 5, 5, 1}, {1, 1, 1, 0}, 4, 5, 6},
        {"nor one beyond the series in use", {5, 5, 5, 0}, {1, 1, 1, 1}, 3, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty chart.
        chart->FreeAllSeries();
        for (std::size_t s = 0; s < c.counts.size(); ++s) {
            std::vector<double> xs, ys;
            for (int i = 0; i < c.counts[s]; ++i) {
                // Points one second apart in day units, with values 20, 21 and so on.
                xs.push_back(i / 86400.0);
                ys.push_back(20 + i);
            }
            AddSeries("S", c.tags[s], xs, ys);
        }
        const TDataFileSource source
            = RecordingSource(AnsiString(folder.string()) + "/rows.csv", c.seriesInUse);
        ASSERT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::Saved);
        const std::vector<std::string> rows = RowsOf(ReadBytes(folder / "rows_11.csv"));
        EXPECT_EQ(rows.size(), c.rows);
        for (const std::string& row : rows)
            EXPECT_EQ(static_cast<std::size_t>(std::count(row.begin(), row.end(), ';')), c.fields) << row;
    }
}

TEST_F(DataFileWriterTest, RefusesAWindowThatIsNotRecordingAndLeavesTheFileAlone)
{
    AddSeries("TIntern", 1, {0.5}, {20});
    const std::string old = "the previous save";
    // A file from an earlier save sits where the new one would go and must come through unchanged.
    WriteBytes(folder / "run_11.csv", old);
    TDataFileSource source = RecordingSource(AnsiString(folder.string()) + "/run.csv", 1);
    source.Recording = false;
    EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::NotRecording);
    EXPECT_EQ(ReadBytes(folder / "run_11.csv"), old);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"run_11.csv"}));

    // Through the main window: a window that is not recording, and a channel without a window.
    TmdiSubWindow* window = OpenRecordingWindow(1);
    window->Recording = false;
    window->DataFileName = AnsiString(folder.string()) + "/run.csv";
    // Channel 1 has the window that is not recording and channel 2 has none; each shows the same
    // error box and returns false.
    for (int channel : {1, 2}) {
        ModalScript script;
        ExpectBox(script, "Error in making the file!", "Error");
        EXPECT_FALSE(main->FileSave1Execute(window, channel)) << channel;
    }
    EXPECT_EQ(ReadBytes(folder / "run_11.csv"), old);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"run_11.csv"}));
    CloseWindow(1);
}

TEST_F(DataFileWriterTest, AFailedSaveKeepsThePreviousFileAndSaysWhy)
{
    AddSeries("TIntern", 1, {0.5, 0.6}, {20, 21});
    TFailingStrings failing;
    failing.Add("line 0");
    failing.Add("line 1");
    TDataFileSource source = RecordingSource(AnsiString(folder.string()) + "/run.csv", 1);
    // A first good save gives the previous file that the later failures must keep.
    ASSERT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::Saved);
    const std::string previous = ReadBytes(folder / "run_11.csv");

    // Half-way through: the memo cannot be read.
    source.Memo = &failing;
    // A new point makes the next file differ from the previous one, so an overwrite would show.
    chart->GetSeries(0)->AddXY(0.7, 22);
    // Failing is 1, so reading the memo's second line throws while the file is being written.
    EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::WriteFailed);
    EXPECT_EQ(ReadBytes(folder / "run_11.csv"), previous);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"run_11.csv"}));

    // The finished file cannot take its name (a folder holds it): the written copy goes again.
    source.Memo = &memo;
    source.DataFileName = AnsiString(folder.string()) + "/taken.csv";
    fs::create_directories(folder / "taken_11.csv" / "inside");
    EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::WriteFailed);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>({"run_11.csv", "taken_11.csv"}));

    // A folder that does not exist: nothing is created.
    source.DataFileName = AnsiString(folder.string()) + "/missing/run.csv";
    EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::CannotCreate);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST_F(DataFileWriterTest, ASaveReplacesOnlyTheFileItsRecordingWroteOrWasAllowedToReplace)
{
    AddSeries("TIntern", 1, {0.5}, {20});
    const fs::path file = folder / "run_11.csv";
    const std::string foreign = "another recording's rows";
    struct Case {
        const char* what;
        bool fileThere; // a file of another program is there before the first save
        bool allowed; // the user agreed to replace it
        bool touchedBetween; // another program rewrites the file between two saves
        TDataFileResult first;
        TDataFileResult second;
    };
    // Each case gets a fresh TDataFileOwnership. A foreign file is refused on both saves unless
    // ReplaceAllowed is set, and a file another program rewrites after the first save is refused
    // on the second.
    const Case cases[] = {
        {"no file yet", false, false, false, TDataFileResult::Saved, TDataFileResult::Saved},
        {"a foreign file", true, false, false, TDataFileResult::NotOurs, TDataFileResult::NotOurs},
        {"a foreign file the user gave up", true, true, false, TDataFileResult::Saved,
            TDataFileResult::Saved},
        {"rewritten by another after the first save", false, false, true, TDataFileResult::Saved,
            TDataFileResult::NotOurs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file);
        if (c.fileThere)
            WriteBytes(file, foreign);
        TDataFileOwnership ownership;
        ownership.ReplaceAllowed = c.allowed;
        TDataFileSource source = RecordingSource(AnsiString(folder.string()) + "/run.csv", 1);
        source.Ownership = &ownership;
        EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), c.first);
        if (c.touchedBetween)
            WriteBytes(file, foreign + " and more");
        // Read before the second save, so a refusal can be shown to leave the bytes as they were.
        const std::string before = ReadBytes(file);
        EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), c.second);
        if (c.second == TDataFileResult::NotOurs) {
            EXPECT_EQ(ReadBytes(file), before);
        } else {
            // A replaced file holds the single row of the fixture's one point.
            EXPECT_EQ(RowsOf(ReadBytes(file)).size(), 1u);
        }
        EXPECT_EQ(FilesIn(folder), std::set<std::string>({"run_11.csv"}));
    }
}

TEST_F(DataFileWriterTest, AFolderThatCannotBeWrittenKeepsThePreviousFile)
{
    AddSeries("TIntern", 1, {0.5}, {20});
    const std::string old = "the previous save";
    WriteBytes(folder / "run_11.csv", old);
    // Only read and enter rights stay, so no new file can be made in the folder; TearDown adds the
    // rights back.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // When the rights do not bind this user, a file can still be made and the test has nothing to
    // check.
    if (std::ofstream(folder / "probe"))
        GTEST_SKIP() << "the folder stays writable for this user";
    const TDataFileSource source = RecordingSource(AnsiString(folder.string()) + "/run.csv", 1);
    EXPECT_EQ(WriteDataFile(source, 1, "KV1.4", SavedAt), TDataFileResult::CannotCreate);
    EXPECT_EQ(ReadBytes(folder / "run_11.csv"), old);
}

} // namespace
