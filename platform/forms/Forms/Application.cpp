// The application object: the message loop and its hand-overs from workers, hints, the message box
// and what happens to an exception that no handler caught.

#include "platform/forms/Forms.h"

#include "platform/forms/ActnList.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms/FormImpl.h"
#include "platform/forms/ModalHook.h"
#include "platform/forms/QtForms.h"
#include "platform/system/Threads.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QIcon>
#include <QToolTip>

#include <future>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------------
// TApplication

struct TApplicationImpl { };

KELVANOR_CLASS_IMPL(TApplication)

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TApplicationImpl>())
{
}

TApplication::~TApplication()
{
    DestroyComponents();
}

void TApplication::Initialize()
{
}

void TApplication::SetTitle(const AnsiString& value)
{
    // Only kept: given to the toolkit as the application's display name, the window manager's
    // titles would carry it after every caption ("Kelvanor 1.4 - Kelvanor").
    FTitle = value;
}

void TApplication::SetIcon(TBitmap* icon)
{
    if (!icon || icon->Empty())
        return;
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(BitmapToQImage(icon))));
}

void TApplication::FormCreated(TForm* form)
{
    if (!FMainForm)
        FMainForm = form;
    form->AfterConstruction();
}

void TApplication::Run()
{
    FRunning = true;
    if (FMainForm && !FTerminated)
        FMainForm->Show();
    while (!FTerminated)
        HandleMessage();
    FRunning = false;
}

void TApplication::Terminate()
{
    FTerminated = true;
    // The loops of the dialogs open now end too (a file dialog's is the toolkit's own), and the
    // common dialogs and modal forms opened from here on come back at once, unanswered.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible() && dialog->isModal())
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    if (auto* d = QAbstractEventDispatcher::instance())
        d->wakeUp();
}

void TApplication::MainFormClosed()
{
    Terminate();
}

// A step handed over by a worker that throws and that no worker waits for is shown like any other
// handler's exception; it never reaches the toolkit's event loop.
void RunHandedOverSteps()
{
    if (Application)
        Application->Guard([] { CheckSynchronize(0); });
    else
        CheckSynchronize(0);
}

void TApplication::ProcessMessages()
{
    RunHandedOverSteps();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    RunHandedOverSteps();
}

void TApplication::HandleMessage()
{
    RunHandedOverSteps();
    // The program is idle now: actions update themselves before it waits for the next event, after
    // every event that may have changed what they show, and no clock wakes it while nothing happens.
    Guarded([] { UpdateAllActions(); });
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    RunHandedOverSteps();
    // Objects handed to deleteLater (a socket's notifiers after a reconnect) go here, where no
    // handler of theirs is on the stack: the toolkit's own loop would, but this one is not it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::SetShowHint(bool value)
{
    FShowHint = value;
}

void TApplication::SetHintPause(int ms)
{
    FHintPause = ms;
}

void TApplication::ActivateHint(const TPoint& CursorPos, TControl* Control)
{
    ActiveHint = Control && FShowHint ? GetShortHint(Control->Hint()) : AnsiString();
    if (ActiveHint.IsEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QPoint(CursorPos.X, CursorPos.Y), ToQ(ActiveHint));
}

void TApplication::CancelHint()
{
    ActiveHint = AnsiString();
    QToolTip::hideText();
}

void TApplication::SetHint(const AnsiString& value)
{
    FHint = value;
    if (OnHint) {
        Guarded([&] { OnHint(this); });
        return;
    }
    // Without a handler the auto-hint status bars of the active and the main form show it.
    std::vector<TForm*> forms;
    if (Screen && Screen->ActiveForm())
        forms.push_back(Screen->ActiveForm());
    if (FMainForm && (forms.empty() || forms[0] != FMainForm))
        forms.push_back(FMainForm);
    for (TForm* f : forms)
        for (int i = 0; i < f->ComponentCount(); ++i)
            if (auto bar = dynamic_cast<TStatusBar*>(f->Components(i)); bar && bar->AutoHint()) {
                if (bar->SimplePanel() || bar->Panels()->Count() == 0)
                    bar->SetSimpleText(value);
                else
                    bar->Panels()->Items(0)->SetText(value);
            }
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, int flags)
{
    if (!IsMainThread()) {
        // A worker's message box runs on the user-interface thread; the worker waits for the answer.
        auto done = std::make_shared<std::promise<int>>();
        std::future<int> result = done->get_future();
        TThread::Queue([=, this] {
            try {
                done->set_value(MessageBox(text, caption, flags));
            } catch (...) {
                done->set_value(IDCANCEL);
            }
        });
        return result.get();
    }
    const TModalScope modal;
    if (TModalHandler* handler = ModalHandler()) {
        TModalRequest request;
        request.Kind = TModalKind::MessageBox;
        request.ClassName = "MessageBox";
        request.Caption = caption;
        request.Text = text;
        request.Flags = flags;
        return handler->Answer(request).Result;
    }
    TMsgDlgButtons set;
    switch (flags & 0x0F) {
    case MB_OKCANCEL: set = mbOKCancel; break;
    case MB_ABORTRETRYIGNORE: set = mbAbortRetryIgnore; break;
    case MB_YESNOCANCEL: set = mbYesNoCancel; break;
    case MB_YESNO: set = TMsgDlgButtons {mbYes, mbNo}; break;
    case MB_RETRYCANCEL: set = TMsgDlgButtons {mbRetry, mbCancel}; break;
    default: set = TMsgDlgButtons {mbOK}; break;
    }
    TMsgDlgType type = mtCustom;
    switch (flags & 0xF0) {
    case MB_ICONERROR: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONWARNING: type = mtWarning; break;
    case MB_ICONINFORMATION: type = mtInformation; break;
    default: break;
    }
    std::unique_ptr<TForm> dlg(CreateMessageDialog(text, type, set));
    dlg->SetCaption(caption);
    switch (dlg->ShowModal()) {
    case mrOk: return IDOK;
    case mrYes: return IDYES;
    case mrNo: return IDNO;
    case mrAbort: return IDABORT;
    case mrRetry: return IDRETRY;
    case mrIgnore: return IDIGNORE;
    default: return IDCANCEL;
    }
}

void TApplication::HandleException(const std::exception_ptr& e)
{
    try {
        std::rethrow_exception(e);
    } catch (const EAbort&) {
    } catch (const Exception& ex) {
        if (OnException)
            OnException(this, ex);
        else
            ShowException(ex);
    } catch (const std::exception& ex) {
        Exception wrapped(ex.what());
        if (OnException)
            OnException(this, wrapped);
        else
            ShowException(wrapped);
    } catch (...) {
        ShowException(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const Exception& e)
{
    AnsiString msg = e.Message;
    if (!msg.IsEmpty() && msg[msg.Length()] > '.')
        msg += ".";
    try {
        MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
    } catch (...) {
        // A failing error box must not take the program down.
    }
}
