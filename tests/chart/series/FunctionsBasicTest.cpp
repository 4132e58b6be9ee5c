// The basic functions: their values over one source and over several, null points, the user
// formula, the editors they name, streaming inside their series and their registration.

#include "FunctionsFixture.h"

#include "chart/series/Series.h"
#include "platform/rtl/Streaming.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

using FunctionFactory = std::function<TRirFunction*(TComponent*)>;

// The factory calls SetIncludeNulls only when the requires-expression finds it on F, at compile
// time. For the other classes the flag is discarded. With no argument, nulls are included.
template <class F> FunctionFactory Make(bool IncludeNulls = true)
{
    return [IncludeNulls](TComponent* Owner) -> TRirFunction* {
        auto* function = new F(Owner);
        if constexpr (requires { function->SetIncludeNulls(false); })
            function->SetIncludeNulls(IncludeNulls);
        else
            (void)IncludeNulls;
        return function;
    };
}

// A point value of a table; Null marks a null point that stores the value.
struct Value {
    double v;
    // When true, the point is added with color clNone and still stores v.
    bool null = false;
};
Value Null(double v)
{
    return {v, true};
}

class BasicFunctions : public FunctionsTest {
protected:
    // Point i gets X i and the given Y. Null points are marked by color clNone, the others get
    // clDefault.
    TChartSeries* SourceOf(const std::vector<Value>& Values)
    {
        TChartSeries* source = NewSeries();
        for (std::size_t i = 0; i < Values.size(); ++i)
            source->AddXY(
                static_cast<double>(i), Values[i].v, AnsiString(), Values[i].null ? clNone : clDefault);
        return source;
    }
};

