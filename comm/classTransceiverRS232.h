#pragma once

// The polling thread of an RS232 link.

#include "comm/classTransceiver.h"

// Polls one device over its own serial port. A class of its own, because the link operations
// act only on a polling thread of their own link kind.
class CTransceiverRS232 : public CSerialTransceiver {
public:
    explicit CTransceiverRS232(bool CreateSuspended);
};
