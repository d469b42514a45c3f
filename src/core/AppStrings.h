#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

// Turns text keys into the texts shown to the user, in the process's interface
// language (AppLanguage). A key is a plain word ("OK", "Cancel") or a prefix, a
// hyphen and the English text ("ProjectPanel-Open"); callers always pass the
// English text as the default, so a missing table never leaves a key on screen.
//
// The texts come from the installed language bundle whenever it exists, else
// from the program's own tables (both read by StringTableFolder). The first
// table found for the language is kept for the life of the object: a language
// change takes effect through a new process. All members may be called from
// any thread.
class AppStrings
{
public:
    AppStrings(const QString &languageBundlePath, const QString &resourcesFolder);
    AppStrings(const AppStrings &) = delete;
    AppStrings &operator=(const AppStrings &) = delete;

    // The process-wide instance behind loadAppString (the installed bundle in the
    // application folder, the shipped resources).
    static AppStrings &shared();

    QString loadAppString(const QString &key, const QString &defaultText);
    // The same lookup against the bundle at `bundlePath`.
    QString localeAppFromBundle(const QString &key, const QString &defaultText, const QString &bundlePath);

private:
    QString lookup(const QString &folder, const QString &key, const QString &defaultText);
    // Loads the folder's table for the language into the cache unless one is there.
    bool fillCache(const QString &folder);

    const QString m_languageBundlePath;
    const QString m_resourcesFolder;
    std::mutex m_fillMutex;
    std::atomic<bool> m_filled{false};
    QHash<QString, QString> m_table; // written once under m_fillMutex, before m_filled
};

// The text for `key` in the interface language (AppStrings::shared()).
QString loadAppString(const QString &key, const QString &defaultText);
// The text of the key `prefix` + `english` (UTF-8), defaulting to `english`.
QString loadAppText(const char *prefix, const char *english);
// `text` with its "%@", "%i" and "%d" placeholders filled, in turn, with
// `values` (table texts keep the placeholders of their English form), and
// each "%%" before them made one "%".
QString fillAppText(QString text, const QStringList &values);
