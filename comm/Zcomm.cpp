/*
 * A serial-port component. OpenConnection opens the named port with the published settings and
 * starts a lower-priority TCommThread, which waits for received-character events and queues
 * MessageCOMM onto the main thread, where OnDataAvailable runs. The thread and component share
 * FHandshake: the thread waits on it and resets it before queuing a notification, and MessageCOMM
 * sets it after the handler, so at most one notification is outstanding. The shared FAlive flag
 * lets a queued notification that runs after the component is destroyed return without touching
 * it. Reads, writes and line controls go straight to FSerial and need an open connection.
 */
#include "comm/Zcomm.h"

#include <algorithm>
#include <vector>

namespace {

// Longest port name the component opens.
constexpr int MaxPortLength = 15;

// Each names array is in enum order, so a published value streams as its index.
const char* const ParityNames[] = {"no_parity", "odd_parity", "even_parity", "mark_parity", "space_parity"};
const TEnumInfo ParityInfo = {ParityNames, 5};
const char* const DataBitsNames[] = {"databits4", "databits5", "databits6", "databits7", "databits8"};
const TEnumInfo DataBitsInfo = {DataBitsNames, 5};
const char* const StopBitsNames[] = {"stop1", "stop1x5", "stop2"};
const TEnumInfo StopBitsInfo = {StopBitsNames, 3};

// Escape functions of EscapeComm.
constexpr unsigned EscSetRts = 3;
constexpr unsigned EscClearRts = 4;
constexpr unsigned EscSetDtr = 5;
constexpr unsigned EscClearDtr = 6;
constexpr unsigned EscSetBreak = 8;
constexpr unsigned EscClearBreak = 9;

} // namespace

KELVANOR_PUBLISHED(TZComm)
{
    p.Field("Port", &TZComm::Port);
    p.Field("BaudRate", &TZComm::BaudRate).Default(9600);
    p.Field("Parity", &TZComm::Parity, &ParityInfo).Default(no_parity);
    p.Field("DataBits", &TZComm::DataBits, &DataBitsInfo).Default(databits8);
    p.Field("StopBits", &TZComm::StopBits, &StopBitsInfo).Default(stop1);
    p.Field("MaxReadLength", &TZComm::MaxReadLength).Default(8192);
    p.Field("InputQueueSize", &TZComm::InputQueueSize).Default(1024);
    p.Field("OutputQueueSize", &TZComm::OutputQueueSize).Default(1024);
    p.Field("XOnLimit", &TZComm::XOnLimit).Default(150);
    p.Field("XOffLimit", &TZComm::XOffLimit).Default(150);
    p.Field("CTSFlowCtl", &TZComm::CTSFlowCtl).Default(false);
    p.Field("DSRFlowCtl", &TZComm::DSRFlowCtl).Default(false);
    p.Field("EnableParity", &TZComm::EnableParity).Default(true);
    p.Field("DSRSensitive", &TZComm::DSRSensitive).Default(false);
    p.Field("TXResume", &TZComm::TXResume).Default(false);
    p.Field("XOuputFlowCtl", &TZComm::XOuputFlowCtl).Default(true);
    p.Field("XInputFlowCtl", &TZComm::XInputFlowCtl).Default(true);
    p.Field("ErrorReplace", &TZComm::ErrorReplace).Default(true);
    p.Field("DiscardNULL", &TZComm::DiscardNULL).Default(false);
    p.Field("AbortOnError", &TZComm::AbortOnError).Default(true);
    p.Field("ErrorChar", &TZComm::ErrorChar).Default('~');
    p.Field("XOnChar", &TZComm::XOnChar).Default(char(17));
    p.Field("XOffChar", &TZComm::XOffChar).Default(char(19));
    p.Field("TimeoutReadInterval", &TZComm::TimeoutReadInterval).Default(65535);
    p.Field("TimeoutReadMultiplier", &TZComm::TimeoutReadMultiplier).Default(1);
    p.Field("TimeoutReadConstant", &TZComm::TimeoutReadConstant).Default(5000);
    p.Field("TimeoutWriteMultiplier", &TZComm::TimeoutWriteMultiplier).Default(1);
    p.Field("TimeoutWriteConstant", &TZComm::TimeoutWriteConstant).Default(5000);
    p.Property("Version", &TZComm::Version, &TZComm::SetVersion).Default("1.0.8");
    p.Event("OnErrorOccurred", &TZComm::OnErrorOccurred);
    p.Event("OnDataAvailable", &TZComm::OnDataAvailable);
}

