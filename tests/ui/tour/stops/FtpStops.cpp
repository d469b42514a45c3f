// The FTP windows over the main window with the manual open, talking to a
// real FTP server on this machine: the account dialog, the upload window
// connected to a server that already holds a book, and an upload under way.
#include "TourStop.h"

#include "TourSamples.h"
#include "core/AppSettings.h"
#include "online/FTPServerStore.h"
#include "support/ConvertedBook.h"
#include "support/LocalFtpServer.h"
#include "support/TestEnvironment.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/FTPDelegate.h"
#include "ui/online/FTPSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kUser = QStringLiteral("editor");
const QString kFtpPassword = QStringLiteral("tour ftp pass");

// The program and the FTP server it talks to; the program goes first.
class FtpScene : public QObject
{
public:
    std::unique_ptr<LocalFtpServer> server;
    std::unique_ptr<QObject> program;
    ~FtpScene() override { program.reset(); }
};

QString manualBook(int pages)
{
    QString log;
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("tour-ftp-book"));
    const QString index = ConvertedBook::convert(out, {QStringLiteral("--range"), QStringLiteral("1-%1").arg(pages)}, &log);
    if (index.isEmpty())
        qWarning("ftp: the sample book was not written: %s", qPrintable(log));
    return QFileInfo(index).absolutePath();
}

std::unique_ptr<FtpScene> startScene(int throttleBytes)
{
    auto scene = std::make_unique<FtpScene>();
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("tour-ftp-root"));
    QDir(root).mkpath(QStringLiteral("public_html/books"));
    QDir(root).mkpath(QStringLiteral("backups"));
    scene->server = std::make_unique<LocalFtpServer>(root, kUser, kFtpPassword,
                                                     LocalFtpServer::Options{false, throttleBytes});
    if (!scene->server->start())
        qWarning("ftp: %s", qPrintable(scene->server->error()));
    scene->program = TourSamples::openProgramWithManual(6);
    return scene;
}

FTPInfo account(const LocalFtpServer &server, const QString &folder)
{
    FTPInfo info;
    info.setFromURLString(QStringLiteral("ftp://%1@127.0.0.1/%2").arg(kUser, folder));
    info.setPassword(kFtpPassword);
    info.setPort(server.port());
    FTPServerStore::saveSecurity(info, FTPSecurity{true, true}); // the server on this machine is plain
    return info;
}

FTPDelegate *openFtpWindow(FtpScene &scene, const QString &folder)
{
    auto *delegate = static_cast<SorvaneAppDelegate *>(scene.program.get());
    auto *window = new FTPDelegate(delegate->mainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    const FTPInfo info = account(*scene.server, folder);
    window->ftpConnector().ftpInfo().copyFromInfo(info);
    window->ftpConnector().setSecurity(FTPServerStore::security(info));
    window->setIsAutoLogin(true);
    window->open();
    QSignalSpy finished(window, &FTPDelegate::operationFinished);
    window->refreshWindow();
    if (!finished.wait(30000) || !finished.first().at(1).toBool())
        qWarning("ftp: the window did not connect");
    if (!QTest::qWaitForWindowExposed(window))
        qWarning("ftp: the window was not shown");
    return window;
}

const TourStopRegistration settingsStop(QStringLiteral("ftp-settings"), []() -> std::unique_ptr<QObject> {
    std::unique_ptr<FtpScene> scene = startScene(0);
    const FTPInfo info = account(*scene->server, QStringLiteral("public_html/books"));
    AppSettings::shareInstance().setFtpString(info.historyEntryString());
    auto *delegate = static_cast<SorvaneAppDelegate *>(scene->program.get());
    auto *settings = new FTPSettings(delegate->mainWindow());
    settings->setAttribute(Qt::WA_DeleteOnClose);
    settings->open();
    if (!QTest::qWaitForWindowExposed(settings))
        qWarning("ftp-settings: the dialog was not shown");
    QTest::qWait(300);
    settings->raise();
    return scene;
});

// Connected in the folder that holds an uploaded book, the book selected.
const TourStopRegistration connectedStop(QStringLiteral("ftp-window"), []() -> std::unique_ptr<QObject> {
    std::unique_ptr<FtpScene> scene = startScene(0);
    const QString book = manualBook(4);
    FTPDelegate *window = openFtpWindow(*scene, QStringLiteral("public_html/books"));
    window->setProjectPath(book);
    LogAlert::setTestAnswers({});
    QSignalSpy finished(window, &FTPDelegate::operationFinished);
    window->onStartUpload();
    if (!finished.wait(120000) || !finished.first().at(1).toBool())
        qWarning("ftp-window: the upload did not finish");
    LogAlert::clearTestAnswers();
    QTest::qWait(300);
    window->raise();
    return scene;
});

// An upload under way to a slow server: progress, status line, Stop and Cancel.
const TourStopRegistration uploadingStop(QStringLiteral("ftp-window-uploading"), []() -> std::unique_ptr<QObject> {
    std::unique_ptr<FtpScene> scene = startScene(48 * 1024);
    const QString book = manualBook(6);
    FTPDelegate *window = openFtpWindow(*scene, QStringLiteral("public_html/books"));
    window->setProjectPath(book);
    window->onStartUpload();
    // The preview finishes drawing meanwhile; the window goes back on top after it.
    for (int wait = 0; wait < 5; ++wait) {
        QTest::qWait(500);
        window->raise();
        window->activateWindow();
    }
    return scene;
});

} // namespace
