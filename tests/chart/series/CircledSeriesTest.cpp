/*
 * Tests the circled geometry of the pie series: how the rotation angle is normalised, how the
 * circle rectangle is fitted, conversions between points, angles and radii, custom radii shared by
 * every pie, and the choice of background colour. The later tests follow how active pies put their
 * own 3-D viewing angles on the chart and give back the chart's own set when they leave,
 * deactivate or move. Options flattens the view options into a vector, so each state can be
 * compared whole. ChartOwnOptions sets non-default values for the chart, and PieOptions derives
 * from them what a pie is expected to show.
 */
#include "BarPieFixture.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;

class CircledSeriesTest : public BarPieTest {
protected:
    // The chart's 3-D options as one comparable tuple.
    static std::vector<int> Options(TView3DOptions* O)
    {
        // Booleans become 0 or 1. The order fixes the indexes that PieOptions overwrites: 0
        // orthogonal, 2 rotation, 3 elevation, 4 perspective, 5 tilt.
        return {O->Orthogonal(), O->OrthoAngle(), O->Rotation(), O->Elevation(), O->Perspective(), O->Tilt(),
            O->Zoom(), O->HorizOffset(), O->VertOffset(), O->FontZoom(), O->ZoomText()};
    }
    // A 2-D chart whose 3-D options are orthogonal and not the defaults.
    std::vector<int> ChartOwnOptions()
    {
        TView3DOptions* o = chart->View3DOptions();
        o->SetOrthogonal(true);
        o->SetOrthoAngle(30);
        o->SetRotation(20);
        o->SetElevation(340);
        o->SetPerspective(25);
        o->SetTilt(3);
        o->SetZoom(90);
        return Options(o);
    }
    std::vector<int> PieOptions()
    {
        std::vector<int> own = Options(chart->View3DOptions());
        // A pie shows a non-orthogonal view with rotation 360, elevation 315 and no perspective or
        // tilt; ortho angle, zoom, offsets and font settings stay as the chart's own.
        own[0] = false;
        own[2] = 360;
        own[3] = 315;
        own[4] = 0;
        own[5] = 0;
        return own;
    }
};

TEST_F(CircledSeriesTest, RotationIsKeptModulo360WithItsSign)
{
    struct Case {
        int Start;
        int Set;
        int Rotate;
        int Expected;
    };
    // Rotate adds to the current angle, and the sum is reduced modulo 360 with its sign kept: 370
    // gives 10, -390 gives -30, 20 + 350 = 370 gives 10, and -20 - 350 = -370 gives -10.
    const Case cases[] = {
        {0, 370, 0, 10},
        {0, -30, 0, -30},
        {0, 720, 0, 0},
        {0, -390, 0, -30},
        {0, 20, 350, 10},
        {0, -20, -350, -10},
    };
    for (const Case& c : cases) {
        TPieSeries pie(nullptr);
        pie.SetRotationAngle(c.Set);
        if (c.Rotate != 0)
            pie.Rotate(c.Rotate);
        EXPECT_EQ(pie.RotationAngle(), c.Expected) << c.Set << " " << c.Rotate;
        // RotationRadians follows the angle, so -30 gives -pi/6.
        EXPECT_DOUBLE_EQ(pie.RotationRadians, c.Expected * Pi / 180);
    }
}

