/*
 * Tests the arrow series on the shared line-family fixture: its defaults, how arrow ends widen the
 * value range and axes, how it draws in 2-D and 3-D, and its gallery samples and registration.
 * Each test adds a series, fills it, renders, and then reads back values, axis limits or pixels.
 */
#include "LineSeriesFixture.h"

namespace {

using ArrowSeriesTest = LineFamilyTest;

// Gathers the names the series hands to the CreateSubGallery callback, in the order they arrive,
// so a test can compare them as one list.
std::vector<std::string> SubGallery(TChartSeries& Series)
{
    std::vector<std::string> names;
    Series.CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name.str()); });
    return names;
}

TEST_F(ArrowSeriesTest, NewArrowSeries)
{
    TArrowSeries arrows(nullptr);
    EXPECT_FALSE(arrows.CalcVisibleRange);
    EXPECT_TRUE(arrows.XValues()->GetDateTime());
    EXPECT_EQ(arrows.EndXValues()->GetName(), "EndX");
    EXPECT_TRUE(arrows.EndXValues()->GetDateTime());
    EXPECT_EQ(arrows.EndYValues()->GetName(), "EndY");
    // Compares pointers: the start lists are the same objects as the X and Y lists.
    EXPECT_EQ(arrows.StartXValues(), arrows.XValues());
    EXPECT_EQ(arrows.StartYValues(), arrows.YValues());
    EXPECT_FALSE(arrows.Pointer()->InflateMargins());
    EXPECT_FALSE(arrows.Marks()->Frame()->Visible());
    EXPECT_TRUE(arrows.Marks()->Transparent());
    EXPECT_FALSE(arrows.ColorEachPoint());
    EXPECT_FALSE(arrows.CanDoExtra());
    EXPECT_EQ(arrows.GetEditorClass(), "TArrowSeriesEditor");
    // Arrow width and height are stored as the pointer's horizontal and vertical size.
    arrows.SetArrowWidth(9);
    arrows.SetArrowHeight(11);
    EXPECT_EQ(arrows.Pointer()->HorizSize(), 9);
    EXPECT_EQ(arrows.Pointer()->VertSize(), 11);
    EXPECT_EQ(SubGallery(arrows),
        (std::vector<std::string> {"Normal", "Colors", "Marks", "Hollow", "No Border", "Gradient"}));
    // The marker shapes are not offered, and not applied either.
    arrows.SetSubGallery(&arrows, 9);
    EXPECT_EQ(arrows.Pointer()->HorizSize(), 9);
}

TEST_F(ArrowSeriesTest, ArrowEndsWidenTheAxes)
{
    auto* arrows = Add<TArrowSeries>({}, {});
    // Min and max cover the end values as well as the starts. X starts 1 and 2 with ends 12 and
    // 0.5 give a range of 0.5 to 12. Y starts 5 and 8 with ends -3 and 20 give -3 to 20.
    arrows->AddArrow(1, 5, 12, -3, "a");
    arrows->AddArrow(2, 8, 0.5, 20);
    EXPECT_DOUBLE_EQ(arrows->MaxXValue(), 12);
    EXPECT_DOUBLE_EQ(arrows->MinXValue(), 0.5);
    EXPECT_DOUBLE_EQ(arrows->MaxYValue(), 20);
    EXPECT_DOUBLE_EQ(arrows->MinYValue(), -3);
    Render();
    // The axes need only contain that range, so a margin beyond it still passes.
    EXPECT_GE(chart->BottomAxis()->Maximum(), 12);
    EXPECT_LE(chart->BottomAxis()->Minimum(), 0.5);
    EXPECT_GE(chart->LeftAxis()->Maximum(), 20);
    EXPECT_LE(chart->LeftAxis()->Minimum(), -3);
}

