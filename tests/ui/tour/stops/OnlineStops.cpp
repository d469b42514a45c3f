// The hosting service's windows over the main window with the manual open,
// talking to a stand-in service: the login window with a refused input, the
// upload window mid-transfer, the report of a finished upload, and the
// chooser of the book an upload replaces; the account panel and settings,
// the dialog that adds a book hosted elsewhere, and the component download.
#include "TourStop.h"

#include "StandInService.h"
#include "TourSamples.h"
#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/DownloadOperation.h"
#include "online/OnlineAccount.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/UserInfoPanelPresenter.h"
#include "ui/online/AccountPanel.h"
#include "ui/online/AccountSettingDelegate.h"
#include "ui/online/AddExternOnlineBook.h"
#include "ui/online/AlertSpot.h"
#include "ui/controls/LogAlert.h"
#include "ui/online/DownloadWindowCtrl.h"
#include "ui/online/LoginWindow.h"
#include "ui/online/OnlineBookChooser.h"
#include "ui/online/UploadBookWindow.h"
#include "ui/online/UploadReport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextEdit>
#include <QTest>

namespace {

// The one account these stops share: service() registers it with this pair and logIn() sends the
// same pair, while the sample books and the seller's fields are attached to it by email.
const QString kOnlineEmail = QStringLiteral("ann@example.org");
const QString kOnlinePassword = QStringLiteral("s3cret pass");

// One stand-in service for the tour, set as the program's service, with
// the account logged in.
StandInService &service()
{
    static std::unique_ptr<StandInService> running;
    // Started on the first call and then shared, so accounts, books, fields and faults set by one
    // stop are still there for the next unless they are cleared or overwritten. This registers the
    // account but opens no session; a stop that needs one calls logIn() itself.
    if (!running) {
        running = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("tour-service")));
        running->start();
        running->addAccount(kOnlineEmail, kOnlinePassword, QStringLiteral("ann"));
    }
    // Repeated on each call, not just the first, so that a stop finds this address in force even
    // if the settings changed in between. The domain is reset only after the new address has been
    // stored.
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, running->address());
    OnlineSettings::resetDomain();
    return *running;
}

void logIn()
{
    // The login object is local, so the function has to stay here until the answer arrives. The
    // wait keeps the event loop running for up to ten seconds and ends early on the signal; a
    // timeout only warns, and the stop then goes on without a session.
    OnlineLogin login;
    QSignalSpy done(&login, &OnlineLogin::loggedIn);
    login.logIn(kOnlineEmail, kOnlinePassword, false, false);
    if (!done.wait(10000))
        qWarning("online: the tour's login failed");
}

// The program with the manual and its upload window showing, titled.
std::unique_ptr<QObject> openUploadWindow(int pageCount)
{
    // The service comes first, so that its address is stored before the program opens and before
    // logIn() contacts it. The upload action is triggered last, with the account already logged
    // in.
    service();
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(pageCount);
    logIn();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    delegate->onlineCommands()->uploadAction()->trigger();
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    // The program is returned even without an upload window, so callers must ask uploadWindow()
    // again and handle null themselves, as the upload, points notice, running and report stops do.
    if (!window) {
        qWarning("online: the upload window did not open");
        return program;
    }
    // Widgets are found by object name throughout these stops, and findChild() gives null for a
    // name it does not know. Renaming a field in a dialog therefore means changing the name here
    // too.
    window->findChild<QLineEdit *>(QStringLiteral("titleField"))->setText(QStringLiteral("Libtasn1 manual"));
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("online: the upload window did not show");
    // No window manager keeps the sheet above its window here.
    QTest::qWait(300);
    window->raise();
    return program;
}

