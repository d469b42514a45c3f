#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The threads that page runs (ThreadedPageRun) work on. Each keeps its own
// serving tools (ServedToolSession::forThisThread), so the threads are kept
// between runs: the books of a batch, one after another, reuse the tools the
// first one started instead of each starting its own. A run takes the
// lowest-numbered idle threads, which already have their tools, and a thread
// left idle for kIdleEnd ends, its tools with it.
class ToolWorkerThreads
{
public:
    static constexpr std::chrono::seconds kIdleEnd{30};

    // One start(): wait() returns once every thread of it has run the task.
    class Group
    {
    public:
        void wait();

    private:
        friend class ToolWorkerThreads;
        void finishOne();

        std::mutex m_mutex;
        std::condition_variable m_done;
        int m_running = 0;
    };

    // The threads of this program. At the application object's end (or the
    // program's) every thread is ended and waited for.
    static ToolWorkerThreads &shared();

    explicit ToolWorkerThreads(std::chrono::milliseconds idleEnd = kIdleEnd);
    ~ToolWorkerThreads();
    ToolWorkerThreads(const ToolWorkerThreads &) = delete;
    ToolWorkerThreads &operator=(const ToolWorkerThreads &) = delete;

    // Runs `task` once on each of `count` threads at the same time, starting
    // threads when fewer are idle. The task must not throw.
    std::shared_ptr<Group> start(int count, const std::function<void()> &task);

    // Ends every thread once it is idle and waits for them (their tools end).
    void endAll();
    // Threads now alive, busy or idle.
    int threadCount() const;

private:
    struct Worker;
    void work(Worker &worker);

    const std::chrono::milliseconds m_idleEnd;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Worker>> m_workers;
    bool m_ending = false;
};
