/*
 * Writes small PDF files with known links, imports the links through Poppler and checks the
 * annotation tree that results. In most tests the path is the same: page descriptions go to the
 * PDF writer, the file is opened, importLinksFromPDF fills the annotations for a page range, and
 * annosOf flattens the tree into a list that can be compared. Link rectangles go in as PDF points
 * measured from the bottom left corner and come out as fractions of the shown page measured from
 * its top left. Page numbers change on the way too, since a range or a spread cut in two makes
 * book pages differ from PDF pages.
 */
#include "pages/FlashPagesAnnotationsPDF.h"
#include "pages/PDFWidePage.h"
#include "support/LinkedPdf.h"
#include "support/NodeRunner.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
using Link = LinkedPdf::Link;
using FlashPagesAnnotationsPDFPage = LinkedPdf::Page;

// In points. Many of the expected fractions below are a link's position or size divided by 600 or
// 800.
const QSizeF kPortrait(600, 800);
const QString kGotoType = QStringLiteral("com.teskary.zidezido.pageeditor.TAnnoActionGotoPage");
const QString kUrlType = QStringLiteral("com.teskary.zidezido.pageeditor.TAnnoActionOpenURL");

Link uriLink(const QRectF &rect, const QString &uri)
{
    Link link;
    link.rect = rect;
    link.uri = uri;
    return link;
}

// A left of -1 stands for a target that names no horizontal position. It matters just for targets
// on a spread, where the position picks the half to jump to.
Link gotoLink(const QRectF &rect, int page, double left = -1, bool asAction = false)
{
    Link link;
    link.rect = rect;
    link.targetPage = page;
    link.targetLeft = left;
    link.asAction = asAction;
    return link;
}

// One annotation as the tree holds it, with the attributes as written.
struct Anno
{
    int page = 0;
    QString actionType;
    QString target; // the url or the page number
    QString x, y, width, height;

    QRectF area() const { return QRectF(x.toDouble(), y.toDouble(), width.toDouble(), height.toDouble()); }
};

// Flattens the tree in document order, page by page, and checks on the way what all annotations
// share. Page numbers are appended to pageIndexes, also for pages without links, so a caller that
// uses the same list twice has to clear it first. The checks are EXPECT and not ASSERT because a
// fatal assertion can't be used in a function that returns a value.
QList<Anno> annosOf(const FlashPagesAnnotations &annotations, QList<int> *pageIndexes = nullptr)
{
    QList<Anno> annos;
    const QDomElement tree = annotations.pagesAnnotationsNode();
    EXPECT_EQ(tree.tagName(), QStringLiteral("pagesAnnos"));
    for (QDomElement page = tree.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        EXPECT_EQ(page.tagName(), QStringLiteral("pageAnnos"));
        const int pageIndex = page.attribute(QStringLiteral("pageIndex")).toInt();
        if (pageIndexes)
            pageIndexes->append(pageIndex);
        for (QDomElement anno = page.firstChildElement(); !anno.isNull(); anno = anno.nextSiblingElement()) {
            EXPECT_EQ(anno.attribute(QStringLiteral("annotype")),
                      QStringLiteral("com.teskary.zidezido.pageeditor.TAnnoLink"));
            const QDomElement action = anno.firstChildElement(QStringLiteral("action"));
            const QDomElement location = anno.firstChildElement(QStringLiteral("location"));
            // Taking the very next sibling also fails when some other element stands between the
            // two.
            EXPECT_EQ(action.nextSiblingElement(), location) << "the action comes before the location";
            EXPECT_EQ(action.attribute(QStringLiteral("triggerEventType")), QStringLiteral("mouseDown"));
            // The first child of the action holds the target, whichever kind of action it is: the
            // address for a web link, the page number for a jump.
            annos.append({pageIndex, action.attribute(QStringLiteral("actionType")), action.firstChildElement().text(),
                          location.attribute(QStringLiteral("x")), location.attribute(QStringLiteral("y")),
                          location.attribute(QStringLiteral("width")), location.attribute(QStringLiteral("height"))});
        }
    }
    return annos;
}

std::unique_ptr<Poppler::Document> flashPagesAnnotationsPDFOpen(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // A failed load is recorded here, but the null pointer still goes back to the caller.
    EXPECT_TRUE(document) << qPrintable(path);
    return document;
}

QString flashPagesAnnotationsPDFWritePdf(const QString &name, const QList<FlashPagesAnnotationsPDFPage> &pages)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("links")) + u'/' + name;
    EXPECT_TRUE(LinkedPdf::write(path, pages));
    return path;
}

