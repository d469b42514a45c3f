/*
 * Checks how page range text becomes a list of page numbers, and how a page source keeps its
 * parallel lists of page records in step. The range tests call one static function and need no
 * source; the others build a source from bare records or image pages, change it and read the lists
 * back. Two ways of counting run through them: list positions start at 0, while the page number
 * held by a record starts at 1. No test creates the files its paths name; the paths serve to tell
 * records apart.
 */
#include "pages/FlashPageImage.h"
#include "pages/FlashPageSource.h"
#include "pages/FlashPageSourceImg.h"

#include "support/PageFixtures.h"

#include <gtest/gtest.h>

namespace {
// The expected pages are compared as a whole list, so order and repeats count, not just which
// numbers occur.
struct RangeCase
{
    const char *range;
    int total;
    QList<int> pages;
};

// A source of `count` image pages with aligned normal, thumbnail and phone records.
std::shared_ptr<FlashPageSource> alignedSource(int count)
{
    auto source = std::make_shared<FlashPageSource>();
    for (int index = 1; index <= count; ++index) {
        source->pages().append(std::make_shared<FlashPageImage>(QStringLiteral("/p/%1.jpg").arg(index), index));
        source->normalPages().append(std::make_shared<FlashPageImage>(QStringLiteral("/n/%1.jpg").arg(index), index));
        source->thumbPages().append(std::make_shared<FlashPageImage>(QStringLiteral("/t/%1.jpg").arg(index), index));
        source->phonePages().append(std::make_shared<FlashPageImage>(QStringLiteral("/m/%1.jpg").arg(index), index));
    }
    return source;
}
} // namespace

TEST(PageRange, SelectsEachPageOnceAscendingWithinTheBook)
{
    // Each part between commas is read alone, so a reversed or unreadable one drops out and the
    // rest still counts: "10-8,2" leaves 2. A missing start means page 1, and whatever follows a
    // second dash is ignored. Together these explain "-99999999999-2": an empty start, an end cut
    // down to 10, and a "2" that plays no part. Blanks around a number do no harm, but "ALL" has
    // to match the whole text, so "ALL " selects nothing.
    const RangeCase cases[] = {
        {"ALL", 10, PageFixtures::oneTo(10)},
        {"all", 10, PageFixtures::oneTo(10)},
        {"3,1-2,2", 10, {1, 2, 3}},
        {"8-12", 10, {8, 9, 10}},
        {"5-3", 10, {}},
        {"-3", 10, {1, 2, 3}},
        {"0,abc", 10, {}},
        {"Al", 10, {}},
        {"ALL ", 10, {}},
        {"", 10, {}},
        {"1,1,1", 10, {1}},
        {"10-8,2", 10, {2}},
        {"2-4-9", 10, {2, 3, 4}},
        {" 4, 6-7", 10, {4, 6, 7}},
        {"ALL", 0, {}},
        {"1-5", 0, {}},
        {"3", -1, {}},
        {"99999999999", 10, {}},
        {"-99999999999-2", 10, PageFixtures::oneTo(10)},
    };
    for (const RangeCase &c : cases)
        EXPECT_EQ(FlashPageSource::pageListFromRange(QString::fromUtf8(c.range), c.total), c.pages)
            << '"' << c.range << "\" of " << c.total;
}

TEST(PageRange, ClampsAHugeRangeBeforeExpandingIt)
{
    // Expanded first, these would take gigabytes (and the test would run out of time).
    EXPECT_EQ(FlashPageSource::pageListFromRange(QStringLiteral("1-2000000000"), 10), PageFixtures::oneTo(10));
    // The first part lies wholly beyond a book of 3 pages and gives nothing; the second is cut
    // down to 1-3.
    EXPECT_EQ(FlashPageSource::pageListFromRange(QStringLiteral("1999999990-2000000000,1-2000000000"), 3),
              PageFixtures::oneTo(3));
}

TEST(FlashPageSource, MakesARecordClassFromTheFileExtension)
{
    // typeid on the dereferenced pointer gives the class the object really has, so a subclass of
    // the expected class would fail too.
    EXPECT_EQ(typeid(*FlashPage::pageForFile(QStringLiteral("/a/1.SWF"), 1)), typeid(FlashPage));
    EXPECT_EQ(typeid(*FlashPage::pageForFile(QStringLiteral("/a/1.jpg"), 1)), typeid(FlashPageImage));
    // A name that merely ends in these letters, with no dot before them, has no extension and
    // counts as an image.
    EXPECT_EQ(typeid(*FlashPage::pageForFile(QStringLiteral("/a/swf"), 1)), typeid(FlashPageImage));
    // A SWF page has no image to resize.
    EXPECT_EQ(FlashPage(QStringLiteral("/a/1.swf"), 1).resizedCopyInBox(180, 80), nullptr);
}

