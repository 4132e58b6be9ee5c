/*
 * Checks the panel's output paths with TTestPanel, whose drawing is a known background with a red
 * ChartRect. The paths are saved and created bitmaps, pictures, the clipboard, metafiles, the
 * print geometry (metafile bounds, proportional margins, partial printing onto a bitmap page),
 * printing to a PDF, the anti-aliased picture and export data. Each path is also checked to
 * restore the panel's buffering, metafile and printing flags and its canvas afterwards, including
 * when InternalDraw throws. Files use per-process names under /tmp and are removed. PrinterSetting
 * sets the shared printer for a test and restores it afterwards.
 */
#include "PanelFixture.h"

#include "platform/forms/Clipbrd.h"
#include "platform/forms/Printers.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string TempName(const char* stem, const char* ext)
{
    // The process id keeps the names of runs going at the same time apart.
    return "/tmp/kelvanor-" + std::string(stem) + "-" + std::to_string(getpid()) + ext;
}

std::string ReadFile(const std::string& name)
{
    // Binary mode keeps bytes as written, so the \r separators and the metafile header compare
    // exactly.
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The printer as the tests want it, put back afterwards (it is the program's one printer).
class PrinterSetting {
public:
    // The initializer list saves the printer's paper, resolution and orientation before the body
    // changes them; the destructor writes them back.
    PrinterSetting(TPrinterPaper paper, int dpi, TPrinterOrientation orientation)
        : paper_(Printer()->Paper())
        , dpi_(Printer()->Resolution())
        , orientation_(Printer()->Orientation())
    {
        Printer()->SetPaper(paper);
        Printer()->SetResolution(dpi);
        Printer()->SetOrientation(orientation);
    }
    ~PrinterSetting()
    {
        Printer()->SetPaper(paper_);
        Printer()->SetResolution(dpi_);
        Printer()->SetOrientation(orientation_);
        // Clearing the override means a test that sent printing to a file cannot leave later tests
        // writing to it.
        TPrinter::SetOutputFileOverride("");
    }

private:
    TPrinterPaper paper_;
    int dpi_;
    TPrinterOrientation orientation_;
};

// --- Bitmaps -----------------------------------------------------------------------------------

TEST(PanelOutput, SavedBitmapShowsTheChartAtThePanelSize)
{
    TTestPanel panel;
    panel.SetColor(clYellow);
    panel.SetBevelOuter(bvNone);
    const std::string file = TempName("chart", ".bmp");
    panel.SaveToBitmapFile(file.c_str());
    TBitmap read;
    read.LoadFromFile(file.c_str());
    std::remove(file.c_str());
    // The default panel is 400 x 250; (200,125) is inside the red ChartRect and the corners show
    // the yellow background.
    ASSERT_EQ(read.Width(), 400);
    ASSERT_EQ(read.Height(), 250);
    EXPECT_EQ(read.Canvas()->Pixel(200, 125), clRed);
    EXPECT_EQ(read.Canvas()->Pixel(5, 5), clYellow);
    EXPECT_EQ(read.Canvas()->Pixel(399, 249), clYellow);
    // The screen buffer is on again and the canvas is back on the panel.
    EXPECT_TRUE(panel.BufferedDisplay());
    // SeenBuffered false shows buffering was off while the save drew, and BufferedDisplay true
    // shows it is on again afterwards.
    EXPECT_FALSE(panel.SeenBuffered);
    EXPECT_EQ(panel.Canvas->Canvas, panel.PanelCanvas);
}

TEST(PanelOutput, BitmapIsFilledWithTheBackColourUnlessWhite)
{
    // A panel without a background of its own shows what the bitmap had before the drawing.
    TTestPanel panel;
    panel.SetColor(clNone);
    panel.SetBevelOuter(bvNone);
    // With clNone the panel paints no background, so the bitmap's starting blue stays at (2,2).
    std::unique_ptr<TBitmap> blue(panel.RirCreateBitmap(clBlue, TRect(0, 0, 400, 250), pfDevice));
    EXPECT_EQ(blue->Canvas()->Pixel(2, 2), clBlue);
    EXPECT_EQ(blue->Canvas()->Pixel(200, 125), clRed);
    // The requested pf24bit format is kept, and the chart is still drawn in the middle.
    std::unique_ptr<TBitmap> white(panel.RirCreateBitmap(clWhite, TRect(0, 0, 400, 250), pf24bit));
    EXPECT_NE(white->Canvas()->Pixel(2, 2), clBlue);
    EXPECT_EQ(white->PixelFormat(), pf24bit);
    EXPECT_EQ(white->Canvas()->Pixel(200, 125), clRed);
}

// A canvas that turns text and shapes freely (none of this platform's does).
class TFullRotationCanvas : public TRirCanvas3D {
public:
    // The only change from TRirCanvas3D, and enough to change the panel's output format and
    // clipping.
    bool GetSupportsFullRotation() override { return true; }
};

TEST(PanelOutput, CanvasThatRotatesFullyGetsTrueColourAndNoClipping)
{
    TTestPanel panel;
    panel.SetInternalCanvas(new TFullRotationCanvas);
    std::unique_ptr<TBitmap> bitmap(panel.RirCreateBitmap(clWhite, TRect(0, 0, 40, 30), pf8bit));
    // Asked for pf8bit, the bitmap comes back pf24bit; the plain panel below keeps pf8bit, so the
    // canvas decides this.
    EXPECT_EQ(bitmap->PixelFormat(), pf24bit);
    EXPECT_FALSE(panel.CanClip());
    EXPECT_TRUE(panel.IsScreenHighColor());

    TTestPanel plain;
    std::unique_ptr<TBitmap> paletted(plain.RirCreateBitmap(clWhite, TRect(0, 0, 40, 30), pf8bit));
    EXPECT_EQ(paletted->PixelFormat(), pf8bit);
}

TEST(PanelOutput, AFailedDrawingRestoresBufferAndMetafileFlag)
{
    TTestPanel panel;
    panel.Throw = true;
    TBitmap target;
    target.SetSize(10, 10);
    // InternalDraw throws partway through; the exception must come through, and buffering and
    // DrawingToMetafile must be back, while the Seen flags show what was set during the drawing.
    EXPECT_THROW(panel.DrawToMetaCanvas(target.Canvas(), TRect(0, 0, 10, 10)), ChartException);
    EXPECT_TRUE(panel.SeenMetafiling);
    EXPECT_FALSE(panel.SeenBuffered);
    EXPECT_TRUE(panel.BufferedDisplay());
    EXPECT_FALSE(panel.Canvas->DrawingToMetafile);
    EXPECT_THROW(panel.SaveToBitmapFile(TempName("never", ".bmp").c_str()), ChartException);
    EXPECT_TRUE(panel.BufferedDisplay());
    // A save whose drawing throws also leaves no file behind: access returns non-zero.
    EXPECT_NE(access(TempName("never", ".bmp").c_str(), F_OK), 0);
}

TEST(PanelOutput, PictureTakesACopyOfThePanel)
{
    TTestPanel panel;
    panel.SetColor(clAqua);
    panel.SetBevelOuter(bvNone);
    TPicture picture;
    // Assigning the panel to a TPicture draws it into a bitmap at the panel's 400 x 250 size.
    picture.Assign(&panel);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 400);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(200, 125), clRed);
    EXPECT_EQ(picture.Bitmap()->Canvas()->Pixel(1, 1), clAqua);
}

