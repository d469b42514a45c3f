#include "ui/main/PreviewWebPage.h"

#include "ui/controls/LogAlert.h"
#include "ui/main/PreviewNavigationPolicy.h"

#include <QDesktopServices>

namespace {
// Stands in for a window the book opens: the first address it is sent to
// goes to the user's browser when it is a web site, and the page goes away.
class NewWindowCatcher : public QWebEnginePage
{
public:
    NewWindowCatcher(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        if (PreviewNavigationPolicy::decide(url, 0, true) == PreviewNavigationPolicy::Decision::OpenInBrowser)
            QDesktopServices::openUrl(url);
        deleteLater();
        return false;
    }
};
} // namespace

PreviewWebPage::PreviewWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool PreviewWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(isMainFrame);
    using Decision = PreviewNavigationPolicy::Decision;
    const Decision decision = PreviewNavigationPolicy::decide(url, m_serverPort, type == NavigationTypeLinkClicked);
    if (decision == Decision::OpenInBrowser)
        QDesktopServices::openUrl(url);
    return decision == Decision::Load;
}

QWebEnginePage *PreviewWebPage::createWindow(WebWindowType)
{
    return new NewWindowCatcher(profile(), this);
}

void PreviewWebPage::javaScriptAlert(const QUrl &, const QString &message)
{
    LogAlert::showOKAlert(url().toString(), message);
}
