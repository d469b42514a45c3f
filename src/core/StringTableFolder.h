#pragma once

#include <QHash>
#include <QString>

#include <optional>

// Reads the interface string tables of a folder laid out like this (the
// program's resources folder and the installed language bundle
// "SorvaneLanguage.bundle" both are):
//
//   <folder>/en.lproj/PellinLocale.json
//   <folder>/de.lproj/PellinLocale.json
//   ...
//
// one table per language code. A table is a UTF-8 JSON object whose members
// map a text key to the text shown, for example
//   { "Cancel": "Abbrechen", "ProjectPanel-Open": "Öffnen" }
// Members whose value is not a string are ignored. The shipped package
// "dataFiles/app.lngs" is a zip (plain, or sealed by the security library)
// holding "SorvaneLanguage.bundle/" in this layout.
class StringTableFolder
{
public:
    // `tableName` names the file of each language (without ".json").
    explicit StringTableFolder(const QString &folder, const QString &tableName = QStringLiteral("PellinLocale"));

    // Where the table of `code` is (or would be).
    QString tablePath(const QString &code) const;
    // The table of `code`; nothing when it is missing, unreadable or not a JSON object.
    std::optional<QHash<QString, QString>> table(const QString &code) const;

private:
    const QString m_folder;
    const QString m_tableName;
};
