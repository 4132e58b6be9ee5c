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
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A device that keeps silent for an answer time-out of seconds, so that a wait on the user-interface
// thread stands out from what a loaded machine adds to a round.
constexpr int SilentTimeoutMs = 2000;
// What the user-interface thread may be held for at most by one round meanwhile, or by a close:
// a fault holds it for a whole time-out (or what is left of one, two thirds here); the room
// above a round's own work is for a loaded machine under the sanitizer.
constexpr milliseconds StallLimit {SilentTimeoutMs / 2};

class LinkExchangeTest : public LinkTest {
protected:
    void TearDown() override
    {
        LinkTest::TearDown();
        socket.reset();
    }

    // With record false the link is identified and its thread installed, but it never polls.
    CRS232* SerialPolling(bool record = true)
    {
        LinkTimings.SerialReadTimeout = SilentTimeoutMs;
        CRS232* link = AddLink<CRS232>(1);
        EXPECT_TRUE(Connect(link, 1, SerialControls()));
        Identify(link, 1);
        EXPECT_TRUE(ViewOf(link).ConnectionSucceeded);
        if (!record)
            return link;
        StartRecording(link, 1);
        EXPECT_TRUE(WaitForCycle(link));
        return link;
    }

    CTCPIP* NetworkPolling(bool record = true)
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
        if (!record)
            return link;
        StartRecording(link, 1);
        EXPECT_TRUE(WaitForCycle(link));
        // The wait for an answer, as long as the serial time-out from now on.
        if (auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1)))
            t->AnswerWait = SilentTimeoutMs;
        return link;
    }

    // The link per case: serial over the pseudo-terminal, or TCP.
    CDeviceLink* Polling(bool network, bool record = true)
    {
        if (network)
            return NetworkPolling(record);
        return SerialPolling(record);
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
    // The device answers: its cycles keep the fixture's answer wait, which a loaded machine does not
    // make a healthy answer outlast (a time-out would end the cycle until the next tick).
    if (auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1)))
        t->AnswerWait = LinkTimings.AnswerWait;
    constexpr int LongPauseMs = 3000;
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

// Holds a polling thread that is about to rest until it is told to end: the end comes after the
// thread has chosen to rest and before it rests, the moment a close could miss. The rests before
// the one held go by as usual.
struct RestHold {
    static TEvent& Reached()
    {
        static TEvent reached(true, false);
        return reached;
    }
    static std::atomic<int>& RestsToPass()
    {
        static std::atomic<int> rests {0};
        return rests;
    }
    static void Hold(CTransceiver& thread)
    {
        if (RestsToPass().fetch_sub(1) > 0)
            return;
        Reached().SetEvent();
        const auto guard = Clock::now() + std::chrono::seconds(30);
        while (!thread.Terminated() && Clock::now() < guard)
            std::this_thread::sleep_for(milliseconds(1));
    }
};

