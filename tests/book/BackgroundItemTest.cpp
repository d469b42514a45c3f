/*
 * Checks how the lists of backgrounds, themes and mobile themes are gathered from the installed
 * resources, the user's resource folder and an optional extra path. Tests place files in these
 * folders, collect a list and look entries up by name. A ResourceFolderOverride swaps the
 * installed resources for a scratch folder where a test needs known contents. User folders keep
 * their files from test to test, so SetUp empties the background folder each time.
 */
#include "book/BackgroundItem.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "support/ItemNames.h"
#include "support/ResourceFolderOverride.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {
class BackgroundItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        userFolder = AppUtility::userAppResourcePath(QStringLiteral("Background"));
        QDir(userFolder).removeRecursively();
        QDir().mkpath(userFolder);
    }
    QString userFolder;
};
} // namespace

TEST_F(BackgroundItemTest, ShippedBackgroundsFollowTheNoneEntry)
{
    const QList<BackgroundItem> list = BackgroundItem::collectFlashBackgroundList();
    // The "none" entry and at least three shipped pictures. The size is asserted because first()
    // needs an entry.
    ASSERT_GE(list.size(), 4);
    EXPECT_EQ(list.first().bgName(), QStringLiteral("none"));
    EXPECT_TRUE(QFileInfo(list.first().shotFilePath()).isFile()) << qPrintable(list.first().shotFilePath());
    for (const BackgroundItem &item : list) {
        SCOPED_TRACE(item.bgName().toStdString());
        const QImage shot(item.shotFilePath());
        EXPECT_FALSE(shot.isNull());
        // For a plain background only the picture path is set; the swf and xml paths stay empty.
        EXPECT_TRUE(item.swfFilePath().isEmpty());
        EXPECT_TRUE(item.xmlFilePath().isEmpty());
    }
    // Index 0 is the "none" entry and -1 means not found, so a shipped background has to be above
    // 0.
    const int index = BackgroundItem::getBackgroundIndex(list, QStringLiteral("Slate"));
    ASSERT_GT(index, 0);
    // bgPath is the folder that holds the picture, while getBackgroundPath gives the picture file
    // itself.
    EXPECT_EQ(list.at(index).bgPath(), AppPaths::resourcePath(QStringLiteral("dataFiles/Background")));
    EXPECT_EQ(BackgroundItem::getBackgroundPath(list, QStringLiteral("Slate")),
              AppPaths::resourcePath(QStringLiteral("dataFiles/Background/Slate.jpg")));
}

