/*
 * Checks how PageInsertion works out a position and merges new pages into a book. A book and its
 * additions are each a BookPageParts of pages, annotations, search text and outline, where the
 * last three may be null. Helpers build small parts with telling names and flatten a result into
 * strings such as "b/page1:1", so one list comparison covers both order and numbering. The tests
 * also read the inputs again after insert(), because the result must be a separate copy and the
 * originals must keep their numbers.
 */
#include "pages/PageInsertion.h"

#include "book/FlashOutline.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"

#include "support/QStringPrinter.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {
// A page source whose page n has the files "<prefix>page<n>.jpg",
// "<prefix>thumb<n>.jpg" and "<prefix>phone<n>.jpg" (the normal page is the page).
FlashPageSourceRef pagesNamed(const QString &prefix, int count)
{
    auto source = std::make_shared<FlashPageSource>();
    for (int page = 1; page <= count; ++page) {
        // The first arg() call fills %1 and %2 together and the second puts the page number into
        // %3, so prefix "b/", kind "thumb" and page 2 give "b/thumb2.jpg".
        const auto file = [&](const char *kind) { return QStringLiteral("%1%2%3.jpg").arg(prefix, QLatin1String(kind)).arg(page); };
        source->pages().append(FlashPage::pageForFile(file("page"), page));
        source->normalPages().append(FlashPage::pageForFile(file("page"), page));
        source->thumbPages().append(FlashPage::pageForFile(file("thumb"), page));
        source->phonePages().append(FlashPage::pageForFile(file("phone"), page));
    }
    return source;
}

// "name:index" of each record, e.g. "b/page1:1".
QStringList recordsOf(const FlashPageList &list)
{
    QStringList records;
    for (const FlashPageRef &record : list) {
        QString name = record->pageFilePath();
        // Drops the four characters of ".jpg", the ending pagesNamed() gives its files.
        name.chop(4);
        records.append(QStringLiteral("%1:%2").arg(name).arg(record->pageIndex()));
    }
    return records;
}

// Turns a short order into the strings recordsOf() returns. The first letter of an entry is the
// folder, the rest its old page number, and its place in the list the new index: kind "thumb" with
// {"b1", "n1"} gives "b/thumb1:1" and "n/thumb1:2".
QStringList expectedRecords(const QString &kind, const QStringList &order)
{
    QStringList records;
    for (int i = 0; i < order.size(); ++i)
        records.append(QStringLiteral("%1/%2%3:%4").arg(order.at(i).left(1), kind, order.at(i).mid(1)).arg(i + 1));
    return records;
}

std::shared_ptr<FlashPagesAnnotations> annotationsFrom(const QString &xml)
{
    QDomDocument document;
    // The explicit bool() lets the check accept a result object from setContent() as well as a
    // plain bool.
    EXPECT_TRUE(bool(document.setContent(xml)));
    auto annotations = std::make_shared<FlashPagesAnnotations>();
    annotations->setPagesAnnotationsNode(document.documentElement());
    return annotations;
}

// "page:target" for each jump, "page:-" for a page without any.
QStringList jumpsOf(const FlashPagesAnnotations &annotations)
{
    QStringList jumps;
    const QDomElement tree = annotations.pagesAnnotationsNode();
    for (QDomElement page = tree.firstChildElement(QStringLiteral("pageAnnos")); !page.isNull();
         page = page.nextSiblingElement(QStringLiteral("pageAnnos"))) {
        // The name pageIndex serves twice: as an attribute of pageAnnos it is the page's own
        // number, as an element nested in an action it is the target of a jump.
        // elementsByTagName() searches all descendants, so the nesting depth does not matter.
        const QDomNodeList targets = page.elementsByTagName(QStringLiteral("pageIndex"));
        if (targets.isEmpty())
            jumps.append(page.attribute(QStringLiteral("pageIndex")) + QStringLiteral(":-"));
        for (int i = 0; i < targets.size(); ++i)
            jumps.append(page.attribute(QStringLiteral("pageIndex")) + QLatin1Char(':') + targets.at(i).toElement().text());
    }
    return jumps;
}

