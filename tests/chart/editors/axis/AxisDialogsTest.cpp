// The axis increment and limit dialogs and their text helpers: what a value reads as, what a typed
// text converts to, and that a bad entry keeps the dialog open with the caller's fields untouched.

#include "AxisFixture.h"

#include "platform/rtl/DateUtils.h"

KELVANOR_CLASS_IMPL(TCountingChart)

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Test fixture over the axis fixture whose helpers show each dialog modally with a one-shot
// script: the handler gets the open form, acts as the user, and its return value becomes
// ShowModal's result.
class AxisDialogs : public AxisTest {
protected:
    // Shows the increment dialog on the fields; Look sees it as it opened and answers for the
    // user (its result closes the dialog).
    static int RunIncrement(TAxisIncrement* d, const std::function<int(TAxisIncrement*)>& look)
    {
        // The script is local, so its expectation holds only while this one ShowModal runs.
        ModalScript script;
        script.Expect(
            "TAxisIncrement", [&](const TModalRequest& r) { return look(FormOf<TAxisIncrement>(r)); });
        return d->ShowModal();
    }
    // Same as RunIncrement, for the limit dialog, matched by its class name.
    static int RunMaxMin(TAxisMaxMin* d, const std::function<int(TAxisMaxMin*)>& look)
    {
        ModalScript script;
        script.Expect("TAxisMaxMin", [&](const TModalRequest& r) { return look(FormOf<TAxisMaxMin>(r)); });
        return d->ShowModal();
    }
    // OK as the user presses it: the result the dialog set (mrNone while it stays open).
    template <class D> static int PressOk(D* d, TButton* ok)
    {
        // Clicking runs the button's own handler, so a refused entry leaves ModalResult at mrNone
        // and the dialog open, as the bad-entry cases below check.
        ok->Click();
        return d->ModalResult();
    }
};

} // namespace

TEST_F(AxisDialogs, IncrementTextsShowNumbersStepsAndSpans)
{
    struct Case {
        double Increment;
        bool DateTime, Exact;
        const char* Format;
        const char* Text;
    };
    // Date-time texts split the span into whole days and a time of day: 2.5 gives "2" and 0.5 day
    // as "12:00:00"; 0.25 has no whole day, so only "06:00:00"; a whole number such as 3.0 shows
    // no time part. Zero and negative spans fall back to one second, even when exact. 4.0 exact
    // has no standard step, so it reads as plain days.
    const Case cases[] = {
        // Date-time spans: whole days, then the rest of the day as a time.
        {1.0, true, false, "", "1"},
        {2.5, true, false, "", "2 12:00:00"},
        {0.25, true, false, "", "06:00:00"},
        {3.0, true, false, "", "3"},
        // Nothing asked for: the one-second step.
        {0.0, true, false, "", "00:00:01"},
        {-2.0, true, true, "", "00:00:01"},
        // Exact date-times name their standard step, and only a standard one.
        {1.0, true, true, "", "One Day"},
        {7.0, true, true, "", "One Week"},
        {1.0 / 24, true, true, "", "One Hour"},
        {4.0, true, true, "", "4"},
        // Numbers in the axis's format (the program's decimal comma).
        {2.5, false, true, "#,##0.###", "2,5"},
        {1234.5, false, false, "0.00", "1234,50"},
        {0.0, false, false, "#,##0.###", "0"},
    };
    // The trace names the increment and flags of the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Increment << " dt " << c.DateTime << " exact " << c.Exact);
        // The owner is given so the step-name lookup can build its helper dialog; the count check
        // after the loop shows that dialog is released.
        EXPECT_EQ(GetIncrementText(owner.get(), c.Increment, c.DateTime, c.Exact, c.Format), c.Text);
    }
    // The dialog made for the step name does not stay with the owner.
    EXPECT_EQ(owner->ComponentCount(), 1);
}

