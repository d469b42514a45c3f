/*
 * Checks how widget bundles are found on disk, how a six-line settings file turns into a PlugIn
 * XML element and back, what gets exported into a book, and how an external settings editor is
 * launched. The tests build bundles from bare folders below the user plug-in folder and then look
 * them up by a new scan, so a bundle must exist before it is looked up. Settings are read from
 * disk on each request: the same bundle object gives a different element once settings.dat has
 * been rewritten. The user plug-in folder is deleted after each test, so one test's bundles do not
 * show up in the next one's scan.
 */
#include "core/AppLanguage.h"
#include "core/AppUtility.h"
#include "output/PluginBundle.h"
#include "platform/AppPaths.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString userPluginFolder()
{
    return AppUtility::userAppResourcePath(QStringLiteral("Plugin"));
}

// A bundle folder holding the two resource folders the editor needs.
QString makeBundle(const QString &relative, bool withHtml = true)
{
    // The relative name may hold subfolders, since mkpath creates missing parents. Only folders
    // are made: with withHtml false the bundle has its data folder but no html folder, which is
    // enough to keep it out of the scan.
    const QString path = userPluginFolder() + QLatin1Char('/') + relative;
    QDir().mkpath(path + QStringLiteral("/Contents/Resources/data"));
    if (withHtml)
        QDir().mkpath(path + QStringLiteral("/Contents/Resources/html"));
    return path;
}

PluginBundle bundleNamed(const QString &name)
{
    // Scans the disk anew on each call, so bundles made just before are seen.
    const QList<PluginBundle> list = PluginBundle::pluginBundlesInFolder();
    const int index = PluginBundle::pluginIndexIn(list, name);
    // Index 0 is the "none" entry and -1 means not found, so both give a default-constructed
    // bundle. Only a real bundle is returned from the list.
    return index > 0 ? list.at(index) : PluginBundle();
}

QMap<QString, QString> attributesOf(const QDomElement &element)
{
    // The DOM keeps attributes in no dependable order. Copying them into a sorted map lets a test
    // compare the whole set at once, so a surplus attribute fails as surely as a missing one.
    QMap<QString, QString> attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.insert(map.item(i).nodeName(), map.item(i).nodeValue());
    return attributes;
}

class PluginBundleTest : public ::testing::Test
{
protected:
    // Runs even when an ASSERT has ended the test early, so a failing test leaves no bundle behind
    // for the next scan.
    void TearDown() override
    {
        QDir(userPluginFolder()).removeRecursively();
    }
};

} // namespace

TEST_F(PluginBundleTest, OnlyFoldersNamedBundleWithBothResourceFoldersAreListed)
{
    // Starts from an empty user folder, so that the first scan yields just the shipped widgets and
    // the "none" entry.
    QDir(userPluginFolder()).removeRecursively();
    const auto sortedNames = [](const QList<PluginBundle> &bundles) {
        QStringList names;
        for (const PluginBundle &bundle : bundles)
            names << bundle.bgName();
        // The sort compares case-sensitively, which puts lower-case "none" behind all the
        // capitalised names. That is why the expected lists append it at the end, although it
        // comes first in the unsorted list.
        names.sort();
        return names;
    };
    // The program's own widgets.
    QList<PluginBundle> list = PluginBundle::pluginBundlesInFolder();
    EXPECT_EQ(list.first().bgName(), QStringLiteral("none"));
    const QStringList shipped{QStringLiteral("Arvelle"), QStringLiteral("Boskin"), QStringLiteral("Corvath"),
                              QStringLiteral("Dennory"), QStringLiteral("Esquell"), QStringLiteral("Farrowin"),
                              QStringLiteral("Galdric"), QStringLiteral("Hollisk"), QStringLiteral("Istrane"),
                              QStringLiteral("Jorvale")};
    EXPECT_EQ(sortedNames(list), shipped + QStringList{QStringLiteral("none")});

    // The suffix is matched whatever its case, while the path keeps the spelling found on disk;
    // the bgPath check below relies on that.
    const QString ticker = makeBundle(QStringLiteral("Ticker.BUNDLE"));
    makeBundle(QStringLiteral("Broken.bundle"), false);
    // A bundle inside an ordinary subfolder is found too, and its name is "Deep", without the
    // "group" part.
    makeBundle(QStringLiteral("group/Deep.bundle"));
    makeBundle(QStringLiteral("Plain"));
    list = PluginBundle::pluginBundlesInFolder();
    QStringList expected = shipped + QStringList{QStringLiteral("Deep"), QStringLiteral("Ticker")};
    // Needed because "Deep" belongs between "Corvath" and "Dennory", not behind the shipped names
    // where it was appended.
    expected.sort();
    EXPECT_EQ(sortedNames(list), expected + QStringList{QStringLiteral("none")});
    EXPECT_EQ(list.first().bgName(), QStringLiteral("none"));
    const PluginBundle found = bundleNamed(QStringLiteral("Ticker"));
    EXPECT_EQ(found.bgPath(), ticker);
    EXPECT_EQ(found.shotFilePath(), ticker + QStringLiteral("/Contents/Resources/data/shot.jpg"));
    EXPECT_EQ(PluginBundle::pluginIndexIn(list, QStringLiteral("Missing")), -1);
}

