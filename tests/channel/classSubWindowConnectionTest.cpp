/*
 * Drives the channel window's connection steps by calling its event handlers on a record window
 * made by the fixture. Most tests use no device, only a fake link or a simulator linked as a port.
 * The tests cover the interface choice and the controls it enables, the port and RS485 address
 * lists, IP address parsing, settings refused with an input error, the serial-number prompt and
 * save dialog that name the recording, and what identification's success or failure leaves behind.
 * Each modal window is answered by a ModalScript set up before the call that opens it. Tests that
 * add links, windows or files clear them from the shared channel tables (ChannelLinks,
 * mdiSubWindow, main's used-channel flags) or from disk before they end.
 */
#include "ChannelFixture.h"

#include "channel/classSerialNumberWindow.h"
#include "comm/classIdentificationWindow.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/QtForms.h"
#include "platform/system/SerialPort.h"
#include "tests/support/DeviceSimulator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>

namespace {

// Every test starts with a fresh record window; the tests address it as channel 1 through
// Links[1], ChannelLinks[1] and mdiSubWindow[1].
class Connection : public ChannelFixture {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // Made after the base set-up, because the window is built from the state that set-up
        // prepares.
        window = NewRecordWindow();
    }

    // The prompt answered as a user would: an entry, then OK or Enter.
    static std::function<int(const TModalRequest&)> EnterSerialNumber(const char* text, bool enter = false)
    {
        // Captures the text pointer, not a copy, so callers pass string literals that outlive the
        // script. Before typing, it checks that the form is the prompt the window holds in
        // SerialNumberPrompt, with the expected caption and request.
        return [text, enter](const TModalRequest& r) {
            auto* prompt = dynamic_cast<TfrmSerialNumber*>(r.Form);
            EXPECT_NE(prompt, nullptr);
            // A wrong form is cancelled instead of being used, so the test fails on the EXPECT
            // rather than crashing.
            if (!prompt)
                return int(mrCancel);
            EXPECT_EQ(prompt, SerialNumberPrompt);
            EXPECT_EQ(r.Caption, "Notice");
            EXPECT_EQ(prompt->txtSerialNumber->Caption(), "Please enter the serial number of the device");
            // Sets the whole field, replacing whatever text the prompt preset.
            prompt->edSerialNumber->SetText(text);
            // enter picks one of two ways to accept: a carriage return through the field's
            // key-press handler, or the OK button's click handler. The cases in
            // UnreportedSerialNumberIsAskedOnceAndTrimmed expect both to store the number in the
            // same way.
            if (enter) {
                char key = '\r';
                prompt->edSerialNumberKeyPress(prompt->edSerialNumber, key);
            } else {
                prompt->bitSerialNumberClick(prompt->bitSerialNumber);
            }
            // Reported to the script as the form's modal result, as the real prompt gives after
            // either path.
            return int(mrOk);
        };
    }

    // Set to null by tests that delete the window; the framed-request test makes a new one when it
    // finds it null.
    TmdiSubWindow* window = nullptr;
};

TEST_F(Connection, InterfaceChoiceEnablesItsOwnControls)
{
    // serial tells whether the RS settings group is enabled; slave tells whether the bus address
    // is.
    struct Case {
        const char* choice;
        bool serial;
        bool slave;
    };
    for (const Case& c :
        {Case {"TCP/IP", false, false}, Case {"RS485", true, true}, Case {"RS232", true, false}}) {
        SCOPED_TRACE(c.choice);
        // Selects by item text, then calls the change handler explicitly, as a user's choice
        // would.
        window->cmbInterface->SetItemIndex(window->cmbInterface->Items()->IndexOf(c.choice));
        window->cmbInterfaceChange(window->cmbInterface);
        for (TControl* control : std::initializer_list<TControl*> {window->cmbPort, window->cmbBaudrate,
                 window->cmbDataBits, window->cmbParity, window->cmbStopBits})
            EXPECT_EQ(control->Enabled(), c.serial) << control->Name();
        EXPECT_EQ(window->cmbSlave->Enabled(), c.slave);
        // The network fields are enabled exactly when the serial group is not.
        EXPECT_EQ(window->edIPAddress->Enabled(), !c.serial);
        EXPECT_EQ(window->edPort->Enabled(), !c.serial);
    }
    // The RS485 list offers every address while no other channel polls the bus.
    window->cmbInterface->SetItemIndex(1);
    // Index 1 is expected to be RS485 here. With no other channel polling the bus, the slave list
    // holds all 30 addresses and preselects "1".
    window->cmbInterfaceChange(window->cmbInterface);
    EXPECT_EQ(window->cmbSlave->Count(), 30);
    EXPECT_EQ(window->cmbSlave->Text(), "1");
}

