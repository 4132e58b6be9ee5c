/*
 * Tests the point store of a series: where AddXY places points by X order, how the adding calls
 * fill the other list with the index, and the pending values of extra lists. It also covers sparse
 * label and colour lists, single and run deletes with their labels, colours and mark positions,
 * bounds checks, swapping and sorting, copying between series, update brackets and bulk appends,
 * dependants, and sample values. A second group puts series into a chart and checks palette
 * colours, chart repaints, listener events, data-source following, label batches and Assign.
 * TRecordingSeries lets the tests read back every NotifyValue and repaint, and TExtraListSeries
 * stands for series types with an added value list.
 */
#include "tests/chart/engine/AxisPanelFixture.h"
#include "tests/chart/engine/SeriesFixture.h"

#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <functional>
#include <string>

// Pairs with the KELVANOR_CLASS lines of the two fixture series.
KELVANOR_CLASS_IMPL(TRecordingSeries)
KELVANOR_CLASS_IMPL(TExtraListSeries)

namespace {

class SeriesPoints : public SeriesTest { };

// Returns the index AddXY reported for each point, in call order, which shows where every point
// landed at the moment it was added.
std::vector<int> AddAll(TChartSeries& series, const std::vector<std::pair<double, double>>& points)
{
    std::vector<int> indexes;
    for (auto [x, y] : points)
        indexes.push_back(series.AddXY(x, y));
    return indexes;
}

// Adding (5, 10), (3, 20), (5, 30), (1, 40) in ascending order gives indexes 0, 0, 2, 0. The 3
// goes in front of the 5, the second 5 goes behind the first, and the 1 goes in front of all,
// ending at X 1, 3, 5, 5. In descending order the second 5 lands at 1, behind the first 5 and in
// front of the 3. With no order, each point goes to the end.
TEST_F(SeriesPoints, AddXYPlacesPointsByTheXOrder)
{
    struct Case {
        TChartListOrder order;
        std::vector<int> indexes;
        std::vector<double> x;
        std::vector<double> y;
    };
    const Case cases[] = {
        // Equal X values keep their arrival order: the second 5 (Y 30) lands after the first.
        {loAscending, {0, 0, 2, 0}, {1, 3, 5, 5}, {40, 20, 10, 30}},
        {loDescending, {0, 1, 1, 3}, {5, 5, 3, 1}, {10, 30, 20, 40}},
        {loNone, {0, 1, 2, 3}, {5, 3, 5, 1}, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        TRecordingSeries series;
        series.XValues()->SetOrder(c.order);
        EXPECT_EQ(AddAll(series, {{5, 10}, {3, 20}, {5, 30}, {1, 40}}), c.indexes) << c.order;
        EXPECT_EQ(ListValues(series.XValues()), c.x) << c.order;
        EXPECT_EQ(ListValues(series.YValues()), c.y) << c.order;
    }
}

// Add and AddY put the value in Y and the index in X. AddX(2.5) becomes point 2 with Y 2, and
// AddNull stores its value and marks the point null.
TEST_F(SeriesPoints, TheAddingFamilyFillsTheOtherListWithTheIndex)
{
    TRecordingSeries vertical;
    EXPECT_EQ(vertical.Add(7), 0);
    EXPECT_EQ(vertical.AddY(8), 1);
    EXPECT_EQ(vertical.AddX(2.5), 2);
    EXPECT_EQ(vertical.AddNull(9.0), 3);
    EXPECT_EQ(ListValues(vertical.XValues()), (std::vector<double> {0, 1, 2.5, 3}));
    EXPECT_EQ(ListValues(vertical.YValues()), (std::vector<double> {7, 8, 2, 9}));
    EXPECT_TRUE(vertical.IsNull(3));

    // A horizontal series swaps the roles, so Add puts the value in X and the index in Y.
    TRecordingSeries horizontal;
    horizontal.SetHorizontal();
    EXPECT_EQ(horizontal.MandatoryValues(), horizontal.XValues());
    EXPECT_EQ(horizontal.NotMandatoryValues(), horizontal.YValues());
    horizontal.XValues()->SetOrder(loNone);
    horizontal.Add(7);
    horizontal.Add(3);
    EXPECT_EQ(ListValues(horizontal.XValues()), (std::vector<double> {7, 3}));
    EXPECT_EQ(ListValues(horizontal.YValues()), (std::vector<double> {0, 1}));
}

// The second bubble, X 1, lands at index 0, and its radius goes to index 0 too, which pushes 200
// behind it.
TEST_F(SeriesPoints, ExtraListsTakeTheirPendingValueAtTheIndexOfThePoint)
{
    TExtraListSeries series;
    EXPECT_EQ(series.AddBubble(2, 20, 200), 0);
    EXPECT_EQ(series.AddBubble(1, 10, 100), 0);
    EXPECT_EQ(ListValues(series.Radius), (std::vector<double> {100, 200}));
    // The name lookup ignores case: "radius" finds the list named "Radius".
    EXPECT_EQ(series.GetYValueList("radius"), series.Radius);
    // Only extra lists are looked up by name; anything else is the Y list.
    for (const char* name : {"x", "X", "Y", "Size", ""})
        EXPECT_EQ(series.GetYValueList(name), series.YValues()) << name;
}

// A colour list is only created by the first colour other than clDefault. It is then filled with
// clDefault for the earlier points. A point sorted in at index 1 inserts its colour at 1, and an
// index past the end reads clDefault.
TEST_F(SeriesPoints, ColoursAreStoredOnlyOnceAPointHasOne)
{
    TRecordingSeries series;
    series.AddXY(0, 1);
    series.AddXY(1, 2, "", clDefault);
    EXPECT_EQ(series.PointColors(), nullptr);
    EXPECT_EQ(series.InternalColor(0), clDefault);

    series.AddXY(2, 3, "", clRed);
    ASSERT_NE(series.PointColors(), nullptr);
    EXPECT_EQ(*series.PointColors(), (std::vector<TColor> {clDefault, clDefault, clRed}));
    // A point placed before others gets its colour at its own index.
    series.AddXY(0.5, 4, "", clBlue);
    EXPECT_EQ(*series.PointColors(), (std::vector<TColor> {clDefault, clBlue, clDefault, clRed}));
    EXPECT_EQ(series.InternalColor(99), clDefault);

    TRecordingSeries other;
    other.AddXY(0, 1);
    other.SetValueColor(0, clDefault); // automatic on a series without colours: nothing stored
    EXPECT_EQ(other.PointColors(), nullptr);
    other.SetValueColor(0, clGreen);
    EXPECT_EQ(other.InternalColor(0), clGreen);
    // Clear drops the colour list again.
    other.Clear();
    EXPECT_EQ(other.PointColors(), nullptr);
}

// With no colour of its own, a point takes the series colour. With ColorEachPoint it takes the
// palette colour for its index, and an explicit colour still wins.
TEST_F(SeriesPoints, ValueColorFallsBackToTheSeriesOrThePalette)
{
    TRecordingSeries series;
    series.ChangeInternalColor(clNavy);
    series.AddXY(0, 1);
    series.AddXY(1, 2, "", clRed);
    series.AddNullXY(2, 3);
    EXPECT_EQ(series.GetValueColor(0), clNavy);
    EXPECT_EQ(series.GetValueColor(1), clRed);
    series.SetColorEachPoint(true);
    EXPECT_EQ(series.GetValueColor(0), GetDefaultColor(0));
    EXPECT_EQ(series.GetValueColor(1), clRed);
    // A null point stays null whatever ColorEachPoint says.
    EXPECT_TRUE(series.IsNull(2));
    series.SetColorEachPoint(false);
    EXPECT_TRUE(series.IsNull(2));
    // Once it is no longer null, point 2 shows the series colour again.
    series.SetNull(2, false);
    EXPECT_FALSE(series.IsNull(2));
    EXPECT_EQ(series.GetValueColor(2), clNavy);
}

// ChangeInternalColor sets the colour in use but leaves the stored property at clDefault. Setting
// the property to that same colour stores nothing. A new colour is stored and repaints once, and
// setting the same colour again does not repaint.
TEST_F(SeriesPoints, SeriesColorStaysAutomaticWhenSetToThePaletteColour)
{
    TRecordingSeries series;
    series.ChangeInternalColor(clGreen);
    EXPECT_EQ(series.SeriesColor(), clDefault);
    EXPECT_EQ(series.GetSeriesColor(), clGreen);
    EXPECT_FALSE(series.IsColorStored());

    series.SetSeriesColor(clGreen);
    EXPECT_FALSE(series.IsColorStored());

    series.repaints = 0;
    series.SetSeriesColor(clRed);
    EXPECT_TRUE(series.IsColorStored());
    EXPECT_EQ(series.GetSeriesColor(), clRed);
    EXPECT_EQ(series.repaints, 1);
    series.SetSeriesColor(clRed);
    EXPECT_EQ(series.repaints, 1);
}

// Y 5, 10, 15, 20 with point 2 null, coloured for 10 to 20: points 1 and 3 get the colour, the
// null point keeps clNone, and the 5 stays clDefault.
TEST_F(SeriesPoints, ColorRangeColoursThePointsInTheRangeButNotNullOnes)
{
    TRecordingSeries series;
    for (double y : {5.0, 10.0, 15.0, 20.0})
        series.Add(y);
    series.SetNull(2);
    series.ColorRange(series.YValues(), 10, 20, clLime);
    EXPECT_EQ(*series.PointColors(), (std::vector<TColor> {clDefault, clLime, clNone, clLime}));
}

// A refused point returns -1 and leaves no label or colour list behind. OnAfterAdd runs only for
// the two accepted points.
TEST_F(SeriesPoints, OnBeforeAddCanRefuseAPoint)
{
    TRecordingSeries series;
    int afterAdds = 0;
    series.OnBeforeAdd = [](TChartSeries* s) { return s->Count() < 2; };
    series.OnAfterAdd = [&](TChartSeries*, int) { ++afterAdds; };
    EXPECT_EQ(series.Add(1), 0);
    EXPECT_EQ(series.Add(2), 1);
    EXPECT_EQ(series.Add(3, "refused", clRed), -1);
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(series.PointColors(), nullptr);
    EXPECT_EQ(series.PointLabels().Count(), 0);
    EXPECT_EQ(afterAdds, 2);
}

// Empty labels create no label list. Once a label exists, the unlabelled points read as empty
// texts.
TEST_F(SeriesPoints, LabelsAreStoredOnlyOnceAPointHasOne)
{
    TRecordingSeries series;
    series.AddXY(0, 0);
    series.AddXY(1, 0, "");
    EXPECT_EQ(series.PointLabels().Count(), 0);
    series.AddXY(2, 0, "two");
    series.AddXY(3, 0);
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"", "", "two", ""}));
    // A point placed in front of labelled points pushes their labels along.
    series.AddXY(0.5, 0);
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"", "", "", "two", ""}));

    TLabelsList& labels = series.PointLabels();
    labels.SetLabel(1, "One");
    // Passing false makes the search ignore case, so "one" finds "One". The default search
    // respects case.
    EXPECT_EQ(labels.IndexOfLabel("one", false), 1);
    EXPECT_EQ(labels.IndexOfLabel("one"), -1);
    EXPECT_EQ(labels.IndexOfLabel("missing", false), -1);
    // An empty text empties an entry and never grows the list.
    const int before = labels.Count();
    labels.SetLabel(40, "");
    EXPECT_EQ(labels.Count(), before);
    labels.SetLabel(1, "");
    EXPECT_EQ(series.GetXLabel(1), "");
    EXPECT_EQ(series.GetXLabel(-1), "");
}

