#include "tests/chart/engine/SeriesFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The value lists of a recording series under the names the tests use.
class TListSeries : public TRecordingSeries {
public:
    TListSeries()
        : XValues(TChartSeries::XValues())
        , YValues(TChartSeries::YValues())
    {
    }
    TChartValueList* XValues;
    TChartValueList* YValues;
};

class ChartValueList : public SeriesTest { };

std::vector<double> Values(const TChartValueList& list)
{
    std::vector<double> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list[i]);
    return v;
}

void Fill(TChartValueList* list, std::initializer_list<double> values)
{
    for (double v : values)
        list->AddChartValue(v);
}

TEST_F(ChartValueList, OrderedAddReturnsTheIndexWhereTheValueLands)
{
    struct Case {
        TChartListOrder order;
        std::initializer_list<double> start;
        double added;
        int index;
        std::vector<double> after;
    };
    const Case cases[] = {
        {loAscending, {1, 2, 2, 3}, 2, 3, {1, 2, 2, 2, 3}},
        {loAscending, {1, 2, 2, 3}, 0, 0, {0, 1, 2, 2, 3}},
        {loAscending, {1, 2, 2, 3}, 5, 4, {1, 2, 2, 3, 5}},
        {loDescending, {3, 2, 1}, 2, 2, {3, 2, 2, 1}},
        {loDescending, {3, 2, 1}, 9, 0, {9, 3, 2, 1}},
        {loNone, {5, 1, 9}, 0, 3, {5, 1, 9, 0}},
        {loAscending, {}, 7, 0, {7}},
    };
    for (const Case& c : cases) {
        TListSeries series;
        series.YValues->SetOrder(c.order);
        Fill(series.YValues, c.start);
        EXPECT_EQ(series.YValues->AddChartValue(c.added), c.index);
        EXPECT_EQ(Values(*series.YValues), c.after);
    }
}

TEST_F(ChartValueList, StorageGrowsInStepsOfTheDefaultCapacity)
{
    TListSeries series;
    TChartValueList* list = series.XValues;
    EXPECT_EQ(list->Capacity(), 0);
    for (int i = 0; i < 1000; ++i)
        list->AddChartValue(i);
    EXPECT_EQ(list->Capacity(), 1000);
    list->AddChartValue(1000);
    EXPECT_EQ(list->Capacity(), 2000);
    EXPECT_EQ(list->Count(), 1001);
    EXPECT_EQ(list->Last(), 1000);
    // A day of points, far past the first steps: nothing is lost on the way, and a count set beyond
    // the points reads zeros up to the capacity.
    for (int i = 1001; i < 86400; ++i)
        list->AddChartValue(i);
    EXPECT_EQ(list->Capacity(), 87000);
    for (int i : {0, 999, 1000, 8191, 8192, 65535, 86399})
        EXPECT_EQ(list->GetValue(i), i);
    list->SetCount(87000);
    EXPECT_EQ(list->GetValue(86400), 0);
    EXPECT_EQ(list->GetValue(86999), 0);
    list->ClearValues();
    EXPECT_EQ(list->Capacity(), 0);
    EXPECT_EQ(list->Count(), 0);
}

// Room reserved for a day is taken by the values added after it, one by one or in pieces, in the
// storage of a list that held other values before: every value is there, and a count set beyond them
// reads zeros up to the capacity, as after plain growth.
TEST_F(ChartValueList, ReservedRoomKeepsValuesAndReadsZeroBeyond)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    for (int i = 0; i < 90000; ++i)
        list->AddChartValue(-1);
    list->ClearValues();
    list->AddChartValue(7);
    list->Reserve(86400);
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Capacity(), 1000);
    EXPECT_EQ(list->First(), 7);
    std::vector<double> piece(2345);
    for (int i = 1; i < 86400;) {
        if (i % 3 == 0) {
            list->AddChartValue(i++);
            continue;
        }
        const int quantity = std::min(static_cast<int>(piece.size()), 86400 - i);
        for (int k = 0; k < quantity; ++k)
            piece[static_cast<std::size_t>(k)] = i + k;
        list->AppendValues(piece.data(), quantity);
        i += quantity;
    }
    EXPECT_EQ(list->Count(), 86400);
    EXPECT_EQ(list->Capacity(), 87000);
    for (int i = 1; i < 86400; ++i)
        ASSERT_EQ(list->GetValue(i), i) << i;
    list->SetCount(87000);
    for (int i = 86400; i < 87000; ++i)
        ASSERT_EQ(list->GetValue(i), 0) << i;
}

