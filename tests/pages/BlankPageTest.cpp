/*
 * Checks that a blank page is written as a white JPEG of the requested size, and that two calls
 * give two separate files.
 */
#include "pages/BlankPage.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

TEST(BlankPageTest, AWhitePageOfTheBookSizeInAFileOfItsOwn)
{
    struct Case
    {
        QSize asked;
        QSize made;
    };
    // A default QSize is invalid (-1 x -1) and must give the 1080 x 1440 fallback.
    const QList<Case> cases{{QSize(600, 800), QSize(600, 800)}, {QSize(), QSize(1080, 1440)}};
    QStringList files;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.width() << "x" << c.asked.height());
        const QString path = BlankPage::write(c.asked);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).suffix(), QStringLiteral("jpg"));
        const QImage page(path);
        ASSERT_EQ(page.size(), c.made);
        const QColor corner = page.pixelColor(0, 0);
        const QColor middle = page.pixelColor(c.made.width() / 2, c.made.height() / 2);
        // JPEG is lossy, so near-white is accepted.
        for (const QColor &color : {corner, middle})
            EXPECT_GE(std::min({color.red(), color.green(), color.blue()}), 250);
        files.append(path);
    }
    // A later blank page never replaces an earlier one.
    EXPECT_NE(files.at(0), files.at(1));
    // Read again after the second write, to show the first file kept its size.
    EXPECT_EQ(QImage(files.at(0)).size(), QSize(600, 800));
}
