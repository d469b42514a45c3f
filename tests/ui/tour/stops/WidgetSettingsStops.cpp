// The settings windows of the shipped widgets, over fresh working folders
// with their starting content: the page, the widget's live preview and its
// placement with the four margins. And the main window's widget tab.
#include "TourStop.h"
#include "TourSamples.h"

#include "core/AppLanguage.h"
#include "output/PluginBundle.h"
#include "support/TestFiles.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PluginBundleDelegate.h"
#include "ui/main/PluginTab.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "output/PluginWorkspace.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/PluginSettingsWindow.h"
#include "ui/widgets/WidgetPreview.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

PluginBundle shippedBundle(const QString &name)
{
    // An unknown name falls back to the first bundle: an index of -1 becomes 0. The list must hold
    // at least one bundle, because at() does not accept an index outside it. The bundle is
    // returned by value, as the list ends with this function.
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    return bundles.at(std::max(0, PluginBundle::pluginIndexIn(bundles, name)));
}

QString preparedFolder(const PluginBundle &bundle)
{
    // The working folder carries the bundle's own name inside a scratch folder.
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("widget")) + QLatin1Char('/') + bundle.bgName();
    PluginWorkspace::prepare(bundle.bgPath(), folder);
    return folder;
}

// `data` replaces the starting data file when given; `choose` clicks rows
// of the page's tables (selectors) once it shows.
std::unique_ptr<QWidget> settingsWindowOf(const QString &name, const QByteArray &data = QByteArray(),
                                          const QStringList &choose = {})
{
    const PluginBundle bundle = shippedBundle(name);
    const QString folder = preparedFolder(bundle);
    // The data is written after the folder was prepared, so that it replaces the starting file,
    // and before the window is constructed, so that the window finds it. Empty data keeps the
    // starting content.
    if (!data.isEmpty())
        TestFiles::write(folder + QLatin1Char('/') + PluginWorkspace::dataFileName(name), data);
    // In the program's language, as the program starts the settings host.
    auto window = std::make_unique<PluginSettingsWindow>(bundle.bgPath(), folder, AppLanguage::languageCodeOrEnglish());
    window->move(0, 0);
    // The page and the preview load in the web engine's own process.
    QSignalSpy loaded(window.get(), &PluginSettingsWindow::pageLoaded);
    // Both spies exist before the window is shown; a signal sent earlier than its spy would be
    // missed.
    QSignalSpy previewed(window->preview(), &WidgetPreview::widgetShown);
    window->show();
    // The result is not checked: a page that does not load in ten seconds delays the stop but does
    // not end it.
    loaded.wait(10000);
    // wait() looks for a new signal, not one already recorded. If the preview showed while the
    // page was loading, waiting again could cost the full ten seconds for nothing.
    if (previewed.isEmpty())
        previewed.wait(10000);
    QTest::qWait(200);
    for (const QString &selector : choose) {
        // The selector is placed twice inside a single-quoted script string, so it may contain
        // double quotes, as in data-row="1", but no single ones. The first half of the script
        // skips the click when nothing matches.
        window->pageView()->page()->runJavaScript(
            QStringLiteral("document.querySelector('%1') && document.querySelector('%1').click()").arg(selector));
        // runJavaScript returns before the script has run. The pause lets one click take effect
        // before the next selector is looked up.
        QTest::qWait(150);
    }
    return window;
}

