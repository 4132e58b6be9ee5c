#pragma once

// Message dialogs and the common dialogs (open, save, printer, print, colour, font). Every one of
// them goes through the modal hook (ModalHook.h).

#include "platform/forms/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message dialog: TMsgDlgButtons{mbYes, mbNo}.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
constexpr TMsgDlgButtons mbYesNoCancel {mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbOKCancel {mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore {mbAbort, mbRetry, mbIgnore};

// A message dialog as a form: an icon, the text in a label named "Message", and one TButton per
// button named "Yes", "No", "OK", "Cancel", "Abort", "Retry", "Ignore", "All", "NoToAll",
// "YesToAll", "Help" with captions "&Yes", "&No", "OK", "Cancel", ... and the matching ModalResult.
// The caption is "Warning", "Error", "Information", "Confirm" or, for mtCustom, the application
// title. The caller owns the form (delete it after ShowModal).
TForm* CreateMessageDialog(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons);
// Shows such a dialog modally and returns its result (mrYes, mrNo, mrOk, mrCancel, ...).
int MessageDlg(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
// The same placed with its top left corner at the screen point (X, Y); a negative coordinate keeps
// the dialog's own place on that axis.
int MessageDlgPos(const AnsiString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int X, int Y);
// A message with an OK button that waits for nobody: it is shown and the caller goes on at once (a
// message box shown modally inside a timer's handler would hold that timer until it is answered).
// OK or closing the window frees it. The same text under the same caption already open is brought
// to the front instead of being shown twice. Goes through the modal hook as TModalKind::MessageWindow,
// a notice that the handler answers at once; then no window is made. User-interface thread only.
void ShowMessageWindow(const AnsiString& msg, const AnsiString& caption);
// Message windows open now (none while a modal handler answers them).
int OpenMessageWindows();

class TCommonDialog : public TComponent {
    KELVANOR_CLASS(TCommonDialog, TComponent)
public:
    explicit TCommonDialog(TComponent* AOwner);
    ~TCommonDialog() override;
    // Shows the dialog modally; true when the user accepted it.
    virtual bool Execute() = 0;
    int HelpContext = 0;
};

enum TOpenOption {
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
};
using TOpenOptions = TSet<TOpenOption>;

class TOpenDialog : public TCommonDialog {
    KELVANOR_CLASS(TOpenDialog, TCommonDialog)
public:
    explicit TOpenDialog(TComponent* AOwner);
    bool Execute() override;

    AnsiString Title;
    // Pairs of description and pattern(s), all separated by "|": "Data (*.csv)|*.csv|All|*.*".
    AnsiString Filter;
    int FilterIndex = 1; // 1-based
    AnsiString FileName;
    AnsiString DefaultExt; // without the dot
    AnsiString InitialDir;
    TOpenOptions Options {ofHideReadOnly, ofEnableSizing};

protected:
    virtual bool IsSave() const { return false; }
};

class TSaveDialog : public TOpenDialog {
    KELVANOR_CLASS(TSaveDialog, TOpenDialog)
public:
    explicit TSaveDialog(TComponent* AOwner);

protected:
    bool IsSave() const override { return true; }
};

// The message a file dialog shows, followed by the name, when the chosen name cannot reach the file
// system as it stands (a "\" in it, which the program takes for a folder delimiter, or bytes that
// are no UTF-8); the dialog then opens again, so that nothing is ever written or read under another
// name. The program sets the text in the language of its windows; the default is English.
void SetUnusableFileNameText(const AnsiString& text);
AnsiString UnusableFileNameText();
// The name a save dialog gives back for a typed one: without an extension it takes the one of the
// filter chosen (1-based index; "*.gif" gives ".gif"), or DefaultExt where that filter names none
// ("*.*"); a typed extension stays. Without a DefaultExt no extension is added.
AnsiString SaveDialogFileName(
    const AnsiString& typed, const AnsiString& filter, int filterIndex, const AnsiString& defaultExt);

// Printer choice and page set-up for the global Printer().
class TPrinterSetupDialog : public TCommonDialog {
    KELVANOR_CLASS(TPrinterSetupDialog, TCommonDialog)
public:
    explicit TPrinterSetupDialog(TComponent* AOwner);
    bool Execute() override;
};

// --- print dialog page range
enum TPrintRange { prAllPages, prSelection, prPageNums };
enum TPrintDialogOption { poPrintToFile, poPageNums, poSelection, poWarning, poHelp, poDisablePrintToFile };
using TPrintDialogOptions = TSet<TPrintDialogOption>;

class TPrintDialog : public TCommonDialog {
    KELVANOR_CLASS(TPrintDialog, TCommonDialog)
public:
    explicit TPrintDialog(TComponent* AOwner);
    bool Execute() override;
    int Copies = 1;
    // With poPageNums the user may choose pages FromPage..ToPage within MinPage..MaxPage; PrintRange
    // says what was chosen. Accepting keeps FromPage <= ToPage within the limits.
    TPrintDialogOptions Options;
    TPrintRange PrintRange = prAllPages;
    int FromPage = 0;
    int ToPage = 0;
    int MinPage = 0;
    int MaxPage = 0;
};

class TColorDialog : public TCommonDialog {
    KELVANOR_CLASS(TColorDialog, TCommonDialog)
public:
    explicit TColorDialog(TComponent* AOwner);
    ~TColorDialog() override;
    bool Execute() override;
    TColor Color;
    // The sixteen custom colours as "ColorA=RRGGBB" .. "ColorP=RRGGBB" (hexadecimal red, green,
    // blue); slots not listed start empty (white). Confirming the dialog writes all sixteen back.
    TStrings* CustomColors() const { return FCustomColors.get(); }
    void SetCustomColors(TStrings* value); // copies

private:
    std::unique_ptr<TStrings> FCustomColors;
};

class TFontDialog : public TCommonDialog {
    KELVANOR_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    bool Execute() override;
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* value);

private:
    std::unique_ptr<TFont> FFont;
};

// --- input box
// A dialog form captioned ACaption with the prompt in a label named "Prompt", the value in an edit
// named "Value" and the buttons "OK" and "Cancel". True and Value replaced by the edit's text when
// closed with OK; false and Value untouched otherwise.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value);

void RegisterDialogsClasses();
