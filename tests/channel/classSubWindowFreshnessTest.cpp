// A recording window with a real link to the device simulator, judged on a clock that moves one
// update interval a tick: once the device stops answering in any of its ways, a row is called
// measured only while its values are no older than what a cycle of the link takes while the device
// answers every request, plus one interval. The answer time-outs here are several times such a
// cycle, as the program's own are: the values of a device that stopped answering must not count as
// measured until every request of a cycle has timed out.

#include "SimulatorFixture.h"

#include "comm/classTransceiverRS485.h"
#include "platform/forms/Mask.h"

#include <unistd.h>

namespace {

enum class Fault { Silent, Garbage, Late };

struct FreshnessCase {
    const char* name;
    const char* interface; // "RS232", "RS485" or "TCP/IP"
    Fault fault;
};

std::ostream& operator<<(std::ostream& out, const FreshnessCase& c)
{
    return out << c.name;
}

// A serial read's time-out and the network link's answer wait: each long enough that a loaded
// machine does not make a healthy answer late (the freshness is judged on the test's own clock).
// On the serial lines a whole healthy cycle of six requests takes a few milliseconds, so a row one
// interval after the last answered request is the last one that may be measured. The network link
// reckons a healthy request at its whole wait, so there the bound is its healthy cycle and one
// interval, as the link works it out.
constexpr int ReadTimeoutMs = 1000;
constexpr int AnswerWaitMs = 500;
// One second a tick, as the window's shortest update interval.
constexpr std::uint32_t IntervalMs = 1000;

// A recording window on the simulator over one interface, ticked by the test.
class SimulatorWindow : public SimulatorFixture {
protected:
    void OpenWindow(const std::string& interface, int readTimeoutMs, int answerWaitMs)
    {
        SetUpLink(readTimeoutMs, answerWaitMs);
        RS485BusBusy = false;
        RS485BusEvent().ResetEvent();
        tcp = interface == "TCP/IP";
        StartSimulator(tcp);
        if (HasFatalFailure())
            return;
        window = NewRecordWindow();
        window->cmbInterface->SetItemIndex(window->cmbInterface->Items()->IndexOf(interface.c_str()));
        window->cmbInterfaceChange(window->cmbInterface);
        if (tcp) {
            window->edIPAddress->SetText("127.000.000.001");
            window->edPort->SetText(AnsiString(static_cast<int>(simulator.TcpPort())));
        } else {
            const int port = window->cmbPort->Items()->IndexOf("COM3");
            ASSERT_GE(port, 0);
            window->cmbPort->SetItemIndex(port);
            // The fastest line: the link reckons with the least time a request takes on it.
            window->cmbBaudrate->SetItemIndex(window->cmbBaudrate->Items()->IndexOf("19200"));
            if (interface == "RS485")
                window->cmbSlave->SetText("1");
        }
        window->cmbActual->SetItemIndex(window->cmbActual->Items()->IndexOf("1"));
    }

    TFastLineSeries* First() const { return window->ValueSeries[vsTIntern]; }
    AnsiString LastLabel() const { return First()->Count() ? First()->GetXLabel(First()->Count() - 1) : "?"; }

    bool tcp = false;
};

class Freshness : public SimulatorWindow, public ::testing::WithParamInterface<FreshnessCase> {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        SetFreshnessClockForTesting([this] { return clockMs; });
        OpenWindow(GetParam().interface, ReadTimeoutMs, AnswerWaitMs);
    }

    void TearDown() override
    {
        SimulatorFixture::TearDown();
        SetFreshnessClockForTesting(nullptr);
    }

    void StartRecording() { StartRecordingTickedByTest("fresh", 60000); }

    // The update tick, one interval after the one before.
    void Tick()
    {
        clockMs += IntervalMs;
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
    }

    // A tick once the cycle that the tick before asked for is complete; false when it never is.
    bool TickAfterCycle()
    {
        CChannel* link = window->Links[1];
        const std::uint64_t cycles = link->CycleCount();
        if (!PumpUntil([&] { return link->CycleCount() > cycles; }, 10000))
            return false;
        Tick();
        return true;
    }

