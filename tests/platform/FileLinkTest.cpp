/*
 * Checks that a file gets a second name where the file system allows it and is copied where it
 * does not. The fixture writes one source file per test, and link counts tell the two outcomes
 * apart, since the bytes are the same in both.
 */
#include "platform/FileLink.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace {
// The number of the file system that holds the path, or 0 when the path cannot be examined.
dev_t deviceOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : 0;
}

class FileLinkTest : public ::testing::Test
{
protected:
    QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("link"));
    QString source = scratch + QStringLiteral("/page.jpg");
    // A fatal failure in SetUp keeps the test body from running without its source file.
    void SetUp() override { ASSERT_TRUE(TestFiles::write(source, "page bytes")); }
};
} // namespace

TEST_F(FileLinkTest, OnOneFileSystemTheTargetIsASecondNameOfTheSource)
{
    const QString target = scratch + QStringLiteral("/copy.jpg");
    ASSERT_TRUE(FileLink::linkOrCopy(source, target));
    EXPECT_TRUE(std::filesystem::equivalent(source.toStdString(), target.toStdString()));
    EXPECT_EQ(std::filesystem::hard_link_count(source.toStdString()), 2u);
    // Either name outlives the other.
    ASSERT_TRUE(QFile::remove(source));
    EXPECT_EQ(TestFiles::read(target), QByteArray("page bytes"));
}

TEST_F(FileLinkTest, AcrossFileSystemsTheTargetIsACopy)
{
    const QString other = QStringLiteral("/dev/shm");
    // A hard link cannot cross file systems, so the test needs a folder on a different one and is
    // skipped where /dev/shm is missing, not writable or on the same device.
    if (!QFileInfo(other).isWritable() || deviceOf(other) == deviceOf(scratch))
        GTEST_SKIP() << "no writable folder on another file system";
    // /dev/shm is shared by the whole machine, so the name borrows that of the scratch folder to
    // avoid clashes.
    const QString target = other + QStringLiteral("/sorvane-link-test-") + QFileInfo(scratch).fileName();
    ASSERT_TRUE(FileLink::linkOrCopy(source, target));
    EXPECT_EQ(TestFiles::read(target), QByteArray("page bytes"));
    // A count of 1 proves that no second name was made for the source.
    EXPECT_EQ(std::filesystem::hard_link_count(source.toStdString()), 1u);
    // This file lies outside the scratch folder and has to be removed by hand.
    QFile::remove(target);
}

TEST_F(FileLinkTest, NothingIsMadeOverAFileOrFromWhatIsNoRegularFile)
{
    const QString taken = scratch + QStringLiteral("/taken.jpg");
    ASSERT_TRUE(TestFiles::write(taken, "mine"));
    QString reason;
    EXPECT_FALSE(FileLink::linkOrCopy(source, taken, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(TestFiles::read(taken), QByteArray("mine"));

    const QString symbolic = scratch + QStringLiteral("/symbolic.jpg");
    ASSERT_TRUE(QFile::link(source, symbolic));
    // The symbolic link is refused although it leads to a regular file: what counts is the entry
    // itself, not its target.
    for (const QString &from : {symbolic, scratch, scratch + QStringLiteral("/missing.jpg")}) {
        SCOPED_TRACE(from.toStdString());
        EXPECT_FALSE(FileLink::linkOrCopy(from, scratch + QStringLiteral("/made.jpg")));
        EXPECT_FALSE(QFileInfo::exists(scratch + QStringLiteral("/made.jpg")));
    }
}
