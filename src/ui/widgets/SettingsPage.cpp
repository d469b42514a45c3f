/*
 * Keeps page navigation inside the working folder and sends web and mail addresses to the
 * desktop's browser, including those meant for a new window.
 */
#include "ui/widgets/SettingsPage.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace {

// Receives the address a page wants a new window for and hands it on.
class LinkCatcher : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        static const QStringList browserSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
        if (browserSchemes.contains(url.scheme()))
            QDesktopServices::openUrl(url);
        // One request is all this page is for; it is still inside its own call, so deletion waits
        // for the event loop.
        deleteLater();
        return false;
    }
};

} // namespace

SettingsPage::SettingsPage(const QString &workingFolder, QObject *parent)
    : QWebEnginePage(parent)
    , m_workingFolder(QDir::cleanPath(workingFolder))
{
}

bool SettingsPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (url.isLocalFile()) {
        const QString path = QDir::cleanPath(url.toLocalFile());
        // The added slash keeps siblings out: for "/w/a", "/w/ab/x.html" is refused.
        return path == m_workingFolder || path.startsWith(m_workingFolder + QLatin1Char('/'));
    }
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")
        || url.scheme() == QLatin1String("mailto")) {
        // An address that a subframe loads without a click is refused without opening the browser.
        if (type == NavigationTypeLinkClicked || isMainFrame)
            QDesktopServices::openUrl(url);
    }
    return false;
}

QWebEnginePage *SettingsPage::createWindow(WebWindowType)
{
    return new LinkCatcher(profile(), this);
}
