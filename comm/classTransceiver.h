#pragma once

// What the polling threads of the three link kinds share: the pacing loop, the request tables and
// the cycle over their rows, and the serial transaction of the two serial kinds.

#include "platform/rtl/AnsiString.h"
#include "platform/system/Threads.h"

#include <atomic>
#include <memory>

class CBrenkProtocol;
class CChannel;
class TSerialPort;

// A polling thread. The thread itself only paces: every pass hands its steps to the
// user-interface thread, where the port, the tables, the link and the window are touched, so
// that they need no lock. A pass sends at most one request.
class CTransceiver : public TThread {
public:
    explicit CTransceiver(bool CreateSuspended);
    // Ends the thread before the fields its steps use go away; frees the tables left over.
    ~CTransceiver() override;

    // The request tables of the channel, with the nine read requests filled in.
    void CreateProtocol(int channel);
    void FreeProtocol();
    CBrenkProtocol* Protocol() const { return FProtocol; }
    void AddPollRow(const AnsiString& frame, int answerLength, int channel);
    void SetCRow(signed char row) { CRow = row; }

    // --- Steps, run on the user-interface thread ---
    void LoadRowCount();
    // At the end of a cycle over all used rows: waits for the next poll request and puts the G
    // (or command) row and the C row back; a pending command stays row 0 for two cycles.
    void EndCycle();
    void LoadNextRequest();
    // One request and its answer; errors go to the event log through the link's ParseAnswer.
    virtual void Transact() = 0;

    // True while a step of this thread runs on the user-interface thread: waiting for the thread
    // then would never end, because the thread waits for that very step.
    bool InStep() const { return FInStep; }
    // Between two cycles the passes wait for the window's next request without handing steps over;
    // a change of the link or of the tables ends that waiting, so the next pass runs its steps
    // (making or freeing the tables and adding a row end it themselves).
    void StopWaiting() { FWaitingOn = nullptr; }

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
    // One active pass and the pause after it; the RS485 thread wraps the steps in the bus
    // turn-taking and pauses once it has handed the bus on.
    virtual void Pass();
    // The pass's steps, handed to the user-interface thread in one go; with pauseAfter the pause
    // follows at once, counted from the steps' end, and the thread wakes only when it is over.
    void RunSteps(bool pauseAfter);

private:
    CBrenkProtocol* FProtocol = nullptr;
    bool FInStep = false;
    // After the step that ended a cycle: the poll request flag of the link, which the thread reads
    // itself until the window sets it again. Null while the steps have something to do.
    std::atomic<const std::atomic<bool>*> FWaitingOn {nullptr};
};

// The polling thread of the serial links: the transaction over a serial port.
class CSerialTransceiver : public CTransceiver {
public:
    using CTransceiver::CTransceiver;

    // Purge, write, read the answer; a garbled start, or an answer to another request, purges and
    // drains the line. A port that fails is closed, and the following passes open it again.
    void Transact() override;

    // The port the thread works with; shared with the link (and, for RS485, with the other
    // channels on the same bus). The port closes when its last user lets go of it.
    std::shared_ptr<TSerialPort> PortHandle;

private:
    // Counts a time-out or a failure of the port; the port goes when the link is lost.
    void Failed(bool portFailed);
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
