/*
 * Tests the vertical and horizontal bar series. The tests cover their defaults and published
 * properties, and how the pre-drawing pass shares slots (MaxBarPoints, NumBars, BarOrder,
 * PreviousPoints) among sibling bar series. They also check widths and margins derived from the
 * axis length, stack origins and value extents per placement, relative gradient colours, bar
 * rectangles, mark room, click tests per bar style, the gallery and Assign. Many tests set
 * internal fields such as AxisSize, MaxBarPoints or CurrentBarColor directly instead of drawing.
 * In those tests BeforeDraw must run before any slot field is read, and a full Render is only used
 * where pixel positions are needed.
 */
#include "BarPieFixture.h"

#include <cmath>
#include <random>

namespace {

class BarSeriesTest : public BarPieTest {
protected:
    // Slot assignment of every active series, as the chart does before a drawing.
    void BeforeDraw()
    {
        // Inactive series are skipped, so their slot fields are not recomputed by this pass.
        for (int t = 0; t < chart->SeriesCount(); ++t)
            if (chart->GetSeries(t)->Active())
                chart->GetSeries(t)->DoBeforeDrawChart();
    }
    // Only the number of points matters for the slot tests, so every value is 1.
    static std::vector<double> Ones(int N) { return std::vector<double>(static_cast<std::size_t>(N), 1.0); }
};

TEST_F(BarSeriesTest, NewSeriesDefaults)
{
    TBarSeries bar(nullptr);
    EXPECT_EQ(bar.BarWidthPercent(), 70);
    EXPECT_EQ(bar.DepthPercent(), 100);
    EXPECT_EQ(bar.BarStyle(), bsRectangle);
    EXPECT_EQ(bar.MultiBar(), mbSide);
    EXPECT_TRUE(bar.SideMargins());
    EXPECT_TRUE(bar.UseYOrigin());
    EXPECT_TRUE(bar.Dark3D());
    EXPECT_TRUE(bar.AutoMarkPosition());
    EXPECT_TRUE(bar.Gradient()->Visible());
    EXPECT_EQ(bar.Gradient()->Direction(), gdTopBottom);
    EXPECT_FALSE(bar.TickLines()->Visible());
    EXPECT_TRUE(bar.Marks()->Visible());
    EXPECT_EQ(bar.Marks()->GetCallout()->Length(), 20);
    // The callout length of 20 is the default but is not stored, which matches its absence from
    // the streamed text in the stream tests.
    EXPECT_FALSE(bar.Marks()->GetCallout()->IsLengthStored());
    EXPECT_EQ(bar.YValues()->GetName(), "Bar");
    EXPECT_EQ(bar.GetEditorClass(), "TBarSeriesEditor");

    THorizBarSeries horiz(nullptr);
    EXPECT_FALSE(horiz.YIsMandatory());
    EXPECT_EQ(horiz.XValues()->GetName(), "Bar");
    // The roles of X and Y swap for horizontal bars: X holds the bar values unordered, and Y is
    // the ascending position axis.
    EXPECT_EQ(horiz.XValues()->GetOrder(), loNone);
    EXPECT_EQ(horiz.YValues()->GetOrder(), loAscending);
    EXPECT_EQ(horiz.Gradient()->Direction(), gdLeftRight);

    for (const char* name : {"BarBrush", "BarPen", "MultiBar", "SideMargins", "StackGroup", "YOrigin",
             "CustomBarWidth", "Gradient", "TickLines", "OnGetBarStyle"})
        EXPECT_NE(TBarSeries::StaticClass()->FindProperty(name), nullptr) << name;
    EXPECT_NE(THorizBarSeries::StaticClass()->FindProperty("CustomBarHeight"), nullptr);
    // The horizontal class publishes CustomBarHeight in place of CustomBarWidth.
    EXPECT_EQ(THorizBarSeries::StaticClass()->FindProperty("CustomBarWidth"), nullptr);
}

TEST_F(BarSeriesTest, SlotsAndBarWidthFollowTheSeriesAndTheAxisLength)
{
    struct Case {
        const char* Name;
        std::vector<int> Counts;
        TMultiBar Multi;
        bool SideMargins;
        int Percent;
        int AxisLength;
        int CustomSize;
        int MaxBarPoints;
        int NumBars;
        std::vector<int> Orders;
        int BarSize;
        int Margin; // of the first series
    };
    // Worked row "three side series": 600 div 11 = 54, 70 % of that is 37.8, shared by three bars
    // gives 12. In the mbSide rows the expected margin equals NumBars × BarSize (3 × 12 = 36, 2 ×
    // 13 = 26) with side margins, and half a bar without them (42 / 2 = 21). MaxBarPoints is the
    // largest count plus one with side margins, and the count alone without them.
    const Case cases[] = {
        {"three side series", {10, 10, 10}, mbSide, true, 70, 600, 0, 11, 3, {1, 2, 3}, 12, 36},
        // The largest count plus one, whatever the order of the series.
        {"10 then 11 points", {10, 11}, mbSide, true, 70, 600, 0, 12, 2, {1, 2}, 18, 36},
        {"11 then 10 points", {11, 10}, mbSide, true, 70, 600, 0, 12, 2, {1, 2}, 18, 36},
        {"no side margins", {10}, mbSide, false, 70, 600, 0, 10, 1, {1}, 42, 21},
        // An odd width becomes even: 550 div 11 = 50, 70 % of it 35, made 36.
        {"odd width", {10}, mbSide, true, 70, 550, 0, 11, 1, {1}, 36, 36},
        {"custom width stays odd", {10, 10}, mbSide, true, 70, 600, 13, 11, 2, {1, 2}, 13, 26},
        {"side all", {4, 6}, mbSideAll, true, 70, 600, 0, 7, 2, {1, 2}, 30, 30},
        {"overlapping", {5, 5}, mbNone, true, 70, 600, 0, 6, 1, {1, 1}, 70, 70},
        {"self stacked", {5, 5}, mbSelfStack, true, 100, 600, 0, 6, 1, {1, 1}, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        std::vector<TBarSeries*> bars;
        for (int n : c.Counts) {
            bars.push_back(Add<TBarSeries>(Ones(n)));
            bars.back()->SetBarWidthPercent(c.Percent);
            bars.back()->SetCustomBarWidth(c.CustomSize);
        }
        // Placement and side margins are set on the first series only; the shared-placement test
        // shows that they reach every sibling bar series.
        bars.front()->SetMultiBar(c.Multi);
        bars.front()->SetSideMargins(c.SideMargins);
        BeforeDraw();
        // AxisSize is set by hand after the slot pass, so InternalApplyBarMargin computes the
        // width for a known length without drawing the chart.
        chart->BottomAxis()->AxisSize = c.AxisLength;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars[i]->MaxBarPoints, c.MaxBarPoints);
            EXPECT_EQ(bars[i]->NumBars, c.NumBars);
            EXPECT_EQ(bars[i]->BarOrder, c.Orders[i]) << i;
        }
        int left = 0;
        int right = 0;
        // Only the first series' BarSize and margins are checked; the margin comes back through
        // both reference arguments.
        bars.front()->InternalApplyBarMargin(left, right);
        EXPECT_EQ(bars.front()->BarSize, c.BarSize);
        EXPECT_EQ(left, c.Margin);
        EXPECT_EQ(right, c.Margin);
    }
}

