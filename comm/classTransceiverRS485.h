#pragma once

// The polling thread of an RS485 link: the serial polling thread taking turns on the bus.

#include "comm/classTransceiver.h"

#include <atomic>

class TEvent;

// Polls one slave on a bus that other RS485 channels may share. A pass runs only when the bus is
// free: while another RS485 thread is inside its pass (the main window's "Thread" event is
// signalled and its BusBusy flag set), the pass is skipped.
class CTransceiverRS485 : public CSerialTransceiver {
public:
    // Takes the main window's bus event and flag (stand-ins of its own without a main window).
    explicit CTransceiverRS485(bool CreateSuspended);

protected:
    void Pass() override;

private:
    TEvent* FBusEvent;
    std::atomic<bool>* FBusBusy;
};