TEST(FlashPageSource, DeletingAPageRenumbersTheFourListsTogether)
{
    const auto source = alignedSource(3);
    // This record carries the number of the page about to be deleted, which shows that deletePage
    // leaves the zoomed list alone.
    source->zoomedPages().append(std::make_shared<FlashPageImage>(QStringLiteral("/z/1.jpg"), 1));
    source->deletePage(0);
    for (const FlashPageList *list :
         {&source->pages(), &source->normalPages(), &source->thumbPages(), &source->phonePages()})
        EXPECT_EQ(PageFixtures::indexesOf(*list), QList<int>({1, 2}));
    // The old second page moves up to position 0 and keeps its path; its number alone changes,
    // from 2 to 1.
    EXPECT_EQ(source->pages().at(0)->pageFilePath(), QStringLiteral("/p/2.jpg"));
    EXPECT_EQ(source->thumbPages().at(1)->pageFilePath(), QStringLiteral("/t/3.jpg"));
    EXPECT_EQ(source->zoomedPages().size(), 1);

    // Two pages are left, at positions 0 and 1, so 2 is the first position past the end.
    for (int outside : {-1, 2, 10})
        source->deletePage(outside);
    EXPECT_EQ(source->pages().size(), 2);
}

TEST(FlashPageSource, LookupsFindByPageNumberAndAnswerNothingWhenAbsent)
{
    const auto source = alignedSource(3);
    // Takes a position, so 2 means the third page, whereas the OfIndex lookups below take the page
    // number itself.
    EXPECT_EQ(source->pageAtPosition(2)->pageIndex(), 3);
    EXPECT_EQ(source->pageAtPosition(3), nullptr);
    EXPECT_EQ(source->pageAtPosition(-1), nullptr);
    EXPECT_EQ(source->thumbPageOfIndex(2)->pageFilePath(), QStringLiteral("/t/2.jpg"));
    EXPECT_EQ(source->phonePageOfIndex(3)->pageFilePath(), QStringLiteral("/m/3.jpg"));
    EXPECT_EQ(source->normalPageOfIndex(4), nullptr);
}

TEST(FlashPageSource, DeepCopyIsAnIndependentPlainSource)
{
    FlashPageSourceImg source;
    source.addImagePage(QStringLiteral("/a/1.png"));
    source.addImagePage(QStringLiteral("/a/2.png"));
    // Fills the normal list before the copy is taken, so that there are derived records to carry
    // over.
    source.generateNormalPages();
    source.setSourceFile(QStringLiteral("/a/book.pdf"));
    source.setRenderEngineType(1);
    source.setPassword(QStringLiteral("secret"));
    source.setTaskID(QStringLiteral("123.5"));
    source.setLastException(ConvertFailure::convertFailed(QStringLiteral("why")));

    const FlashPageSourceRef copy = source.deepCopy();
    EXPECT_EQ(typeid(*copy), typeid(FlashPageSource));
    EXPECT_EQ(copy->sourceFile(), QStringLiteral("/a/book.pdf"));
    EXPECT_EQ(copy->renderEngineType(), 1);
    EXPECT_EQ(copy->password(), QStringLiteral("secret"));
    EXPECT_EQ(copy->taskID(), QStringLiteral("123.5"));
    ASSERT_TRUE(copy->lastException().has_value());
    EXPECT_EQ(copy->lastException()->reason(), QStringLiteral("why"));
    ASSERT_EQ(copy->pages().size(), 2);
    // Compares pointers: the copy needs record objects of its own. The records keep their class,
    // although the source itself turns into the plain base class.
    EXPECT_NE(copy->pages().at(0), source.pages().at(0));
    EXPECT_EQ(typeid(*copy->pages().at(0)), typeid(FlashPageImage));
    EXPECT_EQ(copy->normalPages().at(1)->pageFilePath(), QStringLiteral("/a/2.png"));

    copy->deletePage(0);
    EXPECT_EQ(source.pages().size(), 2);
    // Deleting in the copy renumbered its remaining page to 1. With shared records, this one would
    // have changed as well.
    EXPECT_EQ(source.pages().at(1)->pageIndex(), 2);
    // The plain copy makes nothing.
    copy->generateThumbPages();
    EXPECT_TRUE(copy->thumbPages().isEmpty());
}

TEST(FlashPageSource, DerivedRecordsGoToTheirPagePositionAndAreMadeOnce)
{
    FlashPageSourceImg source;
    for (int i = 1; i <= 3; ++i)
        source.addImagePage(QStringLiteral("/a/%1.png").arg(i));
    // The given record for page 2 starts at position 0 and has to end up at position 1, once a
    // record for page 1 is put in ahead of it.
    source.normalPages().append(std::make_shared<FlashPageImage>(QStringLiteral("/given/2.png"), 2));
    source.generateNormalPages();
    // The second call finds a record for every page number and must add nothing.
    source.generateNormalPages();
    EXPECT_EQ(PageFixtures::indexesOf(source.normalPages()), QList<int>({1, 2, 3}));
    EXPECT_EQ(source.normalPages().at(1)->pageFilePath(), QStringLiteral("/given/2.png"));
    EXPECT_EQ(source.normalPages().at(2)->pageFilePath(), QStringLiteral("/a/3.png"));
}
