/*
 * Checks how the line, area and point family stacks, answers clicks, reserves margins and draws
 * legend symbols on the family fixture's chart. Each test adds series with Add, often fixes scales
 * with Scales, then draws with Render or RenderAs before reading positions (CalcYPos,
 * GetOriginPos, PointOrigin) or pixels through At and Px, since those come from the last drawing.
 * Stacking is set on one series and read back on others, so the order in which series are added
 * decides which one stacks on which.
 */
#include "LineSeriesFixture.h"

#include <tuple>
#include <utility>

namespace {

using LineStackingTest = LineFamilyTest;

TEST_F(LineStackingTest, SameSignedValuesStackOnTheSeriesBefore)
{
    // The value axis starts at -2 so that the upper series' -1 stays on the plot.
    Scales(0, 4, -2, 10);
    auto* lower = Add<TAreaSeries>({0, 1, 2}, {2, 2, 2}, clGreen);
    auto* upper = Add<TAreaSeries>({0, 1, 2}, {3, -1, 0}, clBlue);
    // Stacking is set on the lower series only; the upper one is expected to report cssStack too,
    // so the setting spreads to the other areas.
    lower->SetMultiArea(maStacked);
    RenderAs("Stacked");

    EXPECT_EQ(upper->Stacked(), cssStack);
    // 3 on 2 is drawn at 5 and filled from 2 up to 5.
    EXPECT_EQ(upper->CalcYPos(0), upper->CalcYPosValue(5));
    // GetOriginPos is the pixel a piece is filled from; PointOrigin gives the value below the
    // point (false) or with the point added (true): 2 and 2 + 3 = 5.
    EXPECT_EQ(upper->GetOriginPos(0), upper->CalcYPosValue(2));
    EXPECT_DOUBLE_EQ(upper->PointOrigin(0, false), 2);
    EXPECT_DOUBLE_EQ(upper->PointOrigin(0, true), 5);
    // -1 does not stack on 2: it is drawn at -1; a zero adds nothing.
    EXPECT_EQ(upper->CalcYPos(1), upper->CalcYPosValue(-1));
    // Point 2 is 0 on top of 2, so it is drawn at 2 + 0 = 2.
    EXPECT_EQ(upper->CalcYPos(2), upper->CalcYPosValue(2));
    // The first series stands on the axis.
    EXPECT_EQ(lower->CalcYPos(0), lower->CalcYPosValue(2));
    EXPECT_EQ(lower->GetOriginPos(0), lower->CalcYPosValue(0));

    // Near point 0 the upper piece lies between about 1.8 and 4.4, the lower one below it.
    EXPECT_EQ(Px(At(upper, 0.1, 3)), clBlue);
    EXPECT_EQ(Px(At(upper, 0.1, 1)), clGreen);
    EXPECT_NE(Px(At(upper, 0.1, 4.8)), clBlue);
}

TEST_F(LineStackingTest, StackedExtentsReachTheTotals)
{
    // With the first series stacked, b's extents add up per index: at 0, 2 + 3 = 5 is the top; at
    // 1, -5 is kept as the bottom because it does not stack on 4.
    auto* a = Add<TLineSeries>({0, 1}, {2, 4});
    auto* b = Add<TLineSeries>({0, 1}, {3, -5});
    a->SetStacked(cssStack);
    EXPECT_DOUBLE_EQ(b->MaxYValue(), 5);
    EXPECT_DOUBLE_EQ(b->MinYValue(), -5);
    // The first series has nothing below it, so its own 4 is its top.
    EXPECT_DOUBLE_EQ(a->MaxYValue(), 4);

    // In percent stacking the extents become 0..100, and after drawing the left axis takes them
    // over.
    a->SetStacked(cssStack100);
    EXPECT_DOUBLE_EQ(b->MinYValue(), 0);
    EXPECT_DOUBLE_EQ(b->MaxYValue(), 100);
    Render();
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 0);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 100);
    // 3 of a total of 5: 60 %; the first series' 2: 40 %.
    EXPECT_EQ(b->CalcYPos(0), b->CalcYPosValue(100));
    EXPECT_EQ(a->CalcYPos(0), a->CalcYPosValue(40));
}

