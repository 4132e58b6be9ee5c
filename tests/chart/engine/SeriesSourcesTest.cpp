#include "SeriesExtentsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A source component that fills its series with one point, numbered by its loads.
class TCountingSource : public TRirSeriesSource {
public:
    explicit TCountingSource(TComponent* AOwner)
        : TRirSeriesSource(AOwner)
    {
    }
    void Load() override
    {
        ++loads;
        Series()->Clear();
        Series()->AddXY(loads, loads);
    }
    int loads = 0;
};

class TCountingFunction : public TRirFunction {
public:
    explicit TCountingFunction(TComponent* AOwner, int* Destroyed = nullptr)
        : TRirFunction(AOwner)
        , destroyed(Destroyed)
    {
    }
    ~TCountingFunction() override
    {
        if (destroyed)
            ++*destroyed;
    }
    int* destroyed;
};

class SeriesSources : public SeriesChartTest {
protected:
    void SetUp() override
    {
        SeriesChartTest::SetUp();
        form = std::make_unique<TComponent>(nullptr);
    }
    void TearDown() override
    {
        // The series go with the chart; the form keeps only what the tests gave it.
        SeriesChartTest::TearDown();
        form.reset();
    }
    TChartSeries* NewSeries(const AnsiString& Name)
    {
        auto* series = new TChartSeries(form.get());
        series->SetName(Name);
        chart->AddSeries(series);
        return series;
    }
    static std::vector<TComponent*> Sources(TChartSeries* Series)
    {
        std::vector<TComponent*> v;
        for (int i = 0; i < Series->DataSources()->Count(); ++i)
            v.push_back(Series->DataSources()->Get(i));
        return v;
    }
    static bool Links(TChartSeries* Source, TChartSeries* Dependant)
    {
        return Source->LinkedSeries()->IndexOf(Dependant) != -1;
    }

    std::unique_ptr<TComponent> form;
};

TEST_F(SeriesSources, RefusedSourcesRaiseAndChangeNothing)
{
    auto* loose = new TChartSeries(form.get());
    TChartSeries* source = NewSeries("Source");
    try {
        loose->SetDataSource(source);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, "No ParentChart to validate DataSource");
    }
    EXPECT_EQ(loose->DataSources()->Count(), 0);
    EXPECT_FALSE(Links(source, loose));

    TChartSeries* series = NewSeries("Series");
    auto* other = new TComponent(form.get());
    other->SetName("Button1");
    try {
        series->SetDataSource(other);
        FAIL() << "no exception";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, "No valid DataSource: Button1");
    }
    EXPECT_EQ(series->DataSources()->Count(), 0);

    // A series cannot feed itself, nor the series it is fed by.
    EXPECT_THROW(series->SetDataSource(series), ChartException);
    source->SetDataSource(series);
    EXPECT_THROW(series->SetDataSource(source), ChartException);
    EXPECT_EQ(series->DataSources()->Count(), 0);
    EXPECT_FALSE(Links(source, series));
}

TEST_F(SeriesSources, SettingASourceReplacesAddingOneKeepsTheOthers)
{
    TChartSeries* a = NewSeries("A");
    TChartSeries* s1 = NewSeries("S1");
    TChartSeries* s2 = NewSeries("S2");
    TChartSeries* s3 = NewSeries("S3");
    a->ManualData = true;
    a->SetDataSource(s1);
    EXPECT_FALSE(a->ManualData);
    a->SetDataSource(s2);
    EXPECT_EQ(Sources(a), (std::vector<TComponent*> {s2}));
    EXPECT_EQ(a->GetDataSource(), s2);
    EXPECT_FALSE(Links(s1, a));
    EXPECT_TRUE(Links(s2, a));

    EXPECT_EQ(a->DataSources()->Add(s3), 1);
    EXPECT_EQ(Sources(a), (std::vector<TComponent*> {s2, s3}));
    EXPECT_TRUE(Links(s3, a));
    // A source already attached is ignored.
    a->DataSources()->Add(s2);
    EXPECT_EQ(a->DataSources()->Count(), 2);

    a->RemoveDataSource(s3);
    EXPECT_EQ(Sources(a), (std::vector<TComponent*> {s2}));
    // The removed source no longer reports its changes to the series.
    EXPECT_FALSE(Links(s3, a));
    s3->AddXY(0, 1);
    EXPECT_EQ(a->Count(), 0);
    // Nothing to add is no failure.
    EXPECT_EQ(a->DataSources()->Add(nullptr), -1);
    a->SetDataSource(nullptr);
    EXPECT_EQ(a->DataSources()->Count(), 0);
    EXPECT_FALSE(Links(s2, a));
}

