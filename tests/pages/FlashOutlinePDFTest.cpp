/*
 * Builds small PDFs with known outlines, loads them into `FlashOutlinePDF` and compares the
 * resulting tree with expected lines of text. The helpers write the PDF, open it with Poppler and
 * flatten the items to "caption@page/level", so one list comparison covers order, nesting and page
 * mapping. Further tests send the tree through XML and script and back, map pages through split
 * spreads, select page ranges and unlock a document. The last one feeds very deep or widely shared
 * outlines and expects the reader to stop at its bounds.
 */
#include "pages/FlashOutlinePDF.h"
#include "pages/PDFWidePage.h"
#include "platform/XmlReader.h"
#include "support/LinkedPdf.h"
#include "support/NodeRunner.h"
#include "support/HostileInputs.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDomDocument>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <poppler-qt6.h>

namespace {
using Entry = LinkedPdf::Entry;
using Page = LinkedPdf::Page;

// The quote would end a string literal and "</script>" would end the script block of an HTML page,
// so this title survives only if the writers escape both.
const QString kScriptTitle = QStringLiteral("Say \"</script><script>alert(1)</script>");
// "]]>" closes a CDATA section early, and '<' and '&' are markup in XML, so this caption tests the
// XML writer.
const QString kCdataCaption = QStringLiteral("End ]]> of <section> & more");

// Page 0 makes an entry without a target, and the default left of -1 gives it no horizontal
// position; in the spread test such an entry lands on the left half.
Entry entry(const QString &title, int page, double left = -1, const QList<Entry> &children = {})
{
    Entry e;
    e.title = title;
    e.page = page;
    e.left = left;
    e.children = children;
    return e;
}

QList<Page> portraitPages(int count)
{
    return QList<Page>(count, Page{QSizeF(600, 800), {}, 0, {}});
}

QString writePdf(const QString &name, const QList<Page> &pages, const QList<Entry> &outline)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("outline")) + u'/' + name;
    EXPECT_TRUE(LinkedPdf::write(path, pages, outline));
    return path;
}

// A password-protected file also yields a document here, still locked, which the test for locked
// documents depends on.
std::unique_ptr<Poppler::Document> open(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    EXPECT_TRUE(document) << qPrintable(path);
    return document;
}

// "caption@page/level" of every item, in reading order, children indented by ">".
QStringList flatten(const QList<FlashOutlineItemRef> &items, const FlashOutlineItemRef &parent = nullptr,
                    const QString &indent = QString())
{
    QStringList lines;
    for (const FlashOutlineItemRef &item : items) {
        // The flattened text can't show a wrong parent pointer, so it is checked here against the
        // item whose child list is being walked; top-level items must have none.
        EXPECT_EQ(item->parent(), parent) << qPrintable(item->caption());
        lines.append(QStringLiteral("%1%2@%3/%4").arg(indent, item->caption()).arg(item->pageIndex()).arg(item->level()));
        // Children follow directly after their parent, one ">" deeper, so a grandchild starts with
        // ">>".
        lines += flatten(item->childItems(), item, indent + u'>');
    }
    return lines;
}

// Takes the level stored in the items and not the depth of the recursion, so a wrongly numbered
// item shows up. An empty list gives 0, while top-level items are level 1.
int deepestLevel(const QList<FlashOutlineItemRef> &items)
{
    int deepest = 0;
    for (const FlashOutlineItemRef &item : items)
        deepest = std::max({deepest, item->level(), deepestLevel(item->childItems())});
    return deepest;
}

int countOf(const QList<FlashOutlineItemRef> &items)
{
    int count = 0;
    for (const FlashOutlineItemRef &item : items)
        count += 1 + countOf(item->childItems());
    return count;
}

// The wide-page detector is handed over before loading, because page numbers are worked out while
// the outline is read. A null detector means no page is split.
QStringList flattenFrom(const QString &path, const QString &range = QStringLiteral("ALL"),
                        std::shared_ptr<PDFWidePage> widePage = nullptr)
{
    FlashOutlinePDF outline;
    outline.setWidePage(std::move(widePage));
    // The temporary document lives to the end of this statement; the items are read after it is
    // gone, so they can't depend on it.
    outline.loadFromPDFDocument(*open(path), range);
    return flatten(outline.items());
}
} // namespace

