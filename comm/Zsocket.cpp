/*
 * Wraps platform socket calls in a component whose operations (connect, listen, accept, send,
 * receive, name lookup) run on the caller's thread. Each call that may block sits between
 * SetTimeout and ResetTimeout, so the guard timer can reach WMTimer. Socket notifications and
 * asynchronous lookups come back through callbacks that check a weak pointer to FAlive, so they
 * reach WSAsyncSelect or WMNameDNS only while the component lives. Failures funnel into
 * SocketError, which sets zsError and then calls OnError or shows a message box. Read
 * notifications set FBytesAvailable and each receive lowers it.
 */
#include "comm/Zsocket.h"

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Longest remote address and port text the component accepts; longer texts are cut there.
constexpr int MaxAddressLength = 259;
// PortOf cuts port text here; GetLocalHostName cuts the host name at MaxHostNameLength.
constexpr int MaxPortLength = 15;
constexpr int MaxHostNameLength = 128;

// The three masks differ in one bit: the connecting socket also waits for connect, the listening
// socket for accept, and an accepted socket for out-of-band data.
constexpr unsigned ConnectMask = SocketEventRead | SocketEventWrite | SocketEventConnect | SocketEventClose;
constexpr unsigned ListenMask = SocketEventRead | SocketEventWrite | SocketEventAccept | SocketEventClose;
constexpr unsigned AcceptMask = SocketEventRead | SocketEventWrite | SocketEventOutOfBand | SocketEventClose;

struct TErrorText {
    int Code;
    const char* Text;
};

// SocketErrorText searches this table in order. The component's own codes (zeNoPort and the rest,
// 1 to 4) are not in it, so SocketError(0, "ZConnect", zeNoPort) reports "Not a WinSock error".
const TErrorText ErrorTexts[] = {
    {10004, "Interrupted system call"},
    {10009, "Bad file number"},
    {10013, "Permission denied"},
    {10014, "Bad address"},
    {10022, "Invalid argument"},
    {10024, "Too many open files"},
    {10035, "Operation would block"},
    {10036, "Operation now in progress"},
    {10037, "Operation already in progress"},
    {10038, "Socket operation on non-socket"},
    {10039, "Destination address required"},
    {10040, "Message too long"},
    {10041, "Protocol wrong type for socket"},
    {10042, "Protocol not available"},
    {10043, "Protocol not supported"},
    {10044, "Socket type not supported"},
    {10045, "Operation not supported on socket"},
    {10046, "Protocol family not supported"},
    {10047, "Address family not supported by protocol family"},
    {10048, "Address already in use"},
    {10049, "Cant assign requested address"},
    {10050, "Network is down"},
    {10051, "Network is unreachable"},
    {10052, "Network dropped connection on reset"},
    {10053, "Software caused connection abort"},
    {10054, "Connection reset by peer"},
    {10055, "No buffer space available"},
    {10056, "Socket is already connected"},
    {10057, "Socket is not connected"},
    {10058, "Cant send after socket shutdown"},
    {10059, "Too many references: cant splice"},
    {10060, "Connection timed out"},
    {10061, "Connection refused"},
    {10062, "Too many levels of symbolic links"},
    {10063, "File name too long"},
    {10064, "Host is down"},
    {10065, "No route to host"},
    {10066, "Directory not empty"},
    {10067, "Too many processes"},
    {10068, "Too many users"},
    {10069, "Disc quota exceeded"},
    {10070, "Stale NFS file handle"},
    {10071, "Too many levels of remote in path"},
    {10091, "Network sub-system is unusable"},
    {10092, "WinSock DLL cannot support this application"},
    {10093, "WinSock not initialized"},
    {11001, "Host not found"},
    {11002, "Nonauthoritative host not found"},
    {11003, "Nonrecoverable error"},
    {11004, "No Data"},
};

// Text up to its first zero byte, as the socket calls see a text.
int CLength(const AnsiString& text)
{
    // For example, a 5-byte text "ab", zero, "cd" gives 2, and a text with no zero byte gives its
    // full size.
    const std::string& s = text.str();
    const std::size_t zero = s.find('\0');
    return static_cast<int>(zero == std::string::npos ? s.size() : zero);
}

// The state of one blocking name lookup, shared with the thread that runs it: the thread may
// outlive a lookup that the guard timer has given up on.
struct TBlockingLookup {
    // Finished, Found and Address are only read or written under Mutex, and the lookup thread
    // signals Done once, after setting all three.
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    bool Found = false;
    std::uint32_t Address = 0;
};

} // namespace

