#include "comm/classTransceiverRS485.h"

#include "comm/classchannel.h"
#include "platform/system/Threads.h"

std::atomic<bool> RS485BusBusy {false};

namespace {

// Held by the RS485 thread inside its pass. The event tells the others the bus is taken, but two
// threads may find it free at the same moment; only one of them gets the turn, so that no two
// exchanges share the line.
std::atomic<bool> BusTurnTaken {false};

} // namespace

TEvent& RS485BusEvent()
{
    static TEvent event(true, false, "Thread");
    return event;
}

bool TryTakeRS485BusTurn()
{
    if (BusTurnTaken.exchange(true))
        return false;
    RS485BusBusy = true;
    RS485BusEvent().SetEvent();
    return true;
}

void ReleaseRS485BusTurn()
{
    RS485BusEvent().ResetEvent();
    BusTurnTaken = false;
}

CTransceiverRS485::CTransceiverRS485(bool CreateSuspended)
    : CSerialTransceiver(CreateSuspended)
{
}

void CTransceiverRS485::Pass()
{
    TEvent& bus = RS485BusEvent();
    const bool signalled = bus.WaitFor(static_cast<unsigned>(LinkTimings.BusWait)) == wrSignaled;
    if ((!signalled || !RS485BusBusy) && !BusTurnTaken.exchange(true)) {
        RS485BusBusy = true;
        bus.SetEvent();
        // The event must fall again even when a step fails, or every other RS485 thread would
        // skip its passes for good.
        struct TRelease {
            TEvent& event;
            ~TRelease()
            {
                event.ResetEvent();
                BusTurnTaken = false;
            }
        } release {bus};
        RunSteps(false);
    }
    // The pause comes after the bus is free again.
    Rest(static_cast<unsigned>(LinkTimings.PassPause));
}
