/*
 * Finds and reads the JSON text table of one language below a folder. Nothing is cached: each call
 * for a table opens and parses the file again, so callers that look up many texts should keep the
 * result.
 */
#include "core/StringTableFolder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

StringTableFolder::StringTableFolder(const QString &folder, const QString &tableName)
    : m_folder(folder)
    , m_tableName(tableName)
{
}

QString StringTableFolder::tablePath(const QString &code) const
{
    return QStringLiteral("%1/%2.lproj/%3.json").arg(m_folder, code, m_tableName);
}

std::optional<QHash<QString, QString>> StringTableFolder::table(const QString &code) const
{
    QFile file(tablePath(code));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    // Malformed JSON parses to a null document, so it ends here just as a top-level array does. An
    // empty object passes and gives an empty table, not a missing one.
    if (!document.isObject())
        return std::nullopt;
    QHash<QString, QString> texts;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}
