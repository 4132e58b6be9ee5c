// The automatic-start window's rows: one per channel, filled by the mode of the channel's window, and
// the programmer row with its start, file and status.

#include "channel/classDateTimePicker.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/ListView.h"
#include "platform/forms/StdCtrls.h"
#include "tests/channel/ScriptedHost.h"

#include <memory>
#include <string>

namespace {

// Each test starts with the clock at 3 July 2006, 14:05, and a new picker built on the hosted
// fixture. The dates the expected rows show come from that clock, not from the 2024 clock the base
// SetUp sets.
class DateTimePickerRowsTest : public HostedChannelFixture {
protected:
    void SetUp() override
    {
        HostedChannelFixture::SetUp();
        SetClock(EncodeDateTime(2006, 7, 3, 14, 5, 0, 0));
        picker.reset(new TfrmDateTimePicker(nullptr));
    }
    void TearDown() override
    {
        // The picker goes first, while the host, the channel windows and the program units that
        // the base TearDown removes still exist.
        picker.reset();
        HostedChannelFixture::TearDown();
    }
    // "caption | cell | cell | cell", and the tick.
    std::string Row(int channel)
    {
        // Rows are zero-based and channel 1 is item 0, so `channel` must be 1..10, within the ten
        // rows the form builds.
        TListItem* item = picker->lstOverview->Items()->Item(channel - 1);
        std::string out = item->Caption().str();
        // Each subitem is joined with " | " after the caption, giving for example "Channel 3 - not
        // used | not available | --- | ---".
        for (int i = 0; i < item->SubItems()->Count(); ++i)
            out += " | " + item->SubItems()->Get(i).str();
        return out;
    }
    // Uses the same channel-to-row indexing as Row.
    bool Ticked(int channel) { return picker->lstOverview->Items()->Item(channel - 1)->Checked(); }

    std::unique_ptr<TfrmDateTimePicker> picker;
};

TEST_F(DateTimePickerRowsTest, TheFormHasOneRowPerChannelUnderFourColumns)
{
    EXPECT_EQ(picker->lstOverview->Items()->Count(), 10);
    EXPECT_EQ(picker->lstOverview->Columns()->Count(), 4);
    EXPECT_TRUE(picker->lstOverview->Checkboxes());
    EXPECT_EQ(picker->lstOverview->ViewStyle(), vsReport);
    EXPECT_TRUE(picker->optContinueRecord->Checked());
    EXPECT_EQ(picker->dtpTime->Kind(), dtkTime);
}

TEST_F(DateTimePickerRowsTest, RowsByMode)
{
    struct Case {
        int channel;
        bool recording;
        const char* file;
        bool running;
        int mode;
        const char* row;
    };
    // The four inputs pick the row's text. Programmer mode (2) without a recording gives "no
    // device available". Recording without a file gives "no start date set", running or not.
    // Recording with a file, not running, gives the start, the file and "standby". Every other
    // mode shows its name and "not available".
    const Case cases[] = {
        {3, false, "", false, ChannelModeNotInUse, "Channel 3 - not used | not available | --- | ---"},
        {1, true, "", false, 0, "Channel 1 - Record data | not available | --- | ---"},
        {2, false, "", false, 1, "Channel 2 - View | not available | --- | ---"},
        {4, false, "", false, 3, "Channel 4 - TP Orbique | not available | --- | ---"},
        {5, false, "heat.tp", false, 2, "Channel 5 - Programmer | no device available | --- | ---"},
        {6, true, "", false, 2, "Channel 6 - Programmer | no start date set | --- | ---"},
        {7, true, "", true, 2, "Channel 7 - Programmer | no start date set | --- | ---"},
        {10, true, "heat.tp", false, 2, "Channel 10 - Programmer | 03.07.2006 00:00:00 | heat.tp | standby"},
    };
    for (const Case& c : cases) {
        // Every case is ticked before it is filled, so the tick checks below show which rows keep
        // the tick.
        picker->ChannelChosen[c.channel] = true;
        picker->FillCalendarStartRow(c.channel, c.recording, false, c.file, c.running, c.mode);
        EXPECT_EQ(Row(c.channel), c.row) << c.channel;
        EXPECT_EQ(picker->ChannelMode[c.channel], c.mode);
        EXPECT_EQ(picker->ChannelProgram[c.channel].str(), c.file);
    }
    // A recording programmer row keeps the tick chosen for it; the others are unticked.
    EXPECT_TRUE(Ticked(10));
    EXPECT_FALSE(Ticked(3));
    EXPECT_FALSE(Ticked(5));
    // A channel outside 1..10 changes nothing.
    picker->FillCalendarStartRow(11, true, false, "x.tp", false, 2);
    // No expectation follows these two calls; the test only requires that they return.
    picker->FillCalendarStartRow(0, true, false, "x.tp", false, 2);
}

TEST_F(DateTimePickerRowsTest, AProgrammerRowShowsItsStartFileAndStatus)
{
    picker->ChannelChosen[1] = true;
    // The time of day is set but not the date. The date part of the row then comes from the clock:
    // 03.07.2006 with 14:30:00.
    picker->StartTime[1] = EncodeTime(14, 30, 0, 0);
    picker->FillCalendarStartRow(1, true, true, "heat.tp", false, 2);
    EXPECT_EQ(Row(1), "Channel 1 - Programmer | 03.07.2006 14:30:00 | heat.tp | standby");
    EXPECT_TRUE(Ticked(1));
    // The start date is compared with the clock exactly, so it must take ClockNow unchanged.
    EXPECT_DOUBLE_EQ(picker->StartDate[1], ClockNow()) << "an unset start date becomes now";
    // The parameters show the channel.
    EXPECT_EQ(picker->SelectedChannel, 1);
    EXPECT_EQ(picker->edTProgram->Text().str(), "heat.tp");
    EXPECT_TRUE(picker->dtpDate->Enabled());
    EXPECT_EQ(FormatDateTime("hh:nn", picker->dtpTime->DateTime()).str(), "14:30");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy", picker->dtpDate->DateTime()).str(), "03.07.2006");
    EXPECT_TRUE(picker->optContinueRecord->Checked());

    // Once the program runs the row says so and loses its tick; a set start date stays.
    AdvanceSeconds(3600);
    // With the suspend flag set, the fill checks the stop-recording option instead of continue.
    picker->SuspendRecording[1] = true;
    picker->FillCalendarStartRow(1, true, true, "heat.tp", true, 2);
    EXPECT_EQ(Row(1), "Channel 1 - Programmer | 03.07.2006 14:30:00 | heat.tp | runs");
    EXPECT_FALSE(Ticked(1));
    EXPECT_FALSE(picker->ChannelChosen[1]);
    EXPECT_TRUE(picker->optStopRecord->Checked());

    // All six parameter controls are checked, so disabling must reach every one of them.
    picker->EnableParameters(false);
    for (TControl* c : std::initializer_list<TControl*> {picker->edTProgram, picker->dtpDate, picker->dtpTime,
             picker->optStopRecord, picker->optContinueRecord, picker->btnDirectory})
        EXPECT_FALSE(c->Enabled()) << c->Name().str();
}

} // namespace
