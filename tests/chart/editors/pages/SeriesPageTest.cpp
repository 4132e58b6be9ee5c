// The "Series" page: one series of the chart at a time, its type's editor found by class name,
// its general, marks and data-source tabs writing into the series.

#include "PagesFixture.h"

namespace {

class TSeriesTestEditor;

// A series type whose editor form is registered under the name it gives.
class TSeriesTestSeries : public TLineSeries {
    // A line series whose editor name matches the registered editor class exactly.
    KELVANOR_CLASS(TSeriesTestSeries, TLineSeries)
public:
    explicit TSeriesTestSeries(TComponent* AOwner)
        : TLineSeries(AOwner)
    {
    }
    AnsiString GetEditorClass() const override { return "TSeriesTestEditor"; }
};

// A plain form that the test editor inserts as a tab of its own.
class TSeriesTestExtraTab : public TForm {
    KELVANOR_CLASS(TSeriesTestExtraTab, TForm)
public:
    explicit TSeriesTestExtraTab(TComponent* Owner)
        : TForm(Owner)
    {
    }
};

// The editor adds a tab of its own when it shows, as series editors with several tabs do.
class TSeriesTestEditor : public TForm {
    KELVANOR_CLASS(TSeriesTestEditor, TForm)
public:
    explicit TSeriesTestEditor(TComponent* Owner)
        : TForm(Owner)
    {
        // When the editor is shown on a series page, it inserts the extra form as tab 1, captioned
        // "Extra" and tagged like the editor. The Extra check stops a second show from inserting
        // it again.
        OnShow = [this](TObject*) {
            if (auto* page = dynamic_cast<TFormRirSeries*>(this->Owner()); page && !Extra)
                Extra = page->InsertSeriesForm<TSeriesTestExtraTab>(1, "Extra", RirTagObject(this));
        };
    }
    TSeriesTestExtraTab* Extra = nullptr;
};

class SeriesPage : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // All three classes are registered so that name lookups find them; TearDown unregisters
        // them in reverse order.
        RegisterClassesOf<TSeriesTestSeries, TSeriesTestEditor, TSeriesTestExtraTab>();
    }
    void TearDown() override
    {
        UnRegisterClass(TSeriesTestExtraTab::StaticClass());
        UnRegisterClass(TSeriesTestEditor::StaticClass());
        UnRegisterClass(TSeriesTestSeries::StaticClass());
        PagesTest::TearDown();
    }
    // The page as the editor makes it: its series combo filled from the chart, shown on a series.
    TFormRirSeries* Open(TChartSeries* Series)
    {
        // Embedded with no tag object. The combo gets each series' name with the series as its
        // object, then the page is shown and SetCBSeries selects the given series.
        TFormRirSeries* page = Embed<TFormRirSeries>();
        for (int i = 0; i < chart->SeriesCount(); ++i)
            page->CBSeries->Items()->AddObject(chart->GetSeries(i)->Name(), chart->GetSeries(i));
        page->Show();
        page->TheSeries = Series;
        page->SetCBSeries();
        return page;
    }
    static AnsiString Active(TFormRirSeries* Page)
    {
        // Gives "(none)" when no tab is active, so a failure message stays readable.
        return Page->PageSeries->ActivePage() ? Page->PageSeries->ActivePage()->Caption()
                                              : AnsiString("(none)");
    }
    static std::vector<AnsiString> Rows(TComboBox* Combo)
    {
        // Copies the combo's item texts, so a whole list can be compared at once.
        std::vector<AnsiString> rows;
        for (int i = 0; i < Combo->Items()->Count(); ++i)
            rows.push_back(Combo->Items()->Get(i));
        return rows;
    }
};

} // namespace

KELVANOR_CLASS_IMPL(TSeriesTestSeries)
KELVANOR_CLASS_IMPL(TSeriesTestExtraTab)
KELVANOR_CLASS_IMPL(TSeriesTestEditor)

