#include "ShellFixture.h"

#include "channel/classSubWindow.h"
#include "chart/engine/Chart.h"
#include "chart/export/RirExport.h"
#include "chart/series/RirTools.h"
#include "chart/series/Series.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Printers.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

std::string TempName(const std::string& stem, const std::string& ext)
{
    return "/tmp/kelvanor-print-" + stem + "-" + std::to_string(getpid()) + ext;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& name)
{
    return access(name.c_str(), F_OK) == 0;
}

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
    const std::string info = Shell("pdfinfo '" + pdf + "' 2>/dev/null");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
}

std::string PageText(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    return Shell("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

// The top (points) of every word of a page, by its text; a word found more than once keeps the last.
std::map<std::string, double> WordTops(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    const std::string html = Shell("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    std::map<std::string, double> tops;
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
    in.get();
    if (magic != "P6" || max != 255)
        return Page();
    for (int i = 0; i < page.Width * page.Height; ++i) {
        unsigned char rgb[3] = {};
        in.read(reinterpret_cast<char*>(rgb), 3);
        page.Pixels.push_back(RGB(rgb[0], rgb[1], rgb[2]));
    }
    return page;
}

class PrintExportTest : public ShellFixture {
protected:
    void SetUp() override
    {
        pdf = TempName("job", ".pdf");
        TPrinter::SetOutputFileOverride(pdf.c_str());
    }

    void TearDown() override
    {
        TPrinter::SetOutputFileOverride("");
        if (Printer()->Printing())
            Printer()->Abort();
        std::remove(pdf.c_str());
        ShellFixture::TearDown();
    }

    // The program with one view window whose chart shows a rising and a falling series.
    void StartWithWindow(const char* locale = "en_US.UTF-8")
    {
        StartProgram(locale);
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
        for (int i = 1; i <= lines; ++i)
            memo->Lines()->Add((prefix + std::to_string(i)).c_str());
    }

    // The message a failure or refusal shows: text and caption.
    static ScriptedModals::Step Message(const char* text, const char* caption = "Warning")
    {
        return [text, caption](const TModalRequest& r) {
            EXPECT_EQ(r.Text, text);
            EXPECT_EQ(r.Caption, caption);
            TModalAnswer a;
            a.Result = IDOK;
            return a;
        };
    }

    std::string pdf;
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
    const int fontSize = Printer()->Canvas()->Font()->Size();
    main->mnuPrintProtocolClick(main->mnuPrintProtocol);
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
    const double line = page1.at("Entry2") - page1.at("Entry1");
    ASSERT_GT(line, 0);
    EXPECT_NEAR(page1.at("Entry51") - page1.at("Entry1"), 50 * line, 0.5);
    EXPECT_NEAR(page1.at("Entry1") - page1.at("Information"), 5 * line, 0.5);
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
    EXPECT_NEAR(tops.at("Device1") - tops.at("Information"), 2 * line, 0.5);
    EXPECT_NEAR(tops.at("Memo") - tops.at("Information"), 5 * line, 0.5);
    EXPECT_NEAR(tops.at("Note1") - tops.at("Memo"), 2 * line, 0.5);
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
        window->PrintPending = true;
        ScriptedModals modals;
        modals.Expect(Message("Print operation still pending."));
        std::invoke(c.Run, main, main);
        EXPECT_TRUE(window->PrintPending) << c.Name;
        EXPECT_FALSE(FileExists(pdf)) << c.Name;
    }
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
        EXPECT_FALSE(window->PrintPending) << c.Name;
        EXPECT_FALSE(Printer()->Printing()) << c.Name;
        EXPECT_EQ(Printer()->Canvas()->Font()->Size(), fontSize) << c.Name;
    }
    // ... and one refused because another job of the printer runs: that job is not touched.
    TPrinter::SetOutputFileOverride(pdf.c_str());
    Printer()->BeginDoc();
    for (const auto& c : commands) {
        ScriptedModals modals;
        modals.Expect(Message("Error in printing a document!"));
        std::invoke(c.Run, main, main);
        EXPECT_FALSE(window->PrintPending) << c.Name;
        EXPECT_TRUE(Printer()->Printing()) << c.Name;
    }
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
    const Look screen {clWhite, lsValues, clYellow, clRed, clGreen, true, true, 1, 2, 3};
    SetLook(window, screen);
    std::vector<Look> seenWhilePrinting;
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
    EXPECT_NE(text.find("00:10:00"), std::string::npos);
    EXPECT_NE(text.find("TIntern"), std::string::npos);
    // The two series' lines are on the paper in their colours, on white paper.
    const Page page = RenderPage(pdf, 40);
    ASSERT_GT(page.Width, page.Height);
    int red = 0, green = 0, white = 0;
    for (TColor c : page.Pixels) {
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
    TPrinter::SetOutputFileOverride("");
    if (!Printer()->PrintsToFile())
        GTEST_SKIP() << "this machine has a printer";
    StartWithWindow();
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
    int left = chart.Width, right = -1, top = chart.Height, bottom = -1;
    for (int y = 0; y < chart.Height; ++y)
        for (int x = 0; x < chart.Width; ++x)
            if (chart.Pixels[y * chart.Width + x] != clWhite) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GT(right - left, chart.Width * 85 / 100);
    EXPECT_GT(bottom - top, chart.Height * 80 / 100);

    // Cancelled: nothing is printed and nothing said.
    std::remove(pdf.c_str());
    {
        ScriptedModals modals;
        modals.Expect([](const TModalRequest&) { return TModalAnswer(); });
        main->mnuPrintMemoClick(main->mnuPrintMemo);
    }
    EXPECT_FALSE(FileExists(pdf));
    EXPECT_FALSE(window->PrintPending);
}

TEST_F(PrintExportTest, AFailedChartPrintRestoresEveryAxisOnItsOwn)
{
    StartWithWindow();
    const Look screen {clWhite, lsLastValues, clAqua, clBlue, clGray, true, true, 1, 2, 3};
    SetLook(window, screen);
    window->graDataGraph->OnBeforePrint = [](TObject*, TCanvas*, TRect&) { throw Exception("paper jam"); };
    ScriptedModals modals;
    modals.Expect(Message("Error in printing a document!"));
    main->mnuPrintGraphClick(main->mnuPrintGraph);
    EXPECT_FALSE(window->PrintPending);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(LookOf(window), screen);
}

// --- Picture export ----------------------------------------------------------------------------

TEST_F(PrintExportTest, ExportWritesThePictureOfTheChosenFilter)
{
    StartWithWindow();
    // Smoothed texts give the chart more colours than a GIF table holds.
    {
        TBMPExportFormat bitmap;
        bitmap.Panel = window->graDataGraph;
        bitmap.Options(true);
        bitmap.CheckSize();
        std::unique_ptr<TBitmap> picture(bitmap.Bitmap());
        picture->SetPixelFormat(pf24bit);
        std::set<TColor> colors;
        for (int y = 0; y < picture->Height(); ++y)
            for (int x = 0; x < picture->Width(); ++x) {
                const std::uint8_t* p = picture->ScanLine(y) + 3 * x;
                colors.insert(RGB(p[2], p[1], p[0]));
            }
        ASSERT_GT(colors.size(), 256u);
    }
    const int width = window->graDataGraph->Width(), height = window->graDataGraph->Height();
    const struct {
        int Filter;
        const char* Ext;
        std::string Magic;
    } cases[] = {
        {1, ".bmp", "BM"},
        {2, ".jpg", "\xFF\xD8\xFF"},
        {3, ".gif", "GIF8"},
    };
    for (const auto& c : cases) {
        const std::string file = TempName("picture", c.Ext);
        ScriptedModals modals;
        modals.Expect([&](const TModalRequest& r) {
            EXPECT_EQ(r.Kind, TModalKind::SaveDialog);
            EXPECT_EQ(r.FileName, "Picture");
            EXPECT_EQ(r.Filter, "BMP Image (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif");
            TModalAnswer a;
            a.Accepted = true;
            a.FileName = file.c_str();
            a.FilterIndex = c.Filter;
            return a;
        });
        main->mnuExportClick(main->mnuExport);
        const std::string b = ReadFile(file);
        std::remove(file.c_str());
        ASSERT_GT(b.size(), 16u) << c.Ext;
        EXPECT_EQ(b.substr(0, c.Magic.size()), c.Magic) << c.Ext;
        if (c.Filter == 1) {
            EXPECT_EQ(
                static_cast<int>(static_cast<unsigned char>(b[18]) | static_cast<unsigned char>(b[19]) << 8),
                width);
        }
        if (c.Filter == 3) {
            // The logical screen is the chart's size, and the file ends with its trailer.
            EXPECT_EQ(static_cast<unsigned char>(b[6]) | static_cast<unsigned char>(b[7]) << 8, width);
            EXPECT_EQ(static_cast<unsigned char>(b[8]) | static_cast<unsigned char>(b[9]) << 8, height);
            EXPECT_EQ(b.back(), '\x3B');
        }
    }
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
            a.FileName = "/nonexistent-folder/Picture.pic";
            a.FilterIndex = filter;
            return a;
        });
        modals.Expect(Message("Data export error."));
        main->mnuExportClick(main->mnuExport);
    }
}

} // namespace
