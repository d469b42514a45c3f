#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

// Rich texts for labels: clickable links and coloured texts. The texts are
// HTML-escaped, so outside text cannot inject markup.
class HyperLinkString
{
public:
    // A blue, underlined link to the URL over the whole text.
    static QString hyperlinkFromString(const QString &text, const QUrl &url);
    // The whole text in the colour.
    static QString setStringColor(const QString &text, const QColor &color);
};
