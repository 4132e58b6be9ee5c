#include "Rir3DFixture.h"

namespace {

// Column colours of the test surfaces: Y = X, so a cell takes the palette colour of its lower X.
const std::vector<TSurfacePaletteEntry> ColumnPalette
    = {{1.5, clRed}, {2.5, clGreen}, {3.5, clBlue}, {4.5, clYellow}, {100, clFuchsia}};
const TColor ColumnColor[] = {clNone, clRed, clGreen, clBlue, clYellow, clFuchsia};

class Rir3DSurfaceTest : public Rir3DTest {
protected:
    // A 5 x 5 slope rising along X, coloured by column, without outlines.
    template <class S = TSurfaceSeries> S* Slope()
    {
        S* s = Grid<S>(5, 5, [](int x, int) { return x; });
        SetPalette(s, ColumnPalette);
        s->Pen()->SetVisible(false);
        return s;
    }
    // Where the centre of cell (x .. x + 1, z .. z + 1) of the slope lies on screen.
    TPoint CellCentre(TChartSeries* S, int X, int Z) { return Screen(S, X + 0.5, X + 0.5, Z + 0.5); }
};

struct TViewCase {
    const char* Name;
    bool Orthogonal;
    int Rotation;
    int Elevation;
    // Seen from behind along the depth axis: the rows are drawn in the other order.
    bool DepthInverted;
};
const TViewCase Views[] = {
    {"orthogonal", true, 345, 345, false},
    {"perspective", false, 340, 330, false},
    {"depth inverted", true, 345, 345, true},
    // Straight on in perspective: the columns are drawn from both ends in.
    {"straight on", false, 0, 330, false},
};

TEST_F(Rir3DSurfaceTest, EveryCellShowsItsColourInEveryView)
{
    TPictureSheet sheet(2);
    TSurfaceSeries* s = Slope();
    for (const TViewCase& v : Views) {
        SCOPED_TRACE(v.Name);
        View3D(v.Orthogonal, v.Rotation, v.Elevation);
        chart->DepthAxis()->SetInverted(v.DepthInverted);
        EXPECT_EQ(s->BackFaced(), v.DepthInverted);
        NewPicture();
        Render();
        sheet.Add(bitmap);
        for (int x = 1; x <= 4; ++x)
            for (int z = 1; z <= 4; ++z) {
                const TPoint p = CellCentre(s, x, z);
                EXPECT_EQ(Px(p), ColumnColor[x]) << "cell " << x << ", " << z << " at " << p.X << ", " << p.Y;
            }
    }
    sheet.Save("Rir3DSurfaceViews");
}

TEST_F(Rir3DSurfaceTest, WireDotAndSideStyles)
{
    TPictureSheet sheet(2);
    View3D(true);
    TSurfaceSeries* s = Slope();

    // Wire frame: outlines in the cell colours, the inside shows the background.
    s->SetWireFrame(true);
    EXPECT_TRUE(s->Pen()->Visible());
    NewPicture();
    Render();
    sheet.Add(bitmap);
    EXPECT_EQ(Px(CellCentre(s, 2, 2)), clWhite);
    for (int x = 1; x <= 4; ++x)
        EXPECT_GT(CountColor(chart->ChartRect, ColumnColor[x]), 10) << "column " << x;

    // Dot frame: a dot on each corner in its own colour, nothing between.
    s->SetDotFrame(true);
    EXPECT_FALSE(s->WireFrame());
    NewPicture();
    Render();
    sheet.Add(bitmap);
    EXPECT_EQ(Px(CellCentre(s, 2, 2)), clWhite);
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(Px(Screen(s, x, x, 3)), ColumnColor[x]) << "node " << x;

    // Sides: the front wall under the surface's front edge, in the side brush colour.
    s->SetDotFrame(false);
    s->SideBrush()->SetStyle(bsSolid);
    s->SideBrush()->SetColor(clGray);
    NewPicture();
    Render();
    sheet.Add(bitmap);
    EXPECT_EQ(Px(Screen(s, 4, 2, 1)), clGray);
    EXPECT_EQ(Px(Screen(s, 3, 2.5, 1)), clGray);
    EXPECT_EQ(Px(CellCentre(s, 3, 3)), clBlue);
    sheet.Save("Rir3DSurfaceStyles");
}

TEST_F(Rir3DSurfaceTest, MissingCornersAndNoneColoursLeaveHoles)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    // No point on node (3, 3): the four cells around it are not drawn, their neighbours are.
    s->Delete(2 * 5 + 2);
    // Cells coloured clNone are not drawn either. A cell takes the colour of its node with the lower X
    // and the higher Z: node (1, 2) colours the cell between Z 1 and 2.
    s->OnGetColor = [](TChartSeries* Sender, int ValueIndex, TColor& Color) {
        if (Sender->GetxValue(ValueIndex) == 1
            && static_cast<TCustom3DSeries*>(Sender)->GetZValue(ValueIndex) == 2)
            Color = clNone;
    };
    Render();
    RenderAs("Rir3DSurfaceHoles");
    EXPECT_EQ(Px(CellCentre(s, 2, 2)), clWhite);
    EXPECT_EQ(Px(CellCentre(s, 3, 3)), clWhite);
    EXPECT_EQ(Px(CellCentre(s, 1, 1)), clWhite);
    EXPECT_EQ(Px(CellCentre(s, 1, 3)), clRed);
    EXPECT_EQ(Px(CellCentre(s, 4, 4)), clYellow);
}

