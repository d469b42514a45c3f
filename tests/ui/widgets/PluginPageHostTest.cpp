// What a settings page asks of its window over the web channel: files
// picked into the working folder and released again, and the page's whole
// answer saved on OK.
#include "ui/widgets/PluginPageHost.h"
#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"
#include "support/PageScript.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

TEST(PluginPageHostTest, PicksPicturesAndMusicIntoTheWorkingFolder)
{
    // The working folder is not prepared here, so the picks below pass only if the host creates
    // the folders it copies into.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("host")) + QStringLiteral("/Arvelle");
    const QString picks = TestEnvironment::makeScratchFolder(QStringLiteral("picks"));
    TestFiles::write(picks + QStringLiteral("/sea.jpg"), "sea");
    TestFiles::write(picks + QStringLiteral("/song.mp3"), "song");
    // The file panel speaks the bundle's German.
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const PluginBundle bundle = bundles.at(PluginBundle::pluginIndexIn(bundles, QStringLiteral("Arvelle")));
    PluginPageHost host(folder, PluginStrings(bundle.bgPath(), QStringLiteral("de")), nullptr);
    QStringList titles;
    QStringList filters;
    QString answer;
    host.setChooser([&](const QString &title, const QString &filter) {
        titles << title;
        filters << filter;
        return answer;
    });

    answer = picks + QStringLiteral("/sea.jpg");
    // The returned path is relative to the working folder and includes the subfolder asked for.
    // The next check shows that the file's bytes arrived there.
    EXPECT_EQ(host.pickFile(QStringLiteral("picture"), QStringLiteral("intro_asset")), "intro_asset/sea.jpg");
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/intro_asset/sea.jpg")), "sea");
    answer = picks + QStringLiteral("/song.mp3");
    // An empty subfolder puts the file directly into the working folder, and the returned name has
    // no leading slash.
    EXPECT_EQ(host.pickFile(QStringLiteral("mp3"), QString()), "song.mp3");
    // One panel per pick makes two. The check must stop the test on failure, as the entries 0 and
    // 1 are read below.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_EQ(titles, QStringList({QStringLiteral("Datei auswählen (*.jpg; *.png; *.gif; *.swf)"),
                                   QStringLiteral("Datei auswählen (*.mp3)")}));
    // The kind "mp3" decides both the German label and the patterns, so the picture patterns must
    // not turn up in the music filter.
    EXPECT_TRUE(filters.at(1).startsWith(QStringLiteral("MP3-Dateien"))) << filters.at(1).toStdString();
    EXPECT_TRUE(filters.at(0).contains(QStringLiteral("*.png")));
    EXPECT_TRUE(filters.at(1).contains(QStringLiteral("*.mp3")));
    EXPECT_FALSE(filters.at(1).contains(QStringLiteral("*.png")));
    // A cancelled panel adds nothing.
    answer.clear();
    EXPECT_EQ(host.pickFile(QStringLiteral("mp3"), QString()), QString());

    // The second argument names the files still in use. While the song is among them it is
    // refused; with an empty list it is deleted. The refusal has to be tried first, since
    // afterwards the file is gone.
    EXPECT_FALSE(host.releaseFile(QStringLiteral("song.mp3"), {QStringLiteral("song.mp3")}));
    EXPECT_TRUE(host.releaseFile(QStringLiteral("song.mp3"), {}));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/song.mp3")));
}

TEST(PluginPageHostTest, ThePageAddsAPickedSongThroughItsChannelAndOkSavesThePlaylist)
{
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const PluginBundle bundle = bundles.at(PluginBundle::pluginIndexIn(bundles, QStringLiteral("Istrane")));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("page")) + QStringLiteral("/Istrane");
    ASSERT_TRUE(PluginWorkspace::prepare(bundle.bgPath(), folder));
    // The blanks and the ampersand check that a name passes through the channel and into the XML
    // unchanged.
    const QString song = TestEnvironment::makeScratchFolder(QStringLiteral("songs")) + QStringLiteral("/Night & day.mp3");
    TestFiles::write(song, "music");

    PluginSettingsWindow window(bundle.bgPath(), folder);
    // Set before the page is shown, so that a click on its Add button gets this song without a
    // user at a file panel.
    window.pageHost()->setChooser([&](const QString &, const QString &) { return song; });
    QSignalSpy loaded(&window, &PluginSettingsWindow::pageLoaded);
    window.show();
    ASSERT_TRUE(loaded.wait(30000));
    // The channel comes up a moment after the page.
    QWebEnginePage &page = *window.pageView()->page();
    // Clicking Add before `window.host` exists would have no channel to ask through. A script that
    // gives no value counts as not ready and is tried again until the time is up.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return PageScript::evaluate(page, QStringLiteral("!!window.host")).value_or(false).toBool();
    }, 30000));
    page.runJavaScript(QStringLiteral("document.getElementById('btnAdd').click()"));
    // The script call does not wait for its effect, so the copied file is polled for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(folder + QStringLiteral("/Night & day.mp3")); }, 30000));
    // The file can exist before the page has heard back from the host. Waiting for the row makes
    // sure the song is in the page's list when the answer is saved. Exactly one row also shows
    // that the starting playlist was empty.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto rows = PageScript::evaluate(page, QStringLiteral("document.querySelectorAll('#list tbody tr').length"));
        return rows.value_or(0).toInt() == 1;
    }, 30000));
    // Saving needs the page's answer, which comes asynchronously, so the close mode is polled. It
    // becomes 1 once OK is done, and only then is the file read.
    window.apply();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.closeMode() == 1; }, 30000));
    // The comparison covers the whole file, declaration and final line break included. Inside
    // CDATA the ampersand stays a plain character and is not written as an entity.
    EXPECT_EQ(TestFiles::read(folder + QStringLiteral("/Istrane.xml")),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Playlist><mp3><![CDATA[Night & day.mp3]]></mp3></Playlist>\n");
}

TEST(PluginPageHostTest, TheWindowSpeaksTheBundlesLanguage)
{
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const PluginBundle bundle = bundles.at(PluginBundle::pluginIndexIn(bundles, QStringLiteral("Arvelle")));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("german")) + QStringLiteral("/Arvelle");
    ASSERT_TRUE(PluginWorkspace::prepare(bundle.bgPath(), folder));
    PluginSettingsWindow german(bundle.bgPath(), folder, QStringLiteral("de"));
    EXPECT_EQ(german.windowTitle(), "Widget-Einstellungen - Arvelle");
    QStringList buttons;
    // The search goes through the whole widget tree, and the checks ask only whether a text is
    // present, so the layout of the buttons does not matter.
    for (const QPushButton *button : german.findChildren<QPushButton *>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Standard")));
    // A language the bundle has no table for speaks English.
    PluginSettingsWindow other(bundle.bgPath(), folder, QStringLiteral("sv"));
    // "sv" falls back to the English title. The widget's name after the dash is the same in both
    // languages.
    EXPECT_EQ(other.windowTitle(), "Plugin Settings - Arvelle");
}
