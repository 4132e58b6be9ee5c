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
    if (socket)
        socket->SetText(RequestFrame);
    Sleep(static_cast<unsigned>(AnswerWait));
    AnsiString answer = socket ? socket->GetText() : AnsiString();
    BlankLineBreaks(answer);
    if (!answer.IsEmpty() && answer[1] != '[') {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Error in synchronising !"), Channel);
        if (!Link)
            return;
    }
    if (answer.IsEmpty()) {
        Link->CommError = true;
        Link->ParseAnswer(this, CChannel::DatedLine(" Timeout !"), Channel);
        return;
    }
    if (!Link->CommError)
        Link->ParseAnswer(this, answer, Channel);
}
