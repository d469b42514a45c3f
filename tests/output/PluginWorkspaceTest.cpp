/*
 * Checks the folder a widget is edited in, from its preparation out of a bundle to the script line
 * the book viewer reads. prepare copies the bundle's page and data templates into the folder,
 * saveDataFile and saveSecondDataFile replace the XML files there, and WidgetScript::configLine
 * packs those files and the placement into one assignment. The files in the folder are the state
 * these calls share, so a data file has to be in place before a line can be made from it. Most
 * tests use small made-up content; one walks through the installed bundles.
 */
#include "output/PluginBundle.h"
#include "platform/AppPaths.h"
#include "output/PluginPlacement.h"
#include "output/PluginWorkspace.h"
#include "output/WidgetScript.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Builds a minimal bundle with the two template folders, html and data, and returns its path. The
// write is checked with EXPECT, because ASSERT returns without a value and does not compile in a
// function that returns one.
QString pluginWorkspaceMakeBundle()
{
    const QString bundle = TestEnvironment::makeScratchFolder(QStringLiteral("bundles")) + QStringLiteral("/Ticker.bundle");
    EXPECT_TRUE(TestFiles::writeTree(bundle + QStringLiteral("/Contents/Resources"),
                                     {{QStringLiteral("html/index.html"), "page"},
                                      {QStringLiteral("html/js/page.js"), "page script"},
                                      {QStringLiteral("data/defaultsettings.dat"), "1\n2\n3\n4\n1.0\n0"},
                                      {QStringLiteral("data/scrollerContent.xml"), "<playlist/>"},
                                      {QStringLiteral("data/pics/a.jpg"), "a"}}));
    return bundle;
}

} // namespace

TEST(PluginWorkspaceTest, PreparingAgainKeepsTheUsersFiles)
{
    const QString bundle = pluginWorkspaceMakeBundle();
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("work")) + QStringLiteral("/Ticker");
    ASSERT_TRUE(PluginWorkspace::prepare(bundle, folder));
    // The settings pages' shared toolkit comes with every widget.
    const QStringList toolkit = QDir(AppPaths::resourcePath(QStringLiteral("dataFiles/PluginToolkit"))).entryList(QDir::Files);
    // A missing toolkit folder would give an empty list and the loop below would pass without
    // checking anything; one known name rules that out.
    EXPECT_TRUE(toolkit.contains(QStringLiteral("pagekit.js")));
    for (const QString &file : toolkit)
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/js/") + file)) << file.toStdString();
    // And the book viewer's widget player, for the window's preview.
    for (const char *file : {"bus.js", "widgets.js", "viewer.css"})
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/js/viewer/") + QLatin1String(file))) << file;
    // Removing the toolkit and player files above proved that they were copied, as remove fails on
    // a missing file, and leaves only the bundle's own files. Comparing the whole map also catches
    // extra files. The contents of html and data both land directly in the working folder, without
    // those folder names.
    EXPECT_EQ(TestFiles::contents(folder),
              (QMap<QString, QByteArray>{{QStringLiteral("index.html"), "page"},
                                         {QStringLiteral("js/page.js"), "page script"},
                                         {QStringLiteral("defaultsettings.dat"), "1\n2\n3\n4\n1.0\n0"},
                                         {QStringLiteral("scrollerContent.xml"), "<playlist/>"},
                                         {QStringLiteral("pics/a.jpg"), "a"}}));

    // The user's data file and settings survive; a removed template comes back.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/scrollerContent.xml"), "<playlist><content>mine</content></playlist>"));
    // The bundle has only defaultsettings.dat; settings.dat exists in the working folder alone, so
    // preparing again must not clear it away.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/settings.dat"), "5\n5\n5\n5\n0.5\n1"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/index.html")));
    // The page of an older program is replaced by the installed one.
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/js/page.js"), "older page script"));
    // The second run treats the two templates differently: files from html are overwritten, while
    // a data file that already exists is kept.
    ASSERT_TRUE(PluginWorkspace::prepare(bundle, folder));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/js/page.js")), QByteArray("page script"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/scrollerContent.xml")),
              QByteArray("<playlist><content>mine</content></playlist>"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/settings.dat")), QByteArray("5\n5\n5\n5\n0.5\n1"));
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/index.html")), QByteArray("page"));

    // A folder without both templates is no bundle to prepare from.
    EXPECT_FALSE(PluginWorkspace::prepare(folder, TestEnvironment::makeScratchFolder() + QStringLiteral("/x")));
}

