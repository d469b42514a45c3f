// Online > Upload by FTP as a user goes through it: the account dialog, the
// FTP window connecting on its own, the open book written for the upload and
// sent to a real FTP server, which then holds it file for file; and the
// publish report's FTP upload, which sends the book just published.
#include "ui/main/OnlineCommands.h"

#include "online/UploadConversion.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PublishCommand.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/FTPDelegate.h"
#include "ui/online/FTPSettings.h"
#include "ui/online/UploadBookWindow.h"
#include "ui/output/OutputReport.h"
#include "ui/output/PublishBookWindowDelegate.h"

#include "support/BookInBrowser.h"
#include "support/ConvertedBook.h"
#include "support/LocalFtpServer.h"
#include "support/NamedControl.h"
#include "support/WhenShown.h"
#include "support/ProgramHome.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills and confirms the FTP account dialog once it shows.
void answerFtpSettings(int port, const QString &password)
{
    whenShown<FTPSettings>([port, password](FTPSettings &settings) {
        control<QLineEdit>(settings, "ftpAddressField")->setText(QStringLiteral("ftp://127.0.0.1/books"));
        control<QLineEdit>(settings, "ftpPortField")->setText(QString::number(port));
        control<QLineEdit>(settings, "ftpUserField")->setText(QStringLiteral("alice"));
        // The dialog offers the last account's password: typed over, as a user does.
        QLineEdit *passwordField = control<QLineEdit>(settings, "ftpPasswordField");
        passwordField->clear();
        QTest::keyClicks(passwordField, password);
        control<QCheckBox>(settings, "ftpAllowPlainBox")->setChecked(true); // the test server is plain
        QTest::mouseClick(control<QPushButton>(settings, "okButton"), Qt::LeftButton);
    });
}

// The program, fresh, with a three-page book open and a local FTP server
// that knows the user "alice".
class FtpWorkflow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
    }
    void TearDown() override
    {
        if (delegate)
            delegate->shutDown();
    }

    // Call first: `name` tells this test's folders apart.
    void openBookBesideServer(const QString &name)
    {
        const QString source = TestEnvironment::makeScratchFolder(name + QStringLiteral("-source"));
        QString log;
        ASSERT_FALSE(ConvertedBook::convert(source, {QStringLiteral("--range"), QStringLiteral("1-3")}, &log).isEmpty())
            << log.toStdString();
        root = TestEnvironment::makeScratchFolder(name + QStringLiteral("-server"));
        QDir(root).mkdir(QStringLiteral("books"));
        server = std::make_unique<LocalFtpServer>(root, QStringLiteral("alice"), password);
        ASSERT_TRUE(server->start()) << server->error().toStdString();
        ProgramHome::makeFresh();
        delegate = std::make_unique<SorvaneAppDelegate>();
        ASSERT_TRUE(delegate->startUp());
        ASSERT_TRUE(ProgramHome::openProjectAndWait(*delegate, source));
        delegate->mainWindow()->show();
        online = delegate->onlineCommands();
    }

    const QString password = QStringLiteral("Flow-3377-pw");
    QString root;
    std::unique_ptr<LocalFtpServer> server;
    std::unique_ptr<SorvaneAppDelegate> delegate;
    OnlineCommands *online = nullptr;
};

TEST_F(FtpWorkflow, UploadTheOpenBookToAnFtpServer)
{
    ASSERT_NO_FATAL_FAILURE(openBookBesideServer(QStringLiteral("ftp")));

    answerFtpSettings(server->port(), password);
    online->uploadFtpAction()->trigger();
    FTPDelegate *window = online->ftpWindow();
    ASSERT_TRUE(window);
    QSignalSpy finished(window, &FTPDelegate::operationFinished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{int(FTPDelegate::ConnectMode), true}));
    EXPECT_EQ(control<QLineEdit>(*window, "relativePathField")->text(), QStringLiteral("books"));
    EXPECT_EQ(control<QLineEdit>(*window, "bookPathField")->text(), QStringLiteral("{Temporary directory for upload}"));

    // The book was written in the background while the window connected:
    // once that has ended, Start sends it without a question.
    UploadConversion *conversion = window->uploadConversion();
    ASSERT_TRUE(conversion);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !conversion->isRunning(); }, 120000));
    EXPECT_EQ(conversion->convertStatus(), UploadConversion::Started | UploadConversion::Ended);
    EXPECT_FALSE(delegate->isWritingBook());
    LogAlert::setTestAnswers({});
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{int(FTPDelegate::UploadMode), true}));
    QStringList messages;
    for (const LogAlert::Request &request : LogAlert::askedAlerts())
        messages.append(request.message);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Congratulations!")});
    LogAlert::clearTestAnswers();

    const auto written = TestFiles::contents(UploadBookWindow::defaultWorkFolder());
    EXPECT_TRUE(written.contains(QStringLiteral("index.html")));
    EXPECT_EQ(TestFiles::contents(root + QStringLiteral("/books")), written);

    window->close();
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !online->ftpWindow(); }));
}

