// The function page of a function series: what it shows of the series, how the function and the
// sources reach the series on Apply, what a refused source leaves behind, the question on closing
// with changes not applied, and the page's link to the chart.

#include "FuncFixture.h"

#include "chart/engine/RirConst.h"

#include <vector>

KELVANOR_CLASS_IMPL(TCountingChart)

namespace {

// Each test starts from two source series, A and B, each with Y 1..6 at X 0..5, and an empty line
// series Target that the function page edits.
class FuncEditor : public FuncTest {
protected:
    void SetUp() override
    {
        FuncTest::SetUp();
        a = AddValues("A", 6);
        b = AddValues("B", 6);
        target = AddSeries<TLineSeries>("Target");
    }

    // Embeds the function page in the shown host form with the series as its tag object, as the
    // series page would.
    TRirFuncEditor* Open(TChartSeries* Series) { return Embed<TRirFuncEditor>(Series); }

    // Copies the series' data sources in their stored order, so a test can check both membership
    // and order with one vector comparison.
    static std::vector<TComponent*> Sources(TChartSeries* Series)
    {
        std::vector<TComponent*> list;
        for (int i = 0; i < Series->DataSources()->Count(); ++i)
            list.push_back(Series->DataSources()->Get(i));
        return list;
    }
    // Returns an empty string when the combo has no selected row (ItemIndex -1), so "nothing
    // chosen" compares equal to "".
    static AnsiString Row(TComboBox* Combo)
    {
        const int row = Combo->ItemIndex();
        return row < 0 ? AnsiString() : Combo->Items()->Strings(row);
    }
    static std::vector<AnsiString> Items(TStrings* Items)
    {
        std::vector<AnsiString> texts;
        for (int i = 0; i < Items->Count(); ++i)
            texts.push_back(Items->Strings(i));
        return texts;
    }
    // Moves the series from the available list of the two-list chooser to the chosen one.
    static void ChooseSource(TRirFuncEditor* Page, TChartSeries* Series)
    {
        TListBox* from = Page->ISources->FromList;
        // Rows of the available list carry their series as objects, so the row is found by pointer
        // rather than by a name that could repeat.
        const int row = from->Items()->IndexOfObject(Series);
        ASSERT_NE(row, -1);
        from->SetItemIndex(row);
        // A double click on the available list is what moves its selected row into the chosen
        // list.
        Page->ISources->FromListDblClick(from);
    }

    TLineSeries* a = nullptr;
    TLineSeries* b = nullptr;
    TLineSeries* target = nullptr;
};

} // namespace

// Besides Copy, the combo holds one row for each registered type that has a function class but no
// series class. No row may contain a carriage return.
TEST_F(FuncEditor, ListsCopyAndEveryRegisteredFunctionOnce)
{
    TRirFuncEditor* page = Open(target);
    TStrings* rows = page->CBSources->Items();
    EXPECT_NE(rows->IndexOf("Copy"), -1);
    // Copy is the only row without a class object. Function rows carry their class as the object.
    EXPECT_EQ(rows->Objects(rows->IndexOf("Copy")), nullptr);
    int functions = 0;
    for (int t = 0; t < RirSeriesTypes->Count(); ++t) {
        TRirSeriesType* type = RirSeriesTypes->Get(t);
        if (type->FunctionClass && !type->SeriesClass)
            ++functions;
    }
    EXPECT_EQ(rows->Count(), functions + 1);
    for (int i = 0; i < rows->Count(); ++i)
        EXPECT_EQ(rows->Strings(i).Pos("\r"), 0) << rows->Strings(i).c_str();
}

