/*
 * Exercises the shape series, which draws one figure whose two corners are the series' two points.
 * A fixture builds a shape from (20, 20) to (80, 80) on axes of 0..100. The tests then either
 * render it and sample pixels through the axis and 3-D mappings, or read its rectangles, hit
 * tests, gallery entries and copied settings. Three readings of the corners are covered: both
 * corners as axis values, an axis-value corner with a size in pixels, and plain pixels.
 */
#include "BarPieFixture.h"

namespace {

// Grids are off, so the pixel samples and counts see only the shape.
class ShapeSeriesTest : public BarPieTest {
protected:
    void SetUp() override
    {
        BarPieTest::SetUp();
        NoGrids();
    }
    // A shape from (20, 20) to (80, 80) on axes of 0..100.
    TChartShape* AddShape(TChartShapeStyle Style, TColor Color = clRed)
    {
        auto* shape = new TChartShape(form.get());
        chart->AddSeries(shape);
        shape->SetStyle(Style);
        shape->SetSeriesColor(Color);
        shape->SetX0(20);
        shape->SetY0(20);
        shape->SetX1(80);
        shape->SetY1(80);
        // Scales are fixed last, so value 50 maps to the plot's centre in every test.
        Scales(0, 100, 0, 100);
        return shape;
    }
};

TEST_F(ShapeSeriesTest, NewShapeDefaults)
{
    // A shape built without an owner already holds its two points, with X0 at 0 and Y1 at 100, and
    // shows a white brush.
    TChartShape shape(nullptr);
    EXPECT_EQ(shape.Count(), 2);
    EXPECT_EQ(shape.X0(), 0);
    EXPECT_EQ(shape.Y1(), 100);
    EXPECT_EQ(shape.Style(), chasCircle);
    EXPECT_EQ(shape.XYStyle(), xysAxis);
    EXPECT_EQ(shape.Alignment(), taCenter);
    EXPECT_EQ(shape.VertAlign(), vaCenter);
    EXPECT_EQ(shape.Brush()->Color(), clWhite);
    EXPECT_EQ(shape.SeriesColor(), clWhite);
    EXPECT_FALSE(shape.CalcVisibleRange);
    EXPECT_FALSE(shape.ManualData);
    EXPECT_EQ(shape.GetEditorClass(), "TChartShapeEditor");
    // Each of these names must be found as a property of the class.
    for (const char* name :
        {"X0", "Y1", "Style", "XYStyle", "Text", "Font", "Gradient", "RoundRectangle", "Transparent"})
        EXPECT_NE(TChartShape::StaticClass()->FindProperty(name), nullptr) << name;
    shape.SetSeriesColor(clBlue);
    // Setting the series colour sets the brush colour with it.
    EXPECT_EQ(shape.Brush()->Color(), clBlue);
    // Setting a corner marks the points as entered by hand.
    shape.SetX0(5);
    EXPECT_EQ(shape.X0(), 5);
    EXPECT_TRUE(shape.ManualData);
}

TEST_F(ShapeSeriesTest, EveryStyleDrawsItsShapeIn2DAnd3D)
{
    // 'F' filled in the series colour at the centre, 'L' a pen line through the given point.
    struct Case {
        TChartShapeStyle Style;
        char Centre;
        TPoint LinePoint; // value pair on a line of the shape, for line styles
    };
    const Case cases[] = {
        {chasRectangle, 'F', {}},
        {chasCircle, 'F', {}},
        {chasVertLine, 'L', TPoint(50, 30)},
        {chasHorizLine, 'L', TPoint(30, 50)},
        {chasTriangle, 'F', {}},
        {chasInvertTriangle, 'F', {}},
        {chasLine, 'L', TPoint(40, 40)},
        {chasDiamond, 'F', {}},
        {chasCube, 'F', {}},
        {chasCross, 'L', TPoint(50, 70)},
        {chasDiagCross, 'L', TPoint(30, 70)},
        {chasStar, 'L', TPoint(30, 30)},
        {chasPyramid, 'F', {}},
        {chasInvertPyramid, 'F', {}},
    };
    // The sheet collects each rendered picture and is saved once, after the loop.
    TPictureSheet sheet(4);
    for (const Case& c : cases) {
        for (const bool solid : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "style " << c.Style << (solid ? " 3-D" : " 2-D"));
            // Each pass starts from an empty chart, so shapes drawn earlier cannot colour the
            // samples.
            chart->FreeAllSeries();
            if (solid)
                View3DOrthogonal();
            else
                chart->SetView3D(false);
            TChartShape* shape = AddShape(c.Style);
            NewPicture();
            Render();
            sheet.Add(bitmap);
            TCanvas3D* canvas = chart->Canvas;
            // The cube and pyramids are sampled on their front face at StartZ and the other styles
            // at MiddleZ; in 2-D the depth is 0.
            const int z = c.Style == chasCube || c.Style == chasPyramid || c.Style == chasInvertPyramid
                ? shape->StartZ
                : shape->MiddleZ;
            const auto at = [&](double x, double y) {
                return canvas->Calculate3DPosition(
                    shape->CalcXPosValue(x), shape->CalcYPosValue(y), solid ? z : 0);
            };
            if (c.Centre == 'F') {
                // Low in the middle: inside every filled shape, pyramids included.
                const double y = c.Style == chasInvertTriangle || c.Style == chasInvertPyramid ? 65 : 35;
                EXPECT_EQ(Px(at(50, y)), clRed);
                // Left of the shape.
                EXPECT_EQ(Px(at(10, 50)), clWhite);
            } else {
                // Within a pixel of the line (the diagonals run to the corner one pixel beyond).
                const TPoint p = at(c.LinePoint.X, c.LinePoint.Y);
                // LinePoint lies on the shape's line: 50 for the centre lines, (40, 40) on the
                // 20..80 diagonal, and (30, 70) on the other diagonal, where x + y = 100. The 3 by
                // 3 box around it must hold black, and line styles draw no red anywhere.
                EXPECT_GT(CountColor(TRect(p.X - 1, p.Y - 1, p.X + 2, p.Y + 2), clBlack), 0);
                EXPECT_EQ(CountColor(TRect(0, 0, bitmap.Width(), bitmap.Height()), clRed), 0);
            }
            // A corner of the box that only the box shapes fill (a lower one for the shapes that
            // stand on their tip).
            const bool boxy = c.Style == chasRectangle || c.Style == chasCube;
            const bool onTip = c.Style == chasInvertTriangle || c.Style == chasInvertPyramid;
            if (c.Centre == 'F') {
                // (22, 78) sits just inside the top-left corner and (22, 22) inside the
                // bottom-left one; only the rectangle and the cube fill them.
                EXPECT_EQ(Px(at(22, onTip ? 22 : 78)) == clRed, boxy);
            }
        }
    }
    sheet.Save("ShapeStyles");
}

