// The control panel: its channel tiles, bringing a channel to the front, the channel label, and the
// device commands that the panel builds but this edition never enables.

#include "tests/channel/ChannelFixture.h"

#include "platform/forms/Buttons.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QWindow>

namespace {

// How the modal script names a message box it was shown.
AnsiString Box(const char* caption, const AnsiString& text)
{
    // For example, Box("Attention", "x") gives `MessageBox MessageBox: "Attention": "x"`, which is
    // compared with an entry of the script's Shown().
    return AnsiString("MessageBox MessageBox: \"") + caption + "\": \"" + text + "\"";
}

// A link whose acceptance of a command the test decides, and that counts the one-off marks.
class TCommandLink : public TFakeLink {
public:
    using TFakeLink::TFakeLink;
    // Counts every command and forwards it to the fake link, so linkLog still records the frames.
    // It returns Accept whether or not the frames were stored.
    bool SetCommandFrames(const AnsiString& frameG, int lengthG, const AnsiString& frameC, int lengthC,
        int channel, int answerLengthG) override
    {
        ++Commands;
        TFakeLink::SetCommandFrames(frameG, lengthG, frameC, lengthC, channel, answerLengthG);
        return Accept;
    }
    // Only counts the mark; the fake link's own handling is not run.
    void MarkCommandPending(int) override { ++PendingMarks; }

    // When false, the panel sees the command refused; this drives the transmission-error cases.
    bool Accept = true;
    int Commands = 0;
    int PendingMarks = 0;
};

// Uses the global frmPanelLight that the channel fixture creates, the same form the windows
// register with.
class ControlPanel : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        panel = frmPanelLight;
    }

    // A recording window of channel 1 whose link takes commands.
    TCommandLink* RecordingWithCommandLink(int slaveAddress = 1)
    {
        window = RecordingWindow();
        auto* commands = new TCommandLink(linkLog, slaveAddress);
        // The old link is deleted and the new one set in both tables. The window and the panel,
        // which look the link up by channel, then see the same object.
        delete window->Links[1];
        window->Links[1] = commands;
        ChannelLinks[1] = commands;
        window->Activate();
        // Frames left from the window's setup are cleared, so later checks see only the frames the
        // test's own commands send.
        linkLog.FrameG = linkLog.FrameC = AnsiString();
        return commands;
    }

    // A second window in slot 2, as the main window would register it.
    TmdiSubWindow* SecondWindow()
    {
        auto* second = CreateForm<TmdiSubWindow>(Application);
        // The window is registered as the main window does it: slot table, tag, main window's used
        // flag and ChannelInUse. It is not shown; callers show it when they need it.
        mdiSubWindow[2] = second;
        second->SetTag(2);
        second->SetCaption("Data record / Channel 2");
        second->SetPanelForm(panel);
        main->SetChannelUsed(2, true);
        ChannelInUse[2] = true;
        return second;
    }

    TfrmPanelLight* panel = nullptr;
    TmdiSubWindow* window = nullptr;
};

TEST_F(ControlPanel, FormBuildsOneTileAndDisabledDeviceCommands)
{
    // Only tile 1 is visible and enabled. Every other tile up to PanelTileCount is hidden,
    // disabled and silver.
    EXPECT_TRUE(panel->pnlChannelTiles[1]->Visible());
    EXPECT_TRUE(panel->pnlChannelTiles[1]->Enabled());
    for (int tile = 2; tile <= PanelTileCount; ++tile) {
        EXPECT_FALSE(panel->pnlChannelTiles[tile]->Visible()) << tile;
        EXPECT_FALSE(panel->pnlChannelTiles[tile]->Enabled()) << tile;
        EXPECT_EQ(panel->pnlChannelTiles[tile]->Color(), clSilver) << tile;
    }
    for (TControl* control : std::initializer_list<TControl*> {panel->cmdQuorvatStart, panel->cmdQuorvatStop,
             panel->cmdDataToQuorvat, panel->cmbTempMethod, panel->edSetPoint})
        EXPECT_FALSE(control->Enabled()) << control->Name().c_str();
    // The default setpoint uses a decimal comma.
    EXPECT_EQ(panel->edSetPoint->Text(), "+20,00");
    EXPECT_EQ(panel->edChannelLabel->MaxLength(), 30);
    EXPECT_EQ(panel->cmbTempMethod->ItemIndex(), 0);
    EXPECT_EQ(panel->FormStyle(), fsStayOnTop);

    // Once a window has relabelled the panel, the commands say why they do nothing.
    NewRecordWindow();
    for (TControl* control : std::initializer_list<TControl*> {
             panel->cmdQuorvatStart, panel->cmdQuorvatStop, panel->cmdDataToQuorvat})
        EXPECT_EQ(control->Hint(), "Functionality not given in that product!") << control->Name().c_str();
}