TEST_F(FuncEditor, ShowsTheSeriesAsItIsAndChangesNothing)
{
    // Row is the combo row that should be selected on opening. OptionsForm is the class name of
    // the embedded options form, or null when the Options tab stays hidden.
    struct Case {
        const char* Name;
        TClass Function;
        bool WithSource;
        const char* Row;
        bool ApplyEnabled;
        const char* OptionsForm;
    };
    const Case cases[] = {
        {"new series", nullptr, false, "Copy", true, nullptr},
        {"copy of a source", nullptr, true, "Copy", false, nullptr},
        {"mean", TAverageRirFunction::StaticClass(), true, "Average", false, "TAverageFuncEditor"},
        {"sum", TAddRirFunction::StaticClass(), true, "Add", false, "TRirFunctionEditor"},
        {"y = f(x)", TCustomRirFunction::StaticClass(), false, "y = f(x)", false, "TCustomFunctionEditor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLineSeries* s = AddSeries<TLineSeries>("Edited");
        if (c.WithSource)
            s->SetDataSource(a);
        if (c.Function) {
            TRirFunction* f = CreateNewRirFunction(s, c.Function);
            f->SetPeriod(2);
        }
        // Snapshot of the chart's stored form. It is compared again after the page is freed, to
        // show that opening and closing wrote nothing.
        const std::string before = Stored();

        TRirFuncEditor* page = Open(s);
        EXPECT_EQ(Row(page->CBSources), c.Row);
        EXPECT_EQ(page->BApply->Enabled(), c.ApplyEnabled);
        EXPECT_EQ(page->TabOptions->TabVisible(), c.OptionsForm != nullptr);
        if (c.OptionsForm) {
            ASSERT_NE(page->IOptions, nullptr);
            EXPECT_EQ(page->IOptions->ClassName(), c.OptionsForm);
            // The options form is tagged with the series' own function object, so edits there act
            // on that function.
            EXPECT_EQ(RirTagObject(page->IOptions), s->SeriesFunction());
        } else {
            EXPECT_EQ(page->IOptions, nullptr);
        }
        // The new-series case opens with Apply enabled. Turning it off lets CloseQuery return true
        // without the "Apply Changes ?" question.
        page->BApply->SetEnabled(false);
        EXPECT_TRUE(page->CloseQuery());
        // The page is freed before the series and before the second snapshot, so anything written
        // while closing would show up in the comparison.
        delete page;
        EXPECT_EQ(Stored(), before);
        delete s;
    }
}

TEST_F(FuncEditor, ChoosingCopyRemovesTheFunctionAndHidesOptions)
{
    target->SetDataSource(a);
    CreateNewRirFunction(target, TAverageRirFunction::StaticClass());
    TRirFuncEditor* page = Open(target);
    ASSERT_TRUE(page->TabOptions->TabVisible());
    // Choosing Copy acts at once: the function is gone without any Apply.
    Choose(page->CBSources, "Copy");
    EXPECT_EQ(target->SeriesFunction(), nullptr);
    EXPECT_FALSE(page->TabOptions->TabVisible());
    EXPECT_EQ(page->IOptions, nullptr);
    EXPECT_TRUE(page->TabSource->TabVisible());
    EXPECT_EQ(page->FunctionClass(), nullptr);
}

TEST_F(FuncEditor, YOfXShowsOnlyItsOwnOptions)
{
    TRirFuncEditor* page = Open(target);
    // Choosing y = f(x) creates the function right away. That is why the source tab is hidden and
    // the options tab becomes the active page.
    Choose(page->CBSources, "y = f(x)");
    ASSERT_NE(dynamic_cast<TCustomRirFunction*>(target->SeriesFunction()), nullptr);
    EXPECT_FALSE(page->TabSource->TabVisible());
    EXPECT_TRUE(page->TabOptions->TabVisible());
    EXPECT_EQ(page->PageControl1->ActivePage(), page->TabOptions);
    auto* options = dynamic_cast<TCustomFunctionEditor*>(page->IOptions);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Label1->Caption(), "&Start X:");
    EXPECT_EQ(options->Label2->Caption(), "S&tep:");
    EXPECT_EQ(options->Label3->Caption(), "&Num. points:");
    // Choosing the function made it: nothing is waiting to be applied.
    EXPECT_FALSE(page->BApply->Enabled());

    Type(options->EStart, "10");
    // The comma is the decimal separator the page reads: "0,5" becomes a period of 0.5 (checked
    // below).
    Type(options->EStep, "0,5");
    Type(options->ENum, "4");
    EXPECT_TRUE(page->BApply->Enabled());
    auto* f = dynamic_cast<TCustomRirFunction*>(target->SeriesFunction());
    ASSERT_NE(f, nullptr);
    // With y = 2x, start 10, step 0.5 and 4 points, the X values are 10, 10.5, 11, 11.5, so point
    // 3 is (11.5, 23).
    f->OnCalculate = [](TCustomRirFunction*, const double x, double& y) { y = 2 * x; };
    // Apply keeps the same function object and writes the three texts into it, then recomputes the
    // series.
    page->BApplyClick(page->BApply);
    EXPECT_EQ(target->SeriesFunction(), f);
    EXPECT_EQ(f->StartX, 10);
    EXPECT_EQ(f->Period(), 0.5);
    EXPECT_EQ(f->NumPoints, 4);
    ASSERT_EQ(target->Count(), 4);
    EXPECT_EQ(target->XValues()->GetValue(3), 11.5);
    EXPECT_EQ(target->YValues()->GetValue(3), 23);
    EXPECT_FALSE(page->BApply->Enabled());
}

