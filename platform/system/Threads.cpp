#include "platform/system/Threads.h"

#include "platform/system/PacedHandOff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <vector>

// The pause timer of a thread, for the paced hand-off.
struct TPacedAccess {
    static auto& Of(TThread& thread) { return thread.pauseTimer_; }
};

namespace {

struct SyncRequest {
    TThreadMethod method;
    std::exception_ptr error;
    bool waited = false;
    bool done = false;
    // A worker that pauses after the step: its timer, started when the step has run.
    int pauseTimer = -1;
    unsigned pauseMs = 0;
    // A paced run: the step runs again after its pause, on the user-interface thread, for as long
    // as it says to go on and nothing cut the run (the thread's cut flag). Between two steps the
    // request waits among the timed ones until it is due.
    const TThread* runOf = nullptr;
    const std::atomic<bool>* cut = nullptr;
    bool goOn = false;
    std::chrono::steady_clock::time_point due;
};

// Starts a pause timer: it runs out after ms milliseconds, or at once for no pause at all.
void StartPause(int timer, unsigned ms)
{
    itimerspec due {};
    due.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    due.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
    if (ms == 0)
        due.it_value.tv_nsec = 1; // all zeros would stop the timer instead
    timerfd_settime(timer, 0, &due, nullptr);
}

// Stops a pause timer, and forgets that it ran out.
void StopPause(int timer)
{
    const itimerspec never {};
    timerfd_settime(timer, 0, &never, nullptr);
}

// One lock and one condition for the hand-off queue and for the end of every thread: the
// user-interface thread waiting in WaitFor must wake both when a step arrives and when the thread
// ends, so both are signalled on the same condition.
struct SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<SyncRequest>> queue;
    // Paced runs in a pause between two of their steps; queued when due.
    std::vector<std::shared_ptr<SyncRequest>> timed;
    // The toolkit's timer that serves the timed runs when the first is due (timerDue while it
    // runs); made on the user-interface thread when first needed.
    QPointer<QTimer> runTimer;
    std::chrono::steady_clock::time_point timerDue;
    bool mainKnown = false;
    std::thread::id mainThread;
    std::function<void()> serve;
    bool serveSet = false;
    std::uintptr_t nextId = 1;
};

// Never destroyed: detached threads may still hand steps over while the process ends.
SyncState& State()
{
    static SyncState* state = new SyncState;
    return *state;
}

void RegisterMainIfUnknown(SyncState& s)
{
    if (!s.mainKnown) {
        s.mainKnown = true;
        s.mainThread = std::this_thread::get_id();
    }
}

// What the user-interface thread runs to serve the steps handed to it.
std::function<void()> Server(SyncState& s)
{
    std::lock_guard lock(s.mutex);
    if (s.serveSet)
        return s.serve;
    return [] { CheckSynchronize(0); };
}

void WakeMain()
{
    SyncState& s = State();
    std::function<void()> serve = Server(s);
    if (!serve)
        return;
    // Posting to the application object wakes the toolkit's event loop, which then serves the step.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, serve, Qt::QueuedConnection);
}

// Queues the paced runs whose pause is over. Called with the lock held.
void QueueDueRuns(SyncState& s, std::chrono::steady_clock::time_point now)
{
    for (auto it = s.timed.begin(); it != s.timed.end();) {
        if ((*it)->due <= now) {
            s.queue.push_back(*it);
            it = s.timed.erase(it);
        } else {
            ++it;
        }
    }
}

// When the first of the timed runs is due; latest when none is.
std::chrono::steady_clock::time_point FirstDue(const SyncState& s,
    std::chrono::steady_clock::time_point latest = std::chrono::steady_clock::time_point::max())
{
    for (const auto& request : s.timed)
        latest = std::min(latest, request->due);
    return latest;
}

// The run of thread that waits in a pause between two steps. Called with the lock held.
std::vector<std::shared_ptr<SyncRequest>>::iterator PausedRun(SyncState& s, const TThread& thread)
{
    return std::find_if(s.timed.begin(), s.timed.end(),
        [&](const std::shared_ptr<SyncRequest>& request) { return request->runOf == &thread; });
}

