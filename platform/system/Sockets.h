#pragma once

#include "platform/rtl/AnsiString.h"

#include <cstdint>
#include <functional>

// Stream sockets over the system's sockets, reporting errors with the socket error numbers the
// program's texts are keyed by (10004 "Interrupted system call" ... 11004 "No Data").
//
// Every call is non-blocking except the blocking name lookup. Failures return -1 / false and leave
// the error number in SocketLastError() (per thread).

using TSocketHandle = int;
constexpr TSocketHandle InvalidSocket = -1;

// Error numbers.
constexpr int SockErrInterrupted = 10004;
constexpr int SockErrBadHandle = 10009;
constexpr int SockErrAccess = 10013;
constexpr int SockErrFault = 10014;
constexpr int SockErrInvalid = 10022;
constexpr int SockErrTooManyFiles = 10024;
constexpr int SockErrWouldBlock = 10035;
constexpr int SockErrInProgress = 10036;
constexpr int SockErrAlready = 10037;
constexpr int SockErrNotSocket = 10038;
constexpr int SockErrDestAddrRequired = 10039;
constexpr int SockErrMessageSize = 10040;
constexpr int SockErrProtoType = 10041;
constexpr int SockErrNoProtoOpt = 10042;
constexpr int SockErrProtoNotSupported = 10043;
constexpr int SockErrSockTypeNotSupported = 10044;
constexpr int SockErrOpNotSupported = 10045;
constexpr int SockErrPfNotSupported = 10046;
constexpr int SockErrAfNotSupported = 10047;
constexpr int SockErrAddrInUse = 10048;
constexpr int SockErrAddrNotAvail = 10049;
constexpr int SockErrNetDown = 10050;
constexpr int SockErrNetUnreach = 10051;
constexpr int SockErrNetReset = 10052;
constexpr int SockErrConnAborted = 10053;
constexpr int SockErrConnReset = 10054;
constexpr int SockErrNoBufs = 10055;
constexpr int SockErrIsConn = 10056;
constexpr int SockErrNotConn = 10057;
constexpr int SockErrShutdown = 10058;
constexpr int SockErrTooManyRefs = 10059;
constexpr int SockErrTimedOut = 10060;
constexpr int SockErrConnRefused = 10061;
constexpr int SockErrLoop = 10062;
constexpr int SockErrNameTooLong = 10063;
constexpr int SockErrHostDown = 10064;
constexpr int SockErrHostUnreach = 10065;
constexpr int SockErrNotEmpty = 10066;
constexpr int SockErrProcLimit = 10067;
constexpr int SockErrUsers = 10068;
constexpr int SockErrDiskQuota = 10069;
constexpr int SockErrStale = 10070;
constexpr int SockErrRemote = 10071;
constexpr int SockErrSysNotReady = 10091;
constexpr int SockErrVerNotSupported = 10092;
constexpr int SockErrNotInitialised = 10093;
constexpr int SockErrHostNotFound = 11001;
constexpr int SockErrTryAgain = 11002;
constexpr int SockErrNoRecovery = 11003;
constexpr int SockErrNoData = 11004;

int SocketLastError();
// The error number for a system errno value, and for a name-lookup (getaddrinfo) result.
int SocketErrorFromErrno(int errnoValue);
int SocketErrorFromLookup(int lookupResult);

// An IPv4 endpoint, both parts in host byte order.
struct TSocketAddress {
    std::uint32_t Address = 0;
    std::uint16_t Port = 0;
};

// Dotted IPv4 text ("127.0.0.1") to an address; false for anything else (names included).
bool ParseDottedAddress(const AnsiString& text, std::uint32_t& address);
AnsiString FormatDottedAddress(std::uint32_t address);
// The port of a TCP service name ("http"); false when the system does not know it.
bool LookupServicePort(const AnsiString& service, std::uint16_t& port);
// Blocking name lookup: the first IPv4 address of host. False with SocketLastError() set.
bool LookupHostAddress(const AnsiString& host, std::uint32_t& address);
AnsiString LocalHostName();

