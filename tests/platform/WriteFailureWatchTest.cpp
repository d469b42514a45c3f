/*
 * Checks copying and writing of files when the disk refuses, by putting a limit of 65,536 bytes on
 * file size while 200,000 bytes are written. The FileCopy tests look at the copy itself: its
 * content, its permissions, the reason given and what is left on the disk. The WriteFailureWatch
 * tests keep a watch on a folder while writes fail below it, then read its text and count how
 * often its callback ran. The writing functions are not handed the watch; the path they write to
 * is what ties them to it.
 */
#include "platform/AtomicFile.h"
#include "platform/FileCopy.h"
#include "platform/WorkFile.h"
#include "platform/WriteFailureWatch.h"
#include "support/FileSizeLimit.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
// 7 shares no factor with 256, so the values repeat only after 256 bytes: index 36 gives 252,
// index 37 gives 259, which wraps to 3. Content moved by a few bytes therefore shows in a
// comparison, which a run of equal bytes would hide.
QByteArray bytes(int size)
{
    QByteArray data(size, '\0');
    for (int i = 0; i < size; ++i)
        data[i] = char(i * 7);
    return data;
}
} // namespace

TEST(FileCopy, CopiesBytesAndPermissionsAndNeverOverwrites)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString source = folder + QStringLiteral("/source.bin");
    ASSERT_TRUE(TestFiles::write(source, bytes(300000)));
    // 0640 differs from the 0644 a new file gets under the common umask of 022, so a copy that did
    // not carry the mode over would show below.
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0640), 0);
    const QString target = folder + QStringLiteral("/copy.bin");
    ASSERT_TRUE(FileCopy::copy(source, target));
    EXPECT_EQ(TestFiles::read(target), bytes(300000));
    // Qt keeps owner, user, group and other in one hexadecimal digit each, hence 0x7777 and not an
    // octal mask.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x7777, QFileInfo(source).permissions() & 0x7777);

    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/kept.bin"), "kept"));
    QString reason;
    EXPECT_FALSE(FileCopy::copy(source, folder + QStringLiteral("/kept.bin"), &reason));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/kept.bin")), QByteArray("kept"));
    EXPECT_TRUE(reason.contains(QStringLiteral("kept.bin"))) << reason.toStdString();
    EXPECT_FALSE(FileCopy::copy(folder + QStringLiteral("/missing"), folder + QStringLiteral("/none"), &reason));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/none")));
}

TEST(FileCopy, AWriteTheDiskRefusesFailsWithItsReasonAndLeavesNoShortFile)
{
    const QString folder = TestEnvironment::makeScratchFolder();
    const QString source = folder + QStringLiteral("/large.bin");
    ASSERT_TRUE(TestFiles::write(source, bytes(200000)));
    const QString target = folder + QStringLiteral("/copy.bin");
    QString reason;
    {
        // The source has to be written before this line, as its 200,000 bytes would meet the limit
        // too. The block destroys the limit object before the checks run.
        const FileSizeLimit limit(65536);
        EXPECT_FALSE(FileCopy::copy(source, target, &reason));
    }
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(reason.contains(QStringLiteral("File too large"))) << reason.toStdString();
}

// Every primitive that writes files tells the watch of the folder it wrote in.
TEST(WriteFailureWatch, HearsTheFirstFailureOfEveryFilePrimitiveBelowItsFolder)
{
    const QString source = TestEnvironment::makeScratchFolder() + QStringLiteral("/large.bin");
    ASSERT_TRUE(TestFiles::write(source, bytes(200000)));
    struct Case
    {
        const char *primitive;
        std::function<bool(const QString &)> write;
    };
    const std::vector<Case> cases = {
        {"AtomicFile", [](const QString &path) { return AtomicFile::write(path, bytes(200000)); }},
        {"WorkFile", [](const QString &path) { return WorkFile::write(path, bytes(200000)); }},
        {"WorkFile handed to the disk at once",
         [](const QString &path) { return WorkFile::write(path, bytes(200000), WorkFile::Writeback::StartNow); }},
        {"FileCopy", [&source](const QString &path) { return FileCopy::copy(source, path); }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.primitive);
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("watched"));
        // The subfolder exists beforehand, so the writes fail on their size and not on a missing
        // folder.
        QDir().mkpath(folder + QStringLiteral("/files"));
        int stops = 0;
        // The second argument stands in for the real folder in the text: the message below names
        // /books/mine, not the scratch path. The counter is declared first because the callback
        // refers to it while the watch lives.
        const WriteFailureWatch watch(folder, QStringLiteral("/books/mine"), [&stops] { ++stops; });
        const WriteFailureWatch elsewhere(TestEnvironment::makeScratchFolder(QStringLiteral("other")), QStringLiteral("/x"));
        {
            const FileSizeLimit limit(65536);
            EXPECT_FALSE(test.write(folder + QStringLiteral("/files/one.bin")));
            EXPECT_FALSE(test.write(folder + QStringLiteral("/files/two.bin")));
        }
        // Two writes failed, yet the callback ran once and the text still names one.bin: the later
        // failure changes neither.
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(watch.failureText().toStdString(), "cannot write \"/books/mine/files/one.bin\": File too large");
        EXPECT_FALSE(elsewhere.failed());
        EXPECT_TRUE(QDir(folder + QStringLiteral("/files")).isEmpty()) << "no half-written file is left";
    }
}

TEST(WriteFailureWatch, OneFailureWinsAmongManyThreadsAndWritesOutsideAreNotItsBusiness)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("threads"));
    // Atomic, since the reports come from eight threads and the callback may run on one of them.
    std::atomic<int> stops{0};
    const WriteFailureWatch watch(folder, folder, [&stops] { ++stops; });
    WriteFailureWatch::report(TestEnvironment::makeScratchFolder(QStringLiteral("outside")) + QStringLiteral("/a"),
                              QStringLiteral("ignored"));
    // This path begins with the same characters as the watched folder but is not below it, so a
    // plain prefix comparison without the slash would wrongly match.
    WriteFailureWatch::report(folder + QStringLiteral("-sibling/a"), QStringLiteral("ignored"));
    EXPECT_FALSE(watch.failed());

    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop changes it while the thread runs.
        // Together the threads make 8 times 50, or 400, reports.
        threads.emplace_back([&folder, i] {
            for (int n = 0; n < 50; ++n)
                WriteFailureWatch::reportError(folder + QStringLiteral("/t%1/%2").arg(i).arg(n), ENOSPC);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(stops.load(), 1);
    // Only the end of the text is compared, because which thread reports first differs from run to
    // run.
    EXPECT_TRUE(watch.failureText().endsWith(QStringLiteral(": No space left on device"))) << watch.failureText().toStdString();
}