TEST_F(PluginBundleTest, PlacementBecomesThePlugInElement)
{
    const QString path = makeBundle(QStringLiteral("Ticker.bundle"));
    const PluginBundle ticker = bundleNamed(QStringLiteral("Ticker"));
    QDomDocument document;
    // Neither the working folder's settings nor the bundle's default: no widget.
    EXPECT_TRUE(ticker.plugInXMLElement(document).isNull());

    // The lines are left, top, right and bottom margin, alpha and a background flag. Here 36
    // becomes marginLeft "36.0%" and the final 0 gives "foreground". CRLF line ends are accepted
    // as well as plain LF.
    ASSERT_TRUE(TestFiles::write(path + QStringLiteral("/Contents/Resources/data/defaultsettings.dat"),
                                 "36\r\n24\r\n2\r\n25\r\n0.01\r\n0"));
    QDomElement element = ticker.plugInXMLElement(document);
    EXPECT_EQ(element.attribute(QStringLiteral("marginLeft")), QStringLiteral("36.0%"));
    EXPECT_EQ(element.attribute(QStringLiteral("containerType")), QStringLiteral("foreground"));

    const QString settings = ticker.workingFolder() + QStringLiteral("/settings.dat");
    // The working folder's file takes precedence over the bundle's default, so marginLeft changes
    // from 36.0% to 10.0%. The flag 1 gives "Background", and the seventh line is ignored.
    ASSERT_TRUE(TestFiles::write(settings, "10\n5\n10\n5\n0.8\n1\nextra"));
    element = ticker.plugInXMLElement(document);
    ASSERT_EQ(element.tagName(), QStringLiteral("PlugIn"));
    EXPECT_EQ(attributesOf(element), (QMap<QString, QString>{{QStringLiteral("name"), QStringLiteral("Ticker")},
                                                             {QStringLiteral("alpha"), QStringLiteral("0.8")},
                                                             {QStringLiteral("marginTop"), QStringLiteral("5.0%")},
                                                             {QStringLiteral("marginLeft"), QStringLiteral("10.0%")},
                                                             {QStringLiteral("marginRight"), QStringLiteral("10.0%")},
                                                             {QStringLiteral("marginBottom"), QStringLiteral("5.0%")},
                                                             {QStringLiteral("viewport"), QStringLiteral("screen")},
                                                             {QStringLiteral("containerType"), QStringLiteral("Background")},
                                                             {QStringLiteral("setPluginSzie"), QStringLiteral("true")}}));
    EXPECT_EQ(element.firstChildElement(QStringLiteral("Swf")).text(), QStringLiteral("files/plugin/Ticker1.swf"));
    // The configuration writes the attributes in this order.
    QStringList order;
    // Order is checked on the attribute list itself, because the element and the map built from it
    // cannot show it.
    for (const auto &attribute : ticker.placement()->plugInAttributes(ticker.bgName()))
        order << attribute.first;
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("name alpha marginTop marginLeft marginRight marginBottom "
                                                           "viewport containerType setPluginSzie"));

    // Five lines are one too few, so no element results. The bundle's valid default file is still
    // there but is not used in place of an incomplete settings.dat.
    ASSERT_TRUE(TestFiles::write(settings, "10\n5\n10\n5\n0.8"));
    EXPECT_TRUE(ticker.plugInXMLElement(document).isNull());
    PluginBundle none;
    none.setAsNoneItem();
    EXPECT_TRUE(none.plugInXMLElement(document).isNull());
}

