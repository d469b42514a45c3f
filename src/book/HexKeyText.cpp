/*
 * Turns key bytes into hexadecimal text and back, refusing malformed text.
 */
#include "book/HexKeyText.h"

#include <algorithm>

QString HexKeyText::encode(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

std::optional<QByteArray> HexKeyText::decode(const QString &text)
{
    if (text.isEmpty() || text.size() % 2 != 0 || text.size() > maxDigits)
        return std::nullopt;
    // QByteArray::fromHex skips invalid characters instead of failing, so each one is checked
    // beforehand.
    const bool allDigits = std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (!allDigits)
        return std::nullopt;
    return QByteArray::fromHex(text.toLatin1());
}
