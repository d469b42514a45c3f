#pragma once

#include "ui/online/UploadBookWindow.h"

#include <QObject>
#include <QPointer>

class OnlineLogin;
class QAction;
class SorvaneAppDelegate;
class UserInfoPanelPresenter;

// The main window's Online menu: log in to the hosting service, log out,
// upload the open book and show the account panel. At start-up the remembered account logs in on
// its own when the user asked for that.
class OnlineCommands : public QObject
{
    Q_OBJECT
public:
    OnlineCommands(SorvaneAppDelegate &delegate, QObject *parent = nullptr);

    QAction *loginAction() const { return m_loginAction; }
    QAction *uploadAction() const { return m_uploadAction; }
    // Opens the upload window (nothing while one is open or without pages).
    void onUploadOnline();
    void onLogin();
    UploadBookWindow *uploadWindow() const { return m_uploadWindow; }
    // The account panel under the toolbar ("Show User Information").
    UserInfoPanelPresenter *userInfoPanel() const { return m_userInfoPanel; }

private:
    // Says so when no service address is set.
    static bool hasService();
    void refreshTitles();

    SorvaneAppDelegate &m_delegate;
    OnlineLogin *m_autoLogin = nullptr;
    QAction *m_loginAction = nullptr;
    QAction *m_logoutAction = nullptr;
    QAction *m_uploadAction = nullptr;
    UserInfoPanelPresenter *m_userInfoPanel = nullptr;
    QPointer<UploadBookWindow> m_uploadWindow;
};
