/*
 * Tests the global chart registries and the helpers built on them. The series type registry holds
 * entries of series class, function class, description, gallery page and count. The tool registry
 * holds tool classes, and there is a palette list. The helpers name, create, clone and change the
 * type of series. The test classes declare their class info with KELVANOR_CLASS so they can be
 * registered and found by name. RegistriesTest pairs InitializeChartRegistries in SetUp with
 * FinalizeChartRegistries in TearDown. The startup test shows these calls are counted: the globals
 * go away only when every Initialize has been matched.
 */
#include "ChartFixture.h"

#include <string>
#include <vector>

namespace {

// A bare series class, so its class info can be registered and its series tested for type.
class TRegLineSeries : public TChartSeries {
    KELVANOR_CLASS(TRegLineSeries, TChartSeries)
public:
    explicit TRegLineSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
};

class TRegBarSeries : public TChartSeries {
    KELVANOR_CLASS(TRegBarSeries, TChartSeries)
public:
    explicit TRegBarSeries(TComponent* AOwner = nullptr)
        : TChartSeries(AOwner)
    {
    }
};

// A bare function class that sets neither WorksWithoutSource nor CanAddPoints.
class TRegAverage : public TRirFunction {
    KELVANOR_CLASS(TRegAverage, TRirFunction)
public:
    explicit TRegAverage(TComponent* AOwner = nullptr)
        : TRirFunction(AOwner)
    {
    }
};

// A function that needs no source but here computes nothing (a formula without its handler).
class TRegFormula : public TRirFunction {
    KELVANOR_CLASS(TRegFormula, TRirFunction)
public:
    explicit TRegFormula(TComponent* AOwner = nullptr)
        : TRirFunction(AOwner)
    {
        // Lets the function stand on a series that has no data source.
        WorksWithoutSource = true;
    }
    // A formula without its handler.
    bool CanAddPoints() const override { return false; }
};

// Two bare tool classes used to check the order and the dropping of duplicates in the tool
// registry.
class TRegToolA : public TRirCustomTool {
    KELVANOR_CLASS(TRegToolA, TRirCustomTool)
public:
    explicit TRegToolA(TComponent* AOwner = nullptr)
        : TRirCustomTool(AOwner)
    {
    }
};

class TRegToolB : public TRirCustomTool {
    KELVANOR_CLASS(TRegToolB, TRirCustomTool)
public:
    explicit TRegToolB(TComponent* AOwner = nullptr)
        : TRirCustomTool(AOwner)
    {
    }
};

// Initializes the registries after the base setup and finalizes them before the base teardown, so
// each test begins with its own counted start.
class RegistriesTest : public ChartTest {
protected:
    void SetUp() override
    {
        ChartTest::SetUp();
        InitializeChartRegistries();
    }
    void TearDown() override
    {
        FinalizeChartRegistries();
        ChartTest::TearDown();
    }

    // The registry as (series class, function class, description) lines.
    static std::vector<std::string> SeriesTypes()
    {
        // Each line reads "series function description page count", with "-" for a missing class
        // and "?" for a missing text. The description is read through its pointer at call time.
        std::vector<std::string> lines;
        for (int i = 0; i < RirSeriesTypes->Count(); ++i) {
            const TRirSeriesType* t = RirSeriesTypes->Get(i);
            lines.push_back(std::string(t->SeriesClass ? t->SeriesClass->Name() : "-") + " "
                + (t->FunctionClass ? t->FunctionClass->Name() : "-") + " "
                + (t->Description ? t->Description->c_str() : "?") + " "
                + (t->GalleryPage ? t->GalleryPage->c_str() : "?") + " "
                + std::to_string(t->NumGallerySeries));
        }
        return lines;
    }

    template <class T> T* NewSeries(const AnsiString& Name, TComponent* Owner = nullptr)
    {
        auto* series = new T(Owner ? Owner : form.get());
        series->SetName(Name);
        chart->AddSeries(series);
        return series;
    }

    // Fields, because the registry keeps the addresses of these texts. The gallery test shows
    // this: changing lineText changes the name shown.
    AnsiString lineText {"Line"};
    AnsiString barText {"Bar"};
    AnsiString averageText {"Average"};
    AnsiString extendedPage {"Extended"};
};

// The registered tool classes, in registry order.
std::vector<const TClassInfo*> Tools()
{
    std::vector<const TClassInfo*> tools;
    for (int i = 0; i < RirToolTypes->Count(); ++i)
        tools.push_back(RirToolTypes->Get(i));
    return tools;
}

} // namespace