TEST_F(ControlPanel, TileStatesFollowWindowLabelAndClose)
{
    TPanel* tile = panel->pnlChannelTiles[1];
    // The tile's tag follows its state: 0 with no window, 1 with the mode's caption, 2 with a
    // label the user gave.
    EXPECT_EQ(tile->Tag(), 0);
    window = NewRecordWindow();
    EXPECT_EQ(tile->Tag(), 1);
    EXPECT_EQ(tile->Caption(), "Record data");

    panel->edChannelLabel->SetText("Bath A");
    {
        ModalScript script;
        script.Expect("Do you want to change the label of the current channel?", mrYes);
        panel->cmdChangeChannelLabelClick(panel->cmdChangeChannelLabel);
    }
    EXPECT_EQ(tile->Tag(), 2);
    EXPECT_EQ(tile->Caption(), "Bath A");
    EXPECT_EQ(panel->edChannelLabel->Text(), "");

    // A label survives switches in both directions.
    main->mnuGermanClick(main->mnuGerman);
    EXPECT_EQ(tile->Caption(), "Bath A");
    main->mnuEnglishClick(main->mnuEnglish);
    EXPECT_EQ(tile->Caption(), "Bath A");

    ModalScript script;
    script.Expect("Really close data channel 1?", mrYes);
    // The close asks a question first. Answered yes, the tile goes back to tag 0 and its default
    // caption.
    TCloseAction action = caFree;
    window->FormClose(window, action);
    EXPECT_EQ(tile->Tag(), 0);
    EXPECT_EQ(tile->Caption(), "Channel 1");
}

TEST_F(ControlPanel, ChannelLabelIsRefusedEmptyAndKeptOnNo)
{
    struct Case {
        const char* text;
        int answer; // to the question; 0: no question comes
        const char* message; // instead of the question
        const char* tile;
        int tag;
        const char* editAfter;
    };
    // An empty label gets an Attention box instead of the question and leaves the tile alone.
    // Declining keeps the typed text in the edit. Accepting takes the label and clears the edit.
    const Case cases[] = {
        {"", 0, "You didn't enter a channel label!", "Record data", 1, ""},
        {"Bath B", mrNo, nullptr, "Record data", 1, "Bath B"},
        {"Bath C", mrYes, nullptr, "Bath C", 2, ""},
    };
    window = NewRecordWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TPanel* tile = panel->pnlChannelTiles[1];
        // The tile is reset before each case, so each case starts from the caption and tag of a
        // plain record window, whatever the case before it did.
        tile->SetCaption("Record data");
        tile->SetTag(1);
        panel->edChannelLabel->SetText(c.text);
        ModalScript script;
        if (c.message)
            script.Expect(c.message, IDOK);
        else
            script.Expect("Do you want to change the label of the current channel?", c.answer);
        panel->cmdChangeChannelLabelClick(panel->cmdChangeChannelLabel);
        // Nothing may be left unshown, so the box a case expects must actually appear.
        EXPECT_EQ(script.Pending(), 0);
        if (c.message) {
            EXPECT_EQ(script.Shown().at(0), Box("Attention", c.message));
        }
        EXPECT_EQ(tile->Caption(), c.tile);
        EXPECT_EQ(tile->Tag(), c.tag);
        EXPECT_EQ(panel->edChannelLabel->Text(), c.editAfter);
    }
}

