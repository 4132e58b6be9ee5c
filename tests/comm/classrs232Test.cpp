#include "LinkTestSupport.h"

#include "comm/classTransceiverRS232.h"
#include "comm/classTransceiverTCPIP.h"
#include "comm/classbrenkprotocol.h"
#include "comm/classrs232.h"
#include "platform/system/SerialPort.h"
#include "tests/support/ModalScript.h"

#include <chrono>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// The command of a request body ("[M01S082" -> "S2").
std::string CommandOf(const std::string& request)
{
    std::string command = request.substr(4, 1);
    if (command == "S" && request.size() > 7)
        command += request[7];
    return command;
}

std::vector<std::string> Commands(const std::vector<std::string>& requests)
{
    std::vector<std::string> commands;
    for (const std::string& r : requests)
        commands.push_back(CommandOf(r));
    return commands;
}

bool PortIsFree(const char* name = "COM3")
{
    TSerialPort port;
    return port.Open(name);
}

class RS232Test : public LinkTest {
protected:
    // A link on COM3 that identified the simulator and polls it.
    CRS232* Polling(int channel = 1)
    {
        CRS232* link = AddLink<CRS232>(channel);
        EXPECT_TRUE(Connect(link, channel, SerialControls()));
        Identify(link, channel);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        StartRecording(link, channel);
        // The first cycle starts at once: polling begins with a request pending.
        EXPECT_TRUE(WaitForCycle(link));
        return link;
    }
};

TEST_F(RS232Test, ReadSettingsTakesTheConnectionTab)
{
    CRS232 link;
    TFakeView view;
    TViewSlot viewSlot(1, &view);
    EXPECT_EQ(link.GetPortName(), "NOPORT");
    EXPECT_EQ(link.GetInterfaceName(), "RS232");
    EXPECT_EQ(link.GetSlaveAddress(), 1);
    TConnectionControls controls;
    controls.BaudRate = "19200";
    view.Controls = controls;
    EXPECT_FALSE(link.ReadSettings(1));
    EXPECT_EQ(link.GetPortName(), "NOPORT");
    EXPECT_EQ(link.BaudRate, 0);

    controls = SerialControls("COM7");
    controls.BaudRate = "19200";
    controls.DataBits = "7";
    controls.StopBitsIndex = 2;
    controls.ParityIndex = 2;
    controls.Interval = "5";
    view.Controls = controls;
    ASSERT_TRUE(link.ReadSettings(1));
    EXPECT_EQ(link.GetPortName(), "COM7");
    EXPECT_EQ(link.BaudRate, 19200);
    EXPECT_EQ(link.DataBits, 7);
    EXPECT_EQ(link.StopBits, 2);
    EXPECT_EQ(link.Parity, 2);
    EXPECT_EQ(link.UpdateInterval, 5);
    EXPECT_EQ(link.ReadTimeout, LinkTimings.SerialReadTimeout);

    view.Controls.Interval = "5 s";
    EXPECT_THROW(link.ReadSettings(1), EConvertError);
}

TEST_F(RS232Test, OpenSetsUpBothThreadsAndTheWindowTimer)
{
    CRS232* link = AddLink<CRS232>(2);
    ASSERT_TRUE(Connect(link, 2, SerialControls()));
    EXPECT_NE(dynamic_cast<CTransceiverRS232*>(ChannelTransceivers[2]), nullptr);
    CTransceiver* t = link->OwnTransceiver(2);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Active);
    EXPECT_EQ(t->CRow, -1);
    EXPECT_EQ(t->Protocol()->GetRowCount(), 0);
    EXPECT_EQ(t->Protocol()->ProbeCell(prV, pcFrame), "[M01V07C6\r");
    EXPECT_NE(link->Identification, nullptr);
    EXPECT_EQ(ViewOf(link).TimerTag, 2);
    EXPECT_EQ(ViewOf(link).UpdateInterval, 1);
    // The port is this program's alone now.
    EXPECT_FALSE(PortIsFree());
}

TEST_F(RS232Test, PortHeldElsewhereFailsWithAMessage)
{
    TSerialPort holder;
    ASSERT_TRUE(holder.Open("COM3"));
    ModalScript script;
    script.Expect("Serial port not accessible!", IDOK);
    CRS232* link = AddLink<CRS232>(1);
    ViewOf(link).Controls = SerialControls();
    ASSERT_TRUE(link->ReadSettings(1));
    EXPECT_FALSE(link->Open(1));
    ASSERT_EQ(script.Shown().size(), 1u);
    EXPECT_NE(script.Shown()[0].Pos("Error"), 0);
    EXPECT_EQ(ChannelTransceivers[1], nullptr);
    EXPECT_EQ(link->Identification, nullptr);
}

