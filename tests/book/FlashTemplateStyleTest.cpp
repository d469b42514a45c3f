/*
 * Checks that a template's settings can be packed into a .thm zip and installed again from it. An
 * export gathers Meta.xml, the settings text, the preview and the files the settings refer to; an
 * import unpacks them below the user's Styles folder, from where a template can apply them by
 * name. The import tests with faulty packages build the zips by hand and then list the user's
 * resource folder to show that nothing was left behind. That works because the fixture empties
 * this folder before each test.
 */
#include "book/FlashTemplate.h"
#include "book/FlashTemplateStyle.h"
#include "core/AppUtility.h"
#include "platform/ZipArchive.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/ThemeMeta.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using Outcome = FlashTemplateStyle::ImportOutcome;

QString stylesFolder()
{
    return AppUtility::userAppResourcePath(QStringLiteral("Styles"));
}

// Every file below the user's resource folder: an import that is refused leaves none.
QStringList userResourceFiles()
{
    QStringList files;
    // Hidden files are listed as well, so that a leftover whose name starts with a dot is noticed
    // too.
    QDirIterator it(AppUtility::userAppResourcePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}


// Gives each test an emptied user resource folder and a scratch folder for its packages.
class FlashTemplateStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole resource folder goes, not just Styles, because userResourceFiles counts
        // everything below it.
        QDir(AppUtility::userAppResourcePath()).removeRecursively();
        m_scratch = TestEnvironment::makeScratchFolder(QStringLiteral("thm"));
    }

    // Writes the entries as they are given, which lets a test build packages that
    // exportStyleToFile would not produce. A failed write is recorded with EXPECT, since a
    // function that returns a value cannot use ASSERT.
    QString package(const QString &name, const QList<ZipArchive::MemoryEntry> &entries) const
    {
        const QString path = m_scratch + QLatin1Char('/') + name;
        EXPECT_TRUE(ZipArchive::writeEntries(entries, path));
        return path;
    }

    QString m_scratch;
};

} // namespace