TEST_F(ShapeSeriesTest, GradientFillsRectangleAndCircle)
{
    TChartShape* shape = AddShape(chasCircle);
    shape->Gradient()->SetVisible(true);
    shape->Gradient()->SetStartColor(clYellow);
    shape->Gradient()->SetEndColor(clBlue);
    Render();
    // The adjusted rectangle is the circle's bounding box in pixels.
    const TRect r = shape->GetAdjustedRectangle();
    // Inside the circle gradient colours, outside it (in the box's corner) the background.
    EXPECT_NE(Px(TPoint((r.Left + r.Right) / 2, r.Top + 3)), clRed);
    EXPECT_NE(Px(TPoint((r.Left + r.Right) / 2, r.Top + 3)), clWhite);
    EXPECT_EQ(Px(TPoint(r.Left + 2, r.Top + 2)), clWhite);
    // Transparent drops the fill, so the same top-centre area then shows the white background.
    shape->SetTransparent(true);
    Render();
    EXPECT_EQ(Px(TPoint((r.Left + r.Right) / 2, r.Top + 5)), clWhite);
}

TEST_F(ShapeSeriesTest, OnlyExactlyTwoPointsMakeAShape)
{
    // With one point (the second deleted) or three (one added), nothing red is drawn.
    for (int points : {1, 3}) {
        chart->FreeAllSeries();
        TChartShape* shape = AddShape(chasRectangle);
        if (points == 1)
            shape->Delete(1);
        else
            shape->AddXY(90, 90);
        NewPicture();
        Render();
        EXPECT_EQ(CountColor(TRect(0, 0, bitmap.Width(), bitmap.Height()), clRed), 0) << points;
    }

    // Without two points the corners read 0, writing them changes nothing and no click hits.
    chart->FreeAllSeries();
    TChartShape* shape = AddShape(chasRectangle);
    shape->Delete(1);
    Render();
    EXPECT_EQ(shape->X0(), 0);
    EXPECT_EQ(shape->Y1(), 0);
    // With one point this setter changes nothing: the count stays at 1 and X1 still reads 0.
    shape->SetX1(40);
    EXPECT_EQ(shape->Count(), 1);
    EXPECT_EQ(shape->X1(), 0);
    EXPECT_EQ(shape->GetShapeRectangle(), TRect());
    EXPECT_EQ(shape->Clicked(chart->ChartRectCenterX, chart->ChartRectCenterY), -1);
    shape->Clear();
    EXPECT_EQ(shape->Clicked(0, 0), -1);
    EXPECT_EQ(shape->X0(), 0);
}

