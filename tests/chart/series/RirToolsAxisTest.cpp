/*
 * Tests two axis tools on a 2-D line chart. The arrow tool's arrows at the axis ends scroll the
 * axis by a share of its range when pressed, and the scroll tool shifts an axis's range by the
 * distance the mouse drags along it. The shared fixture paints a white chart with one line series
 * over 0..100 on both axes; Mouse clears MouseCancelled before each broadcast so every check reads
 * one event, and ExpectRange compares an axis's limits to within 1e-9. Arrow tests start from a
 * left axis fixed at -61..41 and record each OnClick's start-or-end flag. Scroll tests first widen
 * the chart until the bottom axis is exactly 500 pixels long.
 */
#include "ChartSeriesFixture.h"

#include "chart/series/RirTools/AxisTools.h"

#include <vector>

namespace {

class AxisToolsTest : public ChartSeriesTest {
protected:
    void SetUp() override
    {
        ChartSeriesTest::SetUp();
        chart->SetColor(clWhite);
        chart->GetBackWall()->SetColor(clWhite);
        // One line from 0 to 100 in X and Y, kept so that tests can move it between axes.
        line = AddLine({0, 100}, {0, 100});
    }
    void Paint() { chart->Draw(); }
    void Mouse(TChartMouseEvent Event, int X, int Y)
    {
        chart->MouseCancelled = false;
        chart->BroadcastMouseEvent(Event, mbLeft, TShiftState(), X, Y);
    }
    static void ExpectRange(TChartAxis* Axis, double Min, double Max)
    {
        EXPECT_NEAR(Axis->Minimum(), Min, 1e-9);
        EXPECT_NEAR(Axis->Maximum(), Max, 1e-9);
    }
    TFastLineSeries* line = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Axis arrows

class AxisArrowTest : public AxisToolsTest {
protected:
    void SetUp() override
    {
        AxisToolsTest::SetUp();
        tool = new TAxisArrowTool(form.get());
        tool->SetAxis(chart->LeftAxis());
        // A range of 102, so a 10 percent step is 10.2 and both limits move to visibly fractional
        // values.
        chart->LeftAxis()->SetMinMax(-61, 41);
        // Painting sets the axis pixels that the hit tests rely on.
        Paint();
        tool->OnClick = [this](TAxisArrowTool*, bool atStart) { clicks.push_back(atStart); };
    }
    TChartAxis* Left() const { return chart->LeftAxis(); }
    TAxisArrowTool* tool = nullptr;
    std::vector<bool> clicks;
};

TEST_F(AxisArrowTest, ClicksOnTheArrowsScrollByAShareOfTheRange)
{
    EXPECT_EQ(tool->ParentChart(), chart);
    const int line = Left()->AxisPixel;
    const int start = Left()->StartPixel;
    const int end = Left()->EndPixel;
    struct Case {
        int X;
        int Y;
        bool Inverted;
        double Min;
        double Max;
        int Hit; // -1: no arrow, 1: start, 0: end
    };
    // Pressing the start arrow adds 10.2, so -61 + 10.2 = -50.8 and 41 + 10.2 = 51.2. The end
    // arrow subtracts it, giving -71.2..30.8, and ScrollInverted swaps the two. A hit needs the
    // press within 2 pixels of the axis line and strictly between StartPixel and StartPixel + 16,
    // or the mirror of that at the end: start + 1 hits, while start and start + 16 miss.
    const Case cases[] = {
        {line, start + 8, false, -50.8, 51.2, 1},
        {line, end - 8, false, -71.2, 30.8, 0},
        {line, start + 8, true, -71.2, 30.8, 1},
        {line, end - 8, true, -50.8, 51.2, 0},
        {line + 2, start + 8, false, -50.8, 51.2, 1},
        {line - 2, start + 8, false, -50.8, 51.2, 1},
        {line + 3, start + 8, false, -61, 41, -1},
        {line - 3, start + 8, false, -61, 41, -1},
        {line, start + 1, false, -50.8, 51.2, 1},
        {line, start, false, -61, 41, -1},
        {line, start + 16, false, -61, 41, -1},
        {line, end - 16, false, -61, 41, -1},
        {line, end, false, -61, 41, -1},
    };
    for (const Case& c : cases) {
        Left()->SetMinMax(-61, 41);
        tool->SetScrollInverted(c.Inverted);
        clicks.clear();
        Mouse(cmeDown, c.X, c.Y);
        ExpectRange(Left(), c.Min, c.Max);
        // A hit cancels the mouse event and reports exactly one click, whose flag is true for the
        // start arrow.
        EXPECT_EQ(chart->MouseCancelled, c.Hit != -1) << c.X << "," << c.Y;
        EXPECT_EQ(clicks.size(), c.Hit == -1 ? 0u : 1u);
        if (c.Hit != -1 && !clicks.empty()) {
            EXPECT_EQ(clicks[0], c.Hit == 1);
        }
    }
    EXPECT_FALSE(Left()->Automatic());
}

TEST_F(AxisArrowTest, AllowScrollMayOnlyRefuse)
{
    int scrolls = 0;
    chart->OnScroll = [&](TObject* Sender) {
        EXPECT_EQ(Sender, chart);
        ++scrolls;
    };
    bool allow = true;
    // The handler sees the proposed -50.8..51.2 and rewrites both limits to 0..1000, yet the axis
    // still ends at -50.8..51.2: only the Allow flag is taken from it.
    chart->OnAllowScroll = [&](TChartAxis* Axis, double& AMin, double& AMax, bool& Allow) {
        EXPECT_EQ(Axis, Left());
        EXPECT_NEAR(AMin, -50.8, 1e-9);
        EXPECT_NEAR(AMax, 51.2, 1e-9);
        AMin = 0;
        AMax = 1000;
        Allow = allow;
    };
    const TPoint startArrow(Left()->AxisPixel, Left()->StartPixel + 8);
    Mouse(cmeDown, startArrow.X, startArrow.Y);
    ExpectRange(Left(), -50.8, 51.2);
    EXPECT_EQ(scrolls, 1);

    // When scrolling is refused, the range and the OnScroll count stay, but OnClick still fires,
    // so clicks reach 2.
    allow = false;
    Left()->SetMinMax(-61, 41);
    Mouse(cmeDown, startArrow.X, startArrow.Y);
    ExpectRange(Left(), -61, 41);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(clicks.size(), 2u);

    // No scrolling at all with ScrollPercent 0 or an invisible axis; nor an OnClick.
    allow = true;
    // A zero percent step or a hidden axis skips the press entirely: no scroll and no click.
    tool->SetScrollPercent(0);
    Mouse(cmeDown, startArrow.X, startArrow.Y);
    tool->SetScrollPercent(10);
    Left()->SetVisible(false);
    Mouse(cmeDown, startArrow.X, startArrow.Y);
    ExpectRange(Left(), -61, 41);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(AxisArrowTest, ThePartnerAxisFollowsWhenASeriesIsDrawnOnBoth)
{
    // Drawing the series on both horizontal axes makes the top axis move together with the bottom
    // one.
    line->SetHorizAxis(aBothHorizAxis);
    tool->SetAxis(chart->BottomAxis());
    chart->BottomAxis()->SetMinMax(0, 100);
    chart->TopAxis()->SetMinMax(0, 100);
    Paint();
    TChartAxis* bottom = chart->BottomAxis();
    Mouse(cmeDown, bottom->StartPixel + 8, bottom->AxisPixel);
    // The start arrow adds 10 to both 0..100 ranges, and the left axis is untouched.
    ExpectRange(bottom, 10, 110);
    ExpectRange(chart->TopAxis(), 10, 110);
    ExpectRange(Left(), -61, 41);

    // A series on the bottom axis only: the top axis stays.
    line->SetHorizAxis(aBottomAxis);
    Paint();
    // The end arrow subtracts 10 from the bottom axis, taking it from 10..110 back to 0..100,
    // while the top axis keeps 10..110.
    Mouse(cmeDown, bottom->EndPixel - 8, bottom->AxisPixel);
    ExpectRange(bottom, 0, 100);
    ExpectRange(chart->TopAxis(), 10, 110);
}

TEST_F(AxisArrowTest, AToolOnADeletedCustomAxisKeepsNoLinkToIt)
{
    chart->CustomAxes()->Add();
    TChartAxis* custom = chart->CustomAxes()->Get(0);
    tool->SetAxis(custom);
    ASSERT_EQ(tool->Axis(), custom);
    // Deleting the axis must clear the tool's link to it, while the tool itself stays first in the
    // chart's tool list.
    delete custom;
    EXPECT_EQ(tool->Axis(), nullptr);
    EXPECT_EQ(chart->Tools()->IndexOf(tool), 0);
    Paint();
    // Painting and pressing with no axis must raise no click.
    Mouse(cmeDown, 10, 10);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(AxisArrowTest, BothArrowsArePaintedAtTheAxisEnds)
{
    tool->Brush()->SetColor(clRed);
    tool->Pen()->SetColor(clRed);
    Render();
    const int x = Left()->AxisPixel;
    // The arrow heads fill pixels a few steps in from each end and one pixel to either side of the
    // axis line.
    EXPECT_EQ(Pixel(x, Left()->StartPixel + 4), clRed);
    EXPECT_EQ(Pixel(x + 1, Left()->StartPixel + 6), clRed);
    EXPECT_EQ(Pixel(x, Left()->EndPixel - 4), clRed);
    EXPECT_EQ(Pixel(x - 1, Left()->EndPixel - 6), clRed);
    // The shaft runs Length pixels along the axis; nothing is drawn beside it further in.
    EXPECT_NE(Pixel(x + 3, Left()->StartPixel + 14), clRed);
    EXPECT_NE(Pixel(x, (Left()->StartPixel + Left()->EndPixel) / 2), clRed);

    // With only the end arrow shown, the start of the axis is left unpainted.
    tool->SetPosition(aaEnd);
    Render();
    EXPECT_NE(Pixel(x, Left()->StartPixel + 4), clRed);
    EXPECT_EQ(Pixel(x, Left()->EndPixel - 4), clRed);
    // Only the existing arrow is hit.
    EXPECT_EQ(tool->ClickedArrow(x, Left()->StartPixel + 8), -1);
    EXPECT_EQ(tool->ClickedArrow(x, Left()->EndPixel - 8), 1);
}

TEST_F(AxisArrowTest, HoveringAnArrowShowsTheHand)
{
    chart->SetCursor(crDefault);
    // StartPixel + 5 lies inside the start arrow's zone, so the hand cursor shows and the move is
    // cancelled. The axis middle shows neither.
    Mouse(cmeMove, Left()->AxisPixel, Left()->StartPixel + 5);
    EXPECT_EQ(chart->Cursor(), crHandPoint);
    EXPECT_TRUE(chart->MouseCancelled);
    chart->SetCursor(crDefault);
    Mouse(cmeMove, Left()->AxisPixel, (Left()->StartPixel + Left()->EndPixel) / 2);
    EXPECT_EQ(chart->Cursor(), crDefault);
    EXPECT_FALSE(chart->MouseCancelled);
}

// ---------------------------------------------------------------------------------------------------
// Axis scroll

class AxisScrollTest : public AxisToolsTest {
protected:
    void SetUp() override
    {
        AxisToolsTest::SetUp();
        tool = new TAxisScrollTool(form.get());
        chart->Tools()->Add(tool);
        // A bottom axis exactly 500 pixels long.
        Paint();
        // Each pass widens the chart by the missing length and repaints. After five passes at
        // most, the assert stops the test if 500 was not reached.
        for (int i = 0; i < 5 && chart->BottomAxis()->AxisSize != 500; ++i) {
            chart->SetBounds(0, 0, chart->Width() + 500 - chart->BottomAxis()->AxisSize, chart->Height());
            Paint();
        }
        ASSERT_EQ(chart->BottomAxis()->AxisSize, 500);
    }
    // Presses the middle of the axis on its line, moves in two steps to the full offset and
    // releases. The press must start a drag of that axis, the last move must cancel the event, and
    // the release must clear the dragged axis.
    void Drag(TChartAxis* Axis, int Dx, int Dy)
    {
        const int mid = (Axis->StartPixel + Axis->EndPixel) / 2;
        const TPoint from = Axis->Horizontal() ? TPoint(mid, Axis->AxisPixel) : TPoint(Axis->AxisPixel, mid);
        Mouse(cmeDown, from.X, from.Y);
        ASSERT_EQ(tool->DraggedAxis(), Axis);
        Mouse(cmeMove, from.X + Dx / 2, from.Y + Dy / 2);
        Mouse(cmeMove, from.X + Dx, from.Y + Dy);
        EXPECT_TRUE(chart->MouseCancelled);
        Mouse(cmeUp, from.X + Dx, from.Y + Dy);
        EXPECT_EQ(tool->DraggedAxis(), nullptr);
    }
    TAxisScrollTool* tool = nullptr;
};

TEST_F(AxisScrollTest, DraggingAnAxisShiftsItsRangeByTheDistanceMoved)
{
    TChartAxis* bottom = chart->BottomAxis();
    TChartAxis* left = chart->LeftAxis();
    // With a 0..100 range over AxisSize pixels, a 50-pixel drag shifts the range by 100 * 50 /
    // AxisSize.
    const double leftShift = 100.0 * 50 / left->AxisSize;
    struct Case {
        bool Vertical;
        int Move;
        bool AxisInverted;
        bool ScrollInverted;
        double Shift;
    };
    // On the 500-pixel bottom axis, 50 pixels is a tenth of 0..100, so a drag to the right lowers
    // both limits by 10 and a drag to the left raises them. ScrollInverted or an inverted axis
    // flips the sign. On the left axis a downward drag raises the range, and the same two switches
    // flip it.
    const Case cases[] = {
        {false, 50, false, false, -10},
        {false, -50, false, false, 10},
        {false, 50, false, true, 10},
        {false, 50, true, false, 10},
        {true, 50, false, false, leftShift}, // the mouse goes down: the drawing follows it
        {true, 50, false, true, -leftShift},
        {true, 50, true, false, -leftShift},
    };
    for (const Case& c : cases) {
        TChartAxis* axis = c.Vertical ? left : bottom;
        bottom->SetMinMax(0, 100);
        left->SetMinMax(0, 100);
        axis->SetInverted(c.AxisInverted);
        tool->SetScrollInverted(c.ScrollInverted);
        Paint();
        Drag(axis, c.Vertical ? 0 : c.Move, c.Vertical ? c.Move : 0);
        ExpectRange(axis, c.Shift, 100 + c.Shift);
        ExpectRange(c.Vertical ? bottom : left, 0, 100);
        // The inversion is reset so that the next case starts from a normal axis.
        axis->SetInverted(false);
    }
}

TEST_F(AxisScrollTest, AxesSharingASeriesScrollTogether)
{
    line->SetVertAxis(aBothVertAxis);
    auto* other = AddLine({0, 100}, {0, 100});
    other->SetVertAxis(aRightAxis);
    chart->LeftAxis()->SetMinMax(0, 100);
    chart->RightAxis()->SetMinMax(0, 200);
    Paint();
    // The right axis spans 0..200 over the same pixels, so it shifts twice as far.
    const double shift = 100.0 * 40 / chart->LeftAxis()->AxisSize;
    Drag(chart->LeftAxis(), 0, 40);
    ExpectRange(chart->LeftAxis(), shift, 100 + shift);
    ExpectRange(chart->RightAxis(), 2 * shift, 200 + 2 * shift);
    ExpectRange(chart->BottomAxis(), 0, 100);

    // Bound to an axis, the tool drags only that one.
    tool->SetAxis(chart->RightAxis());
    const int mid = (chart->LeftAxis()->StartPixel + chart->LeftAxis()->EndPixel) / 2;
    Mouse(cmeDown, chart->LeftAxis()->AxisPixel, mid);
    EXPECT_EQ(tool->DraggedAxis(), nullptr);
    EXPECT_FALSE(chart->MouseCancelled);
}

TEST_F(AxisScrollTest, HoveringAnAxisShowsTheHand)
{
    TChartAxis* bottom = chart->BottomAxis();
    chart->SetCursor(crDefault);
    Mouse(cmeMove, (bottom->StartPixel + bottom->EndPixel) / 2, bottom->AxisPixel);
    EXPECT_EQ(chart->Cursor(), crHandPoint);
    EXPECT_TRUE(chart->MouseCancelled);
    chart->SetCursor(crDefault);
    // 40 pixels off the axis line lies outside its hit zone.
    Mouse(cmeMove, (bottom->StartPixel + bottom->EndPixel) / 2, bottom->AxisPixel - 40);
    EXPECT_EQ(chart->Cursor(), crDefault);
    EXPECT_FALSE(chart->MouseCancelled);
    EXPECT_EQ(tool->Description(), "Axis Scroll");
}

} // namespace