// Paired with FinalizeZcomm, which takes the class out of the registry again.
void InitializeZcomm()
{
    RegisterClass(TZComm::StaticClass());
}

void FinalizeZcomm()
{
    UnRegisterClass(TZComm::StaticClass());
}

// --- Reader thread --------------------------------------------------------------------------------

TCommThread::TCommThread(bool CreateSuspended, TZComm* comm, TSerialPort* port)
    : TThread(CreateSuspended)
    , FComm(comm)
    , FPort(port)
    , FAlive(comm->FAlive)
    , FHandshake(&comm->FHandshake)
{
}

// Setting the hand-shake wakes a thread blocked on it, so WaitFor cannot hang on a notification
// that will never be handled.
TCommThread::~TCommThread()
{
    Terminate();
    FHandshake->SetEvent();
    WaitFor();
}

void TCommThread::Execute()
{
    // A port that watches no events has nothing to wait for, so the loop never starts.
    if (FPort->EventMask() == 0)
        Terminate();
    while (!Terminated()) {
        unsigned events = 0;
        if (!FPort->WaitEvent(events)) {
            // Closed, or no longer watching: nothing more will come.
            if (!FPort->IsOpen() || FPort->EventMask() == 0)
                break;
            // A hung-up line (adapter unplugged, far end of a pseudo-terminal closed) fails every
            // wait at once: pause instead of spinning a core until the port is closed.
            Sleep(50);
            continue;
        }
        // Only received characters are reported; any other event is skipped.
        if (!(events & SerialEventRxChar))
            continue;
        // One notification at a time: the handler of the previous one must have run.
        FHandshake->WaitFor(WaitInfinite);
        FHandshake->ResetEvent();
        // The wake-up may come from CloseConnection or the destructor setting the hand-shake
        // rather than from a handled notification.
        if (Terminated())
            break;
        // The lambda holds its own reference to the flag. If the component is destroyed before the
        // main thread runs the call, the flag reads false and the call is skipped.
        std::shared_ptr<bool> alive = FAlive;
        TZComm* comm = FComm;
        TThread::Queue([alive, comm] {
            if (*alive)
                comm->MessageCOMM();
        });
    }
}

// --- Component ------------------------------------------------------------------------------------

TZComm::TZComm(TComponent* AOwner)
    : TComponent(AOwner)
    , FHandshake(true, true)
    , FAlive(std::make_shared<bool>(true))
{
}

// Clearing the flag after the thread is stopped drops every notification still queued.
TZComm::~TZComm()
{
    if (FConnected || FThread)
        CloseConnection();
    *FAlive = false;
    FState = 1;
}

// Returns 0 if CheckIDE fails, the component is already connected, the port name is longer than 15
// characters, the open fails, or the settings are refused. The last case closes the port again.
int TZComm::OpenConnection()
{
    if (!CheckIDE())
        return 0;
    if (FConnected || Port.Length() > MaxPortLength || !FSerial.Open(Port))
        return 0;
    FSerial.SetEventMask(SerialEventRxChar);
    FSerial.SetQueueSizes(static_cast<unsigned>(InputQueueSize), static_cast<unsigned>(OutputQueueSize));
    SetTimeouts();
    const int result = SetConnection();
    if (!result) {
        FConnected = 0;
        FSerial.Close();
        return result;
    }
    FConnected = 1;
    // The thread waits on the hand-shake before its first notification, so it must be set already.
    FHandshake.SetEvent();
    // The thread is created suspended so its priority is set before it runs. DTR is raised only
    // after the thread is running.
    FThread = new TCommThread(true, this, &FSerial);
    FThread->Priority = tpLower;
    FThread->Resume();
    SetDTR();
    return result;
}

