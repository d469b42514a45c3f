#include "book/AutoSaveProject.h"
#include "book/BackupOper.h"
#include "core/WorkingFolders.h"
#include "platform/ZipArchive.h"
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
constexpr int kTimeoutMs = 60000;

QStringList identifiers(const QList<BackupProjectItem> &items)
{
    QStringList result;
    for (const BackupProjectItem &item : items)
        result.append(item.identifier);
    return result;
}

QSet<QString> zipEntries(const QString &path)
{
    QSet<QString> names;
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(path).entries())
        names.insert(entry.name);
    return names;
}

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
    if (fd < 0 || native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::copy(native.begin(), native.end(), address.sun_path);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class AutoSaveProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(AutoSaveProject::backupFolder()).removeRecursively();
        ASSERT_TRUE(TestFiles::writeTree(project, {{QStringLiteral("index.html"), "<html></html>"},
                                                   {QStringLiteral("files/page/1.jpg"), QByteArray(5000, 'x')},
                                                   {QStringLiteral(".hidden"), "h"}}));
        QDir(project).mkpath(QStringLiteral("files/empty"));
    }

    void TearDown() override { WorkingFolders::setFilePermissions(project, WorkingFolders::openMode); }

    // Backs the project up as `identifier` and waits for the end.
    int backupAs(const QString &identifier)
    {
        store.setIdentifier(identifier);
        store.setTitle(QStringLiteral("Title ") + identifier);
        store.setPdfFile(QStringLiteral("/docs/") + identifier + QStringLiteral(".pdf"));
        store.setProjectFolder(project);
        if (!store.backup() || !store.waitUntilIdle(kTimeoutMs))
            return -1;
        return store.result();
    }

    QString project = TestEnvironment::makeScratchFolder(QStringLiteral("p"));
    AutoSaveProject store;
};
} // namespace