TEST_F(CircledSeriesTest, CircleRectIsEvenAndAtLeastFourPixels)
{
    struct Case {
        TRect In;
        TRect Out;
        int CentreX;
        int CentreY;
    };
    // An odd width or height loses its last pixel and a side under 4 is grown to 4; the centre is
    // the left or top edge plus half the side. So 7 x 9 at (5, 7) becomes 6 x 8 with centre (5 +
    // 3, 7 + 4) = (8, 11), and 2 x 2 grows to 4 x 4 with centre (12, 12).
    const Case cases[] = {
        {TRect(0, 0, 101, 60), TRect(0, 0, 100, 60), 50, 30},
        {TRect(10, 10, 12, 12), TRect(10, 10, 14, 14), 12, 12},
        {TRect(5, 7, 12, 16), TRect(5, 7, 11, 15), 8, 11},
        {TRect(0, 0, 3, 40), TRect(0, 0, 4, 40), 2, 20},
    };
    for (const Case& c : cases) {
        TPieSeries pie(nullptr);
        pie.CircleBounds = c.In;
        pie.AdjustCircleRect();
        EXPECT_EQ(pie.CircleBounds, c.Out);
        EXPECT_EQ(pie.CircleSizeX, c.Out.Right - c.Out.Left);
        EXPECT_EQ(pie.CircleSizeY, c.Out.Bottom - c.Out.Top);
        EXPECT_EQ(pie.CentreX, c.CentreX);
        EXPECT_EQ(pie.CentreY, c.CentreY);
    }
}

TEST_F(CircledSeriesTest, PointToAngleIsAlwaysWithinOneTurn)
{
    TPieSeries pie(nullptr);
    pie.CircleBounds = TRect(0, 0, 200, 100);
    pie.AdjustCircleRect();
    pie.CalcRadius();
    ASSERT_EQ(pie.CentreX, 100);
    ASSERT_EQ(pie.CentreY, 50);
    struct Case {
        int Rotation;
        TPoint P;
        double Angle;
    };
    // Angles run counter-clockwise from the positive X axis with screen Y pointing up, after each
    // offset is divided by its radius (100 across, 50 up). The rotation is subtracted, so at 90
    // the top point reads 0.
    const Case cases[] = {
        {0, TPoint(150, 50), 0},
        {0, TPoint(100, 0), Pi / 2},
        {0, TPoint(100, 80), 3 * Pi / 2},
        {0, TPoint(0, 50), Pi},
        // The radii count: a corner of the ellipse's box is at 45 degrees.
        {0, TPoint(200, 0), Pi / 4},
        {90, TPoint(100, 0), 0},
        {90, TPoint(150, 50), 3 * Pi / 2},
        // A negative rotation stays within [0, 2 pi).
        {-30, TPoint(150, 50), Pi / 6},
        {-30, TPoint(149, 52), Pi / 6 - std::atan2(2.0 / 50, 49.0 / 100)},
        {-90, TPoint(100, 80), 0},
        {-90, TPoint(100, 0), Pi},
        {270, TPoint(100, 80), 0},
    };
    for (const Case& c : cases) {
        pie.SetRotationAngle(c.Rotation);
        // The expected angle is brought into [0, 2 pi) the same way the result must be.
        double expected = std::fmod(c.Angle, 2 * Pi);
        if (expected < 0)
            expected += 2 * Pi;
        const double angle = pie.PointToAngle(c.P.X, c.P.Y);
        EXPECT_NEAR(angle, expected, 1e-12) << c.Rotation << " " << c.P.X << "," << c.P.Y;
        EXPECT_GE(angle, 0);
        EXPECT_LT(angle, 2 * Pi);
    }
}

TEST_F(CircledSeriesTest, AngleToPosIsRotatedAndRounded)
{
    TPieSeries pie(nullptr);
    pie.CircleBounds = TRect(0, 0, 200, 100);
    pie.AdjustCircleRect();
    pie.CalcRadius();
    // The position is the centre plus (rx cos a, -ry sin a) after the rotation is added: angle 0
    // with rx = 100 gives (200, 50). With rotation 180, pi/2 and radius 10 gives (100, 50 + 10).
    EXPECT_EQ(pie.AngleToPos(0, 100, 50), TPoint(200, 50));
    EXPECT_EQ(pie.AngleToPos(Pi / 2, 100, 50), TPoint(100, 0));
    pie.SetRotationAngle(180);
    EXPECT_EQ(pie.AngleToPos(0, 100, 50), TPoint(0, 50));
    EXPECT_EQ(pie.AngleToPos(Pi / 2, 10, 10), TPoint(100, 60));
}

