#pragma once

// The polling thread of a TCP/IP link.

#include "comm/classTransceiver.h"

class CTCPIP;

// Polls one device through the channel window's socket component: the request goes out as the
// component's text, and what has arrived, its pieces joined, is the answer once it has come whole
// (up to its carriage return) or its wait is over. What waits before the request goes out is
// thrown away, and an answer to another request is a synchronisation error, so a late answer is
// never taken for the current one. A broken connection is made anew.
//
// The component belongs to the user-interface thread (its notifications arrive there), and its
// sends and receives never block: they are the steps' part. Only the wait for the answer is this
// thread's: the pause after the step that sent the request.
class CTransceiverTCPIP : public CTransceiver {
public:
    explicit CTransceiverTCPIP(bool CreateSuspended);
    ~CTransceiverTCPIP() override;

    // Milliseconds between sending a request and reading its answer.
    int AnswerWait = 0;
    // The link, set with Link when the link installs the thread; used only while Link is set.
    CTCPIP* TcpLink = nullptr;

protected:
    bool BeginTransaction() override;
    void Exchange() override;
    void FinishTransaction() override;
    void WakeExchange() override;
    unsigned ExchangeWaitMs() const override { return static_cast<unsigned>(FWaitMs); }

private:
    // Set to end the wait for an answer early.
    TEvent FWake {true, false};
    // The pass's wait, taken with its request.
    int FWaitMs = 0;
};