TEST_F(PluginBundleTest, SettingsComeBackFromABooksElement)
{
    // The bundle has to be installed first, as settings are only accepted for a name that the scan
    // knows.
    makeBundle(QStringLiteral("Ticker.bundle"));
    QDomDocument document;
    // There is no name attribute, so the name comes from the Swf path: "Ticker1.swf" gives
    // "Ticker". The values also vary in form: margins with and without a percent sign, no
    // marginBottom, and a container type in mixed case.
    const QString xml = QStringLiteral("<PlugIn alpha=\"0.5\" marginTop=\"7%\" marginLeft=\"1.24\" marginRight=\"3%\" "
                                       "containerType=\"BACKground\"><Swf>files/plugin/Ticker1.swf</Swf></PlugIn>");
    ASSERT_TRUE(document.setContent(xml));
    EXPECT_EQ(PluginBundle::saveSettingsFromPlugInXML(document.documentElement()), QStringLiteral("Ticker"));
    const PluginBundle ticker = bundleNamed(QStringLiteral("Ticker"));
    // Margins are written with one decimal and in left, top, right, bottom order: 1.24 becomes
    // 1.2, 7% becomes 7.0 and the absent bottom margin becomes 0.0. "BACKground" is stored as 1.
    EXPECT_EQ(TestFiles::read(ticker.workingFolder() + QStringLiteral("/settings.dat")),
              QByteArray("1.2\n7.0\n3.0\n0.0\n0.5\n1"));
    // The bundle has no default settings file, so this element can only come from the settings.dat
    // just written.
    const QDomElement again = ticker.plugInXMLElement(document);
    EXPECT_EQ(again.attribute(QStringLiteral("marginTop")), QStringLiteral("7.0%"));
    EXPECT_EQ(again.attribute(QStringLiteral("containerType")), QStringLiteral("Background"));

    // A name that is no installed plug-in never becomes a folder.
    ASSERT_TRUE(document.setContent(QStringLiteral("<PlugIn><Swf>files/plugin/../../x1.swf</Swf></PlugIn>")));
    EXPECT_EQ(PluginBundle::saveSettingsFromPlugInXML(document.documentElement()), QString());
    ASSERT_TRUE(document.setContent(QStringLiteral("<PlugIn/>")));
    EXPECT_EQ(PluginBundle::saveSettingsFromPlugInXML(document.documentElement()), QString());
}

