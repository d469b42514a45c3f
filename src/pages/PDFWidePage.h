#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// Finds the two-page spreads of a PDF, maps its page numbers to book page
// numbers once the spreads are cut in two, and writes that cut copy (qpdf).
// Page numbers start at 1. Sizes are crop boxes as stored (rotation not
// applied). An encrypted PDF is read with the password; one that does not
// open gives mode 0 and an empty order list.
class PDFWidePage
{
public:
    enum Mode { NoWidePages = 0, DetectedWidePages = 1, AllPagesWide = 2 };

    // Opens and measures the PDF, then detectWidePages() and buildLeftPageOrderList().
    PDFWidePage(const QString &pdfPath, const QString &password, const QString &pageRange);

    // Sets the mode and the division size from the page sizes.
    void detectWidePages();
    // Rebuilds the order list for the current mode.
    void buildLeftPageOrderList();

    bool isWidePage(int page) const;
    // The mode (0, 1 or 2).
    int hasWidePage() const { return m_mode; }
    int detectWidePage() const { return m_mode; }
    void setDetectWidePage(int mode) { m_mode = mode; }
    QSizeF wideDivSize() const { return m_divSize; }
    QSizeF divSize() const { return m_divSize; }
    void setDivSize(const QSizeF &size) { m_divSize = size; }

    // The book page number of source page `page` (of its left half when it is
    // wide); 0 for a number outside the document.
    int leftPageOrderOf(int page) const;
    QList<int> leftPageOrderList() const { return m_leftPageOrder; }
    // Pages of the page range once the wide ones are cut in two.
    int newPDFPageCount() const;
    int pageCount() const { return static_cast<int>(m_pageSizes.size()); }

    // Writes the cut copy of the page range as "tmpPDFxxxx" in a new work
    // folder and returns its path; empty when the PDF does not open (wrong
    // password included) or the copy cannot be written. The caller removes it.
    QString createSplitPDF() const;
    // Writes the cut copy of the page range to `target`; false (and no file)
    // on failure.
    bool PDFSplit(const QString &target) const;

private:
    QString m_pdfPath;
    QString m_password;
    QString m_pageRange;
    QList<QSizeF> m_pageSizes;
    int m_mode = NoWidePages;
    QSizeF m_divSize;
    QList<int> m_leftPageOrder;
};
