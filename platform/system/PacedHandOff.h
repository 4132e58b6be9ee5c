#pragma once

// A worker that paces its work with a pause after every step it hands to the user-interface thread.

#include "platform/system/Threads.h"

#include <functional>

// Runs step on the user-interface thread and blocks until it has run there, as
// TThread::Synchronize does (an exception of the step is re-raised here), and then until pauseMs
// milliseconds after the step's end have passed. The worker wakes once, when the pause is over: the
// user-interface thread starts the pause when it has run the step, so the worker need not wake
// in between. Called by the worker thread itself.
void SynchronizeThenPause(TThread& thread, const TThreadMethod& step, unsigned pauseMs);

// Runs step on the user-interface thread, then again pauseMs milliseconds after the end of each
// run, for as long as keepGoing() (asked on the user-interface thread before every run) holds, the
// thread is neither terminated nor suspended and no run throws (the exception is re-raised here).
// The worker hands the steps over once and blocks meanwhile: the user-interface thread's event loop
// times the pauses, so the worker does not wake between runs. Terminate() and Suspend() end the
// repetition at once, or when the run under way returns; no run starts after the worker has left.
// Where the event loop cannot time the pauses (no application object), every run is one
// SynchronizeThenPause. Called by the worker thread itself.
void SynchronizeRepeatedly(
    TThread& thread, const TThreadMethod& step, unsigned pauseMs, const std::function<bool()>& keepGoing);
