/*
 * Keeps a list of unfinished operations beside a thread pool that runs them. addOperation() claims
 * an operation, lists it and gives the pool a QueuedRun; on the pool thread run() starts it and
 * takes it off the list. The mutex guards that list, and waiters wake when it becomes empty.
 */
#include "OperationQueue.h"
#include "ThreadHandOver.h"

#include <QRunnable>
#include <QThread>

#include <algorithm>
#include <functional>

namespace {
// One queued operation on its way to a pool thread.
class QueuedRun : public QRunnable
{
public:
    explicit QueuedRun(std::function<void()> work) : m_work(std::move(work)) { ThreadHandOver::handOver(this); }
    void run() override
    {
        ThreadHandOver::takeOver(this);
        m_work();
    }

private:
    std::function<void()> m_work;
};
} // namespace

OperationQueue::OperationQueue()
{
    setMaxConcurrentOperationCount(0);
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    waitUntilAllOperationsAreFinished();
    // The list empties while the last pool thread is still inside run(), so the pool must drain
    // before the members are destroyed.
    m_pool.waitForDone();
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    m_pool.setMaxThreadCount(count > 0 ? count : QThread::idealThreadCount());
}

int OperationQueue::maxConcurrentOperationCount() const
{
    return m_pool.maxThreadCount();
}

bool OperationQueue::addOperation(std::shared_ptr<Operation> operation)
{
    if (!operation || !operation->claimForQueue())
        return false;
    {
        // Listed before the pool gets it: run() erases what std::find returns and relies on
        // finding the operation.
        std::lock_guard lock(m_mutex);
        m_operations.push_back(operation);
    }
    m_pool.start(new QueuedRun([this, operation] { run(operation); }));
    return true;
}

void OperationQueue::run(const std::shared_ptr<Operation> &operation)
{
    operation->start();
    std::lock_guard lock(m_mutex);
    m_operations.erase(std::find(m_operations.begin(), m_operations.end(), operation));
    if (m_operations.empty())
        m_allDone.notify_all();
}

void OperationQueue::cancelAllOperations()
{
    std::vector<std::shared_ptr<Operation>> pending;
    {
        std::lock_guard lock(m_mutex);
        // The copied pointers keep operations alive even if they finish meanwhile.
        pending = m_operations;
    }
    // Outside the lock: a subclass's cancel() may take its own locks.
    for (const auto &operation : pending)
        operation->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(m_mutex);
    m_allDone.wait(lock, [this] { return m_operations.empty(); });
}

int OperationQueue::operationCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_operations.size());
}
