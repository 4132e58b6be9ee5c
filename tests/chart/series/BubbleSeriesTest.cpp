/*
 * Tests the bubble series: the defaults of a new series and what Assign carries over, how each
 * radius widens the value and depth ranges, how a bubble is drawn as a circle or an ellipse, which
 * clicks hit each pointer shape, the sample values and legend symbol, and the gallery
 * registration. Each test builds its series with the line-family fixture's Add and draws with
 * Render or RenderAs before reading positions and pixels through At and Px.
 */
#include "LineSeriesFixture.h"

namespace {

using BubbleSeriesTest = LineFamilyTest;

TEST_F(BubbleSeriesTest, NewBubbleSeries)
{
    TBubbleSeries bubbles(nullptr);
    EXPECT_EQ(bubbles.RadiusValues()->GetName(), "Radius");
    // The radius list sits at index 2 of the series' value lists.
    EXPECT_EQ(bubbles.ValueLists().IndexOf(bubbles.RadiusValues()), 2);
    EXPECT_TRUE(bubbles.Squared());
    EXPECT_TRUE(bubbles.ColorEachPoint());
    EXPECT_TRUE(bubbles.Pointer()->Visible());
    EXPECT_EQ(bubbles.Pointer()->Style(), psCircle);
    EXPECT_FALSE(bubbles.Pointer()->InflateMargins());
    EXPECT_FALSE(bubbles.Pointer()->SizeEditable);
    EXPECT_FALSE(bubbles.Marks()->Frame()->Visible());
    EXPECT_TRUE(bubbles.Marks()->Transparent());
    EXPECT_EQ(bubbles.GetEditorClass(), "TBubbleSeriesEditor");
    EXPECT_EQ(bubbles.NumSampleValues(), 8);
    EXPECT_EQ(bubbles.GetGradient(), bubbles.Pointer()->Gradient());

    TBubbleSeries other(nullptr);
    TPointSeries points(nullptr);
    // A bubble series only accepts another bubble series as its source; a plain point series and
    // the series itself are both refused.
    EXPECT_TRUE(bubbles.IsValidSourceOf(&other));
    EXPECT_FALSE(bubbles.IsValidSourceOf(&points));
    EXPECT_FALSE(bubbles.IsValidSourceOf(&bubbles));

    other.SetSquared(false);
    // Assign copies Squared from the other series and keeps the pointer visible.
    bubbles.Assign(&other);
    EXPECT_FALSE(bubbles.Squared());
    EXPECT_TRUE(bubbles.Pointer()->Visible());
}

TEST_F(BubbleSeriesTest, RadiusWidensTheValueAxis)
{
    auto* bubbles = Add<TBubbleSeries>({}, {});
    bubbles->AddBubble(1, 0, 1);
    bubbles->AddBubble(2, 10, 3, "top", clRed);
    bubbles->AddBubble(3, 5, 1);
    // The radius widens the Y range both ways: 10 + 3 = 13 from the second bubble, 0 - 1 = -1 from
    // the first, while X stays at 3.
    EXPECT_DOUBLE_EQ(bubbles->MaxYValue(), 13);
    EXPECT_DOUBLE_EQ(bubbles->MinYValue(), -1);
    EXPECT_DOUBLE_EQ(bubbles->MaxXValue(), 3);
    EXPECT_EQ(bubbles->GetXLabel(1), "top");
    EXPECT_DOUBLE_EQ(bubbles->RadiusValues()->GetValue(1), 3);
    Render();
    EXPECT_GE(chart->LeftAxis()->Maximum(), 13);
    // Drawn as 3-D spheres the bubbles take depth: the largest radius either way.
    EXPECT_DOUBLE_EQ(bubbles->MaxZValue(), 3);
    EXPECT_DOUBLE_EQ(bubbles->MinZValue(), -3);
    bubbles->Pointer()->SetDraw3D(false);
    // Without 3-D spheres the depth range falls back to the series' own Z order.
    EXPECT_DOUBLE_EQ(bubbles->MaxZValue(), bubbles->GetZOrder());
}

TEST_F(BubbleSeriesTest, BubblesAreCirclesOrEllipsesOfTheirRadius)
{
    Scales(0, 100, 0, 50);
    auto* bubbles = Add<TBubbleSeries>({}, {});
    bubbles->SetColorEachPoint(false);
    bubbles->SetSeriesColor(clBlue);
    bubbles->Pointer()->Pen()->SetVisible(false);
    bubbles->AddBubble(50, 25, 10);
    RenderAs("bubble squared");
    const TPoint centre = At(bubbles, 50, 25);
    // CalcSizeValue turns 10 value units into pixels on each axis; Y spans 50 units and X spans
    // 100.
    const int v = chart->LeftAxis()->CalcSizeValue(10);
    const int h = chart->BottomAxis()->CalcSizeValue(10);
    // The vertical axis is the denser one: 10 is more pixels up than across.
    ASSERT_GT(v, h + 10);
    // Squared: as wide as high, measured on the vertical axis.
    EXPECT_EQ(Px(centre, v - 3, 0), clBlue);
    // The 3-pixel offsets keep each probe clear of the edge pixels on either side of the radius.
    EXPECT_NE(Px(centre, v + 3, 0), clBlue);
    EXPECT_EQ(Px(centre, 0, v - 3), clBlue);
    // A circle leaves the corners of its square.
    EXPECT_NE(Px(centre, v - 3, v - 3), clBlue);

    bubbles->SetSquared(false);
    RenderAs("bubble ellipse");
    // Not squared: each size is the radius on its own axis.
    EXPECT_EQ(Px(centre, h - 3, 0), clBlue);
    EXPECT_NE(Px(centre, h + 3, 0), clBlue);
    EXPECT_EQ(Px(centre, 0, v - 3), clBlue);
    EXPECT_NE(Px(centre, 0, v + 3), clBlue);

    chart->SetView3D(true);
    RenderAs("bubble 3D");
    // In 3-D the centre is projected at the series' StartZ depth before it is sampled.
    EXPECT_EQ(Px(chart->Canvas->Calculate3DPosition(At(bubbles, 50, 25), bubbles->StartZ)), clBlue);
}

TEST_F(BubbleSeriesTest, ClickHitsTheBubblesShapeOnly)
{
    Scales(0, 100, 0, 100);
    auto* bubbles = Add<TBubbleSeries>({}, {});
    bubbles->AddBubble(50, 50, 20);
    Render();
    const TPoint c = At(bubbles, 50, 50);
    const int r = chart->LeftAxis()->CalcSizeValue(20);
    // At d = 0.8 r a diagonal probe lies 0.8 r * sqrt(2), about 1.13 r, from the centre: outside
    // the circle and the diamond, inside the square. For example r = 50 gives d = 40 and a
    // distance of about 56.6.
    const int d = r * 8 / 10;
    struct Case {
        TSeriesPointerStyle style;
        TPoint at;
        bool hit;
    };
    const Case cases[] = {
        {psCircle, TPoint(c.X + r - 2, c.Y), true},
        // Outside the circle but inside its square.
        {psCircle, TPoint(c.X + d, c.Y - d), false},
        {psRectangle, TPoint(c.X + d, c.Y - d), true},
        {psRectangle, TPoint(c.X + r + 2, c.Y), false},
        // Apex at the top: the lower corners are in, the upper ones out.
        {psTriangle, TPoint(c.X + d, c.Y + d), true},
        {psTriangle, TPoint(c.X + d, c.Y - d), false},
        {psDownTriangle, TPoint(c.X + d, c.Y - d), true},
        {psDownTriangle, TPoint(c.X + d, c.Y + d), false},
        {psDiamond, TPoint(c.X, c.Y - r + 2), true},
        {psDiamond, TPoint(c.X + d, c.Y - d), false},
        // Apex on the left: the right corners are in.
        {psLeftTriangle, TPoint(c.X + d, c.Y - d), true},
        {psLeftTriangle, TPoint(c.X - d, c.Y - d), false},
        {psRightTriangle, TPoint(c.X - d, c.Y - d), true},
        {psNothing, TPoint(c.X + 2, c.Y), false},
    };
    for (const Case& k : cases) {
        bubbles->Pointer()->SetStyle(k.style);
        // Clicked must return 0, the index of the only bubble, exactly when the probe is a hit;
        // any other result counts as a miss.
        EXPECT_EQ(bubbles->Clicked(k.at.X, k.at.Y) == 0, k.hit)
            << SeriesPointerStyleNames.NameOf(k.style).c_str() << " at " << k.at.X - c.X << ", "
            << k.at.Y - c.Y;
    }
}

TEST_F(BubbleSeriesTest, SamplesAndGallery)
{
    auto* bubbles = Add<TBubbleSeries>({}, {});
    // A count of 0 leaves the series' own sample count, NumSampleValues (8), in place.
    bubbles->FillSampleValues(0);
    ASSERT_EQ(bubbles->Count(), 8);
    for (int i = 0; i < bubbles->Count(); ++i) {
        EXPECT_GT(bubbles->RadiusValues()->GetValue(i), 0);
        // Sample points carry no colour of their own.
        EXPECT_EQ(bubbles->InternalColor(i), clDefault);
    }
    bubbles->PrepareForGallery(true);
    EXPECT_TRUE(bubbles->Pointer()->Gradient()->Visible());

    // The legend symbol fills its box's smaller side.
    chart->Legend()->SetVisible(true);
    Render();
    bubbles->DrawLegendShape(0, TRect(0, 0, 20, 12));
    // The 20 x 12 box has a smaller side of 12, so the pointer is sized 12 both ways.
    EXPECT_EQ(bubbles->Pointer()->HorizSize(), 12);
    EXPECT_EQ(bubbles->Pointer()->VertSize(), 12);
}

TEST_F(BubbleSeriesTest, RegisteredOnTheStandardPage)
{
    InitializeRirBubble();
    const TRirSeriesType* type = RirSeriesTypes->Find(TBubbleSeries::StaticClass());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type->Description, "Bubble");
    EXPECT_EQ(*type->GalleryPage, "Standard");
    EXPECT_EQ(type->NumGallerySeries, 1);
    EXPECT_EQ(FindClass("TBubbleSeries"), TBubbleSeries::StaticClass());
    const int count = RirSeriesTypes->Count();
    // The calls nest: a second Initialize undone by one Finalize leaves the count as it was, and
    // the type is still found after the matching Finalize.
    InitializeRirBubble();
    FinalizeRirBubble();
    EXPECT_EQ(RirSeriesTypes->Count(), count);
    FinalizeRirBubble();
    EXPECT_NE(RirSeriesTypes->Find(TBubbleSeries::StaticClass()), nullptr);
}

} // namespace
