#pragma once

#include "online/UploadConversion.h"
#include "ui/online/FTPDelegate.h"
#include "ui/online/UploadBookWindow.h"

#include <QObject>
#include <QPointer>

class OnlineLogin;
class QAction;
class SorvaneAppDelegate;
class UserInfoPanelPresenter;

// The main window's Online menu: log in to the hosting service, log out,
// and upload the open book, to the service or to an FTP server, and show
// the account panel. At start-up the remembered account logs in on
// its own when the user asked for that.
class OnlineCommands : public QObject
{
    Q_OBJECT
public:
    OnlineCommands(SorvaneAppDelegate &delegate, QObject *parent = nullptr);

    QAction *loginAction() const { return m_loginAction; }
    QAction *uploadAction() const { return m_uploadAction; }
    QAction *uploadFtpAction() const { return m_uploadFtpAction; }
    QAction *manageAction() const { return m_manageAction; }
    // Opens the book manager modally; a project downloaded there and chosen
    // for opening is opened once it has closed.
    void onManageBooks();
    // Opens the upload window (nothing while one is open or without pages).
    void onUploadOnline();
    void onLogin();
    UploadBookWindow *uploadWindow() const { return m_uploadWindow; }
    // Asks for the FTP account, then opens the FTP window on it, which writes
    // the open book for the upload and connects at once.
    void onUploadFtp();
    // As onUploadFtp(), for a book already written at `path` (a folder, an
    // archive or an application), which goes up as it is; with `entries`,
    // only those names of the folder are the book's. An empty path writes
    // the open book for the upload.
    void uploadByFtpFromFolder(const QString &path, const QStringList &entries = {});
    FTPDelegate *ftpWindow() const { return m_ftpWindow; }
    // The account panel under the toolbar ("Show User Information").
    UserInfoPanelPresenter *userInfoPanel() const { return m_userInfoPanel; }

private:
    // Says so when no service address is set.
    static bool hasService();
    void refreshTitles();
    bool hasPages() const;
    // Takes the open book for writing into `folder` as the book a publish as
    // a web folder makes, its start page "index.html"; `bookUrl` is the
    // hosted book's address when the service gave one.
    std::optional<UploadConversion::Run> prepareBookForUpload(const QString &folder, const QString &shotFile,
                                                              const QString &bookUrl);
    // The same, written at once on the calling thread.
    bool writeBookForUpload(const QString &folder, const QString &shotFile, const QString &bookUrl);
    // Starts writing the open book into the upload work folder in the
    // background; the conversion belongs to `owner`.
    UploadConversion *startUploadConversion(QObject *owner);

    SorvaneAppDelegate &m_delegate;
    OnlineLogin *m_autoLogin = nullptr;
    QAction *m_loginAction = nullptr;
    QAction *m_logoutAction = nullptr;
    QAction *m_uploadAction = nullptr;
    QAction *m_uploadFtpAction = nullptr;
    QAction *m_manageAction = nullptr;
    UserInfoPanelPresenter *m_userInfoPanel = nullptr;
    QPointer<UploadBookWindow> m_uploadWindow;
    QPointer<FTPDelegate> m_ftpWindow;
};
