// The identification waits for the device (and for the TCP/IP connection) on its own thread: the
// user-interface thread is never held by a silent device while the recognition dialog shows, and
// a stop or a close while a probe waits ends at once.

#include "LinkTestSupport.h"

#include "comm/Zsocket.h"
#include "comm/classrs232.h"
#include "comm/classtcpip.h"
#include "platform/forms/Forms.h"
#include "platform/system/SerialPort.h"
#include "platform/system/Sockets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A probe's wait for a silent device (serial read time-out, TCP/IP answer wait): seconds, so that
// a wait on the user-interface thread stands out from what a loaded machine adds to a round.
constexpr int SilentWaitMs = 2000;
// What the user-interface thread may be held for at most by one round, or by a stop or close: a
// fault holds it for a whole wait (or what is left of one, two thirds here); a round that shows a
// dialog under the sanitizer on a loaded machine takes a good part of the rest.
constexpr milliseconds StallLimit {SilentWaitMs / 2};
// What the third longest round may take while three probes wait: a fault holds the thread for a
// whole wait in every probe.
constexpr milliseconds ProbeStallLimit {SilentWaitMs * 3 / 4};

enum TKind { Serial, Tcp };

// A port on the loopback address that nobody listens on while the object lives. It is bound without
// listening, so that a connection to it is refused and no other program (the test programs run side
// by side, each with device simulators) can take it meanwhile, as it could a port closed at once.
class TRefusingPort {
public:
    TRefusingPort()
    {
        if (!SocketBind(socket_, address_) || !SocketLocalName(socket_, address_))
            address_.Port = 0;
    }
    ~TRefusingPort() { SocketClose(socket_); }
    TRefusingPort(const TRefusingPort&) = delete;
    TRefusingPort& operator=(const TRefusingPort&) = delete;
    std::uint16_t Port() const { return address_.Port; }

private:
    TSocketHandle socket_ = SocketCreateStream();
    TSocketAddress address_ {0x7F000001, 0};
};

class IdentificationWaitTest : public LinkTest, public ::testing::WithParamInterface<TKind> {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        LinkTimings.SerialReadTimeout = SilentWaitMs;
        LinkTimings.AnswerWait = SilentWaitMs;
        LinkTimings.StepPause = 50;
    }

    void TearDown() override
    {
        LinkTest::TearDown();
        socket.reset();
    }

    // Connects a link of the test's kind to the simulator (over TCP/IP to port when given);
    // returns the time Connect held the user-interface thread.
    milliseconds Open(CDeviceLink*& link, std::uint16_t port = 0)
    {
        TConnectionControls c = SerialControls();
        if (GetParam() == Serial) {
            link = AddLink<CRS232>(1);
        } else {
            socket = std::make_unique<TZSocket>(nullptr);
            socket->SetTimeoutSeconds(3);
            link = AddLink<CTCPIP>(1);
            ViewOf(link).Socket = socket.get();
            c.IPAddress = "127.000.000.001";
            c.IPPort = AnsiString(static_cast<int>(port != 0 ? port : sim.TcpPort()));
        }
        const auto start = Clock::now();
        EXPECT_TRUE(Connect(link, 1, c));
        return Since(start);
    }

    void Silence()
    {
        DeviceKnobs knobs;
        knobs.Silent = true;
        sim.SetKnobs(knobs);
    }

    std::unique_ptr<TZSocket> socket;
};

TEST_P(IdentificationWaitTest, RecognisingASilentDeviceNeverHoldsTheUserInterfaceThread)
{
    Silence();
    CDeviceLink* link = nullptr;
    const milliseconds opening = Open(link);
    link->StartIdentification(1);
    CIdentification* id = link->Identification;
    ASSERT_NE(id, nullptr);
    const auto start = Clock::now();
    bool asked = false;
    std::vector<milliseconds> rounds
        = RoundsUntil([&] { return id->Dialog && id->Dialog->bitOK->Enabled(); }, 60000, &asked);
    ASSERT_TRUE(asked) << "the identification never asked for OK";
    // The three V probes waited for their answers, but not on the user-interface thread.
    EXPECT_GE(Since(start), milliseconds(3 * SilentWaitMs));
    rounds.push_back(opening);
    // A probe waiting on the user-interface thread holds it for a whole wait in each of the three
    // probes; a loaded machine stretches a round or two, not every probe's. The longest round
    // still tells a fault that holds the thread through the probes at once.
    const milliseconds longest = NthLongestRound(rounds, 1);
    const milliseconds third = NthLongestRound(rounds, 3);
    RecordProperty("longest_stall_ms", static_cast<int>(longest.count()));
    RecordProperty("third_longest_stall_ms", static_cast<int>(third.count()));
    EXPECT_LT(third, ProbeStallLimit) << "third longest stall " << third.count() << " ms";
    EXPECT_LT(longest, milliseconds(2 * SilentWaitMs)) << "longest stall " << longest.count() << " ms";

    // The dialog tells the failure as before: every probe stepped the progress, the rest skipped.
    TfrmIdentification* dialog = id->Dialog;
    EXPECT_EQ(dialog->proIdentification->Position(), dialog->proIdentification->Max());
    EXPECT_EQ(dialog->memIdentification->Color(), clRed);
    EXPECT_GE(dialog->memIdentification->Lines()->Count(), 1);
    dialog->bitOK->Click();
    ASSERT_TRUE(PumpUntil([&] { return ViewOf(link).ConnectionResults > 0; }, 5000));
    EXPECT_FALSE(ViewOf(link).ConnectionSucceeded);
}

