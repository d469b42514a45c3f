#pragma once

#include <QColor>
#include <QString>

// The colour text of template properties, book settings and preferences:
// "0x" and six hexadecimal digits, red first.
class ColorText
{
public:
    // Reads a hexadecimal number (leading blanks and an optional "0x" skipped,
    // stopping at the first other character); black when there is none.
    static QColor colorFromHexRGB(const QString &text);
    // "0xRRGGBB" in upper case; empty for an invalid colour.
    static QString colorToHexRGB(const QColor &color);
    // True only for exactly "0x" and six hexadecimal digits: check colours
    // from outside with this before using them.
    static bool isColorText(const QString &text);
};
