#pragma once

// The polling thread of a TCP/IP link.

#include "comm/classTransceiver.h"

// Polls one device through the channel window's socket component: the request goes out as the
// component's text, and after a fixed wait whatever has arrived is the answer. No purge and no
// drain: characters that arrive late are read with the next answer.
class CTransceiverTCPIP : public CTransceiver {
public:
    explicit CTransceiverTCPIP(bool CreateSuspended);

    void Transact() override;

    // Milliseconds between sending a request and reading its answer.
    int AnswerWait = 0;
};
