// The axis page on a real chart: its axis list and custom axes, what each tab writes into the axis,
// that filling it writes nothing, the refusals, the two dialogs and the chart going away under it.

#include "AxisFixture.h"

#include "chart/engine/RirConst.h"
#include "platform/rtl/DateUtils.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace {

// Fixture adding readers for list contents and a helper that clicks through every tab and inner
// tab of the page, as the user would.
class AxisPage : public AxisTest {
protected:
    // Copies the list's rows in order, so a whole list can be compared with one vector.
    static std::vector<AnsiString> Rows(TListBox* List)
    {
        std::vector<AnsiString> rows;
        for (int i = 0; i < List->Items()->Count(); ++i)
            rows.push_back(List->Items()->Get(i));
        return rows;
    }
    // True when the combo's item list holds the text exactly; its edit text is not consulted.
    static bool Lists(TComboBox* Combo, const AnsiString& S) { return Combo->Items()->IndexOf(S) >= 0; }

    // Every tab and inner tab, as the user clicks through them.
    static void VisitEveryTab(TFormRirAxis* p)
    {
        // Each outer tab first, then the labels and title tabs again so their inner page controls
        // can be clicked through.
        for (TTabSheet* tab :
            {p->TabTitle, p->TabLabels, p->TabTicks, p->TabMinor, p->TabPosition, p->TabScales})
            ClickTab(p->PageAxis, tab);
        ClickTab(p->PageAxis, p->TabLabels);
        for (TTabSheet* tab : {p->TabLabelsFormat, p->TabLabelsFont, p->TabLabelsStyle})
            ClickTab(p->PageLabels, tab);
        ClickTab(p->PageAxis, p->TabTitle);
        for (TTabSheet* tab : {p->TabTitleFont, p->TabTitleStyle})
            ClickTab(p->PageTitle, tab);
    }
};

// One recorded list-change notice; IndexInChart is taken while the handler runs, so it shows where
// the axis stood in the chart at that moment.
struct ListEvent {
    TChartAxis* Axis;
    TAxisListChange Change;
    int IndexInChart;
};

} // namespace

TEST_F(AxisPage, ListsTheSixAxesThenTheCustomOnesAndReportsAddingAndDeleting)
{
    TFormRirAxis* p = Page();
    const std::vector<AnsiString> standard
        = {"Left Axis", "Right Axis", "Top Axis", "Bottom Axis", "Depth Right", "Depth Top"};
    // The six standard axes come first, in this order, and the first is chosen on opening.
    EXPECT_EQ(Rows(p->LBAxes), standard);
    EXPECT_EQ(p->LBAxes->ItemIndex(), 0);
    // Standard axes cannot be deleted, whichever row is chosen.
    for (int row = 0; row < 6; ++row) {
        Choose(p->LBAxes, row);
        EXPECT_FALSE(p->BDelete->Enabled()) << row;
    }
    std::vector<ListEvent> events;
    p->OnAxisListChange = [&](TFormRirAxis* sender, TChartAxis* axis, TAxisListChange change) {
        EXPECT_EQ(sender, p);
        // The index is looked up inside the handler, so a deletion notice shows whether the axis
        // was still in the chart when it was sent.
        events.push_back({axis, change, chart->Axes()->IndexOf(axis)});
    };

    // Two adds name the custom rows by their order, "Custom 0" and "Custom 1", at rows 6 and 7
    // after the six standard ones; each add chooses the new row, so row 7 and the second custom
    // axis end chosen.
    Click(p->BAdd);
    Click(p->BAdd);
    std::vector<AnsiString> rows = standard;
    rows.push_back("Custom 0");
    rows.push_back("Custom 1");
    EXPECT_EQ(Rows(p->LBAxes), rows);
    ASSERT_EQ(chart->CustomAxes()->Count(), 2);
    EXPECT_EQ(p->LBAxes->ItemIndex(), 7);
    EXPECT_EQ(p->TheAxis, chart->Axes()->Get(7));
    EXPECT_TRUE(p->BDelete->Enabled());
    ASSERT_EQ(events.size(), 2u);
    // Rows 6 and 7 map to chart axes 6 and 7, so each notice names the axis just added.
    EXPECT_EQ(events[0].Axis, chart->Axes()->Get(6));
    EXPECT_EQ(events[1].Axis, chart->Axes()->Get(7));
    EXPECT_EQ(events[1].Change, alcAdded);

    // Deleting "Custom 0": the listeners hear of it while the axis is still in the chart.
    Choose(p->LBAxes, 6);
    TChartAxis* first = p->TheAxis;
    TChartAxis* second = chart->Axes()->Get(7);
    // One notice, alcDeleting, sent with the axis still at index 6; after it the second custom
    // axis moves down to index 6.
    Click(p->BDelete);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].Axis, first);
    EXPECT_EQ(events[2].Change, alcDeleting);
    EXPECT_EQ(events[2].IndexInChart, 6);
    EXPECT_EQ(chart->CustomAxes()->Count(), 1);
    EXPECT_EQ(chart->Axes()->Get(6), second);
    // The row above is chosen; the remaining custom row keeps its text until the list is rebuilt.
    EXPECT_EQ(p->LBAxes->ItemIndex(), 5);
    EXPECT_EQ(p->TheAxis, chart->DepthTopAxis());
    EXPECT_EQ(p->LBAxes->Items()->Get(6), "Custom 1");
    EXPECT_FALSE(p->BDelete->Enabled());
    // Rows map to chart axis indexes, so the stale row 6 now reaches the axis that moved into that
    // slot.
    Choose(p->LBAxes, 6);
    EXPECT_EQ(p->TheAxis, second);
}

