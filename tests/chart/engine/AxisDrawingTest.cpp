// Axis layout and drawing: the room an axis takes, and its line, ticks, grids, minor ticks, labels
// and title on the canvas, checked at known pixels.

#include "AxisFixture.h"

namespace {

// One colour per drawn part so a pixel tells which part drew it; the label colour purple has red
// and blue high and green low, which CountText keys on.
constexpr TColor kLine = clBlack;
constexpr TColor kTicks = clRed;
constexpr TColor kInner = clBlue;
constexpr TColor kMinor = clGreen;
constexpr TColor kGrid = clLime;
constexpr TColor kText = clPurple;

using Strings = std::vector<std::string>;

class AxisDrawingTest : public AxisTest {
protected:
    // Gives every line of the axis a colour of its own (solid one-pixel pens but the axis line).
    static void Colour(TChartAxis* a)
    {
        a->Axis()->SetColor(kLine);
        a->Ticks()->SetColor(kTicks);
        a->TicksInner()->SetColor(kInner);
        a->MinorTicks()->SetColor(kMinor);
        a->Grid()->SetColor(kGrid);
        // Solid style so every grid pixel carries kGrid; the minor grid shares the grid colour.
        a->Grid()->SetStyle(psSolid);
        a->MinorGrid()->SetColor(kGrid);
        a->MinorGrid()->SetStyle(psSolid);
        a->LabelsFont()->SetColor(kText);
    }

    // Value labels at the given values only, in that order (the chart's next-label event).
    void LabelsAt(std::vector<double> values)
    {
        // Copies the values; index 0 gives the first and the index past the last stops, so {120,
        // 80} yields 120, 80, then stop.
        chart->OnGetNextAxisLabel = [values](TChartAxis*, int index, double& value, bool& stop) {
            stop = index >= static_cast<int>(values.size());
            if (!stop)
                value = values[static_cast<std::size_t>(index)];
        };
    }

    // The axis over the chart rectangle with fixed limits and value labels.
    void Prepare(TChartAxis* a, double min, double max)
    {
        Colour(a);
        // Limits are fixed and adjusted before InternalCalcPositions turns them into pixels.
        a->SetLabelStyle(talValue);
        a->SetLabelsSeparation(0);
        a->SetMinMax(min, max);
        a->AdjustMaxMin();
        a->InternalCalcPositions();
    }

    // Pixels of text in the label colour (smoothed edges included).
    int CountText(const TRect& r)
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor c = Pixel(x, y);
                // TColor keeps red in the low byte and blue in the third; a pixel counts when red
                // and blue each beat green by over 40, so smoothed purple edges count and black,
                // white and gray do not.
                const int red = c & 0xFF, green = (c >> 8) & 0xFF, blue = (c >> 16) & 0xFF;
                n += red > green + 40 && blue > green + 40;
            }
        return n;
    }

    int CountColour(const TRect& r, TColor color)
    {
        // Exact match only, so smoothed pixels of that colour are not counted.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += Pixel(x, y) == color;
        return n;
    }
};

} // namespace

