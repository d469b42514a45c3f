// The widget settings host: shows one widget bundle's settings window over
// its working folder and ends with the window's close mode.
//   Wendmark --bundle X.bundle --workspace DIR [--language CODE]
//            [--parent-window ID] [--test-close ok|cancel|closebox-ok|closebox-cancel]
// With --parent-window (the native id of the program's window) the settings
// window is that window's modal dialog, and a line "raise" on standard input
// brings it to the front.
// Exit: 1 applied, 0 cancelled, 2 bundle not loadable, 3 bad arguments.
#include "ui/widgets/OwnerWindowLink.h"
#include "ui/widgets/PluginSettingsWindow.h"

#include "output/PluginBundle.h"
#include "output/PluginWorkspace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {
constexpr int kNotLoadable = 2;
constexpr int kBadArguments = 3;

// Only bundles in the program's own plug-in folders are loaded.
bool isInstalledBundle(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    const QList<PluginBundle> bundles = PluginBundle::pluginBundlesInFolder();
    return std::any_of(bundles.cbegin() + 1, bundles.cend(), [&](const PluginBundle &bundle) {
        return QFileInfo(bundle.bgPath()).canonicalFilePath() == wanted;
    });
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption bundleOption(QStringLiteral("bundle"), QStringLiteral("widget bundle"), QStringLiteral("PATH"));
    const QCommandLineOption workspaceOption(QStringLiteral("workspace"), QStringLiteral("working folder"),
                                             QStringLiteral("DIR"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("interface language"),
                                            QStringLiteral("CODE"));
    const QCommandLineOption parentOption(QStringLiteral("parent-window"), QStringLiteral("window to stand over"),
                                          QStringLiteral("ID"));
    const QCommandLineOption testCloseOption(QStringLiteral("test-close"), QStringLiteral("close after set-up"),
                                             QStringLiteral("HOW"));
    parser.addOptions({bundleOption, workspaceOption, languageOption, parentOption, testCloseOption});
    static const QStringList closeWays{QStringLiteral("ok"), QStringLiteral("cancel"), QStringLiteral("closebox-ok"),
                                       QStringLiteral("closebox-cancel")};
    if (!parser.parse(app.arguments()) || !parser.isSet(bundleOption) || !parser.isSet(workspaceOption)
        || (parser.isSet(testCloseOption) && !closeWays.contains(parser.value(testCloseOption))))
        return kBadArguments;

    bool isWindowId = true;
    const quintptr parentWindow = parser.isSet(parentOption) ? parser.value(parentOption).toULongLong(&isWindowId) : 0;
    if (!isWindowId)
        return kBadArguments;

    const QString bundle = QDir::cleanPath(QFileInfo(parser.value(bundleOption)).absoluteFilePath());
    const QString workspace = QDir::cleanPath(QFileInfo(parser.value(workspaceOption)).absoluteFilePath());
    if (!PluginBundle::isPluginBundle(bundle) || !isInstalledBundle(bundle) || !PluginWorkspace::prepare(bundle, workspace))
        return kNotLoadable;

    PluginSettingsWindow window(bundle, workspace, parser.value(languageOption));
    // Owned by the window.
    new OwnerWindowLink(window, parentWindow, STDIN_FILENO);
    if (parser.isSet(testCloseOption)) {
        const QString how = parser.value(testCloseOption);
        // Closed once the page holds its data, as a user would close it.
        QObject::connect(&window, &PluginSettingsWindow::pageLoaded, &window, [&window, how] {
            if (how == QLatin1String("ok"))
                window.apply();
            else if (how == QLatin1String("cancel"))
                window.discard();
            else {
                window.setCloseAnswer(how == QLatin1String("closebox-ok") ? PluginSettingsWindow::CloseAnswer::Apply
                                                                          : PluginSettingsWindow::CloseAnswer::Discard);
                window.close();
            }
        }, Qt::SingleShotConnection);
    }
    window.exec();
    return window.closeMode();
}