const TourStopRegistration loginStop(QStringLiteral("online-login"), [] {
    service();
    // The current account is shared by the whole program, so a session left by an earlier stop is
    // dropped before the login window is opened.
    OnlineAccount::current().forget();
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *login = new LoginWindow(delegate->mainWindow());
    // The main window is the parent and closing deletes the sheet, so the stop keeps no ownership:
    // the sheet goes when it is closed or with the main window, whichever comes first.
    login->setAttribute(Qt::WA_DeleteOnClose);
    login->setMode(OnlineLogin::Mode::LogIn);
    // open() returns at once, where exec() would block here, and so the stop can go on to type
    // into the sheet.
    login->open();
    if (!QTest::qWaitForWindowExposed(login))
        qWarning("online-login: the login sheet did not show");
    QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("emailField")), kOnlineEmail);
    // Differs from the password service() registered, so this attempt is not a valid login for the
    // account. The 300 ms after the click give the window time to show its reaction before it is
    // raised.
    QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("passwordField")), QStringLiteral("short"));
    QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    QTest::qWait(300);
    login->raise();
    return program;
});

// With the "More" area open: the description and the cover shot.
const TourStopRegistration uploadStop(QStringLiteral("online-upload"), [] {
    std::unique_ptr<QObject> program = openUploadWindow(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    if (UploadBookWindow *window = delegate->onlineCommands()->uploadWindow()) {
        window->findChild<QCheckBox *>(QStringLiteral("mobileBox"))->setChecked(true);
        window->findChild<QTextEdit *>(QStringLiteral("descriptionField"))
            ->setPlainText(QStringLiteral("The reference manual of the ASN.1 library, for readers on the road."));
        // Pressed only while the detail view is off, so a window that already opens with its
        // details showing is left as it is.
        if (!window->isDetailView())
            window->findChild<QPushButton *>(QStringLiteral("moreButton"))->click();
        QTest::qWait(300);
        window->raise();
    }
    return program;
});

// An account with three points left, over the upload window.
const TourStopRegistration pointsNoticeStop(QStringLiteral("online-points-notice"), [] {
    std::unique_ptr<QObject> program = openUploadWindow(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    if (!window)
        return program;
    // value_or() returns a copy, so the changes below reach the notice but not the logged-in
    // account. If the login failed there is no record, and the notice starts from a blank one with
    // just these two values.
    OnlineUserInf record = OnlineAccount::current().record.value_or(OnlineUserInf());
    record.setValue(OnlineUserInf::UserSpot, QStringLiteral("3"));
    record.setValue(OnlineUserInf::UserType, QStringLiteral("1"));
    // The upload window is the parent, not the main window, so the notice is destroyed with it at
    // the latest.
    auto *notice = new AlertSpot(record, window);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->open();
    if (!QTest::qWaitForWindowExposed(notice))
        qWarning("online-points-notice: the notice was not shown");
    QTest::qWait(300);
    notice->raise();
    return program;
});

const TourStopRegistration uploadRunningStop(QStringLiteral("online-upload-running"), [] {
    StandInService::Fault slow;
    slow.delayMs = 3000;
    // The delay must be in place before the upload begins. A request held for 3000 ms is still
    // unanswered 1500 ms after it was sent, which keeps the transfer unfinished while the window
    // is pictured.
    service().setFault(QStringLiteral("fileLoad/upLoad.php"), slow);
    std::unique_ptr<QObject> program = openUploadWindow(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    UploadBookWindow *window = delegate->onlineCommands()->uploadWindow();
    if (!window)
        return program;
    // Must precede startUpload(). With a limit of one, delayed requests follow one another instead
    // of waiting side by side, so the upload advances slowly.
    window->sequence().setThreadLimit(1);
    window->startUpload();
    if (!QTest::qWaitFor([window] { return window->sequence().isTransferring(); }, 60000))
        qWarning("online-upload-running: the transfer did not start");
    QTest::qWait(1500);
    // The service is shared, so the delay is lifted here; otherwise uploads in later stops would
    // be slowed as well.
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
    // The runner captures this pointer rather than the upload window, because the report it opens
    // has to hang on something that stays when the upload window closes.
    MainWindow *main = delegate->mainWindow();
    // The report outlives the upload window here, for the picture.
    window->setReportRunner([main](UploadReport &report) {
        // The report passed in is only borrowed for the call, so a second one is built from its
        // address and title. Since open() does not block, the runner returns at once and the
        // upload can finish while the copy stays on screen.
        auto *shown = new UploadReport(report.bookAddress(), report.windowTitle(), main);
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->open();
    });
    // The spy is connected before the upload starts. wait() counts just the signals that arrive
    // while it is waiting, so it follows startUpload() directly, with a limit of two minutes.
    QSignalSpy uploaded(window, &UploadBookWindow::uploaded);
    window->startUpload();
    if (!uploaded.wait(120000))
        qWarning("online-report: the upload did not finish");
    QTest::qWait(300);
    return program;
});

// The account's books in each state: for sale (green title), private (red
// title), enabled, disabled, suspended and still processing.
const TourStopRegistration chooserStop(QStringLiteral("online-book-chooser"), [] {
    StandInService &running = service();
    // Type and status are kept as text because they go to the service unchanged. Together the five
    // rows cover types 0 to 2 and statuses -1 to 2; a new row needs a host and a title of its own
    // to be told apart in the list.
    const struct
    {
        const char *host;
        const char *title;
        const char *type;
        const char *status;
    } books[] = {{"trip", "Summer trip", "0", "1"},
                 {"catalogue", "Spring catalogue", "1", "1"},
                 {"minutes", "Board minutes", "2", "0"},
                 {"atlas", "City atlas", "0", "2"},
                 {"draft", "Annual report (draft)", "0", "-1"}};
    // The loop variable must stay a reference: the row number below is worked out from its address
    // within the array, which a copy would not have.
    for (const auto &book : books) {
        const QString id = running.addBook(kOnlineEmail, QLatin1String(book.host), QLatin1String(book.title),
                                           {{QStringLiteral("index.html"), "<html/>"}});
        running.setBookValue(id, QStringLiteral("Type"), QLatin1String(book.type));
        running.setBookValue(id, QStringLiteral("Status"), QLatin1String(book.status));
        // Gives each book its own day, one more than its index: the first row gets day 01, and
        // "atlas", at index 3, gets day 04. The pattern has a fixed 0 before the number, so it
        // suits nine rows at most.
        running.setBookValue(id, QStringLiteral("NewTime"),
                             QStringLiteral("2026-11-0%1 10:15").arg(int(&book - books) + 1));
    }
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    logIn();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *chooser = new OnlineBookChooser(delegate->mainWindow());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Connected before open(), which is what sets the loading of the list going.
    QSignalSpy shown(chooser, &OnlineBookChooser::listShown);
    chooser->open();
    if (!shown.wait(10000))
        qWarning("online-book-chooser: the list did not arrive");
    QTest::qWait(300);
    chooser->raise();
    return program;
});

// The main window raises itself once its page list has loaded: that is
// waited for, so that the windows a stop opens stay in front.
void settleMainWindow()
{
    // A fixed pause, not a check: it ends after 1.5 seconds whatever the page list has done.
    // qWait() keeps processing events, so the loading and the raise can happen meanwhile, which a
    // plain sleep would prevent.
    QTest::qWait(1500);
}

// A seller account with the details the service keeps for it.
std::unique_ptr<QObject> openProgramAsSeller()
{
    // Set before logIn(), so that the service already holds the seller's values when the session
    // starts. They stay with the account afterwards, so a later stop that logs in with the same
    // email meets them too.
    service().setAccountFields(kOnlineEmail, {{"Type", "1"},
                                        {"OutPuts", "4"},
                                        {"MaxBookCount", "20"},
                                        {"ExpirationDate", "2027-06-30"},
                                        {"Bookcase", "1"},
                                        {"PaypalAccount", "sales@ann.example.org"},
                                        {"DisplayName", "Ann's Books"},
                                        {"CompanyName", "Ann Example Publishing"},
                                        {"CompanyWebSite", "https://ann.example.org"},
                                        {"Tel", "+1 555 0100"}});
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    logIn();
    settleMainWindow();
    return program;
}

const TourStopRegistration accountPanelStop(QStringLiteral("online-account-panel"), [] {
    std::unique_ptr<QObject> program = openProgramAsSeller();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    UserInfoPanelPresenter *presenter = delegate->onlineCommands()->userInfoPanel();
    presenter->showAction()->trigger();
    // Two waits of up to three seconds each: first for the presenter to report the panel as shown,
    // then for its animation to stop. The state alone would not rule out a picture taken while the
    // panel is still moving.
    if (!QTest::qWaitFor([presenter] { return presenter->state() == UserInfoPanelPresenter::Shown; }, 3000))
        qWarning("online-account-panel: the panel did not show");
    if (!QTest::qWaitFor(
            [presenter] { return presenter->panel()->animation()->state() == QAbstractAnimation::Stopped; }, 3000))
        qWarning("online-account-panel: the panel kept rolling");
    presenter->panel()->raise();
    return program;
});

const TourStopRegistration accountSettingsStop(QStringLiteral("online-account-settings"), [] {
    std::unique_ptr<QObject> program = openProgramAsSeller();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    // Static, so that the record is still valid for the dialog, which stays open after this
    // function returns. It is assigned afresh on each run, so nothing is carried over from an
    // earlier one.
    static OnlineUserInf record;
    record = OnlineAccount::current().record.value_or(OnlineUserInf());
    // Both texts are replaced by the defaults before the dialog is built, and only in this copy;
    // the current account keeps its own.
    record.setValue(OnlineUserInf::UserSubjectEmail, AccountSettingDelegate::defaultSubject());
    record.setValue(OnlineUserInf::UserBodyEmail, AccountSettingDelegate::defaultBody());
    auto *settings = new AccountSettingDelegate(record, delegate->mainWindow());
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->open();
    if (!QTest::qWaitForWindowExposed(settings))
        qWarning("online: a window was not shown");
    QTest::qWait(300);
    settings->raise();
    return program;
});

// The dialog filled in for the manual, hosted elsewhere, with a page of it as the cover.
AddExternOnlineBook *openExternalBook(SorvaneAppDelegate *delegate)
{
    const QString cover = TestEnvironment::makeScratchFolder(QStringLiteral("tour-cover")) + QStringLiteral("/cover.png");
    // The page is written to disk because chooseCover() takes a file path, not an image. An empty
    // list is checked for first, since first() requires at least one element.
    const QList<QImage> pages = TourSamples::manualPages(1, 240);
    if (!pages.isEmpty())
        pages.first().save(cover);
    auto *dialog = new AddExternOnlineBook(delegate->mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("online: a window was not shown");
    dialog->findChild<QLineEdit *>(QStringLiteral("txtTitle"))->setText(QStringLiteral("Libtasn1 manual"));
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtDescription"))
        ->setPlainText(QStringLiteral("The reference manual of the ASN.1 library, hosted on our own web site."));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtBookURL"))
        ->setText(QStringLiteral("https://books.ann.example.org/libtasn1/"));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtBookTotalPages"))->setText(QStringLiteral("44"));
    dialog->chooseCover(cover);
    // The pointer is only borrowed: the dialog belongs to the main window, so it can be used as
    // long as the caller holds the program and the dialog is open.
    return dialog;
}

const TourStopRegistration externalBookStop(QStringLiteral("online-external-book"), [] {
    std::unique_ptr<QObject> program = openProgramAsSeller();
    AddExternOnlineBook *dialog = openExternalBook(static_cast<SorvaneAppDelegate *>(program.get()));
    QTest::qWait(300);
    dialog->raise();
    return program;
});

// The access tab of a private book for sale, after the service refused a
// first try (the refusal shows in place).
const TourStopRegistration externalBookAccessStop(QStringLiteral("online-external-book-access"), [] {
    // Goes into the shared settings before the program and the dialog are created, so the history
    // is there whenever they read it.
    AppSettings::shareInstance().setHistoryRecords(
        QStringLiteral("bo@example.org|bo@example.org;cy@example.org;dana@example.org;ed@example.org"));
    std::unique_ptr<QObject> program = openProgramAsSeller();
    AddExternOnlineBook *dialog = openExternalBook(static_cast<SorvaneAppDelegate *>(program.get()));
    dialog->findChild<QTabWidget *>(QStringLiteral("tabView"))->setCurrentIndex(1);
    // Clicks near the left edge, at (5, 5), instead of the default centre: a radio button or check
    // box reacts only on its indicator and label, and in a wide layout its centre can lie beyond
    // both.
    QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("privateChoice")), Qt::LeftButton, {},
                      QPoint(5, 5));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtUserList"))->setText(QStringLiteral("bo@example.org;cy@example.org"));
    QTest::mouseClick(dialog->findChild<QRadioButton *>(QStringLiteral("mark1")), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(dialog->findChild<QCheckBox *>(QStringLiteral("btnIsBuy")), Qt::LeftButton, {}, QPoint(5, 5));
    dialog->findChild<QLineEdit *>(QStringLiteral("txtPrice"))->setText(QStringLiteral("4.50"));
    dialog->findChild<QCheckBox *>(QStringLiteral("btnIsPreview"))->setChecked(true);
    dialog->findChild<QLineEdit *>(QStringLiteral("txtPreviewPages"))->setText(QStringLiteral("1-5"));
    // Replaces the full address that openExternalBook() typed with one that has no scheme. It must
    // come before the click on btnOK, since this is the value to be submitted.
    dialog->findChild<QLineEdit *>(QStringLiteral("txtBookURL"))->setText(QStringLiteral("books.ann.example.org"));
    dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    QLabel *message = dialog->findChild<QLabel *>(QStringLiteral("messageLabel"));
    if (!QTest::qWaitFor([message] { return message->isVisible(); }, 10000))
        qWarning("online-external-book-access: no answer from the service");
    dialog->raise();
    return program;
});

// The component window over the main window, fetching from the service.
DownloadWindowCtrl *openComponentDownload(SorvaneAppDelegate *delegate, const QString &md5)
{
    DownloadOperation::setTemplateDownloadPath(TestEnvironment::makeScratchFolder(QStringLiteral("tour-downloads"))
                                               + QLatin1Char('/'));
    // The file holds 600 * 1024 = 614400 bytes. Its path has to match the download address below
    // and the one componentDownloadStop delays; a mismatch would leave the window asking for
    // something that was never put there.
    service().putPublicFile(QStringLiteral("components/tessdata-deu.pkg"), QByteArray(600 * 1024, 'x'));
    auto *window = new DownloadWindowCtrl(delegate->mainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Titled as the page text editor titles it.
    const QString title = loadAppString(QStringLiteral("PDFSearchE-Download OCR Data"), QStringLiteral("Download OCR Data"));
    window->setTitle(title);
    window->setMessage(title);
    window->setLogoImageName(QStringLiteral("OCR_Logo"));
    window->setDownloadUrlString(service().address() + QStringLiteral("/components/tessdata-deu.pkg"));
    window->setExpectedMD5(md5);
    // Called after the setters and before open(), so the window first appears with its title,
    // message and logo set.
    window->refreshWindow();
    window->open();
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("online: a window was not shown");
    // Returned open but idle: the caller starts the transfer with onDownload(), which leaves room
    // to set the step delay or the alert's answers first.
    return window;
}

const TourStopRegistration componentDownloadStop(QStringLiteral("online-component-download"), [] {
    StandInService::Fault slow;
    slow.delayMs = 5000;
    // Set before the download is requested. After the 400 ms pause below, about 4600 of the 5000
    // ms are still to run, so the window is pictured while it waits for the file.
    service().setFault(QStringLiteral("components/tessdata-deu.pkg"), slow);
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    settleMainWindow();
    DownloadWindowCtrl *window = openComponentDownload(static_cast<SorvaneAppDelegate *>(program.get()), QString());
    window->onDownload();
    QTest::qWait(400);
    service().clearFaults();
    window->raise();
    return program;
});

// A file whose checksum does not match: the failure shows in the window
// (its alert, which would hold the tour, is answered unseen).
const TourStopRegistration componentDownloadFailedStop(QStringLiteral("online-component-download-failed"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    settleMainWindow();
    DownloadWindowCtrl *window = openComponentDownload(static_cast<SorvaneAppDelegate *>(program.get()),
                                                       QStringLiteral("0123456789abcdef0123456789abcdef"));
    window->setStepDelayMs(50);
    // Has to be in force before the download starts and until it has ended, because the alert
    // comes up in between, while the wait below is running.
    LogAlert::setTestAnswers({});
    window->onDownload();
    if (!QTest::qWaitFor([window] { return !window->isDownloading(); }, 20000))
        qWarning("online-component-download-failed: the download did not end");
    // Cleared once the download is over, so that alerts in later stops are not answered by this
    // setting.
    LogAlert::clearTestAnswers();
    QTest::qWait(300);
    window->raise();
    return program;
});

} // namespace