int TZComm::CloseConnection()
{
    // Clearing the event mask makes the thread's pending WaitEvent fail, and with the mask at zero
    // its loop breaks. The port is closed before the thread is joined and deleted. Always returns
    // 1.
    FConnected = 0;
    if (FThread)
        FThread->Terminate();
    FSerial.SetEventMask(0);
    // The thread may be waiting for the hand-shake of a notification that will never be handled.
    FHandshake.SetEvent();
    FSerial.SetDtr(false);
    FSerial.Purge(SerialPurgeTxAbort | SerialPurgeRxAbort | SerialPurgeTxClear | SerialPurgeRxClear);
    FSerial.Close();
    if (FThread) {
        FThread->WaitFor();
        delete FThread;
        FThread = nullptr;
    }
    return 1;
}

// The port's current settings are read first, so anything not set here keeps its value.
int TZComm::SetConnection()
{
    TSerialSettings settings;
    if (!FSerial.GetSettings(settings))
        return 0;
    settings.BaudRate = BaudRate;
    // The enum starts at four bits: databits4 (index 0) gives 4, databits8 (index 4) gives 8.
    settings.DataBits = static_cast<int>(DataBits) + 4;
    // Parity and stop bits are converted by their index.
    settings.Parity = static_cast<TSerialParity>(Parity);
    settings.StopBits = static_cast<TSerialStopBits>(StopBits);
    settings.ParityCheck = EnableParity;
    settings.CtsFlowControl = CTSFlowCtl;
    settings.DsrFlowControl = DSRFlowCtl;
    settings.XonXoffOutput = XOuputFlowCtl;
    settings.XonXoffInput = XInputFlowCtl;
    settings.XonChar = XOnChar;
    settings.XoffChar = XOffChar;
    return FSerial.SetSettings(settings) ? 1 : 0;
}

// Only bit 0 of on counts: 1 or 3 turns XON/XOFF on in both directions, 0 or 2 turns it off.
int TZComm::SetFlowCtl(int on)
{
    TSerialSettings settings;
    if (!FSerial.GetSettings(settings))
        return 0;
    settings.XonXoffOutput = (on & 1) != 0;
    settings.XonXoffInput = (on & 1) != 0;
    return FSerial.SetSettings(settings) ? 1 : 0;
}

// The reverse of SetTimeouts: the port's timeouts are copied into the published fields.
int TZComm::GetTimeouts()
{
    TSerialTimeouts t;
    if (!FSerial.GetTimeouts(t))
        return 0;
    TimeoutReadInterval = static_cast<int>(t.ReadInterval);
    TimeoutReadMultiplier = static_cast<int>(t.ReadTotalMultiplier);
    TimeoutReadConstant = static_cast<int>(t.ReadTotalConstant);
    TimeoutWriteMultiplier = static_cast<int>(t.WriteTotalMultiplier);
    TimeoutWriteConstant = static_cast<int>(t.WriteTotalConstant);
    return 1;
}

int TZComm::SetTimeouts()
{
    TSerialTimeouts t;
    t.ReadInterval = static_cast<unsigned>(TimeoutReadInterval);
    t.ReadTotalMultiplier = static_cast<unsigned>(TimeoutReadMultiplier);
    t.ReadTotalConstant = static_cast<unsigned>(TimeoutReadConstant);
    t.WriteTotalMultiplier = static_cast<unsigned>(TimeoutWriteMultiplier);
    t.WriteTotalConstant = static_cast<unsigned>(TimeoutWriteConstant);
    return FSerial.SetTimeouts(t) ? 1 : 0;
}

