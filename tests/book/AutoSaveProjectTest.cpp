/*
 * Backs a small scratch project up through the asynchronous store and checks the zips and the list
 * that end up in the backup folder. Fixture tests share one path: SetUp fills the project,
 * backupAs names the backup, starts it and waits, and the test then reads the folder through
 * AutoSaveProject's static methods. That folder is the same for every test, so it has to be
 * emptied before each scenario. A backup leaves the project folder in closedMode, so permissions
 * are opened again before the folder is deleted and at the end of each fixture test.
 */
#include "book/AutoSaveProject.h"
#include "book/BackupOper.h"
#include "core/WorkingFolders.h"
#include "platform/ZipArchive.h"
#include "support/HeldFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// Upper limit in milliseconds, one minute, for a backup to end, for unzip to exit and for the
// polling loop. It only bounds a hang; a run that goes well returns as soon as it is done.
constexpr int kTimeoutMs = 60000;

// Keeps the order of the list, so comparing the result with a QStringList checks newest-first
// order as well as membership.
QStringList identifiers(const QList<BackupProjectItem> &items)
{
    QStringList result;
    for (const BackupProjectItem &item : items)
        result.append(item.identifier);
    return result;
}

// A set, because the order of entries in a zip is of no interest here; a name stored twice would
// show up once.
QSet<QString> zipEntries(const QString &path)
{
    QSet<QString> names;
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(path).entries())
        names.insert(entry.name);
    return names;
}

// Returns the permission bits with setuid, setgid and sticky, without the file type: a folder with
// st_mode 040755 gives 0755. A path that cannot be read gives 0, which no expected mode should
// equal.
unsigned modeOf(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A socket file: listed like any other entry, but it cannot be copied.
bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    // The path must be shorter than sun_path, so that the zero-initialised address still ends in a
    // zero byte. With the 108 bytes of Linux, 107 is the longest path that fits.
    if (fd < 0 || native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::copy(native.begin(), native.end(), address.sun_path);
    // Binding is what creates the entry in the file system. Closing the descriptor does not remove
    // it, so the socket is still there when the backup walks the project.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class AutoSaveProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The backup folder lies outside the scratch project and outlives a test; zips or a list
        // left by an earlier one would change the counts and the order checked here.
        QDir(AutoSaveProject::backupFolder()).removeRecursively();
        ASSERT_TRUE(TestFiles::writeTree(project, {{QStringLiteral("index.html"), "<html></html>"},
                                                   {QStringLiteral("files/page/1.jpg"), QByteArray(5000, 'x')},
                                                   {QStringLiteral(".hidden"), "h"}}));
        QDir(project).mkpath(QStringLiteral("files/empty"));
    }

    // Undoes the closedMode a backup leaves on the project, also when the test stopped early at a
    // failed assertion.
    void TearDown() override { WorkingFolders::setFilePermissions(project, WorkingFolders::openMode); }

    // Backs the project up as `identifier` and waits for the end.
    int backupAs(const QString &identifier)
    {
        store.setIdentifier(identifier);
        store.setTitle(QStringLiteral("Title ") + identifier);
        store.setPdfFile(QStringLiteral("/docs/") + identifier + QStringLiteral(".pdf"));
        store.setProjectFolder(project);
        // A refused start and a timeout both give -1, which cannot be taken for a finished run's
        // combination of flags. A complete backup gives 7, a failed one only Started | Finished.
        if (!store.backup() || !store.waitUntilIdle(kTimeoutMs))
            return -1;
        return store.result();
    }

    // Made by the member initialiser, so the folder path is known before SetUp writes the tree
    // into it.
    QString project = TestEnvironment::makeScratchFolder(QStringLiteral("p"));
    AutoSaveProject store;
};
} // namespace

