#include "platform/system/Threads.h"

#include "platform/system/PacedHandOff.h"

#include "tests/platform/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A thread whose Execute is given as a function.
class LambdaThread : public TThread {
public:
    LambdaThread(bool suspended, std::function<void(LambdaThread&)> body)
        : TThread(suspended)
        , body_(std::move(body))
    {
    }
    ~LambdaThread() override
    {
        Terminate();
        WaitFor();
    }
    using TThread::Terminated;

protected:
    void Execute() override { body_(*this); }

private:
    std::function<void(LambdaThread&)> body_;
};

class ThreadsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(ThreadsTest, SynchronizeRunsTheStepOnTheUserInterfaceThreadAndWaitsForIt)
{
    const std::thread::id ui = std::this_thread::get_id();
    std::thread::id stepThread;
    std::thread::id workerThread;
    std::atomic<bool> afterStep {false};
    bool stepDoneBeforeReturn = false;
    bool stepRan = false;
    LambdaThread t(true, [&](LambdaThread& self) {
        workerThread = std::this_thread::get_id();
        self.Synchronize([&] {
            stepThread = std::this_thread::get_id();
            stepRan = true;
        });
        stepDoneBeforeReturn = stepRan;
        afterStep = true;
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return afterStep.load(); }));
    t.WaitFor();
    EXPECT_EQ(stepThread, ui);
    EXPECT_NE(workerThread, ui);
    EXPECT_TRUE(stepDoneBeforeReturn);
}

TEST_F(ThreadsTest, AnExceptionInTheStepIsRaisedAgainInTheWorker)
{
    AnsiString caught;
    LambdaThread t(true, [&](LambdaThread& self) {
        try {
            self.Synchronize([] { throw EConvertError("'x' is not a valid integer value"); });
        } catch (const EConvertError& e) {
            caught = e.Message;
        }
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }));
    EXPECT_EQ(caught, "'x' is not a valid integer value");
}

TEST_F(ThreadsTest, WaitForOnTheUserInterfaceThreadServesAStepTheWorkerIsWaitingIn)
{
    // The shape of a window closing its link: the worker is inside Synchronize while the user-
    // interface thread asks it to end and waits for it.
    TEvent inStep(false, false);
    int steps = 0;
    LambdaThread t(true, [&](LambdaThread& self) {
        while (!self.Terminated()) {
            inStep.SetEvent();
            self.Synchronize([&] { ++steps; });
            Sleep(1);
        }
    });
    t.Resume();
    ASSERT_EQ(inStep.WaitFor(2000), wrSignaled);
    Sleep(20); // the worker is now blocked in its hand-off
    t.Terminate();
    const auto start = std::chrono::steady_clock::now();
    t.WaitFor();
    EXPECT_LT(ElapsedMs(start), 2000);
    EXPECT_GE(steps, 1);
    EXPECT_TRUE(t.Finished());
}

TEST_F(ThreadsTest, SynchronizeOnTheUserInterfaceThreadRunsDirectly)
{
    LambdaThread t(true, [](LambdaThread&) {});
    bool ran = false;
    t.Synchronize([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_THROW(t.Synchronize([] { throw EAbort(); }), EAbort);
}

TEST_F(ThreadsTest, StepsRunWhileTheUserInterfaceThreadSitsInTheToolkitLoop)
{
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &loop, &QEventLoop::quit);
    safety.start(5000);
    bool ran = false;
    LambdaThread t(true, [&](LambdaThread& self) {
        self.Synchronize([&] {
            ran = true;
            loop.quit();
        });
    });
    const auto start = std::chrono::steady_clock::now();
    t.Resume();
    loop.exec();
    EXPECT_TRUE(ran);
    EXPECT_LT(ElapsedMs(start), 2000);
    t.WaitFor();
}

TEST_F(ThreadsTest, ASuspendedThreadRunsOnlyAfterResume)
{
    std::atomic<bool> ran {false};
    LambdaThread t(true, [&](LambdaThread& self) {
        ran = true;
        self.ReturnValue = 7;
    });
    EXPECT_TRUE(t.Suspended());
    Sleep(30);
    EXPECT_FALSE(ran.load());
    // A thread that never started does not keep its waiter hanging.
    EXPECT_EQ(t.WaitFor(), 0);
    t.Resume();
    EXPECT_EQ(t.WaitFor(), 7);
    EXPECT_TRUE(ran.load());
}

TEST_F(ThreadsTest, AThreadCreatedRunningStartsOnceItIsComplete)
{
    std::atomic<bool> ran {false};
    LambdaThread t(false, [&](LambdaThread&) { ran = true; });
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }));
    EXPECT_TRUE(ran.load());
}

