#include "ChartSeriesFixture.h"
#include "tests/chart/engine/ChartPictures.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A fast line that counts the legend symbols it draws.
class TCountedSymbolLine : public TFastLineSeries {
public:
    using TFastLineSeries::TFastLineSeries;
    void DrawLegendShape(int ValueIndex, const TRect& Rect) override
    {
        ++Symbols;
        TFastLineSeries::DrawLegendShape(ValueIndex, Rect);
    }
    int Symbols = 0;
};

// A chart that fills its control is drawn on the control's own picture. What it draws there must be
// what the same chart draws on a bitmap of its own, whatever the control's canvas did before, and the
// control's canvas must draw with its own pen, brush and font afterwards.
class ControlPictureTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        // Everything that reads back or blends the picture while drawing: a gradient, a legend with
        // check boxes and a half-transparent shadow, half-transparent grid bands, a transparent wall.
        chart->Gradient()->SetVisible(true);
        chart->Gradient()->SetStartColor(clWhite);
        chart->Gradient()->SetEndColor(clSilver);
        chart->Legend()->SetCheckBoxes(true);
        chart->Legend()->Shadow()->SetSize(4);
        chart->Legend()->Shadow()->SetTransparency(50);
        chart->GetBackWall()->SetTransparency(30);
        auto* bands = new TGridBandTool(form.get());
        chart->Tools()->Add(bands);
        bands->SetAxis(chart->LeftAxis());
        bands->Band1()->SetColor(clBlue);
        bands->Band1()->SetTransparency(60);
        for (int s = 0; s < 3; ++s) {
            std::vector<double> xs, ys;
            for (int i = 0; i < 30; ++i) {
                xs.push_back(i);
                ys.push_back((i * (s + 3)) % 17 + s);
            }
            AddLine(xs, ys,
                s == 0       ? clRed
                    : s == 1 ? clGreen
                             : clNavy)
                ->SetTitle("Series " + IntToStr(s + 1));
        }
    }

    std::vector<std::uint8_t> OnABitmap() { return DrawnOnABitmap(chart); }
    std::vector<std::uint8_t> OnTheControl() { return DrawnOnTheControl(chart); }
    static void SetAllValues(TChartSeries* series, double y)
    {
        series->Clear();
        for (int i = 0; i < 30; ++i)
            series->AddXY(i, y);
    }
    static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
    {
        if (a.size() != b.size())
            return -1;
        int n = 0;
        for (std::size_t i = 0; i < a.size(); i += 3)
            n += std::memcmp(&a[i], &b[i], 3) != 0;
        return n;
    }
    // Paints over the plot on the control's picture, grown by grow pixels on every side.
    void ScribbleOverThePlot(int grow)
    {
        TCanvas* control = chart->PanelCanvas;
        control->Brush()->SetColor(clLime);
        const TRect& plot = chart->ChartRect;
        control->FillRect(TRect(plot.Left - grow, plot.Top - grow, plot.Right + grow, plot.Bottom + grow));
    }

    // A change of the chart, and what the paints after it do about the background under the plot.
    struct PlotCoverChange {
        const char* name;
        std::function<void()> apply;
        int drawings; // whole drawings at the first paint after it (2: the drawing was made again)
        bool leftOut; // whether the drawing that paint shows left the background out
        bool covers; // whether the plot covers the background after it: the later paints leave it out
    };
    // Applies each change, then paints three times: each paint shows what a fresh bitmap holds.
    void ExpectTheBackgroundLeftOutAsCovered(const std::vector<PlotCoverChange>& changes)
    {
        int drawings = 0;
        bool holed = false;
        chart->OnAfterDraw = [&](TObject*) {
            ++drawings;
            holed = !chart->BackgroundHole().IsEmpty();
        };
        for (const PlotCoverChange& change : changes) {
            change.apply();
            const std::vector<std::uint8_t> expected = OnABitmap();
            for (int drawing = 1; drawing <= 3; ++drawing) {
                drawings = 0;
                EXPECT_EQ(Differing(OnTheControl(), expected), 0) << change.name << ", drawing " << drawing;
                EXPECT_EQ(drawings, drawing == 1 ? change.drawings : 1)
                    << change.name << ", drawing " << drawing;
                EXPECT_EQ(holed, drawing == 1 ? change.leftOut : change.covers)
                    << change.name << ", drawing " << drawing;
            }
        }
        chart->OnAfterDraw = nullptr;
    }
};

