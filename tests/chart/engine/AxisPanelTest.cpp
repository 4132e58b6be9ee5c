/*
 * Exercises the axis panel through the fixture. Each test adds series to the form-owned chart,
 * drives one chart operation and checks the outcome, the listener events the recorder caught and
 * the fixture's invalidation count. Table-driven cases run in loops under SCOPED_TRACE, so a
 * failure names the input that caused it. Tests that clear counters or event lists first do so
 * because setup and adding series already produce events and repaints. The printing tests send
 * printer output to a per-process PDF file and count the pages in it.
 */
#include "AxisPanelFixture.h"

#include "platform/forms/Printers.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Collects the chart's series in list order so that a whole list can be compared with one expected
// vector.
std::vector<TChartSeries*> SeriesOf(TCustomAxisPanel* Chart)
{
    std::vector<TChartSeries*> result;
    for (int t = 0; t < Chart->SeriesCount(); ++t)
        result.push_back(Chart->GetSeries(t));
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

TEST_F(AxisPanelTest, StandardAxesComeInTheirOrderWithTheirSettings)
{
    // The six standard axes exist from construction, in this fixed order, and no custom axes exist
    // yet.
    TChartAxes* axes = chart->Axes();
    ASSERT_EQ(axes->Count(), 6);
    EXPECT_EQ(axes->Get(0), chart->BottomAxis());
    EXPECT_EQ(axes->Get(1), chart->TopAxis());
    EXPECT_EQ(axes->Get(2), chart->LeftAxis());
    EXPECT_EQ(axes->Get(3), chart->RightAxis());
    EXPECT_EQ(axes->Get(4), chart->DepthAxis());
    EXPECT_EQ(axes->Get(5), chart->DepthTopAxis());
    EXPECT_EQ(chart->CustomAxes()->Count(), 0);

    // One row per standard axis: its orientation, side, visibility, depth flag, Z position and
    // title angle.
    struct Case {
        TChartAxis* axis;
        bool horizontal, otherSide, visible, depth;
        double zPosition;
        int titleAngle;
    };
    const Case cases[] = {
        {chart->BottomAxis(), true, false, true, false, 0, 0},
        {chart->TopAxis(), true, true, true, false, 100, 0},
        {chart->LeftAxis(), false, false, true, false, 0, 90},
        {chart->RightAxis(), false, true, true, false, 100, 270},
        {chart->DepthAxis(), false, true, false, true, 0, 0},
        {chart->DepthTopAxis(), false, false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The axis's index in the list labels any failure, so a mismatch points to one axis.
        SCOPED_TRACE(axes->IndexOf(c.axis));
        EXPECT_EQ(c.axis->Horizontal(), c.horizontal);
        EXPECT_EQ(c.axis->OtherSide(), c.otherSide);
        EXPECT_EQ(c.axis->Visible(), c.visible);
        EXPECT_EQ(c.axis->IsDepthAxis, c.depth);
        EXPECT_EQ(c.axis->ParentChart(), chart);
        // Depth axes have no meaningful Z position here, so only the four plane axes have it
        // checked.
        if (!c.depth) {
            EXPECT_DOUBLE_EQ(c.axis->ZPosition(), c.zPosition);
        }
        EXPECT_EQ(c.axis->Title()->Angle(), c.titleAngle);
        // The angle the chart gives is the one the stream leaves out.
        EXPECT_FALSE(c.axis->Title()->IsAngleStored());
    }
    // The top and right grids sit at the back (Z 100), and because that is the chart's default,
    // the stream does not store it.
    EXPECT_DOUBLE_EQ(chart->TopAxis()->Grid()->ZPosition(), 100);
    EXPECT_FALSE(chart->TopAxis()->Grid()->IsZStored());
    EXPECT_DOUBLE_EQ(chart->RightAxis()->Grid()->ZPosition(), 100);
    EXPECT_FALSE(chart->RightAxis()->Grid()->IsZStored());
}

TEST_F(AxisPanelTest, NewChartHasItsDefaultsAndRepaintsOnChanges)
{
    // A fresh chart starts on page 1 with paging off (0 points per page) and with no custom axes
    // to store.
    EXPECT_EQ(chart->Chart3DPercent(), 15);
    EXPECT_TRUE(chart->AxisBehind());
    EXPECT_TRUE(chart->AxisVisible());
    EXPECT_TRUE(chart->ClipPoints());
    EXPECT_TRUE(chart->View3DWalls());
    EXPECT_EQ(chart->Page(), 1);
    EXPECT_EQ(chart->MaxPointsPerPage(), 0);
    EXPECT_TRUE(chart->ScaleLastPage());
    EXPECT_TRUE(chart->AutoRepaint);
    EXPECT_FALSE(chart->IsCustomAxesStored());

    // Each setter repaints on a change and only then.
    chart->Invalidations = 0;
    // Both values are already true by default, so these calls are not changes and must not
    // invalidate.
    chart->SetAxisBehind(true);
    chart->SetClipPoints(true);
    EXPECT_EQ(chart->Invalidations, 0);
    // Five real changes, one per setter, are expected to give exactly five invalidations.
    chart->SetAxisBehind(false);
    chart->SetAxisVisible(false);
    chart->SetClipPoints(false);
    chart->SetView3DWalls(false);
    chart->SetScaleLastPage(false);
    EXPECT_EQ(chart->Invalidations, 5);
    // The axes list reaches the same switches.
    EXPECT_FALSE(chart->Axes()->GetBehind());
    // SetVisible and Hide on the axes list act on the same switch that AxisVisible reports.
    chart->Axes()->SetVisible(true);
    EXPECT_TRUE(chart->AxisVisible());
    chart->Axes()->Hide();
    EXPECT_FALSE(chart->AxisVisible());
}

TEST_F(AxisPanelTest, ThreeDPercentAcceptsOneToHundredOnly)
{
    struct Case {
        int value;
        bool accepted;
    };
    // Both ends of the range, 1 and 100, are accepted; 0, 101 and negative values are rejected.
    const Case cases[] = {{0, false}, {101, false}, {-3, false}, {1, true}, {100, true}, {42, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The percent is reset to a known value before each case, so a rejected value can be shown
        // to leave it at 15.
        chart->Set3DPercent(15);
        if (c.accepted) {
            chart->Set3DPercent(c.value);
            EXPECT_EQ(chart->Chart3DPercent(), c.value);
        } else {
            // A try/catch block is used instead of EXPECT_THROW so that the exception's message
            // can be checked as well.
            try {
                chart->Set3DPercent(c.value);
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, "3D effect percent must be between 1 and 100");
            }
            EXPECT_EQ(chart->Chart3DPercent(), 15);
        }
    }
}

TEST_F(AxisPanelTest, AssignCopiesSettingsPaletteAndAxes)
{
    // The source chart lives on the stack with no owner and has its own standard axes, so the copy
    // can be told apart from shared objects.
    TTestAxisPanel other(nullptr);
    other.Set3DPercent(40);
    other.SetAxisBehind(false);
    other.SetClipPoints(false);
    other.SetView3DWalls(false);
    other.SetScaleLastPage(false);
    other.ColorPalette = {clRed, clBlue};
    other.LeftAxis()->SetMinMax(5, 50);
    other.BottomAxis()->SetInverted(true);
    // This adds a custom axis to the source chart. After Assign, the target has one custom axis
    // and seven axes in total, and it reports custom axes as stored.
    new TChartAxis(&other);

    // Assign copies the 3D percent, the switches, the palette and the axis settings in one call.
    chart->Assign(&other);
    EXPECT_EQ(chart->Chart3DPercent(), 40);
    EXPECT_FALSE(chart->AxisBehind());
    EXPECT_FALSE(chart->ClipPoints());
    EXPECT_FALSE(chart->View3DWalls());
    EXPECT_FALSE(chart->ScaleLastPage());
    EXPECT_EQ(chart->ColorPalette, (TColorArray {clRed, clBlue}));
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Minimum(), 5);
    EXPECT_DOUBLE_EQ(chart->LeftAxis()->Maximum(), 50);
    EXPECT_TRUE(chart->BottomAxis()->Inverted());
    // Settings are copied into the chart's own axes: the objects stay.
    EXPECT_NE(chart->LeftAxis(), other.LeftAxis());
    EXPECT_EQ(chart->CustomAxes()->Count(), 1);
    EXPECT_EQ(chart->Axes()->Count(), 7);
    EXPECT_TRUE(chart->IsCustomAxesStored());
}

// ---------------------------------------------------------------------------------------------------
// Series list

TEST_F(AxisPanelTest, AddingAndRemovingSeriesTellsTheListeners)
{
    // Both series belong to the form and join the chart in call order, so a comes first.
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    ASSERT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(chart->GetSeries(0), a);
    EXPECT_EQ(a->ParentChart(), chart);

    // Adding again changes nothing.
    chart->AddSeries(a);
    EXPECT_EQ(chart->SeriesCount(), 2);

    // Removing a series detaches it from the chart (ParentChart becomes null) but does not free
    // it; the form still owns it.
    chart->RemoveSeries(a);
    // b moves up to index 0 once a has left the list.
    EXPECT_EQ(SeriesOf(chart), (std::vector<TChartSeries*> {b}));
    EXPECT_EQ(a->ParentChart(), nullptr);

    using Event = std::pair<TChartSeriesEvent, TCustomChartSeries*>;
    // A new series takes its colour before it joins the list.
    EXPECT_EQ(recorder.SeriesEvents,
        (std::vector<Event> {{seChangeColor, a}, {seAdd, a}, {seChangeColor, b}, {seAdd, b}, {seRemove, a}}));

    // A series that is not in the chart, or index -1, removes nothing.
    recorder.SeriesEvents.clear();
    chart->RemoveSeries(a);
    chart->RemoveSeries(-1);
    // Only b remains, and neither invalid removal sent any event.
    EXPECT_EQ(chart->SeriesCount(), 1);
    EXPECT_TRUE(recorder.SeriesEvents.empty());
    // The removed series survives and can come back.
    chart->AddSeries(a);
    // A re-added series goes to the end of the list, after b.
    EXPECT_EQ(SeriesOf(chart), (std::vector<TChartSeries*> {b, a}));
}

TEST_F(AxisPanelTest, AddSeriesOfAClassCreatesItWithTheChartsOwner)
{
    // Creating a series by class gives it the chart's owner (the form) as its owner, not the
    // chart.
    TChartSeries* series = chart->AddSeries(TOtherStageSeries::StaticClass());
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->Is<TOtherStageSeries>());
    EXPECT_EQ(series->Owner(), form.get());
    EXPECT_EQ(chart->GetSeries(0), series);
    // A class that is no series gives none.
    EXPECT_EQ(chart->AddSeries(TChartAxes::StaticClass()), nullptr);
    EXPECT_EQ(chart->SeriesCount(), 1);
}