TEST_F(ChartValueList, StatisticsAreRecomputedAfterChanges)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    EXPECT_EQ(list->GetMinValue(), 0);
    EXPECT_EQ(list->GetMaxValue(), 0);
    EXPECT_EQ(list->GetTotal(), 0);
    EXPECT_EQ(list->GetTotalABS(), 0);
    EXPECT_EQ(list->Range(), 0);
    EXPECT_EQ(list->Locate(0), -1);

    Fill(list, {-3, 2});
    EXPECT_EQ(list->GetMinValue(), -3);
    EXPECT_EQ(list->GetMaxValue(), 2);
    EXPECT_EQ(list->GetTotal(), -1);
    EXPECT_EQ(list->GetTotalABS(), 5);
    EXPECT_EQ(list->Range(), 5);

    list->SetValue(1, 10);
    EXPECT_EQ(list->GetMaxValue(), 10);
    EXPECT_EQ(series.notified.back(), std::make_pair(veModify, 1));
    list->Delete(0);
    EXPECT_EQ(list->GetMinValue(), 10);
    EXPECT_EQ(list->GetTotal(), 10);
}

TEST_F(ChartValueList, StatisticsReadAfterEveryAddEqualThoseOfOnePass)
{
    // A recording asks for the extremes after each new value; what it gets must be what one pass
    // over the same values gives, to the bit, whether the values land at the end or inside.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TChartListOrder order;
        std::vector<double> values;
    };
    const Case cases[] = {
        {"rising", loAscending, {1, 2, 2, 5, 9}},
        {"swinging", loNone, {20.1, -3.7, 0.1, 1e9, -1e-9, 0.2, 0.3}},
        {"one out of order", loAscending, {1, 4, 2, 8}},
        {"falling", loDescending, {9, 4, 4, -1}},
        {"gap first", loNone, {nan, 1, -2}},
        {"gap later", loNone, {1, nan, -2, 5}},
    };
    auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListSeries stepwise;
        TListSeries once;
        stepwise.YValues->SetOrder(c.order);
        once.YValues->SetOrder(c.order);
        for (double v : c.values) {
            stepwise.YValues->GetMaxValue();
            stepwise.YValues->AddChartValue(v);
            once.YValues->AddChartValue(v);
            TChartValueList& a = *stepwise.YValues;
            TListSeries fresh;
            fresh.YValues->SetOrder(c.order);
            for (int i = 0; i < once.YValues->Count(); ++i)
                fresh.YValues->AddChartValue((*once.YValues)[i]);
            TChartValueList& b = *fresh.YValues;
            EXPECT_TRUE(same(a.GetMinValue(), b.GetMinValue())) << a.GetMinValue() << " " << b.GetMinValue();
            EXPECT_TRUE(same(a.GetMaxValue(), b.GetMaxValue())) << a.GetMaxValue() << " " << b.GetMaxValue();
            EXPECT_TRUE(same(a.GetTotal(), b.GetTotal())) << a.GetTotal() << " " << b.GetTotal();
            EXPECT_TRUE(same(a.GetTotalABS(), b.GetTotalABS()));
        }
    }
}

TEST_F(ChartValueList, FiguresAfterAChangeAreThoseOfTheValuesThenHeld)
{
    // Each change of a list of 5, 5, -2 (total 8, of magnitudes 12), made while its figures are
    // current and while they are stale, gives the figures of one pass over what the list holds.
    struct Case {
        const char* name;
        std::function<void(TChartValueList*)> change;
    };
    const Case cases[] = {
        {"add at the end", [](TChartValueList* l) { l->AddChartValue(-2); }},
        {"add after cutting the count",
            [](TChartValueList* l) {
                l->SetCount(2);
                l->AddChartValue(-2);
            }},
        {"cut the count", [](TChartValueList* l) { l->SetCount(2); }},
        {"insert", [](TChartValueList* l) { l->InsertChartValue(0, -4); }},
        {"insert at the end", [](TChartValueList* l) { l->InsertChartValue(3, -4); }},
        {"insert at the end of an emptied list",
            [](TChartValueList* l) {
                l->SetCount(0);
                l->InsertChartValue(0, 7);
            }},
        {"delete", [](TChartValueList* l) { l->Delete(2); }},
        {"delete a run", [](TChartValueList* l) { l->Delete(0, 2); }},
        {"change", [](TChartValueList* l) { l->SetValue(0, -7); }},
        {"store", [](TChartValueList* l) { l->StoreValue(2, 3); }},
        {"append several",
            [](TChartValueList* l) {
                const double more[] = {1, -1};
                l->AppendValues(more, 2);
            }},
        {"clear and add",
            [](TChartValueList* l) {
                l->ClearValues();
                l->AddChartValue(-2);
            }},
    };
    for (const Case& c : cases) {
        for (const bool current : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (current ? ", figures current" : ", figures stale"));
            TListSeries series;
            TChartValueList* list = series.YValues;
            Fill(list, {5, 5, -2});
            if (current) {
                ASSERT_EQ(list->GetTotal(), 8);
                ASSERT_EQ(list->GetTotalABS(), 12);
            }
            c.change(list);
            TListSeries fresh;
            for (double v : Values(*list))
                fresh.YValues->AddChartValue(v);
            EXPECT_EQ(list->GetTotal(), fresh.YValues->GetTotal());
            EXPECT_EQ(list->GetTotalABS(), fresh.YValues->GetTotalABS());
            EXPECT_EQ(list->GetMinValue(), fresh.YValues->GetMinValue());
            EXPECT_EQ(list->GetMaxValue(), fresh.YValues->GetMaxValue());
        }
    }
}

