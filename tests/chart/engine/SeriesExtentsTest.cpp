/*
 * Tests how a series works out its visible index range from the axis range and axis direction, and
 * the order in which it draws points. It also covers paging, extents, axis binding, value-to-pixel
 * conversion, Z order and depth, mouse tracking and gallery preparation, all on the fixture's bare
 * chart with a 1000 by 400 pixel chart rectangle. ScaleAxis gives an axis its range without
 * painting, so each case scales the axes before asking for CalcFirstLastVisibleIndex or a
 * conversion. TDrawOrderSeries records the indexes DrawValue receives and counts hit tests, so
 * draw order and mouse events can be checked without a canvas.
 */
#include "SeriesExtentsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records what the base class asks it to draw and where the mouse hits.
class TDrawOrderSeries : public TChartSeries {
public:
    explicit TDrawOrderSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
    // Drawing only records the index, so DrawAllValues shows which points it visits and in what
    // order.
    void DrawValue(int ValueIndex) override { drawn.push_back(ValueIndex); }
    // Any X below 100 hits point 0 and anything else misses. Each call is counted, to show when
    // the base class skips hit testing.
    int Clicked(int X, int) override
    {
        ++hitTests;
        return X < 100 ? 0 : -1;
    }

    std::vector<int> drawn;
    int hitTests = 0;
};

using SeriesExtents = SeriesChartTest;

// The points have X 0 to 99. For 10.5 to 20.5 the points inside are 11 to 20, and IncludeEdgePoint
// adds the next point, 21. An inverted axis gives the same indexes. A range past every point gives
// -1 for both.
TEST_F(SeriesExtents, VisibleRangeFollowsTheAxisRange)
{
    struct Case {
        double min, max;
        bool inverted, includeEdge;
        int first, last;
    };
    const Case cases[] = {
        {10.5, 20.5, false, false, 11, 20},
        {10.5, 20.5, false, true, 11, 21},
        {10.5, 20.5, true, false, 11, 20},
        {200, 300, false, false, -1, -1},
        {200, 300, false, true, -1, -1},
        // Between two points: nothing visible, but a line still reaches the next point.
        {10.2, 10.8, false, false, 11, 10},
        {10.2, 10.8, false, true, 11, 11},
        {-50, 150, false, false, 0, 99},
        {95.5, 150, false, false, 96, 99},
    };
    // The series and its points are shared by all cases. Each case only rescales the axis and
    // recalculates.
    TChartSeries* series = AddCountingSeries(chart.get(), 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.min << ".." << c.max << " inverted " << c.inverted << " edge " << c.includeEdge);
        ScaleAxis(chart->BottomAxis(), c.min, c.max, c.inverted);
        series->IncludeEdgePoint = c.includeEdge;
        series->CalcFirstLastVisibleIndex();
        EXPECT_EQ(series->FirstVisibleIndex, c.first);
        EXPECT_EQ(series->LastVisibleIndex, c.last);
    }
    ScaleAxis(chart->BottomAxis(), 10.2, 10.8);
    series->IncludeEdgePoint = false;
    series->CalcFirstLastVisibleIndex();
    // 10.2 to 10.8 gives first 11 and last 10, so the count is 10 - 11 + 1 = 0.
    EXPECT_EQ(series->VisibleCount(), 0);
}