TEST(PanelOutput, ClipboardReceivesTheChart)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.CopyToClipboardBitmap();
    TBitmap pasted;
    Clipboard()->AssignTo(&pasted);
    ASSERT_EQ(pasted.Width(), 400);
    EXPECT_EQ(pasted.Canvas()->Pixel(200, 125), clRed);
}

// --- Metafiles ---------------------------------------------------------------------------------

TEST(PanelOutput, MetafileRecordsTheChartAndIsNeverEmpty)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    std::unique_ptr<TMetafile> meta(panel.RirCreateMetafile(true, panel.GetRectangle()));
    EXPECT_TRUE(panel.SeenMetafiling);
    EXPECT_FALSE(panel.Canvas->DrawingToMetafile);
    EXPECT_TRUE(meta->Enhanced());
    ASSERT_EQ(meta->Width(), 400);
    ASSERT_EQ(meta->Height(), 250);
    TBitmap played;
    played.SetSize(400, 250);
    meta->Draw(played.Canvas(), TRect(0, 0, 400, 250));
    EXPECT_EQ(played.Canvas()->Pixel(200, 125), clRed);

    // An empty, inverted rectangle (height 2 - 5 = -3) still yields a 1 x 1 metafile, and false
    // asks for the older, non-enhanced format.
    std::unique_ptr<TMetafile> tiny(panel.RirCreateMetafile(false, TRect(5, 5, 5, 2)));
    EXPECT_FALSE(tiny->Enhanced());
    EXPECT_EQ(tiny->Width(), 1);
    EXPECT_EQ(tiny->Height(), 1);
}

