// The function base: grouping by points and by range, placing of results, the moving window, many
// sources, the period setters and recalculation.

#include "FunctionsFixture.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// A sum over a sliding window.
class TMovingSum : public TRirMovingFunction {
public:
    explicit TMovingSum(TComponent* AOwner)
        : TRirMovingFunction(AOwner)
    {
    }
    // Sums the Y values from FirstIndex to LastIndex, both ends included. With period 3 over Y
    // 1..5, the windows are indexes 0..2, 1..3 and 2..4, which give 6, 9 and 12 as the
    // moving-window test expects.
    double Calculate(TChartSeries* Source, int FirstIndex, int LastIndex) override
    {
        double sum = 0;
        for (int t = FirstIndex; t <= LastIndex; ++t)
            sum += Source->YValues()->GetValue(t);
        return sum;
    }
};

// The sum function, counting the calculations that reach it.
class TCountingAdd : public TAddRirFunction {
public:
    explicit TCountingAdd(TComponent* AOwner)
        : TAddRirFunction(AOwner)
    {
    }
    // Counts each calculation before handing it to the base sum, so the results stay the same.
    // Tests can then tell whether a setter, an update's end or an attach led to a calculation.
    void DoCalculation(TChartSeries* Source, TChartValueList* NotMandatory) override
    {
        ++calculations;
        TAddRirFunction::DoCalculation(Source, NotMandatory);
    }
    // Starts at zero. Attaching to a series already counts at least once, so tests compare against
    // the value read after setup, not against zero.
    int calculations = 0;
};

// These serve as bad X values in the range-walk cases, and NaN also as a refused period.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Infinity = std::numeric_limits<double>::infinity();

