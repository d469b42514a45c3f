/*
 * Drives the page image window from outside: pages and target paths go in, the work runs through
 * the event loop, and the results are read back from disk, the table and the row messages. The
 * fixture gives a test its scratch folder and a three-page set-up in which the last page cannot be
 * drawn. Page sources, image paths and page size are set before work is started, and a test waits
 * until isWorking() is false before it looks at files. Two plain tests cover the size arithmetic
 * without opening a window.
 */
#include "ui/output/ImageBrowser.h"

#include "core/AppUtility.h"
#include "pages/ReviewThumbnail.h"
#include "ui/controls/SvImageManageView.h"

#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// The format follows from the path's suffix, and the folder must already exist. Returning the path
// lets the call stand directly inside a list of page sources.
QString writePng(const QString &path, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Turns the event loop while it waits, which the work needs to go on. Gives false after 20
// seconds, and true at once when nothing is running.
bool waitForWork(ImageBrowser &browser)
{
    return QTest::qWaitFor([&] { return !browser.isWorking(); }, 20000);
}

class ImageBrowserTest : public ::testing::Test
{
protected:
    QString m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("review"));
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }

    // Three pages: two pictures and a SWF page, images still to be made.
    void setUpPages(ImageBrowser &browser)
    {
        // c.swf is never written to disk: the page is there to be refused. b.png lies on its side,
        // unlike the 120 by 160 page set below, so it also shows what happens to other
        // proportions.
        browser.setSWFs({PageSnapshotSource::ofPageFile(writePng(path("a.png"), {300, 400}, Qt::darkBlue)),
                         PageSnapshotSource::ofPageFile(writePng(path("b.png"), {400, 300}, Qt::darkGreen)),
                         PageSnapshotSource::ofPageFile(path("c.swf"))});
        QDir().mkpath(path("images"));
        browser.setImages({path("images/1.jpg"), path("images/2.jpg"), path("images/3.jpg")});
        browser.setPageWidth(120);
        browser.setPageHeight(160);
    }
};
} // namespace

// The longer side becomes 90 and the other follows: 1080 by 1440 is scaled by 90 / 1440 = 0.0625,
// which gives 67.5 by 90. The size stays fractional here; whole pixels come when a thumbnail is
// written.
TEST(ReviewThumbnail, KeepsProportionsNinetyOnTheLongerSide)
{
    EXPECT_EQ(ReviewThumbnail::sizeFor({1080, 1440}), QSizeF(67.5, 90));
    EXPECT_EQ(ReviewThumbnail::sizeFor({1440, 1080}), QSizeF(90, 67.5));
    EXPECT_EQ(ReviewThumbnail::sizeFor({500, 500}), QSizeF(90, 90));
}

// The larger of the two scale factors is taken, so a picture covers the page size and may exceed
// it on one side. 400 by 200 for 810 by 1080 has the factors 2.025 and 5.4, and 5.4 gives 2160 by
// 1080; 200 by 400 has 4.05 and 2.7, and 4.05 gives 810 by 1620.
TEST(ImageBrowserSizes, ReplacementPicturesKeepTheirProportions)
{
    EXPECT_EQ(ImageBrowser::replacementSize({400, 200}, 810, 1080), QSize(2160, 1080));
    EXPECT_EQ(ImageBrowser::replacementSize({200, 400}, 810, 1080), QSize(810, 1620));
    EXPECT_EQ(ImageBrowser::replacementSize({300, 300}, 810, 1080), QSize(1080, 1080));
}

TEST_F(ImageBrowserTest, MakesTheImagesWithProgressAndSaysWhySwfPagesHaveNone)
{
    ImageBrowser browser;
    setUpPages(browser);
    browser.show();
    ASSERT_EQ(browser.tableView()->rowCount(), 3);
    EXPECT_EQ(browser.tableView()->verticalHeader()->defaultSectionSize(), ImageBrowser::kRowHeight);

    QSignalSpy finished(&browser, &ImageBrowser::workFinished);
    browser.makeImages();
    // makeImages() returns with the work still pending, so the busy state can be checked here
    // before the event loop turns.
    EXPECT_TRUE(browser.isWorking());
    EXPECT_FALSE(browser.btnOK()->isEnabled());
    EXPECT_TRUE(browser.progressBar()->isVisible());
    // The SWF page counts as a step although no image comes of it; otherwise the bar could not end
    // at 3.
    EXPECT_EQ(browser.progressBar()->maximum(), 3);
    ASSERT_TRUE(waitForWork(browser));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(browser.btnOK()->isEnabled());
    EXPECT_FALSE(browser.progressBar()->isVisible());
    EXPECT_EQ(browser.progressBar()->value(), 3);

    EXPECT_EQ(QImage(path("images/1.jpg")).size(), QSize(120, 160));
    // Made images take the exact page size, even from the 400 by 300 picture; keeping proportions
    // is for replacements.
    EXPECT_EQ(QImage(path("images/2.jpg")).size(), QSize(120, 160));
    EXPECT_FALSE(QFile::exists(path("images/3.jpg")));
    // Thumbnails of the made images, in the window's own folder.
    EXPECT_EQ(QImage(browser.iconsList().at(0)).size(), QSize(68, 90));
    EXPECT_TRUE(browser.iconsList().at(0).startsWith(browser.workspace()));
    EXPECT_FALSE(browser.manageView(0)->imageView()->pixmap().isNull());

    EXPECT_TRUE(browser.rowMessage(0).isEmpty());
    EXPECT_TRUE(browser.rowMessage(2).contains(QStringLiteral("c.swf is a SWF page")));
    EXPECT_TRUE(browser.tableView()->item(2, 2)->text().contains(QStringLiteral("SWF pages cannot be drawn")));
    EXPECT_EQ(browser.tableView()->item(1, 0)->text(), QStringLiteral("2"));
}

