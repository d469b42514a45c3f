#include "PageTextFile.h"

#include "PageText.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {
QString fraction(double value)
{
    return QString::number(value, 'f', 4);
}

bool writeRects(const PageText &text, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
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
    return !xml.hasError() && file.commit();
}

bool writeText(const QString &text, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}
} // namespace

bool PageTextFile::write(const PageText &text, const QString &textPath, const QString &rectPath)
{
    // The rectangles first: a text file present means the page is done.
    return writeRects(text, rectPath) && writeText(text.text, textPath);
}
