#include "TourProgram.h"

#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

// The program as it starts (the delegate's start-up, with its demo book),
// showing `pages` instead of the demo's when given.
std::unique_ptr<QObject> TourProgram::openMainWindow(const QSize &size, const std::optional<QStringList> &pages)
{
    auto delegate = std::make_unique<SorvaneAppDelegate>();
    delegate->startUp();
    MainWindow *window = delegate->mainWindow();
    if (pages)
        window->setPreviewPages(*pages);
    window->showNormal();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(QRect(screen.topLeft(), size.boundedTo(screen.size())));
    return delegate;
}

// The program after the user opened a book written from the manual.
std::unique_ptr<QObject> TourProgram::openMainWindowWithBook()
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-opened-book"));
    QString log;
    if (ConvertedBook::convert(folder, {QStringLiteral("--range"), QStringLiteral("1-12")}, &log).isEmpty())
        qWarning("The tour's sample book was not written: %s", qPrintable(log));
    std::unique_ptr<QObject> program = openMainWindow({1280, 800}, std::nullopt);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QEventLoop opened;
    QObject::connect(delegate->projectCommands(), &ProjectCommands::projectOpenEnded, &opened, &QEventLoop::quit);
    QTimer::singleShot(60000, &opened, &QEventLoop::quit);
    delegate->projectCommands()->openProjectAtPath(folder, ProjectCommands::Origin::User);
    opened.exec();
    return program;
}

// The opened book once its preview is written, served and drawn in the pane.
std::unique_ptr<QObject> TourProgram::openMainWindowWithPreview()
{
    std::unique_ptr<QObject> program = openMainWindowWithBook();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QEventLoop shown;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &shown, &QEventLoop::quit);
    deadline.start(90000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &shown, [&] {
        PreviewPane *pane = delegate->previewPane();
        if (!pane)
            return;
        poll.stop();
        QObject::connect(pane, &PreviewPane::loadFinished, &shown, &QEventLoop::quit);
    });
    poll.start(100);
    shown.exec();
    if (!delegate->previewPane())
        qWarning("The tour's preview was not shown.");
    // The viewer lays out and draws its first pages after the load.
    QEventLoop drawn;
    QTimer::singleShot(2000, &drawn, &QEventLoop::quit);
    drawn.exec();
    return program;
}

