#include "platform/forms/CaretRest.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStyleHints>
#include <QTimer>
#include <QWidget>

namespace {

class TCaretRest : public QObject {
public:
    explicit TCaretRest(int blinkAfterInputMs)
    {
        // The desktop's own blink period, given back whenever the user works again.
        FlashTime = QGuiApplication::styleHints()->cursorFlashTime();
        Rest.setSingleShot(true);
        Rest.setInterval(blinkAfterInputMs);
        QObject::connect(&Rest, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
        Restart();
        qApp->installEventFilter(this);
    }
    ~TCaretRest() override
    {
        if (qApp) {
            qApp->removeEventFilter(this);
            QApplication::setCursorFlashTime(FlashTime);
        }
    }

    bool eventFilter(QObject* object, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::FocusIn: Restart(); break;
        default: break;
        }
        return QObject::eventFilter(object, e);
    }

private:
    // The user works: the caret blinks, and rests after a while. Only a text field that takes input
    // has a caret; while none has the focus, no clock runs.
    void Restart()
    {
        if (QApplication::cursorFlashTime() != FlashTime)
            QApplication::setCursorFlashTime(FlashTime);
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus->testAttribute(Qt::WA_InputMethodEnabled))
            Rest.start();
        else
            Rest.stop();
    }

    int FlashTime = 1000;
    QTimer Rest;
};

TCaretRest* Watch = nullptr;

} // namespace

void StartCaretRest(int blinkAfterInputMs)
{
    if (!Watch && qApp)
        Watch = new TCaretRest(blinkAfterInputMs);
}

void StopCaretRest()
{
    delete Watch;
    Watch = nullptr;
}
