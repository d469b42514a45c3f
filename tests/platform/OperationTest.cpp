/*
 * Checks a single operation without a queue: start() runs the work on the calling thread, at most
 * once, and the operation ends as finished even when it was cancelled beforehand or its work
 * throws. Another thread can wait for that end.
 */
#include "support/LambdaOperation.h"

#include <QThread>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

TEST(Operation, StartRunsTheWorkOnceOnTheCallingThreadThenFinishes)
{
    int runs = 0;
    int finishedSignals = 0;
    bool executingInside = false;
    QThread *ranOn = nullptr;
    auto operation = LambdaOperation::make([&](LambdaOperation &self) {
        ++runs;
        executingInside = self.isExecuting() && !self.isFinished();
        ranOn = QThread::currentThread();
    });
    // A plain lambda without a receiver is called directly by the emitting thread, so the count is
    // up to date when start() returns.
    QObject::connect(operation.get(), &Operation::finished, [&] { ++finishedSignals; });
    EXPECT_FALSE(operation->isFinished());

    operation->start();
    operation->start();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(executingInside);
    EXPECT_EQ(ranOn, QThread::currentThread());
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->isExecuting());
    EXPECT_EQ(finishedSignals, 1);
}

TEST(Operation, CancelledBeforeStartItFinishesWithoutRunning)
{
    int runs = 0;
    int finishedSignals = 0;
    auto operation = LambdaOperation::make([&](LambdaOperation &) { ++runs; });
    QObject::connect(operation.get(), &Operation::finished, [&] { ++finishedSignals; });

    operation->cancel();
    // Cancelling alone does not finish the operation in this sequence; start() is still called,
    // and it skips the work but emits the signal.
    operation->start();

    EXPECT_TRUE(operation->isCancelled());
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(finishedSignals, 1);
}

TEST(Operation, AnExceptionFromTheWorkStillFinishesIt)
{
    auto operation = LambdaOperation::make([](LambdaOperation &) { throw std::runtime_error("disk full"); });
    EXPECT_NO_THROW(operation->start());
    EXPECT_TRUE(operation->isFinished());
}

TEST(Operation, WaitUntilFinishedReturnsOnceAnotherThreadHasRunIt)
{
    std::atomic<bool> workDone = false;
    auto operation = LambdaOperation::make([&](LambdaOperation &) {
        // The delay makes it likely that the wait below begins before the work is done.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        workDone = true;
    });
    std::thread runner([&] { operation->start(); });
    operation->waitUntilFinished();
    EXPECT_TRUE(workDone);
    EXPECT_TRUE(operation->isFinished());
    // The wait may return while start() is still on its way out in the other thread, so the join
    // comes before the operation is released.
    runner.join();
}
