#pragma once

#include "online/FTPConnector.h"
#include "online/UploadConversion.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// The FTP upload window: the server address (with the history of earlier
// ones, passwords never shown), the remote folders to browse, make and
// remove, the local book and its upload with progress. Every command that
// talks to the server runs off the main thread, one at a time; while one
// runs, Cancel (and Stop) ask it to end.
class FTPDelegate : public QDialog
{
    Q_OBJECT
public:
    enum Mode { UploadMode = 0, RemoveMode = 1, ConnectMode = 2, BrowseMode = 3, CreateFolderMode = 4 };

    explicit FTPDelegate(QWidget *parent = nullptr);
    ~FTPDelegate() override;

    FTPConnector &ftpConnector() { return m_connector; }
    QString projectPath() const { return m_projectPath; }
    // The book to send; with `entries`, only those names of the folder at
    // `path` (a published book among the user's own files). Choosing another
    // book drops them.
    void setProjectPath(const QString &path, const QStringList &entries = {});
    void setIsAutoLogin(bool autoLogin) { m_isAutoLogin = autoLogin; }
    // The open book being written into the upload work folder, which becomes
    // the book to send. Start asks first while it has not written the book,
    // and then sends the book once it has.
    void setUploadConversion(UploadConversion *conversion);
    UploadConversion *uploadConversion() const { return m_conversion; }
    static QString workFolder();

    // Brings the controls up to date with the connector; connects once when
    // asked to.
    void refreshWindow();
    // A command runs, or an upload waits for the book to be written.
    bool isProcess() const { return m_thread != nullptr || m_waitingForBook; }
    QStringList history() const { return m_history; }

    void onConnect();
    void onSettings();
    void onBrowse();
    void onStartUpload();
    void onCreateDir();
    void onRemove();
    void onCancel();
    // Enters the folder of the row (or goes up from ".").
    void openRow(int row);
    // Takes history entry `index` of the address box (newest first) and connects.
    void onSelectAddress(int index);
    // The typed address, as after Return in the address box.
    void onAddressEntered(const QString &text);

    void done(int result) override;

signals:
    // A command ended (on the main thread), after its message was shown.
    void operationFinished(int mode, bool succeeded);

private:
    void startConnectAndRefreshWindow();
    bool startOperation(Mode mode, std::function<bool()> work, const QString &status);
    void onOperationEnded(Mode mode, bool succeeded);
    bool isWorkFolder(const QString &path) const;
    // Start while the book is being written: the upload follows its end.
    void waitForBook();
    void onConversionFinished(bool converted);
    void bookNotWritten();
    void onProgress(double send, double total, const QString &file, bool reload, int mode);
    void setButtonStatus(bool idle);
    void checkRemoveStatus();
    void changeFtpPath();
    void addRecord(const QString &entry);
    void addHistoryToCombo();
    void reloadListing();
    void showProjectPath();
    void useAccount(const FTPInfo &account);

    FTPConnector m_connector;
    QString m_projectPath;
    QStringList m_projectEntries;
    QPointer<UploadConversion> m_conversion;
    bool m_waitingForBook = false;
    bool m_isAutoLogin = false;
    QStringList m_history;
    QThread *m_thread = nullptr;
    bool m_result = false;

    QComboBox *m_address = nullptr;
    QPushButton *m_connectButton = nullptr;
    QPushButton *m_settingsButton = nullptr;
    QLineEdit *m_relativePath = nullptr;
    QPushButton *m_refreshButton = nullptr;
    QPushButton *m_createDirButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QTreeWidget *m_listing = nullptr;
    QLineEdit *m_bookPath = nullptr;
    QPushButton *m_browseButton = nullptr;
    QWidget *m_infoView = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_uploadButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
