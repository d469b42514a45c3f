#include "app/ConvertCommand.h"
#include "app/GuiStart.h"
#include "app/ProcessSetUp.h"
#include "app/ServeCommand.h"
#include "app/WriteBookCommand.h"
#include "core/AppLanguage.h"
#include "core/AppLog.h"
#include "core/PreferencesSettings.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {
void printVersion()
{
    QTextStream out(stdout);
    out << AppPaths::appName().trimmed() << ' ' << AppPaths::version() << '\n'
        << "application folder: " << AppPaths::userAppFolderPath() << '\n'
        << "log file:           " << AppLog::logFilePath() << '\n'
        << "preferences file:   " << PreferencesSettings::filePath() << '\n'
        << "documents folder:   " << AppPaths::documentsFolder() << '\n'
        << "temporary folder:   " << AppPaths::privateTempBase() << '\n'
        << "resources folder:   " << AppPaths::resourcesFolder() << '\n'
        << "interface language: " << AppLanguage::defaultLanguageCode() << '\n';
}
} // namespace

int main(int argc, char **argv)
{
    QStringList commandLine;
    for (int i = 0; i < argc; ++i)
        commandLine.append(QString::fromLocal8Bit(argv[i]));
    if (isGuiStart(commandLine))
        return runGui(argc, argv);

    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    setUpProcess(args);
    if (args.contains(QStringLiteral("--version"))) {
        printVersion();
        return 0;
    }
    if (ConvertCommand::handles(args))
        return ConvertCommand::run(args);
    if (WriteBookCommand::handles(args))
        return WriteBookCommand::run(args);
    if (ServeCommand::handles(args))
        return ServeCommand::run(args);
    QTextStream(stderr) << "usage: sorvanestudio --version | convert INPUT.pdf --out FOLDER [options] | write-book --pdf FILE --out FOLDER\n"
                           "       | serve FOLDER [--port N] [--lan]\n";
    return 2;
}
