/*
 * Checks a chart's behaviour apart from the mouse: its parts and defaults, the series list,
 * paging, colour choice, saving and restoring axis scales, copying and streaming. The last test
 * builds a whole 3D chart, saves it as a bitmap file, zooms, scrolls and undoes with the mouse,
 * and prints it to a PDF file. Its pixel checks count the pixels in a rectangle that pass a colour
 * test and compare the count with a share of the area. Its PDF checks run pdftotext and pdftoppm
 * only when the shell finds them.
 */
#include "CanvasFixture.h"
#include "ChartFixture.h"

#include "platform/forms/Printers.h"
#include "platform/rtl/Streaming.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

KELVANOR_CLASS_IMPL(TTestChart)
KELVANOR_CLASS_IMPL(TSquareSeries)

TEST_F(ChartTest, NewChartHasItsPartsAndDefaults)
{
    EXPECT_NE(chart->Title(), nullptr);
    EXPECT_NE(chart->SubTitle(), nullptr);
    EXPECT_NE(chart->Foot(), nullptr);
    EXPECT_NE(chart->SubFoot(), nullptr);
    EXPECT_NE(chart->Walls(), nullptr);
    EXPECT_EQ(chart->ScrollMouseButton(), mbRight);
    EXPECT_TRUE(chart->NeedSaveScales);
    EXPECT_TRUE(chart->SavedScales.empty());
    EXPECT_EQ(chart->ColorPaletteIndex(), 0);
    EXPECT_TRUE(chart->AutoRepaint);
    EXPECT_EQ(chart->Title()->Text()->Count(), 0);
    EXPECT_EQ(chart->Title()->ParentChart(), chart);
    EXPECT_EQ(chart->BackWall()->ParentChart(), chart);
}

TEST_F(ChartTest, ChartWithoutSeriesUsesAxesAndHasNoFirstSeries)
{
    // With no series the chart counts as using axes, and there is no first active series.
    EXPECT_TRUE(chart->ActiveSeriesUseAxis());
    EXPECT_EQ(chart->GetASeries(), nullptr);

    TSquareSeries* pie = AddSeries({1});
    pie->UsesAxes = false;
    TSquareSeries* line = AddSeries({1});
    line->SetActive(false);
    // The only active series does not use axes; GetASeries returns the first active series in list
    // order.
    EXPECT_FALSE(chart->ActiveSeriesUseAxis());
    EXPECT_EQ(chart->GetASeries(), pie);
    line->SetActive(true);
    EXPECT_TRUE(chart->ActiveSeriesUseAxis());
    pie->SetActive(false);
    EXPECT_EQ(chart->GetASeries(), line);
}

// Moving the first series up or the last one down changes nothing. Traced: a,b,c stays a,b,c after
// the first two calls, SeriesUp(c) gives a,c,b, and SeriesDown(a) gives c,a,b.
TEST_F(ChartTest, SeriesMoveUpAndDownWithinTheList)
{
    TSquareSeries* a = AddSeries({1});
    TSquareSeries* b = AddSeries({1});
    TSquareSeries* c = AddSeries({1});
    chart->SeriesUp(a);
    chart->SeriesDown(c);
    EXPECT_EQ(chart->GetSeries(0), a);
    EXPECT_EQ(chart->GetSeries(2), c);
    chart->SeriesUp(c);
    EXPECT_EQ(chart->GetSeries(1), c);
    EXPECT_EQ(chart->GetSeries(2), b);
    chart->SeriesDown(a);
    EXPECT_EQ(chart->GetSeries(0), c);
    EXPECT_EQ(chart->GetSeries(1), a);
}