TEST_F(ShapeSeriesTest, ThreeReadingsOfTheCorners)
{
    TChartShape* shape = AddShape(chasRectangle);
    Render();
    TChartAxis* h = chart->BottomAxis();
    TChartAxis* v = chart->LeftAxis();
    // In xysAxis both corners are axis values. Top comes from Y0 = 20 and bottom from Y1 = 80, so
    // this rectangle is not put in order.
    EXPECT_EQ(shape->GetShapeRectangle(),
        TRect(h->CalcXPosValue(20), v->CalcYPosValue(20), h->CalcXPosValue(80), v->CalcYPosValue(80)));

    // An axis-value corner and a size in pixels.
    shape->SetXYStyle(xysAxisOrigin);
    // Under xysAxisOrigin, X1 and Y1 become a width of 50 and a height of 20 pixels, added to the
    // (20, 20) corner.
    shape->SetX1(50);
    shape->SetY1(20);
    Render();
    const TRect origin = shape->GetShapeRectangle();
    EXPECT_EQ(origin,
        TRect(h->CalcXPosValue(20), v->CalcYPosValue(20), h->CalcXPosValue(20) + 50,
            v->CalcYPosValue(20) + 20));
    // From one pixel in to the far edges, 49 by 19 = 931 pixels must read red.
    EXPECT_EQ(
        CountColor(TRect(origin.Left + 1, origin.Top + 1, origin.Right, origin.Bottom), clRed), 49 * 19);

    // Pixels, truncated.
    shape->SetShapeRectangle(TRect(30, 40, 130, 90));
    // Setting a pixel rectangle switches the corners to the pixel reading.
    EXPECT_EQ(shape->XYStyle(), xysPixels);
    shape->SetX1(130.9);
    // 130.9 is truncated to 130.
    EXPECT_EQ(shape->GetShapeRectangle(), TRect(30, 40, 130, 90));
    EXPECT_FALSE(shape->UseAxis());

    // One pixel at least, corners in order.
    shape->SetShapeRectangle(TRect(60, 90, 60, 40));
    // Equal lefts grow to a width of 1 pixel and the tops swap, so 90 and 40 become 40..90. The
    // next case swaps the lefts 70 and 20 and grows the 50..50 height to 51.
    EXPECT_EQ(shape->GetAdjustedRectangle(), TRect(60, 40, 61, 90));
    shape->SetShapeRectangle(TRect(70, 50, 20, 50));
    EXPECT_EQ(shape->GetAdjustedRectangle(), TRect(20, 50, 70, 51));
}

TEST_F(ShapeSeriesTest, DegenerateShapeStillDrawsAOnePixelLine)
{
    TChartShape* shape = AddShape(chasRectangle);
    // X1 = 20 equals X0, so the box has no width. The adjusted rectangle widens it to 1 pixel, and
    // that column reads black.
    shape->SetX1(20);
    Render();
    const TRect r = shape->GetAdjustedRectangle();
    EXPECT_EQ(r.Right - r.Left, 1);
    EXPECT_EQ(Px(TPoint(r.Left, (r.Top + r.Bottom) / 2)), clBlack);
}

TEST_F(ShapeSeriesTest, PixelShapesStayFlatIn3DAndHideTheAxes)
{
    View3DOrthogonal();
    // A cube placed in pixels: both axes are expected hidden and no 3-D depth drawn.
    auto* shape = new TChartShape(form.get());
    chart->AddSeries(shape);
    shape->SetStyle(chasCube);
    shape->SetSeriesColor(clRed);
    shape->SetShapeRectangle(TRect(100, 100, 200, 180));
    Render();
    EXPECT_FALSE(chart->LeftAxis()->IsVisible);
    EXPECT_FALSE(chart->BottomAxis()->IsVisible);
    // (150, 140) is the middle of the 100..200 by 100..180 box.
    EXPECT_EQ(Px(TPoint(150, 140)), clRed);
    // Flat: no darkened side beyond the right edge.
    EXPECT_EQ(Px(TPoint(203, 140)), clWhite);
}

