#include "comm/classseriallink.h"

#include "comm/classTransceiver.h"
#include "comm/classTransceiverRS485.h"
#include "platform/system/SerialPort.h"

#include <algorithm>
#include <limits>
#include <mutex>

CSerialLink::CSerialLink() = default;

bool CSerialLink::ReadSettings(int channel)
{
    const TConnectionControls controls = WindowControls(channel);
    if (controls.Port.IsEmpty())
        return false;
    PortName = controls.Port;
    BaudRate = controls.BaudRate.ToInt();
    DataBits = controls.DataBits.ToInt();
    StopBits = controls.StopBitsIndex;
    ReadTimeout = LinkTimings.SerialReadTimeout;
    Parity = controls.ParityIndex;
    UpdateInterval = controls.Interval.ToInt();
    return true;
}

namespace {

// What opening the port takes: copied, so that the polling thread can open it again on its own.
struct TPortSettings {
    AnsiString PortName;
    int BaudRate = 0;
    int DataBits = 0;
    int Parity = 0;
    int StopBits = 0;
    int ReadTimeout = 0;
};

std::shared_ptr<TSerialPort> OpenConfigured(const TPortSettings& s)
{
    auto port = std::make_shared<TSerialPort>();
    if (!port->Open(s.PortName))
        return nullptr;
    // Only what the link sets changes; every other line setting stays as the port had it.
    TSerialSettings settings;
    port->GetSettings(settings);
    settings.BaudRate = s.BaudRate;
    settings.DataBits = s.DataBits;
    settings.Parity = static_cast<TSerialParity>(std::clamp(s.Parity, 0, 3));
    settings.StopBits = static_cast<TSerialStopBits>(std::clamp(s.StopBits, 0, 2));
    port->SetSettings(settings);
    port->SetDtr(false);
    port->SetRts(false);
    // A read returns when the whole answer is in or when the time-out has passed since it began,
    // with what has arrived.
    TSerialTimeouts timeouts;
    port->GetTimeouts(timeouts);
    timeouts.ReadInterval = 0;
    timeouts.ReadTotalMultiplier = 0;
    timeouts.ReadTotalConstant = static_cast<unsigned>(std::max(s.ReadTimeout, 0));
    timeouts.WriteTotalMultiplier = 0;
    timeouts.WriteTotalConstant = 0;
    port->SetTimeouts(timeouts);
    return port;
}

} // namespace

std::shared_ptr<TSerialPort> CSerialLink::OpenPort() const
{
    return OpenConfigured({PortName, BaudRate, DataBits, Parity, StopBits, ReadTimeout});
}

TSerialReopen CSerialLink::PlanReopen() const
{
    TSerialReopen plan;
    const TPortSettings settings {PortName, BaudRate, DataBits, Parity, StopBits, ReadTimeout};
    plan.Open = [settings] { return OpenConfigured(settings); };
    plan.Fallback = SharablePort();
    return plan;
}

int CSerialLink::LineTimeMs(int count) const
{
    // A start bit, the data bits, the parity bit when there is one, and the stop bits ("1.5" is two
    // on this system).
    const long long bits
        = 1 + (DataBits > 0 ? DataBits : 8) + (Parity != 0 ? 1 : 0) + (StopBits == 0 ? 1 : 2);
    // No port runs at a rate of 0 or less; reckoned as one bit a second, such a link never looks
    // stale for want of time on the line.
    const long long baud = std::max(BaudRate, 1);
    const long long ms = (std::max(count, 0) * bits * 1000 + baud - 1) / baud;
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max() / 64));
}

int CSerialLink::HealthyRequestMs(int frameLength, int answerLength) const
{
    return LineTimeMs(frameLength + answerLength);
}

int CSerialLink::AnsweredWithinWaitMs(int frameLength, int /*answerLength*/) const
{
    return LineTimeMs(frameLength) + std::max(ReadTimeout, 0);
}

void CSerialLink::AdoptReopenedPort(
    const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used)
{
    TakePort(opened, used);
    if (used)
        FPortFailed = false;
}

void CSerialLink::TakePort(const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>&)
{
    PortHandle = opened;
}

void CSerialLink::InstallSerialTransceiver(
    CSerialTransceiver* thread, int channel, const std::shared_ptr<TSerialPort>& port)
{
    InstallTransceiver(thread, channel);
    FSerialThread = thread;
    thread->PortOwner = this;
    thread->PortHandle = port;
}

