#pragma once

// The automatic-start window: one row per channel with its calendar start and its temperature
// program, and the start parameters of the selected channel. The main window fills the rows; the
// window itself is not offered in this edition.

#include "comm/classchannel.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/DateUtils.h"

class TButton;
class TDateTimePicker;
class TEdit;
class TListItem;
class TListView;
class TRadioButton;

// The modes of a channel's row: those of its window, and one for a channel without a window.
constexpr int ChannelModeNotInUse = 4;

class TfrmDateTimePicker : public TForm {
    KELVANOR_CLASS(TfrmDateTimePicker, TForm)
public:
    explicit TfrmDateTimePicker(TComponent* Owner);

    TListView* lstOverview = nullptr;
    TEdit* edTProgram = nullptr;
    TDateTimePicker* dtpDate = nullptr;
    TDateTimePicker* dtpTime = nullptr;
    TRadioButton* optStopRecord = nullptr;
    TRadioButton* optContinueRecord = nullptr;
    TButton* btnDirectory = nullptr;
    TButton* btnExit = nullptr;

    // Per channel 1..10 (element 0 unused).
    bool ChannelRecording[ChannelSlots] = {};
    bool ChannelAutoStart[ChannelSlots] = {};
    AnsiString ChannelProgram[ChannelSlots];
    bool ChannelRunning[ChannelSlots] = {};
    int ChannelMode[ChannelSlots] = {};
    bool ChannelChosen[ChannelSlots] = {};
    TDateTime StartDate[ChannelSlots] = {};
    TDateTime StartTime[ChannelSlots] = {};
    bool SuspendRecording[ChannelSlots] = {};
    int SelectedChannel = 0;
    // The row being filled.
    TListItem* CurrentItem = nullptr;

    // Keeps the channel's state and fills its row by its window's mode (ChannelModeNotInUse without a
    // window). A channel outside 1..10 is ignored.
    void FillCalendarStartRow(int channel, bool recording, bool autoStartArmed, const AnsiString& programFile,
        bool running, int mode);
    // Caption "Channel <n> - <first>", unticked, cells <second>, "---", "---".
    void SetOverviewRow(int channel, const AnsiString& first, const AnsiString& second);
    // The row of a programmer window.
    void FillProgrammerRow(int channel, const AnsiString& programFile, bool running);
    // The six controls of the selected channel's start.
    void EnableParameters(bool enabled);

private:
    TListItem* RowOf(int channel);
};