KELVANOR_CLASS_IMPL(TRegLineSeries)
KELVANOR_CLASS_IMPL(TRegBarSeries)
KELVANOR_CLASS_IMPL(TRegAverage)
KELVANOR_CLASS_IMPL(TRegFormula)
KELVANOR_CLASS_IMPL(TRegToolA)
KELVANOR_CLASS_IMPL(TRegToolB)

// ---------------------------------------------------------------------------------------------------
// Registries

TEST_F(RegistriesTest, SeriesRegistrationsKeepTheirOrderAndTheFirstOfAPairWins)
{
    // A registration without a page or count gets "Standard" and 2, as the expected lines show.
    // Registering TRegLineSeries alone a second time, with other texts, adds nothing. A series
    // with a function is a separate entry, and a basic function has no series class.
    RegisterRirSeries(TRegLineSeries::StaticClass(), &lineText);
    RegisterRirSeries(TRegBarSeries::StaticClass(), &barText, &extendedPage, 3);
    RegisterRirSeries(TRegLineSeries::StaticClass(), &barText, &extendedPage, 5);
    RegisterRirSeriesFunction(
        TRegLineSeries::StaticClass(), TRegAverage::StaticClass(), &averageText, &extendedPage, 1);
    RegisterRirBasicFunction(TRegAverage::StaticClass(), &averageText);
    EXPECT_EQ(SeriesTypes(),
        (std::vector<std::string> {
            "TRegLineSeries - Line Standard 2",
            "TRegBarSeries - Bar Extended 3",
            "TRegLineSeries TRegAverage Average Extended 1",
            "- TRegAverage Average Standard 2",
        }));
    // Streams may name every registered class.
    EXPECT_EQ(GetClass("TRegLineSeries"), TRegLineSeries::StaticClass());
    EXPECT_EQ(GetClass("TRegAverage"), TRegAverage::StaticClass());

    // Removes every entry with this function class, including the one paired with a series.
    UnRegisterRirFunctions({TRegAverage::StaticClass()});
    EXPECT_EQ(SeriesTypes(),
        (std::vector<std::string> {
            "TRegLineSeries - Line Standard 2",
            "TRegBarSeries - Bar Extended 3",
        }));
    RegisterRirSeriesFunction(
        TRegLineSeries::StaticClass(), TRegAverage::StaticClass(), &averageText, &extendedPage, 1);
    // Removes every entry with this series class, including its pairing with the function. Naming
    // it twice does no harm.
    UnRegisterRirSeries({TRegLineSeries::StaticClass(), TRegLineSeries::StaticClass()});
    EXPECT_EQ(SeriesTypes(), (std::vector<std::string> {"TRegBarSeries - Bar Extended 3"}));
    // Classes that were never registered are passed over.
    UnRegisterRirSeries({TSquareSeries::StaticClass()});
    UnRegisterRirFunctions({TRegAverage::StaticClass()});
    EXPECT_EQ(RirSeriesTypes->Count(), 1);

    // Clear empties the list directly.
    RirSeriesTypes->Clear();
    EXPECT_EQ(RirSeriesTypes->Count(), 0);
}

// A series registered alone is shown by its description. A class registered only together with a
// function falls back to its class name. Find, by series class, does not return the function
// pairing.
TEST_F(RegistriesTest, GalleryNameFollowsTheTextVariable)
{
    TRegLineSeries* line = NewSeries<TRegLineSeries>("Line1");
    TRegBarSeries* bar = NewSeries<TRegBarSeries>("Bar1");
    RegisterRirSeries(TRegLineSeries::StaticClass(), &lineText);
    // A class registered only together with a function has no gallery name of its own.
    RegisterRirSeriesFunction(
        TRegBarSeries::StaticClass(), TRegAverage::StaticClass(), &barText, &extendedPage, 2);

    EXPECT_EQ(GetGallerySeriesName(line), "Line");
    EXPECT_EQ(GetGallerySeriesName(bar), "TRegBarSeries");
    EXPECT_EQ(RirSeriesTypes->Find(TRegBarSeries::StaticClass()), nullptr);

    // Another language's texts show without registering again.
    lineText = "Linie";
    EXPECT_EQ(GetGallerySeriesName(line), "Linie");
}

