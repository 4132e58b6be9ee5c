#include "platform/system/Sockets.h"

#include "tests/platform/system/SystemTestSupport.h"
#include "tests/support/DeviceSimulator.h"

#include <gtest/gtest.h>

#include <QEvent>

#include <algorithm>
#include <cerrno>
#include <netdb.h>
#include <set>
#include <thread>
#include <vector>

namespace {

struct Event {
    TSocketHandle socket;
    unsigned event;
    int error;
};

// Counts the socket notifications the event loop delivers while it lives.
struct SocketWakeCounter : QObject {
    int count = 0;
    SocketWakeCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~SocketWakeCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::SockAct)
            ++count;
        return false;
    }
};

// Records the notifications of the sockets under test, in order.
class SocketsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override
    {
        for (TSocketHandle s : open)
            SocketClose(s);
    }

    TSocketHandle Track(TSocketHandle s)
    {
        open.push_back(s);
        return s;
    }

    TSocketEventHandler Recorder()
    {
        return [this](TSocketHandle s, unsigned e, int err) { events.push_back({s, e, err}); };
    }

    bool WaitEvent(TSocketHandle s, unsigned event, int timeoutMs = 3000)
    {
        return PumpUntil([&] { return Find(s, event) != nullptr; }, timeoutMs);
    }

    const Event* Find(TSocketHandle s, unsigned event) const
    {
        for (const Event& e : events) {
            if (e.socket == s && e.event == event)
                return &e;
        }
        return nullptr;
    }

    // A port on the loopback address that nobody listens on. It stays bound, without listening,
    // until the test ends: a connection to it is refused, and no other program (test programs run
    // side by side) can take it meanwhile, as it could a port closed again at once.
    std::uint16_t UnusedPort()
    {
        TSocketHandle s = Track(SocketCreateStream());
        TSocketAddress a {0x7F000001, 0};
        SocketBind(s, a);
        SocketLocalName(s, a);
        return a.Port;
    }

    std::vector<TSocketHandle> open;
    std::vector<Event> events;
};

TEST_F(SocketsTest, AConnectionToTheDeviceIsReportedThenCarriesARequestAndItsAnswer)
{
    DeviceSimulator device;
    ASSERT_TRUE(device.Start(false, true)) << device.Error();
    TSocketHandle s = Track(SocketCreateStream());
    ASSERT_NE(s, InvalidSocket);
    ASSERT_TRUE(SocketSelectEvents(
        s, SocketEventRead | SocketEventWrite | SocketEventConnect | SocketEventClose, Recorder()));
    const bool immediate = SocketConnect(s, {0x7F000001, device.TcpPort()});
    if (!immediate) {
        EXPECT_EQ(SocketLastError(), SockErrWouldBlock);
    }
    ASSERT_TRUE(WaitEvent(s, SocketEventWrite));
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].event, SocketEventConnect);
    EXPECT_EQ(events[0].error, 0);
    EXPECT_EQ(events[1].event, SocketEventWrite);

    TSocketAddress peer;
    ASSERT_TRUE(SocketPeerName(s, peer));
    EXPECT_EQ(FormatDottedAddress(peer.Address), "127.0.0.1");
    EXPECT_EQ(peer.Port, device.TcpPort());

    // Nothing has arrived yet: a receive does not wait.
    char buffer[100];
    EXPECT_EQ(SocketReceive(s, buffer, sizeof buffer), -1);
    EXPECT_EQ(SocketLastError(), SockErrWouldBlock);

    const std::string request = DeviceSimulator::RequestFrame(1, "G0D******");
    EXPECT_EQ(
        SocketSend(s, request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    ASSERT_TRUE(WaitEvent(s, SocketEventRead));
    std::uint32_t waiting = 0;
    ASSERT_TRUE(PumpUntil([&] {
        SocketIoControl(s, 0x4004667F, &waiting);
        return waiting == 24;
    }));
    EXPECT_EQ(SocketReceive(s, buffer, 10, false, true), 10); // a peek leaves the bytes
    const int n = SocketReceive(s, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), DeviceSimulator::Answer(device.State(), "G", 1));

    char option[4];
    int length = 4;
    ASSERT_EQ(SocketGetOption(s, 0xFFFF, 0x1008, option, &length), 0);
    EXPECT_EQ(*reinterpret_cast<int*>(option), 1); // a stream socket
}