// Builds one page's objects with a single link; both numbers count from 1 within the part the page
// belongs to, not within the merged book.
QString pageWithJump(int page, int target)
{
    return QStringLiteral("<pageAnnos pageIndex=\"%1\"><anno annotype=\"link\"><action actionType=\"goto\">"
                          "<pageIndex>%2</pageIndex></action></anno></pageAnnos>")
        .arg(page)
        .arg(target);
}

std::shared_ptr<PDFSearch> searchOf(const QString &prefix, int count)
{
    auto search = std::make_shared<PDFSearch>();
    for (int page = 1; page <= count; ++page) {
        auto entry = std::make_shared<PDFText>();
        entry->setPageIndex(page);
        entry->setPageTextFile(QStringLiteral("%1%2.txt").arg(prefix).arg(page));
        search->pdfContent().append(entry);
    }
    return search;
}

QStringList entriesOf(const PDFSearch &search)
{
    QStringList entries;
    // An entry without a text file comes out with nothing before the colon, such as ":4".
    for (const PDFTextRef &entry : search.pdfContent())
        entries.append(QStringLiteral("%1:%2").arg(entry->pageTextFile()).arg(entry->pageIndex()));
    return entries;
}
} // namespace

TEST(PageInsertionTest, ThePlacementsNameAPositionInsideTheBook)
{
    struct Case
    {
        int placement;
        int chosenPage;
        int pageCount;
        // Counts the pages that stay ahead of the new ones, so it runs from 0 to pageCount. Before
        // page 3 of 5 is position 2, after page 3 is position 3.
        int position;
    };
    const QList<Case> cases{
        {PageInsertion::BeforeChosenPage, 1, 5, 0}, {PageInsertion::BeforeChosenPage, 3, 5, 2},
        {PageInsertion::AfterChosenPage, 3, 5, 3},  {PageInsertion::AfterChosenPage, 5, 5, 5},
        {PageInsertion::BeforeFirstPage, 3, 5, 0},  {PageInsertion::AfterLastPage, 3, 5, 5},
        // A chosen page outside the book is kept inside it.
        {PageInsertion::AfterChosenPage, 9, 5, 5},  {PageInsertion::BeforeChosenPage, 0, 5, 0},
        // Unknown placements count as before the chosen page.
        {7, 4, 5, 3},
        // An empty book has one place.
        {PageInsertion::AfterChosenPage, 1, 0, 0},  {PageInsertion::AfterLastPage, 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.placement << " " << c.chosenPage << " of " << c.pageCount);
        EXPECT_EQ(PageInsertion::insertionPosition(c.placement, c.chosenPage, c.pageCount), c.position);
    }
}