// A label list standing alone, with no series.
TEST_F(SeriesPoints, LabelListKeepsItsPlacesThroughRangeDeletesAndExchanges)
{
    TLabelsList labels(nullptr);
    auto texts = [&] {
        std::vector<AnsiString> all;
        for (int i = 0; i < labels.Count(); ++i)
            all.push_back(labels.GetLabel(i));
        return all;
    };
    // Setting index 2 and then 5 grows the list with empty entries. InsertLabel at 7, past the
    // end, pads indexes 6 and 7 as well.
    labels.SetLabel(2, "c");
    labels.SetLabel(5, "f");
    labels.InsertLabel(7, "h"); // beyond the end: the gap is empty entries
    EXPECT_EQ(texts(), (std::vector<AnsiString> {"", "", "c", "", "", "f", "", "h"}));
    EXPECT_EQ(labels.IndexOfLabel(""), 0);
    // Deletes three entries starting at index 1, which are indexes 1 to 3.
    labels.DeleteLabels(1, 3); // removes "", "c", ""
    EXPECT_EQ(texts(), (std::vector<AnsiString> {"", "", "f", "", "h"}));
    // A run reaching past the end is cut at the end, leaving indexes 0 to 2.
    labels.DeleteLabels(3, 100);
    EXPECT_EQ(texts(), (std::vector<AnsiString> {"", "", "f"}));
    // Index 4 lies past the end, so the list grows to five entries and "f" moves from 2 to 4.
    labels.Exchange(2, 4); // grows the list to hold both places
    EXPECT_EQ(texts(), (std::vector<AnsiString> {"", "", "", "", "f"}));
    labels.InsertLabel(0, "a");
    EXPECT_EQ(labels.IndexOfLabel("F", false), 5);
    labels.DeleteLabel(0);
    EXPECT_EQ(labels.IndexOfLabel("f"), 4);
    // After the insert and the delete the list has five entries, 0 to 4, so index 5 is refused.
    EXPECT_THROW(labels.DeleteLabel(5), EListError);
}