TEST_F(AutoSaveProjectTest, ElevenBackupsKeepTheNewestTenAndEveryListedZipIsSound)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    ASSERT_FALSE(unzip.isEmpty()) << "the test needs the unzip program";
    for (int i = 0; i <= 10; ++i)
        ASSERT_EQ(backupAs(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'))), 7) << i;

    const QList<BackupProjectItem> items = AutoSaveProject::backupProjectList();
    ASSERT_EQ(items.size(), AutoSaveProject::maxBackups);
    EXPECT_EQ(items.first().identifier, QStringLiteral("P10"));
    EXPECT_EQ(items.first().title, QStringLiteral("Title P10"));
    EXPECT_EQ(items.first().pdfFile, QStringLiteral("/docs/P10.pdf"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(items.first().dateDiscript)
                    .hasMatch());
    EXPECT_EQ(items.last().identifier, QStringLiteral("P01"));
    EXPECT_FALSE(QFile::exists(AutoSaveProject::backupFolder() + QStringLiteral("/P00.zip")));

    for (const BackupProjectItem &item : items) {
        const QString zip = AutoSaveProject::backupFolder() + QLatin1Char('/') + item.identifier + QStringLiteral(".zip");
        QProcess test;
        test.start(unzip, {QStringLiteral("-t"), zip});
        ASSERT_TRUE(test.waitForFinished(kTimeoutMs));
        EXPECT_EQ(test.exitCode(), 0) << item.identifier.toStdString() << test.readAll().toStdString();
    }
    const QSet<QString> entries = zipEntries(AutoSaveProject::backupFolder() + QStringLiteral("/P10.zip"));
    EXPECT_TRUE(entries.contains(QStringLiteral("index.html")));
    EXPECT_TRUE(entries.contains(QStringLiteral("files/page/1.jpg")));
    EXPECT_TRUE(entries.contains(QStringLiteral(".hidden")));
    EXPECT_EQ(QDir(AutoSaveProject::backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(AutoSaveProjectTest, BackingUpTheSameProjectAgainMovesItToTheHead)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    ASSERT_EQ(backupAs(QStringLiteral("B")), 7);
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(modeOf(project), WorkingFolders::closedMode);
}

TEST_F(AutoSaveProjectTest, AFileThatCannotBeCopiedKeepsThePreviousBackup)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    const QByteArray before = TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip"));
    ASSERT_TRUE(TestFiles::write(project + QStringLiteral("/new.txt"), "new"));
    ASSERT_TRUE(makeSocket(project + QStringLiteral("/s")));

    EXPECT_EQ(backupAs(QStringLiteral("A")), BackupOper::Started | BackupOper::Finished);
    EXPECT_EQ(TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")), before);
    EXPECT_EQ(modeOf(project), WorkingFolders::closedMode);

    // A project that never had a complete backup is not listed.
    EXPECT_EQ(backupAs(QStringLiteral("C")), BackupOper::Started | BackupOper::Finished);
    EXPECT_FALSE(TestFiles::read(AutoSaveProject::backupFolder() + QStringLiteral("/list.xml")).contains("\"C\""));
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A")}));
    EXPECT_EQ(QDir(AutoSaveProject::backupFolder()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

TEST_F(AutoSaveProjectTest, MissingProjectFolderIsAFailureNotAnEmptyBackup)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    WorkingFolders::setFilePermissions(project, WorkingFolders::openMode);
    ASSERT_TRUE(QDir(project).removeRecursively());
    EXPECT_EQ(backupAs(QStringLiteral("A")), BackupOper::Started | BackupOper::Finished);
    EXPECT_TRUE(zipEntries(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")).contains(QStringLiteral("index.html")));
}

TEST_F(AutoSaveProjectTest, StoreIsBusyUntilTheNewestBackupHasEnded)
{
    QList<std::pair<QString, QByteArray>> files;
    for (int i = 0; i < 400; ++i)
        files.append({QStringLiteral("files/page/%1.jpg").arg(i), QByteArray(20000, char('a' + i % 26))});
    ASSERT_TRUE(TestFiles::writeTree(project, files));
    store.setProjectFolder(project);
    store.setIdentifier(QStringLiteral("A"));
    ASSERT_TRUE(store.backup());
    // Let the first backup start, then ask for a newer one.
    QDeadlineTimer deadline(kTimeoutMs);
    while (!(store.result() & BackupOper::Started) && !deadline.hasExpired())
        QThread::msleep(1);
    store.setIdentifier(QStringLiteral("B"));
    ASSERT_TRUE(store.backup());
    EXPECT_EQ(store.status(), AutoSaveProject::busyStatus);

    ASSERT_TRUE(store.waitUntilIdle(kTimeoutMs));
    EXPECT_EQ(store.result(), 7);
    // Only the newest backup takes its place.
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("B")}));
    EXPECT_FALSE(QFile::exists(AutoSaveProject::backupFolder() + QStringLiteral("/A.zip")));
}

TEST_F(AutoSaveProjectTest, ListEntriesWithoutZipOrWithAPathForAnIdAreLeftOut)
{
    ASSERT_EQ(backupAs(QStringLiteral("A")), 7);
    ASSERT_TRUE(TestFiles::write(AutoSaveProject::backupFolder() + QStringLiteral("/../evil.zip"), "zip"));
    ASSERT_TRUE(AutoSaveProject::saveBackupProjectList({{QStringLiteral("A"), QStringLiteral("a"), QString(), QString()},
                                                        {QStringLiteral("../evil"), QString(), QString(), QString()},
                                                        {QStringLiteral("gone"), QString(), QString(), QString()}}));
    EXPECT_EQ(identifiers(AutoSaveProject::backupProjectList()), QStringList({QStringLiteral("A")}));
    store.setIdentifier(QStringLiteral("../evil"));
    EXPECT_FALSE(store.backup());
    EXPECT_TRUE(store.backupZipPath().isEmpty());
}

TEST(AutoSaveProjectIdentifierTest, NewIdentifiersAreUpperCaseDigests)
{
    const QString identifier = AutoSaveProject::newBackupIdentifier();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$")).match(identifier).hasMatch());
    AutoSaveProject store;
    EXPECT_TRUE(store.backupZipPath().endsWith(QStringLiteral("/.BackupFolder/default.zip")));
}
