// The FTP window against a real FTP server on 127.0.0.1: it connects on its
// own, never shows a password, uploads a converted book, browses folders,
// answers a command while busy, and reports a refused login, a stopped upload
// and a book that still has to be written.
#include "core/AppSettings.h"
#include "online/FTPHistory.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/FTPCreateFolderDelegate.h"
#include "ui/online/FTPDelegate.h"
#include "online/UploadConversion.h"
#include "ui/online/BookPathDialog.h"
#include "ui/online/FTPSettings.h"

#include "support/ConvertedBook.h"
#include "support/LocalFtpServer.h"
#include "support/NamedControl.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

namespace {
// The one account the test servers are created with. The password is an unusual string because the
// first test searches the files under the home folder for it and must not hit unrelated text.
const QString kUser = QStringLiteral("alice");
const QString kPassword = QStringLiteral("Win-5150-pass");

// Waits for the window's running command to end; its mode and result.
std::pair<int, bool> waitForCommand(FTPDelegate &window, int timeoutMs = 60000)
{
    // The spy sees just what is emitted after this point, so call this right after starting a
    // command and before the event loop runs again. A command that had already ended would be
    // missed and end in the timeout.
    QSignalSpy finished(&window, &FTPDelegate::operationFinished);
    if (!finished.wait(timeoutMs))
        return {-1, false};
    // The signal carries the mode first and the success second. A timeout gives -1 and false
    // instead, so a comparison that expects a success fails.
    return {finished.first().at(0).toInt(), finished.first().at(1).toBool()};
}

// Edits the window's account in place through the reference, without connecting. The address holds
// neither password nor port, so both are set after it. The server must already be started, because
// its port is read here, and an empty path means the login folder of the server.
void pointAt(FTPDelegate &window, const LocalFtpServer &server, const QString &password, const QString &path = {})
{
    FTPInfo &account = window.ftpConnector().ftpInfo();
    account.setFromURLString(QStringLiteral("ftp://%1@127.0.0.1%2").arg(kUser, path));
    account.setPassword(password);
    account.setPort(server.port());
    window.ftpConnector().setSecurity(FTPSecurity{true, true});
}

// Puts the text in the edit line first and the entries of the list after it, so first() is what
// the user sees at the moment. The current text can then appear twice.
QStringList comboTexts(const QComboBox &box)
{
    QStringList texts{box.currentText()};
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

// Gives the messages recorded since the answers were last set. Tests compare the whole list, so
// one alert too many fails just like a missing one.
QStringList alertMessages()
{
    QStringList messages;
    for (const LogAlert::Request &request : LogAlert::askedAlerts())
        messages.append(request.message);
    return messages;
}

// Gives each test its own FTP server over an empty scratch folder, so uploads can be checked as
// ordinary files under `root`. The tests create their windows as local variables, which are gone
// before the server is destroyed with the fixture.
class FTPWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-root"));
        server = std::make_unique<LocalFtpServer>(root, kUser, kPassword);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        LogAlert::setTestAnswers({});
    }
    // Runs also after a test stopped at a fatal assertion, so scripted answers do not leak into
    // the next test.
    void TearDown() override { LogAlert::clearTestAnswers(); }

    QString root;
    std::unique_ptr<LocalFtpServer> server;
};
} // namespace