TEST_F(Rir3DSurfaceTest, SideFacesNeedPointsOnBothNodes)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    s->SideBrush()->SetStyle(bsSolid);
    s->SideBrush()->SetColor(clGray);
    s->Delete(2 * 5); // node (3, 1), on the front edge
    Render();
    RenderAs("Rir3DSurfaceSidesHole");
    // The front faces beside the empty node are left out; the others stand.
    EXPECT_NE(Px(Screen(s, 2.5, 1.5, 1)), clGray);
    EXPECT_NE(Px(Screen(s, 3.5, 1.5, 1)), clGray);
    EXPECT_EQ(Px(Screen(s, 4.5, 1.5, 1)), clGray);
    EXPECT_EQ(Px(Screen(s, 1.5, 1.2, 1)), clGray);
}

TEST_F(Rir3DSurfaceTest, SmoothPaletteColoursByTheMeanOfTheCorners)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    s->SetSmoothPalette(true);
    Render();
    // The cell from X 1 to 2 has the mean 1.5: a value on a bound takes the next entry.
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(Px(CellCentre(s, x, 2)), ColumnColor[x + 1]) << "column " << x;
}

TEST_F(Rir3DSurfaceTest, FastBrushPaintsTheSameColours)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    s->SetFastBrush(true);
    EXPECT_EQ(s->FastBrush(), RirSetDCBrushColor != nullptr);
    Render();
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(Px(CellCentre(s, x, 2)), ColumnColor[x]) << "column " << x;
}

TEST_F(Rir3DSurfaceTest, TransparentCellsMixWithTheBackground)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    s->SetTransparency(50);
    Render();
    const TColor c = Px(CellCentre(s, 3, 2)); // blue half through white
    EXPECT_NEAR(GetBValue(c), 255, 2);
    EXPECT_NEAR(GetRValue(c), 127, 3);
    EXPECT_NEAR(GetGValue(c), 127, 3);
}

TEST_F(Rir3DSurfaceTest, ClickedFindsTheFrontCell)
{
    View3D(true);
    TSurfaceSeries* s = Slope();
    Render();
    for (int x = 1; x <= 4; ++x)
        for (int z = 1; z <= 4; ++z) {
            const int index = s->Clicked(CellCentre(s, x, z));
            ASSERT_NE(index, -1) << x << ", " << z;
            // The cell's first corner is one of its four nodes.
            EXPECT_GE(s->GetxValue(index), x);
            EXPECT_LE(s->GetxValue(index), x + 1);
            EXPECT_GE(s->GetZValue(index), z);
            EXPECT_LE(s->GetZValue(index), z + 1);
        }
    EXPECT_EQ(s->Clicked(1, 1), -1);
    // Water-fall mode reads no node outside the grid, from either side.
    s->SetWaterFall(true);
    for (const bool inverted : {false, true}) {
        chart->DepthAxis()->SetInverted(inverted);
        Render();
        s->Clicked(CellCentre(s, 2, 2));
        s->Clicked(0, 0);
    }
}

