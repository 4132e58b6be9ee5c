// The windows a form is shown in: the body widget of every form and the frame of an MDI child, and
// how the user's moves and resizes through them reach the form.

#include "platform/forms/Forms/FormImpl.h"

#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>

// A resize by the user or the window manager (dragging the frame, maximising, restoring) is put to
// OnCanResize as one by the program is, so that the form can lay itself out for the new size. A
// size the handler changes is the one taken; refused, the window goes back to the size and place
// it had, unless the handler placed it itself. Returns false when the new size was not taken.
bool TFormImpl::AcceptUserResize(QWidget* frame)
{
    TForm* f = Form;
    const QRect g = frame->geometry();
    if (!f || SettingGeometry || AskingResize || !f->OnCanResize || f->ComponentState().Contains(csLoading)
        || (g.width() == f->Width() && g.height() == f->Height()))
        return true;
    int width = g.width(), height = g.height();
    bool resize = true;
    const int changes = GeometryChanges;
    AskingResize = true;
    Guarded([&] { f->OnCanResize(f, width, height, resize); });
    AskingResize = false;
    if (Form != f || GeometryChanges != changes)
        return false;
    if (resize && width == g.width() && height == g.height())
        return true;
    if (!resize) {
        width = f->Width();
        height = f->Height();
    }
    SettingGeometry = true;
    frame->setGeometry(resize ? g.x() : f->Left(), resize ? g.y() : f->Top(), width, height);
    SettingGeometry = false;
    f->LayoutBody();
    const QRect now = frame->geometry();
    TControlAccess::BoundsChangedByPeer(f, now.x(), now.y(), now.width(), now.height());
    return false;
}

// ---------------------------------------------------------------------------------------------------
// The body of a form

TFormWidget::TFormWidget(TControlImpl* impl, TFormImpl* form)
    : TPeer<QWidget>(impl)
    , FForm(form)
{
}

bool TFormWidget::event(QEvent* e)
{
    TForm* f = FForm ? FForm->Form : nullptr;
    if (f && FImpl && FImpl->Owner) {
        switch (e->type()) {
        case QEvent::WindowActivate:
            FForm->ActivationPending = false;
            if (!FForm->Sub)
                f->Activated();
            break;
        case QEvent::WindowDeactivate:
            if (!FForm->Sub)
                f->Deactivated();
            break;
        case QEvent::Close:
            e->ignore();
            f->PeerClosed();
            return true;
        default: break;
        }
    }
    return TPeer<QWidget>::event(e);
}

bool TFormWidget::Minimizes() const
{
    return !FForm || !FForm->Form || FForm->Form->FrameMinimizes();
}

void TFormWidget::changeEvent(QEvent* e)
{
    TPeer<QWidget>::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || !FForm || FForm->Sub || !isWindow())
        return;
    // A minimised window without a minimise button comes back through the minimise guard.
    const auto* change = static_cast<QWindowStateChangeEvent*>(e);
    if ((windowState() & Qt::WindowMinimized) || !(change->oldState() & Qt::WindowMaximized))
        return;
    // The restored size arrives from the window system after the new state: look once it is in.
    QTimer::singleShot(0, this, [this] { ReturnToNormalGeometry(); });
}

void TFormWidget::ReturnToNormalGeometry()
{
    // Restored to the whole work area, which the window filled itself before it was maximised, it
    // could be neither moved by its title bar nor told from a maximised one. It goes back to where
    // it was, and where that does not fit the work area, to three quarters of it in its middle.
    QRect normal = FForm ? FForm->NormalGeometry : QRect();
    if (!normal.isValid()
        || (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    if (width() < area.width() || height() < area.height())
        return;
    if (!area.contains(normal) || normal.size() == area.size()) {
        normal.setSize(QSize(
            std::min(normal.width(), area.width() * 3 / 4), std::min(normal.height(), area.height() * 3 / 4))
                           .expandedTo(minimumSize())
                           .boundedTo(area.size()));
        normal.moveCenter(area.center());
    }
    setGeometry(normal);
}

void TFormWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    TForm* f = FForm ? FForm->Form : nullptr;
    if (f && FImpl && FImpl->Owner) {
        FForm->Form->LayoutBody();
        if (!FForm->Sub && !FForm->SettingGeometry && isWindow()) {
            if (!FForm->AcceptUserResize(this))
                return;
            QRect g = geometry();
            TControlAccess::BoundsChangedByPeer(f, g.x(), g.y(), g.width(), g.height());
        } else if (FForm->Sub) {
            f->Realign();
        }
    }
}

void TFormWidget::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    TForm* f = FForm ? FForm->Form : nullptr;
    if (f && FImpl && FImpl->Owner && !FForm->Sub && !FForm->SettingGeometry && isWindow()) {
        QRect g = geometry();
        TControlAccess::BoundsChangedByPeer(f, g.x(), g.y(), g.width(), g.height());
    }
}

// ---------------------------------------------------------------------------------------------------
// The frame of an MDI child

TMdiChildWindow::TMdiChildWindow(TFormImpl* form)
    : FForm(form)
{
}

void TMdiChildWindow::closeEvent(QCloseEvent* e)
{
    e->ignore();
    if (FForm && FForm->Form)
        FForm->Form->PeerClosed();
}

void TMdiChildWindow::resizeEvent(QResizeEvent* e)
{
    QMdiSubWindow::resizeEvent(e);
    if ((!FForm || FForm->AcceptUserResize(this)) && FForm && FForm->Form && !FForm->SettingGeometry) {
        QRect g = geometry();
        TControlAccess::BoundsChangedByPeer(FForm->Form, g.x(), g.y(), g.width(), g.height());
    }
}

void TMdiChildWindow::moveEvent(QMoveEvent* e)
{
    QMdiSubWindow::moveEvent(e);
    // A move comes before the resize of the same change of geometry: the size is the resize's
    // to report, after it was put to OnCanResize.
    if (FForm && FForm->Form && !FForm->SettingGeometry) {
        TForm* f = FForm->Form;
        TControlAccess::BoundsChangedByPeer(f, x(), y(), f->Width(), f->Height());
    }
}