TEST_F(PluginBundleTest, TheBookGetsTheWorkingFolderWithoutTheEditorsFiles)
{
    makeBundle(QStringLiteral("Ticker.bundle"));
    const PluginBundle ticker = bundleNamed(QStringLiteral("Ticker"));
    const QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book")) + QStringLiteral("/files/plugin");
    EXPECT_FALSE(ticker.copyPluginFilesToFolder(book));

    // Only the first three entries should reach the book. The dot file, the js folder, index.html,
    // book.swf and both settings files are held back.
    ASSERT_TRUE(TestFiles::writeTree(ticker.workingFolder(), {{QStringLiteral("Ticker.swf"), "swf"},
                                                              {QStringLiteral("data.xml"), "<d/>"},
                                                              {QStringLiteral("pics/a.jpg"), "a"},
                                                              {QStringLiteral(".hidden"), "h"},
                                                              {QStringLiteral("js/player.js"), "js"},
                                                              {QStringLiteral("index.html"), "html"},
                                                              {QStringLiteral("book.swf"), "swf"},
                                                              {QStringLiteral("defaultsettings.dat"), "d"},
                                                              {QStringLiteral("settings.dat"), "s"}}));
    // A leftover from an earlier export, which must be gone afterwards: the target is replaced,
    // not merged into.
    ASSERT_TRUE(TestFiles::write(book + QStringLiteral("/stale.txt"), "old"));
    EXPECT_TRUE(ticker.copyPluginFilesToFolder(book));
    // Folders are listed with a trailing slash, so the absence of "js/" shows that not even an
    // empty folder is created for it.
    EXPECT_EQ(TestFiles::tree(book), (QSet<QString>{QStringLiteral("Ticker.swf"), QStringLiteral("data.xml"),
                                                    QStringLiteral("pics/"), QStringLiteral("pics/a.jpg")}));
}

// Stand-in hosts without a shell: "false" ends with 1 (applied), "true" with 0.
TEST_F(PluginBundleTest, TheEditorHostsExitStatusIsTheResult)
{
    makeBundle(QStringLiteral("Ticker.bundle"));
    const PluginBundle ticker = bundleNamed(QStringLiteral("Ticker"));
    const QString hosts = TestEnvironment::makeScratchFolder(QStringLiteral("hosts"));
    // QFile::copy carries over the permissions, so the copy can be run. It refuses to overwrite,
    // so the scratch folder must not already hold a file of that name.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/false"), hosts + QStringLiteral("/applies")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), hosts + QStringLiteral("/cancels")));
    EXPECT_EQ(ticker.runSettingsEditor(hosts + QStringLiteral("/applies")), 1);
    EXPECT_EQ(ticker.runSettingsEditor(hosts + QStringLiteral("/cancels")), 0);
    // A host that cannot be started gives the same 0 as a cancelled one, so the caller treats the
    // settings as unchanged.
    EXPECT_EQ(ticker.runSettingsEditor(hosts + QStringLiteral("/missing")), 0);
    // The host hears the bundle, its working folder and the interface language.
    const QString recorder = hosts + QStringLiteral("/records");
    // Writes each argument on a line of its own to a file named after the script plus ".args",
    // then exits with 1. The redirection truncates that file, so the second run's check sees no
    // arguments from the first.
    ASSERT_TRUE(TestFiles::write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\nexit 1\n"));
    // A newly written file is not executable by default, and without this the script could not be
    // started.
    QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ticker.runSettingsEditor(recorder), 1);
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(recorder + QStringLiteral(".args"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--bundle"), ticker.bgPath(), QStringLiteral("--workspace"), ticker.workingFolder(),
                           QStringLiteral("--language"), AppLanguage::languageCodeOrEnglish()}));
    // Over a window, the host hears which one, to stand over it.
    EXPECT_EQ(ticker.runSettingsEditor(recorder, 0x2a0000b), 1);
    // The window id is passed in decimal: 0x2a0000b arrives as "44040203". The option follows the
    // other three pairs, and the run without a window leaves it out altogether.
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(recorder + QStringLiteral(".args"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("--bundle"), ticker.bgPath(), QStringLiteral("--workspace"), ticker.workingFolder(),
                           QStringLiteral("--language"), AppLanguage::languageCodeOrEnglish(),
                           QStringLiteral("--parent-window"), QString::number(0x2a0000b)}));
    // The program's own host, built beside the other tools.
    EXPECT_EQ(PluginBundle::settingsEditorPath(), AppPaths::toolsFolder() + QStringLiteral("/Wendmark"));
    EXPECT_TRUE(QFileInfo(PluginBundle::settingsEditorPath()).isExecutable());
}