TEST_F(AxisPage, FillingThePageOrSwitchingTabsAndAxesWritesNothing)
{
    // Settings the controls cannot show exactly: fractions, values beyond the up-downs' ranges,
    // angles between the steps, the base e, a format left empty.
    TChartAxis* left = chart->LeftAxis();
    // Each value is off the controls' steps or ranges, so a page that wrote back what it shows
    // would change the stored form.
    left->SetPositionPercent(12.6);
    left->SetStartPosition(10.4);
    left->SetEndPosition(90.6);
    left->SetZPosition(33.5);
    left->Grid()->SetZ(12.7);
    left->SetMaximumOffset(20000);
    left->SetTitleSize(1234);
    left->Title()->SetAngle(45);
    left->SetLabelsAngle(45);
    left->SetLabelsSeparation(15);
    left->SetLogarithmicBase(std::numbers::e);
    left->SetAxisValuesFormat("");
    left->SetIncrement(2.5);
    left->SetLabelsAlign(alOpposite);
    // Date-time x values make the bottom axis a date-time axis, here with an empty format and
    // exactness off.
    DateTimeSeries(45000, 0.25);
    chart->BottomAxis()->SetDateTimeFormat("");
    chart->BottomAxis()->SetExactDateTime(false);
    auto* custom = new TChartAxis(chart);
    custom->SetHorizontal(true);
    custom->SetOtherSide(true);
    // The chart's stored form before the page opens; every later comparison is against it.
    const std::string before = Stored();

    TFormRirAxis* p = Page();
    // Every row, the custom axis included, with every tab shown, must leave the stored form as it
    // was.
    for (int row = 0; row < p->LBAxes->Items()->Count(); ++row) {
        SCOPED_TRACE(row);
        Choose(p->LBAxes, row);
        VisitEveryTab(p);
        EXPECT_EQ(Stored(), before);
    }
    // Pointing the page at axes directly and showing it again also must not write.
    p->SetAxis(left);
    p->SetAxis(custom);
    p->FormShow(p);
    EXPECT_EQ(Stored(), before);
}

