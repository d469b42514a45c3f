/*
 * Checks that gallery packages install into the user's resource folder where the program's lookups
 * find them, and that bad ones are refused with nothing written. Each test starts with the four
 * target folders removed and builds its packages in a scratch folder. It then calls
 * GalleryPackage::install and compares the result with the disk. For refusals, a listing of the
 * user's files taken beforehand must be unchanged after every attempt. The last test covers only
 * how a file name is mapped to a package kind.
 */
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "output/GalleryPackage.h"
#include "support/CraftedZip.h"
#include "support/GalleryPackages.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
using Kind = GalleryPackage::Kind;

// Every file below the user's resource folder, to show that nothing was written
// (the catalogues may make their empty folders).
QStringList userFiles()
{
    QStringList paths;
    const QString root = AppUtility::userAppResourcePath();
    // Hidden brings in dot files, and System brings in links whose target doesn't exist, so such
    // leftovers show up too. Folders are not listed.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator promises no order, and the lists are compared element by element.
    paths.sort();
    return paths;
}

class GalleryPackageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The user's resource folder is shared by the tests, so installs of an earlier one would
        // remain. The check that Templates holds nothing but Lumen depends on this.
        for (const char *folder : {"Templates", "Styles", "Background", "scenes"})
            QDir(AppUtility::userAppResourcePath(QString::fromLatin1(folder))).removeRecursively();
    }

    QString packages = TestEnvironment::makeScratchFolder(QStringLiteral("gallery-packages"));
    QString at(const QString &name) const { return packages + QLatin1Char('/') + name; }
};

QString sha256Of(const QString &path)
{
    // Gives 64 lower-case hex digits, the form in which the tests pass a digest to install.
    return QString::fromLatin1(QCryptographicHash::hash(TestFiles::read(path), QCryptographicHash::Sha256).toHex());
}
} // namespace

