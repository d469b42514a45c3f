/*
 * Checks that ParallelFor::run() calls the job once for each index, keeps to the number of threads
 * asked for and returns only after every job has ended. Each job records its index, its thread and
 * how many jobs overlap it.
 */
#include "platform/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

TEST(ParallelFor, RunsEveryIndexOnceOnAsManyThreadsAsAskedAndWaitsForAll)
{
    struct Case
    {
        int count;
        int threads;
    };
    // Covers no jobs, fewer jobs than threads, many more jobs than threads, and a thread count of
    // 0, for which no limit is checked.
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{3, 8}, Case{200, 4}, Case{50, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " jobs, " << c.threads << " threads");
        std::vector<std::atomic<int>> runs(std::size_t(c.count));
        std::mutex mutex;
        std::set<std::thread::id> threads;
        std::atomic<int> running = 0;
        std::atomic<int> mostAtOnce = 0;
        ParallelFor::run(
            c.count,
            [&](int index) {
                const int now = ++running;
                for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
                }
                ++runs[std::size_t(index)];
                {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                }
                // Keeps jobs overlapping, so that too many at once would be seen.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --running;
            },
            c.threads);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(runs[std::size_t(i)], 1) << i;
        EXPECT_EQ(running, 0) << "every job ended before the call returned";
        if (c.threads > 0) {
            // There can be no more threads than jobs: 3 jobs on 8 threads may use 3 at most, 200
            // jobs on 4 threads may use 4.
            EXPECT_LE(int(threads.size()), std::min(c.count, c.threads));
            EXPECT_LE(mostAtOnce, c.threads);
        }
    }
}