// A page of each kind: plain, with a crop box, without links, turned.
QList<FlashPagesAnnotationsPDFPage> mixedPages()
{
    FlashPagesAnnotationsPDFPage plain{kPortrait, {}, 0, {}};
    // Seven links go on this page and three survive the import. The script address, the link
    // without any target, and the two annotations whose subtype is not a link are dropped. Tests
    // that use these pages count on five annotations in total: three here, one on the cropped page
    // and one on the turned page.
    plain.links = {uriLink(QRectF(60, 640, 180, 40), QStringLiteral("https://example.com/a b?x=1")),
                   gotoLink(QRectF(300, 380, 60, 20), 2),
                   gotoLink(QRectF(0, 0, 600, 80), 3, -1, true),
                   uriLink(QRectF(400, 200, 50, 50), QStringLiteral("javascript:alert(1)")),
                   Link{QRectF(10, 300, 20, 20), {}, 0, -1, false, QStringLiteral("Link")}};
    Link widget = uriLink(QRectF(100, 100, 50, 20), QStringLiteral("https://example.com/widget"));
    widget.subtype = QStringLiteral("Widget");
    Link note = uriLink(QRectF(200, 100, 50, 20), QStringLiteral("https://example.com/note"));
    note.subtype = QStringLiteral("Text");
    plain.links += {widget, note};
    // The crop box starts at (100, 100) and measures 400 by 600, so fractions are taken from its
    // edges and not from the full page. The link begins 40 points inside, at 40 / 400 = 0.1, and
    // its top at 670 is 30 points below the box's top at 700, at 30 / 600 = 0.05.
    FlashPagesAnnotationsPDFPage cropped{kPortrait, QRectF(100, 100, 400, 600), 0,
                 {uriLink(QRectF(140, 640, 80, 30), QStringLiteral("mailto:someone@example.com"))}};
    FlashPagesAnnotationsPDFPage empty{kPortrait, {}, 0, {}};
    // Uses the same rectangle as the first link of the plain page, so the two results differ
    // through the rotation alone.
    FlashPagesAnnotationsPDFPage turned{kPortrait, {}, 90, {uriLink(QRectF(60, 640, 180, 40), QStringLiteral("https://example.com/turned"))}};
    return {plain, cropped, empty, turned};
}
} // namespace

TEST(FlashPagesAnnotationsPDFTest, WebAndGotoLinksBecomeAnnotationsWithPageFractions)
{
    const std::unique_ptr<Poppler::Document> document = flashPagesAnnotationsPDFOpen(flashPagesAnnotationsPDFWritePdf(QStringLiteral("mixed.pdf"), mixedPages()));
    FlashPagesAnnotationsPDF annotations;
    // A leftover entry, there to show that an import empties the list before it starts afresh.
    annotations.needFiles() = {QStringLiteral("/old/file.png")};
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    EXPECT_TRUE(annotations.needFiles().isEmpty());
    EXPECT_EQ(annotations.needToImportPages(), (QList<int>{1, 2, 3, 4}));

    QList<int> pageIndexes;
    const QList<Anno> annos = annosOf(annotations, &pageIndexes);
    EXPECT_EQ(pageIndexes, (QList<int>{1, 2, 3, 4})) << "every page has its element, links or not";
    const struct
    {
        int page;
        QString actionType;
        const char *target;
        const char *x, *y, *width, *height;
    } expected[] = {
        {1, kUrlType, "https://example.com/a%20b?x=1", "0.100000", "0.150000", "0.300000", "0.050000"},
        {1, kGotoType, "2", "0.500000", "0.500000", "0.100000", "0.025000"},
        {1, kGotoType, "3", "0.000000", "0.900000", "1.000000", "0.100000"},
        {2, kUrlType, "mailto:someone@example.com", "0.100000", "0.050000", "0.200000", "0.050000"},
        // turned a quarter clockwise: the page's left edge is the top of the shown page
        {4, kUrlType, "https://example.com/turned", "0.800000", "0.100000", "0.050000", "0.300000"},
    };
    // Has to be fatal, as the loop below indexes annos by the size of the expected table.
    ASSERT_EQ(annos.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(annos[i].page, expected[i].page);
        EXPECT_EQ(annos[i].actionType, expected[i].actionType);
        EXPECT_EQ(annos[i].target, QString::fromUtf8(expected[i].target));
        EXPECT_EQ(annos[i].x, QString::fromUtf8(expected[i].x));
        EXPECT_EQ(annos[i].y, QString::fromUtf8(expected[i].y));
        EXPECT_EQ(annos[i].width, QString::fromUtf8(expected[i].width));
        EXPECT_EQ(annos[i].height, QString::fromUtf8(expected[i].height));
    }
}