TEST_F(FTPWindowTest, ConnectsOnItsOwnUploadsAConvertedBookAndKeepsPasswordsOutOfSight)
{
    // The book is converted from the sample PDF, so without it there is nothing to upload.
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample PDF is not installed";
    QString log;
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-book"));
    // Two pages keep the conversion short. An empty path means it failed, and the log then
    // explains why.
    const QString index = ConvertedBook::convert(out, {QStringLiteral("--range"), QStringLiteral("1-2")}, &log);
    ASSERT_FALSE(index.isEmpty()) << log.toStdString();
    // The window uploads the folder that holds the index file, not the index file alone.
    const QString book = QFileInfo(index).absolutePath();
    // The folder has to exist on the server before the account names it as its start folder.
    QDir(root).mkdir(QStringLiteral("site"));

    {
        // The window lives in its own block, so it is closed and destroyed before the history is
        // loaded and a second window opens.
        FTPDelegate window;
        pointAt(window, *server, kPassword, QStringLiteral("/site"));
        window.setProjectPath(book);
        // Nobody calls onConnect() here: with this flag set, the window has to start the
        // connection itself once it is shown and refreshed.
        window.setIsAutoLogin(true);
        window.show();
        window.refreshWindow();
        EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));
        EXPECT_EQ(control<QLineEdit>(window, "relativePathField")->text(), QStringLiteral("site"));
        EXPECT_EQ(control<QLineEdit>(window, "bookPathField")->text(), book);
        // The edit line has to mask the password with asterisks, and the entries in the list must
        // not contain it either.
        const QStringList shown = comboTexts(*control<QComboBox>(window, "ftpAddressBox"));
        EXPECT_TRUE(shown.first().contains(QStringLiteral(":******@"))) << shown.first().toStdString();
        for (const QString &text : shown)
            EXPECT_FALSE(text.contains(kPassword)) << text.toStdString();
        // The account is kept as the last one.
        EXPECT_EQ(AppSettings::shareInstance().ftpString(),
                  QStringLiteral("ftp://alice:%1@127.0.0.1/site:%2").arg(kPassword).arg(server->port()));

        QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
        // The same button serves as Cancel while a command runs and as Close afterwards, so its
        // text is checked on both sides of the upload.
        EXPECT_TRUE(control<QPushButton>(window, "closeButton")->text() == QStringLiteral("Cancel"));
        EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), true));
        EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("Congratulations!")});
        EXPECT_EQ(control<QPushButton>(window, "closeButton")->text(), QStringLiteral("Close"));
        QProcess diff;
        // The exit code of "diff -r" is 0 just when both trees hold the same files with the same
        // content, so missing, extra and damaged files are all caught.
        diff.start(QStringLiteral("diff"), {QStringLiteral("-r"), book, root + QStringLiteral("/site")});
        ASSERT_TRUE(diff.waitForFinished(60000));
        EXPECT_EQ(diff.exitCode(), 0) << diff.readAllStandardOutput().toStdString();
        // The listing has to show the uploaded file without a new connection.
        EXPECT_TRUE(control<QTreeWidget>(window, "ftpListing")
                        ->findItems(QStringLiteral("index.html"), Qt::MatchExactly)
                        .size()
                    == 1);

        // Browsing up names the login folder in the account and its history entry.
        window.openRow(0);
        // Row 0 is the entry for the parent folder. Opening it from "site" ends in the login
        // folder, which the field shows as an empty path.
        EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::BrowseMode), true));
        EXPECT_EQ(control<QLineEdit>(window, "relativePathField")->text(), QString());
        EXPECT_FALSE(window.ftpConnector().ftpInfo().ftpPath().contains(QStringLiteral("site")));
        window.close();
    }
    const QStringList history = FTPHistory::load();
    // One entry comes from connecting in "site" and one from browsing up to the login folder.
    ASSERT_EQ(history.size(), 2);
    // The newest entry stands last in the stored list and carries no password.
    EXPECT_EQ(history.last(), QStringLiteral("ftp://alice@127.0.0.1:%1").arg(server->port()));

    // A new window offers the history; choosing an entry connects with the
    // password from the secret store.
    FTPDelegate again;
    again.show();
    auto *box = control<QComboBox>(again, "ftpAddressBox");
    // The box offers the entries newest first, the reverse of the stored list: index 0 is the
    // login folder and index 1 is "site".
    ASSERT_EQ(box->count(), 2);
    again.onSelectAddress(1); // the older entry: the folder "site"
    EXPECT_EQ(waitForCommand(again), std::make_pair(int(FTPDelegate::ConnectMode), true));
    EXPECT_EQ(control<QLineEdit>(again, "relativePathField")->text(), QStringLiteral("site"));
    again.close();

    QProcess grep;
    // grep ends with 0 on a match, 1 on none and a higher code on an error. Asking for exactly 1
    // therefore also fails when the search itself could not run. With "-l" the output names the
    // files that contain the password.
    grep.start(QStringLiteral("grep"), {QStringLiteral("-rl"), kPassword, TestEnvironment::homePath()});
    ASSERT_TRUE(grep.waitForFinished(30000));
    EXPECT_EQ(grep.exitCode(), 1) << "found in: " << grep.readAllStandardOutput().toStdString();
}