TEST_F(ShapeSeriesTest, ShapeOutsideThePlotIsNotDrawnAndOneOverlappingIsDrawnWhole)
{
    TChartShape* shape = AddShape(chasRectangle);
    // X 120..180 lies wholly beyond the axis maximum of 100.
    shape->SetX0(120);
    shape->SetX1(180);
    Render();
    EXPECT_EQ(CountColor(TRect(0, 0, bitmap.Width(), bitmap.Height()), clRed), 0);
    shape->SetXYStyle(xysPixels);
    // This box spans from 20 pixels inside to 10 beyond the plot's right edge. With point clipping
    // off, a pixel 5 past the edge reads red.
    shape->SetShapeRectangle(TRect(chart->ChartRect.Right - 20, 100, chart->ChartRect.Right + 10, 150));
    chart->SetClipPoints(false);
    Render();
    EXPECT_EQ(Px(TPoint(chart->ChartRect.Right + 5, 125)), clRed);
}

TEST_F(ShapeSeriesTest, TextIsAlignedInsideAndSwitchedOffTheFillColour)
{
    struct Case {
        TAlignment Align;
        TRirVertAlign VAlign;
        bool LeftHalf;
        bool TopHalf;
    };
    const Case cases[] = {
        {taLeftJustify, vaTop, true, true},
        {taRightJustify, vaBottom, false, false},
        {taCenter, vaTop, true, true},
    };
    for (const Case& c : cases) {
        chart->FreeAllSeries();
        // Black text on a black fill shows white. Each half of the box is judged by its white
        // pixels, and more than 20 white pixels in all shows that text was drawn.
        TChartShape* shape = AddShape(chasRectangle, clBlack);
        shape->Font()->SetColor(clBlack);
        shape->Font()->SetSize(14);
        shape->Text()->Add("WWW");
        shape->SetAlignment(c.Align);
        shape->SetVertAlign(c.VAlign);
        NewPicture();
        Render();
        const TRect r = shape->GetAdjustedRectangle();
        const int mx = (r.Left + r.Right) / 2;
        const int my = (r.Top + r.Bottom) / 2;
        // Black text on a black fill turns white.
        const int left = CountColor(TRect(r.Left + 1, r.Top + 1, mx, r.Bottom - 1), clWhite);
        const int right = CountColor(TRect(mx, r.Top + 1, r.Right - 1, r.Bottom - 1), clWhite);
        const int top = CountColor(TRect(r.Left + 1, r.Top + 1, r.Right - 1, my), clWhite);
        const int bottom = CountColor(TRect(r.Left + 1, my, r.Right - 1, r.Bottom - 1), clWhite);
        EXPECT_GT(left + right, 20) << c.Align;
        // Centred text splits evenly between left and right, so only top and bottom are compared
        // for it.
        if (c.Align != taCenter) {
            EXPECT_EQ(left > right, c.LeftHalf) << c.Align;
        }
        EXPECT_EQ(top > bottom, c.TopHalf) << c.VAlign;
    }
}