TEST_F(BackgroundItemTest, UserAndExtraImagesAreAddedDuplicatesIncluded)
{
    // Taken while the user folder is still empty, so this is the baseline that the added names are
    // appended to.
    const QStringList shipped = namesOf(BackgroundItem::collectFlashBackgroundList(), &BackgroundItem::bgName);
    const QByteArray png = TestFiles::read(AppPaths::resourcePath(QStringLiteral("dataFiles/Background/Meadow.png")));
    // The same PNG bytes are written under several names. The upper-case ending and the .jpg names
    // are accepted all the same, so the ending decides, in any letter case, and not the content.
    ASSERT_TRUE(TestFiles::write(userFolder + QStringLiteral("/Slate.PNG"), png));
    ASSERT_TRUE(TestFiles::write(userFolder + QStringLiteral("/deeper/Own.jpg"), png));
    ASSERT_TRUE(TestFiles::write(userFolder + QStringLiteral("/notes.txt"), "x"));
    const QString extra = TestEnvironment::makeScratchFolder(QStringLiteral("extra"));
    ASSERT_TRUE(TestFiles::write(extra + QStringLiteral("/Extra.Jpg"), png));
    ASSERT_TRUE(TestFiles::write(extra + QStringLiteral("/skip.gif"), png));

    // The extra path may be empty, a folder or a single picture. A file of another kind or a
    // missing path adds nothing and does not disturb the user's own images, which come first.
    const struct
    {
        QString extraPath;
        QStringList added;
    } cases[] = {
        {QString(), {QStringLiteral("Slate"), QStringLiteral("Own")}},
        {extra, {QStringLiteral("Slate"), QStringLiteral("Own"), QStringLiteral("Extra")}},
        {extra + QStringLiteral("/Extra.Jpg"), {QStringLiteral("Slate"), QStringLiteral("Own"), QStringLiteral("Extra")}},
        {extra + QStringLiteral("/skip.gif"), {QStringLiteral("Slate"), QStringLiteral("Own")}},
        {extra + QStringLiteral("/missing"), {QStringLiteral("Slate"), QStringLiteral("Own")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extraPath.toStdString());
        const QList<BackgroundItem> list = BackgroundItem::collectFlashBackgroundList(c.extraPath);
        EXPECT_EQ(namesOf(list, &BackgroundItem::bgName), shipped + c.added);
    }
    const QList<BackgroundItem> list = BackgroundItem::collectFlashBackgroundList();
    ASSERT_EQ(list.size(), shipped.size() + 2);
    // The user's images follow the shipped ones, Slate at shipped.size() and Own right after it.
    // Own lies in a subfolder, so its bgPath names that subfolder and not the user folder.
    EXPECT_EQ(list.at(shipped.size() + 1).bgPath(), QDir::cleanPath(userFolder + QStringLiteral("/deeper")));
    // The shipped Slate and the user's Slate are both kept; a lookup by name finds the first,
    // which is the shipped one.
    EXPECT_EQ(namesOf(list, &BackgroundItem::bgName).count(QStringLiteral("Slate")), 2);
}

TEST_F(BackgroundItemTest, EmptyInstallationGivesOnlyTheNoneEntry)
{
    // Points the resources at an empty folder while this object lives. With the user folder
    // emptied by SetUp as well, only the built-in entry can remain.
    const ResourceFolderOverride resources(TestEnvironment::makeScratchFolder(QStringLiteral("resources")));
    const QList<BackgroundItem> list = BackgroundItem::collectFlashBackgroundList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().bgName(), QStringLiteral("none"));
    // Only the end of the path is compared, as the empty folder holds no such picture to open.
    EXPECT_TRUE(list.first().shotFilePath().endsWith(QStringLiteral("/scenes/none.png")));
    EXPECT_TRUE(BackgroundItem::collectMobileThemeList().isEmpty());
}

TEST_F(BackgroundItemTest, MobileThemesAreFoldersHoldingASettingsText)
{
    const QString resources = TestEnvironment::makeScratchFolder(QStringLiteral("resources"));
    const QString styles = resources + QStringLiteral("/AppFiles/TmplData/mobile/mobile_style");
    ASSERT_TRUE(TestFiles::write(styles + QStringLiteral("/Dark/settings.txt"), "x"));
    ASSERT_TRUE(TestFiles::write(styles + QStringLiteral("/Light/settings.TXT"), "x")); // letter case counts
    ASSERT_TRUE(TestFiles::write(styles + QStringLiteral("/Light/shot.jpg"), "x"));
    const ResourceFolderOverride override(resources);

    const QList<BackgroundItem> list = BackgroundItem::collectMobileThemeList();
    // Light is missing because its file is called settings.TXT; its shot.jpg alone does not make
    // it a theme.
    ASSERT_EQ(namesOf(list, &BackgroundItem::bgName), QStringList{QStringLiteral("Dark")});
    EXPECT_EQ(list.first().bgPath(), styles + QStringLiteral("/Dark"));
    // No shot.jpg was written for Dark, so this path is composed from the theme folder without
    // asking whether the file exists.
    EXPECT_EQ(list.first().shotFilePath(), styles + QStringLiteral("/Dark/shot.jpg"));
    EXPECT_EQ(BackgroundItem::mobileTemplateFile(),
              resources + QStringLiteral("/AppFiles/TmplData/mobile/mobile_template/flashTemplate.xml"));
}

