#include "output/BookFileCopy.h"

#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <sys/stat.h>
#include <thread>

#include <gtest/gtest.h>

namespace {
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << qPrintable(path);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

TEST(BookFileCopy, ReplaceFilePutsTheCopyInPlaceAndLeavesNothingBeside)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace")));
    const QString source = writeFile(folder.filePath(QStringLiteral("new.html")), "the new page");
    const QString target = writeFile(folder.filePath(QStringLiteral("index.html")), "the old page, longer");

    ASSERT_TRUE(BookFileCopy::replaceFile(source, target));
    EXPECT_EQ(readFile(target), QByteArray("the new page"));
    EXPECT_EQ(readFile(source), QByteArray("the new page"));
    EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), QStringList({"index.html", "new.html"}));
}

// What the copy cannot take, the target keeps.
TEST(BookFileCopy, ReplaceFileLeavesTheTargetWhenThereIsNothingToCopy)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-refused")));
    const QString target = writeFile(folder.filePath(QStringLiteral("index.html")), "kept");
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("a folder"))));
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("link.html"))));

    for (const QString &name : {QStringLiteral("missing.html"), QStringLiteral("a folder"), QStringLiteral("link.html")}) {
        EXPECT_FALSE(BookFileCopy::replaceFile(folder.filePath(name), target)) << qPrintable(name);
        EXPECT_EQ(readFile(target), QByteArray("kept")) << qPrintable(name);
    }
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden), QStringList({"index.html", "link.html"}));
}

// A file of the user's beside the target keeps its bytes, whatever its name.
TEST(BookFileCopy, ReplaceFileLeavesTheFilesBesideTheTargetAlone)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-beside")));
    const QString source = writeFile(folder.filePath(QStringLiteral("new.pdf")), "new");
    const QString target = writeFile(folder.filePath(QStringLiteral("book.pdf")), "old");
    const QString beside = writeFile(folder.filePath(QStringLiteral("book.pdf.part")), "the user's");

    ASSERT_TRUE(BookFileCopy::replaceFile(source, target));
    EXPECT_EQ(readFile(target), QByteArray("new"));
    EXPECT_EQ(readFile(beside), QByteArray("the user's"));
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The live preview's server reads the book while a new build replaces its
// files: every look must find the whole old file or the whole new one.
TEST(BookFileCopy, AReaderNeverFindsAReplacedFileMissingOrHalfWritten)
{
    const QDir folder(TestEnvironment::makeScratchFolder(QStringLiteral("replace-watched")));
    const QByteArray first(256 * 1024, 'a');
    const QByteArray second(512 * 1024, 'b');
    const QString firstSource = writeFile(folder.filePath(QStringLiteral("first")), first);
    const QString secondSource = writeFile(folder.filePath(QStringLiteral("second")), second);
    const QString target = writeFile(folder.filePath(QStringLiteral("index.html")), first);
    const QByteArray path = QFile::encodeName(target);

    std::atomic<bool> done = false;
    std::atomic<int> missing = 0;
    std::atomic<int> partial = 0;
    std::thread reader([&] {
        while (!done) {
            struct stat info {};
            if (::stat(path.constData(), &info) != 0)
                ++missing;
            else if (info.st_size != first.size() && info.st_size != second.size())
                ++partial;
        }
    });
    for (int round = 0; round < 200; ++round)
        ASSERT_TRUE(BookFileCopy::replaceFile(round % 2 ? firstSource : secondSource, target));
    done = true;
    reader.join();

    EXPECT_EQ(missing, 0);
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(readFile(target), first);
}