    // A tick after some real time in which the polling thread goes on with its failing requests.
    void TickAfterRealTime()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
        while (std::chrono::steady_clock::now() < until) {
            Application->ProcessMessages();
            CheckSynchronize(5);
        }
        Tick();
    }

    void Begin(Fault fault)
    {
        DeviceKnobs knobs = simulator.Knobs();
        switch (fault) {
        case Fault::Silent: knobs.Silent = true; break;
        case Fault::Garbage: knobs.Garbage = true; break;
        case Fault::Late:
            // Every answer comes after its request has given up, in the middle of a later one.
            knobs.DelayMs = (tcp ? AnswerWaitMs : ReadTimeoutMs) * 3 / 2;
            break;
        }
        simulator.SetKnobs(knobs);
    }

    std::uint32_t clockMs = 50000;
};

TEST_P(Freshness, NoRowIsMeasuredWhoseValuesAreOlderThanAHealthyCycleAndAnInterval)
{
    ModalScript noBoxes;
    StartRecording();
    ASSERT_TRUE(PumpUntil([&] { return window->Links[1]->CycleCount() > 0; }, 10000));
    Tick();
    // While the device answers every cycle between two ticks, no row is an error row.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(TickAfterCycle());
        EXPECT_EQ(LastLabel(), "") << "healthy tick " << i;
    }
    // Complete the cycle the last tick asked for: every value is asked for at this tick's time.
    ASSERT_TRUE(TickAfterCycle());
    ASSERT_EQ(LastLabel(), "");
    const std::uint32_t lastAsked = clockMs;

    // On the serial lines a healthy cycle takes well below a second (six requests of a few
    // milliseconds, and the line time at 19200 baud), so a row one tick later may still be
    // measured, none later. The network link's bound must leave room to see it hold.
    const std::uint32_t bound = tcp ? window->Links[1]->FreshnessSpanMs() : IntervalMs;
    ASSERT_LT(bound, 12 * IntervalMs);

    Begin(GetParam().fault);
    // No answer is taken from here on: a row's values were asked for at lastAsked at the latest.
    for (int tick = 1; tick <= 20; ++tick) {
        TickAfterRealTime();
        const std::uint32_t age = clockMs - lastAsked;
        if (age > bound) {
            EXPECT_EQ(LastLabel(), "Error!") << "a row labelled good with values " << age << " ms old";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachLinkAndFault, Freshness,
    ::testing::Values(FreshnessCase {"SerialSilent", "RS232", Fault::Silent},
        FreshnessCase {"SerialGarbage", "RS232", Fault::Garbage},
        FreshnessCase {"SerialLate", "RS232", Fault::Late},
        FreshnessCase {"BusSilent", "RS485", Fault::Silent},
        FreshnessCase {"TcpSilent", "TCP/IP", Fault::Silent},
        FreshnessCase {"TcpGarbage", "TCP/IP", Fault::Garbage},
        FreshnessCase {"TcpLate", "TCP/IP", Fault::Late}),
    [](const ::testing::TestParamInfo<FreshnessCase>& info) { return std::string(info.param.name); });

// A device that gives no usable answer from the recording's start on (silent, garbage, or every
// answer after its request gave up): the first row waits for the outcome of the first cycle, and from
// it on every tick writes a row, an error row, however the link's failures fall between the ticks.
class NeverAnswering : public Freshness { };

TEST_P(NeverAnswering, EveryTickFromTheFirstRowOnWritesAnErrorRow)
{
    ModalScript noBoxes;
    StartRecordingTickedByTest("never", 60000, [&] { Begin(GetParam().fault); });
    ASSERT_FALSE(HasFatalFailure());
    int firstRow = 0;
    for (int tick = 1; tick <= 40; ++tick) {
        TickAfterRealTime();
        if (!firstRow && First()->Count() > 0)
            firstRow = tick;
        if (firstRow) {
            ASSERT_EQ(First()->Count(), tick - firstRow + 1) << "a tick without a row, tick " << tick;
            EXPECT_EQ(LastLabel(), "Error!") << "tick " << tick;
        }
    }
    EXPECT_GT(firstRow, 0) << "no row at all";
}

INSTANTIATE_TEST_SUITE_P(EachLinkAndFault, NeverAnswering,
    ::testing::Values(FreshnessCase {"SerialSilent", "RS232", Fault::Silent},
        FreshnessCase {"SerialLate", "RS232", Fault::Late},
        FreshnessCase {"TcpSilent", "TCP/IP", Fault::Silent},
        FreshnessCase {"TcpGarbage", "TCP/IP", Fault::Garbage}),
    [](const ::testing::TestParamInfo<FreshnessCase>& info) { return std::string(info.param.name); });

// A device that takes its time with every answer, well within the link's wait, on the program's own
// clock: its cycles take several times what the link reckons with for a prompt device, and every
// row is measured all the same, from the first one on.
struct SlowCase {
    const char* name;
    const char* interface;
    int delayMs;
};

std::ostream& operator<<(std::ostream& out, const SlowCase& c)
{
    return out << c.name;
}

// Waits long enough that a loaded machine keeps them: a serial answer comes within a few
// hundred milliseconds here, the network link waits for it as its pace.
constexpr int SlowReadTimeoutMs = 3000;
constexpr int SlowAnswerWaitMs = 800;

class SlowDevice : public SimulatorWindow, public ::testing::WithParamInterface<SlowCase> {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        OpenWindow(GetParam().interface, SlowReadTimeoutMs, SlowAnswerWaitMs);
        if (HasFatalFailure())
            return;
        DeviceKnobs knobs = simulator.Knobs();
        knobs.DelayMs = GetParam().delayMs;
        simulator.SetKnobs(knobs);
    }

    // A second of the program's own time, as between two update ticks.
    static void PumpASecond()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (std::chrono::steady_clock::now() < until) {
            Application->ProcessMessages();
            CheckSynchronize(5);
        }
    }
};