TEST_F(ControlPanel, TileBringsItsChannelToTheFront)
{
    window = NewRecordWindow();
    TmdiSubWindow* second = SecondWindow();
    // The second window is shown and then the first activated. The tile click must then bring an
    // inactive window forward.
    second->Show();
    window->Activate();
    Application->ProcessMessages();
    ASSERT_EQ(main->ActiveMDIChild(), window);

    // The read-out labels are given colours different from txtSeries, so the check below can see
    // them copied from it.
    second->txtSeries->SetColor(clWhite);
    for (TLabel* label : {second->txtSelection, second->lblXCoord, second->lblY1Coord, second->lblY2Coord})
        label->SetColor(clYellow);
    // The panel is hidden first, so its being visible afterwards shows that the tile click shows
    // it.
    panel->Hide();
    // Tile 2's handler is called directly with a left click at 5,5.
    panel->pnlChannel2MouseDown(panel->pnlChannelTiles[2], mbLeft, TShiftState(), 5, 5);

    EXPECT_EQ(main->ActiveMDIChild(), second);
    EXPECT_TRUE(second->Visible());
    EXPECT_TRUE(panel->Visible());
    EXPECT_FALSE(main->pnlBigPanel->Visible());
    EXPECT_EQ(main->pnlBigPanel->Color(), static_cast<TColor>(0x808080));
    // All five read-out labels come back in the colour txtSeries had.
    for (TLabel* label :
        {second->txtSeries, second->txtSelection, second->lblXCoord, second->lblY1Coord, second->lblY2Coord})
        EXPECT_EQ(label->Color(), clWhite) << label->Name().c_str();
}

TEST_F(ControlPanel, TileOfAnActiveOrFreeChannelDoesNothing)
{
    struct Case {
        const char* what;
        int tile;
    };
    const Case cases[] = {
        {"the active channel", 1},
        {"a free slot", 3},
    };
    window = NewRecordWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->Activate();
        // These marker colours would be overwritten if the selection went ahead. They stay, so
        // neither the active channel nor a free slot changes anything.
        window->txtSeries->SetColor(clAqua);
        main->pnlBigPanel->SetColor(clFuchsia);
        panel->SelectChannel(c.tile);
        EXPECT_EQ(main->ActiveMDIChild(), window);
        EXPECT_EQ(main->pnlBigPanel->Color(), clFuchsia);
        EXPECT_EQ(window->txtSeries->Color(), clAqua);
    }
}

TEST_F(ControlPanel, DeviceCommandsWarnWithoutARecordingChannel)
{
    struct Case {
        const char* what;
        bool window;
        bool recording;
        bool view;
    };
    // A view window counts as no recording channel even while its Recording flag is set.
    const Case cases[] = {
        {"no window", false, false, false},
        {"record window not recording", true, false, false},
        {"view window", true, true, true},
    };
    struct Command {
        const char* name;
        void (TfrmPanelLight::*handler)(TObject*);
    };
    const Command handlers[] = {{"start", &TfrmPanelLight::cmdQuorvatStartClick},
        {"stop", &TfrmPanelLight::cmdQuorvatStopClick}, {"setpoint", &TfrmPanelLight::cmdDataToQuorvatClick}};
    // The command link is made once, at the first case with a window, and reused. Cases after it
    // only change the window's flags.
    TCommandLink* commands = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.window && !commands)
            commands = RecordingWithCommandLink();
        if (window) {
            window->Recording = c.recording;
            window->ViewWindow = c.view;
        }
        for (const Command& command : handlers) {
            SCOPED_TRACE(command.name);
            ModalScript script;
            script.Expect("No active connection available!", IDOK);
            TfrmPanelLight* const form = frmPanelLight;
            (form->*command.handler)(form->cmdQuorvatStart);
            ASSERT_EQ(script.Shown().size(), 1u);
            EXPECT_EQ(script.Shown()[0], Box("Warning", "No active connection available!"));
        }
    }
    // At the end no command has reached the link in any case. The later cases make `commands`
    // non-null by then.
    EXPECT_EQ(commands->Commands, 0);
}

