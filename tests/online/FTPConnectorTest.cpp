// The FTP client against a real FTP server on 127.0.0.1: a converted book
// uploaded whole (compared by diff), folders made, entered, left and removed,
// refusals with the server's answer, a busy connector, a stopped upload, the
// TLS rules, and the address history without passwords.
#include "support/ConvertedBook.h"
#include "support/LocalFtpServer.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include "core/AppSettings.h"
#include "online/FTPConnector.h"
#include "online/FTPHistory.h"
#include "online/FTPServerStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

namespace {
// The account the test servers are started with. Tests that need a refusal pass another user or
// password to connectorFor, and the user "reader" logs in with this same password.
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("Pw-7734-secret");

// A connector for the account, with plain FTP allowed (the test server
// speaks TLS only when asked to).
std::unique_ptr<FTPConnector> connectorFor(const LocalFtpServer &server, const QString &user = kUser,
                                           const QString &password = kPassword, const QString &path = QString())
{
    // The address carries only the host and the folder, so the user, password and port are set one
    // by one after it. The port must come from the running server. With path "/top" the connector
    // starts in that folder; with no path it starts in the login folder.
    auto connector = std::make_unique<FTPConnector>();
    connector->ftpInfo().setFromURLString(QStringLiteral("ftp://127.0.0.1%1").arg(path));
    connector->ftpInfo().setUser(user);
    connector->ftpInfo().setPassword(password);
    connector->ftpInfo().setPort(server.port());
    // Both switches are on: plain FTP is allowed, and certificate checking stays on. Tests about
    // TLS replace this value with their own setSecurity call before they connect.
    connector->setSecurity(FTPSecurity{true, true});
    return connector;
}

// Keeps the order of the listing, so tests can check positions as well as presence, such as "."
// coming first.
QStringList names(const QList<FTPFileInfo> &listing)
{
    QStringList found;
    for (const FTPFileInfo &entry : listing)
        found.append(entry.name);
    return found;
}

// "diff -r" of two trees; empty when equal. Hidden files are left out, as the
// upload leaves them out.
QString treeDifference(const QString &left, const QString &right)
{
    // The pattern ".*" is matched against base names at every level, so a hidden folder is skipped
    // with all it holds. That is why the book upload test looks for .cache/kept.txt by a check of
    // its own.
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), QStringLiteral("-x"), QStringLiteral(".*"), left, right});
    diff.waitForFinished(60000);
    // Error output is joined to the differences, so a folder that diff cannot read gives a
    // non-empty result and fails the comparison.
    return QString::fromUtf8(diff.readAllStandardOutput() + diff.readAllStandardError());
}

// Gives each test an empty server folder and a server of its own. Tests prepare and inspect the
// server's side directly on disk below root, which is also the login folder, and act on it through
// a connector. A server that does not start fails in SetUp, and the test body is then not run.
class FTPConnectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-root"));
        server = std::make_unique<LocalFtpServer>(root, kUser, kPassword);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
    }

    QString root;
    // Lives as long as the fixture. Connectors are locals of the test body, so they are destroyed
    // before the server they talk to.
    std::unique_ptr<LocalFtpServer> server;
};

// The manual written as a book by the convert command, once per program.
QString convertedBookFolder()
{
    // The static keeps the path after the first conversion, so later callers get the same folder
    // and anything a test adds to it stays there. Without an installed manual the result is empty,
    // and the caller must skip. Only pages 1-3 are converted.
    static QString folder;
    if (folder.isEmpty() && !ConvertedBook::manualPath().isEmpty()) {
        QString log;
        const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-book"));
        const QString index = ConvertedBook::convert(out, {QStringLiteral("--range"), QStringLiteral("1-3")}, &log);
        EXPECT_FALSE(index.isEmpty()) << log.toStdString();
        // The conversion returns the path of the index page, while an upload takes the folder
        // around it.
        folder = QFileInfo(index).absolutePath();
    }
    return folder;
}
} // namespace