TEST_F(ControlPictureTest, TheControlShowsWhatABitmapOfItsOwnWouldHold)
{
    const std::vector<std::uint8_t> expected = OnABitmap();
    EXPECT_EQ(Differing(OnTheControl(), expected), 0);

    // The control's canvas scribbled on its picture and left its own settings behind: a drawing
    // afterwards starts from nothing of that.
    TCanvas* control = chart->PanelCanvas;
    control->Pen()->SetColor(clFuchsia);
    control->Pen()->SetWidth(3);
    control->Brush()->SetColor(clLime);
    control->Rectangle(20, 20, 200, 120);
    control->Font()->SetSize(20);
    control->TextOut(30, 30, "scribble");
    chart->Invalidate();
    EXPECT_EQ(Differing(OnTheControl(), expected), 0);
    // And a drawing on a bitmap of its own, after drawing in place, is the same again.
    EXPECT_EQ(Differing(OnABitmap(), expected), 0);
}

TEST_F(ControlPictureTest, TheControlsCanvasDrawsWithItsOwnPenAfterTheChart)
{
    TCanvas* control = chart->PanelCanvas;
    control->Pen()->SetColor(clFuchsia);
    control->MoveTo(0, 0);
    control->LineTo(1, 0);
    chart->Draw();
    // The pen is still the one the control's canvas selected; the chart selected others meanwhile.
    control->MoveTo(10, 5);
    control->LineTo(60, 5);
    EXPECT_EQ(ColorToRGB(control->Pixel(30, 5)) & 0xFFFFFF, ColorToRGB(clFuchsia));
    control->Brush()->SetColor(clLime);
    control->FillRect(TRect(10, 10, 20, 20));
    EXPECT_EQ(ColorToRGB(control->Pixel(15, 15)) & 0xFFFFFF, ColorToRGB(clLime));
}

TEST_F(ControlPictureTest, ARectangleToolCopiesThePictureDrawnInPlace)
{
    auto* tool = new TRectangleTool(form.get());
    chart->Tools()->Add(tool);
    tool->Shape()->ShapeBounds = TRect(150, 100, 199, 149);
    chart->Draw();
    const TColor under = chart->PanelCanvas->Pixel(175, 125);
    std::unique_ptr<TBitmap> copy(tool->Bitmap(false));
    EXPECT_EQ(copy->Canvas()->Pixel(25, 25), under);
}

