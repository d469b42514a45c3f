#pragma once

#include <QWebEnginePage>

// The widget's settings page: a local file that stays in its working
// folder. Web and mail links open in the browser; anything else is refused.
class SettingsPage : public QWebEnginePage
{
    Q_OBJECT
public:
    SettingsPage(const QString &workingFolder, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    QString m_workingFolder;
};
