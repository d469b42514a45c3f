/*
 * Checks a help text that moves on by one tip at each opening, with the index of the next tip kept
 * in a small file in the given folder.
 */
#include "pages/ImageHelpGuide.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ImageHelpGuideTest, EachOpeningShowsTheNextTipAndTheIndexWrapsAfterTheLast)
{
    const QStringList tips = ImageHelpGuide::helpGuide();
    ASSERT_EQ(tips.size(), ImageHelpGuide::ImageHelpLimited);
    struct Case
    {
        const char *name;
        std::optional<QByteArray> stored; // nothing: no file
        int shown;
        QByteArray written;
    };
    // With three tips, showing index 2 writes 0. A missing, unreadable or too large number counts
    // as 0, so tip 0 is shown and 1 written.
    const QList<Case> cases{
        {"no file yet", std::nullopt, 0, "1"},
        {"the second", QByteArray("1"), 1, "2"},
        {"the last", QByteArray("2"), 2, "0"},
        {"out of range", QByteArray("7"), 0, "1"},
        {"not a number", QByteArray("tip"), 0, "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("app-folder"));
        const QString file = QDir(folder).filePath(QStringLiteral(".imageHelp"));
        if (c.stored) {
            ASSERT_TRUE(TestFiles::write(file, *c.stored));
        }
        EXPECT_EQ(ImageHelpGuide::nextTip(folder), tips.at(c.shown));
        // Read after the call, since nextTip both returns the tip and stores the following index.
        EXPECT_EQ(TestFiles::read(file), c.written);
    }
    EXPECT_TRUE(tips.at(0).startsWith(QLatin1String("To get started, Please drag and drop the image files here")));
}
