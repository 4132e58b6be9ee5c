/*
 * Tests the import of tab-separated XLU files through the file reader dialog. AnalyseXluFile reads
 * the header and title lines, writes its findings into the dialog's analysis memo, sorts the value
 * columns into the left and right axis lists and prepares the view. ReadData loads the rows only
 * after the analysis accepts the column count, and the Import helper keeps that order. Most tests
 * use a bare view, while the window tests go through LoadDataFile on a view window and the
 * dialog's buttons that move columns between the axes, checking ImportAxisFlags and the window's
 * series.
 */
#include "DataFileTestView.h"
#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"
#include "shell/classDataFileReader.h"
#include "shell/classFileReader.h"
#include "tests/support/ModalScript.h"

#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Raw bytes of a file, empty when it cannot be opened.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path TestData(const std::string& name)
{
    return fs::path(KELVANOR_TEST_DATA) / name;
}

std::vector<AnsiString> LinesOf(const TStrings* strings)
{
    std::vector<AnsiString> lines;
    for (int i = 0; i < strings->Count(); ++i)
        lines.push_back(strings->Get(i));
    return lines;
}

// The Y values of every point, in point order.
std::vector<double> Ys(TChartSeries* series)
{
    std::vector<double> ys;
    for (int i = 0; i < series->Count(); ++i)
        ys.push_back(series->GetyValue(i));
    return ys;
}

// The series titles expected for these value columns: column k is titled "C" followed by k.
std::vector<AnsiString> Titles(const std::vector<int>& columns)
{
    std::vector<AnsiString> titles;
    for (int k : columns)
        titles.push_back("C" + AnsiString(k));
    return titles;
}

// The rule line of 35 dashes that follows the first analysis line.
const AnsiString Dashes = std::string(35, '-');
// What the golden files' header line gives the analysis.
const std::vector<AnsiString> HeaderAnalysis = {
    "Test data: Versuch7",
    "Previous path and file name: C:\\Daten\\Lauf7.xlu",
    "Date: 5 Mar 2004",
    "Time: 14:32",
    "Comment: Kommentar",
    "Comment: zwei",
};

class FileImportTest : public ShellFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        // The program's reader dialog, whose memo and lists every test reads after an import.
        dialog = frmFileReader;
        ASSERT_NE(dialog, nullptr);
    }

    // The analysis and, when accepted, the rows, as File > Open runs them.
    bool Import(TBareDataView& view, const std::string& bytes, const AnsiString& name = "/lab/run.xlu")
    {
        TDataFileBytes file(bytes);
        // The same file object goes to both steps, and ReadData runs only after an accepted
        // analysis.
        const bool accepted = dialog->AnalyseXluFile(&file, name, view);
        if (accepted)
            dialog->ReadData(file, view);
        return accepted;
    }
    std::vector<AnsiString> Analysis() const { return LinesOf(dialog->memFileInfo->Lines()); }
    std::vector<AnsiString> LeftList() const { return LinesOf(dialog->lstLeftAxis->Items()); }
    std::vector<AnsiString> RightList() const { return LinesOf(dialog->lstRightAxis->Items()); }

    TfrmFileReader* dialog = nullptr;
};

// ---------------------------------------------------------------------------------------------------

