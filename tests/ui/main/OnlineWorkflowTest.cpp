// The online workflow as a user goes through it: log in from the Online
// menu, upload the open book, read its address in the report, and fetch the
// hosted book back into a new project that opens with the same pages.
#include "ui/main/OnlineCommands.h"

#include "StandInService.h"
#include "online/MultDownloadFiles.h"
#include "online/OnlineAccount.h"
#include "online/OnlineSettings.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/UploadBookWindow.h"
#include "ui/online/UploadReport.h"

#include "support/ConvertedBook.h"
#include "support/NamedControl.h"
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

const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("s3cret pass");

// Fills and confirms the login window once it shows.
void answerLoginWindow(const QString &password)
{
    QTimer::singleShot(100, [password] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *login = qobject_cast<LoginWindow *>(widget);
            if (!login || !login->isVisible())
                continue;
            login->setMode(OnlineLogin::Mode::LogIn);
            QLineEdit *email = control<QLineEdit>(*login, "emailField");
            email->clear();
            QTest::keyClicks(email, kEmail);
            QLineEdit *field = control<QLineEdit>(*login, "passwordField");
            field->clear();
            QTest::keyClicks(field, password);
            control<QCheckBox>(*login, "rememberBox")->setChecked(true);
            QTest::mouseClick(control<QPushButton>(*login, "okButton"), Qt::LeftButton);
            return;
        }
        answerLoginWindow(password);
    });
}

TEST(OnlineWorkflow, UploadTheOpenBookAndFetchItBackAsAProject)
{
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString source = TestEnvironment::makeScratchFolder(QStringLiteral("online-source"));
    QString log;
    ASSERT_FALSE(ConvertedBook::convert(source, {QStringLiteral("--range"), QStringLiteral("1-4")}, &log).isEmpty())
        << log.toStdString();
    StandInService service(TestEnvironment::makeScratchFolder(QStringLiteral("service")));
    ASSERT_TRUE(service.start());
    service.addAccount(kEmail, kPassword, QStringLiteral("ann"));

    ProgramHome::makeFresh();
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, service.address());
    OnlineSettings::resetDomain();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, source));
    delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
    delegate.mainWindow()->show();
    OnlineCommands *online = delegate.onlineCommands();

    // Log in from the Online menu.
    answerLoginWindow(kPassword);
    online->loginAction()->trigger();
    ASSERT_TRUE(OnlineAccount::current().isLoggedIn());
    EXPECT_TRUE(online->loginAction()->text().contains(kEmail));

    online->uploadAction()->trigger();
    UploadBookWindow *window = online->uploadWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->isVisible());
    QString reportedAddress;
    QString embed;
    window->setReportRunner([&](UploadReport &report) {
        reportedAddress = report.bookAddress();
        embed = report.currentEmbedCode();
    });
    QLineEdit *title = control<QLineEdit>(*window, "titleField");
    title->clear();
    QTest::keyClicks(title, QStringLiteral("Tasn manual"));
    QSignalSpy uploaded(window, &UploadBookWindow::uploaded);
    QTest::mouseClick(control<QPushButton>(*window, "uploadButton"), Qt::LeftButton);
    ASSERT_TRUE(uploaded.wait(120000)) << window->logText().toStdString();
    const QString address = uploaded.first().first().toString();
    EXPECT_EQ(reportedAddress, address);
    EXPECT_TRUE(address.startsWith(service.address())) << address.toStdString();
    EXPECT_TRUE(embed.contains(address));
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !online->uploadWindow(); }));

    // The service holds the written book byte for byte; the project is untouched.
    const QString hostName = address.section(QLatin1Char('/'), -2, -2);
    const QString hosted = service.bookFolder(kEmail, hostName);
    const auto written = TestFiles::contents(UploadBookWindow::defaultWorkFolder());
    EXPECT_FALSE(written.isEmpty());
    EXPECT_EQ(TestFiles::contents(hosted), written);

    // Fetch it back into a new project folder, which opens with the same pages.
    const QString saveFolder = TestEnvironment::makeScratchFolder(QStringLiteral("downloaded"));
    auto download = std::make_shared<MultDownloadFiles>();
    download->setUser(kEmail);
    download->setPassword(kPassword);
    download->setBookID(hostName.mid(4));
    download->setBookURL(address);
    download->setSaveFolder(saveFolder);
    {
        OperationQueue queue;
        queue.addOperation(download);
        queue.waitUntilAllOperationsAreFinished();
    }
    ASSERT_EQ(download->status(), MultDownloadFiles::statusAllDone);
    const QString project = saveFolder + QStringLiteral("/ann/") + hostName;
    EXPECT_EQ(TestFiles::contents(project), written);
    const qsizetype pages = delegate.flashPageSource()->pages().size();
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, project));
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), pages);
    EXPECT_EQ(pages, 4);
    delegate.shutDown();
    OnlineAccount::current().forget();
    UserDefaults::standard().remove(OnlineSettings::serviceAddressKey);
}

} // namespace