// A published book shares its folder with the user's own files: with the
// book's entries named, only they go up, an empty folder among them too, and
// a named entry that is not there is passed over.
TEST_F(FTPConnectorTest, UploadsOnlyTheNamedEntriesOfABookFolder)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-shared-folder"));
    ASSERT_TRUE(TestFiles::writeTree(folder, {{QStringLiteral("harbour.html"), "<title>Harbour</title>"},
                                              {QStringLiteral("files/pages/1.jpg"), TestFiles::randomBytes(3000)},
                                              {QStringLiteral("files/book.xml"), "<book/>"},
                                              {QStringLiteral("notes.txt"), "private notes"},
                                              {QStringLiteral("taxes/2023.pdf"), "private"}}));
    // writeTree is given files with their content, so a folder without files has to be made
    // separately.
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("files/empty")));

    auto connector = connectorFor(*server);
    ASSERT_TRUE(connector->connectServer()) << connector->lastError().toStdString();
    ASSERT_TRUE(connector->uploadProject(
        folder, {QStringLiteral("harbour.html"), QStringLiteral("files"), QStringLiteral("mobile")}))
        << connector->lastError().toStdString();

    // Compares the whole set, so one stray entry such as notes.txt or taxes/ fails the test just
    // as a lost one does. Folders are marked by a trailing slash.
    EXPECT_EQ(TestFiles::tree(root),
              (QSet<QString>{QStringLiteral("harbour.html"), QStringLiteral("files/"), QStringLiteral("files/pages/"),
                             QStringLiteral("files/pages/1.jpg"), QStringLiteral("files/book.xml"),
                             QStringLiteral("files/empty/")}));
    // This relies on randomBytes giving the same bytes for the same size on each call; the
    // expected content is generated again, not kept.
    EXPECT_EQ(TestFiles::read(root + QStringLiteral("/files/pages/1.jpg")), TestFiles::randomBytes(3000));
    // 3000 bytes of page image, 22 for the title line in harbour.html and 7 for book.xml make
    // 3029. The private files and the empty folder add nothing.
    EXPECT_EQ(connector->totalBytes(), 3000 + 22 + 7);
}

TEST_F(FTPConnectorTest, UploadsAConvertedBookIntoANewFolderAndTheServerHoldsTheSameTree)
{
    const QString book = convertedBookFolder();
    if (book.isEmpty())
        GTEST_SKIP() << "the sample PDF is not installed";
    // Hidden files stay home; a file inside a hidden folder does not.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/.DS_Store"), "hidden"));
    // Hiding is judged by the file's own name: .DS_Store starts with a dot and is left out, while
    // kept.txt does not and is sent, although its folder is hidden.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/.cache/kept.txt"), "sent"));

    auto connector = connectorFor(*server);
    ASSERT_TRUE(connector->connectServer()) << connector->lastError().toStdString();
    EXPECT_TRUE(connector->isConnected());
    // An empty relative path means the login folder itself.
    EXPECT_EQ(connector->relatePath(), QString());
    ASSERT_TRUE(connector->makeDirectory(QStringLiteral("shelf")));
    // Making a folder does not enter it, so the change is a separate step. The upload then lands
    // in shelf, the current folder.
    ASSERT_TRUE(connector->changeDirectory(QStringLiteral("shelf")));

    QList<double> sent;
    double total = 0;
    int reloads = 0;
    // The connector emits from the thread that called uploadProject, here the test's own thread,
    // so the lambda runs during the upload and its captured counters need no lock.
    QObject::connect(connector.get(), &FTPConnector::progress, connector.get(),
                     [&](double send, double all, const QString &, bool reload, int mode) {
                         EXPECT_EQ(mode, FTPConnector::UploadMode);
                         sent.append(send);
                         total = all;
                         reloads += reload ? 1 : 0;
                     });
    ASSERT_TRUE(connector->uploadProject(book)) << connector->lastError().toStdString();

    EXPECT_EQ(treeDifference(book, root + QStringLiteral("/shelf")), QString());
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/shelf/.DS_Store")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/shelf/.cache/kept.txt")));
    // sendFilesList holds the files still waiting to go up, so empty after a success means that
    // nothing was left behind.
    EXPECT_TRUE(connector->sendFilesList().isEmpty());
    ASSERT_FALSE(sent.isEmpty());
    // The amount sent runs on across files and does not start again at zero for each one. At the
    // end it must meet the total exactly; whole numbers of this size are exact in a double.
    EXPECT_TRUE(std::is_sorted(sent.begin(), sent.end()));
    EXPECT_GT(total, 0);
    EXPECT_EQ(sent.last(), total);
    EXPECT_GT(reloads, 3);
    // The listing follows what was sent, below the parent entry.
    const QStringList listed = names(connector->listing());
    EXPECT_EQ(listed.value(0), QStringLiteral("."));
    EXPECT_TRUE(listed.contains(QStringLiteral("index.html")));
    // Takes the local book folder off the front, which leaves the same kind of relative path that
    // sendFilesList and the error messages use.
    EXPECT_EQ(connector->displayPathOfFile(book + QStringLiteral("/files/a.js")), QStringLiteral("files/a.js"));
}

