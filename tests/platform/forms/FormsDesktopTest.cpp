// Activation of forms on a desktop with a window manager, where the window manager maps and
// activates a window some time after the program asked for it. These tests run through
// tests/support/with-window-manager; the memory-only platform of the other runs activates every
// window at once, so there they have nothing to check.

#include "platform/forms/Forms.h"
#include "platform/forms/ModalHook.h"
#include "tests/support/Desktop.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(DesktopActivation, AWindowShownAndHiddenWhileTheProgramIsBusyLeavesTheKeyboardWithTheMainWindow)
{
    KELVANOR_SKIP_WITHOUT_DESKTOP();
    TForm main(nullptr);
    main.SetCaption("Main");
    main.SetBounds(50, 50, 600, 400);
    main.Show();
    ASSERT_TRUE(HasKeyboard(&main));

    // As after File > Open: a modal dialog closes, then a wait window stands around work that
    // serves no events (the file's loading), for loads of several lengths: from none, where the
    // window goes before the window manager has even mapped it, to longer than the window manager
    // takes.
    TModalHandler* saved = SetModalHandler(nullptr);
    TForm dialog(nullptr);
    dialog.SetBorderStyle(bsDialog);
    dialog.SetCaption("Open");
    dialog.SetBounds(150, 150, 300, 200);
    TForm wait(nullptr);
    wait.SetBorderStyle(bsSingle);
    wait.SetCaption("Information");
    wait.SetBounds(200, 200, 220, 80);
    for (int round = 0; round < 5; ++round) {
        for (int busyMs : {0, 2, 10, 30, 100}) {
            // The user answers the dialog once it has the keyboard.
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                if (QApplication::activeWindow() == dialog.Impl()->Widget)
                    dialog.SetModalResult(mrOk);
            });
            answer.start(20);
            dialog.ShowModal();
            answer.stop();
            wait.Show();
            std::this_thread::sleep_for(std::chrono::milliseconds(busyMs));
            wait.Hide();
            EXPECT_TRUE(HasKeyboard(&main)) << "after a wait window of " << busyMs << " ms";
        }
    }
    SetModalHandler(saved);
}

} // namespace
