// A recording window with a real link to the device simulator, over a pseudo-terminal and over TCP,
// while the device misbehaves in each of its ways: no value is taken from a faulty or late answer,
// the ticks count as errors while the device is not heard, the link comes back by itself when the
// device does, and each loss is told once in the event log, without a message box.

#include "SimulatorFixture.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/Mask.h"

#include <unistd.h>

namespace {

enum class Fault { Silent, Garbage, WrongChecksum, NonHex, Late, Gone, Reset };

struct FaultCase {
    const char* name;
    bool tcp;
    Fault fault;
    bool loses; // the link counts as lost and is told so
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
    return out << c.name;
}

constexpr double Normal = 25.5;
// What the device reports while it misbehaves: a faulty or late answer carries it.
constexpr double Marker = 77.7;
// What it reports once it is well again.
constexpr double Recovered = 31.5;

using Clock = std::chrono::steady_clock;

// What a serial read and a network request wait for their answer: a healthy answer that a loaded
// machine makes later than that is rightly a time-out, and three in a row count the device as
// lost, so both are long enough that it does not. A serial read ends with its answer; the network
// link waits out its whole wait before each next request, and a healthy cycle of it (six requests)
// and one interval are the span for which its values count as measured. The faults do not hang on
// them - a late answer is told by the device answering behind its requests, not by the time it
// takes.
constexpr int SerialReadTimeoutMs = 1000;
constexpr int NetworkAnswerWaitMs = 500;
// What a wait for the window's rows may take at most: only a failure waits it out.
constexpr int RowWaitLimitMs = 30000;

class LinkFaults : public SimulatorFixture, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        SetUpLink(SerialReadTimeoutMs, NetworkAnswerWaitMs);
        tcp = GetParam().tcp;
        StartSimulator(tcp);
        if (HasFatalFailure())
            return;
        window = NewRecordWindow();
        if (tcp) {
            window->cmbInterface->SetItemIndex(window->cmbInterface->Items()->IndexOf("TCP/IP"));
            window->cmbInterfaceChange(window->cmbInterface);
            window->edIPAddress->SetText("127.000.000.001");
            window->edPort->SetText(AnsiString(static_cast<int>(simulator.TcpPort())));
        } else {
            ChooseSerialPort();
        }
        window->cmbActual->SetItemIndex(0);
    }

    void StartRecording() { StartRecordingTickedByTest("faults", RowWaitLimitMs); }

    // One tick after some real time, so that the polling thread has worked in between.
    void Tick()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(60);
        while (std::chrono::steady_clock::now() < until) {
            Application->ProcessMessages();
            CheckSynchronize(5);
        }
        AdvanceSeconds(1);
        window->tmrDataUpdateTimer(window->tmrDataUpdate);
        rowTimes.resize(static_cast<std::size_t>(First()->Count()), Clock::now());
    }

    // Ticks until the last tick satisfies done; false after the time given.
    bool TickUntil(const std::function<bool()>& done, int timeoutMs = RowWaitLimitMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            Tick();
            if (done())
                return true;
        }
        return false;
    }

    TFastLineSeries* First() const { return window->ValueSeries[vsTIntern]; }
    AnsiString LastLabel() const { return First()->Count() ? First()->GetXLabel(First()->Count() - 1) : "?"; }
    double LastValue() const { return First()->Count() ? First()->YValues()->Last() : -1; }
    int LogLines(const char* text) const
    {
        int n = 0;
        for (const std::string& line : LinesOf(window->memSerialData->Lines()))
            n += line.find(text) != std::string::npos;
        return n;
    }

    void SetDeviceValue(double value)
    {
        DeviceState state = simulator.State();
        state.TIntern = value;
        simulator.SetState(state);
    }

    void Begin(Fault fault)
    {
        DeviceKnobs knobs = simulator.Knobs();
        switch (fault) {
        case Fault::Silent: knobs.Silent = true; break;
        case Fault::Garbage: knobs.Garbage = true; break;
        case Fault::WrongChecksum: knobs.WrongChecksum = true; break;
        case Fault::NonHex: knobs.NonHex = true; break;
        case Fault::Late:
            // Every answer comes after its request has given up, in the middle of a later one for
            // another command, however long the link waits and however the machine is loaded.
            knobs.Behind = true;
            break;
        case Fault::Reset: knobs.Reset = true; break;
        case Fault::Gone: simulator.Stop(); return;
        }
        simulator.SetKnobs(knobs);
    }

    void End(Fault fault)
    {
        if (fault == Fault::Gone) {
            // Back on a new pseudo-terminal under the same name, or on the same TCP port.
            ASSERT_TRUE(simulator.Start(!tcp, tcp)) << simulator.Error();
            if (!tcp) {
                ASSERT_FALSE(simulator.LinkAsPort(3).empty());
            }
            return;
        }
        DeviceKnobs knobs = simulator.Knobs();
        knobs.Silent = knobs.Garbage = knobs.WrongChecksum = knobs.NonHex = knobs.Reset = knobs.Behind
            = false;
        knobs.DelayMs = 0;
        simulator.SetKnobs(knobs);
    }

    bool tcp = false;
    // When each row of the first series was written.
    std::vector<Clock::time_point> rowTimes;
};

