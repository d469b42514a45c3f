/*
 * Checks how PDFWidePage recognises double-width pages, numbers the pages of a split book and
 * writes a copy with each spread cut in two. The tests write PDFs with given page sizes into a
 * scratch folder, open them with a page range and compare the results with worked tables. Split
 * copies are measured with pdfinfo helpers or rendered through Poppler and compared with the
 * source. A file that cannot be opened must give an empty order list and no copy.
 */
#include "pages/PDFWidePage.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <poppler-qt6.h>

namespace {
const QSizeF kSingle(612, 792);
const QSizeF kSpread(1224, 792);

// The page counts from 1 while Poppler counts from 0. At 72 dpi one point becomes one pixel, so a
// 612 x 792 page gives an image of that size; a failed load gives a null image.
QImage renderAt72Dpi(const QString &path, int page)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    const std::unique_ptr<Poppler::Page> pdfPage = document ? document->page(page - 1) : nullptr;
    return pdfPage ? pdfPage->renderToImage(72, 72).convertToFormat(QImage::Format_RGB32) : QImage();
}

// The mean difference per colour channel of two images of the same size.
double meanDifference(const QImage &a, const QImage &b)
{
    // 255 is the largest possible mean, so a wrong size or a failed rendering exceeds the tests'
    // upper limits instead of passing as equal.
    if (a.size() != b.size() || a.isNull())
        return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    // Three channels per pixel: if only red differs, by 3 everywhere, the mean is 1.0.
    return sum / (3.0 * a.width() * a.height());
}

class WidePages : public ::testing::Test
{
protected:
    void SetUp() override { m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("wide"))); }

    QString pdfOf(const QList<QSizeF> &sizes, const QString &name = QStringLiteral("book.pdf"))
    {
        const QString path = m_folder.filePath(name);
        // ASSERT_TRUE would not compile in a function that returns a value. Calls with the default
        // name share one path, so a test needing two books at once must name the second.
        EXPECT_TRUE(PdfFixtures::writePdf(path, sizes));
        return path;
    }

    QDir m_folder;
};
} // namespace

TEST_F(WidePages, DetectionFindsSpreadsByTheirWidth)
{
    struct Case
    {
        const char *what;
        QList<QSizeF> sizes;
        int mode;
        QSizeF divSize;
        QList<int> order;
    };
    // A spread takes two numbers in the order list. In the first case page 2 takes 2 and 3, so
    // page 3 starts at 4 and page 5 at 6. In the short-page case the heights 396 and 792 are
    // enough for mode 1, yet no page is wider than the others, so the numbers stay 1, 2, 3.
    const Case cases[] = {
        {"spreads among single pages", {kSingle, kSpread, kSingle, kSingle, kSpread}, 1, QSizeF(612, 792), {1, 2, 4, 5, 6}},
        {"first and fourth of five", {kSpread, kSingle, kSingle, kSpread, kSingle}, 1, QSizeF(612, 792), {1, 3, 4, 5, 7}},
        {"ratio 0.6 is no spread", {QSizeF(600, 800), QSizeF(1000, 800)}, 0, QSizeF(0, 0), {1, 2}},
        {"ratio 0.5 is a spread", {QSizeF(500, 800), QSizeF(1000, 800)}, 1, QSizeF(500, 800), {1, 2}},
        {"a short page sets the height only", {kSingle, QSizeF(612, 396), kSingle}, 1, QSizeF(612, 396), {1, 2, 3}},
        {"one page is never a spread", {kSpread}, 0, QSizeF(0, 0), {1}},
        {"equal pages", {kSingle, kSingle}, 0, QSizeF(0, 0), {1, 2}},
    };
    for (const Case &c : cases) {
        const PDFWidePage wide(pdfOf(c.sizes), QString(), QStringLiteral("ALL"));
        EXPECT_EQ(wide.hasWidePage(), c.mode) << c.what;
        EXPECT_EQ(wide.divSize(), c.divSize) << c.what;
        EXPECT_EQ(wide.leftPageOrderList(), c.order) << c.what;
        // Wide means at least 1.8 times the dividing width: with 500 the limit is 900, which 1000
        // passes. The mode is tested as well, because divSize is 0 x 0 in mode 0 and any width
        // would pass.
        for (int page = 1; page <= c.sizes.size(); ++page)
            EXPECT_EQ(wide.isWidePage(page), c.mode == 1 && c.sizes[page - 1].width() >= 1.8 * c.divSize.width())
                << c.what << " page " << page;
    }
}

