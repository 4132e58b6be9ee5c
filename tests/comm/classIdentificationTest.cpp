/*
 * Drives the device identification of serial (CRS232) and network (CTCPIP) links against the
 * simulated device of the LinkTest fixture. The simulator's knobs make it silent or slow, or make
 * it drop or omit chosen commands. Identify runs the probe sequence through the TfrmIdentification
 * dialog and returns a view of its report memo, colours and progress. The tests compare that
 * report, the connection result, the request counts per command and the rows left in the poll
 * table. Further tests cover the dialog layout, stopping or closing a link in mid-run, an
 * exception inside a probe, and focus handling.
 */
#include "LinkTestSupport.h"

#include "comm/Zsocket.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classrs232.h"
#include "comm/classtcpip.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/QtForms.h"
#include "platform/system/SerialPort.h"
#include "tests/support/MemoRows.h"
#include "tests/support/ModalScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// Some expected memo lines contain a degree sign, so they are converted from this UTF-8 source
// into the program's ANSI text before comparing.
std::string Utf8ToAnsi(const char* utf8)
{
    return AnsiString::FromUtf8(utf8).str();
}

bool PortIsFree()
{
    // The port counts as free when this test can open COM3 itself, that is, when the link has
    // released it.
    TSerialPort port;
    return port.Open("COM3");
}

// The letters of the polled rows: "G", "S1", ...
std::vector<std::string> PolledRequests(CDeviceLink* link, int channel)
{
    // Takes character 5 of each poll frame as the command letter; for S it adds character 8 as the
    // number, giving S1, S2 or S3. A channel without a transceiver or protocol gives an empty
    // list.
    std::vector<std::string> rows;
    CTransceiver* t = link->OwnTransceiver(channel);
    if (!t || !t->Protocol())
        return rows;
    for (int row = 0; row < t->Protocol()->GetRowCount(); ++row) {
        const std::string frame = t->Protocol()->PollTable[row][pcFrame].str();
        std::string command = frame.substr(4, 1);
        if (command == "S")
            command += frame.substr(7, 1);
        rows.push_back(command);
    }
    return rows;
}

// The report of a device that answers every probe, line by line, in the order the dialog writes
// it.
const std::vector<std::string> FullMemo = {
    "The device was identified as KV SIM 200",
    "Serial number of the device: 4711",
    "The setpoint limits of the device are:",
    Utf8ToAnsi("  upper limit: 200 °C"),
    Utf8ToAnsi("  lower limit: -40 °C"),
    "The device supports the TVR commands: V F G L S1 S2 S3 C P",
};

// The checklist shown when identification fails. Its last line is what the failing cases of the
// two-of-three test expect.
const std::vector<std::string> FailureMemo = {
    "Device recognition failed.",
    "Please check the following things:",
    " - selected baud rate",
    " - the connectivity of the data cable",
    " - selected slave address at the device",
    " - for RS232 interface mode, slave address 1 has to be selected",
    " - RS232 or RS485 interface mode at the device",
};

// The dialog as laid out in its form: the box, the progress bar and the OK button one below the
// other with their gaps, inside a window of a fixed size in the middle of the desktop. A box that
// grew for its text moves the rest down and makes the window taller by as much.
void ExpectDialogLaidOut(TfrmIdentification& dialog)
{
    const TMemo* box = dialog.memIdentification;
    const TProgressBar* bar = dialog.proIdentification;
    const TBitBtn* ok = dialog.bitOK;
    // Growth is how far the box exceeds its form height of 97. The other positions follow from it:
    // 8 above the box, 7-pixel gaps, and 5 below the button, so the client height is 166 plus the
    // growth. For example, growth 30 gives 196.
    const int growth = box->Height() - 97;
    EXPECT_GE(growth, 0);
    EXPECT_EQ(box->Top(), 8);
    EXPECT_EQ(bar->Top(), box->Top() + box->Height() + 7);
    EXPECT_EQ(ok->Top(), bar->Top() + bar->Height() + 7);
    EXPECT_EQ(dialog.ClientHeight(), ok->Top() + ok->Height() + 5);
    EXPECT_EQ(dialog.ClientHeight(), 166 + growth);
    EXPECT_EQ(dialog.ClientWidth(), 359);
    // Minimum and maximum height both equal the height, so the window cannot be resized. Its top
    // is only required to be within 2 pixels of centred.
    EXPECT_EQ(dialog.Constraints()->MinHeight(), dialog.Height());
    EXPECT_EQ(dialog.Constraints()->MaxHeight(), dialog.Height());
    EXPECT_EQ(dialog.Impl()->Widget->height(), dialog.Height());
    const TRect desktop = Screen->WorkAreaRect();
    EXPECT_LE(std::abs(2 * dialog.Top() + dialog.Height() - (desktop.Top + desktop.Bottom)), 2)
        << "the window is no longer in the middle of the desktop";
}

