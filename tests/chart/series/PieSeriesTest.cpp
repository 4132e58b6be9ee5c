/*
 * Tests for TPieSeries, covering how slices divide the angle and how rotation, grouping into an
 * "other" slice, explosion, per-slice heights and several pies on one chart change the drawing.
 * Most drawing tests call Render and then probe pixels at points computed from the geometry the
 * pie stored while drawing (Angles, CentreX/CentreY, RadiusX/RadiusY). SliceMiddle turns a slice
 * index into such a pixel, adding the exploded offset so probes follow moved slices. Other tests
 * check the state behind the drawing directly: the slice value lists, legend index mapping,
 * streaming that leaves out the other slice, defaults, sub-gallery variants and Assign.
 */
#include "BarPieFixture.h"

#include <cmath>
#include <numbers>

namespace {

// Used to convert the pie's radian angles to degrees and to build probe angles.
constexpr double Pi = std::numbers::pi;

class PieSeriesTest : public BarPieTest {
protected:
    // The middle of a slice, at the given share of the radius, as the last drawing placed it.
    static TPoint SliceMiddle(TPieSeries* Pie, int Index, double Share = 0.5)
    {
        // CalcExplodedOffset gives the slice's offset from the centre. dy is subtracted below, so
        // a positive dy moves the point up the screen.
        int dx;
        int dy;
        Pie->CalcExplodedOffset(Index, dx, dy);
        // Angles holds one entry per slice from the last angle calculation; Index must be within
        // it.
        const TPieAngle& a = Pie->Angles[static_cast<std::size_t>(Index)];
        // Share scales both radii: 0.5 is halfway from the centre to the rim along the slice's
        // middle angle, and values above 1 go outside the rim.
        const TPoint p = Pie->AngleToPos(a.MidAngle, Pie->RadiusX * Share, Pie->RadiusY * Share);
        return TPoint(p.X + dx, p.Y - dy);
    }
    // For example, Pi / 2 gives 90.
    static double Degrees(double Radians) { return Radians * 180 / Pi; }
};

// ---------------------------------------------------------------------------------------------------
// Angles

TEST_F(PieSeriesTest, SlicesShareTheAngleByAbsoluteValue)
{
    struct Case {
        const char* Name;
        std::vector<double> Values;
        int AngleSize;
        std::vector<double> Ends; // degrees, before the rotation
    };
    // Values 10, 20, 30 and 40 total 100, so the first slice gets 10 percent of 360, which is 36
    // degrees; the cumulative ends are 36, 108, 216 and 360. Signs are ignored, so -10 and -40
    // give the same ends. With a zero total the first slice spans 0..360 and every later slice has
    // zero width at 360.
    const Case cases[] = {
        {"whole pie", {10, 20, 30, 40}, 360, {36, 108, 216, 360}},
        {"negative counts by its size", {-10, 20, 30, -40}, 360, {36, 108, 216, 360}},
        {"half pie", {10, 20, 30, 40}, 180, {18, 54, 108, 180}},
        {"quarter pie", {1, 1}, 90, {45, 90}},
        {"total of zero: the first takes it all", {0, 0, 0}, 360, {360, 360, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        auto* pie = Add<TPieSeries>(c.Values);
        pie->SetAngleSize(c.AngleSize);
        // Outside a Render, the visible index range and then the angles are computed by hand in
        // this order.
        pie->CalcFirstLastVisibleIndex();
        pie->CalcAngles();
        ASSERT_EQ(pie->Angles.size(), c.Ends.size());
        // Each slice must start where the previous one ended, and its middle must be the average
        // of its start and end.
        double start = 0;
        for (std::size_t i = 0; i < c.Ends.size(); ++i) {
            EXPECT_NEAR(Degrees(pie->Angles[i].StartAngle), start, 1e-9) << i;
            EXPECT_NEAR(Degrees(pie->Angles[i].EndAngle), c.Ends[i], 1e-9) << i;
            EXPECT_NEAR(Degrees(pie->Angles[i].MidAngle), (start + c.Ends[i]) / 2, 1e-9) << i;
            start = c.Ends[i];
        }
    }
}

TEST_F(PieSeriesTest, RotatedQuarterPieIsDrawnFrom45To135Degrees)
{
    auto* pie = Add<TPieSeries>({1, 1});
    pie->SetAngleSize(90);
    pie->SetRotationAngle(45);
    pie->Marks()->SetVisible(false);
    pie->SetMultiPie(mpDisabled);
    Render();
    // The start edge at 45 degrees, the end edge at 135, nothing below the centre.
    EXPECT_EQ(Px(pie->AngleToPos(Pi / 8, pie->RadiusX * 0.6, pie->RadiusY * 0.6)), pie->GetValueColor(0));
    EXPECT_EQ(Px(pie->AngleToPos(3 * Pi / 8, pie->RadiusX * 0.6, pie->RadiusY * 0.6)), pie->GetValueColor(1));
    EXPECT_EQ(Px(pie->AngleToPos(-Pi / 8, pie->RadiusX * 0.6, pie->RadiusY * 0.6)), clWhite);
    EXPECT_EQ(Px(pie->AngleToPos(5 * Pi / 8, pie->RadiusX * 0.6, pie->RadiusY * 0.6)), clWhite);
    // Half a radius below the centre is blank, because the rotated quarter lies entirely above it.
    EXPECT_EQ(Px(TPoint(pie->CentreX, pie->CentreY + pie->RadiusY / 2)), clWhite);
}

// ---------------------------------------------------------------------------------------------------
// The other slice

TEST_F(PieSeriesTest, SmallSlicesAreGroupedIntoOneOtherSlice)
{
    struct Case {
        const char* Name;
        TPieOtherStyle Style;
        double Value;
        std::vector<int> Grouped;
        double Sum;
    };
    // With values 50, 40, 5 and -5 (absolute total 100), 5 and -5 are each 5 percent, so both fall
    // below 10 percent and below value 6, and their grouped sum is 5 + |-5| = 10. Below 45 percent
    // also takes 40, giving 50. Below value 5 takes nothing, since neither 5 nor -5 is strictly
    // under it.
    const Case cases[] = {
        {"below 10 percent", poBelowPercent, 10, {2, 3}, 10},
        {"below the value 6", poBelowValue, 6, {2, 3}, 10},
        {"below 45 percent", poBelowPercent, 45, {1, 2, 3}, 50},
        {"nothing small enough", poBelowValue, 5, {}, 0},
        {"no grouping", poNone, 50, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        auto* pie = Add<TPieSeries>({50, 40, 5, -5});
        pie->OtherSlice()->SetStyle(c.Style);
        pie->OtherSlice()->SetValue(c.Value);
        // Twice: the slice of the first drawing is replaced, not added again.
        pie->DoBeforeDrawChart();
        pie->DoBeforeDrawChart();
        const bool grouped = !c.Grouped.empty();
        // The other slice is appended as a fifth point only when something was grouped.
        ASSERT_EQ(pie->Count(), grouped ? 5 : 4);
        for (int i = 0; i < 4; ++i) {
            const bool in = std::find(c.Grouped.begin(), c.Grouped.end(), i) != c.Grouped.end();
            EXPECT_EQ(pie->BelongsToOtherSlice(i), in) << i;
        }
        // The absolute total stays 100 even with the extra point, so percentages still refer to
        // the original four values.
        EXPECT_EQ(pie->YValues()->GetTotalABS(), 100);
        if (grouped) {
            EXPECT_EQ(pie->YValues()->GetValue(4), c.Sum);
            EXPECT_EQ(pie->GetXLabel(4), "Other");
            // The legend shows the ungrouped points plus one entry for the other slice; grouping
            // two points gives 4 - 2 + 1 = 3.
            EXPECT_EQ(pie->CountLegendItems(), 4 - static_cast<int>(c.Grouped.size()) + 1);
        }
    }
}

TEST_F(PieSeriesTest, TheOtherSliceHasItsOwnLegendAndIsNeverStored)
{
    auto* pie = Add<TPieSeries>({50, 40, 5, 5});
    pie->OtherSlice()->SetStyle(poBelowPercent);
    pie->OtherSlice()->SetValue(10);
    pie->OtherSlice()->SetText("Rest");
    pie->OtherSlice()->SetColor(clGray);
    Render();
    // Drawing twice mirrors the DoBeforeDrawChart pair above: the count must stay 5.
    Render();
    ASSERT_EQ(pie->Count(), 5);
    EXPECT_EQ(pie->GetXLabel(4), "Rest");
    EXPECT_EQ(pie->GetValueColor(4), clGray);

    // The chart legend lists 50, 40 and the other slice; the other slice's legend the two 5s.
    EXPECT_EQ(pie->CountLegendItems(), 3);
    EXPECT_EQ(pie->LegendToValueIndex(0), 0);
    EXPECT_EQ(pie->LegendToValueIndex(1), 1);
    // Legend item 2 is the appended other slice at value index 4, so legend positions and value
    // indices differ once grouping happens.
    EXPECT_EQ(pie->LegendToValueIndex(2), 4);
    TChartLegend* legend = pie->OtherSlice()->GetLegend();
    EXPECT_FALSE(legend->Visible());
    EXPECT_EQ(legend->Series(), pie);
    // While DrawingLegend points at the other slice's own legend, counting and mapping switch to
    // the grouped points 2 and 3. Resetting it to nullptr restores the chart legend's view.
    pie->DrawingLegend = legend;
    EXPECT_EQ(pie->CountLegendItems(), 2);
    EXPECT_EQ(pie->LegendToValueIndex(0), 2);
    EXPECT_EQ(pie->LegendToValueIndex(1), 3);
    pie->DrawingLegend = nullptr;

    // Percentages keep the total of the points as they were.
    EXPECT_EQ(pie->MarkPercent(0), FormatFloat(RirMsg_DefPercentFormat, 50));

    TMemoryStream stream;
    // Writing the data removes the other slice (the count drops back to 4), so a reader never gets
    // it as a real point and the total read back is 100.
    pie->WriteData(&stream);
    EXPECT_EQ(pie->Count(), 4);
    stream.SetPosition(0);
    auto* copy = Add<TPieSeries>({});
    copy->ReadData(&stream);
    EXPECT_EQ(copy->Count(), 4);
    EXPECT_EQ(copy->YValues()->GetTotalABS(), 100);
}

TEST_F(PieSeriesTest, OtherSliceLegendDrawsTheGroupedSlices)
{
    auto* pie = Add<TPieSeries>({50, 40, 5, 5});
    pie->OtherSlice()->SetStyle(poBelowPercent);
    pie->OtherSlice()->SetValue(10);
    // Legend() stays null until GetLegend has created the legend, as the defaults test shows; this
    // creates it and makes it visible for the drawing.
    pie->OtherSlice()->GetLegend()->SetVisible(true);
    RenderAs("PieOtherLegend");
    TChartLegend* legend = pie->OtherSlice()->Legend();
    EXPECT_EQ(legend->ShownItemCount, 2);
    // After drawing, DrawingLegend has been reset, so later counting uses the chart legend again.
    EXPECT_EQ(pie->DrawingLegend, nullptr);
    const TRect box = legend->GetRectLegend();
    EXPECT_GT(box.Right - box.Left, 0);
    // Inside the other slice's legend box, the colour of grouped slice 2 appears and the colour of
    // ungrouped slice 0 does not.
    EXPECT_GT(CountColor(box, pie->GetValueColor(2)), 0);
    EXPECT_EQ(CountColor(box, pie->GetValueColor(0)), 0);
}

// ---------------------------------------------------------------------------------------------------
// Slice lists and explosion

TEST_F(PieSeriesTest, SliceListsReadZeroAndWriteOnlySlicesThatExist)
{
    auto* pie = Add<TPieSeries>({1, 2, 3});
    TSliceValueList* list = pie->ExplodedSlices();
    struct Step {
        int Index;
        int Value;
        int Count;
    };
    // Puts at -1, at 3 (equal to the point count) and far beyond are ignored, leaving the list
    // empty. Put(1, 20) grows the list to cover indices 0..1, Put(2, 0) grows it to 3 even though
    // the value is zero, and Put(0, 5) only overwrites.
    const Step steps[] = {
        {-1, 10, 0},
        {3, 10, 0},
        {1000000, 10, 0},
        {1, 20, 2},
        {2, 0, 3},
        {0, 5, 3},
    };
    for (const Step& s : steps) {
        list->Put(s.Index, s.Value);
        EXPECT_EQ(list->Count(), s.Count) << s.Index;
    }
    // Reads outside the list, negative or past its end, give 0 instead of failing.
    EXPECT_EQ(list->Get(-1), 0);
    EXPECT_EQ(list->Get(-100), 0);
    EXPECT_EQ(list->Get(0), 5);
    EXPECT_EQ(list->Get(1), 20);
    EXPECT_EQ(list->Get(7), 0);

    // Exchanging and deleting points carry the entries along.
    pie->SliceHeights()->Put(0, 50);
    // Swapping points 0 and 2 swaps their entries in both lists: the exploded 5 moves to index 2
    // and index 0 takes the former zero. The heights list grows to 3 to hold index 2.
    pie->SwapValueIndex(0, 2);
    EXPECT_EQ(list->Get(2), 5);
    EXPECT_EQ(list->Get(0), 0);
    EXPECT_EQ(pie->SliceHeights()->Get(2), 50);
    EXPECT_EQ(pie->SliceHeights()->Count(), 3);
    // Deleting point 1 shifts the later entries down, so what was at index 2 is now at index 1 in
    // both lists.
    pie->Delete(1);
    EXPECT_EQ(list->Get(1), 5);
    EXPECT_EQ(pie->SliceHeights()->Get(1), 50);
    pie->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(pie->SliceHeights()->Count(), 0);
}

TEST_F(PieSeriesTest, ExplodeBiggestExplodesTheBiggestAndKeepsEarlierOnes)
{
    auto* empty = Add<TPieSeries>({});
    // On an empty pie ExplodeBiggest records nothing, and drawing it must not fail.
    empty->SetExplodeBiggest(30);
    EXPECT_EQ(empty->ExplodedSlices()->Count(), 0);
    Render();

    chart->FreeAllSeries();
    auto* pie = Add<TPieSeries>({10, 50, 20});
    pie->SetExplodeBiggest(30);
    EXPECT_EQ(pie->ExplodedSlices()->Get(1), 30);
    // Raising point 2 to 70 makes it the biggest; the next drawing explodes it as well, while the
    // earlier explosion of index 1 is kept.
    pie->YValues()->SetValue(2, 70);
    Render();
    EXPECT_EQ(pie->ExplodedSlices()->Get(2), 30);
    EXPECT_EQ(pie->ExplodedSlices()->Get(1), 30);
    EXPECT_EQ(pie->ExplodedSlices()->Get(0), 0);

    // On a paged chart the biggest of the page.
    chart->FreeAllSeries();
    auto* paged = Add<TPieSeries>({90, 10, 40, 20});
    // With 2 points per page, page 2 shows indices 2 and 3 (40 and 20). The visible range is
    // computed before SetExplodeBiggest, so index 2 is exploded rather than index 0, which holds
    // 90.
    chart->SetMaxPointsPerPage(2);
    chart->SetPage(2);
    paged->CalcFirstLastVisibleIndex();
    paged->SetExplodeBiggest(25);
    EXPECT_EQ(paged->ExplodedSlices()->Get(2), 25);
    EXPECT_EQ(paged->ExplodedSlices()->Get(0), 0);
}

TEST_F(PieSeriesTest, ExplodedSliceMovesOutAndThePieShrinksToStayInside)
{
    auto* pie = Add<TPieSeries>({10, 20, 30, 40});
    pie->SetMultiPie(mpDisabled);
    pie->Marks()->SetVisible(false);
    Render();
    // The radius of the drawing without explosion, used below to check how much the pie shrank.
    const int radius = pie->RadiusX;
    pie->SetExplodeBiggest(30);
    RenderAs("PieExploded");
    int dx;
    int dy;
    pie->CalcExplodedOffset(3, dx, dy);
    const double mid = pie->Angles[3].MidAngle;
    // The offset is the slice's radius times 30 percent, projected on its middle angle and
    // rounded.
    EXPECT_EQ(dx, RirRoundPixel(pie->RadiusX * 0.3 * std::cos(mid)));
    EXPECT_EQ(dy, RirRoundPixel(pie->RadiusY * 0.3 * std::sin(mid)));
    // The circle lost half the first offset on each side (the offset of the radius before).
    EXPECT_EQ(pie->RadiusX, radius - std::abs(RirRoundPixel(radius * 0.3 * std::cos(mid))) / 2);
    EXPECT_LT(pie->RadiusX, radius);
    // A gap between the centre and the moved slice, the slice itself further out.
    const TPoint gap = pie->AngleToPos(mid, pie->RadiusX * 0.15, pie->RadiusY * 0.15);
    EXPECT_EQ(Px(gap), clWhite);
    EXPECT_EQ(Px(SliceMiddle(pie, 3)), pie->GetValueColor(3));
    // In 2-D the neighbours still meet at their common edge.
    EXPECT_EQ(Px(SliceMiddle(pie, 0, 0.8)), pie->GetValueColor(0));
    int rx;
    int ry;
    pie->CalcExplodedRadius(3, rx, ry);
    // The exploded slice reaches 130 percent of the radius from the centre.
    EXPECT_EQ(rx, RirRoundPixel(pie->RadiusX * 1.3));
}

// ---------------------------------------------------------------------------------------------------
// Several pies, drawing, clicks

TEST_F(PieSeriesTest, SeveralPiesShareTheRectangleInAGrid)
{
    // Each case's bitmap is added to the sheet, and the sheet is saved once under one name after
    // the loop.
    TPictureSheet sheet(3);
    struct Case {
        int Pies;
        TMultiPie Multi;
        std::vector<TPoint> Cells; // column, row of each pie's centre in a 2 x 2 or 1 x 2 grid
    };
    // Cells are filled row by row, left to right: two pies use one column and two rows, three pies
    // use a 2 by 2 grid with the lower right cell empty. With mpDisabled all pies share one
    // centre.
    const Case cases[] = {
        {2, mpAutomatic, {TPoint(0, 0), TPoint(0, 1)}},
        {3, mpAutomatic, {TPoint(0, 0), TPoint(1, 0), TPoint(0, 1)}},
        {3, mpDisabled, {}},
    };
    for (const Case& c : cases) {
        chart->FreeAllSeries();
        std::vector<TPieSeries*> pies;
        for (int i = 0; i < c.Pies; ++i) {
            pies.push_back(Add<TPieSeries>({1, 2, 3}));
            pies.back()->Marks()->SetVisible(false);
            pies.back()->SetMultiPie(c.Multi);
        }
        NewPicture();
        Render();
        sheet.Add(bitmap);
        const TRect r = chart->ChartRect;
        const int columns = c.Pies == 2 ? 1 : 2;
        for (int i = 0; i < c.Pies; ++i) {
            TPieSeries* pie = pies[static_cast<std::size_t>(i)];
            if (c.Multi == mpDisabled) {
                EXPECT_EQ(pie->CentreX, pies[0]->CentreX);
                EXPECT_EQ(pie->CentreY, pies[0]->CentreY);
                continue;
            }
            // For example, a chart rectangle starting at 0 and 400 wide with 2 columns gives w =
            // 200, so column 1 centres at 0 + 200 + 100 = 300.
            const int w = (r.Right - r.Left) / columns;
            const int h = (r.Bottom - r.Top) / 2;
            const TPoint cell = c.Cells[static_cast<std::size_t>(i)];
            EXPECT_EQ(pie->CentreX, r.Left + cell.X * w + w / 2) << c.Pies << " " << i;
            EXPECT_EQ(pie->CentreY, r.Top + cell.Y * h + h / 2) << c.Pies << " " << i;
            // A pixel just off the centre must be painted, showing the pie was really drawn in its
            // cell.
            EXPECT_NE(Px(TPoint(pie->CentreX + 2, pie->CentreY - 2)), clWhite);
        }
        if (c.Pies == 3 && c.Multi == mpAutomatic) {
            // The lower right cell stays empty.
            const TRect empty(r.Left + (r.Right - r.Left) / 2 + 2, r.Top + (r.Bottom - r.Top) / 2 + 2,
                r.Right - 2, r.Bottom - 2);
            EXPECT_EQ(CountColor(empty, clWhite), (empty.Right - empty.Left) * (empty.Bottom - empty.Top));
        }
        // The plotting rectangle is the chart's again after the pies.
        EXPECT_EQ(chart->ChartRect, r);
    }
    sheet.Save("PieGrid");
}

TEST_F(PieSeriesTest, PiePicturesIn2DAnd3D)
{
    TPictureSheet sheet(4);
    struct Case {
        const char* Name;
        int Donut;
        int AngleSize;
        bool Patterns;
    };
    const Case cases[] = {
        {"plain", 0, 360, false},
        {"donut", 50, 360, false},
        {"semi", 0, 180, false},
        {"patterns", 0, 360, true},
    };
    for (const Case& c : cases) {
        for (const bool solid : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.Name << (solid ? " 3-D" : " 2-D"));
            chart->FreeAllSeries();
            chart->SetView3D(solid);
            auto* pie = Add<TPieSeries>({10, 20, 30, 40});
            pie->Marks()->SetVisible(false);
            pie->SetDonutPercent(c.Donut);
            pie->SetAngleSize(c.AngleSize);
            pie->SetUsePatterns(c.Patterns);
            NewPicture();
            Render();
            sheet.Add(bitmap);
            const TRect all(0, 0, bitmap.Width(), bitmap.Height());
            const int smallest = CountColor(all, pie->GetValueColor(0));
            const int biggest = CountColor(all, pie->GetValueColor(3));
            EXPECT_GT(smallest, 0);
            // The biggest value is four times the smallest, so requiring more than twice its
            // pixels leaves room for 3-D sides and edges.
            EXPECT_GT(biggest, 2 * smallest);
            // Pixel positions are only checked in 2-D; 3-D only gets the colour counts above.
            if (solid)
                continue;
            for (int i = 0; i < 4; ++i) {
                const TColor at = Px(SliceMiddle(pie, i, 0.75));
                // With patterns, a probe can land on the hatch's background as well as on the
                // slice colour.
                if (c.Patterns)
                    EXPECT_TRUE(at == pie->GetValueColor(i) || at == clWhite) << i;
                else
                    EXPECT_EQ(at, pie->GetValueColor(i)) << i;
            }
            const TPoint centre(pie->CentreX, pie->CentreY);
            if (c.Donut > 0) {
                EXPECT_EQ(Px(centre), clWhite);
            }
            if (c.AngleSize == 180) {
                EXPECT_EQ(Px(TPoint(centre.X, centre.Y + pie->RadiusY / 2)), clWhite);
            }
            if (c.Patterns) {
                // Hatched: both the slice colour and the background inside one slice.
                const TPoint m = SliceMiddle(pie, 3, 0.6);
                const TRect box(m.X - 6, m.Y - 6, m.X + 6, m.Y + 6);
                EXPECT_GT(CountColor(box, pie->GetValueColor(3)), 0);
                EXPECT_GT(CountColor(box, clWhite), 0);
            }
        }
    }
    sheet.Save("PieStyles");
}

TEST_F(PieSeriesTest, DonutSlicesOnAnEllipseMeetWithoutGaps)
{
    // Wider than high and not circled: every slice edge but the horizontal ones is off the
    // ellipse's axes, where an arc ending short of its edge leaves the background showing.
    chart->SetView3D(false);
    auto* pie = Add<TPieSeries>({10, 20, 30, 40, 25, 15});
    pie->Marks()->SetVisible(false);
    pie->SetCircled(false);
    pie->SetDonutPercent(50);
    // Every slice has a distinct non-white colour, so any white pixel in the ring is a gap.
    const TColor colors[] = {clRed, clGreen, clYellow, clBlue, clTeal, clMaroon};
    for (int i = 0; i < 6; ++i)
        pie->SetValueColor(i, colors[i]);
    NewPicture();
    RenderAs("PieDonutEllipse");
    // The ellipse must be clearly wider than high, otherwise the test would not exercise off-axis
    // edges.
    ASSERT_GT(pie->RadiusX, pie->RadiusY + 20);
    int background = 0;
    // 1440 steps are quarter-degree spacing. The three shares lie between the 50 percent hole and
    // the rim, so every probe should land on a slice.
    for (int step = 0; step < 1440; ++step) {
        const double a = step * 2 * Pi / 1440;
        for (const double share : {0.6, 0.75, 0.9}) {
            const TPoint p = pie->AngleToPos(a, pie->RadiusX * share, pie->RadiusY * share);
            background += Px(p) == clWhite;
        }
    }
    EXPECT_EQ(background, 0);
    EXPECT_EQ(Px(TPoint(pie->CentreX, pie->CentreY)), clWhite) << "the hole";
}

TEST_F(PieSeriesTest, SlicesDrawnBackwardsStillStartAtTheirOwnEdge)
{
    // An inverted horizontal axis draws the points from the last to the first.
    chart->BottomAxis()->SetInverted(true);
    auto* pie = Add<TPieSeries>({10, 20, 30, 40});
    pie->Marks()->SetVisible(false);
    // Precondition: the inverted axis must really make the pie draw its values backwards.
    ASSERT_FALSE(pie->DrawValuesForward());
    RenderAs("PieBackwards");
    for (int i = 0; i < 4; ++i) {
        // Probes near the centre and near the rim both find each slice's own colour, so slices are
        // not shifted by the reversed drawing order.
        EXPECT_EQ(Px(SliceMiddle(pie, i, 0.6)), pie->GetValueColor(i)) << i;
        EXPECT_EQ(Px(SliceMiddle(pie, i, 0.95)), pie->GetValueColor(i)) << i;
    }
}

TEST_F(PieSeriesTest, TheOtherSliceLegendFollowsThePieToAnotherChart)
{
    auto* pie = Add<TPieSeries>({1, 2});
    // GetLegend creates the legend on demand, bound to the pie's current chart.
    TChartLegend* legend = pie->OtherSlice()->GetLegend();
    EXPECT_EQ(legend->Chart(), chart);
    legend->SetVisible(true);
    legend->SetAlignment(laLeft);
    auto* other = new TChart(form.get());
    // After moving the pie, both Chart and ParentChart of its legend are the new chart, while
    // visibility, alignment and the series link are kept.
    pie->SetParentChart(other);
    legend = pie->OtherSlice()->Legend();
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->Chart(), other);
    EXPECT_EQ(legend->ParentChart(), other);
    EXPECT_TRUE(legend->Visible());
    EXPECT_EQ(legend->Alignment(), laLeft);
    EXPECT_EQ(legend->Series(), pie);
    // The first chart can go first: nothing of the pie points at it any more.
    delete chart;
    // Cleared after deleting so the fixture's member does not point at freed memory.
    chart = nullptr;
    // Detaching the pie from all charts leaves its legend with no chart.
    pie->SetParentChart(nullptr);
    EXPECT_EQ(pie->OtherSlice()->Legend()->Chart(), nullptr);
}

TEST_F(PieSeriesTest, ASliceWithoutColourIsOnlyOutlined)
{
    auto* pie = Add<TPieSeries>({30, 30, 40});
    pie->Marks()->SetVisible(false);
    pie->SetValueColor(1, clNone);
    Render();
    // A clNone slice is not filled, so its middle shows the background while neighbouring slices
    // keep their colours.
    EXPECT_EQ(Px(SliceMiddle(pie, 1)), clWhite);
    EXPECT_EQ(Px(SliceMiddle(pie, 0)), pie->GetValueColor(0));
    EXPECT_EQ(Px(SliceMiddle(pie, 2)), pie->GetValueColor(2));
}

TEST_F(PieSeriesTest, ClicksFindTheSliceWithinTheReach)
{
    auto* pie = Add<TPieSeries>({10, 20, 30, 40});
    pie->Marks()->SetVisible(false);
    pie->SetMultiPie(mpDisabled);
    // Before any drawing there is no geometry, so no point hits a slice.
    EXPECT_EQ(pie->Clicked(10, 10), -1);
    Render();
    struct Case {
        int Slice;
        double Share; // of the slice's radius along its middle
        int Expected;
    };
    // Hits are judged by angle within a reach of sqrt(rx^2 + ry^2) from the centre. At 1.1 of the
    // radius slice 1 still hits, but at twice the radius nothing does.
    const Case cases[] = {
        {0, 0.5, 0},
        {1, 0.5, 1},
        {3, 0.9, 3},
        // Beyond the circle but within sqrt(rx^2 + ry^2) of the centre the slice still counts.
        {1, 1.1, 1},
        {2, 2.0, -1},
    };
    for (const Case& c : cases) {
        const TPoint p = SliceMiddle(pie, c.Slice, c.Share);
        EXPECT_EQ(pie->Clicked(p.X, p.Y), c.Expected) << c.Slice << " " << c.Share;
    }
    // After rotating and drawing again, hits follow the new slice positions.
    pie->SetRotationAngle(-90);
    Render();
    const TPoint rotated = SliceMiddle(pie, 2);
    EXPECT_EQ(pie->Clicked(rotated.X, rotated.Y), 2);
}

TEST_F(PieSeriesTest, MarksStandOutsideTheirSlices)
{
    auto* pie = Add<TPieSeries>({25, 25, 25, 25});
    pie->SetRotationAngle(0);
    // With automatic mark placement off, positions are exactly what the pie computes, without
    // adjustment.
    pie->SetAutoMarkPosition(false);
    Render();
    const int length = pie->Marks()->GetCallout()->Length();
    for (int i = 0; i < 4; ++i) {
        TSeriesMarkPosition* p = pie->Marks()->Positions().Get(i);
        ASSERT_NE(p, nullptr) << i;
        const double mid = pie->Angles[static_cast<std::size_t>(i)].MidAngle;
        // The arrow starts on the rim and ends one callout length beyond it, along the slice's
        // middle angle.
        EXPECT_EQ(p->ArrowTip, pie->AngleToPos(mid, pie->RadiusX + length, pie->RadiusY + length)) << i;
        EXPECT_EQ(p->ArrowStart, pie->AngleToPos(mid, pie->RadiusX, pie->RadiusY)) << i;
        EXPECT_TRUE(p->KeepArrowStart);
        const bool right = p->ArrowTip.X > pie->CentreX;
        const bool below = p->ArrowTip.Y > pie->CentreY;
        // The box sits on the side of the tip away from the centre: its left edge is at the tip
        // when the tip is right of the centre, its right edge otherwise; the same rule applies
        // vertically.
        EXPECT_EQ(p->BoxTopLeft.X, right ? p->ArrowTip.X : p->ArrowTip.X - p->BoxWidth) << i;
        EXPECT_EQ(p->BoxTopLeft.Y, below ? p->ArrowTip.Y : p->ArrowTip.Y - p->BoxHeight) << i;
    }
}

TEST_F(PieSeriesTest, SlicesOf3DPiesAreDrawnFromTheBackToTheFront)
{
    auto* pie = Add<TPieSeries>({25, 25, 25, 25});
    pie->Marks()->SetVisible(false);
    chart->SetView3D(true);
    pie->ExplodedSlices()->Put(0, 10);
    pie->SliceHeights()->Put(1, 50);
    RenderAs("Pie3DExploded");
    EXPECT_TRUE(pie->DrawSliceSides);
    // SortedSlices holds the drawing order, one entry per slice.
    ASSERT_EQ(pie->SortedSlices.size(), 4u);
    // The slices around the top first (45 and 135 degrees), those at the front last.
    std::vector<int> back(pie->SortedSlices.begin(), pie->SortedSlices.begin() + 2);
    std::sort(back.begin(), back.end());
    EXPECT_EQ(back, (std::vector<int> {0, 1}));
    // A 50 percent height stops halfway through the depth; for example, a depth of 40 gives StartZ
    // + 20. Slices without a height reach EndZ.
    EXPECT_EQ(pie->SliceEndZ(1), pie->StartZ + RirRoundPixel((pie->EndZ - pie->StartZ) * 50 * 0.01));
    EXPECT_EQ(pie->SliceEndZ(2), pie->EndZ);
    EXPECT_EQ(pie->CompareSlice(0, 0), 0);
}

// ---------------------------------------------------------------------------------------------------
// Settings, gallery

TEST_F(PieSeriesTest, NewPieDefaultsAndPublishedSettings)
{
    TPieSeries pie(nullptr);
    EXPECT_EQ(pie.AngleSize(), 360);
    EXPECT_TRUE(pie.ColorEachPoint());
    EXPECT_FALSE(pie.UseSeriesColor);
    EXPECT_FALSE(pie.HasXValues);
    EXPECT_FALSE(pie.CalcVisibleRange);
    EXPECT_EQ(pie.Marks()->GetCallout()->Length(), 8);
    EXPECT_TRUE(pie.Marks()->Visible());
    EXPECT_EQ(pie.YValues()->GetName(), "Pie");
    EXPECT_EQ(pie.Shadow()->Color(), static_cast<TColor>(0xA0A0A0));
    // The shadow colour equals its default and so is not streamed.
    EXPECT_FALSE(pie.Shadow()->IsColorStored());
    EXPECT_EQ(pie.CircleGradient()->Direction(), gdRadial);
    EXPECT_EQ(pie.MultiPie(), mpAutomatic);
    EXPECT_EQ(pie.OtherSlice()->GetText(), "Other");
    EXPECT_EQ(pie.OtherSlice()->Color(), clDefault);
    EXPECT_EQ(pie.OtherSlice()->Legend(), nullptr);
    EXPECT_FALSE(pie.UseAxis());
    EXPECT_EQ(pie.GetEditorClass(), "TPieSeriesEditor");
    // Each of these must be published on the pie class; DonutPercent, checked after the loop, must
    // not be.
    for (const char* name : {"AngleSize", "ExplodeBiggest", "Gradient", "OtherSlice", "PiePen", "PieValues",
             "RotationAngle", "Shadow", "UsePatterns", "Circled", "CustomXRadius"})
        EXPECT_NE(TPieSeries::StaticClass()->FindProperty(name), nullptr) << name;
    EXPECT_EQ(TPieSeries::StaticClass()->FindProperty("DonutPercent"), nullptr);
}

TEST_F(PieSeriesTest, APieNeverChangesTheAxisScales)
{
    Scales(0, 10, -5, 5);
    auto* pie = Add<TPieSeries>({100, 200});
    // Instead of its data (100, 200), the pie reports the axes' current extents as its own, so
    // adding it never rescales the axes.
    EXPECT_EQ(pie->MaxXValue(), 10);
    EXPECT_EQ(pie->MinXValue(), 0);
    EXPECT_EQ(pie->MaxYValue(), 5);
    EXPECT_EQ(pie->MinYValue(), -5);
    Render();
    EXPECT_FALSE(chart->LeftAxis()->IsVisible);
}

TEST_F(PieSeriesTest, GallerySubStylesAndSamples)
{
    auto* pie = Add<TPieSeries>({});
    std::vector<AnsiString> names;
    pie->CreateSubGallery([&](const AnsiString& Name) { names.push_back(Name); });
    // Indices for SetSubGallery below follow this order, for example 4 is "Marks" and 5 is "Semi
    // Pie".
    const std::vector<AnsiString> expected {
        "Normal", "Patterns", "Exploded", "Shadow", "Marks", "Semi Pie", "No Border", "Dark Border"};
    EXPECT_EQ(names, expected);

    pie->FillSampleValues();
    ASSERT_EQ(pie->Count(), 8);
    EXPECT_EQ(pie->GetXLabel(0), "Cars");
    EXPECT_EQ(pie->GetXLabel(7), "Chairs");
    for (int i = 0; i < 8; ++i) {
        // Sample values are kept within 1 to 1000.
        EXPECT_GE(pie->YValues()->GetValue(i), 1);
        EXPECT_LE(pie->YValues()->GetValue(i), 1000);
    }

    // The Marks variant replaces the data with two labelled points, the second "B" with 70.
    pie->SetSubGallery(pie, 4);
    ASSERT_EQ(pie->Count(), 2);
    EXPECT_EQ(pie->GetXLabel(1), "B");
    EXPECT_EQ(pie->YValues()->GetValue(1), 70);
    pie->SetSubGallery(pie, 5);
    EXPECT_EQ(pie->AngleSize(), 180);
    pie->SetSubGallery(pie, 6);
    EXPECT_FALSE(pie->Pen()->Visible());
    pie->SetSubGallery(pie, 7);
    EXPECT_EQ(pie->DarkPen(), 32);
    pie->SetSubGallery(pie, 3);
    EXPECT_EQ(pie->Shadow()->HorizSize(), 10);
    EXPECT_EQ(pie->Shadow()->VertSize(), 10);
    // The Exploded variant sets ExplodeBiggest to 30, which explodes index 1, the 70 left by the
    // Marks variant.
    pie->SetSubGallery(pie, 2);
    EXPECT_EQ(pie->ExplodeBiggest(), 30);
    EXPECT_EQ(pie->ExplodedSlices()->Get(1), 30);

    // Gallery preparation puts 8 sample values back and also changes chart-wide 3-D settings.
    pie->PrepareForGallery(true);
    EXPECT_EQ(pie->Count(), 8);
    EXPECT_EQ(chart->Chart3DPercent(), 75);
    EXPECT_TRUE(pie->CircleGradient()->Visible());
    EXPECT_EQ(chart->View3DOptions()->Elevation(), 305);
}

TEST_F(PieSeriesTest, AssignCopiesPieSettingsButNotDonutOrMultiPie)
{
    TPieSeries source(nullptr);
    source.Add(1);
    source.Add(2);
    source.SetAngleSize(200);
    source.SetDarkPen(40);
    source.SetDonutPercent(30);
    source.SetMultiPie(mpDisabled);
    source.ExplodedSlices()->Put(1, 15);
    source.OtherSlice()->SetStyle(poBelowValue);
    source.OtherSlice()->SetText("More");
    source.SetRotationAngle(33);
    source.SetColorEachPoint(false);
    TPieSeries copy(nullptr);
    copy.Assign(&source);
    EXPECT_EQ(copy.AngleSize(), 200);
    EXPECT_EQ(copy.DarkPen(), 40);
    // Donut percent and the multi-pie mode stay at the copy's defaults, and ColorEachPoint stays
    // true although the source turned it off.
    EXPECT_EQ(copy.DonutPercent(), 0);
    EXPECT_EQ(copy.MultiPie(), mpAutomatic);
    EXPECT_EQ(copy.ExplodedSlices()->Get(1), 15);
    EXPECT_EQ(copy.OtherSlice()->Style(), poBelowValue);
    EXPECT_EQ(copy.OtherSlice()->Text(), "More");
    EXPECT_EQ(copy.RotationAngle(), 33);
    EXPECT_TRUE(copy.ColorEachPoint());
}

TEST_F(PieSeriesTest, PenAndPatternOfASlice)
{
    auto* pie = Add<TPieSeries>({1, 2, 3, 4, 5, 6, 7});
    // Without patterns every slice is solid.
    EXPECT_EQ(pie->SliceBrushStyle(0), bsSolid);
    pie->SetUsePatterns(true);
    // With patterns, styles cycle through six hatches, so the seventh slice (index 6) starts again
    // at bsHorizontal.
    const TBrushStyle expected[]
        = {bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross, bsHorizontal};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(pie->SliceBrushStyle(i), expected[i]) << i;
    pie->SetDarkPen(64);
    pie->SetValueColor(2, RGB(200, 100, 50));
    Render();
    pie->PreparePiePen(2);
    // PreparePiePen sets the canvas pen for slice 2 to a darkened slice colour; the expected
    // amount 191 equals 255 - 64, the DarkPen value.
    EXPECT_EQ(chart->Canvas->Pen->Color(), ApplyDark(RGB(200, 100, 50), 191));
}

} // namespace
