// The preferences window, one picture per pane, filled as a user who
// publishes a bird guide would have it.
#include "TourStop.h"

#include "core/AppSettings.h"
#include "core/PreferencesSettings.h"
#include "platform/LoginStartEntry.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/main/PreferencesDelegate.h"

#include <QApplication>
#include <QTest>

namespace {
using Item = PreferencesSettings::Item;

// One store for every stop, in the tour's sandbox; it outlives the windows.
PreferencesSettings &samplePreferences()
{
    // These statics are built in this order on the first call and destroyed in reverse. Each is
    // handed to a later one, defaults and secrets to the settings and those to the preferences, so
    // the order must stay as it is.
    static const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-preferences"));
    static UserDefaults defaults(folder + QStringLiteral("/settings.ini"));
    static SecretStore secrets;
    static AppSettings settings(defaults, secrets);
    static PreferencesSettings preferences(folder + QStringLiteral("/.preferencesSettings"), settings, secrets);
    // The lambda is called on the spot to initialise a static, so the values are written once, on
    // the first call. Later panes get the same store without it being filled again.
    static const bool filled = [] {
        const std::pair<Item, QVariant> values[] = {
            {Item::isOldStyle, 1},
            {Item::isPriorityPreferences, 1},
            {Item::isRunAtLoad, 1},
            {Item::isCustomSize, 1},
            {Item::iWindowWidth, 1280},
            {Item::iWindowHeight, 800},
            {Item::strFlashLanguage, QStringLiteral("English;Deutsch;Fran\u00E7ais;Espa\u00F1ol")},
            {Item::strFlashTheme, QStringLiteral("Neat#Black")},
            {Item::iPageFormat, 1},
            {Item::iQualityIndex, 1},
            {Item::isImportSearch, 0},
            {Item::iDetectWidePage, 1},
            {Item::MultThreadLimit, 4},
            {Item::iOutputType, 3},
            {Item::_loadType, 3},
            {Item::_compressToZip, 1},
            {Item::strOutputFolder, QStringLiteral("/home/anna/Documents/Tamberlo/Guides")},
            {Item::strTitle, QStringLiteral("Moorland Birds of the North")},
            {Item::strOnlineUser, QStringLiteral("anna.berg@example.com")},
            {Item::strOnlinePassword, QStringLiteral("heather-72")},
            {Item::isOnlineSaveAccount, 1},
            {Item::strFtpAddress, QStringLiteral("ftp.moorland-guides.example/books")},
            {Item::strFtpPort, QStringLiteral("2121")},
            {Item::strFtpUser, QStringLiteral("anna")},
            {Item::strFtpPassword, QStringLiteral("curlew-19")},
        };
        // The pairs hold the item first, but setValue() takes the value first and the item second.
        for (const auto &[item, value] : values)
            preferences.setValue(value, item);
        return true;
    }();
    // Only the initialisation of `filled` matters; its value is never read, and this keeps the
    // compiler from warning about it.
    Q_UNUSED(filled);
    // The reference stays valid after this call because the object is static, so a window may hold
    // on to it.
    return preferences;
}

// Opens the window on one pane, then puts the keyboard focus on that pane's button. `pane` must be
// spelled exactly as in paneIdentifiers(), since the lookup is case-sensitive.
std::unique_ptr<QWidget> openOnPane(const QString &pane)
{
    // The desktop file's path lies in a scratch folder, so the entry does not point at the
    // autostart folder of whoever runs the tour.
    const LoginStartEntry entry(TestEnvironment::makeScratchFolder(QStringLiteral("tour-autostart"))
                                    + QStringLiteral("/sorvanestudio.desktop"),
                                QStringLiteral("/usr/bin/sorvanestudio"), QStringLiteral("Sorvane Studio"));
    auto window = std::make_unique<PreferencesDelegate>(samplePreferences(), entry);
    // The pane is chosen before the window is shown, so no other pane appears first.
    window->showPane(pane);
    window->move(40, 40);
    window->show();
    // The pane's own button takes the focus by a Tab press, so it shows the
    // focus frame keyboard users see. Without a window manager nothing
    // activates the window on its own.
    QApplication::setActiveWindow(window.get());
    const QStringList panes = PreferencesDelegate::paneIdentifiers();
    const qsizetype index = panes.indexOf(pane);
    // Finds the widget that comes just before the pane's button in the tab order. For index 2 it
    // is "paneButton" plus the identifier at index 1; for the first pane it is the Cancel button,
    // and so it is for an unknown name, whose index is -1. The window's object names must keep to
    // this pattern, because the result is used without a null check.
    auto *before = window->findChild<QWidget *>(index > 0 ? QStringLiteral("paneButton") + panes.at(index - 1)
                                                          : QStringLiteral("btnCancel"));
    before->setFocus(Qt::OtherFocusReason);
    // Tab moves on from the widget focused above, so this reaches the right button only while the
    // tab order follows the order of paneIdentifiers().
    QTest::keyClick(before, Qt::Key_Tab);
    return window;
}

const TourStopRegistration general(QStringLiteral("preferences-general"),
                                   [] { return openOnPane(QStringLiteral("General")); });
const TourStopRegistration preferencesImport(QStringLiteral("preferences-import"),
                                  [] { return openOnPane(QStringLiteral("Import")); });
const TourStopRegistration preferencesOutput(QStringLiteral("preferences-output"),
                                  [] { return openOnPane(QStringLiteral("Output")); });
const TourStopRegistration online(QStringLiteral("preferences-online"),
                                  [] { return openOnPane(QStringLiteral("Online")); });
// The stop's own name is lower case, but the pane identifier must keep its capitals.
const TourStopRegistration ftp(QStringLiteral("preferences-ftp"), [] { return openOnPane(QStringLiteral("FTP")); });
} // namespace