void CSerialLink::DropFailedPort()
{
    if (TSerialPort* port = WorkPort())
        port->Close();
    if (CSerialTransceiver* t = SerialThread(); t && t->PortHandle)
        t->PortHandle->Close();
    ClosePort(OpenChannel);
    FPortFailed = true;
}

void CSerialLink::ReleasePort()
{
    FPortFailed = false;
    PortHandle.reset();
    if (CSerialTransceiver* t = SerialThread())
        t->PortHandle.reset();
}

namespace {

// A probe over the serial port, on the identification thread.
class TSerialProbe : public CProbeExchange {
public:
    TSerialProbe(std::shared_ptr<TSerialPort> port, const char* frame, int frameLength, int answerLength,
        bool takesBusTurn)
        : FPort(std::move(port))
        , FFrame(frame ? frame : "")
        , FFrameLength(frameLength)
        , FAnswerLength(answerLength)
        , FTakesBusTurn(takesBusTurn)
    {
    }

    void Wait() override
    {
        if (FTakesBusTurn) {
            // A pass under way holds the bus for one answer's time-out at most.
            while (!TryTakeRS485BusTurn()) {
                if (Woken())
                    return;
                Sleep(1);
            }
        }
        struct TTurn {
            bool held;
            ~TTurn()
            {
                if (held)
                    ReleaseRS485BusTurn();
            }
        } turn {FTakesBusTurn};
        TSerialPort* port = FPort.get();
        {
            std::lock_guard lock(FLock);
            if (FWakeRequested)
                return;
            FRunning = true;
            // A probe or pass aborted earlier may have left the port's transfers ended.
            if (port)
                port->ResumeTransfers();
        }
        Answer = Exchange(port, FFrame, FFrameLength, FAnswerLength);
        std::lock_guard lock(FLock);
        FRunning = false;
        // An aborted probe leaves the port as it found it, for the other users of a shared port.
        if (FWakeRequested && port)
            port->ResumeTransfers();
    }

    void Wake() override
    {
        std::lock_guard lock(FLock);
        FWakeRequested = true;
        if (FRunning && FPort)
            FPort->AbortTransfers();
    }

    bool Woken()
    {
        std::lock_guard lock(FLock);
        return FWakeRequested;
    }

    static AnsiString Exchange(TSerialPort* port, const AnsiString& frame, int frameLength, int answerLength)
    {
        SerialPurge(port);
        SerialWrite(port, frame, frameLength);
        const AnsiString received = SerialRead(port, answerLength);
        SerialClearError(port);
        return received;
    }

private:
    const std::shared_ptr<TSerialPort> FPort;
    const AnsiString FFrame;
    const int FFrameLength;
    const int FAnswerLength;
    const bool FTakesBusTurn;
    // Whether the user-interface thread asked the probe to end, and whether it reads meanwhile:
    // the only state both threads touch while it runs.
    std::mutex FLock;
    bool FWakeRequested = false;
    bool FRunning = false;
};

} // namespace

std::shared_ptr<CProbeExchange> CSerialLink::BeginProbe(
    int /*channel*/, const char* frame, int frameLength, int answerLength)
{
    PendingProbe = std::make_shared<TSerialProbe>(
        WorkPortHandle(), frame, frameLength, answerLength, ProbesTakeBusTurn());
    return PendingProbe;
}

AnsiString CSerialLink::ProbeExchange(
    const char* frame, int frameLength, int answerLength, TfrmIdentification* dialog)
{
    // The answer of the probe begun before, or, without one, the exchange here and now.
    const std::shared_ptr<CProbeExchange> probe = TakeProbe();
    const AnsiString received = probe
        ? probe->Answer
        : TSerialProbe::Exchange(WorkPort(), AnsiString(frame ? frame : ""), frameLength, answerLength);
    StepProgress(dialog);
    return received;
}

int CSerialLink::ProbeCommand(char letter, int /*channel*/, const char* frame, int frameLength,
    int answerLength, TfrmIdentification* dialog, AnsiString* answer)
{
    const AnsiString received = ProbeExchange(frame, frameLength, answerLength, dialog);
    if (answer)
        *answer = received;
    return ProbeResult(received, letter);
}

int CSerialLink::ProbeSubCommand(const char* command, int /*channel*/, const char* frame, int frameLength,
    int answerLength, TfrmIdentification* dialog, AnsiString* answer)
{
    const AnsiString received = ProbeExchange(frame, frameLength, answerLength, dialog);
    if (answer)
        *answer = received;
    return ProbeSubResult(received, command);
}
