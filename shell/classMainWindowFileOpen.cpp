// File > Open and File > New > View: a view window takes a data file chosen in the open dialog.

#include "shell/classMainWindow.h"

#include "channel/classSubWindow.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Menus.h"
#include "shell/classDataFileReader.h"

namespace {

// The open and save commands as they were before a load, given back however the load ends.
class TFileCommandsHeld {
public:
    explicit TFileCommandsHeld(TfrmMainWindow* main)
        : main_(main)
        , open_(main->btnFileOpen->Enabled())
        , save_(main->btnFileSave->Enabled())
    {
        for (TControl* button :
            {static_cast<TControl*>(main->btnFileOpen), static_cast<TControl*>(main->btnFileSave)})
            button->SetEnabled(false);
        main->mnuFileSaveItem->SetEnabled(false);
        main->mnuOpenFile->SetEnabled(false);
    }
    ~TFileCommandsHeld()
    {
        main_->btnFileOpen->SetEnabled(open_);
        main_->mnuOpenFile->SetEnabled(open_);
        main_->btnFileSave->SetEnabled(save_);
        main_->mnuFileSaveItem->SetEnabled(save_);
    }
    TFileCommandsHeld(const TFileCommandsHeld&) = delete;
    TFileCommandsHeld& operator=(const TFileCommandsHeld&) = delete;

private:
    TfrmMainWindow* main_;
    bool open_;
    bool save_;
};

} // namespace

void TfrmMainWindow::mnuOpenFileClick(TObject*)
{
    actFileOpen->Execute();
}

void TfrmMainWindow::actFileOpenExecute(TObject* Sender)
{
    Application->ProcessMessages();
    EndOfData = false;
    // File > New > View makes a view window even with one open: that shows the one-channel message,
    // and the file then goes to the active window when it is a view window.
    const int windowsBefore = MDIChildCount();
    if (MDIChildCount() == 0 || dynamic_cast<TMenuItem*>(Sender))
        mnuVisualisierungClick(Sender);

    TmdiSubWindow* made = nullptr;
    {
        const TFileCommandsHeld held(this);
        TmdiSubWindow* window = MDIChildCount() > 0 ? ChannelWindow(ActiveChannel()) : nullptr;
        if (MDIChildCount() > windowsBefore)
            made = window;
        // A recording window never takes a file.
        if (window && !window->tabDataConnection->TabVisible()) {
            if (dlgOpenDialog->Execute()) {
                // The name goes to the reader as chosen: file names are case sensitive here.
                LoadDataFile(window, dlgOpenDialog->FileName);
                made = nullptr;
            }
        } else {
            made = nullptr;
        }
    }
    // Cancelled: the view window made for the file goes again, rather than stay empty ("hide" has
    // the window close without its question, as at the program's end).
    if (made) {
        TCloseAction action = caHide;
        made->OnClose(this, action);
        if (action == caFree)
            made->Release();
    }
    pnlBigPanel->Hide();
}