// Status is fetched and stored in FStatus, and any errors go to OnErrorOccurred before reading. At
// most the queued byte count is read. For example, length 8192 with 10 bytes queued reads 10.
// Returns 0 on a status failure, an empty queue or a failed read.
int TZComm::ReadComm(std::uint8_t* buffer, int length)
{
    TSerialStatus status;
    if (!FSerial.ClearError(&status))
        return 0;
    FStatus = status;
    if (status.Errors && OnErrorOccurred)
        OnErrorOccurred(this, static_cast<int>(status.Errors), "Read Error");
    const int count = std::min(length, static_cast<int>(status.InQueue));
    if (count <= 0)
        return 0;
    const int read = FSerial.Read(buffer, count);
    return read > 0 ? read : 0;
}

// Bytes are written one at a time. A failed byte does not stop the rest, but it makes the result
// 0.
int TZComm::WriteComm(const std::uint8_t* buffer, int length)
{
    int result = 1;
    for (int i = 0; i < length; ++i)
        if (!WriteCommByte(buffer[i]))
            result = 0;
    return result;
}

int TZComm::WriteCommByte(std::uint8_t byte)
{
    return FSerial.Write(&byte, 1) == 1 ? 1 : 0;
}

int TZComm::PurgeCommPort(unsigned flags)
{
    return FSerial.Purge(flags) ? 1 : 0;
}

// Only the six escape codes above act; any other function returns 0.
int TZComm::EscapeComm(unsigned function)
{
    bool ok = false;
    switch (function) {
    case EscSetRts: ok = FSerial.SetRts(true); break;
    case EscClearRts: ok = FSerial.SetRts(false); break;
    case EscSetDtr: ok = FSerial.SetDtr(true); break;
    case EscClearDtr: ok = FSerial.SetDtr(false); break;
    case EscSetBreak: ok = FSerial.SetBreak(true); break;
    case EscClearBreak: ok = FSerial.SetBreak(false); break;
    default: break;
    }
    return ok ? 1 : 0;
}

// Each of these queries refreshes the shared FStatus and returns one of its fields.
unsigned TZComm::GetQCountIn()
{
    FSerial.ClearError(&FStatus);
    return FStatus.InQueue;
}

unsigned TZComm::GetQCountOut()
{
    FSerial.ClearError(&FStatus);
    return FStatus.OutQueue;
}

unsigned TZComm::GetTransmissionStatus()
{
    FSerial.ClearError(&FStatus);
    return FStatus.Errors;
}

// When not connected it returns at once; CloseConnection has already set the hand-shake.
void TZComm::MessageCOMM()
{
    if (!FConnected)
        return;
    // The reader thread waits for this hand-shake, also when the handler fails.
    struct THandshake {
        TEvent& Event;
        ~THandshake() { Event.SetEvent(); }
    } handshake {FHandshake};
    OnDataAvailable(this);
}

// Returns the received bytes up to the first zero byte: 'A','B',0,'C' gives "AB". The text is also
// kept in FLastText. Returns empty when MaxReadLength is not positive or nothing was read.
AnsiString TZComm::GetText()
{
    if (MaxReadLength <= 0)
        return AnsiString();
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(MaxReadLength), 0);
    const int count = ReadComm(buffer.data(), MaxReadLength);
    if (count <= 0)
        return AnsiString();
    const auto end = std::find(buffer.begin(), buffer.begin() + count, 0);
    FLastText = AnsiString(
        reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(end - buffer.begin()));
    return FLastText;
}

// The buffer has one extra zero byte, but only the text's length is written, so the zero is never
// sent. The write result is not returned.
void TZComm::SetText(const AnsiString& value)
{
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(value.Length()) + 1, 0);
    std::copy(value.str().begin(), value.str().end(), buffer.begin());
    WriteComm(buffer.data(), value.Length());
}