// When X cannot be scanned as rising, or the scan is switched off, the visible range falls back to
// every point, 0 to 99.
TEST_F(SeriesExtents, VisibleRangeIsEveryPointWhenTheXValuesCannotBeScanned)
{
    struct Case {
        const char* what;
        TChartListOrder order;
        bool calcVisibleRange;
    };
    const Case cases[] = {
        {"unordered", loNone, true},
        // The scan assumes rising values; a falling list would show a wrong slice or nothing.
        {"descending", loDescending, true},
        {"switched off", loAscending, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* series = new TChartSeries(nullptr);
        chart->AddSeries(series);
        series->XValues()->SetOrder(c.order);
        series->CalcVisibleRange = c.calcVisibleRange;
        for (int i = 0; i < 100; ++i)
            series->AddXY(c.order == loDescending ? 99 - i : i, i);
        ScaleAxis(chart->BottomAxis(), 10.5, 20.5);
        series->CalcFirstLastVisibleIndex();
        EXPECT_EQ(series->FirstVisibleIndex, 0);
        EXPECT_EQ(series->LastVisibleIndex, 99);
    }
}

// A horizontal series scans its Y values against the left axis. Y 0 to 99 over 10.5 to 20.5 gives
// 11 to 20, inverted or not.
TEST_F(SeriesExtents, HorizontalSeriesTakeTheirRangeFromTheVerticalAxis)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    series->SetHorizontal();
    series->YValues()->SetOrder(loAscending);
    for (int i = 0; i < 100; ++i)
        series->AddXY(500 + i, i);
    for (bool inverted : {false, true}) {
        ScaleAxis(chart->LeftAxis(), 10.5, 20.5, inverted);
        series->CalcFirstLastVisibleIndex();
        EXPECT_EQ(series->FirstVisibleIndex, 11) << inverted;
        EXPECT_EQ(series->LastVisibleIndex, 20) << inverted;
    }
}

// Ten points over 2.5 to 5.5 draw 3, 4, 5 in rising order. On an inverted axis they draw 5, 4, 3,
// and the first displayed index becomes 5.
TEST_F(SeriesExtents, PointsAreDrawnAgainstTheAxisDirection)
{
    auto* series = new TDrawOrderSeries;
    chart->AddSeries(series);
    for (int i = 0; i < 10; ++i)
        series->AddXY(i, i);
    ScaleAxis(chart->BottomAxis(), 2.5, 5.5);
    series->CalcFirstLastVisibleIndex();
    series->DrawAllValues();
    EXPECT_EQ(series->drawn, (std::vector<int> {3, 4, 5}));
    EXPECT_EQ(series->FirstDisplayedIndex(), 3);

    series->drawn.clear();
    ScaleAxis(chart->BottomAxis(), 2.5, 5.5, true);
    series->CalcFirstLastVisibleIndex();
    series->DrawAllValues();
    EXPECT_EQ(series->drawn, (std::vector<int> {5, 4, 3}));
    EXPECT_EQ(series->FirstDisplayedIndex(), 5);

    // A view turned past its side flips the order once more.
    chart->InvertedRotation = true;
    // With the axis still inverted, the inverted rotation turns the value order forward again, and
    // the series order is turned backward.
    EXPECT_TRUE(series->DrawValuesForward());
    EXPECT_FALSE(series->DrawSeriesForward(0));

    series->drawn.clear();
    ScaleAxis(chart->BottomAxis(), 200, 300);
    series->CalcFirstLastVisibleIndex();
    series->DrawAllValues();
    EXPECT_TRUE(series->drawn.empty());
}

// 20 points at 5 per page, then 8 deleted from index 12, leaves X 0 to 11. Page 4 was chosen
// before the delete and lies past the end, and the case expects 5 to 9 for it. Pages 1 to 3 split
// the 12 points into 0 to 4, 5 to 9 and 10 to 11.
TEST_F(SeriesExtents, PagesOfPoints)
{
    TChartSeries* series = AddCountingSeries(chart.get(), 20);
    chart->SetMaxPointsPerPage(5);
    chart->SetPage(4);
    // Twelve points left: page 4 lies past the end.
    series->Delete(12, 8);
    struct Case {
        int page, first, last;
    };
    const Case cases[] = {{4, 5, 9}, {1, 0, 4}, {2, 5, 9}, {3, 10, 11}};
    for (const Case& c : cases) {
        if (c.page != 4)
            chart->SetPage(c.page);
        int first = 0;
        int last = 0;
        series->CalcFirstLastPage(first, last);
        EXPECT_EQ(first, c.first) << c.page;
        EXPECT_EQ(last, c.last) << c.page;
    }

    // Zero points per page turns paging off and covers every point. An empty series gives -1 for
    // both ends.
    chart->SetMaxPointsPerPage(0);
    int first = 0;
    int last = 0;
    series->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 11);
    series->Clear();
    series->CalcFirstLastPage(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
}

