/*
 * Wraps IPv4 stream sockets behind handle-based calls that record failures in a per-thread last
 * error, translating errno and resolver codes into SockErr numbers. SocketSelectEvents registers
 * one Watch per socket in a global map, with Qt socket notifiers whose activations run OnReadable,
 * OnWritable or OnUrgent, and these pass events to the owner's handler through Deliver. After
 * reporting, a notifier is mostly switched off, and the matching socket call switches it on again
 * through RearmWatch: a receive, a send that would block, an accept or a connect. SocketClose and
 * a new SocketSelectEvents remove the watch. Host lookups run on a detached thread and hand their
 * result to TThread::Queue, where the handler runs unless CancelHostLookup removed it first.
 */
#include "platform/system/Sockets.h"

#include "platform/system/Threads.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

// Each thread sees only the failures of its own calls; SocketLastError reads this value.
thread_local int lastError = 0;

// Records the error and returns -1, so int-returning calls can return it directly and
// bool-returning ones pair it with false.
int Fail(int error)
{
    lastError = error;
    return -1;
}

int FailErrno()
{
    return Fail(SocketErrorFromErrno(errno));
}

sockaddr_in ToSockaddr(const TSocketAddress& address)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(address.Port);
    sa.sin_addr.s_addr = htonl(address.Address);
    return sa;
}

TSocketAddress FromSockaddr(const sockaddr_in& sa)
{
    TSocketAddress a;
    a.Address = ntohl(sa.sin_addr.s_addr);
    a.Port = ntohs(sa.sin_port);
    return a;
}

// A host name the resolver can be asked about: letters, digits, '-', '_' and dots between
// non-empty labels (a final dot allowed). Anything else fails at once without asking the network.
bool PlausibleHostName(const std::string& name)
{
    // 253 characters plus one allowed final dot. For example "a..b" fails at the second dot
    // because its label is empty, while "host." passes.
    if (name.empty() || name.size() > 253 + 1)
        return false;
    std::size_t label = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '.') {
            if (label == 0)
                return false;
            label = 0;
            continue;
        }
        if (!(std::isalnum(c) || c == '-' || c == '_'))
            return false;
        // A single label may hold at most 63 characters.
        if (++label > 63)
            return false;
    }
    return true;
}

