#include "core/ScriptEscape.h"

#include <QRegularExpression>

#include <algorithm>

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