TEST(FlashOutlinePDFTest, EveryEntryBecomesAnItemInOrderWithLevelsAndParents)
{
    // A web entry carries an address and no page. It still becomes an item, with page 1 as its
    // number and the address in `pageUrl`.
    Entry web;
    web.title = QStringLiteral("Web site");
    web.uri = QStringLiteral("https://example.com/manual");
    const QString path = writePdf(
        QStringLiteral("outline.pdf"), portraitPages(5),
        {entry(QStringLiteral("  Preface  "), 1),
         entry(kScriptTitle, 2, -1,
               {entry(QStringLiteral("Section 2.1"), 3, 10, {entry(kCdataCaption, 4)}),
                entry(QStringLiteral("No target"), 0)}),
         web, entry(QStringLiteral("Appendix"), 5)});

    FlashOutlinePDF outline;
    outline.loadFromPDFDocument(*open(path));
    // Captions keep their outer spaces. An entry without a target isn't dropped but falls back to
    // page 1, as "No target" and "Web site" show.
    EXPECT_EQ(flatten(outline.items()),
              (QStringList{QStringLiteral("  Preface  @1/1"), kScriptTitle + QStringLiteral("@2/1"),
                           QStringLiteral(">Section 2.1@3/2"), QStringLiteral(">>") + kCdataCaption + QStringLiteral("@4/3"),
                           QStringLiteral(">No target@1/2"), QStringLiteral("Web site@1/1"),
                           QStringLiteral("Appendix@5/1")}));
    ASSERT_EQ(outline.items().size(), 4);
    EXPECT_EQ(outline.items().at(2)->pageUrl(), QStringLiteral("https://example.com/manual"));
    EXPECT_TRUE(outline.items().at(0)->pageUrl().isEmpty());

    // Loading doesn't clear the list, so the four top-level items become eight. Code that wants a
    // fresh outline needs a new object.
    outline.loadFromPDFDocument(*open(path));
    EXPECT_EQ(outline.items().size(), 8) << "a second build appends";
}

TEST(FlashOutlinePDFTest, CaptionsFromThePdfRoundTripThroughXmlAndScript)
{
    const QString path = writePdf(QStringLiteral("captions.pdf"), portraitPages(2),
                                  {entry(kScriptTitle, 1, -1, {entry(kCdataCaption, 2)})});
    FlashOutlinePDF outline;
    outline.loadFromPDFDocument(*open(path));

    QDomDocument document;
    document.appendChild(outline.outlineXMLElement(document));
    // An indent of -1 makes Qt add no whitespace of its own to the document.
    const XmlReader::Result read = XmlReader::fromText(document.toString(-1));
    // The result must parse on the strict path. Text that could be read in some other way only
    // would mean that the writer had produced broken XML.
    ASSERT_EQ(read.path, XmlReader::Path::Strict) << qPrintable(read.errorText);
    FlashOutline back;
    back.loadFromXMLElement(read.document.documentElement());
    EXPECT_EQ(flatten(back.items()),
              (QStringList{kScriptTitle + QStringLiteral("@1/1"), QStringLiteral(">") + kCdataCaption + QStringLiteral("@2/2")}));

    if (!NodeRunner::isAvailable())
        GTEST_SKIP() << "node is not installed";
    const QString script = FlashOutline::scriptFromOutline(&back);
    // A browser's HTML parser ends a script block at this text even inside a string literal, so it
    // must not appear in the output in that form.
    EXPECT_FALSE(script.contains(QStringLiteral("</script")));
    // Node evaluates the script and prints `ols` as JSON, so the captions are compared as the
    // script engine sees them, after its own unescaping.
    const NodeRunner::Result result = NodeRunner::run(script + QStringLiteral("\nconsole.log(JSON.stringify(ols));"));
    ASSERT_TRUE(result.ok) << qPrintable(result.errorText) << "\n" << qPrintable(script);
    const QJsonObject first = QJsonDocument::fromJson(result.output).array().at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("caption")).toString(), kScriptTitle);
    EXPECT_EQ(first.value(QStringLiteral("children")).toArray().at(0).toObject().value(QStringLiteral("caption")).toString(),
              kCdataCaption);
}

TEST(FlashOutlinePDFTest, PagesAreMappedThroughSpreadsLikeLinks)
{
    // Left positions 900 and 100 fall on either side of the middle of the 1200-point first page;
    // the last entry points to the 600-point second page.
    const QList<Entry> entries = {entry(QStringLiteral("right half"), 1, 900), entry(QStringLiteral("left half"), 1, 100),
                                  entry(QStringLiteral("whole"), 1), entry(QStringLiteral("next"), 2, 400)};
    const QString path = writePdf(QStringLiteral("spread.pdf"),
                                  {Page{QSizeF(1200, 800), {}, 0, {}}, Page{QSizeF(600, 800), {}, 0, {}}}, entries);
    auto detector = std::make_shared<PDFWidePage>(path, QString(), QStringLiteral("ALL"));
    ASSERT_TRUE(detector->isWidePage(1));
    // The spread becomes pages 1 and 2. Position 900 is past the middle at 600 and gives page 2,
    // while 100 and the entry without a position give page 1. The single page after the spread
    // moves up to 3.
    EXPECT_EQ(flattenFrom(path, QStringLiteral("ALL"), detector),
              (QStringList{QStringLiteral("right half@2/1"), QStringLiteral("left half@1/1"),
                           QStringLiteral("whole@1/1"), QStringLiteral("next@3/1")}));
    EXPECT_EQ(flattenFrom(path),
              (QStringList{QStringLiteral("right half@1/1"), QStringLiteral("left half@1/1"),
                           QStringLiteral("whole@1/1"), QStringLiteral("next@2/1")}))
        << "without a detector pages map one to one";

    // Now the second page is split too and takes pages 3 and 4. Position 400 is past its middle at
    // 300, hence page 4. The page order list has to be rebuilt after the mode changes, or the
    // mapping would still follow the old split.
    detector->setDetectWidePage(PDFWidePage::AllPagesWide);
    detector->buildLeftPageOrderList();
    EXPECT_EQ(flattenFrom(path, QStringLiteral("ALL"), detector),
              (QStringList{QStringLiteral("right half@2/1"), QStringLiteral("left half@1/1"),
                           QStringLiteral("whole@1/1"), QStringLiteral("next@4/1")}));
}

