/*
 * Tests the four chart walls: their defaults and streaming, how wall size and visibility reach the
 * chart, how walls take room from the chart rectangle, and which pixels they paint. Layout tests
 * set ChartRect by hand and call CalcWallsRect directly, while pixel tests render to the fixture's
 * bitmap and count colours with CountColor. Around samples a small box around a 3-D point
 * projected with the canvas's current projection, so it only means something after Render or
 * Render3D. CountColor is used with inclusive right and bottom edges, as the single-row rectangles
 * and the area sum below show.
 */
#include "CanvasFixture.h"
#include "ChartFixture.h"

#include <cstdlib>

namespace {

// The default colour of the left wall, as the first test checks.
constexpr TColor LightYellow = static_cast<TColor>(0x80FFFF);

class WallsTest : public ChartTest {
protected:
    // A 3-D chart with one series; drawn, so that the projection and the chart rectangle are those
    // of the picture.
    void Render3D()
    {
        chart->SetView3D(true);
        chart->Set3DPercent(60);
        // The series is added only once, so calling Render3D again in a test keeps the same data
        // and scale.
        if (chart->SeriesCount() == 0) {
            AddSeries({2, 5, 3, 4});
            // Keeps the points' squares away from the walls.
            chart->BottomAxis()->SetMinMax(-1, 4);
        }
        Render();
    }
    // A few pixels around the projection of (x, y, z) of the last drawing.
    TRect Around(int x, int y, int z, int radius = 2)
    {
        // Uses the projection left by the last drawing, so points move if the view changed since
        // then.
        const TPoint p = chart->Canvas->Calculate3DPosition(x, y, z);
        // The box reaches radius pixels on each side of the projected point.
        return TRect(p.X - radius, p.Y - radius, p.X + radius, p.Y + radius);
    }
    int CountAll(TColor color)
    {
        // Width - 1 and Height - 1 make the inclusive rectangle cover the bitmap exactly.
        return CountColor(TRect(0, 0, bitmap.Width() - 1, bitmap.Height() - 1), color);
    }
};

} // namespace

TEST_F(WallsTest, NewWallsHaveTheirOwnColoursAndVisibility)
{
    struct Case {
        const char* name;
        TCustomChartWall* wall;
        TColor color;
        bool transparent;
        bool visible;
    };
    TChartWalls* walls = chart->Walls();
    // The defaults differ per wall: only the back wall is transparent, and only the right wall
    // starts hidden.
    const Case cases[] = {
        {"back", walls->Back(), clSilver, true, true},
        {"left", walls->Left(), LightYellow, false, true},
        {"bottom", walls->Bottom(), clWhite, false, true},
        {"right", walls->Right(), clSilver, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.wall->Color(), c.color);
        EXPECT_EQ(c.wall->Transparent(), c.transparent);
        EXPECT_EQ(c.wall->Visible(), c.visible);
        EXPECT_TRUE(c.wall->Dark3D());
        EXPECT_FALSE(c.wall->AutoHide());
        EXPECT_EQ(c.wall->Size(), 0);
        // Untouched walls write none of these.
        EXPECT_FALSE(WritesProperty(c.wall, "Color"));
        EXPECT_FALSE(WritesProperty(c.wall, "Transparent"));
        // Once a wall's colour differs from its own default, the colour is written.
        c.wall->SetColor(clNavy);
        EXPECT_TRUE(WritesProperty(c.wall, "Color"));
    }
    EXPECT_EQ(chart->BackWall(), walls->Back());
    // The chart's frame is the back wall's pen itself, not a copy.
    EXPECT_EQ(chart->Frame(), walls->Back()->Pen());
}

TEST_F(WallsTest, WallSetSizeAndVisibilityReachEveryWallAndTheChart)
{
    TChartWalls* walls = chart->Walls();
    // Setting the size on the wall set reaches each of the four walls.
    walls->SetSize(7);
    for (TCustomChartWall* wall :
        {static_cast<TCustomChartWall*>(walls->Back()), static_cast<TCustomChartWall*>(walls->Left()),
            static_cast<TCustomChartWall*>(walls->Bottom()), static_cast<TCustomChartWall*>(walls->Right())})
        EXPECT_EQ(wall->Size(), 7);
    EXPECT_TRUE(walls->Visible());
    // Hiding the wall set also turns off the chart's View3DWalls, and then no single wall should
    // be drawn.
    walls->SetVisible(false);
    EXPECT_FALSE(chart->View3DWalls());
    EXPECT_FALSE(walls->Visible());
    EXPECT_FALSE(walls->Left()->ShouldDraw());
}

