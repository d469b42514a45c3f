/*
 * Wraps escaped text in inline-styled markup for labels.
 */
#include "core/HyperLinkString.h"

namespace {

QString richTextOf(const QString &text)
{
    // Escaping comes first, or the inserted line breaks would be escaped too.
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br/>"));
}

} // namespace

QString HyperLinkString::hyperlinkFromString(const QString &text, const QUrl &url)
{
    // One arg call fills both places, so a "%2" within the address stays as it is.
    return QStringLiteral("<a href=\"%1\" style=\"color:#0000FF; text-decoration:underline;\">%2</a>")
        .arg(url.toString(QUrl::FullyEncoded).toHtmlEscaped(), richTextOf(text));
}

QString HyperLinkString::setStringColor(const QString &text, const QColor &color)
{
    return QStringLiteral("<span style=\"color:%1;\">%2</span>")
        .arg(color.name(QColor::HexRgb), richTextOf(text));
}