TEST_F(FTPConnectorTest, MovesBetweenFoldersAndRemovesOnlyListedNames)
{
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/top/inner/deep/file.txt"), "a"));
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/top/inner/other.txt"), "b"));
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/top/single.txt"), "c"));
    // The target is relative to the link's own folder, so the link points to its neighbour
    // other.txt. Removing the tree has to treat it as an entry of its own.
    QFile::link(QStringLiteral("other.txt"), root + QStringLiteral("/top/inner/link.txt"));

    // The account's folder is where the connector starts.
    auto connector = connectorFor(*server, kUser, kPassword, QStringLiteral("/top"));
    ASSERT_TRUE(connector->connectServer()) << connector->lastError().toStdString();
    EXPECT_EQ(connector->relatePath(), QStringLiteral("top"));
    EXPECT_EQ(names(connector->listing()), (QStringList{QStringLiteral("."), QStringLiteral("inner"),
                                                       QStringLiteral("single.txt")}));
    // Index 2 depends on the order checked just above: the parent entry, the folder inner, then
    // single.txt.
    const FTPFileInfo single = connector->listing().at(2);
    EXPECT_TRUE(single.isFile());
    // The size is kept as text; the file holds the single letter "c", hence "1".
    EXPECT_EQ(single.size, QStringLiteral("1"));
    EXPECT_FALSE(single.ower.isEmpty());

    ASSERT_TRUE(connector->changeDirectory(QStringLiteral("inner")));
    EXPECT_EQ(connector->relatePath(), QStringLiteral("top/inner"));
    EXPECT_TRUE(names(connector->listing()).contains(QStringLiteral("link.txt")));
    EXPECT_FALSE(connector->changeDirectory(QStringLiteral("missing")));
    // A refused change must leave the connector where it was, or later relative names would be
    // looked up in the wrong folder.
    EXPECT_EQ(connector->relatePath(), QStringLiteral("top/inner"));
    // The two steps go from top/inner to top and from top to the login folder, where the relative
    // path is empty and the parent entry "." is no longer listed.
    ASSERT_TRUE(connector->changeToParentDirectory());
    ASSERT_TRUE(connector->changeToParentDirectory());
    EXPECT_EQ(connector->relatePath(), QString());
    EXPECT_FALSE(names(connector->listing()).contains(QStringLiteral(".")));
    EXPECT_FALSE(connector->changeToParentDirectory()) << "there is no folder above the login folder";
    ASSERT_TRUE(connector->changeDirectory(QStringLiteral("top")));

    // Names that are not a listed entry, or would leave the folder or add a
    // command, never reach the server.
    for (const QString &name : {QStringLiteral("."), QStringLiteral(".."), QStringLiteral("inner/deep"),
                                QStringLiteral("single.txt\r\nDELE inner"), QStringLiteral("absent")})
        EXPECT_FALSE(connector->removeItemNamed(name)) << name.toStdString();
    // The folder inner/deep does exist, so its file still being there shows that the path was
    // refused and not acted on. A carriage return with a line feed ends an FTP command, so the
    // fourth name would otherwise have sent a second one.
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/top/inner/deep/file.txt")));

    int removals = 0;
    QObject::connect(connector.get(), &FTPConnector::progress, connector.get(),
                     [&](double, double, const QString &, bool, int mode) {
                         EXPECT_EQ(mode, FTPConnector::RemoveMode);
                         ++removals;
                     });
    EXPECT_TRUE(connector->removeItemNamed(QStringLiteral("inner"))) << connector->lastError().toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/top/inner")));
    // Removal works through the tree and reports each entry once: file.txt, other.txt, link.txt,
    // then the folders deep and inner, which can go only when they are empty.
    EXPECT_EQ(removals, 5) << "two files, the link and two folders";
    // Removal accepts only names in the current listing, so the listing is read again before the
    // next name is tried.
    connector->listCurrentDirectory();
    EXPECT_TRUE(connector->removeItemNamed(QStringLiteral("single.txt")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/top/single.txt")));
}

TEST_F(FTPConnectorTest, RefusalsCarryTheServersAnswerAndWhatWasSentStays)
{
    // Wrong password and a user who may not write.
    auto wrong = connectorFor(*server, kUser, QStringLiteral("not-it"));
    EXPECT_FALSE(wrong->connectServer());
    EXPECT_FALSE(wrong->isConnected());
    // 530 is the FTP reply for a login that was not accepted. The server's answer has to be in the
    // message, the password that was tried must not be.
    EXPECT_TRUE(wrong->lastError().contains(QStringLiteral("530"))) << wrong->lastError().toStdString();
    EXPECT_FALSE(wrong->lastError().contains(QStringLiteral("not-it")));

    auto reader = connectorFor(*server, QStringLiteral("reader"));
    ASSERT_TRUE(reader->connectServer()) << reader->lastError().toStdString();
    EXPECT_FALSE(reader->makeDirectory(QStringLiteral("nope")));
    // 550 is the FTP reply for an action the server did not carry out.
    EXPECT_TRUE(reader->lastError().contains(QStringLiteral("550"))) << reader->lastError().toStdString();

    // TLS is required unless the user allowed plain FTP for the server.
    auto strict = connectorFor(*server);
    // Replaces the relaxed settings from connectorFor with the defaults. This server was started
    // without TLS, so the connection must fail and not fall back to plain FTP.
    strict->setSecurity(FTPSecurity());
    EXPECT_FALSE(strict->connectServer());

    // One file meets a folder of its name on the server: the rest still goes
    // up, the failure names the file and the server's answer, and a resumed
    // upload sends only that file once the way is clear.
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("small-book"));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/index.html"), "<html></html>"));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/page1.jpg"), QByteArray(5000, 'x')));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/page2.jpg"), QByteArray(7000, 'y')));
    // A folder with the name of the second page stands in the way on the server, so storing that
    // file fails while index.html and page1.jpg go through.
    QDir().mkpath(root + QStringLiteral("/files/page2.jpg"));
    auto connector = connectorFor(*server);
    ASSERT_TRUE(connector->connectServer());
    EXPECT_FALSE(connector->uploadProject(book));
    EXPECT_TRUE(connector->lastError().contains(QStringLiteral("files/page2.jpg")));
    EXPECT_TRUE(connector->lastError().contains(QStringLiteral("550"))) << connector->lastError().toStdString();
    // Only the failed file stays on the list, with its path relative to the book, and this list is
    // what resumeUpload works from.
    EXPECT_EQ(connector->sendFilesList(), QStringList{QStringLiteral("files/page2.jpg")});
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/index.html")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/files/page1.jpg")));
    QDir(root + QStringLiteral("/files/page2.jpg")).removeRecursively();
    // No folder is passed: the connector still knows the book folder and the remaining files from
    // the failed upload.
    EXPECT_TRUE(connector->resumeUpload()) << connector->lastError().toStdString();
    EXPECT_EQ(treeDifference(book, root), QString());
}

