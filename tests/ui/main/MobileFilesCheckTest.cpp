// The phone page images the phone view makes when a book has none in step.
#include "ui/main/MobileFilesCheck.h"

#include "book/FlashTemplate.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSourceImg.h"
#include "ui/output/ImageBrowser.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// One colour per page, so far apart that no picture can pass isNear() for two of them: any two
// differ by at least 100 in some channel.
const QColor kColours[] = {QColor(20, 40, 160), QColor(30, 140, 40), QColor(170, 30, 30)};

// Allows each channel to be off by up to 15: red 35 still matches red 20, red 36 doesn't.
bool isNear(const QColor &seen, const QColor &expected)
{
    return std::abs(seen.red() - expected.red()) < 16 && std::abs(seen.green() - expected.green()) < 16
        && std::abs(seen.blue() - expected.blue()) < 16;
}

// Sets up a source with three single-coloured pages and no phone pages, which counts as out of
// step. The tests start the check, wait for the review's images and answer by a click, then look
// at the `finished` signal and the source.
class MobileFilesCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("phone-check"));
        for (int index = 0; index < 3; ++index) {
            QImage page(300, 400, QImage::Format_RGB32);
            page.fill(kColours[index]);
            const QString path = QDir(folder).filePath(QStringLiteral("page%1.png").arg(index + 1));
            ASSERT_TRUE(page.save(path));
            // Page numbers start at 1, while the colours are indexed from 0.
            m_source->pages().append(FlashPage::pageForFile(path, index + 1));
        }
    }

    // Waits for the review's images, then answers it with `button`.
    void answer(QPushButton *(ImageBrowser::*button)() const)
    {
        ImageBrowser *browser = m_check.browser();
        ASSERT_NE(browser, nullptr);
        // The images are made while events are processed, so this wait has to keep the event loop
        // running; clicking earlier would answer an unfinished review.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->isWorking(); }, 30000));
        // The button is picked through a pointer to its getter, so one helper serves both OK and
        // Cancel.
        QTest::mouseClick((browser->*button)(), Qt::LeftButton);
    }

    // Parent of the check, declared first so that it is destroyed after it.
    QWidget m_window;
    MobileFilesCheck m_check{&m_window};
    FlashTemplate m_template;
    std::shared_ptr<FlashPageSourceImg> m_source = std::make_shared<FlashPageSourceImg>();
};
} // namespace

TEST_F(MobileFilesCheckTest, AcceptedImagesBecomeThePhonePagesInPageOrder)
{
    ASSERT_TRUE(MobileFilesCheck::isOutOfStep(*m_source));
    QSignalSpy finished(&m_check, &MobileFilesCheck::finished);
    ASSERT_TRUE(m_check.start(*m_source, m_template));
    EXPECT_FALSE(m_check.start(*m_source, m_template)); // one review at a time

    answer(&ImageBrowser::btnOK);

    ASSERT_EQ(finished.size(), 1);
    EXPECT_TRUE(finished.first().at(0).toBool());
    const QStringList images = finished.first().at(1).toStringList();
    ASSERT_EQ(images.size(), 3);
    const QSize size = MobileFilesCheck::imageSize(m_template);
    // Multiplying crosswise compares the shape without rounding: 1080 * 4 and 1440 * 3 are both
    // 4320.
    EXPECT_EQ(size.width() * 4, size.height() * 3); // the template's 1080 by 1440 page
    for (int index = 0; index < images.size(); ++index) {
        QImageReader reader(images.at(index));
        // size() is asked before read(), since afterwards the reader may already stand behind the
        // image.
        EXPECT_EQ(reader.size(), size) << qPrintable(images.at(index));
        // Drawn from its own page: the middle has that page's colour.
        const QImage image = reader.read();
        EXPECT_TRUE(isNear(image.pixelColor(image.rect().center()), kColours[index])) << index;
    }
    // Accepting a review doesn't change the source by itself; this call turns the image files into
    // its phone pages, numbered from 1.
    MobileFilesCheck::usePhoneImages(*m_source, images);
    ASSERT_EQ(m_source->phonePages().size(), 3);
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(m_source->phonePages().at(index)->pageFilePath(), images.at(index));
        EXPECT_EQ(m_source->phonePages().at(index)->pageIndex(), index + 1);
    }
    EXPECT_FALSE(MobileFilesCheck::isOutOfStep(*m_source));
    // With the source in step there is nothing to make, so start() returns false and opens no
    // browser.
    EXPECT_FALSE(m_check.start(*m_source, m_template));
    EXPECT_EQ(m_check.browser(), nullptr);
}

TEST_F(MobileFilesCheckTest, ACancelledReviewKeepsThePhonePagesAndLeavesNoImages)
{
    // One phone page against three pages is out of step but not empty, so the last check can tell
    // that cancelling left it in place.
    m_source->phonePages().append(m_source->pages().first());
    QSignalSpy finished(&m_check, &MobileFilesCheck::finished);
    ASSERT_TRUE(m_check.start(*m_source, m_template));
    // The list has to be filled before its first entry is read for the folder below, so the wait
    // comes before answer() does its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_check.browser()->isWorking(); }, 30000));
    // Noted before the cancel, because the browser's list can't be relied on afterwards.
    const QString folder = QFileInfo(m_check.browser()->imagesList().first()).path();
    ASSERT_TRUE(QFileInfo::exists(folder));

    answer(&ImageBrowser::btnCancel);

    ASSERT_EQ(finished.size(), 1);
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_TRUE(finished.first().at(1).toStringList().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(m_source->phonePages().size(), 1);
}
