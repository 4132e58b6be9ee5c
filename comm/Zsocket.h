#pragma once

// TZSocket: a non-visual component around one TCP stream socket and one listening socket whose
// notifications (connect, read, write, close, accept, name lookup) arrive as events on the
// user-interface thread. Every failure goes through SocketError: the OnError event, or a message
// box "Error: TZSocket".

#include "platform/rtl/Classes.h"
#include "platform/system/Sockets.h"

#include <cstdint>
#include <memory>

class TTimer;

using TSocketErrorEvent
    = Event<void(TObject* Sender, int error, const AnsiString& errorstr, TSocketHandle aSocket)>;

// State numbers (informational: no operation tests them).
enum : int {
    zsIdle = 1,
    zsListening = 3,
    zsAcceptError = 4,
    zsLookingUp = 5,
    zsLookedUp = 6,
    zsConnecting = 7,
    zsConnected = 8,
    zsError = 9,
    zsLookupCancelled = 10,
    zsAccepting = 11,
};

// The component's own error codes (beside the socket error numbers).
enum : int {
    zeNoPort = 1,
    zeNoAddress = 2,
    zeHostUnknown = 3,
    zeTimeout = 4,
};

class TZSocket : public TComponent {
    KELVANOR_CLASS(TZSocket, TComponent)
public:
    explicit TZSocket(TComponent* AOwner);
    ~TZSocket() override;

    // --- Operations ---
    void ZConnect();
    void ZClose();
    void ZListen();
    void ZCancelListen();
    TSocketHandle ZAccept();
    int ZSend(TSocketHandle socket, const std::uint8_t* buffer, int length);
    int ZSendUrgent(TSocketHandle socket, const std::uint8_t* buffer, int length);
    int ZReceive(TSocketHandle socket, std::uint8_t* buffer, int length);
    int ZReceiveUrgent(TSocketHandle socket, std::uint8_t* buffer, int length);
    // Peeks on SocketHandle whatever socket is given.
    int ZPeek(TSocketHandle socket, std::uint8_t* buffer, int length);
    // Starts an asynchronous lookup; OnNameResolved (RemoteAddr set) or OnNameLookupFailed follows.
    void GetRemoteName(const AnsiString& name);
    int ZAsyncCancel();
    // Port and dotted address of the socket's own (local) name.
    int GetRemotePort(TSocketHandle socket);
    AnsiString GetRemoteAddr(TSocketHandle socket);
    AnsiString GetLocalAddr();
    AnsiString GetLocalHostName();
    int GetPeerPort();
    AnsiString GetPeerAddr();
    int SetSocketOption(TSocketHandle socket, int on, int seconds);
    int GetSocketOption(TSocketHandle socket, int level, int option, char* value, int* length);
    int IOCtl(TSocketHandle socket, long command, std::uint32_t* argument);
    void SocketError(TSocketHandle socket, const AnsiString& where, int code);
    static AnsiString SocketErrorText(int code);
    // The guard timer around blocking calls (Timeout seconds; none when Timeout <= 0).
    void SetTimeout();
    void ResetTimeout();

    // A socket notification: the socket, one event bit, and an error number (0: none).
    virtual void WSAsyncSelect(TSocketHandle socket, unsigned event, int error);

    // --- Properties ---
    int BufferSize() const { return FBufferSize; }
    void SetBufferSize(int value) { FBufferSize = value; }
    const AnsiString& RemoteAddr() const { return FRemoteAddr; }
    void SetRemoteAddr(const AnsiString& value) { FRemoteAddr = value; }
    // Reading receives once (never waits); writing sends once.
    AnsiString GetText();
    void SetText(const AnsiString& value);
    const AnsiString& RemotePort() const { return FRemotePort; }
    void SetRemotePort(const AnsiString& value) { FRemotePort = value; }
    const AnsiString& LocalPort() const { return FLocalPort; }
    void SetLocalPort(const AnsiString& value) { FLocalPort = value; }
    int Timeout() const { return FTimeout; }
    void SetTimeoutSeconds(int value) { FTimeout = value; }
    AnsiString Version() const { return "1.0.0"; }
    void SetVersion(const AnsiString& value) { FVersionWritten = value; }
    int ListenBacklog() const { return FListenBacklog; }
    void SetListenBacklog(int value) { FListenBacklog = value; }
    const AnsiString& LimitAddr() const { return FLimitAddr; }
    void SetLimitAddr(const AnsiString& value) { FLimitAddr = value; }
    AnsiString LocalAddr() { return GetLocalAddr(); }
    AnsiString LocalHostName() { return GetLocalHostName(); }
    int PeerPort() { return GetPeerPort(); }
    AnsiString PeerAddr() { return GetPeerAddr(); }
    int BytesAvailable() const { return FBytesAvailable; }
    TSocketHandle SocketHandle() const { return FSocket; }
    void SetSocketHandle(TSocketHandle value) { FSocket = value; }
    TSocketHandle ListenSocketHandle() const { return FListenSocket; }
    void SetListenSocketHandle(TSocketHandle value) { FListenSocket = value; }
    int State() const { return FState; }

    // --- Events ---
    TNotifyEvent OnNameLookupFailed;
    TNotifyEvent OnNameResolved;
    TNotifyEvent OnSendComplete;
    TNotifyEvent OnOKToWrite;
    TNotifyEvent OnClose;
    TNotifyEvent OnConnectionRequest;
    TNotifyEvent OnConnect;
    TSocketErrorEvent OnError;
    TNotifyEvent OnDataAvailable;
    TNotifyEvent OnTimeout;

private:
    void WMTimer();
    void WMNameDNS(int error, std::uint32_t address);
    bool SelectEvents(TSocketHandle socket, unsigned mask);
    int PortOf(const AnsiString& port) const;
    bool BlockingLookup(const AnsiString& host, std::uint32_t& address);
    // One send or receive under the guard timer; a failure goes to the error handler under `where`.
    int TimedSend(TSocketHandle socket, const void* buffer, int length, bool urgent, const char* where);
    int TimedReceive(TSocketHandle socket, std::uint8_t* buffer, int length, bool urgent);

    int FBufferSize = 8192;
    AnsiString FRemoteAddr;
    AnsiString FRemotePort;
    AnsiString FLocalPort;
    int FTimeout = 30;
    AnsiString FVersionWritten;
    int FListenBacklog = 0;
    AnsiString FLimitAddr;
    int FBytesAvailable = 0;
    TSocketHandle FSocket = InvalidSocket;
    TSocketHandle FListenSocket = InvalidSocket;
    int FState = zsIdle;
    AnsiString FLastText;
    TSocketAddress FAddress;
    std::uint32_t FHostAddress = 0;
    int FLookup = 0;
    bool FBlocking = false;
    bool FCancelBlocking = false;
    std::unique_ptr<TTimer> FGuardTimer;
    // Handlers queued for the user-interface thread check this before touching the component.
    std::shared_ptr<bool> FAlive;
};

// Registers the component class for form streaming.
void InitializeZsocket();
void FinalizeZsocket();
