#pragma once

// The polling thread of an RS485 link: the serial polling thread taking turns on the bus.

#include "comm/classTransceiver.h"

#include <atomic>

class TEvent;

// The turn-taking of the RS485 polling threads on a shared bus: while one of them is inside its pass,
// the "Thread" event is signalled and the busy flag set.
TEvent& RS485BusEvent();
extern std::atomic<bool> RS485BusBusy;
// Takes the turn on the bus for an exchange outside the polling threads' passes (the
// identification's probes); false while a pass or another probe has it. While it is held, the
// polling threads skip their passes as they do for each other. ReleaseRS485BusTurn gives it back.
bool TryTakeRS485BusTurn();
void ReleaseRS485BusTurn();

// Polls one slave on a bus that other RS485 channels may share. A pass runs only when the bus is
// free: while another RS485 thread is inside its pass, the pass is skipped.
class CTransceiverRS485 : public CSerialTransceiver {
public:
    explicit CTransceiverRS485(bool CreateSuspended);

protected:
    void Pass() override;
};