// Checks the areas against Poppler's own rendering instead of worked-out numbers, for each quarter
// turn combined with a crop box. It relies on the PDF writer painting the link rectangles blue, so
// a wrong origin, axis or rotation makes a sample point miss the colour.
TEST(FlashPagesAnnotationsPDFTest, LinkAreasCoverWhatTheRenderedPageShowsThere)
{
    QList<FlashPagesAnnotationsPDFPage> pages;
    for (const int rotate : {0, 90, 180, 270}) {
        pages.append(FlashPagesAnnotationsPDFPage{QSizeF(500, 700), QRectF(20, 30, 460, 640), rotate,
                          {uriLink(QRectF(60, 500, 120, 60), QStringLiteral("https://example.com/1")),
                           uriLink(QRectF(300, 100, 80, 200), QStringLiteral("https://example.com/2"))}});
    }
    const std::unique_ptr<Poppler::Document> document = flashPagesAnnotationsPDFOpen(flashPagesAnnotationsPDFWritePdf(QStringLiteral("turned.pdf"), pages));
    FlashPagesAnnotationsPDF annotations;
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    const QList<Anno> annos = annosOf(annotations);
    // Four pages with two links each.
    ASSERT_EQ(annos.size(), 8);

    // White has red and green at 255 and so fails the test, although its blue is high as well.
    const auto isBlue = [](QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60; };
    for (const Anno &anno : annos) {
        SCOPED_TRACE(QStringLiteral("page %1 %2").arg(anno.page).arg(anno.target).toStdString());
        // Poppler counts pages from 0. The whole document is imported and nothing is split, so a
        // book page number is also the PDF page number here. At 72 dpi one pixel is one point.
        const QImage image = document->page(anno.page - 1)->renderToImage(72, 72);
        ASSERT_FALSE(image.isNull());
        const QRectF area = anno.area();
        // Turns page fractions into a pixel. The bounds matter for a fraction of exactly 1, which
        // would otherwise land one past the last column or row.
        const auto pixelAt = [&](double fx, double fy) {
            return image.pixel(qBound(0, int(fx * image.width()), image.width() - 1),
                               qBound(0, int(fy * image.height()), image.height() - 1));
        };
        // Inside the area, near each corner: blue. Just outside it: not.
        const double insetX = area.width() * 0.1, insetY = area.height() * 0.1;
        EXPECT_TRUE(isBlue(pixelAt(area.left() + insetX, area.top() + insetY)));
        EXPECT_TRUE(isBlue(pixelAt(area.right() - insetX, area.bottom() - insetY)));
        EXPECT_TRUE(isBlue(pixelAt(area.center().x(), area.center().y())));
        // A step of 0.02 is about 9 pixels on a side of 460, enough to clear the edge without
        // reaching the other link.
        EXPECT_FALSE(isBlue(pixelAt(area.left() - 0.02, area.center().y())));
        EXPECT_FALSE(isBlue(pixelAt(area.center().x(), area.bottom() + 0.02)));
    }
}