TEST_F(RegistriesTest, ToolClassesAreHeldOnceInRegistrationOrder)
{
    // The duplicate TRegToolB is dropped and first-seen order is kept. The second call, taking a
    // plain array, adds nothing new.
    RegisterRirTools({TRegToolB::StaticClass(), TRegToolA::StaticClass(), TRegToolB::StaticClass()});
    const TClass table[] = {TRegToolA::StaticClass(), TRegToolB::StaticClass()};
    RegisterRirTools(table);
    EXPECT_EQ(Tools(), (std::vector<const TClassInfo*> {TRegToolB::StaticClass(), TRegToolA::StaticClass()}));
    EXPECT_EQ(GetClass("TRegToolA"), TRegToolA::StaticClass());

    // TRirCustomTool was never registered and is passed over. Only TRegToolB is removed.
    UnRegisterRirTools({TRirCustomTool::StaticClass(), TRegToolB::StaticClass()});
    EXPECT_EQ(Tools(), (std::vector<const TClassInfo*> {TRegToolA::StaticClass()}));
}

// Initialize and Finalize are counted. A second Initialize keeps the same objects, and only the
// second Finalize sets all three globals to null. A fresh start fills 10 colour palettes.
TEST(ChartRegistriesStartup, RunsOnceAndShutDownEmptiesTheGlobals)
{
    InitializeChartRegistries();
    TRirSeriesTypes* types = RirSeriesTypes;
    InitializeChartRegistries();
    EXPECT_EQ(RirSeriesTypes, types);
    ASSERT_NE(ColorPalettes, nullptr);
    EXPECT_EQ(ColorPalettes->Count(), 10);
    FinalizeChartRegistries();
    EXPECT_EQ(RirSeriesTypes, types);
    FinalizeChartRegistries();
    EXPECT_EQ(RirSeriesTypes, nullptr);
    EXPECT_EQ(RirToolTypes, nullptr);
    EXPECT_EQ(ColorPalettes, nullptr);
    // Registering without registries does not crash.
    AnsiString text("x");
    RegisterRirSeries(TRegLineSeries::StaticClass(), &text);
    RegisterRirTools({TRegToolA::StaticClass()});
}

// ---------------------------------------------------------------------------------------------------
// Names, creation, cloning

TEST_F(RegistriesTest, NewSeriesNameTakesTheLowestFreeNumber)
{
    // Series1 and Series3 are taken, so the lowest free number is 2. Without an owner nothing is
    // taken, which gives Series1.
    TComponent owner(nullptr);
    (new TComponent(&owner))->SetName("Series1");
    (new TComponent(&owner))->SetName("Series3");
    EXPECT_EQ(GetNewSeriesName(&owner), "Series2");
    EXPECT_EQ(GetNewSeriesName(nullptr), "Series1");
}

// Without an owner, the new series belongs to the chart. With the form as owner, it goes to the
// chart only when the chart already owns a series. The name is the lowest free number among the
// components of the owner it gets. So with no owner, the form's "Series1" does not block the name
// "Series1".
TEST_F(RegistriesTest, NewSeriesBelongsToTheChartWhenTheChartOwnsSeries)
{
    struct Case {
        const char* name;
        bool giveOwner; // the form is given as owner
        int existing; // 0: none, 1: a series of the form, 2: a series of the chart
        bool chartOwns;
        const char* seriesName;
    };
    const Case cases[] = {
        {"no owner, empty chart", false, 0, true, "Series1"},
        {"no owner, the form's series", false, 1, true, "Series1"},
        {"the form, the form's series", true, 1, false, "Series2"},
        {"the form, a series of the chart", true, 2, true, "Series2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chart->FreeAllSeries();
        // The owner is the chart itself when existing is 2, and the form when it is 1.
        if (c.existing)
            NewSeries<TRegLineSeries>(
                "Series1", c.existing == 2 ? static_cast<TComponent*>(chart) : form.get());

        TChartSeries* made = CreateNewSeries(c.giveOwner ? form.get() : nullptr, chart,
            TRegBarSeries::StaticClass(), TRegAverage::StaticClass());
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->Is<TRegBarSeries>());
        // The series and its function share one owner. The function is named starting with
        // "RirFunction" (SubString is 1-based).
        EXPECT_EQ(made->Owner(), c.chartOwns ? static_cast<TComponent*>(chart) : form.get());
        EXPECT_EQ(made->Name(), c.seriesName);
        EXPECT_EQ(made->ParentChart(), chart);
        EXPECT_EQ(chart->GetSeries(chart->SeriesCount() - 1), made);
        ASSERT_NE(made->SeriesFunction(), nullptr);
        EXPECT_TRUE(made->SeriesFunction()->Is<TRegAverage>());
        EXPECT_EQ(made->SeriesFunction()->ParentSeries(), made);
        EXPECT_EQ(made->SeriesFunction()->Owner(), made->Owner());
        EXPECT_EQ(made->SeriesFunction()->Name().SubString(1, 11), "RirFunction");
    }

    // A class that makes no series gives none.
    EXPECT_EQ(CreateNewSeries(form.get(), chart, TRegAverage::StaticClass()), nullptr);
    EXPECT_EQ(CreateNewSeries(form.get(), chart, nullptr), nullptr);
}