TEST_F(Rir3DSurfaceTest, NoCellsFromOneColumnOrNoPoints)
{
    View3D(true);
    auto* empty = new TSurfaceSeries(form.get());
    chart->AddSeries(empty);
    TSurfaceSeries* column = Grid<TSurfaceSeries>(1, 5, [](int, int z) { return z; });
    column->SideBrush()->SetStyle(bsSolid);
    column->SideBrush()->SetColor(clGray);
    Render();
    EXPECT_EQ(column->NumXValues(), 1);
    EXPECT_EQ(CountColor(chart->ChartRect, column->RangePercent(0.5)), 0);
    EXPECT_EQ(empty->Clicked(10, 10), -1);
}

TEST_F(Rir3DSurfaceTest, WaterFallCurtainsReachTheFloor)
{
    TPictureSheet sheet(2);
    View3D(true);
    auto* s = Slope<TWaterFallSeries>();
    EXPECT_TRUE(s->WaterFall());
    s->WaterLines()->SetColor(clBlack);
    for (const bool inverted : {false, true}) {
        SCOPED_TRACE(inverted ? "seen from behind" : "seen from the front");
        chart->DepthAxis()->SetInverted(inverted);
        NewPicture();
        Render();
        sheet.Add(bitmap);
        // The front row's curtain: between line and floor in the colour of its lower X node.
        const int front = inverted ? 5 : 1;
        for (int x = 1; x <= 4; ++x) {
            const double mid = x + 0.5;
            const TPoint p = Screen(s, mid, (mid + 1) / 2, front);
            EXPECT_EQ(Px(p), ColumnColor[x]) << "column " << x;
        }
        // A water line at a node: from the point down to the floor.
        EXPECT_EQ(Px(Screen(s, 3, 2, front)), clBlack);
    }
    chart->DepthAxis()->SetInverted(false);
    // A missing node leaves out both curtains beside it, nothing else.
    s->Delete(2 * 5); // node (3, 1)
    NewPicture();
    Render();
    sheet.Add(bitmap);
    EXPECT_NE(Px(Screen(s, 2.5, 1.5, 1)), clGreen);
    EXPECT_EQ(Px(Screen(s, 4.5, 2.5, 1)), clYellow);
    sheet.Save("Rir3DWaterFall");
}

TEST_F(Rir3DSurfaceTest, SettingsAndSubStyles)
{
    auto* s = new TSurfaceSeries(form.get());
    s->Pen()->SetVisible(false);
    s->SetWireFrame(true);
    EXPECT_TRUE(s->Pen()->Visible());
    s->SetDotFrame(true);
    EXPECT_FALSE(s->WireFrame());
    s->SetWireFrame(true);
    EXPECT_FALSE(s->DotFrame());
    EXPECT_EQ(s->SideBrush()->Style(), bsClear);
    EXPECT_FALSE(s->SideLines()->Visible());

    std::vector<AnsiString> names;
    s->CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name); });
    EXPECT_EQ(names,
        (std::vector<AnsiString> {RirMsg_Normal, RirMsg_ColorRange, RirMsg_WireFrame, RirMsg_DotFrame,
            RirMsg_Sides, RirMsg_NoBorder}));
    auto* t = new TSurfaceSeries(form.get());
    s->SetSubGallery(t, 4);
    EXPECT_EQ(t->SideBrush()->Style(), bsSolid);
    s->SetSubGallery(t, 5);
    EXPECT_FALSE(t->Pen()->Visible());

    auto* w = new TWaterFallSeries(form.get());
    names.clear();
    w->CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name); });
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[6], RirMsg_NoLines);
    w->SetSubGallery(w, 6);
    EXPECT_FALSE(w->WaterLines()->Visible());
    // A copy of a water-fall is a water-fall; a surface copied from it is not.
    auto* w2 = new TWaterFallSeries(form.get());
    w2->Assign(s);
    EXPECT_TRUE(w2->WaterFall());
    s->Assign(w);
    EXPECT_FALSE(s->WaterFall());
}

} // namespace
