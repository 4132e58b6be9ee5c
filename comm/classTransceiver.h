#pragma once

// What the polling threads of the three link kinds share: the pacing loop, the request tables and
// the cycle over their rows, and the serial transaction of the two serial kinds.

#include "platform/rtl/AnsiString.h"
#include "platform/system/Threads.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class CBrenkProtocol;
class CChannel;
class TSerialPort;

// A polling thread. A pass sends at most one request, in three parts: a step on the user-interface
// thread picks the request and takes what the exchange needs; the exchange with the device (writes,
// reads and their time-outs, waits for an answer, opening a port again) runs on this thread; a
// second step on the user-interface thread takes its outcome. The tables, the link and the window
// are touched by the steps alone, so that they need no lock, and the window never waits for a
// device.
class CTransceiver : public TThread {
public:
    explicit CTransceiver(bool CreateSuspended);
    // Ends the thread before the fields its steps use go away; frees the tables left over.
    ~CTransceiver() override;

    // The request tables of the channel, with the nine read requests filled in.
    void CreateProtocol(int channel);
    void FreeProtocol();
    CBrenkProtocol* Protocol() const { return FProtocol; }
    // The value group whose read request RequestFrame is; -1 for any other request (a command in
    // G's row).
    int RequestedGroup() const;
    void AddPollRow(const AnsiString& frame, int answerLength, int channel);
    void SetCRow(signed char row) { CRow = row; }

    // --- Steps, run on the user-interface thread ---
    void LoadRowCount();
    // At the end of a cycle over all used rows: waits for the next poll request and puts the G
    // (or command) row and the C row back; a pending command stays row 0 for two cycles.
    void EndCycle();
    void LoadNextRequest();

    // Ends the pass under way at once (user-interface thread): an exchange waiting for the device
    // wakes, and what it brought is dropped without a word. The link calls it before it lets go of
    // its port or ends the thread, so that neither waits for a device's time-out.
    void AbortPass();

    // The device's whole answer has arrived (user-interface thread): an exchange that waits for it
    // in the pause after its request takes it now instead of when its wait is over; the next
    // request still goes out when it would have.
    void AnswerComplete();

    // True while a step of this thread runs on the user-interface thread: waiting for the thread
    // then would never end, because the thread waits for that very step.
    bool InStep() const { return FInStep; }
    // Between two cycles the passes wait for the window's next request without handing steps over;
    // a change of the link or of the tables ends that waiting, so the next pass runs its steps
    // (making or freeing the tables and adding a row end it themselves).
    void StopWaiting()
    {
        FWaitingOn = nullptr;
        FIdleWake.SetEvent();
    }
    // The window asked for the next cycle: a thread waiting between two cycles goes on at once.
    void WakeFromIdle() { FIdleWake.SetEvent(); }

    // Runs on this thread each time it is about to rest (switched off, between two cycles, or
    // after an RS485 pass): a test holds the thread there to end it at that very point.
    std::atomic<void (*)(CTransceiver& thread)> RestHook {nullptr};

    // The link this thread polls for; cleared when the link goes, after which steps do nothing.
    CChannel* Link = nullptr;
    int Channel = 0;
    AnsiString LastAnswer;
    AnsiString Row0Frame;
    AnsiString CFrame;
    bool CommandSent = false;
    // Read by the thread between its steps.
    std::atomic<bool> Active {false};
    bool CommandPending = false;
    AnsiString RequestFrame;
    signed char CRow = -1;
    int RequestLength = 0;
    int AnswerLength = 0;
    int CurrentRow = 0;
    int RowCount = 0;
    int Row0FrameLength = 0;
    int CFrameLength = 0;
    int Row0AnswerLength = 0;

protected:
    void Execute() override;
    // Whatever the thread waits in when it is told to end - a rest, the wait between two cycles,
    // the pause after a step - ends at once: nothing else would wake it, and the link that ends it
    // waits for it. An end that comes before the thread rests keeps it from resting.
    void TerminatedSet() override;
    // Waits ms milliseconds, or less when the thread is told to end.
    void Rest(unsigned ms);
    // One active pass and the pause after it; the RS485 thread wraps the steps in the bus
    // turn-taking and pauses once it has handed the bus on.
    virtual void Pass();
    // The pass: its first step, the exchange when there is one, and the step that takes its
    // outcome. With pauseAfter the pause follows the last step at once, counted from its end, and
    // the thread wakes only when it is over; the following passes go on meanwhile on the
    // user-interface thread while their exchanges only wait (ExchangeWaitMs) and PassesGoOn.
    void RunSteps(bool pauseAfter);

