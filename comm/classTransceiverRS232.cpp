/*
 * Builds the RS232 polling thread, which only passes CreateSuspended on to the serial polling
 * thread it inherits from.
 */
#include "comm/classTransceiverRS232.h"

CTransceiverRS232::CTransceiverRS232(bool CreateSuspended)
    : CSerialTransceiver(CreateSuspended)
{
}