// The defaults given here match the field initializers in the header (8192, 30, 0).
KELVANOR_PUBLISHED(TZSocket)
{
    p.Property("BufferSize", &TZSocket::BufferSize, &TZSocket::SetBufferSize).Default(8192);
    p.Property("RemoteAddr", &TZSocket::RemoteAddr, &TZSocket::SetRemoteAddr);
    p.Property("RemotePort", &TZSocket::RemotePort, &TZSocket::SetRemotePort);
    p.Property("LocalPort", &TZSocket::LocalPort, &TZSocket::SetLocalPort);
    p.Property("Timeout", &TZSocket::Timeout, &TZSocket::SetTimeoutSeconds).Default(30);
    p.Property("Version", &TZSocket::Version, &TZSocket::SetVersion).Default("1.0.0");
    p.Property("ListenBacklog", &TZSocket::ListenBacklog, &TZSocket::SetListenBacklog).Default(0);
    p.Property("LimitAddr", &TZSocket::LimitAddr, &TZSocket::SetLimitAddr);
    p.Property("SocketHandle", &TZSocket::SocketHandle, &TZSocket::SetSocketHandle).Default(-1);
    p.Property("ListenSocketHandle", &TZSocket::ListenSocketHandle, &TZSocket::SetListenSocketHandle)
        .Default(-1);
    p.Event("OnNameLookupFailed", &TZSocket::OnNameLookupFailed);
    p.Event("OnNameResolved", &TZSocket::OnNameResolved);
    p.Event("OnSendComplete", &TZSocket::OnSendComplete);
    p.Event("OnOKToWrite", &TZSocket::OnOKToWrite);
    p.Event("OnClose", &TZSocket::OnClose);
    p.Event("OnConnectionRequest", &TZSocket::OnConnectionRequest);
    p.Event("OnConnect", &TZSocket::OnConnect);
    p.Event("OnError", &TZSocket::OnError);
    p.Event("OnDataAvailable", &TZSocket::OnDataAvailable);
    p.Event("OnTimeout", &TZSocket::OnTimeout);
}

void InitializeZsocket()
{
    RegisterClass(TZSocket::StaticClass());
}

void FinalizeZsocket()
{
    UnRegisterClass(TZSocket::StaticClass());
}

// FAlive starts true and is shared by weak pointer with every queued callback.
TZSocket::TZSocket(TComponent* AOwner)
    : TComponent(AOwner)
    , FAlive(std::make_shared<bool>(true))
{
}

// FAlive is cleared first so that callbacks already queued drop out before events are deselected,
// the lookup is cancelled and the timer is destroyed.
TZSocket::~TZSocket()
{
    *FAlive = false;
    // Sockets stay open (their owner closes them), but nothing may call back into a dead component.
    if (FSocket != InvalidSocket)
        SocketSelectEvents(FSocket, 0, nullptr);
    if (FListenSocket != InvalidSocket)
        SocketSelectEvents(FListenSocket, 0, nullptr);
    if (FLookup)
        CancelHostLookup(FLookup);
    FGuardTimer.reset();
    FState = zsIdle;
}

// --- Errors ---------------------------------------------------------------------------------------

AnsiString TZSocket::SocketErrorText(int code)
{
    for (const TErrorText& e : ErrorTexts)
        if (e.Code == code)
            return e.Text;
    return "Not a WinSock error";
}

// FState becomes zsError before either path. When OnError is assigned it replaces the message box,
// and with no Application nothing is shown.
void TZSocket::SocketError(TSocketHandle socket, const AnsiString& where, int code)
{
    FState = zsError;
    const AnsiString text = SocketErrorText(code);
    if (OnError) {
        OnError(this, code, text, socket);
        return;
    }
    if (Application)
        Application->MessageBox(where + "\n\r" + text, "Error: TZSocket", MB_OK);
}

// --- Guard timer ----------------------------------------------------------------------------------

void TZSocket::SetTimeout()
{
    // A Timeout of zero or less turns the guard off entirely. The timer is created on first use
    // and owned by FGuardTimer, not by a component owner.
    if (FTimeout <= 0)
        return;
    if (!FGuardTimer) {
        FGuardTimer = std::make_unique<TTimer>(nullptr);
        FGuardTimer->SetEnabled(false);
        FGuardTimer->OnTimer = [this](TObject*) { WMTimer(); };
    }
    // Disabling before setting the interval restarts the count, so each call gives a full Timeout
    // from now; Timeout 30 gives 30000 ms.
    FGuardTimer->SetEnabled(false);
    FGuardTimer->SetInterval(static_cast<unsigned>(FTimeout) * 1000u);
    FGuardTimer->SetEnabled(true);
}