TEST_F(FlashTemplateStyleTest, ExportWritesMetaSettingsResourcesAndPreview)
{
    FlashTemplate neat;
    // The blank in the name shows that the packed file is not named after the original: it takes
    // the property key and the extension, giving appLogoIcon.png.
    const QString logo = m_scratch + QStringLiteral("/any name.png");
    const QString shot = m_scratch + QStringLiteral("/preview.jpg");
    ASSERT_TRUE(TestFiles::write(logo, "PNG bytes"));
    ASSERT_TRUE(TestFiles::write(shot, "JPEG bytes"));
    neat.setValueOfProperty(QStringLiteral("appLogoIcon"), logo);
    // A file that does not exist cannot be packed; its path is expected to stay in the settings as
    // plain text.
    neat.setValueOfProperty(QStringLiteral("bacgroundSoundURL"), m_scratch + QStringLiteral("/missing.mp3"));

    FlashTemplateStyle style;
    // The style is given the address of the template, so the template is declared first and
    // outlives it.
    style.setFlashTmpl(&neat);
    // The suffix is dropped on export, and Meta.xml is expected to hold Blue.
    style.setStyleName(QStringLiteral("Blue.thm"));
    style.setTemplateName(QStringLiteral("Neat"));
    style.setStyleSnapShotImgFile(shot);
    const QString path = m_scratch + QStringLiteral("/out.thm");
    QString error;
    ASSERT_TRUE(style.exportStyleToFile(path, &error)) << qPrintable(error);

    const ZipArchive archive = ZipArchive::openFile(path);
    QStringList names;
    for (const ZipArchive::Entry &entry : archive.entries())
        names << entry.name;
    // Sorted because the order of the entries in the zip does not matter here.
    names.sort();
    EXPECT_EQ(names, QStringList({"Meta.xml", "appLogoIcon.png", "shot.jpg", "tmplSetting.txt"}));
    // A missing entry gives the fallback text, so it shows up as a failed comparison and not as
    // access to an empty optional.
    EXPECT_EQ(archive.read(QStringLiteral("appLogoIcon.png")).value_or("?"), QByteArray("PNG bytes"));
    EXPECT_TRUE(archive.read(QStringLiteral("Meta.xml")).value_or("").contains("<FStyleName>Blue</FStyleName>"));
    const QByteArray settings = archive.read(QStringLiteral("tmplSetting.txt")).value_or("");
    // Entries are separated by \n\r, in this order and not the usual \r\n. Matching the separator
    // on both sides shows that the text is a whole entry.
    EXPECT_TRUE(settings.contains("\n\rappLogoIcon=STYLE_RESOURCE:appLogoIcon.png\n\r"));
    EXPECT_TRUE(settings.contains("\n\rbacgroundSoundURL=" + m_scratch.toUtf8() + "/missing.mp3\n\r"));

    // A package that cannot be written is reported, not claimed.
    EXPECT_FALSE(style.exportStyleToFile(m_scratch + QStringLiteral("/no/such/folder/out.thm"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FlashTemplateStyleTest, AnExportedStyleImportedUnderAnotherNameKeepsItsValues)
{
    FlashTemplate neat;
    const QString logo = m_scratch + QStringLiteral("/logo.png");
    ASSERT_TRUE(TestFiles::write(logo, "PNG bytes"));
    neat.setValueOfProperty(QStringLiteral("appLogoIcon"), logo);
    neat.setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x123456"));
    // The characters = and & and < test that the settings text splits at the first equals sign and
    // leaves the rest of the value alone.
    neat.setValueOfProperty(QStringLiteral("appLogoLinkURL"), QStringLiteral("http://a/?x=1&y=<2>"));
    neat.setValueOfProperty(QStringLiteral("FlipStyle"), QStringLiteral("Slide"));

    FlashTemplateStyle exported;
    exported.setFlashTmpl(&neat);
    exported.setStyleName(QStringLiteral("Original"));
    exported.setStyleDesc(QStringLiteral("Dark & <calm>"));
    exported.setTemplateName(QStringLiteral("Neat"));
    exported.setAppVersion(QStringLiteral("2.5"));
    const QString original = m_scratch + QStringLiteral("/Original.thm");
    ASSERT_TRUE(exported.exportStyleToFile(original));
    // The copy gets another file name to separate two names that are otherwise equal: the
    // installed folder follows the file, Renamed, while styleName comes from Meta.xml and stays
    // Original.
    const QString renamed = m_scratch + QStringLiteral("/Renamed.thm");
    ASSERT_TRUE(QFile::copy(original, renamed));

    FlashTemplateStyle imported;
    const FlashTemplateStyle::ImportResult result = imported.importStyleFromFile(renamed);
    // An ASSERT, because the checks below use the style folder, which has a meaning only after an
    // installation.
    ASSERT_EQ(result.outcome, Outcome::Installed) << qPrintable(result.reason);
    EXPECT_EQ(result.styleFolder, stylesFolder() + QStringLiteral("/Neat/Renamed"));
    EXPECT_EQ(imported.styleName(), QStringLiteral("Original"));
    EXPECT_EQ(imported.styleDesc(), QStringLiteral("Dark & <calm>"));
    EXPECT_EQ(imported.appVersion(), QStringLiteral("2.5"));

    // A second template starts from its own defaults, so the values seen below must have come from
    // the installed style, which is looked up by its folder name.
    FlashTemplate other;
    EXPECT_TRUE(other.applyStyleName(QStringLiteral("Renamed")).isEmpty());
    EXPECT_EQ(other.styleName(), QStringLiteral("Renamed"));
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x123456"));
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("appLogoLinkURL")), QStringLiteral("http://a/?x=1&y=<2>"));
    EXPECT_EQ(other.valueOfProperty(QStringLiteral("FlipStyle")), QStringLiteral("Slide"));
    // The packed reference is resolved to the installed copy, not to the logo's original path in
    // the scratch folder.
    EXPECT_EQ(
        other.valueOfProperty(QStringLiteral("appLogoIcon")), result.styleFolder + QStringLiteral("/appLogoIcon.png"));
    EXPECT_EQ(TestFiles::read(other.valueOfProperty(QStringLiteral("appLogoIcon"))), QByteArray("PNG bytes"));
    EXPECT_TRUE(FlashTemplate::stylesOfTemplate(QStringLiteral("Neat")).contains(result.styleFolder));
}

TEST_F(FlashTemplateStyleTest, UnsafeOrIncompletePackagesInstallNothing)
{
    // A valid settings entry, used in the cases where the fault lies elsewhere.
    const QByteArray settings = "\n\rmainColor=0x111111";
    // Each package has one thing wrong and is otherwise complete, so the outcome can be put down
    // to it. In "..thm" what remains without the suffix is a single dot, which cannot name a style
    // folder. A template that is not installed has an outcome of its own, so a caller can tell it
    // from a bad package.
    const struct {
        const char *name;
        QString fileName;
        QList<ZipArchive::MemoryEntry> entries;
        Outcome expected;
    } cases[] = {
        {"template name climbs out", "Climb.thm",
            {{"Meta.xml", themeMeta("../Templates/Neat")}, {"tmplSetting.txt", settings}}, Outcome::Refused},
        {"absolute template name", "Abs.thm", {{"Meta.xml", themeMeta("/tmp")}, {"tmplSetting.txt", settings}},
            Outcome::Refused},
        {"resource climbs out", "Res.thm",
            {{"Meta.xml", themeMeta("Neat")}, {"tmplSetting.txt", "\n\rmainbgImgUrl=STYLE_RESOURCE:../../x.jpg"}},
            Outcome::Refused},
        {"resource not in the package", "Gone.thm",
            {{"Meta.xml", themeMeta("Neat")}, {"tmplSetting.txt", "\n\rmainbgImgUrl=STYLE_RESOURCE:bg.jpg"}},
            Outcome::Refused},
        {"incomplete Meta.xml", "Meta.thm",
            {{"Meta.xml", "<Meta><FStyleName>S</FStyleName></Meta>"}, {"tmplSetting.txt", settings}}, Outcome::Refused},
        {"no settings", "Bare.thm", {{"Meta.xml", themeMeta("Neat")}}, Outcome::Refused},
        {"file name without a style name", "..thm", {{"Meta.xml", themeMeta("Neat")}, {"tmplSetting.txt", settings}},
            Outcome::Refused},
        {"template not installed", "Absent.thm", {{"Meta.xml", themeMeta("Absent")}, {"tmplSetting.txt", settings}},
            Outcome::TemplateMissing},
    };
    for (const auto &c : cases) {
        FlashTemplateStyle style;
        const FlashTemplateStyle::ImportResult result = style.importStyleFromFile(package(c.fileName, c.entries));
        EXPECT_EQ(result.outcome, c.expected) << c.name;
        EXPECT_FALSE(result.reason.isEmpty()) << c.name;
        // The folder is emptied once per test and not per case, so a file left by one case would
        // make the following ones fail too; the first failure names the cause.
        EXPECT_EQ(userResourceFiles(), QStringList()) << c.name;
    }

    const QString notZip = m_scratch + QStringLiteral("/NotZip.thm");
    // A plain text file has to be turned down when it is opened, before there is any Meta.xml to
    // look at.
    ASSERT_TRUE(TestFiles::write(notZip, "plain text"));
    FlashTemplateStyle style;
    EXPECT_EQ(style.importStyleFromFile(notZip).outcome, Outcome::Refused);
    EXPECT_EQ(userResourceFiles(), QStringList());
}
