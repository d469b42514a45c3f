#pragma once

#include <QByteArray>
#include <QString>

// The "Content-Type" of a served file, by its extension.
class ContentTypes
{
public:
    // The type for an extension compared in lower case; "application/octet-stream"
    // for an unknown or empty one.
    static QByteArray convertContentType(const QString &extension);
};
