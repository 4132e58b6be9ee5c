#include "comm/classdevicelink.h"

#include "comm/classIdentification.h"
#include "comm/classIdentificationWindow.h"
#include "comm/classTransceiver.h"
#include "comm/classbrenkprotocol.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Forms.h"

#include <algorithm>

namespace {

constexpr int TextPortNotAccessible = 175;
constexpr int TextError = 125;

bool ValidChannel(int channel)
{
    return channel >= 1 && channel < ChannelSlots;
}

} // namespace

CDeviceLink::CDeviceLink() = default;

CDeviceLink::~CDeviceLink()
{
    StopIdentification();
    EndTransceiver();
}

void CDeviceLink::WakePolling()
{
    if (Transceiver)
        Transceiver->WakeFromIdle();
}

void CDeviceLink::EndTransceiver()
{
    CTransceiver* t = Transceiver;
    if (!t)
        return;
    Transceiver = nullptr;
    if (ValidChannel(OpenChannel) && ChannelTransceivers[OpenChannel] == t)
        ChannelTransceivers[OpenChannel] = nullptr;
    // Its steps stop touching this link at once; a thread never resumed just goes.
    t->Link = nullptr;
    t->StopWaiting();
    t->Active = false;
    // A pass waiting for the device ends now, not at its time-out.
    t->AbortPass();
    t->Terminate();
    t->WakeFromIdle();
    if (t->InStep()) {
        // Destroyed from inside one of the thread's own steps: the thread cannot end before the
        // step returns, so it frees itself when it ends.
        t->FreeOnTerminate = true;
        return;
    }
    t->WaitFor();
    delete t;
}

int CDeviceLink::StaleAfterMs() const
{
    // A value is a measurement of the moment its request went out (CChannel::NoteAnswer). While
    // the device answers, a group is asked again one cycle after its last request: one pass per row
    // of the table, each its request, the answer and the pass pause. A cycle that outlasts the
    // update interval finds the next tick's poll request set and follows at once; a shorter one
    // waits for the tick, up to one interval (the values of the cycle completed last stand
    // meanwhile anyway). The answer to the renewed request comes one request later. So while every
    // request is answered, no value is older than that cycle, one request more and one interval,
    // and the interval is also the room left for the device's turnaround and a busy user-interface
    // thread. The answer time-outs play no part: they bound a cycle whose requests fail, and a group
    // that stops answering must stop counting as measured once a healthy cycle would have renewed it.
    // A device that takes its time to answer, or a busy machine, makes the cycles longer than this:
    // such values are judged by the cycle as it runs (CChannel::GroupCurrent).
    const int pause = std::max(LinkTimings.PassPause, 0);
    int cycle = 0;
    int longest = 0;
    const std::vector<std::pair<int, int>> rows = PollRowLengths();
    if (rows.empty())
        return 0;
    for (const auto& [frameLength, answerLength] : rows) {
        const int request = std::max(HealthyRequestMs(frameLength, answerLength), 0);
        cycle += pause + request;
        longest = std::max(longest, request);
    }
    return cycle + longest + TickIntervalMs();
}

int CDeviceLink::StallAfterMs() const
{
    // Between two steps of a cycle that runs lies at most one request, answered within the link's
    // wait or ended by it, and the pass pause after it; half an update interval more is the room for
    // a busy machine, which may be slow to hand an answer over.
    int longest = 0;
    for (const auto& [frameLength, answerLength] : PollRowLengths())
        longest = std::max(longest, AnsweredWithinWaitMs(frameLength, answerLength));
    return longest > 0 ? longest + std::max(LinkTimings.PassPause, 0) + TickIntervalMs() / 2 : 0;
}

std::vector<std::pair<int, int>> CDeviceLink::PollRowLengths() const
{
    std::vector<std::pair<int, int>> lengths;
    if (!Transceiver)
        return lengths;
    const CBrenkProtocol* table = Transceiver->Protocol();
    const int rows = table ? table->GetRowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        int frameLength = table->PollTable[row][pcFrameLength].ToIntDef(0);
        int answerLength = table->PollTable[row][pcAnswerLength].ToIntDef(0);
        if (row == 0) {
            // A command takes G's row for two cycles, and its answer may be the longer one.
            frameLength = std::max(frameLength, Transceiver->Row0FrameLength);
            answerLength = std::max(answerLength, Transceiver->Row0AnswerLength);
        }
        lengths.emplace_back(frameLength, answerLength);
    }
    return lengths;
}

CTransceiver* CDeviceLink::OwnTransceiver(int channel) const
{
    if (!ValidChannel(channel) || !IsOwnKind(ChannelTransceivers[channel]))
        return nullptr;
    auto* t = static_cast<CTransceiver*>(ChannelTransceivers[channel]);
    return t == Transceiver ? t : nullptr;
}