TEST_F(SeriesPoints, DeleteRemovesOnePointWithItsLabelAndColour)
{
    TRecordingSeries series;
    series.AddXY(0, 10);
    series.AddXY(1, 11);
    series.AddXY(2, 12, "two", clRed);
    series.AddXY(3, 13, "three");
    // Deleting point 0 shifts the Y values, labels and colours down by one, and tells the
    // dependants the deleted index.
    series.Delete(0);
    EXPECT_EQ(ListValues(series.YValues()), (std::vector<double> {11, 12, 13}));
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"", "two", "three"}));
    EXPECT_EQ(*series.PointColors(), (std::vector<TColor> {clDefault, clRed, clDefault}));
    EXPECT_EQ(series.notified.back(), std::make_pair(veDelete, 0));
}

// Mark positions at 0, 2 and 3, with 3 set back to automatic. Deleting point 0 moves them to 1 and
// 2, and index 0 now has none.
TEST_F(SeriesPoints, DeletedPointsTakeTheirMarkPositionsAlong)
{
    TRecordingSeries series;
    for (int i = 0; i < 4; ++i)
        series.Add(i);
    TSeriesMarkPosition placed;
    placed.BoxWidth = 30;
    TSeriesMarksPositions& positions = series.Marks()->Positions();
    positions.Put(0, placed);
    positions.Put(2, placed);
    positions.Put(3, placed);
    positions.Automatic(3);
    series.Delete(0);
    ASSERT_EQ(positions.Count(), 3);
    EXPECT_EQ(positions.Get(0), nullptr);
    ASSERT_NE(positions.Get(1), nullptr);
    EXPECT_TRUE(positions.Get(1)->UserPlaced);
    EXPECT_EQ(positions.Get(1)->BoxWidth, 30);
    EXPECT_FALSE(positions.Get(2)->UserPlaced);
    // Deleting the run 1 to 2 removes the remaining positions, so no hand-placed position is left.
    series.Delete(1, 2);
    EXPECT_EQ(positions.Get(0), nullptr);
    EXPECT_EQ(positions.Get(1), nullptr);
    EXPECT_FALSE(positions.ExistCustom());
}

// Each refused index leaves the points and labels unchanged. The message gives the valid range 0
// to Count - 1.
TEST_F(SeriesPoints, DeleteRefusesIndexesOutsideThePoints)
{
    TRecordingSeries series;
    series.AddXY(0, 10, "a");
    series.AddXY(1, 11);
    series.AddXY(2, 12);
    struct Case {
        int index;
        const char* message;
    };
    const Case cases[] = {
        {3, "Series Delete: ValueIndex 3 out of bounds (0 to 2)."},
        {-1, "Series Delete: ValueIndex -1 out of bounds (0 to 2)."},
    };
    for (const Case& c : cases) {
        try {
            series.Delete(c.index);
            ADD_FAILURE() << "no exception for " << c.index;
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_EQ(series.Count(), 3);
    EXPECT_EQ(series.GetXLabel(0), "a");
}

// Points 2 to 4 (Y 102 to 104) are deleted with RemoveGap. X values behind the run drop by 3,
// giving 0 to 6 again. Labels move with their points, and the colour of point 5 moves to index 2.
TEST_F(SeriesPoints, DeleteARunOfPoints)
{
    TRecordingSeries series;
    for (int i = 0; i < 10; ++i)
        series.AddXY(i, 100 + i, i >= 3 ? "L" + IntToStr(i) : AnsiString(), i == 5 ? clRed : clDefault);
    series.Delete(2, 3, true);
    EXPECT_EQ(ListValues(series.XValues()), (std::vector<double> {0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ListValues(series.YValues()), (std::vector<double> {100, 101, 105, 106, 107, 108, 109}));
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"", "", "L5", "L6", "L7", "L8", "L9"}));
    EXPECT_EQ(series.InternalColor(2), clRed);

    // Without RemoveGap the X values keep their gap.
    TRecordingSeries gap;
    for (int i = 0; i < 5; ++i)
        gap.AddXY(i, i);
    gap.Delete(1, 2);
    EXPECT_EQ(ListValues(gap.XValues()), (std::vector<double> {0, 3, 4}));
    // A colour list left empty is dropped.
    TRecordingSeries colours;
    colours.AddXY(0, 0, "", clRed);
    colours.Delete(0, 1);
    EXPECT_EQ(colours.PointColors(), nullptr);
}

// A run past the end (3 + 2 > 4, 4 + 1, 0 + 5) or with a negative length fails an assertion. A
// negative start throws ChartException. Neither changes the points or labels.
TEST_F(SeriesPoints, DeleteARunRefusesRunsOutsideThePoints)
{
    TRecordingSeries series;
    for (int i = 0; i < 4; ++i)
        series.AddXY(i, i, "p");
    struct Case {
        int start, quantity;
        bool assertion; // else ChartException
    };
    const Case cases[] = {
        {3, 2, true},
        {4, 1, true},
        {0, 5, true},
        {1, -1, true},
        {-1, 2, false},
        {-3, 1, false},
    };
    for (const Case& c : cases) {
        if (c.assertion)
            EXPECT_THROW(series.Delete(c.start, c.quantity), EAssertionFailed)
                << c.start << "," << c.quantity;
        else
            EXPECT_THROW(series.Delete(c.start, c.quantity), ChartException) << c.start << "," << c.quantity;
    }
    EXPECT_EQ(series.Count(), 4);
    EXPECT_EQ(series.PointLabels().Count(), 4);
    // A run that starts at the end and deletes nothing is no error.
    series.Delete(4, 0);
    EXPECT_EQ(series.Count(), 4);
}

// Out-of-range access throws for reading, writing, colouring and swapping. A refused SetValueColor
// creates no colour list.
TEST_F(SeriesPoints, PointAccessRefusesIndexesOutsideThePoints)
{
    TRecordingSeries series;
    series.AddXY(1, 10);
    series.AddXY(2, 20);
    for (int index : {-1, 2, 1000}) {
        EXPECT_THROW(series.GetxValue(index), ChartException) << index;
        EXPECT_THROW(series.GetyValue(index), ChartException) << index;
        EXPECT_THROW(series.SetXValue(index, 5), ChartException) << index;
        EXPECT_THROW(series.SetYValue(index, 5), ChartException) << index;
        EXPECT_THROW(series.SetValueColor(index, clRed), ChartException) << index;
        EXPECT_THROW(series.SwapValueIndex(0, index), ChartException) << index;
        EXPECT_THROW(series.PointLabels().DeleteLabel(index), EListError) << index;
    }
    EXPECT_THROW(series.PointLabels().SetLabel(-1, "x"), EListError);
    EXPECT_THROW(series.PointLabels().InsertLabel(-1, "x"), EListError);
    EXPECT_EQ(ListValues(series.XValues()), (std::vector<double> {1, 2}));
    EXPECT_EQ(ListValues(series.YValues()), (std::vector<double> {10, 20}));
    EXPECT_EQ(series.PointColors(), nullptr);

    series.SetXValue(1, 7);
    series.SetYValue(1, 70);
    EXPECT_EQ(series.GetxValue(1), 7);
    EXPECT_EQ(series.GetyValue(1), 70);
    // After SetYValue, the maximum reflects the new 70.
    EXPECT_EQ(series.YValues()->GetMaxValue(), 70); // statistics were marked stale
}

// Changing a value sends no NotifyValue but still repaints once.
TEST_F(SeriesPoints, SetValueDoesNotTellDependants)
{
    TRecordingSeries series;
    series.AddXY(1, 10);
    series.notified.clear();
    series.repaints = 0;
    series.SetYValue(0, 11);
    EXPECT_TRUE(series.notified.empty());
    EXPECT_EQ(series.repaints, 1);
}

// The label list holds only index 0. The swap must grow it so that "first" reaches point 2, and
// the colours swap along with the points.
TEST_F(SeriesPoints, SwapValueIndexMovesLabelsBeyondAShortLabelList)
{
    TRecordingSeries series;
    series.AddXY(0, 10);
    series.AddXY(1, 11);
    series.AddXY(2, 12, "", clRed);
    series.SetXLabel(0, "first");
    // The label list ends at point 0; exchanging with point 2 must not leave the label behind.
    ASSERT_EQ(series.PointLabels().Count(), 1);
    series.SwapValueIndex(0, 2);
    EXPECT_EQ(ListValues(series.YValues()), (std::vector<double> {12, 11, 10}));
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"", "", "first"}));
    EXPECT_EQ(*series.PointColors(), (std::vector<TColor> {clRed, clDefault, clDefault}));

    // A series without labels builds no label list by exchanging.
    TRecordingSeries plain;
    plain.AddXY(0, 1);
    plain.AddXY(1, 2);
    plain.SwapValueIndex(0, 1);
    EXPECT_EQ(plain.PointLabels().Count(), 0);
}

