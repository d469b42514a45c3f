// The files settings pages bring into a widget's working folder and take
// out again, and the texts a widget bundle shows in the interface language.
#include "output/PluginFileDesk.h"
#include "output/PluginStrings.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
// Checks how files are copied into and deleted from a widget's working folder, and how a bundle's
// texts are looked up. The desk tests build a DeskFixture: a scratch root holding the working
// folder, and next to it a file that must outlive refused releases. They call adoptFile or
// releaseFile and then look at the disk, since the returned name or bool alone does not show what
// happened there. The strings test needs no desk: it writes language tables into a bundle tree and
// reads texts through PluginStrings.
struct DeskFixture
{
    // Members are initialised in the order they are declared: folder and outside are built from
    // root, and desk takes folder, so this order must stay.
    QString root = TestEnvironment::makeScratchFolder(QStringLiteral("desk"));
    QString folder = root + QStringLiteral("/Boskin");
    QString outside = root + QStringLiteral("/outside.jpg");
    PluginFileDesk desk{folder};
    DeskFixture()
    {
        QDir().mkpath(folder);
        TestFiles::write(outside, "keep me");
    }
};
} // namespace

TEST(PluginFileDeskTest, AdoptsAPickedFileUnderItsOwnNameReplacingOneOfThatName)
{
    DeskFixture f;
    const QString picks = TestEnvironment::makeScratchFolder(QStringLiteral("picks"));
    TestFiles::write(picks + QStringLiteral("/sea.jpg"), "new sea");
    TestFiles::write(f.folder + QStringLiteral("/intro_asset/sea.jpg"), "old sea");

    EXPECT_EQ(f.desk.adoptFile(picks + QStringLiteral("/sea.jpg")), "sea.jpg");
    EXPECT_EQ(TestFiles::read(f.folder + QStringLiteral("/sea.jpg")), "new sea");
    // The second argument names a subfolder, and the result is the path relative to the working
    // folder, subfolder included.
    EXPECT_EQ(f.desk.adoptFile(picks + QStringLiteral("/sea.jpg"), QStringLiteral("intro_asset")), "intro_asset/sea.jpg");
    EXPECT_EQ(TestFiles::read(f.folder + QStringLiteral("/intro_asset/sea.jpg")), "new sea");
    // The working folder's own file picked again stays as it is.
    EXPECT_EQ(f.desk.adoptFile(f.folder + QStringLiteral("/sea.jpg")), "sea.jpg");
    // Here source and target are one file, so clearing the target before copying would lose the
    // content.
    EXPECT_EQ(TestFiles::read(f.folder + QStringLiteral("/sea.jpg")), "new sea");
    // A vanished pick and a place outside the folder give nothing.
    EXPECT_EQ(f.desk.adoptFile(picks + QStringLiteral("/gone.jpg")), QString());
    EXPECT_EQ(f.desk.adoptFile(picks + QStringLiteral("/sea.jpg"), QStringLiteral("..")), QString());
    // With ".." as the subfolder the copy would land in the scratch root, one level above the
    // working folder, so that is where to look.
    EXPECT_FALSE(QFileInfo::exists(f.root + QStringLiteral("/sea.jpg")));
}

TEST(PluginFileDeskTest, ReleasesAFileOnlyWithItsLastRowAndNeverOutsideTheFolder)
{
    DeskFixture f;
    TestFiles::write(f.folder + QStringLiteral("/a.jpg"), "a");
    TestFiles::write(f.folder + QStringLiteral("/pics/b.jpg"), "b");

    // Still used by another row (under any spelling of its path).
    EXPECT_FALSE(f.desk.releaseFile(QStringLiteral("a.jpg"), {QStringLiteral("./a.jpg")}));
    EXPECT_TRUE(QFileInfo::exists(f.folder + QStringLiteral("/a.jpg")));
    // The list holds the files other rows still use; pics/b.jpg is a different file and does not
    // hold a.jpg back.
    EXPECT_TRUE(f.desk.releaseFile(QStringLiteral("a.jpg"), {QStringLiteral("pics/b.jpg")}));
    EXPECT_FALSE(QFileInfo::exists(f.folder + QStringLiteral("/a.jpg")));
    EXPECT_TRUE(f.desk.releaseFile(QStringLiteral("pics/b.jpg"), {}));

    // Names from a typed field or a data file cannot reach outside.
    for (const QString &name : {QStringLiteral("../outside.jpg"), f.outside, QStringLiteral("pics/../../outside.jpg"),
                                QStringLiteral(""), QStringLiteral("."), QStringLiteral("..\\outside.jpg")})
        EXPECT_FALSE(f.desk.releaseFile(name, {})) << name.toStdString();
    // From the working folder, pics/../../outside.jpg goes into pics, back out, then up to the
    // root, which is where the kept file lies. Reading it shows that the refusals deleted nothing.
    EXPECT_EQ(TestFiles::read(f.outside), "keep me");
    // A folder is no file to release.
    QDir().mkpath(f.folder + QStringLiteral("/pics"));
    EXPECT_FALSE(f.desk.releaseFile(QStringLiteral("pics"), {}));
    EXPECT_TRUE(QFileInfo(f.folder + QStringLiteral("/pics")).isDir());
}

TEST(PluginStringsTest, TheLanguageTableElseEnglishElseTheKey)
{
    const QString bundle = TestEnvironment::makeScratchFolder(QStringLiteral("strings")) + QStringLiteral("/W.bundle");
    // The English table holds only Default, so the German cases for OK, Cancel and Placement...
    // have no English text to find and end at the key.
    TestFiles::writeTree(bundle + QStringLiteral("/Contents/Resources"),
                         {{QStringLiteral("de.lproj/PluginLocale.json"), R"({"Default": "Standard", "OK": 3, "Cancel": ""})"},
                          {QStringLiteral("en.lproj/PluginLocale.json"), R"({"Default": "Defaults"})"},
                          {QStringLiteral("fr.lproj/PluginLocale.json"), "not json"}});
    const struct
    {
        const char *code;
        const char *key;
        const char *expected;
    } cases[] = {
        {"de", "Default", "Standard"},
        {"de", "OK", "OK"},          // not a text
        {"de", "Cancel", "Cancel"},  // empty
        {"de", "Placement...", "Placement..."},
        {"fr", "Default", "Defaults"}, // unreadable table: English
        {"it", "Default", "Defaults"},
        {"", "Default", "Defaults"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PluginStrings(bundle, QLatin1String(c.code)).text(QLatin1String(c.key)), QLatin1String(c.expected))
            << c.code << " " << c.key;
    // A bundle without any tables has no English to fall back on either, so the key itself comes
    // back.
    EXPECT_EQ(PluginStrings(bundle + QStringLiteral("/missing"), QStringLiteral("de")).text(QStringLiteral("Default")),
              "Default");
    EXPECT_EQ(PluginStrings(bundle, QStringLiteral("de")).table().value(QStringLiteral("Default")), "Standard");
}