TEST_F(FTPWindowTest, RefusedLoginBusyCommandStoppedUploadAndUnwrittenBookEachGetTheirMessage)
{
    FTPDelegate window;
    window.show();
    pointAt(window, *server, QStringLiteral("wrong"));
    window.onConnect();
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), false));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("FTP connect failed!"));
    // 530 is the FTP reply for a login that was not accepted. The server's answer has to reach the
    // user in the alert's longer text.
    EXPECT_TRUE(LogAlert::askedAlerts().first().text.contains(QStringLiteral("530")));
    // Without a connection there is no folder to create anything in.
    EXPECT_FALSE(control<QPushButton>(window, "createDirButton")->isEnabled());

    // A slow server keeps the upload busy long enough to ask for more.
    const QString slowRoot = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-slow"));
    LocalFtpServer slow(slowRoot, kUser, kPassword, LocalFtpServer::Options{false, 32 * 1024});
    ASSERT_TRUE(slow.start()) << slow.error().toStdString();
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-slow-book"));
    // One large file keeps the slow server occupied through the checks below.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/big.bin"), QByteArray(1024 * 1024, 'z')));
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/small.txt"), "s"));
    // The same window is now pointed at another server, so a refused login must leave it usable.
    pointAt(window, slow, kPassword);
    window.onConnect();
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));
    window.setProjectPath(book);
    // Empties the record, which still holds the refused login, so that the next comparison sees
    // just the busy message.
    LogAlert::setTestAnswers({});
    window.onStartUpload();
    // Fatal, because the busy and cancel checks below mean nothing unless the upload is still
    // running.
    ASSERT_TRUE(window.isProcess());
    EXPECT_FALSE(control<QPushButton>(window, "connectButton")->isEnabled());
    // Called directly because the button is disabled, which shows that the method itself also
    // turns a second command away.
    window.onConnect();
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("FTP Server is busy!")});
    // Cancelled once the large file has begun to arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(slowRoot + QStringLiteral("/big.bin")); }, 30000));
    QTest::mouseClick(control<QPushButton>(window, "closeButton"), Qt::LeftButton); // reads "Cancel"
    EXPECT_TRUE(window.isVisible());
    // A cancelled command still ends through operationFinished, with false as its result, so
    // waiting code is not left hanging.
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), false));
    // The busy message is still the first in this record, so the failure is read from the end.
    EXPECT_EQ(alertMessages().last(), QStringLiteral("upload project failed!"));
    // The part that had arrived stays on the server; cancelling does not remove it.
    EXPECT_TRUE(QFile::exists(slowRoot + QStringLiteral("/big.bin")));

}