TEST_F(SeriesPage, FormatTabHoldsTheRegisteredEditorAndItsOwnTabs)
{
    auto* withEditor = AddSeries<TSeriesTestSeries>("Series1");
    auto* without = AddSeries<TBarSeries>("Series2");
    TFormRirSeries* page = Open(withEditor);
    // A series with a registered editor gets a visible Format tab, and that tab is active.
    EXPECT_TRUE(page->TheTabSheet->TabVisible());
    EXPECT_EQ(Active(page), "Format");
    // The page keeps the editor at index 0 and the form it inserted after it.
    ASSERT_EQ(page->SeriesFormCount, 2) << "the editor and the tab it inserted";
    auto* editor = dynamic_cast<TSeriesTestEditor*>(page->SeriesForms[0]);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(RirTagObject(editor), withEditor);
    ASSERT_NE(editor->Extra, nullptr);
    TTabSheet* extraTab = dynamic_cast<TTabSheet*>(editor->Extra->Parent());
    ASSERT_NE(extraTab, nullptr);
    EXPECT_EQ(extraTab->Caption(), "Extra");
    EXPECT_EQ(extraTab->PageIndex(), 1);
    EXPECT_EQ(RirTagObject(editor->Extra), withEditor);
    const int pages = page->PageSeries->PageCount();

    // Switching to the bar series, which has no editor, hides Format, falls back to General, frees
    // both forms and removes the inserted tab.
    Choose(page->CBSeries, 1);
    EXPECT_EQ(page->TheSeries, without);
    EXPECT_FALSE(page->TheTabSheet->TabVisible()) << "no editor registered for bars";
    EXPECT_EQ(Active(page), "General");
    EXPECT_EQ(page->SeriesFormCount, 0);
    EXPECT_EQ(page->PageSeries->PageCount(), pages - 1) << "the inserted tab went with its form";
    // The label joins the gallery name and the series name with ": ".
    EXPECT_EQ(page->LabelSeriesClass->Caption(), GetGallerySeriesName(without) + ": Series2");
}

TEST_F(SeriesPage, HiddenDataSourceTabFallsBackToFormat)
{
    auto* first = AddSeries<TSeriesTestSeries>("Series1");
    auto* hiding = AddSeries<TSeriesTestSeries>("Series2");
    // This series hides its data source, so its Data Source tab is hidden.
    hiding->SetStyle(TChartSeriesStyle {tssHideDataSource});
    TFormRirSeries* page = Open(first);
    ClickTab(page->PageSeries, page->TabDataSource);
    EXPECT_EQ(Active(page), "Data Source");
    // Switching to it while Data Source is active moves to Format; switching back while Marks is
    // active keeps Marks.
    Choose(page->CBSeries, 1);
    EXPECT_FALSE(page->TabDataSource->TabVisible());
    EXPECT_EQ(Active(page), "Format");
    ClickTab(page->PageSeries, page->TabMarks);
    Choose(page->CBSeries, 0);
    EXPECT_EQ(Active(page), "Marks") << "the tab shown stays when the next series has it";
}

TEST_F(SeriesPage, FillingAndSwitchingTabsWriteNothing)
{
    auto* series = AddSeries<TLineSeries>("Series1");
    series->FillSampleValues(5);
    // Depth, mark style and value format differ from the defaults, so a write-back would alter the
    // snapshot.
    series->SetDepth(7);
    series->Marks()->SetStyle(smsLabelValue);
    series->SetValueFormat("#,##0.###");
    AddSeries<TBarSeries>("Series2")->FillSampleValues(4);
    const std::string before = Stored();
    TFormRirSeries* page = Open(series);
    // The list ends on General again, to see a return visit write nothing.
    for (TTabSheet* tab : {page->TabGeneral, page->TabMarks, page->TabDataSource, page->TabGeneral}) {
        ClickTab(page->PageSeries, tab);
        EXPECT_EQ(page->PageSeries->ActivePage(), tab);
    }
    ClickTab(page->PageControlMarks, page->TabSheet2);
    Choose(page->CBSeries, 1);
    Choose(page->CBSeries, 0);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(page->CBFormat->Text(), "#,##0.###") << "formats show in the stored notation";
}