TEST_F(Connection, PortListHoldsThePortsThatOpen)
{
    // Held for the whole test, together with the simulator that provides the port.
    SimulatorConfigHome home;
    DeviceSimulator simulator;
    ASSERT_TRUE(simulator.Start(true, false)) << simulator.Error();
    // An empty result means the simulator could not be linked as COM7, so the port checks below
    // would mean nothing.
    ASSERT_FALSE(simulator.LinkAsPort(7).empty());
    // The first scan finds COM7 because nothing holds it yet.
    window->ScanComPorts();
    EXPECT_GE(window->cmbPort->Items()->IndexOf("COM7"), 0);
    // A port held by someone else is left out.
    TSerialPort held;
    ASSERT_TRUE(held.Open("COM7"));
    // The drop-down handler rescans. COM7, now held open by this test, no longer opens and is left
    // out.
    window->cmbPortDropDown(window->cmbPort);
    EXPECT_EQ(window->cmbPort->Items()->IndexOf("COM7"), -1);
}

TEST_F(Connection, AddressGroupsAreTrimmedAndCheckedOneByOne)
{
    struct Case {
        const char* text;
        const char* address; // nullptr: refused
    };
    for (const Case& c : {Case {"192.168.001.100", "192.168.1.100"}, Case {"192.168.  1. 20", "192.168.1.20"},
             Case {"10 .0  .0  .7  ", "10.0.0.7"}, Case {"255.255.255.255", "255.255.255.255"},
             Case {"192.168.001.256", nullptr}, Case {"192.   .001.100", nullptr},
             Case {"   .   .   .   ", nullptr}, Case {"192.168.1", nullptr}, Case {"192.168.1.2.3", nullptr},
             Case {"19a.168.001.100", nullptr}, Case {"1 2.168.001.100", nullptr}}) {
        SCOPED_TRACE(c.text);
        // The sentinel shows that a refused text leaves the output argument untouched.
        AnsiString address = "unchanged";
        // The result must be true exactly when a normalized address is expected.
        EXPECT_EQ(TmdiSubWindow::ParseIPAddress(c.text, address), c.address != nullptr);
        EXPECT_EQ(address, c.address ? c.address : "unchanged");
    }
}

