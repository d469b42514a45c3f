#include "platform/AtomicFile.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaryFileBehind)
{
    const QString path = TestEnvironment::makeScratchFolder() + QStringLiteral("/file.txt");
    ASSERT_TRUE(AtomicFile::write(path, "a long first version"));
    ASSERT_TRUE(AtomicFile::write(path, "short"));
    EXPECT_EQ(contents(path), QByteArray("short"));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST(AtomicFile, OwnerOnlyFilesAreMode0600)
{
    const QString path = TestEnvironment::makeScratchFolder() + QStringLiteral("/secret.bin");
    ASSERT_TRUE(AtomicFile::write(path, "x", AtomicFile::Access::OwnerOnly));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString path = folder + QStringLiteral("/kept.txt");
    ASSERT_TRUE(AtomicFile::write(path, "old"));
    // A folder where the file should be cannot be replaced.
    const QString blocked = folder + QStringLiteral("/blocked");
    QDir().mkpath(blocked);
    QString error;
    EXPECT_FALSE(AtomicFile::write(blocked, "new", AtomicFile::Access::Default, &error));
    EXPECT_TRUE(error.contains(blocked));
    EXPECT_FALSE(AtomicFile::write(folder + QStringLiteral("/missing/file.txt"), "new"));
    EXPECT_EQ(contents(path), QByteArray("old"));
}