class IdentificationTest : public LinkTest {
protected:
    void SetUp() override
    {
        // Each test gets a new socket component with a 3-second timeout. Network links hold only
        // socket.get(), so the fixture's teardown runs before the socket is freed.
        LinkTest::SetUp();
        socket = std::make_unique<TZSocket>(nullptr);
        socket->SetTimeoutSeconds(3);
    }
    void TearDown() override
    {
        LinkTest::TearDown();
        socket.reset();
    }

    enum TKind { Serial, Network };

    CDeviceLink* Open(TKind kind, int channel = 1)
    {
        // A serial link uses the default controls. A network link is given the fixture's socket
        // and the same controls, with the loopback address written in zero-padded octets and the
        // simulator's TCP port. A failed Connect is only recorded, and the link is still returned.
        if (kind == Serial) {
            CRS232* link = AddLink<CRS232>(channel);
            EXPECT_TRUE(Connect(link, channel, SerialControls()));
            return link;
        }
        CTCPIP* link = AddLink<CTCPIP>(channel);
        ViewOf(link).Socket = socket.get();
        TConnectionControls controls = SerialControls();
        controls.IPAddress = "127.000.000.001";
        controls.IPPort = AnsiString(static_cast<int>(sim.TcpPort()));
        EXPECT_TRUE(Connect(link, channel, controls));
        return link;
    }

    std::unique_ptr<TZSocket> socket;
};

TEST_F(IdentificationTest, DeviceAnsweringEverythingIsIdentifiedWithAllGroups)
{
    // Both link kinds must give the same report. The simulator's request log is cleared on each
    // pass, so the counts refer to one link.
    for (TKind kind : {Serial, Network}) {
        SCOPED_TRACE(kind == Serial ? "RS232" : "TCP/IP");
        sim.ClearRequests();
        CDeviceLink* link = Open(kind);
        const TIdentificationView view = Identify(link, 1);

        EXPECT_EQ(view.Memo, FullMemo);
        EXPECT_EQ(view.MemoColor, clGreen);
        EXPECT_EQ(view.FontColor, clWhite);
        EXPECT_EQ(view.ProgressMax, 135);
        EXPECT_EQ(view.Progress, 135);
        // The view shows no result delivered before OK.
        EXPECT_FALSE(view.ResultBeforeOk);
        EXPECT_EQ(ViewOf(link).ConnectionResults, 1);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        EXPECT_EQ(IdentificationDialogs(), 0);

        // Each command is probed exactly three times.
        for (const char* command : {"V", "F", "G", "L", "S1", "S2", "S3", "C", "P"})
            EXPECT_EQ(sim.RequestCount(command), 3) << command;
        // After identification the poll table holds G and then every extended group in this order,
        // and the current row ends at 4.
        EXPECT_EQ(PolledRequests(link, 1), (std::vector<std::string> {"G", "S1", "S2", "S3", "C", "P"}));
        EXPECT_EQ(link->OwnTransceiver(1)->CRow, 4);

        // What the answers brought: name, serial number, limits, and every group switched on.
        EXPECT_EQ(link->GetDeviceName(), "KV SIM 200");
        EXPECT_EQ(ViewOf(link).SerialNumber, 4711);
        EXPECT_DOUBLE_EQ(ViewOf(link).UpperLimit, 200.0);
        EXPECT_DOUBLE_EQ(ViewOf(link).LowerLimit, -40.0);
        for (int series : {vsTIntern, vsTC, vsHT, vsTU, vsAIF_Out, vsPoko, vsDrehzahl, vsDruck})
            EXPECT_EQ(ViewOf(link).SeriesTag[series], 1) << series;
        // vsAIF_Out2 is the one series left off.
        EXPECT_EQ(ViewOf(link).SeriesTag[vsAIF_Out2], 0);
        // The S1 answer is decoded; the P answer waits for polling.
        EXPECT_DOUBLE_EQ(link->DeviceValues.T1, 22.0);
        EXPECT_DOUBLE_EQ(link->DeviceValues.Drehzahl, 0.0);
        DeleteLink(link);
    }
}