TEST_F(ThreadsTest, OnTerminateRunsOnTheUserInterfaceThreadAndAnEscapedExceptionIsKept)
{
    std::thread::id terminateThread;
    TThread* sender = nullptr;
    LambdaThread t(true, [](LambdaThread&) { throw Exception("lost"); });
    t.OnTerminate = [&](TThread* s) {
        sender = s;
        terminateThread = std::this_thread::get_id();
    };
    t.Resume();
    t.WaitFor();
    EXPECT_EQ(sender, &t);
    EXPECT_EQ(terminateThread, std::this_thread::get_id());
    ASSERT_TRUE(t.FatalException);
    EXPECT_THROW(std::rethrow_exception(t.FatalException), Exception);
}

TEST_F(ThreadsTest, FreeOnTerminateDeletesTheThread)
{
    static std::atomic<bool> deleted;
    deleted = false;
    class SelfFreeing : public TThread {
    public:
        SelfFreeing()
            : TThread(true)
        {
            FreeOnTerminate = true;
        }
        ~SelfFreeing() override { deleted = true; }

    protected:
        void Execute() override { }
    };
    (new SelfFreeing)->Resume();
    EXPECT_TRUE(PumpUntil([] { return deleted.load(); }));
}

TEST_F(ThreadsTest, ASelfFreeingThreadMayStopItselfInItsDestructor)
{
    // The destructor of a derived thread ends it with Terminate and WaitFor; freed by itself, that
    // destructor runs on the thread at its very end and must simply go on.
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    auto* t = new LambdaThread(true, [alive](LambdaThread& self) { self.ReturnValue = *alive; });
    alive.reset();
    t->FreeOnTerminate = true;
    t->Resume();
    EXPECT_TRUE(PumpUntil([&] { return watch.expired(); }));
}

TEST_F(ThreadsTest, WaitingForAThreadCreatedRunningStartsItIfItsStartIsStillDue)
{
    std::atomic<bool> ran {false};
    LambdaThread t(false, [&](LambdaThread& self) {
        ran = true;
        self.ReturnValue = 3;
    });
    // No event loop has run yet, so the deferred start has not come.
    EXPECT_EQ(t.WaitFor(), 3);
    EXPECT_TRUE(ran.load());
    // The deferred start, when it comes, finds the thread started and leaves it alone.
    PumpUntil([] { return false; }, 20);
    EXPECT_EQ(t.WaitFor(), 3);
}

TEST_F(ThreadsTest, AFailingStepNobodyWaitsForDoesNotBreakOffWaitFor)
{
    // WaitFor serves every pending step; one queued by somebody else that throws belongs to the
    // event loop, not to the (often destructing) waiter.
    TThread::Queue([] { throw Exception("unrelated"); });
    int steps = 0;
    LambdaThread t(true, [&](LambdaThread& self) { self.Synchronize([&] { ++steps; }); });
    t.Resume();
    EXPECT_NO_THROW(t.WaitFor());
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(t.Finished());
    EXPECT_THROW(CheckSynchronize(0), Exception);
    EXPECT_FALSE(CheckSynchronize(0));
}

TEST_F(ThreadsTest, EndingAPollingThreadNeverDeadlocksWhereverItIs)
{
    // The window closing its link: Terminate and WaitFor on the user-interface thread at any point
    // of the worker's pass (before, inside or after its hand-off).
    for (int round = 0; round < 40; ++round) {
        std::atomic<int> passes {0};
        LambdaThread t(true, [&](LambdaThread& self) {
            while (!self.Terminated()) {
                self.Synchronize([&] { ++passes; });
                if (round % 2)
                    Sleep(1);
            }
        });
        t.Resume();
        while (passes.load() < round % 5)
            CheckSynchronize(1);
        t.Terminate();
        const auto start = std::chrono::steady_clock::now();
        t.WaitFor();
        EXPECT_LT(ElapsedMs(start), 2000) << round;
    }
}

