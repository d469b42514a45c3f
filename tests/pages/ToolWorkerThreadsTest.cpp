#include "pages/ToolWorkerThreads.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {
// The ids of the threads a start ran its task on, once every one has run it.
// Each waits until all have arrived, so they run at the same time.
std::set<std::thread::id> threadsOfOneStart(ToolWorkerThreads &threads, int count)
{
    std::mutex mutex;
    std::condition_variable allThere;
    std::set<std::thread::id> ids;
    int arrived = 0;
    threads
        .start(count,
               [&] {
                   std::unique_lock lock(mutex);
                   ids.insert(std::this_thread::get_id());
                   ++arrived;
                   allThere.notify_all();
                   allThere.wait(lock, [&] { return arrived == count; });
               })
        ->wait();
    return ids;
}
} // namespace

TEST(ToolWorkerThreads, RunsATaskOnAsManyThreadsAsAskedAtOnceAndKeepsThemForTheNext)
{
    ToolWorkerThreads threads(10min);
    const std::set<std::thread::id> first = threadsOfOneStart(threads, 3);
    EXPECT_EQ(first.size(), 3u);
    EXPECT_FALSE(first.contains(std::this_thread::get_id()));
    EXPECT_EQ(threads.threadCount(), 3);

    // Fewer: the same threads, none new.
    const std::set<std::thread::id> fewer = threadsOfOneStart(threads, 2);
    EXPECT_EQ(fewer.size(), 2u);
    EXPECT_TRUE(std::includes(first.begin(), first.end(), fewer.begin(), fewer.end()));
    EXPECT_EQ(threads.threadCount(), 3);

    // More: the kept ones and one new.
    const std::set<std::thread::id> more = threadsOfOneStart(threads, 4);
    EXPECT_EQ(more.size(), 4u);
    EXPECT_TRUE(std::includes(more.begin(), more.end(), first.begin(), first.end()));
    EXPECT_EQ(threads.threadCount(), 4);
}

// A batch starts its next book the moment the last one's threads are done:
// each start must find them all free again, whatever the scheduler does.
TEST(ToolWorkerThreads, AStartRightAfterTheLastOneEndedReusesItsThreads)
{
    ToolWorkerThreads threads(10min);
    const std::set<std::thread::id> first = threadsOfOneStart(threads, 4);
    for (int round = 0; round < 300; ++round) {
        std::mutex mutex;
        std::set<std::thread::id> ids;
        threads
            .start(4,
                   [&] {
                       std::lock_guard lock(mutex);
                       ids.insert(std::this_thread::get_id());
                   })
            ->wait();
        ASSERT_TRUE(std::includes(first.begin(), first.end(), ids.begin(), ids.end())) << "round " << round;
    }
    EXPECT_EQ(threads.threadCount(), 4);
}

TEST(ToolWorkerThreads, TwoStartsAtOnceGetThreadsOfTheirOwn)
{
    ToolWorkerThreads threads(10min);
    std::atomic<bool> release{false};
    std::atomic<int> busy{0};
    const auto hold = [&] {
        ++busy;
        while (!release.load())
            std::this_thread::sleep_for(1ms);
    };
    const auto one = threads.start(2, hold);
    const auto other = threads.start(2, hold);
    // All four run at once: each start has threads of its own.
    const QDeadlineTimer deadline(60s);
    while (busy.load() < 4 && !deadline.hasExpired())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(busy.load(), 4);
    release.store(true);
    one->wait();
    other->wait();
    EXPECT_EQ(threads.threadCount(), 4);
}

TEST(ToolWorkerThreads, AThreadLeftIdleEndsAndAnotherTakesItsPlaceWhenAskedFor)
{
    ToolWorkerThreads threads(50ms);
    std::atomic<int> runs{0};
    threads.start(2, [&] { ++runs; })->wait();
    EXPECT_EQ(runs.load(), 2);
    const QDeadlineTimer deadline(60s);
    while (threads.threadCount() > 0 && !deadline.hasExpired())
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(threads.threadCount(), 0);
    threads.start(3, [&] { ++runs; })->wait();
    EXPECT_EQ(runs.load(), 5);
}

TEST(ToolWorkerThreads, EndAllWaitsForBusyThreadsAndEndsEveryOne)
{
    ToolWorkerThreads threads(10min);
    std::atomic<bool> finished{false};
    const auto group = threads.start(1, [&] {
        std::this_thread::sleep_for(100ms);
        finished.store(true);
    });
    threads.start(2, [] {})->wait();
    threads.endAll();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(threads.threadCount(), 0);
    group->wait();
    // Still usable afterwards.
    std::atomic<int> runs{0};
    threads.start(2, [&] { ++runs; })->wait();
    EXPECT_EQ(runs.load(), 2);
}
