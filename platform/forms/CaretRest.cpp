#include "platform/forms/CaretRest.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QStyleHints>
#include <QTimer>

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
        Rest.start();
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
        case QEvent::FocusIn:
            if (QApplication::cursorFlashTime() != FlashTime)
                QApplication::setCursorFlashTime(FlashTime);
            Rest.start();
            break;
        default: break;
        }
        return QObject::eventFilter(object, e);
    }

private:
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