TEST(PluginWorkspaceTest, DataFilesAreWrittenWholeOnlyAsXml)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("data"));
    const QString file = folder + QStringLiteral("/scrollerContent.xml");
    ASSERT_TRUE(TestFiles::write(file, "<playlist/>"));
    // The text carries a non-ASCII letter, a bare ampersand and a "]]>" that is split over two
    // CDATA sections, as it would end a single one. Escaping or rewriting on the way to disk would
    // change these bytes.
    const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist><content><![CDATA[caf\u00e9 "
                                       "& <b>]]]]><![CDATA[>]]></content></playlist>");
    ASSERT_TRUE(PluginWorkspace::saveDataFile(folder, QStringLiteral("Jorvale"), xml));
    EXPECT_EQ(TestFiles::read(file), xml.toUtf8());
    // The elements are never closed, so the text is not well-formed and is refused before the
    // existing file is touched.
    EXPECT_FALSE(PluginWorkspace::saveDataFile(folder, QStringLiteral("Jorvale"), QStringLiteral("<playlist><content>")));
    // The XML is fine here; it is the widget name, which has no data file assigned, that makes the
    // save fail.
    EXPECT_FALSE(PluginWorkspace::saveDataFile(folder, QStringLiteral("Unknown"), QStringLiteral("<a/>")));
    // Still the first text: neither refused save has emptied or shortened the file.
    EXPECT_EQ(TestFiles::read(file), xml.toUtf8());
}

TEST(PluginWorkspaceTest, TheShippedWidgetsPrepareWithTheirDataFile)
{
    // The first entry of the list is skipped, so the checks run from the second one on.
    for (const PluginBundle &bundle : PluginBundle::pluginBundlesInFolder().mid(1)) {
        SCOPED_TRACE(bundle.bgName().toStdString());
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("shipped")) + QStringLiteral("/w");
        ASSERT_TRUE(PluginWorkspace::prepare(bundle.bgPath(), folder));
        const QString dataFile = PluginWorkspace::dataFileName(bundle.bgName());
        // With an empty name the next check would look at the folder itself, so the test stops
        // here with a clearer failure.
        ASSERT_FALSE(dataFile.isEmpty());
        EXPECT_TRUE(QFileInfo(folder + QLatin1Char('/') + dataFile).isFile());
        EXPECT_TRUE(QFileInfo(bundle.shotFilePath()).isFile());
        // The shipped defaults have to parse like a user's settings, so a file with fewer than six
        // lines fails here.
        EXPECT_TRUE(PluginPlacement::fromSettingsFile(folder + QStringLiteral("/defaultsettings.dat")).has_value());
    }
}

TEST(PluginWorkspaceTest, TheViewerLineCarriesPlacementAndDataSafely)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("line"));
    // The data holds what could break a script line: quotes, a closing script tag and a two-byte
    // UTF-8 letter. The character after \xa9 must not be a hex digit, or the compiler would read
    // it as part of the escape; "<" ends it.
    const QByteArray data = "<playlist><content><![CDATA[a \"quote\" </script><b>\xc3\xa9</b>]]></content></playlist>";
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/scrollerContent.xml"), data));
    PluginPlacement placement;
    placement.marginLeft = 5;
    placement.marginTop = 80;
    placement.marginRight = 5;
    placement.marginBottom = 2.5;
    placement.alpha = 0.8;
    placement.background = true;
    const QString line = WidgetScript::configLine(QStringLiteral("Jorvale"), placement, folder, QStringLiteral("./files/plugin/"));
    ASSERT_TRUE(line.startsWith(QStringLiteral("bookConfig.widget=")));
    ASSERT_TRUE(line.endsWith(QStringLiteral(";\n")));
    // In a page, the HTML parser ends a script at this text even inside a string, so the line must
    // carry it in another spelling.
    EXPECT_FALSE(line.contains(QStringLiteral("</script")));
    // "bookConfig.widget=" is 18 characters long; cutting it off, and then the closing semicolon
    // and line break, leaves plain JSON.
    QString json = line.mid(18);
    json.chop(2);
    const QJsonObject widget = QJsonDocument::fromJson(json.toUtf8()).object();
    EXPECT_EQ(widget.value(QStringLiteral("name")).toString(), QStringLiteral("Jorvale"));
    EXPECT_EQ(widget.value(QStringLiteral("top")).toDouble(), 80);
    EXPECT_EQ(widget.value(QStringLiteral("bottom")).toDouble(), 2.5);
    EXPECT_EQ(widget.value(QStringLiteral("alpha")).toDouble(), 0.8);
    EXPECT_TRUE(widget.value(QStringLiteral("background")).toBool());
    EXPECT_EQ(widget.value(QStringLiteral("path")).toString(), QStringLiteral("./files/plugin/"));
    // Once the JSON is decoded the data must match the file byte for byte, so the escaping in the
    // line is undone by parsing alone.
    EXPECT_EQ(widget.value(QStringLiteral("data")).toString().toUtf8(), data);

    // No data file, or a widget the viewer cannot play: no line.
    EXPECT_EQ(WidgetScript::configLine(QStringLiteral("Arvelle"), placement, folder, QString()), QString());
    // The folder holds only scrollerContent.xml. That is not Arvelle's data file, and Unknown has
    // none, so both calls give an empty string instead of a line with empty data.
    EXPECT_EQ(WidgetScript::configLine(QStringLiteral("Unknown"), placement, folder, QString()), QString());
}

