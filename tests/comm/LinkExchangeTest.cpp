// The exchange with the device runs on the polling thread: the user-interface thread is never held
// by a silent device, and a link that closes while its thread waits for the device ends at once.

#include "LinkTestSupport.h"

#include "comm/Zsocket.h"
#include "comm/classTransceiverTCPIP.h"
#include "comm/classrs232.h"
#include "comm/classtcpip.h"
#include "platform/system/SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A device that keeps silent for a clearly measurable answer time-out.
constexpr int SilentTimeoutMs = 600;
// What the user-interface thread may be held for at most by one round meanwhile: far below the
// time-out, with room for a loaded machine.
constexpr milliseconds StallLimit {SilentTimeoutMs / 4};

class LinkExchangeTest : public LinkTest {
protected:
    void TearDown() override
    {
        LinkTest::TearDown();
        socket.reset();
    }

    CRS232* SerialPolling()
    {
        LinkTimings.SerialReadTimeout = SilentTimeoutMs;
        CRS232* link = AddLink<CRS232>(1);
        EXPECT_TRUE(Connect(link, 1, SerialControls()));
        Identify(link, 1);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        StartRecording(link, 1);
        EXPECT_TRUE(WaitForCycle(link));
        return link;
    }

    CTCPIP* NetworkPolling()
    {
        socket = std::make_unique<TZSocket>(nullptr);
        socket->SetTimeoutSeconds(3);
        CTCPIP* link = AddLink<CTCPIP>(1);
        ViewOf(link).Socket = socket.get();
        TConnectionControls c = SerialControls();
        c.IPAddress = "127.000.000.001";
        c.IPPort = AnsiString(static_cast<int>(sim.TcpPort()));
        EXPECT_TRUE(Connect(link, 1, c));
        Identify(link, 1);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        StartRecording(link, 1);
        EXPECT_TRUE(WaitForCycle(link));
        // The wait for an answer, as long as the serial time-out from now on.
        if (auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1)))
            t->AnswerWait = SilentTimeoutMs;
        return link;
    }

    // The link per case: serial over the pseudo-terminal, or TCP.
    CDeviceLink* Polling(bool network)
    {
        if (network)
            return NetworkPolling();
        return SerialPolling();
    }

    void Silence()
    {
        DeviceKnobs knobs;
        knobs.Silent = true;
        sim.SetKnobs(knobs);
    }

    std::unique_ptr<TZSocket> socket;
};

class LinkExchangeKinds : public LinkExchangeTest, public ::testing::WithParamInterface<bool> { };

TEST_P(LinkExchangeKinds, ASilentDeviceNeverHoldsTheUserInterfaceThread)
{
    CDeviceLink* link = Polling(GetParam());
    Silence();
    // Two requests unanswered, each a full time-out on the polling thread.
    const auto start = Clock::now();
    milliseconds longest {0};
    for (std::size_t tick = 1; tick <= 2; ++tick) {
        Tick(link);
        bool logged = false;
        longest = std::max(longest,
            LongestStallUntil([&] { return ViewOf(link).SerialData.size() >= tick; }, 20000, &logged));
        ASSERT_TRUE(logged) << tick;
    }
    // The time-outs were waited for, but not by the user-interface thread.
    EXPECT_GE(Since(start), milliseconds(2 * SilentTimeoutMs));
    RecordProperty("longest_stall_ms", static_cast<int>(longest.count()));
    EXPECT_LT(longest, StallLimit) << "longest stall " << longest.count() << " ms";
    EXPECT_EQ(ViewOf(link).SerialData, (std::vector<AnsiString> {TimeoutLine, TimeoutLine}));
}

TEST_P(LinkExchangeKinds, ClosingWhileTheThreadWaitsForTheDeviceEndsAtOnce)
{
    for (const int mode : {3, 0}) {
        CDeviceLink* link = Polling(GetParam());
        CTransceiver* t = link->OwnTransceiver(1);
        Silence();
        Tick(link);
        // Well inside the exchange: the request is out, its answer time-out far from over.
        LongestStallUntil([] { return false; }, SilentTimeoutMs / 3);
        const auto start = Clock::now();
        if (mode == 3) {
            link->Close(3, 1);
            EXPECT_TRUE(t->Finished());
            EXPECT_EQ(t->Protocol(), nullptr);
            // The aborted exchange told nothing.
            EXPECT_TRUE(ViewOf(link).SerialData.empty());
        }
        // Mode 0: the window deletes its link at once.
        DeleteLink(link);
        EXPECT_LT(Since(start), StallLimit) << "close mode " << mode;
        EXPECT_EQ(ChannelTransceivers[1], nullptr);
        if (!GetParam()) {
            TSerialPort port;
            EXPECT_TRUE(port.Open("COM3")) << "close mode " << mode;
        }
        sim.SetKnobs(DeviceKnobs());
        LongestStallUntil([] { return false; }, 20);
    }
}

