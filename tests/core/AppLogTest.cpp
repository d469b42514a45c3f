/*
 * Checks a log file that is appended to line by line and moved to a backup folder once it grows
 * past a fixed size. Each test works on its own log in a scratch folder, except the one for the
 * shared log. Large logs and old backups are placed directly on disk, then a single save triggers
 * the step under test. The tests cover the line format, the exact size limit, the removal of old
 * backups and writing from several threads.
 */
#include "core/AppLog.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
class AppLogTest : public ::testing::Test
{
protected:
    // Splitting an empty file still gives one empty string, so a size of 1 alone does not prove
    // that a line was written.
    QStringList lines() const { return QString::fromUtf8(TestFiles::read(log.filePath())).split(QLatin1Char('\n')); }
    // Lists the top folder only, so nested backups are not included. The names begin with date and
    // time, so sorting by name puts the oldest first.
    QStringList backups() const
    {
        return QDir(log.backupFolderPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // A log already holding `size` bytes (no line feed at the end).
    void fillLog(qint64 size) const
    {
        ASSERT_TRUE(TestFiles::write(log.filePath(), QByteArray(size, 'x')));
    }
    // `count` backups from the year 2000 on, the oldest first.
    void placeBackups(int count, const QString &suffix = QStringLiteral("txt")) const
    {
        // The index is padded to six digits so that the names sort in order: 7 gives
        // 20000101_000007.txt.
        for (int i = 0; i < count; ++i)
            TestFiles::write(QStringLiteral("%1/20000101_%2.%3").arg(log.backupFolderPath()).arg(i, 6, 10, QLatin1Char('0')).arg(suffix),
                             "old");
    }

    // Declared before `log`, which is constructed from it.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("log"));
    const AppLog log{folder};
};
} // namespace

TEST_F(AppLogTest, TheSharedLogIsInTheApplicationFolder)
{
    EXPECT_EQ(AppLog::logFilePath(), AppPaths::userAppFolderPath() + QStringLiteral("/Log.txt"));
    logSave(QStringLiteral("started"));
    // Only the end is compared, because the shared log may already hold other lines.
    EXPECT_TRUE(TestFiles::read(AppLog::logFilePath()).endsWith("{SVS-LNX}:started"));
}

TEST_F(AppLogTest, LinesAreDatedTaggedAndSeparatedWithoutATrailingLineFeed)
{
    log.save(QStringLiteral("first"));
    // The %1 and %@ must come out unchanged, which shows that a message is not treated as a format
    // string.
    log.save(QStringLiteral("zweite Zeile: äöü %1 %@"));
    const QByteArray content = TestFiles::read(log.filePath());
    EXPECT_FALSE(content.startsWith('\n'));
    EXPECT_FALSE(content.endsWith('\n'));
    const QStringList written = lines();
    ASSERT_EQ(written.size(), 2);
    static const QRegularExpression line(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\{SVS-LNX\\}:(.*)$"));
    EXPECT_EQ(line.match(written.at(0)).captured(1), QStringLiteral("first"));
    EXPECT_EQ(line.match(written.at(1)).captured(1), QStringLiteral("zweite Zeile: äöü %1 %@"));
}

TEST_F(AppLogTest, ANullMessageCreatesTheFileButWritesNothing)
{
    log.save(QString());
    EXPECT_TRUE(QFileInfo(log.filePath()).isFile());
    EXPECT_EQ(QFileInfo(log.filePath()).size(), 0);
    // A second null message must not leave a separator either, otherwise "only" would become the
    // second line.
    log.save(QString());
    log.save(QStringLiteral("only"));
    EXPECT_TRUE(TestFiles::read(log.filePath()).endsWith("}:only"));
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(AppLogTest, ALogOfExactlyFourMegabytesIsAppendedTo)
{
    // The limit itself is still allowed: the log is moved only when it is larger than
    // rotationSize.
    fillLog(AppLog::rotationSize);
    log.save(QStringLiteral("appended"));
    EXPECT_TRUE(backups().isEmpty());
    const QByteArray content = TestFiles::read(log.filePath());
    // The line feed is written in front of the new line, which is why a log never ends with one.
    EXPECT_TRUE(content.startsWith(QByteArray(AppLog::rotationSize, 'x') + '\n'));
    EXPECT_TRUE(content.endsWith("}:appended"));
}

TEST_F(AppLogTest, OneByteMoreMovesTheLogAwayAndStartsANewOne)
{
    fillLog(AppLog::rotationSize + 1);
    log.save(QStringLiteral("fresh"));
    const QStringList moved = backups();
    ASSERT_EQ(moved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}\\.txt$")).match(moved.first()).hasMatch()) << moved.first().toStdString();
    EXPECT_EQ(TestFiles::read(log.backupFolderPath() + QLatin1Char('/') + moved.first()),
              QByteArray(AppLog::rotationSize + 1, 'x'));
    const QByteArray content = TestFiles::read(log.filePath());
    EXPECT_FALSE(content.startsWith('\n'));
    EXPECT_TRUE(content.endsWith("}:fresh"));
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(AppLogTest, TwoMovesInTheSameSecondKeepBothBackupsInOrder)
{
    fillLog(AppLog::rotationSize + 1);
    log.save(QStringLiteral("a"));
    // A different size tells the two backups apart, and the later one has to sort second even if
    // both moves share a timestamp.
    TestFiles::write(log.filePath(), QByteArray(AppLog::rotationSize + 2, 'y'));
    log.save(QStringLiteral("b"));
    const QStringList moved = backups();
    // Normally both moves fall into one second; across a second boundary the names differ anyway.
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(QFileInfo(log.backupFolderPath() + QLatin1Char('/') + moved.at(0)).size(), AppLog::rotationSize + 1);
    EXPECT_EQ(QFileInfo(log.backupFolderPath() + QLatin1Char('/') + moved.at(1)).size(), AppLog::rotationSize + 2);
}

TEST_F(AppLogTest, EachMoveRemovesOnlyTheOldestBackupBeyondThirty)
{
    struct Case
    {
        int present;
        int left;
    };
    // Each move adds one backup and removes at most one. 29 become 30 and all stay; 30 become 31
    // and drop to 30; 40 become 41 and drop to 40, not to 30.
    for (const Case c : {Case{29, 30}, Case{30, 30}, Case{40, 40}}) {
        SCOPED_TRACE(c.present);
        // Clears the log and the backups of the previous round, which would otherwise add to the
        // count.
        QDir(folder).removeRecursively();
        placeBackups(c.present);
        fillLog(AppLog::rotationSize + 1);
        log.save(QStringLiteral("line"));
        const QStringList left = backups();
        EXPECT_EQ(left.size(), c.left);
        EXPECT_EQ(left.contains(QStringLiteral("20000101_000000.txt")), c.present < 30);
        EXPECT_TRUE(left.contains(QStringLiteral("20000101_000001.txt")));
    }
}

TEST_F(AppLogTest, BackupsCountByTheirExtensionInAnyCaseAndAtAnyDepth)
{
    placeBackups(28);
    TestFiles::write(log.backupFolderPath() + QStringLiteral("/20000102_000000.TXT"), "upper");
    // This file counts towards the thirty but is not the one removed, although its name carries an
    // earlier date than the placed backups.
    TestFiles::write(log.backupFolderPath() + QStringLiteral("/older/19990101_000000.tXt"), "nested");
    TestFiles::write(log.backupFolderPath() + QStringLiteral("/19980101_000000.log"), "not a backup");
    fillLog(AppLog::rotationSize + 1);
    log.save(QStringLiteral("line")); // 28 + 2 + the new one: the oldest backup goes
    EXPECT_EQ(backups().size(), 30);  // 27 placed + ".TXT" + ".log" + the new one
    EXPECT_FALSE(QFileInfo::exists(log.backupFolderPath() + QStringLiteral("/20000101_000000.txt")));
    EXPECT_TRUE(QFileInfo::exists(log.backupFolderPath() + QStringLiteral("/older/19990101_000000.tXt")));
    EXPECT_TRUE(QFileInfo::exists(log.backupFolderPath() + QStringLiteral("/19980101_000000.log")));
}

TEST_F(AppLogTest, LinesFromEightThreadsAreAllKept)
{
    constexpr int threadCount = 8;
    constexpr int perThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. All threads
        // write through the same log object.
        threads.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i)
                log.save(QStringLiteral("thread %1 line %2").arg(t).arg(i));
        });
    }
    // Reading starts after all threads have ended, so the file is complete.
    for (std::thread &thread : threads)
        thread.join();
    QSet<QString> messages;
    for (const QString &line : lines())
        messages.insert(line.section(QStringLiteral("}:"), 1));
    // 8 times 200 gives 1600 lines. The line count shows that none was lost or split, and the set
    // of messages that none was repeated or mixed with another. So few short lines stay far below
    // the size limit, so no move interferes.
    EXPECT_EQ(lines().size(), threadCount * perThread);
    EXPECT_EQ(messages.size(), threadCount * perThread);
    EXPECT_TRUE(messages.contains(QStringLiteral("thread 7 line 199")));
}
