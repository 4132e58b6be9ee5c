#include "platform/system/Parallel.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace {
std::atomic<int> MaxHelpers {-1};

struct Shared {
    const std::function<void(int)>* Body = nullptr;
    int Count = 0;
    std::atomic<int> Next {0};
    std::mutex Lock;
    std::condition_variable Done;
    // Helpers started and not yet finished.
    int Helpers = 0;
    std::exception_ptr Failure;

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
    // One helper per piece beyond the caller's own, from the threads that are free right now: a
    // busy pool never makes the caller wait for a queued helper, the caller takes the pieces itself.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int most = MaxHelpers.load();
    for (int helper = 1; helper < Count && (most < 0 || helper <= most) && shared.Next.load() < Count;
         ++helper) {
        {
            std::lock_guard<std::mutex> guard(shared.Lock);
            ++shared.Helpers;
        }
        const bool started = pool->tryStart([&shared] {
            shared.Work();
            // The last word on the shared state: the caller may end it as soon as the count is 0.
            std::lock_guard<std::mutex> guard(shared.Lock);
            if (--shared.Helpers == 0)
                shared.Done.notify_all();
        });
        if (!started) {
            std::lock_guard<std::mutex> guard(shared.Lock);
            --shared.Helpers;
            break;
        }
    }
    shared.Work();
    std::unique_lock<std::mutex> lock(shared.Lock);
    shared.Done.wait(lock, [&shared] { return shared.Helpers == 0; });
    if (shared.Failure)
        std::rethrow_exception(shared.Failure);
}

void SetParallelHelpers(int Count)
{
    MaxHelpers.store(Count);
}
