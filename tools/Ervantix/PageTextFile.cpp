#include "PageTextFile.h"

#include "PageText.h"
#include "platform/WorkFile.h"

#include <QXmlStreamWriter>

namespace {
QString fraction(double value)
{
    return QString::number(value, 'f', 4);
}

QByteArray rectsDocument(const PageText &text)
{
    QByteArray document;
    // About 60 bytes a character: one allocation for the page.
    document.reserve(64 + text.boxes.size() * 64);
    QXmlStreamWriter xml(&document);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("rects"));
    xml.writeAttribute(QStringLiteral("count"), QString::number(text.boxes.size()));
    for (const QRectF &box : text.boxes) {
        xml.writeEmptyElement(QStringLiteral("c"));
        if (box.isNull())
            continue;
        xml.writeAttribute(QStringLiteral("x"), fraction(box.x()));
        xml.writeAttribute(QStringLiteral("y"), fraction(box.y()));
        xml.writeAttribute(QStringLiteral("w"), fraction(box.width()));
        xml.writeAttribute(QStringLiteral("h"), fraction(box.height()));
    }
    xml.writeEndDocument();
    return xml.hasError() ? QByteArray() : document;
}
} // namespace

bool PageTextFile::write(const PageText &text, const QString &textPath, const QString &rectPath)
{
    // The rectangles first: a text file present means the page is done.
    const QByteArray rects = rectsDocument(text);
    return !rects.isEmpty() && WorkFile::write(rectPath, rects) && WorkFile::write(textPath, text.text.toUtf8());
}
