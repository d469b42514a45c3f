#pragma once

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>

// One unit of background work. Subclasses put the work in main() and check
// isCancelled() at sensible points: cancelling only raises the flag.
//
// Ownership: operations are held by std::shared_ptr (make them with
// std::make_shared and give them no QObject parent). A queue keeps its own
// reference until the operation has finished, so the caller may drop theirs.
// The finished() signal is emitted on the thread that ran the operation;
// receivers in other threads get it queued as usual.
class Operation : public QObject
{
    Q_OBJECT

public:
    Operation();
    ~Operation() override;

    // Runs main() on the calling thread, or skips it when the operation was
    // cancelled first; either way the operation then counts as finished.
    // Only the first call does anything.
    void start();

    // Virtual so that an operation can also stop the worker it drives.
    virtual void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    // Blocks until the operation has finished; never call it for one that
    // nobody will start.
    void waitUntilFinished();

signals:
    void finished();

protected:
    virtual void main() = 0;

private:
    friend class OperationQueue;
    enum class State { Ready, Executing, Finished };

    // True the first time only: an operation goes into one queue once.
    bool claimForQueue();
    State state() const;

    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_claimed{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stateChanged;
    State m_state = State::Ready;
};
