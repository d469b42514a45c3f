/*
 * Loads a bundle's string table once, on construction, and answers every lookup from that copy.
 */
#include "output/PluginStrings.h"

#include "core/StringTableFolder.h"

PluginStrings::PluginStrings(const QString &bundlePath, const QString &languageCode)
{
    const StringTableFolder folder(bundlePath + QStringLiteral("/Contents/Resources"), QStringLiteral("PluginLocale"));
    const QString code = languageCode.isEmpty() ? QStringLiteral("en") : languageCode;
    // English replaces a missing table as a whole; a key lacking in a table that was found is not
    // looked up there.
    if (auto table = folder.table(code))
        m_table = std::move(*table);
    else if (auto english = folder.table(QStringLiteral("en")))
        m_table = std::move(*english);
}

QString PluginStrings::text(const QString &key) const
{
    const QString value = m_table.value(key);
    return value.isEmpty() ? key : value;
}
