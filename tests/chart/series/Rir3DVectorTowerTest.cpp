/*
 * Tests of the vector and tower 3D series and of how the 3D series types register. Each fixture
 * builds series on the shared chart from Rir3DTest, renders, and then checks value extents,
 * recorded canvas calls, pixel colours found through Screen and Px, or Clicked hit tests. The
 * registration fixture rebuilds the global series-type registry in SetUp so that it holds only
 * what InitializeRir3D adds, and TearDown undoes those steps in reverse order.
 */
#include "Rir3DFixture.h"

#include "chart/engine/RirProCo.h"

#include <functional>

namespace {

class VectorSeriesTest : public Rir3DTest {
protected:
    // Creates a vector series owned by the form and adds it to the chart, so that axis and render
    // calls reach it.
    TVector3DSeries* Vectors()
    {
        auto* s = new TVector3DSeries(form.get());
        chart->AddSeries(s);
        return s;
    }
};

TEST_F(VectorSeriesTest, ExtentsCoverStartAndEnd)
{
    auto* s = Vectors();
    // The arguments are start X, Y, Z, then end X, Y, Z: the extents below mix both ends, e.g. min
    // X -4 is the first vector's end and min Y -1 is the second vector's start.
    s->AddVector(1, 2, 3, -4, 8, 0.5);
    s->AddVector(2, -1, 7, 5, 1, 6);
    EXPECT_EQ(s->MinXValue(), -4);
    EXPECT_EQ(s->MaxXValue(), 5);
    EXPECT_EQ(s->MinYValue(), -1);
    EXPECT_EQ(s->MaxYValue(), 8);
    EXPECT_EQ(s->MinZValue(), 0.5);
    EXPECT_EQ(s->MaxZValue(), 7);
    EXPECT_EQ(s->EndZValues()->GetValue(1), 6);
    EXPECT_EQ(s->EndXValues()->GetName(), "EndX");
    EXPECT_EQ(s->EndZValues()->GetName(), "EndZ");
    s->Clear();
    s->AddSampleValues(250);
    EXPECT_EQ(s->Count(), 250);
    EXPECT_EQ(s->NumSampleValues(), 250);
    // Sources: only other vector series.
    auto* other = Vectors();
    // The tower series is never added to the chart and is deleted by hand, so it only serves as a
    // source candidate that is not a vector series.
    auto* grid = new TTowerSeries(form.get());
    EXPECT_TRUE(s->IsValidSourceOf(other));
    EXPECT_FALSE(s->IsValidSourceOf(grid));
    delete grid;
}

// A vector drawn flat to the right gets a head whose strokes start ArrowWidth to the left of the tip
// and ArrowHeight above and below it.
TEST_F(VectorSeriesTest, ArrowHeadsAtTheTip)
{
    struct Case {
        const char* name;
        bool startArrow;
        bool endArrow;
        int heads;
    };
    const Case cases[] = {
        {"end head only (default)", false, true, 1},
        {"both heads", true, true, 2},
        {"no heads", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Freeing every series first leaves exactly one vector on the chart, so the counted heads
        // belong to this case alone.
        chart->FreeAllSeries();
        // In 2-D the vector lies flat along the screen X axis, so the head strokes sit at plain
        // pixel offsets from the tip.
        chart->SetView3D(false);
        auto* s = Vectors();
        s->AddVector(0, 0, 0, 10, 0, 0);
        s->SetArrowWidth(6);
        s->SetArrowHeight(3);
        s->StartArrow()->SetVisible(c.startArrow);
        s->EndArrow()->SetVisible(c.endArrow);
        // Fixed axis ranges give the tip and tail the screen positions that CalcPosValue computes
        // below.
        chart->BottomAxis()->SetMinMax(-1, 11);
        chart->LeftAxis()->SetMinMax(-1, 1);
        auto* canvas = Record();
        Render();
        const TPoint tip(s->GetHorizAxis()->CalcPosValue(10), s->GetVertAxis()->CalcPosValue(0));
        const TPoint tail(s->GetHorizAxis()->CalcPosValue(0), s->GetVertAxis()->CalcPosValue(0));
        std::vector<TPoint> moves;
        for (const auto& call : canvas->Of("move"))
            moves.push_back(call.P);
        std::vector<TPoint> lines;
        for (const auto& call : canvas->Of("line"))
            lines.push_back(call.P);
        // The shaft, then per head: a move to the first stroke's start, a line to the point, a line on.
        int heads = 0;
        // Both ends are checked with the same offsets: a head counts when a move lands on its
        // first stroke's start, and the matching line end must then be among the lines.
        for (const TPoint& p : {tip, tail}) {
            const TPoint first(p.X - 6, p.Y - 3);
            const TPoint second(p.X - 6, p.Y + 3);
            if (std::find(moves.begin(), moves.end(), first) == moves.end())
                continue;
            ++heads;
            EXPECT_NE(std::find(lines.begin(), lines.end(), second), lines.end());
        }
        EXPECT_EQ(heads, c.heads);
    }
}

TEST_F(VectorSeriesTest, PictureIn3D)
{
    View3D(true);
    auto* s = Vectors();
    // With the colour range off, the series colour red is what gets drawn; the 3-pixel pen makes
    // the sampled pixels land on the line.
    s->SetUseColorRange(false);
    s->SetSeriesColor(clRed);
    s->Pen()->SetWidth(3);
    s->AddVector(1, 1, 1, 9, 9, 1);
    s->AddVector(1, 9, 5, 9, 1, 5);
    chart->BottomAxis()->SetMinMax(0, 10);
    chart->LeftAxis()->SetMinMax(0, 10);
    RenderAs("vector 3D");
    // (5, 5, 1) is the midpoint of the first vector and (3, 7, 5) lies on the second, from (1, 9)
    // to (9, 1); (3, 5, 1) lies on neither.
    EXPECT_EQ(Px(Screen(s, 5, 5, 1)), clRed);
    EXPECT_EQ(Px(Screen(s, 3, 7, 5)), clRed);
    EXPECT_EQ(Px(Screen(s, 3, 5, 1)), clWhite);
}

// ---------------------------------------------------------------------------------------------------
// Towers

class TowerSeriesTest : public Rir3DTest {
protected:
    // Towers of one flat colour and no outline, so every covered pixel reads exactly red.
    TTowerSeries* Towers(int nx, int nz, const std::function<double(int, int)>& F)
    {
        auto* s = Grid<TTowerSeries>(nx, nz, F);
        s->SetUseColorRange(false);
        s->SetSeriesColor(clRed);
        s->Pen()->SetVisible(false);
        return s;
    }
};

TEST_F(TowerSeriesTest, ExtentsReachHalfAStepBeyondTheNodes)
{
    auto* s = Towers(5, 3, [](int x, int) { return x; });
    // The nodes run from 1 to 5 on X and from 1 to 3 on Z; each tower is one step wide, so the
    // extents stop half a step beyond, at 0.5 .. 5.5 and 0.5 .. 3.5.
    EXPECT_EQ(s->MinXValue(), 0.5);
    EXPECT_EQ(s->MaxXValue(), 5.5);
    EXPECT_EQ(s->MinZValue(), 0.5);
    EXPECT_EQ(s->MaxZValue(), 3.5);
}

// Towers seen flat from the front (2-D), so that their pixels are known.
TEST_F(TowerSeriesTest, PictureOfStylesFromTheFront)
{
    // The in and out positions are data values that Screen turns into pixels, at depth 0.5 in
    // front of the single row.
    struct Case {
        const char* name;
        TTowerStyle style;
        int percentWidth;
        // Around the tower of node 3 (X 2.5 .. 3.5, value 3, from 0): a pixel inside, one outside
        // (and outside its neighbours).
        double inX, inY, outX, outY;
    };
    const Case cases[] = {
        {"cube", tsCube, 100, 3.4, 2.9, 3.4, 3.2},
        {"rectangle", tsRectangle, 100, 2.6, 0.1, 2.6, 3.2},
        {"half width", tsCube, 50, 3.2, 1.5, 3.3, 1.5},
        {"cylinder", tsCylinder, 100, 3.0, 1.5, 3.0, 3.2},
        {"pyramid", tsPyramid, 100, 3.0, 2.5, 2.6, 2.9},
        {"cone", tsCone, 100, 3.0, 2.5, 2.6, 2.9},
        {"arrow", tsArrow, 100, 3.0, 2.9, 3.45, 0.5},
    };
    TPictureSheet sheet(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        NewPicture();
        chart->SetView3D(false);
        auto* s = Towers(5, 1, [](int x, int) { return x; });
        s->SetDark3D(false);
        s->SetTowerStyle(c.style);
        // At 50 % the tower of node 3 spans X 2.75 .. 3.25, so the half-width case finds red at
        // 3.2 and none at 3.3.
        s->SetPercentWidth(c.percentWidth);
        s->SetUseOrigin(true);
        s->SetOrigin(0);
        chart->BottomAxis()->SetMinMax(0, 6);
        chart->LeftAxis()->SetMinMax(0, 6);
        RenderAs(std::string("tower ") + c.name);
        sheet.Add(bitmap);
        EXPECT_EQ(Px(Screen(s, c.inX, c.inY, 0.5)), clRed);
        EXPECT_NE(Px(Screen(s, c.outX, c.outY, 0.5)), clRed);
    }
    sheet.Save("towers sheet");
}

TEST_F(TowerSeriesTest, ConeBelowItsOriginPointsDown)
{
    chart->SetView3D(false);
    auto* s = Towers(1, 1, [](int, int) { return 4; });
    s->SetDark3D(false);
    s->SetTowerStyle(tsCone);
    s->SetUseOrigin(true);
    // With the origin above the value, the tower runs downwards from 10 to 4.
    s->SetOrigin(10);
    chart->BottomAxis()->SetMinMax(0, 2);
    chart->LeftAxis()->SetMinMax(0, 12);
    RenderAs("tower cone down");
    // Wide at 10, narrow at 4: near 9.5 the cone is red well off its axis, near 4.5 only on it.
    EXPECT_EQ(Px(Screen(s, 1.3, 9.5, 0.5)), clRed);
    EXPECT_EQ(Px(Screen(s, 1.0, 4.5, 0.5)), clRed);
    EXPECT_NE(Px(Screen(s, 1.3, 4.5, 0.5)), clRed);
    EXPECT_NE(Px(Screen(s, 1.0, 3.5, 0.5)), clRed);
}

TEST_F(TowerSeriesTest, PictureIn3DAndNullNodes)
{
    View3D(true);
    // Low towers all around a tall one at the back whose point is null.
    auto* s = Towers(4, 4, [](int x, int z) { return x == 4 && z == 4 ? 9 : 1 + 0.1 * x; });
    s->Pen()->SetVisible(true);
    s->SetDark3D(false);
    s->SetUseOrigin(true);
    // The last point is node (4, 4), which holds the tall tower.
    s->SetNull(s->Count() - 1);
    chart->LeftAxis()->SetMinMax(0, 10);
    RenderAs("towers 3D");
    // The lid of node (1, 1) in the series colour; the null node draws nothing.
    EXPECT_EQ(Px(Screen(s, 1, 1.1, 1)), clRed);
    EXPECT_EQ(Px(Screen(s, 4, 5, 4)), clWhite);
    // Transparent towers let the white background through.
    s->SetTransparency(60);
    NewPicture();
    RenderAs("towers 3D transparent");
    const TColor seen = Px(Screen(s, 1, 1.1, 1));
    EXPECT_NE(seen, clRed);
    // The green byte of pure red is zero, so a non-zero green byte shows white mixed into the
    // colour.
    EXPECT_GT((seen >> 8) & 0xFF, 0u);
    // Colour by value: each tower in its own colour.
    s->SetTransparency(0);
    s->SetUseColorRange(true);
    NewPicture();
    RenderAs("towers 3D colour range");
    // GetValueColor(0) is the range colour of the first point, node (1, 1).
    EXPECT_EQ(Px(Screen(s, 1, 1.1, 1)), s->GetValueColor(0));
}

TEST_F(TowerSeriesTest, ClickedFindsTheTowerUnderThePixel)
{
    for (TTowerStyle style : {tsCover, tsCube}) {
        SCOPED_TRACE(style);
        chart->FreeAllSeries();
        View3D(true);
        // Height x * z puts the tallest tower, 9, at (3, 3) and a tower of 4 at (2, 2); the pixel
        // (2, 2) is in the bitmap's corner, away from every tower.
        auto* s = Towers(3, 3, [](int x, int z) { return x * z; });
        s->SetTowerStyle(style);
        Render();
        // The tallest tower, at the back, which nothing hides.
        EXPECT_EQ(s->Clicked(Screen(s, 3, 9, 3)), s->GridIndex(3, 3));
        EXPECT_EQ(s->Clicked(Screen(s, 2, 4, 2)), s->GridIndex(2, 2));
        EXPECT_EQ(s->Clicked(TPoint(2, 2)), -1);
    }
    auto* empty = new TTowerSeries(form.get());
    chart->AddSeries(empty);
    EXPECT_EQ(empty->Clicked(10, 10), -1);
}

// ---------------------------------------------------------------------------------------------------
// Registration

class Rir3DRegistrationTest : public Rir3DTest {
protected:
    // Clearing the registry after it is set up leaves only the entries that InitializeRir3D adds,
    // so the count below is exactly theirs.
    void SetUp() override
    {
        Rir3DTest::SetUp();
        InitializeChartRegistries();
        RirSeriesTypes->Clear();
        InitializeRir3D();
    }
    void TearDown() override
    {
        FinalizeRir3D();
        FinalizeChartRegistries();
        Rir3DTest::TearDown();
    }
};

TEST_F(Rir3DRegistrationTest, SixSeriesTypesOnThe3DPage)
{
    struct Expected {
        TClass SeriesClass;
        const char* Description;
        const AnsiString* Variable;
    };
    const Expected expected[] = {
        {TSurfaceSeries::StaticClass(), "Surface", &RirMsg_GallerySurface},
        {TContourSeries::StaticClass(), "Contour", &RirMsg_GalleryContour},
        {TWaterFallSeries::StaticClass(), "Water Fall", &RirMsg_GalleryWaterFall},
        {TColorGridSeries::StaticClass(), "Color Grid", &RirMsg_GalleryColorGrid},
        {TVector3DSeries::StaticClass(), "Vector 3D", &RirMsg_GalleryVector3D},
        {TTowerSeries::StaticClass(), "Tower", &RirMsg_GalleryTower},
    };
    // Asserting the count first makes the indexed reads of entries 0 .. 5 below valid.
    ASSERT_EQ(RirSeriesTypes->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.Description);
        const TRirSeriesType* type = RirSeriesTypes->Get(i);
        EXPECT_EQ(type->SeriesClass, e.SeriesClass);
        EXPECT_EQ(type->FunctionClass, nullptr);
        EXPECT_EQ(type->Description, e.Variable);
        // Description points at the message variable itself, and that variable holds the English
        // text.
        EXPECT_EQ(*type->Description, e.Description);
        EXPECT_EQ(type->GalleryPage, &RirMsg_Gallery3D);
        EXPECT_EQ(*type->GalleryPage, "3D");
        EXPECT_EQ(type->NumGallerySeries, 1);
        EXPECT_EQ(GetClass(e.SeriesClass->ClassName()), e.SeriesClass);
    }
    // Shut-down leaves them registered.
    FinalizeRir3D();
    EXPECT_EQ(RirSeriesTypes->Count(), 6);
    InitializeRir3D();
}

} // namespace
