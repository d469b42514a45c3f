/*
 * Indexes a one-element array, because QJsonDocument takes no bare value: "a" becomes ["a"][0].
 */
#include "ui/widgets/ScriptLiteral.h"

#include <QJsonArray>
#include <QJsonDocument>

QString scriptLiteral(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)) + QStringLiteral("[0]");
}