TEST_F(BarSeriesTest, PreviousPointsCountTheSiblingsBeforeTheSeries)
{
    auto* a = Add<TBarSeries>(Ones(4));
    auto* hidden = Add<TBarSeries>(Ones(9));
    auto* b = Add<TBarSeries>(Ones(6));
    auto* other = Add<THorizBarSeries>(Ones(20));
    hidden->SetActive(false);
    a->SetMultiBar(mbSideAll);
    BeforeDraw();
    EXPECT_EQ(a->PreviousPoints, 0);
    EXPECT_EQ(b->PreviousPoints, 4);
    // Horizontal bars are no siblings of vertical ones.
    EXPECT_EQ(b->MaxBarPoints, 7);
    EXPECT_EQ(other->NumBars, 1);
    EXPECT_EQ(b->MaxXValue(), 4 + 6 - 1);
}

TEST_F(BarSeriesTest, NoColumnGivesNoWidthInsteadOfDividingByZero)
{
    auto* bar = Add<TBarSeries>(Ones(3));
    // NumBars is forced to zero to reach the width division's guard; the result is a zero width
    // and a zero margin rather than a crash.
    bar->MaxBarPoints = 5;
    bar->NumBars = 0;
    chart->BottomAxis()->AxisSize = 600;
    int a = 0;
    int b = 0;
    bar->InternalApplyBarMargin(a, b);
    EXPECT_EQ(bar->BarSize, 0);
    EXPECT_EQ(a, 0);
}

TEST_F(BarSeriesTest, StackGroupsTakeOneColumnEach)
{
    auto* first = Add<TBarSeries>({5, 1});
    auto* second = Add<TBarSeries>({7, 2});
    auto* third = Add<TBarSeries>({3, 4});
    // First and third stay in the same stack group, so they share one column and second gets the
    // other; NumBars counts groups, not series.
    second->SetStackGroup(1);
    first->SetMultiBar(mbStacked);
    BeforeDraw();
    for (TBarSeries* s : {first, second, third})
        EXPECT_EQ(s->NumBars, 2);
    EXPECT_EQ(first->BarOrder, 1);
    EXPECT_EQ(second->BarOrder, 2);
    EXPECT_EQ(third->BarOrder, 1);
    // The third bar starts where the first one ends; the second stacks on nothing.
    EXPECT_EQ(third->PointOrigin(0, false), 5);
    EXPECT_EQ(third->PointOrigin(1, false), 1);
    EXPECT_EQ(second->PointOrigin(0, false), 0);
    // With the flag set, the sum also takes in the group's later series: first's 5 plus third's 3
    // gives 8, and second's 7 is left out because it belongs to another group.
    EXPECT_EQ(first->PointOrigin(0, true), 8);
}