TEST_F(IdentificationTest, DeviceWithoutExtendedValuesIsIdentifiedAfterS1)
{
    DeviceKnobs knobs;
    // The simulator ignores every extended command, so only the basic commands answer.
    knobs.Missing = {"S1", "S2", "S3", "C", "P"};
    sim.SetKnobs(knobs);
    CDeviceLink* link = Open(Serial);
    const TIdentificationView view = Identify(link, 1);

    // The report is the full one, with its last line replaced by the short basic-commands line.
    std::vector<std::string> expected(FullMemo.begin(), FullMemo.end() - 1);
    expected.push_back("The device supports the TVR commands G, V and L.");
    EXPECT_EQ(view.Memo, expected);
    EXPECT_EQ(view.MemoColor, clGreen);
    EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
    EXPECT_EQ(PolledRequests(link, 1), (std::vector<std::string> {"G"}));
    // S1 is still tried three times, and since it goes unanswered no later extended command is
    // sent.
    EXPECT_EQ(sim.RequestCount("S1"), 3);
    for (const char* command : {"S2", "S3", "C", "P"})
        EXPECT_EQ(sim.RequestCount(command), 0) << command;
    EXPECT_EQ(ViewOf(link).SeriesTag[vsTIntern], 1);
    EXPECT_EQ(ViewOf(link).SeriesTag[vsTC], 0);
    // With no extended rows in the poll table, CRow ends at -1.
    EXPECT_EQ(link->OwnTransceiver(1)->CRow, -1);
}

TEST_F(IdentificationTest, SilentDeviceFailsWithTheChecklist)
{
    for (TKind kind : {Serial, Network}) {
        SCOPED_TRACE(kind == Serial ? "RS232" : "TCP/IP");
        DeviceKnobs knobs;
        knobs.Silent = true;
        sim.SetKnobs(knobs);
        sim.ClearRequests();
        CDeviceLink* link = Open(kind);
        const TIdentificationView view = Identify(link, 1);

        EXPECT_EQ(view.Memo, FailureMemo);
        EXPECT_EQ(view.Caret, 0) << "the box opens at its first line";
        EXPECT_EQ(view.MemoColor, clRed);
        EXPECT_EQ(view.FontColor, clWhite);
        EXPECT_EQ(view.Progress, 135);
        EXPECT_EQ(ViewOf(link).ConnectionResults, 1);
        EXPECT_FALSE(ViewOf(link).ConnectionSucceeded);
        EXPECT_TRUE(PolledRequests(link, 1).empty());
        // V is tried three times, and with no answer the run stops before F.
        EXPECT_EQ(sim.RequestCount("V"), 3);
        EXPECT_EQ(sim.RequestCount("F"), 0);
        DeleteLink(link);
    }
}

// The checklist is read without scrolling, in either language, although one of its lines is too
// wide for the box in the program's font and takes two rows.
TEST_F(IdentificationTest, FailureReportShowsEveryLineWithoutScrolling)
{
    DeviceKnobs knobs;
    knobs.Silent = true;
    sim.SetKnobs(knobs);
    for (int language : {LanguageEnglish, LanguageGerman}) {
        for (TKind kind : {Serial, Network}) {
            SCOPED_TRACE(std::string(kind == Serial ? "RS232" : "TCP/IP")
                + (language == LanguageGerman ? ", German" : ", English"));
            UseLanguage(language);
            CDeviceLink* link = Open(kind);
            const TIdentificationView view = Identify(link, 1, [](TfrmIdentification& dialog) {
                EXPECT_EQ(RowsOutOfSight(dialog.memIdentification), std::vector<std::string> {});
                ExpectDialogLaidOut(dialog);
            });
            EXPECT_EQ(view.Memo.size(), FailureMemo.size());
            EXPECT_EQ(view.MemoColor, clRed);
            EXPECT_EQ(view.Caret, 0);
            DeleteLink(link);
        }
    }
    // The language is set back to English so later tests see the default texts.
    UseLanguage(LanguageEnglish);
}

// A success report is read without scrolling too; one that fits the box as the form lays it out
// leaves the window as it is.
TEST_F(IdentificationTest, SuccessReportShowsEveryLineAndKeepsAWindowItFits)
{
    struct Case {
        const char* device;
        std::set<std::string> missing;
        bool fits;
    };
    const Case cases[] = {
        // The list of the supported commands is too wide for the box and takes two rows.
        {"answering everything", {}, false},
        {"with the basic commands only", {"S1", "S2", "S3", "C", "P"}, true},
    };
    for (int language : {LanguageEnglish, LanguageGerman}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.device) + (language == LanguageGerman ? ", German" : ", English"));
            UseLanguage(language);
            DeviceKnobs knobs;
            knobs.Missing = c.missing;
            sim.SetKnobs(knobs);
            CDeviceLink* link = Open(Serial);
            const TIdentificationView view = Identify(link, 1, [&](TfrmIdentification& dialog) {
                EXPECT_EQ(RowsOutOfSight(dialog.memIdentification), std::vector<std::string> {});
                ExpectDialogLaidOut(dialog);
                // A report that fits keeps the window at its form height of 166; one that needs an
                // extra row makes the window taller.
                EXPECT_EQ(dialog.Height() == 166, c.fits) << dialog.Height();
            });
            EXPECT_EQ(view.Memo.size(), FullMemo.size());
            EXPECT_EQ(view.MemoColor, clGreen);
            DeleteLink(link);
        }
    }
    UseLanguage(LanguageEnglish);
}