TEST(PanelOutput, MetafileReplacesAnExistingFile)
{
    TTestPanel panel;
    const std::string file = TempName("meta", ".emf");
    {
        std::ofstream out(file);
        // The four bytes written here would stay at the start if the save appended, so a file over
        // 44 bytes with the enhanced metafile signature " EMF" at offset 40 shows it was replaced.
        out << "keep";
    }
    panel.SaveToMetafileEnh(file.c_str());
    const std::string bytes = ReadFile(file);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    std::remove(file.c_str());
}

// --- Print geometry ----------------------------------------------------------------------------

TEST(PanelPrint, MetaBoundsScaleThePageIntoScreenUnits)
{
    struct Case {
        const char* Name;
        int Shrink;
        TRect R;
        TRect ExpectedR;
        int WinWidth, WinHeight, ViewWidth, ViewHeight;
    };
    // The 2310 x 1478 page rectangle is rescaled into 400 x 250 chart units: left 495 x 400 / 2310
    // = 85.7 gives 86, top 536 x 250 / 1478 = 90.7 gives 91. The window extent is the chart size
    // times (100 - shrink) / 100, so 200 x 125 for 50 and 800 x 500 for -100; the viewport extent
    // is the page rectangle's size.
    const Case cases[] = {
        {"same size", 0, {0, 0, 400, 250}, {0, 0, 400, 250}, 400, 250, 400, 250},
        {"page rectangle", 0, {495, 536, 2805, 2014}, {86, 91, 486, 341}, 400, 250, 2310, 1478},
        // A shrink makes the logical drawing smaller, so everything comes out larger on paper.
        {"shrunk by 50 %", 50, {0, 0, 800, 500}, {0, 0, 200, 125}, 200, 125, 800, 500},
        {"negative shrink", -100, {0, 0, 400, 250}, {0, 0, 800, 500}, 800, 500, 400, 250},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        panel.PrintShrinkPercent = c.Shrink;
        TRect r = c.R;
        int ww = 0, wh = 0, vw = 0, vh = 0;
        panel.CalcMetaBounds(r, TRect(0, 0, 400, 250), ww, wh, vw, vh);
        EXPECT_EQ(r, c.ExpectedR) << c.Name << ": " << RectText(r);
        EXPECT_EQ(ww, c.WinWidth) << c.Name;
        EXPECT_EQ(wh, c.WinHeight) << c.Name;
        EXPECT_EQ(vw, c.ViewWidth) << c.Name;
        EXPECT_EQ(vh, c.ViewHeight) << c.Name;
    }
}