TEST_F(SeriesSources, DependantsFollowTheirSourcePointByPoint)
{
    TChartSeries* source = NewSeries("Source");
    source->AddXY(0, 5);
    TChartSeries* dependant = NewSeries("Dependant");
    dependant->SetDataSource(source);
    EXPECT_EQ(dependant->Count(), 1);

    source->AddXY(1, 7);
    ASSERT_EQ(dependant->Count(), 2);
    EXPECT_EQ(dependant->YValues()->GetValue(1), 7);
    source->Delete(0);
    EXPECT_EQ(dependant->Count(), 1);

    // Detached, a series that was fed by others loses the points it was given.
    dependant->SetDataSource(nullptr);
    EXPECT_EQ(dependant->Count(), 0);
    source->AddXY(2, 9);
    EXPECT_EQ(dependant->Count(), 0);
}

TEST_F(SeriesSources, FreedSourcesLeaveTheirDependants)
{
    TChartSeries* a = NewSeries("A");
    TChartSeries* s1 = NewSeries("S1");
    TChartSeries* s2 = NewSeries("S2");
    a->SetDataSource(s1);
    a->DataSources()->Add(s2);
    delete s2;
    EXPECT_EQ(Sources(a), (std::vector<TComponent*> {s1}));
    delete s1;
    EXPECT_EQ(a->DataSources()->Count(), 0);

    // A source component that is not the first one goes from the list too.
    TChartSeries* b = NewSeries("B");
    TChartSeries* s3 = NewSeries("S3");
    auto* component = new TCountingSource(form.get());
    b->SetDataSource(s3);
    b->DataSources()->Add(component);
    ASSERT_EQ(b->DataSources()->Count(), 2);
    delete component;
    EXPECT_EQ(Sources(b), (std::vector<TComponent*> {s3}));

    // A dependant that is freed leaves its source's list of dependants.
    delete b;
    EXPECT_EQ(s3->LinkedSeries()->Count(), 0);
}

TEST_F(SeriesSources, AnOwnerFreesASourceBeforeItsDependant)
{
    // The owner frees its components last first: the source goes while the dependant is already
    // being destroyed, and the dependant's own end must not reach it.
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* dependant = new TChartSeries(owner.get());
    auto* source = new TChartSeries(owner.get());
    auto* later = new TChartSeries(owner.get());
    chart->AddSeries(dependant);
    chart->AddSeries(source);
    chart->AddSeries(later);
    dependant->SetDataSource(source);
    dependant->DataSources()->Add(later);
    owner.reset();
    EXPECT_EQ(chart->SeriesCount(), 0);
}

TEST_F(SeriesSources, SourceComponentLoadsItsSeriesWhenActive)
{
    TChartSeries* a = NewSeries("A");
    auto* source = new TCountingSource(form.get());
    source->SetSeries(a);
    EXPECT_EQ(a->GetDataSource(), source);
    EXPECT_EQ(source->loads, 0);
    source->Open();
    EXPECT_EQ(source->loads, 1);
    EXPECT_EQ(a->Count(), 1);
    source->Refresh();
    EXPECT_EQ(source->loads, 2);
    source->Close();
    EXPECT_EQ(a->Count(), 0);
    EXPECT_TRUE(source->HasSeries(a));
    EXPECT_FALSE(source->HasSeries(NewSeries("Other")));

    source->SetSeries(nullptr);
    EXPECT_EQ(a->GetDataSource(), nullptr);
}