TEST_F(ControlPanel, DeviceCommandsRunForTheirSendersAfterConfirmation)
{
    struct Case {
        const char* what;
        void (TfrmPanelLight::*handler)(TObject*);
        const char* senderClass;
        int method; // cmbTempMethod item
        const char* question; // nullptr: the sender is not one of the command's
        int answer;
        const char* frame; // nullptr: nothing sent
    };
    const char* start = "Do you want to activate temperature control and if necessary change control method?";
    const char* stop = "Do you really want to deactivate temperature control?";
    const char* setpoint = "Do you really want to set the current setpoint?";
    // Each handler acts only for certain sender classes. Start works from a speed button, combo
    // box or menu item but not an edit. Stop works from a speed button or menu item but not a
    // combo box. Setpoint works from an edit or speed button but not a plain button. Method item 0
    // puts 'I' in the start frame and item 1 'E'.
    const Case cases[] = {
        {"start intern", &TfrmPanelLight::cmdQuorvatStartClick, "TSpeedButton", 0, start, mrYes,
            "[M01G0DI*****DF\r"},
        {"start extern", &TfrmPanelLight::cmdQuorvatStartClick, "TComboBox", 1, start, mrYes,
            "[M01G0DE*****DB\r"},
        {"start from the menu", &TfrmPanelLight::cmdQuorvatStartClick, "TMenuItem", 0, start, mrYes,
            "[M01G0DI*****DF\r"},
        {"start declined", &TfrmPanelLight::cmdQuorvatStartClick, "TSpeedButton", 0, start, mrNo, nullptr},
        {"start from an edit", &TfrmPanelLight::cmdQuorvatStartClick, "TEdit", 0, nullptr, 0, nullptr},
        {"stop", &TfrmPanelLight::cmdQuorvatStopClick, "TSpeedButton", 0, stop, mrYes, "[M01G0DO*****E5\r"},
        {"stop from the menu", &TfrmPanelLight::cmdQuorvatStopClick, "TMenuItem", 0, stop, mrYes,
            "[M01G0DO*****E5\r"},
        {"stop from a combo box", &TfrmPanelLight::cmdQuorvatStopClick, "TComboBox", 0, nullptr, 0, nullptr},
        {"setpoint", &TfrmPanelLight::cmdDataToQuorvatClick, "TEdit", 0, setpoint, mrYes,
            "[M01G0D**07D0F3\r"},
        {"setpoint from a button", &TfrmPanelLight::cmdDataToQuorvatClick, "TButton", 0, nullptr, 0, nullptr},
        {"setpoint declined", &TfrmPanelLight::cmdDataToQuorvatClick, "TSpeedButton", 0, setpoint, mrNo,
            nullptr},
    };
    TCommandLink* commands = RecordingWithCommandLink();
    TEdit edit(nullptr);
    TComboBox combo(nullptr);
    TButton button(nullptr);
    TMenuItem item(nullptr);
    TObject* senders[] = {panel->cmdQuorvatStart, &edit, &combo, &button, &item};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TObject* sender = nullptr;
        // The sender is picked by class name from the panel's start button and four stand-alone
        // controls.
        for (TObject* s : senders)
            if (s->ClassName() == c.senderClass)
                sender = s;
        ASSERT_NE(sender, nullptr);
        // Counters and logged frames are reset per case, so each case's frame and counts are its
        // own.
        commands->Commands = commands->PendingMarks = 0;
        linkLog.FrameG = linkLog.FrameC = AnsiString();
        panel->cmbTempMethod->SetItemIndex(c.method);
        ModalScript script;
        if (c.question)
            script.Expect(c.question, c.answer);
        (panel->*c.handler)(sender);
        EXPECT_EQ(script.Shown().size(), c.question ? 1u : 0u);
        if (!c.frame) {
            EXPECT_EQ(commands->Commands, 0);
            continue;
        }
        // A sent command writes its G frame with 24 answer bytes, then always the same C frame,
        // and marks the command pending once.
        EXPECT_EQ(linkLog.FrameG, c.frame);
        EXPECT_EQ(linkLog.LengthG, linkLog.FrameG.Length());
        EXPECT_EQ(linkLog.AnswerLengthG, 24);
        EXPECT_EQ(linkLog.FrameC, "[M01C14*************D3\r");
        EXPECT_EQ(linkLog.LengthC, linkLog.FrameC.Length());
        EXPECT_EQ(commands->PendingMarks, 1);
    }
}