TEST(PanelPrint, MetaBoundsRefuseAnEmptyRectangle)
{
    struct Case {
        const char* Name;
        TRect R;
        TRect App;
        int Shrink;
    };
    // A page or chart rectangle with no width or height, or a shrink of 100 that leaves a window
    // extent of zero, raises ChartException.
    const Case cases[] = {
        {"empty page rectangle", {100, 100, 100, 300}, {0, 0, 400, 250}, 0},
        {"flat page rectangle", {100, 100, 300, 100}, {0, 0, 400, 250}, 0},
        {"empty chart", {0, 0, 400, 250}, {0, 0, 0, 250}, 0},
        {"shrunk to nothing", {0, 0, 400, 250}, {0, 0, 400, 250}, 100},
    };
    for (const Case& c : cases) {
        TTestPanel panel;
        panel.PrintShrinkPercent = c.Shrink;
        TRect r = c.R;
        int ww = 0, wh = 0, vw = 0, vh = 0;
        EXPECT_THROW(panel.CalcMetaBounds(r, c.App, ww, wh, vw, vh), ChartException) << c.Name;
    }
    // Printing into such a rectangle draws nothing and leaves the panel as it was.
    TTestPanel panel;
    TBitmap page;
    page.SetSize(100, 100);
    EXPECT_THROW(panel.PrintPartialCanvas(page.Canvas(), TRect(10, 10, 10, 50)), ChartException);
    EXPECT_EQ(panel.Draws, 0);
    // The failure comes before any drawing: Draws stays 0 and Printing is not left set.
    EXPECT_FALSE(panel.Printing);
}

TEST(PanelPrint, ProportionalMarginsKeepTheChartShape)
{
    struct Case {
        const char* Name;
        int Width, Height;
        bool Proportional;
        TRect Margins;
        TRect PrintRect;
    };
    // Letter paper, landscape, 300 dots per inch: 3300 x 2550.
    const Case cases[] = {
        {"wide chart", 400, 250, true, {15, 21, 15, 21}, {495, 536, 2805, 2014}},
        {"tall chart", 250, 400, true, {33, 15, 33, 15}, {1089, 382, 2211, 2168}},
        {"square chart", 300, 300, true, {23, 15, 23, 15}, {759, 382, 2541, 2168}},
        {"stored margins", 400, 250, false, {15, 15, 15, 15}, {495, 382, 2805, 2168}},
    };
    PrinterSetting setting(ppLetter, 300, poLandscape);
    ASSERT_EQ(Printer()->PageWidth(), 3300);
    ASSERT_EQ(Printer()->PageHeight(), 2550);
    // Margins are percentages of the page: 15 % of 3300 is 495, and 3300 - 495 = 2805; 21 % of
    // 2550 is 535.5, giving 536 and 2550 - 536 = 2014. Proportional mode picks the margins from
    // the panel's shape, so the wide chart gets 2310 x 1478, close to 400:250; without it the
    // stored 15 on each side are used.
    for (const Case& c : cases) {
        TTestPanel panel;
        panel.SetBounds(0, 0, c.Width, c.Height);
        panel.SetPrintProportional(c.Proportional);
        // By the time ChartPrintRect returns, PrintMargins holds the margins it used.
        const TRect r = panel.ChartPrintRect();
        EXPECT_EQ(panel.PrintMargins, c.Margins) << c.Name << ": " << RectText(panel.PrintMargins);
        EXPECT_EQ(r, c.PrintRect) << c.Name << ": " << RectText(r);
    }
}

TEST(PanelPrint, ProportionalMarginsAreNeverNegative)
{
    TTestPanel panel;
    PrinterSetting setting(ppA4, 150, poPortrait);
    // Sizes from 50 to 4000 on both axes, including charts far wider or taller than the page, must
    // give margins of zero or more, equal on opposite sides.
    for (int w : {50, 100, 250, 400, 1000, 4000})
        for (int h : {50, 100, 250, 400, 1000, 4000}) {
            panel.SetBounds(0, 0, w, h);
            const TRect m = panel.CalcProportionalMargins();
            EXPECT_GE(m.Left, 0) << w << "x" << h;
            EXPECT_GE(m.Top, 0) << w << "x" << h;
            EXPECT_EQ(m.Left, m.Right);
            EXPECT_EQ(m.Top, m.Bottom);
        }
}

