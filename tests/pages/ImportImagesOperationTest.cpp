/*
 * Runs the image import through an operation queue and checks the pages, thumbnails, progress
 * notes and errors it leaves behind. Each test builds an operation, sets its options, lets the
 * queue finish it and then reads the results from the operation. Pages are either resized into
 * temporary files, copied unchanged or, in a threaded run, used where they are, while thumbnails
 * are made in all three cases. Failure and cancelling are told apart by three things: the status,
 * the last exception and the page source. The final test covers the resizing of a single page
 * image.
 */
#include "pages/FlashPageImage.h"
#include "pages/ImportImagesOperation.h"
#include "pages/ImportProgressNotification.h"
#include "platform/OperationQueue.h"

#include "support/PageFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
// The image import with the page-image tool built beside the tests.
class ImportImagesOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("images"));
        // One wide, one tall and one small picture, so that the width limits in one case, the
        // height in another, and the third already fits the page box.
        m_images = {PageFixtures::makePng(m_folder + QStringLiteral("/wide.png"), 900, 300, Qt::red),
                    PageFixtures::makePng(m_folder + QStringLiteral("/tall.png"), 200, 600, Qt::green),
                    PageFixtures::makePng(m_folder + QStringLiteral("/small.png"), 120, 90, Qt::blue)};
    }

    // Blocks until the queue is empty, so the results can be read as soon as it returns. The
    // operation is handed back to let a test create and run it in one line.
    static std::shared_ptr<ImportImagesOperation> run(const std::shared_ptr<ImportImagesOperation> &operation)
    {
        OperationQueue queue;
        queue.addOperation(operation);
        queue.waitUntilAllOperationsAreFinished();
        return operation;
    }

    static std::shared_ptr<ImportImagesOperation> importOf(const QStringList &files, bool threaded)
    {
        auto operation = std::make_shared<ImportImagesOperation>(files);
        operation->setDpi(40); // pages fit 400 pixels
        operation->setQuality(80);
        operation->setIsMultThread(threaded);
        operation->setMultThreadLimit(2);
        return operation;
    }

    static void expectFitsIn(const FlashPageList &list, int box)
    {
        for (const FlashPageRef &page : list) {
            const QSize size = PageFixtures::imageSize(page->pageFilePath());
            // Needed beside the size check: an unreadable image has a size of -1 by -1, which
            // would fit any box.
            EXPECT_TRUE(size.isValid()) << page->pageFilePath().toStdString();
            EXPECT_LE(std::max(size.width(), size.height()), box) << page->pageFilePath().toStdString();
        }
    }

    QString m_folder;
    QStringList m_images;
};
} // namespace

