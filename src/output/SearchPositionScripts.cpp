#include "output/SearchPositionScripts.h"

#include "core/ScriptEscape.h"
#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"
#include "platform/FreshFile.h"
#include "platform/ParallelFor.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <atomic>
#include <cmath>

namespace {
// Two decimals of a page unit are finer than any screen shows them.
QString unitText(double value)
{
    return QString::number(std::round(value * 100.0) / 100.0, 'g', 12);
}

// The box of one "c" element: its "x", "y", "w" and "h", each a finite
// number; a null box when one is missing or not a number.
QRectF boxOf(const QXmlStreamAttributes &attributes)
{
    double values[4] = {};
    int found = 0;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.name();
        if (name.size() != 1)
            continue;
        const qsizetype slot = QStringView(u"xywh").indexOf(name.front());
        if (slot < 0)
            continue;
        bool ok = false;
        values[slot] = attribute.value().toDouble(&ok);
        if (!ok || !std::isfinite(values[slot]))
            return {};
        found |= 1 << slot;
    }
    return found == 0xF ? QRectF(values[0], values[1], values[2], values[3]) : QRectF();
}

// The script of one page, written into `folder`; false when the page has no
// words (or no boxes) or the file could not be written.
bool writePageScript(const PDFText &page, const QString &folder, const QSizeF &pageSize)
{
    if (page.pageRectFile().isEmpty())
        return false;
    const auto boxes = SearchPositionScripts::readRectFile(page.pageRectFile());
    if (!boxes)
        return false;
    const QList<SearchPositionScripts::Word> words = SearchPositionScripts::wordsOf(page.text(), *boxes);
    if (words.isEmpty())
        return false;
    const QString target = folder + QLatin1Char('/') + QString::number(page.pageIndex()) + QStringLiteral(".js");
    return FreshFile::write(target, SearchPositionScripts::scriptOf(page.pageIndex(), words, pageSize).toUtf8());
}
} // namespace

int SearchPositionScripts::writeTo(const QList<PDFTextRef> &pages, const QString &folder, const QSizeF &pageSize,
                                   const StopFlag *stop, const Progress &progress)
{
    QDir(folder).removeRecursively();
    if (!BookFileCopy::ensureFolder(folder))
        return 0;
    // Pages are independent of each other: they are made on every core.
    std::atomic<int> written = 0;
    std::atomic<int> processed = 0;
    const int total = int(pages.size());
    ParallelFor::run(total, [&](int index) {
        const PDFTextRef &page = pages.at(index);
        if (page && !(stop && stop->isSet()) && writePageScript(*page, folder, pageSize))
            ++written;
        const int done = ++processed;
        if (progress && (done * 100LL / total != (done - 1) * 100LL / total || done == total))
            progress(done, total);
    });
    if (written == 0)
        QDir(folder).removeRecursively();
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
        boxes.append(boxOf(xml.attributes()));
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