// A printer canvas stand-in: a bitmap page, so that the mapping can be checked at its pixels.
TEST(PanelPrint, PartialPrintMapsTheChartOntoThePageRectangle)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    TBitmap page;
    page.SetSize(1000, 700);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 1000, 700));

    bool printingInHandler = false;
    // The handler reads Printing to show the flag is already set when OnBeforePrint runs.
    panel.OnBeforePrint = [&](TObject* Sender, TCanvas*, TRect&) {
        printingInHandler = static_cast<TTestPanel*>(Sender)->Printing;
    };
    panel.PrintPartialCanvas(page.Canvas(), TRect(900, 600, 100, 100)); // corners in any order
    EXPECT_TRUE(printingInHandler);
    EXPECT_TRUE(panel.SeenPrinting);
    EXPECT_FALSE(panel.Printing);
    // The page rectangle in the chart's own units (screen pixels), which the device scales by 2.
    EXPECT_EQ(panel.SeenBounds, TRect(50, 50, 450, 300));
    // Chart rectangle (62, 60)-(438, 290) in those units; the panel's background is not printed.
    EXPECT_EQ(page.Canvas()->Pixel(500, 350), clRed);
    // At the device scale of 2, the chart rectangle covers 124..876 across and 120..580 down the
    // page: 126, 873, 122 and 577 fall inside, and 121, 117 and 878 just outside.
    EXPECT_EQ(page.Canvas()->Pixel(126, 122), clRed);
    EXPECT_EQ(page.Canvas()->Pixel(873, 577), clRed);
    EXPECT_EQ(page.Canvas()->Pixel(121, 122), clWhite);
    EXPECT_EQ(page.Canvas()->Pixel(126, 117), clWhite);
    EXPECT_EQ(page.Canvas()->Pixel(878, 577), clWhite);
    // These two points lie outside the page rectangle (100,100)-(900,600) altogether.
    EXPECT_EQ(page.Canvas()->Pixel(50, 50), clWhite);
    EXPECT_EQ(page.Canvas()->Pixel(950, 650), clWhite);
    // The page's own mapping is back.
    EXPECT_EQ(page.Canvas()->Handle()->MapMode(), MM_TEXT);
}

TEST(PanelPrint, BeforePrintHandlerMovesTheChartOnThatPageOnly)
{
    TTestPanel panel;
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clYellow);
    TBitmap page;
    page.SetSize(800, 500);
    page.Canvas()->Brush()->SetColor(clWhite);
    page.Canvas()->FillRect(TRect(0, 0, 800, 500));
    // Logical units are screen pixels: the top-left quarter of the chart's own area.
    panel.OnBeforePrint = [](TObject*, TCanvas*, TRect& R) { R = TRect(0, 0, 200, 125); };
    panel.PrintPartialCanvas(page.Canvas(), TRect(0, 0, 800, 500));
    // The handler's rectangle replaces the page rectangle as the logical bounds. Scaled by 2, the
    // chart fills only the top-left 400 x 250 of the page, so (200,125) is red and (600,375) stays
    // white.
    EXPECT_EQ(panel.SeenBounds, TRect(0, 0, 200, 125));
    EXPECT_EQ(page.Canvas()->Pixel(200, 125), clRed);
    EXPECT_EQ(page.Canvas()->Pixel(600, 375), clWhite);

    panel.OnBeforePrint = nullptr;
    panel.PrintPartialCanvas(page.Canvas(), TRect(0, 0, 800, 500));
    // The handler's change was not kept: without the handler, the bounds are the full 400 x 250
    // again and (600,375) is red.
    EXPECT_EQ(panel.SeenBounds, TRect(0, 0, 400, 250));
    EXPECT_EQ(page.Canvas()->Pixel(600, 375), clRed);
}

