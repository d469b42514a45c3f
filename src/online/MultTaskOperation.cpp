/*
 * Starts a thread for each task from main(), waits for them and turns the outcome into the end
 * status handed to ended(). m_lock guards the task list, the counters and the set of requests in
 * flight; m_changed wakes main() and the threads waiting to retry. A thread reports back through
 * m_done or m_errorCount, while cancel() reaches a blocked request through the set that track()
 * and untrack() keep.
 */
#include "online/MultTaskOperation.h"

#include "online/HttpProtocal.h"
#include "platform/NotificationCenter.h"

#include <QMetaObject>

void MultTaskOperation::resetTaskList(const QList<QVariantMap> &tasks)
{
    setTasks(tasks);
}

void MultTaskOperation::setTasks(const QList<QVariantMap> &tasks)
{
    std::lock_guard lock(m_lock);
    m_tasks = tasks;
}

QList<QVariantMap> MultTaskOperation::taskList() const
{
    std::lock_guard lock(m_lock);
    return m_tasks;
}

void MultTaskOperation::cancel()
{
    Operation::cancel();
    std::lock_guard lock(m_lock);
    // Holding m_lock during the loop keeps the pointers valid: a task has to get through untrack()
    // before its transport goes away.
    for (HttpProtocal *transport : std::as_const(m_inFlight))
        transport->cancel();
    m_changed.notify_all();
}

void MultTaskOperation::track(HttpProtocal *transport)
{
    std::lock_guard lock(m_lock);
    m_inFlight.insert(transport);
    // cancel() raises the flag before it takes m_lock, so a request registered after its loop
    // still sees the flag here and is stopped.
    if (isCancelled())
        transport->cancel();
}

void MultTaskOperation::untrack(HttpProtocal *transport)
{
    std::lock_guard lock(m_lock);
    m_inFlight.remove(transport);
}

void MultTaskOperation::touch()
{
    m_lastActivity = std::chrono::steady_clock::now();
}

void MultTaskOperation::main()
{
    m_status = 1;
    if (!prepare()) {
        m_status = statusCancelled;
        ended(m_status);
        return;
    }
    const QList<QVariantMap> tasks = taskList();
    const int total = static_cast<int>(tasks.size());
    {
        std::lock_guard lock(m_lock);
        m_done.clear();
        m_errorCount = 0;
        m_running = 0;
        m_stopping = false;
        touch();
    }
    int next = 0;
    std::unique_lock lock(m_lock);
    while (!isCancelled() && m_errorCount == 0) {
        if (m_running < std::max(1, m_threadLimit) && next < total) {
            // Counted before the thread exists, so the limit and the exit test below already
            // include it.
            ++m_running;
            touch();
            QVariantMap info = tasks.at(next);
            const QVariantMap extra = taskInfo(next, total);
            // Entries from taskInfo() replace the task's own under the same key, and "id" replaces
            // both.
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                info.insert(it.key(), it.value());
            if (!m_identifier.isEmpty())
                info.insert(QStringLiteral("id"), m_identifier);
            lock.unlock();
            announceTask(info);
            m_threads.emplace_back(&MultTaskOperation::runTaskThread, this, info, next);
            ++next;
            lock.lock();
            m_changed.wait_for(lock, launchSpacing, [this] { return isCancelled(); });
            continue;
        }
        // An empty list leaves here at once with 0 of 0 done, which ends as 130.
        if (next >= total && m_running == 0)
            break;
        m_changed.wait_for(lock, std::chrono::milliseconds(500));
        // Only the start or end of a task counts as activity, so a single task running for 300 s
        // ends the wait.
        if (std::chrono::steady_clock::now() - m_lastActivity >= idleLimit)
            break;
    }
    const bool allDone = m_done.size() == total;
    lock.unlock();
    if (!allDone) {
        // Nothing more is wanted from the threads still sending.
        std::lock_guard stopLock(m_lock);
        m_stopping = true;
        m_changed.notify_all();
        for (HttpProtocal *transport : std::as_const(m_inFlight))
            transport->cancel();
    }
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
    m_status = allDone ? statusAllDone : (isCancelled() ? statusCancelled : statusFailed);
    ended(m_status);
}

void MultTaskOperation::runTaskThread(QVariantMap info, int position)
{
    bool done = false;
    bool cancelled = false;
    for (int attempt = 0; attempt < attempts && !done; ++attempt) {
        if (isCancelled() || m_stopping) {
            cancelled = true;
            break;
        }
        if (performTask(info)) {
            std::lock_guard lock(m_lock);
            m_done.insert(position);
            done = true;
            break;
        }
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, retryDelay, [this] { return isCancelled() || m_stopping; });
    }
    std::lock_guard lock(m_lock);
    --m_running;
    touch();
    // A task broken off by cancelling or stopping is not an error; only one that used up its
    // attempts keeps main() from starting more.
    if (!done && !cancelled && !isCancelled() && !m_stopping)
        ++m_errorCount;
    m_changed.notify_all();
}

void MultTaskOperation::announceTask(const QVariantMap &info) const
{
    if (!m_identifier.isEmpty())
        NotificationCenter::defaultCenter().post(startNotificationName(), nullptr, info);
}
