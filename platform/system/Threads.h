#pragma once

#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

KELVANOR_EXCEPTION(EThread, Exception);

// One step handed to the user-interface thread.
using TThreadMethod = std::function<void()>;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

// A worker thread. Derived classes override Execute(); everything that touches windows, links or
// charts goes through Synchronize(), which runs the step on the user-interface thread.
//
// Lifetime: a thread created suspended runs nothing until Resume()/Start(). Deleting a running
// thread asks it to terminate and waits for it (serving pending Synchronize steps when deleted on
// the user-interface thread); a derived class whose Execute() uses its own members should stop the
// thread in its own destructor (Terminate(); WaitFor();) because those members die first.
class TThread {
public:
    explicit TThread(bool CreateSuspended);
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    // Starts a thread created suspended, or undoes one Suspend(). Resuming a running thread does nothing.
    void Resume();
    void Start() { Resume(); }
    // Cooperative: the thread itself stops inside Suspend() when it calls it; a suspension asked by
    // another thread takes effect at the worker's next Synchronize() or CheckSuspended() call.
    void Suspend();
    bool Suspended() const;

    // Sets the terminate flag; Execute() is expected to test Terminated() and return. Then calls
    // TerminatedSet, on the calling thread.
    void Terminate();
    bool Terminated() const { return terminated_.load(); }

    // Waits until Execute() has returned and OnTerminate has run; returns ReturnValue. On the
    // user-interface thread it keeps running pending Synchronize steps meanwhile, so a worker
    // inside Synchronize can finish. A thread created suspended and never resumed returns at once;
    // one created running starts now if its start is still due. Called by a self-freeing thread's
    // destructor (on the thread itself, after Execute) it returns at once.
    int WaitFor();

    // Runs method on the user-interface thread and blocks until it has run there. An exception
    // thrown by the step is re-raised here. Called on the user-interface thread, it runs directly.
    void Synchronize(const TThreadMethod& method);
    // Runs method on the user-interface thread later, without waiting for it.
    static void Queue(const TThreadMethod& method);

    // A worker calls this at convenient points; it parks while another thread has suspended it.
    void CheckSuspended();

    bool Finished() const;
    // A process-unique number standing for the thread (the same for Handle and ThreadID).
    std::uintptr_t Handle() const { return id_; }
    std::uintptr_t ThreadID() const { return id_; }

    // Accepted for compatibility with the priority settings of the links; it has no effect.
    TThreadPriority Priority = tpNormal;
    // When set, the object deletes itself after Execute() and OnTerminate (read when Execute returns).
    std::atomic<bool> FreeOnTerminate {false};
    // Runs on the user-interface thread after Execute() has returned.
    std::function<void(TThread* sender)> OnTerminate;
    std::atomic<int> ReturnValue {0};
    // The exception that escaped Execute(), if any.
    std::exception_ptr FatalException;

protected:
    virtual void Execute() = 0;
    // Called by Terminate once the flag is set: a thread that waits for things of its own (events,
    // timers) wakes from them here, since the flag alone wakes nobody. It runs on the thread that
    // calls Terminate, possibly while the thread itself runs; a destructor's Terminate calls only
    // the part of the object still alive.
    virtual void TerminatedSet() { }

private:
    friend struct TPacedAccess;
    // The timer that paces the pauses after the steps the thread hands over (PacedHandOff.h): made
    // by the thread at its first such step, closed with the object.
    struct TPauseTimer {
        std::atomic<int> fd {-1};
        std::atomic<bool> cut {false}; // a pause was cut since the worker last looked
        TPauseTimer() = default;
        TPauseTimer(const TPauseTimer&) = delete;
        TPauseTimer& operator=(const TPauseTimer&) = delete;
        ~TPauseTimer();
    };

    void Run();
    void Launch();

    std::thread thread_;
    std::mutex joinMutex_;
    std::atomic<bool> terminated_ {false};
    std::uintptr_t id_ = 0;
    // Guarded by the unit's synchronisation lock.
    bool started_ = false;
    bool finished_ = false;
    bool cancelled_ = false; // deleted before it ever started
    int suspendCount_ = 0;
    std::shared_ptr<TThread*> startToken_; // lets a deferred start find out that the object is gone
    TPauseTimer pauseTimer_;
};

// Registers the calling thread as the user-interface thread (the program's start-up does this
// first; until then the first thread that creates a TThread or serves steps counts as it).
void InitializeThreads();
void FinalizeThreads();
bool IsMainThread();

// Runs the pending Synchronize/Queue steps on the user-interface thread, waiting up to timeoutMs
// for a first one to arrive; true when at least one step ran. Does nothing on other threads.
// The windowing toolkit calls it from its event loop and from ProcessMessages.
bool CheckSynchronize(int timeoutMs = 0);

// What the user-interface thread calls to serve the steps handed to it: posted to the toolkit's
// application object whenever a step is queued (from any thread), so that an idle event loop wakes
// up, and called by the toolkit's timer when a paced run's pause is over. By default
// CheckSynchronize(0); nullptr: the event loop is not woken.
void SetHandOffServer(std::function<void()> serve);

void Sleep(unsigned milliseconds);
// Milliseconds of a monotonic clock; wraps like a 32-bit counter, so compare by difference.
std::uint32_t GetTickCount();

// --- Kernel events --------------------------------------------------------------------------------

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

constexpr unsigned WaitInfinite = 0xFFFFFFFFu;

// An in-process event. Events created with the same non-empty name share one state (the first
// creator's reset mode and initial state count, as with the kernel's named events). A manual-reset
// event stays signalled until Reset(); an auto-reset event releases one waiter and resets itself.
class TEvent {
public:
    TEvent(bool ManualReset, bool InitialState, const AnsiString& Name = AnsiString());
    ~TEvent();
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(unsigned timeoutMs);
    bool IsSignaled() const;
    const AnsiString& Name() const { return name_; }

    struct State;

private:
    std::shared_ptr<State> state_;
    AnsiString name_;
};