void TZSocket::ResetTimeout()
{
    if (FTimeout > 0 && FGuardTimer)
        FGuardTimer->SetEnabled(false);
}

// The timer is stopped so it fires once per SetTimeout. An assigned OnTimeout replaces the default
// handling; otherwise only a blocking lookup is cancelled and reported as zeTimeout, and other
// waits are left alone.
void TZSocket::WMTimer()
{
    if (FGuardTimer)
        FGuardTimer->SetEnabled(false);
    if (OnTimeout) {
        OnTimeout(this);
        return;
    }
    if (FBlocking) {
        FCancelBlocking = true;
        SocketError(FSocket, "WMTimer", zeTimeout);
    }
}

// A name lookup that blocks the caller, given up by the guard timer after Timeout seconds unless
// OnTimeout takes the time-out over (then the lookup is waited for to its end).
bool TZSocket::BlockingLookup(const AnsiString& host, std::uint32_t& address)
{
    // The state is shared so the detached thread can still write its result after this call has
    // given up and returned.
    auto lookup = std::make_shared<TBlockingLookup>();
    std::thread([lookup, host] {
        std::uint32_t found = 0;
        const bool ok = LookupHostAddress(host, found);
        // All three results are set and signalled under the lock, so a waiter never sees Finished
        // without Found and Address.
        std::lock_guard lock(lookup->Mutex);
        lookup->Found = ok;
        lookup->Address = found;
        lookup->Finished = true;
        lookup->Done.notify_all();
    }).detach();

    // FBlocking and FCancelBlocking let WMTimer and ZClose cancel this wait.
    FBlocking = true;
    FCancelBlocking = false;
    std::unique_lock lock(lookup->Mutex);
    if (FTimeout > 0) {
        // On time-out the lock is released around WMTimer, because its handlers may run for long
        // (a message box), and the lookup thread needs the mutex to record its result.
        if (!lookup->Done.wait_for(lock, std::chrono::seconds(FTimeout), [&] { return lookup->Finished; })) {
            lock.unlock();
            WMTimer();
            lock.lock();
        }
    }
    // With Timeout 0, or when OnTimeout handled the time-out, this waits for the lookup without
    // limit.
    if (!FCancelBlocking)
        lookup->Done.wait(lock, [&] { return lookup->Finished; });
    FBlocking = false;
    // A cancelled lookup fails even when the thread later finds the address.
    if (FCancelBlocking || !lookup->Found)
        return false;
    address = lookup->Address;
    return true;
}

// --- Connection -----------------------------------------------------------------------------------

bool TZSocket::SelectEvents(TSocketHandle socket, unsigned mask)
{
    std::weak_ptr<bool> alive = FAlive;
    // The callback holds only a weak pointer, so it neither keeps the flag alive nor calls into a
    // destroyed component.
    return SocketSelectEvents(socket, mask, [this, alive](TSocketHandle s, unsigned event, int error) {
        auto a = alive.lock();
        if (a && *a)
            WSAsyncSelect(s, event, error);
    });
}

int TZSocket::PortOf(const AnsiString& text) const
{
    // A service name is tried first. Otherwise digits are read: "8080x" gives 8080, "abc" gives 0,
    // and values wrap at 16 bits, so "70000" gives 4464.
    const AnsiString port = text.SubString(1, MaxPortLength);
    std::uint16_t service = 0;
    if (LookupServicePort(port, service))
        return service;
    // Leading digits only, as the decimal conversion reads them; no digits give port 0.
    unsigned value = 0;
    for (int i = 1; i <= port.Length() && port[i] >= '0' && port[i] <= '9'; ++i)
        value = value * 10 + static_cast<unsigned>(port[i] - '0');
    return static_cast<std::uint16_t>(value);
}

