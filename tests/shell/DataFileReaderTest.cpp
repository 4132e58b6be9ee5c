/*
 * Tests the data file reader from several angles: loading a file's bytes, checking the first line,
 * splitting file names, placing title columns on series, streaming row fields into points and
 * labels, reading the protocol, memo and info sections, and parsing numbers. Further tests write
 * files with WriteDataFile and read them back, feed cut and scrambled files, and load files into a
 * view window through LoadDataFile. Most cases go through ReadInto, which calls the reader in the
 * order it needs: ReadFirstLine, then ReadDataHeader, then ReadRows. The fixture gives each test
 * its own temporary folder and restores the test clock and current directory afterwards.
 */
#include "DataFileTestView.h"
#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "services/classDataFileWriter.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader.h"
#include "tests/support/ModalScript.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Opens in binary mode so that CR LF pairs and high bytes reach the reader unchanged; a file that
// cannot be opened yields an empty string.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\r\n" as two bytes; the temporary stream is flushed and closed at the end of
// the statement, before any later read of the same path.
void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

fs::path TestData(const char* name)
{
    // Fixture files such as ReaderFieldStream.csv and DataFileSection.csv lie in the folder the
    // KELVANOR_TEST_DATA macro names.
    return fs::path(KELVANOR_TEST_DATA) / name;
}

// Copies the lines into a vector so that EXPECT_EQ compares whole lists and prints both of them on
// a mismatch.
std::vector<AnsiString> LinesOf(const TStrings& strings)
{
    std::vector<AnsiString> lines;
    for (int i = 0; i < strings.Count(); ++i)
        lines.push_back(strings.Get(i));
    return lines;
}

// Xs, Ys and Labels give one entry per point, in the order the series holds its points, so a whole
// series can be compared in one expectation.
std::vector<double> Xs(TChartSeries* series)
{
    std::vector<double> xs;
    for (int i = 0; i < series->Count(); ++i)
        xs.push_back(series->GetxValue(i));
    return xs;
}
std::vector<double> Ys(TChartSeries* series)
{
    std::vector<double> ys;
    for (int i = 0; i < series->Count(); ++i)
        ys.push_back(series->GetyValue(i));
    return ys;
}
std::vector<AnsiString> Labels(TChartSeries* series)
{
    std::vector<AnsiString> labels;
    for (int i = 0; i < series->Count(); ++i)
        labels.push_back(series->GetXLabel(i));
    return labels;
}

// The first line as the writer produces it, with ';'-separated fields and CR LF; the date field
// gives OpenedFileDate "05.03.2004" in the tests below. The "[DATA];" line that follows is part of
// the constant, so DataFile puts the title line directly after it.
const std::string FirstLines
    = "\xA7;05.03.2004;14:32:10;C:\\Messung\\Probe_11.csv;KV1.4;TR 400;\r\n[DATA];\r\n";
// Each of the three sections closes with a line holding only the section mark, and a "$;" line
// ends the file; the tests expect "log line", "memo line" and "info line" to land in the event
// log, the memo and the info list.
const std::string Sections = "[PROTOCOL];\r\nlog line;\r\n\xA7;\r\n[MEMO];\r\nmemo line;\r\n\xA7;\r\n"
                             "[INFO];\r\ninfo line;\r\n\xA7;\r\n$;\r\n";

// A data file of the writer's shape: the title line, the rows and what follows them.
std::string DataFile(
    const std::string& titleLine, const std::string& rows, const std::string& tail = Sections)
{
    // With tail "" the file ends straight after the rows, which is how cases check that a missing
    // section part is tolerated.
    return FirstLines + titleLine + "\r\n" + rows + tail;
}

// The defaults mark steps that were never reached; Columns starts at -2 so that it cannot be
// mistaken for the -1 that ReadDataHeader returns for a faulty title line.
struct TReadResult {
    TDataFileFirstLine FirstLine = TDataFileFirstLine::NotDataFile;
    int Columns = -2;
    TDataFileRows Rows;
    bool EndOfData = false;
};

// What File > Open does with the reader, on a bare view.
TReadResult ReadInto(
    TBareDataView& view, const std::string& bytes, const AnsiString& name = "/lab/Probe_11.csv")
{
    TReadResult result;
    TDataFileBytes file(bytes);
    // The reader works on the bytes and the view that are passed in, and both outlive it within
    // this function.
    TDataFileReader reader(file, view, LanguageEnglish);
    result.FirstLine = reader.ReadFirstLine(name);
    // The header and the rows are read only after a Valid first line; for NotDataFile or Faulty,
    // the result keeps its default Columns and Rows.
    if (result.FirstLine != TDataFileFirstLine::Valid)
        return result;
    result.Columns = reader.ReadDataHeader();
    // A negative count means the title line was rejected; ReadRows is then never called, so a
    // faulty file adds no points.
    if (result.Columns < 0)
        return result;
    result.Rows = reader.ReadRows(result.Columns);
    // EndOfData is read off the reader after ReadRows, because that call is what sets it.
    result.EndOfData = reader.EndOfData;
    return result;
}

// Each test starts the program and gets a fresh folder; window tests open channel 1 and close it
// again with CloseWindow so the next case gets channel 1 too.
class DataFileReaderTest : public ShellFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        // The random seed and the test name keep folders apart across tests and runs; remove_all
        // first clears anything an earlier run of the same test left behind.
        folder = fs::temp_directory_path()
            / ("kelvanor-reader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The current directory is saved here and restored in TearDown, so whatever a load does to
        // it does not reach the next test.
        previousDir = GetCurrentDir();
    }
    void TearDown() override
    {
        // Undoes the fixed clocks that some tests set for the "data sets read!" log line.
        SetClockForTesting(nullptr);
        SetCurrentDir(previousDir);
        // The error_code overload keeps TearDown from throwing when the folder cannot be removed,
        // so the base TearDown below still runs.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        ShellFixture::TearDown();
    }

    // A view window as File > Open makes one when no window is open.
    TmdiSubWindow* OpenViewWindow()
    {
        // With no window open, the first view window must get channel 1; the tests index
        // mdiSubWindow[1] and the close question names "channel 1".
        const int channel = main->CreateViewWindow();
        EXPECT_EQ(channel, 1);
        return mdiSubWindow[channel];
    }
    void CloseWindow(int channel = 1)
    {
        // Deleting the window and clearing both in-use flags frees the channel, so the next
        // OpenViewWindow returns 1 again.
        delete mdiSubWindow[channel];
        mdiSubWindow[channel] = nullptr;
        main->SetChannelUsed(channel, false);
        ChannelInUse[channel] = false;
    }

    fs::path folder;
    AnsiString previousDir;
};

// ---------------------------------------------------------------------------------------------------
// Reading the file

