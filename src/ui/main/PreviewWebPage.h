#pragma once

#include <QWebEnginePage>

// The page of the preview pane: it loads only what PreviewNavigationPolicy
// lets in, and hands links to web sites (also those meant for a new window)
// to the user's browser. The book's alerts are shown as the program's own,
// with the address of the page that raised them.
class PreviewWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    PreviewWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // The port of the preview server whose pages may load (0: none).
    void setServerPort(int port) { m_serverPort = port; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;

private:
    int m_serverPort = 0;
};
