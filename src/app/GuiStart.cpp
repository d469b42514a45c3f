#include "app/GuiStart.h"

#include "app/ProcessSetup.h"
#include "core/AppLanguage.h"
#include "core/AppUtility.h"
#include "platform/InstanceChannel.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/ProjectPanel.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QStyleFactory>

#include <memory>

#include <unistd.h>

namespace {
// The arguments after the program's path without the interface-language pair.
QStringList withoutLanguage(const QStringList &arguments)
{
    QStringList rest = arguments.mid(1);
    const QString code = AppLanguage::languageCodeFromArguments(rest);
    if (code.isEmpty())
        return rest;
    const QStringList pair = AppLanguage::languageArguments(code);
    for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
        if (rest.at(i) == pair.at(0) && rest.at(i + 1) == pair.at(1)) {
            rest.remove(i, 2);
            break;
        }
    }
    return rest;
}

// The preview's web engine cannot sandbox its pages for the superuser and
// refuses to start then; the program would end with it. Only then does it
// run without the sandbox (it shows nothing but the book's own preview).
void allowWebEngineForSuperuser()
{
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void postFileOpens(const QStringList &files)
{
    for (const QString &file : files)
        QCoreApplication::postEvent(qApp, new QFileOpenEvent(file));
}
} // namespace

std::optional<QStringList> guiStartFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : withoutLanguage(arguments)) {
        if (argument.startsWith(QLatin1Char('-')) || !QFileInfo::exists(argument))
            return std::nullopt;
        files.append(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

int runGui(int argc, char **argv)
{
    allowWebEngineForSuperuser();
    QApplication app(argc, argv);
    setUpProcess(QApplication::arguments());
    const QStringList files = guiStartFiles(QApplication::arguments()).value_or(QStringList());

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
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &SorvaneAppDelegate::shutDown);
    QObject::connect(channel.get(), &InstanceChannel::pathsReceived, &delegate, [&delegate](const QStringList &paths) {
        delegate.reopen();
        postFileOpens(paths);
    });
    delegate.setStartPanelRunner([](ProjectPanel &panel) { return panel.exec(); });
    // The first file given on the command line may be a project to open in
    // place of the start panel; the others follow once the window is up.
    if (!files.isEmpty())
        delegate.setReceiveDropFile(files.first());
    if (!delegate.startUp())
        return 0;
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
