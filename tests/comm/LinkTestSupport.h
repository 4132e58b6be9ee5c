#pragma once

// Fixtures for the tests of the device links, without any window of the program: a free RS485 bus and
// free channel slots, short waits, a fixed clock, the device simulator linked as COM3 and over
// TCP, an RS485 bus with several simulated slaves, a TCP relay that can reset its connections,
// and the steps the channel window takes (connect, confirm the identification, start polling,
// update ticks).

#include "CommTestSupport.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classTransceiver.h"
#include "comm/classdevicelink.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/graphics/Graphics.h"
#include "tests/support/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Identification dialogs open now.
inline int IdentificationDialogs()
{
    int count = 0;
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (dynamic_cast<TfrmIdentification*>(Screen->Forms(i)))
            ++count;
    return count;
}

// Several TVR devices on one pseudo-terminal, each answering only its own slave address, as
// devices on an RS485 bus do.
class TSimulatedBus {
public:
    TSimulatedBus() = default;
    ~TSimulatedBus();
    TSimulatedBus(const TSimulatedBus&) = delete;
    TSimulatedBus& operator=(const TSimulatedBus&) = delete;

    bool Start();
    void Stop();
    // Makes "COMn" resolve to the bus (under $XDG_CONFIG_HOME); empty on failure.
    std::string LinkAsPort(int n);
    void SetDevice(int address, const DeviceState& state);
    // Well-formed requests received for an address and command ("G", "S2", ...).
    int RequestCount(int address, const std::string& command) const;

private:
    void Run();
    std::string Respond(const std::string& line);

    mutable std::mutex mutex_;
    std::map<int, DeviceState> devices_;
    std::map<std::pair<int, std::string>, int> counts_;
    int master_ = -1;
    int slaveHold_ = -1;
    int stop_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    std::thread thread_;
};

// A TCP relay in front of the simulator; Reset() ends every relayed connection with a reset.
class TResettingRelay {
public:
    TResettingRelay() = default;
    ~TResettingRelay();
    TResettingRelay(const TResettingRelay&) = delete;
    TResettingRelay& operator=(const TResettingRelay&) = delete;

    bool Start(std::uint16_t targetPort);
    void Stop();
    void Reset();
    std::uint16_t Port() const { return port_; }

private:
    void Run();

    std::uint16_t target_ = 0;
    std::uint16_t port_ = 0;
    int listener_ = -1;
    int stop_ = -1;
    int reset_ = -1;
    std::thread thread_;
};

// What the identification dialog showed when it waited for OK.
struct TIdentificationView {
    std::vector<std::string> Memo;
    TColor MemoColor = clNone;
    TColor FontColor = clNone;
    int Progress = -1;
    int ProgressMax = -1;
    // Where the caret stands in the box: the box shows the line it stands in.
    int Caret = -1;
    bool ResultBeforeOk = false;
};

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A link of the given kind in ChannelLinks[channel], deleted by the fixture, with a window of its
    // own (a fake view) in ChannelViews[channel].
    template <class L> L* AddLink(int channel)
    {
        auto link = std::make_unique<L>();
        L* raw = link.get();
        links_.push_back(std::move(link));
        ChannelLinks[channel] = raw;
        AddView(raw, channel);
        return raw;
    }
    // Deletes a link of the fixture now and takes its window out (the channel window's close).
    void DeleteLink(CChannel* link);
    // The window of a link of the fixture: what the link wrote into it, what it reads of it. It
    // stays readable after DeleteLink until the test ends.
    TFakeView& ViewOf(const CChannel* link);

    // The RS232 connection tab: COM3, 9600 8N1, one-second interval.
    static TConnectionControls SerialControls(const char* port = "COM3");

    // Reads the settings and opens the link; false when either fails.
    bool Connect(CChannel* link, int channel, const TConnectionControls& controls);
    // Runs the identification up to the dialog's OK, presses it, and waits for the result. A probe
    // over the network waits NetworkProbeWaitMs at least. atOk, if given, looks at the dialog while
    // it waits for OK.
    TIdentificationView Identify(
        CDeviceLink* link, int channel, const std::function<void(TfrmIdentification&)>& atOk = nullptr);
    // What the channel window does with a successful identification: the G and C read requests
    // as row 0 and C row, then polling.
    void StartRecording(CDeviceLink* link, int channel);
    // One update tick: a poll request; returns the error flag it consumed.
    static bool Tick(CChannel* link);
    // Waits until the cycle the last tick asked for is complete.
    static bool WaitForCycle(CChannel* link);
    // Waits until the event log of the link's window holds count lines.
    bool WaitForLogLines(const CChannel* link, std::size_t count);

    // What a probe of the identification over the network waits for its answer at most: seconds,
    // which a loaded machine does not make a healthy answer take.
    static constexpr int NetworkProbeWaitMs = 2000;
    // The dated texts under the fixed clock.
    static const char* const TimeoutLine;
    static const char* const SyncErrorLine;

    DeviceSimulator sim;

private:
    void AddView(const CChannel* link, int channel);

    std::unique_ptr<SimulatorConfigHome> config_;
    std::vector<std::unique_ptr<CChannel>> links_;
    // Every window the test made, kept until its end; the links and channels they belong to.
    std::vector<std::unique_ptr<TFakeView>> views_;
    std::map<const CChannel*, std::pair<TFakeView*, int>> viewOf_;
    TLinkTimings savedTimings_;
};