TEST_F(AxisPage, EachTabsChangeReachesTheAxis)
{
    TFormRirAxis* p = Page();
    TChartAxis* a = chart->LeftAxis();
    // Each case clicks its tab, checks its result does not already hold, makes the change and
    // expects both the result and a changed stored form.
    struct Case {
        const char* Name;
        TTabSheet* Tab;
        std::function<void()> Do;
        std::function<bool()> Done;
    };
    const Case cases[] = {
        {"visible", p->TabScales, [&] { Toggle(p->CBVisible); }, [&] { return !a->Visible(); }},
        {"inverted", p->TabScales, [&] { Toggle(p->CBInverted); }, [&] { return a->Inverted(); }},
        {"automatic", p->TabScales, [&] { Toggle(p->CBAutomatic); },
            [&] { return !a->Automatic() && !a->AutomaticMaximum() && !a->AutomaticMinimum(); }},
        {"auto maximum", p->TabScales, [&] { Toggle(p->CBAutoMax); }, [&] { return a->AutomaticMaximum(); }},
        {"maximum offset", p->TabScales, [&] { Type(p->EMaxOff, "-20"); },
            [&] { return a->MaximumOffset() == -20; }},
        {"minimum offset", p->TabScales, [&] { Type(p->EMinOff, "15"); },
            [&] { return a->MinimumOffset() == 15; }},
        {"title", p->TabTitle, [&] { Type(p->ETitle, "Volts"); },
            [&] { return a->Title()->Caption() == "Volts"; }},
        {"title angle", p->TabTitle, [&] { Type(p->SETitleAngle, "180"); },
            [&] { return a->Title()->Angle() == 180; }},
        {"title size", p->TabTitle, [&] { Type(p->SETitleSize, "20"); },
            [&] { return a->TitleSize() == 20; }},
        {"title visible", p->TabTitle, [&] { Toggle(p->CBTitleVisible); },
            [&] { return !a->Title()->Visible(); }},
        {"labels", p->TabLabels, [&] { Toggle(p->CBLabels); }, [&] { return !a->Labels(); }},
        {"multi-line", p->TabLabels, [&] { Toggle(p->CBMultiline); }, [&] { return a->LabelsMultiLine(); }},
        {"on axis", p->TabLabels, [&] { Toggle(p->CBOnAxis); }, [&] { return !a->LabelsOnAxis(); }},
        {"round first", p->TabLabels, [&] { Toggle(p->CBRoundFirst); },
            [&] { return !a->RoundFirstLabel(); }},
        {"alternate", p->TabLabels, [&] { Toggle(p->CBAlternate); }, [&] { return a->LabelsAlternate(); }},
        {"labels size", p->TabLabels, [&] { Type(p->SELabelsSize, "30"); },
            [&] { return a->LabelsSize() == 30; }},
        {"labels angle", p->TabLabels, [&] { Type(p->SELabelsAngle, "270"); },
            [&] { return a->LabelsAngle() == 270; }},
        {"separation", p->TabLabels, [&] { Type(p->SESepar, "40"); },
            [&] { return a->LabelsSeparation() == 40; }},
        {"label style", p->TabLabels, [&] { Choose(p->CBLabelStyle, talValue); },
            [&] { return a->LabelStyle() == talValue; }},
        {"format", p->TabLabels,
            [&] {
                // Setting the text does not run the handler here, so OnChange is called as typing
                // would.
                p->CBFormat->SetText("#,##0.00");
                p->CBFormat->OnChange(p->CBFormat);
            },
            [&] { return a->AxisValuesFormat() == "#,##0.00"; }},
        {"exponent", p->TabLabels, [&] { Toggle(p->CBExpo); }, [&] { return a->LabelsExponent(); }},
        {"alignment", p->TabLabels, [&] { Toggle(p->CBLabelAlign); },
            [&] { return a->LabelsAlign() == alOpposite; }},
        {"tick length", p->TabTicks, [&] { Type(p->SEAxisTickLength, "7"); },
            [&] { return a->TickLength() == 7; }},
        {"inner ticks", p->TabTicks, [&] { Type(p->SEInnerTicksLength, "3"); },
            [&] { return a->TickInnerLength() == 3; }},
        {"ticks at labels", p->TabTicks, [&] { Toggle(p->CBTickOnLabels); },
            [&] { return !a->TickOnLabelsOnly(); }},
        {"grid centred", p->TabTicks, [&] { Toggle(p->CBGridCentered); }, [&] { return a->GridCentered(); }},
        {"grid z", p->TabTicks, [&] { Type(p->Edit2, "50"); }, [&] { return a->Grid()->ZPosition() == 50; }},
        {"minor length", p->TabMinor, [&] { Type(p->SEAxisMinorTickLen, "6"); },
            [&] { return a->MinorTickLength() == 6; }},
        {"minor count", p->TabMinor, [&] { Type(p->SEMinorCount, "5"); },
            [&] { return a->MinorTickCount() == 5; }},
        {"position", p->TabPosition, [&] { Type(p->EPos, "-15"); },
            [&] { return a->PositionPercent() == -15; }},
        {"start", p->TabPosition, [&] { Type(p->EStart, "10"); }, [&] { return a->StartPosition() == 10; }},
        {"end", p->TabPosition, [&] { Type(p->EEnd, "80"); }, [&] { return a->EndPosition() == 80; }},
        {"z", p->TabPosition, [&] { Type(p->Edit1, "40"); }, [&] { return a->ZPosition() == 40; }},
        {"units", p->TabPosition, [&] { Choose(p->CBPosUnits, muPixels); },
            [&] { return a->PositionUnits() == muPixels; }},
        {"all axes shown", p->TabPosition, [&] { Toggle(p->CBShow); }, [&] { return !chart->AxisVisible(); }},
        {"axes behind", p->TabPosition, [&] { Toggle(p->CBAxisBeh); }, [&] { return !chart->AxisBehind(); }},
    };
    // Cases run in order on the same left axis, so later ones see earlier changes: "automatic"
    // clears all three automatic flags, then "auto maximum" turns only the maximum back on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickTab(p->PageAxis, c.Tab);
        // A result that already held would prove nothing about the control, so the case stops
        // there.
        ASSERT_FALSE(c.Done());
        const std::string before = Stored();
        c.Do();
        EXPECT_TRUE(c.Done());
        EXPECT_NE(Stored(), before);
    }
}

TEST_F(AxisPage, PenButtonsEditThePensOfTheChosenAxis)
{
    TFormRirAxis* p = Page();
    // Left, bottom and depth-right rows; each pen button must hold the chosen axis's own pen
    // objects, compared by address.
    for (int row : {0, 3, 4}) {
        Choose(p->LBAxes, row);
        TChartAxis* a = p->TheAxis;
        SCOPED_TRACE(row);
        EXPECT_EQ(p->BAxisPen->GetPen(), a->Axis());
        EXPECT_EQ(p->BTickPen->GetPen(), a->Ticks());
        EXPECT_EQ(p->BTickInner->GetPen(), a->TicksInner());
        EXPECT_EQ(p->BAxisGrid->GetPen(), a->Grid());
        EXPECT_EQ(p->BTickMinor->GetPen(), a->MinorTicks());
        EXPECT_EQ(p->BMinorGrid->GetPen(), a->MinorGrid());
    }
    // The title and labels font editors follow too.
    ClickTab(p->PageAxis, p->TabTitle);
    // The font editors are bound to the axis when their tab is shown.
    EXPECT_EQ(p->TitleFontEditor->TheFont, p->TheAxis->Title()->Font());
    ClickTab(p->PageAxis, p->TabLabels);
    EXPECT_EQ(p->LabelsFontEditor->TheFont, p->TheAxis->LabelsFont());
}

