/*
 * Converts loosely typed stored values into the kind a setting expects, or returns nothing, so
 * that a caller can tell a wrong kind from a real zero or an empty text. The converters check the
 * variant's actual type before converting; toInt hands texts on to leadingInteger, and toTextList
 * puts the entries of a mixed list through toText.
 */
#include "core/StoredValue.h"

#include <algorithm>
#include <limits>

std::optional<int> StoredValue::toInt(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toInt();
    case QMetaType::QString:
        return leadingInteger(value.toString());
    default:
        return std::nullopt;
    }
}

std::optional<QString> StoredValue::toText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QStringList> StoredValue::toTextList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant &entry : value.toList()) {
        const auto text = toText(entry);
        // One entry of another kind refuses the whole list; a shortened list would shift the
        // entries after it.
        if (!text)
            return std::nullopt;
        texts.append(*text);
    }
    return texts;
}

std::optional<int> StoredValue::leadingInteger(QStringView text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'-' || text.at(position) == u'+'))
        negative = text.at(position++) == u'-';

    // One above the largest int, so that the magnitude of the smallest int still fits. Capping at
    // each digit keeps a long row of digits from overflowing: "99999999999" stops at 2147483648
    // and is clamped to 2147483647 at the end, while "-2147483648" comes out exact.
    constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 magnitude = 0;
    const qsizetype firstDigit = position;
    for (; position < text.size() && text.at(position) >= u'0' && text.at(position) <= u'9'; ++position)
        magnitude = std::min(limit, magnitude * 10 + (text.at(position).unicode() - u'0'));
    // A lone sign or "abc" ends here, whereas " 12px" has passed two digits and gives 12.
    if (position == firstDigit)
        return std::nullopt;
    const qint64 signedValue = negative ? -magnitude : magnitude;
    return int(std::clamp<qint64>(signedValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