TEST_F(AxisPanelTest, FreeAllSeriesFreesTheSeriesOfAClassOrAll)
{
    TStageSeries* a = AddSeries();
    AddSeries<TOtherStageSeries>();
    TStageSeries* c = AddSeries();
    AddSeries<TOtherStageSeries>();
    TStageSeries* e = AddSeries();

    // Only the two TOtherStageSeries are freed. Their base class TStageSeries is not matched, so
    // a, c and e stay.
    chart->FreeAllSeries(TOtherStageSeries::StaticClass());
    EXPECT_EQ(SeriesOf(chart), (std::vector<TChartSeries*> {a, c, e}));
    // The form held 6 components (the chart plus five series); freeing two leaves 4.
    EXPECT_EQ(form->ComponentCount(), 4); // the chart and three series

    // With no class given, every series is freed. The form keeps only the chart, so the count goes
    // from 4 to 1.
    chart->FreeAllSeries();
    EXPECT_EQ(chart->SeriesCount(), 0);
    EXPECT_EQ(form->ComponentCount(), 1);
}

TEST_F(AxisPanelTest, ExchangeSeriesSwapsListStreamOrderAndGroupEntries)
{
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    TStageSeries* c = AddSeries();
    // The group holds a and c, so the swap must also exchange their places inside the group.
    TSeriesGroup* group = chart->SeriesList()->AddGroup("Pair");
    group->Add(a);
    group->Add(c);
    // Component indices give the order in which the form streams its components, and the swap must
    // exchange these too.
    const int ia = a->ComponentIndex();
    const int ic = c->ComponentIndex();

    recorder.SeriesEvents.clear();
    chart->Invalidations = 0;
    // One exchange sends a single seSwap event with no series attached and causes one repaint.
    chart->ExchangeSeries(a, c);
    EXPECT_EQ(SeriesOf(chart), (std::vector<TChartSeries*> {c, b, a}));
    EXPECT_EQ(c->ComponentIndex(), ia);
    EXPECT_EQ(a->ComponentIndex(), ic);
    EXPECT_EQ(group->Series()->Get(0), c);
    EXPECT_EQ(group->Series()->Get(1), a);
    ASSERT_EQ(recorder.SeriesEvents.size(), 1u);
    EXPECT_EQ(recorder.SeriesEvents[0].first, seSwap);
    EXPECT_EQ(recorder.SeriesEvents[0].second, nullptr);
    EXPECT_EQ(chart->Invalidations, 1);

    // Exchanging a series with itself changes nothing but still tells and repaints.
    chart->ExchangeSeries(0, 0);
    EXPECT_EQ(SeriesOf(chart), (std::vector<TChartSeries*> {c, b, a}));
    EXPECT_EQ(recorder.SeriesEvents.size(), 2u);
    EXPECT_EQ(chart->Invalidations, 2);
}