TEST_F(AxisDialogs, DateTimeIncrementEntriesConvert)
{
    struct Case {
        const char* Text;
        double Days;
    };
    // Entries read as an optional day count, then an optional hh:nn or hh:nn:ss time, with a point
    // or a comma as decimal mark, exponents and surrounding spaces allowed: "1,5 12:00" is 1.5
    // days plus 0.5 day, 2.0; "2 06:00:00" is 2.25.
    const Case cases[] = {
        {"2 06:00:00", 2.25},
        {"0.5", 0.5},
        {"06:00", 0.25},
        {"06:00:00", 0.25},
        {"0,5", 0.5},
        {"3", 3.0},
        {"1e-3", 0.001},
        {"  1 12:00  ", 1.5},
        {"1,5 12:00", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // A small tolerance, since fractions of a day such as 0.001 or a time's share of a day are
        // not exact in binary.
        EXPECT_NEAR(RirStrToDateTimeIncrement(c.Text), c.Days, 1e-12);
    }
    // Text that is not a number, an empty entry, a bad part before or after the space, and
    // non-finite values each raise EConvertError rather than returning a value.
    for (const char* bad : {"abc", "", "2 abc", "x 06:00", "NAN", "INF", "-INF 01:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(RirStrToDateTimeIncrement(bad), EConvertError);
    }
}

TEST_F(AxisDialogs, EveryStandardStepIsTakenWithItsLengthAndNamed)
{
    // Used only to read the step list's rows, which the same construction fills in each dialog.
    std::unique_ptr<TAxisIncrement> probe(new TAxisIncrement(nullptr));
    // The list has one row per step before dtNone, so a row index casts straight to its
    // TDateTimeStep.
    ASSERT_EQ(probe->CBSteps->Items()->Count(), static_cast<int>(dtNone));
    for (int row = 0; row < dtNone; ++row) {
        const auto step = static_cast<TDateTimeStep>(row);
        SCOPED_TRACE(probe->CBSteps->Items()->Get(row).c_str());
        // A fresh dialog per row, so one row's choice cannot carry into the next.
        std::unique_ptr<TAxisIncrement> d(new TAxisIncrement(nullptr));
        d->IsDateTime = true;
        d->ExactDateTime = true;
        // Each dialog opens on 3.5 days, so the check on Increment shows the chosen row replaced
        // it.
        d->Increment = 3.5;
        d->IStep = FindDateTimeStep(3.5);
        const int result = RunIncrement(d.get(), [&](TAxisIncrement* f) {
            // Picks the standard choice and runs its click handler, as a user's click would,
            // before choosing the row.
            f->RadioGroup1->SetItemIndex(0);
            f->RadioGroup1Click(f->RadioGroup1);
            Choose(f->CBSteps, row);
            return PressOk(f, f->BOk);
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(d->IStep, step);
        // The stored length comes from DateTimeStep for the chosen step.
        EXPECT_EQ(d->Increment, DateTimeStep[step]);
        EXPECT_TRUE(d->ExactDateTime);
        // The name given back for that length is the row's own caption, so each row's name and
        // length agree with GetIncrementText.
        EXPECT_EQ(GetIncrementText(nullptr, d->Increment, true, true, ""), probe->CBSteps->Items()->Get(row));
    }
}

TEST_F(AxisDialogs, IncrementDialogOpensOnTheAxisState)
{
    struct Case {
        const char* Name;
        bool DateTime, Exact;
        double Increment;
        int Choice, StepRow;
        bool ExactVisible, ExactTicked, CustomEnabled;
        const char* Custom;
    };
    // Choice 0 is the standard-step option and 1 the custom entry; StepRow -1 means no row
    // selected. A number axis hides the step list and the exact box, and its custom edit shows the
    // number with the decimal comma.
    const Case cases[] = {
        {"standard step", true, true, 1.0 / 24, 0, dtOneHour, true, true, false, ""},
        {"exact but no standard step", true, true, 4.0, 1, -1, true, false, true, "4"},
        {"step length, not exact", true, false, 1.0, 1, -1, true, false, true, "1"},
        {"nothing asked for", true, false, 0.0, 1, -1, true, false, true, "00:00:01"},
        {"number axis", false, true, 2.5, 1, -1, false, false, true, "2,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TAxisIncrement> d(new TAxisIncrement(nullptr));
        d->IsDateTime = c.DateTime;
        d->ExactDateTime = c.Exact;
        d->Increment = c.Increment;
        // IStep is derived from the increment, so a standard length such as one hour opens on its
        // row.
        d->IStep = FindDateTimeStep(c.Increment);
        RunIncrement(d.get(), [&](TAxisIncrement* f) {
            EXPECT_EQ(f->RadioGroup1->ItemIndex(), c.Choice);
            EXPECT_EQ(f->RadioGroup1->Visible(), c.DateTime);
            EXPECT_EQ(f->CBSteps->Visible(), c.DateTime);
            EXPECT_EQ(f->CBSteps->ItemIndex(), c.StepRow);
            EXPECT_EQ(f->CBExact->Visible(), c.ExactVisible);
            EXPECT_EQ(f->CBExact->Checked(), c.ExactTicked);
            // The exact box is usable only under the standard choice.
            EXPECT_EQ(f->CBExact->Enabled(), c.Choice == 0);
            EXPECT_EQ(f->ECustom->Enabled(), c.CustomEnabled);
            EXPECT_EQ(f->ECustom->Text(), c.Custom);
            // Only a date-time axis gets the hint for the day-and-time entry form.
            EXPECT_EQ(f->ECustom->Hint(), c.DateTime ? "Enter [Number of Days] [hh:nn:ss]" : "");
            if (!c.DateTime) {
                // On the buttons' line, clear of OK.
                EXPECT_NEAR(f->ECustom->Top() + f->ECustom->Height() / 2.0,
                    f->BOk->Top() + f->BOk->Height() / 2.0, 2);
                EXPECT_LE(f->ECustom->Left() + f->ECustom->Width(), f->BOk->Left());
            }
            // Cancel, so only the opening state is checked; the check after the call shows the
            // dialog already set ExactDateTime from its choice while opening.
            return mrCancel;
        });
        // The custom choice says "not exact" whatever came in.
        EXPECT_EQ(d->ExactDateTime, c.Choice == 0);
    }
}

TEST_F(AxisDialogs, ChoicesAndTheExactBoxSwitchEachOther)
{
    std::unique_ptr<TAxisIncrement> d(new TAxisIncrement(nullptr));
    d->IsDateTime = true;
    d->ExactDateTime = true;
    d->Increment = 2.5;
    // ExactDateTime with no standard step: the dialog opens on the custom choice, as the earlier
    // "exact but no standard step" case shows.
    d->IStep = dtNone;
    RunIncrement(d.get(), [&](TAxisIncrement* f) {
        // Standard by hand on no standard step: the first row.
        f->RadioGroup1->SetItemIndex(0);
        f->RadioGroup1Click(f->RadioGroup1);
        EXPECT_EQ(f->CBSteps->ItemIndex(), 0);
        EXPECT_TRUE(f->CBExact->Checked());
        EXPECT_TRUE(f->CBExact->Enabled());
        EXPECT_FALSE(f->ECustom->Enabled());
        EXPECT_TRUE(f->ExactDateTime);
        // Clearing "Exact" takes the custom choice with the span in the edit.
        Toggle(f->CBExact);
        EXPECT_EQ(f->RadioGroup1->ItemIndex(), 1);
        EXPECT_FALSE(f->ExactDateTime);
        EXPECT_TRUE(f->ECustom->Enabled());
        EXPECT_FALSE(f->CBSteps->Enabled());
        EXPECT_FALSE(f->CBExact->Enabled());
        // The span is written into the edit in the same form GetIncrementText gives, 2.5 days as
        // "2 12:00:00".
        EXPECT_EQ(f->ECustom->Text(), "2 12:00:00");
        return mrCancel;
    });
}

TEST_F(AxisDialogs, CustomEntriesAreTakenAndBadOnesKeepTheDialogOpen)
{
    struct Case {
        bool DateTime;
        const char* Text;
        bool Accepted;
        double Increment;
    };
    // Every dialog starts on 7.0 days, so refused entries must leave exactly 7.0; negative values
    // are refused on both kinds of axis, and "NAN" on a number axis.
    const Case cases[] = {
        {true, "2 06:00:00", true, 2.25},
        {true, "0.5", true, 0.5},
        {true, "06:00", true, 0.25},
        {true, "abc", false, 7.0},
        {true, "-1", false, 7.0},
        {false, "12,5", true, 12.5},
        {false, "0.25", true, 0.25},
        {false, "abc", false, 7.0},
        {false, "NAN", false, 7.0},
        {false, "-3", false, 7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::unique_ptr<TAxisIncrement> d(new TAxisIncrement(nullptr));
        d->IsDateTime = c.DateTime;
        d->ExactDateTime = false;
        d->Increment = 7.0;
        d->IStep = FindDateTimeStep(7.0);
        ModalScript script;
        // The handler types, presses OK and checks the result; a refused entry keeps the dialog
        // open, so the handler must then return mrCancel itself to close it.
        script.Expect("TAxisIncrement", [&](const TModalRequest& r) {
            auto* f = FormOf<TAxisIncrement>(r);
            Type(f->ECustom, c.Text);
            const int result = PressOk(f, f->BOk);
            EXPECT_EQ(result, c.Accepted ? mrOk : mrNone);
            return c.Accepted ? result : mrCancel;
        });
        // A refusal shows a message box whose text begins with this prefix; it is expected, and
        // answered with OK, only when the entry is refused.
        if (!c.Accepted)
            script.Expect("Incorrect value. Reason: ", IDOK);
        // Accepted entries close with mrOk; refused ones end with the handler's mrCancel.
        EXPECT_EQ(d->ShowModal(), c.Accepted ? mrOk : mrCancel);
        EXPECT_DOUBLE_EQ(d->Increment, c.Increment);
    }
}

TEST_F(AxisDialogs, LimitDialogShowsAndTakesDatesTimesAndNumbers)
{
    // A whole-day value, so adding a fraction gives a date with a time of day.
    const double day = EncodeDate(2024, 3, 15);
    struct Case {
        const char* Name;
        bool DateTime;
        double Value;
        bool DateShown, TimeShown;
        const char* Date;
        const char* Time;
        const char* Label1;
        // Typed before OK (nullptr: as shown).
        const char* TypeDate;
        const char* TypeTime;
        double Result;
    };
    // The date edit is EMaximum and the time edit EMinimum. A value under one day hides the date
    // edit and shows only its time, 0.75 as "18:00:00"; typing "06:00" gives 0.25. For "new date"
    // the next day with "18:00" gives day + 1 + 0.75. A number axis shows only EMaximum, labelled
    // "Value:", with the decimal comma.
    const Case cases[] = {
        {"time of a day", true, 0.75, false, true, "", "18:00:00", "&Date:", nullptr, "06:00", 0.25},
        {"date and time", true, day + 0.5, true, true, "15.03.2024", "12:00:00", "&Date:", nullptr, nullptr,
            day + 0.5},
        {"new date", true, day, true, true, "15.03.2024", "00:00:00", "&Date:", "16.03.2024", "18:00",
            day + 1.75},
        {"number", false, 12.5, true, false, "12,5", "", "Value:", "-3,25", nullptr, -3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TAxisMaxMin> d(new TAxisMaxMin(nullptr));
        d->IsDateTime = c.DateTime;
        d->MaxMin = c.Value;
        // BitBtn1 is the OK button; every case is accepted, so the handler's result is the
        // dialog's own mrOk.
        const int result = RunMaxMin(d.get(), [&](TAxisMaxMin* f) {
            EXPECT_EQ(f->EMaximum->Visible(), c.DateShown);
            EXPECT_EQ(f->Label1->Visible(), c.DateShown);
            EXPECT_EQ(f->EMinimum->Visible(), c.TimeShown);
            EXPECT_EQ(f->Label2->Visible(), c.TimeShown);
            if (c.DateShown) {
                EXPECT_EQ(f->EMaximum->Text(), c.Date);
            }
            if (c.TimeShown) {
                EXPECT_EQ(f->EMinimum->Text(), c.Time);
            }
            EXPECT_EQ(f->Label1->Caption(), c.Label1);
            EXPECT_EQ(f->EMaximum->Hint(), c.DateTime ? "Enter Date" : "");
            if (c.TypeDate)
                Type(f->EMaximum, c.TypeDate);
            if (c.TypeTime)
                Type(f->EMinimum, c.TypeTime);
            return PressOk(f, f->BitBtn1);
        });
        EXPECT_EQ(result, mrOk);
        // The tolerance covers the time's share of a day being inexact in binary.
        EXPECT_NEAR(d->MaxMin, c.Result, 1e-9);
    }
}

TEST_F(AxisDialogs, BadLimitsKeepTheDialogOpenAndCancelKeepsTheValue)
{
    struct Case {
        bool DateTime;
        double Value;
        const char* Field;
        const char* Text;
    };
    // Text that does not convert, an infinite number, a time past the clock's range and a date
    // text that does not convert as a date.
    const Case cases[] = {
        {false, 5, "EMaximum", "abc"},
        {false, 5, "EMaximum", "INF"},
        {true, 0.5, "EMinimum", "25:99"},
        {true, 45000.5, "EMaximum", "31.02.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::unique_ptr<TAxisMaxMin> d(new TAxisMaxMin(nullptr));
        d->IsDateTime = c.DateTime;
        d->MaxMin = c.Value;
        ModalScript script;
        script.Expect("TAxisMaxMin", [&](const TModalRequest& r) {
            auto* f = FormOf<TAxisMaxMin>(r);
            // The edit is found by its name, so one case table covers both edits.
            Type(FindChild<TEdit>(f, c.Field), c.Text);
            EXPECT_EQ(PressOk(f, f->BitBtn1), mrNone);
            return mrCancel;
        });
        // One refusal message per case, answered with OK before the handler cancels.
        script.Expect("Incorrect value. Reason: ", IDOK);
        EXPECT_EQ(d->ShowModal(), mrCancel);
        // Compared exactly: Cancel after a refusal must leave the caller's value as it came in.
        EXPECT_EQ(d->MaxMin, c.Value);
    }
}
