/*
 * Tests the colour grid series: cells drawn in palette colours with and without smoothing, grid
 * lines and frame, its axis extents, hit testing through Clicked, a grid built from a bitmap, and
 * the TSmoothPoints spline sampler. Cells builds a 4 x 3 grid in which each node's Y picks its own
 * palette entry. Centre turns a node into the screen centre of its cell, and the tests read the
 * rendered bitmap at those points. Each picture test frees the chart's series first, so every case
 * draws one fresh series.
 */
#include "Rir3DFixture.h"

namespace {

class Rir3DColorGridTest : public Rir3DTest {
protected:
    // A 4 x 3 colour grid; Y = 10 x + z picks one palette colour per cell.
    TColorGridSeries* Cells()
    {
        // Node (3, 2), for example, gets Y = 32. That lies between the palette entries 31.5 and
        // 32.5, and the tests expect it drawn in Colour(3, 2), the colour of the 32.5 entry.
        auto* s = Grid<TColorGridSeries>(4, 3, [](int x, int z) { return 10.0 * x + z; });
        std::vector<TSurfacePaletteEntry> palette;
        for (int x = 1; x <= 4; ++x)
            for (int z = 1; z <= 3; ++z)
                palette.push_back({10.0 * x + z + 0.5, Colour(x, z)});
        SetPalette(s, palette);
        return s;
    }
    // Red grows with X and green with Z, so each of the twelve cells has its own colour, e.g. (2,
    // 3) gives RGB(80, 180, 200).
    static TColor Colour(int X, int Z) { return RGB(40 * X, 60 * Z, 200); }
    // The cell of node (X, Z) on screen: its centre, taking CenteredPoints into account.
    TPoint Centre(TColorGridSeries* S, int X, int Z)
    {
        // Not centred, a node is the lower corner of its cell, so the centre lies half a unit
        // further on: node 2 gives 2.5. Centred, the node is the centre itself.
        const double o = S->CenteredPoints() ? 0 : 0.5;
        return TPoint(S->GetHorizAxis()->CalcPosValue(X + o), S->GetVertAxis()->CalcPosValue(Z + o));
    }
};

TEST_F(Rir3DColorGridTest, CellsAreDrawnInTheirPaletteColours)
{
    TPictureSheet sheet(2);
    // A silver back wall makes the deleted cell, which is drawn transparent, show silver.
    chart->GetBackWall()->SetColor(clSilver);
    for (const bool centred : {false, true}) {
        for (const bool smooth : {false, true}) {
            SCOPED_TRACE(
                ::testing::Message() << (centred ? "centred" : "corner") << (smooth ? " smooth" : ""));
            chart->FreeAllSeries();
            TColorGridSeries* s = Cells();
            s->SetCenteredPoints(centred);
            s->SetSmoothBitmap(smooth);
            s->Pen()->SetVisible(false);
            // Points are added X by X with three Z values each, so index (x - 1) * 3 + (z - 1) = 4
            // is node (2, 2).
            s->Delete(1 * 3 + 1); // node (2, 2): a transparent cell
            NewPicture();
            Render();
            sheet.Add(bitmap);
            for (int x = 1; x <= 4; ++x)
                for (int z = 1; z <= 3; ++z) {
                    const TColor expected = x == 2 && z == 2 ? clSilver : Colour(x, z);
                    // Only the unsmoothed picture is checked exactly. Smoothed, only the corner
                    // columns' cells that are not in the middle row are checked, on red and green
                    // and within 35.
                    if (!smooth) {
                        EXPECT_EQ(Px(Centre(s, x, z)), expected) << "cell " << x << ", " << z;
                    } else if ((x == 1 || x == 4) && z != 2) {
                        // Resampled: the corner cells, away from the hole, keep about their colour.
                        const TColor c = Px(Centre(s, x, z));
                        EXPECT_NEAR(GetRValue(c), GetRValue(expected), 35) << "cell " << x << ", " << z;
                        EXPECT_NEAR(GetGValue(c), GetGValue(expected), 35) << "cell " << x << ", " << z;
                    }
                }
        }
    }
    sheet.Save("Rir3DColorGrid");
}

TEST_F(Rir3DColorGridTest, GridLinesAndFrame)
{
    TColorGridSeries* s = Cells();
    s->Pen()->SetColor(clBlack);
    // Axis ranges 0..6 and 0..5 leave a margin around cells that span 1..5 and 1..4.
    Scales(0, 6, 0, 5); // room around the cells for the frame
    Render();
    RenderAs("Rir3DColorGridLines");
    // A line between columns 2 and 3 and between rows 1 and 2; none at the outer edges of the cells.
    const int x3 = s->GetHorizAxis()->CalcPosValue(3);
    const int z2 = s->GetVertAxis()->CalcPosValue(2);
    EXPECT_EQ(Pixel(x3, Centre(s, 1, 1).Y), clBlack);
    EXPECT_EQ(Pixel(Centre(s, 1, 1).X, z2), clBlack);
    // The cell rectangle runs from node 1 to node 5: four columns, each one unit wide from its
    // node.
    EXPECT_EQ(s->CellsRect.Left, s->GetHorizAxis()->CalcPosValue(1));
    EXPECT_EQ(s->CellsRect.Right, s->GetHorizAxis()->CalcPosValue(5));

    // Steps below 1 draw no lines; the frame shows when made visible.
    s->SetXGridEvery(0);
    s->SetZGridEvery(-1);
    s->Frame()->SetVisible(true);
    s->Frame()->SetColor(clRed);
    NewPicture();
    Render();
    // Where the line was, one of the two cells beside it shows (which one depends on the rounding).
    const TColor onEdge = Pixel(x3, Centre(s, 1, 1).Y);
    EXPECT_TRUE(onEdge == Colour(2, 1) || onEdge == Colour(3, 1)) << std::hex << onEdge;
    EXPECT_NE(Pixel(Centre(s, 1, 1).X, z2), clBlack);
    // The red frame lies on the left edge of the cell rectangle.
    EXPECT_EQ(Pixel(s->CellsRect.Left, Centre(s, 1, 2).Y), clRed);
}

// The expected horizontal extent for each combination of CenteredPoints and IrregularGrid.
struct TExtentCase {
    bool Centred;
    bool Irregular;
    double MinX, MaxX;
};

TEST_F(Rir3DColorGridTest, ExtentsFollowTheCells)
{
    // Ten nodes at X = 1..10. Corner cells end one unit after the last node (1..11). Centred cells
    // reach half a unit either side (0.5..10.5). An irregular grid without centring ends at the
    // last node (1..10).
    const TExtentCase cases[] = {
        {false, false, 1, 11},
        {true, false, 0.5, 10.5},
        {false, true, 1, 10},
        {true, true, 0.5, 10.5},
    };
    auto* s = Grid<TColorGridSeries>(10, 2, [](int x, int) { return x; });
    for (const TExtentCase& c : cases) {
        s->SetCenteredPoints(c.Centred);
        s->SetIrregularGrid(c.Irregular);
        EXPECT_EQ(s->MinXValue(), c.MinX);
        EXPECT_EQ(s->MaxXValue(), c.MaxX);
        // The vertical axis spans Z.
        EXPECT_EQ(s->MinYValue(), s->MinZValue());
        EXPECT_EQ(s->MaxYValue(), s->MaxZValue());
    }
}

TEST_F(Rir3DColorGridTest, ClickedGivesTheCellsPoint)
{
    for (const bool irregular : {false, true}) {
        SCOPED_TRACE(irregular ? "irregular" : "regular");
        chart->FreeAllSeries();
        TColorGridSeries* s = Cells();
        s->SetIrregularGrid(irregular);
        // The regular grid is tried with corner cells and the irregular one with centred cells.
        s->SetCenteredPoints(irregular);
        Render();
        for (int x = 1; x <= 3; ++x)
            for (int z = 1; z <= 2; ++z) {
                const TPoint p = Centre(s, x, z);
                // On the irregular grid the click lands 3 pixels off the centre, and it must still
                // fall inside the same cell.
                const int index = s->Clicked(irregular ? p.X + 3 : p.X, irregular ? p.Y - 3 : p.Y);
                EXPECT_EQ(index, (x - 1) * 3 + (z - 1)) << x << ", " << z;
            }
        // Clicks far outside the grid, on either side, find no cell.
        EXPECT_EQ(s->Clicked(-100, -100), -1);
        EXPECT_EQ(s->Clicked(5000, 5000), -1);
    }
    // A grid size that does not fit the points (the index is rebuilt only before drawing) reads none
    // beyond them.
    auto* w = new TColorGridSeries(form.get());
    chart->AddSeries(w);
    w->SetIrregularGrid(true);
    for (int z = 1; z <= 3; ++z)
        w->AddXYZ(1, z, z);
    // The grid size of 10 does not match the three points, so each click, including one at Z = 9.5
    // far beyond them, must answer -1.
    ASSERT_EQ(w->NumZValues(), 10);
    for (const double zv : {1.5, 2.5, 3.5, 9.5})
        EXPECT_EQ(w->Clicked(w->GetHorizAxis()->CalcPosValue(1.5), w->GetVertAxis()->CalcPosValue(zv)), -1);
}

TEST_F(Rir3DColorGridTest, APictureBecomesTheGrid)
{
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    // Each pixel becomes one point whose Y is the pixel's colour. The first point is pixel (0, 0)
    // and the last is pixel (2, 1), at X = 3 and Z = 2.
    picture.SetSize(3, 2);
    picture.Canvas()->SetPixel(0, 0, clRed);
    picture.Canvas()->SetPixel(2, 1, clBlue);
    auto* s = new TColorGridSeries(form.get());
    chart->AddSeries(s);
    s->SetBitmap(&picture);
    ASSERT_EQ(s->Count(), 6);
    EXPECT_EQ(s->NumXValues(), 3);
    EXPECT_EQ(s->NumZValues(), 2);
    EXPECT_TRUE(s->CenteredPoints());
    EXPECT_EQ(s->GetyValue(0), clRed);
    EXPECT_EQ(s->GetValueColor(0), clRed);
    EXPECT_EQ(s->GetxValue(5), 3);
    EXPECT_EQ(s->GetZValue(5), 2);
    EXPECT_EQ(s->GetyValue(5), clBlue);
}

TEST_F(Rir3DColorGridTest, SmoothPointsSampleTheSpline)
{
    TSmoothPoints smooth;
    TPointArray result;
    const TPoint four[] = {{0, 0}, {10, 40}, {20, 0}, {30, 40}};
    // The count argument is the index of the last point, as these calls use it: 3 for four points,
    // 199 for two hundred.
    smooth.Calculate(four, 3, result);
    ASSERT_EQ(result.size(), 17u);
    // Without interpolation only the two ends are kept exactly; the middle of the curve need not
    // pass through the given points.
    EXPECT_EQ(result.front(), four[0]);
    EXPECT_EQ(result.back(), four[3]);
    smooth.SetInterpolate(true);
    smooth.Calculate(four, 3, result);
    ASSERT_EQ(result.size(), 17u);
    // Interpolated, the line passes through the given points (within the sampling).
    for (const TPoint& p : four) {
        int nearest = 1000;
        for (const TPoint& r : result)
            nearest = std::min(nearest, std::abs(r.X - p.X) + std::abs(r.Y - p.Y));
        // Each given point must lie within a Manhattan distance of 3 of some sampled point.
        EXPECT_LE(nearest, 3) << p.X << ", " << p.Y;
    }

    std::vector<TPoint> many(200);
    for (int i = 0; i < 200; ++i)
        many[static_cast<std::size_t>(i)] = TPoint(i, i % 7);
    smooth.Calculate(many.data(), 199, result);
    EXPECT_EQ(result.size(), 601u);
    // With -1 there is no point to sample, and the result is emptied.
    smooth.Calculate(many.data(), -1, result);
    EXPECT_TRUE(result.empty());

    TSmoothPoints other;
    other.SetActive(true);
    other.SetInterpolate(true);
    smooth.SetInterpolate(false);
    // The test expects Assign to copy Active and to leave Interpolate as it was.
    smooth.Assign(&other);
    EXPECT_TRUE(smooth.Active());
    EXPECT_FALSE(smooth.Interpolate());
}

} // namespace