// Runs one backup more than the list may hold. P00 is the oldest, so it has to lose both its list
// entry and its zip, which leaves P10 down to P01.
TEST_F(AutoSaveProjectTest, ElevenBackupsKeepTheNewestTenAndEveryListedZipIsSound)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    ASSERT_FALSE(unzip.isEmpty()) << "the test needs the unzip program";
    // The number is padded to two digits, so i = 7 gives P07 and i = 10 gives P10.
    for (int i = 0; i <= 10; ++i)
        ASSERT_EQ(backupAs(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))), 7) << i;

    const QList<BackupProjectItem> items = AutoSaveProject::backupProjectList();
    // Has to be an assertion that stops the test: first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(items.size(), AutoSaveProject::maxBackups);
    EXPECT_EQ(items.first().identifier, QStringLiteral("P10"));
    EXPECT_EQ(items.first().title, QStringLiteral("Title P10"));
    EXPECT_EQ(items.first().pdfFile, QStringLiteral("/docs/P10.pdf"));
    // Four-digit year, month and day with slashes, then a space and the time with seconds, each
    // part padded to two digits. The anchors rule out any text around it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(items.first().dateDiscript)
                    .hasMatch());
    EXPECT_EQ(items.last().identifier, QStringLiteral("P01"));
    EXPECT_FALSE(QFile::exists(AutoSaveProject::backupFolder() + QStringLiteral("/P00.zip")));

    for (const BackupProjectItem &item : items) {
        const QString zip = AutoSaveProject::backupFolder() + QLatin1Char('/') + item.identifier + QStringLiteral(".zip");
        QProcess test;
        // unzip -t reads every entry and compares its checksum, so the zips are judged by a
        // program other than the project's own zip code. Exit code 0 means no error and no
        // warning.
        test.start(unzip, {QStringLiteral("-t"), zip});
        ASSERT_TRUE(test.waitForFinished(kTimeoutMs));
        EXPECT_EQ(test.exitCode(), 0) << item.identifier.toStdString() << test.readAll().toStdString();
    }
    const QSet<QString> entries = zipEntries(AutoSaveProject::backupFolder() + QStringLiteral("/P10.zip"));
    EXPECT_TRUE(entries.contains(QStringLiteral("index.html")));
    EXPECT_TRUE(entries.contains(QStringLiteral("files/page/1.jpg")));
    EXPECT_TRUE(entries.contains(QStringLiteral(".hidden")));
    // The .part name belongs to a zip still being written. After eleven complete backups none may
    // remain, hidden ones included.
    EXPECT_EQ(QDir(AutoSaveProject::backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(AutoSaveProjectTest, BackingUpTheSameProjectAgainMovesItToTheHead)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    ASSERT_EQ(backupAs(QStringLiteral("B")), 7);
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    // Three backups give two entries: the second A replaces the first and goes in front of B,
    // rather than being listed twice.
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(modeOf(project), WorkingFolders::closedMode);
}

TEST_F(AutoSaveProjectTest, AFileThatCannotBeCopiedKeepsThePreviousBackup)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    // The whole zip is kept as bytes. new.txt, added next, would make any newly written A.zip
    // differ from it.
    const QByteArray before = TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip"));
    ASSERT_TRUE(TestFiles::write(project + QStringLiteral("/new.txt"), "new"));
    ASSERT_TRUE(makeSocket(project + QStringLiteral("/s")));

    // Started and Finished without the rest of 7: the run came to its end but did not produce a
    // complete backup.
    EXPECT_EQ(backupAs(QStringLiteral("A")), BackupOper::Started | BackupOper::Finished);
    EXPECT_EQ(TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")), before);
    EXPECT_EQ(modeOf(project), WorkingFolders::closedMode);

    // A project that never had a complete backup is not listed.
    EXPECT_EQ(backupAs(QStringLiteral("C")), BackupOper::Started | BackupOper::Finished);
    // Reads list.xml itself, because backupProjectList leaves out entries without a zip and would
    // therefore hide a stray entry for C.
    EXPECT_FALSE(TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/list.xml")).contains("\"C\""));
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A")}));
    EXPECT_EQ(QDir(AutoSaveProject::backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

TEST_F(AutoSaveProjectTest, MissingProjectFolderIsAFailureNotAnEmptyBackup)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    // The backup before left the folder in closedMode; it is opened so that removing the tree does
    // not fail on permissions.
    WorkingFolders::setFilePermissions(project, WorkingFolders::openMode);
    ASSERT_TRUE(QDir(project).removeRecursively());
    EXPECT_EQ(backupAs(QStringLiteral("A")), BackupOper::Started | BackupOper::Finished);
    // index.html can only come from the first backup, as the project is gone by now. Finding it
    // shows that the old zip was not replaced by an empty one.
    EXPECT_TRUE(zipEntries(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")).contains(QStringLiteral("index.html")));
}

TEST_F(AutoSaveProjectTest, StoreIsBusyUntilTheNewestBackupHasEnded)
{
    QList<std::pair<QString, QByteArray>> files;
    // 400 files of 20000 bytes make about 8 MB, enough work for the first backup to be still
    // running when the second is asked for.
    for (int i = 0; i < 400; ++i)
        files.append({QStringLiteral("files/page/%1.jpg").arg(i), QByteArray(20000, char('a' + i % 26))});
    ASSERT_TRUE(TestFiles::writeTree(project, files));
    store.setProjectFolder(project);
    store.setIdentifier(QStringLiteral("A"));
    // Started directly and not through backupAs, which would wait for the end and leave nothing to
    // overtake.
    ASSERT_TRUE(store.backup());
    // Let the first backup start, then ask for a newer one.
    QDeadlineTimer deadline(kTimeoutMs);
    // Waits until the first backup is really under way, since otherwise the second request could
    // arrive before there is a run to replace. The deadline ends the loop if it never starts.
    while (!(store.result() & BackupOper::Started) && !deadline.hasExpired())
        QThread::msleep(1);
    store.setIdentifier(QStringLiteral("B"));
    ASSERT_TRUE(store.backup());
    EXPECT_EQ(store.status(), AutoSaveProject::busyStatus);

    ASSERT_TRUE(store.waitUntilIdle(kTimeoutMs));
    // The result belongs to B, the newest request. A had started, yet it leaves neither a list
    // entry nor a zip.
    EXPECT_EQ(store.result(), 7);
    // Only the newest backup takes its place.
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("B")}));
    EXPECT_FALSE(QFile::exists(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")));
}

TEST_F(AutoSaveProjectTest, ListEntriesWithoutZipOrWithAPathForAnIdAreLeftOut)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    // Puts a real file where "../evil" would lead, one level above the backup folder. The entry is
    // thus left out because its identifier is a path, not because its zip is missing.
    ASSERT_TRUE(TestFiles::write(AutoSaveProject::backupFolder() + QStringLiteral("/../evil.zip"), "zip"));
    // One entry for each outcome: A has a zip and stays, "../evil" is a path, and "gone" is a
    // plain identifier without a zip.
    ASSERT_TRUE(AutoSaveProject::saveBackupProjectList({{QStringLiteral("A"), QStringLiteral("a"), QString(), QString()},
                                                        {QStringLiteral("../evil"), QString(), QString(), QString()},
                                                        {QStringLiteral("gone"), QString(), QString(), QString()}}));
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A")}));
    store.setIdentifier(QStringLiteral("../evil"));
    // The store applies the same rule to its own identifier: no backup starts, and the zip path is
    // empty instead of pointing outside the folder.
    EXPECT_FALSE(store.backup());
    EXPECT_TRUE(store.backupZipPath().isEmpty());
}

TEST(AutoSaveProjectIdentifierTest, NewIdentifiersAreUpperCaseDigests)
{
    const QString identifier = AutoSaveProject::newBackupIdentifier();
    // 32 hexadecimal digits, which is a digest of 128 bits, with letters in upper case only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(identifier).hasMatch());
    AutoSaveProject store;
    // A store that was given no identifier falls back to the name "default".
    EXPECT_TRUE(store.backupZipPath().endsWith(QStringLiteral("/.BackupFolder/default.zip")));
}

// What a restore gives back is what was backed up: every name, with its
// bytes, a file shared by several names included.
TEST_F(AutoSaveProjectTest, ARestoredBackupGivesBackEveryFileAsItWas)
{
    QByteArray picture(300000, '\0');
    // Bytes that vary with their position make a shifted or swapped block show: index 0 gives 0,
    // index 7 gives (217 + 1) % 253 = 218, index 10 gives 311 % 253 = 58.
    for (qsizetype i = 0; i < picture.size(); ++i)
        picture[i] = char((i * 31 + i / 7) % 253);
    ASSERT_TRUE(TestFiles::writeTree(project, {{QStringLiteral("files/page/2.jpg"), picture},
                                               {QStringLiteral("files/search/search1.xml"), QByteArray("<rects/>").repeated(500)},
                                               {QStringLiteral("files/thumb/1.jpg"), picture.left(2000)}}));
    // The writer makes a phone page a second name of its page.
    ASSERT_TRUE(QDir(project).mkpath(QStringLiteral("files/mobile")));
    // A hard link, so both names share one inode and the backup meets the same 300000 bytes twice.
    ASSERT_EQ(::link(QFile::encodeName(project + QStringLiteral("/files/page/2.jpg")).constData(),
                     QFile::encodeName(project + QStringLiteral("/files/mobile/2.jpg")).constData()),
              0);
    // Names and contents are taken before the backup, as the reference for the restored tree.
    const QSet<QString> names = TestFiles::tree(project);
    const QMap<QString, QByteArray> bytes = TestFiles::contents(project);

    ASSERT_EQ(backupAs(QStringLiteral("R")), 7);
    const QString zip = AutoSaveProject::backupFolder() + QStringLiteral("/R.zip");
    // The shared picture is in the zip once, as it is.
    EXPECT_LT(QFileInfo(zip).size(), 2 * picture.size());
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(zip).entries()) {
        // A symbolic link entry holds its target path and no picture, so it is passed over. For
        // the other jpg entries, equal sizes mean they were stored without compression.
        if (entry.name.endsWith(QLatin1String(".jpg")) && (entry.unixMode & S_IFMT) != S_IFLNK) {
            EXPECT_EQ(entry.compressedSize, entry.size) << entry.name.toStdString();
        }
    }

    WorkingFolders::setFilePermissions(project, WorkingFolders::openMode);
    const QString restored = TestEnvironment::makeScratchFolder(QStringLiteral("restored"));
    ASSERT_TRUE(ZipArchive::openFile(zip).extractTo(restored + QStringLiteral("/book"), ExtractLimits::fromSettings(),
                                                    ZipArchive::ExtractMode::Replace));
    EXPECT_EQ(TestFiles::tree(restored + QStringLiteral("/book")), names);
    EXPECT_EQ(TestFiles::contents(restored + QStringLiteral("/book")), bytes);
}

TEST_F(AutoSaveProjectTest, AnAbortedBackupLeavesNoPartAndKeepsThePreviousZip)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    const QByteArray before = TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip"));
    // Changes the project, so that a zip completed in spite of the abort would differ from the one
    // kept in `before`.
    ASSERT_TRUE(TestFiles::write(project + QStringLiteral("/files/page/2.jpg"), QByteArray(100000, 'n')));
    // Aborted at quit, the zip stops at the writer's next look.
    BackupOper backup(project, AutoSaveProject::backupFolder() + QStringLiteral("/A.zip.part"), QStringLiteral("1"), {});
    // Aborting before the start makes the outcome independent of timing: the request is already
    // there when the writer first looks. BackupOper is used without the store, so the .part path
    // is given by hand.
    backup.abort();
    backup.start();
    EXPECT_EQ(backup.result(), BackupOper::Started | BackupOper::Finished);
    EXPECT_EQ(modeOf(project), WorkingFolders::closedMode);
    EXPECT_EQ(TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")), before);
    // Exactly these two names may be left, which also rules out A.zip.part.
    EXPECT_EQ(TestFiles::tree(AutoSaveProject::backupFolder()),
              (QSet<QString>{QStringLiteral("A.zip"), QStringLiteral("list.xml")}));
}

// Part files are what runs that ended while writing a backup left; they go,
// but only while no backup is written, and nothing else in the folder does.
TEST(AutoSaveProjectLeftovers, PartFilesOfDeadRunsGoWhileNoBackupIsWritten)
{
    const QString folder = AutoSaveProject::backupFolder();
    QDir(folder).removeRecursively();
    // The two forms that count as unfinished: the plain .zip.part name, and the same name with a
    // dot and six more characters.
    const QStringList unfinished = {QStringLiteral("A.zip.part"), QStringLiteral("B.zip.part.x7Yq2A")};
    // Near misses that must stay: finished files, an ending that merely begins like .part, a
    // suffix of eight characters instead of six, and a name whose identifier would be just a dot.
    const QStringList kept = {QStringLiteral("A.zip"), QStringLiteral("list.xml"), QStringLiteral("notes.zip.partial"),
                              QStringLiteral("C.zip.part.toolong1"), QStringLiteral("..zip.part")};
    for (const QString &name : unfinished + kept)
        ASSERT_TRUE(TestFiles::write(AutoSaveProject::backupFolder() + QLatin1Char('/') + name, "x"));
    {
        // Another run writing a backup holds the folder.
        const HeldFolder writing(AutoSaveProject::backupFolder());
        ASSERT_TRUE(writing.isHeld());
        AutoSaveProject::removeUnfinishedBackups();
        // While the folder is held nothing is removed: 2 unfinished and 5 kept files make 7. The
        // hold ends with this block, so the next call may clean up.
        EXPECT_EQ(TestFiles::tree(folder).size(), unfinished.size() + kept.size());
    }
    AutoSaveProject::removeUnfinishedBackups();
    EXPECT_EQ(TestFiles::tree(folder), QSet<QString>(kept.begin(), kept.end()));
}