TEST_F(ThreadsTest, DeletingARunningThreadEndsIt)
{
    std::atomic<int> passes {0};
    auto* t = new LambdaThread(true, [&](LambdaThread& self) {
        while (!self.Terminated()) {
            ++passes;
            Sleep(5);
        }
    });
    t->Resume();
    while (passes.load() == 0)
        Sleep(1);
    const auto start = std::chrono::steady_clock::now();
    delete t;
    EXPECT_LT(ElapsedMs(start), 1000);
}

// A thread that waits on an event of its own, which its end sets.
class OwnWaitThread : public TThread {
public:
    OwnWaitThread()
        : TThread(true)
    {
    }
    ~OwnWaitThread() override
    {
        Terminate();
        WaitFor();
    }
    // The thread is about to wait for Go, and then on its own event.
    TEvent Ready {true, false};
    TEvent Go {true, false};
    std::atomic<bool> WokeByItsEnd {false};
    std::atomic<bool> SawTheFlag {false};

protected:
    void Execute() override
    {
        Ready.SetEvent();
        Go.WaitFor(WaitInfinite);
        WokeByItsEnd = own_.WaitFor(30000) == wrSignaled;
        SawTheFlag = Terminated();
    }
    void TerminatedSet() override { own_.SetEvent(); }

private:
    TEvent own_ {true, false};
};

TEST_F(ThreadsTest, TerminateWakesTheThreadsOwnWaitWhetherItCameBeforeTheWaitOrDuringIt)
{
    for (const bool beforeTheWait : {true, false}) {
        OwnWaitThread t;
        t.Resume();
        ASSERT_EQ(t.Ready.WaitFor(30000), wrSignaled);
        if (beforeTheWait) {
            t.Terminate();
            t.Go.SetEvent();
        } else {
            t.Go.SetEvent();
            t.Terminate();
        }
        t.WaitFor();
        EXPECT_TRUE(t.WokeByItsEnd) << beforeTheWait;
        // The flag is set before the thread is woken, so a woken thread finds it.
        EXPECT_TRUE(t.SawTheFlag) << beforeTheWait;
    }
}

TEST_F(ThreadsTest, CheckSynchronizeOffTheUserInterfaceThreadDoesNothing)
{
    bool result = true;
    std::thread other([&] { result = CheckSynchronize(0); });
    other.join();
    EXPECT_FALSE(result);
}

// --- Paced hand-off ---------------------------------------------------------------------------

