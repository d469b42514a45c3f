#include "app/ConvertCommand.h"
#include "app/GuiStartFiles.h"
#include "app/OnlineCommand.h"
#include "app/ProcessSetup.h"
#include "app/ServeCommand.h"
#include "app/WindowProgram.h"
#include "app/WriteBookCommand.h"
#include "core/AppLanguage.h"
#include "core/AppLog.h"
#include "core/PreferencesSettings.h"
#include "platform/AppPaths.h"
#include "platform/GuiDisplay.h"
#include "platform/RunningInstances.h"
#include "platform/TempFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <optional>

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

// The command line as the application object would see it, before one exists:
// whether that is to be a window application depends on it.
QStringList commandLine(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}

// Runs the command the arguments name; nothing when they name none.
std::optional<int> runCommand(const QStringList &arguments)
{
    if (ConvertCommand::handles(arguments))
        return ConvertCommand::run(arguments);
    if (WriteBookCommand::handles(arguments))
        return WriteBookCommand::run(arguments);
    if (ServeCommand::handles(arguments))
        return ServeCommand::run(arguments);
    if (OnlineCommand::handles(arguments))
        return OnlineCommand::run(arguments);
    return std::nullopt;
}

bool namesCommand(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--version")) || ConvertCommand::handles(arguments)
           || WriteBookCommand::handles(arguments) || ServeCommand::handles(arguments)
           || OnlineCommand::handles(arguments);
}
} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = commandLine(argc, argv);
    // No command: the main window, with the files named, if any.
    if (!namesCommand(arguments) && guiStartFiles(arguments)) {
        if (!GuiDisplay::isAvailable(QProcessEnvironment::systemEnvironment())) {
            QTextStream(stderr) << "sorvanestudio: the main window needs a display, and there is none "
                                   "(neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                                   "To make a book without one: sorvanestudio convert FILE.pdf --out FOLDER\n";
            return 1;
        }
        return WindowProgram::replaceThisProcess(argc, argv);
    }

    QCoreApplication app(argc, argv);
    setUpProcess(app.arguments());
    // A command is a run of the program too: the folders it works in stay
    // while it runs, whatever other run quits.
    RunningInstances::join();
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("--version"))) {
        printVersion();
        return 0;
    }
    if (const std::optional<int> status = runCommand(args)) {
        // The work folders a command made (a conversion's pages and texts)
        // go with it, as they go when the main window quits.
        TempFolders::removeMadeByThisRun();
        return *status;
    }
    QTextStream(stderr) << "usage: sorvanestudio [FILE.pdf | BOOK...] | --version | convert INPUT.pdf --out FOLDER [options]\n"
                           "       | write-book --pdf FILE --out FOLDER | serve FOLDER [--port N] [--lan]\n";
    return 2;
}