TEST_F(ArrowSeriesTest, OutlinedIn2DFilledIn3D)
{
    Scales(0, 100, 0, 100);
    auto* arrows = Add<TArrowSeries>({}, {});
    arrows->SetSeriesColor(clRed);
    arrows->Pointer()->Brush()->SetColor(clBlue);
    arrows->SetArrowWidth(30);
    arrows->SetArrowHeight(30);
    arrows->AddArrow(10, 50, 90, 50);
    RenderAs("arrow");
    // The shaft probe at X 30 lies between the start at 10 and the tip at 90, well clear of the
    // 30-pixel head.
    const TPoint shaft = At(arrows, 30, 50);
    const TPoint tip = At(arrows, 90, 50);
    // The shaft in the point colour; the head an outline with nothing inside.
    EXPECT_EQ(Px(shaft), clRed);
    EXPECT_EQ(Px(tip, -1, 0), clRed);
    int red = 0;
    int blue = 0;
    // Scans the 30-by-31 box left of the tip that holds the 30-pixel head. The outline must give
    // red pixels there, and the blue brush must leave none.
    for (int x = tip.X - 30; x < tip.X; ++x)
        for (int y = tip.Y - 15; y <= tip.Y + 15; ++y) {
            red += Pixel(x, y) == clRed;
            blue += Pixel(x, y) == clBlue;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(blue, 0);

    chart->SetView3D(true);
    RenderAs("arrow 3D");
    blue = 0;
    // In 3-D the head is filled: a 9-by-9 box 8 pixels back from the tip, at the series' middle
    // depth, must hold more than 10 blue pixels.
    const TPoint head = chart->Canvas->Calculate3DPosition(tip.X - 8, tip.Y, arrows->MiddleZ);
    for (int x = head.X - 4; x <= head.X + 4; ++x)
        for (int y = head.Y - 4; y <= head.Y + 4; ++y)
            blue += Pixel(x, y) == clBlue;
    EXPECT_GT(blue, 10);
}

TEST_F(ArrowSeriesTest, SamplesGalleryAndRegistration)
{
    auto* arrows = Add<TArrowSeries>({}, {});
    arrows->PrepareForGallery(false);
    // The gallery sample gives 3 silver arrows with 12-by-12 heads.
    EXPECT_EQ(arrows->Count(), 3);
    EXPECT_EQ(arrows->ArrowWidth(), 12);
    EXPECT_EQ(arrows->ArrowHeight(), 12);
    EXPECT_EQ(arrows->SeriesColor(), static_cast<TColor>(0xC0C0C0));
    for (int i = 0; i < arrows->Count(); ++i) {
        // Each sample's end is at or above and to the right of its start.
        EXPECT_GE(arrows->EndXValues()->GetValue(i), arrows->XValues()->GetValue(i));
        EXPECT_GE(arrows->EndYValues()->GetValue(i), arrows->YValues()->GetValue(i));
    }
    // Every end of an arrow keeps more than half a head's width inside the axes, so that no head
    // reaches the axis labels.
    Render();
    const TRect plot = chart->ChartRect;
    for (int i = 0; i < arrows->Count(); ++i)
        for (const TPoint end : {TPoint(arrows->CalcXPos(i), arrows->CalcYPos(i)),
                 TPoint(arrows->CalcXPosValue(arrows->EndXValues()->GetValue(i)),
                     arrows->CalcYPosValue(arrows->EndYValues()->GetValue(i)))}) {
            // With a width of 12 the margin is 6, so each end must lie at least 7 pixels inside
            // every edge of ChartRect.
            EXPECT_GT(end.X - plot.Left, arrows->ArrowWidth() / 2) << i;
            EXPECT_GT(plot.Right - end.X, arrows->ArrowWidth() / 2) << i;
            EXPECT_GT(end.Y - plot.Top, arrows->ArrowWidth() / 2) << i;
            EXPECT_GT(plot.Bottom - end.Y, arrows->ArrowWidth() / 2) << i;
        }

    // The series type is registered before the lookup and finalized only after every check on the
    // entry.
    InitializeRirArrow();
    const TRirSeriesType* type = RirSeriesTypes->Find(TArrowSeries::StaticClass());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type->Description, "Arrow");
    EXPECT_EQ(*type->GalleryPage, "Extended");
    EXPECT_EQ(type->NumGallerySeries, 2);
    FinalizeRirArrow();
}

} // namespace
