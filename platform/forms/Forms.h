#pragma once

// Forms: the application object, the screen, and the form (top-level, dialog, MDI frame and child).

#include "platform/forms/Controls.h"

#include <new>

class TForm;
class TMainMenu;
class TMenuItem;
class TBitmap;
struct TFormImpl;
struct TApplicationImpl;

enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TTileMode { tbHorizontal, tbVertical };

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;

// Results of a modal form and of the message dialogs.
using TModalResult = int;
enum : TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

// Application::MessageBox flags and results.
enum : int {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_TASKMODAL = 0x2000,
    MB_TOPMOST = 0x40000,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

using TCloseEvent = Event<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = Event<void(TObject* Sender, bool& CanClose)>;

// Minimum and maximum size of a form (0 = no limit).
class TForm : public TWinControl {
    KELVANOR_CLASS(TForm, TWinControl)
public:
    // A plain form. A form class with a declaration in resources/forms/<ClassName>.form calls
    // LoadFormResource() first thing in its own constructor (see FormLoader.h).
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle value);
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState value);
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value);
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    bool Scaled() const { return FScaled; }
    void SetScaled(bool value) { FScaled = value; }
    int PixelsPerInch() const { return 96; }
    void SetPixelsPerInch(int) { } // the toolkit works at 96 pixels per inch throughout
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value) { FAutoScroll = value; }

    int ClientWidth() const override;
    int ClientHeight() const override;
    TRect AlignRect() const override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TMainMenu* Menu() const { return FMenu; }
    void SetMenu(TMainMenu* value);
    // The menu item below which an MDI frame lists its children.
    TMenuItem* WindowMenu() const { return FWindowMenu; }
    void SetWindowMenu(TMenuItem* value);

    TWinControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* value);
    bool Active() const;

    // Drawing surface for OnPaint.
    TCanvas* Canvas();

    void Show();
    // Shows the form as Show does, without a message loop of its own, while the program's other
    // windows take no clicks, keys or requests to close until it is hidden: a window whose outcome
    // the user must answer before he works on, and that the program itself closes.
    void ShowHoldingInput();
    void Hide();
    void SetVisible(bool value) override;
    // A form placed in another control (an editor page) follows that control's layout; taken out
    // again, its own border decides whether the user can resize it.
    void SetParent(TWinControl* AParent) override;
    // Asks OnCloseQuery, then OnClose decides: hide (the default; MDI children minimise), free,
    // minimise or nothing. Closing the main form ends Application->Run.
    void Close();
    // Runs the form in its own message loop until ModalResult is set; goes through the modal hook.
    virtual TModalResult ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value);
    // Frees the form once the events being handled now have returned.
    void Release();
    // Brings the form to the front and makes it the active window (MDI children: the active child).
    void Activate();
    void BringToFront();
    void SetFocus();
    bool CloseQuery();
    bool IsModal() const { return FModalLevel > 0; }

    // MDI frame.
    int MDIChildCount() const;
    TForm* MDIChildren(int index) const;
    TForm* ActiveMDIChild() const;
    TTileMode TileMode() const { return FTileMode; }
    void SetTileMode(TTileMode value) { FTileMode = value; }
    void Cascade();
    void Tile();
    void ArrangeIcons();
    void MinimizeAllChildren();
    void Next();
    void Previous();

    // Fires OnCreate once; Application->CreateForm and CreateForm<T> call it after the constructor.
    virtual void AfterConstruction();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    // On an MDI frame: one of its child windows was maximised, restored, minimised, activated or
    // taken away. The sender is the frame.
    TNotifyEvent OnMDIChildrenChange;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    bool DoKeyDown(unsigned short& key, TShiftState shift) override;
    bool DoKeyPress(char& key) override;
    bool DoKeyUp(unsigned short& key, TShiftState shift) override;

    TFormImpl* FormImpl() const { return FFormImpl.get(); }

protected:
    // Reads resources/forms/<ClassName()>.form into this form: creates the components, sets their
    // properties and binds the events through this class's method table. Call it first thing in
    // the constructor of a form class that has a declaration.
    void LoadFormResource();
    void CreatePeer() override;
    void TextChanged() override;
    void ConstraintsChanged() override;
    void AlignControls(TRect& rect) override;
    void Loaded() override;

private:
    friend struct TFormImpl;
    friend class TFormWidget;
    friend class TMdiChildWindow;
    friend class TApplication;
    friend class TScreen;

    void DoShow();
    void DoHide();
    void DoClose(TCloseAction& action);
    void ApplyStyle();
    // Whether the title bar the border gives has a minimise button.
    bool FrameMinimizes() const;
    void LayoutBody();
    void AttachToFrame();
    void CreateMdiArea();
    void DetachFromFrame();
    void MDIChildrenChanged();
    TForm* MDIFrame() const;
    void ApplyPosition();
    void MenuChanged();
    void Activated();
    void Deactivated();
    void PeerClosed(); // the window system's close box

    std::unique_ptr<TFormImpl> FFormImpl;
    TFormStyle FFormStyle = fsNormal;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons {biSystemMenu, biMinimize, biMaximize};
    TWindowState FWindowState = wsNormal;
    TPosition FPosition = poDesigned;
    bool FKeyPreview = false;
    bool FScaled = true;
    bool FAutoScroll = false;
    TMainMenu* FMenu = nullptr;
    TMenuItem* FWindowMenu = nullptr;
    TWinControl* FActiveControl = nullptr;
    TModalResult FModalResult = mrNone;
    int FModalLevel = 0;
    TTileMode FTileMode = tbHorizontal;
    bool FCreated = false;
    bool FShownOnce = false;
    bool FReleasing = false;
};