// The book published from the main window under a new title, then sent from
// the publish report's FTP button: the server receives the published book
// as it was written, and only the book, not the user's other files beside it.
TEST_F(FtpWorkflow, TheReportsFtpUploadSendsTheBookJustPublished)
{
    // The user's own file in the folder the book is published into.
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-report-published"));
    ASSERT_TRUE(TestFiles::write(out + QStringLiteral("/notes.txt"), "private notes"));

    ASSERT_NO_FATAL_FAILURE(openBookBesideServer(QStringLiteral("ftp-report")));

    delegate->mainWindow()->publishAction()->trigger();
    PublishBookWindowDelegate *dialog = delegate->publishCommand()->outputWindowDelegate();
    ASSERT_NE(dialog, nullptr);
    dialog->txtOutputFolder()->setText(out);
    dialog->txtOutputName()->setText(QStringLiteral("harbour"));
    dialog->txtTitle()->clear();
    QTest::keyClicks(dialog->txtTitle(), QStringLiteral("Harbour Notes 1921"));
    dialog->setReportRunner([](OutputReport &report) {
        ASSERT_TRUE(report.ftpUploadButton()->isVisibleTo(&report));
        QTest::mouseClick(report.ftpUploadButton(), Qt::LeftButton);
    });
    answerFtpSettings(server->port(), password);
    LogAlert::setTestAnswers({});
    QSignalSpy ended(delegate->publishCommand(), &PublishCommand::publishSheetEnded);
    QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 120000));
    ASSERT_EQ(ended.first().at(0).toInt(), 1);
    auto published = TestFiles::contents(out);
    ASSERT_TRUE(published.contains(QStringLiteral("harbour.html")));
    ASSERT_TRUE(published.contains(QStringLiteral("mobile/index.html")));

    // The FTP window opens on the published book and connects on its own.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return online->ftpWindow() != nullptr; }));
    FTPDelegate *window = online->ftpWindow();
    ASSERT_TRUE(ProgramHome::waitUntil([&] {
        return !window->isProcess()
               && control<QLineEdit>(*window, "relativePathField")->text() == QStringLiteral("books");
    }, 60000)) << window->ftpConnector().lastError().toStdString();
    EXPECT_EQ(control<QLineEdit>(*window, "bookPathField")->text(), out);

    QSignalSpy finished(window, &FTPDelegate::operationFinished);
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{int(FTPDelegate::UploadMode), true}));
    QStringList messages;
    for (const LogAlert::Request &request : LogAlert::askedAlerts())
        messages.append(request.message);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Congratulations!")}) << "nothing is written again";
    LogAlert::clearTestAnswers();

    // The server holds the published book byte for byte, and nothing else.
    published.remove(QStringLiteral("notes.txt"));
    const QString received = root + QStringLiteral("/books");
    const auto receivedFiles = TestFiles::contents(received);
    EXPECT_EQ(receivedFiles.keys(), published.keys());
    EXPECT_TRUE(receivedFiles == published);
    EXPECT_FALSE(QFileInfo::exists(received + QStringLiteral("/index.html"))) << "not a book written anew";

    window->close();
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !online->ftpWindow(); }));

    if (!BookInBrowser::isAvailable())
        GTEST_SKIP() << "Chromium or playwright-core (npm ci) is missing: the browser check did not run";
    QString problem;
    const QJsonObject shown = BookInBrowser::open(received + QStringLiteral("/harbour.html"), QString(), &problem);
    ASSERT_FALSE(shown.isEmpty()) << problem.toStdString();
    EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Harbour Notes 1921"));
    EXPECT_EQ(shown.value(QStringLiteral("pages")).toArray(), QJsonArray{1});
    EXPECT_FALSE(shown.value(QStringLiteral("placeholders")).toBool());
    EXPECT_TRUE(shown.value(QStringLiteral("errors")).toArray().isEmpty())
        << QJsonDocument(shown).toJson().toStdString();
}

} // namespace