// The null point at (5, 0) still counts, pulling the Y minimum to 0 and the X maximum to 5. With
// no Z values the Z extents are the Z order, 3.
TEST_F(SeriesExtents, ExtentsCountNullPointsAndUseTheZOrder)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    series->AddXY(1, 10);
    series->AddXY(2, 20);
    series->AddXY(3, 15);
    series->AddNullXY(5, 0);
    EXPECT_EQ(series->MinYValue(), 0);
    EXPECT_EQ(series->MaxYValue(), 20);
    EXPECT_EQ(series->MinXValue(), 1);
    EXPECT_EQ(series->MaxXValue(), 5);
    series->SetZOrder(3);
    EXPECT_EQ(series->MinZValue(), 3);
    EXPECT_EQ(series->MaxZValue(), 3);
    EXPECT_EQ(series->GetMarkValue(1), 20);
    EXPECT_EQ(series->GetOriginValue(2), 15);
    // Mark values are bounds-checked: index 4 of four points and -1 both throw.
    EXPECT_THROW(series->GetMarkValue(4), ChartException);
    EXPECT_THROW(series->GetMarkValue(-1), ChartException);
}

// The both-sides choices answer bottom and left. A custom choice with no custom axis also falls
// back to bottom and left.
TEST_F(SeriesExtents, AxesInUseFollowTheBinding)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    auto* custom = new TChartAxis(chart.get());
    struct Case {
        THorizAxis horiz;
        TVertAxis vert;
        TChartAxis* horizAxis;
        TChartAxis* vertAxis;
    };
    const Case cases[] = {
        {aBottomAxis, aLeftAxis, chart->BottomAxis(), chart->LeftAxis()},
        {aTopAxis, aRightAxis, chart->TopAxis(), chart->RightAxis()},
        {aBothHorizAxis, aBothVertAxis, chart->BottomAxis(), chart->LeftAxis()},
        // The custom choice without a custom axis falls back to the default axes.
        {aCustomHorizAxis, aCustomVertAxis, chart->BottomAxis(), chart->LeftAxis()},
    };
    for (const Case& c : cases) {
        series->SetHorizAxis(c.horiz);
        series->SetVertAxis(c.vert);
        EXPECT_EQ(series->GetHorizAxis(), c.horizAxis) << c.horiz;
        EXPECT_EQ(series->GetVertAxis(), c.vertAxis) << c.vert;
    }

    // Setting a custom axis switches the vertical choice to custom. That axis, not the left one,
    // then answers for the series and maps to its Y list.
    series->SetCustomVertAxis(custom);
    EXPECT_EQ(series->VertAxis(), aCustomVertAxis);
    EXPECT_EQ(series->GetVertAxis(), custom);
    EXPECT_TRUE(series->AssociatedToAxis(custom));
    EXPECT_FALSE(series->AssociatedToAxis(chart->LeftAxis()));
    EXPECT_EQ(series->ValueListOfAxis(custom), series->YValues());
    EXPECT_EQ(series->MandatoryAxis(), custom);
    // Choosing a standard vertical axis drops the custom one.
    series->SetVertAxis(aRightAxis);
    EXPECT_EQ(series->CustomVertAxis(), nullptr);
    EXPECT_EQ(series->GetVertAxis(), chart->RightAxis());

    // Clearing the custom horizontal axis resets the choice to bottom.
    series->SetCustomHorizAxis(nullptr);
    EXPECT_EQ(series->HorizAxis(), aBottomAxis);
    series->SetHorizAxis(aBothHorizAxis);
    // Bound to both horizontal axes, the series uses both top and bottom. It has no list for the
    // left axis because its vertical binding is the right axis.
    EXPECT_TRUE(series->AssociatedToAxis(chart->TopAxis()));
    EXPECT_TRUE(series->AssociatedToAxis(chart->BottomAxis()));
    EXPECT_EQ(series->ValueListOfAxis(chart->TopAxis()), series->XValues());
    EXPECT_EQ(series->ValueListOfAxis(chart->LeftAxis()), nullptr);

    // Without a parent chart both axis getters answer null. The series was made without an owner
    // and has left the chart, so the test deletes it.
    series->SetParentChart(nullptr);
    EXPECT_EQ(series->GetHorizAxis(), nullptr);
    EXPECT_EQ(series->GetVertAxis(), nullptr);
    delete series;
}