namespace {

// How often the calling thread has given up the processor of its own accord (to wait or sleep).
long VoluntarySwitches()
{
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

} // namespace

TEST_F(ThreadsTest, APacedHandOffRunsTheStepThenPausesFromItsEndWakingTheWorkerOnce)
{
    // Five passes of a polling thread: a step that takes a while on the user-interface thread,
    // then the pause. Handing over and pausing apart, the worker would wake twice a pass.
    constexpr int Passes = 5;
    constexpr long long StepMs = 30, PauseMs = 60;
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::chrono::steady_clock::time_point> stepEnds, returns;
    bool allOnUi = true;
    long switches = 0;
    LambdaThread t(true, [&](LambdaThread& self) {
        const long before = VoluntarySwitches();
        for (int i = 0; i < Passes; ++i) {
            SynchronizeThenPause(
                self,
                [&] {
                    allOnUi = allOnUi && std::this_thread::get_id() == ui;
                    Sleep(StepMs);
                    stepEnds.push_back(std::chrono::steady_clock::now());
                },
                PauseMs);
            returns.push_back(std::chrono::steady_clock::now());
        }
        switches = VoluntarySwitches() - before;
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 10000));
    ASSERT_EQ(returns.size(), static_cast<std::size_t>(Passes));
    EXPECT_TRUE(allOnUi);
    for (int i = 0; i < Passes; ++i)
        EXPECT_GE(
            std::chrono::duration_cast<std::chrono::milliseconds>(returns[i] - stepEnds[i]).count(), PauseMs)
            << "pass " << i;
    // One wake a pass; a lock found taken now and then may add one.
    EXPECT_LE(switches, Passes + 2);
}

TEST_F(ThreadsTest, APacedStepChoosesItsPause)
{
    // A step that hands further work to the worker asks for no pause; the last one of a pass asks
    // for the pass's pause.
    // Long beside a hand-off's round trip, which a loaded machine stretches to hundreds of
    // milliseconds now and then.
    constexpr long long PauseMs = 2000;
    long long noPause = -1, withPause = -1;
    LambdaThread t(true, [&](LambdaThread& self) {
        auto start = std::chrono::steady_clock::now();
        SynchronizeThenPause(self, TPacedStep([]() -> unsigned { return 0; }));
        noPause = ElapsedMs(start);
        start = std::chrono::steady_clock::now();
        SynchronizeThenPause(self, TPacedStep([]() -> unsigned { return PauseMs; }));
        withPause = ElapsedMs(start);
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 10000));
    EXPECT_LT(noPause, PauseMs / 2);
    EXPECT_GE(withPause, PauseMs);
}

// A worker's pause can be cut short from the user-interface thread: after its step ran, or before
// (the step's own pause is then over too). A cut while the worker pauses nothing leaves the next
// pauses whole.
TEST_F(ThreadsTest, ACutPauseEndsAtOnceAndLeavesTheFollowingPausesWhole)
{
    constexpr unsigned LongMs = 5000;
    constexpr unsigned ShortMs = 150;
    std::atomic<int> stage {0};
    std::atomic<bool> ran {false};
    long long waited[4] = {-1, -1, -1, -1};
    LambdaThread t(true, [&](LambdaThread& self) {
        const auto paced = [&](int i, unsigned pauseMs) {
            stage = i + 1;
            const auto start = std::chrono::steady_clock::now();
            SynchronizeThenPause(self, TPacedStep([&, pauseMs]() -> unsigned {
                ran = true;
                return pauseMs;
            }));
            waited[i] = ElapsedMs(start);
        };
        paced(0, LongMs); // cut after its step ran
        stage = 10; // cut while nothing pauses
        Sleep(100);
        paced(1, ShortMs);
        paced(2, LongMs); // cut before its step ran
        paced(3, ShortMs);
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return ran.load(); }, 5000));
    CutPause(t);
    ASSERT_TRUE(PumpUntil([&] { return stage == 10; }, 5000));
    CutPause(t);
    ASSERT_TRUE(PumpUntil([&] { return stage == 3; }, 5000));
    // The step is queued and not run (nothing serves it meanwhile) when the cut comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    CutPause(t);
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 10000));
    EXPECT_LT(waited[0], LongMs / 2);
    EXPECT_GE(waited[1], ShortMs);
    EXPECT_LT(waited[2], LongMs / 2);
    EXPECT_GE(waited[3], ShortMs);
}

TEST_F(ThreadsTest, AFailedStepOfAPacedHandOffIsRaisedInTheWorkerWithoutThePause)
{
    AnsiString caught;
    long long waited = -1;
    LambdaThread t(true, [&](LambdaThread& self) {
        const auto start = std::chrono::steady_clock::now();
        try {
            SynchronizeThenPause(
                self, [] { throw EConvertError("'x' is not a valid integer value"); }, 20000);
        } catch (const EConvertError& e) {
            caught = e.Message;
        }
        waited = ElapsedMs(start);
    });
    t.Resume();
    ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 15000));
    EXPECT_EQ(caught, "'x' is not a valid integer value");
    EXPECT_LT(waited, 10000);
}

