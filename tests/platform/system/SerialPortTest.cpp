#include "platform/system/SerialPort.h"

#include "tests/platform/system/SystemTestSupport.h"
#include "tests/support/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// A simulated device linked as COM1, with the program's usual port set-up: 9600 8N1 and a total
// read time-out.
class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(device.Start(true, false)) << device.Error();
        ASSERT_FALSE(device.LinkAsPort(1).empty());
    }

    void OpenConfigured(unsigned readTimeout = 1000)
    {
        ASSERT_TRUE(port.Open("COM1")) << port.LastError();
        TSerialSettings s;
        ASSERT_TRUE(port.GetSettings(s));
        s.BaudRate = 9600;
        s.DataBits = 8;
        s.Parity = TSerialParity::None;
        s.StopBits = TSerialStopBits::One;
        ASSERT_TRUE(port.SetSettings(s));
        TSerialTimeouts t;
        t.ReadTotalConstant = readTimeout;
        ASSERT_TRUE(port.SetTimeouts(t));
    }

    int Send(const std::string& frame) { return port.Write(frame.data(), static_cast<int>(frame.size())); }

    // A read of an answer that never comes, waiting on another thread, ended by Stop once the
    // reader waits in the system for the device: what the read returned and how long it took to
    // end once Stop was called.
    struct TEndedRead {
        int Result;
        long long Ms;
    };
    TEndedRead ReadEndedBy(const std::function<void()>& Stop)
    {
        int n = 0;
        std::atomic<pid_t> readerId {0};
        std::thread reader([&] {
            readerId = static_cast<pid_t>(::syscall(SYS_gettid));
            char buffer[100];
            n = port.Read(buffer, 24);
        });
        EXPECT_TRUE(WaitUntilPolling(readerId)) << "the read never began to wait";
        const auto start = std::chrono::steady_clock::now();
        Stop();
        reader.join();
        return {n, ElapsedMs(start)};
    }

    // Waits until the thread (once it has told its id) sits in a poll of the system, the only
    // one a read makes; false after ten seconds.
    static bool WaitUntilPolling(const std::atomic<pid_t>& thread)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (const pid_t id = thread.load()) {
                std::ifstream in("/proc/self/task/" + std::to_string(id) + "/syscall");
                long number = -1;
                if (in >> number && IsPollCall(number))
                    return true;
            }
            Sleep(1);
        }
        return false;
    }

    static bool IsPollCall(long number)
    {
#ifdef SYS_poll
        if (number == SYS_poll)
            return true;
#endif
        return number == SYS_ppoll;
    }

    SimulatorConfigHome home;
    DeviceSimulator device;
    TSerialPort port;
};

TEST_F(SerialPortTest, PortNamesResolveToTheConfiguredLinkOrTheSerialDevice)
{
    const std::string link = home.Path() + "/kelvanor/ports/COM1";
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"COM1", link},
        {"com1", link},
        {"\\\\.\\COM1", link},
        {"COM4", "/dev/ttyS3"},
        {"COM10", "/dev/ttyS9"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM0", ""},
        {"COM", ""},
        {"COM1x", ""},
        {"LPT1", ""},
        {"NOPORT", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TSerialPort::ResolvePortName(c.name).str(), c.path) << c.name;
}

TEST_F(SerialPortTest, ARequestGetsTheDevicesExactAnswer)
{
    OpenConfigured();
    ASSERT_TRUE(port.Purge(SerialPurgeTxClear));
    ASSERT_TRUE(port.Purge(SerialPurgeRxClear));
    const std::string request = DeviceSimulator::RequestFrame(1, "V07");
    EXPECT_EQ(Send(request), static_cast<int>(request.size()));
    char buffer[100] = {};
    const int n = port.Read(buffer, 50);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), DeviceSimulator::Answer(device.State(), "V", 1));
    TSerialStatus status;
    EXPECT_TRUE(port.ClearError(&status));
    EXPECT_EQ(status.InQueue, 0u);
    EXPECT_EQ(device.RequestCount("V"), 1);
}

