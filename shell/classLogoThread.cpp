#include "shell/classLogoThread.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "shell/classMainWindow.h"

std::atomic<bool> TitleShown {false};

namespace {

const char* const ThreadFailureText
    = "A fatal error (thread exception) has been detected. Save your data and restart the application.";
const char* const ThreadFailureCaption = "Warning";

} // namespace

CLogoThread::CLogoThread(bool CreateSuspended)
    : TThread(CreateSuspended)
{
}

CLogoThread::~CLogoThread()
{
    // Execute reads our members; stop it before they go.
    Terminate();
    WaitFor();
}

void CLogoThread::Execute()
{
    try {
        while (!Terminated()) {
            if (ShowRequest && !TitleShown) {
                Synchronize([this] { ShowTitle(); });
                TitleShown = true;
            } else if (!ShowRequest) {
                Synchronize([this] { HideTitle(); });
                TitleShown = false;
                Terminate();
            }
            // A short pause keeps the poll from eating a whole processor for three seconds.
            if (!Terminated())
                Sleep(PollInterval);
        }
        // Ended from outside while the title was up (the program is closing): the next display
        // must not believe the title is still shown.
        TitleShown = false;
    } catch (...) {
        // Message boxes belong to the user-interface thread; the worker only hands the box over.
        TThread::Queue(
            [] { Application->MessageBox(ThreadFailureText, ThreadFailureCaption, MB_OK | MB_ICONWARNING); });
    }
}

void CLogoThread::ShowTitle()
{
    TfrmMainWindow* main = frmMainWindow;
    if (!main)
        return;
    main->ShowTitleForm();
    // From the first display on, the frame keeps at least its designed size (not the maximised
    // size it has now, which would leave it no room to be restored or moved).
    const int width = main->Width();
    const int height = main->Height();
    main->Constraints()->SetMinWidth(main->MinimumFrameWidth());
    main->Constraints()->SetMinHeight(main->MinimumFrameHeight());
    if (main->pctBigBackGroundPicture) {
        main->pctBigBackGroundPicture->SetWidth(width);
        main->pctBigBackGroundPicture->SetHeight(height);
    }
    Application->ProcessMessages();
    main->AllowResize = false;
}

void CLogoThread::HideTitle()
{
    TfrmMainWindow* main = frmMainWindow;
    if (!main)
        return;
    main->CloseTitleForm();
    main->InfoShown = false;
    // Help > Information is refused until the start-up display has ended.
    if (main->tmrPopUp)
        main->tmrPopUp->SetTag(0);
}