// The clicks follow the order of the list, the slide first and then the caption. Rows are numbered
// from 0, so data-row="1" is the second slide.
const TourStopRegistration introSettings(QStringLiteral("widget-intro-settings"), [] {
    return settingsWindowOf(QStringLiteral("Arvelle"), QByteArray(),
                            {QStringLiteral("#slides tbody tr[data-row=\"1\"]"), QStringLiteral("#captions tbody tr")});
});
const TourStopRegistration photoSettings(QStringLiteral("widget-photo-slideshow-settings"), [] {
    return settingsWindowOf(QStringLiteral("Boskin"), QByteArray(), {QStringLiteral("#list tbody tr[data-row=\"1\"]")});
});
// Without a row number the selector matches every row, and querySelector takes the first.
const TourStopRegistration tickerSettings(QStringLiteral("widget-news-ticker-settings"), [] {
    return settingsWindowOf(QStringLiteral("Corvath"), QByteArray(), {QStringLiteral("#list tbody tr")});
});
const TourStopRegistration verticalTickerSettings(QStringLiteral("widget-vertical-news-settings"), [] {
    return settingsWindowOf(QStringLiteral("Dennory"), QByteArray(), {QStringLiteral("#list tbody tr[data-row=\"2\"]")});
});
// Own data gives the list two entries. The selector then chooses the first of them.
const TourStopRegistration videoSettings(QStringLiteral("widget-video-banner-settings"), [] {
    return settingsWindowOf(QStringLiteral("Galdric"),
                            "<gallery><settings><buttons_color>0xFFFFFF</buttons_color><buttons_hover>0xFFCC00</buttons_hover>"
                            "</settings><videos><video path=\"M7lc1UVf-VE\" type=\"yt\"/><video path=\"aqz-KE-bpKQ\" "
                            "type=\"yt\"/></videos></gallery>",
                            {QStringLiteral("#list tbody tr")});
});
const TourStopRegistration bannerSettings(QStringLiteral("widget-image-banner-settings"), [] {
    return settingsWindowOf(QStringLiteral("Hollisk"), QByteArray(), {QStringLiteral("#list tbody tr[data-row=\"1\"]")});
});
// The data names three songs, of which row 1 is "Chapter two - strings.mp3". Only the names are
// provided; no music is put into the working folder.
const TourStopRegistration playlistSettings(QStringLiteral("widget-mp3-playlist-settings"), [] {
    return settingsWindowOf(QStringLiteral("Istrane"),
                            "<Playlist><mp3><![CDATA[Morning theme.mp3]]></mp3><mp3><![CDATA[Chapter two - strings.mp3]]>"
                            "</mp3><mp3><![CDATA[Closing.mp3]]></mp3></Playlist>",
                            {QStringLiteral("#list tbody tr[data-row=\"1\"]")});
});
// Row 1 is the second item, "Chapter one, read aloud".
const TourStopRegistration musicSettings(QStringLiteral("widget-music-player-settings"), [] {
    return settingsWindowOf(QStringLiteral("Esquell"),
                            "<data><config color=\"green\" spectrum=\"4\"/><item fname=\"overture.mp3\" title=\"Overture\"/>"
                            "<item fname=\"reading-1.mp3\" title=\"Chapter one, read aloud\"/></data>",
                            {QStringLiteral("#list tbody tr[data-row=\"1\"]")});
});
const TourStopRegistration rotatorSettings(QStringLiteral("widget-news-rotator-settings"), [] {
    return settingsWindowOf(QStringLiteral("Farrowin"), QByteArray(), {QStringLiteral("#list tbody tr")});
});
// The main window's widget tab over the manual, the intro slideshow chosen.
const TourStopRegistration widgetTab(QStringLiteral("widget-tab"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual(12);
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    MainTabView *tabs = delegate->mainWindow()->tabView();
    // The tab is found by its identifier, as its position may change.
    for (int i = 0; i < tabs->itemCount(); ++i) {
        if (tabs->item(i)->identifier() == QLatin1String("plugin"))
            tabs->selectItem(i);
    }
    PluginTab *tab = delegate->pluginTab();
    // This runner opens no window and returns 1 at once. It has to be set before the item is
    // applied, or the apply would go to whatever runner the tab had.
    tab->setEditorRunner([](const PluginBundle &) { return 1; });
    // The index is looked up in the tab's own list, because it is that list the tab counts in; a
    // position from another bundle list might point to a different widget.
    tab->onPanelItemApply(PluginBundle::pluginIndexIn(tab->pluginBundleList(), QStringLiteral("Arvelle")));
    return program;
});
// The CDATA section keeps the line breaks and the leading blanks of the text as written. No
// selector is given, so nothing is clicked on this page.
const TourStopRegistration scrollerSettings(QStringLiteral("widget-scroller-settings"), [] {
    return settingsWindowOf(QStringLiteral("Jorvale"),
                            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist><content><![CDATA[New in this edition:\n\n"
                            "  - the ASN.1 chapter, rewritten\n  - forty new examples]]></content></playlist>\n");
});
} // namespace
