#include "comm/classtcpip.h"

#include "comm/Zsocket.h"
#include "comm/classIdentification.h"
#include "comm/classTransceiverTCPIP.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int TextUnknown = 176;
const char* const EmptyAddressMask = "   .   .   .   ";
const char* const EmptyPortMask = "    ";

// "192.168.001. 12" -> "192.168.1.12"; false for anything but four numbers 0 to 255.
bool NormaliseAddress(const AnsiString& text, AnsiString& address)
{
    std::vector<AnsiString> parts;
    AnsiString rest = text;
    for (int dot = rest.Pos("."); dot > 0; dot = rest.Pos(".")) {
        parts.push_back(rest.SubString(1, dot - 1));
        rest.Delete(1, dot);
    }
    parts.push_back(rest);
    if (parts.size() != 4)
        return false;
    AnsiString joined;
    for (const AnsiString& part : parts) {
        const AnsiString digits = part.Trim();
        int value = 0;
        if (digits.IsEmpty() || !TryStrToInt(digits, value) || value < 0 || value > 255)
            return false;
        if (!joined.IsEmpty())
            joined += ".";
        joined += AnsiString(value);
    }
    address = joined;
    return true;
}

} // namespace

CTCPIP::CTCPIP()
{
    DeviceName = LanguageText(TextUnknown);
}

CTCPIP::~CTCPIP() = default;

void CTCPIP::WatchSocket(int channel)
{
    TZSocket* socket = Socket(channel);
    if (!socket)
        return;
    std::weak_ptr<int> alive = FAlive;
    socket->OnError = [this, alive, channel](TObject*, int code, const AnsiString&, TSocketHandle) {
        if (!alive.expired())
            SocketFailed(channel, code);
    };
    socket->OnClose = [this, alive, channel](TObject*) {
        if (!alive.expired())
            SocketFailed(channel, 0);
    };
    socket->OnConnect = [this, alive](TObject*) {
        if (!alive.expired() && Identification)
            Identification->ConnectionMade();
    };
    // The pieces of an answer are joined as they come: reading one asks for the next notification.
    // A whole answer ends its frame with a carriage return: the polling thread may take it at once,
    // and a probe of the identification ends its wait, as a serial probe ends its read.
    socket->OnDataAvailable = [this, alive, socket](TObject*) {
        if (alive.expired() || (!Transceiver && !PendingProbe))
            return;
        if (!JoinArrived(socket))
            return;
        if (Transceiver)
            Transceiver->AnswerComplete();
        if (PendingProbe)
            PendingProbe->Wake();
    };
}

bool CTCPIP::JoinArrived(TZSocket* socket)
{
    // A peer that floods the connection fills one buffer's worth at most; the rest waits unread
    // (and unannounced) until the next request throws it away.
    if (FArrived.Length() < socket->BufferSize())
        FArrived += socket->GetText();
    return !FArrived.IsEmpty() && FArrived[FArrived.Length()] == '\r';
}

AnsiString CTCPIP::TakeAnswer(int channel)
{
    AnsiString answer = std::move(FArrived);
    FArrived = AnsiString();
    // What came after the last notification taken (its own may wait in the queue still).
    if (TZSocket* socket = Socket(channel))
        answer += socket->GetText();
    return answer;
}

void CTCPIP::SocketFailed(int channel, int code)
{
    FBroken = true;
    CommError = true;
    ReportLoss(channel, code != 0 ? AnsiString(code) : AnsiString());
}

void CTCPIP::DrainInput(TZSocket* socket)
{
    FArrived = AnsiString();
    // Each read takes up to the component's buffer; the bound keeps a flooding peer from holding
    // the pass for ever. Nothing waiting, as before almost every request, is seen from a look at the
    // stream alone: a read would also arm the component's time-out and ask for the next notification.
    constexpr int MaxReads = 64;
    for (int i = 0; socket && i < MaxReads; ++i) {
        std::uint8_t next = 0;
        if (socket->ZPeek(socket->SocketHandle(), &next, 1) < 0 && SocketLastError() == SockErrWouldBlock)
            return;
        if (socket->GetText().IsEmpty())
            return;
    }
}

