#pragma once

#include "online/MultTaskOperation.h"

// Downloads the files of a hosted book into a save folder, several at a
// time. In project mode (the default) it first asks the service for the
// book's file list (command 10): status 2 fetches each file through command
// 11, status 1 from the book's address (command 19); every file must match
// its listed MD5 before it replaces anything in the save folder. A file
// listed by address may be listed as a full http or https address, and is
// then fetched from there. Where a file is saved is confined to the save
// folder: a listed path (or an address's path) that would leave it is
// never fetched. resetTaskList() gives the tasks directly and drops the
// MD5 check.
class MultDownloadFiles : public MultTaskOperation
{
public:
    static const QString DownloadBookNotification;
    static const QString EndDownloadBookProcessNotification;
    static const QString tagDownloadFilePath; // "Path"
    static const QString tagDownloadFileMD5;  // "Md5"
    static const QString tagDownloadMode;     // "mode"
    static const QString mkDownloadIndex;     // "dlIndex"
    static const QString mkDownloadTotal;     // "dlTotal"

    void setUser(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    void setBookID(const QString &bookID) { m_bookID = bookID; }
    void setBookURL(const QString &bookURL) { m_bookURL = bookURL; }
    void setSaveFolder(const QString &folder) { m_saveFolder = folder; }
    void setProjectName(const QString &name) { m_projectName = name; }
    void resetTaskList(const QList<QVariantMap> &tasks);

    // The address a mode-1 file is fetched from: the book address's scheme,
    // host and port with the listed path when the path lies below the book
    // address's path, else the listed path itself.
    static QString addressOfListedPath(const QString &bookURL, const QString &path);
    // Where a listed file goes below the save folder: a full address by its
    // path, anything else as listed (confined by the caller).
    static QString savePathOfListedPath(const QString &path);
    // Whether a listed path is an http or https address with a host.
    static bool isFullAddress(const QString &path);

protected:
    bool prepare() override;
    QVariantMap taskInfo(int position, int total) const override;
    QString startNotificationName() const override { return DownloadBookNotification; }
    bool performTask(const QVariantMap &info) override;
    void ended(int status) override;

private:
    QString m_user;
    QString m_password;
    QString m_bookID;
    QString m_bookURL;
    QString m_saveFolder;
    QString m_projectName;
    bool m_isProjectMode = true;
};