TEST_F(SeriesSources, SourceComponentMovesToTheSeriesItIsAddedTo)
{
    TChartSeries* a = NewSeries("A");
    TChartSeries* b = NewSeries("B");
    auto* source = new TCountingSource(a);
    source->SetSeries(a);
    source->Open();
    ASSERT_EQ(a->Count(), 1);

    b->SetDataSource(source);
    EXPECT_EQ(source->Series(), b);
    EXPECT_EQ(source->Owner(), b);
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(a->Count(), 0);
    EXPECT_EQ(b->Count(), 1);
    // The first series keeps no link to a source it is no longer told about.
    EXPECT_EQ(a->DataSources()->Count(), 0);

    // Freed with its new owner, and the freed series leaves no link behind in the source.
    auto* kept = new TCountingSource(form.get());
    b->DataSources()->Add(kept);
    ASSERT_EQ(kept->Series(), b);
    delete b;
    EXPECT_EQ(kept->Series(), nullptr);
    EXPECT_FALSE(kept->Active());
}

TEST_F(SeriesSources, FunctionIsBoundFreedAndMoved)
{
    TChartSeries* a = NewSeries("A");
    TChartSeries* b = NewSeries("B");
    int destroyed = 0;
    auto* first = new TCountingFunction(form.get(), &destroyed);
    a->ManualData = true;
    a->SetFunction(first);
    EXPECT_EQ(a->SeriesFunction(), first);
    EXPECT_EQ(first->ParentSeries(), a);
    EXPECT_FALSE(a->ManualData);
    EXPECT_EQ(first->GetParentComponent(), a);

    auto* second = new TCountingFunction(form.get(), &destroyed);
    a->SetFunction(second);
    EXPECT_EQ(destroyed, 1);
    a->SetFunction(second);
    EXPECT_EQ(destroyed, 1);

    second->SetParentSeries(b);
    EXPECT_EQ(a->SeriesFunction(), nullptr);
    EXPECT_EQ(b->SeriesFunction(), second);

    // Freed by its owner, the function leaves its series without a dangling link.
    delete second;
    EXPECT_EQ(b->SeriesFunction(), nullptr);

    auto* third = new TCountingFunction(form.get(), &destroyed);
    third->SetParentComponent(a);
    EXPECT_EQ(a->SeriesFunction(), third);
    std::vector<TComponent*> children;
    a->GetChildren([&](TComponent* child) { children.push_back(child); }, form.get());
    EXPECT_EQ(children, (std::vector<TComponent*> {third}));
    delete a;
    EXPECT_EQ(destroyed, 3);
}

TEST_F(SeriesSources, NamesReadFromAStreamAreResolvedWhenLoaded)
{
    TChartSeries* s1 = NewSeries("S1");
    TChartSeries* s2 = NewSeries("S2");
    TChartSeries* a = NewSeries("A");
    for (const char* name : {"S1", "s2", "Missing"})
        a->AddDataSourceNameRead(name);
    a->Loaded();
    EXPECT_EQ(Sources(a), (std::vector<TComponent*> {s1, s2}));
    EXPECT_TRUE(Links(s2, a));
    // The names are resolved once.
    a->Loaded();
    EXPECT_EQ(a->DataSources()->Count(), 2);
}

TEST_F(SeriesSources, SourceFieldNamesAskForARecomputation)
{
    TChartSeries* a = NewSeries("A");
    TChartSeries* source = NewSeries("Source");
    a->SetDataSource(source);
    source->AddXY(0, 1);
    a->Clear();
    a->SetLabelsSource("Name");
    EXPECT_EQ(a->XLabelsSource(), "Name");
    EXPECT_EQ(a->Count(), 1);
    a->Clear();
    a->SetColorSource("Colour");
    EXPECT_EQ(a->ColorSource(), "Colour");
    EXPECT_EQ(a->Count(), 1);
    // Inside an update nothing is recomputed.
    a->Clear();
    a->BeginUpdate();
    a->CheckDataSource();
    EXPECT_EQ(a->Count(), 0);
}

} // namespace
