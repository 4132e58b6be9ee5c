#include "platform/system/Parallel.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every piece runs exactly once, whatever the number of pieces and of free pool threads.
TEST(ParallelForTest, RunsEveryPieceOnce)
{
    for (const int count : {0, 1, 2, 7, 64, 1000}) {
        std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
        ParallelFor(count, [&](int i) { runs[static_cast<std::size_t>(i)].fetch_add(1); });
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "piece " << i << " of " << count;
    }
}

// Pieces that take a while are shared out: more than one thread works when the pool has free ones,
// and the call returns only after the slowest piece.
TEST(ParallelForTest, WaitsForHelpersAndSharesWork)
{
    std::atomic<int> finished {0};
    std::vector<std::thread::id> by(8);
    ParallelFor(8, [&](int i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        by[static_cast<std::size_t>(i)] = std::this_thread::get_id();
        finished.fetch_add(1);
    });
    EXPECT_EQ(finished.load(), 8);
    if (QThreadPool::globalInstance()->maxThreadCount() > 1) {
        bool several = false;
        for (const std::thread::id& id : by)
            several = several || id != by[0];
        EXPECT_TRUE(several);
    }
}

// A failing piece does not stop the others, and its exception reaches the caller afterwards.
TEST(ParallelForTest, PassesTheFirstFailureOn)
{
    std::atomic<int> done {0};
    EXPECT_THROW(ParallelFor(16,
                     [&](int i) {
                         if (i == 3)
                             throw std::runtime_error("piece 3");
                         done.fetch_add(1);
                     }),
        std::runtime_error);
    EXPECT_EQ(done.load(), 15);
}

// With no helper allowed, or none free in the pool, the caller does all the work itself; a call
// from inside a piece works too.
TEST(ParallelForTest, CallerWorksAloneWithoutHelpers)
{
    SetParallelHelpers(0);
    std::vector<std::thread::id> by(6);
    ParallelFor(6, [&](int i) { by[static_cast<std::size_t>(i)] = std::this_thread::get_id(); });
    SetParallelHelpers(-1);
    for (const std::thread::id& id : by)
        EXPECT_EQ(id, std::this_thread::get_id());

    QThreadPool* pool = QThreadPool::globalInstance();
    const int old = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<int> total {0};
    ParallelFor(4, [&](int) { ParallelFor(4, [&](int) { total.fetch_add(1); }); });
    pool->setMaxThreadCount(old);
    EXPECT_EQ(total.load(), 16);
}

} // namespace