TEST_F(LineStackingTest, PercentStackWithoutATotalSitsOnTheAxisEnd)
{
    // At index 0 both values are 0, so the total is 0 and no percentage can be formed; at index 1
    // the total is 2.
    auto* a = Add<TLineSeries>({0, 1}, {0, 1});
    auto* b = Add<TLineSeries>({0, 1}, {0, 1});
    a->SetStacked(cssStack100);
    Render();
    EXPECT_EQ(b->CalcYPos(0), b->GetVertAxis()->EndPixel);
    EXPECT_EQ(a->CalcYPos(0), a->GetVertAxis()->EndPixel);
    EXPECT_EQ(b->CalcYPos(1), b->CalcYPosValue(100));
}

TEST_F(LineStackingTest, SettingStackedReachesTheSameClassAndAncestorsWithOneRepaint)
{
    auto* line = Add<TLineSeries>({0}, {1});
    auto* horiz = Add<THorizLineSeries>({0}, {1});
    auto* area = Add<TAreaSeries>({0}, {1});
    auto* otherLine = Add<TLineSeries>({0}, {1});
    // With AutoRepaint on, each change invalidates the chart, and Invalidations counts these.
    chart->AutoRepaint = true;
    const int before = chart->Invalidations;

    // One call changes three series yet must cost a single invalidation.
    horiz->SetStacked(cssStack);
    EXPECT_EQ(chart->Invalidations - before, 1);
    // Of the line class, an ancestor of the horizontal line: taken over. Areas are another family.
    EXPECT_EQ(line->Stacked(), cssStack);
    EXPECT_EQ(otherLine->Stacked(), cssStack);
    EXPECT_EQ(area->Stacked(), cssNone);

    // A line does not reach the horizontal line, which descends from it.
    line->SetStacked(cssOverlap);
    EXPECT_EQ(otherLine->Stacked(), cssOverlap);
    EXPECT_EQ(horiz->Stacked(), cssStack);
    // The same value again changes nothing and does not repaint.
    const int now = chart->Invalidations;
    line->SetStacked(cssOverlap);
    EXPECT_EQ(chart->Invalidations, now);
}

TEST_F(LineStackingTest, StackedSeriesShareOneDepth)
{
    chart->SetView3D(true);
    auto* a = Add<TLineSeries>({0, 1}, {1, 2});
    auto* b = Add<TLineSeries>({0, 1}, {1, 2});
    auto* c = Add<TLineSeries>({0, 1}, {1, 2});
    Render();
    // In 3-D, unstacked series each take their own depth; once stacked, all three share one Z
    // order and the same StartZ.
    EXPECT_NE(a->GetZOrder(), b->GetZOrder());
    a->SetStacked(cssStack);
    Render();
    EXPECT_EQ(a->GetZOrder(), b->GetZOrder());
    EXPECT_EQ(b->GetZOrder(), c->GetZOrder());
    EXPECT_EQ(a->StartZ, c->StartZ);
}

