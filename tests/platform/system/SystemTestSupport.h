#pragma once

#include "platform/system/Threads.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <filesystem>
#include <functional>

// The application object and the user-interface thread that the hand-offs and socket notifications
// need; the program's own test set-up may already have made the application.
inline void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_platform_system";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    InitializeThreads();
}

// Runs the event loop and pending hand-offs until done() or timeoutMs; returns done().
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        CheckSynchronize(5);
    }
    return true;
}

inline long long ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

// Descriptors this process holds open now.
inline int OpenDescriptorCount()
{
    int n = 0;
    std::error_code ignored;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ignored);
         it != std::filesystem::directory_iterator(); it.increment(ignored))
        ++n;
    return n;
}