// Makes sure that the toolkit's event loop serves the timed runs when the first is due, and only
// then. Called on the user-interface thread with the lock held.
void ArmRunTimer(SyncState& s)
{
    if (s.timed.empty()) {
        if (s.runTimer)
            s.runTimer->stop();
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    const auto first = FirstDue(s);
    if (s.runTimer && s.runTimer->isActive() && s.timerDue == first)
        return;
    if (!s.runTimer) {
        s.runTimer = new QTimer(app);
        s.runTimer->setSingleShot(true);
        s.runTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(s.runTimer, &QTimer::timeout, [] {
            if (std::function<void()> serve = Server(State()))
                serve();
        });
    }
    s.timerDue = first;
    using namespace std::chrono;
    // Rounded up: a timer that fired before the run is due would find nothing to serve.
    s.runTimer->start(
        ceil<milliseconds>(std::max(first - steady_clock::now(), steady_clock::duration::zero())));
}

// Ends the paced run of thread that waits in a pause between two steps, as if its last step had
// said to stop with no pause after it: the worker wakes at once. Called with the lock held.
bool EndPausedRun(SyncState& s, const TThread& thread, int timer)
{
    const auto run = PausedRun(s, thread);
    if (run == s.timed.end())
        return false;
    (*run)->done = true;
    s.timed.erase(run);
    StartPause(timer, 0);
    return true;
}

void Enqueue(const std::shared_ptr<SyncRequest>& request)
{
    SyncState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.queue.push_back(request);
    }
    s.changed.notify_all();
    WakeMain();
}

} // namespace

// --- TThread --------------------------------------------------------------------------------------

TThread::TThread(bool CreateSuspended)
{
    SyncState& s = State();
    {
        std::lock_guard lock(s.mutex);
        RegisterMainIfUnknown(s);
        id_ = s.nextId++;
        suspendCount_ = CreateSuspended ? 1 : 0;
    }
    // The object is not complete until the derived constructors have run, so a thread that should
    // run at once is started from the user-interface thread's next hand-off, or by Resume() earlier.
    if (!CreateSuspended) {
        startToken_ = std::make_shared<TThread*>(this);
        Queue([token = startToken_] {
            SyncState& st = State();
            std::lock_guard lock(st.mutex);
            TThread* thread = *token;
            if (thread && !thread->cancelled_ && !thread->started_ && thread->suspendCount_ == 0)
                thread->Launch();
        });
    }
}

TThread::~TThread()
{
    SyncState& s = State();
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
        // Freed by itself at the end of Run().
        thread_.detach();
        return;
    }
    bool running;
    {
        std::lock_guard lock(s.mutex);
        running = started_ && !finished_;
        if (!started_)
            cancelled_ = true;
        if (startToken_)
            *startToken_ = nullptr;
    }
    if (running) {
        Terminate();
        {
            std::lock_guard lock(s.mutex);
            suspendCount_ = 0;
        }
        s.changed.notify_all();
        WaitFor();
    }
    std::lock_guard join(joinMutex_);
    if (thread_.joinable())
        thread_.join();
}

void TThread::Launch()
{
    // Called with the state lock held: Run() takes the lock first, so thread_ is set before it runs.
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

void TThread::Resume()
{
    SyncState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (cancelled_)
            return;
        if (suspendCount_ > 0)
            --suspendCount_;
        if (suspendCount_ == 0 && !started_)
            Launch();
    }
    s.changed.notify_all();
}

void TThread::Suspend()
{
    SyncState& s = State();
    bool self;
    {
        std::lock_guard lock(s.mutex);
        ++suspendCount_;
        self = started_ && thread_.get_id() == std::this_thread::get_id();
    }
    if (self)
        CheckSuspended();
}

bool TThread::Suspended() const
{
    std::lock_guard lock(State().mutex);
    return suspendCount_ > 0;
}

void TThread::CheckSuspended()
{
    SyncState& s = State();
    std::unique_lock lock(s.mutex);
    s.changed.wait(lock, [this] { return suspendCount_ == 0 || terminated_.load(); });
}