TEST_F(WallsTest, DarkSidesNeedASolidPlainBrushAndDark3D)
{
    TChartWall* wall = chart->LeftWall();
    struct Case {
        const char* name;
        TBrushStyle style;
        bool picture;
        bool dark3D;
        bool expected;
    };
    // ApplyDark3D is expected true only when Dark3D is on, the brush is not clear and there is no
    // pattern picture; a hatched brush still counts.
    const Case cases[] = {
        {"solid", bsSolid, false, true, true},
        {"Dark3D off", bsSolid, false, false, false},
        {"clear brush", bsClear, false, true, false},
        {"hatched", bsCross, false, true, true},
        {"pattern picture", bsSolid, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wall->Brush()->SetStyle(c.style);
        // The image is cleared each round so that the picture from the pattern case is not carried
        // into the next case.
        wall->Brush()->SetImage(nullptr);
        if (c.picture) {
            TBitmap pattern;
            pattern.SetSize(8, 8);
            TPicture picture;
            picture.SetGraphic(&pattern);
            wall->Brush()->SetImage(&picture);
        }
        wall->SetDark3D(c.dark3D);
        EXPECT_EQ(wall->ApplyDark3D(), c.expected);
    }
}

TEST_F(WallsTest, AutoHideKeepsAWallFromBeingDrawnAfterTheSeries)
{
    TChartWall* wall = chart->LeftWall();
    EXPECT_TRUE(wall->ShouldDraw());
    wall->SetAutoHide(true);
    // AutoHide alone is enough to stop ShouldDraw, just as hiding the wall is.
    EXPECT_FALSE(wall->ShouldDraw());
    wall->SetAutoHide(false);
    wall->SetVisible(false);
    EXPECT_FALSE(wall->ShouldDraw());
}

TEST_F(WallsTest, WallSizeGoesWithTheAxisItStandsBy)
{
    TChartWalls* walls = chart->Walls();
    walls->Left()->SetSize(4);
    walls->Bottom()->SetSize(5);
    walls->Right()->SetSize(6);
    walls->Back()->SetSize(7);
    // The right wall is hidden by default, and a hidden wall's size counts as 0.
    walls->Right()->SetVisible(true);
    struct Case {
        const char* name;
        TChartAxis* axis;
        int size;
    };
    // The top and depth axes both take the back wall's size.
    const Case cases[] = {
        {"left", chart->LeftAxis(), 4},
        {"bottom", chart->BottomAxis(), 5},
        {"right", chart->RightAxis(), 6},
        {"top", chart->TopAxis(), 7},
        {"depth", chart->DepthAxis(), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The size counts only when the chart is in 3-D and its walls are on; each of the two
        // checks that follow turns one of these off.
        chart->SetView3D(true);
        chart->SetView3DWalls(true);
        EXPECT_EQ(chart->CalcWallSize(c.axis), c.size);
        chart->SetView3DWalls(false);
        EXPECT_EQ(chart->CalcWallSize(c.axis), 0);
        chart->SetView3DWalls(true);
        chart->SetView3D(false);
        EXPECT_EQ(chart->CalcWallSize(c.axis), 0);
    }
    chart->SetView3D(true);
    walls->Left()->SetVisible(false);
    EXPECT_EQ(chart->CalcWallSize(chart->LeftAxis()), 0);
}

TEST_F(WallsTest, OrthogonalDepthIsTakenFromTheSideTheViewLooksFrom)
{
    AddSeries({1, 2});
    chart->SetView3D(true);
    chart->BackWall()->SetSize(3);
    chart->RightWall()->SetVisible(true);
    chart->RightWall()->SetSize(4);
    chart->LeftWall()->SetSize(2);
    struct Case {
        int orthoAngle;
        bool fromRight;
    };
    for (const Case& c : {Case {90, true}, Case {91, false}, Case {60, true}, Case {120, false}}) {
        SCOPED_TRACE(c.orthoAngle);
        chart->View3DOptions()->SetOrthoAngle(c.orthoAngle);
        // Put back each round, because CalcWallsRect shrinks the rectangle it is given.
        chart->ChartRect = TRect(40, 30, 360, 220);
        chart->ReCalcWidthHeight();
        chart->CalcWallsRect();
        // d is the depth offset plus the back wall size of 3. With an offset of 20, d is 23 and,
        // seen from the right, the right edge lands at 360 - 23 - 5 = 332.
        const int d = std::abs(chart->DepthOffsetX) + 3;
        // Angles up to 90 take the depth from the right side; angles past 90 take it from the
        // left.
        if (c.fromRight) {
            EXPECT_EQ(chart->ChartRect.Left, 40);
            EXPECT_EQ(chart->ChartRect.Right, 360 - d - 5);
        } else {
            EXPECT_EQ(chart->ChartRect.Left, 40 + d + 3);
            EXPECT_EQ(chart->ChartRect.Right, 360);
        }
        EXPECT_EQ(chart->ChartRect.Top, 30 + 3 + std::abs(chart->DepthOffsetY));
        EXPECT_EQ(chart->ChartRectWidth, chart->ChartRect.Right - chart->ChartRect.Left);
    }
}

TEST_F(WallsTest, ChartWithoutAxesHasNoWallsAndIgnoresTheBackWallSize)
{
    TSquareSeries* pie = AddSeries({1, 2, 3});
    // The series stops using axes, so the chart has none to put walls against.
    pie->UsesAxes = false;
    chart->SetView3D(true);
    chart->BackWall()->SetSize(9);
    chart->View3DOptions()->SetOrthoAngle(45);
    chart->ChartRect = TRect(40, 30, 360, 220);
    chart->ReCalcWidthHeight();
    chart->CalcWallsRect();
    // Only the depth offsets are taken off; the back wall's size of 9 is not.
    EXPECT_EQ(chart->ChartRect.Right, 360 - std::abs(chart->DepthOffsetX));
    EXPECT_EQ(chart->ChartRect.Top, 30 + std::abs(chart->DepthOffsetY));

    Render();
    // Nothing in the left wall's colour is painted.
    EXPECT_EQ(CountAll(LightYellow), 0);
}

TEST_F(WallsTest, TwoDimensionalBackWallFillsAndFramesTheChartRectangle)
{
    AddSeries({2, 5, 3, 4});
    chart->SetView3D(false);
    // Transparent by default: the panel shows through, only the frame is drawn.
    Render();
    TRect r = chart->ChartRect;
    const TColor panel = ColorToRGB(chart->Color());
    // With inclusive edges the rectangle inset by 2 on each side is exactly (width - 3) by (height
    // - 3) pixels.
    const int area = (r.Right - r.Left - 3) * (r.Bottom - r.Top - 3);
    // Grid lines and the series' squares cover a little of the inside.
    EXPECT_GT(CountColor(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), panel), area * 8 / 10);
    // A one-pixel-high row along the top edge, inset by 5 at each end, holds the frame.
    EXPECT_GT(CountColor(TRect(r.Left + 5, r.Top, r.Right - 5, r.Top), clBlack), (r.Right - r.Left) * 8 / 10);

    chart->BackWall()->SetTransparent(false);
    chart->BackWall()->SetColor(clYellow);
    chart->Frame()->SetColor(clBlue);
    Render();
    // Read again after the second render, while area from the first render is reused for the size
    // check.
    r = chart->ChartRect;
    EXPECT_GT(CountColor(TRect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2), clYellow), area * 8 / 10);
    EXPECT_GT(CountColor(TRect(r.Left + 5, r.Top, r.Right - 5, r.Top), clBlue), (r.Right - r.Left) * 8 / 10);
    EXPECT_GT(
        CountColor(TRect(r.Right, r.Top + 5, r.Right, r.Bottom - 5), clBlue), (r.Bottom - r.Top) * 8 / 10);
    EXPECT_EQ(chart->GetBackColor(), clYellow);
}