// Returns 0 with address set, or a SockErr code. Dotted text is parsed without asking the network;
// otherwise getaddrinfo blocks the calling thread.
int ResolveBlocking(const AnsiString& host, std::uint32_t& address)
{
    if (ParseDottedAddress(host, address))
        return 0;
    if (!PlausibleHostName(host.str()))
        return SockErrHostNotFound;
    addrinfo hints {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int r = getaddrinfo(host.c_str(), nullptr, &hints, &result);
    if (r != 0) {
        // A failed lookup must never read as success, whatever errno says.
        const int error = r == EAI_SYSTEM ? SocketErrorFromErrno(errno) : SocketErrorFromLookup(r);
        return error != 0 ? error : SockErrNoRecovery;
    }
    // Stays SockErrNoData when the resolver answered but gave no IPv4 entry; the first IPv4 entry
    // found wins.
    int error = SockErrNoData;
    for (addrinfo* ai = result; ai; ai = ai->ai_next) {
        if (ai->ai_family == AF_INET && ai->ai_addr) {
            address = ntohl(reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr.s_addr);
            error = 0;
            break;
        }
    }
    freeaddrinfo(result);
    return error;
}

// --- Notifications -------------------------------------------------------------------------------

struct Watch {
    TSocketHandle socket = InvalidSocket;
    unsigned mask = 0;
    TSocketEventHandler handler;
    // Created only for the event groups in mask; a null notifier is skipped by Enable and Dispose.
    QSocketNotifier* reader = nullptr;
    QSocketNotifier* writer = nullptr;
    QSocketNotifier* urgent = nullptr;
    bool listening = false;
    bool connectDone = false; // the connection completed or failed (reported once)
    bool closeDone = false;
    // Set by Dispose. Deliver reads it after the handler returns to learn whether the handler
    // closed the socket or selected it again.
    bool removed = false;
    // Data were reported and nothing has been received since. The reader stays on meanwhile:
    // switching it off and on costs the event loop a wake-up each time, and an owner mostly
    // receives before the loop looks again.
    std::atomic<bool> readReported {false};
};

// The map holds shared pointers, so a notifier callback that locked its weak pointer keeps the
// Watch alive even while the watch is being removed.
struct Watches {
    std::mutex mutex;
    std::map<TSocketHandle, std::shared_ptr<Watch>> bySocket;
};

Watches& AllWatches()
{
    // Allocated once and never deleted, so the map stays usable at any point during program exit.
    static Watches* watches = new Watches;
    return *watches;
}

// Hands out a copy of the shared pointer taken under the lock, so the caller can use it after the
// lock is released.
std::shared_ptr<Watch> FindWatch(TSocketHandle socket)
{
    Watches& all = AllWatches();
    std::lock_guard lock(all.mutex);
    auto it = all.bySocket.find(socket);
    return it == all.bySocket.end() ? nullptr : it->second;
}

void Enable(QSocketNotifier* notifier, bool on)
{
    if (!notifier)
        return;
    // A notifier is switched only from its own thread. From any other thread, the change is queued
    // to that thread's event loop and takes effect later.
    if (QThread::currentThread() == notifier->thread())
        notifier->setEnabled(on);
    else
        QMetaObject::invokeMethod(
            notifier, [notifier, on] { notifier->setEnabled(on); }, Qt::QueuedConnection);
}

void DisableAll(Watch& w)
{
    Enable(w.reader, false);
    Enable(w.writer, false);
    Enable(w.urgent, false);
}

void Dispose(Watch& w)
{
    // Marked removed first, so any callback already under way stops delivering. deleteLater lets a
    // notifier be disposed from inside its own activation.
    w.removed = true;
    for (QSocketNotifier* n : {w.reader, w.writer, w.urgent}) {
        if (n) {
            Enable(n, false);
            n->deleteLater();
        }
    }
    w.reader = w.writer = w.urgent = nullptr;
}

// Takes the watch out of the map under the lock and disposes it outside the lock. Does nothing
// when the socket has no watch.
void RemoveWatch(TSocketHandle socket)
{
    std::shared_ptr<Watch> w;
    {
        Watches& all = AllWatches();
        std::lock_guard lock(all.mutex);
        auto it = all.bySocket.find(socket);
        if (it == all.bySocket.end())
            return;
        w = it->second;
        all.bySocket.erase(it);
    }
    Dispose(*w);
}

// Runs the owner's handler; false when the handler dropped the notifications of this socket.
bool Deliver(const std::shared_ptr<Watch>& w, unsigned event, int error)
{
    // An event the owner did not select is not delivered, but the result still tells whether the
    // watch was removed.
    if (w->removed || !(w->mask & event))
        return !w->removed;
    TSocketEventHandler handler = w->handler;
    if (handler)
        handler(w->socket, event, error);
    return !w->removed;
}

// getpeername succeeds only once a connection is established.
bool IsConnected(TSocketHandle socket)
{
    sockaddr_in sa {};
    socklen_t len = sizeof sa;
    return getpeername(socket, reinterpret_cast<sockaddr*>(&sa), &len) == 0;
}

// Reports the end of a pending connection once. Returns false when nothing else may be reported
// (the connection failed or is not under way, or the owner dropped the notifications).
bool CheckConnect(const std::shared_ptr<Watch>& w)
{
    // Once the connect result has been reported, or there never was one to report, the caller goes
    // on.
    if (w->connectDone)
        return true;
    int err = 0;
    socklen_t len = sizeof err;
    // SO_ERROR holds a failed connect's error. After a failure, nothing more is reported: both
    // flags are set and every notifier is switched off.
    getsockopt(w->socket, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
        w->connectDone = true;
        w->closeDone = true;
        DisableAll(*w);
        Deliver(w, SocketEventConnect, SocketErrorFromErrno(err));
        return false;
    }
    if (!IsConnected(w->socket)) {
        // No connection under way (an unconnected socket reads as hung up): pause until
        // SocketConnect starts one. One still under way reports itself later.
        tcp_info info {};
        socklen_t infoLength = sizeof info;
        // TCP_SYN_SENT means the handshake is still under way, so the notifiers stay on for it.
        // Any other state, or a failed query, pauses them.
        if (getsockopt(w->socket, IPPROTO_TCP, TCP_INFO, &info, &infoLength) != 0
            || info.tcpi_state != TCP_SYN_SENT)
            DisableAll(*w);
        return false;
    }
    w->connectDone = true;
    // Returns false when the handler dropped the notifications, so the caller stops.
    return Deliver(w, SocketEventConnect, 0);
}

void OnReadable(const std::weak_ptr<Watch>& weak)
{
    std::shared_ptr<Watch> w = weak.lock();
    if (!w || w->removed)
        return;
    // A listening socket reports one accept event, then its reader stays off until SocketAccept
    // switches it on again.
    if (w->listening) {
        Enable(w->reader, false);
        Deliver(w, SocketEventAccept, 0);
        return;
    }
    if (!CheckConnect(w))
        return;
    char c;
    // Peeks one byte without taking it, to tell the cases apart: more than 0 means data, 0 means
    // the peer closed, less than 0 means an error.
    ssize_t n = recv(w->socket, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        // Reported once until a receive: data still waiting after it keep the reader off, so that
        // the loop does not spin on them.
        if (w->readReported.exchange(true)) {
            Enable(w->reader, false);
            return;
        }
        Deliver(w, SocketEventRead, 0);
        return;
    }
    // These are transient, so nothing is reported and the reader stays on.
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // An orderly close is reported with error 0, a failure with its translated errno. The close is
    // reported once, and every notifier is switched off first.
    const int error = n == 0 ? 0 : SocketErrorFromErrno(errno);
    DisableAll(*w);
    if (!w->closeDone) {
        w->closeDone = true;
        Deliver(w, SocketEventClose, error);
    }
}

void OnWritable(const std::weak_ptr<Watch>& weak)
{
    std::shared_ptr<Watch> w = weak.lock();
    if (!w || w->removed)
        return;
    if (!CheckConnect(w))
        return;
    // One write event per arming; SocketSend switches the writer on again when a send would block.
    Enable(w->writer, false);
    Deliver(w, SocketEventWrite, 0);
}

void OnUrgent(const std::weak_ptr<Watch>& weak)
{
    std::shared_ptr<Watch> w = weak.lock();
    if (!w || w->removed)
        return;
    // SocketReceive with urgent set switches this notifier on again.
    Enable(w->urgent, false);
    Deliver(w, SocketEventOutOfBand, 0);
}

enum class Rearm { Reader, Writer, Urgent, All };

void RearmWatch(TSocketHandle socket, Rearm which)
{
    std::shared_ptr<Watch> w = FindWatch(socket);
    // Does nothing once a close or a failed connect has been reported. Re-arming the reader also
    // clears readReported, so the next data are reported again.
    if (!w || w->closeDone)
        return;
    if (which == Rearm::Reader || which == Rearm::All) {
        w->readReported = false;
        Enable(w->reader, true);
    }
    if (which == Rearm::Writer || which == Rearm::All)
        Enable(w->writer, true);
    if (which == Rearm::Urgent || which == Rearm::All)
        Enable(w->urgent, true);
}

// --- Asynchronous lookups -------------------------------------------------------------------------

struct Lookups {
    std::mutex mutex;
    // Ids of pending lookups; removing an id from pending is how a lookup is cancelled.
    int next = 1;
    std::map<int, TLookupHandler> pending;
};

Lookups& AllLookups()
{
    static Lookups* lookups = new Lookups;
    return *lookups;
}

} // namespace

