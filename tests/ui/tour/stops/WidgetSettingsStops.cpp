// The settings windows of the shipped widgets, over fresh working folders.
#include "TourStop.h"
#include "TourSamples.h"

#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/PlacementEditor.h"
#include "ui/widgets/PluginSettingsWindow.h"

#include <QTest>

namespace {

PluginBundle shippedBundle(const QString &name)
{
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    return bundles.at(std::max(0, PluginBundle::pluginIndexIn(bundles, name)));
}

QString preparedFolder(const PluginBundle &bundle)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("widget")) + QLatin1Char('/') + bundle.bgName();
    PluginWorkspace::prepare(bundle.bgPath(), folder);
    return folder;
}

std::unique_ptr<QWidget> settingsWindowOf(const QString &name)
{
    const PluginBundle bundle = shippedBundle(name);
    const QString folder = preparedFolder(bundle);
    auto window = std::make_unique<PluginSettingsWindow>(bundle.bgPath(), folder);
    window->move(0, 0);
    window->show();
    // The page loads in the web engine's own process.
    QTest::qWait(1500);
    return window;
}

const TourStopRegistration introSettings(QStringLiteral("widget-intro-settings"),
                                         [] { return settingsWindowOf(QStringLiteral("Arvelle")); });
const TourStopRegistration scrollerSettings(QStringLiteral("widget-scroller-settings"),
                                            [] { return settingsWindowOf(QStringLiteral("Jorvale")); });
// The intro slideshow's rectangle over the manual's first page.
const TourStopRegistration placementEditor(QStringLiteral("widget-placement-editor"), [] {
    const PluginBundle bundle = shippedBundle(QStringLiteral("Arvelle"));
    auto editor = std::make_unique<PlacementEditor>(
        preparedFolder(bundle), bundle.bgPath() + QStringLiteral("/Contents/Resources/data/defaultsettings.dat"));
    const QList<QImage> pages = TourSamples::manualPages(1, 600);
    if (!pages.isEmpty())
        editor->setPageImage(pages.first());
    editor->resize(640, 620);
    editor->move(0, 0);
    editor->show();
    return editor;
});
} // namespace