TEST_F(ControlPanel, SetpointIsSentOnlyWhereTheDeviceReadsItBack)
{
    struct Case {
        const char* text;
        bool unsignedDevice;
        double lower, upper;
        const char* digits; // nullptr: refused with the message
        const char* message;
    };
    // The digits are the setpoint in hundredths as four hex digits, in 16-bit two's complement
    // when negative. For example 25 gives 2500, which is 09C4, and -10,5 gives -1050, which is
    // FBE6. Both comma and dot are read as the decimal mark. "inf" parses but fails the range
    // check, while "nan", letters and empty text fail as a setpoint.
    const Case cases[] = {
        {"+20,00", false, -999.9, 999.9, "07D0", nullptr},
        {"25", false, -999.9, 999.9, "09C4", nullptr},
        {"-10,5", false, -999.9, 999.9, "FBE6", nullptr},
        {"20.5", false, -999.9, 999.9, "0802", nullptr},
        // The ends of the accepted range, each on the device that can read it.
        {"655", true, -999.9, 999.9, "FFDC", nullptr},
        {"655,01", true, -999.9, 999.9, nullptr, "Illegal range of values!"},
        {"-327", false, -999.9, 999.9, "8044", nullptr},
        {"-327,01", false, -999.9, 999.9, nullptr, "Illegal range of values!"},
        // A signed device would read 400 as -255.36 and an unsigned one -1 as 655.35.
        {"400", false, -999.9, 999.9, nullptr, "Illegal range of values!"},
        {"400", true, -999.9, 999.9, "9C40", nullptr},
        {"-1", true, -999.9, 999.9, nullptr, "Illegal range of values!"},
        {"327,67", false, -999.9, 999.9, "7FFF", nullptr},
        {"327,68", false, -999.9, 999.9, nullptr, "Illegal range of values!"},
        // The device's own limits.
        {"40", false, -10, 40, "0FA0", nullptr},
        {"40,01", false, -10, 40, nullptr, "Illegal range of values!"},
        {"-10,01", false, -10, 40, nullptr, "Illegal range of values!"},
        // Not a number.
        {"abc", false, -999.9, 999.9, nullptr, "Faulty Setpoint!"},
        {"", false, -999.9, 999.9, nullptr, "Faulty Setpoint!"},
        {"nan", false, -999.9, 999.9, nullptr, "Faulty Setpoint!"},
        {"inf", true, -999.9, 999.9, nullptr, "Illegal range of values!"},
    };
    TCommandLink* commands = RecordingWithCommandLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.unsignedDevice ? " unsigned" : " signed"));
        // The device name alone decides whether the link counts as a device reading the setpoint
        // unsigned.
        commands->DeviceName = c.unsignedDevice ? "QUORVANTEL 200" : "KV SIM 200";
        window->SetLimits(c.lower, c.upper);
        panel->edSetPoint->SetText(c.text);
        commands->Commands = 0;
        ModalScript script;
        // The question is expected in every case and Pending must reach 0. Even a refused value is
        // asked about before the error box, which Shown().back() finds last.
        script.Expect("Do you really want to set the current setpoint?", mrYes);
        if (c.message)
            script.Expect(c.message, IDOK);
        panel->cmdDataToQuorvatClick(panel->cmdDataToQuorvat);
        EXPECT_EQ(script.Pending(), 0);
        if (c.message) {
            EXPECT_EQ(script.Shown().back(), Box("Error", c.message));
            EXPECT_EQ(commands->Commands, 0);
        } else {
            // SubString is 1-based: characters 1 to 9 are the fixed prefix and 10 to 13 the
            // setpoint digits.
            EXPECT_EQ(linkLog.FrameG.SubString(1, 9), "[M01G0D**");
            EXPECT_EQ(linkLog.FrameG.SubString(10, 4), c.digits);
        }
    }
}