// A live chart is drawn again every second, mostly with the same legend: once the legend has shown
// the same twice in a row on the control, its pixels are put back instead of drawn. Whatever changes,
// the control shows what a fresh drawing of the chart on a bitmap holds.
TEST_F(ControlPictureTest, ALegendPutBackShowsWhatAFreshDrawingHolds)
{
    auto* counted = AddLine<TCountedSymbolLine>({0, 10, 20}, {3, 9, 4}, clTeal);
    counted->SetTitle("Counted");
    int tick = 0;
    chart->OnGetLegendText = [&tick](TCustomAxisPanel*, TLegendStyle, int Index, AnsiString& Text) {
        Text = Text + ": " + IntToStr(20 + Index + tick);
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
        // Drawings that draw the legend before it is put back: a change of what it shows is drawn
        // twice, one beside it is put back at once.
        int drawn = 2;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"a value", [&] { ++tick; }},
        {"a series colour", [&] { chart->GetSeries(1)->SetSeriesColor(clPurple); }},
        {"a series switched off", [&] { chart->GetSeries(2)->SetActive(false); }},
        {"a line pen", [&] { chart->GetSeries(0)->Pen()->SetWidth(3); }},
        {"the legend colour", [&] { chart->Legend()->SetColor(clYellow); }},
        {"the legend font", [&] { chart->Legend()->Font()->SetColor(clMaroon); }},
        {"the legend title", [&] { chart->Legend()->Title()->SetCaption("Values"); }},
        {"the legend's shadow colour", [&] { chart->Legend()->Shadow()->SetColor(clRed); }},
        {"the legend's frame style", [&] { chart->Legend()->Frame()->SetStyle(psDot); }},
        {"the legend's font name", [&] { chart->Legend()->Font()->SetName("Courier New"); }},
        {"the panel's gradient", [&] { chart->Gradient()->SetEndColor(clGray); }},
        {"a scribble over the legend",
            [&] {
                TCanvas* control = chart->PanelCanvas;
                control->Brush()->SetColor(clLime);
                const TRect& box = chart->Legend()->ShapeBounds;
                control->FillRect(TRect(box.Left - 2, box.Top - 2, box.Left + 30, box.Bottom + 2));
            },
            0},
        {"a narrower chart", [&] { chart->SetBounds(0, 0, 340, 250); }},
    };
    // The panel's background is left out under a legend that the drawing before put back: it
    // is put back again, or the background is painted there first when the legend changed.
    bool leftOut = false;
    chart->OnAfterDraw
        = [&](TObject*) { leftOut = !chart->BackgroundHole(TCustomRirPanel::bcLegend).IsEmpty(); };
    for (const Change& change : changes) {
        change.apply();
        const std::vector<std::uint8_t> expected = OnABitmap();
        for (int drawing = 1; drawing <= 3; ++drawing) {
            const int symbols = counted->Symbols;
            EXPECT_EQ(Differing(OnTheControl(), expected), 0) << change.name << ", drawing " << drawing;
            EXPECT_EQ(counted->Symbols - symbols, drawing <= change.drawn ? 1 : 0)
                << change.name << ", drawing " << drawing;
            EXPECT_EQ(leftOut, change.drawn == 0) << change.name << ", drawing " << drawing;
        }
    }
}