// A clone is a new series of the same class, with the source's owner and chart, title, colour,
// points and labels. A source without a function gives a clone without one. A source with a
// function gives a clone with a new function of the same class, whose parent is the clone. Given
// another chart and owner, the clone goes there.
TEST_F(RegistriesTest, CloneIsANewSeriesOfTheSameKindWithTheSameData)
{
    TRegLineSeries* source = NewSeries<TRegLineSeries>("Source");
    source->SetTitle("Temperature");
    source->SetSeriesColor(clTeal);
    source->AddXY(1, 20, "a");
    source->AddXY(2, 21.5, "b");

    TChartSeries* clone = CloneChartSeries(source);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, source);
    EXPECT_TRUE(clone->Is<TRegLineSeries>());
    EXPECT_EQ(clone->Owner(), form.get());
    EXPECT_EQ(clone->ParentChart(), chart);
    EXPECT_EQ(chart->SeriesCount(), 2);
    EXPECT_EQ(clone->Title(), "Temperature");
    EXPECT_EQ(clone->SeriesColor(), clTeal);
    ASSERT_EQ(clone->Count(), 2);
    EXPECT_EQ(clone->YValues()->GetValue(1), 21.5);
    EXPECT_EQ(clone->GetXLabel(0), "a");
    EXPECT_EQ(clone->SeriesFunction(), nullptr);

    // A series computed by a function: the clone gets a function of its own of the same class.
    TRegLineSeries* computed = NewSeries<TRegLineSeries>("Computed");
    CreateNewRirFunction(computed, TRegAverage::StaticClass());
    TChartSeries* computedClone = CloneChartSeries(computed);
    ASSERT_NE(computedClone->SeriesFunction(), nullptr);
    EXPECT_NE(computedClone->SeriesFunction(), computed->SeriesFunction());
    EXPECT_TRUE(computedClone->SeriesFunction()->Is<TRegAverage>());
    EXPECT_EQ(computedClone->SeriesFunction()->ParentSeries(), computedClone);
    EXPECT_EQ(computed->SeriesFunction()->ParentSeries(), computed);

    // Into another chart, owned by it.
    TTestChart other(nullptr);
    // The second and third arguments set the clone's chart and owner.
    TChartSeries* moved = CloneChartSeries(source, &other, &other);
    EXPECT_EQ(moved->ParentChart(), &other);
    EXPECT_EQ(moved->Owner(), &other);
    EXPECT_EQ(moved->Count(), 2);
}

// ---------------------------------------------------------------------------------------------------
// Changing the type

