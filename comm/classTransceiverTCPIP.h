#pragma once

// The polling thread of a TCP/IP link.

#include "comm/classTransceiver.h"

// Polls one device through the channel window's socket component: the request goes out as the
// component's text, and after a fixed wait whatever has arrived is the answer. What waits before
// the request goes out is thrown away, and an answer to another request is a synchronisation
// error, so a late answer is never taken for the current one. A broken connection is made anew.
class CTransceiverTCPIP : public CTransceiver {
public:
    explicit CTransceiverTCPIP(bool CreateSuspended);

    void Transact() override;

    // Milliseconds between sending a request and reading its answer.
    int AnswerWait = 0;
};
