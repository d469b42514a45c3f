/*
 * Turns the OCR program's tab-separated table into running text with one box per UTF-16 unit, as
 * fractions of the page size. Rows are read in order: a page row sets the size that later word
 * rows are divided by, and other levels are passed over. Text and boxes grow together, so box n
 * belongs to character n.
 */
#include "pages/OCRPageText.h"

#include <QList>
#include <QSizeF>

#include <tuple>

namespace {
constexpr int kColumns = 12;
constexpr int kPageLevel = 1;
constexpr int kWordLevel = 5;

struct Row
{
    int level = 0;
    std::tuple<int, int, int> line; // block, paragraph, line
    QRectF box;
    QString text;
};

// The heading row fails at the number conversion and is skipped like a short or damaged one.
bool readRow(const QByteArray &lineText, Row &row)
{
    const QList<QByteArray> cells = lineText.split('\t');
    if (cells.size() < kColumns)
        return false;
    bool ok = true;
    int numbers[10];
    // Only the first ten columns must be whole numbers; the eleventh is not read.
    for (int i = 0; i < 10 && ok; ++i)
        numbers[i] = cells.at(i).toInt(&ok);
    if (!ok)
        return false;
    row.level = numbers[0];
    row.line = {numbers[2], numbers[3], numbers[4]};
    row.box = QRectF(numbers[6], numbers[7], numbers[8], numbers[9]);
    // The text is the last column; a tab in it cannot occur, but keep the rest whole.
    row.text = QString::fromUtf8(cells.mid(kColumns - 1).join('\t')).trimmed();
    return true;
}
} // namespace

OCRPageText OCRPageText::fromTsv(const QByteArray &tsv)
{
    OCRPageText result;
    QSizeF page;
    std::tuple<int, int, int> lastLine{-1, -1, -1};
    for (const QByteArray &lineText : tsv.split('\n')) {
        Row row;
        if (!readRow(lineText, row))
            continue;
        if (row.level == kPageLevel)
            page = row.box.size();
        // Without a page size there is nothing to divide by, so words before a page row are
        // dropped.
        if (row.level != kWordLevel || row.text.isEmpty() || page.isEmpty())
            continue;
        if (!result.text.isEmpty()) {
            result.text.append(row.line == lastLine ? QLatin1Char(' ') : QLatin1Char('\n'));
            // The separator needs a box as well: "ab" and "c" on one line give "ab c" and four
            // boxes, the third empty.
            result.boxes.append(QRectF());
        }
        lastLine = row.line;
        const qsizetype count = row.text.size();
        // Characters share the word's width equally: a 90 wide word of three at left 100 gives
        // boxes at 100, 130 and 160, or 0.1, 0.13 and 0.16 on a page 1000 wide.
        const double share = row.box.width() / double(count);
        for (qsizetype i = 0; i < count; ++i) {
            const QRectF box(row.box.left() + share * double(i), row.box.top(), share, row.box.height());
            result.text.append(row.text.at(i));
            result.boxes.append(QRectF(box.x() / page.width(), box.y() / page.height(), box.width() / page.width(),
                                       box.height() / page.height()));
        }
    }
    return result;
}
