#pragma once

// The native side of a form, shared by the files of the forms unit and no one else: what a form
// keeps of the windows it is shown in, the body widget every form has, and the frame window an MDI
// child sits in.

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMoveEvent;
class QResizeEvent;

struct TFormImpl {
    TForm* Form;
    QPointer<QWidget> Body;
    QPointer<QMenuBar> MenuBar;
    QPointer<QWidget> Client;
    QPointer<QMdiArea> MdiArea;
    QPointer<QMdiSubWindow> Sub;
    TForm* ActiveChild = nullptr;
    bool SettingGeometry = false;
    // A user's resize is being put to OnCanResize; counts the program's own moves meanwhile.
    bool AskingResize = false;
    int GeometryChanges = 0;
    // An MDI frame's OnMDIChildrenChange is on its way (it runs once the change has settled).
    bool ChildrenChangeQueued = false;
    // Where a top-level window was before it filled the work area to be maximised.
    QRect NormalGeometry;
    // The program asked the window system to activate this top-level window, and the activation
    // has not arrived yet.
    bool ActivationPending = false;
    // The window was put on the screen and none of its controls has taken the keyboard since: the
    // first to take it, other than by a click, takes it as the window opens.
    bool OpeningFocus = false;

    QWidget* Frame() const { return Sub ? static_cast<QWidget*>(Sub.data()) : Body.data(); }
    int MenuHeight() const { return MenuBar && MenuBar->isVisible() ? MenuBar->sizeHint().height() : 0; }

    // A resize of the frame by the user, put to OnCanResize; false when the size was not taken.
    bool AcceptUserResize(QWidget* frame);
};

// The body of a form: the window of a top-level form, the content of an MDI child's frame. It hands
// activation, closing, moves and resizes by the user on to the form.
class TFormWidget : public TPeer<QWidget> {
public:
    TFormWidget(TControlImpl* impl, TFormImpl* form);
    TFormImpl* FForm;
    // Whether the window's title bar has a minimise button (a window without one must not stay
    // minimised).
    bool Minimizes() const;

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // Back from maximised to the work area it filled for that: to the place it had before.
    void ReturnToNormalGeometry();
};

// The frame of an MDI child inside its frame form's child-window area.
class TMdiChildWindow : public QMdiSubWindow {
public:
    explicit TMdiChildWindow(TFormImpl* form);
    TFormImpl* FForm;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
};

// A key that no control of a palette took does what it does in the main window: Alt and a letter
// open the main window's menu of that letter, a menu item's shortcut runs the item. A key the
// focused control uses itself stays with it. True when the main window took the key.
bool PassKeyToMainWindow(TForm* form, QWidget* control, const QKeyEvent* key);

// The first modal window opened or the last one closed: stay-on-top windows go below modal ones
// meanwhile.
void ModalDepthChanged();

// Runs the steps workers handed to the user-interface thread (TThread::Synchronize, Queue); an
// exception one of them throws is shown like any handler's.
void RunHandedOverSteps();