TEST_F(SocketsTest, ARefusedConnectionIsReportedWithItsErrorNumber)
{
    TSocketHandle s = Track(SocketCreateStream());
    ASSERT_TRUE(SocketSelectEvents(s, 0x33, Recorder()));
    const bool started = SocketConnect(s, {0x7F000001, UnusedPort()});
    if (!started && SocketLastError() != SockErrWouldBlock) {
        // Refused at once: the caller reports it itself, and no notification follows.
        EXPECT_EQ(SocketLastError(), SockErrConnRefused);
        return;
    }
    ASSERT_TRUE(WaitEvent(s, SocketEventConnect));
    EXPECT_EQ(Find(s, SocketEventConnect)->error, SockErrConnRefused);
    PumpUntil([] { return false; }, 50);
    EXPECT_EQ(events.size(), 1u); // no write or close after a failed connection
}

TEST_F(SocketsTest, AListenerAcceptsAndBothSidesSeeDataAndTheClose)
{
    TSocketHandle listener = Track(SocketCreateStream());
    ASSERT_TRUE(SocketSelectEvents(listener, 0x2B, Recorder()));
    ASSERT_TRUE(SocketBind(listener, {0x7F000001, 0}));
    ASSERT_TRUE(SocketListen(listener, 0));
    TSocketAddress local;
    ASSERT_TRUE(SocketLocalName(listener, local));

    TSocketHandle client = Track(SocketCreateStream());
    ASSERT_TRUE(SocketSelectEvents(client, 0x33, Recorder()));
    SocketConnect(client, {0x7F000001, local.Port});
    ASSERT_TRUE(WaitEvent(listener, SocketEventAccept));
    TSocketAddress peer;
    TSocketHandle server = Track(SocketAccept(listener, &peer));
    ASSERT_NE(server, InvalidSocket);
    EXPECT_EQ(peer.Address, 0x7F000001u);
    ASSERT_TRUE(SocketSelectEvents(server, 0x27, Recorder()));
    ASSERT_TRUE(WaitEvent(client, SocketEventConnect));
    EXPECT_EQ(Find(client, SocketEventConnect)->error, 0);

    EXPECT_EQ(SocketSend(client, "[M01V07C6\r", 10), 10);
    ASSERT_TRUE(WaitEvent(server, SocketEventRead));
    char buffer[32];
    EXPECT_EQ(SocketReceive(server, buffer, sizeof buffer), 10);

    // The peer's orderly close arrives once, without an error.
    SocketClose(server);
    open.erase(std::find(open.begin(), open.end(), server));
    ASSERT_TRUE(WaitEvent(client, SocketEventClose));
    EXPECT_EQ(Find(client, SocketEventClose)->error, 0);
    EXPECT_EQ(SocketReceive(client, buffer, sizeof buffer), 0);
}

// Data that arrive are reported once until a receive takes them, however long they wait, and the
// loop does not spin on them meanwhile; bytes a receive leaves are reported again, as is new data.
TEST_F(SocketsTest, ArrivingDataAreReportedOnceUntilAReceiveTakesThem)
{
    TSocketHandle listener = Track(SocketCreateStream());
    ASSERT_TRUE(SocketSelectEvents(listener, SocketEventAccept, Recorder()));
    ASSERT_TRUE(SocketBind(listener, {0x7F000001, 0}));
    ASSERT_TRUE(SocketListen(listener, 0));
    TSocketAddress local;
    ASSERT_TRUE(SocketLocalName(listener, local));
    TSocketHandle client = Track(SocketCreateStream());
    ASSERT_TRUE(
        SocketSelectEvents(client, SocketEventRead | SocketEventConnect | SocketEventClose, Recorder()));
    SocketConnect(client, {0x7F000001, local.Port});
    ASSERT_TRUE(WaitEvent(listener, SocketEventAccept));
    TSocketHandle server = Track(SocketAccept(listener, nullptr));
    ASSERT_NE(server, InvalidSocket);
    ASSERT_TRUE(WaitEvent(client, SocketEventConnect));

    const auto reads = [&] {
        return std::count_if(events.begin(), events.end(),
            [&](const Event& e) { return e.socket == client && e.event == SocketEventRead; });
    };
    // Pumps the loop for a while; how often a socket woke it meanwhile. A notifier left on for
    // bytes already reported wakes it at every turn of the loop (dozens of times here), however
    // busy or idle the machine is.
    const auto wakes = [](int ms) {
        SocketWakeCounter counter;
        PumpUntil([] { return false; }, ms);
        return counter.count;
    };
    char buffer[16];
    EXPECT_EQ(SocketSend(server, "[S01V", 5), 5);
    ASSERT_TRUE(WaitEvent(client, SocketEventRead));
    // Left waiting: no second report, and the loop sleeps.
    EXPECT_LE(wakes(300), 1);
    EXPECT_EQ(reads(), 1);
    // A receive that leaves bytes: they are reported again.
    EXPECT_EQ(SocketReceive(client, buffer, 2), 2);
    ASSERT_TRUE(PumpUntil([&] { return reads() == 2; }));
    EXPECT_EQ(SocketReceive(client, buffer, sizeof buffer), 3);
    EXPECT_LE(wakes(200), 1);
    EXPECT_EQ(reads(), 2);
    // New data after everything was taken.
    EXPECT_EQ(SocketSend(server, "07C6\r", 5), 5);
    ASSERT_TRUE(PumpUntil([&] { return reads() == 3; }));
    EXPECT_EQ(SocketReceive(client, buffer, sizeof buffer), 5);
    // The peer's close still arrives.
    SocketClose(server);
    open.erase(std::find(open.begin(), open.end(), server));
    ASSERT_TRUE(WaitEvent(client, SocketEventClose));
    EXPECT_EQ(reads(), 3);
}