// Sorting Y ascending turns 30, 10, 20 into 10, 20, 30. The labels move with their points, and X
// is renumbered 0, 1, 2.
TEST_F(SeriesPoints, CheckOrderSortsByTheMandatoryListAndRenumbers)
{
    TRecordingSeries series;
    for (double y : {30.0, 10.0, 20.0})
        series.Add(y, "y" + FloatToStr(y));
    series.YValues()->SetOrder(loAscending);
    series.CheckOrder();
    EXPECT_EQ(ListValues(series.YValues()), (std::vector<double> {10, 20, 30}));
    EXPECT_EQ(ListValues(series.XValues()), (std::vector<double> {0, 1, 2}));
    EXPECT_EQ(SeriesLabels(series), (std::vector<AnsiString> {"y10", "y20", "y30"}));

    // A not-mandatory list fed from a source keeps its values.
    TRecordingSeries sourced;
    sourced.XValues()->SetOrder(loNone);
    sourced.AddXY(5, 2);
    sourced.AddXY(6, 1);
    sourced.XValues()->SetValueSource("Time");
    sourced.YValues()->SetOrder(loAscending);
    sourced.CheckOrder();
    EXPECT_EQ(ListValues(sourced.XValues()), (std::vector<double> {6, 5}));
}

// Labels are compared byte by byte, so the empty label comes first and "Beta" comes before
// "alpha". Y moves with the labels while X stays 0 to 3. With no order nothing moves.
TEST_F(SeriesPoints, SortByLabelsOrdersPointsByTheirLabelBytes)
{
    struct Case {
        TChartListOrder order;
        std::vector<AnsiString> labels;
        std::vector<double> y;
    };
    const Case cases[] = {
        {loAscending, {"", "Beta", "alpha", "gamma"}, {4, 2, 1, 3}},
        {loDescending, {"gamma", "alpha", "Beta", ""}, {3, 1, 2, 4}},
        {loNone, {"alpha", "Beta", "gamma", ""}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TRecordingSeries series;
        series.Add(1, "alpha");
        series.Add(2, "Beta");
        series.Add(3, "gamma");
        series.Add(4);
        series.SortByLabels(c.order);
        EXPECT_EQ(SeriesLabels(series), c.labels) << c.order;
        EXPECT_EQ(ListValues(series.YValues()), c.y) << c.order;
        EXPECT_EQ(ListValues(series.XValues()), (std::vector<double> {0, 1, 2, 3})) << c.order;
    }
}

// AddValues copies every point of the source with its label, its colour and its extra list values.
TEST_F(SeriesPoints, AddedValueCopiesPointsWithLabelsColoursAndExtraValues)
{
    TExtraListSeries source;
    source.AddBubble(1, 10, 100, "one");
    source.AddBubble(2, 20, 200);
    source.SetValueColor(1, clRed);

    TExtraListSeries copy;
    copy.AddValues(&source);
    EXPECT_EQ(ListValues(copy.XValues()), (std::vector<double> {1, 2}));
    EXPECT_EQ(ListValues(copy.Radius), (std::vector<double> {100, 200}));
    EXPECT_EQ(SeriesLabels(copy), (std::vector<AnsiString> {"one", ""}));
    EXPECT_EQ(copy.InternalColor(1), clRed);

    // A point copied in front of labelled points keeps every label with its point.
    TRecordingSeries target;
    target.AddXY(5, 50, "five");
    // Source point 1, X 2, is sorted in front of X 5, and the label "five" and the default colour
    // move behind it.
    target.AddedValue(&source, 1);
    EXPECT_EQ(ListValues(target.XValues()), (std::vector<double> {2, 5}));
    EXPECT_EQ(SeriesLabels(target), (std::vector<AnsiString> {"", "five"}));
    EXPECT_EQ(*target.PointColors(), (std::vector<TColor> {clRed, clDefault}));

    // Between a vertical and a horizontal series X and Y change places.
    TRecordingSeries horizontal;
    horizontal.SetHorizontal();
    // Added to a horizontal series, source point 0 puts its Y 10 into X and its X 1 into Y. Index
    // 2 is past the source's two points and throws.
    horizontal.AddChartValue(&source, 0);
    EXPECT_EQ(horizontal.XValues()->GetValue(0), 10);
    EXPECT_EQ(horizontal.YValues()->GetValue(0), 1);
    EXPECT_THROW(horizontal.AddChartValue(&source, 2), ChartException);
}

// Nested brackets hold back OnAfterAdd and notifications until the outermost EndUpdate, which
// sends one refresh. An extra EndUpdate leaves the depth at 0 and sends nothing.
TEST_F(SeriesPoints, UpdateBracketsReplacePointNotificationsByOneRefresh)
{
    TRecordingSeries series;
    int afterAdds = 0;
    series.OnAfterAdd = [&](TChartSeries*, int) { ++afterAdds; };
    series.BeginUpdate();
    series.BeginUpdate();
    series.Add(1);
    series.Add(2);
    series.EndUpdate();
    EXPECT_EQ(afterAdds, 0);
    EXPECT_TRUE(series.notified.empty());
    series.EndUpdate();
    EXPECT_EQ(series.notified, (std::vector<std::pair<TValueEvent, int>> {{veRefresh, 0}}));
    series.EndUpdate(); // unbalanced: nothing
    EXPECT_EQ(series.UpdateCount(), 0);
    EXPECT_EQ(series.notified.size(), 1u);

    series.notified.clear();
    // AddArray returns the number of values added and ends with one refresh, as if bracketed.
    EXPECT_EQ(series.AddArray({3, 4, 5}), 3);
    EXPECT_EQ(series.Count(), 5);
    EXPECT_EQ(series.notified, (std::vector<std::pair<TValueEvent, int>> {{veRefresh, 0}}));
}

// Each case starts from the point (0, 0) and appends X 5, 3, 5, 1. AppendXY adds all four in one
// piece, with one repaint, only with unordered X, no point hook, no labels and no colours. Each of
// those features gives a repaint per point, as separate AddXY calls would, and an open update
// bracket gives none.
TEST_F(SeriesPoints, AppendXYAddsAsManyAddXYCallsWould)
{
    const std::vector<double> xs = {5, 3, 5, 1};
    const std::vector<double> ys = {10, 20, 30, 40};
    struct Case {
        const char* name;
        std::function<void(TRecordingSeries&)> prepare;
        bool pointHook;
        std::vector<double> x; // after the first point (0, 0) and the four appended
        int afterAdds;
        int repaints;
    };
    const auto nothing = [](TRecordingSeries&) {};
    const Case cases[] = {
        // Appended in one piece: one repaint instead of one per point.
        {"plain", nothing, false, {0, 5, 3, 5, 1}, 0, 1},
        {"point hook", nothing, true, {0, 5, 3, 5, 1}, 4, 4},
        {"ordered X", [](TRecordingSeries& s) { s.XValues()->SetOrder(loAscending); }, false, {0, 1, 3, 5, 5},
            0, 4},
        {"labelled points", [](TRecordingSeries& s) { s.SetXLabel(0, "first"); }, false, {0, 5, 3, 5, 1}, 0,
            4},
        {"coloured points", [](TRecordingSeries& s) { s.SetValueColor(0, clRed); }, false, {0, 5, 3, 5, 1}, 0,
            4},
        {"inside an update", [](TRecordingSeries& s) { s.BeginUpdate(); }, false, {0, 5, 3, 5, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRecordingSeries series;
        // X values in the order they come, as in a recording's chart.
        series.XValues()->SetOrder(loNone);
        series.AddXY(0, 0);
        c.prepare(series);
        int afterAdds = 0;
        if (c.pointHook)
            series.OnAfterAdd = [&](TChartSeries*, int) { ++afterAdds; };
        series.repaints = 0;
        series.AppendXY(xs.data(), ys.data(), 4);
        EXPECT_EQ(ListValues(series.XValues()), c.x);
        // Appended points get no label and no colour even when earlier points have them.
        EXPECT_EQ(series.GetXLabel(4), "");
        EXPECT_EQ(series.InternalColor(4), clDefault);
        EXPECT_EQ(afterAdds, c.afterAdds);
        EXPECT_EQ(series.repaints, c.repaints);
    }

    // A series type with a list of its own gives each point that list's pending value.
    TExtraListSeries bubbles;
    bubbles.XValues()->SetOrder(loNone);
    bubbles.Radius->PendingValue = 7;
    bubbles.AppendXY(xs.data(), ys.data(), 2);
    EXPECT_EQ(ListValues(bubbles.Radius), (std::vector<double> {7, 7}));
    EXPECT_EQ(ListValues(bubbles.YValues()), (std::vector<double> {10, 20}));
    // A count of 0 appends nothing.
    bubbles.AppendXY(xs.data(), ys.data(), 0);
    EXPECT_EQ(bubbles.Count(), 2);
}

// a's point reaches b, b passes its copy back to a, and a stops there, leaving a with two points
// and b with one. An empty bracket on a refreshes b, which takes a's two points again.
TEST_F(SeriesPoints, ACircleOfDependantsEndsAfterOneRound)
{
    TRecordingSeries a;
    TRecordingSeries b;
    a.AddLinkedSeries(&b);
    b.AddLinkedSeries(&a);
    a.Add(1);
    // b copies a's point and hands it back once; a does not pass its own news round again.
    EXPECT_EQ(b.Count(), 1);
    EXPECT_EQ(a.Count(), 2);
    a.BeginUpdate();
    a.EndUpdate();
    EXPECT_EQ(b.Count(), 2);
    // The links were made by hand, without data sources: undo them by hand.
    a.RemoveLinkedSeries(&b);
    b.RemoveLinkedSeries(&a);
}

TEST_F(SeriesPoints, ClearInsideAnUpdateStillEmptiesTheSeries)
{
    // Declared first so that it outlives the series, whose destructor clears it once more.
    int clears = 0;
    TRecordingSeries series;
    series.OnClearValues = [&](TChartSeries*) { ++clears; };
    series.AddXY(0, 1, "a", clRed);
    series.BeginUpdate();
    // Clear takes effect at once even inside a bracket, emptying the points, labels and colours
    // and running OnClearValues once.
    series.Clear();
    EXPECT_EQ(series.Count(), 0);
    EXPECT_EQ(series.PointLabels().Count(), 0);
    EXPECT_EQ(series.PointColors(), nullptr);
    EXPECT_EQ(clears, 1);
    series.EndUpdate();
}

// A new list joins the series' lists, giving three. ReplaceList gives it the name "Y" and the
// mandatory role, and takes the old list out of the set.
TEST_F(SeriesPoints, ReplaceListHandsOverNameAndRole)
{
    TRecordingSeries series;
    series.Add(5);
    auto* replacement = new TChartValueList(&series, "New");
    ASSERT_EQ(series.ValueLists().Count(), 3);
    series.ReplaceList(series.YValues(), replacement);
    EXPECT_EQ(series.YValues(), replacement);
    EXPECT_EQ(series.MandatoryValues(), replacement);
    EXPECT_EQ(replacement->GetName(), "Y");
    EXPECT_EQ(series.ValueLists().Count(), 2);
    EXPECT_EQ(series.ValueLists()[1], replacement);
}

// Limits of 1 or below give 0. Otherwise values stay in 0 to limit - 1.
TEST_F(SeriesPoints, RandomValueStaysBelowItsLimit)
{
    for (int limit : {-5, 0, 1})
        EXPECT_EQ(TChartSeries::RandomValue(limit), 0) << limit;
    for (int i = 0; i < 200; ++i) {
        const int v = TChartSeries::RandomValue(7);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 7);
    }
}

// With no count asked, SampleCount decides, and 0 there means 25. An asked count wins over
// SampleCount. Filling clears ManualData and leaves no bracket open.
TEST_F(SeriesPoints, FillSampleValuesCounts)
{
    struct Case {
        int asked;
        int sampleCount;
        int points;
    };
    const Case cases[] = {{0, 0, 25}, {0, 10, 10}, {7, 10, 7}, {1, 0, 1}};
    for (const Case& c : cases) {
        TRecordingSeries series;
        series.SampleCount = c.sampleCount;
        series.ManualData = true;
        series.FillSampleValues(c.asked);
        EXPECT_EQ(series.Count(), c.points) << c.asked << "/" << c.sampleCount;
        EXPECT_FALSE(series.ManualData);
        EXPECT_EQ(series.UpdateCount(), 0);
    }
}

// A negative count throws before the old point or ManualData change.
TEST_F(SeriesPoints, FillSampleValuesRefusesANegativeCountBeforeChangingAnything)
{
    TRecordingSeries series;
    series.Add(1);
    series.ManualData = true;
    try {
        series.FillSampleValues(-1);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, "FillSampleValues NumValues must be > 0");
    }
    EXPECT_EQ(series.Count(), 1);
    EXPECT_TRUE(series.ManualData);
}

// With the seed fixed, 50 sample points take X 0 to 49, and each Y stays between 0 and 1000 + 50 *
// 125 = 7250.
TEST_F(SeriesPoints, SamplePointsWalkWithinTheDefaultRange)
{
    RandSeed = 12345;
    TRecordingSeries series;
    series.FillSampleValues(50);
    EXPECT_EQ(ListValues(series.XValues()).front(), 0);
    EXPECT_EQ(ListValues(series.XValues()).back(), 49);
    for (int i = 0; i < series.Count(); ++i) {
        EXPECT_EQ(series.XValues()->GetValue(i), i);
        EXPECT_GE(series.YValues()->GetValue(i), 0);
        EXPECT_LT(series.YValues()->GetValue(i), 1000 + 50 * 125);
    }

    // Date-time X values: one point a day from today on.
    TRecordingSeries dated;
    // Date-time X starts at today's date and steps one day.
    dated.XValues()->SetDateTime(true);
    dated.FillSampleValues(3);
    const double today = Date();
    EXPECT_EQ(ListValues(dated.XValues()), (std::vector<double> {today, today + 1, today + 2}));

    // A horizontal series gets its sample positions on Y.
    TRecordingSeries horizontal;
    horizontal.SetHorizontal();
    horizontal.XValues()->SetOrder(loNone);
    horizontal.FillSampleValues(4);
    EXPECT_EQ(ListValues(horizontal.YValues()), (std::vector<double> {0, 1, 2, 3}));
}

// On an empty chart FirstX is 0, MinY is 0 and RangeY is 1000. StepX is 1 for 10 points, 0 for one
// point and -1 for none.
TEST_F(SeriesPoints, RandomBoundsOfAnEmptyChart)
{
    RandSeed = 1;
    TRecordingSeries series;
    struct Case {
        int numValues;
        double step;
    };
    for (const Case& c : {Case {10, 1}, Case {1, 0}, Case {0, -1}}) {
        const TSeriesRandomBounds b = series.RandomBounds(c.numValues);
        EXPECT_EQ(b.FirstX, 0) << c.numValues;
        EXPECT_EQ(b.StepX, c.step) << c.numValues;
        EXPECT_EQ(b.MinY, 0);
        EXPECT_EQ(b.RangeY, 1000);
        EXPECT_GE(b.FirstY, 0);
        EXPECT_LT(b.FirstY, 1000);
    }
}

// ---------------------------------------------------------------------------------------------------
// Series in a chart

using SeriesInAChart = AxisPanelTest;
// (TStageSeries::Add logs: the tests hold the series as TChartSeries to add points.)
using Event = std::pair<TChartSeriesEvent, TCustomChartSeries*>;

// Each added series gets the first free palette colour, announced before the add event, and the
// colour stays automatic. A series coloured before it is added keeps its colour as stored.
TEST_F(SeriesInAChart, AddedSeriesTakeTheFirstFreePaletteColour)
{
    TStageSeries* a = AddSeries();
    TStageSeries* b = AddSeries();
    EXPECT_EQ(a->GetSeriesColor(), GetDefaultColor(0));
    EXPECT_EQ(b->GetSeriesColor(), GetDefaultColor(1));
    EXPECT_FALSE(a->IsColorStored());
    EXPECT_EQ(recorder.SeriesEvents,
        (std::vector<Event> {{seChangeColor, a}, {seAdd, a}, {seChangeColor, b}, {seAdd, b}}));

    // A colour of its own stays.
    auto* c = new TStageSeries(form.get());
    c->SetSeriesColor(clFuchsia);
    chart->AddSeries(c);
    EXPECT_EQ(c->GetSeriesColor(), clFuchsia);
    EXPECT_TRUE(c->IsColorStored());
}

// With a two-colour palette, point 3 takes 3 mod 2 = 1, which is yellow.
TEST_F(SeriesInAChart, EachPointTakesTheChartsPaletteColour)
{
    chart->ColorPalette = {clBlue, clYellow};
    TChartSeries* series = AddSeries({1, 2, 3, 4});
    series->SetColorEachPoint(true);
    EXPECT_EQ(series->GetValueColor(0), clBlue);
    EXPECT_EQ(series->GetValueColor(3), clYellow);
}

// Each add and each delete invalidates the chart once while the series is active. An inactive
// series invalidates nothing.
TEST_F(SeriesInAChart, PointChangesRepaintTheChartWhileTheSeriesIsActive)
{
    TChartSeries* series = AddSeries({1, 2, 3});
    chart->Invalidations = 0;
    series->Add(4);
    series->Delete(0);
    series->Delete(0, 1);
    EXPECT_EQ(chart->Invalidations, 3);

    series->SetActive(false);
    series->Add(1);
    series->Add(2);
    chart->Invalidations = 0;
    series->Add(3);
    series->Delete(0);
    series->Delete(0, 1);
    EXPECT_EQ(chart->Invalidations, 0);
}

// AddArray sends the listeners one data-changed event, not one per point.
TEST_F(SeriesInAChart, EndUpdateTellsTheListenersThatTheDataChanged)
{
    TChartSeries* series = AddSeries();
    recorder.SeriesEvents.clear();
    series->AddArray({1, 2, 3});
    EXPECT_EQ(recorder.SeriesEvents, (std::vector<Event> {{seDataChanged, series}}));
}

TEST_F(SeriesInAChart, AFreedSeriesLeavesItsChart)
{
    TStageSeries* a = AddSeries({1, 2});
    TStageSeries* b = AddSeries({3});
    recorder.SeriesEvents.clear();
    delete a;
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->GetSeries(0), b);
    EXPECT_EQ(recorder.SeriesEvents.back(), (Event {seRemove, a}));
}

