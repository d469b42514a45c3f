/*
 * Decides whether a command line is a plain list of files to open. The language pair is taken out
 * first, since its leading dash would otherwise reject the whole line.
 */
#include "app/GuiStartFiles.h"

#include "core/AppLanguage.h"

#include <QFileInfo>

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
        // Option and value must stand side by side to match; the loop ends after the removal, as
        // the list has shifted.
        if (rest.at(i) == pair.at(0) && rest.at(i + 1) == pair.at(1)) {
            rest.remove(i, 2);
            break;
        }
    }
    return rest;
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