// Without a page size the page stays 1. With 5 points per page, 12 points make 3 pages, and
// turning stops at page 1 and at page 3.
TEST_F(ChartTest, PagesTurnOnlyWithPagingAndWithinTheirRange)
{
    AddSeries({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    chart->PreviousPage();
    chart->NextPage();
    EXPECT_EQ(chart->Page(), 1);

    chart->SetMaxPointsPerPage(5);
    ASSERT_EQ(chart->NumPages(), 3);
    chart->PreviousPage();
    EXPECT_EQ(chart->Page(), 1);
    chart->NextPage();
    chart->NextPage();
    EXPECT_EQ(chart->Page(), 3);
    chart->NextPage();
    EXPECT_EQ(chart->Page(), 3);
    chart->PreviousPage();
    EXPECT_EQ(chart->Page(), 2);
}

// Removing detaches the series without freeing them: the parent becomes null and the values stay.
TEST_F(ChartTest, RemoveAllSeriesKeepsTheSeriesObjects)
{
    TSquareSeries* a = AddSeries({1});
    AddSeries({2});
    chart->RemoveAllSeries();
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(a->ParentChart(), nullptr);
    EXPECT_EQ(a->Count(), 1);
}

TEST_F(ChartTest, AxisTitleOrNameFallsBackToTheAxisName)
{
    struct Case {
        TChartAxis* axis;
        // Holds a reference to each message, which lives outside the array.
        const AnsiString& name;
    };
    const Case cases[] = {
        {chart->LeftAxis(), RirMsg_LeftAxis},
        {chart->RightAxis(), RirMsg_RightAxis},
        {chart->TopAxis(), RirMsg_TopAxis},
        {chart->BottomAxis(), RirMsg_BottomAxis},
        {chart->DepthAxis(), RirMsg_DepthAxis},
        {chart->DepthTopAxis(), RirMsg_DepthTopAxis},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chart->AxisTitleOrName(c.axis), c.name);
    // A title caption replaces the axis name.
    chart->RightAxis()->Title()->SetCaption("Power");
    EXPECT_EQ(chart->AxisTitleOrName(chart->RightAxis()), "Power");
}

// IsFreeSeriesColor finds a colour taken when another series uses it; the series given as the
// third argument is left out, so green is free for b itself. With the second argument true, the
// chart colour and the back wall colour count as taken too.
TEST_F(ChartTest, FreeSeriesColourLooksAtOtherSeriesAndOptionallyTheBackground)
{
    TSquareSeries* a = AddSeries({1}, clRed);
    TSquareSeries* b = AddSeries({1}, clGreen);
    EXPECT_FALSE(chart->IsFreeSeriesColor(clGreen, false, a));
    EXPECT_TRUE(chart->IsFreeSeriesColor(clGreen, false, b));
    EXPECT_TRUE(chart->IsFreeSeriesColor(clBlue, true, a));

    chart->SetColor(clBlue);
    EXPECT_FALSE(chart->IsFreeSeriesColor(clBlue, true, a));
    EXPECT_TRUE(chart->IsFreeSeriesColor(clBlue, false, a));
    // The back wall counts even while it is transparent.
    EXPECT_FALSE(chart->IsFreeSeriesColor(clSilver, true, a));
    EXPECT_TRUE(chart->IsFreeSeriesColor(clSilver, false, a));
}

// While the back wall is transparent the back colour is the chart's colour; once the wall is
// opaque it is the wall's colour, silver by default. SetBackColor writes the wall colour.
TEST_F(ChartTest, BackColourIsTheBackWallUnlessItIsTransparent)
{
    chart->SetColor(clAqua);
    EXPECT_EQ(chart->GetBackColor(), clAqua);
    chart->BackWall()->SetTransparent(false);
    EXPECT_EQ(chart->GetBackColor(), clSilver);
    chart->SetBackColor(clMaroon);
    EXPECT_EQ(chart->BackWall()->Color(), clMaroon);
    EXPECT_EQ(chart->GetBackColor(), clMaroon);
}

// SaveScales keeps one entry per axis. RestoreScales empties the list and brings back the limits
// and automatic flags of the other axes, while the depth axis keeps its current 10..20.
TEST_F(ChartTest, SavedScalesComeBackAndLeaveTheDepthAxesAlone)
{
    chart->LeftAxis()->SetMinMax(0, 50);
    chart->BottomAxis()->SetAutomatic(true);
    chart->DepthAxis()->SetMinMax(-3, 3);
    chart->SaveScales(chart->SavedScales);
    ASSERT_EQ(static_cast<int>(chart->SavedScales.size()), chart->Axes()->Count());

    chart->LeftAxis()->SetMinMax(100, 200);
    chart->BottomAxis()->SetMinMax(-7, -6);
    chart->DepthAxis()->SetMinMax(10, 20);
    chart->RestoreScales(chart->SavedScales);

    EXPECT_TRUE(chart->SavedScales.empty());
    EXPECT_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 50);
    EXPECT_FALSE(chart->LeftAxis()->Automatic());
    EXPECT_TRUE(chart->BottomAxis()->Automatic());
    EXPECT_TRUE(chart->BottomAxis()->AutomaticMinimum());
    EXPECT_TRUE(chart->BottomAxis()->AutomaticMaximum());
    EXPECT_EQ(chart->DepthAxis()->Minimum(), 10);
    EXPECT_EQ(chart->DepthAxis()->Maximum(), 20);
}

// Axes beyond the end of the saved array are left alone.
TEST_F(ChartTest, RestoringScalesSavedWithFewerAxesTouchesOnlyThoseAxes)
{
    chart->LeftAxis()->SetMinMax(0, 10);
    chart->SaveScales(chart->SavedScales);
    // A custom axis added after the save has no saved entry.
    TChartAxis* custom = new TChartAxis(chart);
    custom->SetMinMax(40, 60);
    chart->LeftAxis()->SetMinMax(5, 6);
    chart->RestoreScales(chart->SavedScales);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 10);
    EXPECT_EQ(custom->Minimum(), 40);
    EXPECT_EQ(custom->Maximum(), 60);

    // A shortened array (three entries) is read no further than it goes.
    chart->LeftAxis()->SetMinMax(1, 2);
    chart->RightAxis()->SetMinMax(7, 8);
    // Entry 2 lands on the left axis; the right axis lies past the three entries and keeps 7..8.
    TAllAxisSavedScales scales(3);
    scales[2] = TAxisSavedScales {false, false, false, -5, 5};
    chart->RestoreScales(scales);
    EXPECT_EQ(chart->LeftAxis()->Minimum(), -5);
    EXPECT_EQ(chart->LeftAxis()->Maximum(), 5);
    EXPECT_EQ(chart->RightAxis()->Minimum(), 7);
    EXPECT_EQ(chart->RightAxis()->Maximum(), 8);
}