TEST_F(AxisPanelTest, CountsLegendAndActiveSeries)
{
    // Point counts 3, 5, 2 and 1. b has the most points, c is inactive and b is hidden from the
    // legend.
    TStageSeries* a = AddSeries({1, 2, 3});
    TStageSeries* b = AddSeries({1, 2, 3, 4, 5});
    TStageSeries* c = AddSeries({1, 2});
    TStageSeries* d = AddSeries({1});
    a->SetTitle("Alpha");
    b->SetShowInLegend(false);
    c->SetActive(false);
    d->SetTitle("Delta");

    // Three series are active because only c is off. b's 5 points set the maximum, since being
    // left out of the legend does not stop b from counting.
    EXPECT_EQ(chart->CountActiveSeries(), 3);
    EXPECT_EQ(chart->GetMaxValuesCount(), 5);

    struct Case {
        int index;
        bool onlyActive;
        TChartSeries* series;
        const char* title;
    };
    // Legend indices skip b, which is hidden. With onlyActive they also skip c, so index 1 is d;
    // without it, index 1 is c and index 2 is d. Index 2 with onlyActive and index -1 give no
    // series and an empty title.
    const Case cases[] = {
        {0, true, a, "Alpha"},
        {1, true, d, "Delta"},
        {2, true, nullptr, ""},
        {1, false, c, ""},
        {2, false, d, "Delta"},
        {-1, false, nullptr, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        EXPECT_EQ(chart->SeriesLegend(k.index, k.onlyActive), k.series);
        // c has no title set, so its legend text is left unchecked.
        if (k.series != c) {
            EXPECT_EQ(chart->SeriesTitleLegend(k.index, k.onlyActive), k.title);
        }
    }
    // ActiveSeriesLegend(1) behaves like SeriesLegend(1, true) and gives d.
    EXPECT_EQ(chart->ActiveSeriesLegend(1), d);

    // No active series: no values counted.
    for (TChartSeries* s : SeriesOf(chart))
        s->SetActive(false);
    EXPECT_EQ(chart->CountActiveSeries(), 0);
    // With every series inactive, the maximum value count falls to 0 even though the series still
    // hold points.
    EXPECT_EQ(chart->GetMaxValuesCount(), 0);
}

TEST_F(AxisPanelTest, SettingAllActiveGoesThroughEverySeries)
{
    // An empty list counts as all active.
    EXPECT_TRUE(chart->SeriesList()->GetAllActive());
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    recorder.SeriesEvents.clear();
    chart->SeriesList()->SetAllActive(false);
    EXPECT_FALSE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_FALSE(chart->SeriesList()->GetAllActive());
    using Event = std::pair<TChartSeriesEvent, TCustomChartSeries*>;
    // Each series sends its own seChangeActive event, in list order.
    EXPECT_EQ(recorder.SeriesEvents, (std::vector<Event> {{seChangeActive, a}, {seChangeActive, b}}));
    b->SetActive(true);
    // One active series is not enough: GetAllActive needs every series to be active.
    EXPECT_FALSE(chart->SeriesList()->GetAllActive());
}

TEST_F(AxisPanelTest, ClearValuesClearsSourceBeforeItsDependant)
{
    TStageSeries* source = AddSeries({1, 2, 3});
    TStageSeries* dependant = AddSeries();
    // The dependant takes the source's three points when it is linked, which the ASSERT confirms
    // before clearing.
    dependant->SetDataSource(source);
    ASSERT_EQ(dependant->Count(), 3);
    // After ClearValues, both series are empty, including the dependant that was filled from the
    // source.
    chart->SeriesList()->ClearValues();
    EXPECT_EQ(source->Count(), 0);
    EXPECT_EQ(dependant->Count(), 0);
}

TEST_F(AxisPanelTest, MultiLineTextWidthCountsLinesAndTakesTheWidest)
{
    const int abc = chart->Canvas->TextWidth("abc");
    const int de = chart->Canvas->TextWidth("de");
    const int abcdef = chart->Canvas->TextWidth("abcdef");
    // Because "abc" is wider than "de", the cases can show that the widest line wins whatever its
    // position.
    ASSERT_GT(abc, de);
    struct Case {
        const char* text;
        int width, lines;
    };
    // Lines are split at \r. A trailing \r adds no line, an empty line in the middle does count
    // ("de\r\rabcdef" has 3 lines), and empty text gives 0 lines with width 0.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", abc, 1},
        {"abc\rde", abc, 2},
        {"de\rabc", abc, 2},
        {"abc\r", abc, 1},
        {"de\r\rabcdef", abcdef, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The line count starts at -1 so the check shows that MultiLineTextWidth always writes it.
        int lines = -1;
        EXPECT_EQ(chart->MultiLineTextWidth(c.text, lines), c.width);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(AxisPanelTest, MaxTextWidthLooksAtEveryLabelOfEverySeries)
{
    // With no series there are no labels, so the width is 0.
    EXPECT_EQ(chart->MaxTextWidth(), 0);
    TStageSeries* a = AddSeries();
    a->AddXY(0, 1, "x");
    TStageSeries* b = AddSeries();
    b->AddXY(0, 1, "a\rwidest label");
    // b is inactive, yet its label still counts, and only the width of its widest line, "widest
    // label", is used.
    b->SetActive(false);
    EXPECT_EQ(chart->MaxTextWidth(), chart->Canvas->TextWidth("widest label"));
}

TEST_F(AxisPanelTest, MouseCheckAsksEveryActiveSeriesLastFirst)
{
    std::vector<std::string> entered;
    std::vector<TStageSeries*> series;
    for (const char* id : {"A", "B", "C"}) {
        TStageSeries* s = AddSeries({1}, id);
        // HitIndex 0 makes every mouse position hit each series, so only being active and the
        // order of asking decide which series get entered.
        s->HitIndex = 0;
        s->OnMouseEnter = [&entered, id](TObject*) { entered.push_back(id); };
        series.push_back(s);
    }
    // B is inactive, so it is never asked and never entered.
    series[1]->SetActive(false);
    // A hit does not stop the others from being asked: each keeps its own enter and leave state.
    EXPECT_TRUE(chart->CheckMouseSeries(5, 5));
    EXPECT_EQ(entered, (std::vector<std::string> {"C", "A"}));

    // With HitIndex back at -1, each series uses its own hit test, and that finds nothing at (5,
    // 5).
    for (TStageSeries* s : series)
        s->HitIndex = -1;
    EXPECT_FALSE(chart->CheckMouseSeries(5, 5));
}

// ---------------------------------------------------------------------------------------------------
// Paging

TEST_F(AxisPanelTest, PagesCountThePointsOfTheBusiestSeries)
{
    struct Case {
        int points, perPage, pages;
    };
    // Pages are the busiest series' point count divided by points per page, rounded up: 12 over 5
    // gives 3 and 11 over 10 gives 2. 0 points, or 0 per page (paging off), give 1.
    const Case cases[]
        = {{12, 5, 3}, {25, 10, 3}, {20, 10, 2}, {0, 10, 1}, {10, 10, 1}, {11, 10, 2}, {12, 0, 1}, {3, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.points) + " points, " + std::to_string(c.perPage) + " per page");
        chart->FreeAllSeries();
        AddSeries(std::vector<double>(static_cast<std::size_t>(c.points), 1.0));
        // This second, two-point series shows that the page count follows the longest series, not
        // the sum of points.
        AddSeries({1, 2}); // a shorter series does not count
        chart->SetMaxPointsPerPage(c.perPage);
        EXPECT_EQ(chart->NumPages(), c.pages);
    }
    // Without series there is one page.
    chart->FreeAllSeries();
    EXPECT_EQ(chart->NumPages(), 1);
}

// Only active series count toward pages: with the 12-point series off, the 4 remaining points fit
// on one page of 5.
TEST_F(AxisPanelTest, InactiveSeriesDoNotMakePages)
{
    TStageSeries* longer = AddSeries(std::vector<double>(12, 1.0));
    AddSeries(std::vector<double>(4, 1.0));
    chart->SetMaxPointsPerPage(5);
    EXPECT_EQ(chart->NumPages(), 3);
    longer->SetActive(false);
    EXPECT_EQ(chart->NumPages(), 1);
}

TEST_F(AxisPanelTest, SetPageClampsToThePagesAndTellsOnlyChanges)
{
    AddSeries(std::vector<double>(12, 1.0));
    chart->SetMaxPointsPerPage(5);
    // The OnPageChange handler counts page changes and checks that the chart itself is the sender.
    int pageChanges = 0;
    chart->OnPageChange = [&](TObject* Sender) {
        EXPECT_EQ(Sender, chart);
        ++pageChanges;
    };
    recorder.PageEvents = 0;

    struct Case {
        int value, page;
        bool changes;
    };
    // There are 3 pages. 99 is clamped to 3 and 0 to 1. -5 is clamped to 1 too, but the chart is
    // already on page 1, so nothing changes. Setting page 2 twice changes only the first time.
    const Case cases[]
        = {{2, 2, true}, {2, 2, false}, {99, 3, true}, {0, 1, true}, {-5, 1, false}, {3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const int before = pageChanges;
        const int eventsBefore = recorder.PageEvents;
        const int invalidations = chart->Invalidations;
        chart->SetPage(c.value);
        EXPECT_EQ(chart->Page(), c.page);
        // Each real change fires OnPageChange once, sends one page event to the listeners and
        // causes one invalidation; a clamp to the current page does none of these.
        EXPECT_EQ(pageChanges - before, c.changes ? 1 : 0);
        EXPECT_EQ(recorder.PageEvents - eventsBefore, c.changes ? 1 : 0);
        EXPECT_EQ(chart->Invalidations - invalidations, c.changes ? 1 : 0);
    }
}

TEST_F(AxisPanelTest, MaxPointsPerPageKeepsThePageWithinThePages)
{
    AddSeries(std::vector<double>(12, 1.0));
    chart->SetMaxPointsPerPage(5);
    chart->SetPage(3);
    recorder.PageEvents = 0;

    // Fewer pages: the page follows, and the page event comes even without a page change.
    chart->SetMaxPointsPerPage(6);
    EXPECT_EQ(chart->Page(), 2);
    EXPECT_GE(recorder.PageEvents, 1);
    // Turning paging off leaves a single page, so the page returns to 1.
    chart->SetMaxPointsPerPage(0);
    EXPECT_EQ(chart->Page(), 1);
    recorder.PageEvents = 0;
    // Setting the value it already has still sends exactly one page event.
    chart->SetMaxPointsPerPage(0);
    EXPECT_EQ(recorder.PageEvents, 1);

    // A negative value raises a ChartException and leaves MaxPointsPerPage at 0.
    try {
        chart->SetMaxPointsPerPage(-1);
        ADD_FAILURE() << "accepted";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, "MaxPointsPerPage must be >= 0");
    }
    EXPECT_EQ(chart->MaxPointsPerPage(), 0);
}

TEST_F(AxisPanelTest, PagedAxisSpansThePointsOfTheCurrentPage)
{
    // Twelve points at X 0..11 and Y 100..111, five per page.
    std::vector<double> ys;
    for (int i = 0; i < 12; ++i)
        ys.push_back(100 + i);
    AddSeries(ys);
    chart->SetMaxPointsPerPage(5);

    struct Case {
        int page;
        bool scaleLastPage;
        double min, max;
    };
    // At 5 points per page, page 1 spans X 0 to 4, page 2 spans 5 to 9, and page 3 holds only X 10
    // and 11.
    const Case cases[] = {
        {1, true, 0, 4},
        {2, true, 5, 9},
        {3, true, 10, 11},
        // The last page keeps the scale of a full page: 10 + 5 x (11 - 10) / 2.
        {3, false, 10, 12.5},
        {2, false, 5, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // ScaleLastPage and the page are set for each case, so every row stands on its own
        // whatever the row before it set.
        chart->SetScaleLastPage(c.scaleLastPage);
        chart->SetPage(c.page);
        EXPECT_DOUBLE_EQ(chart->MinXValue(chart->BottomAxis()), c.min);
        EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->BottomAxis()), c.max);
    }
    // The value axis is not paged: it spans every point.
    EXPECT_DOUBLE_EQ(chart->MinYValue(chart->LeftAxis()), 100);
    EXPECT_DOUBLE_EQ(chart->MaxYValue(chart->LeftAxis()), 111);
}

TEST_F(AxisPanelTest, ShortLastPageOfEqualValuesStillGetsARange)
{
    // Three equal Y values; X values start at 0, 1 and 2 before the next line changes the last
    // one.
    AddSeries({7, 7, 7});
    TChartSeries* series = chart->GetSeries(0);
    series->XValues()->SetValue(2, 1); // X 0, 1, 1: the last page holds one point at X 1
    chart->SetMaxPointsPerPage(2);
    chart->SetScaleLastPage(false);
    chart->SetPage(2);
    // With 2 points per page, page 2 holds only the third point, so its span is zero. The expected
    // maximum of 3 shows that the stretch of a short last page still gives a range that is not
    // empty.
    EXPECT_DOUBLE_EQ(chart->MinXValue(chart->BottomAxis()), 1);
    EXPECT_DOUBLE_EQ(chart->MaxXValue(chart->BottomAxis()), 3); // 1 + 2 / 1
}

// ---------------------------------------------------------------------------------------------------
// Colours

TEST_F(AxisPanelTest, NewSeriesTakeTheFirstFreePaletteColour)
{
    // A palette of three is set before any series exists, so the first series picks from it.
    chart->ColorPalette = {clRed, clGreen, clBlue};
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    EXPECT_EQ(a->GetSeriesColor(), clRed);
    EXPECT_EQ(b->GetSeriesColor(), clGreen);

    // A freed colour is taken again first.
    chart->RemoveSeries(a);
    // c takes red, the first free entry, and not the next unused one.
    TStageSeries* c = AddSeries();
    EXPECT_EQ(c->GetSeriesColor(), clRed);

    // Every entry before the last is taken: the last comes without a test, even when in use.
    TStageSeries* d = AddSeries();
    EXPECT_EQ(d->GetSeriesColor(), clBlue);
    TStageSeries* e = AddSeries();
    // Blue is already shown by d, yet e gets it as well, because the last palette entry is given
    // without checking whether it is free.
    EXPECT_EQ(e->GetSeriesColor(), clBlue);

    // A series with a colour of its own keeps it.
    auto* own = new TStageSeries(form.get());
    // A series that already has a colour before it joins the chart is not recoloured from the
    // palette.
    own->SetSeriesColor(clYellow);
    chart->AddSeries(own);
    EXPECT_EQ(own->GetSeriesColor(), clYellow);
}

TEST_F(AxisPanelTest, WithoutAPaletteOfItsOwnTheChartUsesTheLibraryPalette)
{
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    // With no palette of its own, new series get the library defaults in order, and the chart's
    // GetDefaultColor passes through to them.
    EXPECT_EQ(a->GetSeriesColor(), ::GetDefaultColor(0));
    EXPECT_EQ(b->GetSeriesColor(), ::GetDefaultColor(1));
    EXPECT_EQ(chart->GetDefaultColor(1), ::GetDefaultColor(1));
}

TEST_F(AxisPanelTest, DefaultColourWrapsAroundTheChartsPalette)
{
    chart->ColorPalette = {clRed, clGreen, clBlue};
    struct Case {
        int index;
        TColor color;
    };
    // The index wraps over the three entries: 3 gives red and 7 mod 3 = 1 gives green. Negative
    // indices count back from the end: -1 gives blue and -3 gives red.
    const Case cases[] = {{0, clRed}, {2, clBlue}, {3, clRed}, {7, clGreen}, {-1, clBlue}, {-3, clRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(chart->GetDefaultColor(c.index), c.color);
    }
}

TEST_F(AxisPanelTest, ChangedPaletteRecoloursOnlyAutomaticSeries)
{
    TStageSeries* a = AddSeries();
    // This series has its own colour, and the palette change must not touch it.
    auto* own = new TStageSeries(form.get());
    own->SetSeriesColor(clYellow);
    chart->AddSeries(own);
    TStageSeries* b = AddSeries();

    chart->ColorPalette = {clNavy, clMaroon, clTeal};
    // The call comes after the new palette is assigned, so the recolouring reads the new entries.
    chart->ColorPaletteChanged();
    EXPECT_EQ(own->GetSeriesColor(), clYellow);
    // In list order, each takes the first colour that no other series shows at that moment.
    EXPECT_EQ(a->GetSeriesColor(), clNavy);
    EXPECT_EQ(b->GetSeriesColor(), clMaroon);
}

// ---------------------------------------------------------------------------------------------------
// Data sources

TEST_F(AxisPanelTest, CircularDataSourcesAreRefusedWhateverSourceCloses)
{
    // Chains as (series, its sources), then the link that would close a circle, or not.
    struct Case {
        const char* name;
        // Each pair is a series index and the indices of the sources added to it, in order. For
        // example {1, {2, 0}} means series 1 takes series 2 and then series 0.
        std::vector<std::pair<int, std::vector<int>>> links;
        int dest, source;
        bool circular;
    };
    // In "through a third source of a second series", series 1 takes 2, and 2 takes 0. Letting 0
    // take 1 would then close 0→1→2→0. In "shared sources", series 4 is reached twice but never
    // leads back to 0.
    const Case cases[] = {
        {"direct", {{1, {0}}}, 0, 1, true},
        {"through a second source", {{1, {2, 0}}}, 0, 1, true},
        {"through a later source deeper down", {{1, {2}}, {2, {3, 0}}}, 0, 1, true},
        {"through a third source of a second series", {{1, {3, 2}}, {2, {4, 3, 0}}}, 0, 1, true},
        {"shared sources without a circle", {{1, {2, 3}}, {2, {4}}, {3, {4}}}, 0, 1, false},
        {"unrelated", {{1, {2}}}, 3, 1, false},
        {"the series itself", {}, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from five fresh series, so links from an earlier case cannot leak into
        // it.
        chart->FreeAllSeries();
        std::vector<TStageSeries*> s;
        for (int i = 0; i < 5; ++i)
            s.push_back(AddSeries());
        // Sources are added straight to each DataSources list, which builds the chain without the
        // check that the test then calls.
        for (const auto& [series, sources] : c.links)
            for (int source : sources)
                s[static_cast<std::size_t>(series)]->DataSources()->Add(s[static_cast<std::size_t>(source)]);

        TChartSeries* dest = s[static_cast<std::size_t>(c.dest)];
        TChartSeries* source = s[static_cast<std::size_t>(c.source)];
        if (c.circular) {
            try {
                // CheckOtherSeries(dest, source) asks whether dest may take source, and it throws
                // if source already depends on dest, directly or through any source at any depth.
                chart->CheckOtherSeries(dest, source);
                ADD_FAILURE() << "accepted";
            } catch (const ChartException& e) {
                EXPECT_EQ(e.Message, "Circular Series dependences are not allowed");
            }
        } else {
            EXPECT_NO_THROW(chart->CheckOtherSeries(dest, source));
        }
    }
}

TEST_F(AxisPanelTest, SeriesRefusesASourceThatFeedsItThroughALaterSource)
{
    TStageSeries* a = AddSeries({1, 2});
    TStageSeries* b = AddSeries();
    TStageSeries* other = AddSeries({5});
    b->DataSources()->Add(other);
    // b takes a only as its second source, so the check must look past b's first source to find
    // the circle.
    b->DataSources()->Add(a); // b follows a through its second source
    try {
        a->SetDataSource(b);
        ADD_FAILURE() << "accepted";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, "Circular Series dependences are not allowed");
    }
    // The refused link is not kept: a still has no data source.
    EXPECT_EQ(a->GetDataSource(), nullptr);
    // Changes of a still reach b once, and nothing runs in a circle.
    a->AddXY(2, 3);
    EXPECT_EQ(a->Count(), 3);
}

TEST_F(AxisPanelTest, OnlyOtherSeriesAndSourcesAreValidDataSources)
{
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    auto* source = new TRirSeriesSource(form.get());
    TComponent* plain = new TComponent(form.get());
    // Another series and a series-source component are valid sources. The series itself, a plain
    // component and null are not.
    EXPECT_TRUE(chart->IsValidDataSource(a, b));
    EXPECT_FALSE(chart->IsValidDataSource(a, a));
    EXPECT_TRUE(chart->IsValidDataSource(a, source));
    EXPECT_FALSE(chart->IsValidDataSource(a, plain));
    EXPECT_FALSE(chart->IsValidDataSource(a, nullptr));
}

TEST_F(AxisPanelTest, SeriesWithASeriesSourceTakesItsPoints)
{
    TStageSeries* source = AddSeries({4, 5, 6});
    TStageSeries* copy = AddSeries();
    copy->SetDataSource(source);
    ASSERT_EQ(copy->Count(), 3);
    // The copied Y values match the source's, down to the last point.
    EXPECT_DOUBLE_EQ(copy->YValues()->GetValue(2), 6);
}

TEST_F(AxisPanelTest, RemovedSourceComponentLetsGoOfTheSeries)
{
    TStageSeries* a = AddSeries();
    auto* source = new TRirSeriesSource(form.get());
    a->SetDataSource(source);
    // Setting a source component on a series also points that component back at the series.
    ASSERT_EQ(source->Series(), a);
    // Removing the source lets go of the series on the component's side as well.
    chart->RemovedDataSource(a, source);
    EXPECT_EQ(source->Series(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Axes lists

TEST_F(AxisPanelTest, AxesClearFreesEveryAxis)
{
    // A second chart is used so that clearing its axes does not affect the fixture's chart.
    TTestAxisPanel* other = new TTestAxisPanel(form.get());
    new TChartAxis(other);
    // Six standard axes plus one custom axis make seven.
    ASSERT_EQ(other->Axes()->Count(), 7);
    // Clear removes the standard axes as well as the custom ones, and the custom list empties with
    // it.
    other->Axes()->Clear();
    EXPECT_EQ(other->Axes()->Count(), 0);
    EXPECT_EQ(other->CustomAxes()->Count(), 0);
}

TEST_F(AxisPanelTest, CustomAxesEnterBothListsAndLeaveBoth)
{
    // Creating an axis with the chart as its parent adds it to both the full axes list (at index
    // 6) and the custom list.
    auto* custom = new TChartAxis(chart);
    EXPECT_EQ(chart->Axes()->Count(), 7);
    EXPECT_EQ(chart->Axes()->Get(6), custom);
    EXPECT_EQ(chart->CustomAxes()->Get(0), custom);
    // Deleting the axis takes it out of both lists.
    delete custom;
    EXPECT_EQ(chart->Axes()->Count(), 6);
    EXPECT_EQ(chart->CustomAxes()->Count(), 0);
}

TEST_F(AxisPanelTest, ResetMakesEveryAxisAutomatic)
{
    chart->LeftAxis()->SetMinMax(1, 2);
    auto* custom = new TChartAxis(chart);
    custom->SetMinMax(3, 4);
    // Reset undoes fixed limits on both a standard axis and a custom axis.
    chart->Axes()->Reset();
    for (int t = 0; t < chart->Axes()->Count(); ++t)
        EXPECT_TRUE(chart->Axes()->Get(t)->Automatic()) << t;
}

TEST_F(AxisPanelTest, FastCalcIsKept)
{
    chart->Axes()->SetFastCalc(true);
    EXPECT_TRUE(chart->Axes()->FastCalc());
    chart->Axes()->SetFastCalc(false);
    EXPECT_FALSE(chart->Axes()->FastCalc());
}

TEST_F(AxisPanelTest, ResetScalesHandsTheLimitsToFollowingAxes)
{
    auto* follower = new TChartAxis(chart);
    auto* loner = new TChartAxis(chart);
    // Only the follower is linked to the left axis; the loner has fixed limits of its own and no
    // link.
    follower->FollowAxis = chart->LeftAxis();
    loner->SetMinMax(-1, 1);

    chart->LeftAxis()->SetMinMax(10, 20);
    // ResetScales gives the left axis's limits to every custom axis that follows it and leaves the
    // others alone.
    chart->CustomAxes()->ResetScales(chart->LeftAxis());
    EXPECT_DOUBLE_EQ(follower->Minimum(), 10);
    EXPECT_DOUBLE_EQ(follower->Maximum(), 20);
    EXPECT_DOUBLE_EQ(loner->Minimum(), -1);
    EXPECT_DOUBLE_EQ(loner->Maximum(), 1);

    // An axis nobody follows changes nothing.
    chart->CustomAxes()->ResetScales(chart->RightAxis());
    EXPECT_DOUBLE_EQ(follower->Minimum(), 10);
    EXPECT_DOUBLE_EQ(loner->Maximum(), 1);
}

TEST_F(AxisPanelTest, AxesFollowingEachOtherDoNotRescaleWithoutEnd)
{
    auto* a = new TChartAxis(chart);
    auto* b = new TChartAxis(chart);
    // The two axes follow each other. The test ending at all shows that ResetScales stops instead
    // of passing the limits back and forth forever.
    a->FollowAxis = b;
    b->FollowAxis = a;
    a->SetMinMax(2, 8);
    chart->CustomAxes()->ResetScales(a);
    EXPECT_DOUBLE_EQ(b->Minimum(), 2);
    EXPECT_DOUBLE_EQ(b->Maximum(), 8);
}

TEST_F(AxisPanelTest, SettingAnAxisCopiesItsSettingsIntoTheChartsAxis)
{
    TTestAxisPanel other(nullptr);
    other.RightAxis()->SetMinMax(-4, 4);
    TChartAxis* own = chart->RightAxis();
    // SetRightAxis copies the settings of the given axis; the chart keeps its own axis object.
    chart->SetRightAxis(other.RightAxis());
    EXPECT_EQ(chart->RightAxis(), own);
    EXPECT_DOUBLE_EQ(own->Minimum(), -4);
    EXPECT_DOUBLE_EQ(own->Maximum(), 4);
}

// ---------------------------------------------------------------------------------------------------
// Designer and destruction

namespace {
// Counts its own destructions through a reference to the test's counter, so the test can see when
// the chart frees a designer.
class TCountingDesigner : public TRirCustomDesigner {
public:
    explicit TCountingDesigner(int& Freed)
        : freed_(Freed)
    {
    }
    ~TCountingDesigner() override { ++freed_; }

private:
    int& freed_;
};
} // namespace

TEST_F(AxisPanelTest, ChartOwnsItsDesigner)
{
    int freed = 0;
    auto* other = new TTestAxisPanel(nullptr);
    // Setting a second designer frees the first at once, so the count is 1 before the chart is
    // deleted.
    other->SetDesigner(new TCountingDesigner(freed));
    other->SetDesigner(new TCountingDesigner(freed));
    EXPECT_EQ(freed, 1);
    // Deleting the chart frees the designer it holds, bringing the count to 2.
    delete other;
    EXPECT_EQ(freed, 2);
}

TEST_F(AxisPanelTest, FreeingTheChartFreesItsSeriesAndTools)
{
    AddSeries({1, 2});
    AddSeries({3});
    auto* tool = new TStageTool(form.get());
    chart->Tools()->Add(tool);
    // The form holds four components: the chart, two series and the tool.
    ASSERT_EQ(form->ComponentCount(), 4);
    // Deleting the chart frees its series and its tool too, leaving the form empty.
    delete chart;
    // The pointer is set to null so TearDown skips removing the recorder from a chart that no
    // longer exists.
    chart = nullptr;
    EXPECT_EQ(form->ComponentCount(), 0);
}

// ---------------------------------------------------------------------------------------------------
// Printing pages

namespace {

std::string PdfName()
{
    // The process id makes the file name unique to this process, so runs in parallel do not share
    // one file.
    return "/tmp/kelvanor-pages-" + std::to_string(getpid()) + ".pdf";
}

// Reads the whole file and counts the page objects of the PDF. It returns 0 if the file is missing
// or empty.
int PdfPageCount(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    int pages = 0;
    // The search moves on one byte past each find, so overlapping matches are still seen.
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

} // namespace

TEST_F(AxisPanelTest, PrintPagesPrintsEachPageAndComesBackToTheShownPage)
{
    const std::string file = PdfName();
    // Printer output goes to the temporary file, so the pages can be counted after printing.
    TPrinter::SetOutputFileOverride(file.c_str());
    AddSeries(std::vector<double>(12, 1.0));
    chart->SetMaxPointsPerPage(5);
    // The chart shows page 2 before printing, and every case checks that it comes back to page 2.
    chart->SetPage(2);
    std::vector<int> pages;
    // Records each page the chart moves to while printing, including the final move back.
    chart->OnPageChange = [&](TObject*) { pages.push_back(chart->Page()); };

    struct Case {
        int from, to;
        std::vector<int> shown;
        int printed;
    };
    // Printing 0..0 prints all 3 pages and then returns to 2. Printing 3..3 prints one page.
    // Printing 3..1 prints nothing and never leaves page 2, so no change is recorded.
    const Case cases[] = {
        {0, 0, {1, 2, 3, 2}, 3}, // all pages
        {3, 3, {3, 2}, 1}, {3, 1, {}, 0}, // nothing, yet a document is begun and ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to));
        pages.clear();
        // The file from the previous case is removed, so the page count reflects only this run.
        std::remove(file.c_str());
        chart->PrintPages(c.from, c.to);
        EXPECT_EQ(pages, c.shown);
        EXPECT_EQ(chart->Page(), 2);
        EXPECT_FALSE(Printer()->Printing());
        // Pages are counted only where something was printed.
        if (c.printed > 0) {
            EXPECT_EQ(PdfPageCount(file), c.printed);
        }
    }
    // The temporary file is deleted once all cases are done.
    std::remove(file.c_str());
    TPrinter::SetOutputFileOverride("");
}

TEST_F(AxisPanelTest, FailedPrintEndsTheDocumentAndRestoresThePage)
{
    const std::string file = PdfName();
    TPrinter::SetOutputFileOverride(file.c_str());
    AddSeries(std::vector<double>(12, 1.0));
    chart->SetMaxPointsPerPage(5);
    bool failed = false;
    // The handler throws on the first arrival at page 2, in the middle of printing the three
    // pages. The flag makes it throw only once, so later page changes pass.
    chart->OnPageChange = [&](TObject*) {
        if (chart->Page() == 2 && !failed) {
            failed = true;
            throw Exception("page failed");
        }
    };
    // The exception reaches the caller, yet the document is still ended (Printing is false) and
    // the page goes back to 1, the page shown before printing.
    EXPECT_THROW(chart->PrintPages(), Exception);
    EXPECT_FALSE(Printer()->Printing());
    EXPECT_EQ(chart->Page(), 1);
    std::remove(file.c_str());
    TPrinter::SetOutputFileOverride("");
}
