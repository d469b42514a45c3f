#pragma once

#include "core/FTPInfo.h"
#include "online/FTPFileInfo.h"
#include "online/FTPSession.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// The FTP client behind the upload window: from an account it connects, keeps
// a current remote folder (relative to the login folder) with its listing,
// moves between folders, makes and removes folders, and uploads a book (a
// folder, one file or an application bundle) file by file. Every call blocks.
// One call runs at a time: a call from another thread while one runs is
// refused at once with busyMessage() as its error.
class FTPConnector : public QObject
{
    Q_OBJECT
public:
    enum Mode { UploadMode = 0, RemoveMode = 1 };

    explicit FTPConnector(QObject *parent = nullptr);
    ~FTPConnector() override;

    FTPInfo &ftpInfo() { return m_ftpInfo; }
    const FTPInfo &ftpInfo() const { return m_ftpInfo; }
    FTPSecurity security() const { return m_security; }
    void setSecurity(FTPSecurity security) { m_security = security; }

    // Opens the connection, logs in and lists the account's folder (the
    // login folder when that one is missing). False when the server cannot
    // be reached or refuses the login.
    bool connectServer();
    bool isConnected() const;
    // Lists the current folder into listing(); "." comes first outside the login folder.
    bool listCurrentDirectory();
    bool changeDirectory(const QString &name);
    bool changeToParentDirectory();
    bool makeDirectory(const QString &name);
    // Removes the listed entry of that name (a folder with all it holds).
    bool removeItemNamed(const QString &name);
    bool removeDirectoryRecursively(const QString &path);

    // Collects and sends a book (a file, or a folder with what it holds);
    // false when anything was left unsent. What was sent stays on the server
    // and leaves sendFilesList(). With `entries`, only those names of the
    // folder go up: a published book shares its folder with the user's files.
    bool uploadProject(const QString &path, const QStringList &entries = {});
    bool collectProjectFiles();
    bool uploadFileList();
    // Sends again what the last run left.
    bool resumeUpload() { return uploadFileList(); }

    // The path as the upload window shows it: without the book's folder.
    QString displayPathOfFile(const QString &path) const;

    void setStop(bool stop) { m_stop = stop; }
    bool stop() const { return m_stop; }
    bool isBusy() const { return m_owner.load() != std::thread::id(); }

    QList<FTPFileInfo> listing() const;
    QString rootName() const;
    QString relatePath() const;
    QStringList sendFilesList() const;
    QString projectPath() const;
    double hadSendBytes() const { return m_hadSendBytes; }
    double totalBytes() const { return m_totalBytes; }
    // Why the last call failed, with the server's answer; never the password.
    QString lastError() const;

    static QString busyMessage();

signals:
    // Posted on the working thread: bytes sent, bytes to send, the file the
    // report is about, whether the folder was just listed again, and the mode.
    void progress(double send, double total, const QString &file, bool reload, int mode);

private:
    class Turn;
    void setError(const QString &error);
    void postProgress(bool reload, Mode mode);
    bool hasSession();
    QString remotePath(const QString &name) const;
    bool listFolder(const QString &folder, QList<FTPListingRecord> *records);

    FTPInfo m_ftpInfo;
    FTPSecurity m_security;
    std::unique_ptr<FTPSession> m_session;
    std::atomic<std::thread::id> m_owner{};
    std::atomic<bool> m_stop{false};

    mutable std::mutex m_stateMutex; // what the window reads while a call runs
    QString m_rootName;
    QList<FTPFileInfo> m_listing;
    QString m_relatePath;
    bool m_hasRelatePath = false;
    QStringList m_sendFilesList;
    QString m_projectPath;
    QStringList m_projectEntries;
    QString m_currentFile;
    QString m_lastError;
    double m_hadSendBytes = 0;
    double m_totalBytes = 0;
};
