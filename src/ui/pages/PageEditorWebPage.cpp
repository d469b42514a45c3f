/*
 * Restricts a web page to one address, opens no further windows and shows script alerts and
 * confirmations as program dialogs.
 */
#include "ui/pages/PageEditorWebPage.h"

#include "ui/controls/LogAlert.h"

PageEditorWebPage::PageEditorWebPage(QWebEngineProfile *profile, const QUrl &editorUrl, QObject *parent)
    : QWebEnginePage(profile, parent)
    , m_editorUrl(editorUrl)
{
}

bool PageEditorWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The fragment is dropped before comparing, so pageEditor.html#p5 matches pageEditor.html;
    // navigation in inner frames is refused.
    return isMainFrame && url.adjusted(QUrl::RemoveFragment) == m_editorUrl;
}

QWebEnginePage *PageEditorWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

bool PageEditorWebPage::javaScriptConfirm(const QUrl &, const QString &message)
{
    return LogAlert::showOKCancelAlert(message, QString());
}

void PageEditorWebPage::javaScriptAlert(const QUrl &, const QString &message)
{
    LogAlert::showOKAlert(message, QString());
}
