/*
 * Checks that a folder has one lock holder at a time, that other folders are unaffected and that
 * the lock ends with its object.
 */
#include "platform/FolderLock.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

TEST(FolderLock, OneHolderAtATimeAndTheHoldEndsWithTheHolder)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("locked"));
    auto first = std::make_unique<FolderLock>(folder);
    EXPECT_TRUE(first->isHeld());
    // The temporary object is gone at the end of the statement, so it cannot disturb the checks
    // below.
    EXPECT_FALSE(FolderLock(folder).isHeld()) << "a second holder waits for nobody and gets nothing";
    EXPECT_TRUE(FolderLock(TestEnvironment::makeScratchFolder(QStringLiteral("other"))).isHeld());
    first.reset();
    EXPECT_TRUE(FolderLock(folder).isHeld());
    EXPECT_FALSE(FolderLock(folder + QStringLiteral("/missing")).isHeld());
}