TEST_F(SerialPortTest, AReadWithNothingArrivingReturnsNothingAtItsDeadline)
{
    DeviceKnobs knobs;
    knobs.Silent = true;
    device.SetKnobs(knobs);
    OpenConfigured(200);
    Send(DeviceSimulator::RequestFrame(1, "G0D******"));
    char buffer[100];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, 24), 0);
    const auto elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 190);
    // Far below the port's earlier time-out (a second) or a wait in seconds; far above what load
    // adds to a wake-up.
    EXPECT_LT(elapsed, 200 + 700);
}

TEST_F(SerialPortTest, AReadOfMoreThanArrivesReturnsWhatCameByTheDeadline)
{
    OpenConfigured(300);
    Send(DeviceSimulator::RequestFrame(1, "P10*********"));
    char buffer[100];
    const auto start = std::chrono::steady_clock::now();
    const int n = port.Read(buffer, 100);
    EXPECT_EQ(n, 19);
    EXPECT_GE(ElapsedMs(start), 290);
}

TEST_F(SerialPortTest, ReadTimeoutsFollowTheirUsualMeaning)
{
    OpenConfigured(10000);
    char buffer[100];
    struct Case {
        TSerialTimeouts timeouts;
        int minMs;
        int maxMs;
    };
    // The upper bounds stay far below the port's earlier time-out (ten seconds), far above what
    // load adds to a wake-up.
    const Case cases[] = {
        // return at once with what is waiting
        {{SerialTimeoutMax, 0, 0, 0, 0}, 0, 2500},
        // wait for a first byte up to the constant
        {{SerialTimeoutMax, SerialTimeoutMax, 150, 0, 0}, 140, 150 + 2500},
        // multiplier per requested byte plus constant: 10 * 5 + 50
        {{0, 10, 50, 0, 0}, 95, 100 + 2500},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(port.SetTimeouts(c.timeouts));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(port.Read(buffer, 5), 0);
        const auto elapsed = ElapsedMs(start);
        EXPECT_GE(elapsed, c.minMs) << c.timeouts.ReadTotalConstant;
        EXPECT_LT(elapsed, c.maxMs) << c.timeouts.ReadTotalConstant;
    }
    // An interval limit ends a read once the answer stops coming, long before the total limit.
    ASSERT_TRUE(port.SetTimeouts({50, 0, 10000, 0, 0}));
    Send(DeviceSimulator::RequestFrame(1, "G0D******"));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer, 100), 24);
    EXPECT_LT(ElapsedMs(start), 10000 / 4);
}

TEST_F(SerialPortTest, ASecondOpenOfAHeldPortFailsUntilTheFirstCloses)
{
    OpenConfigured();
    TSerialPort second;
    EXPECT_FALSE(second.Open("COM1"));
    EXPECT_EQ(second.LastError(), SerialErrorAccessDenied);
    port.Close();
    EXPECT_TRUE(second.Open("COM1")) << second.LastError();
}

TEST_F(SerialPortTest, AMissingPortIsReportedAsNotFound)
{
    ASSERT_EQ(symlink("/dev/kelvanor-no-such-port", (home.Path() + "/kelvanor/ports/COM2").c_str()), 0);
    EXPECT_FALSE(port.Open("COM2"));
    EXPECT_EQ(port.LastError(), SerialErrorNotFound);
    EXPECT_FALSE(port.Open("LPT1"));
    EXPECT_EQ(port.LastError(), SerialErrorNotFound);
    EXPECT_FALSE(port.IsOpen());
    char c;
    EXPECT_EQ(port.Read(&c, 1), -1);
}

