/*
 * Checks that the queue runs operations on other threads within its limit, in order when the limit
 * is one, and that waiting, cancelling and destroying it leave nothing running. The operations are
 * lambdas that report through atomics or under a mutex. Tests that need an operation to be under
 * way wait for a started flag first, then cancel or destroy the queue. A queued signal reaches the
 * main thread only when its event loop runs.
 */
#include "platform/OperationQueue.h"
#include "support/LambdaOperation.h"

#include <QCoreApplication>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {
void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Keeps the worker busy until released or cancelled.
LambdaOperation::Work blockUntil(const std::atomic<bool> &release)
{
    // Holds the flag by reference, so the flag must outlive the work. Cancelling ends the loop
    // only because it asks isCancelled() itself, once per millisecond or so.
    return [&release](LambdaOperation &self) {
        while (!release && !self.isCancelled())
            pause(1);
    };
}

// Notes the thread a signal reached it on. Connected by name, so the
// connection keeps no functor: the operation is destroyed on a pool thread,
// and a functor's storage freed there while the main thread had just called
// it is ordered only by Qt's own reference count, which ThreadSanitizer
// cannot see in Debian's uninstrumented Qt.
class ThreadProbe : public QObject
{
    Q_OBJECT
public:
    QThread *reachedOn() const { return m_reachedOn; }

public slots:
    // A slot, because the connection by name finds it through the meta-object. That is also why
    // the moc output is included at the end, the class being declared in a source file.
    void record() { m_reachedOn = QThread::currentThread(); }

private:
    // Null until the slot has run. Written and read on the main thread only, so it needs no lock.
    QThread *m_reachedOn = nullptr;
};
} // namespace

TEST(OperationQueue, NeverRunsMoreThanTheMaximumAtOnce)
{
    for (const int maximum : {1, 3}) {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(maximum);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), maximum);
        std::atomic<int> running = 0;
        std::atomic<int> peak = 0;
        std::atomic<int> runs = 0;
        for (int i = 0; i < 24; ++i) {
            queue.addOperation(LambdaOperation::make([&](LambdaOperation &) {
                const int now = ++running;
                int seen = peak;
                // Raises the peak without losing another thread's update. With now 3 and peak 1 it
                // tries to swap 1 for 3; if another thread has stored 2 meanwhile, the swap fails,
                // seen becomes 2 and it tries again. If 3 is already there, the loop ends.
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                // Keeps each operation running long enough for others to overlap it, so that a
                // broken limit would show.
                pause(3);
                --running;
                ++runs;
            }));
        }
        queue.waitUntilAllOperationsAreFinished();
        SCOPED_TRACE(maximum);
        EXPECT_EQ(runs, 24);
        EXPECT_LE(peak, maximum);
        // Reaching the maximum depends on how the threads are scheduled, so only the lower bound
        // of one is required.
        EXPECT_GE(peak, 1);
    }
}

TEST(OperationQueue, OneAtATimeRunsInTheOrderAdded)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::mutex mutex;
    std::vector<int> order;
    for (int i = 0; i < 10; ++i) {
        // The index is copied, as the loop variable has moved on or is gone by the time the work
        // runs.
        queue.addOperation(LambdaOperation::make([&, i](LambdaOperation &) {
            std::lock_guard lock(mutex);
            order.push_back(i);
        }));
    }
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(OperationQueue, CancelAllStopsTheRunningOneAndSkipsTheRest)
{
    OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::atomic<bool> release = false;
    std::atomic<bool> started = false;
    auto running = LambdaOperation::make([&](LambdaOperation &self) {
        started = true;
        blockUntil(release)(self);
    });
    std::atomic<int> laterRuns = 0;
    std::vector<std::shared_ptr<LambdaOperation>> later;
    for (int i = 0; i < 5; ++i)
        later.push_back(LambdaOperation::make([&](LambdaOperation &) { ++laterRuns; }));
    queue.addOperation(running);
    for (const auto &operation : later)
        queue.addOperation(operation);
    // Without this wait the cancel could come before the first operation starts, and then nothing
    // would test stopping a running one.
    while (!started)
        pause(1);
    // One running and five waiting: the running operation still counts.
    EXPECT_EQ(queue.operationCount(), 6);

    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_FALSE(release) << "the running one stopped because it was cancelled";
    EXPECT_EQ(laterRuns, 0);
    EXPECT_EQ(queue.operationCount(), 0);
    EXPECT_TRUE(running->isFinished());
    // Skipped operations must also end as finished, or anyone waiting on one of them would wait
    // forever.
    for (const auto &operation : later)
        EXPECT_TRUE(operation->isFinished() && operation->isCancelled());
}

