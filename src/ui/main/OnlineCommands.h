#pragma once

#include "ui/online/UploadBookWindow.h"

#include <QObject>
#include <QPointer>

class OnlineLogin;
class QAction;
class SorvaneAppDelegate;

// The main window's Online menu: log in to the hosting service, log out,
// and upload the open book. At start-up the remembered account logs in on
// its own when the user asked for that.
class OnlineCommands : public QObject
{
    Q_OBJECT
public:
    OnlineCommands(SorvaneAppDelegate &delegate, QObject *parent = nullptr);

    QAction *loginAction() const { return m_loginAction; }
    QAction *uploadAction() const { return m_uploadAction; }
    QAction *manageAction() const { return m_manageAction; }
    // Opens the book manager modally; a project downloaded there and chosen
    // for opening is opened once it has closed.
    void onManageBooks();
    // Opens the upload window (nothing while one is open or without pages).
    void onUploadOnline();
    void onLogin();
    UploadBookWindow *uploadWindow() const { return m_uploadWindow; }

private:
    // Says so when no service address is set.
    static bool hasService();
    void refreshTitles();

    SorvaneAppDelegate &m_delegate;
    OnlineLogin *m_autoLogin = nullptr;
    QAction *m_loginAction = nullptr;
    QAction *m_logoutAction = nullptr;
    QAction *m_uploadAction = nullptr;
    QAction *m_manageAction = nullptr;
    QPointer<UploadBookWindow> m_uploadWindow;
};