TEST_F(AxisDrawingTest, BottomAxisDrawsLineTicksGridAndLabelsAtKnownPixels)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* a = chart->BottomAxis();
    // 0 to 100 over x 50 to 450 gives 4 pixels per unit, so increment 25 places ticks 100 pixels
    // apart; TickPixels lists them from the maximum down.
    Prepare(a, 0, 100);
    a->SetDesiredIncrement(25);
    a->SetTickInnerLength(5);
    // Labels start at 258, below the outer tick band.
    a->LabelsPixel = 258;
    a->Draw(true);

    EXPECT_EQ(a->AxisPixel, 250);
    EXPECT_EQ(a->TickPixels, (std::vector<int> {450, 350, 250, 150, 50}));
    // The axis line along the bottom edge.
    EXPECT_EQ(Pixel(300, 250), kLine);
    EXPECT_EQ(Pixel(60, 250), kLine);
    // Outer ticks: four pixels below the line, one pixel away from it.
    for (int x : {50, 150, 250, 350, 450}) {
        EXPECT_EQ(Pixel(x, 253), kTicks) << x;
        EXPECT_EQ(Pixel(x, 254), kTicks) << x;
        EXPECT_NE(Pixel(x, 256), kTicks) << x;
    }
    // Between ticks the outer tick band stays white.
    EXPECT_EQ(Pixel(100, 253), clWhite);
    // Inner ticks point into the chart and cover the grid there.
    EXPECT_EQ(Pixel(150, 246), kInner);
    EXPECT_EQ(Pixel(150, 245), kInner);
    EXPECT_NE(Pixel(150, 242), kInner);
    // Grid lines inside the span only: none on the start and end pixels.
    for (int x : {150, 250, 350})
        EXPECT_EQ(Pixel(x, 100), kGrid) << x;
    EXPECT_NE(Pixel(50, 100), kGrid);
    EXPECT_NE(Pixel(450, 100), kGrid);
    EXPECT_EQ(Pixel(150, 20), clWhite); // from one pixel below the top edge
    EXPECT_EQ(Pixel(150, 21), kGrid);
    // Three minor ticks between two labels, two pixels long, none outside the span.
    for (int x : {175, 200, 225, 375, 400, 425})
        EXPECT_EQ(Pixel(x, 252), kMinor) << x;
    // Nothing left of 49 or right of 452 on the minor tick rows.
    EXPECT_EQ(CountColour(TRect(0, 251, 49, 256), kMinor), 0);
    EXPECT_EQ(CountColour(TRect(452, 251, 500, 256), kMinor), 0);
    // Labels below the ticks, none inside the chart.
    EXPECT_GT(CountText(TRect(235, 258, 265, 290)), 0);
    // No label pixel lands on or above the axis line.
    EXPECT_EQ(CountText(TRect(0, 0, 500, 250)), 0);
}

TEST_F(AxisDrawingTest, LeftAxisTicksPointLeftAndGridRunsAcross)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 220));
    TChartAxis* a = chart->LeftAxis();
    // 0 to 200 over y 20 to 220 gives one pixel per unit measured up from 220: value 120 lies at
    // 100 and 80 at 140.
    Prepare(a, 0, 200);
    a->SetLabels(false);
    a->SetTickOnLabelsOnly(false);
    LabelsAt({120, 80});
    a->Draw(true);
    EXPECT_EQ(a->AxisPixel, 50);
    EXPECT_EQ(a->TickPixels, (std::vector<int> {100, 140}));
    // Ticks point left of the line at x 50; by x 44 they have ended.
    EXPECT_EQ(Pixel(50, 150), kLine);
    EXPECT_EQ(Pixel(47, 100), kTicks);
    EXPECT_EQ(Pixel(46, 140), kTicks);
    EXPECT_NE(Pixel(44, 140), kTicks);
    EXPECT_EQ(Pixel(200, 100), kGrid);
    EXPECT_EQ(Pixel(449, 140), kGrid);
    // Between grid lines the plot stays white.
    EXPECT_EQ(Pixel(200, 120), clWhite);
}

TEST_F(AxisDrawingTest, CentredGridLiesBetweenTheTicks)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 0, 450, 200));
    TChartAxis* a = chart->LeftAxis();
    // Rect y 0 to 200 with limits 0 to 200 puts each value at pixel 200 minus the value.
    Prepare(a, 0, 200);
    a->SetGridCentered(true);
    a->SetTickOnLabelsOnly(false);
    a->SetLabels(false);
    LabelsAt({100, 140, 180}); // ticks at 100, 60 and 20
    a->Draw(true);
    ASSERT_EQ(a->TickPixels, (std::vector<int> {100, 60, 20}));
    // Grid lines sit halfway between neighbouring ticks, (100 + 60) / 2 = 80 and (60 + 20) / 2 =
    // 40, and not on the ticks themselves.
    EXPECT_EQ(Pixel(200, 80), kGrid);
    EXPECT_EQ(Pixel(200, 40), kGrid);
    EXPECT_NE(Pixel(200, 60), kGrid);
    EXPECT_NE(Pixel(200, 100), kGrid);
    EXPECT_NE(Pixel(200, 20), kGrid);
}

