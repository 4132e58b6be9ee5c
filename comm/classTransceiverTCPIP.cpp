#include "comm/classTransceiverTCPIP.h"

#include "comm/Zsocket.h"
#include "comm/classchannel.h"
#include "comm/classtcpip.h"
#include "platform/system/PacedHandOff.h"

#include <algorithm>

CTransceiverTCPIP::CTransceiverTCPIP(bool CreateSuspended)
    : CTransceiver(CreateSuspended)
{
}

CTransceiverTCPIP::~CTransceiverTCPIP()
{
    EndThread();
}

bool CTransceiverTCPIP::BeginTransaction()
{
    CTCPIP* link = TcpLink;
    TZSocket* socket = link ? link->Socket(Channel) : nullptr;
    Link->NoteRequest(RequestedGroup());
    if (link && link->ConnectionBroken()) {
        // Reset, refused or silent: this pass connects anew (the connection comes about
        // asynchronously), the next one asks again.
        link->Reconnect(Channel);
        Link->CommError = true;
        return false;
    }
    if (link)
        link->DrainInput(socket);
    FWake.ResetEvent();
    FWaitMs = std::max(AnswerWait, 0);
    if (socket)
        socket->SetText(RequestFrame);
    // A failed send has marked the connection broken already.
    return Link && !(link && link->ConnectionBroken());
}

void CTransceiverTCPIP::Exchange()
{
    FWake.WaitFor(static_cast<unsigned>(FWaitMs));
}

void CTransceiverTCPIP::WakeExchange()
{
    FWake.SetEvent();
    CutPause(*this);
}

void CTransceiverTCPIP::FinishTransaction()
{
    if (PassAborted() || !Link)
        return;
    CTCPIP* link = TcpLink;
    AnsiString answer = link ? link->TakeAnswer(Channel) : AnsiString();
    BlankLineBreaks(answer);
    const bool garbled = !answer.IsEmpty() && (answer[1] != '[' || !AnswerBelongsTo(RequestFrame, answer));
    const bool behind = garbled && answer[1] == '[';
    // The device replied, even if with a wrong checksum or with bytes of no answer: it is there,
    // and time-outs around the reply are no loss.
    if (!answer.IsEmpty() && !behind)
        Link->NoteReply();
    if (garbled) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Error in synchronising !"), Channel);
        if (!Link)
            return;
        // A whole answer to another request: the stream runs behind the requests. It counts
        // like a time-out, so that a connection that stays out of step is made anew.
        if (behind) {
            if (Link->NoteFailure(Channel, false) && link)
                link->MarkBroken();
            return;
        }
    }
    if (answer.IsEmpty()) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Timeout !"), Channel);
        if (Link && Link->NoteFailure(Channel, false) && link)
            link->MarkBroken();
        return;
    }
    if (!Link->CommError)
        Link->ParseAnswer(this, answer, Channel);
}
