#include "platform/system/Parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {
std::atomic<int> MaxHelpers {-1};

struct Shared {
    const std::function<void(int)>* Body = nullptr;
    int Count = 0;
    // The most helpers this call may have; negative for no limit of its own.
    int Most = -1;
    std::atomic<int> Next {0};
    std::mutex Lock;
    std::condition_variable Done;
    // Helpers asked for so far, and helpers started and not yet finished.
    int Asked = 0;
    int Helpers = 0;
    std::exception_ptr Failure;

    // Asks up to N free pool threads to help. Each helper asks two more before it starts on the
    // pieces: waking a thread costs the waker dearly, so the waking spreads over the helpers
    // instead of delaying the caller's own share.
    void AskHelpers(int N)
    {
        for (int i = 0; i < N; ++i) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                // One helper per piece beyond the caller's own, and none once the pieces ran out.
                if (Asked + 1 >= Count || (Most >= 0 && Asked >= Most) || Next.load() >= Count)
                    return;
                ++Asked;
                ++Helpers;
            }
            // Only a thread that is free right now helps: a busy pool never makes the caller wait
            // for a queued helper, the caller takes the pieces itself.
            bool started = false;
            try {
                started = QThreadPool::globalInstance()->tryStart([this] {
                    AskHelpers(2);
                    Work();
                    // The last word on the shared state: the caller may end it once the count is 0.
                    std::lock_guard<std::mutex> guard(Lock);
                    if (--Helpers == 0)
                        Done.notify_all();
                });
            } catch (...) {
                started = false;
            }
            if (!started) {
                std::lock_guard<std::mutex> guard(Lock);
                --Helpers;
                return;
            }
        }
    }

    // Takes pieces until none is left.
    void Work()
    {
        for (int i = Next.fetch_add(1); i < Count; i = Next.fetch_add(1)) {
            try {
                (*Body)(i);
            } catch (...) {
                std::lock_guard<std::mutex> guard(Lock);
                if (!Failure)
                    Failure = std::current_exception();
            }
        }
    }
};
} // namespace

void ParallelFor(int Count, const std::function<void(int)>& Body)
{
    if (Count <= 0)
        return;
    Shared shared;
    shared.Body = &Body;
    shared.Count = Count;
    shared.Most = MaxHelpers.load();
    shared.AskHelpers(2);
    shared.Work();
    // A helper counts itself out only after the helpers it asked for counted themselves in, so
    // none is left running once the count is 0.
    std::unique_lock<std::mutex> lock(shared.Lock);
    shared.Done.wait(lock, [&shared] { return shared.Helpers == 0; });
    if (shared.Failure)
        std::rethrow_exception(shared.Failure);
}

void SetParallelHelpers(int Count)
{
    MaxHelpers.store(Count);
}

int ParallelHelpersAtMost()
{
    const int pool = std::max(0, QThreadPool::globalInstance()->maxThreadCount());
    const int most = MaxHelpers.load();
    return most < 0 ? pool : std::min(most, pool);
}