TEST_F(ControlPanel, RefusedOrUnrecordedCommandIsReportedInTheMainWindowsLanguage)
{
    struct Case {
        const char* what;
        bool recording;
        bool accept;
        int language;
        const char* shown; // "caption|text"; nullptr: no box
    };
    // The German text is split into two literals because a hex escape consumes every hex digit
    // after it. "\xFCbertragen" would read the 'b' into the escape.
    const Case cases[] = {
        {"refused", true, false, LanguageEnglish, "Error|Transmission error!"},
        {"refused, German", true, false, LanguageGerman,
            "Fehler|Befehl konnte nicht \xFC"
            "bertragen werden!"},
        {"accepted", true, true, LanguageEnglish, nullptr},
        {"not recording", false, true, LanguageEnglish, "Error|No data connection available!"},
        {"not recording, German", false, true, LanguageGerman, "Fehler|Keine Datenverbindung vorhanden!"},
        {"not recording, no language", false, true, 2, nullptr},
    };
    TCommandLink* commands = RecordingWithCommandLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->Recording = c.recording;
        commands->Accept = c.accept;
        commands->Commands = commands->PendingMarks = 0;
        CLanguage::Instance()->SetLanguage(c.language);
        ModalScript script;
        if (c.shown)
            script.Expect("", IDOK);
        panel->SendCommandFrames("[M01G0DO*****E5\r", 16, 24, 1, 23, "[M01C14*************D3\r");
        // The language is restored right after the call, so later cases and the fixture start from
        // English again.
        CLanguage::Instance()->SetLanguage(LanguageEnglish);
        if (c.shown) {
            ASSERT_EQ(script.Shown().size(), 1u);
            const std::string shown = c.shown;
            const size_t bar = shown.find('|');
            EXPECT_EQ(script.Shown()[0], Box(shown.substr(0, bar).c_str(), shown.substr(bar + 1).c_str()));
        } else {
            EXPECT_TRUE(script.Shown().empty());
        }
        // Without a recording nothing reaches the link. With one, exactly one command and one
        // pending mark happen, even when the link refuses it.
        EXPECT_EQ(commands->Commands, c.recording ? 1 : 0);
        EXPECT_EQ(commands->PendingMarks, c.recording ? 1 : 0);
    }
}

TEST_F(ControlPanel, EnterRunsTheCommandOfItsControl)
{
    struct Case {
        const char* what;
        void (TfrmPanelLight::*handler)(TObject*, unsigned short&, TShiftState);
        TControl* sender;
        unsigned short key;
        const char* question; // nullptr: nothing happens
    };
    // Key 13 (Enter) runs the control's own command, which shows its question; answered no,
    // nothing is sent. Any other key shows no box.
    const Case cases[] = {
        {"setpoint", &TfrmPanelLight::edSetPointKeyDown, panel->edSetPoint, 13,
            "Do you really want to set the current setpoint?"},
        {"start", &TfrmPanelLight::cmbTempMethodKeyDown, panel->cmbTempMethod, 13,
            "Do you want to activate temperature control"},
        {"label", &TfrmPanelLight::edChannelLabelKeyDown, panel->edChannelLabel, 13,
            "Do you want to change the label of the current channel?"},
        {"other key", &TfrmPanelLight::edSetPointKeyDown, panel->edSetPoint, 'A', nullptr},
    };
    RecordingWithCommandLink();
    panel->edChannelLabel->SetText("Bath");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalScript script;
        if (c.question)
            script.Expect(c.question, mrNo);
        // The handler takes the key by reference, so a local copy is passed rather than the
        // constant in the table.
        unsigned short key = c.key;
        (panel->*c.handler)(c.sender, key, TShiftState());
        EXPECT_EQ(script.Shown().size(), c.question ? 1u : 0u);
    }
}