void TThread::Terminate()
{
    terminated_ = true;
    State().changed.notify_all();
    TerminatedSet();
}

bool TThread::Finished() const
{
    std::lock_guard lock(State().mutex);
    return finished_;
}

void TThread::Run()
{
    SyncState& s = State();
    {
        std::lock_guard lock(s.mutex); // waits until Launch() has stored thread_
    }
    try {
        Execute();
    } catch (...) {
        FatalException = std::current_exception();
    }
    try {
        if (OnTerminate)
            Synchronize([this] { OnTerminate(this); });
    } catch (...) {
        if (!FatalException)
            FatalException = std::current_exception();
    }
    const bool freeSelf = FreeOnTerminate.load();
    {
        std::lock_guard lock(s.mutex);
        finished_ = true;
    }
    s.changed.notify_all();
    // After finished_ the owner may delete the object at any time: touch nothing but a self-freed one.
    if (freeSelf)
        delete this;
}

int TThread::WaitFor()
{
    SyncState& s = State();
    // Steps served here that nobody waits for belong to the event loop: their exceptions must not
    // break off this wait (often made by a destructor), so they are handed back afterwards.
    std::vector<std::exception_ptr> unclaimed;
    {
        std::unique_lock lock(s.mutex);
        if (!started_) {
            // A thread created running whose deferred start has not come yet: the waiter holds a
            // complete object, so it can start now.
            if (cancelled_ || suspendCount_ > 0 || !startToken_ || !*startToken_)
                return ReturnValue.load();
            Launch();
        }
        if (thread_.get_id() == std::this_thread::get_id()) {
            // The destructor of a self-freeing thread runs on the thread itself, after Execute.
            if (finished_)
                return ReturnValue.load();
            throw EThread("A thread cannot wait for its own end");
        }
        const bool onMain = s.mainKnown && s.mainThread == std::this_thread::get_id();
        while (!finished_) {
            // A paced run of the thread cannot go on while this thread waits here: the worker
            // takes its steps over, handing them over one by one.
            if (onMain && EndPausedRun(s, *this, pauseTimer_.fd.load()))
                s.changed.notify_all();
            if (onMain && !s.queue.empty()) {
                lock.unlock();
                try {
                    CheckSynchronize(0);
                } catch (...) {
                    unclaimed.push_back(std::current_exception());
                }
                lock.lock();
                continue;
            }
            s.changed.wait(lock);
        }
    }
    {
        std::lock_guard join(joinMutex_);
        if (thread_.joinable())
            thread_.join();
    }
    for (const std::exception_ptr& error : unclaimed)
        Queue([error] { std::rethrow_exception(error); });
    return ReturnValue.load();
}

void TThread::Synchronize(const TThreadMethod& method)
{
    if (IsMainThread()) {
        method();
        return;
    }
    if (started_ && thread_.get_id() == std::this_thread::get_id())
        CheckSuspended();
    auto request = std::make_shared<SyncRequest>();
    request->method = method;
    request->waited = true;
    Enqueue(request);
    SyncState& s = State();
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return request->done; });
    }
    if (request->error)
        std::rethrow_exception(request->error);
}

void TThread::Queue(const TThreadMethod& method)
{
    auto request = std::make_shared<SyncRequest>();
    request->method = method;
    Enqueue(request);
}

// --- The user-interface thread --------------------------------------------------------------------

void InitializeThreads()
{
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.mainKnown = true;
    s.mainThread = std::this_thread::get_id();
}

void FinalizeThreads()
{
    // Steps still queued are run so that no worker stays blocked in Synchronize at shutdown.
    if (IsMainThread()) {
        while (CheckSynchronize(0)) { }
    }
}

bool IsMainThread()
{
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    return s.mainKnown && s.mainThread == std::this_thread::get_id();
}