// A spread takes two book pages, so this document of three pages gives four: 1, the two halves 2
// and 3, and 4. Both the links lying on the spread and the links that point to it or past it have
// to follow that numbering.
TEST(FlashPagesAnnotationsPDFTest, SpreadsCutInTwoSplitTheirLinksAndTargets)
{
    const QSizeF spread(1200, 800);
    // The fold of the spread is at 600. A target at 900 therefore lies in the right half and one
    // at 100 in the left. The last link names a position too, but its page is not a spread, so the
    // 500 changes nothing.
    FlashPagesAnnotationsPDFPage first{kPortrait, {}, 0,
               {gotoLink(QRectF(30, 700, 30, 20), 2, 900), gotoLink(QRectF(60, 700, 30, 20), 2, 100),
                gotoLink(QRectF(90, 700, 30, 20), 2), gotoLink(QRectF(120, 700, 30, 20), 3, 500, true)}};
    // One link crosses the fold, one begins exactly on it, and one lies wholly to the left.
    FlashPagesAnnotationsPDFPage wide{spread, {}, 0,
              {uriLink(QRectF(480, 400, 360, 80), QStringLiteral("https://example.com/fold")),
               uriLink(QRectF(600, 400, 120, 80), QStringLiteral("https://example.com/middle")),
               uriLink(QRectF(120, 400, 120, 80), QStringLiteral("https://example.com/left"))}};
    FlashPagesAnnotationsPDFPage last{kPortrait, {}, 0, {}};
    const QString path = flashPagesAnnotationsPDFWritePdf(QStringLiteral("spread.pdf"), {first, wide, last});
    const std::unique_ptr<Poppler::Document> document = flashPagesAnnotationsPDFOpen(path);
    // Shared with the annotations, so the change made to it further down also reaches the second
    // import.
    auto detector = std::make_shared<PDFWidePage>(path, QString(), QStringLiteral("ALL"));
    // Page numbers start at 1 here. Without a detected spread none of the expected rows below
    // would hold.
    ASSERT_TRUE(detector->isWidePage(2));

    FlashPagesAnnotationsPDF annotations;
    annotations.setDetectWidePage(1);
    annotations.setWidePage(detector);
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    QList<int> pageIndexes;
    QList<Anno> annos = annosOf(annotations, &pageIndexes);
    EXPECT_EQ(pageIndexes, (QList<int>{1, 2, 3, 4})) << "the spread gives a left and a right page";

    const struct
    {
        int page;
        const char *target;
        const char *x, *width;
    } expected[] = {
        {1, "3", "0.050000", "0.050000"}, // target in the spread's right half
        {1, "2", "0.100000", "0.050000"}, // in its left half
        {1, "2", "0.150000", "0.050000"}, // no left edge given: its left page
        {1, "4", "0.200000", "0.050000"}, // the page after the spread
        {2, "https://example.com/fold", "0.800000", "0.600000"},
        {2, "https://example.com/left", "0.200000", "0.200000"},
        {3, "https://example.com/fold", "0.0", "0.400000"},
        {3, "https://example.com/middle", "0.000000", "0.200000"},
    };
    ASSERT_EQ(annos.size(), std::size(expected));
    // The sort is stable, so links of one page stay in tree order, which the expected rows depend
    // on.
    std::stable_sort(annos.begin(), annos.end(), [](const Anno &a, const Anno &b) { return a.page < b.page; });
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(annos[i].page, expected[i].page);
        EXPECT_EQ(annos[i].target, QString::fromUtf8(expected[i].target));
        EXPECT_EQ(annos[i].x, QString::fromUtf8(expected[i].x));
        EXPECT_EQ(annos[i].width, QString::fromUtf8(expected[i].width));
    }

    // Every page a spread: three pages give six, and targets follow.
    detector->setDetectWidePage(PDFWidePage::AllPagesWide);
    // The list is rebuilt after the mode changes and before the import, so that page numbers are
    // worked out from the new setting.
    detector->buildLeftPageOrderList();
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    // annosOf appends, so the four numbers of the first import have to go. The six expected ones
    // also show that a second import replaces the tree instead of adding to it.
    pageIndexes.clear();
    annos = annosOf(annotations, &pageIndexes);
    EXPECT_EQ(pageIndexes, (QList<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_GE(annos.size(), 4);
    // With every page cut in two, PDF page p becomes book pages 2p - 1 and 2p, so the right half
    // of page 2 is 4 and its left half is 3.
    EXPECT_EQ(annos[0].target, QStringLiteral("4")); // page 2 at 900 of 1200: right half
    EXPECT_EQ(annos[1].target, QStringLiteral("3"));
    EXPECT_EQ(annos[3].target, QStringLiteral("6")); // page 3 at 500 of 600: right half
    EXPECT_EQ(annos[0].x, QStringLiteral("0.100000")) << "30 of 600 points, on a half 300 wide";
    EXPECT_EQ(annos[0].width, QStringLiteral("0.100000"));
}

// Every page links to every page, itself included, so each pair of source and target inside and
// outside the range is covered.
TEST(FlashPagesAnnotationsPDFTest, RangeNumbersBookPagesAndDropsLinksLeavingIt)
{
    QList<FlashPagesAnnotationsPDFPage> pages;
    for (int number = 1; number <= 4; ++number) {
        FlashPagesAnnotationsPDFPage page{kPortrait, {}, 0, {}};
        for (int target = 1; target <= 4; ++target)
            page.links.append(gotoLink(QRectF(50 * target, 50, 20, 20), target));
        pages.append(page);
    }
    const std::unique_ptr<Poppler::Document> document = flashPagesAnnotationsPDFOpen(flashPagesAnnotationsPDFWritePdf(QStringLiteral("range.pdf"), pages));
    FlashPagesAnnotationsPDF annotations;
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("2-3")));
    // This list keeps the PDF page numbers, while the tree below is numbered from 1 within the
    // book.
    EXPECT_EQ(annotations.needToImportPages(), (QList<int>{2, 3}));
    QList<int> pageIndexes;
    const QList<Anno> annos = annosOf(annotations, &pageIndexes);
    EXPECT_EQ(pageIndexes, (QList<int>{1, 2}));
    QStringList targets;
    for (const Anno &anno : annos)
        targets.append(QStringLiteral("%1>%2").arg(anno.page).arg(anno.target));
    // PDF pages 2 and 3 are book pages 1 and 2; links to pages 1 and 4 lead nowhere in the book.
    EXPECT_EQ(targets, (QStringList{QStringLiteral("1>1"), QStringLiteral("1>2"), QStringLiteral("2>1"),
                                    QStringLiteral("2>2")}));
}