TEST_F(RS232Test, PollCyclesDecodeEveryGroupIntoTheValues)
{
    CRS232* link = Polling();
    const TDeviceValues& v = link->DeviceValues;
    EXPECT_DOUBLE_EQ(v.Sollwert, 30.0);
    EXPECT_DOUBLE_EQ(v.TIntern, 25.5);
    EXPECT_DOUBLE_EQ(v.TExtern, 24.25);
    EXPECT_DOUBLE_EQ(v.T0, 20.0);
    EXPECT_DOUBLE_EQ(v.TC, 21.0);
    EXPECT_DOUBLE_EQ(v.T1, 22.0);
    EXPECT_DOUBLE_EQ(v.V, 3.0);
    EXPECT_DOUBLE_EQ(v.HT, 80.0);
    EXPECT_DOUBLE_EQ(v.Heizung, 45.0);
    EXPECT_DOUBLE_EQ(v.F, 20.0);
    EXPECT_DOUBLE_EQ(v.I, 1.5);
    EXPECT_DOUBLE_EQ(v.AIF, 12.5);
    EXPECT_DOUBLE_EQ(v.TU, 23.0);
    EXPECT_DOUBLE_EQ(v.TX0, 19.5);
    EXPECT_DOUBLE_EQ(v.TX1, 18.5);
    EXPECT_DOUBLE_EQ(v.AIF_Out, 100.0);
    EXPECT_DOUBLE_EQ(v.AIF_Out2, 200.0);
    EXPECT_DOUBLE_EQ(v.AIF_Out3, 300.0);
    EXPECT_DOUBLE_EQ(v.Poko, 100.0);
    EXPECT_DOUBLE_EQ(v.Drehzahl, 1500.0);
    EXPECT_DOUBLE_EQ(v.Druck, 250.0);
    EXPECT_TRUE(ViewOf(link).SerialData.empty());

    // The next tick's cycle sends the rows in order and brings the device's new values.
    DeviceState state = sim.State();
    state.TIntern = -12.75;
    state.TX0 = 40.0;
    sim.SetState(state);
    sim.ClearRequests();
    EXPECT_FALSE(Tick(link));
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_EQ(Commands(sim.Requests()), (std::vector<std::string> {"G", "S1", "S2", "S3", "C", "P"}));
    EXPECT_DOUBLE_EQ(v.TIntern, -12.75);
    EXPECT_DOUBLE_EQ(v.TX0, 40.0);
    EXPECT_EQ(link->OwnTransceiver(1)->LastAnswer.SubString(1, 5), "[S01P");
}

TEST_F(RS232Test, PassesPauseAfterEachOtherAndWaitWhileTheThreadIsInactive)
{
    CRS232* link = Polling();
    CTransceiver* t = link->OwnTransceiver(1);
    // Inactive, the thread sends nothing, however long a tick's cycle waits.
    t->Active = false;
    PumpUntil([] { return false; }, 50);
    sim.ClearRequests();
    Tick(link);
    PumpUntil([] { return false; }, 200);
    EXPECT_TRUE(sim.Requests().empty());
    // Active again, with a longer pause: the waiting cycle runs, one request a pass and the pause
    // after each, up to the pass that ends the cycle.
    LinkTimings.PassPause = 100;
    const auto start = std::chrono::steady_clock::now();
    t->Active = true;
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(6 * 100));
    EXPECT_EQ(Commands(sim.Requests()), (std::vector<std::string> {"G", "S1", "S2", "S3", "C", "P"}));
}

TEST_F(RS232Test, BetweenCyclesThePassesHandNothingOverUntilTheNextTick)
{
    CRS232* link = Polling();
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    // The cycle is over and nothing is asked: for many passes, no step reaches this thread.
    int handed = 0;
    const auto until
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(40 * LinkTimings.PassPause + 100);
    while (std::chrono::steady_clock::now() < until)
        handed += CheckSynchronize(5) ? 1 : 0;
    EXPECT_EQ(handed, 0);
    // The next tick is taken up by the following pass, and the whole cycle goes out again.
    sim.ClearRequests();
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_EQ(Commands(sim.Requests()), (std::vector<std::string> {"G", "S1", "S2", "S3", "C", "P"}));
}

