#pragma once

#include <QUrl>
#include <QWebEnginePage>

// The page editor's web page: it loads our editor file and nothing else
// (no other address, no new windows), and its confirmations are the
// program's own questions.
class PageEditorWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    PageEditorWebPage(QWebEngineProfile *profile, const QUrl &editorUrl, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &message) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &message) override;

private:
    QUrl m_editorUrl;
};
