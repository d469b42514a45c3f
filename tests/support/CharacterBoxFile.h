#pragma once

#include <QByteArray>
#include <QString>

// The character boxes the text extractor writes beside a page's text: one
// "c" per character of `text` in fractions of the page, each `step` wide on
// one line; an empty "c" for a blank.
inline QByteArray characterBoxFile(const QString &text, double step)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rects count=\"" + QByteArray::number(text.size()) + "\">\n";
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isSpace())
            xml += "  <c/>\n";
        else
            xml += QStringLiteral("  <c x=\"%1\" y=\"0.1000\" w=\"%2\" h=\"0.0500\"/>\n")
                       .arg(QString::number(0.1 + i * step, 'f', 4), QString::number(step, 'f', 4))
                       .toUtf8();
    }
    return xml + "</rects>\n";
}
