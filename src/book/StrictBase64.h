#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The bytes of a Base64 text taken from a book; nothing when it holds
// anything but Base64.
inline std::optional<QByteArray> strictBase64(const QString &text)
{
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded;
}