TEST(FTPConnectorTransferTest, ABusyConnectorSaysSoAndAStoppedUploadKeepsWhatArrived)
{
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-slow"));
    // Built here and not by the fixture because it needs its own options: TLS off, and 64 KiB as
    // the limit that slows the transfer enough to stop it midway.
    LocalFtpServer server(root, kUser, kPassword, LocalFtpServer::Options{false, 64 * 1024});
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("slow-book"));
    // The prefixes a, b and c fix the order in which the files go up, so the stop falls in the
    // middle file with one file done and one not begun.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/a-first.bin"), QByteArray(1024, 'a')));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/b-large.bin"), QByteArray(2 * 1024 * 1024, 'b')));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/c-last.bin"), QByteArray(1024, 'c')));

    auto connector = connectorFor(server);
    ASSERT_TRUE(connector->connectServer());
    // Written by the upload thread and read by the test thread, hence atomic.
    std::atomic<bool> started{false};
    // The connector belongs to the test's thread, which runs no event loop while it waits below. A
    // queued call would not be delivered, so the connection is direct and runs in the upload
    // thread. The first file has 1024 bytes, so more than 2048 sent means that the large file is
    // under way.
    QObject::connect(connector.get(), &FTPConnector::progress, connector.get(),
                     [&](double send, double, const QString &, bool, int) { started = started || send > 2048; },
                     Qt::DirectConnection);
    // Starts as true so that the false checked later can come only from uploadProject. It is read
    // after join, when the other thread has finished with it.
    bool uploaded = true;
    std::thread upload([&] { uploaded = connector->uploadProject(book); });
    while (!started)
        QThread::msleep(20);

    // While the upload runs, calls from another thread fail at once with the busy message and do
    // not wait or disturb the transfer.
    EXPECT_TRUE(connector->isBusy());
    EXPECT_FALSE(connector->listCurrentDirectory());
    EXPECT_EQ(connector->lastError(), FTPConnector::busyMessage());
    EXPECT_FALSE(connector->connectServer());

    QElapsedTimer stopping;
    stopping.start();
    // The stop is requested from this thread and noticed by the upload thread; join then waits
    // until uploadProject has returned, so the checks below see a settled state.
    connector->setStop(true);
    upload.join();
    // Well before the large file would have gone through.
    EXPECT_LT(stopping.elapsed(), 15000);
    EXPECT_FALSE(uploaded);
    EXPECT_FALSE(connector->isBusy());
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/a-first.bin")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/b-large.bin"))) << "the part that arrived stays";
    EXPECT_LT(QFileInfo(root + QStringLiteral("/b-large.bin")).size(), 2 * 1024 * 1024);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/c-last.bin")));
    // The list is worked off from its end: b-large.bin, stopped midway, is still last, and
    // c-last.bin, not begun, stands before it. The file that was stopped stays on the list
    // although part of it arrived.
    EXPECT_EQ(connector->sendFilesList(), (QStringList{QStringLiteral("c-last.bin"), QStringLiteral("b-large.bin")}));
}