// The file's bytes as they are, whatever its length (a large one lies in large pages where the system
// has them); a file that cannot be read gives no bytes, and a new load forgets the old one.
TEST_F(DataFileReaderTest, LoadReadsEveryByteOrNone)
{
    // The fixed seed makes the 5 MiB + 17 byte file the same on every run; the extra 17 bytes keep
    // its size off any power of two.
    std::mt19937 random(7);
    std::string big(5 * 1024 * 1024 + 17, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {{"empty.csv", ""}, {"short.csv", "%;1\r\n;2\r\n"}, {"big.csv", big}};
    // One object is reused for all loads, so each Load must replace the bytes of the previous file
    // and reset the position to 0.
    TDataFileBytes file;
    for (const auto& f : files) {
        const fs::path path = folder / f.name;
        WriteBytes(path, f.bytes);
        ASSERT_TRUE(file.Load(AnsiString(path.string()))) << f.name;
        EXPECT_EQ(file.Bytes().size(), f.bytes.size()) << f.name;
        EXPECT_TRUE(file.Bytes() == f.bytes) << f.name;
        EXPECT_EQ(file.Position(), 0U);
    }
    // The position is moved away from 0 first, so that AtEnd after a failed load shows that the
    // old bytes and position were dropped, not merely left in place.
    file.Seek(10);
    // A missing file and a folder both fail to load as a file.
    for (const fs::path& unreadable : {folder / "missing.csv", folder}) {
        EXPECT_FALSE(file.Load(AnsiString(unreadable.string()))) << unreadable;
        EXPECT_TRUE(file.Bytes().empty());
        EXPECT_TRUE(file.AtEnd());
    }
}

// ---------------------------------------------------------------------------------------------------
// First line and names

TEST_F(DataFileReaderTest, FirstLineMustStartWithTheSectionMarkAndEndWithCrLf)
{
    struct Case {
        const char* name;
        std::string bytes;
        TDataFileFirstLine expected;
        const char* date;
    };
    // The first byte must be the section mark, or the file is NotDataFile; with the mark, a first
    // line lacking CR LF (cut off, or ended by LF alone) is Faulty. The date is the second field,
    // so it is empty when the field is missing or blank.
    const Case cases[] = {
        {"empty file", "", TDataFileFirstLine::NotDataFile, ""},
        {"foreign text", "Date;Time;\r\n", TDataFileFirstLine::NotDataFile, ""},
        {"mark not first", " \xA7;05.03.2004;\r\n", TDataFileFirstLine::NotDataFile, ""},
        {"cut inside the first line", "\xA7;05.03.2004;14:3", TDataFileFirstLine::Faulty, ""},
        {"only a line feed", "\xA7;05.03.2004;\n[DATA];\n", TDataFileFirstLine::Faulty, ""},
        {"short first line", "\xA7;1.1.2000;\r\n", TDataFileFirstLine::Valid, "1.1.2000"},
        {"mark alone", "\xA7\r\n", TDataFileFirstLine::Valid, ""},
        {"empty date keeps its place", "\xA7;;14:32:10;\r\n", TDataFileFirstLine::Valid, ""},
        {"writer's line", FirstLines, TDataFileFirstLine::Valid, "05.03.2004"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBareDataView view;
        TDataFileBytes file(c.bytes);
        TDataFileReader reader(file, view, LanguageEnglish);
        EXPECT_EQ(reader.ReadFirstLine("/lab/Probe_11.csv"), c.expected);
        EXPECT_EQ(reader.OpenedFileDate, c.date);
        if (c.expected == TDataFileFirstLine::Valid) {
            // HeaderPosition points just past the first CR LF: for "\xA7\r\n", find returns 1 and
            // the header begins at byte 3.
            EXPECT_EQ(reader.HeaderPosition, c.bytes.find("\r\n") + 2);
        }
    }
}

TEST_F(DataFileReaderTest, NamesAreSplitAtBothSeparatorsAndTheShownNameKeepsItsCase)
{
    struct Case {
        const char* path;
        const char* opened;
    };
    // The shown name is the part after the last '/' or '\\', and trailing separators are skipped
    // ("/home/lab//" gives "lab"); a path without any separator gives an empty name.
    const Case cases[] = {
        {"C:\\Messung\\Probe_11.csv", "Probe_11.csv"},
        {"/home/lab/Probe_11.csv", "Probe_11.csv"},
        {"/home/lab\\mixed/m\xFCller_11.csv", "m\xFCller_11.csv"},
        {"/home/lab//", "lab"},
        {"Probe_11.csv", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpenedFileNameOf(c.path), c.opened) << c.path;

    struct Kind {
        const char* path;
        bool data;
        bool import;
    };
    // Only the last extension of the last path part counts, compared without regard to case:
    // ".csv" marks a data file, ".Xlu" an import file.
    const Kind kinds[] = {
        {"/Lab/Run.CSV", true, false},
        {"/Lab/Run.csv", true, false},
        {"/Lab/Run.Xlu", false, true},
        {"/lab.csv/run.txt", false, false},
        {"/lab/run.csv.bak", false, false},
        {"/lab/run", false, false},
    };
    for (const Kind& k : kinds) {
        EXPECT_EQ(IsDataFileName(k.path), k.data) << k.path;
        EXPECT_EQ(IsImportFileName(k.path), k.import) << k.path;
    }
}

// ---------------------------------------------------------------------------------------------------
// Column titles

TEST_F(DataFileReaderTest, ColumnsGoToSeriesByPositionUnderTheFilesTitles)
{
    // Builds a title line with the three leading columns and count value titles; titlesOf(25)
    // fills every series, while titlesOf(26) is one too many and gets -1.
    auto titlesOf = [](int count) {
        std::string line = "Date|Time;Error;TimeStep;";
        for (int i = 0; i < count; ++i)
            line += "S" + std::to_string(i) + ";";
        return line;
    };
    struct Case {
        const char* name;
        std::string titleLine;
        int columns;
        std::vector<const char*> titles; // of series 0, 1, ...
    };
    // Value titles start after the three leading columns and go to series 0, 1, ... by position,
    // so an empty title still takes its series. Trailing CRs are cut from a title, an inner CR is
    // kept, and a title without a closing ';' still counts.
    const Case cases[] = {
        {"leading columns only", "Date|Time;Error;TimeStep;", 0, {""}},
        {"empty title keeps its column", "Date|Time;Error;TimeStep;TIntern;;Druck;", 3,
            {"TIntern", "", "Druck", ""}},
        {"last title without separator", "Date|Time;Error;TimeStep;A;B", 2, {"A", "B", ""}},
        {"line breaks end titles", "Date|Time;Error;TimeStep;T\r\r\r;U\r;M\rN\r;", 3, {"T", "U", "M\rN"}},
        {"no title line at all", "", 0, {""}},
        {"a full chart", titlesOf(25), 25, {"S0", "S1", "S2", "S3"}},
        {"one column too many", titlesOf(26), -1, {"keep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBareDataView view;
        // The "keep" title and the points in series 0, 23 and 24 show what a load resets: a
        // rejected header must leave them, and an accepted one must clear all but the program
        // curve.
        view.series[0]->SetTitle("keep");
        for (int i : {0, 23, 24})
            view.series[i]->AddXY(1, 1);
        // Empty rows and an empty tail, so only the header takes effect.
        const TReadResult r = ReadInto(view, DataFile(c.titleLine, "", ""));
        ASSERT_EQ(r.Columns, c.columns);
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(view.series[i]->Title(), c.titles[i]) << i;
        // With Columns -1 even series 0 keeps its point and title, and no line series are listed.
        if (c.columns < 0) {
            // Faulty data touches nothing.
            EXPECT_EQ(view.series[0]->Count(), 1);
            EXPECT_TRUE(view.lineSeries.empty());
            continue;
        }
        // Series beyond the file keep the table's defaults.
        if (c.columns < 15) {
            // AIF_Out1 and Druck are the default titles of series 15 and 21 in the bare view's
            // table; a file with fewer columns must not overwrite them.
            EXPECT_EQ(view.series[15]->Title(), "AIF_Out1");
        }
        if (c.columns < 22) {
            EXPECT_EQ(view.series[21]->Title(), "Druck");
        }
        // Every series of the table is emptied; the program curve only when the file fills it.
        for (int i = 0; i < DataFileClearedSeries; ++i)
            EXPECT_EQ(view.series[i]->Count(), 0) << i;
        // Series 24 is emptied only when the file has all 25 columns; otherwise the point added
        // above stays.
        EXPECT_EQ(view.series[24]->Count(), c.columns == 25 ? 0 : 1);
        std::vector<AnsiString> listed;
        // The program curve's series is the file's only when the file has all 25 columns.
        for (int k = 0; k < (c.columns == 25 ? 25 : DataFileClearedSeries); ++k) {
            TChartSeries* s = view.series[k];
            const bool read = k < c.columns;
            EXPECT_EQ(s->ShowInLegend(), read) << k;
            EXPECT_EQ(s->Active(), read && (k <= 2 || k >= 22)) << k;
            if (read) {
                EXPECT_TRUE(s->XValues()->GetDateTime()) << k;
                listed.push_back(s->Title());
            }
        }
        // The line-series list names every read series in order, and the selected line name is
        // series 0's title.
        EXPECT_EQ(view.lineSeries, listed);
        EXPECT_EQ(view.lineName, view.series[0]->Title());
    }
}

// ---------------------------------------------------------------------------------------------------
// Rows and sections

TEST_F(DataFileReaderTest, RowsAreAStreamOfFieldsWithLabelTextsAndCodes)
{
    TBareDataView view;
    // The field-stream fixture's contents are known here only through these expectations: 3
    // columns, 5 rows and 15 points, with an interval read from the file.
    const TReadResult r
        = ReadInto(view, ReadBytes(TestData("ReaderFieldStream.csv")), "C:\\Messung\\Probe_11.csv");
    ASSERT_EQ(r.Columns, 3);
    EXPECT_EQ(r.Rows.Points, 15);
    EXPECT_EQ(r.Rows.Rows, 5);
    EXPECT_TRUE(r.EndOfData);
    ASSERT_TRUE(r.Rows.IntervalRead);
    EXPECT_EQ(r.Rows.UpdateInterval, 5);

    // Every series of a row shares the row's X, so all three series carry the same five X values.
    const std::vector<double> xs = {38051.5, 38051.5001, 38051.5002, 38051.5003, 38051.5004};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Xs(view.series[s]), xs) << s;
    // A point reads like a comma; a row broken after a ";", a last field without its ";" and an
    // empty field change nothing.
    EXPECT_EQ(Ys(view.series[0]), (std::vector<double> {21.5, 21.5, 21.6, 21.7, 21.8}));
    EXPECT_EQ(Ys(view.series[1]), (std::vector<double> {22, 22.25, 22, 22, -22.5}));
    EXPECT_EQ(Ys(view.series[2]), (std::vector<double> {20, 20, 20, 20, 1e-5}));
    // The label field accepts codes and free text; the codes map to texts as LabelOfField below
    // shows, and any other text such as "Fehler!" is kept unchanged. Each row's label is set on
    // every series.
    const std::vector<AnsiString> labels = {"", "Error!", "New data recording!", "New segment", "Fehler!"};
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(Labels(view.series[s]), labels) << s;

    EXPECT_EQ(LinesOf(view.eventLog), (std::vector<AnsiString> {"05.03.2004 14:32:10 Timeout !"}));
    EXPECT_EQ(LinesOf(view.memo), (std::vector<AnsiString> {"ab", ""}));
    // The info lines keep a "(null)" line as written. The chart title is built from the file name
    // without its folder, the first line's date, and the line that follows "Serial number: " in
    // the info.
    EXPECT_EQ(LinesOf(view.info),
        (std::vector<AnsiString> {"File name:", "PROBE_11.CSV", "(null)", "Serial number: ", "4711"}));
    EXPECT_EQ(view.Title(),
        (std::vector<AnsiString> {
            "Current file name: Probe_11.csv", "Date of storage: 05.03.2004", "Serial number: 4711"}));
}

TEST_F(DataFileReaderTest, LabelsStayWithTheirPointsWhenTheSeriesSortsThem)
{
    // The writer's file runs its X values backwards; a series that keeps its X values in order puts
    // each point in its place, and the label must go with it.
    for (TChartListOrder order : {loNone, loAscending}) {
        SCOPED_TRACE(order);
        TBareDataView view;
        for (TFastLineSeries* series : view.series)
            series->XValues()->SetOrder(order);
        const TReadResult r = ReadInto(view, ReadBytes(TestData("DataFileSection.csv")));
        ASSERT_EQ(r.Columns, 5);
        for (int s = 0; s < 5; ++s) {
            std::vector<std::pair<double, AnsiString>> points;
            for (int i = 0; i < view.series[s]->Count(); ++i)
                points.emplace_back(view.series[s]->GetxValue(i), view.series[s]->GetXLabel(i));
            // Sorting removes the dependence on the order in which the series stores its points.
            std::sort(points.begin(), points.end());
            EXPECT_EQ(points,
                (std::vector<std::pair<double, AnsiString>> {{0, "Error!"}, {1.15740740740741e-5, ""},
                    {0.5, "Error!"}, {45322.25, "New data recording!"}}))
                << s;
        }
    }
}

TEST_F(DataFileReaderTest, RowsEndWhereTheFieldsStopBeingNumbers)
{
    const std::string titles = "Date|Time;Error;TimeStep;T1;T2;";
    // A field of 150 zeros after "0," then a 1, i.e. 1e-151, much longer than a fixed number
    // buffer.
    const std::string longZero = "0," + std::string(150, '0') + "1";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<double> ys0;
        std::vector<double> ys1;
        std::vector<AnsiString> log; // nullopt-like: {"before"} when the sections are not read
        std::vector<AnsiString> memo;
        std::size_t titleLines;
    };
    // A log or memo still holding "before" shows that the sections were never read. When they are
    // read, the lists are cleared first, which is why a file ending after its rows leaves them
    // empty.
    const std::vector<AnsiString> untouched = {"before"};
    // Rows are one stream of fields, so a short row shifts the rest: "1;0;10;1;" takes "2" from
    // the next row as its second value, then X 0, error 10, step 3 and value 4 follow, and
    // "[PROTOCOL]" ends the stream, giving {1, 4} and {2}. The non-number "abc" likewise ends the
    // rows, and the rest of its line, stripped of ';', becomes the first protocol line "01034".
    const Case cases[] = {
        {"rows end at the protocol section", DataFile(titles, "1;0;10;1;2;\r\n2;0;10;3;4;\r\n"), {1, 3},
            {2, 4}, {"log line"}, {"memo line"}, 2},
        {"file ends right after the rows", DataFile(titles, "1;0;10;1;2;\r\n2;0;10;3;4;\r\n", ""), {1, 3},
            {2, 4}, {}, {}, 2},
        {"a $ field ends the rows without the sections", DataFile(titles, "1;0;10;1;2;\r\n$;\r\n"), {1}, {2},
            untouched, untouched, 1},
        {"a row one field short shifts the rest", DataFile(titles, "1;0;10;1;\r\n2;0;10;3;4;\r\n"), {1, 4},
            {2}, {"log line"}, {"memo line"}, 2},
        {"a last row without its last value", DataFile(titles, "1;0;10;1;2;\r\n2;0;10;3;\r\n"), {1, 3}, {2},
            {"log line"}, {"memo line"}, 2},
        // The sections are read once, however the row breaks off.
        {"a row breaking off before its values", DataFile(titles, "1;0;10;1;2;\r\n2;0;"), {1}, {2},
            {"log line"}, {"memo line"}, 2},
        {"no number in the middle of the rows", DataFile(titles, "1;0;10;1;2;\r\nabc;0;10;3;4;\r\n"), {1},
            {2}, {"01034", "log line"}, {"memo line"}, 2},
        {"fields longer than any buffer", DataFile(titles, "1;0;10;" + longZero + ";2;\r\n"), {1e-151}, {2},
            {"log line"}, {"memo line"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBareDataView view;
        // Both lists are seeded before loading, so the cases can tell untouched lists from cleared
        // ones.
        view.eventLog.Add("before");
        view.memo.Add("before");
        const TReadResult r = ReadInto(view, c.bytes);
        ASSERT_EQ(r.Columns, 2);
        EXPECT_TRUE(r.EndOfData);
        EXPECT_EQ(Ys(view.series[0]), c.ys0);
        EXPECT_EQ(Ys(view.series[1]), c.ys1);
        // Points counts values, not rows, so it is the sum of both series' sizes.
        EXPECT_EQ(r.Rows.Points, static_cast<long long>(c.ys0.size() + c.ys1.size()));
        EXPECT_EQ(LinesOf(view.eventLog), c.log);
        EXPECT_EQ(LinesOf(view.memo), c.memo);
        EXPECT_EQ(view.Title().size(), c.titleLines);
    }
}

TEST_F(DataFileReaderTest, SectionLinesLoseTheirSeparatorsAndEndAtTheSectionMark)
{
    struct Case {
        const char* name;
        std::string tail;
        std::vector<AnsiString> log;
        std::vector<AnsiString> memo;
        std::vector<AnsiString> info;
        std::vector<AnsiString> title;
    };
    const std::string longLine(600, 'x');
    // An empty protocol line is dropped, a memo "(null)" line reads as empty, and an info "(null)"
    // line is kept. A serial number is taken from the line after a "Serial number: " or
    // "Seriennummer: " line, but not from the line after the first info line, and not when no line
    // follows. A section mark inside a line ends the section there: the text before the mark is
    // lost and the text after it starts the next section.
    const Case cases[] = {
        {"the writer's sections",
            "[PROTOCOL];\r\n;\r\ntab\there;\r\n\xA7;\r\n[MEMO];\r\n(null);\r\nx (null) y;\r\n\xA7;\r\n"
            "[INFO];\r\n(null);\r\nSeriennummer: ;\r\n12;\r\n\xA7;\r\n$;\r\n",
            {"tab\there"}, {"", "x (null) y"}, {"(null)", "Seriennummer: ", "12"},
            {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004", "Serial number: 12"}},
        {"a serial-number line without its number",
            "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\nFile name:;\r\nSerial number: "
            ";\r\n\xA7;\r\n$;\r\n",
            {}, {}, {"File name:", "Serial number: "},
            {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004"}},
        {"a first line never counts as a serial-number line",
            "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\n\xA7;\r\n[INFO];\r\nSerial;\r\n1;\r\n\xA7;\r\n$;\r\n", {}, {},
            {"Serial", "1"}, {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004"}},
        {"a mark inside a memo line ends the section there",
            "[PROTOCOL];\r\n\xA7;\r\n[MEMO];\r\nfirst;\r\nbro\xA7ken;\r\nlost;\r\n\xA7;\r\n[INFO];\r\ni;"
            "\r\n\xA7;\r\n$;\r\n",
            {}, {"first"}, {"ken", "lost"},
            {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004"}},
        {"long lines stay whole", "[PROTOCOL];\r\n" + longLine + ";\r\n\xA7;\r\n", {AnsiString(longLine)}, {},
            {}, {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004"}},
        {"text after the last line end is no line", "[PROTOCOL];\r\nwhole;\r\nhalf", {"whole"}, {}, {},
            {"Current file name: Probe_11.csv", "Date of storage: 05.03.2004"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBareDataView view;
        const TReadResult r
            = ReadInto(view, DataFile("Date|Time;Error;TimeStep;T1;", "1;0;10;1;\r\n", c.tail));
        ASSERT_EQ(r.Columns, 1);
        EXPECT_EQ(LinesOf(view.eventLog), c.log);
        EXPECT_EQ(LinesOf(view.memo), c.memo);
        EXPECT_EQ(LinesOf(view.info), c.info);
        EXPECT_EQ(view.Title(), c.title);
    }
}

TEST_F(DataFileReaderTest, NumbersReadAsTheRunTimeLibraryReadsThem)
{
    struct Case {
        const char* text;
        bool number;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Both separators are accepted, as are a sign, blanks around the number, a missing integer or
    // fraction part, and INF. An overflow, a second separator, trailing text, a lone sign or a
    // byte outside the number syntax makes the text not a number.
    const Case cases[] = {
        {"21,35", true, 21.35},
        {"21.35", true, 21.35},
        {"-5", true, -5},
        {"1,15740740740741E-5", true, 1.15740740740741e-5},
        {"+3", true, 3},
        {" 7 ", true, 7},
        {"1,", true, 1},
        {",5", true, 0.5},
        {"-INF", true, -inf},
        {"1E400", false, 0},
        {"1,2,3", false, 0},
        {"[PROTOCOL]", false, 0},
        {"12$", false, 0},
        {"-", false, 0},
        {"\xFF", false, 0},
    };
    for (const Case& c : cases) {
        double value = -1;
        EXPECT_EQ(DataFileNumber(c.text, value), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        double library = -1;
        // The same table is checked against TryStrToFloat, so DataFileNumber is held to the
        // library's verdict on every text.
        EXPECT_EQ(TryStrToFloat(c.text, library), c.number) << c.text;
    }
    // NaN is checked apart, since NaN never compares equal to itself.
    double nan = 0;
    EXPECT_TRUE(DataFileNumber("NAN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST_F(DataFileReaderTest, RowFieldsReadAsTheGeneralConversionReadsThem)
{
    // Plain decimals are read straight from the bytes; everything else through DataFileNumber. Both
    // must give the same double, bit for bit.
    std::vector<std::string> texts
        = {"21,35", "-0", "-0,0", "0,1", "0,30000000000000004", "45356,3333333333", "1.25", "00,50",
            "9007199254740992", "9007199254740993", "1234567890123456789", "12345678901234567890",
            "0,0000000000000000000001", "123456789012345678,9", "1,5E3", "+3", ",5", "5,", "-INF"};
    // And decimals of every length up to one digit more than is read straight, the separator anywhere.
    std::mt19937 random(11);
    // 300 random decimals of 1 to 20 digits, half of them negative, with the seed fixed so a
    // failure can be repeated.
    for (int i = 0; i < 300; ++i) {
        const int digits = 1 + static_cast<int>(random() % 20);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d)
            text += static_cast<char>('0' + random() % 10);
        // point runs from 0 to digits, and only inner positions get a separator: for "12345" with
        // point 2, the separator goes in at size - 3 = 2, giving "12,345" or "12.345".
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        if (point > 0 && point < digits)
            text.insert(text.size() - static_cast<std::size_t>(digits - point), 1, random() % 2 ? ',' : '.');
        texts.push_back(text);
    }
    std::string rows;
    for (const std::string& text : texts)
        rows += "1;0;1;" + text + ";\r\n";
    TBareDataView view;
    const TReadResult r = ReadInto(view, DataFile("Date|Time;Error;TimeStep;T1;", rows));
    ASSERT_EQ(r.Columns, 1);
    const std::vector<double> ys = Ys(view.series[0]);
    ASSERT_EQ(ys.size(), texts.size());
    for (std::size_t i = 0; i < ys.size(); ++i) {
        double expected = 0;
        ASSERT_TRUE(DataFileNumber(texts[i], expected)) << texts[i];
        // memcmp compares the bits, so -0 and 0, which == treats as equal, count as different
        // here.
        EXPECT_EQ(std::memcmp(&ys[i], &expected, sizeof expected), 0) << texts[i] << " " << ys[i];
    }
}

// ---------------------------------------------------------------------------------------------------
// Round trip through the writer

TEST_F(DataFileReaderTest, AFileOfTheWriterReadsBackItsPointsLabelsAndMemos)
{
    // The recording: series 0, 1, 2, 4, 5 and 21 plotted (5 without a title), 3 not.
    TBareDataView recording;
    // A series is written only if its tag is 1; series 3 has points and a title but tag 0, so it
    // must not reach the file.
    const int plotted[] = {0, 1, 2, 4, 5, 21};
    // Entries past the six given are null and become empty titles below; series 5 is plotted with
    // no title.
    const char* titles[DataFileSeriesCount] = {"TIntern", "TExtern", "Sollwert", "HT", "TC", ""};
    titles[21] = "Druck";
    constexpr int rows = 40;
    // The values are multiples of 1/8, so three decimals hold them exactly and can be compared
    // with EXPECT_EQ: series 0, row 3 gives 10.125 - 1.125 - 50 = -41.
    auto valueOf
        = [](int series, int row) { return (series + 1) * 10.125 - row * 0.375 + (row % 3 == 0 ? -50 : 0); };
    for (int s = 0; s < DataFileSeriesCount; ++s) {
        recording.series[s]->SetTitle(titles[s] ? titles[s] : "");
        recording.series[s]->SetTag(0);
    }
    for (int s : plotted)
        recording.series[s]->SetTag(1);
    recording.series[3]->SetTag(0);
    for (int s : {0, 1, 2, 3, 4, 5, 21})
        for (int j = 0; j < rows; ++j)
            recording.series[s]->AddXY(45322.25 + j / 86400.0, valueOf(s, j));
    // Labels set on rows 0, 3 and 7 of different series come back on the same row of all six read
    // series, as checked at the label expectation further down.
    recording.series[0]->SetXLabel(0, "New data recording!");
    recording.series[2]->SetXLabel(3, "Error!");
    recording.series[0]->SetXLabel(7, "Neues Segment");
    for (const char* line : {"01.02.2024 09:00:00 Timeout !", "", "tab\there"})
        recording.eventLog.Add(line);
    // The memo lines test ';' and the section mark: on reading, the ';' is gone and the mark is a
    // blank, so "odd \xA7 byte" comes back as "odd   byte".
    for (const char* line : {"first; with semicolon", "", "odd \xA7 byte", "plain"})
        recording.memo.Add(line);
    for (const char* line : {"File name:", "PROBE_11.CSV", "", "Serial number: ", "4711"})
        recording.info.Add(line);

    TDataFileSource source;
    source.Chart = recording.chart;
    source.EventLog = &recording.eventLog;
    source.Memo = &recording.memo;
    source.Info = &recording.info;
    source.Recording = true;
    source.DeviceName = "TR 400";
    source.SectionNumber = 1;
    source.SeriesInUse = DeviceSeriesCount;
    source.UpdateInterval = 3;
    // The writer stores this source as Probe_11.csv in the same folder; that is the file read back
    // below.
    source.DataFileName = AnsiString((folder / "Probe.csv").string());
    ASSERT_EQ(
        WriteDataFile(source, 1, "KV1.4", EncodeDateTime(2024, 2, 1, 9, 5, 7, 0)), TDataFileResult::Saved);

    TBareDataView view;
    const fs::path file = folder / "Probe_11.csv";
    const TReadResult r = ReadInto(view, ReadBytes(file), AnsiString(file.string()));
    // The six plotted series become columns 0 to 5, in series order.
    ASSERT_EQ(r.Columns, 6);
    EXPECT_EQ(r.Rows.Rows, rows);
    EXPECT_EQ(r.Rows.UpdateInterval, 3);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        TChartSeries* read = view.series[k];
        TChartSeries* written = recording.series[plotted[k]];
        EXPECT_EQ(read->Title(), written->Title());
        ASSERT_EQ(read->Count(), rows);
        for (int j = 0; j < rows; ++j) {
            // X keeps 15 significant digits, values the three decimals of the axis format.
            EXPECT_NEAR(read->GetxValue(j), written->GetxValue(j), 1e-10) << j;
            // The Y values are exact: valueOf needs no more than the three decimals that survive
            // writing.
            EXPECT_EQ(read->GetyValue(j), valueOf(plotted[k], j)) << j;
            const AnsiString label = j == 0 ? "New data recording!"
                : j == 3                    ? "Error!"
                : j == 7                    ? "Neues Segment"
                                            : "";
            EXPECT_EQ(read->GetXLabel(j), label) << j;
        }
    }
    // The empty log line is dropped on reading, while the memo's empty line survives and the
    // info's empty line comes back as "(null)".
    EXPECT_EQ(
        LinesOf(view.eventLog), (std::vector<AnsiString> {"01.02.2024 09:00:00 Timeout !", "tab\there"}));
    EXPECT_EQ(
        LinesOf(view.memo), (std::vector<AnsiString> {"first with semicolon", "", "odd   byte", "plain"}));
    EXPECT_EQ(LinesOf(view.info),
        (std::vector<AnsiString> {"File name:", "PROBE_11.CSV", "(null)", "Serial number: ", "4711"}));
    EXPECT_EQ(view.Title(),
        (std::vector<AnsiString> {
            "Current file name: Probe_11.csv", "Date of storage: 01.02.2024", "Serial number: 4711"}));
}

// Whatever a series is named (in the graph options or the labels file), its recording reads back with
// every row in the series it was written from, under the title as written: each byte that would
// split the title line or end it (";", CR, LF) is a blank there, as the section marks are. Saving what
// was read and reading it again gives the same. The device's name, from the device's own answer, is
// a field of the first line and is written so too.
TEST_F(DataFileReaderTest, TitlesReadBackAsWrittenWithEveryRowInItsSeries)
{
    struct TTitleCase {
        const char* Written;
        const char* Read;
    };
    // Each ';', CR, LF, section mark and 0xFF byte in a title comes back as one blank, so "x\r\nz"
    // reads as "x  z" with two blanks.
    const TTitleCase cases[] = {
        {"a;b", "a b"},
        {"Bad;innen", "Bad innen"},
        {"a;b;c;d", "a b c d"},
        {"x\ny", "x y"},
        {"x\r\nz", "x  z"},
        {"T \xA7 1", "T   1"},
        {"Ende\xFF", "Ende "},
        {"T\r\r\r", "T   "},
        {"M\rN", "M N"},
        {";", " "},
        {"Plain", "Plain"},
    };
    constexpr int rows = 20;
    // Three plotted series, the case's title in the middle; a value tells its series and row.
    auto valueOf = [](int series, int row) { return series * 100 + row * 0.5; };
    // Plots series 0 to 2, writes them with the given device name in the first line, and reads the
    // written file into the target view.
    auto saveAndReload = [&](TBareDataView& from, TBareDataView& to, const char* name, const char* device) {
        for (int s = 0; s < DataFileSeriesCount; ++s)
            from.series[s]->SetTag(s < 3 ? 1 : 0);
        TDataFileSource source;
        source.Chart = from.chart;
        source.EventLog = &from.eventLog;
        source.Memo = &from.memo;
        source.Info = &from.info;
        source.Recording = true;
        source.DeviceName = device;
        source.SectionNumber = 1;
        source.SeriesInUse = DeviceSeriesCount;
        source.UpdateInterval = 1;
        source.DataFileName = AnsiString((folder / name).string());
        ASSERT_EQ(WriteDataFile(source, 1, "KV1.4", EncodeDateTime(2024, 2, 1, 9, 5, 7, 0)),
            TDataFileResult::Saved);
        // The writer's file name drops ".csv" and appends "_11.csv": "one.csv" is read from
        // "one_11.csv".
        const fs::path file = folder / (std::string(name, std::strlen(name) - 4) + "_11.csv");
        const TReadResult r = ReadInto(to, ReadBytes(file), AnsiString(file.string()));
        ASSERT_EQ(r.FirstLine, TDataFileFirstLine::Valid);
        ASSERT_EQ(r.Columns, 3);
        EXPECT_EQ(r.Rows.Rows, rows);
    };
    // Checks the three titles and every point's X and Y, so a row moved into another series fails
    // here.
    auto expectRecording = [&](TBareDataView& view, const char* title) {
        const char* const titles[] = {"Vorher", title, "Nachher"};
        for (int s = 0; s < 3; ++s) {
            SCOPED_TRACE(s);
            EXPECT_EQ(view.series[s]->Title(), titles[s]);
            ASSERT_EQ(view.series[s]->Count(), rows);
            for (int j = 0; j < rows; ++j) {
                EXPECT_NEAR(view.series[s]->GetxValue(j), 45322.25 + j / 86400.0, 1e-10) << j;
                EXPECT_EQ(view.series[s]->GetyValue(j), valueOf(s, j)) << j;
            }
        }
    };
    for (const TTitleCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.Written)));
        TBareDataView recording, first, second;
        const char* const titles[] = {"Vorher", c.Written, "Nachher"};
        for (int s = 0; s < 3; ++s) {
            recording.series[s]->SetTitle(titles[s]);
            for (int j = 0; j < rows; ++j)
                recording.series[s]->AddXY(45322.25 + j / 86400.0, valueOf(s, j));
        }
        saveAndReload(recording, first, "one.csv", c.Written);
        expectRecording(first, c.Read);
        // The view read in the first pass is written again, with a plain device name, and must
        // read back the same, so a title that went through one round trip does not change in a
        // second one.
        saveAndReload(first, second, "two.csv", "TR 400");
        expectRecording(second, c.Read);
    }
}

// ---------------------------------------------------------------------------------------------------
// Truncated and garbage files

TEST_F(DataFileReaderTest, EveryCutOfAFileAndGarbageReadWithoutFault)
{
    const std::string whole = ReadBytes(TestData("ReaderFieldStream.csv"));
    ASSERT_FALSE(whole.empty());
    // Every prefix of the fixture, from 0 bytes up to the whole file.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        TBareDataView view;
        const TReadResult r = ReadInto(view, whole.substr(0, n));
        if (n == 0) {
            EXPECT_EQ(r.FirstLine, TDataFileFirstLine::NotDataFile);
            continue;
        }
        const std::size_t firstLineEnd = whole.find("\r\n") + 2;
        // Prefixes that end before the first CR LF is complete are Faulty; from there on the first
        // line is Valid.
        EXPECT_EQ(r.FirstLine, n < firstLineEnd ? TDataFileFirstLine::Faulty : TDataFileFirstLine::Valid);
        if (r.FirstLine != TDataFileFirstLine::Valid)
            continue;
        EXPECT_GE(r.Columns, 0);
        // A cut file can have fewer titles than the whole file, never more than its 3.
        EXPECT_LE(r.Columns, 3);
        EXPECT_TRUE(r.EndOfData);
        // Never more points than the whole file has, and no series ahead of the one before it.
        for (int s = 1; s < r.Columns; ++s)
            EXPECT_LE(view.series[s]->Count(), view.series[s - 1]->Count());
        EXPECT_LE(view.series[0]->Count(), 5);
    }

    // 300 rounds with 1 to 12 random bytes changed each. Setting byte 0 to the section mark keeps
    // the first-line check from rejecting most rounds, so the header and row reading is exercised.
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = whole;
        for (int flips = 0; flips < 1 + round % 12; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        bytes[0] = '\xA7';
        TBareDataView view;
        const TReadResult r = ReadInto(view, bytes);
        if (r.Columns >= 0) {
            EXPECT_TRUE(r.EndOfData);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Loading into a view window

TEST_F(DataFileReaderTest, LoadsTheWritersFileIntoAViewWindow)
{
    // A fixed clock makes the "data sets read!" log line's time stamp predictable.
    SetClockForTesting([] { return EncodeDateTime(2024, 3, 5, 10, 11, 12, 0); });
    TmdiSubWindow* window = OpenViewWindow();
    window->chkLabel->SetChecked(true);
    const AnsiString name = AnsiString(TestData("DataFileSection.csv").string());
    {
        // No expected messages: a message box during this load would break the test.
        ModalScript script;
        EXPECT_TRUE(LoadDataFile(window, name));
    }
    // SeriesInUse is the number of value columns; UpdateInterval 10 comes from the file and sets
    // the axis increment to 10 seconds, 10 / 86400 of a day.
    EXPECT_EQ(window->SeriesInUse, 5);
    EXPECT_FALSE(window->FileLoaded);
    EXPECT_EQ(window->UpdateInterval, 10);
    EXPECT_EQ(window->edTimeAxisLabel->Text(), "Time in [hh:mm:ss]");
    TChart* chart = window->graDataGraph;
    EXPECT_TRUE(chart->Visible());
    EXPECT_EQ(chart->BottomAxis()->Title()->Caption(), "Time in hh:mm:ss");
    EXPECT_EQ(chart->BottomAxis()->DateTimeFormat(), "hh:nn:ss");
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Increment(), 10 / 86400.0);

    const char* titles[] = {"TIntern", "TExtern", "Sollwert", "", "Druck"};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(window->ValueSeries[k]->Title(), titles[k]) << k;
        EXPECT_EQ(window->ValueSeries[k]->Count(), 4) << k;
        // Only series 0 to 2 start active; Druck at index 4 is shown in the legend but inactive.
        EXPECT_EQ(window->ValueSeries[k]->Active(), k <= 2) << k;
        EXPECT_TRUE(window->ValueSeries[k]->ShowInLegend()) << k;
    }
    EXPECT_EQ(window->cmbLineSeries->Count(), 5);
    EXPECT_EQ(window->cmbLineSeries->ItemIndex(), 0);
    // The name edit is masked: its text is padded to the mask with blanks.
    EXPECT_EQ(window->edLineName->Text().TrimRight(), "TIntern");
    // Series 4 keeps every value as read, 1e20 included.
    EXPECT_EQ(Ys(window->ValueSeries[4]), (std::vector<double> {1013.25, 1013.2, 1013.125, 1e20}));
    EXPECT_EQ(Labels(window->ValueSeries[0]),
        (std::vector<AnsiString> {"New data recording!", "Error!", "", "Error!"}));

    // The X values run backwards in this file: the axis spans them all.
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->BottomAxis()->Maximum(), 45322.25);
    EXPECT_EQ(window->edTimeMin->Text(), "30.12.1899 00:00:00");
    EXPECT_EQ(window->edTimeMax->Text(), "31.01.2024 06:00:00");
    // SavedAxisLimits stores the maximum first and the minimum second, and the full-view limits
    // start equal to all six saved values.
    EXPECT_DOUBLE_EQ(window->SavedAxisLimits[0], 45322.25);
    EXPECT_DOUBLE_EQ(window->SavedAxisLimits[1], 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(window->FullViewLimits[i], window->SavedAxisLimits[i]) << i;

    for (TTabSheet* sheet : {window->tabDataOptions, window->tabDataInfo, window->tabDataStatus})
        EXPECT_TRUE(sheet->TabVisible());
    EXPECT_TRUE(window->ValueSeries[2]->Marks()->Visible());
    EXPECT_EQ(window->ValueSeries[2]->Marks()->BackColor(), static_cast<TColor>(0x80FFFF));

    // After the file's protocol lines, the load adds its own line with the clock's time and the
    // number of rows read.
    EXPECT_EQ(LinesOf(*window->memSerialData->Lines()),
        (std::vector<AnsiString> {
            "01.02.2024 09:00:00 Timeout !", "tab\there", "05.03.2024 10:11:12 4 data sets read!"}));
    EXPECT_EQ(LinesOf(*window->memMemo->Lines()),
        (std::vector<AnsiString> {"first with semicolon", "", "odd   and   bytes"}));
    EXPECT_EQ(LinesOf(*chart->Title()->Text()),
        (std::vector<AnsiString> {
            "Current file name: DataFileSection.csv", "Date of storage: 01.02.2024", "Serial number: 4711"}));
    EXPECT_EQ(main->OpenedFileName, "DataFileSection.csv");
    EXPECT_EQ(main->OpenedFileDate, "01.02.2024");
    EXPECT_TRUE(main->EndOfData);
    // The wait window shown during the load must be hidden again once it returns.
    EXPECT_FALSE(frmWait->Visible());
    CloseWindow();
}

TEST_F(DataFileReaderTest, FailuresShowTheirMessagesAndLeaveTheWindowAlone)
{
    // 26 value titles, one more than there are series, so ReadDataHeader rejects the header.
    std::string tooManyTitles = "Date|Time;Error;TimeStep;";
    for (int i = 0; i < 26; ++i)
        tooManyTitles += "S;";
    std::mt19937 random(7);
    std::string randomBytes;
    for (int i = 0; i < 512; ++i)
        randomBytes += static_cast<char>(random() & 0xFF);
    struct Case {
        const char* name;
        const char* file;
        std::string bytes; // written, except for the missing file
        const char* message; // nullptr: none
    };
    // Each case must fail without changing the window; the message is shown once and acknowledged
    // with OK. A ".txt" file fails without any message.
    const Case cases[] = {
        {"missing file", "missing.csv", "", "The file cannot be opened!"},
        {"not a data file", "foreign.csv", "Date;Time;\r\n1;2;\r\n", "The file contains faulty data!"},
        {"empty file", "empty.csv", std::string(), "The file contains faulty data!"},
        {"random bytes", "random.csv", randomBytes, "The file contains faulty data!"},
        {"cut inside the first line", "cut.csv", "\xA7;05.03.2004;14:3", "The file contains faulty data!"},
        {"more value columns than series", "wide.csv", DataFile(tooManyTitles, "1;0;10;1;\r\n"),
            "The file contains faulty data!"},
        {"neither extension", "notes.txt", DataFile("Date|Time;Error;TimeStep;T;", "1;0;10;1;\r\n"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmdiSubWindow* window = OpenViewWindow();
        // A title, a point, an axis label and a visible graph are set up first, so that the
        // expectations after the load can detect any change.
        window->ValueSeries[0]->SetTitle("untouched");
        window->ValueSeries[0]->AddXY(1, 1);
        window->edTimeAxisLabel->SetText("axis as it was");
        window->graDataGraph->Show();
        const fs::path path = folder / c.file;
        // The missing-file case must not create its file.
        if (std::string(c.file) != "missing.csv")
            WriteBytes(path, c.bytes);
        {
            ModalScript script;
            if (c.message)
                script.Expect(c.message, IDOK);
            EXPECT_FALSE(LoadDataFile(window, AnsiString(path.string())));
            if (c.message) {
                ASSERT_EQ(script.Shown().size(), 1u);
                // The single box shown must contain the quoted word Error.
                EXPECT_NE(script.Shown()[0].Pos("\"Error\""), 0) << script.Shown()[0];
            }
        }
        EXPECT_EQ(window->ValueSeries[0]->Title(), "untouched");
        EXPECT_EQ(window->ValueSeries[0]->Count(), 1);
        EXPECT_FALSE(window->tabDataOptions->TabVisible());
        // The window shows what it showed before.
        EXPECT_TRUE(window->graDataGraph->Visible());
        EXPECT_EQ(window->edTimeAxisLabel->Text(), "axis as it was");
        CloseWindow();
    }
}

TEST_F(DataFileReaderTest, AFileWithoutRowsOrColumnsKeepsTheRangeAndReportsNoRows)
{
    SetClockForTesting([] { return EncodeDateTime(2024, 3, 5, 10, 11, 12, 0); });
    struct Case {
        const char* name;
        std::string bytes;
        int columns;
    };
    // Three ways to have nothing to plot; FirstLines alone has no title line, so it gives 0
    // columns. Each still loads, keeps the axis range as it was, and logs 0 rows.
    const Case cases[] = {
        {"no rows", DataFile("Date|Time;Error;TimeStep;T1;T2;", ""), 2},
        {"no value columns", DataFile("Date|Time;Error;TimeStep;", "1;0;10;\r\n2;0;10;\r\n"), 0},
        {"nothing behind the first line", FirstLines, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TmdiSubWindow* window = OpenViewWindow();
        TChartAxis* time = window->graDataGraph->BottomAxis();
        const double minimum = time->Minimum();
        const double maximum = time->Maximum();
        const fs::path path = folder / "Empty_11.csv";
        WriteBytes(path, c.bytes);
        {
            ModalScript script;
            EXPECT_TRUE(LoadDataFile(window, AnsiString(path.string())));
        }
        EXPECT_EQ(window->SeriesInUse, c.columns);
        EXPECT_DOUBLE_EQ(time->Minimum(), minimum);
        EXPECT_DOUBLE_EQ(time->Maximum(), maximum);
        const TStrings* log = window->memSerialData->Lines();
        ASSERT_GT(log->Count(), 0);
        EXPECT_EQ(log->Get(log->Count() - 1), "05.03.2024 10:11:12 0 data sets read!");
        CloseWindow();
    }
}

TEST_F(DataFileReaderTest, MessagesRunEveryFiveThousandPointsAndTheLogCountsRows)
{
    std::string rows;
    // 12000 rows of three values: X is 45000 + j, the values are j, 1 and 2, and the TimeStep
    // field is 1 except in the last row, where it is 3.
    for (int j = 0; j < 12000; ++j)
        rows += std::to_string(45000 + j) + ";0;" + (j == 11999 ? "3" : "1") + ";" + std::to_string(j)
            + ";1;2;\r\n";
    const std::string bytes = DataFile("Date|Time;Error;TimeStep;A;B;C;", rows);

    TBareDataView view;
    const TReadResult r = ReadInto(view, bytes);
    EXPECT_EQ(r.Rows.Points, 36000);
    // 36000 points and a message round at each full 5000 give 7 rounds (5000 up to 35000); the
    // last 1000 points run into no round.
    EXPECT_EQ(view.messageRounds, 7);
    // Rounds fall inside rows: every value keeps its row's X all the same.
    for (int s = 0; s < 3; ++s) {
        TChartSeries* series = view.series[s];
        ASSERT_EQ(series->Count(), 12000) << s;
        for (int j = 0; j < 12000; ++j) {
            ASSERT_EQ(series->GetxValue(j), 45000 + j) << s << " " << j;
            ASSERT_EQ(series->GetyValue(j), s == 0 ? j : s) << s << " " << j;
        }
    }
    // Only the last row's TimeStep is 3, and the interval read is 3.
    EXPECT_EQ(r.Rows.UpdateInterval, 3);

    TmdiSubWindow* window = OpenViewWindow();
    const fs::path path = folder / "Day_11.csv";
    WriteBytes(path, bytes);
    EXPECT_TRUE(LoadDataFile(window, AnsiString(path.string())));
    EXPECT_EQ(window->UpdateInterval, 3);
    const TStrings* log = window->memSerialData->Lines();
    // The log counts rows (12000), not the 36000 points.
    EXPECT_NE(log->Get(log->Count() - 1).Pos(" 12000 data sets read!"), 0);
    // The axis spans the file's X values, from 45000 to 45000 + 11999.
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Minimum(), 45000);
    EXPECT_DOUBLE_EQ(window->graDataGraph->BottomAxis()->Maximum(), 56999);
    CloseWindow();
}

TEST_F(DataFileReaderTest, AViewGoingAwayWhileRowsLoadStopsTheLoad)
{
    std::string rows;
    for (int j = 0; j < 20000; ++j)
        rows += std::to_string(j) + ";0;1;1;2;\r\n";
    const std::string bytes = DataFile("Date|Time;Error;TimeStep;A;B;", rows);

    // The bare view frees its chart while messages run: nothing may touch it afterwards.
    auto view = std::make_unique<TBareDataView>();
    TBareDataView* bare = view.get();
    bare->onMessages = [bare] {
        bare->owner.reset();
        return false;
    };
    TDataFileBytes file(bytes);
    TDataFileReader reader(file, *bare, LanguageEnglish);
    ASSERT_EQ(reader.ReadFirstLine("/lab/x.csv"), TDataFileFirstLine::Valid);
    ASSERT_EQ(reader.ReadDataHeader(), 2);
    // The reader must stop by throwing EDataFileViewGone rather than add points to freed series.
    EXPECT_THROW(reader.ReadRows(2), EDataFileViewGone);

    // A view window closed by the user while its file loads.
    TmdiSubWindow* window = OpenViewWindow();
    const fs::path path = folder / "Closing_11.csv";
    WriteBytes(path, bytes);
    // The timer fires while the load pumps messages and closes the window once series 0 has
    // points; the script answers the close question with Yes.
    TTimer closer(nullptr);
    closer.SetInterval(1);
    closer.OnTimer = [&](TObject*) {
        if (mdiSubWindow[1] && mdiSubWindow[1]->ValueSeries[0]->Count() > 0) {
            closer.SetEnabled(false);
            mdiSubWindow[1]->Close();
        }
    };
    {
        ModalScript script;
        script.Expect("Really close data channel 1?", mrYes);
        closer.SetEnabled(true);
        // A load whose window was closed reports failure.
        EXPECT_FALSE(LoadDataFile(window, AnsiString(path.string())));
    }
    closer.SetEnabled(false);
    // The window goes away only when messages are pumped after the load returns.
    EXPECT_TRUE(PumpUntil([] { return mdiSubWindow[1] == nullptr; }));
    EXPECT_FALSE(frmWait->Visible());
}

// ---------------------------------------------------------------------------------------------------
// Labelled rows

// Rows of two values whose label field is label(j), each ended by lineEnd: X 45000 + j, values j % 1000
// and -2.5.
std::string LabelledRows(int rows, const std::function<std::string(int)>& label, const std::string& lineEnd)
{
    // For j = 3 and label "0": "45003;0;1;3;-2,5;\r\n"; the label takes the error column, and the
    // second value uses a comma as its separator.
    std::string bytes;
    for (int j = 0; j < rows; ++j)
        bytes += std::to_string(45000 + j) + ";" + label(j) + ";1;" + std::to_string(j % 1000) + ";-2,5;"
            + lineEnd;
    return bytes;
}

// The label a label field gives: codes become their texts.
AnsiString LabelOfField(const std::string& field)
{
    // A single digit from 0 to 3 is a code and maps to its text (0 to no label); any other field,
    // such as "Fehler!" or "12", is the label itself.
    const char* const codes[] = {"", "Error!", "New data recording!", "New segment"};
    return field.size() == 1 && field[0] >= '0' && field[0] <= '3' ? AnsiString(codes[field[0] - '0'])
                                                                   : AnsiString(field);
}

// A file whose rows carry labels loads as one without: every point in its series, every label on its
// point, the label lists complete and in order. Rows run together into one line of 10 MB (a file that
// lost its line ends) load the same way, up to the sections behind them.
TEST_F(DataFileReaderTest, LabelledRowsLoadWithEveryLabelOnItsPoint)
{
    struct Case {
        const char* name;
        int rows;
        std::function<std::string(int)> label;
        std::string lineEnd;
    };
    // The cases range from no labels through sparse ones to a label on every row, a changing label
    // on every row, and all rows run into one line with no line ends.
    const Case cases[] = {
        {"no labels", 3000, [](int) { return std::string("0"); }, "\r\n"},
        {"some labels", 3000,
            [](int j) {
                return j == 0      ? std::string("New data recording!")
                    : j % 500 == 7 ? std::string(j % 1000 == 7 ? "Fehler!" : "2")
                                   : std::string("0");
            },
            "\r\n"},
        {"every row labelled", 30000, [](int j) { return std::string(j % 2 ? "Error!" : "1"); }, "\r\n"},
        // The row that breaks off goes on with the label of the rows before it.
        {"the same label on every row", 3000, [](int) { return std::string("Fehler!"); }, "\r\n"},
        {"another label on every row", 3000, [](int j) { return std::string(j % 2 ? "Fehler!" : "3"); },
            "\r\n"},
        {"one row of 10 MB", 10 * 1024 * 1024 / 24,
            [](int j) { return std::string(j % 3 ? "Fehler!" : "3"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last row breaks off behind its first value: only the first series has its point and label.
        const std::string rows = LabelledRows(c.rows, c.label, c.lineEnd) + std::to_string(45000 + c.rows)
            + ";Fehler!;1;7;" + c.lineEnd;
        if (c.lineEnd.empty()) {
            // The case without line ends must really reach 10 MB.
            EXPECT_GE(rows.size(), 10U * 1000 * 1000);
        }
        TBareDataView view;
        const TReadResult r = ReadInto(view, DataFile("Date|Time;Error;TimeStep;A;B;", rows));
        ASSERT_EQ(r.Columns, 2);
        EXPECT_TRUE(r.EndOfData);
        // Two points per full row plus the one point of the broken-off row.
        EXPECT_EQ(r.Rows.Points, 2LL * c.rows + 1);
        EXPECT_EQ(LinesOf(view.eventLog), (std::vector<AnsiString> {"log line"}));
        for (int s = 0; s < 2; ++s) {
            SCOPED_TRACE(s);
            const int points = c.rows + (s == 0 ? 1 : 0);
            TChartSeries* series = view.series[s];
            ASSERT_EQ(series->Count(), points);
            int lastLabelled = -1;
            int firstFehler = -1;
            for (int j = 0; j < points; ++j) {
                const AnsiString label = j < c.rows ? LabelOfField(c.label(j)) : AnsiString("Fehler!");
                if (!label.IsEmpty())
                    lastLabelled = j;
                if (firstFehler < 0 && label == "Fehler!")
                    firstFehler = j;
                ASSERT_EQ(series->GetXLabel(j), label) << j;
                ASSERT_EQ(series->GetxValue(j), 45000 + j) << j;
                ASSERT_EQ(series->GetyValue(j), s == 1 ? -2.5 : j < c.rows ? j % 1000 : 7) << j;
            }
            // Nothing beyond the points, and the list in the order of its points.
            EXPECT_EQ(series->PointLabels().Count(), lastLabelled + 1);
            EXPECT_EQ(series->PointLabels().IndexOfLabel("Fehler!"), firstFehler);
        }
    }
}

// A file labelled on every row, with a label that changes from row to row, keeps the toolkit's
// messages running while its labels go on, as while its rows are read: between two rounds of
// messages, and after the last one, the load reads at most 5000 points and sets at most 50,000 labels.
TEST_F(DataFileReaderTest, MessagesKeepRunningWhileTheLabelsGoOn)
{
    constexpr int rows = 60000;
    const std::string bytes = DataFile("Date|Time;Error;TimeStep;A;B;",
        LabelledRows(
            rows, [](int j) { return std::string(j % 2 ? "Error!" : "New segment"); }, "\r\n"));
    TBareDataView view;
    struct TProgress {
        long long Points = 0;
        long long Labels = 0;
    };
    // Sums points and labels over both series at the moment it is called.
    const auto progress = [&view] {
        TProgress p;
        for (int s = 0; s < 2; ++s) {
            p.Points += view.series[s]->Count();
            p.Labels += view.series[s]->PointLabels().Count();
        }
        return p;
    };
    // The zero entry in front measures the first round from the start of the load.
    std::vector<TProgress> rounds {TProgress()};
    view.onMessages = [&] {
        rounds.push_back(progress());
        // Returning true lets the load go on.
        return true;
    };
    ReadInto(view, bytes);
    // The entry after ReadInto covers the stretch after the last round.
    rounds.push_back(progress());
    ASSERT_EQ(rounds.back().Points, 2 * rows);
    ASSERT_EQ(rounds.back().Labels, 2 * rows);
    for (std::size_t k = 1; k < rounds.size(); ++k) {
        // Between any two rounds: at most 5000 new points and 50,000 new labels.
        EXPECT_LE(rounds[k].Points - rounds[k - 1].Points, 5000) << k;
        EXPECT_LE(rounds[k].Labels - rounds[k - 1].Labels, 50000) << k;
    }
}

// A view window answers its user while the labels of its file (changing from row to row) go on:
// closing it then ends the load, as during the rows.
TEST_F(DataFileReaderTest, AWindowClosedWhileItsLabelsGoOnEndsTheLoad)
{
    constexpr int rows = 60000;
    const fs::path path = folder / "Night_11.csv";
    WriteBytes(path,
        DataFile("Date|Time;Error;TimeStep;A;B;",
            LabelledRows(
                rows, [](int j) { return std::string(j % 2 ? "Fehler!" : "1"); }, "\r\n")));
    TmdiSubWindow* window = OpenViewWindow();
    // A step handed to the user-interface thread runs at every round of its messages: it closes the
    // window once labels are on, and otherwise looks again at the next round.
    bool loading = true;
    bool closed = false;
    // Each run either closes the window, once series 0 has a label, or queues itself again for the
    // next round of messages.
    std::function<void()> watch = [&] {
        TmdiSubWindow* shown = mdiSubWindow[1];
        if (!loading || !shown)
            return;
        if (shown->ValueSeries[0]->PointLabels().Count() > 0) {
            closed = true;
            shown->Close();
            return;
        }
        TThread::Queue(watch);
    };
    TThread::Queue(watch);
    {
        ModalScript script;
        script.Expect("Really close data channel 1?", mrYes);
        EXPECT_FALSE(LoadDataFile(window, AnsiString(path.string())));
        loading = false;
        // The close question was shown and answered, so the window was really closed during the
        // load.
        EXPECT_EQ(script.Pending(), 0);
    }
    EXPECT_TRUE(closed);
    EXPECT_TRUE(PumpUntil([] { return mdiSubWindow[1] == nullptr; }));
    EXPECT_FALSE(frmWait->Visible());
}

} // namespace
