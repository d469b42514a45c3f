/*
 * Looks up interface texts in a table that is read once and then shared by all threads without a
 * lock. A lookup picks the folder, tries to fill the cache from it and, when that folder has no
 * table for the language, asks its English table. The free functions at the end build keys, go
 * through the shared instance and fill placeholders in the resulting text.
 */
#include "core/AppStrings.h"

#include "core/AppLanguage.h"
#include "core/AppLanguageBundle.h"
#include "core/StringTableFolder.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The language whose table a folder falls back to when it has none for the
// process's language.
const QString kDevelopmentLanguage = QStringLiteral("en");

// A missing key arrives as a null string and gives the default. An entry that is present but empty
// is not null and stays empty.
QString chosenText(const QString &found, const QString &key, const QString &defaultText)
{
    // A text equal to its key is an untranslated entry.
    return found.isNull() || found == key ? defaultText : found;
}
} // namespace

AppStrings::AppStrings(const QString &languageBundlePath, const QString &resourcesFolder)
    : m_languageBundlePath(languageBundlePath), m_resourcesFolder(resourcesFolder)
{
}

AppStrings &AppStrings::shared()
{
    static AppStrings instance(AppLanguageBundle::languageBundlePath(), AppPaths::resourcesFolder());
    return instance;
}

QString AppStrings::loadAppString(const QString &key, const QString &defaultText)
{
    if (QFileInfo::exists(m_languageBundlePath))
        return localeAppFromBundle(key, defaultText, m_languageBundlePath);
    return lookup(m_resourcesFolder, key, defaultText);
}

QString AppStrings::localeAppFromBundle(const QString &key, const QString &defaultText, const QString &bundlePath)
{
    return lookup(bundlePath, key, defaultText);
}

QString AppStrings::lookup(const QString &folder, const QString &key, const QString &defaultText)
{
    // The table is read without a lock: once fillCache() has returned true, nothing writes to it
    // again. From then on `folder` is no longer consulted.
    if (fillCache(folder))
        return chosenText(m_table.value(key), key, defaultText);
    // No table for the language here: the folder's development-language table
    // answers, read afresh each time since nothing was cached.
    const auto fallback = StringTableFolder(folder).table(kDevelopmentLanguage);
    return chosenText(fallback ? fallback->value(key) : QString(), key, defaultText);
}

bool AppStrings::fillCache(const QString &folder)
{
    // Acquire pairs with the release store below, so a thread that sees true also sees the
    // complete table.
    if (m_filled.load(std::memory_order_acquire))
        return true;
    std::lock_guard lock(m_fillMutex);
    // Another thread may have filled the table while this one waited. Relaxed is enough because
    // the mutex already orders the two.
    if (m_filled.load(std::memory_order_relaxed))
        return true;
    auto table = StringTableFolder(folder).table(AppLanguage::languageCodeOrEnglish());
    if (!table || table->isEmpty())
        return false;
    m_table = std::move(*table);
    // Must follow the assignment of m_table, or readers could use a half-moved table.
    m_filled.store(true, std::memory_order_release);
    return true;
}

QString loadAppString(const QString &key, const QString &defaultText)
{
    return AppStrings::shared().loadAppString(key, defaultText);
}

QString loadAppText(const char *prefix, const char *english)
{
    // "ProjectPanel-" and "Open" give the key "ProjectPanel-Open" with the default "Open".
    const QString source = QString::fromUtf8(english);
    return loadAppString(QString::fromUtf8(prefix) + source, source);
}

QString fillAppText(QString text, const QStringList &values)
{
    static const QRegularExpression placeholder(QStringLiteral("%[@id%]"));
    qsizetype from = 0;
    qsizetype next = 0;
    for (QRegularExpressionMatch match = placeholder.match(text); match.hasMatch();
         match = placeholder.match(text, from)) {
        // "%%" is a percent sign of the text itself ("Downloading: %i%%").
        const bool percent = match.captured() == QLatin1String("%%");
        // With the values used up, the remaining text stays as it is.
        if (!percent && next == values.size())
            break;
        const QString value = percent ? QStringLiteral("%") : values.at(next++);
        text.replace(match.capturedStart(), match.capturedLength(), value);
        // Continues behind the inserted value, so a "%d" inside a value is not filled again.
        // "Downloading: %i%%" with "42" puts 42 at 13, goes on at 15 and turns "%%" into "%".
        from = match.capturedStart() + value.size();
    }
    return text;
}