// The book written in the background as the window opens: Start while it is
// being written asks first (Cancel changes nothing; OK sends the book once
// it is whole), Start after it was written asks nothing, and a failed
// writing is asked about and written again.
TEST_F(FTPWindowTest, SendsTheBookWrittenInTheBackgroundAndAsksOnlyWhileItIsBeingWritten)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-conversion"));
    // A file of an earlier book in the same folder. The exact comparison of the uploaded files
    // below fails if it is sent along with the new book.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/left-over.txt"), "an earlier book"));
    // Atomic, because the test changes both flags while the writing function may be reading them
    // on another thread.
    std::atomic<bool> release{false};
    std::atomic<bool> failNext{false};
    int conversions = 0;
    // The callback is asked for a run each time a conversion starts. It returns two functions: the
    // first writes the book and reports success, the second lets a held run come to its end. The
    // lambdas refer to the local variables above, which are declared earlier and so outlive the
    // conversion.
    UploadConversion conversion(folder, [&](const QString &into) {
        ++conversions;
        // The text is fixed when the run is created and copied into it, so an uploaded page tells
        // which run wrote it.
        const QByteArray page = "page of book " + QByteArray::number(conversions);
        return std::optional<UploadConversion::Run>(UploadConversion::Run{
            [&, into, page] {
                // Holds the book in the state "being written" until the test allows it to end. The
                // flag is not taken back later, so the second and third runs pass straight
                // through.
                while (!release)
                    QThread::msleep(5);
                // A failing run writes nothing, because the left side already decides the result.
                return !failNext && TestFiles::write(into + QStringLiteral("/index.html"), page);
            },
            [&] { release = true; }});
    });
    QDir(root).mkdir(QStringLiteral("books"));
    FTPDelegate window;
    pointAt(window, *server, kPassword, QStringLiteral("/books"));
    window.show();
    conversion.start();
    // The window gets a pointer to a conversion that is already running. It is declared after the
    // conversion and is therefore destroyed before it.
    window.setUploadConversion(&conversion);
    EXPECT_EQ(control<QLineEdit>(window, "bookPathField")->text(), QStringLiteral("{Temporary directory for upload}"));
    window.onConnect();
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));

    // The answer false stands for Cancel: the question is asked, no command starts and the
    // conversion goes on.
    LogAlert::setTestAnswers({false});
    QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("The project is not ready!")});
    EXPECT_FALSE(window.isProcess());
    EXPECT_TRUE(conversion.isRunning());

    // OK: the window waits for the running conversion instead of starting a second one.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
    // Waiting for the book already counts as a running command, so the user can cancel before
    // anything has been sent.
    EXPECT_TRUE(window.isProcess());
    EXPECT_EQ(control<QPushButton>(window, "closeButton")->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(control<QLabel>(window, "ftpStatusLine")->text(), QStringLiteral("Writing the book for the upload..."));
    // Set after the waiting state was checked; earlier, the book could be finished before the
    // status line is read.
    release = true;
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), true));
    // Still one run: the upload joined the conversion in progress.
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(alertMessages(), (QStringList{QStringLiteral("The project is not ready!"), QStringLiteral("Congratulations!")}));
    EXPECT_EQ(TestFiles::contents(root + QStringLiteral("/books")),
              (QMap<QString, QByteArray>{{QStringLiteral("index.html"), "page of book 1"}}));

    // Written: Start sends the book at once.
    LogAlert::setTestAnswers({});
    QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), true));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("Congratulations!")});
    EXPECT_EQ(conversions, 1);

    // A writing that failed is no book: Start asks, and OK writes it again.
    failNext = true;
    conversion.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !conversion.isRunning(); }, 10000));
    // A failure is added to the flags for started and ended instead of replacing them, so "ended"
    // alone does not mean that there is a book.
    EXPECT_EQ(conversion.convertStatus(), UploadConversion::Started | UploadConversion::Ended | UploadConversion::Failed);
    // Cleared after the failed run has ended, since a run reads the flag at its very end and would
    // otherwise succeed.
    failNext = false;
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), true));
    // The first run succeeded, the second failed and the third was started by the answer OK.
    EXPECT_EQ(conversions, 3);
    EXPECT_EQ(alertMessages(), (QStringList{QStringLiteral("The project is not ready!"), QStringLiteral("Congratulations!")}));
    // The third page has replaced the first one on the server.
    EXPECT_EQ(TestFiles::contents(root + QStringLiteral("/books")).value(QStringLiteral("index.html")), "page of book 3");
}