// --- Errors ---------------------------------------------------------------------------------------

int SocketLastError()
{
    return lastError;
}

int SocketErrorFromErrno(int e)
{
    switch (e) {
    // An errno not listed maps to SockErrInvalid; 0 stays 0.
    case 0: return 0;
    case EINTR:
    case ECANCELED: return SockErrInterrupted;
    case EBADF: return SockErrNotSocket; // a closed or never opened socket
    case EBADFD: return SockErrBadHandle;
    case EACCES:
    case EPERM: return SockErrAccess;
    case EFAULT: return SockErrFault;
    case EINVAL: return SockErrInvalid;
    case EMFILE:
    case ENFILE: return SockErrTooManyFiles;
    case EAGAIN:
    case EINPROGRESS: return SockErrWouldBlock;
    case EALREADY: return SockErrAlready;
    case ENOTSOCK: return SockErrNotSocket;
    case EDESTADDRREQ: return SockErrDestAddrRequired;
    case EMSGSIZE: return SockErrMessageSize;
    case EPROTOTYPE: return SockErrProtoType;
    case ENOPROTOOPT: return SockErrNoProtoOpt;
    case EPROTONOSUPPORT: return SockErrProtoNotSupported;
    case ESOCKTNOSUPPORT: return SockErrSockTypeNotSupported;
    case EOPNOTSUPP:
    case ENOSYS: return SockErrOpNotSupported;
    case EPFNOSUPPORT: return SockErrPfNotSupported;
    case EAFNOSUPPORT: return SockErrAfNotSupported;
    case EADDRINUSE: return SockErrAddrInUse;
    case EADDRNOTAVAIL: return SockErrAddrNotAvail;
    case ENETDOWN:
    case ENONET: // the machine is off the network
    case ENOLINK:
    case ERFKILL: return SockErrNetDown;
    case ENETUNREACH: return SockErrNetUnreach;
    case ENETRESET: return SockErrNetReset;
    case ECONNABORTED:
    case EPROTO: // a connection that failed while it was being accepted
    case ECOMM: return SockErrConnAborted;
    case ECONNRESET:
    case EPIPE: return SockErrConnReset;
    case ENOBUFS:
    case ENOMEM:
    case ENOSR: return SockErrNoBufs;
    case EISCONN: return SockErrIsConn;
    case ENOTCONN: return SockErrNotConn;
    case ESHUTDOWN: return SockErrShutdown;
    case ETOOMANYREFS: return SockErrTooManyRefs;
    case ETIMEDOUT:
    case ETIME: return SockErrTimedOut;
    case ECONNREFUSED: return SockErrConnRefused;
    case ELOOP: return SockErrLoop;
    case ENAMETOOLONG: return SockErrNameTooLong;
    case EHOSTDOWN: return SockErrHostDown;
    case EHOSTUNREACH: return SockErrHostUnreach;
    case ENOTEMPTY: return SockErrNotEmpty;
    case EUSERS: return SockErrUsers;
    case EDQUOT: return SockErrDiskQuota;
    case ESTALE: return SockErrStale;
    case EREMOTE: return SockErrRemote;
    default: return SockErrInvalid;
    }
}