TSocketHandle SocketCreateStream(); // non-blocking
// Starts a connection; false with SockErrWouldBlock is the normal start (completion is notified).
bool SocketConnect(TSocketHandle socket, const TSocketAddress& address);
bool SocketBind(TSocketHandle socket, const TSocketAddress& address);
bool SocketListen(TSocketHandle socket, int backlog);
// Accepts a waiting connection (a non-blocking socket); InvalidSocket with SockErrWouldBlock when none.
TSocketHandle SocketAccept(TSocketHandle listener, TSocketAddress* peer = nullptr);
// One send (never raises a signal on a closed connection); bytes sent or -1.
int SocketSend(TSocketHandle socket, const void* data, int length, bool urgent = false);
// One receive without waiting; bytes received, 0 when the peer has closed, -1 (SockErrWouldBlock when
// nothing has arrived). Peeking leaves the bytes for the next receive.
int SocketReceive(TSocketHandle socket, void* buffer, int length, bool urgent = false, bool peek = false);
// how: 0 receive, 1 send, 2 both.
bool SocketShutdown(TSocketHandle socket, int how);
// Closes the socket and drops its notifications.
bool SocketClose(TSocketHandle socket);
bool SocketSetLinger(TSocketHandle socket, bool on, int seconds);
bool SocketLocalName(TSocketHandle socket, TSocketAddress& address);
bool SocketPeerName(TSocketHandle socket, TSocketAddress& address);

// Option read with the level and option numbers the socket component uses (socket level 0xFFFF
// with SO_DEBUG 1, SO_ACCEPTCONN 2, SO_REUSEADDR 4, SO_KEEPALIVE 8, SO_DONTROUTE 0x10,
// SO_BROADCAST 0x20, SO_LINGER 0x80 (two 16-bit values), SO_OOBINLINE 0x100, SO_SNDBUF 0x1001,
// SO_RCVBUF 0x1002, SO_ERROR 0x1007 (an error number as above), SO_TYPE 0x1008; TCP level 6 with
// TCP_NODELAY 1). Returns 0, or -1 with SocketLastError() set.
int SocketGetOption(TSocketHandle socket, int level, int option, char* value, int* length);
// I/O control with the component's command numbers: FIONREAD 0x4004667F (bytes waiting),
// FIONBIO 0x8004667E (argument nonzero: non-blocking), SIOCATMARK 0x40047307. 0 or -1.
int SocketIoControl(TSocketHandle socket, long command, std::uint32_t* argument);

// --- Asynchronous notifications -------------------------------------------------------------------

// Event bits, as the socket component's masks use them (0x33 = read, write, connect, close).
constexpr unsigned SocketEventRead = 0x01;
constexpr unsigned SocketEventWrite = 0x02;
constexpr unsigned SocketEventOutOfBand = 0x04;
constexpr unsigned SocketEventAccept = 0x08;
constexpr unsigned SocketEventConnect = 0x10;
constexpr unsigned SocketEventClose = 0x20;

// Called on the user-interface thread: the socket, one event bit, and an error number (0: none).
using TSocketEventHandler = std::function<void(TSocketHandle socket, unsigned event, int error)>;

// Asks for the events of mask on socket (call on the user-interface thread; the toolkit's event
// loop delivers them). Mask 0 stops notifications. The events behave as the component expects:
// Connect once when a connection completes or fails (with the error, e.g. 10061 refused); Write after
// the connection completes and again after a send that would have blocked; Read when data arrive and
// again after each receive while data remain; Accept when a connection waits (again after each
// accept); Close once when the peer ends the connection (error 0, or e.g. 10054 after a reset).
bool SocketSelectEvents(TSocketHandle socket, unsigned mask, TSocketEventHandler handler);

// Asynchronous name lookup in a worker thread. The handler runs on the user-interface thread with
// error 0 and the first IPv4 address, or with an error number (11001 host not found for an empty or
// malformed name). Returns a lookup number (> 0), or 0 when the lookup cannot start.
using TLookupHandler = std::function<void(int error, std::uint32_t address)>;
int StartHostLookup(const AnsiString& host, TLookupHandler handler);
// Drops the result of a lookup still running; false when it already finished or is unknown.
bool CancelHostLookup(int lookup);