TEST_F(AxisDrawingTest, MinorTicksFillEveryIntervalAndBothEnds)
{
    DrawOn(300, 200);
    SetChartRect(TRect(0, 20, 200, 150));
    TChartAxis* a = chart->BottomAxis();
    // One pixel per unit along x 0 to 200, with the axis line at y 150 and minor ticks just below
    // it.
    Prepare(a, 0, 200);
    a->SetLabels(false);
    a->SetTickOnLabelsOnly(false);
    a->Ticks()->SetVisible(false);
    a->Grid()->SetVisible(false);
    LabelsAt({100, 60});
    a->Draw(true);
    ASSERT_EQ(a->TickPixels, (std::vector<int> {100, 60}));
    std::vector<int> marks;
    for (int x = 0; x < 300; ++x)
        if (Pixel(x, 152) == kMinor)
            marks.push_back(x);
    // With the count left as it is, three marks per 40-pixel interval, 10 apart, and one interval
    // beyond each end tick is filled too: 30 to 50 before 60, 110 to 130 after 100.
    EXPECT_EQ(marks, (std::vector<int> {30, 40, 50, 70, 80, 90, 110, 120, 130}));

    // Near the end of the span the marks beyond it are left out; the minor grid takes the same
    // places.
    a->MinorTicks()->SetVisible(false);
    a->MinorGrid()->SetVisible(true);
    DrawOn(300, 200);
    // Ticks at 190 and 150: the interval after 190 would put marks at 200, 210 and 220, at or past
    // the span's end at 200, so only marks below 190 remain.
    LabelsAt({190, 150});
    a->Draw(true);
    std::vector<int> lines;
    for (int x = 0; x < 300; ++x)
        if (Pixel(x, 100) == kGrid)
            lines.push_back(x);
    EXPECT_EQ(lines, (std::vector<int> {120, 130, 140, 160, 170, 180}));

    // No minor marks without a positive count.
    for (int count : {0, -1}) {
        DrawOn(300, 200);
        a->SetMinorTickCount(count);
        a->Draw(true);
        // The minor grid is still visible, so any kGrid pixel here would come from it.
        EXPECT_EQ(CountColour(TRect(0, 21, 300, 150), kGrid), 0) << count;
    }
}

TEST_F(AxisDrawingTest, LogarithmicMinorTicksFillTheDecades)
{
    DrawOn(400, 200);
    SetChartRect(TRect(0, 20, 300, 150));
    TChartAxis* a = chart->BottomAxis();
    a->SetLogarithmic(true);
    // Log scale 1 to 1000 over 300 pixels gives 100 pixels per decade.
    Prepare(a, 1, 1000);
    a->SetLabels(false);
    a->SetTickOnLabelsOnly(false);
    a->SetMinorTickCount(8);
    a->Grid()->SetVisible(false);
    a->Draw(true);
    ASSERT_EQ(a->TickPixels, (std::vector<int> {0, 100, 200, 300}));
    // 2, 3, ..., 9 of every decade.
    std::vector<int> marks;
    for (int x = 0; x < 400; ++x)
        if (Pixel(x, 152) == kMinor)
            marks.push_back(x);
    std::vector<int> expected;
    for (int decade = 0; decade < 3; ++decade)
        for (int k = 2; k <= 9; ++k)
            expected.push_back(100 * decade + RirRoundPixel(100 * std::log10(k)));
    EXPECT_EQ(marks, expected);
}

TEST_F(AxisDrawingTest, GridWithoutAColourOfItsOwnIsGray)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* a = chart->BottomAxis();
    Prepare(a, 0, 100);
    a->SetDesiredIncrement(50);
    // With clDefault the grid is expected in clGray.
    a->Grid()->SetColor(clDefault);
    a->Draw(true);
    EXPECT_EQ(Pixel(250, 100), clGray);
}

TEST_F(AxisDrawingTest, GridHookRunsBeforeTheGridLines)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* a = chart->BottomAxis();
    Prepare(a, 0, 100);
    a->SetDesiredIncrement(50);
    std::vector<std::size_t> ticksSeen;
    std::vector<TColor> gridPixel;
    // Records how many ticks exist and the grid pixel at the moment the hook runs.
    a->OnDrawGrids = [&](TChartAxis* sender) {
        ticksSeen.push_back(sender->TickPixels.size());
        gridPixel.push_back(Pixel(250, 100));
    };
    a->Draw(true);
    // Increment 50 over 0 to 100 gives three ticks; the white pixel shows the hook ran before any
    // grid line was drawn.
    EXPECT_EQ(ticksSeen, (std::vector<std::size_t> {3}));
    EXPECT_EQ(gridPixel, (std::vector<TColor> {clWhite}));
    EXPECT_EQ(Pixel(250, 100), kGrid);
    // A hidden grid draws nothing, hook included.
    a->Grid()->SetVisible(false);
    a->Draw(true);
    EXPECT_EQ(ticksSeen.size(), 1u);
}