int SocketErrorFromLookup(int r)
{
    switch (r) {
    // Resolver codes not listed map to SockErrNoRecovery.
    case 0: return 0;
    case EAI_NONAME: return SockErrHostNotFound;
    case EAI_AGAIN: return SockErrTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return SockErrNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return SockErrNoData;
#endif
    case EAI_MEMORY: return SockErrNoBufs;
    default: return SockErrNoRecovery;
    }
}

// --- Addresses and names --------------------------------------------------------------------------

bool ParseDottedAddress(const AnsiString& text, std::uint32_t& address)
{
    in_addr a {};
    // Empty text is refused. inet_aton also accepts the shorter numeric forms it knows, such as
    // "10.1".
    if (text.IsEmpty() || inet_aton(text.c_str(), &a) == 0)
        return false;
    address = ntohl(a.s_addr);
    return true;
}

AnsiString FormatDottedAddress(std::uint32_t address)
{
    char buffer[INET_ADDRSTRLEN];
    in_addr a {};
    a.s_addr = htonl(address);
    inet_ntop(AF_INET, &a, buffer, sizeof buffer);
    return AnsiString(buffer);
}

bool LookupServicePort(const AnsiString& service, std::uint16_t& port)
{
    if (service.IsEmpty())
        return false;
    servent entry {};
    servent* result = nullptr;
    char buffer[1024];
    // Reentrant lookup of the TCP entry. It fails when the entry does not fit the 1024-byte
    // buffer, and the port comes back in network order.
    if (getservbyname_r(service.c_str(), "tcp", &entry, buffer, sizeof buffer, &result) != 0 || !result)
        return false;
    port = ntohs(static_cast<std::uint16_t>(result->s_port));
    return true;
}

bool LookupHostAddress(const AnsiString& host, std::uint32_t& address)
{
    // Blocks the caller for the whole lookup; the error reaches SocketLastError.
    int error = ResolveBlocking(host, address);
    if (error != 0) {
        lastError = error;
        return false;
    }
    return true;
}

AnsiString LocalHostName()
{
    char name[256] = {};
    // Passing size minus one keeps the final zero of the zero-filled buffer even when the name is
    // cut short.
    if (gethostname(name, sizeof name - 1) != 0)
        return AnsiString();
    return AnsiString(name);
}

// --- Socket calls ---------------------------------------------------------------------------------

TSocketHandle SocketCreateStream()
{
    // Sockets are non-blocking and close-on-exec from the start. On failure, the negative result
    // of socket() is returned after the error is recorded.
    int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        FailErrno();
    return s;
}