// The follower copies the source when bound, then follows each added point with its label and
// colour, and each single delete.
TEST_F(SeriesInAChart, DependantsFollowTheirSourcePointByPoint)
{
    TChartSeries* source = AddSeries({10, 20});
    TChartSeries* follower = AddSeries();
    follower->SetDataSource(source);
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {10, 20}));

    source->Add(30, "thirty", clRed);
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {10, 20, 30}));
    EXPECT_EQ(follower->GetXLabel(2), "thirty");
    EXPECT_EQ(follower->InternalColor(2), clRed);

    source->Delete(0);
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {20, 30}));
    // A run of points has no single index: the dependant takes the source again.
    source->Delete(0, 1, true);
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {30}));

    // Inside the source's bracket the follower gets nothing. EndUpdate hands it both points at
    // once.
    source->BeginUpdate();
    source->Add(40);
    source->Add(50);
    EXPECT_EQ(follower->Count(), 1);
    source->EndUpdate();
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {30, 40, 50}));

    source->Clear();
    EXPECT_EQ(follower->Count(), 0);
}

// Three appended points invalidate the chart once. The source already has (0, 10), so X ends 0, 1,
// 2, 3.
TEST_F(SeriesInAChart, PointsAppendedInOnePieceReachDependantsAndRepaintOnce)
{
    TChartSeries* source = AddSeries({10});
    source->XValues()->SetOrder(loNone);
    TChartSeries* follower = AddSeries();
    follower->XValues()->SetOrder(loNone);
    const double xs[] = {1, 2, 3};
    const double ys[] = {20, 30, 40};
    chart->Invalidations = 0;
    source->AppendXY(xs, ys, 3);
    EXPECT_EQ(chart->Invalidations, 1);
    EXPECT_EQ(ListValues(source->XValues()), (std::vector<double> {0, 1, 2, 3}));

    follower->SetDataSource(source);
    source->AppendXY(xs, ys, 2);
    // The follower copies the source's four points when bound. The next append reaches it too,
    // adding 20 and 30.
    EXPECT_EQ(ListValues(follower->YValues()), (std::vector<double> {10, 20, 30, 40, 20, 30}));
}