TEST_F(Connection, SettingsALinkCannotTakeAreAnInputErrorAndTheLinkGoes)
{
    struct Case {
        const char* name;
        const char* interfaceText;
        std::function<void(TmdiSubWindow*)> edit;
    };
    // Each case picks its interface and spoils one setting. The other settings are left valid, so
    // only the spoiled one can cause the refusal.
    const Case cases[] = {
        {"address group above 255", "TCP/IP",
            [](TmdiSubWindow* w) { w->edIPAddress->SetText("192.168.001.256"); }},
        {"empty address group", "TCP/IP",
            [](TmdiSubWindow* w) { w->edIPAddress->SetText("192.   .001.100"); }},
        {"empty port", "TCP/IP", [](TmdiSubWindow* w) { w->edPort->SetText("    "); }},
        {"interval edited to 0", "RS232", [](TmdiSubWindow* w) { w->cmbActual->SetText("0"); }},
        {"interval not offered", "RS232", [](TmdiSubWindow* w) { w->cmbActual->SetText("7"); }},
        {"baud rate edited", "RS232", [](TmdiSubWindow* w) { w->cmbBaudrate->SetText("96OO"); }},
        {"data bits edited", "RS232", [](TmdiSubWindow* w) { w->cmbDataBits->SetText("9"); }},
        {"no port", "RS232", [](TmdiSubWindow* w) { w->cmbPort->Clear(); }},
        {"slave out of range", "RS485", [](TmdiSubWindow* w) { w->cmbSlave->SetText("31"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->cmbInterface->SetItemIndex(window->cmbInterface->Items()->IndexOf(c.interfaceText));
        window->cmbInterfaceChange(window->cmbInterface);
        // A port that opens, so that only the edited setting decides.
        window->cmbPort->Items()->Add("COM9");
        // Selects the entry just added, which is the last in the list.
        window->cmbPort->SetItemIndex(window->cmbPort->Count() - 1);
        c.edit(window);
        ModalScript script;
        // Exactly the input mask message is expected, answered with OK.
        script.Expect("Input mask error!", IDOK);
        window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
        ASSERT_EQ(script.Shown().size(), 1u);
        // Pos is 1-based and returns 0 when the text is absent, so a nonzero result means the
        // shown text contains the quoted word "Error".
        EXPECT_NE(script.Shown()[0].Pos("\"Error\""), 0);
        // Nothing of a link is kept. Both the window's slot and the shared table's slot 1 stay
        // empty, and the window is idle with no failed link waiting for the next click. The
        // connect button stays usable.
        EXPECT_EQ(window->Links[1], nullptr);
        EXPECT_EQ(ChannelLinks[1], nullptr);
        EXPECT_TRUE(window->ConnectionIdle);
        EXPECT_FALSE(window->FailedLinkPending);
        EXPECT_TRUE(window->cmdEstablishConnection->Enabled());
        // Back to the form's values for the next case.
        window->cmbActual->SetItemIndex(2);
        window->cmbBaudrate->SetItemIndex(2);
        window->cmbDataBits->SetItemIndex(0);
        window->cmbSlave->SetItemIndex(0);
        window->edIPAddress->SetText("192.168.001.100");
        window->edPort->SetText("8101");
    }
}

TEST_F(Connection, IdentifiedDeviceStartsTheRecordingWithFramedReadRequests)
{
    struct Case {
        int slave;
        const char* frameG;
        const char* frameC;
    };
    // The two slaves give different frames: the address appears after "M" as "01" or "12".
    for (const Case& c : {Case {1, "[M01G0D******C0\r", "[M01C14*************D3\r"},
             Case {12, "[M12G0D******C2\r", "[M12C14*************D5\r"}}) {
        SCOPED_TRACE(c.slave);
        // Reset for each case, so the frame texts and counts below come from this case only.
        linkLog = TLinkLog();
        // The previous case deleted its window, so the second case makes a new one here.
        if (!window) {
            window = NewRecordWindow();
        }
        // As the connect click leaves the window while the device is identified.
        AttachFakeLink(window, c.slave);
        window->ConnectionIdle = false;
        // SetUpdateTimer(1, 5) is expected to give the 5000 ms timer interval checked below.
        window->SetUpdateTimer(1, 5);
        window->SetSerialNumber(4711);
        window->ShowConnection("KV SIM 200 / COM 1");
        ModalScript script;
        // The save dialog is accepted with its proposal, so the serial number 4711 becomes the
        // recording path.
        script.ExpectAccept("TSaveDialog");
        // Success for channel 1 should send both framed read requests, start polling once, and
        // begin the recording.
        window->OnConnectionResult(1, true);

        EXPECT_EQ(linkLog.FrameG, c.frameG);
        // 16 and 23 are the frames' character counts, closing carriage return included:
        // "[M01G0D******C0\r" has 1+1+2+1+1+1+6+1+1+1 = 16.
        EXPECT_EQ(linkLog.LengthG, 16);
        EXPECT_EQ(linkLog.FrameC, c.frameC);
        EXPECT_EQ(linkLog.LengthC, 23);
        EXPECT_EQ(linkLog.AnswerLengthG, 24);
        EXPECT_EQ(linkLog.PollingStarts, 1);

        // The serial number proposes the name; the section-1 file follows from it and is made at
        // once (the next case's recording would be asked before replacing it).
        EXPECT_EQ(window->RecordingPath, "4711");
        // The file name is the path plus "_", a digit that follows AskRecordingFileName's argument
        // (3 gives "_31" in the cancelled-dialog test), then the section digit 1.
        EXPECT_EQ(window->FirstFileName, "4711_11.csv");
        EXPECT_TRUE(FileExists("4711_11.csv"));
        DeleteFile("4711_11.csv");
        // The info memo holds label and value lines in pairs; the serial number label keeps its
        // trailing space.
        EXPECT_EQ(LinesOf(window->memInfo->Lines()),
            std::vector<std::string>({"Device name / interface:", "KV SIM 200 / COM 1",
                "File name:", "4711_11.csv", "Serial number: ", "4711"}));
        EXPECT_EQ(LinesOf(window->graDataGraph->Title()->Text()),
            std::vector<std::string>(
                {"KV SIM 200 / COM 1", "Current file name: 4711_11.csv", "Serial number: 4711"}));

        // While recording, every connection setting and the connect button are locked.
        EXPECT_TRUE(window->Recording);
        EXPECT_FALSE(window->ConnectionIdle);
        EXPECT_FALSE(window->cmdEstablishConnection->Enabled());
        for (TControl* control : std::initializer_list<TControl*> {window->cmbInterface, window->cmbPort,
                 window->cmbBaudrate, window->cmbDataBits, window->cmbParity, window->cmbStopBits,
                 window->cmbActual, window->cmbTimeAxisStyle, window->cmbSlave, window->edIPAddress,
                 window->edPort, window->chkLogFile})
            EXPECT_FALSE(control->Enabled()) << control->Name();
        // All four data pages are visible, and the graph page is the active one.
        for (TTabSheet* sheet :
            {window->tabDataGraph, window->tabDataInfo, window->tabDataOptions, window->tabDataStatus})
            EXPECT_TRUE(sheet->TabVisible()) << sheet->Name();
        EXPECT_EQ(window->tabDataControl->ActivePage(), window->tabDataGraph);
        EXPECT_TRUE(window->tmrDataUpdate->Enabled());
        EXPECT_EQ(window->tmrDataUpdate->Interval(), 5000u);
        EXPECT_TRUE(frmPanelLight->Visible());
        EXPECT_EQ(main->mnuControlPanel->ImageIndex(), -1);
        // Reset, then set again by the activation that brings the window to the front.
        EXPECT_EQ(main->LastActiveChannel, 1);

        // Only the group-G series show; the right-axis series are bound there.
        for (int i = 0; i < DeviceSeriesCount; ++i)
            EXPECT_EQ(window->ValueSeries[i]->Active(), i < 3) << i;
        // Each of these series is bound to the right axis, and vsTC stays on the left axis.
        for (int i : {vsHT, vsV, vsHeizung, vsF, vsI, vsAIF, vsAIF_Out, vsPoko, vsDruck})
            EXPECT_EQ(window->ValueSeries[i]->VertAxis(), aRightAxis) << i;
        EXPECT_EQ(window->ValueSeries[vsTC]->VertAxis(), aLeftAxis);
        // The setpoint series shows its marks; the internal temperature series does not.
        EXPECT_TRUE(window->ValueSeries[vsSollwert]->Marks()->Visible());
        EXPECT_FALSE(window->ValueSeries[vsTIntern]->Marks()->Visible());

        // Teardown by hand: the timer is stopped before the window is deleted, and the main
        // window's slot, the shared link slot and the channel-used flag are all cleared, so the
        // next case can take channel 1 again.
        window->tmrDataUpdate->SetEnabled(false);
        mdiSubWindow[1] = nullptr;
        delete window;
        window = nullptr;
        ChannelLinks[1] = nullptr;
        main->SetChannelUsed(1, false);
    }
}

TEST_F(Connection, UnreportedSerialNumberIsAskedOnceAndTrimmed)
{
    struct Case {
        const char* entry;
        bool enter;
        int number;
        const char* proposed;
    };
    // Entries are trimmed and read as numbers: "00123" and "123  " both give 123. An entry of
    // zero, or a space between digits, leaves 0 and the proposal "default".
    for (const Case& c : {Case {"00000", false, 0, "default"}, Case {"00123", false, 123, "123"},
             Case {"123  ", false, 123, "123"}, Case {"  42 ", true, 42, "42"},
             Case {"1 2  ", false, 0, "default"}}) {
        SCOPED_TRACE(c.entry);
        // Forgets any number, so the prompt is asked again.
        window->SerialNumberKnown = false;
        window->SerialNumber = 0;
        ModalScript script;
        // The prompt is scripted before the save dialog because it comes first.
        script.Expect("TfrmSerialNumber", EnterSerialNumber(c.entry, c.enter));
        script.ExpectAccept("TSaveDialog");
        // For a window that does not know its number, asking for the file name shows the prompt
        // first, then the save dialog.
        window->AskRecordingFileName(1);
        EXPECT_EQ(window->SerialNumber, c.number);
        // Known even when the entry gave 0. That is why the last call below shows no prompt.
        EXPECT_TRUE(window->SerialNumberKnown);
        // The prompt is released after use, so the window's pointer to it is null again.
        EXPECT_EQ(SerialNumberPrompt, nullptr);
        EXPECT_EQ(window->RecordingPath, c.proposed);
    }
    // Known now: only the save dialog comes.
    ModalScript script;
    // The script holds only the save dialog for this call.
    script.ExpectAccept("TSaveDialog");
    window->AskRecordingFileName(1);
}

// The user types the number as the prompt opens, with "00000" in its field, and presses Return: the
// number typed is the device's, and the save dialog proposes it.
TEST_F(Connection, TheNumberTypedAsThePromptOpensIsTheDevicesNumber)
{
    window->SerialNumberKnown = false;
    window->SerialNumber = 0;
    ModalScript script;
    script.Expect("TfrmSerialNumber", [](const TModalRequest& r) {
        auto* prompt = dynamic_cast<TfrmSerialNumber*>(r.Form);
        EXPECT_NE(prompt, nullptr);
        if (!prompt)
            return int(mrCancel);
        // The field starts with "00000". The expected result of 4711 shows that the typed digits
        // take the place of that preset.
        EXPECT_EQ(prompt->edSerialNumber->Text(), "00000");
        // On the screen as the program shows it, the keyboard in the field once the window is up.
        prompt->Show();
        // Waits up to 20 s for the field to take focus, pumping events meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!prompt->edSerialNumber->Focused() && std::chrono::steady_clock::now() < end)
            Application->ProcessMessages();
        EXPECT_TRUE(prompt->edSerialNumber->Focused());
        const struct {
            Qt::Key key;
            const char* text;
        } keys[] = {
            {Qt::Key_4, "4"}, {Qt::Key_7, "7"}, {Qt::Key_1, "1"}, {Qt::Key_1, "1"}, {Qt::Key_Return, "\r"}};
        for (const auto& k : keys) {
            // Each key goes to whichever widget has focus, as a keyboard's would. If nothing has
            // focus, sending stops and the check for 4711 fails.
            QWidget* focus = QApplication::focusWidget();
            if (!focus)
                break;
            // A press and a release for each key, carrying the character text that the field
            // receives.
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
            QApplication::sendEvent(focus, &press);
            QKeyEvent release(QEvent::KeyRelease, k.key, Qt::NoModifier, QString::fromLatin1(k.text));
            QApplication::sendEvent(focus, &release);
        }
        // Hidden before returning OK, which is the result the real prompt reports.
        prompt->Hide();
        return int(mrOk);
    });
    script.ExpectAccept("TSaveDialog");
    window->AskRecordingFileName(1);
    EXPECT_EQ(window->SerialNumber, 4711);
    EXPECT_EQ(window->RecordingPath, "4711");
}

// The prompt as a recording opens it for a device that gave no serial number: its request reads whole
// in either language, the static text as wide as its text in its own font and within the window. In
// German the request comes from the form itself, and no later caption sizes it.
TEST_F(Connection, ThePromptShowsItsWholeRequestInEitherLanguage)
{
    struct Case {
        int language;
        const char* request; // UTF-8
    };
    const Case cases[] = {
        {LanguageGerman, "Bitte geben Sie die Seriennummer des Geräts ein"},
        {LanguageEnglish, "Please enter the serial number of the device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        // Switches the program's language before the prompt is built, so its request comes in that
        // language.
        SwitchLanguage(c.language);
        window->SerialNumberKnown = false;
        ModalScript script;
        script.Expect("TfrmSerialNumber", [&](const TModalRequest& r) {
            auto* prompt = dynamic_cast<TfrmSerialNumber*>(r.Form);
            EXPECT_NE(prompt, nullptr);
            if (!prompt)
                return int(mrCancel);
            prompt->Show();
            // One pass of events lets the shown form lay out before it is measured.
            Application->ProcessMessages();
            TStaticText* request = prompt->txtSerialNumber;
            // The UTF-8 request is converted to AnsiString so that non-ASCII characters compare
            // correctly.
            EXPECT_EQ(request->Caption(), AnsiString::FromUtf8(c.request));
            // Measured in the font the screen draws the text with.
            const QWidget* shown = request->Impl()->Widget;
            // The width in pixels the text needs, measured with the widget's own font.
            const int needed = shown->fontMetrics().horizontalAdvance(QString::fromUtf8(c.request));
            // Both the control's width property and the widget's real width must fit the text, and
            // the text must end inside the form's client area.
            EXPECT_GE(request->Width(), needed);
            EXPECT_GE(shown->width(), needed);
            EXPECT_LE(request->Left() + request->Width(), prompt->ClientWidth());
            prompt->Hide();
            return int(mrCancel);
        });
        // The save dialog still follows a cancelled prompt; it is cancelled here too.
        script.ExpectCancel("TSaveDialog");
        window->AskRecordingFileName(1);
    }
}

TEST_F(Connection, PromptClosedWithoutOkLeavesZero)
{
    ModalScript script;
    // Cancelling the prompt stores nothing: the number stays 0 and the proposal falls back to
    // "default".
    script.Expect("TfrmSerialNumber", mrCancel);
    script.ExpectAccept("TSaveDialog");
    window->AskRecordingFileName(1);
    EXPECT_EQ(window->SerialNumber, 0);
    EXPECT_EQ(window->RecordingPath, "default");
}

TEST_F(Connection, CancelledSaveDialogRecordsToDefaultInTheHomeFolder)
{
    // HOME is saved and restored afterwards; an unset HOME is restored as an empty string.
    const char* previous = std::getenv("HOME");
    const std::string saved = previous ? previous : "";
    // Points HOME at the scratch folder, where the fallback file should land.
    setenv("HOME", Scratch().c_str(), 1);
    window->SetSerialNumber(4711);
    ModalScript script;
    script.ExpectCancel("TSaveDialog");
    // A cancelled dialog ignores the known serial number and falls back to "default" in the home
    // folder; argument 3 gives "_31".
    window->AskRecordingFileName(3);
    EXPECT_EQ(window->RecordingPath, Scratch("default"));
    EXPECT_EQ(window->RecordingName, Scratch("default"));
    EXPECT_EQ(window->FirstFileName, Scratch("default_31.csv"));
    // The checks above are EXPECTs, which do not stop the test, so this restore always runs.
    setenv("HOME", saved.c_str(), 1);
}

TEST_F(Connection, OverwriteQuestionIsAboutTheFirstSectionsFile)
{
    window->SetSerialNumber(4711);
    // For the name "run" only run_11.csv exists, so choosing "run" asks about overwriting. The
    // file "other" exists but other_11.csv does not, so choosing "other" asks nothing.
    std::ofstream(Scratch("run_11.csv").c_str()) << "old";
    // The typed name itself existing asks nothing.
    std::ofstream(Scratch("other").c_str()) << "old";
    ModalScript script;
    script.ExpectFile("TSaveDialog", Scratch("run"));
    // No brings the save dialog back, and "other" is chosen there.
    script.Expect("The file already exists. Do you want to overwrite it?", mrNo);
    script.ExpectFile("TSaveDialog", Scratch("other"));
    window->AskRecordingFileName(1);
    EXPECT_EQ(window->RecordingPath, Scratch("other"));
    EXPECT_EQ(window->FirstFileName, Scratch("other_11.csv"));

    ModalScript again;
    again.ExpectFile("TSaveDialog", Scratch("run"));
    // Yes keeps "run" and its first section's file.
    again.Expect("The file already exists. Do you want to overwrite it?", mrYes);
    window->AskRecordingFileName(1);
    EXPECT_EQ(window->FirstFileName, Scratch("run_11.csv"));
}

TEST_F(Connection, FailedIdentificationKeepsTheLinkUntilTheNextClick)
{
    // The default slave is used; this test checks only the link's close modes.
    AttachFakeLink(window);
    window->ConnectionIdle = false;
    // Stale lines show that the failure replaces the connections memo and empties the info memo.
    window->memConnections->Lines()->Add("stale");
    window->memInfo->Lines()->Add("stale");
    // A failed result makes the window idle again and keeps the link as pending instead of
    // deleting it.
    window->OnConnectionResult(1, false);
    EXPECT_TRUE(window->ConnectionIdle);
    EXPECT_TRUE(window->FailedLinkPending);
    EXPECT_FALSE(window->Recording);
    // The page the user is sent back to says why.
    EXPECT_EQ(LinesOf(window->memConnections->Lines()),
        std::vector<std::string>({"No device answered at the chosen address."}));
    EXPECT_EQ(window->memInfo->Lines()->Count(), 0);
    // The link was closed once with mode 1 but not deleted.
    EXPECT_EQ(linkLog.CloseModes, std::vector<int>({1}));
    EXPECT_FALSE(linkLog.Deleted);
    EXPECT_TRUE(window->cmdEstablishConnection->Enabled());

    // The failed attempt's link reported its loss in the event report.
    window->memSerialData->Lines()->Add("14.12.2026 01:00:00 Connection to the device lost");

    // The next click first lets the failed link go (mode 2), then tries a new one with an event
    // report of its own.
    window->cmbPort->Clear();
    ModalScript script;
    script.Expect("Input mask error!", IDOK);
    // The click first closes the pending link with mode 2, deletes it and clears the event report.
    // It then refuses the settings, because the port list is empty.
    window->cmdEstablishConnectionClick(window->cmdEstablishConnection);
    EXPECT_EQ(linkLog.CloseModes, std::vector<int>({1, 2}));
    EXPECT_TRUE(linkLog.Deleted);
    EXPECT_FALSE(window->FailedLinkPending);
    EXPECT_EQ(ChannelLinks[1], nullptr);
    EXPECT_EQ(window->memSerialData->Lines()->Count(), 0);
}

TEST_F(Connection, IdentificationWithoutADeviceSaysSoInTheProgramsLanguage)
{
    struct Case {
        int language;
        const char* line; // UTF-8
    };
    const Case cases[] = {
        {LanguageGerman, "An der gewählten Adresse hat kein Gerät geantwortet."},
        {LanguageEnglish, "No device answered at the chosen address."},
    };
    // One fake link serves both cases. After each failure the memo holds a single line, so it is
    // replaced, not appended to.
    AttachFakeLink(window);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SwitchLanguage(c.language);
        window->ConnectionIdle = false;
        window->OnConnectionResult(1, false);
        EXPECT_EQ(LinesOf(window->memConnections->Lines()),
            std::vector<std::string>({AnsiString::FromUtf8(c.line).str()}));
    }
}

TEST_F(Connection, BusPortOfARecordingRs485ChannelStaysOfferedWithoutItsAddresses)
{
    SimulatorConfigHome home;
    DeviceSimulator simulator;
    ASSERT_TRUE(simulator.Start(true, false)) << simulator.Error();
    ASSERT_FALSE(simulator.LinkAsPort(7).empty());
    // A second window (the program allows one; the lists are built for several) records on the bus
    // at address 5 and holds the port.
    TSerialPort held;
    ASSERT_TRUE(held.Open("COM7"));
    // A second window on channel 2, entered in the main window's tables, records over a fake RS485
    // link at address 5 on COM7.
    auto* other = new TmdiSubWindow(Application);
    other->SetTag(2);
    mdiSubWindow[2] = other;
    main->SetChannelUsed(2, true);
    other->Recording = true;
    // Lives on the stack, so ChannelLinks[2] must be cleared before the test returns.
    TFakeLink busLink(linkLog, 5);
    busLink.InterfaceName = "RS485";
    busLink.PortName = "COM7";
    ChannelLinks[2] = &busLink;

    window->cmbInterface->SetItemIndex(1);
    window->cmbInterfaceChange(window->cmbInterface);
    const int port = window->cmbPort->Items()->IndexOf("COM7");
    ASSERT_GE(port, 0);
    window->cmbPort->SetItemIndex(port);
    // Choosing the port rebuilds the slave list without the address the other channel polls there.
    window->cmbPortChange(window->cmbPort);
    // 29 of the 30 addresses: 5 is taken.
    EXPECT_EQ(window->cmbSlave->Count(), 29);
    EXPECT_EQ(window->cmbSlave->Items()->IndexOf("5"), -1);

    // Not recording any more: the port is busy for this program too.
    other->Recording = false;
    // The port list is rebuilt when the list drops down.
    window->cmbPortDropDown(window->cmbPort);
    EXPECT_EQ(window->cmbPort->Items()->IndexOf("COM7"), -1);

    ChannelLinks[2] = nullptr;
    main->SetChannelUsed(2, false);
}

TEST_F(Connection, ConnectionPageListsTheRecordingChannels)
{
    // Showing the page while not recording lists nothing.
    window->tabDataConnectionShow(window->tabDataConnection);
    EXPECT_EQ(window->memConnections->Lines()->Count(), 0);
    window->Recording = true;
    window->graDataGraph->Title()->Text()->Add("KV SIM 200 / COM 3");
    window->memConnections->Lines()->Add("stale");
    // While recording, showing the page replaces the stale memo with the chart title's line.
    window->tabDataConnectionShow(window->tabDataConnection);
    EXPECT_EQ(LinesOf(window->memConnections->Lines()), std::vector<std::string>({"KV SIM 200 / COM 3"}));
    window->Recording = false;
}

TEST_F(Connection, RecordingDoesNotStartBeforeTheSetUp)
{
    // The connect button still enabled: only the section is reset.
    window->SectionNumber = 3;
    // With the setup not done (the connect button still enabled), StartRecording only sets the
    // section back to 1 and its start time to the clock's now. It adds no report lines and no
    // points.
    window->StartRecording(1);
    EXPECT_EQ(window->SectionNumber, 1);
    EXPECT_DOUBLE_EQ(window->SectionStart, ClockNow());
    EXPECT_EQ(window->memSerialData->Lines()->Count(), 0);
    EXPECT_EQ(window->ValueSeries[vsTIntern]->Count(), 0);
}

// The two windows that hold the program until they are answered, "Device recognition" (a dialog
// border) and the serial number prompt (a single border), both without border icons: their title bars
// offer no close, minimise or maximise, and their size is the form's.
TEST_F(Connection, TheRecognitionWindowAndTheSerialNumberPromptOfferNoTitleBarButtons)
{
    // Built without an owner, on the stack, so both forms are freed when the test ends.
    TfrmIdentification recognition(nullptr);
    TfrmSerialNumber prompt(nullptr);
    for (TForm* form : std::initializer_list<TForm*> {&recognition, &prompt}) {
        SCOPED_TRACE(form->ClassName().str());
        // An empty border icon set on both forms.
        EXPECT_TRUE(form->BorderIcons() == TBorderIcons {});
        const QWidget* window = form->Impl()->Widget;
        const Qt::WindowFlags flags = window->windowFlags();
        // CustomizeWindowHint with the title hint and no button hints gives a title bar without
        // buttons.
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        // Minimum and maximum sizes equal to the form's size keep the window from being resized.
        EXPECT_EQ(window->minimumSize(), QSize(form->Width(), form->Height()));
        EXPECT_EQ(window->maximumSize(), QSize(form->Width(), form->Height()));
    }
}

} // namespace