TEST_F(GalleryPackageTest, OurPackagesInstallWhereThePickerAndCataloguesFindThem)
{
    const QString tmpl = GalleryPackages::templatePackage(at(QStringLiteral("Lumen.zip")), QStringLiteral("Lumen"),
                                                          QStringLiteral("2.1"));
    // The expected size, digest and version are taken from the package itself, so this install
    // also shows that matching values are let through.
    const auto templateResult = GalleryPackage::install(
        Kind::Template, tmpl, {QFileInfo(tmpl).size(), sha256Of(tmpl), QStringLiteral("2.1")});
    ASSERT_TRUE(templateResult.installed) << templateResult.reason.toStdString();
    EXPECT_EQ(templateResult.name, QStringLiteral("Lumen"));
    EXPECT_FALSE(FlashTemplate::templateFolderOfName(QStringLiteral("Lumen")).isNull());
    EXPECT_EQ(GalleryPackage::installedTemplateVersion(QStringLiteral("Lumen")), QStringLiteral("2.1"));
    EXPECT_EQ(TestFiles::read(templateResult.path + QStringLiteral("/js/book.js")), "var book = 1;");

    // The theme is built for Lumen and looked up under it below, so the template goes in first. No
    // expectation is passed here, as a package can be installed without one.
    const auto theme = GalleryPackage::install(
        Kind::Theme, GalleryPackages::themePackage(at(QStringLiteral("Dusk.thm")), QStringLiteral("Lumen")));
    ASSERT_TRUE(theme.installed) << theme.reason.toStdString();
    EXPECT_EQ(FlashTemplate::stylePathOfTemplate(QStringLiteral("Lumen"), QStringLiteral("Dusk")), theme.path);

    const auto background = GalleryPackage::install(
        Kind::Background, GalleryPackages::backgroundPicture(at(QStringLiteral("sky12.png"))));
    ASSERT_TRUE(background.installed) << background.reason.toStdString();
    // The name drops the extension, while the installed file keeps it.
    EXPECT_EQ(background.name, QStringLiteral("sky12"));
    EXPECT_EQ(background.path, AppUtility::userAppResourcePath(QStringLiteral("Background")) + QStringLiteral("/sky12.png"));

    // A nested scene installs the folder of its first XML file under the package's name.
    const auto scene = GalleryPackage::install(
        Kind::Scene, GalleryPackages::nestedScenePackage(at(QStringLiteral("Garden.scp"))));
    ASSERT_TRUE(scene.installed) << scene.reason.toStdString();
    // The folder name comes from Garden.scp. Meta.xml and Resources must lie directly in it,
    // without the outer folders of the package.
    const QString garden = AppUtility::userAppResourcePath(QStringLiteral("scenes")) + QStringLiteral("/Garden");
    EXPECT_TRUE(QFileInfo::exists(garden + QStringLiteral("/Meta.xml")));
    EXPECT_EQ(TestFiles::read(garden + QStringLiteral("/Resources/a.png")), "a");
    EXPECT_FALSE(QFileInfo::exists(garden + QStringLiteral("/a")));

    // Installing again replaces, leaving no staging folders behind.
    ASSERT_TRUE(GalleryPackage::install(Kind::Template, tmpl).installed);
    // Hidden entries are listed as well, so a staging folder with a leading dot would also break
    // the comparison.
    EXPECT_EQ(QDir(AppUtility::userAppResourcePath(QStringLiteral("Templates")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Lumen")});
}

TEST_F(GalleryPackageTest, HostileOrMismatchedPackagesAreRefusedWholeWithNothingWritten)
{
    // Well-formed parts shared by the rows below, so that a refusal comes from the one thing a row
    // does wrong.
    const QByteArray meta = GalleryPackages::templateMeta(QStringLiteral("1.0"));
    const QByteArray tmplXml = GalleryPackages::templateFile(QStringLiteral("1.0"));
    const QByteArray sceneMeta = GalleryPackages::sceneMeta();
    // The leading colons are needed: inside its own initializer, plain themeMeta would already
    // mean this new variable and not the function.
    const QByteArray themeMeta = ::themeMeta(QStringLiteral("Neat"));
    // Each row breaks one rule. In the climbing entry, Climb/.. is back at the package root and
    // the second .. steps out of it. The program rows differ in how the program shows itself: by
    // file mode, by content, by first line or by name.
    const struct {
        const char *what;
        Kind kind;
        const char *file;
        // Name, data and an optional Unix mode for each entry; an empty list asks for a plain text
        // file instead of a zip. In the ELF row the string is split after \x7f because E is a hex
        // digit and would be read as part of the escape.
        QList<CraftedZip::RawEntry> entries;
        // A fragment the reason must contain, which shows that the package was refused for the
        // intended cause and not for some other one.
        const char *reasonHas;
    } cases[] = {
        {"climbing entry", Kind::Template, "Climb.zip",
         {{"Meta.xml", meta}, {"Climb/flashTemplate.xml", tmplXml}, {"Climb/../../evil.txt", "x"}}, "leaves"},
        {"absolute entry", Kind::Scene, "Abs.scp", {{"Meta.xml", sceneMeta}, {"/tmp/evil.txt", "x"}}, "leaves"},
        {"backslash entry", Kind::Theme, "Back.thm",
         {{"Meta.xml", themeMeta}, {"tmplSetting.txt", "\n\rmainColor=1"}, {"..\\evil.txt", "x"}}, "leaves"},
        {"link", Kind::Template, "Link.zip",
         {{"Meta.xml", meta}, {"Link/flashTemplate.xml", tmplXml}, {"Link/icon.png", "/etc/passwd", S_IFLNK | 0777}}, "link"},
        {"executable mode", Kind::Scene, "Exec.scp",
         {{"Meta.xml", sceneMeta}, {"Resources/a.png", "png", S_IFREG | 0755}}, "program"},
        {"program by content", Kind::Template, "Elf.zip",
         {{"Meta.xml", meta}, {"Elf/flashTemplate.xml", tmplXml}, {"Elf/icon.png", "\x7f" "ELF\x02\x01"}}, "program"},
        {"script by first line", Kind::Theme, "Bang.thm",
         {{"Meta.xml", themeMeta}, {"tmplSetting.txt", "\n\rmainColor=1"}, {"notes.txt", "#!/bin/sh\nrm -rf ~"}}, "program"},
        {"program by name", Kind::Scene, "Sh.scp", {{"Meta.xml", sceneMeta}, {"install.sh", "echo"}}, "program"},
        {"script outside the viewer files", Kind::Template, "Js.zip",
         {{"Meta.xml", meta}, {"Js/flashTemplate.xml", tmplXml}, {"Js/extra/run.js", "x"}}, "script"},
        {"script in a theme", Kind::Theme, "Js.thm",
         {{"Meta.xml", themeMeta}, {"tmplSetting.txt", "\n\rmainColor=1"}, {"index.html", "<script>"}}, "script"},
        {"script in a scene", Kind::Scene, "Html.scp", {{"Meta.xml", sceneMeta}, {"Resources/x.js", "x"}}, "script"},
        {"installer format", Kind::Template, "Neat2.zip",
         {{"Meta.xml", meta}, {"Neat2.app/Contents/MacOS/PellinBookTemplate", "data"}}, "isn't for this system"},
        {"two template folders", Kind::Template, "Two.zip",
         {{"Meta.xml", meta}, {"One/flashTemplate.xml", tmplXml}, {"Two/flashTemplate.xml", tmplXml}}, "exactly one"},
        {"template named like a shipped one", Kind::Template, "Neat.zip",
         {{"Meta.xml", meta}, {"Neat/flashTemplate.xml", tmplXml}}, "comes with the program"},
        {"template without version", Kind::Template, "Bare.zip",
         {{"Meta.xml", "<Meta/>"}, {"Bare/flashTemplate.xml", tmplXml}}, "version"},
        {"scene without Meta.xml", Kind::Scene, "Empty.scp", {{"Resources/a.png", "a"}}, "no scene"},
        {"not a zip", Kind::Template, "Plain.zip", {}, "no zip"},
    };
    // Taken once, before the first case, so a file left by any case fails that check and the ones
    // after it.
    const QStringList before = userFiles();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = at(QString::fromLatin1(c.file));
        if (c.entries.isEmpty())
            TestFiles::write(path, "not a zip");
        else
            CraftedZip::write(path, c.entries);
        const auto result = GalleryPackage::install(c.kind, path);
        EXPECT_FALSE(result.installed);
        // The message is the same for every refusal; only the reason tells the cases apart.
        EXPECT_EQ(result.message, QStringLiteral("The package is invalid!"));
        EXPECT_FALSE(result.reason.isEmpty());
        EXPECT_TRUE(result.reason.contains(QString::fromLatin1(c.reasonHas))) << result.reason.toStdString();
        EXPECT_EQ(userFiles(), before);
    }
    // The listing covers only the user's resource folder. One step above the packages' folder is
    // where the climbing entry would land if it were unpacked beside its zip.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(packages).absolutePath() + QStringLiteral("/evil.txt")));

    // The installer format says why in the Part's words, adapted to this system.
    CraftedZip::write(at(QStringLiteral("App.zip")), {{"Meta.xml", meta}, {"X.app/Contents/MacOS/PellinBookTemplate", "d"}});
    EXPECT_EQ(GalleryPackage::install(Kind::Template, at(QStringLiteral("App.zip"))).reason,
              QStringLiteral("The package is invalid or it isn't for this system. Stop install process..."));

    // Size, digest and version announced by the gallery are checked before anything is unpacked.
    const QString good = GalleryPackages::templatePackage(at(QStringLiteral("Good.zip")), QStringLiteral("Good"),
                                                          QStringLiteral("3.0"));
    const qint64 size = QFileInfo(good).size();
    // Each row is right up to the field it tests: the size is one too large, the digest is wrong
    // beside a true size, and version 3.1 is asked of a 3.0 package whose size and digest both
    // match.
    const struct {
        const char *what;
        GalleryPackage::Expectation expected;
    } mismatches[] = {
        {"size", {size + 1, QString(), QString()}},
        {"digest", {size, QString(64, QLatin1Char('0')), QString()}},
        {"version", {size, sha256Of(good), QStringLiteral("3.1")}},
    };
    for (const auto &m : mismatches) {
        SCOPED_TRACE(m.what);
        EXPECT_FALSE(GalleryPackage::install(Kind::Template, good, m.expected).installed);
        EXPECT_EQ(userFiles(), before);
    }

    // A background must be the picture its name says.
    TestFiles::write(at(QStringLiteral("fake.png")), "#!/bin/sh\n");
    EXPECT_FALSE(GalleryPackage::install(Kind::Background, at(QStringLiteral("fake.png"))).installed);
    // This is a real picture, so only the announced size of 1 byte can cause the refusal; the
    // expectation holds for backgrounds as well as for zips.
    EXPECT_FALSE(GalleryPackage::install(Kind::Background,
                                         GalleryPackages::backgroundPicture(at(QStringLiteral("pic.png"))),
                                         {1, QString(), QString()})
                     .installed);
    EXPECT_EQ(userFiles(), before);
}

TEST_F(GalleryPackageTest, FileNamesGiveTheKindForEachGallery)
{
    // Only .zip depends on the gallery: a scene in the scene gallery, a template elsewhere. The
    // upper-case rows show that case is ignored. In the two unknown rows the kind is just a
    // filler.
    const struct {
        const char *file;
        bool sceneGallery;
        bool known;
        Kind kind;
    } cases[] = {
        {"a.zip", false, true, Kind::Template}, {"a.ZIP", true, true, Kind::Scene},
        {"a.thm", false, true, Kind::Theme},    {"a.scp", false, true, Kind::Scene},
        {"a.JPG", false, true, Kind::Background}, {"a.png", true, true, Kind::Background},
        {"a.exe", false, false, Kind::Template}, {"a", false, false, Kind::Template},
    };
    for (const auto &c : cases) {
        // Set again for each row, so the kind found for one file can't carry over to the next.
        Kind kind = Kind::Template;
        EXPECT_EQ(GalleryPackage::kindOfFile(QString::fromLatin1(c.file), c.sceneGallery, &kind), c.known) << c.file;
        // For an unknown file only the false return counts; what the call leaves in kind is not
        // checked.
        if (c.known) {
            EXPECT_EQ(kind, c.kind) << c.file;
        }
    }
}
