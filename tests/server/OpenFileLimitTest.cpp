/*
 * Checks that raiseToHardLimit lifts this process's soft limit on open files to its hard limit and
 * returns the value reached.
 */
#include "server/OpenFileLimit.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

TEST(OpenFileLimitTest, SoftLimitRisesToTheHardLimit)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max == RLIM_INFINITY || before.rlim_max <= 64)
        GTEST_SKIP() << "no finite hard limit above 64 to rise to";
    // Lowering one's own soft limit needs no privilege.
    rlimit lowered = before;
    // The hard limit stays as it was: a process without privilege that lowers it cannot raise it
    // again.
    lowered.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);

    EXPECT_EQ(OpenFileLimit::raiseToHardLimit(), quint64(before.rlim_max));
    rlimit after{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    // Already at the hard limit: nothing changes.
    EXPECT_EQ(OpenFileLimit::raiseToHardLimit(), quint64(before.rlim_max));
    ::setrlimit(RLIMIT_NOFILE, &before);
}