TEST(PluginWorkspaceTest, TickersKeepTheirTitleInASecondFileThatTheViewerLineCarries)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("ticker"));
    // The two texts differ in root element and content, so a mix-up between the main file and the
    // title file would show in the checks below.
    const QString news = QStringLiteral("<news loop=\"true\" vertical=\"false\" speed=\"30\"><li links=\"\"><![CDATA[a & b]]></li></news>");
    const QString title = QStringLiteral("<data><info><title>T</title><fontcolor>0xFF0000</fontcolor></info></data>");
    for (const QString &ticker : {QStringLiteral("Corvath"), QStringLiteral("Dennory")}) {
        SCOPED_TRACE(ticker.toStdString());
        EXPECT_EQ(PluginWorkspace::secondDataFileName(ticker), ticker + QStringLiteral("_title.xml"));
        ASSERT_TRUE(PluginWorkspace::saveDataFile(folder, ticker, news));
        ASSERT_TRUE(PluginWorkspace::saveSecondDataFile(folder, ticker, title));
        // The unfinished XML comes after a good save, so the title read back below also shows that
        // a refused text leaves the earlier file alone.
        EXPECT_FALSE(PluginWorkspace::saveSecondDataFile(folder, ticker, QStringLiteral("<data><info>")));
        EXPECT_EQ(TestFiles::read(folder + QLatin1Char('/') + ticker + QStringLiteral("_news.xml")), news.toUtf8());
        EXPECT_EQ(TestFiles::read(folder + QLatin1Char('/') + ticker + QStringLiteral("_title.xml")), title.toUtf8());
        // The same 18 characters and two closing ones are cut off as in the test above, leaving
        // the JSON object.
        QString json = WidgetScript::configLine(ticker, PluginPlacement(), folder, QString()).mid(18);
        json.chop(2);
        const QJsonObject widget = QJsonDocument::fromJson(json.toUtf8()).object();
        // The news goes into "data", as with a widget that has one file, and the title is added
        // under "more".
        EXPECT_EQ(widget.value(QStringLiteral("data")).toString(), news);
        EXPECT_EQ(widget.value(QStringLiteral("more")).toString(), title);
    }
    // The other widgets have no second file.
    EXPECT_FALSE(PluginWorkspace::saveSecondDataFile(folder, QStringLiteral("Boskin"), title));
    QString json = WidgetScript::configLine(QStringLiteral("Istrane"), PluginPlacement(), folder, QString());
    // The folder holds only the tickers' files so far, so there is no data for this widget and no
    // line.
    EXPECT_TRUE(json.isEmpty());
    ASSERT_TRUE(PluginWorkspace::saveDataFile(folder, QStringLiteral("Istrane"), QStringLiteral("<Playlist/>")));
    json = WidgetScript::configLine(QStringLiteral("Istrane"), PluginPlacement(), folder, QString());
    // With its data file saved, the key is left out altogether for a widget without a second file,
    // not written with an empty value.
    EXPECT_FALSE(json.contains(QStringLiteral("\"more\"")));
}