TEST_F(ImportImagesOperationTest, ResizesEachImageIntoAPageWithAlignedCopies)
{
    // Must exist before the run starts, because it gathers the notes while they are sent.
    const ProgressRecorder progress;
    const auto operation = run(importOf(m_images, false));
    ASSERT_TRUE(operation->status());
    EXPECT_FALSE(operation->lastException().has_value());
    const auto source = operation->flashPageSource();
    ASSERT_TRUE(source);
    ASSERT_EQ(source->pages().size(), 3);
    // The four lists run in parallel: the same position in each belongs to the same page, counted
    // from 1.
    for (const FlashPageList *list :
         {&source->pages(), &source->normalPages(), &source->phonePages(), &source->thumbPages()})
        EXPECT_EQ(PageFixtures::indexesOf(*list), QList<int>({1, 2, 3}));
    expectFitsIn(source->pages(), 400);
    expectFitsIn(source->thumbPages(), 180);
    // The width of 900 shrinks to 400, and 300 by the same factor to 133.3, which gives 133.
    EXPECT_EQ(PageFixtures::imageSize(source->pages().at(0)->pageFilePath()), QSize(400, 133));
    // A small image is not enlarged.
    EXPECT_EQ(PageFixtures::imageSize(source->pages().at(2)->pageFilePath()), QSize(120, 90));
    EXPECT_TRUE(QFileInfo(source->pages().at(0)->pageFilePath()).path() == FlashPage::pageTempFolder());
    // The normal and the phone page point to the file of the main page, so deleting or changing
    // that file affects all three lists.
    EXPECT_EQ(source->normalPages().at(1)->pageFilePath(), source->pages().at(1)->pageFilePath());
    EXPECT_EQ(source->phonePages().at(1)->pageFilePath(), source->pages().at(1)->pageFilePath());

    // The notes of this type go through the pages twice in a run without threads, and the other
    // two types once.
    EXPECT_EQ(progress.pageIndexesOf(QStringLiteral("Generate page")), QList<int>({1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(progress.pageIndexesOf(QStringLiteral("Generate Zoomed Page")), QList<int>({1, 2, 3}));
    EXPECT_EQ(progress.pageIndexesOf(QStringLiteral("Generate thumbnail page")), QList<int>({1, 2, 3}));
    for (const QVariantMap &note : progress.notes()) {
        EXPECT_EQ(note.value(QStringLiteral("totalPage")).toInt(), 3);
        // Without a task identifier the operation sends a number of its own.
        EXPECT_EQ(note.value(QStringLiteral("id")).typeId(), QMetaType::LongLong);
    }
}

TEST_F(ImportImagesOperationTest, ThreadedRunUsesTheFilesInPlace)
{
    const ProgressRecorder progress;
    auto operation = importOf(m_images, true);
    // Set before the run, since the notes sent during it carry this text in place of a number.
    operation->setTaskID(QStringLiteral("42.000000"));
    run(operation);
    ASSERT_TRUE(operation->status());
    const auto source = operation->flashPageSource();
    ASSERT_TRUE(source);
    // Pages and phone pages are the user's own files here, so they must not be treated as
    // temporary ones. Only the thumbnails are new files.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(source->pages().at(i)->pageFilePath(), m_images.at(i));
        EXPECT_EQ(source->phonePages().at(i)->pageFilePath(), m_images.at(i));
        EXPECT_NE(source->thumbPages().at(i)->pageFilePath(), m_images.at(i));
    }
    expectFitsIn(source->thumbPages(), 180);
    // Two threads may finish in either order, so the first three numbers are sorted before they
    // are compared.
    QList<int> counted = progress.pageIndexesOf(QStringLiteral("Generate page")).mid(0, 3);
    std::sort(counted.begin(), counted.end());
    EXPECT_EQ(counted, QList<int>({1, 2, 3}));
    EXPECT_EQ(progress.notes().first().value(QStringLiteral("id")).toString(), QStringLiteral("42.000000"));
}

TEST_F(ImportImagesOperationTest, KeptImagesAreCopiedUnchanged)
{
    auto operation = importOf({m_images.at(1)}, false);
    operation->setIsShowOrginImage(true);
    run(operation);
    ASSERT_TRUE(operation->status());
    const QString page = operation->flashPageSource()->pages().at(0)->pageFilePath();
    // The page has a .jpg name, yet its bytes are those of tall.png, as the next check shows. The
    // suffix therefore does not tell the format of a kept image.
    EXPECT_TRUE(page.endsWith(QLatin1String(".jpg")));
    EXPECT_EQ(TestFiles::read(page), TestFiles::read(m_images.at(1)));
    expectFitsIn(operation->flashPageSource()->thumbPages(), 180);
}

TEST_F(ImportImagesOperationTest, PagesThatCannotBeMadeFailTheImport)
{
    const QString missing = m_folder + QStringLiteral("/gone.png");
    const QString broken = m_folder + QStringLiteral("/broken.png");
    TestFiles::write(broken, "not an image");
    struct Case
    {
        const char *name;
        QStringList files;
        bool threaded;
        bool keep;
        const char *reason;
    };
    // The failed pages are counted from 1 and joined by commas without a space: with broken files
    // at the first and third place the text ends in "1,3". One bad page is enough to fail the
    // whole import, in each of the ways to make a page.
    const Case cases[] = {
        {"missing file, threaded", {m_images.at(0), missing, m_images.at(2)}, true, false, "The failed page list: 2"},
        {"unreadable image, resized", {broken, m_images.at(0), broken}, false, false, "The failed page list: 1,3"},
        {"missing file, copied", {m_images.at(0), missing}, false, true, "The failed page list: 2"},
        {"unreadable image, threaded thumbnail", {m_images.at(0), broken}, true, false, "The failed page list: 2"},
    };
    for (const Case &c : cases) {
        auto operation = importOf(c.files, c.threaded);
        operation->setIsShowOrginImage(c.keep);
        run(operation);
        // The status says that the operation ran to its end, not that it succeeded. A failure
        // shows in the missing source and the exception.
        EXPECT_TRUE(operation->status()) << c.name;
        EXPECT_FALSE(operation->flashPageSource()) << c.name;
        ASSERT_TRUE(operation->lastException().has_value()) << c.name;
        EXPECT_EQ(operation->lastException()->name(), QStringLiteral("Convert failed")) << c.name;
        EXPECT_EQ(operation->lastException()->reason(), QString::fromUtf8(c.reason)) << c.name;
    }
}

TEST_F(ImportImagesOperationTest, EmptyListGivesAnEmptySource)
{
    const auto operation = run(importOf({}, true));
    EXPECT_TRUE(operation->status());
    // No files is no failure: the source exists and has no pages, unlike the null source of a
    // failed import.
    ASSERT_TRUE(operation->flashPageSource());
    EXPECT_TRUE(operation->flashPageSource()->pages().isEmpty());
    EXPECT_FALSE(operation->lastException().has_value());
}

TEST_F(ImportImagesOperationTest, CancelledImportLeavesNoStatusAndNoFailure)
{
    auto before = importOf(m_images, false);
    // Cancelled before it reaches the queue, so no work is done and there is not even a source.
    before->cancel();
    run(before);
    EXPECT_FALSE(before->status());
    EXPECT_FALSE(before->flashPageSource());

    // Cancelled while the thumbnails are made.
    auto during = importOf(m_images, false);
    // Cancels from inside the progress note, which is a sure way to hit the middle of the
    // thumbnail step without relying on timing.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        ImportProgressNotification::name(), nullptr, [&during](const Notification &note) {
            if (note.userInfo.value(QStringLiteral("type")).toString() == QLatin1String("Generate thumbnail page"))
                during->cancel();
        });
    run(during);
    // The default center outlives this test, and the observer refers to a local variable, so it
    // has to go before the test ends.
    NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_FALSE(during->status());
    EXPECT_FALSE(during->lastException().has_value());
    // What was made before the cancel stays in the source, so callers must look at the status
    // before they use it.
    EXPECT_LT(during->flashPageSource()->thumbPages().size(), 3);
}