TEST_F(SocketsTest, ConnectionsMadeAndClosedManyTimesLeaveNoDescriptorBehind)
{
    DeviceSimulator device;
    ASSERT_TRUE(device.Start(false, true)) << device.Error();
    const std::uint16_t refusing = UnusedPort();
    const std::string request = DeviceSimulator::RequestFrame(1, "G0D******");
    auto round = [&](int i) {
        events.clear();
        TSocketHandle s = SocketCreateStream();
        ASSERT_NE(s, InvalidSocket);
        ASSERT_TRUE(SocketSelectEvents(s, 0x33, Recorder()));
        const bool refused = i % 10 == 9;
        SocketConnect(s, {0x7F000001, refused ? refusing : device.TcpPort()});
        if (!refused) {
            ASSERT_TRUE(WaitEvent(s, SocketEventWrite)) << i;
            ASSERT_EQ(SocketSend(s, request.data(), static_cast<int>(request.size())),
                static_cast<int>(request.size()));
            ASSERT_TRUE(WaitEvent(s, SocketEventRead)) << i;
            char buffer[64];
            EXPECT_GT(SocketReceive(s, buffer, sizeof buffer), 0);
        } else {
            PumpUntil([&] { return Find(s, SocketEventConnect) != nullptr; }, 1000);
        }
        EXPECT_TRUE(SocketClose(s));
    };
    round(0);
    ASSERT_TRUE(PumpUntil([&] { return device.Requests().size() == 1; }));
    PumpUntil([] { return false; }, 50);
    const int before = OpenDescriptorCount();
    for (int i = 1; i <= 200; ++i) {
        round(i);
        if (HasFatalFailure())
            return;
    }
    // The device closes its side once it sees ours closed.
    EXPECT_TRUE(PumpUntil([&] { return OpenDescriptorCount() <= before; })) << OpenDescriptorCount() - before;
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST_F(SocketsTest, ClosingTwiceReportsANonSocket)
{
    TSocketHandle s = SocketCreateStream();
    EXPECT_TRUE(SocketClose(s));
    EXPECT_FALSE(SocketClose(s));
    EXPECT_EQ(SocketLastError(), SockErrNotSocket);
    EXPECT_FALSE(SocketClose(InvalidSocket));
    EXPECT_EQ(SocketLastError(), SockErrNotSocket);
    EXPECT_EQ(SocketSend(InvalidSocket, "x", 1), -1);
    EXPECT_EQ(SocketLastError(), SockErrNotSocket);
}

TEST_F(SocketsTest, SystemErrorsMapOnlyToNumbersTheProgramHasTextsFor)
{
    const std::set<int> known = {10004, 10009, 10013, 10014, 10022, 10024, 10035, 10036, 10037, 10038, 10039,
        10040, 10041, 10042, 10043, 10044, 10045, 10046, 10047, 10048, 10049, 10050, 10051, 10052, 10053,
        10054, 10055, 10056, 10057, 10058, 10059, 10060, 10061, 10062, 10063, 10064, 10065, 10066, 10067,
        10068, 10069, 10070, 10071, 10091, 10092, 10093, 11001, 11002, 11003, 11004};
    for (int e = 1; e < 134; ++e)
        EXPECT_TRUE(known.count(SocketErrorFromErrno(e))) << e;
    struct Case {
        int errnoValue;
        int expected;
    };
    const Case cases[] = {{EINTR, 10004}, {EACCES, 10013}, {EINVAL, 10022}, {EMFILE, 10024}, {EAGAIN, 10035},
        {EINPROGRESS, 10035}, {EALREADY, 10037}, {ENOTSOCK, 10038}, {EADDRINUSE, 10048},
        {EADDRNOTAVAIL, 10049}, {ENETDOWN, 10050}, {ENETUNREACH, 10051}, {ECONNABORTED, 10053},
        {ECONNRESET, 10054}, {ENOBUFS, 10055}, {EISCONN, 10056}, {ENOTCONN, 10057}, {ETIMEDOUT, 10060},
        {ECONNREFUSED, 10061}, {EHOSTUNREACH, 10065},
        // system errors without a socket twin take the nearest socket meaning
        {ECANCELED, 10004}, {EBADFD, 10009}, {ENOSYS, 10045}, {ENONET, 10050}, {EPROTO, 10053},
        {ENOSR, 10055}, {ETIME, 10060}};
    for (const Case& c : cases)
        EXPECT_EQ(SocketErrorFromErrno(c.errnoValue), c.expected) << c.errnoValue;
    EXPECT_EQ(SocketErrorFromLookup(EAI_NONAME), 11001);
    EXPECT_EQ(SocketErrorFromLookup(EAI_AGAIN), 11002);
    EXPECT_EQ(SocketErrorFromLookup(EAI_FAIL), 11003);
}

TEST_F(SocketsTest, AsynchronousLookupsAnswerOnTheUserInterfaceThread)
{
    struct Case {
        const char* host;
        int error;
        std::uint32_t address;
    };
    // Only names the resolver is never asked about: no test here depends on a name service.
    const Case cases[] = {
        {"", SockErrHostNotFound, 0},
        {"bad host!", SockErrHostNotFound, 0},
        {"a..b", SockErrHostNotFound, 0},
        {"127.0.0.1", 0, 0x7F000001},
    };
    for (const Case& c : cases) {
        bool done = false;
        int error = -1;
        std::uint32_t address = 1;
        std::thread::id thread;
        ASSERT_GT(StartHostLookup(c.host,
                      [&](int e, std::uint32_t a) {
                          done = true;
                          error = e;
                          address = a;
                          thread = std::this_thread::get_id();
                      }),
            0);
        ASSERT_TRUE(PumpUntil([&] { return done; })) << c.host;
        EXPECT_EQ(error, c.error) << c.host;
        EXPECT_EQ(address, c.address) << c.host;
        EXPECT_EQ(thread, std::this_thread::get_id());
    }
    std::uint32_t address = 0;
    EXPECT_FALSE(LookupHostAddress("", address));
    EXPECT_EQ(SocketLastError(), SockErrHostNotFound);
    EXPECT_TRUE(LookupHostAddress("10.1.2.3", address));
    EXPECT_EQ(address, 0x0A010203u);
}

TEST_F(SocketsTest, ACancelledLookupNeverAnswers)
{
    bool called = false;
    int lookup = StartHostLookup("", [&](int, std::uint32_t) { called = true; });
    EXPECT_TRUE(CancelHostLookup(lookup));
    EXPECT_FALSE(CancelHostLookup(lookup));
    PumpUntil([] { return false; }, 100);
    EXPECT_FALSE(called);
}

TEST_F(SocketsTest, DottedAddressesAndServicesAreParsed)
{
    std::uint32_t a = 0;
    EXPECT_TRUE(ParseDottedAddress("192.168.001.010", a));
    EXPECT_EQ(
        FormatDottedAddress(a), "192.168.1.8"); // leading zeros read as octal, as the classic parser does
    EXPECT_TRUE(ParseDottedAddress("0.0.0.0", a));
    EXPECT_EQ(a, 0u);
    EXPECT_FALSE(ParseDottedAddress("device.local", a));
    EXPECT_FALSE(ParseDottedAddress("", a));
    std::uint16_t port = 0;
    EXPECT_FALSE(LookupServicePort("no-such-service-here", port));
}

} // namespace