TEST_F(AxisPage, StartAndEndPositionsThatCrossAreRefused)
{
    TFormRirAxis* p = Page();
    ClickTab(p->PageAxis, p->TabPosition);
    struct Case {
        TEdit* Edit;
        const char* Text;
        double Start, End;
        const char* Shown;
    };
    // Cases run in order on the left axis. A start at or past the end, or an end at or before the
    // start, is refused: both positions stay and the edit shows the kept value again. From 0 and
    // 100, start 100 and end 0 are refused; start 60 is taken; end 60 and 59 are refused; end 61
    // is taken; start 61, equal to the end, is refused and shows "60".
    const Case cases[] = {
        {p->EStart, "100", 0, 100, "0"},
        {p->EEnd, "0", 0, 100, "100"},
        {p->EStart, "60", 60, 100, "60"},
        {p->EEnd, "60", 60, 100, "100"},
        {p->EEnd, "59", 60, 100, "100"},
        {p->EEnd, "61", 60, 61, "61"},
        {p->EStart, "61", 60, 61, "60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Edit == p->EStart ? "start " : "end ") << c.Text);
        Type(c.Edit, c.Text);
        EXPECT_EQ(chart->LeftAxis()->StartPosition(), c.Start);
        EXPECT_EQ(chart->LeftAxis()->EndPosition(), c.End);
        EXPECT_EQ(c.Edit->Text(), c.Shown);
    }
}

TEST_F(AxisPage, LogBaseKeepsTheOldBaseForNoBaseAndTakesE)
{
    TFormRirAxis* p = Page();
    TChartAxis* a = chart->LeftAxis();
    // Turning logarithmic on enables the base edit and the box for base e.
    Toggle(p->CBLogarithmic);
    ASSERT_TRUE(a->Logarithmic());
    EXPECT_TRUE(p->ELogBase->Enabled());
    EXPECT_TRUE(p->LogE->Enabled());
    struct Case {
        const char* Text;
        double Base;
    };
    // A base of 1 or less, a non-number, an empty entry and NAN keep the base in force: 10 at
    // first, then 2 after "2" is taken. The decimal comma is read, so "2,5" gives 2.5. Any typed
    // base leaves the e box unticked.
    const Case cases[] = {
        {"0", 10}, {"1", 10}, {"x", 10}, {"-2", 10}, {"", 10}, {"NAN", 10}, {"2", 2}, {"1", 2}, {"2,5", 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Type(p->ELogBase, c.Text);
        EXPECT_EQ(a->LogarithmicBase(), c.Base);
        EXPECT_FALSE(p->LogE->Checked());
    }
    // Ticking e sets the full constant, disables the box and fills the edit with e's FloatToStr
    // text.
    Toggle(p->LogE);
    EXPECT_NEAR(a->LogarithmicBase(), std::numbers::e, 1e-12);
    EXPECT_TRUE(p->LogE->Checked());
    EXPECT_FALSE(p->LogE->Enabled());
    EXPECT_EQ(p->ELogBase->Text(), FloatToStr(std::numbers::e));
    // Shown again, the 15 digits of the box do not replace the base.
    const std::string stored = Stored();
    // Leaving and showing the scales tab refills the edit from the rounded text, which must not be
    // written back.
    ClickTab(p->PageAxis, p->TabTicks);
    ClickTab(p->PageAxis, p->TabScales);
    EXPECT_TRUE(p->LogE->Checked());
    EXPECT_EQ(Stored(), stored);
    // Another base frees the box again.
    Type(p->ELogBase, "3");
    EXPECT_EQ(a->LogarithmicBase(), 3);
    EXPECT_FALSE(p->LogE->Checked());
    EXPECT_TRUE(p->LogE->Enabled());
}

TEST_F(AxisPage, LogarithmicDateTimeAxisIsRefusedAndTheBoxFollowsTheAxis)
{
    // The date-time series makes the bottom axis date-time; the script answers the refusal
    // message.
    DateTimeSeries(45000, 1);
    TFormRirAxis* p = Page(chart->BottomAxis());
    ModalScript script;
    script.Expect("DateTime Axis cannot be Logarithmic", IDOK);
    // The refusal undoes the tick: the axis stays linear, the box unticks and the base edit stays
    // disabled.
    Toggle(p->CBLogarithmic);
    EXPECT_FALSE(chart->BottomAxis()->Logarithmic());
    EXPECT_FALSE(p->CBLogarithmic->Checked());
    EXPECT_FALSE(p->ELogBase->Enabled());
}

TEST_F(AxisPage, AxesDisableWhatTheyCannotUse)
{
    TFormRirAxis* p = Page();
    // One custom axis, at row 6, vertical at first as the case table shows.
    Click(p->BAdd);
    struct Case {
        int Row;
        bool Logarithmic, Align, CustomOnly;
    };
    // Depth axes at rows 4 and 5 cannot be logarithmic; label alignment is offered only for left,
    // right and a vertical custom axis; other-side and horizontal are offered only for custom
    // axes.
    const Case cases[] = {
        {0, true, true, false},
        {1, true, true, false},
        {2, true, false, false},
        {3, true, false, false},
        {4, false, false, false},
        {5, false, false, false},
        {6, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Row);
        Choose(p->LBAxes, c.Row);
        ClickTab(p->PageAxis, p->TabScales);
        EXPECT_EQ(p->CBLogarithmic->Enabled(), c.Logarithmic);
        EXPECT_EQ(p->CBLabelAlign->Enabled(), c.Align);
        ClickTab(p->PageAxis, p->TabPosition);
        EXPECT_EQ(p->CBOtherSide->Enabled(), c.CustomOnly);
        EXPECT_EQ(p->CBHorizAxis->Enabled(), c.CustomOnly);
    }
    // A custom axis turned horizontal: the editor hears of it, and its labels lose the alignment.
    TChartAxis* heard = nullptr;
    // The handler receives the axis itself as sender.
    p->OnChangeHorizAxis = [&](TObject* sender) { heard = dynamic_cast<TChartAxis*>(sender); };
    Toggle(p->CBHorizAxis);
    EXPECT_EQ(heard, chart->Axes()->Get(6));
    EXPECT_TRUE(heard->Horizontal());
    // Choosing the row again refreshes the page, and a horizontal custom axis loses the alignment
    // box like top and bottom.
    Choose(p->LBAxes, 6);
    EXPECT_FALSE(p->CBLabelAlign->Enabled());
}

TEST_F(AxisPage, DateTimeFormatsFollowTheSpanAndValueFormatsStayInTheStoredNotation)
{
    DateTimeSeries(45000, 0.25);
    struct Case {
        double Span;
        const char* Offered;
        const char* NotOffered;
        AnsiString Shown;
    };
    // Spans of half a day and two days: the offered list holds sub-second time formats only for
    // the short span and date formats only for the long one, and the shown text is the default for
    // the span.
    const Case cases[] = {
        {0.5, "hh:nn:ss.zzz", "yyyy-mm-dd", DateTimeDefaultFormat(0.5)},
        {2.0, "yyyy-mm-dd", "hh:nn:ss.zzz", DateTimeDefaultFormat(2.0)},
    };
    TFormRirAxis* p = Page(chart->BottomAxis());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Span);
        // A fixed range sets the span, and the tab is left after each case so the labels tab
        // refills on the next.
        chart->BottomAxis()->SetMinMax(45000, 45000 + c.Span);
        ClickTab(p->PageAxis, p->TabLabels);
        EXPECT_EQ(p->LabelAxisFormat->Caption(), "DateTime For&mat:");
        EXPECT_TRUE(Lists(p->CBFormat, c.Offered));
        EXPECT_FALSE(Lists(p->CBFormat, c.NotOffered));
        EXPECT_EQ(p->CBFormat->Text(), c.Shown);
        ClickTab(p->PageAxis, p->TabScales);
    }
    // Guards the table: both cases would pass trivially if the two defaults were the same.
    EXPECT_NE(DateTimeDefaultFormat(0.5), DateTimeDefaultFormat(2.0));
    ClickTab(p->PageAxis, p->TabLabels);
    // A typed date-time format is stored as typed.
    p->CBFormat->SetText("dd-mm-yyyy");
    p->CBFormat->OnChange(p->CBFormat);
    EXPECT_EQ(chart->BottomAxis()->DateTimeFormat(), "dd-mm-yyyy");

    // A number axis: its format as stored, a typed one stored as typed.
    Choose(p->LBAxes, 0);
    // Row 0 is the left axis, a number axis, so the label and the format switch to values.
    ClickTab(p->PageAxis, p->TabScales);
    ClickTab(p->PageAxis, p->TabLabels);
    EXPECT_EQ(p->LabelAxisFormat->Caption(), "Values For&mat:");
    EXPECT_EQ(p->CBFormat->Text(), "#,##0.###");
    EXPECT_TRUE(Lists(p->CBFormat, "#,##0.###"));
    p->CBFormat->SetText("#,##0.0");
    p->CBFormat->OnChange(p->CBFormat);
    EXPECT_EQ(chart->LeftAxis()->AxisValuesFormat(), "#,##0.0");
    // After leaving and coming back, the combo still shows the typed format.
    ClickTab(p->PageAxis, p->TabScales);
    ClickTab(p->PageAxis, p->TabLabels);
    EXPECT_EQ(p->CBFormat->Text(), "#,##0.0");
}

