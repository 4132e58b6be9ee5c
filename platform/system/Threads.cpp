#include "platform/system/Threads.h"

#include "platform/system/PacedHandOff.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct SyncRequest {
    TThreadMethod method;
    // When set, asked first: false skips the step and the pause after it.
    std::function<bool()> keepGoing;
    std::exception_ptr error;
    bool waited = false;
    bool done = false;
    bool skipped = false;
    // A worker that pauses after the step: its timer, started when the step has run.
    int pauseTimer = -1;
    unsigned pauseMs = 0;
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

// One lock and one condition for the hand-off queue and for the end of every thread: the
// user-interface thread waiting in WaitFor must wake both when a step arrives and when the thread
// ends, so both are signalled on the same condition.
struct SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<SyncRequest>> queue;
    bool mainKnown = false;
    std::thread::id mainThread;
    std::function<void()> wake;
    bool wakeSet = false;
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

void WakeMain()
{
    SyncState& s = State();
    std::function<void()> wake;
    bool wakeSet;
    {
        std::lock_guard lock(s.mutex);
        wake = s.wake;
        wakeSet = s.wakeSet;
    }
    if (wakeSet) {
        if (wake)
            wake();
        return;
    }
    // Posting to the application object wakes the toolkit's event loop, which then serves the step.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { CheckSynchronize(0); }, Qt::QueuedConnection);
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

// A worker's steps that the user-interface thread runs again and again, the event loop timing the
// pauses; shared by the worker, which waits on wake alone, and the user-interface thread. Guarded
// by the unit's synchronisation lock.
struct TPacedRepetition {
    TThreadMethod step;
    std::function<bool()> keepGoing;
    Clock::duration pause {};
    Clock::time_point due;
    bool running = false;
    // Asked to end: it ends as soon as no run is in progress.
    bool stop = false;
    // Ended because the event loop can no longer time the pauses: the worker keeps the pause after
    // the last run itself before it goes on with one hand-off a run.
    bool unpaced = false;
    bool ended = false;
    std::exception_ptr error;
    std::condition_variable wake;
};

namespace {

void DefaultWakeAfter(unsigned ms)
{
    // Only on the user-interface thread; the timer goes with the application object.
    static QPointer<QTimer> timer;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    if (!timer) {
        timer = new QTimer(app);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer.data(), &QTimer::timeout, [] { CheckSynchronize(0); });
    }
    timer->start(static_cast<int>(ms));
}

// Repetitions under way and the event loop's wake-up for the next run due.
struct PacingState {
    std::vector<std::shared_ptr<TPacedRepetition>> repetitions;
    std::function<void(unsigned)> wakeAfter = DefaultWakeAfter;
    // When the wake-up asked last comes; none asked yet, or dropped with the hook.
    std::optional<Clock::time_point> armedFor;
};

// Guarded by the synchronisation lock, like the rest of SyncState.
PacingState& Pacing()
{
    static PacingState* pacing = new PacingState;
    return *pacing;
}

// Whether the event loop can time a repetition's pauses (lock held).
bool PacingAvailable()
{
    // Every wake-up is a timer of the application object.
    return Pacing().wakeAfter && QCoreApplication::instance() != nullptr;
}

// The worker leaves when ended is set, so nothing may touch the repetition's thread after this
// (lock held).
void EndRepetition(const std::shared_ptr<TPacedRepetition>& repetition)
{
    repetition->ended = true;
    std::erase(Pacing().repetitions, repetition);
    repetition->wake.notify_all();
}

// The next run's due time of the repetitions not running now (lock held).
std::optional<Clock::time_point> NextDue()
{
    std::optional<Clock::time_point> next;
    for (const auto& r : Pacing().repetitions)
        if (!r->running && (!next || r->due < *next))
            next = r->due;
    return next;
}

bool RepetitionDue(Clock::time_point now)
{
    const std::optional<Clock::time_point> next = NextDue();
    return next && *next <= now;
}

// Asks the event loop to wake when the next run is due, unless a wake-up comes by then anyway.
// One due within a millisecond counts as come: a timer that fires a little early is asked again
// for what is left, so a run never starts before its due time and is never left waiting.
// User-interface thread only.
void ArmPacingWake()
{
    SyncState& s = State();
    std::function<void(unsigned)> hook;
    unsigned ms;
    {
        std::lock_guard lock(s.mutex);
        PacingState& p = Pacing();
        const std::optional<Clock::time_point> next = NextDue();
        if (!next)
            return;
        const Clock::time_point now = Clock::now();
        if (p.armedFor && *p.armedFor > now + std::chrono::milliseconds(1) && *p.armedFor <= *next)
            return;
        // Rounded up: the timer counts whole milliseconds from a moment a little later than now.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
        ms = static_cast<unsigned>(std::max<long long>(left, 0));
        p.armedFor = now + std::chrono::milliseconds(ms);
        hook = p.wakeAfter;
    }
    if (hook)
        hook(ms);
}

// Runs the runs due at now (the start of this serving: a run rescheduled here waits for a later
// call); true when at least one was served. User-interface thread only.
bool ServeRepetitions(Clock::time_point now)
{
    SyncState& s = State();
    bool served = false;
    for (;;) {
        std::shared_ptr<TPacedRepetition> r;
        {
            std::lock_guard lock(s.mutex);
            for (const auto& candidate : Pacing().repetitions)
                if (!candidate->running && candidate->due <= now) {
                    r = candidate;
                    break;
                }
            if (!r)
                break;
            served = true;
            if (r->stop) {
                EndRepetition(r);
                continue;
            }
            // From here the worker stays until the run has returned.
            r->running = true;
        }
        bool go = false;
        std::exception_ptr error;
        try {
            go = r->keepGoing();
            if (go)
                r->step();
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(s.mutex);
        r->running = false;
        // The pause counts from the end of the run.
        r->due = Clock::now() + (go ? r->pause : Clock::duration::zero());
        if (!PacingAvailable())
            r->unpaced = true;
        if (error || !go || r->stop || r->unpaced) {
            r->error = error;
            EndRepetition(r);
        }
    }
    return served;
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
        StopRepetition();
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
    SyncState& s = State();
    {
        std::lock_guard lock(s.mutex);
        StopRepetition();
    }
    s.changed.notify_all();
}

void TThread::StopRepetition()
{
    if (repetition_) {
        repetition_->stop = true;
        repetition_->wake.notify_all();
    }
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
            if (onMain && (!s.queue.empty() || RepetitionDue(Clock::now()))) {
                lock.unlock();
                try {
                    CheckSynchronize(0);
                } catch (...) {
                    unclaimed.push_back(std::current_exception());
                }
                lock.lock();
                continue;
            }
            // Other workers' repetitions go on meanwhile.
            if (const std::optional<Clock::time_point> next = onMain ? NextDue() : std::nullopt)
                s.changed.wait_until(lock, *next);
            else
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
    SyncState& s = State();
    std::size_t count;
    {
        std::unique_lock lock(s.mutex);
        RegisterMainIfUnknown(s);
        if (s.mainThread != std::this_thread::get_id())
            return false;
        if (s.queue.empty() && timeoutMs > 0) {
            // A repetition's run falling due ends the wait as a step arriving does.
            Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
            if (const std::optional<Clock::time_point> next = NextDue(); next && *next < until)
                until = *next;
            s.changed.wait_until(
                lock, until, [&] { return !s.queue.empty() || RepetitionDue(Clock::now()); });
        }
        // Only the steps present now: a busy worker must not keep this call from returning.
        count = s.queue.size();
    }
    bool ran = false;
    std::exception_ptr unclaimed;
    for (std::size_t i = 0; i < count && !unclaimed; ++i) {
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
        bool skipped = false;
        try {
            skipped = request->keepGoing && !request->keepGoing();
            if (!skipped)
                request->method();
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard lock(s.mutex);
            request->error = error;
            request->skipped = skipped;
            request->done = true;
        }
        // A pausing worker waits for its timer alone: a failed or skipped step ends the pause at
        // once, so that the worker learns of it without delay.
        if (request->pauseTimer >= 0)
            StartPause(request->pauseTimer, error || skipped ? 0 : request->pauseMs);
        s.changed.notify_all();
        // A step nobody waits for has nobody to take its exception but the event loop; the steps
        // after it wait for the next call.
        if (error && !request->waited)
            unclaimed = error;
    }
    if (ServeRepetitions(Clock::now()))
        ran = true;
    ArmPacingWake();
    if (unclaimed)
        std::rethrow_exception(unclaimed);
    return ran;
}

// --- A worker's paced hand-off ---------------------------------------------------------------------

namespace {

// The pause timer of a worker thread, made at its first paced hand-off and closed when it ends.
struct TPauseTimer {
    int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    TPauseTimer() = default;
    TPauseTimer(const TPauseTimer&) = delete;
    TPauseTimer& operator=(const TPauseTimer&) = delete;
    ~TPauseTimer()
    {
        if (fd >= 0)
            close(fd);
    }
};

} // namespace

namespace {

// SynchronizeThenPause, with keepGoing (when given) asked on the user-interface thread first;
// false when it said no, and then neither the step nor the pause came.
bool HandOffThenPause(
    TThread& thread, const TThreadMethod& step, unsigned pauseMs, const std::function<bool()>* keepGoing)
{
    thread_local TPauseTimer timer;
    if (IsMainThread() || timer.fd < 0) {
        bool go = true;
        thread.Synchronize([&] {
            go = !keepGoing || (*keepGoing)();
            if (go)
                step();
        });
        if (go)
            Sleep(pauseMs);
        return go;
    }
    thread.CheckSuspended();
    auto request = std::make_shared<SyncRequest>();
    request->method = step;
    if (keepGoing)
        request->keepGoing = *keepGoing;
    request->waited = true;
    request->pauseTimer = timer.fd;
    request->pauseMs = pauseMs;
    Enqueue(request);
    std::uint64_t expirations = 0;
    ssize_t got;
    while ((got = read(timer.fd, &expirations, sizeof expirations)) < 0 && errno == EINTR) { }
    SyncState& s = State();
    std::exception_ptr error;
    {
        // The timer starts only once the step has run; the wait guards against a timer that failed.
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return request->done; });
        error = request->error;
    }
    if (error)
        std::rethrow_exception(error);
    if (request->skipped)
        return false;
    if (got < 0)
        Sleep(pauseMs);
    return true;
}

} // namespace