bool CheckSynchronize(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    SyncState& s = State();
    std::size_t count;
    {
        std::unique_lock lock(s.mutex);
        RegisterMainIfUnknown(s);
        if (s.mainThread != std::this_thread::get_id())
            return false;
        QueueDueRuns(s, Clock::now());
        if (s.queue.empty() && timeoutMs > 0) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
            while (s.queue.empty() && Clock::now() < deadline) {
                s.changed.wait_until(lock, FirstDue(s, deadline));
                QueueDueRuns(s, Clock::now());
            }
        }
        // Only the steps present now: a busy worker must not keep this call from returning.
        count = s.queue.size();
    }
    bool ran = false;
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<SyncRequest> request;
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty())
                break;
            request = s.queue.front();
            s.queue.pop_front();
        }
        ran = true;
        std::exception_ptr error;
        try {
            request->method();
        } catch (...) {
            error = std::current_exception();
        }
        // A cut since the step was handed over ends its pause, and the run.
        const bool cut = request->cut && request->cut->load();
        if (request->runOf && !error && request->goOn && !cut) {
            // The run goes on here after the pause; its worker sleeps on.
            std::lock_guard lock(s.mutex);
            request->due = Clock::now() + std::chrono::milliseconds(request->pauseMs);
            s.timed.push_back(request);
            ArmRunTimer(s);
            continue;
        }
        // A pausing worker waits for its timer alone: a failed step ends the pause at once, so
        // that the worker learns of the failure without delay. The timer is started before the
        // step counts as done, so that a worker that finds it done knows its timer started.
        if (request->pauseTimer >= 0)
            StartPause(request->pauseTimer, error || cut ? 0 : request->pauseMs);
        {
            std::lock_guard lock(s.mutex);
            request->error = error;
            request->done = true;
        }
        s.changed.notify_all();
        // A step nobody waits for has nobody to take its exception but the event loop.
        if (error && !request->waited)
            std::rethrow_exception(error);
    }
    {
        // A timer that fired a little early leaves a run that is not due yet.
        std::lock_guard lock(s.mutex);
        ArmRunTimer(s);
    }
    return ran;
}

// --- A worker's paced hand-off ---------------------------------------------------------------------

TThread::TPauseTimer::~TPauseTimer()
{
    const int timer = fd.exchange(-1);
    if (timer >= 0)
        close(timer);
}

void SynchronizeThenPause(TThread& thread, const TThreadMethod& step, unsigned pauseMs)
{
    SynchronizeThenPause(thread, [&step, pauseMs] {
        step();
        return pauseMs;
    });
}

void SynchronizeThenPause(TThread& thread, const TPacedStep& step)
{
    SynchronizeRunThenPause(thread, [&step] { return TPacedTurn {step(), false}; });
}

void SynchronizeRunThenPause(TThread& thread, const TPacedRunStep& step)
{
    auto& pacing = TPacedAccess::Of(thread);
    // Made by the worker itself at its first paced step.
    const bool onMain = IsMainThread();
    int timer = onMain ? -1 : pacing.fd.load();
    if (!onMain && timer < 0) {
        timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        pacing.fd.store(timer);
    }
    if (timer < 0) {
        TPacedTurn turn;
        do {
            thread.Synchronize([&] { turn = step(); });
            Sleep(turn.pauseMs);
        } while (turn.goOn);
        return;
    }
    thread.CheckSuspended();
    // A cut that came after the last pause had run out would end this one before its step.
    if (pacing.cut.exchange(false))
        StopPause(timer);
    auto request = std::make_shared<SyncRequest>();
    // The step sets the pause of its own request; the user-interface thread starts the timer with
    // it right after the step, on the same thread, or goes on with the run after it.
    SyncRequest* own = request.get();
    request->method = [own, &step] {
        const TPacedTurn turn = step();
        own->pauseMs = turn.pauseMs;
        own->goOn = turn.goOn;
    };
    request->waited = true;
    request->pauseTimer = timer;
    request->runOf = &thread;
    request->cut = &pacing.cut;
    Enqueue(request);
    std::uint64_t expirations = 0;
    ssize_t got;
    while ((got = read(timer, &expirations, sizeof expirations)) < 0 && errno == EINTR) { }
    SyncState& s = State();
    std::exception_ptr error;
    unsigned pauseMs = 0;
    bool early = false;
    {
        // The timer starts only once the last step has run; the wait guards against a timer that
        // failed and against a pause cut before the step ran.
        std::unique_lock lock(s.mutex);
        early = !request->done;
        s.changed.wait(lock, [&] { return request->done; });
        error = request->error;
        pauseMs = request->pauseMs;
    }
    // Cut before the step ran: the pause the step started afterwards is over too.
    if (early && pacing.cut.exchange(false))
        StopPause(timer);
    if (error)
        std::rethrow_exception(error);
    if (got < 0)
        Sleep(pauseMs);
}

