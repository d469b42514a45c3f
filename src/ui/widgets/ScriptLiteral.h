#pragma once

#include <QJsonValue>
#include <QString>

// `value` as a literal of the pages' script: JSON, never script of its own.
QString scriptLiteral(const QJsonValue &value);
