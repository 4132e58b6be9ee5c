#include "platform/forms/CaretRest.h"
#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"
#include "platform/forms/StdCtrls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>

#include <memory>

namespace {

// Counts the paint events of one widget.
class TPaints : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(object, e);
    }
};

// A window with an edit and a memo; the caret rests after a short time here.
class CaretRest : public ::testing::Test {
protected:
    static constexpr int RestMs = 300;

    void SetUp() override
    {
        StopCaretRest();
        StartCaretRest(RestMs);
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Edit = new TEdit(Form.get());
        Edit->SetBounds(10, 10, 200, 21);
        Edit->SetText("Channel 1");
        Edit->SetParent(Form.get());
        Memo = new TMemo(Form.get());
        Memo->SetBounds(10, 50, 200, 100);
        Memo->SetParent(Form.get());
        Form->Show();
        QWidget* window = Form->Impl()->Widget->window();
        window->activateWindow();
        Wait(100);
        ASSERT_TRUE(window->isActiveWindow());
    }
    void TearDown() override
    {
        Form.reset();
        StopCaretRest();
        StartCaretRest();
    }

    // Serves the events for ms milliseconds.
    static void Wait(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Paint events of the widget within ms milliseconds, the events served meanwhile.
    static int PaintsWithin(QWidget* widget, int ms)
    {
        TPaints paints;
        widget->installEventFilter(&paints);
        Wait(ms);
        widget->removeEventFilter(&paints);
        return paints.Count;
    }
    // The widget the caret is painted on: an edit itself, a memo's viewport.
    static QWidget* CaretWidget(TWinControl* control)
    {
        QWidget* widget = control->Impl()->Widget.data();
        if (auto* viewport = widget->findChild<QWidget*>("qt_scrollarea_viewport"))
            return viewport;
        return widget;
    }
    static void PressKey(QWidget* widget, Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }

    std::unique_ptr<TForm> Form;
    TEdit* Edit = nullptr;
    TMemo* Memo = nullptr;
};

TEST_F(CaretRest, TheCaretBlinksAfterInputAndRestsWithoutIt)
{
    const int flashTime = QApplication::cursorFlashTime();
    for (TWinControl* control : {static_cast<TWinControl*>(Edit), static_cast<TWinControl*>(Memo)}) {
        SCOPED_TRACE(control == Edit ? "edit" : "memo");
        // Focusing the control is input: the caret blinks.
        control->SetFocus();
        Wait(20);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
        QWidget* painted = CaretWidget(control);
        // Left alone, it rests: shown steadily, nothing repainted any more.
        Wait(RestMs + 100);
        EXPECT_EQ(QApplication::cursorFlashTime(), 0);
        EXPECT_EQ(PaintsWithin(painted, flashTime + 100), 0);
        // A key brings the blinking back at the desktop's own period (a repaint each half period).
        PressKey(focused, Qt::Key_End);
        EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
        EXPECT_GE(PaintsWithin(painted, flashTime + 100), 2);
    }
}

TEST_F(CaretRest, WithoutATextFieldInFocusNoClockRuns)
{
    // A button has no caret: the blink period stays as it is, and no rest comes to change it.
    const int flashTime = QApplication::cursorFlashTime();
    auto* button = new TButton(Form.get());
    button->SetBounds(220, 10, 60, 25);
    button->SetCaption("OK");
    button->SetParent(Form.get());
    Wait(20);
    button->SetFocus();
    Wait(20);
    ASSERT_EQ(QApplication::focusWidget(), button->Impl()->Widget.data());
    Wait(RestMs + 200);
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    // Into the edit, and the caret rests after the time.
    Edit->SetFocus();
    Wait(RestMs + 200);
    EXPECT_EQ(QApplication::cursorFlashTime(), 0);
}

TEST_F(CaretRest, StoppingTheWatchLetsTheCaretBlinkAgain)
{
    const int flashTime = QApplication::cursorFlashTime();
    Edit->SetFocus();
    Wait(RestMs + 200);
    ASSERT_EQ(QApplication::cursorFlashTime(), 0);
    StopCaretRest();
    EXPECT_EQ(QApplication::cursorFlashTime(), flashTime);
    EXPECT_GE(PaintsWithin(CaretWidget(Edit), flashTime + 100), 2);
}

} // namespace