TEST_P(LinkFaults, NoValueFromAFaultErrorTicksWhileUnheardAndTheLinkComesBack)
{
    const FaultCase& c = GetParam();
    // No message box may come, whatever happens below.
    ModalScript noBoxes;
    StartRecording();
    ASSERT_TRUE(TickUntil([&] { return LastLabel() == "" && LastValue() == Normal; }));

    // Nothing the device said before the fault is called measured once a cycle and its time-out
    // have passed; until then a tick that no failure came before takes the last answers.
    const auto span = std::chrono::milliseconds(window->Links[1]->FreshnessSpanMs() + 100);
    const int firstFaultRow = First()->Count();
    const Clock::time_point faultBegan = Clock::now();
    // The fault first: no healthy answer carries the marker.
    Begin(c.fault);
    SetDeviceValue(Marker);
    // Once the device has not been heard for a whole poll cycle, every tick is an error tick and
    // the count of them runs on.
    ASSERT_TRUE(TickUntil([&] { return window->CommErrorCount >= 3 && Clock::now() > faultBegan + span; }))
        << LastLabel().c_str();
    const int counted = window->CommErrorCount;
    for (int i = 0; i < 3; ++i) {
        Tick();
        EXPECT_EQ(LastLabel(), "Error!");
    }
    EXPECT_EQ(window->CommErrorCount, counted + 3);
    if (c.loses) {
        ASSERT_TRUE(TickUntil([&] { return LogLines("Connection to the device lost") > 0; }));
    }

    // A row written after that span is an error row however the failed cycle went.
    const int faultRows = First()->Count();
    for (int i = firstFaultRow; i < faultRows; ++i)
        if (rowTimes[static_cast<std::size_t>(i)] > faultBegan + span) {
            EXPECT_EQ(First()->GetXLabel(i), "Error!") << "row " << i;
        }

    SetDeviceValue(Recovered);
    End(c.fault);
    ASSERT_TRUE(TickUntil([&] { return LastLabel() == "" && LastValue() == Recovered; }))
        << "the link did not come back: " << LastLabel().c_str() << " " << LastValue() << "\n"
        << window->memSerialData->Lines()->Text().c_str();
    EXPECT_EQ(window->CommErrorCount, 0);

    for (int i = 0; i < First()->Count(); ++i)
        EXPECT_NE(First()->YValues()->GetValue(i), Marker)
            << "point " << i << " " << First()->GetXLabel(i).c_str();
    // A row called measured carries what the device said after it came back, or a value answered
    // within a cycle and its time-out before the row; never the value from before the fault later.
    for (int i = firstFaultRow; i < First()->Count(); ++i) {
        if (First()->GetXLabel(i) == "" && First()->YValues()->GetValue(i) != Recovered) {
            EXPECT_LE(rowTimes[static_cast<std::size_t>(i)], faultBegan + span)
                << "row " << i << " " << First()->YValues()->GetValue(i);
        }
    }
    EXPECT_EQ(LogLines("Connection to the device lost"), c.loses ? 1 : 0);
    EXPECT_EQ(LogLines("Connection to the device restored"), c.loses ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EachFault, LinkFaults,
    ::testing::Values(FaultCase {"SerialSilent", false, Fault::Silent, true},
        FaultCase {"SerialGarbage", false, Fault::Garbage, false},
        FaultCase {"SerialWrongChecksum", false, Fault::WrongChecksum, false},
        FaultCase {"SerialNonHex", false, Fault::NonHex, false},
        FaultCase {"SerialLate", false, Fault::Late, true},
        FaultCase {"SerialGone", false, Fault::Gone, true},
        FaultCase {"TcpSilent", true, Fault::Silent, true},
        FaultCase {"TcpGarbage", true, Fault::Garbage, false},
        FaultCase {"TcpWrongChecksum", true, Fault::WrongChecksum, false},
        FaultCase {"TcpNonHex", true, Fault::NonHex, false}, FaultCase {"TcpLate", true, Fault::Late, true},
        FaultCase {"TcpGone", true, Fault::Gone, true}, FaultCase {"TcpReset", true, Fault::Reset, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