bool HaveTool(const char* tool)
{
    // Runs command -v through the shell; exit status 0 means the tool is on the path.
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

// The colour of pixel (x, y) of a binary PPM file.
TColor PpmPixel(const std::string& ppm, int x, int y)
{
    std::istringstream in(ppm);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Skips the single whitespace byte that ends the P6 header (magic, width, height, maximum), so
    // tellg is where the pixel data starts.
    in.get();
    // Three bytes per pixel, row by row: (165,127) on a 330-wide page lies 3 x (127 x 330 + 165)
    // bytes past the header.
    const std::size_t offset
        = static_cast<std::size_t>(in.tellg()) + 3u * (static_cast<std::size_t>(y) * w + x);
    // clNone is returned for a file that is not P6, a point outside the image, or data too short
    // to hold the pixel.
    if (magic != "P6" || x >= w || y >= h || offset + 2 >= ppm.size())
        return clNone;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(ppm[offset + i]); };
    return RGB(byte(0), byte(1), byte(2));
}

TEST(PanelPrint, LandscapePrintGoesToThePdfAndRestoresTheOrientation)
{
    PrinterSetting setting(ppLetter, 300, poPortrait);
    const std::string pdf = TempName("chart", ".pdf");
    // Printing goes to this PDF instead of a device; PrinterSetting clears the override
    // afterwards.
    TPrinter::SetOutputFileOverride(pdf.c_str());
    TTestPanel panel;
    panel.SetName("DataChart");
    panel.SetColor(clWhite);
    panel.ChartColor = clBlue;
    // PrintLandscape turns the printer to landscape only for the job: afterwards it is portrait
    // again, the job has ended, the title is the panel's name, and the margins are the
    // proportional ones for 400 x 250 on landscape letter.
    panel.PrintLandscape();
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->Title, "DataChart");
    EXPECT_EQ(panel.PrintMargins, TRect(15, 21, 15, 21));

    const std::string bytes = ReadFile(pdf);
    ASSERT_GT(bytes.size(), 200u);
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    // Where pdftoppm is absent the pixel checks are skipped; the PDF header check above still
    // runs.
    if (HaveTool("pdftoppm")) {
        // At 30 dots per inch the landscape page is 330 x 255 and the chart lies in
        // (49.5, 53.6)-(280.5, 201.4); its chart rectangle is blue, the page margin white.
        const std::string ppm = TempName("chart", "");
        // With -singlefile the image is written to the given stem plus .ppm, which is read next.
        ASSERT_EQ(std::system(("pdftoppm -r 30 -singlefile " + pdf + " " + ppm).c_str()), 0);
        const std::string image = ReadFile(ppm + ".ppm");
        std::remove((ppm + ".ppm").c_str());
        // (165,127) is the page centre, inside the blue chart rectangle; (165,20) is in the top
        // margin and (20,127) in the left one.
        EXPECT_EQ(PpmPixel(image, 165, 127), clBlue);
        EXPECT_EQ(PpmPixel(image, 165, 20), clWhite);
        EXPECT_EQ(PpmPixel(image, 20, 127), clWhite);
    }
    std::remove(pdf.c_str());
}

TEST(PanelPrint, AFailedPrintEndsTheDocumentAndPassesTheError)
{
    PrinterSetting setting(ppA4, 150, poPortrait);
    const std::string pdf = TempName("failed", ".pdf");
    TPrinter::SetOutputFileOverride(pdf.c_str());
    TTestPanel panel;
    panel.Throw = true;
    // The drawing error leaves PrintLandscape only after the document is ended and portrait is
    // restored.
    EXPECT_THROW(panel.PrintLandscape(), ChartException);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(Printer()->Orientation(), poPortrait);
    EXPECT_FALSE(panel.Printing);
    std::remove(pdf.c_str());
}

