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

// One turn of a paced run: the pause after the step, and whether the run goes on after it.
struct TPacedTurn {
    unsigned pauseMs = 0;
    bool goOn = false;
};
using TPacedRunStep = std::function<TPacedTurn()>;
// Hands a run of steps to the user-interface thread: step runs there, and runs again there when
// the pause it asked for is over, for as long as it says to go on; then the worker blocks until
// the pause after the last step is over. The worker sleeps through the whole run and wakes once.
// The run ends early - the worker wakes at once and goes on itself - when its pause is cut
// (CutPause; a cut during a step ends the run after that step), when a step throws (the exception
// is re-raised here), and when the user-interface thread waits for the worker's end (WaitFor),
// since the run could not go on then. The user-interface thread serves the run from its event loop
// (the toolkit's timers) or from CheckSynchronize.
void SynchronizeRunThenPause(TThread& thread, const TPacedRunStep& step);

// Ends the pause a paced run of the thread waits in: its next step runs at the user-interface
// thread's next turn, and the run goes on after it. False when no run of the thread pauses.
bool HastenRun(TThread& thread);

// Ends the pause of the thread's paced hand-off at once, as if it had run out: from any thread,
// while the worker's step waits to run, runs, or has started its pause (a paced run ends after
// the step, or at once in a pause). A cut made while the worker hands nothing over is forgotten
// when it hands over its next step. Nothing happens to a thread that has never paced a step.
void CutPause(TThread& thread);