TEST(PageInsertionTest, NewPagesTakeTheirPlaceInEveryListAndTheBookIsLeftAsItWas)
{
    struct Case
    {
        const char *name;
        int position;
        // Lists the expected pages from first to last; the new index of a page is its place here
        // plus one.
        QStringList order; // "b2": the book's page 2, "n1": the first new page
    };
    const QList<Case> cases{
        {"before the first page", 0, {"n1", "n2", "b1", "b2", "b3"}},
        {"in the middle", 1, {"b1", "n1", "n2", "b2", "b3"}},
        {"after the last page", 3, {"b1", "b2", "b3", "n1", "n2"}},
        {"past the end is the end", 9, {"b1", "b2", "b3", "n1", "n2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BookPageParts book{pagesNamed(QStringLiteral("b/"), 3), nullptr, nullptr, nullptr};
        const BookPageParts added{pagesNamed(QStringLiteral("n/"), 2), nullptr, nullptr, nullptr};

        const BookPageParts result = PageInsertion::insert(book, added, c.position);

        ASSERT_TRUE(result.pages);
        // The normal pages are compared with kind "page" too, since pagesNamed() gives both lists
        // the same files.
        EXPECT_EQ(recordsOf(result.pages->pages()), expectedRecords(QStringLiteral("page"), c.order));
        EXPECT_EQ(recordsOf(result.pages->normalPages()), expectedRecords(QStringLiteral("page"), c.order));
        EXPECT_EQ(recordsOf(result.pages->thumbPages()), expectedRecords(QStringLiteral("thumb"), c.order));
        EXPECT_EQ(recordsOf(result.pages->phonePages()), expectedRecords(QStringLiteral("phone"), c.order));
        // The book's list still has three records numbered 1 to 3, so renumbering must happen on
        // copies of the records rather than on the shared ones.
        EXPECT_EQ(recordsOf(book.pages->pages()), expectedRecords(QStringLiteral("page"), {"b1", "b2", "b3"}));
        EXPECT_EQ(recordsOf(added.pages->thumbPages()), expectedRecords(QStringLiteral("thumb"), {"n1", "n2"}));
        // A part that neither side has stays null in the result instead of becoming an empty
        // object.
        EXPECT_FALSE(result.annotations);
        EXPECT_FALSE(result.search);
        EXPECT_FALSE(result.outline);
    }
}

TEST(PageInsertionTest, ObjectsOnLaterPagesAndJumpsToThemMoveWithTheirPages)
{
    // Page 1 jumps to page 3, page 3 back to page 1; a new page jumps to the
    // other new page, and the new pages' second page has no objects.
    const auto bookObjects = annotationsFrom(QStringLiteral("<pagesAnnos>%1%2</pagesAnnos>")
                                                 .arg(pageWithJump(1, 3), pageWithJump(3, 1)));
    bookObjects->needFiles() = QStringList{QStringLiteral("/media/a.mp3")};
    const auto newObjects = annotationsFrom(QStringLiteral("<pagesAnnos>%1<pageAnnos pageIndex=\"2\"/></pagesAnnos>")
                                                .arg(pageWithJump(1, 2)));
    newObjects->needFiles() = QStringList{QStringLiteral("/media/a.mp3"), QStringLiteral("/media/b.png")};
    const BookPageParts book{pagesNamed(QStringLiteral("b/"), 3), bookObjects, nullptr, nullptr};
    const BookPageParts added{pagesNamed(QStringLiteral("n/"), 2), newObjects, nullptr, nullptr};

    // Two pages go in after page 2, so book pages 1 and 2 keep their numbers, book page 3 becomes
    // 5, and new pages 1 and 2 become 3 and 4.
    const BookPageParts result = PageInsertion::insert(book, added, 2);

    ASSERT_TRUE(result.annotations);
    // Both ends of a jump are renumbered, each by the part it came from. The book's 1:3 becomes
    // 1:5 and its 3:1 becomes 5:1, while the new pages' 1:2 becomes 3:4. Book page 2 had no
    // pageAnnos element and gets none here, whereas new page 2 had an empty one and keeps it as
    // page 4.
    EXPECT_EQ(jumpsOf(*result.annotations), (QStringList{"1:5", "3:4", "4:-", "5:1"}));
    // The file lists are joined with duplicates removed: a.mp3 is needed by both sides but appears
    // once.
    EXPECT_EQ(result.annotations->needFiles(), (QStringList{"/media/a.mp3", "/media/b.png"}));
    EXPECT_EQ(jumpsOf(*bookObjects), (QStringList{"1:3", "3:1"}));
    EXPECT_EQ(jumpsOf(*newObjects), (QStringList{"1:2", "2:-"}));

    // A book without objects gets those of the new pages; new pages without
    // objects leave the book's, moved.
    const BookPageParts bare{pagesNamed(QStringLiteral("b/"), 3), nullptr, nullptr, nullptr};
    // At position 0 the new pages come first, so their objects and jumps keep the numbers they
    // had.
    EXPECT_EQ(jumpsOf(*PageInsertion::insert(bare, added, 0).annotations), (QStringList{"1:2", "2:-"}));
    const BookPageParts images{pagesNamed(QStringLiteral("n/"), 2), nullptr, nullptr, nullptr};
    // Two pages in front of the book move all its pages by 2, although the images bring no
    // objects: 1:3 becomes 3:5 and 3:1 becomes 5:3.
    EXPECT_EQ(jumpsOf(*PageInsertion::insert(book, images, 0).annotations), (QStringList{"3:5", "5:3"}));
}

TEST(PageInsertionTest, SearchTextFollowsThePagesAndPagesWithoutTextGetEmptyEntries)
{
    const BookPageParts book{pagesNamed(QStringLiteral("b/"), 3), nullptr, searchOf(QStringLiteral("b"), 3), nullptr};
    const BookPageParts pdf{pagesNamed(QStringLiteral("n/"), 2), nullptr, searchOf(QStringLiteral("n"), 2), nullptr};
    const BookPageParts images{pagesNamed(QStringLiteral("n/"), 2), nullptr, nullptr, nullptr};
    const BookPageParts bookWithoutText{pagesNamed(QStringLiteral("b/"), 3), nullptr, nullptr, nullptr};

    EXPECT_EQ(entriesOf(*PageInsertion::insert(book, pdf, 1).search),
              (QStringList{"b1.txt:1", "n1.txt:2", "n2.txt:3", "b2.txt:4", "b3.txt:5"}));
    // The images become pages 4 and 5 and still get entries, which keeps the search list at one
    // entry per page of the merged book.
    EXPECT_EQ(entriesOf(*PageInsertion::insert(book, images, 3).search),
              (QStringList{"b1.txt:1", "b2.txt:2", "b3.txt:3", ":4", ":5"}));
    // The same filling works the other way round: the text of the PDF makes a search list for a
    // book that had none, and the three book pages behind it get empty entries.
    EXPECT_EQ(entriesOf(*PageInsertion::insert(bookWithoutText, pdf, 0).search),
              (QStringList{"n1.txt:1", "n2.txt:2", ":3", ":4", ":5"}));
    EXPECT_EQ(entriesOf(*book.search), (QStringList{"b1.txt:1", "b2.txt:2", "b3.txt:3"}));
}

TEST(PageInsertionTest, OutlineEntriesOpenTheSamePagesAfterTheInsertion)
{
    auto outline = std::make_shared<FlashOutline>();
    const auto item = [](const char *caption, int page, const char *url = "") {
        auto made = std::make_shared<FlashOutlineItem>();
        made->setCaption(QLatin1String(caption));
        made->setPageIndex(page);
        made->setPageUrl(QLatin1String(url));
        return made;
    };
    FlashOutlineItemRef chapter = item("Chapter", 2);
    chapter->addChild(item("Section", 3));
    // Placed after a child that opens page 3, so the children are out of page order; the checks
    // below expect their order to be kept.
    chapter->addChild(item("Intro", 1));
    outline->items() = {item("Cover", 1), chapter, item("Site", 3, "https://example.org/")};
    const BookPageParts book{pagesNamed(QStringLiteral("b/"), 3), nullptr, nullptr, outline};
    const BookPageParts added{pagesNamed(QStringLiteral("n/"), 4), nullptr, nullptr, nullptr};

    // Four pages go in after page 1, so an entry for page 1 stays while 2 becomes 6 and 3 becomes
    // 7. Children are renumbered by the same rule as their parents.
    const BookPageParts result = PageInsertion::insert(book, added, 1);

    ASSERT_TRUE(result.outline);
    const QList<FlashOutlineItemRef> &items = result.outline->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->pageIndex(), 1);
    EXPECT_EQ(items.at(1)->pageIndex(), 6);
    ASSERT_EQ(items.at(1)->childItems().size(), 2);
    EXPECT_EQ(items.at(1)->childItems().at(0)->pageIndex(), 7);
    EXPECT_EQ(items.at(1)->childItems().at(1)->pageIndex(), 1);
    EXPECT_EQ(items.at(1)->childItems().at(0)->caption(), QStringLiteral("Section"));
    // An entry that opens a web page is no page's.
    EXPECT_EQ(items.at(2)->pageIndex(), 3);
    // The item the test made still opens page 2, so the outline in the result holds copies.
    EXPECT_EQ(chapter->pageIndex(), 2);
}