TEST_F(AxisPage, FormatDialogWithoutAChoiceWritesNothing)
{
    // An empty value format is one the page cannot show exactly, so writing the shown text back
    // would change it.
    chart->LeftAxis()->SetAxisValuesFormat("");
    TFormRirAxis* p = Page();
    ClickTab(p->PageAxis, p->TabLabels);
    const std::string before = Stored();
    // Both Cancel and OK with no choice made leave the format, and the stored form, untouched.
    for (int answer : {mrCancel, mrOk}) {
        ModalScript script;
        script.Expect("TFormatEditor", answer);
        Click(p->Button1);
        EXPECT_EQ(Stored(), before) << answer;
    }
    ModalScript script;
    // A custom choice of "0.0" under OK writes a format, and the combo shows the same text the
    // axis now holds.
    script.Expect("TFormatEditor", [](const TModalRequest& r) {
        auto* f = FormOf<TFormatEditor>(r);
        f->RBCustom->SetChecked(true);
        f->CBCustom->SetText("0.0");
        return mrOk;
    });
    Click(p->Button1);
    EXPECT_EQ(chart->LeftAxis()->AxisValuesFormat(), p->CBFormat->Text());
    EXPECT_NE(Stored(), before);
}

TEST_F(AxisPage, CancelInTheAxisDialogsChangesNothing)
{
    DateTimeSeries(45000, 1);
    TFormRirAxis* p = Page();
    // The left axis as a number axis and the bottom one as a date-time axis, each with all three
    // dialogs.
    for (int row : {0, 3}) {
        Choose(p->LBAxes, row);
        const std::string before = Stored();
        for (TButton* b : {p->BIncre, p->BAxisMax, p->BAxisMin}) {
            ModalScript script;
            // One handler answers whichever dialog the button opens, typing into it by its actual
            // type before cancelling.
            script.Expect("", [&](const TModalRequest& r) {
                // Whatever the user typed, Cancel leaves.
                if (auto* inc = dynamic_cast<TAxisIncrement*>(r.Form))
                    Type(inc->ECustom, "3");
                if (auto* mm = dynamic_cast<TAxisMaxMin*>(r.Form))
                    Type(mm->EMaximum, "3");
                return mrCancel;
            });
            Click(b);
            EXPECT_EQ(Stored(), before) << row << " " << b->Name().c_str();
        }
    }
}

