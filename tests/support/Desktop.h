#pragma once

// For the tests that run on a desktop of their own (tests/support/with-window-manager): whether
// this run has one, and whether the toolkit hands the keys to a form's window there. The
// memory-only platform of the other runs activates every window it shows, so there these tests
// skip.

#include "platform/forms/Forms.h"
#include "platform/forms/QtForms.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Skips the test where the run has no desktop (written so that an else after it stays its own).
#define KELVANOR_SKIP_WITHOUT_DESKTOP()                                                                      \
    if (QGuiApplication::platformName() == "xcb") {                                                          \
    } else                                                                                                   \
        GTEST_SKIP() << "needs a desktop with a window manager (tests/support/with-window-manager)"

// Whether the toolkit hands the keys to the form's window: what Alt+letter and the shortcuts go by.
// The window manager answers in milliseconds; the bound only keeps a fault from hanging the test.
inline bool HasKeyboard(TForm* form)
{
    QWidget* window = form->Impl()->Widget;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(QApplication::activeWindow() == window && window->windowHandle()
        && QGuiApplication::focusWindow() == window->windowHandle())) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        Application->ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