TEST_F(ChartTest, RestoringLimitsNeverTripsOverTheCurrentOnes)
{
    // Limits far above and far below the current ones: either order of the checked setters would
    // refuse one of them.
    struct Case {
        double savedMin, savedMax, currentMin, currentMax;
    };
    // For example, restoring 100..200 over 0..10 fails if the minimum is set first, and -200..-100
    // fails if the maximum is set first.
    const Case cases[] = {{100, 200, 0, 10}, {-200, -100, 0, 10}, {2, 3, 0, 10}, {-5, 50, 0, 10}};
    for (const Case& c : cases) {
        chart->LeftAxis()->SetMinMax(c.savedMin, c.savedMax);
        TAllAxisSavedScales scales;
        chart->SaveScales(scales);
        chart->LeftAxis()->SetMinMax(c.currentMin, c.currentMax);
        EXPECT_NO_THROW(chart->RestoreScales(scales));
        EXPECT_EQ(chart->LeftAxis()->Minimum(), c.savedMin);
        EXPECT_EQ(chart->LeftAxis()->Maximum(), c.savedMax);
    }
}

// Assign copies values into the chart's own parts; the title stays a separate object.
TEST_F(ChartTest, AssignCopiesTitlesWallsAndSettings)
{
    TTestChart other(nullptr);
    other.Title()->SetCaption("Other");
    other.Foot()->SetCaption("Foot");
    other.SetScrollMouseButton(mbMiddle);
    other.LeftWall()->SetSize(6);
    other.SetColorPaletteIndex(2);
    other.SetView3D(false);

    chart->Assign(&other);
    EXPECT_EQ(chart->Title()->GetCaption(), "Other");
    EXPECT_EQ(chart->Foot()->GetCaption(), "Foot");
    EXPECT_EQ(chart->ScrollMouseButton(), mbMiddle);
    EXPECT_EQ(chart->LeftWall()->Size(), 6);
    EXPECT_EQ(chart->ColorPaletteIndex(), 2);
    EXPECT_FALSE(chart->View3D());
    EXPECT_NE(chart->Title(), other.Title());
}

// The default index 0 is not written; any other index is.
TEST_F(ChartTest, ColorPaletteIndexIsWrittenOnlyForANamedPalette)
{
    EXPECT_FALSE(WritesProperty(chart, "ColorPaletteIndex"));
    chart->SetColorPaletteIndex(3);
    EXPECT_TRUE(WritesProperty(chart, "ColorPaletteIndex"));
}

