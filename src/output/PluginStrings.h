#pragma once

#include <QHash>
#include <QString>

// The texts of one widget bundle in the interface language: the table
// "Contents/Resources/<code>.lproj/PluginLocale.json" of the bundle, else its
// English table. A key is the English text itself, so a missing table or
// key shows the English text.
class PluginStrings
{
public:
    PluginStrings(const QString &bundlePath, const QString &languageCode);

    QString text(const QString &key) const;
    // The whole table (for the settings page, which translates itself).
    QHash<QString, QString> table() const { return m_table; }

private:
    QHash<QString, QString> m_table;
};
