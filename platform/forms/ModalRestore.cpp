/*
 * Installs an application-wide event filter that brings a visible modal top-level window back out
 * of the minimised state. On each WindowStateChange of such a window that is now minimised, it
 * posts a zero-delay restore. The restore runs after the toolkit has finished the state change.
 * StartModalRestore creates the filter at most once, and only while the application object exists;
 * StopModalRestore deletes it.
 */
#include "platform/forms/ModalRestore.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

class TModalRestore : public QObject {
public:
    TModalRestore() { qApp->installEventFilter(this); }
    ~TModalRestore() override
    {
        // At shutdown the application object may already be gone, and then there is no filter left
        // to remove.
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && object->isWidgetType()) {
            auto* window = static_cast<QWidget*>(object);
            // The window is the timer's context object, so if the window is destroyed first, the
            // restore is dropped.
            if (Holds(window) && window->isMinimized())
                // Once the toolkit is through with the new state: the window system's own answer to
                // the minimise is still on its way.
                QTimer::singleShot(0, window, [window] { Restore(window); });
        }
        // The event is never consumed; the window still handles its own state change.
        return QObject::eventFilter(object, e);
    }

private:
    static bool Holds(const QWidget* window)
    {
        return window->isWindow() && window->isModal() && window->isVisible();
    }

    static void Restore(QWidget* window)
    {
        // The window is checked again because it may have closed, lost modality or been restored
        // before the timer fired.
        if (!Holds(window) || !window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
};

TModalRestore* Watch = nullptr;

} // namespace

void StartModalRestore()
{
    if (!Watch && qApp)
        Watch = new TModalRestore;
}

void StopModalRestore()
{
    delete Watch;
    Watch = nullptr;
}
