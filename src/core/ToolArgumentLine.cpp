/*
 * Builds and reads back a text line of key=value items, and passes whole lines through the
 * security library. The add functions can be chained; a mistake does not stop the chain but clears
 * a flag that is not set again, and text() then returns an empty string. Reserved characters in
 * values are escaped before the items are joined, and parse() restores them only after it has
 * split the line, so they cannot be taken for separators.
 */
#include "ToolArgumentLine.h"

#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QRegularExpression>

#include <array>
#include <utility>

namespace {
// Each escape is ":" + two hex digits + ":"; ":" itself is escaped so that a
// path holding one of these texts reads back unchanged.
const std::array<std::pair<QChar, QLatin1StringView>, 3> kEscapes = {{
    {QLatin1Char(':'), QLatin1StringView(":3A:")},
    {QLatin1Char('|'), QLatin1StringView(":7C:")},
    {QLatin1Char('='), QLatin1StringView(":3D:")},
}};
constexpr QChar kSeparator = QLatin1Char('|');
constexpr QChar kAssign = QLatin1Char('=');
const QString kPasswordKey = QStringLiteral("p");

// Keys are written without escaping, so reserved characters must be kept out: key "a=b" with value
// 1 would read back as key "a" with value "b=1".
bool isUsableKey(const QString &key)
{
    return !key.isEmpty() && !key.contains(kSeparator) && !key.contains(kAssign) && !key.contains(QLatin1Char(':'));
}
} // namespace

ToolArgumentLine &ToolArgumentLine::addPath(const QString &key, const QString &path)
{
    // A relative path is resolved against the working folder of this process, so the reader of the
    // line need not share it; an empty path gives that folder itself.
    add(key, escapeValue(QDir::cleanPath(QDir(path).absolutePath())));
    return *this;
}

ToolArgumentLine &ToolArgumentLine::addNumber(const QString &key, qint64 value)
{
    add(key, QString::number(value));
    return *this;
}

ToolArgumentLine &ToolArgumentLine::addText(const QString &key, const QString &text)
{
    add(key, escapeValue(text));
    return *this;
}

ToolArgumentLine &ToolArgumentLine::addPlain(const QString &key, const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9.:]*$"));
    // The value is written unescaped, yet parse() unescapes every value, so one that happens to
    // hold an escape must be refused: "1:3A:2" has only allowed characters but would read back as
    // "1:2".
    if (!form.match(value).hasMatch() || unescapeValue(value) != value)
        m_valid = false;
    add(key, value);
    return *this;
}

ToolArgumentLine &ToolArgumentLine::setPassword(const QString &password)
{
    // A second password counts as a repeated key. An empty password still counts as set, and
    // text() then writes "p=".
    if (m_password || m_keys.contains(kPasswordKey))
        m_valid = false;
    m_password = escapeValue(password);
    return *this;
}

void ToolArgumentLine::add(const QString &key, const QString &value)
{
    // Refusing the password key here leaves setPassword() as the only way to write it. A bad item
    // is still stored below, which does no harm since text() gives nothing once the flag is
    // cleared.
    if (!isUsableKey(key) || key == kPasswordKey || m_keys.contains(key))
        m_valid = false;
    m_keys.insert(key);
    m_items.append(key + kAssign + value);
}

QString ToolArgumentLine::text() const
{
    if (!m_valid)
        return {};
    // The password goes into a copy, so text() can be called again, or items added after it,
    // without a second password item.
    QStringList items = m_items;
    if (m_password)
        items.append(kPasswordKey + kAssign + *m_password);
    return items.join(kSeparator);
}

QString ToolArgumentLine::escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // The input is gone through once, so the colons an escape brings in are not escaped again:
    // "a:b|c" becomes "a:3A:b:7C:c".
    for (const QChar c : value) {
        bool escaped = false;
        for (const auto &[plain, code] : kEscapes) {
            if (c == plain) {
                out += code;
                escaped = true;
                break;
            }
        }
        if (!escaped)
            out += c;
    }
    return out;
}

QString ToolArgumentLine::unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    qsizetype i = 0;
    while (i < value.size()) {
        bool decoded = false;
        // A match is stepped over whole, so its closing colon cannot open another escape:
        // ":3A:7C:3A:" gives ":7C:". A colon that starts no known escape is copied as it stands.
        if (value[i] == QLatin1Char(':')) {
            for (const auto &[plain, code] : kEscapes) {
                if (QStringView(value).sliced(i).startsWith(code)) {
                    out += plain;
                    i += code.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            out += value[i++];
    }
    return out;
}

std::optional<QHash<QString, QString>> ToolArgumentLine::parse(const QString &line, const QSet<QString> &allowedKeys,
                                                               QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    QHash<QString, QString> items;
    // An empty line splits into one empty item, so the empty text of an invalid line is refused as
    // malformed.
    for (const QString &item : line.split(kSeparator)) {
        const qsizetype assign = item.indexOf(kAssign);
        // This catches both an item without "=" (-1) and one with an empty key (0). Later "="
        // signs stay in the value.
        if (assign <= 0)
            return fail(QStringLiteral("malformed item"));
        const QString key = item.left(assign);
        if (!allowedKeys.contains(key))
            return fail(QStringLiteral("unknown key \"%1\"").arg(key));
        // Reasons quote at most the key, so the text after "=", such as a password, stays out of
        // them.
        if (items.contains(key))
            return fail(QStringLiteral("repeated key \"%1\"").arg(key));
        items.insert(key, unescapeValue(item.mid(assign + 1)));
    }
    return items;
}

std::optional<QByteArray> encodeToolArguments(const QString &line, const QByteArray &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto preEncoded = securityPreEncode(line.toUtf8());
    // The key is appended to the pre-encoded bytes, not to the plain line, so this step has to
    // come first.
    if (!preEncoded)
        return std::nullopt;
    return securityEncodeBuffer(*preEncoded + key);
}

std::optional<QString> decodeToolArguments(const QByteArray &encoded, const QByteArray &key)
{
    if (key.isEmpty())
        return std::nullopt;
    const auto line = securityDecodeFromStorage(encoded, key, 0);
    if (!line)
        return std::nullopt;
    return QString::fromUtf8(*line);
}