TEST_F(RS232Test, SilenceGivesOneTimeoutPerTickThenOneLossAndTheCycleGoesOn)
{
    CRS232* link = Polling();
    DeviceKnobs knobs;
    knobs.Silent = true;
    sim.SetKnobs(knobs);
    sim.ClearRequests();
    for (std::size_t tick = 1; tick <= 3; ++tick) {
        Tick(link);
        ASSERT_TRUE(WaitForLogLines(link, tick));
        EXPECT_TRUE(link->CommError);
    }
    // One request per tick: the failed row is not repeated, the next tick sends the next row. The
    // third time-out in a row makes the link lost: the port is closed and opened again.
    EXPECT_EQ(Commands(sim.Requests()), (std::vector<std::string> {"G", "S1", "S2"}));
    const AnsiString lost = "05.03.2024 10:11:12 Connection to the device lost";
    EXPECT_EQ(
        ViewOf(link).SerialData, (std::vector<AnsiString> {TimeoutLine, TimeoutLine, TimeoutLine, lost}));

    // Back on line: the cycle completes with the rows left, and the return is told once.
    sim.SetKnobs(DeviceKnobs());
    EXPECT_TRUE(Tick(link));
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_EQ(Commands(sim.Requests()), (std::vector<std::string> {"G", "S1", "S2", "S3", "C", "P"}));
    EXPECT_FALSE(link->CommError);
    EXPECT_EQ(ViewOf(link).SerialData,
        (std::vector<AnsiString> {TimeoutLine, TimeoutLine, TimeoutLine, lost,
            "05.03.2024 10:11:12 Connection to the device restored"}));
}

TEST_F(RS232Test, GarbageGivesASynchronisationErrorAndThenATimeout)
{
    // A long read time-out, so that a second one stands out from a loaded machine's delays.
    LinkTimings.SerialReadTimeout = 2000;
    CRS232* link = Polling();
    DeviceKnobs knobs;
    knobs.Garbage = true;
    sim.SetKnobs(knobs);
    DeviceState state = sim.State();
    state.TIntern = 99.0;
    sim.SetState(state);
    const auto start = std::chrono::steady_clock::now();
    Tick(link);
    ASSERT_TRUE(WaitForLogLines(link, 2));
    // The short garbage costs the one read time-out of its request and no second one: the pass
    // holds the user-interface thread, whose ticks would be missed meanwhile.
    const auto held = std::chrono::steady_clock::now() - start;
    EXPECT_LT(held, std::chrono::milliseconds(LinkTimings.SerialReadTimeout * 3 / 2));
    EXPECT_EQ(ViewOf(link).SerialData, (std::vector<AnsiString> {SyncErrorLine, TimeoutLine}));
    EXPECT_TRUE(link->CommError);
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 25.5);
}

TEST_F(RS232Test, PendingCommandIsRowZeroForTwoCycles)
{
    CRS232* link = Polling();
    CBrenkProtocol frames(1);
    const AnsiString command = frames.BuildFrame("[M1F07");
    const AnsiString g = frames.BuildFrame("[M1G0D******");
    const AnsiString c = frames.BuildFrame("[M1C14*************");
    ASSERT_TRUE(link->SetCommandFrames(command, command.Length(), c, c.Length(), 1, 38));
    link->MarkCommandPending(1);
    // Refused while the command has not gone out: nothing changes.
    EXPECT_FALSE(link->SetCommandFrames(g, g.Length(), c, c.Length(), 1, 24));
    EXPECT_EQ(link->OwnTransceiver(1)->Row0Frame, command);

    std::vector<std::string> rowZero;
    for (int cycle = 0; cycle < 4; ++cycle) {
        sim.ClearRequests();
        Tick(link);
        ASSERT_TRUE(WaitForCycle(link)) << cycle;
        const std::vector<std::string> commands = Commands(sim.Requests());
        ASSERT_EQ(commands.size(), 6u) << cycle;
        rowZero.push_back(commands[0]);
        if (cycle == 2) {
            // G was last asked three cycles ago; the device answered the command in its place, so
            // the G values still count as a measurement, however long the next tick is away.
            std::this_thread::sleep_for(std::chrono::milliseconds(link->FreshnessSpanMs() + 50));
            EXPECT_TRUE(link->GroupCurrent(prG));
            EXPECT_TRUE(link->GroupCurrent(prS1));
        }
    }
    // The cycle running when the command was marked still sent G; the command then goes out
    // twice, and G returns.
    EXPECT_EQ(rowZero, (std::vector<std::string> {"G", "F", "F", "G"}));
    EXPECT_TRUE(link->SetCommandFrames(g, g.Length(), c, c.Length(), 1, 24));
    EXPECT_EQ(ViewOf(link).SerialNumber, 4711);
}