TEST_F(SeriesPage, GeneralControlsReachTheSeries)
{
    auto* series = AddSeries<TLineSeries>("Series1");
    TFormRirSeries* page = Open(series);
    ClickTab(page->PageSeries, page->TabGeneral);
    // The depth box is ticked while depth is automatic. Typing 30 sets depth and unticks it, and
    // ticking it again stores -1.
    EXPECT_TRUE(page->CBDepth->Checked()) << "automatic depth";
    page->CBShowInLegend->SetChecked(false);
    EXPECT_FALSE(series->ShowInLegend());
    Type(page->EDepth, "30");
    EXPECT_EQ(series->Depth(), 30);
    EXPECT_FALSE(page->CBDepth->Checked());
    page->CBDepth->SetChecked(true);
    EXPECT_EQ(series->Depth(), -1);
    // The combo text is set in code and its change handler called directly.
    page->CBFormat->SetText("0.00");
    page->CBFormatChange(page->CBFormat);
    EXPECT_EQ(series->ValueFormat(), "0.00");
    Type(page->EPercentFormat, "##0 %");
    EXPECT_EQ(series->PercentFormat(), "##0 %");
    // Horizontal row 0 is top; vertical row 2 is both vertical axes; sort row 2 leaves the values
    // unordered.
    Choose(page->CBHorizAxis, 0);
    EXPECT_EQ(series->HorizAxis(), aTopAxis);
    Choose(page->CBVertAxis, 2);
    EXPECT_EQ(series->VertAxis(), aBothVertAxis);
    page->CBXDateTime->SetChecked(true);
    EXPECT_TRUE(series->XValues()->GetDateTime());
    Choose(page->CBSort, 2);
    EXPECT_EQ(series->NotMandatoryValues()->GetOrder(), loNone);
    Choose(page->CBCursor, page->CBCursor->Items()->IndexOf("Cross"));
    EXPECT_EQ(series->Cursor(), crCross);
}

TEST_F(SeriesPage, CustomAxisRowsMatchTheComboOrientation)
{
    auto* series = AddSeries<TLineSeries>("Series1");
    // Adds a custom axis with the given orientation; it is named by its index in the chart's
    // custom axes.
    auto addAxis = [&](bool horizontal) {
        auto* axis = static_cast<TChartAxis*>(chart->CustomAxes()->Add());
        axis->SetHorizontal(horizontal);
        return axis;
    };
    TChartAxis* v0 = addAxis(false);
    TChartAxis* h1 = addAxis(true);
    TChartAxis* v2 = addAxis(false);
    TFormRirSeries* page = Open(series);
    ClickTab(page->PageSeries, page->TabGeneral);
    // Each combo lists three fixed rows and then only the custom axes of its orientation. Vertical
    // gets custom 0 and 2; horizontal gets custom 1.
    EXPECT_EQ(Rows(page->CBVertAxis),
        (std::vector<AnsiString> {"Left", "Right", "Left and Right", "Custom  0", "Custom  2"}));
    EXPECT_EQ(
        Rows(page->CBHorizAxis), (std::vector<AnsiString> {"Top", "Bottom", "Top and Bottom", "Custom  1"}));
    // Vertical row 4 is "Custom  2", the axis v2; horizontal row 3 is "Custom  1", the axis h1.
    Choose(page->CBVertAxis, 4);
    EXPECT_EQ(series->VertAxis(), aCustomVertAxis);
    EXPECT_EQ(series->CustomVertAxis(), v2);
    Choose(page->CBHorizAxis, 3);
    EXPECT_EQ(series->CustomHorizAxis(), h1);
    // Leaving the General tab and returning refills it, and each custom binding reappears on its
    // axis row.
    ClickTab(page->PageSeries, page->TabMarks);
    ClickTab(page->PageSeries, page->TabGeneral);
    EXPECT_EQ(page->CBVertAxis->ItemIndex(), 4) << "a custom binding shows by its axis";
    EXPECT_EQ(page->CBHorizAxis->ItemIndex(), 3);
    (void)v0;
}