void TZSocket::ZConnect()
{
    FState = zsConnecting;
    // The port is checked before the address, so with both empty only zeNoPort is reported.
    if (FRemotePort.IsEmpty()) {
        SocketError(0, "ZConnect", zeNoPort);
        return;
    }
    if (FRemoteAddr.IsEmpty()) {
        SocketError(0, "ZConnect", zeNoAddress);
        return;
    }
    FAddress.Port = static_cast<std::uint16_t>(PortOf(FRemotePort));
    const AnsiString host = FRemoteAddr.SubString(1, MaxAddressLength);
    std::uint32_t address = 0;
    // Only text that is not a dotted address goes through the blocking lookup, under the guard
    // timer.
    if (!ParseDottedAddress(host, address)) {
        SetTimeout();
        const bool found = BlockingLookup(host, address);
        ResetTimeout();
        if (!found) {
            SocketError(0, "ZConnect (gethostbyname)", zeHostUnknown);
            return;
        }
    }
    FAddress.Address = address;

    FSocket = SocketCreateStream();
    if (FSocket == InvalidSocket)
        SocketError(InvalidSocket, "ZConnect (socket)", SocketLastError());
    // Events are selected before connecting so that the connect notification, which carries the
    // outcome, is not missed.
    if (!SelectEvents(FSocket, ConnectMask))
        SocketError(FSocket, "ZConnect (WSAAsyncSelect)", SocketLastError());
    SetTimeout();
    const bool connected = SocketConnect(FSocket, FAddress);
    // The error is captured before ResetTimeout so that the timer calls cannot overwrite it.
    const int error = SocketLastError();
    ResetTimeout();
    // A non-blocking connect normally "would block": its outcome arrives as a notification.
    if (!connected && error != SockErrWouldBlock)
        SocketError(FSocket, "ZConnect (connect)", error);
    // The state is zsConnected as soon as connect has been issued, though its outcome may still be
    // pending.
    FState = zsConnected;
}

void TZSocket::ZClose()
{
    // Deselecting before closing stops notifications for a handle that is about to be released.
    if (FSocket != InvalidSocket)
        SocketSelectEvents(FSocket, 0, nullptr);
    if (FBlocking)
        FCancelBlocking = true;
    // Closing when no socket is open reports SockErrNotSocket, so a second ZClose in a row raises
    // an error.
    if (!SocketClose(FSocket))
        SocketError(
            FSocket, "ZClose (closesocket)", FSocket == InvalidSocket ? SockErrNotSocket : SocketLastError());
    FSocket = InvalidSocket;
    FState = zsIdle;
}

void TZSocket::ZListen()
{
    if (FLocalPort.IsEmpty()) {
        SocketError(FSocket, "ZListen (NULL port)", zeNoPort);
        return;
    }
    std::uint32_t address = 0;
    // An empty LimitAddr, or one that is not a dotted address, binds to address 0.
    if (FLimitAddr.IsEmpty() || !ParseDottedAddress(FLimitAddr, address))
        address = 0;
    TSocketAddress local;
    local.Address = address;
    local.Port = static_cast<std::uint16_t>(PortOf(FLocalPort));

    FListenSocket = SocketCreateStream();
    if (FListenSocket == InvalidSocket)
        SocketError(InvalidSocket, "ZListen (socket)", SocketLastError());
    if (!SocketBind(FListenSocket, local))
        SocketError(FListenSocket, "ZListen (bind)", SocketLastError());
    if (!SocketListen(FListenSocket, FListenBacklog))
        SocketError(FListenSocket, "ZListen (listen)", SocketLastError());
    // Events are selected only after listen, on the listening socket.
    if (!SelectEvents(FListenSocket, ListenMask))
        SocketError(FListenSocket, "ZListen (WSAASyncSelect)", SocketLastError());
    FState = zsListening;
}

TSocketHandle TZSocket::ZAccept()
{
    FState = zsAccepting;
    SetTimeout();
    // No peer address is collected, and the accepted handle replaces FSocket without closing the
    // previous one.
    FSocket = SocketAccept(FListenSocket, nullptr);
    const int error = SocketLastError();
    ResetTimeout();
    if (FSocket == InvalidSocket)
        SocketError(FSocket, "ZAccept", error);
    if (!SelectEvents(FSocket, AcceptMask))
        SocketError(FSocket, "ZAccept (WSAASyncSelect)", SocketLastError());
    FState = zsConnected;
    return FSocket;
}

void TZSocket::ZCancelListen()
{
    if (FListenSocket != InvalidSocket) {
        SocketSelectEvents(FListenSocket, 0, nullptr);
        // The listening socket is shut down in both directions before it is closed.
        SocketShutdown(FListenSocket, 2);
    }
    if (!SocketClose(FListenSocket))
        SocketError(FListenSocket, "ZCancelListen (closesocket)",
            FListenSocket == InvalidSocket ? SockErrNotSocket : SocketLastError());
    FListenSocket = InvalidSocket;
    FState = zsIdle;
}