void CutPause(TThread& thread)
{
    auto& pacing = TPacedAccess::Of(thread);
    const int timer = pacing.fd.load();
    if (timer < 0)
        return;
    pacing.cut = true;
    SyncState& s = State();
    bool ended;
    {
        std::lock_guard lock(s.mutex);
        ended = EndPausedRun(s, thread, timer);
    }
    if (ended)
        s.changed.notify_all();
    else
        StartPause(timer, 0);
}

bool HastenRun(TThread& thread)
{
    SyncState& s = State();
    const bool onMain = IsMainThread();
    {
        std::lock_guard lock(s.mutex);
        const auto run = PausedRun(s, thread);
        if (run == s.timed.end())
            return false;
        (*run)->due = std::chrono::steady_clock::now();
        // On the user-interface thread (a socket's notification) the run's timer comes due at
        // once: the loop serves the run at its next turn without being woken for it.
        if (onMain)
            ArmRunTimer(s);
    }
    if (!onMain)
        WakeMain();
    return true;
}

void SetHandOffServer(std::function<void()> serve)
{
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.serve = std::move(serve);
    s.serveSet = true;
}

void Sleep(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::uint32_t GetTickCount()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// --- TEvent ---------------------------------------------------------------------------------------

struct TEvent::State {
    std::mutex mutex;
    std::condition_variable signaled;
    bool manualReset = false;
    bool isSet = false;
};

namespace {

struct EventNames {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<TEvent::State>> byName;
};

EventNames& Names()
{
    static EventNames* names = new EventNames;
    return *names;
}

} // namespace

TEvent::TEvent(bool ManualReset, bool InitialState, const AnsiString& Name)
    : name_(Name)
{
    if (!Name.IsEmpty()) {
        EventNames& names = Names();
        std::lock_guard lock(names.mutex);
        auto& slot = names.byName[Name.str()];
        state_ = slot.lock();
        if (state_)
            return;
        state_ = std::make_shared<State>();
        state_->manualReset = ManualReset;
        state_->isSet = InitialState;
        slot = state_;
        return;
    }
    state_ = std::make_shared<State>();
    state_->manualReset = ManualReset;
    state_->isSet = InitialState;
}

TEvent::~TEvent()
{
    if (!name_.IsEmpty()) {
        EventNames& names = Names();
        std::lock_guard lock(names.mutex);
        state_.reset();
        auto it = names.byName.find(name_.str());
        if (it != names.byName.end() && it->second.expired())
            names.byName.erase(it);
    }
}

void TEvent::SetEvent()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->isSet = true;
    }
    if (state_->manualReset)
        state_->signaled.notify_all();
    else
        state_->signaled.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard lock(state_->mutex);
    state_->isSet = false;
}

bool TEvent::IsSignaled() const
{
    std::lock_guard lock(state_->mutex);
    return state_->isSet;
}

TWaitResult TEvent::WaitFor(unsigned timeoutMs)
{
    State& st = *state_;
    std::unique_lock lock(st.mutex);
    auto isSet = [&] { return st.isSet; };
    if (timeoutMs == WaitInfinite)
        st.signaled.wait(lock, isSet);
    else if (!st.signaled.wait_for(lock, std::chrono::milliseconds(timeoutMs), isSet))
        return wrTimeout;
    if (!st.manualReset)
        st.isSet = false;
    return wrSignaled;
}