TEST_F(ControlPanel, ClosingHidesAndDisablingReachesTheDeviceMenu)
{
    panel->Show();
    TCloseAction action = caFree;
    // Closing sets the action to caNone, so the panel is only hidden and stays alive. The main
    // window's menu item shows the hidden state through its image.
    panel->FormClose(panel, action);
    EXPECT_EQ(action, caNone);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(main->mnuControlPanel->ImageIndex(), 40);

    // Everything is enabled first, so the checks below see the disabling done by
    // DisableDeviceControls itself.
    for (TControl* control : std::initializer_list<TControl*> {panel->cmdQuorvatStart, panel->cmdQuorvatStop,
             panel->cmdDataToQuorvat, panel->cmbTempMethod, panel->edSetPoint})
        control->SetEnabled(true);
    for (TMenuItem* item : {main->mnuDeviceON, main->mnuDeviceOFF, main->mnuSetSetpoint})
        item->SetEnabled(true);
    panel->DisableDeviceControls();
    for (TControl* control : std::initializer_list<TControl*> {panel->cmdQuorvatStart, panel->cmdQuorvatStop,
             panel->cmdDataToQuorvat, panel->cmbTempMethod, panel->edSetPoint})
        EXPECT_FALSE(control->Enabled()) << control->Name().c_str();
    for (TMenuItem* item : {main->mnuDeviceON, main->mnuDeviceOFF, main->mnuSetSetpoint})
        EXPECT_FALSE(item->Enabled()) << item->Name().c_str();
}

// The panel appears with the first recording (after its file is named) and again after F2; each
// time the keyboard stays with the main window, and Alt with the File menu's letter typed in the
// panel's label edit opens that menu instead of typing the letter, in either language.
TEST_F(ControlPanel, ShownItLeavesTheKeyboardToTheMainWindowAndItsMenu)
{
    QWidget* mainWindow = main->Impl()->Widget;
    // Processes pending events twice, so events queued while the first pass runs are handled
    // before the checks.
    const auto settle = [] {
        Application->ProcessMessages();
        Application->ProcessMessages();
    };
    main->Show();
    main->Activate();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), mainWindow);

    window = RecordingWindow();
    settle();
    EXPECT_TRUE(panel->Visible());
    EXPECT_EQ(QApplication::activeWindow(), mainWindow);
    // Each menu click toggles the panel: the first hides it, the second shows it again. Neither
    // takes activation from the main window.
    for (bool shown : {false, true}) {
        main->mnuControlPanelClick(main->mnuControlPanel);
        settle();
        EXPECT_EQ(panel->Visible(), shown);
        EXPECT_EQ(QApplication::activeWindow(), mainWindow);
    }

    struct Case {
        int language;
        Qt::Key key;
        const char* letter;
        const char* menu;
    };
    const Case cases[] = {
        {LanguageEnglish, Qt::Key_F, "f", "&File"},
        {LanguageGerman, Qt::Key_D, "d", "&Datei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        // Switching language renames the menus, so German needs Alt+D to open "&Datei".
        SwitchLanguage(c.language);
        // The user clicked into the edit.
        panel->Activate();
        settle();
        const AnsiString label = panel->edChannelLabel->Text();
        QWidget* edit = panel->edChannelLabel->Impl()->Widget;
        // The key goes straight to the edit's widget. The unchanged text shows the letter was not
        // typed, and the active popup must be the File menu.
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::AltModifier, c.letter);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, Qt::AltModifier, c.letter);
        QApplication::sendEvent(edit, &release);
        EXPECT_EQ(panel->edChannelLabel->Text(), label);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->menuAction()->text(), c.menu);
        menu->close();
        settle();
    }
}

