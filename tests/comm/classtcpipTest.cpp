/*
 * Tests the TCP/IP link against the device simulator over a local connection. The fixture makes
 * one socket component with a three-second time-out before each test and frees it after the base
 * teardown; the fake view hands that socket to the link, and ReadSettings writes the remote
 * address and port into it. The tests cover how padded address and port fields are parsed, a
 * polling run, an answer with a wrong checksum, a connection reset through a relay, and closing
 * while the link polls.
 */
#include "LinkTestSupport.h"

#include "comm/Zsocket.h"
#include "comm/classTransceiverTCPIP.h"
#include "comm/classtcpip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TCPIPTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        socket = std::make_unique<TZSocket>(nullptr);
        socket->SetTimeoutSeconds(3);
    }
    void TearDown() override
    {
        LinkTest::TearDown();
        socket.reset();
    }

    TConnectionControls NetworkControls(std::uint16_t port) const
    {
        TConnectionControls c = SerialControls();
        c.IPAddress = "127.000.000.001";
        c.IPPort = AnsiString(static_cast<int>(port));
        return c;
    }

    CTCPIP* Polling(std::uint16_t port)
    {
        CTCPIP* link = AddLink<CTCPIP>(1);
        // The socket must be on the view before Connect, because ReadSettings writes the remote
        // address and port into it.
        ViewOf(link).Socket = socket.get();
        EXPECT_TRUE(Connect(link, 1, NetworkControls(port)));
        Identify(link, 1);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        StartRecording(link, 1);
        EXPECT_TRUE(WaitForCycle(link));
        return link;
    }

    std::unique_ptr<TZSocket> socket;
};

TEST_F(TCPIPTest, ReadSettingsTakesAddressAndPort)
{
    struct Case {
        const char* address;
        const char* port;
        bool accepted;
        const char* remote;
    };
    // Padding with zeros or spaces is accepted. A blank address, a blank port, a blank field or a
    // field of 300 is refused, and a refused read leaves the address, the socket fields, the
    // interval and the answer wait empty or zero.
    const Case cases[] = {
        {"192.168.001.020", "5000", true, "192.168.1.20"},
        {"010.  0.  0.  7", "80  ", true, "10.0.0.7"},
        {"   .   .   .   ", "5000", false, ""},
        {"192.168.001.020", "    ", false, ""},
        {"192.168.   .020", "5000", false, ""},
        {"192.168.300.020", "5000", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        CTCPIP link;
        TZSocket component(nullptr);
        TFakeView view;
        TViewSlot viewSlot(1, &view);
        view.Socket = &component;
        view.Controls.IPAddress = c.address;
        view.Controls.IPPort = c.port;
        view.Controls.Interval = "10";
        EXPECT_EQ(link.ReadSettings(1), c.accepted);
        EXPECT_EQ(link.Address, c.remote);
        EXPECT_EQ(component.RemoteAddr(), c.remote);
        EXPECT_EQ(component.RemotePort(), c.accepted ? c.port : "");
        EXPECT_EQ(link.UpdateInterval, c.accepted ? 10 : 0);
        EXPECT_EQ(link.AnswerWait, c.accepted ? LinkTimings.AnswerWait : 0);
    }
    // An unread link has no port or interface name, and reports slave 1 and the device name
    // "Unknown".
    CTCPIP link;
    EXPECT_TRUE(link.GetPortName().IsEmpty());
    EXPECT_TRUE(link.GetInterfaceName().IsEmpty());
    EXPECT_EQ(link.GetSlaveAddress(), 1);
    EXPECT_EQ(link.GetDeviceName(), "Unknown");
}

TEST_F(TCPIPTest, PollsTheSimulatorOverTheNetwork)
{
    CTCPIP* link = Polling(sim.TcpPort());
    EXPECT_EQ(ViewOf(link).Connections, (std::vector<AnsiString> {"KV SIM 200 / 127.0.0.1"}));
    EXPECT_NE(dynamic_cast<CTransceiverTCPIP*>(ChannelTransceivers[1]), nullptr);
    EXPECT_DOUBLE_EQ(link->DeviceValues.TExtern, 24.25);
    EXPECT_DOUBLE_EQ(link->DeviceValues.Druck, 250.0);

    DeviceState state = sim.State();
    state.Setpoint = 55.5;
    sim.SetState(state);
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_DOUBLE_EQ(link->DeviceValues.Sollwert, 55.5);
    EXPECT_TRUE(ViewOf(link).SerialData.empty());
}

TEST_F(TCPIPTest, WrongChecksumIsACommunicationError)
{
    CTCPIP* link = Polling(sim.TcpPort());
    DeviceKnobs knobs;
    knobs.WrongChecksum = true;
    sim.SetKnobs(knobs);
    DeviceState state = sim.State();
    state.TIntern = 70.0;
    sim.SetState(state);
    Tick(link);
    ASSERT_TRUE(WaitForLogLines(link, 1));
    EXPECT_EQ(ViewOf(link).SerialData, (std::vector<AnsiString> {SyncErrorLine}));
    EXPECT_TRUE(link->CommError);
    // The answer with a bad checksum is not decoded, so TIntern keeps the 25.5 of the earlier
    // cycle instead of taking 70.
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 25.5);
}

TEST_F(TCPIPTest, AResetConnectionIsToldOnceWithoutABoxAndMadeAnew)
{
    // The relay passes traffic to the simulator's port and can drop the connection; the recorder
    // catches any message box.
    TResettingRelay relay;
    ASSERT_TRUE(relay.Start(sim.TcpPort()));
    TMessageBoxRecorder boxes;
    CTCPIP* link = Polling(relay.Port());
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    relay.Reset();
    // Counts the log lines that contain the given text.
    auto logged = [&](const char* text) {
        int n = 0;
        for (const AnsiString& line : ViewOf(link).SerialData)
            n += line.Pos(text) > 0;
        return n;
    };
    // Tick on (a failed pass waits for the next tick) until a whole cycle has gone through the
    // new connection.
    link->DeviceValues.TIntern = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            // After a failed pass the link waits for a tick, so each error gets one. When a cycle
            // ends, the loop stops only if the return was logged exactly once and the value is
            // back; otherwise a new cycle starts with TIntern zeroed again.
            if (link->CommError) {
                Tick(link);
            } else if (!link->PollRequest) {
                if (logged("restored") == 1 && link->DeviceValues.TIntern == 25.5)
                    return true;
                Tick(link);
                link->DeviceValues.TIntern = 0;
            }
            return false;
        },
        20000));
    // The loss is logged once and no message box is shown, however many passes fail meanwhile.
    EXPECT_EQ(logged("Connection to the device lost"), 1);
    EXPECT_TRUE(boxes.Requests.empty());
    link->Close(3, 1);
    EXPECT_TRUE(link->OwnTransceiver(1)->Finished());
    DeleteLink(link);
    EXPECT_EQ(ChannelTransceivers[1], nullptr);
}

TEST_F(TCPIPTest, ClosingWhilePollingEndsTheThreadAndTheConnection)
{
    CTCPIP* link = Polling(sim.TcpPort());
    CTransceiver* t = link->OwnTransceiver(1);
    Tick(link);
    link->Close(3, 1);
    EXPECT_TRUE(t->Finished());
    EXPECT_EQ(t->Protocol(), nullptr);
    // Mode 3 also closes the socket, leaving an invalid handle.
    EXPECT_EQ(socket->SocketHandle(), InvalidSocket);
    DeleteLink(link);
    EXPECT_EQ(ChannelTransceivers[1], nullptr);
}

} // namespace