TEST_F(ImageBrowserTest, RetryAndReplaceRewriteTheRowImageInPlace)
{
    ImageBrowser browser;
    setUpPages(browser);
    browser.show();

    // Make again, from the row's button, without the rest.
    browser.manageView(1)->btnRetry()->click();
    ASSERT_TRUE(waitForWork(browser));
    EXPECT_EQ(QImage(path("images/2.jpg")).size(), QSize(120, 160));
    // The first page's image is still absent, which shows that the button worked on its own row
    // alone.
    EXPECT_FALSE(QFile::exists(path("images/1.jpg")));
    EXPECT_EQ(QImage(browser.iconsList().at(1)).size(), QSize(68, 90));

    // A picture twice as wide as high replaces the image at twice the height in width.
    const QString wide = writePng(path("wide.png"), {200, 100}, Qt::red);
    browser.replaceFinished(1, wide);
    // For the 120 by 160 page, 200 by 100 has the factors 0.6 and 1.6; 1.6 gives 320 by 160, and
    // the thumbnail is then 90 by 45.
    EXPECT_EQ(QImage(path("images/2.jpg")).size(), QSize(320, 160));
    EXPECT_EQ(QImage(browser.iconsList().at(1)).size(), QSize(90, 45));
    EXPECT_EQ(browser.imagesList().at(1), path("images/2.jpg"));

    // A picture that does not load writes nothing and says so.
    browser.replaceFinished(1, path("missing.png"));
    EXPECT_EQ(QImage(path("images/2.jpg")).size(), QSize(320, 160));
    EXPECT_TRUE(browser.rowMessage(1).contains(QStringLiteral("missing.png")));

    // Rows outside the lists are ignored.
    browser.onRetryImage(7);
    browser.replaceFinished(-1, wide);
    EXPECT_FALSE(browser.isWorking());
}

TEST_F(ImageBrowserTest, KeysActOnTheSelectedRow)
{
    ImageBrowser browser;
    setUpPages(browser);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    browser.makeImages();
    ASSERT_TRUE(waitForWork(browser));

    // Has to exist before Space is pressed, so that the file URL ends up in its list.
    UrlCatcher catcher({QStringLiteral("file")});
    browser.tableView()->setFocus();
    browser.tableView()->selectRow(1);
    QTest::keyClick(browser.tableView(), Qt::Key_Space);
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.first().toLocalFile(), path("images/2.jpg"));

    // Replace opens the picture chooser as a sheet, in the start folder.
    QTest::keyClick(browser.tableView(), Qt::Key_O, Qt::ControlModifier);
    // The key press has returned while the chooser is still open, so it can be found as a child of
    // the window and dismissed from here.
    QFileDialog *chooser = browser.findChild<QFileDialog *>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Load A Image file"));
    chooser->reject();

    // With the file gone, finding it again afterwards proves that the key made it anew.
    QFile::remove(path("images/1.jpg"));
    browser.tableView()->selectRow(0);
    QTest::keyClick(browser.tableView(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitForWork(browser));
    EXPECT_TRUE(QFile::exists(path("images/1.jpg")));
}

TEST_F(ImageBrowserTest, OkAcceptsCancelStopsAndRejects)
{
    {
        ImageBrowser browser;
        // exec() blocks, so the click is queued beforehand and runs once the dialog's own event
        // loop turns.
        QTimer::singleShot(0, &browser, [&] { browser.btnOK()->click(); });
        EXPECT_EQ(browser.exec(), 1); // an empty review is accepted
        EXPECT_EQ(browser.closeMode(), 1);
        EXPECT_EQ(browser.tableView()->rowCount(), 0);
    }

    // Many pages: Cancel during the work stops it and rejects.
    ImageBrowser browser;
    const QString picture = writePng(path("p.png"), {800, 1000}, Qt::gray);
    QList<PageSnapshotSource> sources;
    QStringList images;
    for (int i = 1; i <= 200; ++i) {
        sources.append(PageSnapshotSource::ofPageFile(picture));
        images.append(path(QStringLiteral("many-%1.jpg").arg(i)));
    }
    browser.setSWFs(sources);
    browser.setImages(images);
    // Both calls sit in one callback, with no turn of the event loop between them, so Cancel meets
    // work that has just begun on 200 pages.
    QTimer::singleShot(0, &browser, [&] {
        browser.makeImages();
        browser.btnCancel()->click();
    });
    EXPECT_EQ(browser.exec(), 0);
    EXPECT_EQ(browser.closeMode(), 0);
    EXPECT_FALSE(browser.isWorking());
    // Nothing goes on after the window has closed.
    const auto madeCount = [&] {
        int made = 0;
        for (const QString &image : images)
            made += QFile::exists(image) ? 1 : 0;
        return made;
    };
    // How many images were finished before the stop is left open; what counts is that the number
    // no longer grows.
    const int made = madeCount();
    QTest::qWait(100);
    EXPECT_EQ(madeCount(), made);
}

TEST_F(ImageBrowserTest, ThumbnailsGoWithTheWindow)
{
    QString workspace;
    {
        ImageBrowser browser;
        setUpPages(browser);
        browser.makeImages();
        ASSERT_TRUE(waitForWork(browser));
        workspace = browser.workspace();
        // Checked while the window lives: a folder that never held a thumbnail would make the last
        // check worthless.
        ASSERT_TRUE(QFile::exists(browser.iconsList().at(0)));
    }
    EXPECT_FALSE(QDir(workspace).exists());
}