// Labels set in one piece end as SetLabel one by one leaves them (replaced, emptied, added between
// and behind the list's own, the last of equal indexes holding, empty texts not growing the list),
// with one repaint; entries out of order or below 0 are refused before anything changes.
TEST_F(SeriesInAChart, LabelsSetInOnePieceEndAsOneByOneWithOneRepaint)
{
    using TEntries = std::vector<TLabelsList::TLabelEntry>;
    struct Case {
        const char* name;
        TEntries before;
        TEntries entries;
    };
    const Case cases[] = {
        {"an empty list", {}, {{0, "New data recording!"}, {1, "Error!"}, {4, "Fehler!"}, {5, ""}}},
        {"behind the list's own", {{2, "c"}, {5, "f"}}, {{7, "h"}, {9, "i"}}},
        {"between the list's own", {{2, "c"}, {5, "f"}, {8, "x"}},
            {{0, "a"}, {2, "C"}, {5, ""}, {6, "g"}, {8, ""}, {12, ""}}},
        {"equal indexes", {{1, "b"}}, {{1, ""}, {3, "a"}, {3, "b"}, {4, ""}, {4, "d"}, {6, "e"}, {6, ""}}},
        {"empty texts only", {}, {{0, ""}, {3, ""}}},
    };
    // Lists every entry, including empty ones, so the comparison also covers the list's length.
    const auto texts = [](const TLabelsList& labels) {
        std::vector<AnsiString> all;
        for (int i = 0; i < labels.Count(); ++i)
            all.push_back(labels.GetLabel(i));
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartSeries* series = AddSeries();
        TLabelsList& labels = series->PointLabels();
        // A second list fed the same entries through SetLabel one at a time gives the expected
        // result.
        TLabelsList expected(nullptr);
        for (const TLabelsList::TLabelEntry& entry : c.before) {
            labels.SetLabel(entry.Index, entry.Text);
            expected.SetLabel(entry.Index, entry.Text);
        }
        for (const TLabelsList::TLabelEntry& entry : c.entries)
            expected.SetLabel(entry.Index, entry.Text);
        chart->Invalidations = 0;
        labels.SetLabels(c.entries.data(), static_cast<int>(c.entries.size()));
        EXPECT_EQ(chart->Invalidations, 1);
        EXPECT_EQ(labels.Count(), expected.Count());
        EXPECT_EQ(texts(labels), texts(expected));
        // Searching each expected text must give the same first index in both lists.
        for (int i = 0; i < expected.Count(); ++i)
            EXPECT_EQ(labels.IndexOfLabel(expected.GetLabel(i)), expected.IndexOfLabel(expected.GetLabel(i)))
                << i;
    }

    TLabelsList labels(nullptr);
    labels.SetLabel(3, "c");
    // A negative index, or an index lower than the one before it, throws. In both cases the list
    // keeps exactly "", "", "", "c".
    for (const TEntries& refused : {TEntries {{1, "a"}, {-1, "b"}}, TEntries {{4, "d"}, {2, "b"}}}) {
        EXPECT_THROW(labels.SetLabels(refused.data(), static_cast<int>(refused.size())), EListError);
        EXPECT_EQ(texts(labels), (std::vector<AnsiString> {"", "", "", "c"}));
    }
}

