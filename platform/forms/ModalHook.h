#pragma once

// One door for everything modal: modal forms (ShowModal), message boxes and dialogs (MessageBox,
// MessageDlg; and the message windows that wait for nobody, ShowMessageWindow), the common
// dialogs (Execute) and pop-up menus (Popup). A handler installed here answers them instead of the real
// windows; without a handler the real window runs. Test programs install a handler that answers from a script
// and fails the test on anything unexpected, so a modal window never blocks a test.

#include "platform/rtl/AnsiString.h"

class TComponent;
class TForm;
class TPopupMenu;

enum class TModalKind {
    Form, // ShowModal of any form (message dialogs made by CreateMessageDialog included)
    MessageBox, // Application->MessageBox
    MessageWindow, // ShowMessageWindow: not modal, a notice the handler answers at once
    OpenDialog, // TOpenDialog::Execute
    SaveDialog, // TSaveDialog::Execute
    PrinterSetup, // TPrinterSetupDialog::Execute
    PrintDialog, // TPrintDialog::Execute
    ColorDialog, // TColorDialog::Execute
    FontDialog, // TFontDialog::Execute
    PopupMenu, // TPopupMenu::Popup
};

// What is about to be shown.
struct TModalRequest {
    TModalKind Kind = TModalKind::Form;
    AnsiString ClassName; // class of the form or dialog component, e.g. "TMessageForm", "TOpenDialog"
    AnsiString Caption; // window caption or dialog title
    AnsiString Text; // message text (message boxes and dialogs); empty otherwise
    int Flags = 0; // MessageBox: the MB_* flags
    AnsiString Filter; // file dialogs: the "desc|pattern|..." filter
    AnsiString FileName; // file dialogs: the proposed file name
    TForm* Form = nullptr; // Form: the form itself (a handler may fill in its controls)
    TPopupMenu* Menu = nullptr; // PopupMenu: the menu about to open (Caption holds its Name)
    // The common dialog component itself; a handler may
    // read its settings and fill in what the user chose.
    TComponent* Dialog = nullptr;
};

// The answer: for forms ModalResult (mr*), for MessageBox the ID* value, for the common dialogs
// Accepted and, for the file dialogs, the chosen FileName (and FilterIndex when not 0); for a pop-up
// menu the Name of the item to click in ItemName (empty or not Accepted: the menu closed unused).
struct TModalAnswer {
    int Result = 0;
    bool Accepted = false;
    AnsiString FileName;
    int FilterIndex = 0;
    unsigned Color = 0;
    bool HasColor = false;
    AnsiString ItemName;
};

class TModalHandler {
public:
    virtual ~TModalHandler() = default;
    // Returns the answer for this request.
    virtual TModalAnswer Answer(const TModalRequest& request) = 0;
};

// Installs a handler (nullptr: real windows). Returns the one installed before, so that handlers can
// be stacked and restored.
TModalHandler* SetModalHandler(TModalHandler* handler);
TModalHandler* ModalHandler();

// How many modal windows (forms, message boxes, file dialogs) are open, one inside the other; a
// window opened now would come above a question the user has not answered yet.
int ModalDepth();
// Counts one modal window for as long as it lives.
class TModalScope {
public:
    TModalScope();
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;
};

// Text of the kind, for diagnostics ("Form", "MessageBox", "OpenDialog", ...).
const char* ModalKindName(TModalKind kind);