// Between two cycles the thread waits for the window's next request: it asks the device as soon as
// the request comes, not when a sleep of its own ends, and a link closed meanwhile ends at once.
TEST_P(LinkExchangeKinds, AThreadWaitingBetweenCyclesGoesOnAtTheRequest)
{
    CDeviceLink* link = Polling(GetParam());
    // The device answers: its cycles need no long answer wait.
    if (auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1)))
        t->AnswerWait = 50;
    constexpr int LongPauseMs = 1500;
    LinkTimings.PassPause = LongPauseMs;
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Well after the last pass's own pause: the thread waits for the request alone.
        LongestStallUntil([] { return false; }, 100);
        sim.ClearRequests();
        const auto start = Clock::now();
        Tick(link);
        ASSERT_TRUE(PumpUntil([&] { return !sim.Requests().empty(); }, 3 * LongPauseMs));
        EXPECT_LT(Since(start), milliseconds(LongPauseMs / 3)) << "cycle " << cycle;
        // The rest of the cycle keeps the long pause between its passes; the end of the cycle
        // is waited for with the short one again.
        LinkTimings.PassPause = 2;
        ASSERT_TRUE(WaitForCycle(link));
        LinkTimings.PassPause = LongPauseMs;
    }
    LongestStallUntil([] { return false; }, 100);
    const auto start = Clock::now();
    DeleteLink(link);
    EXPECT_LT(Since(start), StallLimit);
    EXPECT_EQ(ChannelTransceivers[1], nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, LinkExchangeKinds, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Serial"; });

TEST_F(LinkExchangeTest, ClosingThePortWhileTheThreadReadsDropsThatPassSilently)
{
    CRS232* link = SerialPolling();
    Silence();
    Tick(link);
    LongestStallUntil([] { return false; }, SilentTimeoutMs / 3);
    const auto start = Clock::now();
    link->Close(4, 1);
    EXPECT_LT(Since(start), StallLimit);
    TSerialPort port;
    EXPECT_TRUE(port.Open("COM3"));
    port.Close();
    // The pass that was reading ends without a word (no failure of the port, no loss); the thread
    // goes on with the cycle's next row and finds no port: one time-out.
    ASSERT_TRUE(WaitForLogLines(link, 1));
    LongestStallUntil([] { return false; }, 50);
    EXPECT_EQ(ViewOf(link).SerialData, (std::vector<AnsiString> {TimeoutLine}));
    EXPECT_FALSE(link->OwnTransceiver(1)->Finished());
}

// A network answer that has arrived whole is taken at once, not when the wait for it is over; the
// requests keep their pace all the same.
TEST_F(LinkExchangeTest, AWholeNetworkAnswerIsTakenAtOnceAndTheRequestsKeepTheirPace)
{
    constexpr int AnswerWaitMs = 900;
    constexpr int PauseMs = 100;
    CTCPIP* link = NetworkPolling();
    auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1));
    ASSERT_NE(t, nullptr);
    t->AnswerWait = AnswerWaitMs;
    LinkTimings.PassPause = PauseMs;
    for (const int delayMs : {0, 200}) {
        DeviceKnobs knobs;
        knobs.DelayMs = delayMs;
        sim.SetKnobs(knobs);
        ASSERT_TRUE(WaitForCycle(link)) << delayMs;
        sim.ClearRequests();
        const std::uint64_t answers = link->AnswerCount();
        Tick(link);
        ASSERT_TRUE(PumpUntil([&] { return !sim.Requests().empty(); }, 3000)) << delayMs;
        const auto asked = Clock::now();
        ASSERT_TRUE(PumpUntil([&] { return link->AnswerCount() > answers; }, 3000)) << delayMs;
        EXPECT_LT(Since(asked), milliseconds(delayMs + AnswerWaitMs / 3)) << delayMs;
        // The next two requests of the cycle, each a whole wait and pause after the one before.
        auto last = asked;
        for (std::size_t request = 2; request <= 3; ++request) {
            ASSERT_TRUE(PumpUntil([&] { return sim.Requests().size() >= request; }, 3 * AnswerWaitMs))
                << delayMs;
            EXPECT_GE(Since(last), milliseconds(AnswerWaitMs + PauseMs - 30))
                << delayMs << ", request " << request;
            last = Clock::now();
        }
    }
}

} // namespace