// With only rOnModify, the follower ignores adds, clears and deletes. It keeps {10} while the
// source goes to {10, 20}, {}, {30} and {}.
TEST_F(SeriesInAChart, DependantsFollowOnlyTheChangesTheirOptionsAsk)
{
    TChartSeries* source = AddSeries({10});
    TChartSeries* follower = AddSeries();
    follower->SetDataSource(source);
    follower->SetRecalcOptions({rOnModify});

    source->Add(20);
    source->Clear(); // without rOnClear the follower keeps its points
    source->Add(30);
    source->Delete(0);
    EXPECT_EQ(ListValues(follower->YValues()), std::vector<double> {10});
    // A refresh always reaches the dependants.
    source->Add(40);
    // The empty bracket sends a refresh, and the follower takes the source's {40}.
    source->BeginUpdate();
    source->EndUpdate();
    EXPECT_EQ(ListValues(follower->YValues()), std::vector<double> {40});
    // So does a change of a value, with rOnModify.
    source->YValues()->SetValue(0, 41);
    EXPECT_EQ(ListValues(follower->YValues()), std::vector<double> {41});
}

// The other series has Y 50 to 60, so MinY is 50 and RangeY is 10. Five points over its X values
// 0, 1, 2 step by 0.5.
TEST_F(SeriesInAChart, SamplePointsFitTheRangeOfTheOtherSeries)
{
    AddSeries({50, 55, 60});
    RandSeed = 99;
    TChartSeries* series = AddSeries();
    const TSeriesRandomBounds b = series->RandomBounds(5);
    EXPECT_EQ(b.MinY, 50);
    EXPECT_EQ(b.RangeY, 10);
    EXPECT_GE(b.FirstY, 50);
    EXPECT_LE(b.FirstY, 60);
    EXPECT_EQ(b.FirstX, 0);
    EXPECT_EQ(b.StepX, 0.5);
}