// With period 0 the whole source is one group, so the sum is 1+2+3=6. Drawn as a line, it runs
// from the first X (10) to the last (30). As a point, it sits at the middle, X 20. For the
// horizontal cases the pairs swap places.
TEST_F(FunctionsTest, PeriodZeroGivesALevelLineOrOnePointInTheMiddle)
{
    struct Case {
        const char* name;
        bool horizontal;
        bool resultAsPoint;
        FunctionPoints expected;
    };
    const Case cases[] = {
        {"level line", false, false, {{10, 6}, {30, 6}}},
        {"one point", false, true, {{20, 6}}},
        // A horizontal source has X mandatory: the sum is an X value, the range lies along Y.
        {"horizontal level line", true, false, {{6, 10}, {6, 30}}},
        {"horizontal point", true, true, {{6, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own source and parent, so the horizontal flag and
        // FunctionResultAsPoint of one case never reach another.
        TChartSeries* source
            = c.horizontal ? NewSeries({1, 2, 3}, {10, 20, 30}, true) : NewSeries({10, 20, 30}, {1, 2, 3});
        TChartSeries* parent = NewSeries({}, {}, c.horizontal);
        parent->FunctionResultAsPoint = c.resultAsPoint;
        parent->SetFunction(new TAddRirFunction(form.get()));
        parent->SetDataSource(source);
        EXPECT_EQ(PointsOf(parent), c.expected);
    }
}

// Groups of period 2 over Y 1..5 are (1,2)=3 and (3,4)=7, and the fifth point is dropped. paFirst
// places a group at its first X (0, 2), paLast at its last (1, 3), and paCenter halfway (0.5,
// 2.5). Period 3.5 rounds to 4, which gives one group of 10 centred at 1.5. Periods 6 and 1e300
// are larger than the five points, so nothing comes out.
TEST_F(FunctionsTest, NumPointsGroupsDropAnIncompleteLastGroup)
{
    struct Case {
        double period;
        TFunctionPeriodAlign align;
        FunctionPoints expected;
    };
    // Y 1..5 at X 0..4.
    const Case cases[] = {
        {2, paCenter, {{0.5, 3}, {2.5, 7}}},
        {2, paFirst, {{0, 3}, {2, 7}}},
        {2, paLast, {{1, 3}, {3, 7}}},
        // Periods round half to even.
        {2.5, paFirst, {{0, 3}, {2, 7}}},
        {3.5, paCenter, {{1.5, 10}}},
        {1, paCenter, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {5, paLast, {{4, 15}}},
        {6, paCenter, {}},
        {1e300, paCenter, {}},
        // Groups of no points would never advance: nothing.
        {0.5, paCenter, {}},
    };
    TChartSeries* source = NewSeries({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5});
    TChartSeries* parent = nullptr;
    // One function series is reused for every case, so each case must set the period, the
    // alignment and the style again.
    TAddRirFunction* function = NewFunctionSeries<TAddRirFunction>({source}, &parent);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // The three setters are wrapped in BeginUpdate/EndUpdate so that only EndUpdate
        // calculates, with all of the case's settings in place.
        function->BeginUpdate();
        function->SetPeriod(c.period);
        function->SetPeriodAlign(c.align);
        function->EndUpdate();
        EXPECT_EQ(PointsOf(parent), c.expected);
    }
}

// Each range is [S, S+10) with S starting at the first X. For X {0,5,25} with Y {1,2,4} this gives
// 1+2=3, then an empty range giving 0, then 4. For X {3,8,14} the ranges are [3,13)=3 and
// [13,23)=4. The walk stops after the last point, so no empty range follows.
TEST_F(FunctionsTest, RangesStartAtTheFirstXAndEmptyRangesGiveZero)
{
    struct Case {
        std::vector<double> xs;
        TFunctionPeriodAlign align;
        FunctionPoints expected;
    };
    const Case cases[] = {
        {{0, 5, 25}, paFirst, {{0, 3}, {10, 0}, {20, 4}}},
        // The range [S, S + 10) ends just before its end: 0.001 of the period.
        {{0, 5, 25}, paLast, {{9.99, 3}, {19.99, 0}, {29.99, 4}}},
        {{0, 5, 25}, paCenter, {{4.995, 3}, {14.995, 0}, {24.995, 4}}},
        {{3, 8, 14}, paFirst, {{3, 3}, {13, 4}}},
        // A point on a range's end opens the next range.
        {{0, 10, 20}, paFirst, {{0, 1}, {10, 2}, {20, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs[1]);
        TChartSeries* source = NewSeries(c.xs, {1, 2, 4});
        TChartSeries* parent = nullptr;
        TAddRirFunction* function = NewFunctionSeries<TAddRirFunction>({source}, &parent);
        function->BeginUpdate();
        function->SetPeriod(10);
        function->SetPeriodStyle(psRange);
        function->SetPeriodAlign(c.align);
        function->EndUpdate();
        const FunctionPoints points = PointsOf(parent);
        ASSERT_EQ(points.size(), c.expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            // X is compared with a tolerance because 9.99 and 4.995 come out of floating-point
            // arithmetic. The Y sums of small integers are exact.
            EXPECT_NEAR(points[i].X, c.expected[i].X, 1e-9) << i;
            EXPECT_EQ(points[i].Y, c.expected[i].Y) << i;
        }
    }
}

TEST_F(FunctionsTest, RangesEndWhereTheirStartCannotGrow)
{
    struct Case {
        const char* name;
        std::vector<double> xs;
        double period;
        FunctionPoints expected;
        bool dateTimeAxis = false;
    };
    const Case cases[] = {
        // 1e20 + 1 == 1e20: the same range would come back for ever.
        {"period lost in a large start", {1e20, 2e20}, 1, {}},
        {"first X not a number", {NaN, 1}, 1, {}},
        {"first X minus infinity", {-Infinity, 1}, 1, {}},
        {"first X minus infinity in calendar months", {-Infinity, 1}, DateTimeStep[dtOneMonth], {}, true},
        // No range ever holds these points: the walk ends at them.
        {"later X not a number", {0, 5, NaN}, 10, {{0, 3}}},
        {"later X infinite", {0, 5, Infinity}, 10, {{0, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the axis flag, because it stays on the shared chart. Only the
        // calendar-month case wants it on.
        chart->BottomAxis()->IsDateTimeAxis = c.dateTimeAxis;
        // The series is built by hand so that loNone is set before any point is added. NaN and the
        // infinities then stay at the places the case gives them.
        auto* source = new TChartSeries(form.get());
        // Points stay in the order given.
        source->XValues()->SetOrder(loNone);
        chart->AddSeries(source);
        for (std::size_t i = 0; i < c.xs.size(); ++i)
            source->AddXY(c.xs[i], static_cast<double>(i + 1));
        TChartSeries* parent = nullptr;
        TAddRirFunction* function = NewFunctionSeries<TAddRirFunction>({source}, &parent);
        // A walk that does not end adds zero points for ever: stop it as a failure, not a hang.
        int added = 0;
        // Returning true lets each point through to the parent. The counter lives in the test
        // body, and the lambda captures it by reference, so it keeps counting across the whole
        // EndUpdate.
        parent->OnBeforeAdd = [&added](TChartSeries*) {
            if (++added > 1000)
                throw std::runtime_error("the range walk does not end");
            return true;
        };
        function->BeginUpdate();
        function->SetPeriod(c.period);
        function->SetPeriodStyle(psRange);
        function->SetPeriodAlign(paFirst);
        EXPECT_NO_THROW(function->EndUpdate());
        EXPECT_EQ(PointsOf(parent), c.expected);
    }
}

// The source holds 15 Jan=1, 10 Feb=2 and 5 Mar=4, and one function is calculated twice, first
// without and then with a date-time bottom axis.
TEST_F(FunctionsTest, MonthRangesFollowTheCalendarOnADateTimeAxis)
{
    const double jan15 = EncodeDate(2024, 1, 15);
    const std::vector<double> xs {jan15, EncodeDate(2024, 2, 10), EncodeDate(2024, 3, 5)};
    TChartSeries* source = NewSeries(xs, {1, 2, 4});
    TChartSeries* parent = nullptr;
    TAddRirFunction* function = NewFunctionSeries<TAddRirFunction>({source}, &parent);
    function->BeginUpdate();
    function->SetPeriod(DateTimeStep[dtOneMonth]);
    function->SetPeriodStyle(psRange);
    function->SetPeriodAlign(paFirst);
    function->EndUpdate();
    // Without a date-time axis a month is 30 days: [15 Jan, 14 Feb), [14 Feb, 15 Mar).
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{jan15, 3}, {jan15 + 30, 4}}));

    // On a date-time axis the ranges after the first begin on the first of a month. [15 Jan, 1
    // Feb) holds 1, [1 Feb, 1 Mar) holds 2, and [1 Mar, ...) holds 4.
    chart->BottomAxis()->IsDateTimeAxis = true;
    // ReCalculate has the function walk the ranges again under the new axis setting.
    function->ReCalculate();
    EXPECT_EQ(PointsOf(parent),
        (FunctionPoints {{jan15, 1}, {EncodeDate(2024, 2, 1), 2}, {EncodeDate(2024, 3, 1), 4}}));
}

// A window of period 3 first ends at X 30 and then slides by one point. Period 6 finds no full
// window in five points, and 0.5 gives nothing, just as it does for groups.
TEST_F(FunctionsTest, MovingWindowPlacesResultsAtItsLastPoint)
{
    struct Case {
        double period;
        FunctionPoints expected;
    };
    // Y 1..5 at X 10..50.
    const Case cases[] = {
        {3, {{30, 6}, {40, 9}, {50, 12}}},
        {1, {{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}}},
        {5, {{50, 15}}},
        {6, {}},
        {0.5, {}},
    };
    TChartSeries* source = NewSeries({10, 20, 30, 40, 50}, {1, 2, 3, 4, 5});
    TChartSeries* parent = nullptr;
    TMovingSum* function = NewFunctionSeries<TMovingSum>({source}, &parent);
    // A new moving function starts at period 1 and takes a single source.
    EXPECT_EQ(function->Period(), 1);
    EXPECT_TRUE(function->SingleSource);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        // Outside an update each SetPeriod recalculates at once, so the parent can be read right
        // away.
        function->SetPeriod(c.period);
        EXPECT_EQ(PointsOf(parent), c.expected);
    }
}

// A has 3 points, while B and C have 4 each. Index 0 sums 1+10+100=111. Index 3 has no point in A,
// so it sums 40+400=440. The X values 10..13 come from B.
TEST_F(FunctionsTest, ManySourcesFollowTheLongestSource)
{
    TChartSeries* a = NewSeries({0, 1, 2}, {1, 2, 3});
    TChartSeries* b = NewSeries({10, 11, 12, 13}, {10, 20, 30, 40});
    TChartSeries* c = NewSeries({20, 21, 22, 23}, {100, 200, 300, 400});
    b->SetXLabel(1, "b1");
    c->SetXLabel(1, "c1");
    TChartSeries* parent = nullptr;
    NewFunctionSeries<TAddRirFunction>({a, b, c}, &parent);
    // B and C are equally long: the earlier one gives X and labels; A takes part while it lasts.
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{10, 111}, {11, 222}, {12, 333}, {13, 440}}));
    EXPECT_EQ(parent->GetXLabel(1), "b1");
    // Only index 1 of B has a label, so index 0 of the result has none.
    EXPECT_EQ(parent->GetXLabel(0), "");

    // Points added to a source reach the function series.
    a->AddXY(3, 4);
    a->AddXY(4, 5);
    a->RefreshSeries();
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{0, 111}, {1, 222}, {2, 333}, {3, 444}, {4, 5}}));
}

