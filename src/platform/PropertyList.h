#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property lists (XML or binary) read into QVariants and written as XML.
//
// Types: dict <-> QVariantMap, array <-> QVariantList, string <-> QString,
// integer <-> qint64, real <-> double, bool <-> bool, date <-> QDateTime
// (UTC), data <-> QByteArray. On writing, any QVariant that converts cleanly
// is accepted too: QStringList and QVariantHash, the other integer types,
// float, QDate. Dates must lie within 2^31 seconds of 2001 (1932-12-14 to
// 2069-01-19) and keep whole seconds in XML (milliseconds in binary).
//
// Failures return an invalid QVariant, an empty QByteArray or false and, when
// `error` is given, say why; malformed input never crashes.
class PropertyList
{
public:
    static QVariant fromData(const QByteArray &data, QString *error = nullptr);
    static QVariant fromFile(const QString &path, QString *error = nullptr);

    static QByteArray toXmlData(const QVariant &value, QString *error = nullptr);
    // Replaces the file atomically: a failed write leaves the old file as it was.
    static bool writeXmlFile(const QVariant &value, const QString &path, QString *error = nullptr);
};
