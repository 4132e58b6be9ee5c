#include "CommTestSupport.h"

#include "comm/Zcomm.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave side is reachable as "COMn" through the port links of a
// temporary configuration folder. The test writes and reads the master side, as the device.
class TPseudoPort {
public:
    explicit TPseudoPort(int n)
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        hadPrevious_ = previous != nullptr;
        if (previous)
            previous_ = previous;
        char folder[] = "/tmp/kelvanor-zcomm-XXXXXX";
        home_ = mkdtemp(folder);
        setenv("XDG_CONFIG_HOME", home_.c_str(), 1);

        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master_);
        unlockpt(master_);
        const std::filesystem::path ports = std::filesystem::path(home_) / "kelvanor" / "ports";
        std::filesystem::create_directories(ports);
        std::filesystem::create_symlink(ptsname(master_), ports / ("COM" + std::to_string(n)));
        Name = "COM" + std::to_string(n);
    }
    ~TPseudoPort()
    {
        close(master_);
        std::filesystem::remove_all(home_);
        if (hadPrevious_)
            setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    void Send(const std::string& data)
    {
        ASSERT_EQ(write(master_, data.data(), data.size()), ssize_t(data.size()));
    }
    std::string Receive(std::size_t count, int timeoutMs = 2000)
    {
        std::string received;
        while (received.size() < count) {
            pollfd p {master_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0)
                break;
            char buffer[256];
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        return received;
    }

    // The line settings of the port side (a pseudo-terminal pair shares one set).
    termios LineSettings() const
    {
        termios t {};
        tcgetattr(master_, &t);
        return t;
    }

    AnsiString Name;

private:
    int master_ = -1;
    std::string home_;
    std::string previous_;
    bool hadPrevious_ = false;
};

class ZCommTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(ZCommTest, StartsClosedWithItsDefaults)
{
    TZComm comm(nullptr);
    EXPECT_EQ(comm.Connected(), 0);
    EXPECT_EQ(comm.State(), 2);
    EXPECT_EQ(comm.BaudRate, 9600);
    EXPECT_EQ(comm.Parity, no_parity);
    EXPECT_EQ(comm.DataBits, databits8);
    EXPECT_EQ(comm.StopBits, stop1);
    EXPECT_EQ(comm.MaxReadLength, 8192);
    EXPECT_EQ(comm.ErrorChar, '~');
    EXPECT_EQ(comm.XOnChar, 17);
    EXPECT_EQ(comm.XOffChar, 19);
    EXPECT_TRUE(comm.XOuputFlowCtl);
    EXPECT_TRUE(comm.XInputFlowCtl);
    EXPECT_EQ(comm.TimeoutReadInterval, 65535);
    EXPECT_EQ(comm.TimeoutWriteConstant, 5000);
    comm.SetVersion("9.9.9");
    EXPECT_EQ(comm.Version(), "1.0.8");
    // Closed: reads give nothing, writes fail.
    EXPECT_TRUE(comm.GetText().IsEmpty());
    const std::uint8_t bytes[] = {'a', 'b'};
    EXPECT_EQ(comm.WriteComm(bytes, 2), 0);
    EXPECT_EQ(comm.CloseConnection(), 1);
}

TEST_F(ZCommTest, OpeningFailsForMissingAndOverlongPorts)
{
    TPseudoPort pty(7);
    TZComm comm(nullptr);
    comm.Port = "COM9";
    EXPECT_EQ(comm.OpenConnection(), 0);
    EXPECT_EQ(comm.Connected(), 0);
    comm.Port = "/dev/kelvanor-no-such-port";
    EXPECT_EQ(comm.OpenConnection(), 0);
    comm.Port = "COM7";
    comm.DataBits = databits4; // no such byte size: the settings are refused, the port closed again
    EXPECT_EQ(comm.OpenConnection(), 0);
    EXPECT_EQ(comm.Connected(), 0);
    comm.DataBits = databits8;
    EXPECT_NE(comm.OpenConnection(), 0);
    EXPECT_EQ(comm.Connected(), 1);
    EXPECT_EQ(comm.OpenConnection(), 0); // already open
    comm.CloseConnection();
    EXPECT_EQ(comm.Connected(), 0);
}

TEST_F(ZCommTest, PropertiesBecomeTheLineSettings)
{
    // A pseudo-terminal keeps 8 data bits and no parity whatever it is asked; stop bits, flow
    // control and its characters stay as set.
    struct Case {
        TStopBits stop;
        bool twoStopBits;
    };
    const Case cases[] = {{stop1, false}, {stop2, true}, {stop1x5, true}}; // 1.5 is sent as 2 here
    TPseudoPort pty(7);
    for (const Case& c : cases) {
        TZComm comm(nullptr);
        comm.Port = pty.Name;
        comm.StopBits = c.stop;
        comm.XOnChar = 0x01;
        comm.XOffChar = 0x02;
        ASSERT_NE(comm.OpenConnection(), 0);
        const termios t = pty.LineSettings();
        EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStopBits) << c.stop;
        // XON/XOFF both ways by default.
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
        EXPECT_EQ(t.c_cc[VSTART], 0x01);
        EXPECT_EQ(t.c_cc[VSTOP], 0x02);
        comm.CloseConnection();
    }

    // SetFlowCtl switches both directions with the lowest bit of its argument.
    TZComm comm(nullptr);
    comm.Port = pty.Name;
    comm.XOuputFlowCtl = false;
    comm.XInputFlowCtl = false;
    ASSERT_NE(comm.OpenConnection(), 0);
    EXPECT_EQ(pty.LineSettings().c_iflag & (IXON | IXOFF), 0u);
    EXPECT_NE(comm.SetFlowCtl(3), 0);
    EXPECT_EQ(pty.LineSettings().c_iflag & (IXON | IXOFF), tcflag_t(IXON | IXOFF));
    EXPECT_NE(comm.SetFlowCtl(2), 0);
    EXPECT_EQ(pty.LineSettings().c_iflag & (IXON | IXOFF), 0u);
    comm.CloseConnection();
}