TEST_F(WidePages, ModesNoneAndAllOverrideDetection)
{
    // The range 1-3 limits the page count but not the order list. Pages 1 to 3 give 1 + 2 + 1 = 4
    // when detected, 6 when all are halved and 3 when none is, while the list keeps an entry for
    // page 4.
    PDFWidePage wide(pdfOf({kSingle, kSpread, kSingle, kSingle}), QString(), QStringLiteral("1-3"));
    ASSERT_EQ(wide.detectWidePage(), PDFWidePage::DetectedWidePages);
    EXPECT_EQ(wide.newPDFPageCount(), 4);

    wide.setDetectWidePage(PDFWidePage::AllPagesWide);
    wide.buildLeftPageOrderList();
    EXPECT_EQ(wide.leftPageOrderList(), (QList<int>{1, 3, 5, 7}));
    EXPECT_EQ(wide.newPDFPageCount(), 6);
    EXPECT_EQ(wide.leftPageOrderOf(4), 7);

    wide.setDetectWidePage(PDFWidePage::NoWidePages);
    wide.buildLeftPageOrderList();
    EXPECT_EQ(wide.leftPageOrderList(), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(wide.newPDFPageCount(), 3);
    for (int page = 1; page <= 4; ++page)
        EXPECT_FALSE(wide.isWidePage(page));
    // Pages count from 1, so 0 can stand for a page outside the book.
    EXPECT_EQ(wide.leftPageOrderOf(0), 0);
    EXPECT_EQ(wide.leftPageOrderOf(5), 0);
}

TEST_F(WidePages, TheSplitCopyCutsSpreadsIntoLeftAndRightHalves)
{
    const QSizeF tallSpread(1224, 700);
    const QString source = pdfOf({kSingle, tallSpread, kSingle, kSpread});
    struct Case
    {
        const char *range;
        int mode;
        QList<QSizeF> sizes;
        QList<double> cropLefts;
    };
    // The right half keeps the coordinates of its source page, so its crop box starts at 612, or
    // at 306 when mode 2 halves a 612-point page. Both halves keep the height of their own spread,
    // here 700, not that of the other pages.
    const Case cases[] = {
        {"ALL", 1, {kSingle, {612, 700}, {612, 700}, kSingle, kSingle, kSingle}, {0, 0, 612, 0, 0, 612}},
        {"2-3", 1, {{612, 700}, {612, 700}, kSingle}, {0, 612, 0}},
        {"1,3", 2, {{306, 792}, {306, 792}, {306, 792}, {306, 792}}, {0, 306, 0, 306}},
    };
    for (const Case &c : cases) {
        PDFWidePage wide(source, QString(), QString::fromLatin1(c.range));
        wide.setDetectWidePage(c.mode);
        const QString split = wide.createSplitPDF();
        ASSERT_FALSE(split.isEmpty()) << c.range;
        const int count = static_cast<int>(c.sizes.size());
        EXPECT_EQ(wide.newPDFPageCount(), count) << c.range;
        EXPECT_EQ(PdfFixtures::pdfinfoPageCount(split), count) << c.range;
        EXPECT_EQ(PdfFixtures::pdfinfoPageSizes(split, count), c.sizes) << c.range;
        QList<double> lefts;
        for (const QRectF &box : PdfFixtures::pdfinfoCropBoxes(split, count))
            lefts.append(box.left());
        EXPECT_EQ(lefts, c.cropLefts) << c.range;
        QFile::remove(split);
    }
}

TEST_F(WidePages, EachHalfShowsItsSideOfTheSpread)
{
    const QString source = pdfOf({kSingle, kSpread});
    const QString split = PDFWidePage(source, QString(), QStringLiteral("ALL")).createSplitPDF();
    ASSERT_FALSE(split.isEmpty());
    const QImage spread = renderAt72Dpi(source, 2);
    ASSERT_EQ(spread.size(), QSize(1224, 792));
    // Page 1 stays whole, so the halves of source page 2 are pages 2 and 3 of the copy.
    const QImage left = renderAt72Dpi(split, 2);
    const QImage right = renderAt72Dpi(split, 3);
    const QImage leftSide = spread.copy(0, 0, 612, 792);
    const QImage rightSide = spread.copy(612, 0, 612, 792);
    EXPECT_LT(meanDifference(left, leftSide), 1.0);
    EXPECT_LT(meanDifference(right, rightSide), 1.0);
    // The two sides differ, so the comparison above tells them apart.
    EXPECT_GT(meanDifference(leftSide, rightSide), 2.0);
}

TEST_F(WidePages, AnEncryptedPdfIsReadAndSplitWithItsPasswordOnly)
{
    const QString plain = pdfOf({kSingle, kSpread, kSingle});
    const QString locked = m_folder.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, QStringLiteral("pass word")));

    const PDFWidePage opened(locked, QStringLiteral("pass word"), QStringLiteral("ALL"));
    EXPECT_EQ(opened.hasWidePage(), PDFWidePage::DetectedWidePages);
    const QString split = opened.createSplitPDF();
    ASSERT_FALSE(split.isEmpty());
    // The copy needs no password.
    EXPECT_EQ(PdfFixtures::pdfinfoPageCount(split), 4);

    const PDFWidePage refused(locked, QStringLiteral("wrong"), QStringLiteral("ALL"));
    EXPECT_EQ(refused.hasWidePage(), PDFWidePage::NoWidePages);
    EXPECT_TRUE(refused.leftPageOrderList().isEmpty());
    EXPECT_TRUE(refused.createSplitPDF().isEmpty());
    const QString target = m_folder.filePath(QStringLiteral("never.pdf"));
    EXPECT_FALSE(refused.PDFSplit(target));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(WidePages, AFileThatDoesNotOpenHasNoPages)
{
    const QString junk = m_folder.filePath(QStringLiteral("junk.pdf"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 not really");
    // Closing writes out the buffered bytes before PDFWidePage reads the file by its path.
    file.close();
    for (const QString &path : {junk, m_folder.filePath(QStringLiteral("missing.pdf"))}) {
        const PDFWidePage wide(path, QString(), QStringLiteral("ALL"));
        EXPECT_EQ(wide.hasWidePage(), 0);
        EXPECT_TRUE(wide.leftPageOrderList().isEmpty());
        EXPECT_EQ(wide.newPDFPageCount(), 0);
        EXPECT_TRUE(wide.createSplitPDF().isEmpty());
    }
}