TEST_F(SerialPortTest, LineSettingsAreSetAsAsked)
{
    OpenConfigured();
    struct Case {
        int baud;
        int bits;
        TSerialParity parity;
        TSerialStopBits stop;
        TSerialStopBits readBack;
    };
    const Case cases[] = {
        {14400, 8, TSerialParity::None, TSerialStopBits::One, TSerialStopBits::One},
        {110, 7, TSerialParity::Even, TSerialStopBits::Two, TSerialStopBits::Two},
        {19200, 5, TSerialParity::Odd, TSerialStopBits::One, TSerialStopBits::One},
        {4800, 6, TSerialParity::Mark, TSerialStopBits::OneAndHalf, TSerialStopBits::Two},
        {9600, 8, TSerialParity::Space, TSerialStopBits::One, TSerialStopBits::One},
    };
    for (const Case& c : cases) {
        TSerialSettings s;
        s.BaudRate = c.baud;
        s.DataBits = c.bits;
        s.Parity = c.parity;
        s.StopBits = c.stop;
        ASSERT_TRUE(port.SetSettings(s)) << c.baud;
        TSerialSettings back;
        ASSERT_TRUE(port.GetSettings(back));
        EXPECT_EQ(back.BaudRate, c.baud);
        EXPECT_EQ(back.StopBits, c.readBack) << c.baud;
        // A pseudo-terminal always carries 8 data bits without parity, whatever is asked; a real
        // line keeps them (not checkable without one).
    }
    // The line keeps working after every change.
    {
        char buffer[40];
        Send(DeviceSimulator::RequestFrame(1, "F07"));
        EXPECT_EQ(port.Read(buffer, 38), 38);
    }
    TSerialSettings bad;
    bad.DataBits = 9;
    EXPECT_FALSE(port.SetSettings(bad));
    EXPECT_EQ(port.LastError(), SerialErrorInvalidParameter);
    // Modem lines of a pseudo-terminal cannot be switched; that is not a failure.
    EXPECT_TRUE(port.SetDtr(false));
    EXPECT_TRUE(port.SetRts(true));
    EXPECT_TRUE(port.SetQueueSizes(1024, 1024));
}

TEST_F(SerialPortTest, ClearErrorCountsWaitingBytesAndPurgeDropsThem)
{
    OpenConfigured();
    // The input queue alone, and both queues in one call as a request clears them.
    for (unsigned flags : {SerialPurgeRxClear, SerialPurgeTxClear | SerialPurgeRxClear}) {
        Send(DeviceSimulator::RequestFrame(1, "L0F********"));
        TSerialStatus status;
        ASSERT_TRUE(PumpUntil(
            [&] {
                port.ClearError(&status);
                return status.InQueue == 26;
            },
            10000))
            << flags;
        ASSERT_TRUE(port.Purge(flags));
        port.ClearError(&status);
        EXPECT_EQ(status.InQueue, 0u) << flags;
        EXPECT_EQ(status.Errors, 0u) << flags;
    }
}

TEST_F(SerialPortTest, WaitingForReceivedCharactersWakesOnArrivalAndOnClose)
{
    OpenConfigured();
    ASSERT_TRUE(port.SetEventMask(SerialEventRxChar));
    unsigned events = 0;
    bool ok = false;
    std::thread waiter([&] { ok = port.WaitEvent(events); });
    Sleep(20);
    Send(DeviceSimulator::RequestFrame(1, "F07"));
    waiter.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(events, SerialEventRxChar);

    // Unread characters already reported do not wake the next wait; a time-out reports no event.
    EXPECT_TRUE(port.WaitEvent(events, 50));
    EXPECT_EQ(events, 0u);

    // Closing the port ends a wait in progress.
    std::thread closing([&] { ok = port.WaitEvent(events); });
    Sleep(30);
    const auto start = std::chrono::steady_clock::now();
    port.Close();
    closing.join();
    EXPECT_FALSE(ok);
    EXPECT_LT(ElapsedMs(start), 1000);
}