TEST_F(ZCommTest, ReceivedBytesRaiseOnDataAvailable)
{
    TPseudoPort pty(7);
    TZComm comm(nullptr);
    comm.Port = pty.Name;
    std::string received;
    int notifications = 0;
    comm.OnDataAvailable = [&](TObject*) {
        ++notifications;
        received += comm.GetText().str();
    };
    ASSERT_NE(comm.OpenConnection(), 0);
    EXPECT_TRUE(comm.GetText().IsEmpty()); // nothing waiting: at once, empty

    pty.Send("0123456789");
    ASSERT_TRUE(PumpUntil([&] { return received.size() >= 10; }));
    EXPECT_EQ(received, "0123456789");
    EXPECT_GE(notifications, 1);

    // Later data raise the event again (the hand-shake was given back).
    pty.Send("[S01G150007D00898FF9CD8\r");
    ASSERT_TRUE(PumpUntil([&] { return received.size() >= 34; }));
    EXPECT_EQ(received.substr(10), "[S01G150007D00898FF9CD8\r");

    comm.SetText("[M01G0D******C0\r");
    EXPECT_EQ(pty.Receive(16), "[M01G0D******C0\r");
    EXPECT_EQ(comm.CloseConnection(), 1);
}

TEST_F(ZCommTest, EveryArrivalRaisesOnDataAvailableAlsoWhenReadFirst)
{
    TPseudoPort pty(7);
    TZComm comm(nullptr);
    comm.Port = pty.Name;
    int notifications = 0;
    comm.OnDataAvailable = [&](TObject*) { ++notifications; };
    ASSERT_NE(comm.OpenConnection(), 0);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        pty.Send("[S01G" + std::to_string(i) + "\r");
        // The program reads through Text as soon as the answer is there, often before the
        // reader thread has looked at the port: the arrival must still be reported.
        std::string got;
        const std::uint32_t start = GetTickCount();
        while (got.empty() && GetTickCount() - start < 2000)
            got = comm.GetText().str();
        ASSERT_FALSE(got.empty());
        ASSERT_TRUE(PumpUntil([&] { return notifications > i; }));
    }
    EXPECT_EQ(comm.CloseConnection(), 1);
}

TEST_F(ZCommTest, ClosingNeverWaitsForUnhandledNotifications)
{
    TPseudoPort pty(7);
    TZComm comm(nullptr);
    comm.Port = pty.Name;
    ASSERT_NE(comm.OpenConnection(), 0);
    // The event loop does not run: the first notification stays queued and the reader thread
    // waits for its hand-shake when the second batch arrives.
    pty.Send("first");
    Sleep(100);
    pty.Send("second");
    Sleep(100);
    const std::uint32_t start = GetTickCount();
    EXPECT_EQ(comm.CloseConnection(), 1);
    EXPECT_LT(GetTickCount() - start, 2000u);
    // The queued notification finds the port closed and does nothing.
    bool called = false;
    comm.OnDataAvailable = [&](TObject*) { called = true; };
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
}

TEST_F(ZCommTest, DeletingAnOpenComponentStopsItsReader)
{
    TPseudoPort pty(7);
    auto* comm = new TZComm(nullptr);
    comm->Port = pty.Name;
    bool called = false;
    comm->OnDataAvailable = [&](TObject*) { called = true; };
    ASSERT_NE(comm->OpenConnection(), 0);
    pty.Send("data");
    Sleep(100);
    delete comm;
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
}

} // namespace