TEST_F(SeriesPage, MarksControlsReachTheSeries)
{
    auto* series = AddSeries<TLineSeries>("Series1");
    auto* other = AddSeries<TLineSeries>("Series2");
    TFormRirSeries* page = Open(series);
    ClickTab(page->PageSeries, page->TabMarks);
    // The marks shape editor works on this series' marks.
    ASSERT_NE(page->MarksShapeForm, nullptr);
    EXPECT_EQ(page->MarksShapeForm->TheShape, series->Marks());
    // Ticking marks shows them on this series only, so the All box stays unticked while the other
    // series hides its marks. Ticking All shows the other series' marks too.
    page->CBMarksVisible->SetChecked(true);
    EXPECT_TRUE(series->Marks()->Visible());
    EXPECT_FALSE(page->CBAllVisible->Checked()) << "the other series hides its marks";
    EXPECT_FALSE(other->Marks()->Visible()) << "re-ticking All changes nothing";
    page->CBAllVisible->SetChecked(true);
    EXPECT_TRUE(other->Marks()->Visible());
    // The style item is set in code and its click handler called directly. Percent disables the
    // multi-line box, and XY enables it.
    page->RGMarkStyle->SetItemIndex(static_cast<int>(smsPercent));
    page->RGMarkStyleClick(page->RGMarkStyle);
    EXPECT_EQ(series->Marks()->Style(), smsPercent);
    EXPECT_FALSE(page->CBMultiLine->Enabled());
    page->RGMarkStyle->SetItemIndex(static_cast<int>(smsXY));
    page->RGMarkStyleClick(page->RGMarkStyle);
    EXPECT_TRUE(page->CBMultiLine->Enabled());
    Type(page->EMarksEvery, "3");
    EXPECT_EQ(series->Marks()->DrawEvery(), 3);
    // A negative callout length is kept: -12. Head row 2 is a solid arrow head.
    Type(page->SEArrowLength, "-12");
    EXPECT_EQ(series->Marks()->GetCallout()->Length(), -12);
    Choose(page->CBHead, 2);
    EXPECT_EQ(series->Marks()->GetCallout()->ArrowHead(), ahSolid);
}

TEST_F(SeriesPage, SymbolIsMadeOnlyWhenItsTabIsVisited)
{
    auto* series = AddSeries<TLineSeries>("Series1");
    TFormRirSeries* page = Open(series);
    ClickTab(page->PageSeries, page->TabMarks);
    // The series has no marks symbol until the symbol tab is first opened; opening it creates one,
    // shown in a shape editor that has no text tab.
    EXPECT_EQ(series->Marks()->Symbol(), nullptr);
    ClickTab(page->PageControlMarks, page->TabSymbol);
    ASSERT_NE(series->Marks()->Symbol(), nullptr);
    ASSERT_NE(page->SymbolShapeForm, nullptr);
    EXPECT_EQ(page->SymbolShapeForm->TheShape, series->Marks()->Symbol());
    EXPECT_EQ(page->SymbolShapeForm->TabText->PageControl(), nullptr) << "no text tab for the symbol";
    // The symbol's visible box is found by its component name, and flipping it writes to the
    // symbol.
    auto* visible = dynamic_cast<TCheckBox*>(page->SymbolShapeForm->FindComponent("CBSymbolVisible"));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->Caption(), "&Visible");
    visible->SetChecked(!series->Marks()->Symbol()->Visible());
    EXPECT_EQ(series->Marks()->Symbol()->Visible(), visible->Checked());
}

