#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The parts of a preview run that go on beside the writer's own thread. Each
// part counts itself finished when it ends, also when it throws (a stopped
// writer raises its cancel exception on whichever thread reports a step).
// The threads are joined when the object goes away, so a part never outlives
// the writer whose data it reads, even after waitForAll() gave up on it.
class PreviewWorkers
{
public:
    using Work = std::function<void()>;

    PreviewWorkers() = default;
    ~PreviewWorkers();
    PreviewWorkers(const PreviewWorkers &) = delete;
    PreviewWorkers &operator=(const PreviewWorkers &) = delete;

    // Sets the finished count back to 0 for a new run.
    void reset();
    // Runs `work` on the calling thread and counts it.
    void runHere(const Work &work);
    // Runs `work` on a thread of its own and counts it when it ends.
    void start(Work work);
    int finishedCount() const;
    // Waits until `count` parts are finished or `limit` has passed; true when
    // they all finished.
    bool waitForAll(int count, std::chrono::milliseconds limit);

private:
    void runCounted(const Work &work);

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    int m_finishedCount = 0;
    std::vector<std::thread> m_threads;
};
