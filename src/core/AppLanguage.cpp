#include "core/AppLanguage.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>

namespace {
const QString kLanguageArgument = QStringLiteral("-AppleLanguages");

QMutex codeMutex;
QString languageCode; // guarded by codeMutex

// The code ends up in folder names ("<code>.lproj"): only plain codes are taken.
bool isPlainCode(const QString &code)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return plain.match(code).hasMatch();
}
} // namespace

void AppLanguage::setDefaultLanguageCode(const QString &code)
{
    QMutexLocker lock(&codeMutex);
    languageCode = code;
}

QString AppLanguage::defaultLanguageCode()
{
    QMutexLocker lock(&codeMutex);
    return languageCode;
}

QString AppLanguage::languageCodeOrEnglish()
{
    const QString code = defaultLanguageCode();
    return code.isEmpty() ? QStringLiteral("en") : code;
}

QString AppLanguage::languageCodeFromArguments(const QStringList &arguments)
{
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) != kLanguageArgument)
            continue;
        // The value comes in parentheses: "(de)".
        const QString value = arguments.at(i + 1);
        const QString code = value.mid(1, value.size() - 2);
        if (value.size() > 2 && isPlainCode(code))
            return code;
    }
    return QString();
}

QStringList AppLanguage::languageArguments(const QString &code)
{
    return {kLanguageArgument, QStringLiteral("(%1)").arg(code)};
}

Qt::LayoutDirection AppLanguage::layoutDirection(const QString &code)
{
    // QLocale("en") is also what an unknown code gives: left to right.
    return QLocale(code).textDirection();
}

bool AppLanguage::runAppWithLanguageDebug()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), languageArguments(languageCodeOrEnglish()));
}