// Whatever rest the thread is in when its link closes, the close does not wait it out: the pauses
// and waits are long here, and the thread ends at once all the same.
TEST_P(LinkExchangeKinds, ClosingWhileTheThreadRestsEndsAtOnce)
{
    enum class Rest { SwitchedOff, BetweenCycles, AfterAPass };
    const struct {
        const char* name;
        Rest rest;
    } cases[] = {
        // The identification failed: the window started the thread without polling (close mode 1),
        // and closes later.
        {"switched off", Rest::SwitchedOff},
        // The window closes the link while the thread waits for the next tick ...
        {"between cycles", Rest::BetweenCycles},
        // ... or while it pauses after a pass of the cycle.
        {"after a pass", Rest::AfterAPass},
    };
    constexpr int LongPauseMs = 10000;
    // Far below the rests here, far above what a close takes on a loaded machine.
    constexpr milliseconds CloseLimit {2000};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestHold::Reached().ResetEvent();
        CDeviceLink* link = Polling(GetParam(), false);
        CTransceiver* t = link->OwnTransceiver(1);
        ASSERT_NE(t, nullptr);
        if (c.rest == Rest::AfterAPass) {
            StartRecording(link, 1);
            ASSERT_TRUE(WaitForCycle(link));
            LinkTimings.PassPause = LongPauseMs;
            const std::uint64_t answers = link->AnswerCount();
            Tick(link);
            // The pass's last step has run: its pause has begun.
            ASSERT_TRUE(PumpUntil([&] { return link->AnswerCount() > answers; }, 5000));
        } else {
            if (c.rest == Rest::SwitchedOff) {
                RestHold::RestsToPass() = 0;
                t->RestHook = &RestHold::Hold;
                LinkTimings.PassPause = LongPauseMs;
                link->Close(1, 1);
            } else {
                // The first cycle, after which the thread waits for the next tick (a wait of
                // seconds when nothing ends it). The first wait takes up a wake-up that came
                // before it (the start of polling gives one); the second is held.
                RestHold::RestsToPass() = 1;
                t->RestHook = &RestHold::Hold;
                StartRecording(link, 1);
            }
            ASSERT_TRUE(PumpUntil([] { return RestHold::Reached().IsSignaled(); }, 20000));
        }
        const auto start = Clock::now();
        if (c.rest != Rest::SwitchedOff) {
            link->Close(3, 1);
            EXPECT_TRUE(t->Finished());
        }
        DeleteLink(link);
        EXPECT_LT(Since(start), CloseLimit);
        EXPECT_EQ(ChannelTransceivers[1], nullptr);
        LinkTimings.PassPause = 2;
        sim.ClearRequests();
    }
}

// A device that runs behind its link answers each request in the middle of the next one, for
// another command: no answer is taken for the request it does not answer, three requests out of
// step are a loss of the device as three time-outs are, and once the device answers in time again
// the link is back in step.
TEST_P(LinkExchangeKinds, AnswersBehindTheRequestsGiveNoValueLoseTheDeviceAndTheLinkComesBackInStep)
{
    CDeviceLink* link = Polling(GetParam());
    const AnsiString lost = "05.03.2024 10:11:12 Connection to the device lost";
    const AnsiString restored = "05.03.2024 10:11:12 Connection to the device restored";
    const auto count = [&](const AnsiString& line) {
        const std::vector<AnsiString>& log = ViewOf(link).SerialData;
        return std::count(log.begin(), log.end(), line);
    };
    // The tick's request has been answered, or has failed.
    const auto settled
        = [&] { return PumpUntil([&] { return !link->PollRequest || link->CommError; }, 20000); };
    ASSERT_DOUBLE_EQ(link->DeviceValues.TIntern, 25.5);

    DeviceState state = sim.State();
    state.TIntern = 77.7;
    sim.SetState(state);
    DeviceKnobs knobs;
    knobs.Behind = true;
    sim.SetKnobs(knobs);
    // The first request of the fault is never answered in its wait; each later one brings the
    // answer to the one before it.
    for (int tick = 1; tick <= 6 && count(lost) == 0; ++tick) {
        Tick(link);
        ASSERT_TRUE(settled()) << tick;
    }
    EXPECT_EQ(count(lost), 1);
    EXPECT_GE(count(SyncErrorLine), 2);
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 25.5) << "an answer taken for a request it does not answer";

    state.TIntern = 31.5;
    sim.SetState(state);
    sim.SetKnobs(DeviceKnobs());
    for (int tick = 1; tick <= 10 && link->DeviceValues.TIntern != 31.5; ++tick) {
        Tick(link);
        ASSERT_TRUE(settled()) << tick;
    }
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 31.5);
    // A whole cycle in step: every request answered, no error.
    Tick(link);
    ASSERT_TRUE(WaitForCycle(link));
    EXPECT_FALSE(link->CommError);
    EXPECT_EQ(count(lost), 1);
    EXPECT_EQ(count(restored), 1);
}