    // --- One transaction: one request and its answer; errors go to the event log through the
    // link's ParseAnswer ---
    // On the user-interface thread, once the request is loaded: takes what the exchange needs;
    // false when the transaction is over without one.
    virtual bool BeginTransaction() = 0;
    // On this thread: the device's part. It touches nothing of the link, the tables or the window.
    virtual void Exchange() = 0;
    // An exchange that only waits for its answer (the steps send and read) gives its wait here:
    // a paced pass waits it out as the pause after the first step, without waking in between,
    // and Exchange is not called. WakeExchange must then end the pause (CutPause). 0: Exchange
    // does the device's part.
    virtual unsigned ExchangeWaitMs() const { return 0; }
    // On the user-interface thread: the exchange's outcome goes to the link. Runs after every
    // exchange, also after an aborted one, to let go of what the pass held.
    virtual void FinishTransaction() = 0;
    // On the user-interface thread: makes an exchange under way (or about to start) return at once.
    virtual void WakeExchange() = 0;
    // The pass was aborted (user-interface thread): its outcome is dropped.
    bool PassAborted() const { return FPassAborted; }
    // Ends the thread before the fields of a derived class that its exchange uses go away: its
    // destructor calls it.
    void EndThread();

private:
    bool BeginSteps();
    void FinishSteps();
    // After a pass, on the user-interface thread: whether the next one follows as Pass would run
    // it - the thread polls on and has something to ask.
    bool PassesGoOn() const;
    // After the last step of a pass: whether the following passes may wait between cycles.
    void NoteWaiting();

    CBrenkProtocol* FProtocol = nullptr;
    bool FInStep = false;
    // Between the step that sent a request and the step that takes its answer, while the answer
    // is waited for in the pause (user-interface thread): when the answer is due.
    bool FAwaitingAnswer = false;
    std::chrono::steady_clock::time_point FAnswerDue;
    // The answer was taken before it was due: the rest of its wait is added to the pass's pause.
    bool FAnswerEarly = false;
    bool FPassAborted = false;
    // After the step that ended a cycle: the poll request flag of the link, which the thread reads
    // itself until the window sets it again. Null while the steps have something to do.
    std::atomic<const std::atomic<bool>*> FWaitingOn {nullptr};
    // Ends the thread's wait between two cycles: a request, a change of the link, the thread's end.
    TEvent FIdleWake {false, false};
    // Set for good when the thread is told to end: ends its rests.
    TEvent FEnded {true, false};
};

// How a serial polling thread opens the failed port of its link again: Open runs on the polling
// thread (it touches the device only, nothing of the link); Fallback, when set, is the port of
// another channel on the same bus, shared when the link's own cannot be opened.
struct TSerialReopen {
    std::function<std::shared_ptr<TSerialPort>()> Open;
    std::shared_ptr<TSerialPort> Fallback;
};

