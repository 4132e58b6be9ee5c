#pragma once

#include "platform/rtl/AnsiString.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Error numbers a failed port operation leaves in TSerialPort::LastError(), numbered as the
// system's messages expect them.
constexpr int SerialErrorNone = 0;
constexpr int SerialErrorNotFound = 2; // no such port
constexpr int SerialErrorAccessDenied = 5; // the port is held by another program (or not permitted)
constexpr int SerialErrorInvalidHandle = 6;
constexpr int SerialErrorGeneral = 31;
constexpr int SerialErrorInvalidParameter = 87;
constexpr int SerialErrorOperationAborted = 995; // a wait or read ended because the port was closed

enum class TSerialParity { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class TSerialStopBits { One = 0, OneAndHalf = 1, Two = 2 }; // 1.5 is set as 2 on this system

struct TSerialSettings {
    int BaudRate = 9600; // any rate, 14400 included
    int DataBits = 8; // 5..8
    TSerialParity Parity = TSerialParity::None;
    TSerialStopBits StopBits = TSerialStopBits::One;
    bool ParityCheck = false; // check parity of received bytes
    bool CtsFlowControl = false; // RTS/CTS handshake
    bool DsrFlowControl = false; // accepted, not available here
    bool XonXoffOutput = false; // honour XON/XOFF from the device
    bool XonXoffInput = false; // send XON/XOFF to the device
    char XonChar = 17;
    char XoffChar = 19;
};

// Read and write time-outs in milliseconds, with the usual meaning:
// - a read ends when all bytes arrived, or when ReadTotalMultiplier * count + ReadTotalConstant ms
//   have passed (0 and 0: no total limit), or when ReadInterval ms pass between two bytes after the
//   first one (0: no interval limit);
// - ReadInterval = SerialTimeoutMax with both totals 0: return at once with what is waiting;
// - ReadInterval and ReadTotalMultiplier = SerialTimeoutMax with 0 < ReadTotalConstant < max: wait up
//   to ReadTotalConstant for a first byte, then return with what is waiting;
// - a write ends after WriteTotalMultiplier * count + WriteTotalConstant ms (0 and 0: no limit).
constexpr unsigned SerialTimeoutMax = 0xFFFFFFFFu;

struct TSerialTimeouts {
    unsigned ReadInterval = 0;
    unsigned ReadTotalMultiplier = 0;
    unsigned ReadTotalConstant = 0;
    unsigned WriteTotalMultiplier = 0;
    unsigned WriteTotalConstant = 0;
};

// Purge flags (may be or-ed): abort pending transfers and drop queued bytes.
constexpr unsigned SerialPurgeTxAbort = 0x1;
constexpr unsigned SerialPurgeRxAbort = 0x2;
constexpr unsigned SerialPurgeTxClear = 0x4;
constexpr unsigned SerialPurgeRxClear = 0x8;

// Line error flags of TSerialStatus::Errors.
constexpr unsigned SerialErrorRxOver = 0x01;
constexpr unsigned SerialErrorOverrun = 0x02;
constexpr unsigned SerialErrorParity = 0x04;
constexpr unsigned SerialErrorFrame = 0x08;
constexpr unsigned SerialErrorBreak = 0x10;

struct TSerialStatus {
    unsigned Errors = 0; // line errors since the last ClearError
    unsigned InQueue = 0; // received bytes waiting to be read
    unsigned OutQueue = 0; // bytes not yet sent
};

// Events for WaitEvent: only received characters are watched.
constexpr unsigned SerialEventRxChar = 0x0001;

// One serial port, opened exclusively. Every operation may be called from any thread; Close()
// wakes a thread waiting in WaitEvent() or Read() before it releases the device.
class TSerialPort {
public:
    TSerialPort();
    ~TSerialPort();
    TSerialPort(const TSerialPort&) = delete;
    TSerialPort& operator=(const TSerialPort&) = delete;

