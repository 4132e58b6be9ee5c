#pragma once

// A worker that paces its work with a pause after every step it hands to the user-interface thread.

#include "platform/system/Threads.h"

// Runs step on the user-interface thread and blocks until it has run there, as
// TThread::Synchronize does (an exception of the step is re-raised here), and then until pauseMs
// milliseconds after the step's end have passed. The worker wakes once, when the pause is over: the
// user-interface thread starts the pause when it has run the step, so the worker need not wake
// in between. Called by the worker thread itself.
void SynchronizeThenPause(TThread& thread, const TThreadMethod& step, unsigned pauseMs);

// A step that chooses its pause: it returns the milliseconds to pause after it (0: the worker goes
// on at once).
using TPacedStep = std::function<unsigned()>;
// As above, with the pause the step returns.
void SynchronizeThenPause(TThread& thread, const TPacedStep& step);

// Ends the pause of the thread's paced hand-off at once, as if it had run out: from any thread,
// while the worker waits out the pause or once its step has run and started it. A cut before the
// step has run is overridden by the pause the step starts. Nothing happens to a thread that has
// never paced a step.
void CutPause(TThread& thread);