TEST_F(AxisDrawingTest, TickBandSizeCountsTheLineAndTheLongerTicks)
{
    TChartAxis* a = chart->BottomAxis();
    struct Case {
        const char* Name;
        bool Line, Ticks, Minor;
        int MinorLength;
        int Size;
    } cases[] = {
        {"all", true, true, true, 2, 7},
        {"ticks hidden, minor ticks visible", true, false, true, 2, 5},
        {"longer minor ticks", true, true, true, 10, 13},
        {"line only", true, false, false, 2, 3},
        {"ticks only", false, true, false, 2, 4},
        {"nothing", false, false, false, 2, 0},
    };
    // Worked from the cases: the line adds 3 and the longer visible tick adds its length, ticks 4
    // or minor ticks their set length, so all gives 3 + 4 = 7 and minor length 10 gives 3 + 10 =
    // 13.
    for (const auto& c : cases) {
        a->Axis()->SetVisible(c.Line);
        a->Ticks()->SetVisible(c.Ticks);
        a->MinorTicks()->SetVisible(c.Minor);
        a->SetMinorTickLength(c.MinorLength);
        EXPECT_EQ(a->SizeTickAxis(), c.Size) << c.Name;
    }
}

TEST_F(AxisDrawingTest, LayoutTakesTitleLabelsAndTicksFromTheRectangle)
{
    DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* bottom = chart->BottomAxis();
    bottom->Title()->SetCaption("Time");
    AddSeries({0, 10}, {0, 10});
    canvas->AssignFont(bottom->Title()->Font());
    const int titleHeight = canvas->GetFontHeight();
    canvas->AssignFont(bottom->LabelsFont());
    const int labelsHeight = canvas->GetFontHeight();

    TRect r = chart->ChartRect;
    // Inflating takes bands off the bottom, outermost first: title, then labels, then a 7-pixel
    // tick band.
    bottom->CalcRect(r, true);
    EXPECT_EQ(bottom->TitlePixel, 250 - titleHeight);
    EXPECT_EQ(bottom->LabelsPixel, 250 - titleHeight - labelsHeight);
    EXPECT_EQ(r.Bottom, 250 - titleHeight - labelsHeight - 7);
    EXPECT_EQ(r.Top, 20);

    // A wall beside the axis widens the tick band.
    chart->WallSize = 4;
    r = chart->ChartRect;
    bottom->CalcRect(r, true);
    EXPECT_EQ(r.Bottom, 250 - titleHeight - labelsHeight - 11);
    chart->WallSize = 0;

    // Without inflating, the bands are placed outward from the axis line.
    r = chart->ChartRect;
    // Without inflating the rectangle keeps its bottom and the labels start at 250 + 7 = 257, with
    // the title after them.
    bottom->CalcRect(r, false);
    EXPECT_EQ(r.Bottom, 250);
    EXPECT_EQ(bottom->AxisPixel, 250);
    EXPECT_EQ(bottom->LabelsPixel, 257);
    EXPECT_EQ(bottom->TitlePixel, 257 + labelsHeight);

    // The right axis takes room from the right side; its title is turned by 270 degrees.
    TChartAxis* right = chart->RightAxis();
    right->Title()->SetCaption("Power");
    right->SetLabels(false);
    canvas->AssignFont(right->Title()->Font());
    r = chart->ChartRect;
    // Labels are off, so only the title band and the 7-pixel tick band come off the right side.
    right->CalcRect(r, true);
    EXPECT_EQ(right->TitlePixel, 450 - canvas->GetFontHeight());
    EXPECT_EQ(r.Right, 450 - canvas->GetFontHeight() - 7);
}

TEST_F(AxisDrawingTest, TitleIsWrittenAtTheCentreOfItsBand)
{
    TextRecordingCanvas& c = DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* bottom = chart->BottomAxis();
    Prepare(bottom, 0, 100);
    bottom->SetLabels(false);
    bottom->SetLabelsExponent(true);
    bottom->Title()->SetCaption("Time 1E3");
    // TitlePixel is set by hand since no CalcRect runs here.
    bottom->TitlePixel = 270;
    bottom->Draw(true);
    ASSERT_EQ(c.Texts.size(), 1u);
    EXPECT_EQ(c.Texts[0].S, "Time 1E3"); // never split as an exponent
    // Centred on the span: (50 + 450) / 2 = 250.
    EXPECT_EQ(c.Texts[0].X, 250);
    EXPECT_EQ(c.Texts[0].Align, TA_CENTER);
    // The exponent setting stays on; only the title text ignores it.
    EXPECT_TRUE(bottom->LabelsExponent());

    // The left axis' title is turned by 90 degrees, centred on the axis.
    c.Texts.clear();
    TChartAxis* left = chart->LeftAxis();
    Prepare(left, 0, 100);
    left->SetLabels(false);
    left->Title()->SetCaption("Temperature");
    left->TitlePixel = 20;
    left->Draw(true);
    ASSERT_EQ(c.Texts.size(), 1u);
    EXPECT_EQ(c.Texts[0].Angle, 90);
    // (20 + 250) / 2 = 135, the middle of the left axis' span.
    EXPECT_EQ(c.Texts[0].Y, (20 + 250) / 2);
}