// Browse takes a single file as the book as well as a folder; the file
// picked goes up.
TEST_F(FTPWindowTest, BrowsePicksAFileOrAFolderAndThePickedFileGoesUp)
{
    const QString books = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-window-browse"));
    // The folder gets exactly two entries, one to pick as a folder and one as a file. The wait for
    // the panel's listing counts on that number.
    ASSERT_TRUE(QDir(books).mkdir(QStringLiteral("flipbook")));
    ASSERT_TRUE(TestFiles::write(books + QStringLiteral("/flipbook/index.html"), "<html>book</html>"));
    ASSERT_TRUE(TestFiles::write(books + QStringLiteral("/harbour.zip"), "zip bytes of the harbour book"));
    FTPDelegate window;
    pointAt(window, *server, kPassword);
    window.show();
    window.onConnect();
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));

    // The order matters: the file is picked last, so it is the book that the upload after the loop
    // sends.
    const struct
    {
        QString picked;
    } cases[] = {{books + QStringLiteral("/flipbook")}, {books + QStringLiteral("/harbour.zip")}};
    for (const auto &pick : cases) {
        // Set back for each round, so the panel starts from the parent folder and not from the
        // previous pick.
        control<QLineEdit>(window, "bookPathField")->setText(books);
        // Has to be registered before the click on Browse. The checks right after that click
        // expect the pick to be made, so the panel must be served while the click is still being
        // handled.
        whenShown<BookPathDialog>([&](BookPathDialog &panel) {
            // The panel reads the folder in the background; the pick follows once it is listed.
            auto *listed = panel.findChild<QFileSystemModel *>();
            ASSERT_TRUE(listed);
            ASSERT_TRUE(QTest::qWaitFor([&] { return listed->rowCount(listed->index(books)) == 2; }, 10000));
            // Its name typed into the panel's name field, as the user does.
            auto *name = panel.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(QFileInfo(pick.picked).fileName());
            QPushButton *open = panel.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
            // The button is polled because it does not have to become enabled at once after the
            // name is set.
            ASSERT_TRUE(QTest::qWaitFor([&] { return open->isEnabled(); }, 10000));
            QTest::mouseClick(open, Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(window, "browseButton"), Qt::LeftButton);
        EXPECT_EQ(window.projectPath(), pick.picked);
        EXPECT_EQ(control<QLineEdit>(window, "bookPathField")->text(), pick.picked);
    }

    QTest::mouseClick(control<QPushButton>(window, "uploadButton"), Qt::LeftButton);
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::UploadMode), true));
    // The whole server folder is compared: the picked file lies at the top, and nothing of the
    // folder picked earlier went up.
    EXPECT_EQ(TestFiles::contents(root), (QMap<QString, QByteArray>{{QStringLiteral("harbour.zip"),
                                                                       "zip bytes of the harbour book"}}));
}

TEST_F(FTPWindowTest, RemovesTheSelectedEntriesButNeverTheParentAndRefusesAFolderThatExists)
{
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/box/old/x.txt"), "x"));
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/box/f.txt"), "f"));
    ASSERT_TRUE(TestFiles::write(root + QStringLiteral("/box/kept.txt"), "k"));
    FTPDelegate window;
    window.show();
    pointAt(window, *server, kPassword, QStringLiteral("/box"));
    window.onConnect();
    ASSERT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));
    auto *listing = control<QTreeWidget>(window, "ftpListing");
    auto *remove = control<QPushButton>(window, "removeButton");
    // The parent entry, the folder "old" and the two files.
    ASSERT_EQ(listing->topLevelItemCount(), 4);
    EXPECT_EQ(listing->topLevelItem(0)->text(0), QStringLiteral("."));
    listing->topLevelItem(0)->setSelected(true);
    EXPECT_FALSE(remove->isEnabled()) << "the parent entry alone";
    // The parent entry stays selected beside these two, so the removal has to leave it out by
    // itself.
    for (const QString &name : {QStringLiteral("old"), QStringLiteral("f.txt")})
        listing->findItems(name, Qt::MatchExactly).first()->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    // Answers the question that comes before the removal.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::RemoveMode), true));
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("Remove operation")});
    // The folder still held a file, so its content had to be removed with it.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/box/old")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/box/f.txt")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/box/kept.txt")));
    // What remains is the parent entry and "kept.txt".
    EXPECT_EQ(listing->topLevelItemCount(), 2);

    // The new-folder dialog: ":" is escaped, an existing folder is refused in place.
    ASSERT_TRUE(QDir(root + QStringLiteral("/box")).mkdir(QStringLiteral("taken")));
    // The folder was made directly on disk, so the window connects once more before its connector
    // is handed to the dialog.
    window.onConnect();
    ASSERT_EQ(waitForCommand(window), std::make_pair(int(FTPDelegate::ConnectMode), true));
    FTPCreateFolderDelegate dialog(window.ftpConnector());
    auto *name = control<QLineEdit>(dialog, "folderNameField");
    auto *ok = control<QPushButton>(dialog, "okButton");
    // An empty name cannot be confirmed.
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(name, QStringLiteral("a:b"));
    // The colon is replaced by its percent code while the user types, not just when the dialog
    // closes.
    EXPECT_EQ(name->text(), QStringLiteral("a%3Ab"));
    name->setText(QStringLiteral("taken"));
    // Drops the removal question from the record, so the refusal stands alone in it.
    LogAlert::setTestAnswers({});
    dialog.accept();
    EXPECT_EQ(alertMessages(), QStringList{QStringLiteral("The folder \"taken\" is existed!")});
    // The dialog was not accepted: its result still has the value QDialog starts with, and the
    // same dialog takes a better name next.
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    name->setText(QStringLiteral("fresh"));
    dialog.accept();
    EXPECT_EQ(dialog.getDirName(), QStringLiteral("fresh"));
}