// A paced run: the step goes on on the user-interface thread after each pause it asks for, while
// the worker sleeps through the whole run; served by the toolkit's event loop or by
// CheckSynchronize alone.
TEST_F(ThreadsTest, APacedRunGoesOnOnTheUserInterfaceThreadWhileTheWorkerSleeps)
{
    struct Pump {
        const char* name;
        std::function<bool(const std::function<bool()>&)> until;
    };
    const Pump pumps[] = {
        {"the toolkit's event loop",
            [](const std::function<bool()>& done) {
                QEventLoop loop;
                QTimer look;
                QObject::connect(&look, &QTimer::timeout, [&] {
                    if (done())
                        loop.quit();
                });
                QTimer::singleShot(10000, &loop, &QEventLoop::quit);
                look.start(5);
                loop.exec();
                return done();
            }},
        {"CheckSynchronize alone",
            [](const std::function<bool()>& done) {
                const auto start = std::chrono::steady_clock::now();
                while (!done() && ElapsedMs(start) < 10000)
                    CheckSynchronize(20);
                return done();
            }},
    };
    constexpr int Steps = 5;
    constexpr long long PauseMs = 60;
    const std::thread::id ui = std::this_thread::get_id();
    for (const Pump& pump : pumps) {
        std::vector<std::chrono::steady_clock::time_point> steps;
        std::chrono::steady_clock::time_point returned;
        bool allOnUi = true;
        long switches = -1;
        LambdaThread t(true, [&](LambdaThread& self) {
            const long before = VoluntarySwitches();
            SynchronizeRunThenPause(self, [&] {
                allOnUi = allOnUi && std::this_thread::get_id() == ui;
                steps.push_back(std::chrono::steady_clock::now());
                return TPacedTurn {PauseMs, steps.size() < Steps};
            });
            returned = std::chrono::steady_clock::now();
            switches = VoluntarySwitches() - before;
        });
        t.Resume();
        ASSERT_TRUE(pump.until([&] { return t.Finished(); })) << pump.name;
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(Steps)) << pump.name;
        EXPECT_TRUE(allOnUi) << pump.name;
        for (int i = 1; i < Steps; ++i)
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(steps[i] - steps[i - 1]).count(),
                PauseMs)
                << pump.name << ", step " << i;
        EXPECT_GE(
            std::chrono::duration_cast<std::chrono::milliseconds>(returned - steps.back()).count(), PauseMs)
            << pump.name;
        // The worker wakes once, at the end; a lock found taken now and then may add one.
        EXPECT_LE(switches, 3) << pump.name;
    }
}

// A run hastened from the user-interface thread (where a device's answer is noticed) takes its next
// step at once, whether that thread sits in the toolkit's loop (a dialog's) or serves the handed-over
// steps itself; one hastened from elsewhere too.
TEST_F(ThreadsTest, AHastenedRunTakesItsNextStepAtOnce)
{
    constexpr unsigned LongMs = 8000;
    struct Case {
        const char* name;
        bool toolkitLoop;
        bool fromWorker;
    };
    const Case cases[] = {
        {"the toolkit's loop", true, false},
        {"CheckSynchronize", false, false},
        {"hastened from another thread", true, true},
    };
    for (const Case& c : cases) {
        std::atomic<int> steps {0};
        LambdaThread t(true, [&](LambdaThread& self) {
            SynchronizeRunThenPause(self, [&] {
                ++steps;
                return TPacedTurn {LongMs, steps < 2};
            });
        });
        t.Resume();
        ASSERT_TRUE(PumpUntil([&] { return steps == 1; }, 5000)) << c.name;
        const auto start = std::chrono::steady_clock::now();
        bool hastened = false;
        const auto hasten = [&] {
            if (c.fromWorker)
                std::thread([&] { hastened = HastenRun(t); }).join();
            else
                hastened = HastenRun(t);
        };
        if (c.toolkitLoop) {
            QEventLoop loop;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (steps == 2)
                    loop.quit();
            });
            QTimer::singleShot(0, &loop, hasten);
            QTimer::singleShot(LongMs / 2, &loop, &QEventLoop::quit);
            look.start(5);
            loop.exec();
        } else {
            hasten();
            while (steps < 2 && ElapsedMs(start) < LongMs / 2)
                CheckSynchronize(20);
        }
        EXPECT_TRUE(hastened) << c.name;
        EXPECT_EQ(steps, 2) << c.name;
        EXPECT_LT(ElapsedMs(start), LongMs / 4) << c.name;
        CutPause(t);
        ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 5000)) << c.name;
    }
    // Nothing pauses: nothing to hasten.
    LambdaThread idle(true, [](LambdaThread&) {});
    EXPECT_FALSE(HastenRun(idle));
}

