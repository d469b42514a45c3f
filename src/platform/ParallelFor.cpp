/*
 * Shares the indices out through one atomic counter; the caller works too, so a single worker
 * starts no thread.
 */
#include "ParallelFor.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace ParallelFor {
void run(int count, const std::function<void(int index)> &job, int threads)
{
    if (count <= 0)
        return;
    const int workers = std::min(count, threads > 0 ? threads : std::max(1, QThread::idealThreadCount()));
    std::atomic<int> next = 0;
    const auto work = [&] {
        // Each worker overshoots once: with count 3 and two workers the counter ends at 5.
        for (int index = next++; index < count; index = next++)
            job(index);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < workers; ++i)
        helpers.emplace_back(work);
    work(); // the calling thread is one of the workers
    for (std::thread &helper : helpers)
        helper.join();
}
} // namespace ParallelFor