using TFormClass = TForm* (*)(TComponent* Owner);

class TApplication : public TComponent {
    KELVANOR_CLASS(TApplication, TComponent)
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    void Initialize();
    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& value);
    // The window icon of every form (copied).
    void SetIcon(TBitmap* icon);

    // Creates a form owned by the application. The reference is set before the form's constructor
    // runs, so a constructor may use its own global; the first form created becomes MainForm.
    template <class T> void CreateForm(T*& reference)
    {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        T* form;
        try {
            form = new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        FormCreated(form);
    }

    TForm* MainForm() const { return FMainForm; }
    // Shows the main form and runs the message loop until the main form closes or Terminate.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Tests run one program after another in one process: the next one starts unterminated.
    void ClearTerminatedForTesting() { FTerminated = false; }
    // Handles every pending event once (re-entrant), including the worker threads' hand-offs.
    void ProcessMessages();
    // Waits for the next event and handles it.
    void HandleMessage();

    // The framework's refresh of number and date formats from the system settings (never done here;
    // kept so that the start-up routine can switch it off as the program expects).
    bool UpdateFormatSettings() const { return FUpdateFormatSettings; }
    void SetUpdateFormatSettings(bool value) { FUpdateFormatSettings = value; }

    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    int HintPause() const { return FHintPause; }
    void SetHintPause(int ms);
    int HintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int ms) { FHintHidePause = ms; }
    // The long hint of the control or menu item under the mouse; setting it fires OnHint, or, when
    // OnHint is not assigned, shows it in the auto-hint status bars.
    const AnsiString& Hint() const { return FHint; }
    void SetHint(const AnsiString& value);
    TNotifyEvent OnHint;

    // Modal box with text and caption; flags MB_*; returns ID*. Goes through the modal hook.
    int MessageBox(const AnsiString& text, const AnsiString& caption, int flags = MB_OK);

    // The toolkit's catch-all: every event handler runs inside it. Shows the exception's Message
    // in a message box (EAbort silently); the program goes on.
    void HandleException(const std::exception_ptr& e);
    void ShowException(const Exception& e);
    Event<void(TObject* Sender, const Exception& E)> OnException;

    // Runs a handler inside the catch-all; returns false when it threw.
    template <class F> bool Guard(F&& f)
    {
        try {
            f();
            return true;
        } catch (...) {
            HandleException(std::current_exception());
            return false;
        }
    }

    // Internal: forms report themselves here.
    void FormCreated(TForm* form);
    void MainFormClosed();

private:
    friend class TForm;
    AnsiString FTitle;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FRunning = false;
    bool FUpdateFormatSettings = true;
    bool FShowHint = true;
    int FHintPause = 500;
    int FHintHidePause = 2500;
    AnsiString FHint;
    std::unique_ptr<TApplicationImpl> FImpl;

public:
    // added for mark tips: shows the short hint of Control at once at a screen point (without the
    // hint pause), and hides a hint shown so. ActiveHint is the text shown, empty when none.
    void ActivateHint(const TPoint& CursorPos, TControl* Control);
    void CancelHint();
    AnsiString ActiveHint;
};

class TScreen : public TComponent {
    KELVANOR_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;

    TForm* ActiveForm() const;
    int FormCount() const;
    TForm* Forms(int index) const;

    int PixelsPerInch() const { return 96; }
    int Width() const;
    int Height() const;
    TRect WorkAreaRect() const;
    int WorkAreaWidth() const;
    int WorkAreaHeight() const;
    // Names of the installed font families.
    TStrings* Fonts();

    // Cursor of the whole application (crDefault: each control's own).
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value);
    // A cursor id of the program's own: a picture from the embedded resources (e.g. "cursors/x.png")
    // with its hot spot; or one of the standard shapes under a new id. crDefault as the shape removes
    // the id again (a standard id gets its standard shape back).
    void SetCursors(TCursor id, const AnsiString& resourceName, int hotX, int hotY);
    void SetCursors(TCursor id, TCursor standardShape);
    bool HasCursor(TCursor id) const;

    // Internal: form bookkeeping.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form);
    void SetActiveForm(TForm* form);

private:
    std::vector<TForm*> FForms;
    TForm* FActiveForm = nullptr;
    TCursor FCursor = crDefault;
    std::unique_ptr<TStringList> FFonts;
};

extern TApplication* Application;
extern TScreen* Screen;

// The hourglass on the screen while a long operation runs; afterwards the cursor shown before it,
// or the one given, also when the operation raises.
class TWaitCursor {
public:
    TWaitCursor()
        : TWaitCursor(Screen ? Screen->Cursor() : crDefault)
    {
    }
    explicit TWaitCursor(TCursor After)
        : FAfter(After)
    {
        if (Screen)
            Screen->SetCursor(crHourGlass);
    }
    ~TWaitCursor()
    {
        if (Screen)
            Screen->SetCursor(FAfter);
    }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

private:
    TCursor FAfter;
};

// Creates a form of class T owned by AOwner and runs its OnCreate; use it instead of `new T(owner)`.
template <class T> T* CreateForm(TComponent* AOwner)
{
    T* form = new T(AOwner);
    form->AfterConstruction();
    return form;
}

// Start-up and shut-down of the toolkit: the native application (argc/argv may be null), the
// Application and Screen objects, and the registration of every control class of the toolkit.
void InitializeForms();
void FinalizeForms();
