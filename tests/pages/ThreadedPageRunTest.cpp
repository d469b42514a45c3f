/*
 * Checks the ways a threaded run of page jobs can end: finished, stopped, given up, or with
 * nothing to do. A job receives a position counted from 0 and returns a file name, or nothing for
 * a page it gives up; the run keeps the names by position. The last argument of run() is called to
 * make busy jobs let go after a stop.
 */
#include "pages/StopFlag.h"
#include "pages/ThreadedPageRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using Outcome = ThreadedPageRun::Outcome;

namespace {
QString fileFor(int position)
{
    return QStringLiteral("page%1.jpg").arg(position);
}
} // namespace

TEST(ThreadedPageRun, TheIdleTimeOutCountsFromTheLastJobStartOrEnd)
{
    // Twelve jobs one after another take far longer than the idle time-out, but
    // none of them leaves the run idle that long.
    ThreadedPageRun run(12, 1, 600ms);
    // Twelve sleeps of 100 ms take at least 1200 ms, twice the time-out.
    StopFlag stop;
    const Outcome outcome = run.run(
        [](int position) -> std::optional<QString> {
            std::this_thread::sleep_for(100ms);
            return fileFor(position);
        },
        stop, {});
    EXPECT_EQ(outcome, Outcome::Finished);
    EXPECT_EQ(run.results().size(), 12);
    EXPECT_EQ(run.results().value(11), fileFor(11));
}

TEST(ThreadedPageRun, AStopWakesTheRunAtOnceAndAbandonsBusyJobs)
{
    // Were the stop not heard, the run would wait out an idle time-out longer than the test may take.
    ThreadedPageRun run(6, 2, std::chrono::minutes(10));
    StopFlag stop;
    std::atomic<bool> abandoned{false};
    std::atomic<int> started{0};
    std::thread stopper([&] {
        // Waits until both workers are inside a job, so the stop meets busy jobs and not an idle
        // run.
        while (started.load() < 2)
            std::this_thread::sleep_for(1ms);
        stop.set(true);
    });
    const Outcome outcome = run.run(
        [&](int) -> std::optional<QString> {
            ++started;
            // Only the abandon callback lets a job leave this loop.
            while (!abandoned.load())
                std::this_thread::sleep_for(1ms);
            return std::nullopt;
        },
        stop, [&] { abandoned.store(true); });
    stopper.join();
    EXPECT_EQ(outcome, Outcome::Stopped);
    EXPECT_TRUE(abandoned.load());
    // The other four jobs must not start after the stop.
    EXPECT_EQ(started.load(), 2);
    EXPECT_FALSE(run.isRunning());
}

TEST(ThreadedPageRun, GivenUpPagesEndTheRunOnlyWhenAsked)
{
    for (const bool endOnFailure : {false, true}) {
        // With a single worker position 0 is done before position 1 fails, which makes the results
        // predictable.
        ThreadedPageRun run(5, 1, 60s);
        run.setEndOnFailure(endOnFailure);
        StopFlag stop;
        const Outcome outcome = run.run(
            [](int position) -> std::optional<QString> {
                if (position == 1)
                    return std::nullopt;
                return fileFor(position);
            },
            stop, {});
        EXPECT_EQ(outcome, endOnFailure ? Outcome::GaveUp : Outcome::Finished);
        EXPECT_EQ(run.results().keys(), endOnFailure ? QList<int>({0}) : QList<int>({0, 2, 3, 4}));
    }
}

TEST(ThreadedPageRun, NothingToDoFinishesAtOnce)
{
    ThreadedPageRun run(0, 5, 60s);
    StopFlag stop;
    EXPECT_EQ(run.run([](int) { return std::optional<QString>(); }, stop, {}), Outcome::Finished);
    EXPECT_TRUE(run.results().isEmpty());
}