TEST(FlashPageImage, ResizedCopiesGetTheirOwnFilesAndFailuresLeaveNone)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("resize"));
    FlashPageImage image(PageFixtures::makePng(folder + QStringLiteral("/a.png"), 500, 250), 4);
    // A picture of 500 by 250 in a box of 100 by 90 is limited by its width, which gives 100 by
    // 50.
    const FlashPageRef first = image.resizedCopyInBox(100, 90);
    const FlashPageRef second = image.resizedCopyInBox(100, 90);
    ASSERT_TRUE(first && second);
    // Equal requests still get separate files, so a second copy does not overwrite the first.
    EXPECT_NE(first->pageFilePath(), second->pageFilePath());
    EXPECT_EQ(first->pageIndex(), 4);
    EXPECT_EQ(PageFixtures::imageSize(second->pageFilePath()), QSize(100, 50));
    EXPECT_EQ(image.multCount(), 2);

    // The folder also holds files from other pages, so the check compares the count before and
    // after instead of expecting an empty folder.
    const qsizetype filesBefore = QDir(FlashPage::pageTempFolder()).entryList(QDir::Files).size();
    FlashPageImage missing(folder + QStringLiteral("/none.png"), 1);
    EXPECT_EQ(missing.resizedCopyInBox(100, 90), nullptr);
    EXPECT_EQ(QDir(FlashPage::pageTempFolder()).entryList(QDir::Files).size(), filesBefore);
}