TEST_F(WallsTest, SideWallsAndFloorAreDrawnAlongTheDepth)
{
    chart->RightWall()->SetVisible(true);
    Render3D();
    const TRect r = chart->ChartRect;
    const int depth = chart->DepthOffsetX;
    // At least 7 pixels of depth keep the sample at half the depth, with its 2-pixel box, away
    // from the front and back edges of the walls.
    ASSERT_GT(depth, 6);
    const int midY = (r.Top + r.Bottom) / 2;
    const int midX = (r.Left + r.Right) / 2;
    // Samples sit 7 pixels off the middle, so the series' squares near the centre do not cover
    // them.
    EXPECT_GT(CountColor(Around(r.Left, midY + 7, depth / 2), LightYellow), 10);
    EXPECT_GT(CountColor(Around(midX + 7, r.Bottom, depth / 2), clWhite), 10);
    EXPECT_GT(CountColor(Around(r.Right, midY + 7, depth / 2), clSilver), 10);

    chart->RightWall()->SetVisible(false);
    Render3D();
    // The positions from the first render are reused, so the check looks at the very pixels the
    // right wall painted before.
    EXPECT_EQ(CountColor(Around(r.Right, midY + 7, depth / 2), clSilver), 0);
}

TEST_F(WallsTest, ThickWallsDarkenTheirSidesUnlessDark3DIsOff)
{
    // The two shades used for a wall's darkened sides, made from the left wall's colour.
    const TColor darker = ApplyDark(LightYellow, DarkerColorQuantity);
    const TColor dark = ApplyDark(LightYellow, DarkColorQuantity);
    chart->LeftWall()->SetSize(5);
    Render3D();
    EXPECT_GT(CountAll(darker) + CountAll(dark), 0);

    chart->LeftWall()->SetDark3D(false);
    Render3D();
    // With Dark3D off the thick wall keeps its plain colour and none of the darker shades appear.
    EXPECT_EQ(CountAll(darker) + CountAll(dark), 0);
    EXPECT_GT(CountAll(LightYellow), 0);
}

