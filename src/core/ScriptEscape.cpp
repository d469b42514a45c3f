#include "core/ScriptEscape.h"

#include <QRegularExpression>

QString escapeTextForScript(const QString &text, QChar quote)
{
    const QString unicodeMarker = QStringLiteral("${Unicode}");
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("<br/>"))
        .replace(QLatin1Char('\r'), QLatin1String("<br/>"))
        .replace(QLatin1Char('\n'), QLatin1String("<br/>"))
        // Only a complete escape ("\u" and four hex digits) survives as one: a
        // path such as "C:\users" must not end up as a broken escape that stops
        // the whole script from loading.
        .replace(QRegularExpression(QStringLiteral("\\\\[uU](?=[0-9A-Fa-f]{4})")), unicodeMarker)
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