TEST(OperationQueue, WaitIncludesOperationsAddedWhileWaiting)
{
    OperationQueue queue;
    std::atomic<bool> followUpRan = false;
    queue.addOperation(LambdaOperation::make([&](LambdaOperation &) {
        // Gives the main thread time to start waiting. The follow-up is added while this operation
        // still runs, so the queue is not empty at any point between the two.
        pause(20);
        queue.addOperation(LambdaOperation::make([&](LambdaOperation &) {
            pause(20);
            followUpRan = true;
        }));
    }));
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(followUpRan);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, RefusesNullRepeatedAndStartedOperations)
{
    OperationQueue queue;
    OperationQueue other;
    std::atomic<int> runs = 0;
    auto operation = LambdaOperation::make([&](LambdaOperation &) { ++runs; });
    auto started = LambdaOperation::make([&](LambdaOperation &) { ++runs; });
    // Runs the work directly on this thread, which accounts for one of the two runs expected at
    // the end; the other comes from the single accepted addition.
    started->start();

    EXPECT_FALSE(queue.addOperation(nullptr));
    EXPECT_TRUE(queue.addOperation(operation));
    // Refused whether the operation is still waiting, running or already finished, since the queue
    // may have run it by now.
    EXPECT_FALSE(queue.addOperation(operation));
    EXPECT_FALSE(other.addOperation(operation));
    EXPECT_FALSE(queue.addOperation(started));
    queue.waitUntilAllOperationsAreFinished();
    other.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(runs, 2);
}

TEST(OperationQueue, KeepsOperationsAliveUntilFinishedAndSignalsTheMainThread)
{
    std::weak_ptr<LambdaOperation> watch;
    QThread *ranOn = nullptr;
    ThreadProbe receiver;
    {
        OperationQueue queue;
        auto operation = LambdaOperation::make([&](LambdaOperation &) { ranOn = QThread::currentThread(); });
        watch = operation;
        // The receiver lives on the main thread, so a queued connection brings the call there
        // although the signal is emitted on another thread.
        QObject::connect(operation.get(), SIGNAL(finished()), &receiver, SLOT(record()), Qt::QueuedConnection);
        // Moving hands over the test's own reference. Afterwards only the weak pointer is left
        // here, and it does not keep the operation alive.
        queue.addOperation(std::move(operation));
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.reachedOn() != nullptr; }, 20000));
    }
    EXPECT_NE(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(receiver.reachedOn(), QCoreApplication::instance()->thread());
    EXPECT_TRUE(watch.expired()) << "the queue let go of it";
}

TEST(OperationQueue, DestroyingTheQueueCancelsAndWaits)
{
    std::atomic<bool> release = false;
    std::atomic<bool> started = false;
    // The test keeps its own reference, so the state can still be read once the queue is gone.
    auto operation = LambdaOperation::make([&](LambdaOperation &self) {
        started = true;
        blockUntil(release)(self);
    });
    {
        OperationQueue queue;
        queue.addOperation(operation);
        // Makes sure the destructor meets a running operation. The release flag stays false, so
        // only cancellation can end the work.
        while (!started)
            pause(1);
    }
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_TRUE(operation->isFinished());
}

#include "OperationQueueTest.moc"
