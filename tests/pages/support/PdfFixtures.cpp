/*
 * Builds throwaway PDFs and PNGs for tests and reads facts about PDFs back through command-line
 * programs. Writing goes through QPdfWriter at one unit per point, so the sizes a caller passes in
 * serve as page sizes and as drawing coordinates alike. Encryption is left to `qpdf`. Reading runs
 * `pdfinfo` and picks lines out of its text with regular expressions, so a failed run shows up as
 * an empty list or -1 rather than as an error of its own.
 */
#include "PdfFixtures.h"

#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

namespace {
QPageSize pointSize(const QSizeF &size)
{
    // ExactMatch keeps an odd size as given; a fuzzy match could turn one close to A4 into A4
    // itself.
    return QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

void drawPage(QPainter &painter, const QSizeF &size, int number)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor(250, 248, 240));
    painter.setPen(QPen(QColor(30, 60, 120), 3));
    painter.drawRect(QRectF(20, 20, size.width() - 40, size.height() - 40));
    QPainterPath curve;
    curve.moveTo(40, size.height() - 60);
    curve.cubicTo(size.width() / 3, size.height() / 2, size.width() / 2, size.height(), size.width() - 40, 80);
    painter.setPen(QPen(QColor(180, 40, 40), 2));
    painter.drawPath(curve);
    painter.setBrush(QColor(40, 140, 60, 160));
    painter.drawEllipse(QPointF(size.width() / 2, size.height() / 2), size.width() / 6, size.height() / 8);
    painter.setPen(Qt::black);
    QFont heading = painter.font();
    heading.setPointSizeF(24);
    painter.setFont(heading);
    painter.drawText(QPointF(40, 70), QStringLiteral("Page %1").arg(number));
    QFont body = heading;
    body.setPointSizeF(10);
    painter.setFont(body);
    // Lines stop 40 points above the bottom edge. A page 400 points high gets 18 of them, the last
    // at 110 + 17 * 14 = 348; one of 842 reaches the limit of 40 first, and one of 150 or less
    // gets none.
    for (int line = 0; line < 40 && 110 + line * 14 < size.height() - 40; ++line)
        painter.drawText(QPointF(40, 110 + line * 14),
                         QStringLiteral("Line %1 of page %2: the quick brown fox jumps over the lazy dog.")
                             .arg(line + 1)
                             .arg(number));
}

// Returns what the program printed, or an empty string when it cannot start, runs past 60 seconds
// or exits with an error. Callers then simply find no matching line.
QString pdfinfo(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList passwordArguments(const QString &password)
{
    // An empty password adds no option at all. The result goes before the file name on the command
    // line.
    return password.isEmpty() ? QStringList() : QStringList{QStringLiteral("-upw"), password};
}
} // namespace

bool PdfFixtures::writePdf(const QString &path, const QList<QSizeF> &pageSizes)
{
    if (pageSizes.isEmpty())
        return false;
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, which drawPage() relies on when it takes
    // the page size as coordinates.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page begins together with the painter, so its size and margins have to be set
    // before that.
    writer.setPageSize(pointSize(pageSizes.first()));
    QPainter painter(&writer);
    for (int i = 0; i < pageSizes.size(); ++i) {
        if (i > 0) {
            // A new size applies from the next page on, so it comes before newPage(); the other
            // way round each page would get the size of its predecessor.
            writer.setPageSize(pointSize(pageSizes[i]));
            if (!writer.newPage())
                return false;
        }
        drawPage(painter, pageSizes[i], i + 1);
    }
    return painter.end();
}

bool PdfFixtures::writeEncryptedCopy(const QString &source, const QString &target, const QString &userPassword)
{
    QProcess process;
    // The order is qpdf's own: user password, owner password, key length, then `--` to end the
    // encryption options before the two files. The owner password differs from the user's, so a
    // test can tell which one opened the copy.
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), userPassword,
                                           QStringLiteral("owner-") + userPassword, QStringLiteral("256"),
                                           QStringLiteral("--"), source, target});
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

bool PdfFixtures::writePng(const QString &path, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // Red grows to the right and green downwards, so a flipped or rotated image can be told from
    // the original. In a width of 100 the last column gets 99 * 255 / 100 = 252.
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 255) / size.width(), (y * 255) / size.height(), 128));
    }
    return image.save(path, "PNG");
}

QList<QSizeF> PdfFixtures::pdfinfoPageSizes(const QString &path, int count, const QString &password)
{
    // Given a page range, pdfinfo prints a numbered size line for each page, which is the form the
    // expression below looks for.
    const QString output = pdfinfo(QStringList{QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QString::number(count)}
                                   + passwordArguments(password) + QStringList{path});
    // "Page    2 size: 595 x 842 pts (A4)" gives 595 and 842. The multiline option lets ^ match at
    // each line start instead of only at the start of the output.
    static const QRegularExpression line(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"),
                                         QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        sizes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return sizes;
}

QList<QRectF> PdfFixtures::pdfinfoCropBoxes(const QString &path, int count)
{
    const QString output = pdfinfo({QStringLiteral("-box"), QStringLiteral("-f"), QStringLiteral("1"),
                                    QStringLiteral("-l"), QString::number(count), path});
    static const QRegularExpression line(
        QStringLiteral(R"(^Page\s+\d+ CropBox:\s+([\d.-]+)\s+([\d.-]+)\s+([\d.-]+)\s+([\d.-]+))"),
        QRegularExpression::MultilineOption);
    QList<QRectF> boxes;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The four numbers are two corners, not a corner and a size: 10 20 300 400 becomes a box
        // 290 wide and 380 high.
        boxes.append(QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                            QPointF(match.captured(3).toDouble(), match.captured(4).toDouble())));
    }
    return boxes;
}

int PdfFixtures::pdfinfoPageCount(const QString &path, const QString &password)
{
    const QString output = pdfinfo(passwordArguments(password) + QStringList{path});
    static const QRegularExpression line(QStringLiteral(R"(^Pages:\s+(\d+))"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
