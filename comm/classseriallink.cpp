#include "comm/classseriallink.h"

#include "comm/classTransceiver.h"
#include "platform/system/SerialPort.h"

#include <algorithm>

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

std::shared_ptr<TSerialPort> CSerialLink::OpenPort() const
{
    auto port = std::make_shared<TSerialPort>();
    if (!port->Open(PortName))
        return nullptr;
    // Only what the link sets changes; every other line setting stays as the port had it.
    TSerialSettings settings;
    port->GetSettings(settings);
    settings.BaudRate = BaudRate;
    settings.DataBits = DataBits;
    settings.Parity = static_cast<TSerialParity>(std::clamp(Parity, 0, 3));
    settings.StopBits = static_cast<TSerialStopBits>(std::clamp(StopBits, 0, 2));
    port->SetSettings(settings);
    port->SetDtr(false);
    port->SetRts(false);
    // A read returns when the whole answer is in or when the time-out has passed since it began,
    // with what has arrived.
    TSerialTimeouts timeouts;
    port->GetTimeouts(timeouts);
    timeouts.ReadInterval = 0;
    timeouts.ReadTotalMultiplier = 0;
    timeouts.ReadTotalConstant = static_cast<unsigned>(std::max(ReadTimeout, 0));
    timeouts.WriteTotalMultiplier = 0;
    timeouts.WriteTotalConstant = 0;
    port->SetTimeouts(timeouts);
    return port;
}

std::shared_ptr<TSerialPort> CSerialLink::ReopenPort()
{
    std::shared_ptr<TSerialPort> port = OpenAgain();
    if (port)
        FPortFailed = false;
    return port;
}

std::shared_ptr<TSerialPort> CSerialLink::OpenAgain()
{
    PortHandle = OpenPort();
    return PortHandle;
}

void CSerialLink::DropFailedPort()
{
    if (TSerialPort* port = WorkPort())
        port->Close();
    if (auto* t = dynamic_cast<CSerialTransceiver*>(Transceiver); t && t->PortHandle)
        t->PortHandle->Close();
    ClosePort(OpenChannel);
    FPortFailed = true;
}

void CSerialLink::ReleasePort()
{
    FPortFailed = false;
    PortHandle.reset();
    if (auto* t = dynamic_cast<CSerialTransceiver*>(Transceiver))
        t->PortHandle.reset();
}

AnsiString CSerialLink::ProbeExchange(
    const char* frame, int frameLength, int answerLength, TfrmIdentification* dialog)
{
    TSerialPort* port = WorkPort();
    SerialPurge(port);
    SerialWrite(port, AnsiString(frame ? frame : ""), frameLength);
    const AnsiString received = SerialRead(port, answerLength);
    SerialClearError(port);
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