// --- Anti-aliased picture ----------------------------------------------------------------------

TEST(PanelAntiAlias, EachPixelIsTheMeanOfFourDrawnAtDoubleSize)
{
    TTestPanel panel;
    panel.SetBounds(0, 0, 40, 20);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clWhite);
    panel.FillChart = false;
    int fontZoomSeen = 0;
    // Extra runs inside the doubled drawing, so it sees the doubled font zoom and draws in the big
    // picture's pixels.
    panel.Extra = [&](TTestPanel* p) {
        fontZoomSeen = p->View3DOptions()->FontZoom();
        // Black up to and including big column 40: result column 20 mixes black and white.
        p->Canvas->Brush->SetStyle(bsSolid);
        p->Canvas->Brush->SetColor(clBlack);
        // FillRect leaves out its right edge, so a right edge of 41 paints big columns 0 to 40.
        p->Canvas->FillRect(TRect(0, 0, 41, 40));
    };
    std::unique_ptr<TBitmap> result(RirAntiAlias(&panel));
    // The drawing is made at twice the 40 x 20 size and each result pixel averages a 2 x 2 block.
    // Result column 20 mixes big column 40 (black) with 41 (white): (0 + 0 + 255 + 255) / 4 = 127.
    EXPECT_EQ(panel.SeenBounds, TRect(0, 0, 80, 40));
    EXPECT_EQ(fontZoomSeen, 200);
    // FontZoom, AutoRepaint and buffering are back to normal once the picture is made.
    EXPECT_EQ(panel.View3DOptions()->FontZoom(), 100);
    EXPECT_TRUE(panel.AutoRepaint);
    EXPECT_TRUE(panel.BufferedDisplay());
    ASSERT_EQ(result->Width(), 40);
    ASSERT_EQ(result->Height(), 20);
    EXPECT_EQ(result->PixelFormat(), pf24bit);
    EXPECT_EQ(result->Canvas()->Pixel(5, 5), clBlack);
    EXPECT_EQ(result->Canvas()->Pixel(20, 5), RGB(127, 127, 127));
    EXPECT_EQ(result->Canvas()->Pixel(30, 5), clWhite);
}

// --- Export data -------------------------------------------------------------------------------

class TTextExport : public TRirExportData {
public:
    explicit TTextExport(AnsiString text)
        : Text(std::move(text))
    {
    }
    // Only AsString is overridden; the base class's save and copy methods take their text from it.
    AnsiString AsString() override { return Text; }
    AnsiString Text;
};

TEST(PanelExportData, TextGoesToStreamFileAndClipboard)
{
    TTextExport data("a;b\r1;2\r");
    TMemoryStream stream;
    stream.WriteBuffer("xy", 2);
    // SaveToStream writes at the current position, after the 2 bytes already there: 2 + 8 = 10.
    data.SaveToStream(&stream);
    ASSERT_EQ(stream.Size(), 10);
    EXPECT_EQ(std::string(static_cast<const char*>(stream.Memory()), 10), "xya;b\r1;2\r");

    const std::string file = TempName("export", ".txt");
    data.SaveToFile(file.c_str());
    EXPECT_EQ(ReadFile(file), "a;b\r1;2\r");

    TTextExport empty("");
    // An empty export still rewrites the file, leaving it empty.
    empty.SaveToFile(file.c_str());
    EXPECT_EQ(ReadFile(file), "");
    std::remove(file.c_str());

    data.CopyToClipboard();
    EXPECT_EQ(Clipboard()->AsText(), "a;b\r1;2\r");

    // The base class exports nothing.
    TRirExportData base;
    EXPECT_EQ(base.AsString(), "");
}

TEST(PanelExportData, FileThatCannotBeCreatedRaises)
{
    TTextExport data("x");
    // A file in a missing directory cannot be created, and that raises EFCreateError.
    EXPECT_THROW(data.SaveToFile("/nonexistent-dir/export.txt"), EFCreateError);
}

} // namespace
