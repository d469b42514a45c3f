#include "core/PreferenceInputRules.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool preferenceInputRulesIsAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The number the digits of the text make, read in order and held to the int
// range; nothing when the text has no digit.
std::optional<int> digitValue(const QString &text)
{
    bool anyDigit = false;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!preferenceInputRulesIsAsciiDigit(c))
            continue;
        anyDigit = true;
        value = std::min<qint64>(value * 10 + (c.unicode() - u'0'), std::numeric_limits<int>::max());
    }
    if (!anyDigit)
        return std::nullopt;
    return int(value);
}

QString heldTo(const QString &text, int lowest, int highest)
{
    const std::optional<int> value = digitValue(text);
    if (!value)
        return QString();
    return QString::number(std::clamp(*value, lowest, highest));
}

bool isAccountCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || preferenceInputRulesIsAsciiDigit(c) || u == u'-' || u == u'.'
           || u == u'_' || u == u'@';
}

} // namespace

QString PreferenceInputRules::positiveInteger(const QString &text)
{
    return heldTo(text, 1, std::numeric_limits<int>::max());
}

QString PreferenceInputRules::percent(const QString &text)
{
    return heldTo(text, 1, kMaxPercent);
}

QString PreferenceInputRules::wholeNumber(const QString &text)
{
    return heldTo(text, 0, std::numeric_limits<int>::max());
}

QString PreferenceInputRules::port(const QString &text)
{
    return heldTo(text, 0, kMaxPort);
}

QString PreferenceInputRules::accountName(const QString &text)
{
    QString kept;
    bool hasAt = false;
    for (const QChar c : text) {
        if (!isAccountCharacter(c))
            continue;
        if (c == u'@') {
            // An address has one "@", with a name before it.
            if (hasAt || kept.isEmpty())
                continue;
            hasAt = true;
        }
        kept.append(c);
    }
    return kept;
}

QString PreferenceInputRules::password(const QString &text)
{
    if (text.size() <= kMaxPasswordLength)
        return text;
    // Never half a character: a pair of surrogates stays whole or goes.
    const bool splitsPair = text.at(kMaxPasswordLength - 1).isHighSurrogate();
    return text.left(splitsPair ? kMaxPasswordLength - 1 : kMaxPasswordLength);
}