// The sources are horizontal, so X is the summed value, 1+3=4 and 2+4=6. Y is taken from the
// longest source, 10 and 20.
TEST_F(FunctionsTest, ManySourcesExchangeXAndYForAHorizontalSource)
{
    TChartSeries* a = NewSeries({1, 2}, {10, 20}, true);
    TChartSeries* b = NewSeries({3, 4}, {10, 20}, true);
    TChartSeries* parent = nullptr;
    NewFunctionSeries<TAddRirFunction>({a, b}, &parent);
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{4, 10}, {6, 20}}));
}

// PendingValue sets the Radius value that the next AddXY stores, so the two points get radius 30
// and 50.
TEST_F(FunctionsTest, ReadsTheListThatTheParentNamesAsValueSource)
{
    TChartSeries* source = NewSeries();
    auto* radius = new TChartValueList(source, "Radius");
    radius->PendingValue = 30;
    source->AddXY(0, 1);
    radius->PendingValue = 50;
    source->AddXY(1, 2);

    TChartSeries* parent = nullptr;
    TAddRirFunction* function = NewFunctionSeries<TAddRirFunction>({source}, &parent);
    parent->FunctionResultAsPoint = true;
    EXPECT_EQ(function->ValueList(source), source->YValues());
    parent->MandatoryValues()->SetValueSource("Radius");
    // Once the parent names Radius as its value source, ValueList returns that list instead of the
    // Y list.
    EXPECT_EQ(function->ValueList(source), radius);
    function->ReCalculate();
    // ReCalculate is needed for the sum to use the new list: 30+50=80, as one point at the middle
    // X of 0 and 1.
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{0.5, 80}}));
}