// --- Notifications --------------------------------------------------------------------------------

void TZSocket::WSAsyncSelect(TSocketHandle socket, unsigned event, int error)
{
    // Error numbers above 10000 go to SocketError instead of the event handlers.
    if (error > 10000) {
        if (event == SocketEventAccept)
            FState = zsAcceptError;
        SocketError(socket, "WSAsyncSelect", error);
        return;
    }
    switch (event) {
    case SocketEventRead: {
        // What a read would take now: the bytes waiting, up to the buffer's size.
        std::uint32_t waiting = 0;
        // The count is queried on FSocket whatever socket sent the notification. 20000 waiting
        // bytes with BufferSize 8192 give 8192, a negative BufferSize gives 0, and OnDataAvailable
        // runs only for a positive count.
        const bool known = SocketIoControl(FSocket, 0x4004667F, &waiting) == 0;
        FBytesAvailable
            = known ? static_cast<int>(std::min<std::uint32_t>(waiting, std::max(FBufferSize, 0))) : 0;
        if (OnDataAvailable && FBytesAvailable > 0)
            OnDataAvailable(this);
        break;
    }
    case SocketEventWrite: OnOKToWrite(this); break;
    case SocketEventClose: OnClose(this); break;
    case SocketEventAccept: OnConnectionRequest(this); break;
    case SocketEventConnect: OnConnect(this); break;
    default: break;
    }
}

// --- Data -----------------------------------------------------------------------------------------

AnsiString TZSocket::GetText()
{
    if (FSocket == InvalidSocket) {
        FBytesAvailable = 0;
        return AnsiString();
    }
    const int size = std::max(FBufferSize, 0);
    // Only the bytes received are read from the buffer.
    const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size) + 1);
    SetTimeout();
    const int count = SocketReceive(FSocket, buffer.get(), size);
    ResetTimeout();
    // A failed or empty receive returns empty text and leaves FBytesAvailable and FLastText as
    // they were, with no error report.
    if (count <= 0)
        return AnsiString();
    // FBytesAvailable drops by all bytes received, while the text is cut at its first zero byte:
    // "ab", zero, "cd" lowers it by 5 and returns "ab".
    FBytesAvailable -= count;
    FLastText = AnsiString(buffer.get(), static_cast<std::size_t>(count));
    FLastText.SetLength(CLength(FLastText));
    return FLastText;
}

void TZSocket::SetText(const AnsiString& value)
{
    // The text is sent on FSocket up to its first zero byte, in one send; a partial send is not
    // retried.
    TimedSend(FSocket, value.c_str(), CLength(value), false, "SetText (send)");
}

int TZSocket::TimedSend(TSocketHandle socket, const void* buffer, int length, bool urgent, const char* where)
{
    SetTimeout();
    const int sent = SocketSend(socket, buffer, length, urgent);
    const int error = SocketLastError();
    ResetTimeout();
    if (sent < 0)
        SocketError(FSocket, where, error);
    // OnSendComplete runs only when one send took every byte: 60 of 100 bytes returns 60 with no
    // event.
    if (sent == length)
        OnSendComplete(this);
    return sent;
}

int TZSocket::ZSend(TSocketHandle socket, const std::uint8_t* buffer, int length)
{
    if (socket == InvalidSocket)
        return 0;
    return TimedSend(socket, buffer, length, false, "ZSend (send)");
}

int TZSocket::ZSendUrgent(TSocketHandle socket, const std::uint8_t* buffer, int length)
{
    if (socket == InvalidSocket)
        return 0;
    return TimedSend(socket, buffer, length, true, "ZSend (send)");
}

int TZSocket::TimedReceive(TSocketHandle socket, std::uint8_t* buffer, int length, bool urgent)
{
    // The length is clamped to BufferSize before the socket is checked: asking 10000 with
    // BufferSize 8192 reads at most 8192.
    length = std::min(length, FBufferSize);
    if (socket == InvalidSocket)
        return -1;
    SetTimeout();
    const int count = SocketReceive(socket, buffer, length, urgent);
    const int error = SocketLastError();
    ResetTimeout();
    // An urgent receive zeroes FBytesAvailable whatever it read.
    if (urgent)
        FBytesAvailable = 0;
    else if (count > 0)
        FBytesAvailable -= count;
    if (count < 0)
        SocketError(FSocket, urgent ? "ZReceiveUrgent" : "ZReceive", error);
    return count;
}