// A see-through title that shows the same as at the drawing before is put back as it was kept;
// whatever changes it, or what lies under it, shows on the control as a fresh drawing shows it.
TEST_F(ControlPictureTest, ATitlePutBackShowsWhatAFreshDrawingHolds)
{
    chart->Title()->Text()->Clear();
    chart->Title()->Text()->Add("Channel 1 / 127.0.0.1");
    chart->Title()->Text()->Add("Current file name: run1.csv");
    chart->Foot()->SetCaption("Serial number: 4711");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"new values", [&] { chart->GetSeries(0)->AddXY(30, 5); }},
        {"a line of the title", [&] { chart->Title()->Text()->Put(1, "Current file name: run2.csv"); }},
        {"a longer line", [&] { chart->Title()->Text()->Put(0, "Channel 1 / 127.0.0.1 / KV SIM 200"); }},
        {"the title's font colour", [&] { chart->Title()->Font()->SetColor(clMaroon); }},
        {"the title's font size", [&] { chart->Title()->Font()->SetSize(12); }},
        {"the title's alignment", [&] { chart->Title()->SetAlignment(taLeftJustify); }},
        {"the foot's text", [&] { chart->Foot()->SetCaption("Serial number: 4712"); }},
        {"a subtitle", [&] { chart->SubTitle()->SetCaption("Subtitle"); }},
        {"the panel's gradient", [&] { chart->Gradient()->SetEndColor(clGray); }},
        {"no gradient", [&] { chart->Gradient()->SetVisible(false); }},
        {"the panel's colour", [&] { chart->SetColor(clCream); }},
        {"a drawn title box", [&] { chart->Title()->SetTransparent(false); }},
        {"a see-through title again", [&] { chart->Title()->SetTransparent(true); }},
        {"the legend at the top", [&] { chart->Legend()->SetAlignment(laTop); }},
        {"the legend beside again", [&] { chart->Legend()->SetAlignment(laRight); }},
        {"a scribble over the title",
            [&] {
                TCanvas* control = chart->PanelCanvas;
                control->Brush()->SetColor(clLime);
                const TRect box = chart->Title()->GetShapeBounds();
                control->FillRect(TRect(box.Left, box.Top, box.Right, box.Bottom));
            }},
        {"a narrower chart", [&] { chart->SetBounds(0, 0, 340, 250); }},
        {"the title placed over the plot",
            [&] {
                chart->Title()->SetCaption("Tjacket");
                chart->Title()->SetCustomPosition(true);
                chart->Title()->SetLeft(chart->ChartRect.Left + 5);
                chart->Title()->SetTop((chart->ChartRect.Top + chart->ChartRect.Bottom) / 2 - 10);
            }},
        // The other series keep the axes' ranges: only the line under the title moves.
        {"a line across it", [&] { SetAllValues(chart->GetSeries(0), 9.5); }},
        {"the line moved under it", [&] { SetAllValues(chart->GetSeries(0), 8.5); }},
        {"the title laid out again", [&] { chart->Title()->SetCustomPosition(false); }},
        {"the title hidden", [&] { chart->Title()->SetVisible(false); }},
        {"the title shown", [&] { chart->Title()->SetVisible(true); }},
    };
    for (const auto& [name, apply] : changes) {
        apply();
        const std::vector<std::uint8_t> expected = OnABitmap();
        for (int drawing = 1; drawing <= 3; ++drawing)
            EXPECT_EQ(Differing(OnTheControl(), expected), 0) << name << ", drawing " << drawing;
    }
}

// Handlers that place the items, or that draw under a box they show through, have the legend drawn
// every time; a handler before the drawing under an opaque box does not.
TEST_F(ControlPictureTest, HandlersThatShowInTheLegendHaveItDrawnEveryTime)
{
    auto* counted = AddLine<TCountedSymbolLine>({0, 10, 20}, {3, 9, 4}, clTeal);
    int before = 0;
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool everyTime;
    };
    const Case cases[] = {
        {"items placed by a handler",
            [&] { chart->OnGetLegendPos = [](TCustomChart*, int, int&, int& Y, int&) { Y += 1; }; }, true},
        {"a transparent box over a handler's drawing",
            [&] {
                chart->OnBeforeDrawChart = [&before](TObject*) { ++before; };
                chart->Legend()->SetTransparent(true);
            },
            true},
        {"a half-transparent shadow over a handler's drawing",
            [&] { chart->OnBeforeDrawChart = [&before](TObject*) { ++before; }; }, true},
        {"an opaque box and shadow over a handler's drawing",
            [&] {
                chart->OnBeforeDrawChart = [&before](TObject*) { ++before; };
                chart->Legend()->Shadow()->SetTransparency(0);
            },
            false},
    };
    for (const Case& c : cases) {
        chart->OnGetLegendPos = nullptr;
        chart->OnBeforeDrawChart = nullptr;
        chart->Legend()->SetTransparent(false);
        c.setUp();
        const std::vector<std::uint8_t> expected = OnABitmap();
        for (int drawing = 1; drawing <= 4; ++drawing) {
            const int symbols = counted->Symbols;
            EXPECT_EQ(Differing(OnTheControl(), expected), 0) << c.name << ", drawing " << drawing;
            EXPECT_EQ(counted->Symbols - symbols, c.everyTime || drawing <= 2 ? 1 : 0)
                << c.name << ", drawing " << drawing;
        }
    }
    EXPECT_GT(before, 0);
}