// The bottom axis maps 10.5 to 20.5 onto 1000 pixels, which is 100 pixels a unit, so 15.5 lies at
// 500 and 2 units are 200 pixels. The left axis maps 0 to 400 onto 400 pixels from the bottom up,
// so Y 100 lies at pixel 300. Pixel 250 is 10.5 + 2.5 = 13, and pixel 100 is 400 - 100 = 300.
TEST_F(SeriesExtents, ValuesBecomePixelsThroughTheAxesInUse)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    series->AddXY(15.5, 100);
    ScaleAxis(chart->BottomAxis(), 10.5, 20.5);
    ScaleAxis(chart->LeftAxis(), 0, 400);
    EXPECT_EQ(series->CalcXPos(0), 500);
    EXPECT_EQ(series->CalcYPos(0), 300);
    EXPECT_EQ(series->CalcPosValue(100), 300);
    EXPECT_EQ(series->CalcXSizeValue(2), 200);
    EXPECT_DOUBLE_EQ(series->XScreenToValue(250), 13);
    EXPECT_DOUBLE_EQ(series->YScreenToValue(100), 300);
    // The expected text uses a comma as decimal separator.
    EXPECT_EQ(series->XValueToText(15.5), "15,5");
}

// Starting from a highest Z order of -1, each CalcZOrder in 3D hands out the next slot, 0 then 1,
// and raises the chart's highest.
TEST_F(SeriesExtents, ZOrderInThreeD)
{
    chart->SetView3D(true);
    auto* first = new TChartSeries(nullptr);
    auto* second = new TChartSeries(nullptr);
    chart->AddSeries(first);
    chart->AddSeries(second);
    chart->HighestZOrder = -1;
    first->CalcZOrder();
    second->CalcZOrder();
    EXPECT_EQ(first->AutoZOrder, 0);
    EXPECT_EQ(second->AutoZOrder, 1);
    EXPECT_EQ(chart->HighestZOrder, 1);
    EXPECT_TRUE(first->FirstInZOrder());
    EXPECT_FALSE(first->MoreSameZOrder());

    second->SetZOrder(5);
    second->CalcZOrder();
    EXPECT_EQ(chart->HighestZOrder, 5);
    // An explicit Z order of 0 puts the second series in the first one's slot, and the first
    // series is the one listed first there.
    second->SetZOrder(0);
    EXPECT_EQ(second->GetZOrder(), 0);
    EXPECT_TRUE(first->MoreSameZOrder());
    EXPECT_TRUE(first->FirstInZOrder());
    EXPECT_FALSE(second->FirstInZOrder());
    // A series with Z values of its own shares no Z position.
    second->HasZValues = true;
    EXPECT_FALSE(first->MoreSameZOrder());
    second->HasZValues = false;
    chart->ZOrderEnabled = false;
    EXPECT_FALSE(first->MoreSameZOrder());
    chart->ZOrderEnabled = true;
    second->SetActive(false);
    EXPECT_FALSE(first->MoreSameZOrder());
    EXPECT_FALSE(second->FirstInZOrder());

    // In 2D, CalcZOrder gives slot 0.
    chart->SetView3D(false);
    first->CalcZOrder();
    EXPECT_EQ(first->AutoZOrder, 0);
}