// A round trip through text keeps the captions, wall colour and transparency, scroll button,
// palette index and the 3D setting.
TEST_F(ChartTest, StreamedChartComesBackWithItsParts)
{
    chart->SetName("Chart1");
    chart->Title()->SetCaption("Temperatures");
    chart->Foot()->SetCaption("Lab 3");
    chart->LeftWall()->SetColor(clAqua);
    chart->BackWall()->SetTransparent(false);
    chart->SetScrollMouseButton(mbMiddle);
    chart->SetColorPaletteIndex(4);
    chart->SetView3D(false);

    const AnsiString text = ComponentToText(chart);
    TTestChart copy(nullptr);
    TextToComponent(text, &copy);
    EXPECT_EQ(copy.Title()->GetCaption(), "Temperatures");
    EXPECT_EQ(copy.Foot()->GetCaption(), "Lab 3");
    EXPECT_EQ(copy.LeftWall()->Color(), clAqua);
    EXPECT_FALSE(copy.BackWall()->Transparent());
    EXPECT_EQ(copy.ScrollMouseButton(), mbMiddle);
    EXPECT_EQ(copy.ColorPaletteIndex(), 4);
    EXPECT_FALSE(copy.View3D());
}

// Nothing is listed while the target has no data source; with one, the names of the source's value
// lists come back, X then Y.
TEST_F(ChartTest, ValueSourceItemsNameTheSourceSeriesLists)
{
    TSquareSeries* source = AddSeries({1, 2});
    TSquareSeries* target = AddSeries({});
    std::vector<std::string> names;
    const TGetStrProc collect = [&](const AnsiString& s) { names.push_back(s.c_str()); };
    chart->FillValueSourceItems(target->YValues(), collect);
    EXPECT_TRUE(names.empty());
    target->SetDataSource(source);
    chart->FillValueSourceItems(target->YValues(), collect);
    EXPECT_EQ(names, (std::vector<std::string> {"X", "Y"}));
}

// The older BackColor property is read into the back wall's colour, whether it is written as a
// colour name or as a number; ColorPaletteIndex is still read directly.
TEST_F(ChartTest, OlderStreamsGiveTheBackColourToTheBackWall)
{
    struct Case {
        const char* value;
        TColor color;
    };
    for (const Case& c : {Case {"clRed", clRed}, Case {"65280", clLime}}) {
        SCOPED_TRACE(c.value);
        TTestChart copy(nullptr);
        TextToComponent(AnsiString("object Chart1: TTestChart\n  BackColor = ") + c.value + "\nend\n", &copy);
        EXPECT_EQ(copy.BackWall()->Color(), c.color);
    }
    TTestChart copy(nullptr);
    TextToComponent("object Chart1: TTestChart\n  ColorPaletteIndex = 2\nend\n", &copy);
    EXPECT_EQ(copy.ColorPaletteIndex(), 2);
}

// GetChildren reports the series before the tools.
TEST_F(ChartTest, ToolsAreStreamedAfterTheSeries)
{
    TSquareSeries* series = AddSeries({1});
    auto* tool = new TRirCustomTool(form.get());
    chart->Tools()->Add(tool);
    std::vector<TComponent*> children;
    chart->GetChildren([&](TComponent* c) { children.push_back(c); }, form.get());
    EXPECT_EQ(children, (std::vector<TComponent*> {series, tool}));
}

// ---------------------------------------------------------------------------------------------------
// A whole chart: drawn, zoomed and scrolled with the mouse, saved as a bitmap and printed.

