/*
 * Runs small lambdas through PreviewWorkers and checks how finished parts are counted and how
 * waiting ends. The tests observe the parts through atomics, since started parts may run on other
 * threads.
 */
#include "output/CancelPublish.h"
#include "output/PreviewWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace std::chrono_literals;

TEST(PreviewWorkersTest, CountsEveryPartHoweverItEnds)
{
    PreviewWorkers workers;
    std::atomic<int> ran{0};
    workers.runHere([&] { ++ran; });
    workers.start([&] { ++ran; });
    // A part that throws still counts: one run here plus three started make 4, whether they
    // return, cancel or fail.
    workers.start([&] {
        ++ran;
        throw CancelPublish();
    });
    workers.start([&] {
        ++ran;
        throw std::runtime_error("disk full");
    });
    EXPECT_TRUE(workers.waitForAll(4, 10s));
    EXPECT_EQ(workers.finishedCount(), 4);
    EXPECT_EQ(ran.load(), 4);

    workers.reset();
    EXPECT_EQ(workers.finishedCount(), 0);
}

TEST(PreviewWorkersTest, GivesUpWaitingButJoinsTheHungPartBeforeGoingAway)
{
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    {
        PreviewWorkers workers;
        workers.start([&] {
            // The part loops until released, so the 50 ms wait below has to time out with a count
            // of 0.
            while (!release)
                std::this_thread::sleep_for(1ms);
            finished = true;
        });
        EXPECT_FALSE(workers.waitForAll(1, 50ms));
        EXPECT_EQ(workers.finishedCount(), 0);
        // This must be set before the scope closes, because the destructor joins the part and
        // would otherwise wait forever.
        release = true;
    }
    // The destructor waited for the part instead of leaving it running.
    EXPECT_TRUE(finished);
}