TEST_F(ChartValueList, ExtendingFiguresFromANewIndexCountsEachValueOnce)
{
    // A caller that puts values behind 4 and 6 (whose figures it has read) and then extends the
    // figures from the first new index gets the figures of one pass over the list, whether the
    // values came one by one or as a block; extending from an index the figures already hold, or
    // from past the end, adds nothing twice.
    struct Case {
        const char* name;
        bool asBlock;
        std::vector<double> added;
        int start;
        double total, totalAbs, min, max;
    };
    const Case cases[] = {
        {"one add, from its index", false, {-2}, 2, 8, 12, -2, 6},
        {"one add, from an index the figures hold", false, {-2}, 1, 8, 12, -2, 6},
        {"two adds, from the first", false, {-2, 9}, 2, 17, 21, -2, 9},
        {"one add, from past the end", false, {-2}, 3, 8, 12, -2, 6},
        {"a block, from its first index", true, {-2, 9}, 2, 17, 21, -2, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TListSeries series;
        TChartValueList* list = series.YValues;
        Fill(list, {4, 6});
        ASSERT_EQ(list->GetTotal(), 10);
        if (c.asBlock)
            list->AppendValues(c.added.data(), static_cast<int>(c.added.size()));
        else
            for (double v : c.added)
                list->AddChartValue(v);
        list->RecalcStats(c.start);
        EXPECT_EQ(list->GetTotal(), c.total);
        EXPECT_EQ(list->GetTotalABS(), c.totalAbs);
        EXPECT_EQ(list->GetMinValue(), c.min);
        EXPECT_EQ(list->GetMaxValue(), c.max);
    }
}

TEST_F(ChartValueList, DeleteRunsAndTheirConsistencyCheck)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    Fill(list, {1, 2, 3});
    list->Delete(1, 2);
    EXPECT_EQ(Values(*list), std::vector<double> {1});
    try {
        list->Delete(2, 2);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message, "Quantity of data to delete must be less than Count.");
    }
    Fill(list, {5, 6, 7});
    list->Delete(1, 2); // a run in the middle
    EXPECT_EQ(Values(*list), (std::vector<double> {1, 7}));

    // Runs that start before the list or run backwards would move values outside the storage.
    for (auto [start, quantity] : {std::pair {-1, 2}, std::pair {0, -3}})
        EXPECT_THROW(list->Delete(start, quantity), EAssertionFailed) << start << " " << quantity;
    EXPECT_EQ(Values(*list), (std::vector<double> {1, 7}));
}

TEST_F(ChartValueList, DeletingAPointThatIsNotThereChangesNothing)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    list->Delete(0); // empty list: the count must not go below zero
    EXPECT_EQ(list->Count(), 0);
    Fill(list, {1, 2, 3});
    list->Delete(-1);
    list->Delete(3);
    EXPECT_EQ(Values(*list), (std::vector<double> {1, 2, 3}));
    list->Delete(2); // the last one
    list->AddChartValue(4);
    EXPECT_EQ(Values(*list), (std::vector<double> {1, 2, 4}));
}

TEST_F(ChartValueList, CountChecks)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    try {
        list->SetCount(-1);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message, "ValueList Count must be greater than zero.");
    }
    Fill(list, {1, 2});
    list->SetCount(1001);
    try {
        list->GetCount();
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message, "ValueList Count (1001) greater than array length (1000).");
    }
    list->RecalcStats(); // clamps the count to the storage
    EXPECT_EQ(list->GetCount(), 1000);

    // An ordered add after a count set beyond the storage compares with the last value without
    // reading past the storage (the address sanitizer watches this).
    TChartValueList* x = series.XValues;
    x->SetOrder(loAscending);
    Fill(x, {1, 2});
    x->SetCount(1001);
    EXPECT_EQ(x->AddChartValue(5), 1001);
    EXPECT_EQ(x->GetCount(), 1002);
}