TEST_F(WallsTest, TransparentWallDrawsOnlyItsFrame)
{
    chart->LeftWall()->SetTransparent(true);
    chart->LeftWall()->GetGradient()->SetVisible(true);
    // Even with a visible gradient and a transparency of 50, a transparent wall paints no fill.
    chart->LeftWall()->SetTransparency(50);
    Render3D();
    EXPECT_EQ(CountAll(LightYellow), 0);
    // The gradient's colours (white to yellow) are not drawn on the left wall either.
    const TRect r = chart->ChartRect;
    EXPECT_EQ(CountColor(Around(r.Left, (r.Top + r.Bottom) / 2 + 7, chart->DepthOffsetX / 2), clYellow), 0);
}

TEST_F(WallsTest, AssignCopiesEveryWall)
{
    TChartWalls source(nullptr);
    source.Left()->SetColor(clGreen);
    source.Left()->SetSize(3);
    source.Left()->SetAutoHide(true);
    source.Back()->SetTransparent(false);
    source.Right()->SetVisible(true);
    source.Bottom()->SetDark3D(false);

    // The walls are copied into the chart's own wall set, which stays a separate object from the
    // source.
    chart->SetWalls(&source);
    EXPECT_EQ(chart->LeftWall()->Color(), clGreen);
    EXPECT_EQ(chart->LeftWall()->Size(), 3);
    EXPECT_TRUE(chart->LeftWall()->AutoHide());
    EXPECT_FALSE(chart->BackWall()->Transparent());
    EXPECT_TRUE(chart->RightWall()->Visible());
    EXPECT_FALSE(chart->BottomWall()->Dark3D());
    EXPECT_NE(chart->Walls(), &source);
}

TEST_F(WallsTest, SideWallsFacingTheViewerAreDrawnAfterTheSeries)
{
    struct Case {
        int orthoAngle;
        bool leftAfterSeries;
        bool rightAfterSeries;
    };
    // The depth recedes to the right at 45 degrees: the right wall is seen from outside and covers
    // the plot, the left wall from inside. At 135 degrees it is the other way round.
    for (const Case& c : {Case {45, false, true}, Case {135, true, false}}) {
        SCOPED_TRACE(c.orthoAngle);
        chart->View3DOptions()->SetOrthoAngle(c.orthoAngle);
        Render3D();
        // DrawLeftWallFirst is expected true exactly when the left wall is drawn after the series,
        // as in the 135-degree case.
        EXPECT_EQ(chart->DrawLeftWallFirst(), c.leftAfterSeries);
        EXPECT_EQ(chart->DrawRightWallAfter(), c.rightAfterSeries);
    }
}