// With a depth step of 10 and slot 2, the series spans Z 20 to 30 with middle 25, and its marks
// sit at the middle. A depth of 5 ends at 25, and the middle (20 + 25) / 2 is truncated to 22.
TEST_F(SeriesExtents, DepthPositionsFromTheSeriesSlot)
{
    auto* series = new TChartSeries(nullptr);
    chart->AddSeries(series);
    chart->SeriesDepthX = 10;
    series->AutoZOrder = 2;
    series->CalcDepthPositions();
    EXPECT_EQ(series->StartZ, 20);
    EXPECT_EQ(series->EndZ, 30);
    EXPECT_EQ(series->MiddleZ, 25);
    EXPECT_EQ(series->Marks()->MarksZ, 25);
    series->SetDepth(5);
    series->CalcDepthPositions();
    EXPECT_EQ(series->EndZ, 25);
    EXPECT_EQ(series->MiddleZ, 22);
}

// With no enter or leave handler and no cursor, CheckMouse returns false without hit testing.
TEST_F(SeriesExtents, MouseEntersAndLeaves)
{
    auto* series = new TDrawOrderSeries;
    chart->AddSeries(series);
    EXPECT_FALSE(series->CheckMouse(10, 10));
    EXPECT_EQ(series->hitTests, 0);

    std::vector<const char*> events;
    series->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    series->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    // Enter fires once on the first hit and leave once on the first miss. Repeated hits or misses
    // fire nothing more.
    EXPECT_TRUE(series->CheckMouse(10, 10));
    EXPECT_TRUE(series->CheckMouse(20, 10));
    EXPECT_FALSE(series->CheckMouse(200, 10));
    EXPECT_FALSE(series->CheckMouse(300, 10));
    EXPECT_EQ(events, (std::vector<const char*> {"enter", "leave"}));

    series->OnMouseEnter = nullptr;
    series->OnMouseLeave = nullptr;
    // With only a cursor set, a hit is still tested and the chart takes the series' cursor.
    series->SetCursor(crHandPoint);
    EXPECT_TRUE(series->CheckMouse(10, 10));
    EXPECT_EQ(chart->Cursor(), crHandPoint);
}

// PrepareForGallery(true) fills four points, hides marks, marks every second point, uses short
// arrows and a small font. The colour comes from the gallery colours by series position. With
// false the colour is silver instead.
TEST_F(SeriesExtents, GalleryPreparation)
{
    auto* first = new TChartSeries(nullptr);
    auto* second = new TChartSeries(nullptr);
    chart->AddSeries(first);
    chart->AddSeries(second);
    first->PrepareForGallery(true);
    second->PrepareForGallery(true);
    EXPECT_EQ(first->Count(), 4);
    EXPECT_FALSE(first->Marks()->Visible());
    EXPECT_EQ(first->Marks()->DrawEvery(), 2);
    EXPECT_EQ(first->Marks()->GetArrowLength(), 4);
    EXPECT_EQ(first->Marks()->Font()->Size(), 7);
    EXPECT_EQ(first->GetSeriesColor(), chart->GetDefaultColor(clRirGallery1));
    EXPECT_EQ(second->GetSeriesColor(), chart->GetDefaultColor(clRirGallery2));
    second->PrepareForGallery(false);
    EXPECT_EQ(second->GetSeriesColor(), clSilver);

    std::vector<AnsiString> styles;
    // The base series offers a single sub-gallery style.
    first->CreateSubGallery([&](const AnsiString& name) { styles.push_back(name); });
    EXPECT_EQ(styles, (std::vector<AnsiString> {"Normal"}));
}

} // namespace