TEST_F(FunctionsTest, PeriodSettersRefuseNegativesAndRecalculateOnChangeOnly)
{
    TChartSeries* source = NewSource({1, 2, 3, 4});
    TCountingAdd* function = NewFunctionSeries<TCountingAdd>({source});
    const int initial = function->calculations;
    EXPECT_GE(initial, 1);

    // -1e-300 is refused too, so the check is a strict comparison against zero. NaN is refused as
    // well.
    for (double refused : {-1.0, -1e-300, NaN}) {
        try {
            function->SetPeriod(refused);
            FAIL() << "no exception for " << refused;
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message, "Function Period should be >= 0");
        }
    }
    // A refused period leaves the period at 0 and triggers no calculation.
    EXPECT_EQ(function->Period(), 0);
    EXPECT_EQ(function->calculations, initial);

    // These values equal the current ones (0, paCenter, psNumPoints), so no setter recalculates.
    function->SetPeriod(0);
    function->SetPeriodAlign(paCenter);
    function->SetPeriodStyle(psNumPoints);
    EXPECT_EQ(function->calculations, initial);

    // Each of these three setters changes a value and so recalculates once, which makes three in
    // all.
    function->SetPeriod(2);
    function->SetPeriodAlign(paLast);
    function->SetPeriodStyle(psRange);
    EXPECT_EQ(function->calculations, initial + 3);

    // Inside an update nothing is calculated, not even when asked; the end calculates once.
    TChartSeries* parent = function->ParentSeries();
    const FunctionPoints before = PointsOf(parent);
    function->BeginUpdate();
    function->SetPeriod(3);
    function->SetPeriodStyle(psNumPoints);
    function->SetPeriodAlign(paFirst);
    // Even an explicit AddPoints is held back while an update is open, and the parent's points
    // stay as they were.
    function->AddPoints(source);
    EXPECT_EQ(function->calculations, initial + 3);
    EXPECT_EQ(PointsOf(parent), before);
    function->EndUpdate();
    EXPECT_EQ(function->calculations, initial + 4);
    // Period 3 in groups by points, placed at the first X: Y 1+2+3=6 at X 0. The fourth point
    // forms no full group and is dropped.
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{0, 6}}));
    // A second EndUpdate, with no BeginUpdate to match it, does not calculate again.
    function->EndUpdate();
    EXPECT_EQ(function->calculations, initial + 4);
}