TEST_F(AxisDrawingTest, DepthAxisIsDrawnOnlyInThreeD)
{
    DrawOn(300, 200);
    SetChartRect(TRect(0, 20, 200, 150));
    TChartAxis* depth = chart->DepthAxis();
    depth->SetVisible(true);
    depth->Draw(true);
    // Without 3D turned on, the depth axis is expected to ink nothing, shown by a Right of -1.
    EXPECT_EQ(InkBox().Right, -1);
}

TEST_F(AxisDrawingTest, CustomDrawLeavesTheAxisSettingsAlone)
{
    TextRecordingCanvas& c = DrawOn(500, 300);
    SetChartRect(TRect(50, 20, 450, 250));
    TChartAxis* a = chart->BottomAxis();
    a->SetLabelStyle(talValue);
    a->SetLabelsSeparation(0);
    a->SetMinMax(-5, 5);
    a->SetDesiredIncrement(1);
    a->SetAutomatic(true);
    a->InternalCalcPositions();
    // Draws labels for 0 to 10 in steps of 5 at the given place; after it the axis' own limits,
    // increment, automatic flag and grid still read as set before.
    a->CustomDrawMinMax(280, 290, 270, false, 0, 10, 5);
    Strings texts;
    for (const auto& t : c.Texts)
        texts.push_back(t.S);
    EXPECT_EQ(texts, (Strings {"10", "5", "0"}));
    EXPECT_EQ(a->Minimum(), -5);
    EXPECT_EQ(a->Maximum(), 5);
    EXPECT_EQ(a->Increment(), 1);
    EXPECT_TRUE(a->Automatic());
    EXPECT_TRUE(a->Grid()->Visible());
    // AxisPixel is expected to equal the 270 passed in.
    EXPECT_EQ(a->AxisPixel, 270);
}

TEST_F(AxisDrawingTest, DepthAxisLabelsAreTheSeriesTitlesAlongTheDepth)
{
    TextRecordingCanvas& c = DrawOn(500, 300);
    chart->SetView3D(true);
    SetChartRect(TRect(50, 20, 450, 250));
    chart->DepthOffsetX = 100;
    AddSeries({1}, {1})->SetTitle("A");
    AddSeries({1}, {1})->SetTitle("B");
    TChartAxis* depth = chart->DepthAxis();
    depth->SetVisible(true);
    // With two titled series the depth axis takes text labels.
    ASSERT_EQ(depth->CalcLabelStyle(), talText);
    depth->SetMinMax(-0.5, 1.5);
    depth->AdjustMaxMin();
    // -0.5 to 1.5 over depth 0 to 100 gives 50 pixels per unit, so the series slots lie at 25 and
    // 75.
    depth->InternalCalcPositions();
    EXPECT_EQ(depth->StartPixel, 0);
    EXPECT_EQ(depth->EndPixel, 100);
    depth->LabelsPixel = 460;
    depth->Draw(false);
    canvas->AssignFont(depth->LabelsFont());
    // Each label's Z is its tick less half the font height, centring the text on the tick: A at
    // 75, B at 25.
    const int half = canvas->GetFontHeight() / 2;
    ASSERT_EQ(c.Texts.size(), 2u);
    EXPECT_EQ(c.Texts[0].S, "A");
    EXPECT_EQ(c.Texts[0].Z, 75 - half);
    EXPECT_EQ(c.Texts[1].S, "B");
    EXPECT_EQ(c.Texts[1].Z, 25 - half);
    for (const auto& t : c.Texts) {
        EXPECT_EQ(t.X, 460);
        EXPECT_EQ(t.Y, 250); // the bottom edge: the depth axis lies on the other side
        EXPECT_EQ(t.Align, TA_LEFT);
    }
    EXPECT_EQ(depth->TickPixels, (std::vector<int> {75, 25}));
}