// The user clicked into the panel's label edit during a recording: the main window's shortcuts do
// there what they do in the main window, and the keys the edit uses stay with it.
TEST_F(ControlPanel, MainWindowsShortcutsWorkFromTheLabelEdit)
{
    const auto settle = [] {
        Application->ProcessMessages();
        Application->ProcessMessages();
    };
    main->Show();
    main->Activate();
    window = RecordingWindow();
    panel->Activate();
    panel->edChannelLabel->SetFocus();
    settle();
    // The panel, not the main window, must be active, so the shortcuts below come from the edit.
    ASSERT_EQ(QApplication::activeWindow(), panel->Impl()->Widget);
    QWidget* edit = panel->edChannelLabel->Impl()->Widget;
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers, const char* text) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(edit, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(edit, &up);
        settle();
    };

    {
        // Ctrl+S saves the recording, and says so.
        ModalScript script;
        script.Expect("Data file saved successfully", mrOk);
        press(Qt::Key_S, Qt::ControlModifier, "\x13");
        EXPECT_EQ(script.Shown().size(), 1u);
    }
    {
        // Ctrl+C copies the edit's text (the main window's Copy would copy the chart), and Return
        // asks to take the label, as in the edit of its own.
        panel->edChannelLabel->SetText("Bath");
        panel->edChannelLabel->SelectAll();
        // Clearing the clipboard first means "Bath" there can only come from the copy.
        QApplication::clipboard()->clear();
        ModalScript script;
        press(Qt::Key_C, Qt::ControlModifier, "\x03");
        EXPECT_EQ(QApplication::clipboard()->text(), "Bath");
        script.Expect("Do you want to change the label of the current channel?", mrNo);
        press(Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_EQ(script.Shown().size(), 1u);
    }
    // F2 shows and hides the panel.
    ASSERT_TRUE(panel->Visible());
    // F2 hides the panel and gives the menu item the same image as closing it does.
    press(Qt::Key_F2, Qt::NoModifier, "");
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(main->mnuControlPanel->ImageIndex(), 40);
}

// The export dialog and the file dialog of a new recording come above the stay-on-top panel, which
// would cover their buttons on a small screen; afterwards it is on top again.
TEST_F(ControlPanel, FileDialogsComeAboveIt)
{
    // A window with no native handle yet counts as not on top.
    const auto onTop = [this] {
        QWindow* native = panel->Impl()->Widget->windowHandle();
        return native && native->flags().testFlag(Qt::WindowStaysOnTopHint);
    };
    window = RecordingWindow();
    ASSERT_TRUE(panel->Visible());
    ASSERT_TRUE(onTop());
    std::vector<bool> below;
    // Records, while each file dialog is open, whether the panel is visible but no longer stays on
    // top.
    const auto look = [&](const TModalRequest&) { below.push_back(panel->Visible() && !onTop()); };
    {
        ModalScript script;
        script.ExpectCancel("TSaveDialog", look);
        main->mnuExportClick(main->mnuExport);
    }
    EXPECT_TRUE(onTop());
    {
        // The next recording of the window, as its connect button starts it.
        ModalScript script;
        script.ExpectCancel("TSaveDialog", look);
        // Clearing Recording and reporting a successful connection opens the file dialog of a new
        // recording, as the connect button does.
        window->Recording = false;
        window->OnConnectionResult(1, true);
    }
    // Both dialogs saw the panel lowered, and the checks before and after show it on top again.
    EXPECT_EQ(below, (std::vector<bool> {true, true}));
    EXPECT_TRUE(onTop());
}

TEST_F(ControlPanel, FrameBuilderIsTheChannelWindows)
{
    struct Case {
        int slave;
        const char* text;
        const char* frame;
    };
    // The frame gets the link's slave address as two digits, then two check characters and a
    // carriage return. Slave 1 turns "[M1" into "[M01", and slave 12 keeps "[M12".
    const Case cases[] = {
        {1, "[M1G0DO*****", "[M01G0DO*****E5\r"},
        {1, "[M1C14*************", "[M01C14*************D3\r"},
        {1, "[M1G0D******", "[M01G0D******C0\r"},
        {9, "[M9G0D******", "[M09G0D******C8\r"},
        {12, "[M12G0D******", "[M12G0D******C2\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TFakeLink link(linkLog, c.slave);
        ChannelLinks[3] = &link;
        EXPECT_EQ(TfrmPanelLight::BuildCommandFrame(c.text, 3), c.frame);
        // The slot is cleared before `link` goes out of scope, so ChannelLinks never keeps a
        // pointer to the destroyed local.
        ChannelLinks[3] = nullptr;
    }
}

} // namespace
