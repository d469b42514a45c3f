// Online > Upload by FTP as a user goes through it: the account dialog, the
// FTP window connecting on its own, the open book written for the upload and
// sent to a real FTP server, which then holds it file for file.
#include "ui/main/OnlineCommands.h"

#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/FTPDelegate.h"
#include "ui/online/FTPSettings.h"
#include "ui/online/UploadBookWindow.h"

#include "support/ConvertedBook.h"
#include "support/LocalFtpServer.h"
#include "support/NamedControl.h"
#include "support/WhenShown.h"
#include "support/ProgramHome.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fills and confirms the FTP account dialog once it shows.
void answerFtpSettings(int port, const QString &password)
{
    whenShown<FTPSettings>([port, password](FTPSettings &settings) {
        control<QLineEdit>(settings, "ftpAddressField")->setText(QStringLiteral("ftp://127.0.0.1/books"));
        control<QLineEdit>(settings, "ftpPortField")->setText(QString::number(port));
        control<QLineEdit>(settings, "ftpUserField")->setText(QStringLiteral("alice"));
        QTest::keyClicks(control<QLineEdit>(settings, "ftpPasswordField"), password);
        control<QCheckBox>(settings, "ftpAllowPlainBox")->setChecked(true); // the test server is plain
        QTest::mouseClick(control<QPushButton>(settings, "okButton"), Qt::LeftButton);
    });
}

TEST(FtpWorkflow, UploadTheOpenBookToAnFtpServer)
{
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString source = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-source"));
    QString log;
    ASSERT_FALSE(ConvertedBook::convert(source, {QStringLiteral("--range"), QStringLiteral("1-3")}, &log).isEmpty())
        << log.toStdString();
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-server"));
    QDir(root).mkdir(QStringLiteral("books"));
    const QString password = QStringLiteral("Flow-3377-pw");
    LocalFtpServer server(root, QStringLiteral("alice"), password);
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, source));
    delegate.mainWindow()->show();
    OnlineCommands *online = delegate.onlineCommands();

    answerFtpSettings(server.port(), password);
    online->uploadFtpAction()->trigger();
    FTPDelegate *window = online->ftpWindow();
    ASSERT_TRUE(window);
    QSignalSpy finished(window, &FTPDelegate::operationFinished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{int(FTPDelegate::ConnectMode), true}));
    EXPECT_EQ(control<QLineEdit>(*window, "relativePathField")->text(), QStringLiteral("books"));
    EXPECT_EQ(control<QLineEdit>(*window, "bookPathField")->text(), QStringLiteral("{Temporary directory for upload}"));

    // The book is written when the upload starts, after the user agreed.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(120000));
    EXPECT_EQ(finished.takeFirst(), (QVariantList{int(FTPDelegate::UploadMode), true}));
    QStringList messages;
    for (const LogAlert::Request &request : LogAlert::askedAlerts())
        messages.append(request.message);
    EXPECT_EQ(messages, (QStringList{QStringLiteral("The project is not ready!"), QStringLiteral("Congratulations!")}));
    LogAlert::clearTestAnswers();

    const auto written = TestFiles::contents(UploadBookWindow::defaultWorkFolder());
    EXPECT_TRUE(written.contains(QStringLiteral("index.html")));
    EXPECT_EQ(TestFiles::contents(root + QStringLiteral("/books")), written);

    window->close();
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !online->ftpWindow(); }));
    delegate.shutDown();
}

} // namespace
