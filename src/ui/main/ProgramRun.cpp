#include "ui/main/ProgramRun.h"

#include "core/AppLanguage.h"
#include "core/AppUtility.h"
#include "platform/InstanceChannel.h"
#include "platform/RunningInstances.h"
#include "platform/SignalQuit.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/ProjectPanel.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QStyleFactory>

#include <memory>

namespace {
void postFileOpens(const QStringList &files)
{
    for (const QString &file : files)
        QCoreApplication::postEvent(qApp, new QFileOpenEvent(file));
}
} // namespace

int ProgramRun::run(const QStringList &files)
{
    // Counted among the program's runs before anything is made.
    RunningInstances::join();
    auto channel = std::make_unique<InstanceChannel>();
    if (channel->handOver(files))
        return 0;
    // Another start may have taken the lead between the two steps.
    if (!channel->listen() && channel->handOver(files))
        return 0;

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Window managers and docks find the program's entry, and its icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("sorvanestudio"));
    QApplication::setWindowIcon(AppIcon::named(QStringLiteral("sorvanestudio")));

    SorvaneAppDelegate delegate;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, &SorvaneAppDelegate::shutDown);
    // Ended by the system, the program still cleans up as at its own Quit.
    const SignalQuit quitOnSignal([&delegate] { delegate.quitOnSignal(); });
    QObject::connect(channel.get(), &InstanceChannel::pathsReceived, &delegate, [&delegate](const QStringList &paths) {
        delegate.reopen();
        postFileOpens(paths);
    });
    delegate.setStartPanelRunner([](ProjectPanel &panel) { return panel.exec(); });
    // The first file given may be a project to open in place of the start
    // panel; the others follow once the window is up.
    if (!files.isEmpty())
        delegate.setReceiveDropFile(files.first());
    if (!delegate.startUp())
        return 0;
    // Ended by the system while the start went on: nothing waits for the event loop.
    if (delegate.isQuitting()) {
        delegate.shutDown();
        return 0;
    }
    const bool firstWasProject = !files.isEmpty() && AppUtility::isFlipProject(files.first());
    postFileOpens(firstWasProject ? files.mid(1) : files);
    const int status = QApplication::exec();
    if (delegate.isLanguageRelaunchAsked()) {
        // The new process would hand itself over to this one while it holds
        // the instance lock, and end.
        channel.reset();
        AppLanguage::runAppWithLanguageDebug();
    }
    return status;
}
