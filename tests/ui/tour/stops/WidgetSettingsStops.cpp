// The settings windows of the shipped widgets, over fresh working folders.
#include "TourStop.h"

#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/PluginSettingsWindow.h"

#include <QTest>

namespace {

std::unique_ptr<QWidget> settingsWindowOf(const QString &name)
{
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    const PluginBundle bundle = bundles.at(std::max(0, PluginBundle::pluginIndexIn(bundles, name)));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("widget")) + QLatin1Char('/') + name;
    PluginWorkspace::prepare(bundle.bgPath(), folder);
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
} // namespace
