#pragma once

#include <QString>
#include <Qt>
#include <QStringList>

// The interface language of this process: one code (such as "en" or "zh-Hans"),
// fixed by main() from the command line and changed only right before the
// program starts itself again in another language. Every member may be called
// from any thread.
class AppLanguage
{
public:
    static void setDefaultLanguageCode(const QString &code);
    // The stored code; a null text before anything was stored.
    static QString defaultLanguageCode();
    // The stored code, or "en" when none is stored.
    static QString languageCodeOrEnglish();

    // The code that "-AppleLanguages" followed by "(code)" names: the first such
    // pair wins; a "-AppleLanguages" without a usable argument after it (last
    // on the line, too short, or not a plain code) is skipped. Null when there is none.
    static QString languageCodeFromArguments(const QStringList &arguments);
    // The arguments that make a new process run in `code`.
    static QStringList languageArguments(const QString &code);
    // Right to left for the languages written that way (Arabic, Hebrew,
    // Persian), so the windows lay out mirrored; left to right otherwise.
    static Qt::LayoutDirection layoutDirection(const QString &code);
    // Starts a new, detached process of this program in the stored code and does
    // not wait for it; the caller then ends its own process. False when it could not start.
    static bool runAppWithLanguageDebug();
};
