#include "comm/classTransceiverRS485.h"

#include "comm/classchannel.h"
#include "platform/system/Threads.h"

std::atomic<bool> RS485BusBusy {false};

TEvent& RS485BusEvent()
{
    static TEvent event(true, false, "Thread");
    return event;
}

CTransceiverRS485::CTransceiverRS485(bool CreateSuspended)
    : CSerialTransceiver(CreateSuspended)
{
}

void CTransceiverRS485::Pass()
{
    TEvent& bus = RS485BusEvent();
    const bool signalled = bus.WaitFor(static_cast<unsigned>(LinkTimings.BusWait)) == wrSignaled;
    if (!signalled || !RS485BusBusy) {
        RS485BusBusy = true;
        bus.SetEvent();
        // The event must fall again even when a step fails, or every other RS485 thread would
        // skip its passes for good.
        struct TRelease {
            TEvent& event;
            ~TRelease() { event.ResetEvent(); }
        } release {bus};
        RunSteps(false);
    }
    // The pause comes after the bus is free again.
    Sleep(static_cast<unsigned>(LinkTimings.PassPause));
}
