#include "core/ScriptEscape.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
QString escapedInOnePass(const QString &text, QChar quote)
{
    const bool escapesQuote = quote == QLatin1Char('\'') || quote == QLatin1Char('"');
    QString result;
    result.reserve(text.size() + text.size() / 8 + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            result.append(QLatin1String("<br/>"));
        } else if (escapesQuote && c == quote) {
            result.append(QLatin1Char('\\')).append(c);
        } else if (c == QLatin1Char('<') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            result.append(QLatin1String("<\\/"));
            ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}
} // namespace

QString escapeTextForScript(const QString &text, QChar quote)
{
    // Most texts (every word of a book's search scripts) hold nothing to
    // change; they are passed through without a single search.
    const auto needsChange = [quote](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\\') || c == QLatin1Char('&')
            || c == QLatin1Char('<') || c == quote;
    };
    if (std::none_of(text.cbegin(), text.cend(), needsChange))
        return text;
    // Without backslashes, entities or markers (a page of text with its line
    // breaks and quotes) one pass does what the replacements below do.
    const auto needsFullPass = [](QChar c) {
        return c == QLatin1Char('\\') || c == QLatin1Char('&') || c == QLatin1Char('$');
    };
    if (std::none_of(text.cbegin(), text.cend(), needsFullPass))
        return escapedInOnePass(text, quote);
    static const QRegularExpression unicodeEscape(QStringLiteral("\\\\[uU](?=[0-9A-Fa-f]{4})"));
    const QString unicodeMarker = QStringLiteral("${Unicode}");
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("<br/>"))
        .replace(QLatin1Char('\r'), QLatin1String("<br/>"))
        .replace(QLatin1Char('\n'), QLatin1String("<br/>"))
        // Only a complete escape ("\u" and four hex digits) survives as one: a
        // path such as "C:\users" must not end up as a broken escape that stops
        // the whole script from loading.
        .replace(unicodeEscape, unicodeMarker)
        .replace(QLatin1String("\\"), QLatin1String("\\\\"));
    if (quote == QLatin1Char('\'') || quote == QLatin1Char('"'))
        result.replace(quote, QString(QLatin1Char('\\')) + quote);
    result.replace(unicodeMarker, QLatin1String("\\u"))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"))
        .replace(QLatin1String("</"), QLatin1String("<\\/"));
    return result;
}

QString jsonStringForScript(const QString &text)
{
    const QString escaped = escapeTextForScript(text, QLatin1Char('"'));
    QString result;
    result.reserve(escaped.size() + 2);
    result.append(QLatin1Char('"'));
    for (const QChar c : escaped) {
        if (c.unicode() < 0x20)
            result.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        else
            result.append(c);
    }
    result.append(QLatin1Char('"'));
    return result;
}
