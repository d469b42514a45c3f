/*
 * Checks that a file is replaced completely or not at all, with no leftovers beside it. Each test
 * runs the same steps in a user's folder and in one of the program's temporary folders, and the
 * trace names the folder in which a check failed.
 */
#include "platform/AtomicFile.h"
#include "platform/TempFolders.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so compare only with contents that are not
    // empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A folder of the user's and one of the program's own temporary folders,
// whose files are not synced: both kinds keep the same promises.
QStringList foldersOfBothKinds()
{
    const QString own = TempFolders::makeUnique(QStringLiteral("atomic"));
    // Without this check both passes could end up testing the same kind of folder unnoticed.
    EXPECT_TRUE(TempFolders::holds(own));
    return {TestEnvironment::makeScratchFolder(), own};
}
} // namespace

TEST(AtomicFile, ReplacesWholeFilesAndLeavesNoTemporaryFileBehind)
{
    for (const QString &folder : foldersOfBothKinds()) {
        SCOPED_TRACE(folder.toStdString());
        const QString path = folder + QStringLiteral("/file.txt");
        ASSERT_TRUE(AtomicFile::write(path, "a long first version"));
        // The second text is shorter on purpose: writing over the old one in place would leave its
        // tail behind.
        ASSERT_TRUE(AtomicFile::write(path, "short"));
        EXPECT_EQ(contents(path), QByteArray("short"));
        // Hidden files are listed too, since a temporary file may well have a name that starts
        // with a dot.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file.txt")});
    }
}

TEST(AtomicFile, OwnerOnlyFilesAreMode0600)
{
    for (const QString &folder : foldersOfBothKinds()) {
        SCOPED_TRACE(folder.toStdString());
        const QString path = folder + QStringLiteral("/secret.bin");
        ASSERT_TRUE(AtomicFile::write(path, "x", AtomicFile::Access::OwnerOnly));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Exact equality also catches a mode that is too narrow, such as one without write
        // permission for the owner.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST(AtomicFile, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    for (const QString &folder : foldersOfBothKinds()) {
        SCOPED_TRACE(folder.toStdString());
        const QString path = folder + QStringLiteral("/kept.txt");
        ASSERT_TRUE(AtomicFile::write(path, "old"));
        // A folder where the file should be cannot be replaced.
        const QString blocked = folder + QStringLiteral("/blocked");
        QDir().mkpath(blocked);
        QString error;
        EXPECT_FALSE(AtomicFile::write(blocked, "new", AtomicFile::Access::Default, &error));
        EXPECT_TRUE(error.contains(blocked));
        // Here the parent folder does not exist, so there is no place for even a temporary file.
        EXPECT_FALSE(AtomicFile::write(folder + QStringLiteral("/missing/file.txt"), "new"));
        EXPECT_EQ(contents(path), QByteArray("old"));
        // The blocked folder is still there, but the filter lists files only.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.txt")});
    }
}
