// Dragging controls with the mouse. One drag runs at a time: the drag watches the application's
// mouse and key events while it runs, asks the control under the mouse whether it takes the
// source, and drops the source on it at the release.

#include "platform/forms/Controls.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>

namespace {

class TDragWatch;

// The drag in progress. Pending: BeginDrag was called, the mouse has not yet moved past the
// threshold; Active: the drag runs.
struct TDrag {
    TControl* Source = nullptr;
    TControl* Target = nullptr;
    bool Pending = false;
    bool Active = false;
    bool Accepted = false;
    int Threshold = DefaultDragThreshold;
    TPoint Start;
    TPoint Last;
};

TDrag Drag;
// Made once and kept: a drag may end inside the notification of its own source's destruction.
TDragWatch* Watch = nullptr;
// The two ends of a drag that just finished, while the program's handlers run (cleared when freed).
TControl* EndingSource = nullptr;
TControl* EndingTarget = nullptr;

void Finish(bool drop);
void MoveTo(const TPoint& screen);

// Clears the drag when its source or target goes away, and reads the application's input while
// the drag is on.
class TDragWatch : public TComponent, public QObject {
public:
    TDragWatch()
        : TComponent(nullptr)
    {
    }

    void Follow(TControl* control)
    {
        if (control)
            control->FreeNotification(this);
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation != opRemove)
            return;
        if (AComponent == EndingSource)
            EndingSource = nullptr;
        if (AComponent == EndingTarget)
            EndingTarget = nullptr;
        if (AComponent == Drag.Target) {
            Drag.Target = nullptr;
            Drag.Accepted = false;
        }
        if (AComponent == Drag.Source) {
            Drag.Source = nullptr;
            Finish(false);
        }
    }

    bool eventFilter(QObject* object, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint g = m->globalPosition().toPoint();
            if (Drag.Pending && m->buttons() == Qt::NoButton) {
                Finish(false);
                return false;
            }
            MoveTo(TPoint(g.x(), g.y()));
            // While the drag runs, the controls below do not see the mouse (no selection drags).
            return Drag.Active;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(e);
            const QPoint g = m->globalPosition().toPoint();
            if (Drag.Active)
                MoveTo(TPoint(g.x(), g.y()));
            Finish(Drag.Active && Drag.Accepted);
            return false;
        }
        case QEvent::KeyPress:
            if (Drag.Active && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
                Finish(false);
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(object, e);
    }
};

// The deepest visible child of c under the screen point, or c itself.
TControl* ControlAt(TControl* c, const TPoint& screen)
{
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
        for (int i = w->ControlCount() - 1; i >= 0; --i) {
            TControl* child = w->Controls(i);
            if (!child->Visible())
                continue;
            const TPoint p = child->ScreenToClient(screen);
            if (p.X >= 0 && p.Y >= 0 && p.X < child->Width() && p.Y < child->Height())
                return ControlAt(child, screen);
        }
    }
    return c;
}

TControl* FindTarget(const TPoint& screen)
{
    TControl* root = Drag.Source;
    if (!root)
        return nullptr;
    while (root->Parent())
        root = root->Parent();
    const TPoint p = root->ScreenToClient(screen);
    if (p.X < 0 || p.Y < 0 || p.X >= root->Width() || p.Y >= root->Height())
        return nullptr;
    TControl* target = ControlAt(root, screen);
    return target && target->Enabled() ? target : nullptr;
}

void ShowCursor()
{
    const Qt::CursorShape shape = Drag.Accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor;
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(QCursor(shape));
    else
        QApplication::setOverrideCursor(QCursor(shape));
}

void Leave()
{
    if (TControl* target = Drag.Target) {
        Drag.Target = nullptr;
        bool accept = false;
        const TPoint p = target->ScreenToClient(Drag.Last);
        target->DragOver(Drag.Source, p.X, p.Y, dsDragLeave, accept);
        if (target != Drag.Source && target != Drag.Target)
            target->RemoveFreeNotification(Watch);
    }
    Drag.Accepted = false;
}

void MoveTo(const TPoint& screen)
{
    if (Drag.Pending) {
        if (std::abs(screen.X - Drag.Start.X) < Drag.Threshold
            && std::abs(screen.Y - Drag.Start.Y) < Drag.Threshold)
            return;
        Drag.Pending = false;
        Drag.Active = true;
    }
    if (!Drag.Active || !Drag.Source)
        return;
    TControl* target = FindTarget(screen);
    TDragState state = dsDragMove;
    if (target != Drag.Target) {
        Leave();
        Drag.Target = target;
        if (target)
            Watch->Follow(target);
        state = dsDragEnter;
    }
    Drag.Last = screen;
    Drag.Accepted = false;
    if (target) {
        bool accept = false;
        const TPoint p = target->ScreenToClient(screen);
        target->DragOver(Drag.Source, p.X, p.Y, state, accept);
        // The handler may have ended the drag or freed the target.
        Drag.Accepted = accept && Drag.Target == target;
    }
    if (Drag.Active)
        ShowCursor();
}

void Finish(bool drop)
{
    if (!Drag.Pending && !Drag.Active)
        return;
    const TDrag done = Drag;
    Drag = TDrag();
    if (qApp)
        qApp->removeEventFilter(Watch);
    if (!done.Active) {
        if (done.Source)
            done.Source->RemoveFreeNotification(Watch);
        return;
    }
    QApplication::restoreOverrideCursor();
    // The drag is over before anything of the program runs: handlers may start another one, or
    // free either end.
    EndingSource = done.Source;
    EndingTarget = done.Target;
    const TPoint p = done.Target ? done.Target->ScreenToClient(done.Last) : TPoint(0, 0);
    Guarded([&] {
        if (!EndingTarget)
            return;
        if (drop && EndingSource) {
            EndingTarget->DragDrop(EndingSource, p.X, p.Y);
        } else {
            bool accept = false;
            EndingTarget->DragOver(EndingSource, p.X, p.Y, dsDragLeave, accept);
        }
    });
    if (EndingSource)
        Guarded([&] { EndingSource->OnEndDrag(EndingSource, drop ? EndingTarget : nullptr, p.X, p.Y); });
    // A new drag may follow the same controls.
    for (TControl* c : {EndingSource, EndingTarget})
        if (c && c != Drag.Source && c != Drag.Target)
            c->RemoveFreeNotification(Watch);
    EndingSource = nullptr;
    EndingTarget = nullptr;
}

} // namespace

void TControl::BeginDrag(bool Immediate, int Threshold)
{
    if (Drag.Pending || Drag.Active) {
        if (Drag.Source == this)
            return;
        Finish(false);
    }
    if (!Watch)
        Watch = new TDragWatch();
    Drag = TDrag();
    Drag.Source = this;
    Drag.Threshold = Threshold < 0 ? DefaultDragThreshold : Threshold;
    Drag.Start = MouseCursorPos();
    Drag.Last = Drag.Start;
    Watch->Follow(this);
    if (qApp)
        qApp->installEventFilter(Watch);
    if (Immediate) {
        Drag.Active = true;
        MoveTo(Drag.Start);
    } else {
        Drag.Pending = true;
    }
}

void TControl::EndDrag(bool Drop)
{
    if (Drag.Source == this)
        Finish(Drop && Drag.Active && Drag.Accepted);
}

bool TControl::Dragging() const
{
    return Drag.Active && Drag.Source == this;
}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    Accept = static_cast<bool>(OnDragOver);
    if (OnDragOver)
        OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    OnDragDrop(this, Source, X, Y);
}