// Equal limits of -5 give MinY -5 and RangeY 5. Limits of 5 give 5 and 5, and limits of 0 give 0
// and 1000, so the range is never negative.
TEST_F(SeriesInAChart, EqualLimitsOfTheOtherSeriesWidenUpwards)
{
    struct Case {
        double y;
        double minY, rangeY;
    };
    // Equal negative limits must not give a maximum below the minimum.
    for (const Case& c : {Case {-5, -5, 5}, Case {5, 5, 5}, Case {0, 0, 1000}}) {
        chart->FreeAllSeries();
        AddSeries({c.y, c.y});
        TChartSeries* series = AddSeries();
        const TSeriesRandomBounds b = series->RandomBounds(3);
        EXPECT_EQ(b.MinY, c.minY) << c.y;
        EXPECT_EQ(b.RangeY, c.rangeY) << c.y;
        EXPECT_GE(b.RangeY, 0) << c.y;
    }
}

// The copy drops its own 99 and takes the manual points, labels, colours, value format, series
// colour and ManualData.
TEST_F(SeriesInAChart, AssignCopiesSettingsAndOwnPointsOrTheDataSources)
{
    TChartSeries* manual = AddSeries({10, 20});
    manual->SetXLabel(1, "twenty");
    manual->SetValueColor(0, clRed);
    manual->SetValueFormat("0.0");
    manual->SetSeriesColor(clMaroon);
    manual->ManualData = true;
    TChartSeries* copy = AddSeries({99});
    copy->Assign(manual);
    EXPECT_EQ(ListValues(copy->YValues()), (std::vector<double> {10, 20}));
    EXPECT_EQ(copy->GetXLabel(1), "twenty");
    EXPECT_EQ(copy->InternalColor(0), clRed);
    EXPECT_EQ(copy->ValueFormat(), "0.0");
    EXPECT_EQ(copy->SeriesColor(), clMaroon);
    EXPECT_TRUE(copy->ManualData);

    // A series fed by a source hands over the source, which then fills the copy.
    TChartSeries* fed = AddSeries();
    fed->SetDataSource(manual);
    TChartSeries* second = AddSeries();
    // Assigning a fed series hands over the data source. The copy is then filled from the source
    // and is not marked as manual.
    second->Assign(fed);
    EXPECT_EQ(second->GetDataSource(), manual);
    EXPECT_EQ(ListValues(second->YValues()), (std::vector<double> {10, 20}));
    EXPECT_FALSE(second->ManualData);

    // Settings alone leave the points where they are.
    TChartSeries* formatted = AddSeries({7});
    formatted->ManualData = true;
    // AssignFormat takes the value format and leaves the point 7 in place.
    formatted->AssignFormat(manual);
    EXPECT_EQ(ListValues(formatted->YValues()), std::vector<double> {7});
    EXPECT_EQ(formatted->ValueFormat(), "0.0");
}

} // namespace