// A device that replies between its time-outs, if only with a wrong checksum, is there: the
// time-outs are not in a row, and however many of them come, the device is not lost. No value is
// taken from the faulty answers.
TEST_P(LinkExchangeKinds, TimeOutsWithFaultyAnswersBetweenThemLoseNoDevice)
{
    CDeviceLink* link = Polling(GetParam());
    const auto count = [&](const AnsiString& line) {
        const std::vector<AnsiString>& log = ViewOf(link).SerialData;
        return std::count(log.begin(), log.end(), line);
    };
    const auto settled
        = [&] { return PumpUntil([&] { return !link->PollRequest || link->CommError; }, 20000); };
    DeviceState state = sim.State();
    state.TIntern = 77.7;
    sim.SetState(state);
    // One cycle: G, S1, S2, S3, C and P; every other request of it goes unanswered, the rest are
    // answered with a wrong checksum. A failed request ends the pass until the next tick.
    DeviceKnobs knobs;
    knobs.WrongChecksum = true;
    knobs.DropNext = {{"G", 1}, {"S2", 1}, {"C", 1}};
    sim.SetKnobs(knobs);
    sim.ClearRequests();
    for (int tick = 1; tick <= 10 && (sim.RequestCount("P") == 0 || link->PollRequest); ++tick) {
        Tick(link);
        ASSERT_TRUE(settled()) << tick;
    }
    EXPECT_EQ(sim.RequestCount("P"), 1);
    // As many time-outs as would lose the device in a row.
    EXPECT_EQ(count(TimeoutLine), CChannel::LossTimeouts);
    EXPECT_EQ(count("05.03.2024 10:11:12 Connection to the device lost"), 0);
    EXPECT_DOUBLE_EQ(link->DeviceValues.TIntern, 25.5) << "a value taken from a wrong checksum";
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

// A network answer that has arrived whole is taken at once, not when the wait for it is over, also
// when it came in pieces; the requests keep their pace all the same.
TEST_F(LinkExchangeTest, AWholeNetworkAnswerIsTakenAtOnceAndTheRequestsKeepTheirPace)
{
    // Seconds, so that the halfway bounds below leave room for a loaded machine's delays.
    constexpr int AnswerWaitMs = 2000;
    constexpr int PauseMs = 100;
    CTCPIP* link = NetworkPolling();
    auto* t = dynamic_cast<CTransceiverTCPIP*>(link->OwnTransceiver(1));
    ASSERT_NE(t, nullptr);
    t->AnswerWait = AnswerWaitMs;
    LinkTimings.PassPause = PauseMs;
    const struct {
        int delayMs;
        int pieces;
    } cases[] = {{0, 1}, {200, 1}, {0, 3}};
    for (const auto& [delayMs, pieces] : cases) {
        SCOPED_TRACE(pieces);
        DeviceKnobs knobs;
        knobs.DelayMs = delayMs;
        knobs.Pieces = pieces;
        sim.SetKnobs(knobs);
        ASSERT_TRUE(WaitForCycle(link)) << delayMs;
        sim.ClearRequests();
        const std::uint64_t answers = link->AnswerCount();
        Tick(link);
        ASSERT_TRUE(PumpUntil([&] { return !sim.Requests().empty(); }, 3000)) << delayMs;
        const auto asked = Clock::now();
        ASSERT_TRUE(PumpUntil([&] { return link->AnswerCount() > answers; }, 3000)) << delayMs;
        // An answer left to its wait comes a whole wait after the request; the bounds here and
        // below lie halfway between that and what is asked, since the test sees each request
        // only when it looks, late by however long a loaded machine keeps it from looking.
        EXPECT_LT(Since(asked), milliseconds(delayMs + AnswerWaitMs / 2)) << delayMs;
        // The next two requests of the cycle, each a whole wait and pause after the one before; a
        // request hastened by the answer would follow it after the pause alone.
        auto last = asked;
        for (std::size_t request = 2; request <= 3; ++request) {
            ASSERT_TRUE(PumpUntil([&] { return sim.Requests().size() >= request; }, 3 * AnswerWaitMs))
                << delayMs;
            EXPECT_GE(Since(last), milliseconds(AnswerWaitMs * 2 / 3 + PauseMs))
                << delayMs << ", request " << request;
            last = Clock::now();
        }
    }
}

} // namespace
