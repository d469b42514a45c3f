#pragma once

#include "Operation.h"

#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Runs operations on its own thread pool, oldest first, at most
// maxConcurrentOperationCount() at a time. The queue shares ownership of each
// operation until it has finished (see Operation). Destroying the queue
// cancels what is left and waits for it, so no work outlives its queue.
// All members may be called from any thread.
class OperationQueue
{
public:
    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    // A count below 1 means one per processor core (the default).
    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    // Refuses (returns false) a null operation, one that was already queued
    // anywhere, and one that has already started.
    bool addOperation(std::shared_ptr<Operation> operation);

    // Raises the cancel flag of every operation not yet finished; those not
    // yet started finish without running.
    void cancelAllOperations();
    // Blocks until every operation added so far, and any added meanwhile, has finished.
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    int operationCount() const;

private:
    void run(const std::shared_ptr<Operation> &operation);

    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    std::condition_variable m_allDone;
    std::vector<std::shared_ptr<Operation>> m_operations;
};
