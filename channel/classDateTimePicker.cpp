/*
 * Fills and keeps the automatic-start overview: one list row per channel, from 1 to ChannelCount.
 * FillCalendarStartRow stores a channel's state in the per-channel arrays and then picks the row
 * text by mode. Programmer rows go through FillProgrammerRow; every other mode goes through
 * SetOverviewRow, which writes fixed placeholder cells. A programmer row of a recording channel
 * also loads that channel's start parameters into the edit controls and makes it SelectedChannel,
 * so the last such row filled decides what the controls show. CurrentItem is left on the last row
 * written.
 */
#include "channel/classDateTimePicker.h"

#include "channel/classChannelHost.h"
#include "channel/classSubWindow.h"
#include "platform/forms/DateTimePicker.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/ListView.h"
#include "platform/forms/StdCtrls.h"
#include "services/classlanguage.h"

namespace {

// Ids of texts in the language table.
enum : int {
    TextRecordData = 7,
    TextView = 8,
    TextProgrammer = 9,
    TextChannel = 374,
    TextNotAvailable = 385,
    TextNotUsed = 386,
    TextNoDevice = 387,
    TextNoStartDate = 389,
    TextRuns = 390,
};

// The overview window's row caption; it names no text of the table.
const char* const OverviewModeName = "TP Orbique";
// Placeholder for a cell without a value.
const char* const NoEntry = "---";
const char* const Standby = "standby";

AnsiString RowText(int id)
{
    return CLanguage::Instance()->GetText(id);
}

} // namespace

KELVANOR_CLASS_IMPL(TfrmDateTimePicker)

TfrmDateTimePicker::TfrmDateTimePicker(TComponent* Owner)
    : TForm(Owner)
{
    LoadFormResource();
    lstOverview = FindChild<TListView>(this, "lstOverview");
    edTProgram = FindChild<TEdit>(this, "edTProgram");
    dtpDate = FindChild<TDateTimePicker>(this, "dtpDate");
    dtpTime = FindChild<TDateTimePicker>(this, "dtpTime");
    optStopRecord = FindChild<TRadioButton>(this, "optStopRecord");
    optContinueRecord = FindChild<TRadioButton>(this, "optContinueRecord");
    btnDirectory = FindChild<TButton>(this, "btnDirectory");
    btnExit = FindChild<TButton>(this, "btnExit");
    // One row per channel, in channel order.
    while (lstOverview->Items()->Count() < ChannelCount)
        lstOverview->Items()->Add();
}

TListItem* TfrmDateTimePicker::RowOf(int channel)
{
    // Channel 1 is row 0; callers return when no row comes back.
    return lstOverview->Items()->Item(channel - 1);
}

void TfrmDateTimePicker::SetOverviewRow(int channel, const AnsiString& first, const AnsiString& second)
{
    TListItem* item = RowOf(channel);
    if (!item)
        return;
    CurrentItem = item;
    // Example: channel 3 in view mode gets the channel text, then "3 - ", then the view text.
    item->SetCaption(RowText(TextChannel) + AnsiString(channel) + " - " + first);
    item->SetChecked(false);
    TStrings* cells = item->SubItems();
    cells->BeginUpdate();
    // Clearing before adding leaves exactly three cells, whatever the row held before.
    cells->Clear();
    cells->Add(second);
    cells->Add(NoEntry);
    cells->Add(NoEntry);
    cells->EndUpdate();
}

void TfrmDateTimePicker::FillCalendarStartRow(
    int channel, bool recording, bool autoStartArmed, const AnsiString& programFile, bool running, int mode)
{
    if (channel < 1 || channel > ChannelCount)
        return;
    // The state is stored before the row is filled, because FillProgrammerRow reads
    // ChannelRecording for this channel.
    ChannelRecording[channel] = recording;
    ChannelAutoStart[channel] = autoStartArmed;
    ChannelProgram[channel] = programFile;
    ChannelRunning[channel] = running;
    ChannelMode[channel] = mode;
    switch (mode) {
    case cwmRecord: SetOverviewRow(channel, RowText(TextRecordData), RowText(TextNotAvailable)); break;
    case cwmView: SetOverviewRow(channel, RowText(TextView), RowText(TextNotAvailable)); break;
    case cwmProgrammer: FillProgrammerRow(channel, programFile, running); break;
    case cwmOverview: SetOverviewRow(channel, OverviewModeName, RowText(TextNotAvailable)); break;
    // Covers ChannelModeNotInUse and any other unknown mode.
    default: SetOverviewRow(channel, RowText(TextNotUsed), RowText(TextNotAvailable)); break;
    }
}

void TfrmDateTimePicker::FillProgrammerRow(int channel, const AnsiString& programFile, bool running)
{
    if (channel < 1 || channel > ChannelCount)
        return;
    // A programmer window on a channel that is not recording shows "no device" and leaves the
    // parameter controls untouched.
    if (!ChannelRecording[channel]) {
        SetOverviewRow(channel, RowText(TextProgrammer), RowText(TextNoDevice));
        return;
    }
    TListItem* item = RowOf(channel);
    if (!item)
        return;
    CurrentItem = item;
    item->SetChecked(ChannelChosen[channel]);
    item->SetCaption(RowText(TextChannel) + AnsiString(channel) + " - " + RowText(TextProgrammer));

    const bool hasFile = !programFile.IsEmpty();
    AnsiString start;
    if (hasFile) {
        // A StartDate of 0 counts as unset. The first fill with a program file stamps it with
        // Now() and keeps that value, so later fills show the same date. The cell shows the date
        // part of StartDate and the time part of StartTime.
        if (StartDate[channel] == 0)
            StartDate[channel] = Now();
        start = FormatDateTime("dd.mm.yyyy", StartDate[channel]) + " "
            + FormatDateTime("hh:nn:ss", StartTime[channel]);
    } else {
        start = RowText(TextNoStartDate);
    }
    AnsiString status = NoEntry;
    // Without a file the status is "---", with an idle file it is "standby", and a running program
    // shows the runs text. A running program also clears the channel's tick and its choice.
    if (hasFile && !running) {
        status = Standby;
    } else if (hasFile && running) {
        status = RowText(TextRuns);
        item->SetChecked(false);
        ChannelChosen[channel] = false;
    }
    TStrings* cells = item->SubItems();
    cells->BeginUpdate();
    cells->Clear();
    cells->Add(start);
    cells->Add(hasFile ? programFile : AnsiString(NoEntry));
    cells->Add(status);
    cells->EndUpdate();

    // The parameter controls now show this channel's stored file, start date and time, and
    // recording choice.
    EnableParameters(true);
    SelectedChannel = channel;
    edTProgram->SetText(programFile);
    dtpTime->SetTime(StartTime[channel]);
    dtpDate->SetDate(StartDate[channel]);
    if (SuspendRecording[channel])
        optStopRecord->SetChecked(true);
    else
        optContinueRecord->SetChecked(true);
}

void TfrmDateTimePicker::EnableParameters(bool enabled)
{
    // btnExit is not among these controls and keeps its state.
    for (TControl* c : std::initializer_list<TControl*> {
             edTProgram, dtpDate, dtpTime, optStopRecord, optContinueRecord, btnDirectory})
        c->SetEnabled(enabled);
}
