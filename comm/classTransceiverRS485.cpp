#include "comm/classTransceiverRS485.h"

#include "comm/classchannel.h"
#include "shell/classMainWindow.h"

namespace {

// The bus state when no main window exists (the links used on their own).
TEvent& StandaloneBusEvent()
{
    static TEvent event(true, false, "Thread");
    return event;
}

std::atomic<bool> StandaloneBusBusy {false};

} // namespace

CTransceiverRS485::CTransceiverRS485(bool CreateSuspended)
    : CSerialTransceiver(CreateSuspended)
    , FBusEvent(
          frmMainWindow && frmMainWindow->ThreadEvent ? frmMainWindow->ThreadEvent : &StandaloneBusEvent())
    , FBusBusy(frmMainWindow ? &frmMainWindow->BusBusy : &StandaloneBusBusy)
{
}

void CTransceiverRS485::Pass()
{
    const bool signalled = FBusEvent->WaitFor(static_cast<unsigned>(LinkTimings.BusWait)) == wrSignaled;
    if (signalled && *FBusBusy)
        return;
    *FBusBusy = true;
    FBusEvent->SetEvent();
    // The event must fall again even when a step fails, or every other RS485 thread would skip
    // its passes for good.
    struct TRelease {
        TEvent* event;
        ~TRelease() { event->ResetEvent(); }
    } release {FBusEvent};
    RunSteps();
}