// A probe ends once its whole answer has come, not when its wait for a silent device is over: the
// nine requests, three probes each, of a device that answers them all take a fraction of the
// waits, over the network as over a serial line, also when every answer comes in pieces.
TEST_P(IdentificationWaitTest, AProbeEndsWhenItsAnswerHasCome)
{
    constexpr int Probes = 27;
    const struct {
        const char* name;
        int pieces;
    } cases[] = {{"whole answers", 1}, {"answers in three pieces", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceKnobs knobs;
        knobs.Pieces = c.pieces;
        sim.SetKnobs(knobs);
        sim.ClearRequests();
        CDeviceLink* link = nullptr;
        Open(link);
        const auto start = Clock::now();
        Identify(link, 1);
        const milliseconds took = Since(start);
        RecordProperty(c.pieces > 1 ? "pieces_ms" : "whole_ms", static_cast<int>(took.count()));
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        EXPECT_EQ(sim.RequestCount("P"), 3);
        // A probe that waits out its wait takes it whole in every probe: three times this bound.
        EXPECT_LT(took, milliseconds(Probes * SilentWaitMs / 3)) << took.count() << " ms";
        DeleteLink(link);
        socket.reset();
    }
}

TEST_P(IdentificationWaitTest, StoppingOrClosingWhileAProbeWaitsEndsAtOnce)
{
    // The window's stop (dialog gone, no result), its close with the port (mode 3), and the
    // window deleting its link outright.
    enum TEnd { Stop, CloseAndDelete, Delete };
    for (TEnd end : {Stop, CloseAndDelete, Delete}) {
        SCOPED_TRACE(end);
        Silence();
        CDeviceLink* link = nullptr;
        Open(link);
        link->StartIdentification(1);
        CIdentification* id = link->Identification;
        ASSERT_NE(id, nullptr);
        // Well inside the first probe's wait for its answer.
        ASSERT_TRUE(PumpUntil([&] { return id->Dialog != nullptr; }, 5000));
        LongestStallUntil([] { return false; }, SilentWaitMs / 3);
        const auto start = Clock::now();
        if (end == Stop) {
            link->StopIdentification();
            EXPECT_EQ(link->Identification, nullptr);
        } else {
            if (end == CloseAndDelete)
                link->Close(3, 1);
            DeleteLink(link);
        }
        EXPECT_LT(Since(start), StallLimit);
        EXPECT_EQ(IdentificationDialogs(), 0);
        if (end == Stop) {
            LongestStallUntil([] { return false; }, 20);
            EXPECT_EQ(ViewOf(link).ConnectionResults, 0);
            DeleteLink(link);
        }
        if (GetParam() == Serial) {
            TSerialPort port;
            EXPECT_TRUE(port.Open("COM3"));
        }
        sim.SetKnobs(DeviceKnobs());
    }
}

INSTANTIATE_TEST_SUITE_P(Links, IdentificationWaitTest, ::testing::Values(Serial, Tcp),
    [](const ::testing::TestParamInfo<TKind>& info) { return info.param == Tcp ? "Tcp" : "Serial"; });

class IdentificationConnectWaitTest : public IdentificationWaitTest { };

// A connection that never comes about: the first probe waits three answer waits for it, on the
// identification thread, and a stop meanwhile ends that wait at once.
TEST_P(IdentificationConnectWaitTest, TheWaitForTheConnectionIsTheIdentificationThreads)
{
    // A port nobody listens on: the connection is refused.
    const TRefusingPort refusing;
    const std::uint16_t closedPort = refusing.Port();
    ASSERT_NE(closedPort, 0);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        CDeviceLink* link = nullptr;
        const milliseconds opening = Open(link, closedPort);
        EXPECT_LT(opening, StallLimit) << "Open held the window " << opening.count() << " ms";
        link->StartIdentification(1);
        CIdentification* id = link->Identification;
        ASSERT_NE(id, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return id->Dialog != nullptr; }, 5000));
        if (stop) {
            LongestStallUntil([] { return false; }, SilentWaitMs);
            // Still waiting for the connection: no probe has stepped the progress yet.
            EXPECT_EQ(id->Dialog->proIdentification->Position(), 0);
            const auto start = Clock::now();
            link->StopIdentification();
            EXPECT_LT(Since(start), StallLimit);
            EXPECT_EQ(IdentificationDialogs(), 0);
        } else {
            const auto start = Clock::now();
            bool asked = false;
            const std::vector<milliseconds> rounds
                = RoundsUntil([&] { return id->Dialog && id->Dialog->bitOK->Enabled(); }, 60000, &asked);
            ASSERT_TRUE(asked);
            // The connection wait, then the three V probes.
            EXPECT_GE(Since(start), milliseconds(3 * SilentWaitMs + 3 * SilentWaitMs - 200));
            // As while recognising a silent device: a wait on the user-interface thread holds it in
            // every probe, and the connection wait is three answer waits long.
            const milliseconds longest = NthLongestRound(rounds, 1);
            const milliseconds third = NthLongestRound(rounds, 3);
            EXPECT_LT(third, ProbeStallLimit) << "third longest stall " << third.count() << " ms";
            EXPECT_LT(longest, milliseconds(2 * SilentWaitMs))
                << "longest stall " << longest.count() << " ms";
        }
        DeleteLink(link);
        socket.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Links, IdentificationConnectWaitTest, ::testing::Values(Tcp),
    [](const ::testing::TestParamInfo<TKind>&) { return "Tcp"; });

} // namespace