// Under an opaque back wall the panel's background is left out once a drawing on the control has
// covered it: the wall paints it over. When the plot moves, shrinks or lets the background through,
// the drawing is made again whole, and the control shows what a fresh drawing holds every time.
TEST_F(ControlPictureTest, TheBackgroundUnderAnOpaqueWallIsLeftOutWhileTheWallCoversIt)
{
    chart->GetBackWall()->SetTransparent(false);
    chart->GetBackWall()->SetTransparency(0);
    chart->GetBackWall()->SetColor(clWhite);
    chart->GetBackWall()->Brush()->SetStyle(bsSolid);
    // The wall covers the background while it is opaque and solid.
    ExpectTheBackgroundLeftOutAsCovered({
        {"a first drawing", [] {}, 1, false, true},
        {"new values", [&] { chart->GetSeries(0)->AddXY(30, 5); }, 1, true, true},
        {"a scribble over the plot", [&] { ScribbleOverThePlot(-5); }, 1, true, true},
        {"wider labels on the left", [&] { chart->GetSeries(1)->AddXY(31, 123456.5); }, 2, false, true},
        {"a wall colour", [&] { chart->GetBackWall()->SetColor(clCream); }, 1, true, true},
        {"a wider wall pen", [&] { chart->GetBackWall()->Pen()->SetWidth(4); }, 2, false, true},
        {"a narrower chart", [&] { chart->SetBounds(0, 0, 340, 250); }, 1, false, true},
        {"a hatched wall", [&] { chart->GetBackWall()->Brush()->SetStyle(bsDiagCross); }, 2, false, false},
        {"a solid wall again", [&] { chart->GetBackWall()->Brush()->SetStyle(bsSolid); }, 1, false, true},
        {"a half-transparent wall", [&] { chart->GetBackWall()->SetTransparency(40); }, 2, false, false},
        {"an opaque wall again", [&] { chart->GetBackWall()->SetTransparency(0); }, 1, false, true},
        {"a transparent wall", [&] { chart->GetBackWall()->SetTransparent(true); }, 2, false, false},
    });
}

// Solid, opaque grid bands hide the panel's background under the plot like an opaque wall: it is
// left out once a drawing on the control has covered it, and a drawing whose bands let it through
// or no longer reach over it is made again whole.
TEST_F(ControlPictureTest, TheBackgroundUnderOpaqueGridBandsIsLeftOutWhileTheyCoverIt)
{
    TGridBandTool* bands = nullptr;
    for (int i = 0; i < chart->Tools()->Count(); ++i)
        if (auto* tool = dynamic_cast<TGridBandTool*>(chart->Tools()->Get(i)))
            bands = tool;
    ASSERT_NE(bands, nullptr);
    bands->Band1()->SetTransparency(0);
    bands->Band1()->SetStyle(bsSolid);
    bands->Band2()->SetStyle(bsSolid);
    bands->Band2()->SetColor(clCream);
    ExpectTheBackgroundLeftOutAsCovered({
        {"a first drawing", [] {}, 1, false, true},
        {"new values", [&] { chart->GetSeries(0)->AddXY(30, 5); }, 1, true, true},
        {"a scribble over the plot and its edges", [&] { ScribbleOverThePlot(3); }, 1, true, true},
        {"a band colour", [&] { bands->Band2()->SetColor(clAqua); }, 1, true, true},
        {"wider labels on the left", [&] { chart->GetSeries(1)->AddXY(31, 123456.5); }, 2, false, true},
        {"a half-transparent band", [&] { bands->Band1()->SetTransparency(50); }, 2, false, false},
        {"opaque bands again", [&] { bands->Band1()->SetTransparency(0); }, 1, false, true},
        {"a hatched band", [&] { bands->Band2()->SetStyle(bsDiagCross); }, 2, false, false},
        {"solid bands again", [&] { bands->Band2()->SetStyle(bsSolid); }, 1, false, true},
        {"no bands", [&] { bands->SetActive(false); }, 2, false, false},
    });
}

} // namespace
