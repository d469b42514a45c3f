#pragma once

#include <functional>

// Runs job(0) .. job(count - 1) on up to `threads` threads of its own (below
// 1: one per processor core), each taking the next index as soon as it is
// free, and returns once every job has ended. Jobs must not throw. The
// threads are plain std::threads, so thread checkers see every hand-over.
namespace ParallelFor {
void run(int count, const std::function<void(int index)> &job, int threads = 0);
} // namespace ParallelFor