TEST_F(RegistriesTest, ChangeSeriesTypeKeepsNamePlaceEventsLinksAndTools)
{
    NewSeries<TRegLineSeries>("First");
    TChartSeries* target = NewSeries<TRegLineSeries>("Target");
    NewSeries<TRegLineSeries>("Last");
    target->SetTitle("Oven");
    target->AddXY(0, 1);
    target->AddXY(1, 4);
    int clicks = 0;
    target->OnClick = [&](TChartSeries*, int, TMouseButton, TShiftState, int, int) { ++clicks; };
    TRegBarSeries* dependent = NewSeries<TRegBarSeries>("Dependent");
    dependent->SetDataSource(target);
    auto* tool = new TRirCustomToolSeries(form.get());
    chart->Tools()->Add(tool);
    tool->SetSeries(target);
    const int seriesBefore = chart->SeriesCount();

    // Asking for the class the series already has returns the same series and leaves the reference
    // unchanged.
    TChartSeries* same = target;
    EXPECT_EQ(ChangeSeriesType(same, TRegLineSeries::StaticClass()), target);
    EXPECT_EQ(same, target);

    TChartSeries* result = ChangeSeriesType(target, TRegBarSeries::StaticClass());
    EXPECT_EQ(result, target);
    ASSERT_TRUE(target->Is<TRegBarSeries>());
    EXPECT_EQ(target->Name(), "Target");
    EXPECT_EQ(target->Title(), "Oven");
    EXPECT_EQ(target->Count(), 2);
    EXPECT_EQ(chart->SeriesCount(), seriesBefore);
    EXPECT_EQ(chart->GetSeries(1), target);
    EXPECT_EQ(form->FindComponent("Target"), target);

    // Calling the handler through the new series counts the click made through the handler it
    // kept.
    target->OnClick(target, 0, mbLeft, TShiftState {}, 0, 0);
    EXPECT_EQ(clicks, 1);

    ASSERT_EQ(dependent->DataSources()->Count(), 1);
    EXPECT_EQ(dependent->DataSources()->Get(0), target);
    EXPECT_NE(target->LinkedSeries()->IndexOf(dependent), -1);
    EXPECT_EQ(tool->Series(), target);
    // The dependent still follows its source.
    target->AddXY(2, 9);
    EXPECT_EQ(dependent->Count(), 3);
}

// Both a clone and a type change keep the function class, its period of 3 and the three points,
// without working them out again. For TRegFormula, which can't add points, a later CheckDataSource
// recomputes and leaves the copy empty.
TEST_F(RegistriesTest, CopiesOfASeriesWithAFunctionButNoSourceKeepItsPoints)
{
    struct Case {
        const char* Name;
        TClass Function;
        bool Retype;
    };
    const Case cases[] = {
        {"clone, function that needs a source", TRegAverage::StaticClass(), false},
        {"clone, function that needs none", TRegFormula::StaticClass(), false},
        {"new type, function that needs a source", TRegAverage::StaticClass(), true},
        {"new type, function that needs none but cannot work them out", TRegFormula::StaticClass(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        chart->FreeAllSeries();
        TChartSeries* source = NewSeries<TRegLineSeries>("Source");
        // The function is made first and its period set, before the points are added by hand.
        CreateNewRirFunction(source, c.Function)->SetPeriod(3);
        source->AddXY(1, 20);
        source->AddXY(2, 24);
        source->AddXY(3, 22);
        TChartSeries* copy = source;
        if (c.Retype)
            ChangeSeriesType(copy, TRegBarSeries::StaticClass());
        else
            copy = CloneChartSeries(source);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->SeriesFunction(), nullptr);
        EXPECT_TRUE(copy->SeriesFunction()->ClassType() == c.Function);
        EXPECT_EQ(copy->SeriesFunction()->Period(), 3);
        ASSERT_EQ(copy->Count(), 3);
        EXPECT_EQ(copy->YValues()->GetValue(1), 24);
        // Working the points out again is still the function's: a refresh does.
        if (c.Function == TRegFormula::StaticClass()) {
            copy->CheckDataSource();
            EXPECT_EQ(copy->Count(), 0);
        }
    }
}

TEST_F(RegistriesTest, ChangeAllSeriesTypeKeepsTheOrder)
{
    NewSeries<TRegLineSeries>("A");
    NewSeries<TSquareSeries>("B");
    NewSeries<TRegLineSeries>("C");
    // Every series becomes a TRegBarSeries, including the TSquareSeries, and keeps its name and
    // place.
    ChangeAllSeriesType(chart, TRegBarSeries::StaticClass());
    ASSERT_EQ(chart->SeriesCount(), 3);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(chart->GetSeries(i)->Is<TRegBarSeries>());
        EXPECT_EQ(chart->GetSeries(i)->Name(), names[i]);
    }
}