TEST_F(CircledSeriesTest, CustomRadiusAndCircledAreSharedByThePies)
{
    auto* a = Add<TPieSeries>({1, 2});
    auto* b = Add<TPieSeries>({3, 4});
    a->SetCustomXRadius(50);
    a->SetCustomYRadius(40);
    // Custom radii set on one pie read back from the other.
    EXPECT_EQ(b->CustomXRadius(), 50);
    EXPECT_EQ(b->CustomYRadius(), 40);
    // Turning Circled on for one pie turns it on for both and clears both pies' custom radii.
    b->SetCircled(true);
    EXPECT_TRUE(a->Circled());
    for (TPieSeries* pie : {a, b}) {
        EXPECT_EQ(pie->CustomXRadius(), 0);
        EXPECT_EQ(pie->CustomYRadius(), 0);
    }
}

TEST_F(CircledSeriesTest, TheCircleLeavesRoomForTheMarksAndIsRoundWhenAsked)
{
    auto* pie = Add<TPieSeries>({10, 20, 30});
    pie->SetMultiPie(mpDisabled);
    Render();
    const TRect plot = chart->ChartRect;
    EXPECT_GT(pie->CircleBounds.Left, plot.Left);
    EXPECT_GT(pie->CircleBounds.Top, plot.Top);
    EXPECT_LT(pie->CircleBounds.Right, plot.Right);
    // Visible marks keep the circle inside the plot on every side, and the non-square plot gives
    // unequal radii.
    EXPECT_NE(pie->RadiusX, pie->RadiusY);

    pie->SetCircled(true);
    Render();
    EXPECT_EQ(pie->RadiusX, pie->RadiusY);
    EXPECT_EQ(pie->CircleBounds.Right - pie->CircleBounds.Left, 2 * pie->RadiusX);

    pie->Marks()->SetVisible(false);
    pie->SetCircled(false);
    Render();
    // With the marks hidden, the circle bounds are just the plot rectangle after AdjustCircleRect.
    TRect expected = chart->ChartRect;
    pie->CircleBounds = expected;
    pie->AdjustCircleRect();
    expected = pie->CircleBounds;
    Render();
    EXPECT_EQ(pie->CircleBounds, expected);

    pie->SetCustomXRadius(30);
    Render();
    EXPECT_EQ(pie->RadiusX, 30);
    // A custom X radius of 30 sets the radius and makes the bounds 60 wide.
    EXPECT_EQ(pie->CircleBounds.Right - pie->CircleBounds.Left, 60);
}

TEST_F(CircledSeriesTest, BackgroundOfTheCircle)
{
    auto* pie = Add<TPieSeries>({1});
    chart->SetColor(clSilver);
    chart->GetBackWall()->SetColor(clYellow);
    chart->GetBackWall()->SetTransparent(false);
    // The background falls back in order: an opaque back wall's colour, then the chart colour
    // under a transparent wall, and white while printing; an explicit CircleBackColor wins, and
    // clNone means the circle has no background of its own.
    EXPECT_EQ(pie->CalcCircleBackColor(), clYellow);
    chart->GetBackWall()->SetTransparent(true);
    EXPECT_EQ(pie->CalcCircleBackColor(), clSilver);
    chart->Printing = true;
    EXPECT_EQ(pie->CalcCircleBackColor(), clWhite);
    chart->Printing = false;
    pie->SetCircleBackColor(clGreen);
    EXPECT_EQ(pie->CalcCircleBackColor(), clGreen);
    EXPECT_TRUE(pie->HasBackColor());
    pie->SetCircleBackColor(clNone);
    EXPECT_FALSE(pie->HasBackColor());
}