TEST_F(FileImportTest, EveryAcceptedCountImportsWithItsAxesAndSeries)
{
    struct Case {
        int count;
        std::vector<int> right; // value columns listed for the right axis
        std::vector<int> off; // series switched off after the import (the others are on)
        std::vector<int> drawnRight; // series drawn on the right axis after the import
    };
    // Each count is the title line's fields with the time column included, so a count of 15 has 14
    // value columns. For 15, series 14 is drawn right and switched off, although the file has no
    // column 14.
    const Case cases[] = {
        {15, {3, 7, 8, 9, 10}, {14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, {3, 7, 8, 9, 10, 14}},
        {16, {3, 7, 8, 9, 10, 14}, {15, 16, 17, 18, 19, 20, 21, 22, 23}, {3, 7, 8, 9, 10, 14}},
        {20, {3, 7, 8, 9, 10, 18}, {19, 20, 21, 22, 23}, {3, 7, 8, 9, 10, 18}},
        // Columns 3 and 18 stay listed right while their series are drawn on the left.
        {23, {3, 7, 8, 9, 10, 13, 18}, {}, {7, 8, 9, 10, 13}},
        {24, {3, 7, 8, 9, 10, 13, 18}, {}, {3, 7, 8, 9, 10, 13, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TBareDataView view;
        const std::string name = "Import" + std::to_string(c.count) + ".xlu";
        ASSERT_TRUE(Import(view, ReadBytes(TestData(name)), "/lab/" + name));
        // The analysis sets the main window's column count and the accepted mark.
        EXPECT_EQ(main->ImportColumnCount, c.count);
        EXPECT_TRUE(ImportAccepted);

        // Expected memo: the fixed start, the file name, the header's six findings, the count,
        // then the reading and drawing steps.
        std::vector<AnsiString> analysis
            = {"Analysis of file header...", Dashes, "Current path and file name: /lab/" + name};
        analysis.insert(analysis.end(), HeaderAnalysis.begin(), HeaderAnalysis.end());
        analysis.push_back(AnsiString(c.count) + " row(s) of values identified");
        analysis.push_back("Process data is being read");
        analysis.push_back("Graph is being updated");
        EXPECT_EQ(Analysis(), analysis);
        // The view's info keeps only the previous path, date and time; the memo keeps the
        // comments; the title gets the test data after a leading space.
        EXPECT_EQ(LinesOf(&view.info),
            (std::vector<AnsiString> {HeaderAnalysis[1], HeaderAnalysis[2], HeaderAnalysis[3]}));
        EXPECT_EQ(LinesOf(&view.memo), (std::vector<AnsiString> {"Kommentar", "zwei"}));
        EXPECT_EQ(view.Title(), (std::vector<AnsiString> {" Versuch7"}));

        const int columns = c.count - 1;
        std::vector<int> left, right;
        // Each value column goes to the right list when the case lists it there, otherwise to the
        // left, in column order.
        for (int k = 0; k < columns; ++k)
            (std::count(c.right.begin(), c.right.end(), k) ? right : left).push_back(k);
        EXPECT_EQ(LeftList(), Titles(left));
        EXPECT_EQ(RightList(), Titles(right));
        std::vector<int> all(columns);
        for (int k = 0; k < columns; ++k)
            all[k] = k;
        EXPECT_EQ(view.lineSeries, Titles(all));
        EXPECT_EQ(view.lineName, "C0");

        // All ImportValueColumns series are checked, including those past the file's columns,
        // which must stay empty.
        for (int k = 0; k < ImportValueColumns; ++k) {
            SCOPED_TRACE(k);
            TChartSeries* s = view.series[k];
            const bool off = std::count(c.off.begin(), c.off.end(), k) > 0;
            EXPECT_EQ(s->Active(), !off);
            const bool drawnRight = std::count(c.drawnRight.begin(), c.drawnRight.end(), k) > 0;
            EXPECT_EQ(s->VertAxis(), drawnRight ? aRightAxis : aLeftAxis);
            if (k >= columns) {
                EXPECT_EQ(s->Count(), 0);
                continue;
            }
            EXPECT_EQ(s->Title(), "C" + AnsiString(k));
            EXPECT_FALSE(s->XValues()->GetDateTime());
            // Row 1 holds two values, the others are 0; row 2 holds every column; row 3 starts with
            // a field that is no number, which repeats the value converted last (row 2's last).
            const double full = k == 9 ? 50 : k == 10 ? 25 : k;
            const double first = k == 0 ? 21.3 : k == 1 ? 22.0 : 0;
            const double third = k == 0 ? columns - 1 : full;
            EXPECT_EQ(Ys(s), (std::vector<double> {first, full, third}));
            EXPECT_EQ(s->GetxValue(0), 0.5);
            EXPECT_EQ(s->GetxValue(2), 2.5);
        }
        // The time axis spans the first to the last time and shows seconds.
        TChartAxis* time = view.chart->BottomAxis();
        EXPECT_EQ(time->Minimum(), 0.5);
        EXPECT_EQ(time->Maximum(), 2.5);
        EXPECT_EQ(time->DateTimeFormat(), "ss");
        EXPECT_EQ(time->Title()->Caption(), "Time in seconds");
        // The progress bar ends at 86400.
        EXPECT_EQ(dialog->proProgress->Position(), 86400);
        // One fit of the left axis, both page groups shown, and one event-log line about the
        // reading.
        EXPECT_EQ(view.leftAxisFits, 1);
        EXPECT_TRUE(view.dataPagesShown);
        EXPECT_TRUE(view.graphPageShown);
        ASSERT_EQ(view.eventLog.Count(), 1);
        EXPECT_NE(view.eventLog.Get(0).Pos(" XLU file reading"), 0);
    }
}

TEST_F(FileImportTest, HeaderWordsAreSortedIntoPathDateTimeCommentsAndTestData)
{
    struct Case {
        const char* header;
        std::vector<AnsiString> analysis; // between the file name and the column count
        std::vector<AnsiString> info;
        std::vector<AnsiString> memo;
        AnsiString title;
    };
    // The day and month-name form drops a day's leading zeros, while dotted and ISO dates stay as
    // written; a path ending in ".xlu" is the previous file, and "#tag" and "(a)" leave no line.
    // In the fourth case the words after the date become comments and those before it test data,
    // joined after a space in the title.
    const Case cases[] = {
        {"05/Mar/2004", {"Date: 5 Mar 2004"}, {"Date: 5 Mar 2004"}, {}, ""},
        {"007/jan/99 5.3.2004", {"Date: 7 jan 99", "Date: 5.3.2004"}, {"Date: 7 jan 99", "Date: 5.3.2004"},
            {}, ""},
        {"2004-03-05 14:32:10", {"Date: 2004-03-05", "Time: 14:32:10"},
            {"Date: 2004-03-05", "Time: 14:32:10"}, {}, ""},
        {"Probe 7a  12 05.03.2004 x1 7b",
            {"Test data: Probe", "Test data: 7a", "Test data: 12", "Date: 05.03.2004", "Comment: x1",
                "Comment: 7b"},
            {"Date: 05.03.2004"}, {"x1", "7b"}, " Probe 7a 12"},
        {"D:\\runs\\old.xlu D:\\ #tag (a) 14:32",
            {"Previous path and file name: D:\\runs\\old.xlu", "Test data: D:\\", "Time: 14:32"},
            {"Previous path and file name: D:\\runs\\old.xlu", "Time: 14:32"}, {}, " D:\\"},
        {"12.5 3-4 5/May/", {"Test data: 12.5", "Test data: 3-4", "Test data: 5/May/"}, {}, {},
            " 12.5 3-4 5/May/"},
        {"", {}, {}, {}, ""},
    };
    // A title line of the time column and 14 value columns: 15 fields, an accepted count.
    const std::string titles = "Zeit\tC0\tC1\tC2\tC3\tC4\tC5\tC6\tC7\tC8\tC9\tC10\tC11\tC12\tC13\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        TBareDataView view;
        TDataFileBytes file(std::string(c.header) + "\r\n" + titles);
        ASSERT_TRUE(dialog->AnalyseXluFile(&file, "/lab/run.xlu", view));
        std::vector<AnsiString> analysis
            = {"Analysis of file header...", Dashes, "Current path and file name: /lab/run.xlu"};
        analysis.insert(analysis.end(), c.analysis.begin(), c.analysis.end());
        analysis.push_back("15 row(s) of values identified");
        analysis.push_back("Process data is being read");
        EXPECT_EQ(Analysis(), analysis);
        EXPECT_EQ(LinesOf(&view.info), c.info);
        EXPECT_EQ(LinesOf(&view.memo), c.memo);
        EXPECT_EQ(view.Title(), (std::vector<AnsiString> {c.title}));
    }
}

TEST_F(FileImportTest, RejectedFilesSayWhyAndImportNothing)
{
    const std::vector<AnsiString> start
        = {"Analysis of file header...", Dashes, "Current path and file name: /lab/run.xlu"};
    auto with = [](std::vector<AnsiString> lines, const std::vector<AnsiString>& more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int count;
        std::vector<AnsiString> analysis;
    };
    // 17 fields is no accepted count; the faulty title file stops with its own lines before the
    // usual start, the empty file counts 0 fields and the binary bytes count 1.
    const Case cases[] = {
        {"an unknown column count", ReadBytes(TestData("ImportRejected17.xlu")), 17,
            with(with(start, HeaderAnalysis),
                {"17 row(s) of values identified", "Process data is being read",
                    "Format of data file unknown!"})},
        {"a title line of a hundred fields", ReadBytes(TestData("ImportFaultyTitles.xlu")), 100,
            {"File contains faulty data!", "Current data:", "Zeile drei", "Format of data file unknown!"}},
        {"an empty file", "", 0,
            with(start,
                {"0 row(s) of values identified", "Process data is being read",
                    "Format of data file unknown!"})},
        {"binary bytes", std::string("\0\xFF\t\x01\r\n\t\t\xA7", 9), 1,
            with(start,
                {"1 row(s) of values identified", "Process data is being read",
                    "Format of data file unknown!"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBareDataView view;
        // A point put in beforehand shows that the window is cleared even though nothing is
        // imported.
        view.series[0]->AddXY(1, 1);
        // Import returns the analysis result, so a rejection means ReadData never runs.
        EXPECT_FALSE(Import(view, c.bytes));
        EXPECT_FALSE(ImportAccepted);
        EXPECT_EQ(main->ImportColumnCount, c.count);
        EXPECT_EQ(Analysis(), c.analysis);
        EXPECT_TRUE(LeftList().empty());
        EXPECT_TRUE(RightList().empty());
        // The window is prepared, nothing is imported.
        EXPECT_EQ(view.series[0]->Count(), 0);
        EXPECT_TRUE(view.eventLog.Count() == 0);
    }
    // The rejected count still titles its series.
    TBareDataView view;
    // The rejected file's analysis still titles series 15, the last of its 16 value columns.
    Import(view, ReadBytes(TestData("ImportRejected17.xlu")));
    EXPECT_EQ(view.series[15]->Title(), "C15");

    // Without a file only the window is prepared.
    TBareDataView prepared;
    prepared.chart->Title()->Text()->Add("second line");
    prepared.series[23]->AddXY(1, 1);
    prepared.series[24]->AddXY(1, 1);
    // With no file the analysis memo is emptied, the title goes back to one empty line, and series
    // 23 is cleared while series 24 keeps its point.
    EXPECT_TRUE(dialog->AnalyseXluFile(nullptr, "/lab/run.xlu", prepared));
    EXPECT_TRUE(Analysis().empty());
    EXPECT_EQ(prepared.Title(), (std::vector<AnsiString> {""}));
    EXPECT_EQ(prepared.series[23]->Count(), 0);
    EXPECT_EQ(prepared.series[24]->Count(), 1);
}

TEST_F(FileImportTest, RowsAreWholeLinesWithoutTheirLineEnds)
{
    const std::string header
        = "05.03.2004\r\nZeit\tC0\tC1\tC2\tC3\tC4\tC5\tC6\tC7\tC8\tC9\tC10\tC11\tC12\tC13\n";
    std::string longRow = "1\t3\t4";
    for (int i = 0; i < 200; ++i)
        longRow += "\t9";
    const std::string bytes = header + "0,5\t1.5\t\t2.5\r\n" // an empty field counts for nothing
        + "\r\n\t\t\r\n" // lines without fields are no rows
        + longRow + "\r\n" // one row, however long
        + "1.5.3\tINF\tnan\r\n" // neither a time nor values: the ones read before stay
        + "2\t3"; // a last line without its end
    TBareDataView view;
    ASSERT_TRUE(Import(view, bytes));
    // Trace: the first row gives x 0.5 with 1.5 and, past the empty field, 2.5; the long row gives
    // x 1 with 3, 4 and 9 for columns 2 to 13; the bad row keeps x 1, repeats 9 for its two fields
    // and leaves 0 in the rest; the last row, though it has no line end, gives x 2 with 3 and 0.
    EXPECT_EQ(Ys(view.series[0]), (std::vector<double> {1.5, 3, 9, 3}));
    EXPECT_EQ(Ys(view.series[1]), (std::vector<double> {2.5, 4, 9, 0}));
    EXPECT_EQ(Ys(view.series[13]), (std::vector<double> {0, 9, 0, 0}));
    std::vector<double> xs;
    for (int i = 0; i < view.series[0]->Count(); ++i)
        xs.push_back(view.series[0]->GetxValue(i));
    EXPECT_EQ(xs, (std::vector<double> {0.5, 1, 1, 2}));
    EXPECT_EQ(view.chart->BottomAxis()->Minimum(), 0.5);
    EXPECT_EQ(view.chart->BottomAxis()->Maximum(), 2);
}

// Times that step back part of the way (the device's clock set back while it recorded) span the axis
// from the earliest to the latest, every point in sight, as times that only rise do: not from the
// first to the last.
TEST_F(FileImportTest, TimesRunningBackwardsStillSpanTheAxis)
{
    struct Case {
        const char* name;
        std::vector<const char*> times; // rows behind those of the golden file (0.5, 1.5, 2.5)
        double earliest, latest;
    };
    // The limits are the smallest and largest of all times: for 0, 1 and 4 after 0.5, 1.5 and 2.5,
    // the axis runs from 0 to 4.
    const Case cases[] = {
        {"only rising", {}, 0.5, 2.5},
        {"back below the first", {"-4"}, -4, 2.5},
        {"back, ending between the first and the latest", {"1"}, 0.5, 2.5},
        {"back, then on past the latest", {"0", "1", "4"}, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = ReadBytes(TestData("Import15.xlu"));
        // Each extra row holds a time and one value.
        for (const char* t : c.times)
            bytes += std::string(t) + "\t1\r\n";
        TBareDataView view;
        ASSERT_TRUE(Import(view, bytes));
        const TChartAxis* time = view.chart->BottomAxis();
        EXPECT_EQ(time->Minimum(), c.earliest);
        EXPECT_EQ(time->Maximum(), c.latest);
        ASSERT_EQ(view.series[0]->Count(), static_cast<int>(3 + c.times.size()));
        for (int i = 0; i < view.series[0]->Count(); ++i) {
            EXPECT_GE(view.series[0]->GetxValue(i), time->Minimum()) << i;
            EXPECT_LE(view.series[0]->GetxValue(i), time->Maximum()) << i;
        }
    }
}

TEST_F(FileImportTest, EveryCutOfAnImportFileAndGarbageReadWithoutFault)
{
    const std::string whole = ReadBytes(TestData("Import24.xlu"));
    ASSERT_FALSE(whole.empty());
    // The end of the title line, the file's second line; each cut is checked against the part of
    // that line it still holds.
    const std::size_t titlesEnd = whole.find('\n', whole.find('\n') + 1);
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        TBareDataView view;
        const std::string cut = whole.substr(0, n);
        const bool accepted = Import(view, cut);
        // A cut title line is taken for the fields it still has.
        const std::size_t titlesStart = cut.find('\n');
        int fields = 0;
        if (titlesStart != std::string::npos) {
            const std::string titles = cut.substr(titlesStart + 1, titlesEnd - titlesStart - 1);
            // A field is counted where a character other than tab or CR starts it, so empty fields
            // count for nothing and "a\t\tb\r" counts 2.
            for (std::size_t i = 0; i < titles.size(); ++i)
                fields += titles[i] != '\t' && titles[i] != '\r' && (i == 0 || titles[i - 1] == '\t');
        }
        // Acceptance must follow only from whether that field count is an accepted import count.
        EXPECT_EQ(accepted, IsImportColumnCount(fields)) << fields;
        const long long rows = view.series[0]->Count();
        // The first 23 series hold the same number of points, at most the file's three rows, so a
        // cut row is never loaded into some series and not others.
        for (int k = 0; k < 23; ++k)
            EXPECT_EQ(view.series[k]->Count(), rows) << k;
        EXPECT_LE(rows, 3);
    }
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = whole;
        // One to ten bytes set at random places in each round; only that the import returns is
        // checked.
        for (int flips = 0; flips < 1 + round % 10; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
        TBareDataView view;
        Import(view, bytes);
    }

    // A view that goes away while the rows load stops the import.
    TBareDataView view;
    TDataFileBytes file(whole);
    ASSERT_TRUE(dialog->AnalyseXluFile(&file, "/lab/run.xlu", view));
    // onMessages returning false stands for a view that has gone, and ReadData must then throw
    // EDataFileViewGone.
    view.onMessages = [] { return false; };
    EXPECT_THROW(dialog->ReadData(file, view), EDataFileViewGone);
}

TEST_F(FileImportTest, CaptionsStayClearOfTheControlsBesideThemInBothLanguages)
{
    // The pixels a caption needs in its control's font.
    auto pixels = [](TControl* control) {
        // The caption's width in pixels in its widget's font, from Qt's font metrics.
        return control->Impl()->Widget->fontMetrics().horizontalAdvance(
            QString::fromUtf8(control->Caption().ToUtf8().c_str()));
    };
    for (int language : {LanguageGerman, LanguageEnglish}) {
        SCOPED_TRACE(language);
        dialog->ApplyLanguage(language);
        // "Fortschritt" ends a few pixels before the progress bar.
        EXPECT_LE(dialog->txtProgress->Left() + pixels(dialog->txtProgress) + 4, dialog->proProgress->Left())
            << dialog->txtProgress->Caption().c_str();
        // Each list's caption within the width of its list.
        EXPECT_LE(pixels(dialog->txtLeftAxis), dialog->lstLeftAxis->Width());
        EXPECT_LE(pixels(dialog->txtRightAxis), dialog->lstRightAxis->Width());
        // And each caption whole: the German ones are those of the form, set before it was laid out.
        for (TControl* caption : std::initializer_list<TControl*> {
                 dialog->txtAnalysis, dialog->txtProgress, dialog->txtLeftAxis, dialog->txtRightAxis})
            EXPECT_GE(caption->Width(), pixels(caption)) << caption->Caption().c_str();
    }
}

// ---------------------------------------------------------------------------------------------------
// In a view window

class FileImportWindowTest : public FileImportTest {
protected:
    // The new view window must take channel 1, the slot TearDown frees.
    TmdiSubWindow* OpenViewWindow()
    {
        EXPECT_EQ(main->CreateViewWindow(), 1);
        return mdiSubWindow[1];
    }
    // Frees channel 1's window and clears its in-use marks before the base teardown.
    void TearDown() override
    {
        delete mdiSubWindow[1];
        mdiSubWindow[1] = nullptr;
        main->SetChannelUsed(1, false);
        ChannelInUse[1] = false;
        FileImportTest::TearDown();
    }
    // Selects the item with this title and stops the test when it is not listed.
    void Select(TListBox* list, const AnsiString& title)
    {
        const int index = list->Items()->IndexOf(title);
        ASSERT_GE(index, 0) << title;
        list->SetItemIndex(index);
    }
};

TEST_F(FileImportWindowTest, FileOpenImportsIntoTheViewWindowAndTheButtonsMoveColumns)
{
    TmdiSubWindow* window = OpenViewWindow();
    ASSERT_EQ(TfrmFileReader::ActiveWindowChannel(), 1);
    ASSERT_EQ(TfrmFileReader::ActiveWindow(), window);
    {
        ModalScript script;
        // The load of an .xlu file returns false, yet the dialog stays shown and the window holds
        // the import, as the checks below show.
        EXPECT_FALSE(LoadDataFile(window, AnsiString(TestData("Import23.xlu").string())));
    }
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(window->FileLoaded);
    EXPECT_EQ(window->edTimeAxisLabel->Text(), "Time in seconds");
    EXPECT_TRUE(window->graDataGraph->Visible());
    EXPECT_EQ(window->ValueSeries[0]->Count(), 3);
    // 22 line-series choices, one per value column of Import23.
    EXPECT_EQ(window->cmbLineSeries->Count(), 22);
    EXPECT_EQ(window->edLineName->Text().TrimRight(), "C0");
    EXPECT_EQ(LinesOf(window->memMemo->Lines()), (std::vector<AnsiString> {"Kommentar", "zwei"}));
    for (TTabSheet* sheet : {window->tabDataOptions, window->tabDataInfo, window->tabDataStatus})
        EXPECT_TRUE(sheet->TabVisible());
    // The saved limits are the time axis maximum 2.5 and minimum 0.5.
    EXPECT_EQ(window->SavedAxisLimits[0], 2.5);
    EXPECT_EQ(window->SavedAxisLimits[1], 0.5);
    EXPECT_EQ(window->FullViewLimits[0], 2.5);
    // Listed right, drawn left: the import's own binding wins until the lists are used.
    EXPECT_EQ(RightList(), Titles({3, 7, 8, 9, 10, 13, 18}));
    EXPECT_EQ(window->ValueSeries[3]->VertAxis(), aLeftAxis);

    Select(dialog->lstLeftAxis, "C0");
    // Moving one column right rebinds each series by the lists, so series 3, listed right but
    // drawn left, moves right too.
    dialog->cmdRightClick(dialog->cmdRight);
    EXPECT_FALSE(ImportAxisFlags[0]);
    EXPECT_EQ(RightList(), Titles({0, 3, 7, 8, 9, 10, 13, 18}));
    EXPECT_EQ(window->ValueSeries[0]->VertAxis(), aRightAxis);
    EXPECT_EQ(window->ValueSeries[3]->VertAxis(), aRightAxis);

    Select(dialog->lstRightAxis, "C13");
    dialog->cmdLeftClick(dialog->cmdLeft);
    EXPECT_TRUE(ImportAxisFlags[13]);
    EXPECT_EQ(window->ValueSeries[13]->VertAxis(), aLeftAxis);
    const std::vector<AnsiString> leftList = LeftList();
    EXPECT_EQ(std::count(leftList.begin(), leftList.end(), "C13"), 1);

    // Without a choice the buttons do nothing.
    dialog->lstLeftAxis->SetItemIndex(-1);
    const std::vector<AnsiString> before = LeftList();
    dialog->cmdRightClick(dialog->cmdRight);
    EXPECT_EQ(LeftList(), before);

    // A later file of fewer columns leaves the choice for the columns it does not have.
    Select(dialog->lstLeftAxis, "C20");
    dialog->cmdRightClick(dialog->cmdRight);
    ASSERT_FALSE(ImportAxisFlags[20]);
    {
        ModalScript script;
        // Import16 has 15 value columns: column 0's flag goes back to left, while column 20, past
        // them, keeps its right choice.
        LoadDataFile(window, AnsiString(TestData("Import16.xlu").string()));
    }
    EXPECT_TRUE(ImportAxisFlags[0]);
    EXPECT_FALSE(ImportAxisFlags[20]);
    EXPECT_EQ(main->ImportColumnCount, 16);
}

TEST_F(FileImportWindowTest, AnImportAfterAnEarlierFileStartsFromACleanWindow)
{
    TmdiSubWindow* window = OpenViewWindow();
    // A data file of three columns, and one of all 25 (the program curve's series too).
    std::string wide = "Date|Time;Error;TimeStep;";
    // A row of 25 ones fills the series that the 14-column import does not use, so anything left
    // over would show.
    std::string wideRow = "45322,25;0;1;";
    for (int k = 0; k < 25; ++k) {
        wide += "W" + std::to_string(k) + ";";
        wideRow += "1;";
    }
    const std::string first = "\xA7;05.03.2004;14:32:10;Probe_11.csv;KV1.4;TR 400;\r\n[DATA];\r\n";
    const std::string narrow = first + "Date|Time;Error;TimeStep;A;B;C;\r\n45322,25;0;1;1;2;3;\r\n";
    // Each earlier file is loaded and then Import15.xlu on top of it; either way only the later
    // file's 14 columns may remain.
    for (const std::string& earlier : {narrow, first + wide + "\r\n" + wideRow + "\r\n"}) {
        // The process id keeps the temporary name apart from that of other processes.
        const fs::path csv
            = fs::temp_directory_path() / ("kelvanor-earlier-" + std::to_string(::getpid()) + ".csv");
        std::ofstream(csv, std::ios::binary) << earlier;
        {
            ModalScript script;
            ASSERT_TRUE(LoadDataFile(window, AnsiString(csv.string())));
            LoadDataFile(window, AnsiString(TestData("Import15.xlu").string()));
        }
        fs::remove(csv);
        // Fourteen value columns: drawn and listed are the file's own, nothing else.
        int listed = 0;
        for (int k = 0; k < DataFileSeriesCount; ++k) {
            TChartSeries* series = window->ValueSeries[k];
            listed += series->ShowInLegend();
            if (k < 14) {
                EXPECT_TRUE(series->ShowInLegend()) << k;
                EXPECT_EQ(series->Title(), "C" + AnsiString(k)) << k;
                EXPECT_GT(series->Count(), 0) << k;
            } else {
                EXPECT_EQ(series->Count(), 0) << k;
            }
        }
        EXPECT_EQ(listed, 14);
    }
}

TEST_F(FileImportWindowTest, TheWindowComesFromTheActiveChildsName)
{
    // With no active child there is no channel and no window, and an analysis for channel 1 fails.
    EXPECT_EQ(TfrmFileReader::ActiveWindowChannel(), -1);
    EXPECT_EQ(TfrmFileReader::ActiveWindow(), nullptr);
    TDataFileBytes file(ReadBytes(TestData("Import15.xlu")));
    EXPECT_FALSE(dialog->AnalyseXluFile(&file, "/lab/run.xlu", 1));

    TmdiSubWindow* window = OpenViewWindow();
    window->SetName("mdiSubWindow_3");
    // The channel is the number after the underscore plus one: "mdiSubWindow_3" gives 4.
    EXPECT_EQ(TfrmFileReader::ActiveWindowChannel(), 4);
    // Channel 4 has no window: the import keeps to the active one.
    EXPECT_EQ(TfrmFileReader::ActiveWindow(), window);
    EXPECT_TRUE(dialog->AnalyseXluFile(&file, "/lab/run.xlu", 4));
    EXPECT_EQ(window->ValueSeries[13]->Title(), "C13");
}

} // namespace