void CTCPIP::Reconnect(int channel)
{
    TZSocket* socket = Socket(channel);
    if (!socket)
        return;
    FBroken = false;
    if (socket->SocketHandle() != InvalidSocket)
        socket->ZClose();
    socket->ZConnect();
}

bool CTCPIP::ReadSettings(int channel)
{
    const TConnectionControls controls = WindowControls(channel);
    if (controls.IPAddress == EmptyAddressMask || controls.IPPort == EmptyPortMask)
        return false;
    AnsiString address;
    if (!NormaliseAddress(controls.IPAddress, address))
        return false;
    const int interval = controls.Interval.ToInt();
    Address = address;
    PortText = controls.IPPort;
    if (TZSocket* socket = Socket(channel)) {
        socket->SetRemoteAddr(Address);
        socket->SetRemotePort(PortText);
    }
    UpdateInterval = interval;
    AnswerWait = LinkTimings.AnswerWait;
    return true;
}

bool CTCPIP::Open(int channel)
{
    auto* thread = new CTransceiverTCPIP(true);
    InstallTransceiver(thread, channel);
    thread->TcpLink = this;
    thread->AnswerWait = AnswerWait;
    WatchSocket(channel);
    FBroken = false;
    if (TZSocket* socket = Socket(channel))
        socket->ZConnect();
    WindowSetUpdateTimer(channel, UpdateInterval);
    CreateIdentification(channel, tpNormal);
    // The connection comes about asynchronously (its notification arrives later, on this thread);
    // the identification's first probe needs it, and waits for it on its own thread.
    if (Identification)
        Identification->AwaitConnection(3 * AnswerWait);
    return true;
}

void CTCPIP::ParseAnswer(TThread* /*sender*/, const AnsiString& answer, int channel)
{
    ParseNetworkAnswer(answer, channel, Address);
}

namespace {

// The wait for a probe's answer, on the identification thread.
class TNetworkProbe : public CProbeExchange {
public:
    explicit TNetworkProbe(int waitMs)
        : FWaitMs(std::max(waitMs, 0))
    {
    }
    void Wait() override { FWake.WaitFor(static_cast<unsigned>(FWaitMs)); }
    void Wake() override { FWake.SetEvent(); }

private:
    const int FWaitMs;
    TEvent FWake {true, false};
};

} // namespace

std::shared_ptr<CProbeExchange> CTCPIP::BeginProbe(int channel, const char* frame, int, int)
{
    TZSocket* socket = Socket(channel);
    DrainInput(socket);
    if (socket)
        socket->SetText(frame ? frame : "");
    PendingProbe = std::make_shared<TNetworkProbe>(AnswerWait);
    return PendingProbe;
}

AnsiString CTCPIP::ProbeExchange(int channel, const char* frame, TfrmIdentification* dialog)
{
    TZSocket* socket = Socket(channel);
    // A probe begun before has been sent and waited for; without one the exchange is done here.
    if (!TakeProbe()) {
        DrainInput(socket);
        if (socket)
            socket->SetText(frame ? frame : "");
        Sleep(static_cast<unsigned>(AnswerWait));
    }
    const AnsiString received = TakeAnswer(channel);
    StepProgress(dialog);
    return received;
}

int CTCPIP::ProbeCommand(char letter, int channel, const char* frame, int /*frameLength*/,
    int /*answerLength*/, TfrmIdentification* dialog, AnsiString* answer)
{
    const AnsiString received = ProbeExchange(channel, frame, dialog);
    if (answer)
        *answer = received;
    return ProbeResult(received, letter);
}

int CTCPIP::ProbeSubCommand(const char* command, int channel, const char* frame, int /*frameLength*/,
    int /*answerLength*/, TfrmIdentification* dialog, AnsiString* answer)
{
    const AnsiString received = ProbeExchange(channel, frame, dialog);
    if (answer)
        *answer = received;
    return ProbeSubResult(received, command);
}

bool CTCPIP::IsOwnKind(const TThread* thread) const
{
    return dynamic_cast<const CTransceiverTCPIP*>(thread) != nullptr;
}

void CTCPIP::ClosePort(int channel)
{
    // A connection that is already gone has nothing to close (and no loss to tell).
    TZSocket* socket = Socket(channel);
    if (socket && socket->SocketHandle() != InvalidSocket)
        socket->ZClose();
}
