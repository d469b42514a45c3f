#pragma once

#include "online/RequestBody.h"
#include "online/RequestDeadline.h"

#include <QDomDocument>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Carries one request of the hosting service: collects the text fields and
// file parts of a command, sends them as a form or multipart POST (or a GET
// download), retries a failed exchange (at most 3 connections, 1.0 s apart),
// unpacks the reply envelope and reports the end once, through
// receiveFinished() and ReceiveFinishedNotification (object: the transport).
//
// The transport lives in one thread and needs that thread's event loop:
// windows use the main thread's; workers call waitForEnd(), which runs a
// local loop. cancel() may come from any thread; a cancelled request reports
// nothing and sends nothing more.
//
// Downloads with the chunk cache on stream into a private folder of this
// transport (chunk files of 262144 bytes, assembled into
// cacheFilePath()/downloadFileName() at the end); the folder goes with the
// transport, so callers copy the file out before they let it go. The name
// of the download is confined to that folder. A download that ends with an
// HTTP status other than 2xx fails.
//
// Every reply is bounded: one held in memory (the service's XML) at
// replyLimit bytes, one streamed to disk at downloadLimit unless the caller
// sets a lower limit; past it the request fails without another try. A
// request also ends when its deadline (OnlineSettings) passes, however
// steadily its reply trickles in, and that is reported as a time-out. A
// redirect of a request that carries a form (the login among it) is followed
// only to the same scheme, host and port, and no request follows more than
// ten redirects (a loop ends, named as one, without another try).
class HttpProtocal : public QObject
{
    Q_OBJECT
public:
    static const QString ReceiveFinishedNotification;
    static constexpr qint64 chunkSize = 262144;
    static constexpr int maxConnections = 3;
    static constexpr int retryDelayMs = 1000;
    static constexpr qint64 replyLimit = qint64(32) << 20;
    static constexpr qint64 downloadLimit = qint64(8) << 30;

    explicit HttpProtocal(QObject *parent = nullptr);
    ~HttpProtocal() override;

    // Request building.
    void resetConnect();
    void setCommandCode(int code) { m_commandCode = code; }
    int commandCode() const { return m_commandCode; }
    void setMessageOwer(const void *owner) { m_messageOwer = owner; }
    const void *messageOwer() const { return m_messageOwer; }
    void setProcessFlag(bool post) { m_processFlag = post; }
    // A missing value is sent as "(null)" in forms and as nothing in multipart bodies.
    void httpInputString(const std::optional<QString> &value, const QString &key);
    void httpInputData(const QByteArray &data, const QString &fileName, const QString &contentType, const QString &key);
    void saveDownload(bool on);
    void setDownloadFileName(const QString &name) { m_downloadFileName = name; }
    // A lower limit for this transport's replies (0: the default of the kind).
    void setReplyLimit(qint64 bytes) { m_replyLimit = bytes; }
    QString downloadFileName() const { return m_downloadFileName; }
    QList<RequestBody::Field> fields() const { return m_fields; }

    // Sending: each starts one request.
    void httpPostCommandWithURL(const QString &url);
    void httpPostMutableWithURL(const QString &url);
    void httpDownloadDataWithURL(const QString &url);
    void cancel();
    // Runs this thread's events until the request has ended or was
    // cancelled; true when it ended. Returns at once when nothing is in flight.
    bool waitForEnd();

    // The outcome.
    bool isComplete() const { return m_complete; }
    bool isCancelled() const { return m_cancelled; }
    bool errorConnect() const { return m_errorConnect; }
    bool isXMLData() const { return m_isXMLData; }
    QString error() const { return m_error; }
    int connectCount() const { return m_connectCount; }
    QDomElement receiveXML() const { return m_reply.documentElement(); }
    // The text of the reply's first child `name` (empty when none).
    QString replyText(const QString &name) const;
    // The integer of the first "Status" child, or -1 without a reply or status.
    int replyStatus() const;
    QString cacheFilePath() const { return m_cacheFolder; }
    // The assembled download, or empty when there is none.
    QString downloadedFilePath() const;
    qint64 receivedCount() const { return m_receivedCount; }

signals:
    void receiveFinished();
    void uploadProgress(qint64 sent, qint64 total);
    void downloadProgress(qint64 received, qint64 total);
    // The request ended or was cancelled (waitForEnd listens).
    void stopped();

private:
    enum class Kind { Form, Multipart, Download };
    void startRequest(Kind kind, const QString &url);
    void connectOnce();
    bool isTryConnection();
    void onReadyRead();
    void onFinished();
    void httpFinished(const QByteArray &body);
    bool flushChunk();
    bool assembleDownload();
    void dropChunks();
    void failBeforeSending(const QString &message);
    void refuseReply(const QString &reason);
    qint64 currentReplyLimit() const;
    void end();
    void abortInThread();
    void onDeadline();

    QNetworkAccessManager *m_manager = nullptr;
    QPointer<QNetworkReply> m_connection;
    QTimer m_retryTimer;
    RequestDeadline m_deadline;
    Kind m_kind = Kind::Form;
    QString m_url;
    QByteArray m_body;
    QByteArray m_contentType;
    QByteArray m_received;
    qint64 m_receivedCount = 0;
    QList<RequestBody::Field> m_fields;
    QList<RequestBody::FilePart> m_files;
    bool m_saveDownload = false;
    QString m_cacheFolder;
    QString m_downloadFileName;
    QString m_downloadedPath;
    QList<QString> m_chunks;
    int m_commandCode = 0;
    const void *m_messageOwer = nullptr;
    bool m_processFlag = true;
    bool m_inFlight = false;
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_cancelled{false};
    bool m_errorConnect = false;
    bool m_isXMLData = false;
    QString m_error;
    int m_connectCount = 0;
    qint64 m_replyLimit = 0;
    // Why the reply in flight was stopped on our side; no retry follows.
    QString m_refusal;
    QDomDocument m_reply;
};