void SynchronizeThenPause(TThread& thread, const TThreadMethod& step, unsigned pauseMs)
{
    HandOffThenPause(thread, step, pauseMs, nullptr);
}

void SynchronizeRepeatedly(
    TThread& thread, const TThreadMethod& step, unsigned pauseMs, const std::function<bool()>& keepGoing)
{
    SyncState& s = State();
    thread.CheckSuspended();
    auto repetition = std::make_shared<TPacedRepetition>();
    repetition->step = step;
    repetition->keepGoing = keepGoing;
    repetition->pause = std::chrono::milliseconds(pauseMs);
    bool paced;
    {
        std::lock_guard lock(s.mutex);
        const bool onMain = s.mainKnown && s.mainThread == std::this_thread::get_id();
        paced = !onMain && PacingAvailable();
        if (paced) {
            // Asked to end before it began: the caller's loop sees why.
            if (thread.Terminated() || thread.suspendCount_ > 0)
                return;
            repetition->due = Clock::now();
            Pacing().repetitions.push_back(repetition);
            thread.repetition_ = repetition;
        }
    }
    if (!paced) {
        // One hand-off per run, until the event loop can time the pauses.
        while (HandOffThenPause(thread, step, pauseMs, &keepGoing) && !thread.Terminated()) {
            std::lock_guard lock(s.mutex);
            if (PacingAvailable())
                break;
        }
        return;
    }
    s.changed.notify_all();
    WakeMain();
    std::exception_ptr error;
    {
        std::unique_lock lock(s.mutex);
        repetition->wake.wait(
            lock, [&] { return repetition->ended || (repetition->stop && !repetition->running); });
        if (!repetition->ended)
            EndRepetition(repetition);
        if (repetition->unpaced && !repetition->error)
            repetition->wake.wait_until(
                lock, repetition->due, [&] { return thread.Terminated() || thread.suspendCount_ > 0; });
        thread.repetition_.reset();
        error = repetition->error;
    }
    if (error)
        std::rethrow_exception(error);
}

void SetWakeMainThread(std::function<void()> wake)
{
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.wake = std::move(wake);
    s.wakeSet = true;
}

std::function<void(unsigned ms)> SetWakeMainThreadAfter(std::function<void(unsigned ms)> wake)
{
    SyncState& s = State();
    std::function<void(unsigned)> previous;
    {
        std::lock_guard lock(s.mutex);
        PacingState& p = Pacing();
        previous = std::exchange(p.wakeAfter, std::move(wake));
        p.armedFor.reset();
        // Without a hook nothing would time the next runs: their workers go back to one hand-off a run.
        if (!p.wakeAfter)
            for (const auto& r : p.repetitions) {
                r->stop = true;
                r->unpaced = true;
                r->wake.notify_all();
            }
    }
    if (IsMainThread())
        ArmPacingWake();
    return previous;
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