TEST_F(CircledSeriesTest, PointToRadiusInVerticalAxisUnits)
{
    auto* pie = Add<TPieSeries>({1});
    chart->LeftAxis()->SetMinMax(10, 30);
    pie->CircleBounds = TRect(0, 0, 200, 100);
    pie->AdjustCircleRect();
    pie->CalcRadius();
    // The distance from the centre is mapped onto the left axis from 10 to 30: the centre gives
    // 10, a full radius gives 30, and 25 of the 50-pixel Y radius gives 20.
    EXPECT_DOUBLE_EQ(pie->PointToRadius(100, 50), 10);
    EXPECT_DOUBLE_EQ(pie->PointToRadius(200, 50), 30);
    EXPECT_DOUBLE_EQ(pie->PointToRadius(100, 25), 20);
}

TEST_F(CircledSeriesTest, ThePieShowsItsViewingAnglesWhileActiveAndGivesTheChartsBack)
{
    const std::vector<int> own = ChartOwnOptions();
    auto* pie = Add<TPieSeries>({1, 2});
    // Adding an active pie puts the pie angles on the chart; deactivating it or detaching it
    // brings back the chart's own set.
    EXPECT_EQ(Options(chart->View3DOptions()), PieOptions());
    pie->SetActive(false);
    EXPECT_EQ(Options(chart->View3DOptions()), own);
    pie->SetActive(true);
    EXPECT_EQ(Options(chart->View3DOptions()), PieOptions());
    chart->RemoveSeries(pie);
    pie->SetParentChart(nullptr);
    EXPECT_EQ(Options(chart->View3DOptions()), own);
    // An inactive pie entering the chart leaves its angles alone.
    pie->SetActive(false);
    chart->AddSeries(pie);
    EXPECT_EQ(Options(chart->View3DOptions()), own);
    pie->SetActive(true);
    // Deleting an active pie also gives back the chart's angles.
    delete pie;
    EXPECT_EQ(Options(chart->View3DOptions()), own);
}

TEST_F(CircledSeriesTest, OneCopyOfTheChartsAnglesHowManyPiesComeAndGo)
{
    struct Case {
        const char* Name;
        std::vector<int> LeaveOrder;
    };
    // Both leave orders must end on the chart's own angles, so only one saved copy may be
    // restored, and only when the last active pie goes.
    for (const Case& c : {Case {"first leaves first", {0, 1}}, Case {"second leaves first", {1, 0}}}) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        const std::vector<int> own = ChartOwnOptions();
        TPieSeries* pies[] = {Add<TPieSeries>({1}), Add<TPieSeries>({2})};
        EXPECT_EQ(Options(chart->View3DOptions()), PieOptions());
        delete pies[c.LeaveOrder[0]];
        // One pie is still there: the chart keeps showing pie angles.
        EXPECT_EQ(Options(chart->View3DOptions()), PieOptions());
        pies[c.LeaveOrder[1]]->SetActive(false);
        EXPECT_EQ(Options(chart->View3DOptions()), own);
        delete pies[c.LeaveOrder[1]];
        EXPECT_EQ(Options(chart->View3DOptions()), own);
    }
}

TEST_F(CircledSeriesTest, MovingAPieToAnotherChartGivesTheFirstItsAnglesBack)
{
    const std::vector<int> own = ChartOwnOptions();
    auto* other = new TChart(form.get());
    const std::vector<int> otherOwn = Options(other->View3DOptions());
    auto* pie = Add<TPieSeries>({1});
    // Moving the pie restores the first chart's angles and puts pie angles on the other; detaching
    // it restores the other chart's own.
    pie->SetParentChart(other);
    EXPECT_EQ(Options(chart->View3DOptions()), own);
    EXPECT_NE(Options(other->View3DOptions()), otherOwn);
    pie->SetParentChart(nullptr);
    EXPECT_EQ(Options(other->View3DOptions()), otherOwn);
}

} // namespace
