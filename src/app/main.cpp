#include "app/ConvertCommand.h"
#include "app/ServeCommand.h"
#include "app/WriteBookCommand.h"
#include "core/AppLanguage.h"
#include "core/AppLog.h"
#include "core/PreferencesSettings.h"
#include "pages/PdfReaderMessages.h"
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(AppPaths::appName().trimmed());
    QCoreApplication::setApplicationVersion(AppPaths::version());
    PdfReaderMessages::sendToLog();
    const QStringList args = app.arguments();
    // The interface language is the one on the command line, English without it.
    const QString code = AppLanguage::languageCodeFromArguments(args);
    AppLanguage::setDefaultLanguageCode(code.isEmpty() ? QStringLiteral("en") : code);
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