int TZSocket::ZReceive(TSocketHandle socket, std::uint8_t* buffer, int length)
{
    return TimedReceive(socket, buffer, length, false);
}

int TZSocket::ZReceiveUrgent(TSocketHandle socket, std::uint8_t* buffer, int length)
{
    return TimedReceive(socket, buffer, length, true);
}

int TZSocket::ZPeek(TSocketHandle /*socket*/, std::uint8_t* buffer, int length)
{
    // Peeking runs without the guard timer and leaves FBytesAvailable unchanged.
    return SocketReceive(FSocket, buffer, std::min(length, FBufferSize), false, true);
}

// --- Name lookup ----------------------------------------------------------------------------------

void TZSocket::GetRemoteName(const AnsiString& name)
{
    if (name.IsEmpty()) {
        SocketError(FSocket, "GetRemoteName: Invalid Name", SocketLastError());
        return;
    }
    // The guard timer starts before the lookup, and WMNameDNS or ZAsyncCancel stops it.
    SetTimeout();
    FState = zsLookingUp;
    std::weak_ptr<bool> alive = FAlive;
    FLookup = StartHostLookup(name, [this, alive](int error, std::uint32_t address) {
        auto a = alive.lock();
        if (a && *a)
            WMNameDNS(error, address);
    });
    // A lookup id of 0 means the lookup did not start.
    if (FLookup == 0)
        SocketError(FSocket, "GetRemoteName", SocketLastError());
}

void TZSocket::WMNameDNS(int error, std::uint32_t address)
{
    // The lookup is finished either way, so its id no longer refers to a pending lookup.
    FLookup = 0;
    if (FGuardTimer)
        FGuardTimer->SetEnabled(false);
    // A failed lookup leaves RemoteAddr and State unchanged.
    if (error) {
        OnNameLookupFailed(this);
        return;
    }
    FHostAddress = address;
    FRemoteAddr = FormatDottedAddress(address);
    FState = zsLookedUp;
    OnNameResolved(this);
}

int TZSocket::ZAsyncCancel()
{
    if (FGuardTimer)
        FGuardTimer->SetEnabled(false);
    // State becomes zsLookupCancelled even when there was nothing to cancel; the result is 0 when
    // cancelled, else -1.
    const bool cancelled = CancelHostLookup(FLookup);
    FLookup = 0;
    FState = zsLookupCancelled;
    return cancelled ? 0 : -1;
}

// --- Queries --------------------------------------------------------------------------------------

int TZSocket::GetRemotePort(TSocketHandle socket)
{
    TSocketAddress address;
    // Gives 0 when the name cannot be read.
    return SocketLocalName(socket, address) ? address.Port : 0;
}

AnsiString TZSocket::GetRemoteAddr(TSocketHandle socket)
{
    TSocketAddress address;
    return FormatDottedAddress(SocketLocalName(socket, address) ? address.Address : 0);
}

int TZSocket::GetPeerPort()
{
    TSocketAddress address;
    // Gives 0 with no socket or when the peer is unknown.
    if (FSocket == InvalidSocket || !SocketPeerName(FSocket, address))
        return 0;
    return address.Port;
}

AnsiString TZSocket::GetPeerAddr()
{
    TSocketAddress address;
    if (FSocket == InvalidSocket || !SocketPeerName(FSocket, address))
        return AnsiString();
    return FormatDottedAddress(address.Address);
}

AnsiString TZSocket::GetLocalHostName()
{
    return ::LocalHostName().SubString(1, MaxHostNameLength);
}

AnsiString TZSocket::GetLocalAddr()
{
    std::uint32_t address = 0;
    // A failed lookup of the own host name gives the dotted form of 0.
    if (!LookupHostAddress(GetLocalHostName(), address))
        address = 0;
    return FormatDottedAddress(address);
}

int TZSocket::SetSocketOption(TSocketHandle socket, int on, int seconds)
{
    // Both values are cut to 16 bits, so on = 65536 turns lingering off; the result is 0 on
    // success, -1 on failure.
    return SocketSetLinger(socket, static_cast<std::uint16_t>(on) != 0, static_cast<std::uint16_t>(seconds))
        ? 0
        : -1;
}

int TZSocket::GetSocketOption(TSocketHandle socket, int level, int option, char* value, int* length)
{
    return SocketGetOption(socket, level, option, value, length);
}

int TZSocket::IOCtl(TSocketHandle socket, long command, std::uint32_t* argument)
{
    return SocketIoControl(socket, command, argument);
}