TEST_F(ChartValueList, InsertLocateExchangeScrollAndSequence)
{
    TListSeries series;
    TChartValueList* list = series.YValues;
    list->SetOrder(loAscending);
    Fill(list, {1, 2, 3});
    list->InsertChartValue(0, 9); // the order is not consulted
    EXPECT_EQ(Values(*list), (std::vector<double> {9, 1, 2, 3}));
    EXPECT_EQ(list->Locate(2), 2);
    EXPECT_EQ(list->Locate(2, 3, 3), -1);
    EXPECT_EQ(list->Locate(2, 3, 1), -1);

    list->Exchange(0, 3);
    EXPECT_EQ(Values(*list), (std::vector<double> {3, 1, 2, 9}));
    EXPECT_EQ(series.notified.back(), std::make_pair(veModify, 0));

    series.notified.clear();
    list->ClearValues();
    Fill(list, {1, 2, 3});
    list->Scroll();
    EXPECT_EQ(Values(*list), (std::vector<double> {2, 3, 1}));
    EXPECT_TRUE(series.notified.empty());

    list->FillSequence();
    EXPECT_EQ(Values(*list), (std::vector<double> {0, 1, 2}));
    EXPECT_EQ(series.notified.back(), std::make_pair(veModify, 0));
    EXPECT_EQ(list->ToString(1), "1");
}

TEST_F(ChartValueList, SortMovesWholePoints)
{
    TListSeries series;
    series.XValues->SetOrder(loNone);
    for (auto [x, y] : {std::pair {1.0, 10.0}, {3.0, 30.0}, {2.0, 20.0}, {5.0, 50.0}, {4.0, 40.0}}) {
        series.XValues->AddChartValue(x);
        series.YValues->AddChartValue(y);
    }
    series.XValues->Sort(); // loNone: nothing moves
    EXPECT_EQ(Values(*series.XValues), (std::vector<double> {1, 3, 2, 5, 4}));

    series.XValues->SetOrder(loDescending);
    series.XValues->Sort();
    EXPECT_EQ(Values(*series.XValues), (std::vector<double> {5, 4, 3, 2, 1}));
    EXPECT_EQ(Values(*series.YValues), (std::vector<double> {50, 40, 30, 20, 10}));
    EXPECT_EQ(series.XValues->CompareValueIndex(0, 1), -1); // descending: larger sorts first
}

TEST_F(ChartValueList, OwnerHooksAndAssign)
{
    TListSeries series;
    TChartValueList* x = series.XValues;
    ASSERT_EQ(series.ValuesList().Count(), 2);
    EXPECT_EQ(series.ValuesList()[0], x);
    EXPECT_EQ(series.ValuesList()[1], series.YValues);

    x->SetDateTime(true);
    x->SetDateTime(true);
    EXPECT_EQ(series.repaints, 1);
    x->InitDateTime(false);
    EXPECT_FALSE(x->GetDateTime());
    EXPECT_EQ(series.repaints, 1);

    x->SetValueSource("Temp");
    x->SetValueSource("Temp");
    EXPECT_EQ(series.dataSourceChecks, 1);

    TListSeries other;
    other.YValues->SetOrder(loDescending);
    other.YValues->InitDateTime(true);
    other.YValues->SetValueSource("Field");
    other.YValues->AddChartValue(42);
    series.YValues->AddChartValue(1);
    series.YValues->Assign(other.YValues);
    EXPECT_EQ(series.YValues->GetOrder(), loDescending);
    EXPECT_TRUE(series.YValues->GetDateTime());
    EXPECT_EQ(series.YValues->GetValueSource(), "Field");
    EXPECT_EQ(series.YValues->GetName(), "Y");
    EXPECT_EQ(Values(*series.YValues), std::vector<double> {1});

    auto* extra = new TChartValueList(&series, "Extra");
    EXPECT_EQ(series.ValuesList().Count(), 3);
    delete extra; // a list freed on its own leaves the series' list
    EXPECT_EQ(series.ValuesList().Count(), 2);
}

TEST_F(ChartValueList, DateTimeIsStoredOnlyWhenItDiffersFromItsDefault)
{
    TListSeries series;
    const TPropInfo* prop = TChartValueList::StaticClass()->FindProperty("DateTime");
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(prop->IsStored(series.XValues));
    series.XValues->InitDateTime(true);
    EXPECT_FALSE(prop->IsStored(series.XValues));
    series.XValues->SetDateTime(false);
    EXPECT_TRUE(prop->IsStored(series.XValues));
}

} // namespace
