// The hosting service's windows over the main window with the manual open,
// talking to a stand-in service: the login window with a refused input, the
// upload window mid-transfer, the report of a finished upload, and the
// chooser of the book an upload replaces.
#include "TourStop.h"

#include "StandInService.h"
#include "TourSamples.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadBookWindow.h"
#include "ui/online/UploadReport.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("s3cret pass");

// One stand-in service for the tour, set as the program's service, with
// the account logged in.
StandInService &service()
{
    static std::unique_ptr<StandInService> running;
    if (!running) {
        running = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("tour-service")));
        running->start();
        running->addAccount(kEmail, kPassword, QStringLiteral("ann"));
    }
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, running->address());
    OnlineSettings::resetDomain();
    return *running;
}

void logIn()
{
    OnlineLogin login;
    QSignalSpy done(&login, &OnlineLogin::loggedIn);
    login.logIn(kEmail, kPassword, false, false);
    if (!done.wait(10000))
        qWarning("online: the tour's login failed");
}

// The program with the manual and its upload window showing, titled.
std::unique_ptr<QObject> openUploadWindow(int pageCount)
{
    service();
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(pageCount);
    logIn();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    delegate->onlineCommands()->uploadAction()->trigger();
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    if (!window) {
        qWarning("online: the upload window did not open");
        return program;
    }
    window->findChild<QLineEdit *>(QStringLiteral("titleField"))->setText(QStringLiteral("Libtasn1 manual"));
    QTest::qWaitForWindowExposed(window);
    // No window manager keeps the sheet above its window here.
    QTest::qWait(300);
    window->raise();
    return program;
}

const TourStopRegistration loginStop(QStringLiteral("online-login"), [] {
    service();
    OnlineAccount::current().forget();
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *login = new LoginWindow(delegate->mainWindow());
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->setMode(OnlineLogin::Mode::LogIn);
    login->open();
    QTest::qWaitForWindowExposed(login);
    QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("emailField")), kEmail);
    QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("short"));
    QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    QTest::qWait(300);
    login->raise();
    return program;
});

const TourStopRegistration uploadStop(QStringLiteral("online-upload"), [] {
    std::unique_ptr<QObject> program = openUploadWindow(12);
    return program;
});

const TourStopRegistration uploadRunningStop(QStringLiteral("online-upload-running"), [] {
    StandInService::Fault slow;
    slow.delayMs = 3000;
    service().setFault(QStringLiteral("fileLoad/upLoad.php"), slow);
    std::unique_ptr<QObject> program = openUploadWindow(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    if (!window)
        return program;
    window->sequence().setThreadLimit(1);
    window->startUpload();
    if (!QTest::qWaitFor([window] { return window->sequence().isTransferring(); }, 60000))
        qWarning("online-upload-running: the transfer did not start");
    QTest::qWait(1500);
    service().clearFaults();
    window->raise();
    return program;
});

const TourStopRegistration reportStop(QStringLiteral("online-report"), [] {
    std::unique_ptr<QObject> program = openUploadWindow(6);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    if (!window)
        return program;
    MainWindow *main = delegate->mainWindow();
    // The report outlives the upload window here, for the picture.
    window->setReportRunner([main](UploadReport &report) {
        auto *shown = new UploadReport(report.bookAddress(), report.windowTitle(), main);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
    });
    QSignalSpy uploaded(window, &UploadBookWindow::uploaded);
    window->startUpload();
    if (!uploaded.wait(120000))
        qWarning("online-report: the upload did not finish");
    QTest::qWait(300);
    return program;
});

// The account's books, after one upload and with one more hosted book.
const TourStopRegistration chooserStop(QStringLiteral("online-book-chooser"), [] {
    StandInService &running = service();
    running.addBook(kEmail, QStringLiteral("trip"), QStringLiteral("Summer trip"),
                    {{QStringLiteral("index.html"), "<html/>"}});
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    logIn();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *chooser = new OnlineBookChooser(delegate->mainWindow());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy shown(chooser, &OnlineBookChooser::listShown);
    chooser->open();
    if (!shown.wait(10000))
        qWarning("online-book-chooser: the list did not arrive");
    QTest::qWait(300);
    chooser->raise();
    return program;
});

} // namespace