TEST_F(FuncEditor, YOfXConvertsEveryTextBeforeChangingTheFunction)
{
    auto* f
        = static_cast<TCustomRirFunction*>(CreateNewRirFunction(target, TCustomRirFunction::StaticClass()));
    f->StartX = 3;
    f->InternalSetPeriod(2);
    f->NumPoints = 7;
    TRirFuncEditor* page = Open(target);
    auto* options = dynamic_cast<TCustomFunctionEditor*>(page->IOptions);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->EStart->Text(), "3");
    EXPECT_EQ(options->EStep->Text(), "2");
    EXPECT_EQ(options->ENum->Text(), "7");

    struct Case {
        const char* Start;
        const char* Step;
        const char* Num;
    };
    // Each case spoils exactly one text: a non-numeric count, a non-numeric step, an empty start
    // and a negative step.
    const Case cases[] = {{"1", "1", "abc"}, {"1", "x", "5"}, {"", "1", "5"}, {"1", "-1", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + "|" + c.Step + "|" + c.Num);
        Type(options->EStart, c.Start);
        Type(options->EStep, c.Step);
        Type(options->ENum, c.Num);
        // Every case must throw before anything is written. Start 3, period 2 and count 7 survive,
        // and Apply stays enabled so the user can correct the text.
        EXPECT_ANY_THROW(page->BApplyClick(page->BApply));
        EXPECT_EQ(target->SeriesFunction(), f);
        EXPECT_EQ(f->StartX, 3);
        EXPECT_EQ(f->Period(), 2);
        EXPECT_EQ(f->NumPoints, 7);
        // Neither the function nor the series is left inside an update after the throw.
        EXPECT_FALSE(f->Updating());
        EXPECT_EQ(target->UpdateCount(), 0);
        EXPECT_TRUE(page->BApply->Enabled());
    }
}

