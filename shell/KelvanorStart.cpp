#include "shell/KelvanorStart.h"

#include "channel/classPanelLight.h"
#include "channel/classSerialNumberWindow.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "services/classWaitWindow.h"
#include "services/classlanguage.h"
#include "shell/UnitTable.h"
#include "shell/classFileReader.h"
#include "shell/classMainWindow.h"
#include "shell/classTitleLight.h"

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

int RunKelvanor()
{
    StartProgramUnits();
    int exitCode = 0;
    try {
        CreateProgramWindows();
        Application->Run();
    } catch (const Exception& e) {
        Application->ShowException(e);
        exitCode = 1;
    }
    DestroyProgramWindows();
    EndProgramUnits();
    return exitCode;
}