namespace {

// The random number is drawn once per process, so the files of one run share it and other runs get
// different names; the same stem and extension give the same path twice.
std::string TempFile(const char* stem, const char* ext)
{
    static const unsigned run = std::random_device {}();
    return "/tmp/kelvanor-" + std::string(stem) + "-" + std::to_string(run) + ext;
}

std::string FileBytes(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Asks the shell whether the program can be found; exit status 0 means it was found.
bool HaveTool(const char* name)
{
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

using TPixelTest = std::function<bool(TColor)>;

TPixelTest Is(TColor color)
{
    return [color](TColor c) { return c == color; };
}
// All three channels are below 100.
const TPixelTest IsDark
    = [](TColor c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; };
// Strong blue with weak red and green, so smoothed text near blue still passes; IsRed works the
// same way for red.
const TPixelTest IsBlue
    = [](TColor c) { return GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100; };
const TPixelTest IsRed
    = [](TColor c) { return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100; };

// Right and Bottom are inclusive, and the rectangle is clipped to the bitmap, so nothing past the
// edges is read.
int CountIn(TBitmap& b, const TRect& r, const TPixelTest& test)
{
    int n = 0;
    for (int y = std::max(0, r.Top); y <= std::min(b.Height() - 1, r.Bottom); ++y)
        for (int x = std::max(0, r.Left); x <= std::min(b.Width() - 1, r.Right); ++x)
            if (test(b.Canvas()->Pixel(x, y)))
                ++n;
    return n;
}

// Writes the bitmap as a PNG into the working directory, for a person to look at.
void WritePng(TBitmap& b, const char* name)
{
    // The PNG format may not be registered yet; initialising graphics and looking again registers
    // it, and the assertion ends the helper if it is still missing.
    TGraphicClass pngClass = TPicture::FindFileFormat("png");
    if (!pngClass) {
        InitializeGraphics();
        pngClass = TPicture::FindFileFormat("png");
    }
    ASSERT_NE(pngClass, nullptr);
    std::unique_ptr<TPersistent> made(pngClass->CreatePersistent());
    auto* png = dynamic_cast<TGraphic*>(made.get());
    ASSERT_NE(png, nullptr);
    // Assign converts the bitmap into the PNG graphic before it is written.
    png->Assign(&b);
    png->SaveToFile(name);
}

} // namespace

TEST_F(ChartTest, WholeChartDrawsZoomsScrollsSavesAndPrints)
{
    chart->SetName("BathChart");
    // 480 by 300 pixels, the size the saved bitmap must come back with.
    chart->SetBounds(0, 0, 480, 300);
    chart->Set3DPercent(40);
    chart->Title()->SetCaption("Bath temperature");
    chart->Foot()->SetCaption("Kelvanor");
    chart->LeftAxis()->Title()->SetCaption("Temperature");
    std::vector<double> warm, cold;
    for (int i = 0; i < 12; ++i) {
        warm.push_back(20 + i * 1.5);
        cold.push_back(18 - i);
    }
    TSquareSeries* hot = AddSeries(warm, clRed);
    TSquareSeries* chill = AddSeries(cold, clGreen);
    hot->SetTitle("Internal");
    chill->SetTitle("External");

    // --- saved as a bitmap
    const std::string bmp = TempFile("chart", ".bmp");
    chart->SaveToBitmapFile(bmp.c_str());
    TBitmap saved;
    saved.LoadFromFile(bmp.c_str());
    // The file is read back and removed at once, so a failure further on leaves no file behind.
    std::remove(bmp.c_str());
    ASSERT_EQ(saved.Width(), 480);
    ASSERT_EQ(saved.Height(), 300);
    WritePng(saved, "ChartPicture.png");

    const TRect plot = chart->ChartRect;
    const TRect title = chart->Title()->ShapeBounds;
    const TRect foot = chart->Foot()->ShapeBounds;
    EXPECT_LT(title.Bottom, plot.Top);
    EXPECT_GT(foot.Top, plot.Bottom);
    // Text is smoothed: its pixels are near the font colour rather than equal to it.
    EXPECT_GT(CountIn(saved, title, IsBlue), 30);
    EXPECT_GT(CountIn(saved, foot, IsRed), 15);
    // Labels of the left axis left of the plot, of the bottom axis below it.
    EXPECT_GT(CountIn(saved, TRect(0, plot.Top, plot.Left - 4, plot.Bottom), IsDark), 40);
    EXPECT_GT(CountIn(saved, TRect(plot.Left, plot.Bottom + 6, plot.Right, foot.Top - 1), IsDark), 40);
    // The left wall and the floor along the depth, the points of both series.
    const int depthX = chart->DepthOffsetX;
    const int depthY = chart->DepthOffsetY;
    ASSERT_GT(depthX, 10);
    // The left wall band, between the plot's left edge and the depth offset, must be at least 70%
    // this exact colour; the floor band below, kept 20 pixels from its ends, must be at least 70%
    // white.
    EXPECT_GT(CountIn(saved, TRect(plot.Left + 1, plot.Top, plot.Left + depthX - 1, plot.Bottom - depthY),
                  Is(static_cast<TColor>(0x80FFFF))),
        (depthX - 2) * (plot.Bottom - plot.Top - depthY) * 7 / 10);
    EXPECT_GT(CountIn(saved,
                  TRect(plot.Left + depthX + 20, plot.Bottom - depthY + 2, plot.Right - 20, plot.Bottom - 2),
                  Is(clWhite)),
        (plot.Right - plot.Left - depthX - 40) * (depthY - 4) * 7 / 10);
    // At least 20 exact pixels for each of the 12 points of each series.
    EXPECT_GE(CountIn(saved, plot, Is(clRed)), 12 * 20);
    EXPECT_GE(CountIn(saved, plot, Is(clGreen)), 12 * 20);

    // --- zoomed with the mouse onto the first points
    Render();
    const int x0 = plot.Left + 1;
    // Drags from just inside the plot's left edge to 10 pixels past point 4, top to bottom, so the
    // zoom keeps the first points and the bottom axis ends between -1 and 5.
    const int x1 = hot->CalcXPos(4) + 10;
    chart->MouseDown(mbLeft, TShiftState {ssLeft}, x0, plot.Top + 5);
    chart->MouseMove(TShiftState {ssLeft}, x1, plot.Bottom - 5);
    chart->MouseUp(mbLeft, TShiftState {}, x1, plot.Bottom - 5);
    ASSERT_TRUE(chart->Zoomed);
    EXPECT_GT(chart->BottomAxis()->Minimum(), -1);
    EXPECT_LT(chart->BottomAxis()->Maximum(), 5);
    Render();
    // Fewer points lie in the plot now, each drawn larger apart.
    const int zoomedRed = CountColor(chart->ChartRect, clRed);
    EXPECT_LT(zoomedRed, 12 * 49);
    EXPECT_GT(zoomedRed, 0);
    WritePng(bitmap, "ChartZoomed.png");

    // --- scrolled to the right: the content follows the pointer to the right, the range to the left
    const double before = chart->BottomAxis()->Minimum();
    // Moving the pointer 40 pixels right lowers the bottom axis minimum.
    chart->MouseDown(mbRight, TShiftState {ssRight}, plot.Left + 50, plot.Top + 40);
    chart->MouseMove(TShiftState {ssRight}, plot.Left + 90, plot.Top + 40);
    chart->MouseUp(mbRight, TShiftState {}, plot.Left + 90, plot.Top + 40);
    EXPECT_LT(chart->BottomAxis()->Minimum(), before);

    // --- undone: back to the automatic scales of the first picture
    chart->UndoZoom();
    EXPECT_FALSE(chart->Zoomed);
    EXPECT_TRUE(chart->BottomAxis()->Automatic());
    Render();
    EXPECT_EQ(chart->ChartRect, plot);
    EXPECT_GE(CountColor(chart->ChartRect, clRed), 12 * 20);

    // --- printed into a PDF file
    const std::string pdf = TempFile("chart", ".pdf");
    // Printing goes to this file while the override is set; clearing it afterwards keeps later
    // prints from landing here.
    TPrinter::SetOutputFileOverride(pdf.c_str());
    chart->PrintLandscape();
    TPrinter::SetOutputFileOverride("");
    const std::string bytes = FileBytes(pdf);
    ASSERT_GT(bytes.size(), 500u);
    // A PDF file starts with this header.
    EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
    if (HaveTool("pdftotext")) {
        const std::string text = TempFile("chart", ".txt");
        ASSERT_EQ(std::system(("pdftotext " + pdf + " " + text).c_str()), 0);
        const std::string words = FileBytes(text);
        std::remove(text.c_str());
        EXPECT_NE(words.find("Bath temperature"), std::string::npos);
        EXPECT_NE(words.find("Kelvanor"), std::string::npos);
    }
    if (HaveTool("pdftoppm")) {
        // No extension, since pdftoppm with -singlefile adds ".png" to the name it is given; -r 40
        // keeps the page image small.
        const std::string png = TempFile("chart", "");
        ASSERT_EQ(std::system(("pdftoppm -r 40 -png -singlefile " + pdf + " " + png).c_str()), 0);
        TPicture page;
        page.LoadFromFile((png + ".png").c_str());
        std::remove((png + ".png").c_str());
        TBitmap pageBitmap;
        pageBitmap.Assign(page.Graphic());
        // Converts the page to 24-bit pixels before it is written and counted.
        pageBitmap.SetPixelFormat(pf24bit);
        WritePng(pageBitmap, "ChartPrinted.png");
        // The red points must still show on the printed page.
        EXPECT_GT(
            CountIn(pageBitmap, TRect(0, 0, pageBitmap.Width() - 1, pageBitmap.Height() - 1), IsRed), 50);
    }
    std::remove(pdf.c_str());
}