TEST_F(SerialPortTest, ClosingThePortEndsAReadInProgressAtOnce)
{
    struct Case {
        const char* what;
        unsigned totalConstant; // 0: no limit at all
    };
    // A read left to its limit takes the whole limit, or for ever.
    for (const Case& c : {Case {"without a limit", 0}, Case {"within a limit", 10000}}) {
        OpenConfigured(c.totalConstant);
        const TEndedRead read = ReadEndedBy([&] { port.Close(); });
        EXPECT_LT(read.Ms, 10000 / 4) << c.what;
        EXPECT_EQ(read.Result, -1) << c.what;
        EXPECT_EQ(port.LastError(), SerialErrorOperationAborted) << c.what;
        EXPECT_FALSE(port.IsOpen());
    }
}

TEST_F(SerialPortTest, AbortedTransfersEndAtOnceUntilResumedWhileThePortStaysOpen)
{
    OpenConfigured(10000);
    const TEndedRead read = ReadEndedBy([&] { port.AbortTransfers(); });
    EXPECT_LT(read.Ms, 10000 / 4);
    EXPECT_EQ(read.Result, -1);
    EXPECT_EQ(port.LastError(), SerialErrorOperationAborted);
    EXPECT_TRUE(port.IsOpen());
    // Until resumed, a transfer that starts fails at once, however long its time-out.
    char buffer[100];
    EXPECT_EQ(port.Read(buffer, 24), -1);
    EXPECT_EQ(Send(DeviceSimulator::RequestFrame(1, "G0D******")), -1);
    // Resumed, the port works as before: the request gets its whole answer.
    port.ResumeTransfers();
    const std::string request = DeviceSimulator::RequestFrame(1, "V07");
    const std::string answer = DeviceSimulator::Answer(device.State(), "V", 1);
    ASSERT_EQ(Send(request), static_cast<int>(request.size()));
    const int got = port.Read(buffer, static_cast<int>(answer.size()));
    EXPECT_EQ(std::string(buffer, got > 0 ? got : 0), answer);
}

TEST_F(SerialPortTest, ReadsEndByTheirDeadlineWhileAnswersKeepComing)
{
    // A device that keeps talking must not stretch a read past its total time-out. It talks for
    // ten seconds at most, so that a read stretched by it ends too, long after the bound below.
    constexpr long long ChatterMs = 10000;
    OpenConfigured(300);
    std::atomic<bool> stop {false};
    std::thread chatter([&] {
        const auto begin = std::chrono::steady_clock::now();
        while (!stop.load() && ElapsedMs(begin) < ChatterMs) {
            Send(DeviceSimulator::RequestFrame(1, "G0D******"));
            Sleep(20);
        }
    });
    char buffer[4096];
    const auto start = std::chrono::steady_clock::now();
    const int n = port.Read(buffer, sizeof buffer);
    const auto elapsed = ElapsedMs(start);
    stop = true;
    chatter.join();
    EXPECT_GT(n, 0);
    EXPECT_GE(elapsed, 290);
    EXPECT_LT(elapsed, ChatterMs / 4);
}

TEST_F(SerialPortTest, OpeningAndClosingThePortManyTimesLeavesNoDescriptorBehind)
{
    OpenConfigured();
    port.Close();
    const int before = OpenDescriptorCount();
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(port.Open("COM1")) << i << ": " << port.LastError();
        ASSERT_TRUE(port.SetEventMask(SerialEventRxChar));
        TSerialTimeouts t;
        t.ReadInterval = SerialTimeoutMax;
        ASSERT_TRUE(port.SetTimeouts(t));
        char c;
        EXPECT_EQ(port.Read(&c, 1), 0);
        port.Close();
        // A failed open (the port held elsewhere) gives its descriptor back too.
        if (i % 50 == 0) {
            TSerialPort holder;
            ASSERT_TRUE(holder.Open("COM1"));
            EXPECT_FALSE(port.Open("COM1"));
        }
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(SerialPortTest, ClearingTheEventMaskEndsAWait)
{
    OpenConfigured();
    ASSERT_TRUE(port.SetEventMask(SerialEventRxChar));
    unsigned events = 1;
    bool ok = true;
    std::thread waiter([&] { ok = port.WaitEvent(events); });
    Sleep(30);
    port.SetEventMask(0);
    waiter.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(events, 0u);
}

} // namespace
