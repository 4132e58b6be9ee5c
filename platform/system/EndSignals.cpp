#include "platform/system/EndSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int WatchedSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes to this pipe: what the program does about the signal runs on the
// user-interface thread, where it may touch its windows and files.
int gPipe[2] = {-1, -1};
volatile std::sig_atomic_t gReceived = 0;

struct TWatch {
    std::unique_ptr<QSocketNotifier> Notifier;
    std::function<void(int)> OnEnd;
};
TWatch* gWatch = nullptr;

extern "C" void OnEndSignal(int signal)
{
    if (gReceived != 0)
        ::_exit(128 + signal);
    gReceived = signal;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void SetHandler(void (*handler)(int))
{
    struct sigaction action { };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A system call the signal interrupts goes on: a serial read or a file write of the program's
    // must not fail because the user asked it to end.
    action.sa_flags = SA_RESTART;
    for (int signal : WatchedSignals)
        ::sigaction(signal, &action, nullptr);
}

void Drain()
{
    char bytes[16];
    while (::read(gPipe[0], bytes, sizeof bytes) > 0) { }
}

} // namespace

void WatchEndSignals(std::function<void(int)> onEnd)
{
    if (!gWatch) {
        if (gPipe[0] < 0 && ::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        gWatch = new TWatch;
        gWatch->Notifier = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
        QObject::connect(gWatch->Notifier.get(), &QSocketNotifier::activated, gWatch->Notifier.get(), [] {
            Drain();
            const int signal = gReceived;
            if (signal != 0 && gWatch && gWatch->OnEnd) {
                // Called by value: the handler may stop the watch.
                const std::function<void(int)> onEnd = gWatch->OnEnd;
                onEnd(signal);
            }
        });
    }
    gWatch->OnEnd = std::move(onEnd);
    gReceived = 0;
    Drain();
    SetHandler(OnEndSignal);
}

void StopWatchingEndSignals()
{
    SetHandler(SIG_DFL);
    gReceived = 0;
    delete gWatch;
    gWatch = nullptr;
}