// A run ends early, and its worker goes on at once, when its pause is cut (in a pause, or during a
// step: after the step), when a step fails, and when the user-interface thread waits for the
// worker's end.
TEST_F(ThreadsTest, APacedRunEndsAtOnceWhenCutFailedOrWaitedFor)
{
    constexpr unsigned LongMs = 8000;
    enum class End { CutInAPause, CutInAStep, AFailedStep, WaitedFor };
    const std::pair<const char*, End> cases[] = {
        {"a cut in a pause", End::CutInAPause},
        {"a cut during a step", End::CutInAStep},
        {"a failed step", End::AFailedStep},
        {"a wait for the worker", End::WaitedFor},
    };
    for (const auto& [name, end] : cases) {
        std::atomic<int> steps {0};
        long long waited = -1;
        AnsiString caught;
        LambdaThread t(true, [&, end = end](LambdaThread& self) {
            const auto start = std::chrono::steady_clock::now();
            try {
                SynchronizeRunThenPause(self, [&] {
                    ++steps;
                    if (end == End::CutInAStep)
                        CutPause(self);
                    if (end == End::AFailedStep && steps == 2)
                        throw EConvertError("'x' is not a valid integer value");
                    return TPacedTurn {end == End::AFailedStep ? 50u : LongMs, true};
                });
            } catch (const EConvertError& e) {
                caught = e.Message;
            }
            waited = ElapsedMs(start);
        });
        t.Resume();
        ASSERT_TRUE(PumpUntil([&] { return steps > 0; }, 5000)) << name;
        const auto start = std::chrono::steady_clock::now();
        if (end == End::CutInAPause)
            CutPause(t);
        if (end == End::WaitedFor) {
            t.Terminate();
            t.WaitFor();
        }
        ASSERT_TRUE(PumpUntil([&] { return t.Finished(); }, 5000)) << name;
        EXPECT_LT(ElapsedMs(start), LongMs / 2) << name;
        EXPECT_LT(waited, LongMs / 2) << name;
        EXPECT_EQ(steps, end == End::AFailedStep ? 2 : 1) << name;
        EXPECT_EQ(caught, end == End::AFailedStep ? "'x' is not a valid integer value" : "") << name;
    }
}

// --- Events -----------------------------------------------------------------------------------

TEST(EventTest, ManualAndAutoResetDifferInWhatASuccessfulWaitLeaves)
{
    struct Case {
        bool manual;
        TWaitResult second;
    };
    for (const Case& c : {Case {true, wrSignaled}, Case {false, wrTimeout}}) {
        TEvent e(c.manual, false);
        EXPECT_EQ(e.WaitFor(0), wrTimeout);
        e.SetEvent();
        EXPECT_EQ(e.WaitFor(0), wrSignaled) << c.manual;
        EXPECT_EQ(e.WaitFor(0), c.second) << c.manual;
        e.ResetEvent();
        EXPECT_EQ(e.WaitFor(0), wrTimeout) << c.manual;
    }
}

TEST(EventTest, WaitingTimesOutAfterTheGivenTime)
{
    TEvent e(true, false, "");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(e.WaitFor(60), wrTimeout);
    const auto elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, 55);
    // Far below a wait in seconds instead of milliseconds, far above what load adds to a wake-up.
    EXPECT_LT(elapsed, 60 + 3000);
}

TEST(EventTest, EventsOfTheSameNameAreOneEvent)
{
    TEvent first(true, false, "Thread");
    TEvent second(false, true, "Thread"); // the first creator's mode and state count
    EXPECT_FALSE(second.IsSignaled());
    first.SetEvent();
    EXPECT_EQ(second.WaitFor(0), wrSignaled);
    EXPECT_EQ(second.WaitFor(0), wrSignaled); // still manual reset
    TEvent other(true, false, "Other");
    EXPECT_FALSE(other.IsSignaled());
}

TEST(EventTest, SettingReleasesAWaiterOnAnotherThread)
{
    TEvent e(false, false);
    TWaitResult result = wrError;
    std::thread waiter([&] { result = e.WaitFor(WaitInfinite); });
    Sleep(20);
    e.SetEvent();
    waiter.join();
    EXPECT_EQ(result, wrSignaled);
    EXPECT_FALSE(e.IsSignaled());
}

TEST(TickCountTest, CountsMillisecondsForward)
{
    // The count lies between the milliseconds the clock measured inside and around it, however
    // long a loaded machine stretches the sleep.
    using std::chrono::steady_clock;
    const auto outerStart = steady_clock::now();
    const std::uint32_t start = GetTickCount();
    const auto innerStart = steady_clock::now();
    Sleep(30);
    const auto innerEnd = steady_clock::now();
    const std::uint32_t elapsed = GetTickCount() - start;
    const auto outerEnd = steady_clock::now();
    const auto ms = [](steady_clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    EXPECT_GE(elapsed, 29u);
    EXPECT_GE(static_cast<long long>(elapsed), ms(innerEnd - innerStart) - 1);
    EXPECT_LE(static_cast<long long>(elapsed), ms(outerEnd - outerStart) + 1);
}

} // namespace
