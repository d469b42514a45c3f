/*
 * Runs the takeover of a book template's settings into the mobile template and checks which book
 * value ends up under which mobile key. The fixture holds both templates, and the tests change the
 * book's properties, call takeOver() and read the mobile side. The first call returns true and
 * gives the mobile template its file path; a second call returns false and leaves its values
 * alone.
 */
#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "book/MobileSettingsTakeOver.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class MobileSettingsTakeOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mobile.loadTemplateXmlFile(BackgroundItem::mobileTemplateFile()));
        // The path has to be empty at the start, since its being filled in is one of the results
        // checked after the first switch.
        ASSERT_TRUE(mobile.tmplFilePath().isEmpty());
    }

    bool takeOver() { return MobileSettingsTakeOver::checkRefreashMobileSettings(book, mobile, mobileFile); }

    FlashTemplate book;
    FlashTemplate mobile;
    const QString mobileFile = BackgroundItem::mobileTemplateFile();
};
} // namespace

TEST_F(MobileSettingsTakeOverTest, EveryTableRowNamesOneMobileAndOneBookKey)
{
    const QStringList table = MobileSettingsTakeOver::keyTable();
    EXPECT_EQ(table.size(), 33);
    // A row like a=b splits into two parts; a missing sign would give one part and a second sign
    // three.
    for (const QString &row : table)
        EXPECT_EQ(row.split(QLatin1Char('=')).size(), 2) << row.toStdString();
}

TEST_F(MobileSettingsTakeOverTest, FirstSwitchTakesTheBookValuesAndTheFilePath)
{
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x123456")));
    // Both mainColor and barColor are set, so toolbarColor shows which of the two prevails:
    // 0xABCDEF, not 0x123456.
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("barColor"), QStringLiteral("0xABCDEF")));
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("enableThumbnail"), QStringLiteral("NO")));
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("btnHomeURL"), QStringLiteral("https://example.org/home")));

    EXPECT_TRUE(takeOver());

    EXPECT_EQ(mobile.tmplFilePath(), mobileFile);
    // Shared by key: carried over by the settings file.
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x123456"));
    // Through the table; the later row for a mobile key wins.
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("toolbarColor")), QStringLiteral("0xABCDEF"));
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("ThumbnailsButtonVisible")), QStringLiteral("NO"));
    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("HomeURL")), QStringLiteral("https://example.org/home"));
}

TEST_F(MobileSettingsTakeOverTest, TheInnerBackgroundWinsOverTheOuterOne)
{
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const QString outer = pictures.filePath(QStringLiteral("outer.jpg"));
    const QString inner = pictures.filePath(QStringLiteral("inner.jpg"));
    // Both paths name existing files, but their content is three letters and no real picture, so
    // the takeover cannot depend on decoding them.
    for (const QString &path : {outer, inner}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpg");
    }
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("mainbgImgUrl"), outer));
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("innerMainbgImgUrl"), inner));

    ASSERT_TRUE(takeOver());

    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("backGroundImgURL")),
              book.valueOfProperty(QStringLiteral("innerMainbgImgUrl")));
    // Without this the check above would also pass if both book keys held the same text.
    EXPECT_NE(mobile.valueOfProperty(QStringLiteral("backGroundImgURL")),
              book.valueOfProperty(QStringLiteral("mainbgImgUrl")));
}

TEST_F(MobileSettingsTakeOverTest, WithoutABarColourTheToolbarTakesTheMainColour)
{
    // The key is removed, not emptied, so the bar colour has nothing to offer and 0x336699 from
    // mainColor stays in toolbarColor.
    book.removePropertyByKey(QStringLiteral("barColor"));
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x336699")));

    ASSERT_TRUE(takeOver());

    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("toolbarColor")), QStringLiteral("0x336699"));
}

TEST_F(MobileSettingsTakeOverTest, LaterSwitchesKeepTheMobileTemplatesOwnValues)
{
    ASSERT_TRUE(takeOver());
    ASSERT_TRUE(mobile.setValueOfProperty(QStringLiteral("toolbarColor"), QStringLiteral("0x010203")));
    // The book's colour changes after the first switch as well, so a repeated takeover would show
    // as 0xFEDCBA.
    ASSERT_TRUE(book.setValueOfProperty(QStringLiteral("barColor"), QStringLiteral("0xFEDCBA")));

    EXPECT_FALSE(takeOver());

    EXPECT_EQ(mobile.valueOfProperty(QStringLiteral("toolbarColor")), QStringLiteral("0x010203"));
}