// With no data source, CheckDataSource keeps the points the program added, and AddPoints(nullptr)
// adds or removes none.
TEST_F(FunctionsTest, AFunctionWithoutSourceKeepsThePointsTheProgramAdds)
{
    TChartSeries* series = NewSeries();
    auto* function = new TAddRirFunction(form.get());
    function->InternalSetPeriod(0.25);
    function->SetPeriodStyle(psRange);
    series->SetFunction(function);
    series->AddXY(1, 2);
    series->AddXY(2, 3);
    series->CheckDataSource();
    EXPECT_EQ(PointsOf(series), (FunctionPoints {{1, 2}, {2, 3}}));
    // Without a source nothing is calculated.
    function->AddPoints(nullptr);
    EXPECT_EQ(series->Count(), 2);
}

// Assign copies period, style and alignment across function classes. The target's own IncludeNulls
// stays false.
TEST_F(FunctionsTest, AssignCopiesThePeriodSettingsOnly)
{
    TAddRirFunction source(nullptr);
    source.InternalSetPeriod(4);
    source.SetPeriodStyle(psRange);
    source.SetPeriodAlign(paLast);
    TMedianRirFunction target(nullptr);
    target.SetIncludeNulls(false);
    target.Assign(&source);
    EXPECT_EQ(target.Period(), 4);
    EXPECT_EQ(target.PeriodStyle(), psRange);
    EXPECT_EQ(target.PeriodAlign(), paLast);
    EXPECT_FALSE(target.IncludeNulls());
    // Anything else is ignored, without an error.
    TComponent other(nullptr);
    // Assigning a plain component neither throws nor changes any period setting.
    EXPECT_NO_THROW(target.Assign(&other));
    EXPECT_EQ(target.Period(), 4);
}

// Period never counts as default, so it is always written out. PeriodAlign and PeriodStyle count
// as default until they are set, here through their property info by enum name.
TEST_F(FunctionsTest, PublishedPeriodIsAlwaysStoredTheOthersByDefault)
{
    TAddRirFunction function(nullptr);
    const TClassInfo* info = function.ClassType();
    const TPropInfo* period = info->FindProperty("Period");
    ASSERT_NE(period, nullptr);
    EXPECT_FALSE(period->IsDefault(&function));
    const TPropInfo* align = info->FindProperty("PeriodAlign");
    const TPropInfo* style = info->FindProperty("PeriodStyle");
    ASSERT_NE(align, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_TRUE(align->IsDefault(&function));
    EXPECT_TRUE(style->IsDefault(&function));
    style->SetOrd(&function, FunctionPeriodStyleNames.ValueOf("psRange"));
    align->SetOrd(&function, FunctionPeriodAlignNames.ValueOf("paLast"));
    EXPECT_EQ(function.PeriodStyle(), psRange);
    EXPECT_EQ(function.PeriodAlign(), paLast);
    EXPECT_FALSE(style->IsDefault(&function));
}

} // namespace