TEST(FTPConnectorTlsTest, ASelfSignedCertificateIsRefusedUnlessTheUserTurnedCheckingOffForTheServer)
{
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-tls-root"));
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/there.txt"), "x"));
    // TLS is on and the limit is 0, so this server is not slowed down.
    LocalFtpServer server(root, kUser, kPassword, LocalFtpServer::Options{true, 0});
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    auto connector = connectorFor(server);
    connector->setSecurity(FTPSecurity()); // TLS required, certificate checked
    EXPECT_FALSE(connector->connectServer());
    EXPECT_TRUE(connector->lastError().contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << connector->lastError().toStdString();

    // The choice is kept per server and read back for it.
    FTPServerStore::saveSecurity(connector->ftpInfo(), FTPSecurity{false, false});
    connector->setSecurity(FTPServerStore::security(connector->ftpInfo()));
    EXPECT_FALSE(connector->security().allowPlain);
    ASSERT_TRUE(connector->connectServer()) << connector->lastError().toStdString();
    EXPECT_EQ(names(connector->listing()), QStringList{QStringLiteral("there.txt")});
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("tls-book"));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/files/p.txt"), "over TLS"));
    ASSERT_TRUE(connector->uploadProject(book)) << connector->lastError().toStdString();
    // Only the files folder is compared, because the server's root also holds there.txt, which the
    // book does not have.
    EXPECT_EQ(treeDifference(book + QStringLiteral("/files"), root + QStringLiteral("/files")), QString());

    // Another server keeps the defaults.
    FTPInfo other = connector->ftpInfo();
    // The host stays the same and only the port differs, so this shows that the port is part of
    // what identifies a server in the store.
    other.setPort(server.port() + 1);
    EXPECT_TRUE(FTPServerStore::security(other).verifyCertificate);
}