TEST_F(BarSeriesTest, PositiveAndNegativeBarsStackApart)
{
    auto* a = Add<TBarSeries>({5});
    auto* b = Add<TBarSeries>({-3});
    auto* c = Add<TBarSeries>({2});
    auto* d = Add<TBarSeries>({-4});
    auto* z = Add<TBarSeries>({0});
    a->SetMultiBar(mbStacked);
    // No BeforeDraw is needed here: PointOrigin is computed from the sibling values each time it
    // is called.
    EXPECT_EQ(a->PointOrigin(0, false), 0);
    EXPECT_EQ(b->PointOrigin(0, false), 0);
    EXPECT_EQ(c->PointOrigin(0, false), 5);
    EXPECT_EQ(d->PointOrigin(0, false), -3);
    // Positives and negatives are summed separately: c starts on a's 5, d starts on b's -3, and z,
    // with value 0, starts on the positive side at 5 + 2 = 7.
    EXPECT_EQ(z->PointOrigin(0, false), 7);
    // A series with fewer points or inactive adds nothing.
    c->SetActive(false);
    EXPECT_EQ(z->PointOrigin(0, false), 5);
    // d reaches -3 + -4 = -7; with c inactive, z reaches a's 5 plus its own 0.
    EXPECT_EQ(d->MinYValue(), -7);
    EXPECT_EQ(z->MaxYValue(), 5);
}

TEST_F(BarSeriesTest, ExtentsByPlacement)
{
    struct Case {
        const char* Name;
        TMultiBar Multi;
        std::vector<double> Values;
        double YOrigin;
        bool UseYOrigin;
        double Min;
        double Max;
    };
    // When the origin is used it widens the extent to include 50 on either side of the data; with
    // it unused, only the data range 60..70 remains.
    const Case cases[] = {
        {"stacked 100 whatever the data", mbStacked100, {-5, 20}, 0, true, 0, 100},
        {"self stacked to the total", mbSelfStack, {1, 2, 3}, 0, true, 0, 6},
        {"self stacked with negatives", mbSelfStack, {4, -6, 1}, 0, true, -6, 0},
        {"origin 50 below the values", mbSide, {60, 70}, 50, true, 50, 70},
        {"origin 50 above the values", mbSide, {10, 20}, 50, true, 10, 50},
        {"origin not used", mbSide, {60, 70}, 50, false, 60, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        auto* bar = Add<TBarSeries>(c.Values);
        bar->SetMultiBar(c.Multi);
        bar->SetYOrigin(c.YOrigin);
        bar->SetUseYOrigin(c.UseYOrigin);
        BeforeDraw();
        EXPECT_EQ(bar->MinYValue(), c.Min);
        EXPECT_EQ(bar->MaxYValue(), c.Max);
    }
}

TEST_F(BarSeriesTest, SelfStackedPointsStartAtTheSumBeforeThem)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-10, 100);
    std::vector<double> values;
    for (int i = 0; i < 500; ++i)
        values.push_back(value(random));
    // The {1, 2} series is added first, so the self-stacked series is the chart's second series,
    // and its X below is 1.
    Add<TBarSeries>({1, 2});
    auto* bar = Add<TBarSeries>(values);
    bar->SetMultiBar(mbSelfStack);
    BeforeDraw();
    double sum = 0;
    for (int i = 0; i < bar->Count(); ++i) {
        // Each origin is the exact running sum of the earlier values in the same series; ASSERT
        // stops at the first mismatch instead of reporting all 500 points.
        ASSERT_EQ(bar->PointOrigin(i, false), sum) << i;
        sum += values[static_cast<std::size_t>(i)];
    }
    // Each self-stacked series stands at its own X: its place in the chart.
    EXPECT_EQ(bar->MinXValue(), 1);
    EXPECT_EQ(bar->MaxXValue(), 1);
    // Self-stacked bars switch off CalcVisibleRange, since the whole series stands at one X
    // position.
    EXPECT_FALSE(bar->CalcVisibleRange);
    // A point added after the last drawing is counted too.
    bar->Add(5);
    EXPECT_EQ(bar->PointOrigin(bar->Count() - 1, false), sum);
}