void CDeviceLink::InstallTransceiver(CTransceiver* thread, int channel)
{
    EndTransceiver();
    Transceiver = thread;
    OpenChannel = channel;
    if (ValidChannel(channel))
        ChannelTransceivers[channel] = thread;
    thread->Link = this;
    thread->Channel = channel;
    thread->CreateProtocol(channel);
    thread->Active = false;
    thread->RequestFrame = AnsiString();
    thread->Row0Frame = AnsiString();
    thread->LastAnswer = AnsiString();
    thread->RequestLength = 0;
    thread->Row0FrameLength = 0;
    thread->AnswerLength = 0;
    thread->CurrentRow = 0;
    thread->CRow = -1;
    thread->CommandPending = false;
    thread->CommandSent = false;
    thread->Priority = tpHighest;
}

void CDeviceLink::CreateIdentification(int channel, TThreadPriority priority)
{
    StopIdentification();
    Identification = new CIdentification(true, this);
    Identification->CreateProtocol(channel);
    Identification->StartRequested = true;
    Identification->Failed = false;
    Identification->Succeeded = false;
    Identification->OkPressed = false;
    Identification->Channel = channel;
    Identification->ProbeFrame = AnsiString();
    Identification->Answer = AnsiString();
    Identification->ProbeFrameLength = 0;
    Identification->ProbeAnswerLength = 0;
    Identification->Priority = priority;
}

std::shared_ptr<CProbeExchange> CDeviceLink::BeginProbe(int, const char*, int, int)
{
    PendingProbe.reset();
    return nullptr;
}

void CDeviceLink::ShowPortError()
{
    Application->MessageBox(LanguageText(TextPortNotAccessible), LanguageText(TextError), MB_OK);
}

void CDeviceLink::StepProgress(TfrmIdentification* dialog)
{
    if (dialog && dialog->proIdentification)
        dialog->proIdentification->StepIt();
}

void CDeviceLink::Close(int mode, int channel)
{
    CTransceiver* t = OwnTransceiver(channel);
    if (!t)
        return;
    switch (mode) {
    case 1:
        // The thread never polled and only sleeps until a later close ends it.
        t->Resume();
        ClosePort(channel);
        break;
    case 2:
        StopIdentification();
        t->AbortPass();
        t->Terminate();
        t->FreeProtocol();
        break;
    case 3:
        StopIdentification();
        // A pass waiting for the device ends now, so that the wait for the thread is short.
        t->AbortPass();
        t->Terminate();
        if (!t->InStep())
            t->WaitFor();
        t->FreeProtocol();
        ClosePort(channel);
        break;
    case 4:
        // The pass under way is dropped: its answer would come from a port the link let go of.
        t->AbortPass();
        ClosePort(channel);
        break;
    default: break;
    }
}

void CDeviceLink::StartIdentification(int /*channel*/)
{
    if (Identification)
        Identification->Resume();
}

void CDeviceLink::StopIdentification()
{
    CIdentification* id = Identification;
    if (!id)
        return;
    Identification = nullptr;
    id->Stop();
    id->Detach();
    DropProbe();
    if (id->InStep()) {
        // Asked from inside one of its own steps (the connection result's handler): the thread
        // ends when the step returns and frees itself then.
        id->FreeOnTerminate = true;
        return;
    }
    id->WaitFor();
    delete id;
}

void CDeviceLink::StartPolling(int channel)
{
    if (Identification)
        Identification->Terminate();
    if (CTransceiver* t = OwnTransceiver(channel)) {
        t->Active = true;
        t->Resume();
    }
}

double CDeviceLink::GetUpperLimit(int channel)
{
    return WindowUpperLimit(channel);
}

double CDeviceLink::GetLowerLimit(int channel)
{
    return WindowLowerLimit(channel);
}

void CDeviceLink::AddPollRequest(char letter, const AnsiString& frame, int answerLength, int channel)
{
    CTransceiver* t = OwnTransceiver(channel);
    if (!t)
        return;
    t->AddPollRow(frame, answerLength, channel);
    // The cycle end puts the C read request back into row 4, whatever row it was appended as.
    if (letter == 'C')
        t->SetCRow(4);
}

void CDeviceLink::ShowValueGroup(char group, int channel, int plotted, bool inLegend)
{
    ApplyValueGroup(group, channel, plotted, inLegend);
}

AnsiString CDeviceLink::GetDeviceName()
{
    return DeviceName;
}

AnsiString CDeviceLink::GetSerialNumber()
{
    return SerialText;
}

void CDeviceLink::ConnectionResult(int channel, bool success)
{
    WindowConnectionResult(channel, success);
}

void CDeviceLink::MarkCommandPending(int channel)
{
    CTransceiver* t = OwnTransceiver(channel);
    if (t && !t->CommandPending)
        t->CommandPending = true;
}

bool CDeviceLink::SetCommandFrames(const AnsiString& frameG, int lengthG, const AnsiString& frameC,
    int lengthC, int channel, int answerLengthG)
{
    CTransceiver* t = OwnTransceiver(channel);
    // A command that has not gone out yet keeps row 0 until it has.
    if (!t || t->CommandPending)
        return false;
    t->Row0Frame = frameG;
    t->Row0FrameLength = lengthG;
    t->Row0AnswerLength = answerLengthG;
    t->CFrame = frameC;
    t->CFrameLength = lengthC;
    return true;
}
