/*
 * Tests the main window's print and picture-export commands by running them in the program and
 * inspecting the files they write. Every printout goes to a per-process PDF through TPrinter's
 * output-file override. The poppler tools pdfinfo, pdftotext and pdftoppm report page count, text,
 * word positions, page size and pixels. Exported pictures are identified by content: a BMP header
 * check, libgif and libjpeg. ScriptedModals answers each dialog and message in the order the
 * command raises them. TearDown clears the override, aborts a job left running and deletes the PDF
 * before the fixture's own teardown.
 */
#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/export/RirExport.h"
#include "chart/series/RirLegendScrollBar.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Printers.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>
#include <unistd.h>

#include <gif_lib.h>
#include <jpeglib.h>

namespace {

std::string TempName(const std::string& stem, const std::string& ext)
{
    // The process id keeps the files of test runs that run at the same time apart.
    return "/tmp/kelvanor-print-" + stem + "-" + std::to_string(getpid()) + ext;
}

std::string ReadFile(const std::string& name)
{
    // A file that cannot be opened yields an empty string, which ReadPicture treats as "nothing
    // written".
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& name)
{
    return access(name.c_str(), F_OK) == 0;
}

// Runs the command through popen and returns all of its standard output, ignoring its exit status.
// If popen fails, the result is empty.
std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

int PageCount(const std::string& pdf)
{
    std::smatch m;
    // The file name is wrapped in single quotes for the shell, so the temp names must not contain
    // one.
    const std::string info = Shell("pdfinfo '" + pdf + "' 2>/dev/null");
    // A missing or unreadable PDF produces no "Pages:" line and counts as 0 pages.
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

std::string PageText(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    // The same page is given as first and last, and "-" sends the text to standard output.
    return Shell("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

// The top (points) of every word of a page, by its text; a word found more than once keeps the last.
std::map<std::string, double> WordTops(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    const std::string html = Shell("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    std::map<std::string, double> tops;
    // Only xMin and yMin are captured. In pdftotext's bbox output y is measured down from the page
    // top, so a larger top means a lower line.
    const std::regex word("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        tops[(*it)[2]] = std::stod((*it)[1]);
    return tops;
}

// Page 1 of a PDF rendered at the resolution: its pixels as RGB, rows top-down.
struct Page {
    int Width = 0;
    int Height = 0;
    std::vector<TColor> Pixels;
};

Page RenderPage(const std::string& pdf, int dpi)
{
    Page page;
    const std::string ppm
        = Shell("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 '" + pdf + "' 2>/dev/null");
    std::istringstream in(ppm);
    std::string magic;
    int max = 0;
    in >> magic >> page.Width >> page.Height >> max;
    // Skips the single whitespace byte that ends the PPM header before the binary pixels.
    in.get();
    // Anything other than 8-bit binary RGB gives an empty Page with width and height 0.
    if (magic != "P6" || max != 255)
        return Page();
    for (int i = 0; i < page.Width * page.Height; ++i) {
        // Zero-initialized, so pixels past a short read come out black.
        unsigned char rgb[3] = {};
        in.read(reinterpret_cast<char*>(rgb), 3);
        page.Pixels.push_back(RGB(rgb[0], rgb[1], rgb[2]));
    }
    return page;
}

// What an outside reader makes of a picture file: the type whose decoder reads it through, and its size.
struct Picture {
    std::string Type;
    int Width = 0;
    int Height = 0;
};

// Manager must stay the first member: libjpeg hands error_exit a pointer to it, and the cast there
// treats that pointer as the whole JpegFailure.
struct JpegFailure {
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// Decodes every scanline, not just the header, so a truncated or damaged file fails too. Any
// libjpeg error jumps back to the setjmp below, which destroys the decoder and returns false.
bool ReadJpeg(const std::string& bytes, Picture& picture)
{
    jpeg_decompress_struct info {};
    JpegFailure failure {};
    std::vector<unsigned char> row;
    info.err = jpeg_std_error(&failure.Manager);
    failure.Manager.error_exit
        = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegFailure*>(c->err)->Jump, 1); };
    // Silences libjpeg's warnings and messages on stderr.
    failure.Manager.output_message = [](j_common_ptr) {};
    // setjmp returns non-zero only when error_exit's longjmp arrives here.
    if (setjmp(failure.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // One row buffer sized for the output width and components is reused for every scanline.
    row.resize(static_cast<std::size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW line = row.data();
        jpeg_read_scanlines(&info, &line, 1);
    }
    picture = {"JPEG", static_cast<int>(info.output_width), static_cast<int>(info.output_height)};
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool ReadGif(const std::string& file, Picture& picture)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
    if (!gif)
        return false;
    // Succeeds only if the whole file is read and holds at least one image. The size reported is
    // the GIF's logical screen size.
    const bool read = DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1;
    if (read)
        picture = {"GIF", gif->SWidth, gif->SHeight};
    DGifCloseFile(gif, &error);
    return read;
}

// A Windows bitmap: its header, and a file as long as the header says.
bool ReadBmp(const std::string& b, Picture& picture)
{
    // Reads a little-endian 32-bit value from four bytes at the offset.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]))
            | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8
            | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16
            | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    // 54 bytes is the 14-byte file header plus a 40-byte info header. The size field at offset 2
    // must equal the file's actual length.
    if (b.size() < 54 || b.compare(0, 2, "BM") != 0 || u32(2) != b.size())
        return false;
    // The height at offset 22 is signed, and a negative value marks top-down rows. Its magnitude
    // is used, so -300 gives 300. The width is at offset 18.
    const auto height = static_cast<std::int32_t>(u32(22));
    picture = {"BMP", static_cast<int>(u32(18)), height < 0 ? -height : height};
    return true;
}

Picture ReadPicture(const std::string& file)
{
    const std::string bytes = ReadFile(file);
    Picture picture;
    // The readers are tried in turn: BMP, then GIF, then JPEG. An empty file returns the default
    // Picture, whose Type is empty rather than "unknown".
    if (bytes.empty() || ReadBmp(bytes, picture) || ReadGif(file, picture) || ReadJpeg(bytes, picture))
        return picture;
    return Picture {"unknown"};
}

class PrintExportTest : public ShellFixture {
protected:
    void SetUp() override
    {
        pdf = TempName("job", ".pdf");
        // Every printout in a test, from any command, is written to this one PDF.
        TPrinter::SetOutputFileOverride(pdf.c_str());
    }

    void TearDown() override
    {
        TPrinter::SetOutputFileOverride("");
        // A job left running by a failed test is aborted so the next test finds the printer idle.
        if (Printer()->Printing())
            Printer()->Abort();
        std::remove(pdf.c_str());
        ShellFixture::TearDown();
    }

    // The program with one view window whose chart shows a rising and a falling series.
    void StartWithWindow(const char* locale = "en_US.UTF-8")
    {
        StartProgram(locale);
        // The returned channel number indexes mdiSubWindow; a value below 1 means no window was
        // made.
        channel = main->CreateViewWindow();
        ASSERT_GE(channel, 1);
        window = mdiSubWindow[channel];
        window->Show();
        window->Activate();
        ASSERT_EQ(main->ActiveChannel(), channel);
        window->tabDataGraph->SetTabVisible(true);
        window->tabDataControl->SetActivePage(window->tabDataGraph);
        window->graDataGraph->Title()->Text()->SetText("Bath temperature");
        // Twenty minutes of values.
        for (int i = 0; i < 20; ++i) {
            // X is in days, so i / 1440 is minute i. Series 0 rises from 20 to 39 and series 1
            // falls from 60 to 41.
            window->ValueSeries[0]->AddXY(i / 1440.0, 20 + i);
            window->ValueSeries[1]->AddXY(i / 1440.0, 60 - i);
        }
        window->graDataGraph->BottomAxis()->SetAutomatic(true);
        window->graDataGraph->LeftAxis()->SetAutomatic(true);
        window->ValueSeries[0]->SetActive(true);
        window->ValueSeries[1]->SetActive(true);
    }

    static void FillMemo(TMemo* memo, const std::string& prefix, int lines)
    {
        memo->Lines()->Clear();
        // Lines are named prefix plus a number from 1, with nothing between, such as "Entry1".
        for (int i = 1; i <= lines; ++i)
            memo->Lines()->Add((prefix + std::to_string(i)).c_str());
    }

    // The message a failure or refusal shows: text and caption.
    static ScriptedModals::Step Message(const char* text, const char* caption = "Warning")
    {
        // Each step checks the request's text and caption, then answers OK.
        return [text, caption](const TModalRequest& r) {
            EXPECT_EQ(r.Text, text);
            EXPECT_EQ(r.Caption, caption);
            TModalAnswer a;
            a.Result = IDOK;
            return a;
        };
    }

    std::string pdf;
    // Stays -1 until StartWithWindow creates the window.
    int channel = -1;
    TmdiSubWindow* window = nullptr;
};

using Command = void (TfrmMainWindow::*)(TObject*);

// --- Text printouts ----------------------------------------------------------------------------

TEST_F(PrintExportTest, EventReportTurnsThePageAfterFiftyFiveLines)
{
    StartWithWindow();
    window->memInfo->Lines()->Clear();
    FillMemo(window->memSerialData, "Entry", 60);
    // Recorded so the test can check that printing puts the canvas font size back.
    const int fontSize = Printer()->Canvas()->Font()->Size();
    main->mnuPrintProtocolClick(main->mnuPrintProtocol);
    // PrintPending is clear again once the command returns.
    EXPECT_FALSE(window->PrintPending);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->Canvas()->Font()->Size(), fontSize);

    ASSERT_EQ(PageCount(pdf), 2);
    // Page 1: "Information", " ", " ", "Event report", " " and entries 1 to 51.
    const std::string first = PageText(pdf, 1), second = PageText(pdf, 2);
    EXPECT_NE(first.find("Information"), std::string::npos);
    EXPECT_NE(first.find("Event report"), std::string::npos);
    EXPECT_NE(first.find("Entry51"), std::string::npos);
    EXPECT_EQ(first.find("Entry52"), std::string::npos);
    EXPECT_NE(second.find("Entry52"), std::string::npos);
    EXPECT_NE(second.find("Entry60"), std::string::npos);
    EXPECT_EQ(second.find("Information"), std::string::npos);

    // Lines follow each other by one line height; the page-2 top position stays empty.
    const auto page1 = WordTops(pdf, 1), page2 = WordTops(pdf, 2);
    // The line height is taken from the first two entries, and every other distance is checked as
    // a multiple of it to within half a point.
    const double line = page1.at("Entry2") - page1.at("Entry1");
    ASSERT_GT(line, 0);
    EXPECT_NEAR(page1.at("Entry51") - page1.at("Entry1"), 50 * line, 0.5);
    // Entry1 is five lines below "Information", so Entry51 sits 55 lines below it on page 1.
    EXPECT_NEAR(page1.at("Entry1") - page1.at("Information"), 5 * line, 0.5);
    // Page 2 starts one line below page 1's first line, because its top line stays empty.
    EXPECT_NEAR(page2.at("Entry52") - page1.at("Information"), line, 0.5);
    EXPECT_NEAR(page2.at("Entry60") - page2.at("Entry52"), 8 * line, 0.5);
}

TEST_F(PrintExportTest, MemoPrintoutKeepsItsUntranslatedTitleAfterTheInformation)
{
    StartWithWindow("de_DE.UTF-8");
    FillMemo(window->memInfo, "Device", 2);
    FillMemo(window->memMemo, "Note", 3);
    FillMemo(window->memSerialData, "Entry", 3);
    main->mnuPrintMemoClick(main->mnuPrintMemo);
    ASSERT_EQ(PageCount(pdf), 1);
    const auto tops = WordTops(pdf, 1);
    // "Information", " ", Device1, Device2, " ", "Memo", " ", Note1..Note3, one line each.
    const double line = tops.at("Device2") - tops.at("Device1");
    ASSERT_GT(line, 0);
    // Two lines down, because a blank line separates "Information" from the device lines.
    EXPECT_NEAR(tops.at("Device1") - tops.at("Information"), 2 * line, 0.5);
    // Counting from "Information" at 0: blank, Device1, Device2, blank, then "Memo" at 5.
    EXPECT_NEAR(tops.at("Memo") - tops.at("Information"), 5 * line, 0.5);
    EXPECT_NEAR(tops.at("Note1") - tops.at("Memo"), 2 * line, 0.5);
    // The memo printout carries no event-report entries and no German event-report title.
    EXPECT_EQ(tops.count("Entry1"), 0u);
    EXPECT_EQ(tops.count("Ereignisprotokoll"), 0u);

    // The event report's title follows the language.
    main->mnuPrintProtocolClick(main->mnuPrintProtocol);
    EXPECT_NE(PageText(pdf, 1).find("Ereignisprotokoll"), std::string::npos);
}

TEST_F(PrintExportTest, APrintWhileOneRunsIsRefused)
{
    StartWithWindow();
    const struct {
        const char* Name;
        Command Run;
    } commands[] = {
        {"diagram", &TfrmMainWindow::mnuPrintGraphClick},
        {"event report", &TfrmMainWindow::mnuPrintProtocolClick},
        {"memo", &TfrmMainWindow::mnuPrintMemoClick},
    };
    for (const auto& c : commands) {
        // Fakes a print still running in the window.
        window->PrintPending = true;
        ScriptedModals modals;
        modals.Expect(Message("Print operation still pending."));
        std::invoke(c.Run, main, main);
        EXPECT_TRUE(window->PrintPending) << c.Name;
        // No PDF exists, so the refusal comes before any job is started.
        EXPECT_FALSE(FileExists(pdf)) << c.Name;
    }
    // Cleared again so the window is not left blocked for teardown.
    window->PrintPending = false;
}

TEST_F(PrintExportTest, AFailedPrintReportsAndLeavesNoJobOrChangedFontBehind)
{
    StartWithWindow();
    FillMemo(window->memSerialData, "Entry", 5);
    const int fontSize = Printer()->Canvas()->Font()->Size();
    const struct {
        const char* Name;
        Command Run;
    } commands[] = {
        {"event report", &TfrmMainWindow::mnuPrintProtocolClick},
        {"memo", &TfrmMainWindow::mnuPrintMemoClick},
        {"diagram", &TfrmMainWindow::mnuPrintGraphClick},
    };
    // A job that cannot start (its file cannot be made) ...
    TPrinter::SetOutputFileOverride("/nonexistent-folder/job.pdf");
    for (const auto& c : commands) {
        ScriptedModals modals;
        modals.Expect(Message("Error in printing a document!"));
        std::invoke(c.Run, main, main);
        // After a failure the pending flag, the printer's job state and the font size are all as
        // they were before.
        EXPECT_FALSE(window->PrintPending) << c.Name;
        EXPECT_FALSE(Printer()->Printing()) << c.Name;
        EXPECT_EQ(Printer()->Canvas()->Font()->Size(), fontSize) << c.Name;
    }
    // ... and one refused because another job of the printer runs: that job is not touched.
    TPrinter::SetOutputFileOverride(pdf.c_str());
    // Starts a job on the printer directly, so Printing() is already true when each command runs.
    Printer()->BeginDoc();
    for (const auto& c : commands) {
        ScriptedModals modals;
        modals.Expect(Message("Error in printing a document!"));
        std::invoke(c.Run, main, main);
        EXPECT_FALSE(window->PrintPending) << c.Name;
        EXPECT_TRUE(Printer()->Printing()) << c.Name;
    }
    // Ends the outside job so that no print is left running.
    Printer()->EndDoc();
}

// --- Chart printout ----------------------------------------------------------------------------

struct Look {
    TColor Label;
    TLegendStyle Legend;
    TColor BackWall;
    TColor LeftMinor, BottomMinor;
    bool Gradient;
    bool Band;
    int LeftGrid, RightGrid, BottomGrid;
    friend bool operator==(const Look&, const Look&) = default;
};

Look LookOf(TmdiSubWindow* w)
{
    TChart* c = w->graDataGraph;
    // The label colour is read from lblXCoord alone, although SetLook sets five labels.
    return {w->lblXCoord->Color(), c->Legend()->LegendStyle(), c->BackWall()->Color(),
        c->LeftAxis()->MinorTicks()->Color(), c->BottomAxis()->MinorTicks()->Color(),
        c->Gradient()->Visible(), w->ChartTool2->Active(), c->LeftAxis()->Grid()->Width(),
        c->RightAxis()->Grid()->Width(), c->BottomAxis()->Grid()->Width()};
}

void SetLook(TmdiSubWindow* w, const Look& l)
{
    TChart* c = w->graDataGraph;
    for (TLabel* label : {w->lblXCoord, w->lblY1Coord, w->lblY2Coord, w->txtSeries, w->txtSelection})
        label->SetColor(l.Label);
    c->Legend()->SetLegendStyle(l.Legend);
    c->BackWall()->SetColor(l.BackWall);
    c->LeftAxis()->MinorTicks()->SetColor(l.LeftMinor);
    c->BottomAxis()->MinorTicks()->SetColor(l.BottomMinor);
    c->Gradient()->SetVisible(l.Gradient);
    w->ChartTool2->SetActive(l.Band);
    c->LeftAxis()->Grid()->SetWidth(l.LeftGrid);
    c->RightAxis()->Grid()->SetWidth(l.RightGrid);
    c->BottomAxis()->Grid()->SetWidth(l.BottomGrid);
}

TEST_F(PrintExportTest, ChartPrintsOnPaperAsTextAndLinesAndTheScreenLookReturns)
{
    StartWithWindow();
    // Every member differs from the paper look below, so each switch and each restore is observed.
    const Look screen {clWhite, lsValues, clYellow, clRed, clGreen, true, true, 1, 2, 3};
    SetLook(window, screen);
    std::vector<Look> seenWhilePrinting;
    // Records the look in force at the moment the chart is drawn for the printer.
    window->graDataGraph->OnBeforePrint
        = [&](TObject*, TCanvas*, TRect&) { seenWhilePrinting.push_back(LookOf(window)); };
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    EXPECT_FALSE(window->PrintPending);
    EXPECT_EQ(LookOf(window), screen);

    ASSERT_EQ(seenWhilePrinting.size(), 1u);
    const Look paper {clBtnFace, lsSeries, clWhite, clBlack, clBlack, false, false, 0, 0, 0};
    EXPECT_EQ(seenWhilePrinting[0], paper);

    ASSERT_EQ(PageCount(pdf), 1);
    std::smatch size;
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)")));
    EXPECT_NEAR(std::stod(size[1]), 842, 1) << "landscape A4";
    EXPECT_NEAR(std::stod(size[2]), 595, 1);
    // The chart's texts are text on the page, not pixels.
    const std::string text = PageText(pdf, 1);
    EXPECT_NE(text.find("Bath temperature"), std::string::npos);
    // Minute 10 of the bottom axis, as 10 / 1440 of a day.
    EXPECT_NE(text.find("00:10:00"), std::string::npos);
    EXPECT_NE(text.find("TIntern"), std::string::npos);
    // The two series' lines are on the paper in their colours, on white paper.
    const Page page = RenderPage(pdf, 40);
    ASSERT_GT(page.Width, page.Height);
    int red = 0, green = 0, white = 0;
    for (TColor c : page.Pixels) {
        // Loose colour bands for the red and the green series lines; white is matched exactly.
        red += GetRValue(c) > 180 && GetGValue(c) < 110 && GetBValue(c) < 110;
        green += GetGValue(c) > 90 && GetRValue(c) < 80 && GetBValue(c) < 80;
        white += c == clWhite;
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(green, 50);
    EXPECT_GT(white, static_cast<int>(page.Pixels.size()) / 2);
}

TEST_F(PrintExportTest, WithoutAPrinterTheUserNamesThePdfFileAndIsToldWhereItWent)
{
    // Clears the override so Printer reports whether a real printer is installed.
    TPrinter::SetOutputFileOverride("");
    if (!Printer()->PrintsToFile())
        GTEST_SKIP() << "this machine has a printer";
    StartWithWindow();
    // The save dialog proposes the data file's name with .pdf in place of .csv, as the first step
    // checks.
    window->DataFileName = "/lab/Probe.csv";
    // The name is typed without its extension.
    const std::string typed = pdf.substr(0, pdf.size() - 4);
    struct Case {
        const char* name;
        Command run;
        const char* text;
    };
    const Case cases[] = {
        {"diagram", &TfrmMainWindow::mnuPrintGraphClick, "Bath temperature"},
        {"event report", &TfrmMainWindow::mnuPrintProtocolClick, "Event report"},
        {"memo", &TfrmMainWindow::mnuPrintMemoClick, "Memo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(pdf.c_str());
        ScriptedModals modals;
        modals.Expect([&](const TModalRequest& r) {
            EXPECT_EQ(r.Kind, TModalKind::SaveDialog);
            EXPECT_EQ(r.FileName, "/lab/Probe.pdf");
            TModalAnswer a;
            a.Accepted = true;
            a.FileName = typed.c_str();
            return a;
        });
        modals.Expect([&](const TModalRequest& r) {
            EXPECT_EQ(
                r.Text, ("No printer is set up. The printout was saved as a PDF file:\n" + pdf).c_str());
            TModalAnswer a;
            a.Result = IDOK;
            return a;
        });
        std::invoke(c.run, main, main);
        EXPECT_FALSE(window->PrintPending);
        EXPECT_NE(PageText(pdf, 1).find(c.text), std::string::npos);
    }

    // The chart fills the page: its drawing reaches near every edge of the paper.
    std::remove(pdf.c_str());
    {
        ScriptedModals modals;
        modals.Expect([&](const TModalRequest&) {
            TModalAnswer a;
            a.Accepted = true;
            a.FileName = pdf.c_str();
            return a;
        });
        modals.Expect([](const TModalRequest&) {
            TModalAnswer a;
            a.Result = IDOK;
            return a;
        });
        main->mnuPrintGraphClick(main->mnuPrintGraph);
    }
    const Page chart = RenderPage(pdf, 40);
    ASSERT_GT(chart.Width, 0);
    // The box starts inverted; if no pixel is non-white, right and bottom stay -1 and the checks
    // below fail.
    int left = chart.Width, right = -1, top = chart.Height, bottom = -1;
    for (int y = 0; y < chart.Height; ++y)
        for (int x = 0; x < chart.Width; ++x)
            if (chart.Pixels[y * chart.Width + x] != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The drawing must span more than 85% of the page's width and more than 80% of its height.
    EXPECT_GT(right - left, chart.Width * 85 / 100);
    EXPECT_GT(bottom - top, chart.Height * 80 / 100);

    // Cancelled: nothing is printed and nothing said.
    std::remove(pdf.c_str());
    {
        ScriptedModals modals;
        // A default answer is not accepted, which cancels the dialog. No second step is expected,
        // so no message may follow.
        modals.Expect([](const TModalRequest&) { return TModalAnswer(); });
        main->mnuPrintMemoClick(main->mnuPrintMemo);
    }
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_FALSE(window->PrintPending);
}

// Where each word of page 1 is (points): left, top, right, bottom, by its text.
std::map<std::string, TRect> WordBoxes(const std::string& pdf)
{
    const std::string html = Shell("pdftotext -bbox -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
    std::map<std::string, TRect> boxes;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it)
        boxes[(*it)[5]] = TRect(static_cast<int>(std::stod((*it)[1])), static_cast<int>(std::stod((*it)[2])),
            static_cast<int>(std::stod((*it)[3])), static_cast<int>(std::stod((*it)[4])));
    return boxes;
}

// The window's legend lists more curves than fit, and the user has scrolled it down one entry.
void ScrollLegendDownOneEntry(TmdiSubWindow* window)
{
    // Twelve curves named Curve1 to Curve12. A series without values gets one point at (0, i).
    for (int i = 0; i < 12; ++i) {
        window->ValueSeries[i]->SetTitle(("Curve" + std::to_string(i + 1)).c_str());
        window->ValueSeries[i]->SetActive(true);
        window->ValueSeries[i]->SetShowInLegend(true);
        if (window->ValueSeries[i]->Count() == 0)
            window->ValueSeries[i]->AddXY(0, i);
    }
    // Entry 0 is hidden; the legend starts at its second entry.
    window->graDataGraph->Legend()->SetFirstValue(1);
}

TEST_F(PrintExportTest, PaperAndPicturesShowTheLegendFromItsFirstEntryWithoutItsScrollBar)
{
    StartWithWindow();
    ScrollLegendDownOneEntry(window);
    TChart* chart = window->graDataGraph;
    TLegendScrollBar* bar = window->ChartTool1;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Active());

    // The picture is the one of an unscrolled legend without its bar.
    const std::string expected = TempName("legend-expected", ".bmp");
    const std::string written = TempName("legend-written", ".bmp");
    // The expected picture is made by hand: bar off, legend unscrolled, saved, then the screen
    // state is put back.
    bar->SetActive(false);
    chart->Legend()->SetFirstValue(0);
    chart->SaveToBitmapFile(expected.c_str());
    bar->SetActive(true);
    chart->Legend()->SetFirstValue(1);
    {
        ScriptedModals modals;
        modals.Expect([&](const TModalRequest&) {
            TModalAnswer a;
            a.Accepted = true;
            a.FileName = written.c_str();
            // Filter 1 is BMP, so the two files can be compared byte for byte.
            a.FilterIndex = 1;
            return a;
        });
        main->mnuExportClick(main->mnuExport);
    }
    const std::string want = ReadFile(expected), got = ReadFile(written);
    std::remove(expected.c_str());
    std::remove(written.c_str());
    ASSERT_FALSE(want.empty());
    EXPECT_TRUE(got == want) << "the exported picture differs from the unscrolled legend without its bar";
    // The export leaves the window's scroll position and scroll bar as they were.
    EXPECT_EQ(chart->Legend()->FirstValue(), 1);
    EXPECT_TRUE(bar->Active());

    // The printout lists the first curve; the window keeps its scroll position.
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    const std::string text = PageText(pdf, 1);
    // The newline keeps Curve10 to Curve12 from matching.
    EXPECT_NE(text.find("Curve1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Curve2"), std::string::npos);
    EXPECT_EQ(chart->Legend()->FirstValue(), 1);
    EXPECT_TRUE(bar->Active());
}

TEST_F(PrintExportTest, APrintoutLooksTheSameFromASmallAndFromALargeWindow)
{
    StartWithWindow();
    // The main window is made large enough to hold the larger child window.
    main->SetBounds(0, 0, 1400, 1000);
    struct Layout {
        TRect Title, Legend;
        int ChartWidth = 0;
    };
    auto printFrom = [&](int width, int height) {
        window->SetBounds(0, 0, width, height);
        // Lets the resize reach the chart before it is printed.
        Application->ProcessMessages();
        main->mnuPrintGraphClick(main->mnuPrintGraph);
        auto words = WordBoxes(pdf);
        // The first word of the first legend entry.
        std::string entry = window->ValueSeries[0]->Title().c_str();
        entry = entry.substr(0, entry.find(' '));
        // The title's first word is "Bath". operator[] yields an empty box for a missing word, and
        // the height checks below catch that.
        return Layout {words["Bath"], words[entry], window->graDataGraph->Width()};
    };
    const Layout small = printFrom(560, 380);
    const Layout large = printFrom(1300, 900);
    // Makes sure the two windows really differ, by more than a factor of two in chart width.
    ASSERT_LT(small.ChartWidth * 2, large.ChartWidth);
    ASSERT_GT(large.Title.Height(), 0);
    ASSERT_GT(large.Legend.Height(), 0);
    // The title and the legend stand where they do on the large window's page, in letters of
    // the same size: the window's pixels decide nothing.
    for (const auto& [what, a, b] :
        {std::tuple {"title", small.Title, large.Title}, std::tuple {"legend", small.Legend, large.Legend}}) {
        SCOPED_TRACE(what);
        // Positions must match to within 3 points and letter heights to within 1.
        EXPECT_NEAR(a.Left, b.Left, 3);
        EXPECT_NEAR(a.Top, b.Top, 3);
        EXPECT_NEAR(a.Height(), b.Height(), 1);
    }
    // The title is whole: on the page and wider than high.
    EXPECT_GE(small.Title.Top, 0);
    EXPECT_GT(small.Title.Width(), small.Title.Height());
}

TEST_F(PrintExportTest, APrintoutIsNamedAfterTheChartOrTheDataFile)
{
    StartWithWindow();
    window->DataFileName = "/lab/Probe 7.csv";
    auto title = [&] {
        const std::string info = Shell("pdfinfo '" + pdf + "'");
        std::smatch m;
        return std::regex_search(info, m, std::regex("Title:\\s+([^\\n]*)")) ? m[1].str() : std::string();
    };
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    EXPECT_EQ(title(), "Bath temperature");
    // Once the chart title is empty, the PDF takes the data file's name without its folder, space
    // included.
    window->graDataGraph->Title()->Text()->Clear();
    main->mnuPrintMemoClick(main->mnuPrintMemo);
    EXPECT_EQ(title(), "Probe 7.csv");
}

TEST_F(PrintExportTest, PrinterSettingsShowTheOrientationEachPrintoutHas)
{
    StartWithWindow();
    auto pageSize = [&] {
        std::smatch m;
        const std::string info = Shell("pdfinfo '" + pdf + "'");
        return std::regex_search(info, m, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
            ? std::make_pair(std::lround(std::stod(m[1])), std::lround(std::stod(m[2])))
            : std::make_pair(0L, 0L);
    };
    {
        ScriptedModals modals;
        modals.Expect([](const TModalRequest& r) {
            EXPECT_EQ(r.Kind, TModalKind::PrinterSetup);
            // The chart's page: landscape.
            EXPECT_EQ(Printer()->Orientation(), poLandscape);
            TModalAnswer a;
            a.Accepted = true;
            return a;
        });
        main->actFilePrintSetupExecute(nullptr);
    }
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    // 842 x 595 points is landscape A4.
    EXPECT_EQ(pageSize(), std::make_pair(842L, 595L));
    // The text printouts' fifty-five lines need an upright page; the setting stays as it was.
    main->mnuPrintMemoClick(main->mnuPrintMemo);
    // The memo prints upright, while the orientation the user set stays landscape.
    EXPECT_EQ(pageSize(), std::make_pair(595L, 842L));
    EXPECT_EQ(Printer()->Orientation(), poLandscape);
}

TEST_F(PrintExportTest, AFailedChartPrintRestoresEveryAxisOnItsOwn)
{
    StartWithWindow();
    const Look screen {clWhite, lsLastValues, clAqua, clBlue, clGray, true, true, 1, 2, 3};
    SetLook(window, screen);
    // Fails the print partway, after the paper look has been applied.
    window->graDataGraph->OnBeforePrint = [](TObject*, TCanvas*, TRect&) { throw Exception("paper jam"); };
    ScriptedModals modals;
    modals.Expect(Message("Error in printing a document!"));
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    EXPECT_FALSE(window->PrintPending);
    EXPECT_FALSE(Printer()->Printing());
    // Every switched property, each axis included, is back to its screen value after the failure.
    EXPECT_EQ(LookOf(window), screen);
}

// --- Picture export ----------------------------------------------------------------------------

TEST_F(PrintExportTest, ExportWritesThePictureTypeTheUserChose)
{
    StartWithWindow();
    // Smoothed texts give the chart more colours than a GIF table holds.
    {
        TBMPExportFormat bitmap;
        bitmap.Panel = window->graDataGraph;
        bitmap.Options(true);
        bitmap.CheckSize();
        std::unique_ptr<TBitmap> picture(bitmap.Bitmap());
        // At 24 bits per pixel each scanline holds three bytes per pixel in blue, green, red
        // order, as the RGB call below reads them.
        picture->SetPixelFormat(pf24bit);
        std::set<TColor> colors;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) {
                const std::uint8_t* p = picture->ScanLine(y) + 3 * x;
                colors.insert(RGB(p[2], p[1], p[0]));
            }
        ASSERT_GT(colors.size(), 256u);
    }
    // Every exported picture must have the chart's own pixel size.
    const int width = window->graDataGraph->Width(), height = window->graDataGraph->Height();
    const std::string stem = TempName("picture", "");
    // The filter chosen, the name as typed, the file written and what it holds.
    const struct {
        int Filter;
        const char* Typed;
        const char* Written;
        const char* Type;
    } cases[] = {
        {1, ".bmp", ".bmp", "BMP"},
        {2, ".jpg", ".jpg", "JPEG"},
        {3, ".gif", ".gif", "GIF"},
        // No extension typed: the filter's.
        {1, "", ".bmp", "BMP"},
        {2, "", ".jpg", "JPEG"},
        {3, "", ".gif", "GIF"},
        // A known picture extension typed under another filter: the file holds what its name says.
        {2, ".bmp", ".bmp", "BMP"},
        {1, ".GIF", ".GIF", "GIF"},
        {3, ".jpeg", ".jpeg", "JPEG"},
        // Any other extension: the filter decides.
        {3, ".pic", ".pic", "GIF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Filter) + " " + c.Typed);
        const std::string typed = stem + c.Typed;
        const std::string written = stem + c.Written;
        ScriptedModals modals;
        // Each case answers the save dialog with its filter and its name as typed.
        modals.Expect([&](const TModalRequest& r) {
            EXPECT_EQ(r.Kind, TModalKind::SaveDialog);
            // The dialog proposes "Picture" and offers the filters in the order BMP, JPEG, GIF.
            EXPECT_EQ(r.FileName, "Picture");
            EXPECT_EQ(r.Filter, "BMP Image (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif");
            TModalAnswer a;
            a.Accepted = true;
            a.FileName = typed.c_str();
            a.FilterIndex = c.Filter;
            return a;
        });
        main->mnuExportClick(main->mnuExport);
        // The type comes from the file's content, not from its name.
        const Picture p = ReadPicture(written);
        std::remove(written.c_str());
        EXPECT_EQ(p.Type, c.Type);
        EXPECT_EQ(p.Width, width);
        EXPECT_EQ(p.Height, height);
    }
}

TEST_F(PrintExportTest, TheGermanPictureDialogProposesGermanNamesAndTypes)
{
    StartWithWindow("de_DE.UTF-8");
    const std::string file = TempName("bild", ".gif");
    ScriptedModals modals;
    modals.Expect([&](const TModalRequest& r) {
        EXPECT_EQ(r.FileName, "Bild");
        EXPECT_EQ(r.Filter, "BMP-Bild (*.bmp)|*.bmp|JPEG-Bild (*.jpg)|*.jpg|GIF-Bild (*.gif)|*.gif");
        TModalAnswer a;
        a.Accepted = true;
        // The name is typed without an extension; filter 3 must add ".gif".
        a.FileName = file.substr(0, file.size() - 4).c_str();
        a.FilterIndex = 3;
        return a;
    });
    main->mnuExportClick(main->mnuExport);
    EXPECT_EQ(ReadPicture(file).Type, "GIF");
    std::remove(file.c_str());
}

TEST_F(PrintExportTest, ExportThatIsCancelledOrFailsOrHasNoWindow)
{
    StartProgram();
    // Without a channel window nothing is asked.
    main->mnuExportClick(main->mnuExport);

    const int c = main->CreateViewWindow();
    ASSERT_GE(c, 1);
    mdiSubWindow[c]->Show();
    mdiSubWindow[c]->Activate();
    {
        ScriptedModals modals;
        modals.Expect([](const TModalRequest&) { return TModalAnswer(); }); // cancelled
        main->mnuExportClick(main->mnuExport);
    }
    for (int filter : {1, 2, 3}) {
        ScriptedModals modals;
        modals.Expect([filter](const TModalRequest&) {
            TModalAnswer a;
            a.Accepted = true;
            // The folder does not exist, so writing fails for every filter, even with an extension
            // of no known type.
            a.FileName = "/nonexistent-folder/Picture.pic";
            a.FilterIndex = filter;
            return a;
        });
        // The failure is reported with this message after the dialog closes.
        modals.Expect(Message("Data export error."));
        main->mnuExportClick(main->mnuExport);
    }
}

} // namespace
