/*
 * Keeps a pool of threads and hands one task to several of them at a time. start() marks workers
 * Busy and returns a Group that counts down as they finish; work() is the loop each thread runs,
 * going from Busy back to Idle and at last to Ended. The pool's m_mutex guards the worker list,
 * the states and m_ending, and is released while a task runs. An ended thread stays in the list
 * until start() or endAll() joins it.
 */
#include "pages/ToolWorkerThreads.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

// Each worker has its own condition variable, so start() wakes exactly the threads it picked. The
// object must outlive its thread, which works on it by reference.
struct ToolWorkerThreads::Worker
{
    enum class State { Idle, Busy, Ended };

    std::thread thread;
    std::condition_variable wake;
    State state = State::Idle;
    std::function<void()> task;
    std::shared_ptr<Group> group;
};

void ToolWorkerThreads::Group::wait()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_running == 0; });
}

void ToolWorkerThreads::Group::finishOne()
{
    std::lock_guard lock(m_mutex);
    if (--m_running == 0)
        m_done.notify_all();
}

ToolWorkerThreads &ToolWorkerThreads::shared()
{
    static ToolWorkerThreads threads;
    // The threads' tools are Qt processes: they go while Qt is still there.
    static const bool endsWithApplication = [] {
        // Without an application object at the first call, no routine is registered and the
        // static's destructor ends the threads.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { ToolWorkerThreads::shared().endAll(); });
        return true;
    }();
    (void)endsWithApplication;
    return threads;
}

ToolWorkerThreads::ToolWorkerThreads(std::chrono::milliseconds idleEnd) : m_idleEnd(idleEnd)
{
}

ToolWorkerThreads::~ToolWorkerThreads()
{
    endAll();
}

// With a count of 4 and 2 idle workers, those 2 get the task and 2 new threads are started. A
// count of 0 returns a group whose wait() ends at once.
std::shared_ptr<ToolWorkerThreads::Group> ToolWorkerThreads::start(int count, const std::function<void()> &task)
{
    auto group = std::make_shared<Group>();
    group->m_running = count;
    std::vector<std::unique_ptr<Worker>> ended;
    {
        std::lock_guard lock(m_mutex);
        // The stable order keeps the longest-standing workers in front, where the search for idle
        // ones begins.
        const auto gone = std::stable_partition(m_workers.begin(), m_workers.end(), [](const auto &worker) {
            return worker->state != Worker::State::Ended;
        });
        std::move(gone, m_workers.end(), std::back_inserter(ended));
        m_workers.erase(gone, m_workers.end());
        int given = 0;
        for (const std::unique_ptr<Worker> &worker : m_workers) {
            if (given == count)
                break;
            if (worker->state != Worker::State::Idle)
                continue;
            worker->state = Worker::State::Busy;
            worker->task = task;
            worker->group = group;
            worker->wake.notify_one();
            ++given;
        }
        for (; given < count; ++given) {
            auto worker = std::make_unique<Worker>();
            worker->state = Worker::State::Busy;
            worker->task = task;
            worker->group = group;
            Worker *raw = worker.get();
            m_workers.push_back(std::move(worker));
            // The new thread first blocks on m_mutex, which is held here, so `raw->thread` is
            // assigned before work() goes on.
            raw->thread = std::thread([this, raw] { work(*raw); });
        }
    }
    // Threads that ended idle are collected outside the lock: their tools may
    // take a moment to go.
    for (const std::unique_ptr<Worker> &worker : ended)
        worker->thread.join();
    return group;
}

void ToolWorkerThreads::work(Worker &worker)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (worker.state == Worker::State::Busy) {
            // The local `group` keeps the Group alive until finishOne() is through, even if the
            // caller has dropped its pointer.
            const std::function<void()> task = std::move(worker.task);
            const std::shared_ptr<Group> group = std::move(worker.group);
            lock.unlock();
            task();
            lock.lock();
            // Idle before the group hears of it: a start() right after wait()
            // must find this thread free, or it starts another with new tools.
            worker.state = Worker::State::Idle;
            group->finishOne();
            continue;
        }
        // Checked only after a Busy state, so a task already handed over still runs before the
        // thread ends.
        if (m_ending)
            break;
        const bool woken = worker.wake.wait_for(lock, m_idleEnd, [&] {
            return worker.state == Worker::State::Busy || m_ending;
        });
        // False only if the time ran out with no task and no ending; a task handed over right at
        // the deadline is still taken.
        if (!woken)
            break;
    }
    worker.state = Worker::State::Ended;
    // The thread's tools end as it returns (its thread-local sessions).
}

void ToolWorkerThreads::endAll()
{
    std::vector<std::unique_ptr<Worker>> workers;
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        for (const std::unique_ptr<Worker> &worker : m_workers)
            worker->wake.notify_one();
        // The list is emptied under the lock, but the joins come after it: a thread needs m_mutex
        // to reach its end, so joining with it held would deadlock.
        workers.swap(m_workers);
    }
    for (const std::unique_ptr<Worker> &worker : workers) {
        if (worker->thread.joinable())
            worker->thread.join();
    }
    std::lock_guard lock(m_mutex);
    // Cleared again so that threads started later stay for further tasks.
    m_ending = false;
}

int ToolWorkerThreads::threadCount() const
{
    std::lock_guard lock(m_mutex);
    int alive = 0;
    for (const std::unique_ptr<Worker> &worker : m_workers)
        alive += worker->state != Worker::State::Ended;
    return alive;
}
