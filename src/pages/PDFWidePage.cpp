/*
 * Measures the pages of a PDF, decides which are spreads and writes a copy in which each spread
 * becomes a left and a right page. The constructor reads the sizes, then detectWidePages() sets
 * mode and division size, and buildLeftPageOrderList() numbers the pages through isWidePage().
 * Counting and splitting ask isWidePage() too, so they follow a mode or division size set later,
 * but the order list does so only after buildLeftPageOrderList() runs again.
 */
#include "PDFWidePage.h"

#include "FlashPageSource.h"
#include "QpdfFile.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>

namespace {
// A side at most 5/9 of the longest makes the longest a spread.
constexpr double kSpreadRatio = 0.5555555555555556;
// A page this many times the division width is a spread.
constexpr double kWideFactor = 1.8;

struct Box
{
    double left, bottom, right, top;
    double width() const { return right - left; }
    double height() const { return top - bottom; }
};

// A PDF rectangle may name any two opposite corners. Sorting them keeps width and height from
// being negative: 600 0 0 800 becomes left 0, right 600.
Box cropBoxOf(QPDFPageObjectHelper &page)
{
    const QPDFObjectHandle::Rectangle r = page.getCropBox().getArrayAsRectangle();
    return {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
}

// Both boxes are set so that the page is exactly this area. The page content is not cut, only the
// window onto it changes.
void setBoxes(QPDFPageObjectHelper &page, const Box &box)
{
    const QPDFObjectHandle::Rectangle rectangle(box.left, box.bottom, box.right, box.top);
    QPDFObjectHandle dictionary = page.getObjectHandle();
    dictionary.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(rectangle));
    dictionary.replaceKey("/CropBox", QPDFObjectHandle::newFromRectangle(rectangle));
}

// The smallest of `values` when it is at most kSpreadRatio of the largest.
std::optional<double> spreadDivision(QList<double> values)
{
    if (values.size() < 2)
        return std::nullopt;
    std::sort(values.begin(), values.end());
    // Widths 595 and 1190 give 0.5 and return 595; 595 and 842 give 0.71 and return nothing. The
    // test for a positive value also rules out a division of zero by zero.
    if (values.first() > 0 && values.first() / values.last() <= kSpreadRatio)
        return values.first();
    return std::nullopt;
}
} // namespace

PDFWidePage::PDFWidePage(const QString &pdfPath, const QString &password, const QString &pageRange)
    : m_pdfPath(pdfPath), m_password(password), m_pageRange(pageRange)
{
    if (const std::unique_ptr<QPDF> pdf = QpdfFile::open(pdfPath, password)) {
        try {
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*pdf).getAllPages()) {
                const Box box = cropBoxOf(page);
                m_pageSizes.append(QSizeF(box.width(), box.height()));
            }
        } catch (const std::exception &) {
            // Sizes read before the error are dropped, so a half-read document counts as one that
            // did not open.
            m_pageSizes.clear();
        }
    }
    detectWidePages();
    buildLeftPageOrderList();
}

void PDFWidePage::detectWidePages()
{
    m_mode = NoWidePages;
    // The last page supplies the side for which no spread is found. Pages of 595x842 and 1190x842
    // give 595x842: the width from the spread, the height from here.
    m_divSize = m_pageSizes.isEmpty() ? QSizeF(0, 0) : m_pageSizes.last();
    QList<double> widths;
    QList<double> heights;
    for (const QSizeF &size : m_pageSizes) {
        widths.append(size.width());
        heights.append(size.height());
    }
    const std::optional<double> width = spreadDivision(widths);
    if (width)
        m_divSize.setWidth(*width);
    if (const std::optional<double> height = spreadDivision(heights)) {
        m_divSize.setHeight(*height);
        m_mode = DetectedWidePages;
        return;
    }
    if (width)
        m_mode = DetectedWidePages;
    else
        m_divSize = QSizeF(0, 0);
}

void PDFWidePage::buildLeftPageOrderList()
{
    m_leftPageOrder.clear();
    int bookPage = 1;
    for (int page = 1; page <= pageCount(); ++page) {
        // A wide page takes two book numbers, so a normal, a wide and a normal page give 1, 2, 4.
        m_leftPageOrder.append(bookPage);
        bookPage += isWidePage(page) ? 2 : 1;
    }
}

bool PDFWidePage::isWidePage(int page) const
{
    switch (m_mode) {
    case NoWidePages:
        return false;
    case DetectedWidePages:
        // With a division width of 595 a page is wide from 1071 on.
        return m_divSize.width() > 0 && page >= 1 && page <= pageCount()
               && m_pageSizes[page - 1].width() >= kWideFactor * m_divSize.width();
    default:
        // Any mode other than 0 and 1 makes all pages wide, and the page number is not checked
        // here.
        return true;
    }
}

int PDFWidePage::leftPageOrderOf(int page) const
{
    return page >= 1 && page <= m_leftPageOrder.size() ? m_leftPageOrder[page - 1] : 0;
}

int PDFWidePage::newPDFPageCount() const
{
    int count = 0;
    for (const int page : FlashPageSource::pageListFromRange(m_pageRange, pageCount()))
        count += isWidePage(page) ? 2 : 1;
    return count;
}

QString PDFWidePage::createSplitPDF() const
{
    if (m_pageSizes.isEmpty())
        return {};
    const QString folder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    if (folder.isEmpty())
        return {};
    const QString target = QDir(folder).filePath(QStringLiteral("tmpPDFxxxx"));
    QFile::remove(target);
    return PDFSplit(target) ? target : QString();
}

bool PDFWidePage::PDFSplit(const QString &target) const
{
    const std::unique_ptr<QPDF> pdf = QpdfFile::open(m_pdfPath, m_password);
    if (!pdf)
        return false;
    try {
        QPDFPageDocumentHelper document(*pdf);
        // Each page gets its own boxes and resources before pages are copied.
        document.pushInheritedAttributesToPage();
        std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
        // The file is opened a second time, while the wide pages were judged by the sizes read at
        // construction. A different page count means those no longer fit.
        if (static_cast<qsizetype>(pages.size()) != pageCount())
            return false;

        std::vector<QPDFPageObjectHelper> output;
        for (const int number : FlashPageSource::pageListFromRange(m_pageRange, pageCount())) {
            QPDFPageObjectHelper page = pages[number - 1];
            const Box box = cropBoxOf(page);
            if (!isWidePage(number)) {
                // An uncut page also gets its crop box as media box, like the halves.
                setBoxes(page, box);
                output.push_back(page);
                continue;
            }
            // The halves are cut from the page as stored; a /Rotate turns both alike.
            const double middle = box.left + box.width() / 2;
            // The copy is a page dictionary of its own that still shares contents and resources.
            // With one common dictionary the second setBoxes() would overwrite the first. A box
            // from 0 to 1190 gives 0 to 595 and 595 to 1190.
            QPDFPageObjectHelper right(pdf->makeIndirectObject(page.getObjectHandle().shallowCopy()));
            setBoxes(page, {box.left, box.bottom, middle, box.top});
            setBoxes(right, {middle, box.bottom, box.right, box.top});
            output.push_back(page);
            output.push_back(right);
        }
        // The page tree is emptied and refilled in output order, which also leaves out pages
        // outside the range.
        for (QPDFPageObjectHelper &page : pages)
            document.removePage(page);
        for (QPDFPageObjectHelper &page : output)
            document.addPage(page, false);
    } catch (const std::exception &) {
        // All changes so far are in memory, so the target has not been written yet.
        return false;
    }
    return QpdfFile::write(*pdf, target);
}