TEST_F(BarSeriesTest, PlacementIsSharedByAllSiblingBarSeries)
{
    auto* a = Add<TBarSeries>({1});
    auto* b = Add<TBarSeries>({2});
    auto* horiz = Add<THorizBarSeries>({3});
    b->SetMultiBar(mbStacked);
    b->SetSideMargins(false);
    // Setting placement and margins on b changes a as well, but the horizontal series keeps its
    // own values, because it is not a sibling.
    EXPECT_EQ(a->MultiBar(), mbStacked);
    EXPECT_FALSE(a->SideMargins());
    EXPECT_EQ(horiz->MultiBar(), mbSide);
    EXPECT_TRUE(horiz->SideMargins());

    // A series entering the chart adopts the placement of the bars already there.
    auto* c = new TBarSeries(form.get());
    // Before being added to the chart, the new series still has the default mbSide.
    EXPECT_EQ(c->MultiBar(), mbSide);
    chart->AddSeries(c);
    EXPECT_EQ(c->MultiBar(), mbStacked);
    EXPECT_FALSE(c->SideMargins());

    c->SetMultiBar(mbSelfStack);
    for (TBarSeries* s : {a, b, c}) {
        EXPECT_EQ(s->MultiBar(), mbSelfStack);
        EXPECT_FALSE(s->CalcVisibleRange);
    }
    // The horizontal series is untouched by the vertical series' self-stack setting.
    EXPECT_TRUE(horiz->CalcVisibleRange);
    a->SetMultiBar(mbSide);
    // Setting any sibling back to mbSide switches CalcVisibleRange on again for all of them, c
    // included.
    EXPECT_TRUE(c->CalcVisibleRange);
}

TEST_F(BarSeriesTest, OnePointPerPageShowsThePagesPoint)
{
    auto* five = Add<TBarSeries>({1, 2, 3, 4, 5});
    auto* two = Add<TBarSeries>({1, 2});
    chart->SetMaxPointsPerPage(1);
    chart->SetPage(3);
    five->CalcFirstLastVisibleIndex();
    two->CalcFirstLastVisibleIndex();
    // With one point per page, page 3 shows index 2 only. The two-point series has nothing on that
    // page, so both of its indices are -1.
    EXPECT_EQ(five->FirstVisibleIndex, 2);
    EXPECT_EQ(five->LastVisibleIndex, 2);
    EXPECT_EQ(two->FirstVisibleIndex, -1);
    EXPECT_EQ(two->LastVisibleIndex, -1);
    BeforeDraw();
    // The slot count follows the page's single point, without the extra slot seen for full series.
    EXPECT_EQ(five->MaxBarPoints, 1);
}

TEST_F(BarSeriesTest, DepthShareIsCentredAndSideBarsShareAPlane)
{
    View3DOrthogonal();
    auto* a = Add<TBarSeries>({1, 2});
    auto* b = Add<TBarSeries>({3, 4});
    Render();
    EXPECT_EQ(a->GetZOrder(), b->GetZOrder());
    const int full = b->EndZ - b->StartZ;
    b->SetDepthPercent(50);
    b->CalcDepthPositions();
    // Each side loses round(full × 50 × 0.005), that is a quarter of the full depth. For example,
    // a full depth of 40 loses 10 at each side and keeps 20, centred.
    const int d = RirRoundPixel(full * 50 * 0.005);
    EXPECT_EQ(b->EndZ - b->StartZ, full - 2 * d);
    b->SetDepthPercent(0);
    b->CalcDepthPositions();
    // A depth percent of 0 gives the full depth, the same as 100.
    EXPECT_EQ(b->EndZ - b->StartZ, full);

    // Side-by-side bars share one Z plane; with mbNone each series gets its own Z order.
    a->SetMultiBar(mbNone);
    Render();
    EXPECT_NE(a->GetZOrder(), b->GetZOrder());
}