TEST(FTPSettingsTest, KeepsTheAccountWithItsPasswordInTheSecretStoreAndFiltersThePort)
{
    // Starts without a stored account, so what the second dialog shows comes from this test.
    AppSettings::shareInstance().setFtpString(QString());
    {
        FTPSettings settings;
        control<QLineEdit>(settings, "ftpAddressField")->setText(QStringLiteral("ftp.example.org/books"));
        auto *port = control<QLineEdit>(settings, "ftpPortField");
        // Pairs of typed and shown text. Letters are dropped, so "21a" leaves "21", and a field
        // left without digits shows "0". The valid port stands last because it stays in the field
        // and is the one saved below.
        for (const auto &[typed, shown] : {std::pair{"21a", "21"}, std::pair{"", "0"}, std::pair{"x", "0"},
                                           std::pair{"2121", "2121"}}) {
            port->clear();
            // Typing nothing would send no key at all. One digit typed and deleted again empties
            // the field the way a user does.
            if (QString::fromLatin1(typed).isEmpty()) {
                QTest::keyClick(port, Qt::Key_5);
                QTest::keyClick(port, Qt::Key_Backspace);
            }
            QTest::keyClicks(port, QString::fromLatin1(typed));
            EXPECT_EQ(port->text(), QString::fromLatin1(shown)) << typed;
        }
        control<QLineEdit>(settings, "ftpUserField")->setText(QStringLiteral("ann"));
        control<QLineEdit>(settings, "ftpPasswordField")->setText(QStringLiteral("Set-4410-pw"));
        control<QCheckBox>(settings, "ftpVerifyBox")->setChecked(false);
        // Accepting stores the account; the block then ends, and the second dialog has to read it
        // from there.
        settings.accept();
        EXPECT_EQ(settings.ftpInfo().port(), 2121);
        EXPECT_EQ(settings.ftpInfo().password(), QStringLiteral("Set-4410-pw"));
    }
    // Opened again, the dialog shows the account and the choices of its server.
    FTPSettings again;
    EXPECT_EQ(control<QLineEdit>(again, "ftpUserField")->text(), QStringLiteral("ann"));
    // The password comes back through the store, as the first dialog no longer exists.
    EXPECT_EQ(control<QLineEdit>(again, "ftpPasswordField")->text(), QStringLiteral("Set-4410-pw"));
    EXPECT_EQ(control<QLineEdit>(again, "ftpPortField")->text(), QStringLiteral("2121"));
    EXPECT_FALSE(control<QCheckBox>(again, "ftpVerifyBox")->isChecked());
    EXPECT_TRUE(control<QLineEdit>(again, "ftpAddressField")->text().contains(QStringLiteral("ftp.example.org/books")));
}
