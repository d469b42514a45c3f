/*
 * Checks that work passed to LowPriority::run() gets its own thread at nice 19, that threads it
 * starts inherit this, and that the caller keeps its priority and receives the work's exceptions.
 * The fixture switches lowering on before each test and off again after it.
 */
#include "platform/LowPriority.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The test programs run without the lowering (see the test main); these
// tests are about it.
class LowPriorityTest : public testing::Test
{
protected:
    void SetUp() override { LowPriority::setLowering(true); }
    void TearDown() override { LowPriority::setLowering(false); }
};

// On Linux a nice value belongs to a single thread, so the kernel's thread id is passed; the
// process id would give the main thread's value.
int niceOfThisThread()
{
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
}
} // namespace

TEST_F(LowPriorityTest, WorkRunsOnAThreadOfItsOwnAtTheLowestPriorityAndTheCallerKeepsItsOwn)
{
    // Read first and compared later, since the tests may themselves have been started at a changed
    // priority.
    const int callerBefore = niceOfThisThread();
    std::thread::id worker;
    // The work writes these plain variables on another thread; they can be read below because
    // run() returns only after the work has ended.
    int workNice = 0;
    int helperNice = 0;
    LowPriority::run([&] {
        worker = std::this_thread::get_id();
        workNice = niceOfThisThread();
        // Threads the work starts run as low.
        std::thread helper([&] { helperNice = niceOfThisThread(); });
        helper.join();
    });
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(workNice, 19);
    EXPECT_EQ(helperNice, 19);
    EXPECT_EQ(niceOfThisThread(), callerBefore);
}

TEST_F(LowPriorityTest, WhatTheWorkThrowsReachesTheCaller)
{
    EXPECT_THROW(LowPriority::run([] { throw std::runtime_error("stopped"); }), std::runtime_error);
}
