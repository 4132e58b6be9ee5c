#include "comm/classTransceiver.h"

#include "comm/classbrenkprotocol.h"
#include "comm/classchannel.h"
#include "platform/forms/Forms.h"
#include "platform/system/PacedHandOff.h"
#include "platform/system/SerialPort.h"

#include <algorithm>
#include <chrono>
#include <utility>

const char* const ThreadFatalText
    = "A fatal error (thread exception) has been detected. Save your data and restart the application.";
const char* const ThreadFatalCaption = "Warning";

namespace {

// The answer length of the C read request, which every cycle end puts back into the C row.
constexpr int CAnswerLength = 28;

// The longest wait between two cycles before the thread looks again whether it is still wanted:
// everything that ends the wait wakes it, so this only bounds a wait nothing ended.
constexpr unsigned IdleWaitLimitMs = 5000;

} // namespace

void ShowThreadFatalError(TThread* thread)
{
    try {
        thread->Synchronize([] {
            if (Application)
                Application->MessageBox(ThreadFatalText, ThreadFatalCaption, MB_OK);
        });
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

// --- Serial transactions --------------------------------------------------------------------------

void SerialPurge(TSerialPort* port)
{
    if (!port)
        return;
    // The output queue, then the input queue, in one call.
    port->Purge(SerialPurgeTxClear | SerialPurgeRxClear);
}

bool SerialWrite(TSerialPort* port, const AnsiString& frame, int count)
{
    count = std::min(count, frame.Length());
    if (port && count > 0)
        return port->Write(frame.c_str(), count) >= 0;
    return true;
}

AnsiString SerialRead(TSerialPort* port, int count, bool* failed)
{
    count = std::min(count, SerialAnswerBuffer);
    if (!port || count <= 0)
        return AnsiString();
    char buffer[SerialAnswerBuffer];
    const int n = port->Read(buffer, count);
    if (failed)
        *failed = n < 0;
    return n > 0 ? AnsiString(buffer, static_cast<std::size_t>(n)) : AnsiString();
}

void SerialClearError(TSerialPort* port)
{
    if (port)
        port->ClearError(nullptr);
}

void BlankLineBreaks(AnsiString& text)
{
    for (int i = 1; i <= text.Length(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\f' || c == '\r')
            text[i] = ' ';
    }
}

bool AnswerBelongsTo(const AnsiString& request, const AnsiString& answer)
{
    // Request "[M01G...", "[M01S081...": the letter is character 5, the group digit character 8;
    // the answer "[S01G...", "[S01S1F1..." carries them at the same places.
    if (request.Length() < 5 || answer.Length() < 5)
        return true;
    if (request[5] != answer[5])
        return false;
    if (request[5] != 'S')
        return true;
    return request.Length() >= 8 && answer.Length() >= 8 && request[8] == answer[8];
}

// --- Polling thread -------------------------------------------------------------------------------

CTransceiver::CTransceiver(bool CreateSuspended)
    : TThread(CreateSuspended)
{
}

CTransceiver::~CTransceiver()
{
    Link = nullptr;
    StopWaiting();
    Terminate();
    WaitFor();
    FreeProtocol();
}

void CTransceiver::CreateProtocol(int channel)
{
    StopWaiting();
    delete FProtocol;
    FProtocol = new CBrenkProtocol(channel);
    FProtocol->FillProbeTable();
}

void CTransceiver::FreeProtocol()
{
    StopWaiting();
    delete FProtocol;
    FProtocol = nullptr;
}

void CTransceiver::AddPollRow(const AnsiString& frame, int answerLength, int /*channel*/)
{
    StopWaiting();
    if (FProtocol)
        FProtocol->AppendPollRow(frame, answerLength);
}

void CTransceiver::LoadRowCount()
{
    RowCount = FProtocol ? FProtocol->GetRowCount() : 0;
}

void CTransceiver::EndCycle()
{
    if (CurrentRow != RowCount || !FProtocol || !Link)
        return;
    Link->PollRequest = false;
    // A command pending or sent takes row 0, G's row, in the cycle that starts now.
    Link->NoteCycleEnd(CommandPending || CommandSent);
    CurrentRow = 0;
    FProtocol->SetPollRow(Row0Frame, 0, Row0FrameLength, Row0AnswerLength);
    if (CRow != -1)
        FProtocol->SetPollRow(CFrame, CRow, CFrameLength, CAnswerLength);
    if (CommandPending) {
        CommandPending = false;
        CommandSent = true;
    } else if (CommandSent) {
        CommandSent = false;
        Row0Frame = FProtocol->ProbeCell(prG, pcFrame);
        Row0FrameLength = FProtocol->ProbeCell(prG, pcFrameLength).ToIntDef(0);
        Row0AnswerLength = FProtocol->ProbeCell(prG, pcAnswerLength).ToIntDef(0);
    }
}

int CTransceiver::RequestedGroup() const
{
    const int group = CChannel::RequestGroup(RequestFrame);
    if (group < 0 || !FProtocol || FProtocol->ProbeCell(group, pcFrame) != RequestFrame)
        return -1;
    return group;
}

void CTransceiver::LoadNextRequest()
{
    if (!FProtocol || CurrentRow < 0 || CurrentRow >= CBrenkProtocol::TableRows)
        return;
    RequestFrame = FProtocol->PollTable[CurrentRow][pcFrame];
    RequestLength = FProtocol->PollTable[CurrentRow][pcFrameLength].ToIntDef(0);
    AnswerLength = FProtocol->PollTable[CurrentRow][pcAnswerLength].ToIntDef(0);
    ++CurrentRow;
}

void CTransceiver::EndThread()
{
    Link = nullptr;
    StopWaiting();
    AbortPass();
    Terminate();
    WaitFor();
}

void CTransceiver::TerminatedSet()
{
    FEnded.SetEvent();
    FIdleWake.SetEvent();
    CutPause(*this);
}

void CTransceiver::Rest(unsigned ms)
{
    if (auto hook = RestHook.load())
        hook(*this);
    FEnded.WaitFor(ms);
}

void CTransceiver::AnswerComplete()
{
    if (FAwaitingAnswer && !FAnswerEarly && HastenRun(*this))
        FAnswerEarly = true;
}

void CTransceiver::AbortPass()
{
    FPassAborted = true;
    WakeExchange();
}

void CTransceiver::NoteWaiting()
{
    // Once a cycle has ended and nothing is asked, the following passes would only find that
    // again: row 0 is next and the tables only grow. The thread watches the request itself until
    // then.
    if (Link && FProtocol && CurrentRow == 0 && RowCount > 0 && !Link->PollRequest)
        FWaitingOn = &Link->PollRequest;
    else
        FWaitingOn = nullptr;
}

namespace {

// Marks the user-interface thread as inside one of the thread's steps while it runs.
struct TStepScope {
    bool& flag;
    explicit TStepScope(bool& f)
        : flag(f)
    {
        flag = true;
    }
    TStepScope(const TStepScope&) = delete;
    TStepScope& operator=(const TStepScope&) = delete;
    ~TStepScope() { flag = false; }
};

} // namespace

bool CTransceiver::BeginSteps()
{
    // A link that is going away, or tables already freed by a close: nothing to poll.
    if (!Link || !FProtocol)
        return false;
    TStepScope step(FInStep);
    FPassAborted = false;
    LoadRowCount();
    EndCycle();
    bool exchange = false;
    if (Link->PollRequest && !Link->CommError) {
        LoadNextRequest();
        exchange = BeginTransaction();
    }
    if (!exchange)
        NoteWaiting();
    return exchange;
}

void CTransceiver::FinishSteps()
{
    TStepScope step(FInStep);
    FinishTransaction();
    NoteWaiting();
}

bool CTransceiver::PassesGoOn() const
{
    if (Terminated() || !Active)
        return false;
    const std::atomic<bool>* request = FWaitingOn.load();
    return !request || request->load();
}

void CTransceiver::RunSteps(bool pauseAfter)
{
    bool exchange = false;
    unsigned waitedInPause = 0;
    // A thread that is told to end goes at once, without its pause.
    const auto pause = [this, pauseAfter]() -> unsigned {
        return pauseAfter && !Terminated() ? static_cast<unsigned>(LinkTimings.PassPause) : 0;
    };
    const TPacedStep begin = [&]() -> unsigned {
        exchange = BeginSteps();
        // Without an exchange the pass is over, and its pause starts now. An exchange that only
        // waits for its answer waits in the pause.
        if (!exchange)
            return pause();
        waitedInPause = pauseAfter ? ExchangeWaitMs() : 0;
        return waitedInPause;
    };
    const TPacedStep finish = [&]() -> unsigned {
        FAwaitingAnswer = false;
        FinishSteps();
        unsigned after = pause();
        // An answer taken early keeps the requests' pace.
        if (std::exchange(FAnswerEarly, false) && after > 0) {
            const auto rest
                = std::chrono::ceil<std::chrono::milliseconds>(FAnswerDue - std::chrono::steady_clock::now());
            after += static_cast<unsigned>(std::max<long long>(rest.count(), 0));
        }
        return after;
    };
    if (!pauseAfter) {
        Synchronize([&] { begin(); });
        if (!exchange)
            return;
        Exchange();
        Synchronize([&] { finish(); });
        return;
    }
    // The passes go on as a run on the user-interface thread for as long as their exchanges only
    // wait for the answer: this thread sleeps meanwhile. An exchange of its own (or a cut) hands the
    // pass under way back here.
    bool finishNext = false;
    SynchronizeRunThenPause(*this, [&]() -> TPacedTurn {
        if (finishNext) {
            finishNext = false;
            return {finish(), PassesGoOn()};
        }
        const unsigned after = begin();
        finishNext = exchange;
        if (exchange && waitedInPause == 0)
            return {0, false};
        if (exchange) {
            FAwaitingAnswer = true;
            FAnswerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitedInPause);
        }
        return {after, exchange || PassesGoOn()};
    });
    if (!finishNext)
        return;
    if (waitedInPause == 0)
        Exchange();
    SynchronizeThenPause(*this, finish);
}

void CTransceiver::Pass()
{
    // Between two cycles the thread sleeps until the window asks for the next one (its last pass
    // has had its pause already), without waking the user-interface thread or itself meanwhile;
    // the link outlives the thread's passes (it waits for the thread).
    if (const std::atomic<bool>* request = FWaitingOn.load(); request && !request->load()) {
        if (auto hook = RestHook.load())
            hook(*this);
        // Told to end since the loop looked: the end's wake-up is kept by the event.
        FIdleWake.WaitFor(IdleWaitLimitMs);
        return;
    }
    RunSteps(true);
}

void CTransceiver::Execute()
{
    FreeOnTerminate = false;
    try {
        while (!Terminated()) {
            if (Active)
                Pass();
            else
                Rest(static_cast<unsigned>(LinkTimings.PassPause));
        }
    } catch (...) {
        // The channel is no longer polled; the window sees no new errors and its values stay.
        ShowThreadFatalError(this);
    }
}

CSerialTransceiver::~CSerialTransceiver()
{
    EndThread();
}

void CSerialTransceiver::Failed(bool portFailed)
{
    Link->CommError = true;
    const bool renew = Link->NoteFailure(Channel, portFailed);
    if (portFailed || (renew && PortOwner && PortOwner->ReopensAfterTimeouts())) {
        if (PortOwner)
            PortOwner->DropFailedPort();
        else if (PortHandle)
            PortHandle->Close();
        PortHandle.reset();
    }
}

bool CSerialTransceiver::BeginTransaction()
{
    Link->NoteRequest(RequestedGroup());
    {
        std::lock_guard lock(FExchangeLock);
        FWakeRequested = false;
    }
    FPass = TPass();
    FPass.Frame = RequestFrame;
    FPass.RequestLength = RequestLength;
    FPass.AnswerLength = AnswerLength;
    if (PortOwner && (PortOwner->PortFailed() || (PortHandle && !PortHandle->IsOpen()))) {
        // The port failed on an earlier pass (here or on another channel of the bus): every pass
        // tries to open it again; the loss is in the event log already.
        FPass.Reopening = true;
        FPass.Reopen = PortOwner->PlanReopen();
    } else {
        FPass.Port = PortHandle;
    }
    return true;
}

void CSerialTransceiver::Exchange()
{
    if (FPass.Reopening) {
        if (FPass.Reopen.Open)
            FPass.Opened = FPass.Reopen.Open();
        FPass.Port = FPass.Opened;
        if (!FPass.Port && FPass.Reopen.Fallback && FPass.Reopen.Fallback->IsOpen())
            FPass.Port = FPass.Reopen.Fallback;
        if (!FPass.Port)
            return;
    }
    // Held for the exchange: a link that lets go of its port meanwhile leaves it open until here.
    const std::shared_ptr<TSerialPort> held = FPass.Port;
    TSerialPort* port = held.get();
    {
        std::lock_guard lock(FExchangeLock);
        if (FWakeRequested)
            return;
        FExchangePort = held;
        // An earlier aborted pass may have left the port's transfers ended.
        if (port)
            port->ResumeTransfers();
    }
    // What is left of an earlier answer must not be read as this one.
    SerialPurge(port);
    bool failed = !SerialWrite(port, FPass.Frame, FPass.RequestLength);
    AnsiString answer = failed ? AnsiString() : SerialRead(port, FPass.AnswerLength, &failed);
    if (!failed) {
        BlankLineBreaks(answer);
        const bool framed = !answer.IsEmpty() && answer[1] == '[';
        FPass.OutOfStep = framed && !AnswerBelongsTo(FPass.Frame, answer);
        FPass.Garbled = (!answer.IsEmpty() && !framed) || FPass.OutOfStep;
        // What came of the garbled answer goes now, and whatever comes later goes before the next
        // request. No read waits for the rest: a second read time-out would make the recording
        // miss its answers.
        if (FPass.Garbled)
            SerialPurge(port);
        SerialClearError(port);
    }
    FPass.Answer = answer;
    FPass.PortFailed = failed;
    std::lock_guard lock(FExchangeLock);
    FExchangePort.reset();
    // An aborted exchange leaves the port as it found it, for the other users of a shared port.
    if (FWakeRequested && port)
        port->ResumeTransfers();
}

void CSerialTransceiver::WakeExchange()
{
    std::lock_guard lock(FExchangeLock);
    FWakeRequested = true;
    if (FExchangePort)
        FExchangePort->AbortTransfers();
}

void CSerialTransceiver::FinishTransaction()
{
    // The pass's ports are let go of here, on the user-interface thread, whatever became of it.
    const TPass pass = std::move(FPass);
    FPass = TPass();
    if (PassAborted() || !Link)
        return;
    if (pass.Reopening) {
        if (PortOwner)
            PortOwner->AdoptReopenedPort(pass.Opened, pass.Port);
        PortHandle = pass.Port;
        if (!PortHandle) {
            Link->CommError = true;
            return;
        }
    }
    if (pass.PortFailed) {
        Failed(true);
        return;
    }
    AnsiString answer = pass.Answer;
    // Whatever the device said to this request, even with a wrong checksum or as bytes of no
    // answer, shows that it is there: time-outs around it are no loss. A whole answer to another
    // request does not (see below).
    if (!answer.IsEmpty() && !pass.OutOfStep)
        Link->NoteReply();
    if (pass.Garbled) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Error in synchronising !"), Channel);
        if (!Link)
            return;
        answer = AnsiString();
    }
    if (answer.IsEmpty()) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Timeout !"), Channel);
        // Bytes that are no answer come from a device that is there: they count towards no loss. A
        // whole answer to another request is the device answering behind the requests, and its
        // request's own answer has not come either: it counts like a time-out, as on a network
        // link, so that a device that stays out of step is lost, and no value it said before
        // counts as measured.
        if (Link && (!pass.Garbled || pass.OutOfStep))
            Failed(false);
        return;
    }
    LastAnswer = answer;
    if (!Link->CommError)
        Link->ParseAnswer(this, LastAnswer, Channel);
}