// For each case, Calculate(-1,-1) covers every point, and the run covers first..last inclusive.
// For example, average with nulls is (2+6+4)/3=4 and without them (2+4)/2=3. Median without nulls
// over {5,3} is 4. Mode counts 3 twice and 2 twice, and picks 2. Subtract, multiply, divide and y
// = f(x) give 0 over a single source.
TEST_F(BasicFunctions, OneSourceOverAllPointsAndOverARun)
{
    struct Case {
        const char* name;
        FunctionFactory make;
        std::vector<Value> values;
        double all; // Calculate(-1, -1)
        int first, last;
        double run;
    };
    const Case cases[] = {
        {"add", Make<TAddRirFunction>(), {{4}, {1}, {3}, {2}}, 10, 1, 2, 4},
        {"high", Make<THighRirFunction>(), {{4}, {1}, {3}, {2}}, 4, 1, 3, 3},
        {"high of negatives", Make<THighRirFunction>(), {{-4}, {-1}, {-3}}, -1, 2, 2, -3},
        {"low", Make<TLowRirFunction>(), {{4}, {1}, {3}, {2}}, 1, 2, 3, 2},
        {"average", Make<TAverageRirFunction>(), {{4}, {1}, {3}, {2}}, 2.5, 1, 2, 2},
        // A null point's stored value counts unless nulls are left out.
        {"average with nulls", Make<TAverageRirFunction>(), {{2}, Null(6), {4}}, 4, 0, 1, 4},
        {"average without nulls", Make<TAverageRirFunction>(false), {{2}, Null(6), {4}}, 3, 0, 1, 2},
        {"average of nulls only", Make<TAverageRirFunction>(false), {Null(6), Null(8)}, 0, 0, 1, 0},
        {"average of nothing", Make<TAverageRirFunction>(), {}, 0, 0, -1, 0},
        {"subtract", Make<TSubtractRirFunction>(), {{4}, {1}}, 0, 0, 1, 0},
        {"multiply", Make<TMultiplyRirFunction>(), {{4}, {1}}, 0, 0, 1, 0},
        {"divide", Make<TDivideRirFunction>(), {{4}, {1}}, 0, 0, 1, 0},
        {"y = f(x)", Make<TCustomRirFunction>(), {{4}, {1}}, 0, 0, 1, 0},
        {"median odd", Make<TMedianRirFunction>(), {{5}, {1}, {3}}, 3, 1, 2, 2},
        {"median even", Make<TMedianRirFunction>(), {{4}, {1}, {3}, {2}}, 2.5, 0, 2, 3},
        {"median single", Make<TMedianRirFunction>(), {{7}}, 7, 0, 0, 7},
        {"median with nulls", Make<TMedianRirFunction>(), {{5}, Null(1), {3}}, 3, 0, 1, 3},
        {"median without nulls", Make<TMedianRirFunction>(false), {{5}, Null(1), {3}}, 4, 0, 1, 5},
        {"median of nothing", Make<TMedianRirFunction>(false), {Null(1)}, 0, 0, 0, 0},
        // Equally long runs: the smaller value.
        {"mode", Make<TModeRirFunction>(), {{3}, {2}, {3}, {1}, {2}}, 2, 0, 2, 3},
        {"mode all different", Make<TModeRirFunction>(), {{9}, {4}, {7}}, 4, 1, 2, 4},
        {"mode with nulls", Make<TModeRirFunction>(), {{5}, Null(1), Null(1), {5}, {1}}, 1, 0, 2, 1},
        {"mode without nulls", Make<TModeRirFunction>(false), {{5}, Null(1), Null(1), {5}, {1}}, 5, 0, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartSeries* source = SourceOf(c.values);
        std::unique_ptr<TRirFunction> function(c.make(form.get()));
        EXPECT_EQ(function->Calculate(source, -1, -1), c.all);
        // A last index of -1 marks the empty source, which has no run to check.
        if (c.last >= 0) {
            EXPECT_EQ(function->Calculate(source, c.first, c.last), c.run);
        }
    }
}

// CalculateMany combines the value at one index from each source. Subtract gives 10-3-2=5, divide
// skips the 0 and gives 10/5=2, and mode over {3,3,2,1,2} ties 3 with 2 and picks 2. When the
// first source is too short, the second seeds the result: 9-4=5, and high gives -5 rather than 1.
TEST_F(BasicFunctions, SeveralSourcesAtOnePointIndex)
{
    struct Case {
        const char* name;
        FunctionFactory make;
        std::vector<std::vector<Value>> sources;
        int index;
        double expected;
    };
    const Case cases[] = {
        {"add", Make<TAddRirFunction>(), {{{10}}, {{0}}, {{5}}}, 0, 15},
        {"add past every source", Make<TAddRirFunction>(), {{{10}}, {{5}}}, 1, 0},
        {"subtract", Make<TSubtractRirFunction>(), {{{10}}, {{3}}, {{2}}}, 0, 5},
        {"multiply", Make<TMultiplyRirFunction>(), {{{2}}, {{3}}, {{4}}}, 0, 24},
        // Dividing by 0 leaves the quotient as it was.
        {"divide", Make<TDivideRirFunction>(), {{{10}}, {{0}}, {{5}}}, 0, 2},
        {"divide 0", Make<TDivideRirFunction>(), {{{0}}, {{5}}}, 0, 0},
        // A source too short takes no part, not even as the seed.
        {"subtract after a short source", Make<TSubtractRirFunction>(), {{{1}}, {{1}, {9}}, {{1}, {4}}}, 1,
            5},
        {"high after a short source", Make<THighRirFunction>(), {{{1}}, {{0}, {-5}}}, 1, -5},
        {"high", Make<THighRirFunction>(), {{{-7}}, {{-5}}}, 0, -5},
        {"low", Make<TLowRirFunction>(), {{{3}}, {{8}}}, 0, 3},
        {"low past every source", Make<TLowRirFunction>(), {{{3}}, {{8}}}, 4, 0},
        {"average", Make<TAverageRirFunction>(), {{{2}}, {Null(6)}, {{4}}}, 0, 4},
        {"average without nulls", Make<TAverageRirFunction>(false), {{{2}}, {Null(6)}, {{4}}}, 0, 3},
        {"average of nulls only", Make<TAverageRirFunction>(false), {{Null(6)}, {Null(8)}}, 0, 0},
        {"median", Make<TMedianRirFunction>(), {{{5}}, {{1}}, {{3}}}, 0, 3},
        {"median even", Make<TMedianRirFunction>(), {{{4}}, {{1}}, {{3}}, {{2}}}, 0, 2.5},
        {"median without nulls", Make<TMedianRirFunction>(false), {{{4}}, {Null(1)}, {{3}}, {{2}}}, 0, 3},
        {"mode", Make<TModeRirFunction>(), {{{3}}, {{3}}, {{2}}, {{1}}, {{2}}}, 0, 2},
        {"mode past every source", Make<TModeRirFunction>(), {{{3}}, {{3}}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TChartSeries*> sources;
        for (const std::vector<Value>& values : c.sources)
            sources.push_back(SourceOf(values));
        TChartSeries* parent = NewSeries();
        TRirFunction* function = c.make(form.get());
        parent->SetFunction(function);
        // The sources are added to the list directly, and CalculateMany is then called without
        // going through the grouping.
        for (TChartSeries* source : sources)
            parent->DataSources()->Add(source);
        EXPECT_EQ(function->CalculateMany(parent->DataSources(), c.index), c.expected);
    }
}

// Divide over one source gives 0 for each group of two points, placed at centres 0.5 and 2.5.
TEST_F(BasicFunctions, ManySourceFunctionsGiveZeroPerGroupOfOneSource)
{
    TChartSeries* parent = nullptr;
    auto* function = NewFunctionSeries<TDivideRirFunction>({NewSource({1, 2, 3, 4})}, &parent);
    function->SetPeriod(2);
    EXPECT_EQ(PointsOf(parent), (FunctionPoints {{0.5, 0}, {2.5, 0}}));
}

// SetIncludeNulls alone recalculates the parent. Over {2, null 6, 4} the average goes from 4 to 3,
// and the median from 4 (of 2,4,6) to 3 (of 2,4). The point sits at X 1, the centre of 0..2.
TEST_F(BasicFunctions, IncludeNullsRecalculatesTheSeries)
{
    struct Case {
        const char* name;
        FunctionFactory make;
        double with, without;
    };
    const Case cases[] = {
        {"average", Make<TAverageRirFunction>(), 4, 3},
        {"median", Make<TMedianRirFunction>(), 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartSeries* parent = NewSeries();
        TRirFunction* function = c.make(form.get());
        parent->SetFunction(function);
        parent->SetDataSource(SourceOf({{2}, Null(6), {4}}));
        EXPECT_EQ(PointsOf(parent), (FunctionPoints {{1, c.with}}));
        // Average and median reach SetIncludeNulls through different classes, so the function is
        // cast to the matching one. The median case relies on the second cast.
        if (auto* average = dynamic_cast<TAverageRirFunction*>(function))
            average->SetIncludeNulls(false);
        else
            dynamic_cast<TCustomSortedFunction*>(function)->SetIncludeNulls(false);
        EXPECT_EQ(PointsOf(parent), (FunctionPoints {{1, c.without}}));
    }
}

TEST_F(BasicFunctions, SortedValuesKeepEqualValuesInArrivalOrderAndNaNLast)
{
    // This local subclass exposes the protected FValues and takes over the median's constructors,
    // so the sorted store can be read.
    struct TCollect : TMedianRirFunction {
        using TMedianRirFunction::FValues;
        using TMedianRirFunction::TMedianRirFunction;
    } collect(nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int count = 0;
    for (double v : {3.0, nan, 1.0, 2.0, 1.0})
        collect.AddValue(v, count++);
    // The values are stored in ascending order with NaN at the end.
    ASSERT_EQ(collect.FValues.size(), 5u);
    EXPECT_EQ(collect.FValues[0], 1);
    EXPECT_EQ(collect.FValues[1], 1);
    EXPECT_EQ(collect.FValues[2], 2);
    EXPECT_EQ(collect.FValues[3], 3);
    EXPECT_TRUE(std::isnan(collect.FValues[4]));
    // The median of the numbers below the NaN is well defined.
    EXPECT_EQ(collect.CalcResult(), 2);
}

TEST_F(BasicFunctions, UserFormulaAddsItsPointsWithoutASource)
{
    struct Case {
        const char* name;
        bool horizontal;
        bool withSource;
        FunctionPoints expected;
    };
    const Case cases[] = {
        {"vertical", false, false, {{0, 0}, {0.5, 1}, {1, 2}}},
        {"horizontal", true, false, {{0, 0}, {1, 0.5}, {2, 1}}},
        // A source is ignored.
        {"with a source", false, true, {{0, 0}, {0.5, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TChartSeries* parent = NewSeries({}, {}, c.horizontal);
        auto* function = new TCustomRirFunction(form.get());
        std::vector<double> asked;
        // The test records Sender->X() and returns 2x. X runs from StartX in steps of Period for
        // NumPoints points: 0, 0.5 and 1.
        function->OnCalculate = [&](TCustomRirFunction* Sender, const double x, double& y) {
            asked.push_back(Sender->X());
            y = 2 * x;
        };
        function->BeginUpdate();
        function->StartX = 0;
        function->SetPeriod(0.5);
        function->NumPoints = 3;
        parent->SetFunction(function);
        if (c.withSource)
            parent->SetDataSource(NewSource({7, 8}));
        // Calls made while the update was being set up are cleared, so only the calculation done
        // by EndUpdate is compared.
        asked.clear();
        function->EndUpdate();
        // A horizontal parent swaps the pairs, so y=2x becomes the first value of each point.
        EXPECT_EQ(PointsOf(parent), c.expected);
        EXPECT_EQ(asked, (std::vector<double> {0, 0.5, 1}));
    }
}

TEST_F(BasicFunctions, UserFormulaStartsReadyAndAddsNothingWithoutAHandler)
{
    TChartSeries* parent = NewSeries({5}, {5});
    auto* function = new TCustomRirFunction(form.get());
    // A new formula works without a source and starts with period 1, 100 points and StartX 0.
    EXPECT_TRUE(function->WorksWithoutSource);
    EXPECT_EQ(function->Period(), 1);
    EXPECT_EQ(function->NumPoints, 100);
    EXPECT_EQ(function->StartX, 0);
    parent->SetFunction(function);
    // Attaching the formula with no handler leaves the parent empty, and its point (5,5) is gone.
    EXPECT_EQ(parent->Count(), 0);

    function->OnCalculate = [](TCustomRirFunction*, const double x, double& y) { y = x * x; };
    function->ReCalculate();
    ASSERT_EQ(parent->Count(), 100);
    // The last X is 99, and 99*99 = 9801.
    EXPECT_EQ(PointsOf(parent)[99], (FunctionPoint {99, 9801}));
}

TEST_F(BasicFunctions, ARetypedUserFormulaSeriesKeepsItsPointsUntilAHandlerWorksThemOut)
{
    for (const bool handler : {false, true}) {
        SCOPED_TRACE(handler ? "with a handler" : "without a handler");
        // A formula's series as a file gives it back: its points, and no handler to work them out.
        TChartSeries* parent = NewSeries();
        auto* function = new TCustomRirFunction(form.get());
        function->NumPoints = 3;
        parent->SetFunction(function);
        parent->AddXY(0, 5);
        parent->AddXY(1, 6);
        if (handler)
            function->OnCalculate = [](TCustomRirFunction*, const double x, double& y) { y = 10 * x; };
        TChartSeries* retyped = parent;
        // ChangeSeriesType replaces the series object and writes the new pointer back through
        // retyped. The function comes along with it.
        ChangeSeriesType(retyped, TLineSeries::StaticClass());
        ASSERT_NE(retyped, nullptr);
        ASSERT_NE(retyped->SeriesFunction(), nullptr);
        const FunctionPoints expected
            = handler ? FunctionPoints {{0, 0}, {1, 10}, {2, 20}} : FunctionPoints {{0, 5}, {1, 6}};
        // Without a handler, the added points (0,5) and (1,6) survive. With one, NumPoints 3 gives
        // 10x at X 0, 1 and 2.
        EXPECT_EQ(PointsOf(retyped), expected);
    }
}

TEST_F(BasicFunctions, EachClassNamesItsEditorForm)
{
    struct Case {
        FunctionFactory make;
        const char* editor;
    };
    const Case cases[] = {
        {Make<TAddRirFunction>(), "TRirFunctionEditor"},
        {Make<TDivideRirFunction>(), "TRirFunctionEditor"},
        {Make<TModeRirFunction>(), "TRirFunctionEditor"},
        {Make<TAverageRirFunction>(), "TAverageFuncEditor"},
        {Make<TCustomRirFunction>(), "TCustomFunctionEditor"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TRirFunction> function(c.make(nullptr));
        EXPECT_EQ(function->GetEditorClass(), c.editor) << function->ClassName().c_str();
        // None of these basic functions is limited to one source, and each allows the value list
        // to be chosen.
        EXPECT_FALSE(function->SingleSource);
        EXPECT_FALSE(function->NoValueListChoice);
    }
}

TEST_F(BasicFunctions, AFunctionTravelsInsideItsSeriesStream)
{
    TChartSeries* series = NewSeries();
    series->SetName("Series1");
    auto* function = new TMedianRirFunction(form.get());
    function->SetName("RirFunction1");
    function->InternalSetPeriod(0.25);
    function->SetPeriodStyle(psRange);
    function->SetIncludeNulls(false);
    series->SetFunction(function);
    const AnsiString text = ComponentToText(series);
    EXPECT_GT(text.Pos("TMedianRirFunction"), 0) << text.c_str();
    EXPECT_GT(text.Pos("PeriodStyle = psRange"), 0) << text.c_str();
    // PeriodAlign is still at its default, paCenter, so it is not written. PeriodStyle was
    // changed, so it is.
    EXPECT_EQ(text.Pos("PeriodAlign"), 0) << text.c_str();

    series->SetFunction(nullptr);
    // The function is detached first, so reading the text back has to create a new one and link it
    // to the series.
    TextToComponent(text, series);
    auto* back = dynamic_cast<TMedianRirFunction*>(series->SeriesFunction());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ParentSeries(), series);
    EXPECT_EQ(back->Period(), 0.25);
    EXPECT_EQ(back->PeriodStyle(), psRange);
    EXPECT_EQ(back->PeriodAlign(), paCenter);
    EXPECT_FALSE(back->IncludeNulls());
}

TEST_F(BasicFunctions, RegisteredInGalleryOrderOnTheStandardPage)
{
    const std::pair<TClass, const AnsiString*> expected[] = {
        {TAddRirFunction::StaticClass(), &RirMsg_FunctionAdd},
        {TSubtractRirFunction::StaticClass(), &RirMsg_FunctionSubtract},
        {TMultiplyRirFunction::StaticClass(), &RirMsg_FunctionMultiply},
        {TDivideRirFunction::StaticClass(), &RirMsg_FunctionDivide},
        {THighRirFunction::StaticClass(), &RirMsg_FunctionHigh},
        {TLowRirFunction::StaticClass(), &RirMsg_FunctionLow},
        {TAverageRirFunction::StaticClass(), &RirMsg_FunctionAverage},
        {TCustomRirFunction::StaticClass(), &RirMsg_FunctionCustom},
        {TMedianRirFunction::StaticClass(), &RirMsg_FunctionMedian},
        {TModeRirFunction::StaticClass(), &RirMsg_FunctionMode},
    };
    // Starting again adds nothing twice.
    InitializeRirFunci();
    std::vector<const TRirSeriesType*> functions;
    for (int i = 0; i < RirSeriesTypes->Count(); ++i)
        if (RirSeriesTypes->Get(i)->FunctionClass)
            functions.push_back(RirSeriesTypes->Get(i));
    ASSERT_EQ(functions.size(), std::size(expected));
    for (std::size_t i = 0; i < functions.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(functions[i]->FunctionClass, expected[i].first);
        // Each function entry names no series class and offers two gallery series.
        EXPECT_EQ(functions[i]->SeriesClass, nullptr);
        EXPECT_EQ(functions[i]->Description, expected[i].second);
        EXPECT_EQ(functions[i]->GalleryPage, &RirMsg_GalleryStandard);
        EXPECT_EQ(functions[i]->NumGallerySeries, 2);
        // Streams find the class by name, whatever its case.
        EXPECT_EQ(GetClass(expected[i].first->ClassName().LowerCase()), expected[i].first);
    }
    // Index 7 is the user formula, whose description is the text y = f(x).
    EXPECT_EQ(*functions[7]->Description, "y = f(x)");
}

} // namespace
