#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// Small PDFs and images made by the tests themselves.
class PdfFixtures
{
public:
    // A PDF whose pages have these sizes in points, each with a heading, body
    // text and some vector art. False when it cannot be written.
    static bool writePdf(const QString &path, const QList<QSizeF> &pageSizes);
    // An AES-256 copy made by the qpdf program, opening only with `userPassword`.
    static bool writeEncryptedCopy(const QString &source, const QString &target, const QString &userPassword);
    // A PNG of that size with a coloured pattern.
    static bool writePng(const QString &path, const QSize &size);
    // Page sizes in points as `pdfinfo` reports them for pages 1..count.
    static QList<QSizeF> pdfinfoPageSizes(const QString &path, int count, const QString &password = QString());
    // Crop boxes (x1, y1 to x2, y2 in points) as `pdfinfo -box` reports them.
    static QList<QRectF> pdfinfoCropBoxes(const QString &path, int count);
    // The number of pages `pdfinfo` reports; -1 when it cannot read the file.
    static int pdfinfoPageCount(const QString &path, const QString &password = QString());
};
