#pragma once

// TZComm: a non-visual component for one serial port. A reader thread watches the port for
// received characters and raises OnDataAvailable on the user-interface thread; Text writes and
// reads without waiting for more than is there.

#include "platform/rtl/Classes.h"
#include "platform/system/SerialPort.h"
#include "platform/system/Threads.h"

#include <cstdint>
#include <memory>

class TZComm;

enum TParity { no_parity, odd_parity, even_parity, mark_parity, space_parity };
enum TDataBits { databits4, databits5, databits6, databits7, databits8 };
enum TStopBits { stop1, stop1x5, stop2 };

using TCommErrorEvent = Event<void(TObject* Sender, int error, const AnsiString& errorstr)>;

// Waits on the port and tells the component, one notification at a time: after each one it
// waits until the component's handler has run (the hand-shake event) before it reports more.
class TCommThread : public TThread {
public:
    TCommThread(bool CreateSuspended, TZComm* comm, TSerialPort* port);
    ~TCommThread() override;

protected:
    void Execute() override;

private:
    TZComm* FComm;
    TSerialPort* FPort;
    std::shared_ptr<bool> FAlive;
    TEvent* FHandshake;
};

class TZComm : public TComponent {
    KELVANOR_CLASS(TZComm, TComponent)
public:
    explicit TZComm(TComponent* AOwner);
    // Closes a port that is still open, so that the reader thread never outlives the component.
    ~TZComm() override;

    // Nonzero when the port is open and configured.
    int OpenConnection();
    int CloseConnection();
    int SetConnection();
    int SetFlowCtl(int on);
    int GetTimeouts();
    int SetTimeouts();
    // Reads what is waiting, at most length bytes; 0 when nothing is.
    int ReadComm(std::uint8_t* buffer, int length);
    // Writes every byte; 1 when every byte was written, else 0.
    int WriteComm(const std::uint8_t* buffer, int length);
    int WriteCommByte(std::uint8_t byte);
    int PurgeCommPort(unsigned flags);
    // Escape functions: 3 set RTS, 4 clear RTS, 5 set DTR, 6 clear DTR, 8 set break, 9 clear break.
    int EscapeComm(unsigned function);
    int SetDTR() { return EscapeComm(5); }
    int ClearDTR() { return EscapeComm(6); }
    int SetRTS() { return EscapeComm(3); }
    int ClearRTS() { return EscapeComm(4); }
    unsigned GetQCountIn();
    unsigned GetQCountOut();
    unsigned GetTransmissionStatus();
    bool CheckIDE() const { return true; }

    // The reader thread's notification, on the user-interface thread.
    void MessageCOMM();

    AnsiString GetText();
    void SetText(const AnsiString& value);

    unsigned QCountIn() { return GetQCountIn(); }
    unsigned QCountOut() { return GetQCountOut(); }
    int State() const { return FState; }
    AnsiString Version() const { return "1.0.8"; }
    void SetVersion(const AnsiString& value) { FVersionWritten = value; }
    int Connected() const { return FConnected; }

    // --- Settings (published) ---
    AnsiString Port; // at most 15 characters
    int BaudRate = 9600;
    TParity Parity = no_parity;
    TDataBits DataBits = databits8;
    TStopBits StopBits = stop1;
    int MaxReadLength = 8192;
    int InputQueueSize = 1024;
    int OutputQueueSize = 1024;
    int XOnLimit = 150;
    int XOffLimit = 150;
    bool CTSFlowCtl = false;
    bool DSRFlowCtl = false;
    bool EnableParity = true;
    bool DSRSensitive = false;
    bool TXResume = false;
    bool XOuputFlowCtl = true;
    bool XInputFlowCtl = true;
    bool ErrorReplace = true;
    bool DiscardNULL = false;
    bool AbortOnError = true;
    char ErrorChar = '~';
    char XOnChar = 17;
    char XOffChar = 19;
    int TimeoutReadInterval = 65535;
    int TimeoutReadMultiplier = 1;
    int TimeoutReadConstant = 5000;
    int TimeoutWriteMultiplier = 1;
    int TimeoutWriteConstant = 5000;

    TCommErrorEvent OnErrorOccurred;
    TNotifyEvent OnDataAvailable;

private:
    friend class TCommThread;

    TSerialPort FSerial;
    TCommThread* FThread = nullptr;
    TEvent FHandshake;
    AnsiString FLastText;
    AnsiString FVersionWritten;
    TSerialStatus FStatus;
    int FState = 2;
    int FConnected = 0;
    std::shared_ptr<bool> FAlive;
};

// Registers the component class for form streaming.
void InitializeZcomm();
void FinalizeZcomm();
