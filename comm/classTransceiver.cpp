#include "comm/classTransceiver.h"

#include "comm/classbrenkprotocol.h"
#include "comm/classchannel.h"
#include "platform/forms/Forms.h"
#include "platform/system/SerialPort.h"

#include <algorithm>

const char* const ThreadFatalText
    = "A fatal error (thread exception) has been detected. Save your data and restart the application.";
const char* const ThreadFatalCaption = "Warning";

namespace {

// The answer length of the C read request, which every cycle end puts back into the C row.
constexpr int CAnswerLength = 28;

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
    port->Purge(SerialPurgeTxClear);
    port->Purge(SerialPurgeRxClear);
}

void SerialWrite(TSerialPort* port, const AnsiString& frame, int count)
{
    count = std::min(count, frame.Length());
    if (port && count > 0)
        port->Write(frame.c_str(), count);
}

AnsiString SerialRead(TSerialPort* port, int count)
{
    count = std::min(count, SerialAnswerBuffer);
    if (!port || count <= 0)
        return AnsiString();
    char buffer[SerialAnswerBuffer];
    const int n = port->Read(buffer, count);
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

// --- Polling thread -------------------------------------------------------------------------------

CTransceiver::CTransceiver(bool CreateSuspended)
    : TThread(CreateSuspended)
{
}

CTransceiver::~CTransceiver()
{
    Link = nullptr;
    Terminate();
    WaitFor();
    FreeProtocol();
}

void CTransceiver::CreateProtocol(int channel)
{
    delete FProtocol;
    FProtocol = new CBrenkProtocol(channel);
    FProtocol->FillProbeTable();
}

void CTransceiver::FreeProtocol()
{
    delete FProtocol;
    FProtocol = nullptr;
}

void CTransceiver::AddPollRow(const AnsiString& frame, int answerLength, int /*channel*/)
{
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

void CTransceiver::LoadNextRequest()
{
    if (!FProtocol || CurrentRow < 0 || CurrentRow >= CBrenkProtocol::TableRows)
        return;
    RequestFrame = FProtocol->PollTable[CurrentRow][pcFrame];
    RequestLength = FProtocol->PollTable[CurrentRow][pcFrameLength].ToIntDef(0);
    AnswerLength = FProtocol->PollTable[CurrentRow][pcAnswerLength].ToIntDef(0);
    ++CurrentRow;
}

void CTransceiver::RunSteps()
{
    Synchronize([this] {
        // A link that is going away, or tables already freed by a close: nothing to poll.
        if (!Link || !FProtocol)
            return;
        FInStep = true;
        struct TStepEnd {
            bool& flag;
            ~TStepEnd() { flag = false; }
        } stepEnd {FInStep};
        LoadRowCount();
        EndCycle();
        if (Link->PollRequest && !Link->CommError) {
            LoadNextRequest();
            Transact();
        }
    });
}

void CTransceiver::Pass()
{
    RunSteps();
}

void CTransceiver::Execute()
{
    FreeOnTerminate = false;
    try {
        while (!Terminated()) {
            if (Active)
                Pass();
            Sleep(static_cast<unsigned>(LinkTimings.PassPause));
        }
    } catch (...) {
        // The channel is no longer polled; the window sees no new errors and its values stay.
        ShowThreadFatalError(this);
    }
}

void CSerialTransceiver::Transact()
{
    TSerialPort* port = PortHandle.get();
    SerialPurge(port);
    SerialWrite(port, RequestFrame, RequestLength);
    AnsiString answer = SerialRead(port, AnswerLength);
    BlankLineBreaks(answer);
    if (!answer.IsEmpty() && answer[1] != '[') {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Error in synchronising !"), Channel);
        if (!Link)
            return;
        // Whatever still arrives of the garbled answer must not start the next one.
        SerialPurge(port);
        answer = SerialRead(port, SerialAnswerBuffer);
    }
    SerialClearError(port);
    if (answer.IsEmpty()) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Timeout !"), Channel);
        return;
    }
    LastAnswer = answer;
    if (!Link->CommError)
        Link->ParseAnswer(this, LastAnswer, Channel);
}