    // "COMn" (also "\\.\COMn", any case) resolves to $XDG_CONFIG_HOME/kelvanor/ports/COMn
    // (default ~/.config/kelvanor/ports/COMn) when that exists, else to /dev/ttyS<n-1>; a name that
    // starts with "/" is taken as a device path. Empty text for anything else.
    static AnsiString ResolvePortName(const AnsiString& name);

    // Opens the port for reading and writing, nobody else may open it until Close(); sets raw mode.
    // False with LastError() SerialErrorNotFound (no such port) or SerialErrorAccessDenied (held).
    bool Open(const AnsiString& name);
    void Close();
    bool IsOpen() const;
    AnsiString DevicePath() const;
    int LastError() const { return lastError_.load(); }

    bool GetSettings(TSerialSettings& settings);
    bool SetSettings(const TSerialSettings& settings);
    bool GetTimeouts(TSerialTimeouts& timeouts) const;
    bool SetTimeouts(const TSerialTimeouts& timeouts);
    // Driver queue sizes: accepted (the system sizes its own queues).
    bool SetQueueSizes(unsigned inSize, unsigned outSize);
    bool Purge(unsigned flags);

    // Writes all bytes (within the write time-out); returns the number written, -1 on failure.
    int Write(const void* data, int count);
    // Reads up to count bytes within the read time-outs; returns the number read (0 after a time-out
    // with nothing received), -1 on failure.
    int Read(void* buffer, int count);
    // Ends a Write or Read in progress on another thread, and fails every one that starts, with
    // SerialErrorOperationAborted, until ResumeTransfers(); the port itself stays open (other
    // users of a shared port go on once transfers resume).
    void AbortTransfers();
    void ResumeTransfers();

    // Returns the line errors and queue counts, and clears the error state.
    bool ClearError(TSerialStatus* status);

    bool SetDtr(bool on);
    bool SetRts(bool on);
    bool SetBreak(bool on);

    // Selects the watched events (SerialEventRxChar or 0). Setting 0 ends a WaitEvent in progress.
    bool SetEventMask(unsigned mask);
    unsigned EventMask() const;
    // Blocks until new characters arrive (events := SerialEventRxChar, true), the mask is changed or
    // the port is closed (false, LastError() SerialErrorOperationAborted), or timeoutMs passes
    // (true with events 0; WaitInfinite-like SerialTimeoutMax waits without limit).
    bool WaitEvent(unsigned& events, unsigned timeoutMs = SerialTimeoutMax);

private:
    // Every operation works between Enter() (the descriptor, -1 when closed) and Leave(), so that
    // Close() can wake the users and wait for them before it gives the descriptor back.
    // A transfer (Write, Read) also fails while transfers are aborted.
    int Enter(bool transfer = false);
    void Leave();
    // Waits for events on fd (and for the close, and optionally for a mask change or, for a
    // transfer, an abort): 1 ready, 0 time-out, -1 failure, -2 closed or aborted, -3 mask changed.
    int WaitFd(int fd, short events, int timeoutMs, bool watchMask, bool watchAbort = false);
    // Switches a modem line (a TIOCM_ bit) or, for 0, the break state; false only when closed or refused.
    bool SwitchLine(int line, bool on);
    void SetError(int error) { lastError_ = error; }

    int fd_ = -1;
    int closeEvent_ = -1; // signalled, and left so, when the port closes
    int maskEvent_
        = -1; // signalled when the event mask changes, or received bytes are taken while someone waits
    int abortEvent_ = -1; // signalled, and left so, while transfers are aborted
    AnsiString path_;
    TSerialTimeouts timeouts_;
    unsigned eventMask_ = 0;
    std::uint64_t taken_ = 0; // received bytes read or purged since the port opened
    std::uint64_t reported_ = 0; // received bytes (taken or waiting) WaitEvent has reported
    bool closing_ = false;
    bool aborting_ = false;
    int users_ = 0;
    int waiters_ = 0; // calls inside WaitEvent
    long counters_[5] = {};
    bool lineCounters_ = false; // the port keeps counts of line errors
    std::atomic<int> lastError_ {0};
    mutable std::mutex mutex_;
    std::condition_variable idle_;
};
