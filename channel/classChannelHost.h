#pragma once

// What the channel windows, the control panel and the temperature programs ask of the frame that
// holds them: its questions, the channel slots, its active child window and the states of its commands.
// The main window implements it and registers itself in ChannelHost; tests register a scripted host.

#include "comm/classchannel.h"
#include "platform/rtl/AnsiString.h"

class TForm;
class TSaveDialog;
class TmdiSubWindow;

// Channel numbers run from 1 to ChannelCount.
constexpr int ChannelCount = ChannelSlots - 1;

class TChannelHost {
public:
    virtual ~TChannelHost() = default;

    // Modal warning with Yes and No in the current language; true only for Yes.
    virtual bool AskYesNo(const AnsiString& question) = 0;

    // Slots 1..10 taken by a channel window; false outside that range.
    virtual bool IsChannelUsed(int channel) const = 0;
    virtual void SetChannelUsed(int channel, bool used) = 0;

    // The frame's active child window (nullptr without one) and the number of its child windows.
    virtual TForm* ActiveChannelWindow() const = 0;
    virtual int ChannelWindowCount() const = 0;
    // The channel whose window set up the commands last; -1 has the next activation set them again.
    virtual int GetLastActiveChannel() const = 0;
    virtual void SetLastActiveChannel(int channel) = 0;

    // Whether the charts show the white gradient background (the options page switches all of them).
    virtual void SetWhiteBackground(bool white) = 0;
    // The control panel registers itself from its constructor.
    virtual void RegisterPanelForm(TForm* form) = 0;
    // The dialog that the recording's file name is chosen in.
    virtual TSaveDialog* SaveDialog() = 0;
    // The tool bar's height, which places the program tree's pop-up menu; 0 without a tool bar.
    virtual int ToolBarHeight() const = 0;
    // The tag in the first line of every data file.
    virtual const char* DataFileTag() const = 0;
    // Covers the client area while the control panel brings another channel window to the front,
    // and uncovers it again.
    virtual void CoverClientArea(bool cover) = 0;

    // --- States of the frame's commands ---
    // Opening a data file (menu item and tool button).
    virtual void SetOpenCommandEnabled(bool enabled) = 0;
    // Saving the data file (menu item and tool button).
    virtual void SetSaveCommandEnabled(bool enabled) = 0;
    // Print, export and the four chart view commands (menu items and tool buttons).
    virtual void SetViewCommandsEnabled(bool enabled) = 0;
    // The device's on, off and setpoint commands, with the circulation command when asked.
    virtual void SetDeviceCommandsEnabled(bool enabled, bool circulation) = 0;
    // The single-ramp tool button.
    virtual void SetRampCommandEnabled(bool enabled) = 0;
    // The control panel's menu item, and its image (-1 while the panel may be shown).
    virtual void SetControlPanelEnabled(bool enabled) = 0;
    virtual void SetControlPanelImage(int image) = 0;
    // After a channel window closed: File > New and its items on, the programmer's items off and
    // hidden; for the last window also the state without channel windows (opening, printer set-up,
    // language, information and exit on; every command that needs a channel window off, the control
    // panel's item blocked).
    virtual void SetClosedWindowCommands(bool lastWindow) = 0;
};

// The frame of the channel windows; nullptr while there is none.
extern TChannelHost* ChannelHost;

// The channel window of each slot (index 1 to 10; 0 stays empty).
extern TmdiSubWindow* mdiSubWindow[ChannelSlots];

// Per channel (index 1 to 10): a data-file name has been chosen. Set when the recording's name is
// chosen, cleared when a program file of the channel cannot be created.
extern bool FileNameChosen[ChannelSlots];
