#include "app/GuiStart.h"

#include "app/ProcessSetup.h"
#include "core/AppLanguage.h"
#include "ui/main/ProgramRun.h"

#include <QApplication>
#include <QFileInfo>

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
    return ProgramRun::run(guiStartFiles(QApplication::arguments()).value_or(QStringList()));
}
