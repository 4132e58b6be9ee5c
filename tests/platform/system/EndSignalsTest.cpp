// Requests to end the program from outside: the program hears of them on its own thread and ends in
// order; a second request while it does so ends it at once.

#include "platform/system/EndSignals.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Handles the events until the handler has been called or the bound (only there to end a fault).
bool PumpUntilHeard(const std::vector<int>& heard)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (heard.empty() && std::chrono::steady_clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return !heard.empty();
}

TEST(EndSignals, EachRequestReachesTheProgramsThreadInsteadOfEndingIt)
{
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<int> heard;
        const std::thread::id mainThread = std::this_thread::get_id();
        bool onMainThread = false;
        WatchEndSignals([&](int s) {
            heard.push_back(s);
            onMainThread = std::this_thread::get_id() == mainThread;
        });
        // Sent from another thread, as a signal may land on any of the program's threads.
        std::thread([signal] { ::kill(::getpid(), signal); }).join();
        ASSERT_TRUE(PumpUntilHeard(heard));
        EXPECT_EQ(heard, std::vector<int>({signal}));
        EXPECT_TRUE(onMainThread);
        StopWatchingEndSignals();
    }
}

// The user who asks again while the program saves means it: the second request ends the program at
// once, with the status a shell reports for the signal.
TEST(EndSignalsDeathTest, ASecondRequestBeforeTheEndEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(
            {
                WatchEndSignals([](int) {});
                std::raise(signal);
                std::raise(signal);
                std::_Exit(0);
            },
            testing::ExitedWithCode(128 + signal), "");
    }
}

} // namespace
