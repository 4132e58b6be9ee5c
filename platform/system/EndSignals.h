#pragma once

// The requests to end the program that come from outside it: a shutdown or a logout (SIGTERM), the
// terminal or session that started it closed (SIGHUP), Ctrl+C where it was started (SIGINT).

#include <functional>

// From now on such a signal no longer ends the program at once: onEnd runs on the user-interface
// thread, with the signal's number, the next time the message loop looks for events, so that the
// program can end in order. A second signal that comes before the program has ended ends it at
// once, with the status a shell reports for that signal (128 + its number), as the user who sends it
// again means. Call again to replace onEnd.
void WatchEndSignals(std::function<void(int signal)> onEnd);
// The signals end the program at once again, as they do by default.
void StopWatchingEndSignals();
