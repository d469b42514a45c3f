// The quit clean-up runs only in the last run of the program: another
// process holding the private temporary base (as every run of the program
// does, here the system's flock program stands in for one) keeps it from
// running, and a start during the clean-up waits for its end.
#include "platform/AppPaths.h"
#include "platform/RunningInstances.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Another run: one process that holds the base shared until it is killed;
// started once it holds it.
bool startHolding(QProcess &other)
{
    other.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exec 9<\"$1\" && flock --shared 9 && echo held && exec sleep 300"),
                                       QStringLiteral("sh"), AppPaths::privateTempBase()});
    return other.waitForStarted(30000) && other.waitForReadyRead(30000) && other.readAll().startsWith("held");
}

void stop(QProcess &other)
{
    other.kill();
    other.waitForFinished(30000);
}
} // namespace

TEST(RunningInstances, TheCleanUpRunsOnlyWhenNoOtherRunHoldsTheBase)
{
    ASSERT_FALSE(AppPaths::privateTempBase().isEmpty());
    int runs = 0;
    const auto work = [&] { ++runs; };
    EXPECT_TRUE(RunningInstances::whenAlone(work)) << "nobody else runs";
    ASSERT_TRUE(RunningInstances::join());
    EXPECT_TRUE(RunningInstances::whenAlone(work)) << "this process's own hold does not count";
    EXPECT_EQ(runs, 2);

    QProcess other;
    ASSERT_TRUE(startHolding(other));
    EXPECT_FALSE(RunningInstances::whenAlone(work));
    EXPECT_EQ(runs, 2) << "not while another run goes on";
    stop(other);
    EXPECT_TRUE(RunningInstances::whenAlone(work)) << "once it has ended, however it ended";
    EXPECT_EQ(runs, 3);

    // After a clean-up this process counts as running again: another run
    // quitting now finds it.
    QProcess quitting;
    quitting.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--nonblock"),
                                             AppPaths::privateTempBase(), QStringLiteral("true")});
    ASSERT_TRUE(quitting.waitForFinished(30000));
    EXPECT_NE(quitting.exitCode(), 0);
}

TEST(RunningInstances, AStartDuringTheCleanUpWaitsForItsEnd)
{
    QProcess starting;
    bool startedBeforeTheEnd = false;
    const bool ran = RunningInstances::whenAlone([&] {
        starting.start(QStringLiteral("flock"), {QStringLiteral("--shared"), AppPaths::privateTempBase(), QStringLiteral("true")});
        ASSERT_TRUE(starting.waitForStarted(30000));
        // However long the clean-up takes, the start stays waiting for it.
        startedBeforeTheEnd = starting.waitForFinished(300);
    });
    ASSERT_TRUE(ran);
    EXPECT_FALSE(startedBeforeTheEnd);
    ASSERT_TRUE(starting.waitForFinished(30000));
    EXPECT_EQ(starting.exitCode(), 0);
}