TEST_F(IdentificationTest, GroupCountsAsAnsweredWhenTwoOfThreeProbesAre)
{
    struct Case {
        const char* dropped;
        int drops;
        bool succeeded;
        std::vector<std::string> polled;
        const char* report; // last memo line
    };
    // Each command is probed three times, and two answers are enough. F dropped once is still
    // reported; dropped twice it leaves one answer, so F vanishes from the list while
    // identification still succeeds. G or V dropped twice fails the run and shows the checklist. C
    // or P going unanswered removes it from polling and the report, and switches its series off.
    const Case cases[] = {
        {"F", 1, true, {"G", "S1", "S2", "S3", "C", "P"},
            "The device supports the TVR commands: V F G L S1 S2 S3 C P"},
        {"F", 2, true, {"G", "S1", "S2", "S3", "C", "P"},
            "The device supports the TVR commands: V G L S1 S2 S3 C P"},
        {"G", 1, true, {"G", "S1", "S2", "S3", "C", "P"},
            "The device supports the TVR commands: V F G L S1 S2 S3 C P"},
        {"G", 2, false, {}, " - RS232 or RS485 interface mode at the device"},
        {"V", 2, false, {}, " - RS232 or RS485 interface mode at the device"},
        {"C", 2, true, {"G", "S1", "S2", "S3", "P"},
            "The device supports the TVR commands: V F G L S1 S2 S3 P"},
        {"P", 3, true, {"G", "S1", "S2", "S3", "C"},
            "The device supports the TVR commands: V F G L S1 S2 S3 C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dropped) + " x" + std::to_string(c.drops));
        DeviceKnobs knobs;
        knobs.DropNext[c.dropped] = c.drops;
        sim.SetKnobs(knobs);
        CDeviceLink* link = Open(Serial);
        const TIdentificationView view = Identify(link, 1);
        EXPECT_EQ(ViewOf(link).ConnectionSucceeded, c.succeeded);
        EXPECT_EQ(PolledRequests(link, 1), c.polled);
        ASSERT_FALSE(view.Memo.empty());
        EXPECT_EQ(view.Memo.back(), c.report);
        if (std::string(c.dropped) == "C") {
            EXPECT_EQ(ViewOf(link).SeriesTag[vsPoko], 0);
        }
        if (std::string(c.dropped) == "P") {
            EXPECT_EQ(ViewOf(link).SeriesTag[vsDruck], 0);
        }
        DeleteLink(link);
    }
}

// A link whose G probe fails inside the transaction.
class TFailingProbeLink : public CRS232 {
public:
    // Throws for the G probe and passes every other letter to the real probe, so the exception
    // starts inside the running identification.
    int ProbeCommand(char letter, int channel, const char* frame, int frameLength, int answerLength,
        TfrmIdentification* dialog, AnsiString* answer) override
    {
        if (letter == 'G')
            throw Exception("port gone");
        return CRS232::ProbeCommand(letter, channel, frame, frameLength, answerLength, dialog, answer);
    }
};

TEST_F(IdentificationTest, ExceptionClosesTheDialogAndReportsFailure)
{
    ModalScript script;
    // The run's exception must surface as one modal message, which the script answers with OK.
    script.Expect("A fatal error (thread exception) has been detected.", IDOK);
    auto* link = AddLink<TFailingProbeLink>(1);
    ASSERT_TRUE(Connect(link, 1, SerialControls()));
    link->StartIdentification(1);
    // The run still ends with exactly one unsuccessful connection result, and the dialog is gone.
    ASSERT_TRUE(PumpUntil([&] { return ViewOf(link).ConnectionResults > 0; }, 20000));
    EXPECT_EQ(ViewOf(link).ConnectionResults, 1);
    EXPECT_FALSE(ViewOf(link).ConnectionSucceeded);
    EXPECT_EQ(link->Identification->Dialog, nullptr);
    EXPECT_EQ(IdentificationDialogs(), 0);
    EXPECT_EQ(script.Pending(), 0);
}

TEST_F(IdentificationTest, StoppingEndsTheRunWithoutAResult)
{
    // Waiting for OK, in the middle of probing, and before the run ever started.
    enum TWhen { AtConfirmation, WhileProbing, BeforeStart };
    for (TWhen when : {AtConfirmation, WhileProbing, BeforeStart}) {
        SCOPED_TRACE(when);
        DeviceKnobs knobs;
        // Slowing each answer keeps the probing going long enough to stop it midway; the progress
        // position of 20 marks that point.
        knobs.DelayMs = when == WhileProbing ? 20 : 0;
        sim.SetKnobs(knobs);
        CDeviceLink* link = Open(Serial);
        if (when != BeforeStart) {
            link->StartIdentification(1);
            CIdentification* id = link->Identification;
            ASSERT_TRUE(PumpUntil(
                [&] {
                    if (!id->Dialog)
                        return false;
                    return when == AtConfirmation ? id->Dialog->bitOK->Enabled()
                                                  : id->Dialog->proIdentification->Position() >= 20;
                },
                20000));
        }
        // Stopping frees the identification object and its dialog at once, whatever point the run
        // had reached.
        link->StopIdentification();
        EXPECT_EQ(link->Identification, nullptr);
        EXPECT_EQ(IdentificationDialogs(), 0);
        // A few pumps give any result queued before the stop a chance to arrive; none may.
        for (int i = 0; i < 5; ++i)
            Application->ProcessMessages();
        EXPECT_EQ(ViewOf(link).ConnectionResults, 0);
        DeleteLink(link);
    }
}

TEST_F(IdentificationTest, ClosingTheWindowDuringTheIdentificationFreesThePort)
{
    for (int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        CDeviceLink* link = Open(Serial);
        link->StartIdentification(1);
        CIdentification* id = link->Identification;
        ASSERT_TRUE(PumpUntil([&] { return id->Dialog && id->Dialog->proIdentification->Position() >= 10; }));
        // 0: the window deletes the link without closing it first.
        if (mode != 0)
            link->Close(mode, 1);
        DeleteLink(link);
        EXPECT_EQ(IdentificationDialogs(), 0);
        // Deleting the link must also clear its transceiver slot and release COM3, in every mode.
        EXPECT_EQ(ChannelTransceivers[1], nullptr);
        EXPECT_TRUE(PortIsFree());
    }
}

// A window that closes its link from inside the connection result's handler.
class TClosingOnResultLink : public CRS232 {
public:
    // Stops and closes the link from inside its own result callback, after the base class has
    // handled the result.
    void ConnectionResult(int channel, bool success) override
    {
        CRS232::ConnectionResult(channel, success);
        StopIdentification();
        Close(3, channel);
    }
};

TEST_F(IdentificationTest, LinkClosedFromTheResultHandlerDoesNotWaitForItself)
{
    auto* link = AddLink<TClosingOnResultLink>(1);
    ASSERT_TRUE(Connect(link, 1, SerialControls()));
    // Identify must return even though the link closes itself from the handler that ends the run.
    Identify(link, 1);
    EXPECT_EQ(ViewOf(link).ConnectionResults, 1);
    EXPECT_EQ(link->Identification, nullptr);
    EXPECT_TRUE(PortIsFree());
    DeleteLink(link);
    EXPECT_EQ(IdentificationDialogs(), 0);
}

TEST_F(IdentificationTest, DialogKeepsTheFocusUntilOk)
{
    CDeviceLink* link = Open(Serial);
    link->StartIdentification(1);
    CIdentification* id = link->Identification;
    ASSERT_TRUE(PumpUntil([&] { return id->Dialog && id->Dialog->bitOK->Enabled(); }, 20000));
    TfrmIdentification* dialog = id->Dialog;
    EXPECT_EQ(dialog->Caption(), "Device recognition");
    EXPECT_EQ(dialog->FormStyle(), fsStayOnTop);
    // While the dialog is up, losing focus beeps once. After OK another deactivation is silent, so
    // BeepCount stays at 1.
    dialog->FormDeactivate(dialog);
    EXPECT_EQ(dialog->BeepCount, 1);
    dialog->bitOK->Click();
    dialog->FormDeactivate(dialog);
    EXPECT_EQ(dialog->BeepCount, 1);
    // Pressing OK lets the connection result be delivered.
    EXPECT_TRUE(PumpUntil([&] { return ViewOf(link).ConnectionResults > 0; }));
}

} // namespace