TEST_F(AxisPage, DialogsOkWriteTheAxisAndTheScalesShowIt)
{
    TFormRirAxis* p = Page();
    TChartAxis* a = chart->LeftAxis();
    {
        ModalScript script;
        // Matched by caption here; the maximum edit opens on the axis's current maximum, shown as
        // "0".
        script.Expect("Maximum Left Axis", [](const TModalRequest& r) {
            auto* f = FormOf<TAxisMaxMin>(r);
            EXPECT_EQ(f->EMaximum->Text(), "0");
            Type(f->EMaximum, "50");
            f->BitBtn1->Click();
            return f->ModalResult();
        });
        Click(p->BAxisMax);
    }
    // OK sets the maximum, turns automatic maximum off, and the scales tab shows both.
    EXPECT_EQ(a->Maximum(), 50);
    EXPECT_FALSE(a->AutomaticMaximum());
    EXPECT_FALSE(p->CBAutoMax->Checked());
    EXPECT_EQ(p->LAxisMax->Caption(), "50");
    {
        ModalScript script;
        script.Expect("Desired Left Axis Increment", [](const TModalRequest& r) {
            auto* f = FormOf<TAxisIncrement>(r);
            // A number increment typed with the decimal comma is taken as 2.5 and shown back the
            // same way.
            Type(f->ECustom, "2,5");
            f->BOk->Click();
            return f->ModalResult();
        });
        Click(p->BIncre);
    }
    EXPECT_EQ(a->Increment(), 2.5);
    // A number axis has no exact steps: the setting stays as it was.
    EXPECT_TRUE(a->ExactDateTime());
    EXPECT_EQ(p->LAxisIncre->Caption(), "2,5");

    // Row 3 is the bottom axis, now a date-time axis; the scales tab is shown again for its
    // captions.
    DateTimeSeries(45000, 1);
    Choose(p->LBAxes, 3);
    ClickTab(p->PageAxis, p->TabScales);
    {
        ModalScript script;
        script.Expect("TAxisIncrement", [](const TModalRequest& r) {
            auto* f = FormOf<TAxisIncrement>(r);
            f->RadioGroup1->SetItemIndex(0);
            f->RadioGroup1Click(f->RadioGroup1);
            // The standard hour step sets both the hour's length and exactness, and the scales
            // caption shows the step's name.
            Choose(f->CBSteps, dtOneHour);
            f->BOk->Click();
            return f->ModalResult();
        });
        Click(p->BIncre);
    }
    EXPECT_EQ(chart->BottomAxis()->Increment(), DateTimeStep[dtOneHour]);
    EXPECT_TRUE(chart->BottomAxis()->ExactDateTime());
    EXPECT_EQ(p->LAxisIncre->Caption(), "One Hour");
}

