#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Wrapped keys as a book carries them: two upper-case hexadecimal digits per byte.
class HexKeyText
{
public:
    // The longest wrapped key accepted: 256 bytes.
    static constexpr qsizetype maxDigits = 512;

    static QString encode(const QByteArray &bytes);
    // Refuses empty and odd-length texts, texts longer than maxDigits and any
    // character that is not a hexadecimal digit (either case).
    static std::optional<QByteArray> decode(const QString &text);
};