TEST_F(BarSeriesTest, RelativeGradientEndsBetweenStartAndBarColourByHeight)
{
    auto* bar = Add<TBarSeries>({-50, 0, 50, 100, 200});
    bar->Gradient()->SetRelative(true);
    bar->Gradient()->SetStartColor(clWhite);
    bar->CurrentBarColor = clRed;
    // The share of the range is kept within 0..1 (below the origin: the start colour; a share of
    // one half rounds -127.5 to the even -128).
    struct Case {
        int Index;
        double YOrigin;
        TColor End;
    };
    // With origin 0 and maximum 200, value 100 gives a share of 0.5. With origin -50 it gives (100
    // + 50) / (200 + 50) = 0.6, so green and blue drop by 0.6 × 255 = 153, to 102. With origin
    // 300, value 0 gives (0 - 300) / (200 - 300) = 3, which is clamped to 1, giving red.
    const Case cases[] = {
        {0, 0, clWhite},
        {1, 0, clWhite},
        {3, 0, static_cast<TColor>(RGB(255, 127, 127))},
        {4, 0, clRed},
        {2, 50, clWhite},
        {4, 50, clRed},
        {3, -50, static_cast<TColor>(RGB(255, 102, 102))},
        // An origin above every value: shares beyond 1 would spill into the next channel.
        {1, 300, clRed},
    };
    for (const Case& c : cases) {
        bar->SetYOrigin(c.YOrigin);
        bar->CalcGradientColor(c.Index);
        EXPECT_EQ(bar->Gradient()->EndColor(), c.End) << c.Index << " " << c.YOrigin;
    }

    // A range without height gives the start colour.
    auto* flat = Add<TBarSeries>({10, 10});
    flat->Gradient()->SetRelative(true);
    flat->CurrentBarColor = clBlue;
    // With the origin unused the range is just 10..10, so there is no height to share.
    flat->SetUseYOrigin(false);
    flat->CalcGradientColor(0);
    EXPECT_EQ(flat->Gradient()->EndColor(), clWhite);
    flat->Gradient()->SetRelative(false);
    flat->CalcGradientColor(0);
    // A non-relative gradient ends exactly at the bar colour.
    EXPECT_EQ(flat->Gradient()->EndColor(), clBlue);
}

TEST_F(BarSeriesTest, BarRectangleFromPositionsAndPen)
{
    Scales(-1, 4, 0, 100);
    auto* bar = Add<TBarSeries>({20, 50, 80, -10});
    bar->SetUseYOrigin(true);
    Render();
    const int size = bar->BarSize;
    ASSERT_GT(size, 0);
    bar->CalcBarBounds(1);
    EXPECT_EQ(bar->BarBounds,
        TRect(bar->CalcXPos(1), bar->CalcYPos(1), bar->CalcXPos(1) + size + 1, bar->GetOriginPos(1)));
    // With UseYOrigin on and the origin left at its initial value, the bar's base is the pixel of
    // value 0 on the left axis.
    EXPECT_EQ(bar->GetOriginPos(1), chart->LeftAxis()->CalcYPosValue(0));

    // Without a border the bar takes one more pixel at its right and at its lower edge.
    bar->Pen()->SetVisible(false);
    bar->CalcBarBounds(1);
    EXPECT_EQ(bar->BarBounds.Right, bar->CalcXPos(1) + size + 2);
    EXPECT_EQ(bar->BarBounds.Bottom, bar->GetOriginPos(1) + 1);
    bar->CalcBarBounds(3);
    // For the negative value, the edge at the value moves by one pixel and the edge at the origin
    // stays put.
    EXPECT_EQ(bar->BarBounds.Top, bar->CalcYPos(3) + 1);
    EXPECT_EQ(bar->BarBounds.Bottom, bar->GetOriginPos(3));
    bar->Pen()->SetVisible(true);

    // Full-width bars reach the next bar; the last keeps BarSize + 1.
    bar->SetBarWidthPercent(100);
    Render();
    for (int i = 0; i < 3; ++i) {
        bar->CalcBarBounds(i);
        // At full width, each bar's right edge is the next point's X position, so neighbouring
        // bars touch.
        EXPECT_EQ(bar->BarBounds.Right, bar->CalcXPos(i + 1)) << i;
    }
    bar->CalcBarBounds(3);
    EXPECT_EQ(bar->BarBounds.Right - bar->BarBounds.Left, bar->BarSize + 1);
    chart->BottomAxis()->SetInverted(true);
    Render();
    bar->CalcBarBounds(2);
    // With the bottom axis inverted, the neighbour to the right is the previous index, so bar 2
    // ends at point 1's X.
    EXPECT_EQ(bar->BarBounds.Right, bar->CalcXPos(1));
    bar->CalcBarBounds(0);
    EXPECT_EQ(bar->BarBounds.Right - bar->BarBounds.Left, bar->BarSize + 1);
}

TEST_F(BarSeriesTest, HorizontalBarRectangleWithoutBorderGrowsAtBothEndsLeftOfTheOrigin)
{
    chart->BottomAxis()->SetMinMax(-100, 100);
    chart->LeftAxis()->SetMinMax(-1, 3);
    auto* bar = Add<THorizBarSeries>({50, -50});
    Render();
    bar->CalcBarBounds(0);
    const TRect right = bar->BarBounds;
    bar->CalcBarBounds(1);
    const TRect left = bar->BarBounds;
    bar->Pen()->SetVisible(false);
    bar->CalcBarBounds(0);
    // Like vertical bars, the positive horizontal bar gains one pixel at its right and at its
    // lower edge when there is no border.
    EXPECT_EQ(bar->BarBounds, TRect(right.Left, right.Top, right.Right + 1, right.Bottom + 1));
    bar->CalcBarBounds(1);
    EXPECT_EQ(bar->BarBounds, TRect(left.Left + 1, left.Top, left.Right - 1, left.Bottom + 1));
}

