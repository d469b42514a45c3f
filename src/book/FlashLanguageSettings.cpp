/*
 * Maps language names to value files and turns a ";"-joined choice of languages into what a book
 * carries, either XML elements or script objects. Names are checked before they become part of a
 * path, and the user's pool is looked at before the shipped files. The XML form writes an element
 * for each listed name, falling back to default texts, while the script form leaves out names
 * without a usable file. The script form may also copy a shipped language into the pool on its
 * way.
 */
#include "book/FlashLanguageSettings.h"

#include "book/FlashLanguage.h"
#include "book/PlainName.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "core/ScriptEscape.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kValueExtension = QStringLiteral("xml");

// Key, name and text all pass through here, so a quote within a text is escaped for the same quote
// character that encloses it.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + escapeTextForScript(text, QLatin1Char('"')) + QLatin1Char('"');
}

// {"language" : "<name>","<key>" : "<text>",...}
QString scriptObjectOf(const FlashLanguage &language)
{
    QStringList pairs;
    for (const FlashLanguageItem &item : language.metaItems())
        pairs.append(quoted(item.key()) + QStringLiteral(" : ") + quoted(item.value()));
    return QStringLiteral("{") + quoted(QStringLiteral("language")) + QStringLiteral(" : ")
           + quoted(language.languageName()) + QLatin1Char(',') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
}
} // namespace

FlashLanguageSettings::FlashLanguageSettings(const QString &checkedLanguages)
    : m_checkedLanguages(checkedLanguages)
{
}

QDomElement FlashLanguageSettings::flashNeededLanguagesAsXMLNode(QDomDocument &document) const
{
    QDomElement languages = document.createElement(QStringLiteral("languages"));
    // Empty parts are kept, so an empty choice still gives one element, the English defaults. An
    // empty name is not logged, though it is loaded like the others.
    for (const QString &name : m_checkedLanguages.split(QLatin1Char(';'))) {
        const QString problem = languageNameProblem(name);
        if (!name.isEmpty() && !problem.isEmpty())
            logSave(QStringLiteral("Book language left at its defaults: %1").arg(problem));
        // A new object for each name: when the load finds no file, the element holds the defaults
        // and not the texts of the language before it.
        FlashLanguage language;
        language.loadValueByLanguageName(name);
        languages.appendChild(language.flashNeededXMLNode(document));
    }
    return languages;
}

QString FlashLanguageSettings::languageMetaXMLPath()
{
    return AppPaths::resourcePath(QStringLiteral("AppFiles/lang/Meta.xml"));
}

QString FlashLanguageSettings::languageValuesPoolFolder()
{
    // The cleaned path has no trailing "/", so callers add their own separator before the file
    // name.
    return QDir::cleanPath(AppUtility::userAppResourcePath(QStringLiteral("languages")));
}

QStringList FlashLanguageSettings::languageValuePaths()
{
    // Passes the entries on without the folder that defaultLanguageValuePaths() puts before its
    // own; refreshLanguages() adds the pool folder itself.
    return AppUtility::filesOfFolder(languageValuesPoolFolder(), kValueExtension);
}

QStringList FlashLanguageSettings::defaultLanguageValuePaths()
{
    const QString folder = AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value"));
    QStringList paths;
    for (const QString &name : AppUtility::filesOfFolder(folder, kValueExtension))
        paths.append(folder + QLatin1Char('/') + name);
    return paths;
}

QString FlashLanguageSettings::languageValuePathByName(const QString &name)
{
    // The name is checked before the path is built from it. Callers get the same empty result for
    // a refused name and for a missing file.
    if (!languageNameProblem(name).isEmpty())
        return QString();
    const QString path = languageValuesPoolFolder() + QLatin1Char('/') + name + QLatin1Char('.') + kValueExtension;
    // isFile() also turns down a folder that happens to have the name of a value file.
    return QFileInfo(path).isFile() ? path : QString();
}

// Deletes the pool file alone. A language that is also shipped can come back through
// copyDefaultLanguagesToPool() or the next time poolFileForTickedName() is asked for it.
bool FlashLanguageSettings::removeLanguageValueByName(const QString &name)
{
    const QString path = languageValuePathByName(name);
    return !path.isEmpty() && QFile::remove(path);
}

QString FlashLanguageSettings::parseLanguageToJS(const QString &checkedLanguages)
{
    const QStringList names = checkedLanguages.split(QLatin1Char(';'));
    QString script;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Has to run before the load below: it may copy the shipped file into the pool, which is
        // the only place loadValueByLanguageName() looks.
        if (poolFileForTickedName(names.at(i)).isEmpty())
            continue;
        FlashLanguage language;
        language.loadValueByLanguageName(names.at(i));
        script += scriptObjectOf(language);
        if (i + 1 < names.size())
            script += QLatin1Char(',');
    }
    return script;
}

QString FlashLanguageSettings::languageNameProblem(const QString &name)
{
    const QString problem = PlainName::problem(name);
    // An empty result means the name can be used, so callers test it with isEmpty().
    return problem.isEmpty() ? QString() : QStringLiteral("the language name is refused: %1").arg(problem);
}

// Finds the pool file of a chosen language, copying the shipped one when the pool has none. An
// empty result means the language is skipped, and the log gives the reason except for an empty
// name.
QString FlashLanguageSettings::poolFileForTickedName(const QString &name)
{
    if (name.isEmpty())
        return QString();
    const QString problem = languageNameProblem(name);
    if (!problem.isEmpty()) {
        logSave(QStringLiteral("Book language skipped: %1").arg(problem));
        return QString();
    }
    // The pool comes first, so texts the user has edited win over the shipped ones.
    const QString poolFile = languageValuePathByName(name);
    if (!poolFile.isEmpty())
        return poolFile;
    const QString shipped = shippedValuePath(name);
    if (!QFileInfo(shipped).isFile()) {
        logSave(QStringLiteral("Book language skipped: there is no language named \"%1\".").arg(name));
        return QString();
    }
    // Built by hand because languageValuePathByName() returns only files that exist, and this one
    // is about to be created.
    const QString target = languageValuesPoolFolder() + QLatin1Char('/') + name + QLatin1Char('.') + kValueExtension;
    if (!QFile::copy(shipped, target)) {
        logSave(QStringLiteral("Book language skipped: \"%1\" could not be copied into the language pool.").arg(name));
        return QString();
    }
    return target;
}

// Only puts the path together: the caller has checked the name before and tests afterwards whether
// the file exists.
QString FlashLanguageSettings::shippedValuePath(const QString &name)
{
    return AppPaths::resourcePath(QStringLiteral("AppFiles/lang/value/") + name + QLatin1Char('.') + kValueExtension);
}