TEST(FTPHistoryTest, TheHistoryRoundTripsWithoutPasswordsAndNoWrittenFileHoldsOne)
{
    const QString secret = QStringLiteral("Hist-9921-pw");
    QStringList history;
    // The third record repeats the first: the list goes from [first] to [first, second] to
    // [second, first]. A repeated address moves to the end and is not added twice, and passwords
    // are dropped on the way in.
    FTPHistory::addRecord(history, QStringLiteral("ftp://ann:%1@example.org/books").arg(secret));
    FTPHistory::addRecord(history, QStringLiteral("ftp://bob@host.test/a/b:2121"));
    FTPHistory::addRecord(history, QStringLiteral("ftp://ann:%1@example.org/books").arg(secret));
    EXPECT_EQ(history, (QStringList{QStringLiteral("ftp://bob@host.test/a/b:2121"),
                                    QStringLiteral("ftp://ann@example.org/books")}));
    // The added record did not pass through addRecord, so save itself has to take the password
    // out.
    ASSERT_TRUE(FTPHistory::save(history + QStringList{QStringLiteral("ftp://carl:%1@c.test").arg(secret)}));
    EXPECT_EQ(FTPHistory::load(), (QStringList{QStringLiteral("ftp://bob@host.test/a/b:2121"),
                                               QStringLiteral("ftp://ann@example.org/books"),
                                               QStringLiteral("ftp://carl@c.test")}));
    // The two smallest lists, none and one record, must also come back as lists of the same
    // length, each replacing what was saved before.
    ASSERT_TRUE(FTPHistory::save({}));
    EXPECT_TRUE(FTPHistory::load().isEmpty());
    ASSERT_TRUE(FTPHistory::save({QStringLiteral("ftp://one.test")}));
    EXPECT_EQ(FTPHistory::load(), QStringList{QStringLiteral("ftp://one.test")});

    // The password goes to the secret store, by server, and comes back from it.
    FTPInfo account;
    // In this form of address the port stands at the very end, after the folder.
    account.setFromURLString(QStringLiteral("ftp://ann:%1@example.org/books:2121").arg(secret));
    ASSERT_TRUE(FTPServerStore::savePassword(account));
    FTPServerStore::saveSecurity(account, FTPSecurity{true, false});
    FTPInfo again;
    again.setFromURLString(QStringLiteral("ftp://ann@example.org/books:2121"));
    // The second object has the same user, host and port but no password, so the value it holds
    // afterwards can only have come from the store.
    FTPServerStore::restorePassword(again);
    EXPECT_EQ(again.password(), secret);
    // Puts the account's address into the settings file too, so that the search below covers that
    // file.
    AppSettings::shareInstance().setFtpString(account.ftpURLString());
    ASSERT_TRUE(AppSettings::shareInstance().saveSettings());

    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-rl"), secret, TestEnvironment::homePath()});
    ASSERT_TRUE(grep.waitForFinished(30000));
    // grep exits with 0 when it finds a match, 1 when it finds none and 2 on an error. Asking for
    // exactly 1 also fails a search that could not be carried out.
    EXPECT_EQ(grep.exitCode(), 1) << "found in: " << grep.readAllStandardOutput().toStdString();
}