TEST_P(SlowDevice, EveryRowIsMeasuredWhileTheDeviceAnswersEveryRequestWithinItsWait)
{
    ModalScript noBoxes;
    StartRecordingTickedByTest("slow", 60000);
    ASSERT_FALSE(HasFatalFailure());
    CChannel* link = window->Links[1];
    // No row until the recording's first cycle is complete (its last answer may come a moment
    // before the cycle's end is noted), then a row at every tick, for two cycles more as long as
    // they take.
    int firstRow = 0;
    int firstCycle = 0;
    for (int tick = 1; link->CycleCount() < 3; ++tick) {
        ASSERT_LT(tick, 120) << "the cycles stopped";
        PumpASecond();
        if (!firstCycle && link->CycleCount() > 0)
            firstCycle = tick;
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        if (!firstRow && First()->Count() > 0)
            firstRow = tick;
        if (firstRow) {
            ASSERT_EQ(First()->Count(), tick - firstRow + 1) << "a tick without a row";
        }
    }
    ASSERT_GT(firstRow, 0);
    EXPECT_LE(firstRow, firstCycle) << "the first row came after the first tick after the first cycle";
    for (int row = 0; row < First()->Count(); ++row)
        EXPECT_NE(First()->GetXLabel(row), "Error!") << "row " << row << " of " << First()->Count();
    EXPECT_EQ(window->CommErrorCount, 0);
}

INSTANTIATE_TEST_SUITE_P(EachLinkAndDelay, SlowDevice,
    ::testing::Values(SlowCase {"SerialPrompt", "RS232", 0}, SlowCase {"SerialLate400", "RS232", 400},
        SlowCase {"BusLate400", "RS485", 400}, SlowCase {"TcpLate300", "TCP/IP", 300}),
    [](const ::testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

} // namespace