bool SocketConnect(TSocketHandle socket, const TSocketAddress& address)
{
    sockaddr_in sa = ToSockaddr(address);
    int r = connect(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    // errno is saved before RearmWatch, whose calls may change it.
    const int err = errno;
    // The notifications were paused while no connection was under way.
    RearmWatch(socket, Rearm::All);
    // A non-blocking connect mostly fails with EINPROGRESS, which reads as SockErrWouldBlock. The
    // result then arrives as SocketEventConnect through CheckConnect.
    if (r == 0)
        return true;
    Fail(SocketErrorFromErrno(err));
    return false;
}

bool SocketBind(TSocketHandle socket, const TSocketAddress& address)
{
    // A listening port must be usable again at once after the previous listener closed.
    int on = 1;
    // The option's result is not checked; bind alone decides success.
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa = ToSockaddr(address);
    if (bind(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0)
        return FailErrno(), false;
    return true;
}

bool SocketListen(TSocketHandle socket, int backlog)
{
    // A backlog of 0 or less asks for SOMAXCONN.
    if (listen(socket, backlog > 0 ? backlog : SOMAXCONN) != 0)
        return FailErrno(), false;
    // A watch selected before listen is turned into a listener: no connect event is reported, and
    // the reader is switched on again in case CheckConnect paused it.
    if (std::shared_ptr<Watch> w = FindWatch(socket)) {
        w->listening = true;
        w->connectDone = true;
        Enable(w->reader, true);
    }
    return true;
}

TSocketHandle SocketAccept(TSocketHandle listener, TSocketAddress* peer)
{
    sockaddr_in sa {};
    socklen_t len = sizeof sa;
    int s = accept4(listener, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    const int err = errno;
    // The reader is re-armed whether or not accept succeeded, so the next pending connection is
    // reported.
    RearmWatch(listener, Rearm::Reader);
    if (s < 0) {
        Fail(SocketErrorFromErrno(err));
        return InvalidSocket;
    }
    if (peer)
        *peer = FromSockaddr(sa);
    return s;
}

int SocketSend(TSocketHandle socket, const void* data, int length, bool urgent)
{
    if (length < 0)
        return Fail(SockErrInvalid);
    // MSG_NOSIGNAL turns a broken connection into EPIPE, reported as SockErrConnReset, instead of
    // a signal.
    ssize_t n = send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL | (urgent ? MSG_OOB : 0));
    if (n < 0) {
        const int err = errno;
        // Only a full send buffer re-arms the writer; the next write event then tells when there
        // is room.
        if (err == EAGAIN)
            RearmWatch(socket, Rearm::Writer);
        return Fail(SocketErrorFromErrno(err));
    }
    return static_cast<int>(n);
}

int SocketReceive(TSocketHandle socket, void* buffer, int length, bool urgent, bool peek)
{
    if (length < 0)
        return Fail(SockErrInvalid);
    // Always non-blocking, whatever mode the socket is set to.
    int flags = MSG_DONTWAIT | (urgent ? MSG_OOB : 0) | (peek ? MSG_PEEK : 0);
    ssize_t n = recv(socket, buffer, static_cast<std::size_t>(length), flags);
    const int err = errno;
    // A receive asks for the next read notification while data remain (peeking does not, so that
    // an owner that only peeks is not told again and again).
    if (!peek)
        RearmWatch(socket, urgent ? Rearm::Urgent : Rearm::Reader);
    if (n < 0)
        return Fail(SocketErrorFromErrno(err));
    return static_cast<int>(n);
}

bool SocketShutdown(TSocketHandle socket, int how)
{
    // how 0, 1 and 2 pick read, write and both.
    static const int hows[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    if (how < 0 || how > 2)
        return Fail(SockErrInvalid), false;
    if (shutdown(socket, hows[how]) != 0)
        return FailErrno(), false;
    return true;
}

bool SocketClose(TSocketHandle socket)
{
    // The watch goes first, even for an invalid handle, so its notifiers are gone before the
    // descriptor number can be reused.
    RemoveWatch(socket);
    if (socket < 0)
        return Fail(SockErrNotSocket), false;
    if (close(socket) != 0)
        return FailErrno(), false;
    return true;
}

bool SocketSetLinger(TSocketHandle socket, bool on, int seconds)
{
    linger l {};
    l.l_onoff = on ? 1 : 0;
    l.l_linger = static_cast<std::uint16_t>(seconds);
    if (setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l) != 0)
        return FailErrno(), false;
    return true;
}

bool SocketLocalName(TSocketHandle socket, TSocketAddress& address)
{
    sockaddr_in sa {};
    socklen_t len = sizeof sa;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FailErrno(), false;
    address = FromSockaddr(sa);
    return true;
}

bool SocketPeerName(TSocketHandle socket, TSocketAddress& address)
{
    sockaddr_in sa {};
    socklen_t len = sizeof sa;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
        return FailErrno(), false;
    address = FromSockaddr(sa);
    return true;
}

// Returns 0 with four bytes in value and *length set to 4, or -1 with the error recorded.
int SocketGetOption(TSocketHandle socket, int level, int option, char* value, int* length)
{
    if (!value || !length || *length < 0)
        return Fail(SockErrFault);
    int sysLevel;
    int sysOption;
    // Level 0xFFFF selects socket-level options by the codes below; only level 6 with option 1
    // maps to a TCP option, TCP_NODELAY.
    if (level == 0xFFFF) {
        sysLevel = SOL_SOCKET;
        switch (option) {
        case 0x0001: sysOption = SO_DEBUG; break;
        case 0x0002: sysOption = SO_ACCEPTCONN; break;
        case 0x0004: sysOption = SO_REUSEADDR; break;
        case 0x0008: sysOption = SO_KEEPALIVE; break;
        case 0x0010: sysOption = SO_DONTROUTE; break;
        case 0x0020: sysOption = SO_BROADCAST; break;
        case 0x0080: sysOption = SO_LINGER; break;
        case 0x0100: sysOption = SO_OOBINLINE; break;
        case 0x1001: sysOption = SO_SNDBUF; break;
        case 0x1002: sysOption = SO_RCVBUF; break;
        case 0x1007: sysOption = SO_ERROR; break;
        case 0x1008: sysOption = SO_TYPE; break;
        default: return Fail(SockErrNoProtoOpt);
        }
    } else if (level == 6 && option == 1) {
        sysLevel = IPPROTO_TCP;
        sysOption = TCP_NODELAY;
    } else {
        return Fail(SockErrNoProtoOpt);
    }
    if (sysOption == SO_LINGER) {
        linger l {};
        socklen_t len = sizeof l;
        if (*length < 4)
            return Fail(SockErrFault);
        if (getsockopt(socket, sysLevel, sysOption, &l, &len) != 0)
            return FailErrno();
        // Linger is returned as two 16-bit values: on/off first, then seconds.
        const std::uint16_t pair[2]
            = {static_cast<std::uint16_t>(l.l_onoff), static_cast<std::uint16_t>(l.l_linger)};
        std::memcpy(value, pair, 4);
        *length = 4;
        return 0;
    }
    int v = 0;
    socklen_t len = sizeof v;
    if (*length < 4)
        return Fail(SockErrFault);
    if (getsockopt(socket, sysLevel, sysOption, &v, &len) != 0)
        return FailErrno();
    // SO_ERROR is translated like errno; SO_TYPE gives 1 for stream and 2 for datagram, and other
    // types pass through.
    if (sysOption == SO_ERROR)
        v = SocketErrorFromErrno(v);
    else if (sysOption == SO_TYPE)
        v = v == SOCK_STREAM ? 1 : v == SOCK_DGRAM ? 2 : v;
    std::memcpy(value, &v, 4);
    *length = 4;
    return 0;
}

int SocketIoControl(TSocketHandle socket, long command, std::uint32_t* argument)
{
    if (!argument)
        return Fail(SockErrFault);
    // The command is compared as a 32-bit unsigned value, so a long holding it as a negative
    // number still matches.
    switch (static_cast<std::uint32_t>(command)) {
    case 0x4004667Fu: { // bytes waiting
        int n = 0;
        if (ioctl(socket, FIONREAD, &n) != 0)
            return FailErrno();
        *argument = static_cast<std::uint32_t>(n);
        return 0;
    }
    case 0x8004667Eu: { // non-blocking mode
        int flags = fcntl(socket, F_GETFL);
        if (flags < 0)
            return FailErrno();
        // A nonzero argument switches non-blocking mode on, zero switches it off.
        flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        if (fcntl(socket, F_SETFL, flags) != 0)
            return FailErrno();
        return 0;
    }
    case 0x40047307u: { // at the urgent mark
        int mark = sockatmark(socket);
        if (mark < 0)
            return FailErrno();
        // Nonzero means "no urgent data waiting", as the component's callers read it.
        *argument = mark ? 0u : 1u;
        return 0;
    }
    default: return Fail(SockErrInvalid);
    }
}

// --- Notifications --------------------------------------------------------------------------------

bool SocketSelectEvents(TSocketHandle socket, unsigned mask, TSocketEventHandler handler)
{
    // Any earlier registration is removed first, so each call replaces it, and a mask of 0 only
    // unregisters.
    RemoveWatch(socket);
    if (socket < 0 || fcntl(socket, F_GETFD) < 0)
        return Fail(SockErrNotSocket), false;
    if (mask == 0)
        return true;
    // The notifiers need a Qt application instance.
    if (!QCoreApplication::instance())
        return Fail(SockErrNotInitialised), false;

    auto w = std::make_shared<Watch>();
    w->socket = socket;
    w->mask = mask;
    w->handler = std::move(handler);
    int accepting = 0;
    socklen_t len = sizeof accepting;
    w->listening = getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &len) == 0 && accepting;
    // A socket that is already connected (accepted, or selected again) has no connection to report.
    w->connectDone = w->listening || IsConnected(socket);

    std::weak_ptr<Watch> weak = w;
    // The reader serves read, accept, close and connect; the writer serves write and connect,
    // since a connect also completes when the socket turns writable.
    if (mask & (SocketEventRead | SocketEventAccept | SocketEventClose | SocketEventConnect)) {
        w->reader = new QSocketNotifier(socket, QSocketNotifier::Read);
        // Only a weak pointer is captured, so the notifier does not keep the Watch alive. The
        // notifier itself is the context, so the connection ends when it is deleted.
        QObject::connect(w->reader, &QSocketNotifier::activated, w->reader, [weak] { OnReadable(weak); });
    }
    if (mask & (SocketEventWrite | SocketEventConnect)) {
        w->writer = new QSocketNotifier(socket, QSocketNotifier::Write);
        QObject::connect(w->writer, &QSocketNotifier::activated, w->writer, [weak] { OnWritable(weak); });
    }
    if (mask & SocketEventOutOfBand) {
        w->urgent = new QSocketNotifier(socket, QSocketNotifier::Exception);
        QObject::connect(w->urgent, &QSocketNotifier::activated, w->urgent, [weak] { OnUrgent(weak); });
    }
    Watches& all = AllWatches();
    std::lock_guard lock(all.mutex);
    // Registered after the notifiers exist. They belong to the calling thread, whose event loop
    // must run for events to arrive.
    all.bySocket[socket] = w;
    return true;
}

int StartHostLookup(const AnsiString& host, TLookupHandler handler)
{
    Lookups& all = AllLookups();
    int id;
    {
        std::lock_guard lock(all.mutex);
        // Ids wrap back to 1 and are never 0, which StartHostLookup returns on failure.
        id = all.next++;
        if (all.next <= 0)
            all.next = 1;
        all.pending[id] = std::move(handler);
    }
    try {
        // The thread captures its own copy of host.
        std::thread([id, host] {
            std::uint32_t address = 0;
            const int error = ResolveBlocking(host, address);
            // The result is handed to TThread::Queue, and the handler is run from there, not on
            // the lookup thread.
            TThread::Queue([id, error, address] {
                Lookups& lookups = AllLookups();
                TLookupHandler done;
                {
                    std::lock_guard lock(lookups.mutex);
                    auto it = lookups.pending.find(id);
                    // The lookup was cancelled, so the result is dropped.
                    if (it == lookups.pending.end())
                        return; // cancelled
                    done = std::move(it->second);
                    lookups.pending.erase(it);
                }
                if (done)
                    done(error, error == 0 ? address : 0);
            });
        }).detach();
    } catch (const std::system_error&) {
        // The thread could not be started: the pending entry is removed, the error is recorded,
        // and 0 is returned.
        std::lock_guard lock(all.mutex);
        all.pending.erase(id);
        lastError = SockErrNoBufs;
        return 0;
    }
    return id;
}

bool CancelHostLookup(int lookup)
{
    Lookups& all = AllLookups();
    std::lock_guard lock(all.mutex);
    // Removes only the handler; the lookup thread still runs to its end, and its result is
    // dropped.
    return all.pending.erase(lookup) > 0;
}
