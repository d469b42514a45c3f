#pragma once

#include "online/OnlineBook.h"
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QVariant>

#include <atomic>
#include <memory>
#include <optional>

class MultDownloadFiles;
class OperationQueue;

// Downloads a hosted book back as a project package: the book's files come
// through MultDownloadFiles (listed MD5s checked, paths confined) into a
// new temporary folder, then the book's folder is zipped and sealed into
// "<user>_<book>.svapp" in the "onlineProject" folder of the application
// folder. One download at a time; progress and the end come on the main
// thread. A package that exists already is offered again without a download.
class ProjectDownload : public QObject
{
    Q_OBJECT
public:
    explicit ProjectDownload(QObject *parent = nullptr);
    ~ProjectDownload() override;

    // "<application folder>/onlineProject".
    static QString onlineProjectPath();
    void setProjectFolder(const QString &folder) { m_projectFolder = folder; }
    QString projectFolder() const { return m_projectFolder; }

    // Most files fetched at once: the preference as the user set it, 10
    // when it holds no positive number.
    static int threadLimitOfPreference(const QVariant &preference);
    void setThreadLimit(int limit) { m_threadLimit = limit; }

    // The package of a book of the account `user`, or nothing when either
    // name is no plain file name.
    std::optional<QString> packagePath(const QString &user, const OnlineBook &book) const;
    // The package of the current (or last) download.
    QString currentPackage() const { return m_package; }
    bool isRunning() const { return m_operation != nullptr; }

    // Starts downloading (false when the names cannot make a package).
    bool start(const QString &user, const OnlineBook &book);
    // Points at an existing package without downloading (for open, save, remove).
    bool useExisting(const QString &user, const OnlineBook &book);
    // Stops the transfer and waits for it (at most about ten seconds).
    void cancel();
    bool removePackage();
    // Puts the project into `folder`: the downloaded files while they are
    // still there, else the package opened and unpacked.
    bool saveProject(const QString &folder);

signals:
    void progress(int done, int total);
    // Succeeded: the package is written. A run stopped by cancel() reports nothing.
    void finished(bool succeeded);

private:
    void onEnd(int status);
    bool pack();

    std::unique_ptr<OperationQueue> m_queue;
    std::shared_ptr<MultDownloadFiles> m_operation;
    QString m_projectFolder;
    QString m_identifier;
    QString m_package;
    QString m_saveFolder;
    QString m_bookFolder;
    int m_threadLimit = 10;
    std::atomic<bool> m_userCancelled{false};
    NotificationCenter::Token m_progressToken = 0;
    NotificationCenter::Token m_endToken = 0;
};