TEST_F(ShapeSeriesTest, ClicksFollowTheShape)
{
    TChartShape* shape = AddShape(chasCircle);
    Render();
    // Points are taken from the circle's box and reused as only the style changes, since every
    // style keeps the same corners.
    const TRect r = shape->GetAdjustedRectangle();
    const int mx = (r.Left + r.Right) / 2;
    const int my = (r.Top + r.Bottom) / 2;
    struct Case {
        TChartShapeStyle Style;
        TPoint P;
        int Hit;
    };
    // Clicked gives 0 on a hit and -1 on a miss. The triangle stands on its base and the inverted
    // pyramid on its tip. The line runs from bottom-left to top-right, and a point 8 pixels off
    // the vertical line misses.
    const Case cases[] = {
        {chasCircle, TPoint(mx, my), 0},
        {chasCircle, TPoint(r.Left + 2, r.Top + 2), -1},
        {chasRectangle, TPoint(r.Left + 2, r.Top + 2), 0},
        {chasRectangle, TPoint(r.Left - 2, my), -1},
        {chasTriangle, TPoint(r.Left + 2, r.Top + 2), -1},
        {chasTriangle, TPoint(mx, r.Bottom - 2), 0},
        {chasInvertPyramid, TPoint(mx, r.Top + 2), 0},
        {chasInvertPyramid, TPoint(r.Left + 2, r.Bottom - 2), -1},
        {chasDiamond, TPoint(r.Left + 2, r.Top + 2), -1},
        {chasDiamond, TPoint(mx, my), 0},
        {chasVertLine, TPoint(mx, my + 10), 0},
        {chasVertLine, TPoint(mx + 8, my), -1},
        {chasHorizLine, TPoint(mx + 10, my), 0},
        {chasLine, TPoint(r.Left, r.Bottom), 0},
        {chasLine, TPoint(r.Left, r.Top), -1},
        {chasStar, TPoint(r.Left + 2, r.Top + 2), 0},
    };
    for (const Case& c : cases) {
        shape->SetStyle(c.Style);
        EXPECT_EQ(shape->Clicked(c.P.X, c.P.Y), c.Hit) << c.Style << " at " << c.P.X << "," << c.P.Y;
    }
}

TEST_F(ShapeSeriesTest, GallerySubStylesAndSamples)
{
    TChartShape* shape = AddShape(chasCircle);
    std::vector<AnsiString> names;
    // The gallery lists 15 entries. Entries 1 to 13 pick the styles in the order below, and entry
    // 14, Hollow, toggles Transparent on each call.
    shape->CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name); });
    const std::vector<AnsiString> expected {"Normal", "Rectangle", "Vert.Line", "Horiz.Line", "Ellipse",
        "Down Tri.", "Line", "Diamond", "Cube", "Cross", "Diag.Cross", "Star", "Pyramid", "Inv. Pyramid",
        "Hollow"};
    EXPECT_EQ(names, expected);
    const TChartShapeStyle styles[]
        = {chasRectangle, chasVertLine, chasHorizLine, chasCircle, chasInvertTriangle, chasLine, chasDiamond,
            chasCube, chasCross, chasDiagCross, chasStar, chasPyramid, chasInvertPyramid};
    for (int i = 1; i <= 13; ++i) {
        shape->SetSubGallery(shape, i);
        EXPECT_EQ(shape->Style(), styles[i - 1]) << i;
    }
    shape->SetSubGallery(shape, 14);
    EXPECT_TRUE(shape->Transparent());
    shape->SetSubGallery(shape, 14);
    EXPECT_FALSE(shape->Transparent());

    // Sample values keep the shape at two points.
    shape->FillSampleValues();
    EXPECT_EQ(shape->Count(), 2);

    TChartShape* second = AddShape(chasRectangle);
    // Prepared for the gallery, the two shapes get different styles and texts, and the second one
    // also a blue brush and a size 12 font.
    shape->PrepareForGallery(true);
    second->PrepareForGallery(true);
    EXPECT_EQ(shape->Style(), chasTriangle);
    EXPECT_EQ(shape->Text()->Get(0), "123");
    EXPECT_EQ(second->Style(), chasCircle);
    EXPECT_EQ(second->Text()->Get(0), "abc");
    EXPECT_EQ(second->Brush()->Color(), clBlue);
    EXPECT_EQ(second->Font()->Size(), 12);
    // A shape can take another shape as its data source, but not itself.
    EXPECT_TRUE(second->IsValidSourceOf(shape));
    EXPECT_FALSE(second->IsValidSourceOf(second));
}

TEST_F(ShapeSeriesTest, AssignCopiesTheShapeSettings)
{
    // Both shapes are built without an owner. Assign must carry over the style, the reading of the
    // corners, the rounding, the vertical alignment and the text lines.
    TChartShape source(nullptr);
    source.SetStyle(chasDiamond);
    source.SetXYStyle(xysPixels);
    source.SetRoundRectangle(true);
    source.SetVertAlign(vaBottom);
    source.Text()->Add("a");
    source.Text()->Add("b");
    TChartShape copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.Style(), chasDiamond);
    EXPECT_EQ(copy.XYStyle(), xysPixels);
    EXPECT_TRUE(copy.RoundRectangle());
    EXPECT_EQ(copy.VertAlign(), vaBottom);
    EXPECT_EQ(copy.Text()->Count(), 2);
}

} // namespace