TEST_F(AxisPage, AChartFreedUnderTheOpenPageIsDropped)
{
    // Both freeing orders run on a fresh page with a custom axis and the title tab shown.
    for (bool pageFirst : {false, true}) {
        SCOPED_TRACE(pageFirst ? "page freed first" : "chart freed first");
        TFormRirAxis* p = Page();
        Click(p->BAdd);
        ClickTab(p->PageAxis, p->TabTitle);
        if (pageFirst) {
            delete p;
            continue;
        }
        // The page must notice the chart going: axis, list, pen button and font editor are all
        // cleared.
        delete chart;
        chart = nullptr;
        EXPECT_EQ(p->TheAxis, nullptr);
        EXPECT_EQ(p->LBAxes->Items()->Count(), 0);
        EXPECT_EQ(p->BAxisPen->GetPen(), nullptr);
        EXPECT_EQ(p->TitleFontEditor->TheFont, nullptr);
        // Nothing the user can still click reaches the freed chart.
        Click(p->BAdd);
        Click(p->BDelete);
        Click(p->BAxisPen);
        Toggle(p->CBShow);
        Type(p->ETitle, "x");
        ClickTab(p->PageAxis, p->TabScales);
        p->FormShow(p);
        // Grab paints the page, so drawing it without a chart is covered too.
        Grab(p, "axis_page_without_chart");
        delete p;
        // A new chart for the next pass and for the fixture's teardown.
        chart = new TCountingChart(owner.get());
    }
}

TEST_F(AxisPage, Screenshots)
{
    DateTimeSeries(45000, 0.25);
    TFormRirAxis* p = Page();
    Click(p->BAdd);
    // The custom axis is added, then row 0 chosen, so the settings below are made on the left
    // axis.
    Choose(p->LBAxes, 0);
    TChartAxis* axis = p->TheAxis;
    ASSERT_NE(axis, nullptr);
    axis->Title()->SetCaption("Temperature");
    axis->LabelsFont()->SetColor(clRed);
    axis->SetAxisValuesFormat("#,##0.00");
    // Choosing the row again refills the page from the new title, colour and format.
    Choose(p->LBAxes, 0);
    ASSERT_EQ(p->TheAxis, axis);

    TForm* top = host.get();
    // What each tab must show: its controls inside the picture, and the edits that hold a text
    // showing one.
    struct Tab {
        TTabSheet* Sheet;
        std::vector<TControl*> Shown;
        std::vector<TControl*> Texts;
    };
    // Shown lists controls that must appear in the tab's picture; Texts lists edits that must draw
    // text.
    const Tab tabs[] = {
        {p->TabScales, {p->CBAutomatic, p->GBMinimum, p->GBMaximum, p->BAxisMin, p->BAxisMax, p->BIncre},
            {p->EMinOff, p->EMaxOff}},
        {p->TabTitle, {p->PageTitle, p->ETitle, p->SETitleAngle, p->CBTitleVisible},
            {p->ETitle, p->SETitleAngle}},
        {p->TabLabels, {p->PageLabels, p->CBLabels, p->SELabelsSize, p->CBLabelStyle},
            {p->SELabelsAngle, p->CBLabelStyle}},
        {p->TabTicks, {p->BAxisPen, p->BTickPen, p->BTickInner, p->BAxisGrid, p->SEAxisTickLength},
            {p->SEAxisTickLength, p->SEInnerTicksLength}},
        {p->TabMinor, {p->BTickMinor, p->BMinorGrid, p->SEMinorCount},
            {p->SEAxisMinorTickLen, p->SEMinorCount}},
        {p->TabPosition, {p->EPos, p->EStart, p->EEnd, p->CBPosUnits}, {p->EPos, p->EStart, p->EEnd}},
    };
    for (const Tab& tab : tabs) {
        ClickTab(p->PageAxis, tab.Sheet);
        const std::string name = std::string("axis_page_") + tab.Sheet->Caption().c_str();
        const QImage image = Grab(top, name);
        // The chosen tab alone is shown, and the list of axes beside it.
        for (int i = 0; i < p->PageAxis->PageCount(); ++i)
            EXPECT_EQ(ShownIn(image, top, p->PageAxis->Pages(i)), p->PageAxis->Pages(i) == tab.Sheet)
                << name << ": " << p->PageAxis->Pages(i)->Caption().c_str();
        EXPECT_TRUE(ShownIn(image, top, p->LBAxes)) << name;
        for (TControl* control : tab.Shown)
            EXPECT_TRUE(ShownIn(image, top, control)) << name << ": " << control->Name().c_str();
        // More than ten inked pixels counts as showing text.
        for (TControl* edit : tab.Texts)
            EXPECT_GT(Ink(image, top, edit), 10) << name << ": " << edit->Name().c_str() << " shows no text";
    }
    EXPECT_EQ(p->ETitle->Text(), "Temperature");

    // The labels' format and font tabs show the axis' format and its labels' colour.
    ClickTab(p->PageAxis, p->TabLabels);
    ClickTab(p->PageLabels, p->TabLabelsFormat);
    const QImage format = Grab(top, "axis_page_labels_format");
    EXPECT_TRUE(ShownIn(format, top, p->CBFormat));
    EXPECT_EQ(p->CBFormat->Text(), "#,##0.00");
    EXPECT_GT(Ink(format, top, p->CBFormat), 10);
    ClickTab(p->PageLabels, p->TabLabelsFont);
    const QImage font = Grab(top, "axis_page_labels_text");
    ASSERT_NE(p->LabelsFontEditor, nullptr);
    // On the font tab the format combo must not appear, and the sample shape's centre has the
    // labels' red.
    EXPECT_FALSE(ShownIn(font, top, p->CBFormat));
    TShape* sample = p->LabelsFontEditor->SHText;
    EXPECT_EQ(ColorAt(font, top, sample, sample->Width() / 2, sample->Height() / 2), ToQColor(clRed));

    // The increment dialog: a standard date-time step shows its name in the list and leaves the
    // custom edit empty; a number shows in the edit.
    std::unique_ptr<TAxisIncrement> inc(new TAxisIncrement(nullptr));
    inc->IsDateTime = true;
    inc->ExactDateTime = true;
    inc->Increment = DateTimeStep[dtOneHour];
    inc->IStep = dtOneHour;
    // Shown without ShowModal, with the show handler run by hand so the controls fill as on
    // opening.
    inc->Show();
    inc->FormShow(inc.get());
    const QImage standard = Grab(inc.get(), "axis_increment_standard");
    EXPECT_EQ(inc->CBSteps->ItemIndex(), static_cast<int>(dtOneHour));
    EXPECT_TRUE(ShownIn(standard, inc.get(), inc->CBSteps));
    EXPECT_TRUE(ShownIn(standard, inc.get(), inc->CBExact));
    EXPECT_GT(Ink(standard, inc.get(), inc->CBSteps), 10);
    // Zero ink: with a standard step chosen, the custom edit is empty.
    EXPECT_EQ(Ink(standard, inc.get(), inc->ECustom), 0);
    std::unique_ptr<TAxisIncrement> num(new TAxisIncrement(nullptr));
    // Defaults otherwise: not date-time, so the exact box is hidden and the number shows with the
    // decimal comma.
    num->Increment = 2.5;
    num->Show();
    num->FormShow(num.get());
    const QImage number = Grab(num.get(), "axis_increment_number");
    EXPECT_EQ(num->ECustom->Text(), "2,5");
    EXPECT_FALSE(ShownIn(number, num.get(), num->CBExact));
    EXPECT_GT(Ink(number, num.get(), num->ECustom), 10);

    // The limit dialog of a date-time axis: the date and the time in their edits.
    std::unique_ptr<TAxisMaxMin> mm(new TAxisMaxMin(nullptr));
    mm->IsDateTime = true;
    mm->MaxMin = 45000.75;
    mm->Show();
    mm->FormShow(mm.get());
    const QImage limits = Grab(mm.get(), "axis_maxmin_datetime");
    // The date-time value splits into its date in EMaximum and its time in EMinimum.
    EXPECT_EQ(mm->EMaximum->Text(), DateToStr(45000.75));
    EXPECT_EQ(mm->EMinimum->Text(), TimeToStr(45000.75));
    for (TControl* edit : {static_cast<TControl*>(mm->EMaximum), static_cast<TControl*>(mm->EMinimum)}) {
        EXPECT_TRUE(ShownIn(limits, mm.get(), edit)) << edit->Name().c_str();
        EXPECT_GT(Ink(limits, mm.get(), edit), 10) << edit->Name().c_str();
    }
}

