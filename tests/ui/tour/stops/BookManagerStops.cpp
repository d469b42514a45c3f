// The online book manager over the main window, talking to a stand-in
// service that holds five books (covers drawn from the manual's pages) in
// two groups: the manager itself, its group dialog, the properties of a
// book and the sheet of a finished project download.
#include "TourStop.h"

#include "StandInSamples.h"
#include "StandInService.h"
#include "TourSamples.h"
#include "online/BookGroupTreeModel.h"
#include "online/BookManagement.h"
#include "online/OnlineAccount.h"
#include "online/OnlineBookListModel.h"
#include "online/OnlineLogin.h"
#include "online/OnlineSettings.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/DownloadProjectDelegate.h"
#include "ui/online/ModifyBook.h"
#include "ui/online/ModifyGroup.h"
#include "ui/online/OnlineBookManagement.h"

#include <QBuffer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace {

// The stops share one service, started on first use, and each opens its own program and manager on
// it. openManager() runs the common path: point the settings at the service, open the program, log
// in, then refresh the list and wait for books and covers. A stop then selects something or opens
// a dialog and returns the program, whose main window is the manager's parent. Waits that time out
// log a warning and let the stop go on.
const QString kEmail = QStringLiteral("lena@example.org");
const QString kPassword = QStringLiteral("manager pass");

StandInService &libraryService()
{
    // Static, so the account and its books are set up once per process, and whatever a stop
    // changes on the service is still there for the next.
    static std::unique_ptr<StandInService> running;
    if (!running) {
        running = std::make_unique<StandInService>(TestEnvironment::makeScratchFolder(QStringLiteral("tour-library")));
        running->start();
        running->addAccount(kEmail, kPassword, QStringLiteral("lena"));
        QList<QByteArray> covers;
        for (const QImage &page : TourSamples::manualPages(5, 120)) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            // The format has to be named because a buffer has no file suffix from which to derive
            // it.
            page.save(&buffer, "PNG");
            covers.append(png);
        }
        StandInSamples::addLibrary(*running, kEmail, covers);
    }
    // Runs on every call, not just the first, so a stop gets the right address even if the setting
    // was changed in between. The domain is reset after the new address is stored.
    UserDefaults::standard().setValue(OnlineSettings::serviceAddressKey, running->address());
    OnlineSettings::resetDomain();
    return *running;
}

// The program with the manager open on the account's books.
std::unique_ptr<QObject> openManager(OnlineBookManagement **shown)
{
    // The service address must be in the settings before the program opens and the login starts.
    libraryService();
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(6);
    OnlineLogin login;
    // The spy is attached before logIn(), so the signal cannot slip by unrecorded.
    QSignalSpy done(&login, &OnlineLogin::loggedIn);
    login.logIn(kEmail, kPassword, false, false);
    if (!done.wait(10000))
        qWarning("book-manager: the login failed");
    // The cast is unchecked: it relies on openProgramWithManual() returning a SorvaneAppDelegate.
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    auto *manager = new OnlineBookManagement(delegate->mainWindow());
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->setWindowModality(Qt::WindowModal);
    // The cover folder is set before refresh(), so covers from this pass go to a fresh scratch
    // folder.
    manager->management().setCoverFolder(TestEnvironment::makeScratchFolder(QStringLiteral("tour-covers")));
    manager->show();
    manager->management().refresh();
    BookManagement &management = manager->management();
    // The row count is part of the condition because an idle manager with an empty list would
    // otherwise end the wait at once.
    if (!QTest::qWaitFor([&] { return !management.isBusy() && !management.isCoverPassRunning()
                                      && management.books()->rowCount() > 0; },
                         20000))
        qWarning("book-manager: the list did not arrive");
    if (!QTest::qWaitForWindowExposed(manager))
        qWarning("book-manager: the window did not show");
    QTest::qWait(300);
    *shown = manager;
    return program;
}

// Shows a dialog of the manager above it.
void showOver(OnlineBookManagement *manager, QDialog *dialog)
{
    // The dialog deletes itself when closed, so callers pass a newly allocated one and keep no
    // pointer to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    if (!QTest::qWaitForWindowExposed(dialog))
        qWarning("book-manager: the dialog did not show");
    QTest::qWait(200);
    // No window manager keeps the stack here: the manager first, then its dialog.
    manager->raise();
    dialog->raise();
}

// Ticks the second book but makes the first one current, so the picture shows the two kinds of
// marking on separate rows.
const TourStopRegistration managerStop(QStringLiteral("book-manager"), [] {
    OnlineBookManagement *manager = nullptr;
    std::unique_ptr<QObject> program = openManager(&manager);
    manager->management().books()->setData(manager->management().books()->index(1, OnlineBookListModel::Check),
                                           Qt::Checked, Qt::CheckStateRole);
    manager->bookList()->setCurrentIndex(manager->management().books()->index(0, OnlineBookListModel::Title));
    manager->raise();
    return program;
});

// Picks the first group below myGroupIndex(). The result of userGroupAt() is dereferenced
// directly, so that group must exist.
const TourStopRegistration groupStop(QStringLiteral("book-manager-group"), [] {
    OnlineBookManagement *manager = nullptr;
    std::unique_ptr<QObject> program = openManager(&manager);
    BookGroupTreeModel &groups = *manager->management().groups();
    const QModelIndex travel = groups.index(0, 0, groups.myGroupIndex());
    manager->groupTree()->setCurrentIndex(travel);
    showOver(manager, new ModifyGroup(*groups.userGroupAt(travel), manager));
    return program;
});

// The edits go to a local OnlineBook, taken from the second row, which must exist. Flags are
// stored as text, "0" and "1", and the two readers are joined by a semicolon.
const TourStopRegistration propertiesStop(QStringLiteral("book-manager-properties"), [] {
    OnlineBookManagement *manager = nullptr;
    std::unique_ptr<QObject> program = openManager(&manager);
    OnlineBook book = *manager->management().books()->bookAt(1);
    book.setValue(OnlineBook::BookDescription, QStringLiteral("The figures of the year, for the board and the staff."));
    book.setValue(OnlineBook::BookPublic, QStringLiteral("0"));
    book.setValue(OnlineBook::BookAccess, QStringLiteral("board@example.org;staff@example.org"));
    book.setValue(OnlineBook::BookIsPreview, QStringLiteral("1"));
    book.setValue(OnlineBook::BookPreviewPages, QStringLiteral("1-4"));
    showOver(manager, new ModifyBook(book, manager));
    return program;
});

// The manager opens this sheet itself, so showOver() is not used and the stacking is repeated
// here. Any face other than Progress ends the wait, which lasts at most 30 seconds.
const TourStopRegistration downloadStop(QStringLiteral("book-manager-download"), [] {
    OnlineBookManagement *manager = nullptr;
    std::unique_ptr<QObject> program = openManager(&manager);
    manager->onDownloadBook(*manager->management().books()->bookAt(0));
    DownloadProjectDelegate *sheet = manager->downloadSheet();
    if (!QTest::qWaitFor([sheet] { return sheet->face() != DownloadProjectDelegate::Progress; }, 30000))
        qWarning("book-manager-download: the download did not end");
    QTest::qWait(300);
    manager->raise();
    sheet->raise();
    return program;
});

} // namespace
