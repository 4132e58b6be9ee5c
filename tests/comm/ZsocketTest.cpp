/*
 * Exercises the TZSocket component against real sockets on 127.0.0.1. A TPeer listens there and
 * plays the far end, while the component connects, sends and reads text, listens and accepts, and
 * resolves names. Results arrive through the component's event handlers. Each test therefore pumps
 * the message loop with PumpUntil until a flag or count set by a handler changes. TErrorLog takes
 * over OnError to collect each report, and the message-box test leaves it off to see the
 * component's own reporting. Every fixture test first makes sure the application object exists.
 */
#include "CommTestSupport.h"

#include "comm/Zsocket.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::uint32_t Loopback = 0x7F000001;

// A plain listening socket on 127.0.0.1 and the connection it accepts: the far end of the tests.
class TPeer {
public:
    // Binding to port 0 lets the system pick a free port, and SocketLocalName reads back which
    // one. Port then holds the real number the component has to connect to. A backlog of 4 leaves
    // room for the single connection each test makes.
    TPeer()
    {
        listener_ = SocketCreateStream();
        SocketBind(listener_, TSocketAddress {Loopback, 0});
        SocketListen(listener_, 4);
        TSocketAddress local;
        SocketLocalName(listener_, local);
        Port = local.Port;
    }
    // The accepted connection exists only after Accept succeeded, and CloseConnection resets it,
    // so it is closed only while still valid. The listener is always closed.
    ~TPeer()
    {
        if (connection_ != InvalidSocket)
            SocketClose(connection_);
        SocketClose(listener_);
    }
    bool Accept()
    {
        // Calls SocketAccept again on each pump, storing each result, until one gives a valid
        // handle. It returns false if PumpUntil gives up first, which is why callers wrap it in
        // ASSERT_TRUE.
        return PumpUntil([&] { return (connection_ = SocketAccept(listener_)) != InvalidSocket; });
    }
    void Send(const std::string& data)
    {
        // Sends the whole string on the accepted connection in one call, so Accept must have
        // succeeded first.
        SocketSend(connection_, data.data(), static_cast<int>(data.size()));
    }
    std::string Receive(std::size_t count)
    {
        std::string received;
        // Reads in chunks of up to 256 bytes and appends only positive counts, so zero and
        // negative results add nothing and the loop just pumps again. It can return more than
        // count bytes if more arrived, or fewer if PumpUntil stops waiting.
        PumpUntil([&] {
            char buffer[256];
            const int n = SocketReceive(connection_, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, static_cast<std::size_t>(n));
            return received.size() >= count;
        });
        return received;
    }
    void CloseConnection()
    {
        // Closing from the peer side lets the component see the connection end. Setting the handle
        // invalid keeps the destructor from closing it a second time.
        SocketClose(connection_);
        connection_ = InvalidSocket;
    }

    // The port the listener was given, filled in by the constructor.
    std::uint16_t Port = 0;

private:
    TSocketHandle listener_ = InvalidSocket;
    TSocketHandle connection_ = InvalidSocket;
};

// A free port on 127.0.0.1 where nobody listens.
std::uint16_t UnusedPort()
{
    // Binds a socket to a system-chosen port and closes it at once. The returned port was free a
    // moment ago and has no listener, so a connect to it is refused.
    TSocketHandle s = SocketCreateStream();
    SocketBind(s, TSocketAddress {Loopback, 0});
    TSocketAddress local;
    SocketLocalName(s, local);
    SocketClose(s);
    return local.Port;
}

// Collects every OnError report of the sockets it is attached to, in order of arrival.
struct TErrorLog {
    struct Entry {
        int Code;
        AnsiString Text;
        TSocketHandle Socket;
    };
    std::vector<Entry> Entries;
    void Attach(TZSocket& socket)
    {
        // Replaces any earlier OnError handler and keeps the code, text and socket handle of each
        // report. The lambda captures this, so it refers to this log object.
        socket.OnError = [this](TObject*, int code, const AnsiString& text, TSocketHandle s) {
            Entries.push_back({code, text, s});
        };
    }
};

class ZSocketTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }

    // Connects the component to the peer and waits until both ends see the connection.
    void Connect(TZSocket& socket, TPeer& peer)
    {
        // OnConnect is replaced here, so a test that wants its own handler sets it after Connect.
        // ZConnect only starts the connection; Accept is then pumped on the peer side, and the
        // loop runs until OnConnect has set the flag. A failed ASSERT here records the failure and
        // leaves only this helper.
        bool connected = false;
        socket.OnConnect = [&](TObject*) { connected = true; };
        socket.SetRemoteAddr("127.0.0.1");
        socket.SetRemotePort(AnsiString(int(peer.Port)));
        socket.ZConnect();
        ASSERT_TRUE(peer.Accept());
        ASSERT_TRUE(PumpUntil([&] { return connected; }));
    }
};

TEST_F(ZSocketTest, StartsIdleWithItsDefaults)
{
    // Pins the state of a new component with no owner: 8192-byte buffer, timeout 30, idle, no
    // handles, nothing buffered and no peer.
    TZSocket socket(nullptr);
    EXPECT_EQ(socket.BufferSize(), 8192);
    EXPECT_EQ(socket.Timeout(), 30);
    EXPECT_EQ(socket.State(), zsIdle);
    EXPECT_EQ(socket.SocketHandle(), InvalidSocket);
    EXPECT_EQ(socket.ListenSocketHandle(), InvalidSocket);
    EXPECT_EQ(socket.BytesAvailable(), 0);
    EXPECT_EQ(socket.ListenBacklog(), 0);
    EXPECT_TRUE(socket.RemoteAddr().IsEmpty());
    EXPECT_EQ(socket.GetPeerPort(), 0);
    EXPECT_TRUE(socket.GetPeerAddr().IsEmpty());
    // Setting the version has no effect: it stays 1.0.0.
    socket.SetVersion("2.0");
    EXPECT_EQ(socket.Version(), "1.0.0");
    // Without a socket reading Text gives nothing and reports nothing.
    EXPECT_TRUE(socket.GetText().IsEmpty());
}