// What a serial polling thread needs of the link whose port it works with; the serial links
// implement it. Called on the user-interface thread only.
class ISerialPortOwner {
public:
    // The port went because it failed (not because the link was told to close it).
    virtual bool PortFailed() const = 0;
    // How to open the port again; the thread runs it and hands the outcome to AdoptReopenedPort.
    virtual TSerialReopen PlanReopen() const = 0;
    // The outcome of a reopening: the port opened (or empty) and the one to work with (the opened
    // one, the shared fallback, or empty when there is none yet).
    virtual void AdoptReopenedPort(
        const std::shared_ptr<TSerialPort>& opened, const std::shared_ptr<TSerialPort>& used)
        = 0;
    // Whether time-outs in a row make the link close and reopen its port.
    virtual bool ReopensAfterTimeouts() const = 0;
    // Lets go of a port that failed; every holder of it finds it closed and opens it again.
    virtual void DropFailedPort() = 0;

protected:
    ~ISerialPortOwner() = default;
};

// The polling thread of the serial links: the transaction over a serial port.
class CSerialTransceiver : public CTransceiver {
public:
    using CTransceiver::CTransceiver;
    ~CSerialTransceiver() override;

    // The port the thread works with; shared with the link (and, for RS485, with the other
    // channels on the same bus). The port closes when its last user lets go of it.
    std::shared_ptr<TSerialPort> PortHandle;
    // The link's side of the port, set with Link when the link installs the thread; used only
    // while Link is set.
    ISerialPortOwner* PortOwner = nullptr;

protected:
    // Purge, write, read the answer; a garbled start, or an answer to another request, purges the
    // line, and an answer to another request counts towards a loss as a time-out does. A port that
    // fails is closed, and the following passes open it again.
    bool BeginTransaction() override;
    void Exchange() override;
    void FinishTransaction() override;
    void WakeExchange() override;

private:
    // Counts a time-out or a failure of the port; the port goes when the link is lost.
    void Failed(bool portFailed);

    // What a pass's exchange needs and brings; written by the steps and by the exchange in turn,
    // never at once (the thread waits for the steps).
    struct TPass {
        AnsiString Frame;
        int RequestLength = 0;
        int AnswerLength = 0;
        bool Reopening = false;
        TSerialReopen Reopen;
        std::shared_ptr<TSerialPort> Opened; // reopening: the port opened, if any
        std::shared_ptr<TSerialPort> Port; // the port the exchange used
        AnsiString Answer;
        bool PortFailed = false;
        bool Garbled = false; // no answer to this request: bytes of no answer, or OutOfStep
        bool OutOfStep = false; // a whole answer to another request
    } FPass;
    // The port of the exchange under way, and whether the user-interface thread asked it to end:
    // the only state both threads touch while the exchange runs.
    std::mutex FExchangeLock;
    std::shared_ptr<TSerialPort> FExchangePort;
    bool FWakeRequested = false;
};

// The fixed texts of a polling or identification thread that ended on an exception.
extern const char* const ThreadFatalText;
extern const char* const ThreadFatalCaption;
// Shows them from a worker thread (on the user-interface thread); never throws.
void ShowThreadFatalError(TThread* thread);

// --- Serial transactions, shared by the polling threads and the identification's probes ---

// Longest answer a transaction reads.
constexpr int SerialAnswerBuffer = 100;
// Drops what waits in both directions of the port.
void SerialPurge(TSerialPort* port);
// Writes the first count characters of frame (at most its length); false when the port failed.
bool SerialWrite(TSerialPort* port, const AnsiString& frame, int count);
// Reads up to count characters (at most SerialAnswerBuffer) within the port's read time-out;
// *failed (when given) tells a failing port from a mere time-out.
AnsiString SerialRead(TSerialPort* port, int count, bool* failed = nullptr);
// Clears the port's error state after a transaction.
void SerialClearError(TSerialPort* port);
// Line feeds, form feeds and carriage returns become blanks.
void BlankLineBreaks(AnsiString& text);
// Whether an answer is one to this request: the same command letter, and for "S" the same group
// digit. A late answer to an earlier request is not.
bool AnswerBelongsTo(const AnsiString& request, const AnsiString& answer);