TEST_F(BackgroundItemTest, ThemesAreNamedAfterTemplateAndStyle)
{
    const QString templates = AppUtility::userAppResourcePath(QStringLiteral("Templates"));
    const QString styles = AppUtility::userAppResourcePath(QStringLiteral("Styles"));
    ASSERT_TRUE(TestFiles::write(templates + QStringLiteral("/Pocket/flashTemplate.xml"), "<t/>"));
    // A style belongs to the template whose folder name it shares, here Pocket. The settings begin
    // with line breaks, which must not keep the style from being listed.
    ASSERT_TRUE(TestFiles::write(styles + QStringLiteral("/Pocket/Red/tmplSetting.txt"), "\n\rmainColor=0xFF0000"));
    ASSERT_TRUE(TestFiles::write(styles + QStringLiteral("/Pocket/NoSettings/shot.jpg"), "x"));

    const QList<BackgroundItem> themes = BackgroundItem::collectFlashThemeList();
    const int index = BackgroundItem::getBackgroundIndex(themes, QStringLiteral("Pocket - Red"));
    ASSERT_GE(index, 0) << qPrintable(namesOf(themes, &BackgroundItem::bgName).join(QLatin1Char(',')));
    // Both sides go through cleanPath, so a doubled or trailing separator makes no difference.
    EXPECT_EQ(QDir::cleanPath(themes.at(index).bgPath()), QDir::cleanPath(styles + QStringLiteral("/Pocket/Red")));
    EXPECT_TRUE(themes.at(index).shotFilePath().endsWith(QStringLiteral("/Red/shot.jpg")));
    // For a theme the swf path holds the folder of its template, while bgPath holds the folder of
    // the style.
    EXPECT_EQ(QDir::cleanPath(themes.at(index).swfFilePath()), QDir::cleanPath(templates + QStringLiteral("/Pocket")));
    // NoSettings has a picture but no tmplSetting.txt, and without that file a style is not a
    // theme.
    EXPECT_EQ(BackgroundItem::getBackgroundIndex(themes, QStringLiteral("Pocket - NoSettings")), -1);

    const int blue = BackgroundItem::getBackgroundIndex(themes, QStringLiteral("Neat - Blue"));
    ASSERT_GE(blue, 0) << "the shipped template's styles are themes";
    EXPECT_TRUE(QFileInfo(themes.at(blue).shotFilePath()).isFile());
    EXPECT_LT(blue, index) << "shipped templates come first";
}

TEST(BackgroundItemNameTest, LookupsAndTemplateNames)
{
    BackgroundItem a;
    // Only the last ending is cut off: Blue.sky.jpg becomes Blue.sky. Both items therefore get the
    // same name, and the lookups below have to return the first.
    a.itemFromBGFile(QStringLiteral("/x/Blue.sky.jpg"));
    BackgroundItem b;
    b.itemFromBGFile(QStringLiteral("/y/Blue.sky.png"));
    const QList<BackgroundItem> list = {a, b};
    EXPECT_EQ(a.bgName(), QStringLiteral("Blue.sky"));
    EXPECT_EQ(BackgroundItem::getBackgroundIndex(list, QStringLiteral("Blue.sky")), 0);
    EXPECT_EQ(BackgroundItem::getBackgroundPath(list, QStringLiteral("Blue.sky")), QStringLiteral("/x/Blue.sky.jpg"));
    // Names are compared with regard to letter case. An empty name and an empty list give -1 too,
    // and the path lookup answers an unknown name with an empty string.
    EXPECT_EQ(BackgroundItem::getBackgroundIndex(list, QStringLiteral("blue.sky")), -1);
    EXPECT_EQ(BackgroundItem::getBackgroundIndex(list, QString()), -1);
    EXPECT_EQ(BackgroundItem::getBackgroundIndex({}, QStringLiteral("Blue.sky")), -1);
    EXPECT_TRUE(BackgroundItem::getBackgroundPath(list, QStringLiteral("Green")).isEmpty());

    // Digits are dropped and the first letter is capitalised, so a1b2c3 becomes Abc and classic12
    // becomes Classic. A name that begins with a digit comes back unchanged, as does an empty one.
    const struct
    {
        const char *name;
        const char *templateName;
    } cases[] = {{"classic12", "Classic"}, {"9lives", "9lives"}, {"a1b2c3", "Abc"}, {"", ""}, {"Neat", "Neat"}};
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundItem::getBackgroundTemplateNameFromName(QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.templateName))
            << c.name;
}
