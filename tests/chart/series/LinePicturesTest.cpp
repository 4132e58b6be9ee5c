#include "LineSeriesFixture.h"

#include <algorithm>
#include <functional>

namespace {

// Every type of the family drawn by a chart in its variants; pixels checked at places the values
// fix. Vertical series run through X 0, 2, 4, 6, 8 at Y 30, 60, 40, 70, 50; horizontal ones the
// other way round. Scales 0..8 and 0..100 (swapped for the horizontal ones).
class LinePicturesTest : public LineFamilyTest {
protected:
    template <class S> S* Vertical(TColor Color)
    {
        Scales(0, 8, 0, 100);
        return Add<S>({0, 2, 4, 6, 8}, {30, 60, 40, 70, 50}, Color);
    }
    template <class S> S* Horizontal(TColor Color)
    {
        chart->BottomAxis()->SetMinMax(0, 100);
        chart->LeftAxis()->SetMinMax(0, 8);
        return Add<S>({30, 60, 40, 70, 50}, {0, 2, 4, 6, 8}, Color);
    }
    // The screen pixel of a value pair at the series' front depth (its middle depth for lines).
    TPoint Screen(TChartSeries* S, double X, double Y, bool Middle = false)
    {
        const TPoint p = At(S, X, Y);
        if (!chart->View3D())
            return p;
        return chart->Canvas->Calculate3DPosition(p.X, p.Y, Middle ? S->MiddleZ : S->StartZ);
    }
    bool Is(TChartSeries* S, double X, double Y, TColor Color, bool Middle = false)
    {
        return Px(Screen(S, X, Y, Middle)) == Color;
    }
};

TEST_F(LinePicturesTest, Lines)
{
    struct Case {
        const char* name;
        bool view3D;
        std::function<void(TCustomSeries*)> setup;
        // (x, y) on the line, and a place where a straight line would be but this variant is not.
        double onX, onY, offX, offY;
    };
    const Case cases[] = {
        {"line", false, [](TCustomSeries*) {}, 3, 50, 3, 60},
        {"line stairs", false, [](TCustomSeries* s) { s->SetStairs(true); }, 3, 60, 3, 50},
        {"line inverted stairs", false,
            [](TCustomSeries* s) {
                s->SetStairs(true);
                s->SetInvertedStairs(true);
            },
            3, 40, 3, 50},
        {"line 3D", true, [](TCustomSeries*) {}, 3, 50, 3, 30},
        {"line 3D stairs", true, [](TCustomSeries* s) { s->SetStairs(true); }, 3, 60, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        chart->SetView3D(c.view3D);
        auto* line = Vertical<TLineSeries>(clRed);
        c.setup(line);
        RenderAs(c.name);
        EXPECT_TRUE(Is(line, c.onX, c.onY, clRed, true));
        EXPECT_FALSE(Is(line, c.offX, c.offY, clRed, true));
    }
}

TEST_F(LinePicturesTest, LinesWithMarkersAndHorizontalLines)
{
    auto* line = Vertical<TLineSeries>(clRed);
    line->Pointer()->SetVisible(true);
    line->Pointer()->Pen()->SetVisible(false);
    RenderAs("line points");
    // A marker's centre and its corner, beside the segments.
    EXPECT_EQ(Px(At(line, 4, 40)), clRed);
    EXPECT_EQ(Px(At(line, 4, 40), 3, 3), clRed);
    EXPECT_NE(Px(At(line, 4, 40), -6, 6), clRed);

    chart->FreeAllSeries();
    auto* horiz = Horizontal<THorizLineSeries>(clBlue);
    RenderAs("horizontal line");
    EXPECT_EQ(Px(At(horiz, 50, 3)), clBlue);
    EXPECT_NE(Px(At(horiz, 60, 3)), clBlue);
    horiz->SetStairs(true);
    RenderAs("horizontal line stairs");
    // Steps go along the value axis first: from (60, 2) to (40, 2), then up to (40, 4).
    EXPECT_EQ(Px(At(horiz, 50, 2)), clBlue);
    EXPECT_EQ(Px(At(horiz, 40, 3)), clBlue);
    EXPECT_NE(Px(At(horiz, 50, 3)), clBlue);
}

TEST_F(LinePicturesTest, StackedLinesAndA3DHorizontalLine)
{
    auto* lower = Vertical<TLineSeries>(clRed);
    auto* upper = Add<TLineSeries>({0, 2, 4, 6, 8}, {10, 10, 10, 10, 10}, clBlue);
    upper->SetStacked(cssStack);
    RenderAs("line stacked");
    // The upper line runs 10 above the lower one.
    EXPECT_EQ(Px(At(lower, 3, 50)), clRed);
    EXPECT_EQ(Px(At(upper, 3, 60)), clBlue);
    EXPECT_EQ(Px(At(upper, 5, 65)), clBlue);
    EXPECT_NE(Px(At(upper, 3, 10)), clBlue);

    chart->FreeAllSeries();
    chart->SetView3D(true);
    auto* horiz = Horizontal<THorizLineSeries>(clBlue);
    RenderAs("horizontal line 3D");
    EXPECT_TRUE(Is(horiz, 50, 3, clBlue, true));
    EXPECT_FALSE(Is(horiz, 60, 3, clBlue, true));
}

TEST_F(LinePicturesTest, Points)
{
    for (bool view3D : {false, true}) {
        SCOPED_TRACE(view3D);
        chart->FreeAllSeries();
        chart->SetView3D(view3D);
        auto* points = Vertical<TPointSeries>(clBlue);
        points->Pointer()->Pen()->SetVisible(false);
        RenderAs(view3D ? "points 3D" : "points");
        EXPECT_TRUE(Is(points, 4, 40, clBlue));
        EXPECT_FALSE(Is(points, 3, 50, clBlue));
    }
    // Marker shapes: a circle misses its box's corner, a triangle its upper corners.
    chart->SetView3D(false);
    auto* points = dynamic_cast<TPointSeries*>(chart->GetSeries(0));
    points->Pointer()->SetSize(8);
    points->Pointer()->SetStyle(psCircle);
    RenderAs("points circle");
    EXPECT_EQ(Px(At(points, 4, 40)), clBlue);
    EXPECT_NE(Px(At(points, 4, 40), 7, 7), clBlue);
    points->Pointer()->SetStyle(psTriangle);
    RenderAs("points triangle");
    EXPECT_EQ(Px(At(points, 4, 40), 6, 6), clBlue);
    EXPECT_NE(Px(At(points, 4, 40), 6, -6), clBlue);
}

TEST_F(LinePicturesTest, Areas)
{
    struct Case {
        const char* name;
        bool view3D;
        std::function<void(TAreaSeries*)> setup;
        // Inside a piece, and a place a plain area would fill that this variant leaves empty.
        double inX, inY, outX, outY;
    };
    const Case cases[] = {
        {"area", false, [](TAreaSeries*) {}, 3, 40, 3, 60},
        {"area stairs", false, [](TAreaSeries* s) { s->SetStairs(true); }, 3, 55, 5, 50},
        {"area origin", false,
            [](TAreaSeries* s) {
                s->SetUseYOrigin(true);
                s->SetYOrigin(20);
            },
            3, 25, 3, 15},
        {"area 3D", true, [](TAreaSeries*) {}, 3, 20, 3, 60},
        {"area 3D stairs", true, [](TAreaSeries* s) { s->SetStairs(true); }, 3, 55, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        chart->SetView3D(c.view3D);
        auto* area = Vertical<TAreaSeries>(clGreen);
        area->AreaLinesPen()->SetVisible(false);
        c.setup(area);
        RenderAs(c.name);
        EXPECT_TRUE(Is(area, c.inX, c.inY, clGreen));
        EXPECT_FALSE(Is(area, c.outX, c.outY, clGreen));
    }
}

TEST_F(LinePicturesTest, AreasStackedWithGradientAndHorizontal)
{
    auto* lower = Vertical<TAreaSeries>(clGreen);
    auto* upper = Add<TAreaSeries>({0, 2, 4, 6, 8}, {20, 20, 20, 20, 20}, clBlue);
    lower->SetMultiArea(maStacked);
    lower->AreaLinesPen()->SetVisible(false);
    upper->AreaLinesPen()->SetVisible(false);
    chart->LeftAxis()->SetMinMax(0, 100);
    RenderAs("area stacked");
    // The upper band lies 20 above the lower series all along.
    EXPECT_EQ(Px(At(upper, 4, 50)), clBlue);
    EXPECT_EQ(Px(At(upper, 4, 35)), clGreen);
    EXPECT_NE(Px(At(upper, 4, 65)), clBlue);
    EXPECT_EQ(Px(At(upper, 6, 85)), clBlue);

    upper->Gradient()->SetVisible(true);
    upper->Gradient()->SetStartColor(clWhite);
    upper->Gradient()->SetEndColor(clBlue);
    RenderAs("area stacked gradient");
    const TColor shade = Px(At(upper, 4, 50));
    EXPECT_NE(shade, clBlue);
    EXPECT_NE(shade, clGreen);
    EXPECT_GT(GetBValue(shade), GetRValue(shade));
    // Stacked pieces are filled up to their tops, above the series' own values.
    EXPECT_NE(Px(At(upper, 6, 87)), Px(At(upper, 6, 95)));
    EXPECT_NE(Px(At(upper, 6, 87)), clGreen);

    chart->FreeAllSeries();
    auto* horiz = Horizontal<THorizAreaSeries>(clNavy);
    horiz->AreaLinesPen()->SetVisible(false);
    RenderAs("horizontal area");
    // Filled from the left axis to the values.
    EXPECT_EQ(Px(At(horiz, 20, 1)), clNavy);
    EXPECT_NE(Px(At(horiz, 60, 1)), clNavy);
    horiz->SetStairs(true);
    chart->SetView3D(true);
    RenderAs("horizontal area 3D stairs");
    EXPECT_TRUE(Is(horiz, 20, 1, clNavy));
}

TEST_F(LinePicturesTest, AreaFillColourAndTransparency)
{
    auto* area = Vertical<TAreaSeries>(clGreen);
    area->AreaLinesPen()->SetVisible(false);
    area->SetAreaColor(clMaroon);
    RenderAs("area colour");
    EXPECT_EQ(Px(At(area, 3, 20)), clMaroon);
    // Each point in its own colour: the pieces take the colours of the points they lead to.
    area->SetColorEachPoint(true);
    area->SetValueColor(2, clYellow);
    RenderAs("area colours");
    EXPECT_EQ(Px(At(area, 3, 20)), clYellow);
    area->SetColorEachPoint(false);
    area->SetValueColor(2, clDefault);
    area->SetAreaColor(clDefault);

    const TColor behind = Px(At(area, 3.5, 92.5));
    area->SetTransparency(50);
    RenderAs("area transparent");
    // Half see-through: between the fill and what lies behind, in every component.
    const TColor mixed = Px(At(area, 3.5, 22.5));
    const auto between
        = [](int a, int b, int v) { return v >= std::min(a, b) && v <= std::max(a, b) && a != b ? 1 : 0; };
    EXPECT_NE(mixed, clGreen);
    EXPECT_NE(mixed, behind);
    EXPECT_EQ(between(GetGValue(clGreen), GetGValue(behind), GetGValue(mixed))
            + between(GetRValue(clGreen), GetRValue(behind), GetRValue(mixed)),
        2)
        << std::hex << mixed << " " << behind;
    // Stairs blend their rectangles too.
    area->SetStairs(true);
    RenderAs("area stairs transparent");
    EXPECT_NE(Px(At(area, 3, 20)), clGreen);
    EXPECT_NE(Px(At(area, 3, 20)), behind);
}

TEST_F(LinePicturesTest, HorizontalAreaMarksGoRightOfTheirPoints)
{
    auto* horiz = Horizontal<THorizAreaSeries>(clNavy);
    horiz->Marks()->SetVisible(true);
    horiz->Marks()->GetCallout()->SetLength(8);
    RenderAs("horizontal area marks");
    for (int i = 0; i < horiz->Count(); ++i) {
        const TSeriesMarkPosition* position = horiz->Marks()->Positions().Get(i);
        ASSERT_NE(position, nullptr);
        const TPoint point(horiz->CalcXPos(i), horiz->CalcYPos(i));
        EXPECT_GT(position->BoxTopLeft.X, point.X);
        EXPECT_EQ(position->ArrowTip.Y, point.Y);
        EXPECT_EQ(position->ArrowStart.Y, point.Y);
        // Centred on the point's row.
        EXPECT_NEAR(position->BoxTopLeft.Y + position->BoxHeight / 2, point.Y, 1);
    }
}

} // namespace
