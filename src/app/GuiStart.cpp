#include "app/GuiStart.h"

#include "app/ProcessSetup.h"
#include "core/AppLanguage.h"
#include "platform/InstanceChannel.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QApplication>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QStyleFactory>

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
        if (argument.startsWith(QLatin1Char('-')) || !QFileInfo(argument).isFile())
            return std::nullopt;
        files.append(QFileInfo(argument).absoluteFilePath());
    }
    return files;
}

int runGui(int argc, char **argv)
{
    QApplication app(argc, argv);
    setUpProcess(QApplication::arguments());
    const QStringList files = guiStartFiles(QApplication::arguments()).value_or(QStringList());

    InstanceChannel channel;
    if (channel.handOver(files))
        return 0;
    // Another start may have taken the lead between the two steps.
    if (!channel.listen() && channel.handOver(files))
        return 0;

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // Window managers and docks find the program's entry, and its icon, by this name.
    QApplication::setDesktopFileName(QStringLiteral("sorvanestudio"));
    QApplication::setWindowIcon(AppIcon::named(QStringLiteral("sorvanestudio")));

    SorvaneAppDelegate delegate;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, &SorvaneAppDelegate::shutDown);
    QObject::connect(&channel, &InstanceChannel::pathsReceived, &delegate, [&delegate](const QStringList &paths) {
        delegate.reopen();
        postFileOpens(paths);
    });
    delegate.startUp();
    postFileOpens(files);
    return QApplication::exec();
}
