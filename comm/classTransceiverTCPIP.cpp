#include "comm/classTransceiverTCPIP.h"

#include "comm/Zsocket.h"
#include "comm/classchannel.h"
#include "comm/classtcpip.h"

CTransceiverTCPIP::CTransceiverTCPIP(bool CreateSuspended)
    : CTransceiver(CreateSuspended)
{
}

void CTransceiverTCPIP::Transact()
{
    auto* link = dynamic_cast<CTCPIP*>(Link);
    TZSocket* socket = link ? link->Socket(Channel) : nullptr;
    Link->NoteRequest();
    if (link && link->ConnectionBroken()) {
        // Reset, refused or silent: this pass connects anew, the next one asks again.
        link->Reconnect(Channel);
        Link->CommError = true;
        return;
    }
    CTCPIP::DrainInput(socket);
    if (socket)
        socket->SetText(RequestFrame);
    // A failed send has marked the connection broken already.
    if (!Link || (link && link->ConnectionBroken()))
        return;
    Sleep(static_cast<unsigned>(AnswerWait));
    AnsiString answer = socket ? socket->GetText() : AnsiString();
    BlankLineBreaks(answer);
    const bool garbled = !answer.IsEmpty() && (answer[1] != '[' || !AnswerBelongsTo(RequestFrame, answer));
    if (garbled) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Error in synchronising !"), Channel);
        if (!Link)
            return;
        // A whole answer to another request: the stream runs behind the requests. It counts
        // like a time-out, so that a connection that stays out of step is made anew.
        if (answer[1] == '[') {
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