TEST_F(LineStackingTest, ClickFindsPointsSegmentsAndAreaPieces)
{
    Scales(0, 10, 0, 100);
    auto* line = Add<TLineSeries>({1, 3, 5, 7}, {20, 60, 20, 60}, clRed);
    Render();
    const TPoint p1 = At(line, 3, 60);
    const TPoint mid = At(line, 4, 40);

    struct Case {
        const char* name;
        TPoint at;
        int expected;
    };
    // expected is the value index Clicked returns, or -1 for a miss; a segment answers with the
    // index of the point it starts from, so (4, 40) between points 1 and 2 gives 1 and (6, 40)
    // gives 2.
    const Case cases[] = {
        {"exactly on a point", p1, 1},
        {"on a segment, off its ends", mid, 1},
        {"next to a segment", TPoint(mid.X, mid.Y - 12), -1},
        {"on the last segment", At(line, 6, 40), 2},
        {"far away", At(line, 9, 95), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line->Clicked(c.at.X, c.at.Y), c.expected) << c.name;

    // Without clickable lines only the points answer.
    line->ClickableLine = false;
    EXPECT_EQ(line->Clicked(mid.X, mid.Y), -1);
    EXPECT_EQ(line->Clicked(p1.X, p1.Y), 1);
}

TEST_F(LineStackingTest, TheSegmentEnteringThePlotBelongsToThePointBefore)
{
    auto* line = Add<TLineSeries>({0, 2, 4, 6}, {50, 50, 50, 50}, clRed);
    Scales(3, 6, 0, 100);
    Render();
    // With the scale at 3..6, the first visible point is index 2 (x = 4); (3.5, 50) lies on the
    // segment from index 1 (x = 2) into the plot.
    ASSERT_EQ(line->FirstVisibleIndex, 2);
    const TPoint entering = At(line, 3.5, 50);
    EXPECT_EQ(line->Clicked(entering.X, entering.Y), 1);
    line->ClickableLine = false;
    EXPECT_EQ(line->Clicked(entering.X, entering.Y), -1);
}

TEST_F(LineStackingTest, ClickOnStairsAndAreasFollowsWhatIsDrawn)
{
    Scales(0, 10, 0, 100);
    auto* stairs = Add<TLineSeries>({2, 8}, {20, 80}, clRed);
    stairs->SetStairs(true);
    auto* area = Add<TAreaSeries>({2, 8}, {50, 50}, clBlue);
    Render();
    // Plain stairs: along, then up.
    TPoint along = At(stairs, 5, 20);
    TPoint up = At(stairs, 8, 50);
    TPoint diagonal = At(stairs, 5, 50);
    EXPECT_EQ(stairs->Clicked(along.X, along.Y), 0);
    EXPECT_EQ(stairs->Clicked(up.X, up.Y), 0);
    EXPECT_EQ(stairs->Clicked(diagonal.X, diagonal.Y), -1);
    // Inverted stairs: up, then along.
    stairs->SetInvertedStairs(true);
    // Inverted stairs rise at x = 2 first and then run along y = 80, so (5, 20) now misses while
    // (2, 50) is hit.
    EXPECT_EQ(stairs->Clicked(along.X, along.Y), -1);
    const TPoint first = At(stairs, 2, 50);
    EXPECT_EQ(stairs->Clicked(first.X, first.Y), 0);
    // Inside an area piece, and below the axis outside it.
    const TPoint inside = At(area, 5, 25);
    EXPECT_EQ(area->Clicked(inside.X, inside.Y), 0);
    const TPoint above = At(area, 5, 70);
    EXPECT_EQ(area->Clicked(above.X, above.Y), -1);
}

TEST_F(LineStackingTest, ClickOnAMarkerFiresTheEventAndOnA3DRibbonFindsTheSegment)
{
    Scales(0, 10, 0, 100);
    auto* points = Add<TPointSeries>({2, 8}, {50, 50}, clRed);
    int clicked = -1;
    // OnClickPointer is expected to be called when Clicked hits a marker; the catcher stores the
    // index it is given.
    struct TCatcher : TObject {
        int* Clicked;
        void OnClickPointer(TCustomSeries*, int ValueIndex, int, int) { *Clicked = ValueIndex; }
    } catcher;
    catcher.Clicked = &clicked;
    points->OnClickPointer = TOnClickPointer(&catcher, &TCatcher::OnClickPointer);
    Render();
    const TPoint p = At(points, 8, 50);
    // Three pixels off the centre diagonally falls inside the marker; four to the right does not.
    EXPECT_EQ(points->Clicked(p.X + 3, p.Y - 3), 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(points->Clicked(p.X + 4, p.Y), -1);
    // A marker style that draws nothing is never hit.
    points->Pointer()->SetStyle(psNothing);
    EXPECT_EQ(points->Clicked(p.X + 3, p.Y - 3), -1);
    // The point series is removed so that only the line takes part in the 3-D part.
    chart->RemoveSeries(points);

    chart->SetView3D(true);
    auto* line = Add<TLineSeries>({2, 8}, {50, 50}, clBlue);
    Render();
    // Lines are drawn at their middle depth, so the click is projected there, as the pictures
    // tests do with Screen.
    const int middle = (line->StartZ + line->EndZ) / 2;
    TPoint onTop = At(line, 5, 50);
    // A point of the ribbon's top face half way back, as the screen shows it.
    TPoint screen = chart->Canvas->Calculate3DPosition(onTop.X, onTop.Y, middle);
    EXPECT_EQ(line->Clicked(screen.X, screen.Y), 0);
}

TEST_F(LineStackingTest, MarginsMakeRoomForMarkersLinesMarksAndBands)
{
    auto* line = Add<TLineSeries>({0, 1}, {1, 2});
    const auto vertical = [&] {
        int top = 0;
        int bottom = 0;
        line->CalcVerticalMargins(top, bottom);
        return std::pair<int, int>(top, bottom);
    };
    EXPECT_EQ(vertical(), std::make_pair(0, 0));
    line->Pointer()->SetVisible(true);
    line->Pointer()->SetVertSize(5);
    // Markers of vertical size 5 need 6 pixels above and below.
    EXPECT_EQ(vertical(), std::make_pair(6, 6));
    line->Pointer()->SetVisible(false);
    line->LinePen()->SetWidth(7);
    // A thick pen alone needs no margin; with stairs the margin equals the pen width, 7.
    EXPECT_EQ(vertical(), std::make_pair(0, 0));
    line->SetStairs(true);
    EXPECT_EQ(vertical(), std::make_pair(7, 7));
    line->SetStairs(false);
    line->Marks()->SetVisible(true);
    line->Marks()->GetCallout()->SetLength(10);
    line->Marks()->GetCallout()->SetDistance(3);
    // Marks go above their points: callout length 10 plus distance 3 gives 13 at the top and none
    // below.
    EXPECT_EQ(vertical(), std::make_pair(13, 0));
    line->Marks()->SetVisible(false);

    // A 3-D band of 8 pixels hangs below its points.
    line->SetLineHeight(8);
    EXPECT_EQ(vertical().second, 0);
    chart->SetView3D(true);
    // The band height counts only in 3-D views.
    EXPECT_EQ(vertical().second, 8);
    Render();
    // The lowest value, 1, is drawn at least 8 pixels above the axis end, which leaves room for
    // the band.
    EXPECT_GE(line->GetVertAxis()->EndPixel - line->CalcYPosValue(1), 8);
}

TEST_F(LineStackingTest, LegendSymbolsOfLinesPointsAndAreas)
{
    auto* line = Add<TLineSeries>({0, 1}, {1, 2}, clRed);
    auto* points = Add<TPointSeries>({0, 1}, {1, 2}, clBlue);
    auto* area = Add<TAreaSeries>({0, 1}, {1, 2}, clGreen);
    chart->Legend()->SetVisible(true);
    RenderAs("Legend");
    TCanvas3D* canvas = chart->Canvas;
    // A white solid brush with a clear pen lets each symbol be drawn on a blank background.
    canvas->Brush->SetStyle(bsSolid);
    canvas->Brush->SetColor(clWhite);
    canvas->Pen->SetStyle(psClear);

    const TRect box(10, 10, 40, 24);
    const auto symbol = [&](TChartSeries* Series) {
        // The area is cleared before every symbol so that the previous one cannot leave pixels
        // behind.
        canvas->Rectangle(0, 0, 60, 40);
        Series->DrawLegend(-1, box);
        // In the box from (10, 10) to (40, 24), (25, 17) is its centre, (12, 17) lies near its
        // left edge and (25, 11) near its top edge.
        return std::make_tuple(canvas->GetPixel(25, 17), canvas->GetPixel(12, 17), canvas->GetPixel(25, 11));
    };
    // A line: a horizontal line through the middle.
    auto [centre, left, top] = symbol(line);
    EXPECT_EQ(centre, clRed);
    EXPECT_EQ(left, clRed);
    EXPECT_NE(top, clRed);
    // A point series: one marker in the middle, at most its own size.
    std::tie(centre, left, top) = symbol(points);
    EXPECT_EQ(centre, clBlue);
    EXPECT_NE(left, clBlue);
    // A line with markers: both.
    line->Pointer()->SetVisible(true);
    std::tie(centre, left, top) = symbol(line);
    EXPECT_EQ(centre, clRed);
    EXPECT_EQ(left, clRed);
    // An area: the filled box.
    std::tie(centre, left, top) = symbol(area);
    EXPECT_EQ(centre, clGreen);
    EXPECT_EQ(top, clGreen);
}

} // namespace