TEST_F(AxisPage, TreeModePointsThePageAtAnAxisAndLendsItsPageControl)
{
    // As the editor's tree mode drives it: made by the form loader's constructor, pointed at an axis
    // by its field, its page control moved into the editor's panel.
    auto* p = CreateForm<TFormRirAxis>(host.get());
    // Built with no axis given, then embedded in the host like the other pages.
    AddFormTo(p, host.get());
    auto* panel = new TPanel(host.get());
    panel->SetParent(host.get());
    p->TheAxis = chart->BottomAxis();
    // The list is filled and row 3, the bottom axis, chosen by hand, then PageAxisChange loads the
    // page before its page control moves into the panel.
    RirAddAxes(chart, p->LBAxes->Items(), true);
    p->LBAxes->SetItemIndex(3);
    p->PageAxisChange(p);
    p->PageAxis->SetParent(panel);
    ClickTab(p->PageAxis, p->TabScales);
    // Edits still write to the axis after the page control moved.
    Type(p->EMaxOff, "12");
    EXPECT_EQ(chart->BottomAxis()->MaximumOffset(), 12);
    Click(p->BAdd);
    EXPECT_EQ(chart->CustomAxes()->Count(), 1);
    EXPECT_EQ(p->TheAxis, chart->Axes()->Get(6));
    // The page takes its page control back when it goes.
    delete p;
    // Deleting the page leaves the panel with no controls.
    EXPECT_EQ(panel->ControlCount(), 0);
}