// The same document and annotations objects are used before and after unlocking, so a refused
// import must not stand in the way of a later one.
TEST(FlashPagesAnnotationsPDFTest, LockedDocumentGivesNothingUntilUnlocked)
{
    const QString plain = flashPagesAnnotationsPDFWritePdf(QStringLiteral("plain.pdf"), mixedPages());
    const QString locked = TestEnvironment::makeScratchFolder(QStringLiteral("locked")) + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, locked, QStringLiteral("s3cret")));
    const std::unique_ptr<Poppler::Document> document = flashPagesAnnotationsPDFOpen(locked);
    // Poppler does load a protected file without its password, but hands it back locked.
    ASSERT_TRUE(document->isLocked());

    FlashPagesAnnotationsPDF annotations;
    EXPECT_FALSE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    // A refused import leaves a null node, which differs from a tree whose pages have no links.
    EXPECT_TRUE(annotations.pagesAnnotationsNode().isNull());

    // unlock answers whether the document is still locked, so false means success.
    ASSERT_FALSE(document->unlock(QByteArray("s3cret"), QByteArray("s3cret")));
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    EXPECT_EQ(annosOf(annotations).size(), 5);
}

// Runs the script form through a real JavaScript engine, because comparing text would not show
// whether it parses. The address holds a quote and closing script tags, which could end a string
// or a script block early if they were written as they are.
TEST(FlashPagesAnnotationsPDFTest, ScriptFormOfImportedLinksEvaluatesInNode)
{
    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    const std::unique_ptr<Poppler::Document> document =
        flashPagesAnnotationsPDFOpen(flashPagesAnnotationsPDFWritePdf(QStringLiteral("script.pdf"),
                      {FlashPagesAnnotationsPDFPage{kPortrait, {}, 0,
                            {uriLink(QRectF(60, 640, 180, 40),
                                     QStringLiteral("https://example.com/\"</script><script>alert(1)</script>")),
                             gotoLink(QRectF(300, 380, 60, 20), 2)}},
                       FlashPagesAnnotationsPDFPage{kPortrait, {}, 0, {}}}));
    FlashPagesAnnotationsPDF annotations;
    ASSERT_TRUE(annotations.importLinksFromPDF(*document, QStringLiteral("ALL")));
    const QString script = annotations.pagesAnnotationsJS();
    // The script is placed after an equals sign, so it has to begin as an expression. Printing it
    // as JSON lets Qt read back the value node arrived at.
    const NodeRunner::Result result = NodeRunner::run(QStringLiteral("var pageEditor=") + script
                                                      + QStringLiteral("\nconsole.log(JSON.stringify(pageEditor));"));
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(script);
    const QJsonArray pages = QJsonDocument::fromJson(result.output).array();
    ASSERT_EQ(pages.size(), 2);
    // The outer array has one entry for each book page, in order, so a page without links needs an
    // empty array to keep later pages in place.
    EXPECT_TRUE(pages.at(1).toArray().isEmpty());
    const QJsonArray links = pages.at(0).toArray();
    ASSERT_EQ(links.size(), 2);
    const QJsonObject web = links.at(0).toObject();
    EXPECT_EQ(web.value(QStringLiteral("action")).toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("https://example.com/%22%3C/script%3E%3Cscript%3Ealert(1)%3C/script%3E"));
    EXPECT_EQ(web.value(QStringLiteral("location")).toObject().value(QStringLiteral("width")).toString(),
              QStringLiteral("0.300000"));
    const QJsonObject jump = links.at(1).toObject().value(QStringLiteral("action")).toObject();
    EXPECT_EQ(jump.value(QStringLiteral("actionType")).toString(), kGotoType);
    // Numbers are strings in the script form. toString() on a JSON number would give an empty
    // text, so these checks pin the type as well as the value.
    EXPECT_EQ(jump.value(QStringLiteral("pageIndex")).toString(), QStringLiteral("2"));
}