TEST_F(ZSocketTest, ErrorTextsFollowTheSocketErrorNumbers)
{
    struct Case {
        int code;
        const char* text;
    };
    // Known codes get their own text; neighbours just outside the known ranges and small numbers
    // fall back to the generic text.
    const Case cases[] = {
        {10004, "Interrupted system call"},
        {10035, "Operation would block"},
        {10038, "Socket operation on non-socket"},
        {10049, "Cant assign requested address"},
        {10058, "Cant send after socket shutdown"},
        {10059, "Too many references: cant splice"},
        {10060, "Connection timed out"},
        {10061, "Connection refused"},
        {10071, "Too many levels of remote in path"},
        {10091, "Network sub-system is unusable"},
        {10092, "WinSock DLL cannot support this application"},
        {10093, "WinSock not initialized"},
        {11001, "Host not found"},
        {11002, "Nonauthoritative host not found"},
        {11004, "No Data"},
        {0, "Not a WinSock error"},
        {1, "Not a WinSock error"},
        {4, "Not a WinSock error"},
        {10005, "Not a WinSock error"},
        {10072, "Not a WinSock error"},
        {11005, "Not a WinSock error"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TZSocket::SocketErrorText(c.code), c.text) << c.code;
    // Counts every code from 10000 to 11009 that has its own text. Exactly 50 do, so adding or
    // removing one text changes this count.
    int known = 0;
    for (int code = 10000; code < 11010; ++code)
        known += TZSocket::SocketErrorText(code) != "Not a WinSock error";
    EXPECT_EQ(known, 50);
}

TEST_F(ZSocketTest, ErrorsWithoutHandlerShowAMessageBox)
{
    // Without an OnError handler, each error becomes one modal message box titled "Error:
    // TZSocket". Its text is the failing step, a line break written as \n\r, and the socket error
    // text. TMessageBoxRecorder captures the boxes instead of showing them.
    TMessageBoxRecorder boxes;
    TZSocket socket(nullptr);
    socket.SetRemoteAddr("127.0.0.1");
    socket.ZConnect(); // no port: stops before the address is looked at
    ASSERT_EQ(boxes.Requests.size(), 1u);
    EXPECT_EQ(boxes.Requests[0].Kind, TModalKind::MessageBox);
    EXPECT_EQ(boxes.Requests[0].Text, "ZConnect\n\rNot a WinSock error");
    EXPECT_EQ(boxes.Requests[0].Caption, "Error: TZSocket");
    EXPECT_EQ(socket.State(), zsError);
    EXPECT_EQ(socket.SocketHandle(), InvalidSocket);

    // ZClose with no socket still reports the failed close, but it returns the state to idle.
    socket.ZClose(); // nothing to close
    ASSERT_EQ(boxes.Requests.size(), 2u);
    EXPECT_EQ(boxes.Requests[1].Text, "ZClose (closesocket)\n\rSocket operation on non-socket");
    EXPECT_EQ(socket.State(), zsIdle);

    socket.ZListen();
    ASSERT_EQ(boxes.Requests.size(), 3u);
    EXPECT_EQ(boxes.Requests[2].Text, "ZListen (NULL port)\n\rNot a WinSock error");

    socket.GetRemoteName("");
    ASSERT_EQ(boxes.Requests.size(), 4u);
    // Only the first 29 characters are compared: the step and the line break, before the error
    // text.
    EXPECT_EQ(boxes.Requests[3].Text.SubString(1, 29), "GetRemoteName: Invalid Name\n\r");
}

TEST_F(ZSocketTest, ConnectWithoutAddressOrUnknownHostReportsItsOwnCodes)
{
    // With a handler set, a connect without an address reports the component's own zeNoAddress
    // code. The socket is 0 because none was created yet.
    TZSocket socket(nullptr);
    TErrorLog log;
    log.Attach(socket);
    socket.SetRemotePort("5000");
    socket.ZConnect();
    ASSERT_EQ(log.Entries.size(), 1u);
    EXPECT_EQ(log.Entries[0].Code, zeNoAddress);
    EXPECT_EQ(log.Entries[0].Socket, 0);

    // An over-long name is cut before it is looked up; no such host exists. A resolver that takes
    // longer than the guard time is given up first ("WMTimer", code 4).
    socket.SetTimeoutSeconds(5);
    socket.SetRemoteAddr(AnsiString(std::string(300, 'a')));
    socket.ZConnect();
    // Two or three reports may arrive. The timeout report at index 1 appears only when the lookup
    // outlasts the 5-second guard, and the last report is always zeHostUnknown.
    ASSERT_GE(log.Entries.size(), 2u);
    EXPECT_EQ(log.Entries.back().Code, zeHostUnknown);
    EXPECT_EQ(log.Entries.back().Text, "Not a WinSock error");
    if (log.Entries.size() == 3u) {
        EXPECT_EQ(log.Entries[1].Code, zeTimeout);
    }
    EXPECT_EQ(socket.SocketHandle(), InvalidSocket);
    EXPECT_EQ(socket.State(), zsError);
}

TEST_F(ZSocketTest, ExchangesTextWithAPeer)
{
    TPeer peer;
    TZSocket socket(nullptr);
    TErrorLog log;
    log.Attach(socket);
    Connect(socket, peer);
    EXPECT_EQ(socket.State(), zsConnected);
    EXPECT_EQ(socket.GetPeerPort(), peer.Port);
    EXPECT_EQ(socket.GetPeerAddr(), "127.0.0.1");

    int sendsComplete = 0;
    socket.OnSendComplete = [&](TObject*) { ++sendsComplete; };
    // SetText sends at once and raises OnSendComplete before it returns, so the count is already 1
    // right after the call.
    socket.SetText("[M01G0D******C0\r");
    EXPECT_EQ(sendsComplete, 1);
    // Nothing has come back yet: reading never waits.
    EXPECT_TRUE(socket.GetText().IsEmpty());
    EXPECT_EQ(peer.Receive(16), "[M01G0D******C0\r");

    int notifications = 0;
    socket.OnDataAvailable = [&](TObject*) { ++notifications; };
    const std::string answer = "[S01G150007D00898FF9CD8\r";
    peer.Send(answer);
    // The answer is 24 bytes. The wait needs both a notification and all 24 bytes buffered, since
    // TCP may deliver them in parts.
    ASSERT_TRUE(PumpUntil([&] { return notifications > 0 && socket.BytesAvailable() == 24; }));
    // GetText takes everything buffered, which leaves BytesAvailable at zero.
    EXPECT_EQ(socket.GetText(), AnsiString(answer));
    EXPECT_EQ(socket.BytesAvailable(), 0);
    EXPECT_TRUE(socket.GetText().IsEmpty());

    // An empty text sends nothing and still counts as complete.
    socket.SetText("");
    EXPECT_EQ(sendsComplete, 2);
    EXPECT_TRUE(log.Entries.empty());

    // Closing a connected socket reports no error, unlike ZClose without a socket.
    socket.ZClose();
    EXPECT_EQ(socket.SocketHandle(), InvalidSocket);
    EXPECT_EQ(socket.State(), zsIdle);
    EXPECT_TRUE(log.Entries.empty());
}

TEST_F(ZSocketTest, ReadsAtMostBufferSizeAtATime)
{
    TPeer peer;
    TZSocket socket(nullptr);
    Connect(socket, peer);
    // The buffer size, set after connecting, still limits each read. The 10 bytes therefore come
    // in parts of at most 4, for example 4, 4 and 2, over at least three GetText calls.
    socket.SetBufferSize(4);
    peer.Send("0123456789");
    ASSERT_TRUE(PumpUntil([&] { return socket.BytesAvailable() == 4; }));
    std::string all;
    // Each GetText call must give at most 4 characters. Empty reads are allowed while more data is
    // still on its way.
    ASSERT_TRUE(PumpUntil([&] {
        const AnsiString part = socket.GetText();
        EXPECT_LE(part.Length(), 4);
        all += part.str();
        return all.size() >= 10;
    }));
    EXPECT_EQ(all, "0123456789");
    socket.ZClose();
}

TEST_F(ZSocketTest, PeerClosingRaisesOnClose)
{
    TPeer peer;
    TZSocket socket(nullptr);
    Connect(socket, peer);
    bool closed = false;
    socket.OnClose = [&](TObject*) { closed = true; };
    peer.CloseConnection();
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    // After the peer closed, reading gives an empty text.
    EXPECT_TRUE(socket.GetText().IsEmpty());
    socket.ZClose();
}

TEST_F(ZSocketTest, RefusedConnectionArrivesAsNotification)
{
    TZSocket socket(nullptr);
    TErrorLog log;
    log.Attach(socket);
    bool connected = false;
    socket.OnConnect = [&](TObject*) { connected = true; };
    socket.SetRemoteAddr("127.0.0.1");
    socket.SetRemotePort(AnsiString(int(UnusedPort())));
    socket.ZConnect();
    EXPECT_EQ(socket.State(), zsConnected); // started, not yet known to fail
    EXPECT_NE(socket.SocketHandle(), InvalidSocket);
    EXPECT_TRUE(log.Entries.empty());
    // The refusal arrives later through OnError, with the refusal code and the handle of the
    // socket that tried. It moves the state to zsError, and OnConnect never fires.
    ASSERT_TRUE(PumpUntil([&] { return !log.Entries.empty(); }));
    EXPECT_EQ(log.Entries[0].Code, SockErrConnRefused);
    EXPECT_EQ(log.Entries[0].Text, "Connection refused");
    // The handle is still held after the error, until ZClose releases it.
    EXPECT_EQ(log.Entries[0].Socket, socket.SocketHandle());
    EXPECT_EQ(socket.State(), zsError);
    EXPECT_FALSE(connected);
    socket.ZClose();
}

TEST_F(ZSocketTest, OverLongPortIsCutAtFifteenCharacters)
{
    TPeer peer;
    TZSocket socket(nullptr);
    bool connected = false;
    socket.OnConnect = [&](TObject*) { connected = true; };
    char port[16];
    // Pads the real port to 15 digits with leading zeros, and 99 is appended. The connect reaches
    // the peer only if the component keeps the first 15 characters, which still parse to the port:
    // port 50123 gives 000000000050123 followed by 99.
    snprintf(port, sizeof port, "%015u", unsigned(peer.Port));
    socket.SetRemoteAddr("127.0.0.1");
    socket.SetRemotePort(AnsiString(port) + "99");
    socket.ZConnect();
    ASSERT_TRUE(peer.Accept());
    EXPECT_TRUE(PumpUntil([&] { return connected; }));
    socket.ZClose();
}

TEST_F(ZSocketTest, ListensAndAcceptsAConnection)
{
    TZSocket server(nullptr);
    TZSocket client(nullptr);
    TErrorLog log;
    log.Attach(server);
    log.Attach(client);
    bool requested = false;
    server.OnConnectionRequest = [&](TObject*) { requested = true; };
    server.SetLocalPort("0");
    server.SetLimitAddr("127.0.0.1");
    server.ZListen();
    EXPECT_EQ(server.State(), zsListening);
    // GetRemotePort and GetRemoteAddr take a handle, so given the listen socket they read its
    // chosen port and address.
    const int port = server.GetRemotePort(server.ListenSocketHandle());
    ASSERT_GT(port, 0);
    EXPECT_EQ(server.GetRemoteAddr(server.ListenSocketHandle()), "127.0.0.1");

    client.SetRemoteAddr("127.0.0.1");
    client.SetRemotePort(AnsiString(port));
    client.ZConnect();
    ASSERT_TRUE(PumpUntil([&] { return requested; }));
    // ZAccept returns the new connection's handle and switches the server to zsConnected. The
    // listen socket stays open until ZCancelListen.
    const TSocketHandle accepted = server.ZAccept();
    EXPECT_NE(accepted, InvalidSocket);
    EXPECT_EQ(server.State(), zsConnected);

    bool arrived = false;
    server.OnDataAvailable = [&](TObject*) { arrived = true; };
    client.SetText("ping");
    ASSERT_TRUE(PumpUntil([&] { return arrived; }));
    EXPECT_EQ(server.GetText(), "ping");

    const std::uint8_t reply[] = {'p', 'o', 'n', 'g'};
    EXPECT_EQ(server.ZSend(accepted, reply, 4), 4);
    std::uint8_t buffer[8] = {};
    // ZPeek looks at the data without taking it, so ZReceive afterwards still gets the same four
    // bytes.
    ASSERT_TRUE(PumpUntil([&] { return client.ZPeek(0, buffer, 8) == 4; }));
    EXPECT_EQ(client.ZReceive(client.SocketHandle(), buffer, 8), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "pong");
    // On an invalid handle ZSend gives 0 and ZReceive gives -1. Neither adds a log entry, as the
    // final check shows.
    EXPECT_EQ(server.ZSend(InvalidSocket, reply, 4), 0);
    EXPECT_EQ(server.ZReceive(InvalidSocket, buffer, 8), -1);

    client.ZClose();
    server.ZClose();
    server.ZCancelListen();
    EXPECT_EQ(server.ListenSocketHandle(), InvalidSocket);
    EXPECT_EQ(server.State(), zsIdle);
    EXPECT_TRUE(log.Entries.empty());
}

TEST_F(ZSocketTest, ResolvesANameAsynchronously)
{
    TZSocket socket(nullptr);
    bool resolved = false;
    bool failed = false;
    socket.OnNameResolved = [&](TObject*) { resolved = true; };
    socket.OnNameLookupFailed = [&](TObject*) { failed = true; };
    socket.GetRemoteName("localhost");
    EXPECT_EQ(socket.State(), zsLookingUp);
    // Name lookup is given a longer limit of 10000, since it goes through the system resolver.
    ASSERT_TRUE(PumpUntil([&] { return resolved || failed; }, 10000));
    EXPECT_TRUE(resolved);
    // The resolved address is stored as RemoteAddr in dotted form, and the state becomes
    // zsLookedUp.
    EXPECT_EQ(socket.RemoteAddr(), "127.0.0.1");
    EXPECT_EQ(socket.State(), zsLookedUp);
}

TEST_F(ZSocketTest, DeletedComponentGetsNoMoreNotifications)
{
    TPeer peer;
    auto* socket = new TZSocket(nullptr);
    socket->SetRemoteAddr("127.0.0.1");
    socket->SetRemotePort(AnsiString(int(peer.Port)));
    socket->ZConnect();
    ASSERT_TRUE(peer.Accept());
    // The handle is taken before deletion so the test can close it itself at the end.
    const TSocketHandle handle = socket->SocketHandle();
    delete socket;
    // Data and a close arriving after deletion produce socket events that would otherwise be
    // delivered to the component.
    peer.Send("late data");
    peer.CloseConnection();
    // Pumping must not reach the deleted component (the sanitizer would catch it).
    PumpUntil([] { return false; }, 200);
    SocketClose(handle);
}

} // namespace