TEST_F(BarSeriesTest, StackedHundredPercentWithAZeroTotalStandsAtValueZero)
{
    Scales(-1, 2, -50, 150);
    auto* a = Add<TBarSeries>({0, 30});
    auto* b = Add<TBarSeries>({0, 10});
    a->SetMultiBar(mbStacked100);
    Render();
    // The axis was fixed by hand; the bars still use 0..100.
    const int zero = chart->LeftAxis()->CalcYPosValue(0);
    EXPECT_NE(zero, 0);
    EXPECT_EQ(b->GetOriginPos(0), zero);
    EXPECT_EQ(b->CalcYPos(0), zero);
    // At point 1 the total is 30 + 10 = 40, so a fills 75 % and b stands from 75 to 100,
    // regardless of the axis set to -50..150.
    EXPECT_EQ(b->GetOriginPos(1), chart->LeftAxis()->CalcYPosValue(75));
    EXPECT_EQ(b->CalcYPos(1), chart->LeftAxis()->CalcYPosValue(100));
}

TEST_F(BarSeriesTest, MarksOfBarsBelowTheOriginWidenTheOtherMargin)
{
    struct Case {
        const char* Name;
        std::vector<double> Values;
        bool Inverted;
        bool Frame;
        bool TopGrows;
        bool BottomGrows;
    };
    const Case cases[] = {
        {"negative", {-10, -20}, false, true, false, true},
        {"negative, inverted axis", {-10, -20}, true, true, true, false},
        {"both signs", {-10, 20}, false, false, true, true},
        {"positive", {10, 20}, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        auto* bar = Add<TBarSeries>(c.Values);
        chart->LeftAxis()->SetInverted(c.Inverted);
        bar->Marks()->Frame()->SetVisible(c.Frame);
        bar->Marks()->Frame()->SetWidth(2);
        Render();
        chart->Canvas->AssignFont(bar->Marks()->Font());
        // The room is the mark font height, plus the callout length of 20, plus 4 for a frame of
        // width 2 when the frame is shown, plus 1.
        const int expected = chart->Canvas->GetFontHeight() + 20 + (c.Frame ? 4 : 0) + 1;
        int top = 0;
        int bottom = 0;
        bar->CalcVerticalMargins(top, bottom);
        // Negative bars need room below, and an inverted axis moves that room to the top. Mixed
        // signs need room at both ends; positive bars need it only at the top.
        EXPECT_EQ(top, c.TopGrows ? expected : 0);
        EXPECT_EQ(bottom, c.BottomGrows ? expected : 0);
    }

    // Hidden marks need no room.
    auto* quiet = Add<TBarSeries>({-5});
    quiet->Marks()->SetVisible(false);
    int top = 0;
    int bottom = 0;
    quiet->CalcVerticalMargins(top, bottom);
    EXPECT_EQ(bottom, 0);
}

TEST_F(BarSeriesTest, MarkOfAHangingBarSitsBelowIt)
{
    auto* bar = Add<TBarSeries>({30, -40});
    Render();
    TSeriesMarkPosition* up = bar->Marks()->Positions().Get(0);
    TSeriesMarkPosition* down = bar->Marks()->Positions().Get(1);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    const int length = bar->Marks()->GetCallout()->Length();
    // The box of the upward bar ends one callout length above the bar's top. The box of the
    // hanging bar starts one callout length plus one below the bar's end.
    EXPECT_EQ(up->BoxTopLeft.Y + up->BoxHeight - 1, bar->CalcYPos(0) - length);
    EXPECT_EQ(down->BoxTopLeft.Y, bar->CalcYPos(1) + length + 1);
    // Centred on the bar.
    EXPECT_EQ(down->ArrowTip.X, bar->CalcXPos(1) + bar->BarSize / 2);
}

TEST_F(BarSeriesTest, HorizontalMarksLeftOfTheOriginWidenTheLeftMargin)
{
    auto* bar = Add<THorizBarSeries>({-10, -30});
    Render();
    chart->Canvas->AssignFont(bar->Marks()->Font());
    // The room is the widest mark, plus the callout length of 20, plus the fixed 2 + 1 the test
    // adds.
    const int length = bar->MaxMarkWidth() + 20 + 2 + 1;
    int left = 0;
    int right = 0;
    bar->CalcHorizMargins(left, right);
    EXPECT_EQ(left, length);
    EXPECT_EQ(right, 0);
    chart->BottomAxis()->SetInverted(true);
    left = right = 0;
    // Inverting the bottom axis puts the negative values on the right, so the room moves to the
    // right margin.
    bar->CalcHorizMargins(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, length);
}

TEST_F(BarSeriesTest, ClicksFollowTheShapeOfTheSeriesStyle)
{
    Scales(-1, 1, 0, 100);
    auto* bar = Add<TBarSeries>({100});
    bar->SetBarWidthPercent(100);
    bar->Marks()->SetVisible(false);
    Render();
    const int x0 = bar->CalcXPos(0);
    const int x1 = x0 + bar->BarSize;
    const int y0 = bar->CalcYPos(0);
    const int y1 = bar->GetOriginPos(0);
    const int mx = (x0 + x1) / 2;
    const int my = (y0 + y1) / 2;
    struct Case {
        TBarStyle Style;
        TPoint P;
        int Hit;
    };
    // Points are taken a few pixels inside the bar's corners and at its centre line. A pyramid
    // misses at its top corner but hits near its base and just under its apex; an inverted pyramid
    // is the reverse. An ellipse misses at the corners. A diamond is hit at the corner, like a
    // rectangle.
    const Case cases[] = {
        {bsRectangle, TPoint(x0 + 1, y0 + 1), 0},
        {bsRectangle, TPoint(x1 + 1, my), -1},
        {bsRectangle, TPoint(mx, y0 - 1), -1},
        {bsPyramid, TPoint(x0 + 2, y0 + 2), -1},
        {bsPyramid, TPoint(mx, y1 - 2), 0},
        {bsPyramid, TPoint(mx, y0 + 4), 0},
        {bsCone, TPoint(x1 - 2, y0 + 2), -1},
        {bsInvPyramid, TPoint(x0 + 2, y0 + 2), 0},
        {bsInvPyramid, TPoint(x0 + 2, y1 - 2), -1},
        {bsEllipse, TPoint(x0 + 2, y0 + 2), -1},
        {bsEllipse, TPoint(mx, my), 0},
        {bsDiamond, TPoint(x0 + 1, y0 + 1), 0},
    };
    for (const Case& c : cases) {
        bar->SetBarStyle(c.Style);
        EXPECT_EQ(bar->Clicked(c.P.X, c.P.Y), c.Hit) << c.Style << " at " << c.P.X << "," << c.P.Y;
    }
    // The click test reads the series' style, not what OnGetBarStyle makes of a point.
    bar->SetBarStyle(bsRectangle);
    bar->OnGetBarStyle = [](TCustomBarSeries*, int, TBarStyle& Style) { Style = bsEllipse; };
    // The event turns the style into an ellipse for point 0, yet the corner click still hits, as
    // it does for the rectangle.
    EXPECT_EQ(bar->GetBarStyle(0), bsEllipse);
    EXPECT_EQ(bar->Clicked(x0 + 1, y0 + 1), 0);
}

TEST_F(BarSeriesTest, HorizontalClicksMirrorTheVerticalOnes)
{
    chart->BottomAxis()->SetMinMax(0, 100);
    chart->LeftAxis()->SetMinMax(-1, 1);
    auto* bar = Add<THorizBarSeries>({100});
    bar->SetBarWidthPercent(100);
    bar->Marks()->SetVisible(false);
    Render();
    const int y0 = bar->CalcYPos(0);
    const int y1 = y0 + bar->BarSize;
    const int x0 = bar->GetOriginPos(0);
    const int x1 = bar->CalcXPos(0);
    const int my = (y0 + y1) / 2;
    struct Case {
        TBarStyle Style;
        TPoint P;
        int Hit;
    };
    // A horizontal pyramid narrows toward the value end x1 and an inverted one toward the origin
    // x0, so the corner hits swap compared with the vertical cases.
    const Case cases[] = {
        {bsRectangle, TPoint(x1 - 1, y0 + 1), 0},
        {bsRectangle, TPoint(x1 + 2, my), -1},
        {bsRectangle, TPoint(x0 + 5, y1 + 1), -1},
        {bsPyramid, TPoint(x1 - 2, y0 + 2), -1},
        {bsPyramid, TPoint(x0 + 2, my), 0},
        {bsInvPyramid, TPoint(x0 + 2, y0 + 2), -1},
        {bsInvPyramid, TPoint(x1 - 2, y0 + 2), 0},
        {bsEllipse, TPoint(x1 - 2, y1 - 2), -1},
    };
    for (const Case& c : cases) {
        bar->SetBarStyle(c.Style);
        EXPECT_EQ(bar->Clicked(c.P.X, c.P.Y), c.Hit) << c.Style << " at " << c.P.X << "," << c.P.Y;
    }
}

TEST_F(BarSeriesTest, ClickInTheOrthogonal3DViewOnTheFrontFace)
{
    View3DOrthogonal();
    Scales(-1, 1, 0, 100);
    auto* bar = Add<TBarSeries>({80});
    bar->Marks()->SetVisible(false);
    Render();
    const int x = bar->CalcXPos(0) + bar->BarSize / 2;
    const int y = (bar->CalcYPos(0) + bar->GetOriginPos(0)) / 2;
    // Calculate3DPosition projects the 2-D point onto the bar's front plane at StartZ, which is
    // where the screen click has to land.
    const TPoint front = chart->Canvas->Calculate3DPosition(x, y, bar->StartZ);
    EXPECT_EQ(bar->Clicked(front.X, front.Y), 0);
    const TPoint beside = chart->Canvas->Calculate3DPosition(bar->CalcXPos(0) - 3, y, bar->StartZ);
    // Three pixels left of the bar's X, projected onto the same plane, is outside the bar.
    EXPECT_EQ(bar->Clicked(beside.X, beside.Y), -1);
}

TEST_F(BarSeriesTest, GallerySubStylesAndSamples)
{
    auto* bar = Add<TBarSeries>({});
    std::vector<AnsiString> names;
    bar->CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name); });
    const std::vector<AnsiString> expected {"Normal", "Colors", "Pyramid", "Ellipse", "Inv. Pyramid",
        "Gradient", "Stack", "Stack 100%", "Self Stacked", "Sides", "Side All"};
    EXPECT_EQ(names, expected);

    // Sub-style 3 is "Ellipse" in the list above. It changes only the style and adds no series.
    bar->SetSubGallery(bar, 3);
    EXPECT_EQ(bar->BarStyle(), bsEllipse);
    EXPECT_EQ(chart->SeriesCount(), 1);

    // A placement style adds a second series of the class and applies the style to both.
    bar->SetSubGallery(bar, 7);
    ASSERT_EQ(chart->SeriesCount(), 2);
    auto* second = dynamic_cast<TBarSeries*>(chart->GetSeries(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bar->MultiBar(), mbStacked100);
    EXPECT_EQ(second->MultiBar(), mbStacked100);
    EXPECT_EQ(bar->Count(), 2);
    EXPECT_EQ(second->Count(), 2);
    EXPECT_FALSE(bar->Marks()->Visible());
    EXPECT_FALSE(second->Marks()->Visible());
    EXPECT_EQ(second->Title(), "");
    EXPECT_FALSE(second->Name().IsEmpty());
    // Index 10 is "Side All". It reuses the second series instead of adding a third.
    bar->SetSubGallery(bar, 10);
    EXPECT_EQ(second->MultiBar(), mbSideAll);
    EXPECT_EQ(chart->SeriesCount(), 2);

    // Sample bars line up with the bars already in the chart.
    EXPECT_EQ(bar->NumSampleValues(), 2);
    chart->FreeAllSeries();
    auto* alone = Add<TBarSeries>({});
    // Alone in the chart, a bar series makes 6 sample points at X = 0..5.
    EXPECT_EQ(alone->NumSampleValues(), 6);
    alone->FillSampleValues();
    EXPECT_EQ(alone->Count(), 6);
    EXPECT_EQ(alone->XValues()->GetValue(5), 5);

    // Preparing for the gallery sets the width to 85 %, the gradient rectangle style and no
    // placement sharing.
    alone->PrepareForGallery(true);
    EXPECT_EQ(alone->BarWidthPercent(), 85);
    EXPECT_EQ(alone->BarStyle(), bsRectGradient);
    EXPECT_EQ(alone->MultiBar(), mbNone);
}

TEST_F(BarSeriesTest, AssignCopiesBarSettings)
{
    TBarSeries source(nullptr);
    source.SetBarStyle(bsCone);
    source.SetBarWidthPercent(55);
    source.SetMultiBar(mbStacked);
    source.SetStackGroup(3);
    source.SetYOrigin(7);
    source.SetTransparency(40);
    source.SetAutoBarSize(true);
    source.SetConePercent(30);
    source.Gradient()->SetRelative(true);
    source.TickLines()->SetVisible(true);
    TBarSeries copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.BarStyle(), bsCone);
    EXPECT_EQ(copy.BarWidthPercent(), 55);
    EXPECT_EQ(copy.MultiBar(), mbStacked);
    EXPECT_EQ(copy.StackGroup(), 3);
    EXPECT_EQ(copy.YOrigin(), 7);
    EXPECT_EQ(copy.Transparency(), 40);
    EXPECT_TRUE(copy.Gradient()->Relative());
    EXPECT_TRUE(copy.TickLines()->Visible());
    // AutoBarSize and ConePercent come through as in a new series, not as set on the source.
    EXPECT_FALSE(copy.AutoBarSize());
    EXPECT_EQ(copy.ConePercent(), 0);
}

} // namespace