TEST(FlashOutlinePDFTest, EntriesOutsideTheRangeGiveWayToTheirChildren)
{
    const QString path = writePdf(
        QStringLiteral("range.pdf"), portraitPages(4),
        {entry(QStringLiteral("Part"), 1, -1, {entry(QStringLiteral("A"), 2), entry(QStringLiteral("B"), 3)}),
         entry(QStringLiteral("Tail"), 4, -1, {entry(QStringLiteral("C"), 3, -1, {entry(QStringLiteral("D"), 4)})})});
    // "Part" on page 1 and "Tail" on page 4 are outside the range, so A, B and C move up to level
    // 1. D is outside as well and has no children to leave behind. Pages are counted from the
    // start of the range: 2 becomes 1 and 3 becomes 2.
    EXPECT_EQ(flattenFrom(path, QStringLiteral("2-3")),
              (QStringList{QStringLiteral("A@1/1"), QStringLiteral("B@2/1"), QStringLiteral("C@2/1")}));
}

TEST(FlashOutlinePDFTest, NoOutlineOrALockedDocumentGivesNoItems)
{
    const QString plain = writePdf(QStringLiteral("plain.pdf"), portraitPages(2), {});
    EXPECT_TRUE(flattenFrom(plain).isEmpty());

    const QString withOutline = writePdf(QStringLiteral("outlined.pdf"), portraitPages(2), {entry(QStringLiteral("One"), 2)});
    const QString locked = TestEnvironment::makeScratchFolder(QStringLiteral("locked")) + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(withOutline, locked, QStringLiteral("pw")));
    const std::unique_ptr<Poppler::Document> document = open(locked);
    FlashOutlinePDF outline;
    outline.loadFromPDFDocument(*document);
    // Loading a locked document is no error; it just adds nothing, which is why the same outline
    // object can be loaded again below.
    EXPECT_TRUE(outline.items().isEmpty());
    // Poppler's `unlock` returns whether the document is still locked, so false means the password
    // worked.
    ASSERT_FALSE(document->unlock(QByteArray("pw"), QByteArray("pw")));
    outline.loadFromPDFDocument(*document);
    EXPECT_EQ(flatten(outline.items()), QStringList{QStringLiteral("One@2/1")});
}

TEST(FlashOutlinePDFTest, HostileOutlinesAreReadWithinTheirBoundsAndStayReadable)
{
    // `levels` and `width` shape the generated outline, with `width` entries on a level; `items`
    // and `deepest` are the count and the depth expected after reading.
    struct Case
    {
        const char *what;
        int levels;
        int width;
        QString range;
        int items;
        int deepest;
    };
    const Case cases[] = {
        {"a realistic depth is read whole", 12, 1, QStringLiteral("ALL"), 12, 12},
        {"20,000 levels stop at the bound", 20000, 1, QStringLiteral("ALL"), FlashOutlinePDF::maxNesting,
         FlashOutlinePDF::maxNesting},
        {"20,000 levels of entries left out", 20000, 1, QStringLiteral("2"), 0, 0},
        {"levels sharing their children", 40, 2, QStringLiteral("ALL"), FlashOutlinePDF::maxEntries, 40},
    };
    // A chain of 20,000 entries is cut at `maxNesting`, and with range "2" nothing of it remains.
    // With two entries a level and shared children, the tree doubles at each step, so 40 levels
    // would unfold to more than 2^40 items. There the count ends at `maxEntries`, though the
    // reader still reaches level 40.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("deep-outline")) + QStringLiteral("/deep.pdf");
        ASSERT_TRUE(TestFiles::write(path, HostileInputs::deepOutlinePdf(c.levels, c.width)));
        FlashOutlinePDF outline;
        outline.loadFromPDFDocument(*open(path), c.range);
        EXPECT_EQ(countOf(outline.items()), c.items);
        EXPECT_EQ(deepestLevel(outline.items()), c.deepest);
        // What was read goes into the project and must open again from there
        // (the nesting is what matters here, not the number of entries).
        if (c.width > 1)
            continue;
        QDomDocument document;
        document.appendChild(outline.outlineXMLElement(document));
        // With repair turned off, nesting that the strict parser refuses can't be hidden by a
        // second attempt.
        const XmlReader::Result reread = XmlReader::fromText(document.toString(-1), XmlReader::Repair::Never);
        EXPECT_EQ(reread.path, XmlReader::Path::Strict) << reread.errorText.toStdString();
    }
}