TEST_F(SeriesPage, DataSourceStyleFollowsTheSeries)
{
    auto* manual = AddSeries<TLineSeries>("Series1");
    auto* random = AddSeries<TLineSeries>("Series2");
    random->FillSampleValues(6);
    // This series has sample values and ManualData false, so it shows as random data.
    random->ManualData = false;
    TFormRirSeries* page = Open(manual);
    ClickTab(page->PageSeries, page->TabDataSource);
    // The manual series shows style row 0, with the grid bound to it and the sample panel hidden.
    EXPECT_EQ(page->CBDataSourcestyle->ItemIndex(), 0);
    EXPECT_TRUE(page->ChartGrid1->Visible());
    EXPECT_EQ(page->ChartGrid1->Series(), manual);
    EXPECT_FALSE(page->Panel4->Visible());

    // Switching to the random series keeps the Data Source tab, shows row 1 and the sample panel,
    // and hides the grid.
    Choose(page->CBSeries, 1);
    EXPECT_EQ(Active(page), "Data Source");
    EXPECT_EQ(page->CBDataSourcestyle->ItemIndex(), 1);
    EXPECT_TRUE(page->Panel4->Visible());
    EXPECT_FALSE(page->ChartGrid1->Visible());
    // The field shows the series' default sample count, with Default ticked and disabled.
    EXPECT_EQ(page->ESamples->Text(), IntToStr(random->NumSampleValues()));
    EXPECT_TRUE(page->CBSamplesDefault->Checked());
    EXPECT_FALSE(page->CBSamplesDefault->Enabled());

    // Typing 10 stores a sample count of 10 and unticks Default, which becomes enabled. Apply then
    // refills the series with 10 points.
    Type(page->ESamples, "10");
    EXPECT_EQ(random->SampleCount, 10);
    EXPECT_FALSE(page->CBSamplesDefault->Checked());
    EXPECT_TRUE(page->CBSamplesDefault->Enabled());
    EXPECT_TRUE(page->BApplyRandom->Enabled());
    page->BApplyRandomClick(page->BApplyRandom);
    EXPECT_EQ(random->Count(), 10);
    // Typing the default count back ticks Default and disables it again.
    Type(page->ESamples, IntToStr(random->NumSampleValues()));
    EXPECT_TRUE(page->CBSamplesDefault->Checked()) << "typing the default count ticks Default";
    EXPECT_FALSE(page->CBSamplesDefault->Enabled());
    Type(page->ESamples, "abc");
    EXPECT_EQ(random->SampleCount, 0) << "a count that does not parse stores 0";

    // Button3 empties the series, marks it manual and returns the style to row 0, with the grid
    // now bound to this series.
    page->Button3Click(page->Button3);
    EXPECT_EQ(random->Count(), 0);
    EXPECT_TRUE(random->ManualData);
    EXPECT_EQ(page->CBDataSourcestyle->ItemIndex(), 0);
    EXPECT_EQ(page->ChartGrid1->Series(), random);
}

TEST_F(SeriesPage, FunctionStyleEmbedsTheFunctionPage)
{
    auto* source = AddSeries<TLineSeries>("Series1");
    source->FillSampleValues(5);
    auto* average = AddSeries<TLineSeries>("Series2");
    auto* function = new TAverageRirFunction(owner.get());
    average->SetFunction(function);
    average->SetDataSource(source);
    // A series with an average function and a source series shows style row 2, with an embedded
    // function editor tagged with that series.
    TFormRirSeries* page = Open(average);
    ClickTab(page->PageSeries, page->TabDataSource);
    EXPECT_EQ(page->CBDataSourcestyle->ItemIndex(), 2);
    ASSERT_NE(page->DataSourceForm, nullptr);
    EXPECT_TRUE(page->DataSourceForm->InheritsFrom(TRirFuncEditor::StaticClass()));
    EXPECT_EQ(RirTagObject(page->DataSourceForm), average);
    // Choosing row 0 removes the function and the data source from the series and frees the
    // embedded form.
    Choose(page->CBDataSourcestyle, 0);
    EXPECT_EQ(average->SeriesFunction(), nullptr);
    EXPECT_EQ(average->GetDataSource(), nullptr);
    EXPECT_EQ(page->DataSourceForm, nullptr);
}

TEST_F(SeriesPage, RemovingTheShownSeriesEmptiesThePage)
{
    auto* series = AddSeries<TSeriesTestSeries>("Series1");
    // The series has an editor, so both of its forms are on the page when it is deleted.
    TFormRirSeries* page = Open(series);
    ASSERT_EQ(page->SeriesFormCount, 2);
    // Deleting the shown series clears TheSeries and both forms, hides the tabs and the image,
    // blanks the label and empties the combo.
    delete series;
    EXPECT_EQ(page->TheSeries, nullptr);
    EXPECT_EQ(page->SeriesFormCount, 0);
    EXPECT_FALSE(page->PageSeries->Visible());
    EXPECT_FALSE(page->ImageSeries->Visible());
    EXPECT_EQ(page->LabelSeriesClass->Caption(), "");
    EXPECT_EQ(page->CBSeries->Items()->Count(), 0);
}

TEST_F(SeriesPage, AChartFreedUnderThePageIsDropped)
{
    auto* series = AddSeries<TSeriesTestSeries>("Series1");
    TFormRirSeries* page = Open(series);
    // The Marks tab is active when the chart is deleted; the page clears the chart it listens to
    // and its series, and can then be deleted itself.
    ClickTab(page->PageSeries, page->TabMarks);
    delete chart;
    chart = nullptr;
    EXPECT_EQ(page->ListenedChart, nullptr);
    EXPECT_EQ(page->TheSeries, nullptr);
    delete page;
}