TEST_F(FuncEditor, SingleSourceFunctionsOfferOneSeriesAndItsValueLists)
{
    // A bubble series has two value lists besides X, Y and Radius, which are what the value combo
    // should offer.
    TBubbleSeries* bubble = AddSeries<TBubbleSeries>("Bubbles");
    bubble->AddBubble(1, 2, 3);
    TRirFuncEditor* page = Open(target);

    // Add takes several sources, so the page shows the two-list chooser instead of the
    // single-source panel.
    Choose(page->CBSources, "Add");
    EXPECT_FALSE(page->PanSingle->Visible());
    EXPECT_TRUE(page->ISources->Visible());

    // The smoothing of the spline unit slides over one source.
    InitializeRirBSpline();
    // The page is opened again so that its function list is built after the spline unit has
    // started.
    delete page;
    page = Open(target);
    // Function rows carry their class as the row object, so the smoothing row is found by class
    // pointer, cast to the object type the list stores.
    const int smoothing = page->CBSources->Items()->IndexOfObject(
        reinterpret_cast<TObject*>(const_cast<TClassInfo*>(TSmoothingFunction::StaticClass())));
    ASSERT_NE(smoothing, -1);
    Choose(page->CBSources, smoothing);
    EXPECT_TRUE(page->PanSingle->Visible());
    EXPECT_FALSE(page->ISources->Visible());
    EXPECT_TRUE(page->CBValues->Visible());

    // Choosing a series in the single combo enables the value-list combo and None, and preselects
    // the first list (Y).
    Choose(page->CBSingle, page->CBSingle->Items()->IndexOfObject(bubble));
    EXPECT_TRUE(page->CBValues->Enabled());
    EXPECT_TRUE(page->BNone->Enabled());
    const std::vector<AnsiString> lists = Items(page->CBValues->Items());
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], bubble->YValues()->GetName());
    EXPECT_EQ(lists[1], bubble->RadiusValues()->GetName());
    EXPECT_EQ(page->CBValues->ItemIndex(), 0);

    // Picking row 1 (Radius) and applying makes the bubble the only source, with its radius list
    // as the value source of the target's mandatory values.
    Choose(page->CBValues, 1);
    page->BApplyClick(page->BApply);
    EXPECT_EQ(Sources(target), std::vector<TComponent*> {bubble});
    EXPECT_EQ(target->MandatoryValues()->GetValueSource(), bubble->RadiusValues()->GetName());

    // "None" takes the source away on Apply.
    page->BNoneClick(page->BNone);
    // None only disables the value combo and enables Apply. The source stays until the Apply
    // below.
    EXPECT_FALSE(page->CBValues->Enabled());
    EXPECT_TRUE(page->BApply->Enabled());
    page->BApplyClick(page->BApply);
    EXPECT_TRUE(Sources(target).empty());
    EXPECT_EQ(target->MandatoryValues()->GetValueSource(), "");
    delete page;
    // The spline unit is finalized only after the page that listed its function has been freed.
    FinalizeRirBSpline();
}

TEST_F(FuncEditor, ApplyGivesTheChosenSourcesInOrderAndComputes)
{
    TRirFuncEditor* page = Open(target);
    Choose(page->CBSources, "Add");
    // B is chosen before A, so Apply must keep the chooser's order {B, A} rather than the chart's
    // order.
    ChooseSource(page, b);
    ChooseSource(page, a);
    EXPECT_TRUE(page->BApply->Enabled());
    page->BApplyClick(page->BApply);
    EXPECT_EQ(Sources(target), (std::vector<TComponent*> {b, a}));
    EXPECT_NE(dynamic_cast<TAddRirFunction*>(target->SeriesFunction()), nullptr);
    EXPECT_EQ(target->UpdateCount(), 0);
    ASSERT_EQ(target->Count(), 6);
    // Point 5 is the sum of A's and B's sixth values: 6 + 6 = 12.
    EXPECT_EQ(target->YValues()->GetValue(5), 12);
    EXPECT_FALSE(page->BApply->Enabled());

    // Taking every source back out clears the data source.
    page->ISources->BLeftAllClick(page->ISources->BLeftAll);
    page->BApplyClick(page->BApply);
    EXPECT_TRUE(Sources(target).empty());
}

TEST_F(FuncEditor, CircularSourceIsRefusedWithNothingChanged)
{
    // a <- target (mean of a); editing a to take target would close a circle.
    target->SetDataSource(a);
    CreateNewRirFunction(target, TAverageRirFunction::StaticClass());
    // A itself takes B through a High function, so a refused Apply can be checked against both A's
    // source and A's function.
    a->SetDataSource(b);
    TRirFunction* aFunction = CreateNewRirFunction(a, THighRirFunction::StaticClass());
    const std::string before = Stored();

    TRirFuncEditor* page = Open(a);
    // The target is offered (the chart only refuses it on Apply) after the current source.
    ChooseSource(page, target);
    // The chosen list holds A's current source B, followed by Target.
    ASSERT_EQ(page->ISources->ToList->Items()->Count(), 2);
    try {
        page->BApplyClick(page->BApply);
        FAIL() << "no error";
    } catch (const ChartException& e) {
        EXPECT_EQ(e.Message, RirMsg_CircularSeries);
    }
    // After the refusal A still has only B, the same function and no update in progress.
    EXPECT_EQ(Sources(a), std::vector<TComponent*> {b});
    EXPECT_EQ(a->SeriesFunction(), aFunction);
    EXPECT_EQ(a->UpdateCount(), 0);
    // Apply stays enabled so the choice is not lost. It is then turned off so that freeing the
    // page does not ask about it.
    EXPECT_TRUE(page->BApply->Enabled());
    page->BApply->SetEnabled(false);
    delete page;
    EXPECT_EQ(Stored(), before);
}

