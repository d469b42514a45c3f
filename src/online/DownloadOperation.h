#pragma once

#include "platform/Operation.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <mutex>

// Downloads one file over HTTP(S) into the shared download folder, under the
// last component of its address (decoded; a name that is not one plain
// component is refused). While it runs the file carries the extension
// ".downloading"; a failed transfer is tried again up to three times, and
// an HTTP status other than 2xx counts as a failure. The whole download,
// tries and all, ends at the download deadline (OnlineSettings) as a
// time-out, however steadily its bytes trickle in. Only a complete file
// (matching the expected MD5 when one is given) replaces an older file of
// the same name, in one step. Progress and the end are posted as
// TemplateDownloadNotification and endTemplateDownloadNotification (object:
// the operation). main() runs the transfer on the queue's thread.
class DownloadOperation : public Operation
{
public:
    static const QString TemplateDownloadNotification;
    static const QString endTemplateDownloadNotification;
    enum Status { Running = 0, Finished = 1, Failed = 2, Cancelled = 3 };
    static constexpr qint64 flushSize = 262144;
    static constexpr int maxRetries = 3;
    // Gallery packages are far smaller; a larger answer is stopped, not stored.
    static constexpr qint64 maxBytes = qint64(1) << 30;

    // The download folder shared with the galleries and the component window.
    static QString templateDownloadPath();
    static void setTemplateDownloadPath(const QString &folder);

    DownloadOperation(const QString &urlString, const QString &identifier, int fileType);

    QUrl fileUrl() const { return m_fileUrl; }
    QString saveFile() const;
    int status() const { return m_status; }
    QString identifier() const { return m_identifier; }
    int fileType() const { return m_fileType; }
    bool isMSG() const { return m_isMSG; }
    void setIsMSG(bool post) { m_isMSG = post; }
    // When set, a file with another MD5 fails and keeps the older file.
    void setExpectedMD5(const QString &md5) { m_expectedMD5 = md5.toLower(); }
    void cancel() override;

protected:
    void main() override;

private:
    void transfer();
    void postProgress(const QString &message);
    QVariantMap progressInfo() const;
    void setSaveFile(const QString &path);

    QUrl m_fileUrl;
    QString m_identifier;
    int m_fileType = 0;
    bool m_isMSG = true;
    QString m_expectedMD5;
    QString m_finalPath; // empty when the name was refused
    mutable std::mutex m_mutex;
    QString m_saveFile;
    std::atomic<int> m_status{Running};
    std::atomic<qint64> m_bytesReceived{0};
    qint64 m_expectedLength = -1;
    int m_percent = 0;
};
