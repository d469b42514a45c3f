#include "output/SearchPositionScripts.h"

#include "core/ScriptEscape.h"
#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <cmath>

namespace {
// Two decimals of a page unit are finer than any screen shows them.
QString unitText(double value)
{
    return QString::number(std::round(value * 100.0) / 100.0, 'g', 12);
}

double attributeValue(const QXmlStreamAttributes &attributes, const char *name, bool *ok)
{
    bool valid = false;
    const double value = attributes.value(QLatin1String(name)).toDouble(&valid);
    *ok = *ok && valid && std::isfinite(value);
    return value;
}
} // namespace

int SearchPositionScripts::writeTo(const QList<PDFTextRef> &pages, const QString &folder, const QSizeF &pageSize,
                                   const StopFlag *stop)
{
    QDir(folder).removeRecursively();
    int written = 0;
    for (const PDFTextRef &page : pages) {
        if (stop && stop->isSet())
            break;
        if (!page || page->pageRectFile().isEmpty())
            continue;
        const auto boxes = readRectFile(page->pageRectFile());
        if (!boxes)
            continue;
        const QList<Word> words = wordsOf(page->text(), *boxes);
        if (words.isEmpty())
            continue;
        BookFileCopy::ensureFolder(folder);
        const QString target = folder + QLatin1Char('/') + QString::number(page->pageIndex()) + QStringLiteral(".js");
        if (AtomicFile::write(target, scriptOf(page->pageIndex(), words, pageSize).toUtf8()))
            ++written;
    }
    return written;
}

std::optional<QList<QRectF>> SearchPositionScripts::readRectFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("rects"))
        return std::nullopt;
    QList<QRectF> boxes;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("c")) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        bool ok = attributes.hasAttribute(QLatin1String("x"));
        const QRectF box(attributeValue(attributes, "x", &ok), attributeValue(attributes, "y", &ok),
                         attributeValue(attributes, "w", &ok), attributeValue(attributes, "h", &ok));
        boxes.append(ok ? box : QRectF());
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        return std::nullopt;
    return boxes;
}

QList<SearchPositionScripts::Word> SearchPositionScripts::wordsOf(const QString &text, const QList<QRectF> &boxes)
{
    QList<Word> words;
    Word current;
    const auto endWord = [&] {
        if (!current.text.isEmpty())
            words.append(current);
        current = Word();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QRectF box = i < boxes.size() ? boxes.at(i) : QRectF();
        if (text.at(i).isSpace() || box.isNull()) {
            endWord();
            continue;
        }
        current.box = current.text.isEmpty() ? box : current.box.united(box);
        current.text += text.at(i);
    }
    endWord();
    return words;
}

QString SearchPositionScripts::scriptOf(int pageIndex, const QList<Word> &words, const QSizeF &pageSize)
{
    QStringList boxes;
    for (const Word &word : words) {
        boxes.append(QStringLiteral("[%1, %2, %3, %4, \"%5\"]")
                         .arg(unitText(word.box.x() * pageSize.width()), unitText(word.box.y() * pageSize.height()),
                              unitText(word.box.width() * pageSize.width()),
                              unitText(word.box.height() * pageSize.height()),
                              escapeTextForScript(word.text, QLatin1Char('"'))));
    }
    return QStringLiteral("svTextPositions(%1, {width: %2, height: %3, boxes: [%4]});\n")
        .arg(QString::number(pageIndex), unitText(pageSize.width()), unitText(pageSize.height()),
             boxes.join(QStringLiteral(", ")));
}
