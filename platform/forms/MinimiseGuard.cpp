#include "platform/forms/MinimiseGuard.h"

#include "platform/forms/Forms/FormImpl.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace {

class TMinimiseGuard : public QObject {
public:
    TMinimiseGuard() { qApp->installEventFilter(this); }
    ~TMinimiseGuard() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange && object->isWidgetType()) {
            auto* window = static_cast<QWidget*>(object);
            if (StaysInSight(window) && window->isMinimized())
                // Once the toolkit is through with the new state: the window system's own answer to
                // the minimise is still on its way.
                QTimer::singleShot(0, window, [window] { Restore(window); });
        }
        return QObject::eventFilter(object, e);
    }

private:
    // A shown top-level window that holds the program, or the window of a form without a minimise
    // button.
    static bool StaysInSight(const QWidget* window)
    {
        if (!window->isWindow() || !window->isVisible())
            return false;
        if (window->isModal())
            return true;
        const auto* body = dynamic_cast<const TFormWidget*>(window);
        return body && !body->Minimizes();
    }

    static void Restore(QWidget* window)
    {
        if (!StaysInSight(window) || !window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->raise();
        window->activateWindow();
    }
};

TMinimiseGuard* Watch = nullptr;

} // namespace

void StartMinimiseGuard()
{
    if (!Watch && qApp)
        Watch = new TMinimiseGuard;
}

void StopMinimiseGuard()
{
    delete Watch;
    Watch = nullptr;
}