TEST_F(RS232Test, EveryCycleEndPutsTheCRequestBackIntoRowFour)
{
    CRS232* link = Polling();
    CTransceiver* t = link->OwnTransceiver(1);
    // Whatever row 4 held during a cycle, the next cycle asks for C there again.
    t->Protocol()->SetPollRow("[M01F07B6\r", 4, 10, 38);
    sim.ClearRequests();
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    const std::vector<std::string> commands = Commands(sim.Requests());
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(commands[4], "F");
    EXPECT_EQ(commands[10], "C");
    EXPECT_EQ(t->Protocol()->PollTable[4][pcAnswerLength], "28");
}

TEST_F(RS232Test, CloseModes)
{
    // 3: the recording window closes while its link polls.
    {
        CRS232* link = Polling();
        CTransceiver* t = link->OwnTransceiver(1);
        Tick(link);
        link->Close(3, 1);
        EXPECT_TRUE(t->Finished());
        EXPECT_EQ(t->Protocol(), nullptr);
        EXPECT_TRUE(PortIsFree());
        DeleteLink(link);
        EXPECT_EQ(ChannelTransceivers[1], nullptr);
    }
    // 1 after a failed identification, 2 and deletion at the next connect.
    {
        DeviceKnobs knobs;
        knobs.Silent = true;
        sim.SetKnobs(knobs);
        CRS232* link = AddLink<CRS232>(1);
        ASSERT_TRUE(Connect(link, 1, SerialControls()));
        Identify(link, 1);
        ASSERT_FALSE(ViewOf(link).ConnectionSucceeded);
        CTransceiver* t = link->OwnTransceiver(1);
        link->Close(1, 1);
        EXPECT_TRUE(PortIsFree());
        EXPECT_FALSE(t->Finished());
        link->Close(2, 1);
        EXPECT_EQ(t->Protocol(), nullptr);
        DeleteLink(link);
        EXPECT_EQ(ChannelTransceivers[1], nullptr);
        sim.SetKnobs(DeviceKnobs());
    }
    // 4: the port closes, the thread goes on and finds no answers.
    {
        CRS232* link = Polling();
        link->Close(4, 1);
        EXPECT_TRUE(PortIsFree());
        Tick(link);
        ASSERT_TRUE(WaitForLogLines(link, 1));
        EXPECT_EQ(ViewOf(link).SerialData[0], TimeoutLine);
        EXPECT_FALSE(link->OwnTransceiver(1)->Finished());
        DeleteLink(link);
    }
}

TEST_F(RS232Test, DeletingAPollingLinkEndsItsThread)
{
    CRS232* link = Polling();
    Tick(link);
    DeleteLink(link);
    EXPECT_EQ(ChannelTransceivers[1], nullptr);
    EXPECT_TRUE(PortIsFree());
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        Sleep(1);
    }
}

TEST_F(RS232Test, OperationsIgnoreAPollingThreadOfAnotherKind)
{
    CRS232* link = AddLink<CRS232>(1);
    ASSERT_TRUE(Connect(link, 1, SerialControls()));
    TThread* own = ChannelTransceivers[1];
    CTransceiverTCPIP stranger(true);
    ChannelTransceivers[1] = &stranger;
    EXPECT_FALSE(link->SetCommandFrames("x", 1, "y", 1, 1, 24));
    link->AddPollRequest('C', "[M01C14*************D3\r", 28, 1);
    link->MarkCommandPending(1);
    link->StartPolling(1);
    link->Close(3, 1);
    EXPECT_EQ(stranger.CRow, -1);
    EXPECT_FALSE(stranger.CommandPending);
    EXPECT_FALSE(stranger.Active);
    EXPECT_FALSE(PortIsFree());
    ChannelTransceivers[1] = own;
    // The channel of the call decides, not the window in front.
    EXPECT_FALSE(link->SetCommandFrames("x", 1, "y", 1, 2, 24));
    EXPECT_TRUE(link->SetCommandFrames("x", 1, "y", 1, 1, 24));
}

} // namespace