TEST_F(FuncEditor, ClosingWithChangesNotAppliedAsks)
{
    struct Case {
        const char* Name;
        int Answer;
        bool Closes;
        bool Applied;
    };
    // Cancel keeps the page open and applies nothing, No closes without applying, and Yes applies
    // and then closes.
    const Case cases[] = {
        {"Cancel", mrCancel, false, false},
        {"No", mrNo, true, false},
        {"Yes", mrYes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLineSeries* s = AddSeries<TLineSeries>("Edited");
        s->SetDataSource(a);
        TRirFuncEditor* page = Open(s);
        // Adding B after the current source A leaves a change that has not been applied, which is
        // what makes CloseQuery ask.
        ChooseSource(page, b);
        ASSERT_TRUE(page->BApply->Enabled());
        {
            ModalScript script;
            script.Expect("Apply Changes ?", c.Answer);
            EXPECT_EQ(page->CloseQuery(), c.Closes);
        }
        // Apply remains enabled only when the close was cancelled.
        EXPECT_EQ(page->BApply->Enabled(), !c.Closes);
        EXPECT_EQ(Sources(s), c.Applied ? (std::vector<TComponent*> {a, b}) : std::vector<TComponent*> {a});
        delete page;
        delete s;
    }
}

TEST_F(FuncEditor, YesOnClosingKeepsThePageOpenWhenApplyFails)
{
    target->SetDataSource(a);
    CreateNewRirFunction(target, TAverageRirFunction::StaticClass());
    TRirFuncEditor* page = Open(a);
    // A would take Target, whose own source is A, so the Apply that the Yes answer triggers is
    // refused with the circular-series message.
    ChooseSource(page, target);
    {
        ModalScript script;
        script.Expect("Apply Changes ?", mrYes);
        script.Expect(RirMsg_CircularSeries, IDOK);
        // When the Apply fails, the page refuses to close even though the answer was Yes.
        EXPECT_FALSE(page->CloseQuery());
    }
    EXPECT_TRUE(Sources(a).empty());
    EXPECT_EQ(a->UpdateCount(), 0);
    EXPECT_TRUE(page->BApply->Enabled());
    // The page is not deleted here. It is left for TearDown, which frees the host form it was
    // created on, and Apply is turned off so nothing asks then.
    page->BApply->SetEnabled(false);
}

TEST_F(FuncEditor, PeriodOptionsShowAndWriteTheFunctionsPeriod)
{
    target->SetDataSource(a);
    TRirFunction* f = CreateNewRirFunction(target, TAverageRirFunction::StaticClass());
    struct Case {
        const char* Name;
        double Period;
        TFunctionPeriodStyle Style;
        const char* StyleRow;
        const char* Shown;
    };
    // A period of 0 shows "All points" with an empty, disabled edit. A count of 2.6 is shown
    // rounded to 3. A range of 1.5 is shown as "1,5", and only the range style enables Change.
    const Case cases[] = {
        {"all points", 0, psNumPoints, "All points", ""},
        {"rounded count", 2.6, psNumPoints, "Every number of points", "3"},
        {"range", 1.5, psRange, "Every range", "1,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        f->InternalSetPeriod(c.Period);
        f->SetPeriodStyle(c.Style);
        TRirFuncEditor* page = Open(target);
        auto* options = dynamic_cast<TAverageFuncEditor*>(page->IOptions);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(Row(options->CBStyle), c.StyleRow);
        EXPECT_EQ(options->ENum->Text(), c.Shown);
        EXPECT_EQ(options->ENum->Enabled(), c.Period != 0);
        EXPECT_EQ(options->BChange->Enabled(), c.Style == psRange);
        EXPECT_FALSE(page->BApply->Enabled());
        delete page;
    }

    TRirFuncEditor* page = Open(target);
    auto* options = dynamic_cast<TAverageFuncEditor*>(page->IOptions);
    ASSERT_NE(options, nullptr);
    // Changing the style already enables Apply, but the function is written only on Apply.
    Choose(options->CBStyle, "Every number of points");
    EXPECT_TRUE(page->BApply->Enabled());
    Type(options->ENum, "2");
    Choose(options->CBAlign, "Last");
    // The click turns include-nulls off, as the check after Apply shows.
    Click(options->CBNulls);
    page->BApplyClick(page->BApply);
    EXPECT_EQ(f->Period(), 2);
    EXPECT_EQ(f->PeriodStyle(), psNumPoints);
    EXPECT_EQ(f->PeriodAlign(), paLast);
    EXPECT_FALSE(static_cast<TAverageRirFunction*>(f)->IncludeNulls());
    // Averaging A's six points two at a time gives three points.
    EXPECT_EQ(target->Count(), 3);

    // A period that is no number is 0.
    Type(options->ENum, "abc");
    page->BApplyClick(page->BApply);
    EXPECT_EQ(f->Period(), 0);
}

TEST_F(FuncEditor, ChangeButtonEditsTheRangeInTheIncrementDialog)
{
    target->SetDataSource(a);
    TRirFunction* f = CreateNewRirFunction(target, TAverageRirFunction::StaticClass());
    f->InternalSetPeriod(2);
    f->SetPeriodStyle(psRange);
    // Date-time X values on the source make the increment dialog open in date-time mode, showing
    // the period of 2 as two days.
    a->XValues()->SetDateTime(true);
    TRirFuncEditor* page = Open(target);
    auto* options = dynamic_cast<TRirFunctionEditor*>(page->IOptions);
    ASSERT_NE(options, nullptr);
    ModalScript script;
    script.Expect("TAxisIncrement", [](const TModalRequest& r) {
        auto* dialog = FormOf<TAxisIncrement>(r);
        EXPECT_EQ(dialog->Caption(), "Period range");
        EXPECT_TRUE(dialog->IsDateTime);
        EXPECT_EQ(dialog->Increment, 2);
        EXPECT_EQ(dialog->IStep, dtTwoDays);
        // The first dialog answers OK with 0.25, which the edit shows with a comma. The second
        // answers Cancel and leaves the text as it was.
        dialog->Increment = 0.25;
        return mrOk;
    });
    script.Expect("TAxisIncrement", mrCancel);
    options->BChangeClick(options->BChange);
    EXPECT_EQ(options->ENum->Text(), "0,25");
    options->BChangeClick(options->BChange);
    EXPECT_EQ(options->ENum->Text(), "0,25");
    // Only Apply writes the period.
    EXPECT_EQ(f->Period(), 2);
}

TEST_F(FuncEditor, FollowsTheChartsSeries)
{
    TRirFuncEditor* page = Open(target);
    Choose(page->CBSources, "Add");
    const int offered = page->CBSingle->Items()->Count();
    // Adding a series to the chart reaches both the single combo and the available list while the
    // page is open. Deleting it removes it from both.
    TLineSeries* c = AddValues("C", 2);
    EXPECT_EQ(page->CBSingle->Items()->Count(), offered + 1);
    EXPECT_NE(page->ISources->FromList->Items()->IndexOfObject(c), -1);
    delete c;
    EXPECT_EQ(page->CBSingle->Items()->Count(), offered);
    EXPECT_EQ(page->ISources->FromList->Items()->IndexOfObject(c), -1);

    // A swap refills the lists; an event about the edited series itself only stops the Apply.
    chart->ExchangeSeries(target, a);
    EXPECT_EQ(page->CBSingle->Items()->Count(), offered);
    // Apply is turned on by hand so the test can see the next event about the edited series turn
    // it off.
    page->BApply->SetEnabled(true);
    target->SetParentChart(nullptr);
    EXPECT_FALSE(page->BApply->Enabled());
    EXPECT_EQ(page->CBSingle->Items()->Count(), offered);
}

TEST_F(FuncEditor, LeavesTheChartItRegisteredWith)
{
    // A second chart, owned by the fixture's owner, for Target to move to.
    TCountingChart* other = new TCountingChart(owner.get());
    TRirFuncEditor* page = Open(target);
    // Opening the page registers it as a listener on the series' chart.
    ASSERT_NE(chart->Listeners->IndexOf(static_cast<IRirEventListener*>(page)), -1);
    // The series moves on; the page still leaves the chart it joined.
    target->SetParentChart(other);
    delete page;
    EXPECT_EQ(chart->Listeners->IndexOf(static_cast<IRirEventListener*>(page)), -1);

    // The series freed first, then the page.
    page = Open(a);
    // Freeing the edited series clears the page's series pointer before the page itself is freed.
    delete a;
    a = nullptr;
    EXPECT_EQ(page->TheSeries, nullptr);
    delete page;
    EXPECT_EQ(chart->Listeners->IndexOf(static_cast<IRirEventListener*>(page)), -1);

    // The chart freed first, then the page.
    page = Open(b);
    delete chart;
    // Cleared so the fixture's pointer no longer names the freed chart. The test then passes if
    // freeing the page afterwards does not fail.
    chart = nullptr;
    delete page;
}

namespace {

// A source page that takes source components, as the pages of registered sources do.
class TComponentSourcePage : public TBaseSourceEditor {
public:
    explicit TComponentSourcePage(TComponent* Owner)
        : TBaseSourceEditor(Owner)
    {
    }
    // Accepts only series-source components. Anything else, such as a plain series, is left out of
    // the lists.
    bool IsValid(TComponent* AComponent) override { return dynamic_cast<TRirSeriesSource*>(AComponent); }
};

} // namespace

TEST_F(FuncEditor, SourcePagesOfferComponentsTheChartAccepts)
{
    auto* current = new TRirSeriesSource(owner.get());
    current->SetName("Current");
    current->SetSeries(target);
    auto* free = new TRirSeriesSource(owner.get());
    free->SetName("Free");
    // A component on the stack that owns Foreign, so Foreign has an owner other than the form
    // owner and is listed qualified as "Other.Foreign".
    TComponent other(nullptr);
    other.SetName("Other");
    auto* foreign = new TRirSeriesSource(&other);
    foreign->SetName("Foreign");

    auto* page = new TComponentSourcePage(host.get());
    AddFormTo(page, host.get(), target);
    ASSERT_EQ(page->TheSeries, target);
    TStringList items;
    // Adding Free twice lists it once. Current, already bound to Target, and the plain series A
    // are not listed while the last argument is false.
    page->AddComponentDataSource(free, &items, false);
    page->AddComponentDataSource(free, &items, false);
    page->AddComponentDataSource(current, &items, false);
    page->AddComponentDataSource(foreign, &items, false);
    page->AddComponentDataSource(a, &items, false);
    EXPECT_EQ(Items(&items), (std::vector<AnsiString> {"Free", "Other.Foreign"}));
    // With the last argument true, the series' current source is listed as well, as row 2 with
    // itself as its object.
    page->AddComponentDataSource(current, &items, true);
    EXPECT_EQ(Items(&items).back(), "Current");
    EXPECT_EQ(items.Objects(2), current);

    // The series' own source goes when another replaces it; the new one is bound to the series.
    auto* own = new TRirSeriesSource(target);
    own->SetName("Own");
    own->SetSeries(target);
    ASSERT_EQ(target->GetDataSource(), own);
    // Replacing it with Free frees the owned source and binds Free to Target.
    page->CheckReplaceSource(free);
    EXPECT_EQ(target->FindComponent("Own"), nullptr);
    EXPECT_EQ(target->GetDataSource(), free);
    EXPECT_EQ(free->Series(), target);
    delete page;
    // Foreign is freed before its stack owner, Other, goes out of scope at the end of the test.
    delete foreign;
    // Freed before the series, while nothing else is being freed.
    delete free;
    delete current;
    EXPECT_EQ(target->DataSources()->Count(), 0);
}
