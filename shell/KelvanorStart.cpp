#include "shell/KelvanorStart.h"

#include "channel/classPanelLight.h"
#include "channel/classSerialNumberWindow.h"
#include "channel/classSubWindow.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/EndSignals.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/UnitTable.h"
#include "shell/classFileReader.h"
#include "shell/classMainWindow.h"
#include "shell/classTitleLight.h"

#include <cstdlib>

void StartProgramUnits()
{
    InitializeUnits(ProgramUnits, ProgramUnitCount);
}

void EndProgramUnits()
{
    FinalizeUnits(ProgramUnits, ProgramUnitCount);
}

void CreateProgramWindows()
{
    Application->Initialize();
    Application->SetTitle("Kelvanor");
    // The main window comes first: it becomes the application's main window, and the control
    // panel and the title form register themselves with it from their constructors.
    Application->CreateForm(frmMainWindow);
    Application->CreateForm(frmFileReader);
    Application->CreateForm(frmPanelLight);
    Application->CreateForm(frmTitleLight);
    Application->CreateForm(frmWait);
    Application->CreateForm(frmSerialNumber);
    // The formats fixed by the main window stay, whatever the user does to the system settings.
    Application->SetUpdateFormatSettings(false);
    UpdateFormatSettings = false;
    // The title is to appear 100 ms after the main window does. The pop-up timer started with the
    // main window's form, and building the other five windows takes longer than that: left
    // running, it would fire before the main window is even on screen and freeze its layout at a
    // size it has not yet settled on. The delay therefore counts from here, just before the
    // message loop shows the main window.
    frmMainWindow->tmrPopUp->SetEnabled(false);
    frmMainWindow->tmrPopUp->SetEnabled(true);
}

namespace {

template <class T> void DestroyWindow(T*& window)
{
    T* doomed = window;
    window = nullptr;
    delete doomed;
}

} // namespace

void DestroyProgramWindows()
{
    DestroyWindow(frmSerialNumber);
    DestroyWindow(frmWait);
    RegisteredTitleForm = nullptr;
    DestroyWindow(frmTitleLight);
    RegisteredPanelForm = nullptr;
    DestroyWindow(frmPanelLight);
    DestroyWindow(frmFileReader);
    // The main window's destructor first ends a running title thread.
    DestroyWindow(frmMainWindow);
    CLanguage::FreeInstance();
    Language = nullptr;
}

namespace {

bool gEndRequested = false;
// The message loop runs: the program has not come to its own end yet.
bool gRunning = false;

// The toolkit ends the process itself when its display goes away (the desktop session ends, the X
// server stops): what the recordings have is saved on the way out, as the message loop will not
// return.
void SaveBeforeUnexpectedExit()
{
    if (!gRunning)
        return;
    gRunning = false;
    // Only the saves: closing a window would ask the display, which is no more.
    for (TmdiSubWindow* window : mdiSubWindow)
        if (window)
            window->SaveAtUnaskedEnd();
    // Nothing of the program may run after this: its threads still work on windows that the
    // process's own shutdown would destroy under them.
    std::_Exit(1);
}

} // namespace

void WatchProgramEndSignals()
{
    gEndRequested = false;
    WatchEndSignals([](int) {
        gEndRequested = true;
        Application->Terminate();
    });
}

bool ProgramEndRequested()
{
    return gEndRequested;
}

bool EndRecordingsLeftOpen()
{
    if (!frmMainWindow)
        return true;
    const bool closed = frmMainWindow->CloseChannelWindows(false);
    // The closed windows go now, while the main window still stands: released, they would wait
    // for a message loop that has ended, and go down with the main window's frame around them.
    Application->ProcessMessages();
    return closed;
}

int RunKelvanor()
{
    StartProgramUnits();
    int exitCode = 0;
    try {
        CreateProgramWindows();
        WatchProgramEndSignals();
        std::atexit(SaveBeforeUnexpectedExit);
        gRunning = true;
        Application->Run();
        gRunning = false;
        EndRecordingsLeftOpen();
    } catch (const Exception& e) {
        gRunning = false;
        Application->ShowException(e);
        exitCode = 1;
    }
    DestroyProgramWindows();
    StopWatchingEndSignals();
    EndProgramUnits();
    return exitCode;
}
