/*
 * Carries one HTTP request from its collected fields to one reported end. The post and download
 * calls prepare the body and hand over to startRequest, which checks the address, prepares the
 * cache folder for a saved download, arms the deadline and calls connectOnce. Incoming bytes
 * gather in m_received, or spill into chunk files when saving, until onFinished chooses between
 * another try, an error, assembling the file and parsing the envelope. Except after a cancel, the
 * request closes through end(), which settles the flags before it signals. A text in m_refusal
 * marks a stop made on this side and rules out another try.
 */
#include "online/HttpProtocal.h"

#include "core/AppStrings.h"
#include "online/OnlineSettings.h"
#include "online/ReplyEnvelope.h"
#include "online/ServicePath.h"
#include "online/ServiceXml.h"
#include "platform/NotificationCenter.h"
#include "platform/TempFolders.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

const QString HttpProtocal::ReceiveFinishedNotification = QStringLiteral("ReceiveFinishedNotification");

namespace {
QString transportText(const char *english)
{
    return loadAppText("HttpProtocal-", english);
}

const QString chunkFolderName = QStringLiteral(".sv-chunks");

// Redirects followed for one connection before the service is taken to be
// sending the request round in a loop, even through ever new addresses.
constexpr int kMaxRedirects = 10;
}

HttpProtocal::HttpProtocal(QObject *parent)
    : QObject(parent)
    , m_deadline(this, [this] { onDeadline(); })
{
    // Single shot, so each further connection has to be asked for by isTryConnection. A repeating
    // timer would open new ones while a reply is still coming in.
    m_retryTimer.setSingleShot(true);
    m_retryTimer.setInterval(retryDelayMs);
    connect(&m_retryTimer, &QTimer::timeout, this, &HttpProtocal::connectOnce);
}

HttpProtocal::~HttpProtocal()
{
    // The signals are cut before the abort because abort() emits finished() at once, which would
    // run onFinished on an object that is being destroyed.
    if (m_connection) {
        m_connection->disconnect(this);
        m_connection->abort();
        delete m_connection;
    }
    if (!m_cacheFolder.isEmpty())
        TempFolders::removeMade(m_cacheFolder);
}

void HttpProtocal::resetConnect()
{
    m_connectCount = 0;
    m_complete = false;
    m_errorConnect = false;
    m_fields.clear();
    m_files.clear();
    m_receivedCount = 0;
}

// A key given twice is kept as two fields, in call order; nothing is replaced.
void HttpProtocal::httpInputString(const std::optional<QString> &value, const QString &key)
{
    m_fields.append({key, value});
}

// These parts are read by httpPostMutableWithURL alone; a plain form leaves them out.
void HttpProtocal::httpInputData(const QByteArray &data, const QString &fileName, const QString &contentType,
                                 const QString &key)
{
    m_files.append({key, fileName, contentType.isEmpty() ? QStringLiteral("application/octet-stream") : contentType,
                    data});
}

// Set this before sending: the flag picks the deadline span and the size limit, and decides
// whether onFinished assembles a file or parses an envelope.
void HttpProtocal::saveDownload(bool on)
{
    m_saveDownload = on;
    m_chunks.clear();
}

void HttpProtocal::httpPostCommandWithURL(const QString &url)
{
    // A form without fields is not sent at all.
    if (m_fields.isEmpty())
        return;
    // Kept in a member, so that a retry posts the same bytes again.
    m_body = RequestBody::form(m_fields);
    m_contentType = "application/x-www-form-urlencoded";
    startRequest(Kind::Form, url);
}

void HttpProtocal::httpPostMutableWithURL(const QString &url)
{
    // The body and the content type must share one boundary, since the receiver splits the parts
    // by the one named in the header. Unlike the plain form, this request is sent even without
    // fields.
    const QString boundary = RequestBody::newBoundary();
    m_body = RequestBody::multipart(m_fields, m_files, boundary);
    m_contentType = RequestBody::multipartContentType(boundary);
    startRequest(Kind::Multipart, url);
}

void HttpProtocal::httpDownloadDataWithURL(const QString &url)
{
    m_body.clear();
    m_contentType.clear();
    startRequest(Kind::Download, url);
}

void HttpProtocal::startRequest(Kind kind, const QString &url)
{
    m_kind = kind;
    m_url = url;
    // Set before the checks below: their failures are reported later from the event loop, and
    // waitForEnd must already find a request in flight to wait for them.
    m_inFlight = true;
    m_complete = false;
    m_cancelled = false;
    m_errorConnect = false;
    m_isXMLData = false;
    m_error.clear();
    m_refusal.clear();
    m_reply = QDomDocument();
    m_connectCount = 0;
    const QUrl address(url);
    if (address.host().isEmpty()) {
        failBeforeSending(transportText("No online service is configured."));
        return;
    }
    if (!OnlineSettings::isAllowedAddress(address)) {
        // User info and query are cut from the address shown, as they may carry a login.
        failBeforeSending(
            transportText("The address %1 is refused: only HTTPS is allowed unless plain HTTP is turned on.")
                .arg(address.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    if (m_saveDownload) {
        const QString name = m_downloadFileName.isEmpty() ? QStringLiteral("tmpFile") : m_downloadFileName;
        // A name such as ".sv-chunks/0" would be the path of the first chunk file, so assembling
        // the download would collide with its own source.
        if (!ServicePath::isPlainRelative(name) || name.startsWith(chunkFolderName)) {
            failBeforeSending(transportText("The download name \"%1\" is refused.").arg(name));
            return;
        }
        // Made for the first saved download and used again by later ones; the destructor removes
        // it.
        if (m_cacheFolder.isEmpty())
            m_cacheFolder = TempFolders::makeUnique(QStringLiteral("Cache"));
        if (m_cacheFolder.isEmpty() || !QDir(m_cacheFolder).mkpath(chunkFolderName)) {
            failBeforeSending(transportText("The download cache folder cannot be made."));
            return;
        }
    }
    // Started here and not in connectOnce, so that the tries and the pauses between them share one
    // span.
    m_deadline.start(m_saveDownload ? RequestDeadline::Span::Download : RequestDeadline::Span::Command);
    connectOnce();
}

void HttpProtocal::onDeadline()
{
    if (m_cancelled || !m_inFlight)
        return;
    // A retry left waiting would open a connection after the request was reported as ended.
    m_retryTimer.stop();
    const QString text = m_deadline.timeOutText();
    // With a reply open, the abort leads to onFinished, which reports the text from m_refusal and
    // calls end() itself.
    if (m_connection) {
        refuseReply(text);
        return;
    }
    // Waiting to try again: there is no connection to stop.
    dropChunks();
    m_error = text;
    m_errorConnect = true;
    m_connectCount = 0;
    end();
}

void HttpProtocal::failBeforeSending(const QString &message)
{
    // The error can be read at once, but isComplete() turns true only when the posted end() runs.
    m_error = message;
    m_errorConnect = true;
    // Reported from the event loop, as a network failure would be.
    QTimer::singleShot(0, this, [this] {
        if (!m_cancelled)
            end();
    });
}

// Makes one connection: the first for startRequest, later ones for m_retryTimer. What a failed try
// left in memory or in chunk files is dropped first, because a new try receives the reply from its
// beginning.
void HttpProtocal::connectOnce()
{
    if (m_cancelled)
        return;
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        // Under this policy a redirect waits until redirectAllowed() is emitted on the reply,
        // which lets the handler below judge each target before anything is sent there.
        m_manager->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    m_received.clear();
    dropChunks();
    QNetworkRequest request{QUrl(m_url)};
    // Ends a connection on which no bytes move for this long; m_deadline bounds the request as a
    // whole.
    request.setTransferTimeout(OnlineSettings::transferTimeoutMs());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = nullptr;
    if (m_kind == Kind::Download) {
        reply = m_manager->get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, m_contentType);
        reply = m_manager->post(request, m_body);
    }
    ++m_connectCount;
    m_connection = reply;
    // Compared with the address the request went to: the reply's own
    // address already names the target while the redirect is considered.
    const bool carriesForm = m_kind != Kind::Download;
    const QUrl from = request.url();
    // The visited list belongs to this connection and starts with the request's own address, so n
    // redirects make n + 1 entries. Ten redirects give 11, which passes; the eleventh gives 12,
    // more than kMaxRedirects + 1, and is refused.
    connect(reply, &QNetworkReply::redirected, this,
            [this, reply, from, carriesForm, visited = QList<QUrl>{from}](const QUrl &target) mutable {
        visited.append(target);
        // A service may send a request back to where it came from once (to
        // set a cookie, say), never a third time.
        const bool loops = visited.count(target) > 2 || visited.size() > kMaxRedirects + 1;
        // The scheme counts too: a form posted over https is not carried on to http at the same
        // host, even where plain HTTP is turned on.
        const bool sameOrigin = target.scheme() == from.scheme() && target.host() == from.host()
                                && target.port(-1) == from.port(-1);
        const QString shown = target.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery);
        if (loops)
            refuseReply(transportText(
                "The service sent the request from one address to the next without end (a redirect loop)."));
        else if (!OnlineSettings::isAllowedAddress(target))
            refuseReply(
                transportText("The service redirected the request to %1, an address that is refused.").arg(shown));
        else if (carriesForm && !sameOrigin)
            refuseReply(transportText("The service redirected the request to %1; the form is not sent to another host.")
                            .arg(shown));
        else
            emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::readyRead, this, &HttpProtocal::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &HttpProtocal::onFinished);
    connect(reply, &QNetworkReply::uploadProgress, this, &HttpProtocal::uploadProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &HttpProtocal::downloadProgress);
}

void HttpProtocal::onReadyRead()
{
    if (!m_connection)
        return;
    const QByteArray data = m_connection->readAll();
    m_received.append(data);
    m_receivedCount += data.size();
    if (m_receivedCount > currentReplyLimit()) {
        // The abort runs onFinished before this call returns, so the request is already reported
        // and the buffer cleared. Nothing may be done with the reply afterwards.
        refuseReply(transportText("The reply is larger than %1 bytes and was stopped.").arg(currentReplyLimit()));
        return;
    }
    // The whole buffer goes into one file, so a chunk can exceed chunkSize: 200000 bytes held and
    // 100000 new ones make a chunk of 300000.
    if (m_saveDownload && m_received.size() >= chunkSize)
        flushChunk();
}

// The caller's limit can only lower the one of the kind: with 64 MiB set, a reply held in memory
// still stops at 32 MiB.
qint64 HttpProtocal::currentReplyLimit() const
{
    const qint64 kindLimit = m_saveDownload ? downloadLimit : replyLimit;
    return m_replyLimit > 0 ? std::min(m_replyLimit, kindLimit) : kindLimit;
}

void HttpProtocal::refuseReply(const QString &reason)
{
    // Must be set before the abort, since finished() fires inside it and onFinished has to see the
    // reason already.
    m_refusal = reason;
    // Ends in onFinished, which reports the refusal instead of trying again.
    if (m_connection)
        m_connection->abort();
}

// Chunks are named by their position, "0", "1" and so on, and m_chunks keeps their order for
// assembleDownload. The buffer is emptied only after write() has taken all of it; after a failure
// the same bytes go to the same, truncated path at the next flush.
bool HttpProtocal::flushChunk()
{
    if (m_received.isEmpty())
        return true;
    const QString path = m_cacheFolder + QLatin1Char('/') + chunkFolderName + QLatin1Char('/')
                         + QString::number(m_chunks.size());
    QFile chunk(path);
    if (!chunk.open(QIODevice::WriteOnly | QIODevice::Truncate) || chunk.write(m_received) != m_received.size())
        return false;
    m_chunks.append(path);
    m_received.clear();
    return true;
}

void HttpProtocal::dropChunks()
{
    for (const QString &chunk : std::as_const(m_chunks))
        QFile::remove(chunk);
    m_chunks.clear();
}

// Writes out what is still in memory, then joins the chunks in order. The target changes only at
// commit(), so a return before that leaves an older file as it was. An empty reply has no chunks
// and gives an empty file.
bool HttpProtocal::assembleDownload()
{
    const QString name = m_downloadFileName.isEmpty() ? QStringLiteral("tmpFile") : m_downloadFileName;
    // The name can have been set anew since startRequest checked it, so it is confined again here.
    const std::optional<QString> target = ServicePath::confined(m_cacheFolder, name);
    if (!target || !flushChunk())
        return false;
    if (!QDir().mkpath(QFileInfo(*target).absolutePath()))
        return false;
    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &chunkPath : std::as_const(m_chunks)) {
        QFile chunk(chunkPath);
        if (!chunk.open(QIODevice::ReadOnly))
            return false;
        while (!chunk.atEnd()) {
            const QByteArray piece = chunk.read(chunkSize);
            if (file.write(piece) != piece.size())
                return false;
        }
    }
    if (!file.commit())
        return false;
    dropChunks();
    m_downloadedPath = *target;
    return true;
}

void HttpProtocal::onFinished()
{
    QNetworkReply *reply = m_connection;
    if (!reply)
        return;
    // Released before anything is reported, because a receiver of the signals in end() may start
    // the next request, which sets m_connection anew.
    m_connection = nullptr;
    reply->deleteLater();
    if (m_cancelled)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A download's body is taken as the file without a further look, so its status has to vouch
    // for it; a missing status reads as 0 and fails too. Posted commands are judged by their
    // envelope instead.
    const bool refusedStatus = m_kind == Kind::Download && (status < 200 || status > 299);
    if (reply->error() != QNetworkReply::NoError || refusedStatus || !m_refusal.isEmpty()) {
        m_received.clear();
        dropChunks();
        // True means the retry timer is running: the request stays in flight and a later try
        // reports its end.
        if (m_refusal.isEmpty() && isTryConnection())
            return;
        // Nothing but the transfer time-out aborts a request we did not cancel.
        const bool timedOut = reply->error() == QNetworkReply::OperationCanceledError;
        // The refusal comes first because its abort also leaves OperationCanceledError on the
        // reply; asked in another order, a refused redirect would be reported as a time-out.
        m_error = !m_refusal.isEmpty() ? m_refusal
                  : timedOut ? RequestDeadline::timeOutText(OnlineSettings::transferTimeoutMs())
                  : reply->error() != QNetworkReply::NoError
                      ? reply->errorString()
                      : transportText("The server answered with HTTP status %1.").arg(status);
        m_errorConnect = true;
        m_connectCount = 0;
        end();
        return;
    }
    if (m_saveDownload) {
        // A file that cannot be written is reported at once; another connection is not tried.
        if (!assembleDownload()) {
            dropChunks();
            m_error = QStringLiteral("Failed to write file");
            m_errorConnect = true;
        }
        end();
        return;
    }
    httpFinished(m_received);
}

// Only a reply without a package leads to another connection. If that was the last try, or the
// package is unreadable, errorConnect() stays false, so callers tell these from success by error()
// or isXMLData().
void HttpProtocal::httpFinished(const QByteArray &body)
{
    const ReplyEnvelope::Result result = ReplyEnvelope::parse(body);
    switch (result.outcome) {
    case ReplyEnvelope::Outcome::Ok:
        m_reply = result.content;
        m_isXMLData = true;
        break;
    case ReplyEnvelope::Outcome::NoPackage:
        if (isTryConnection())
            return;
        m_error = result.errorText;
        break;
    case ReplyEnvelope::Outcome::PackageUnreadable:
        m_error = result.errorText;
        break;
    case ReplyEnvelope::Outcome::ChecksumMismatch:
    case ReplyEnvelope::Outcome::InvalidContent:
        m_error = result.errorText;
        m_errorConnect = true;
        break;
    }
    end();
}

// Does more than ask: true means that the timer has been started, and the caller must return
// without calling end(). The count includes the first connection, so with a maximum of 3 the first
// two may be followed by another and the third may not.
bool HttpProtocal::isTryConnection()
{
    if (m_connectCount >= maxConnections || m_cancelled)
        return false;
    m_retryTimer.start();
    return true;
}

// The flags are settled before the first signal, since stopped() wakes waitForEnd and receivers
// may read the outcome right away. With m_processFlag off, stopped() is still sent, which is all
// that waitForEnd needs.
void HttpProtocal::end()
{
    m_deadline.stop();
    m_received.clear();
    m_inFlight = false;
    m_complete = true;
    emit stopped();
    if (m_processFlag) {
        emit receiveFinished();
        NotificationCenter::defaultCenter().post(ReceiveFinishedNotification, this);
    }
}

// The flag is atomic and takes effect at once, holding back a try or report about to happen. The
// reply and the timers belong to the transport's thread, so stopping them is queued there when the
// call comes from another.
void HttpProtocal::cancel()
{
    m_cancelled = true;
    if (QThread::currentThread() == thread())
        abortInThread();
    else
        QMetaObject::invokeMethod(this, &HttpProtocal::abortInThread, Qt::QueuedConnection);
}

void HttpProtocal::abortInThread()
{
    m_retryTimer.stop();
    m_deadline.stop();
    if (m_connection) {
        QNetworkReply *reply = m_connection;
        m_connection = nullptr;
        // Disconnected before the abort, so that onFinished does not run for it.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    dropChunks();
    // Wakes waitForEnd while m_complete is still false, so it answers false. A second cancel finds
    // nothing in flight and emits nothing.
    if (m_inFlight) {
        m_inFlight = false;
        emit stopped();
    }
}

bool HttpProtocal::waitForEnd()
{
    if (m_inFlight && !m_cancelled) {
        QEventLoop loop;
        connect(this, &HttpProtocal::stopped, &loop, &QEventLoop::quit);
        // Asked again after connecting, as another thread may have cancelled meanwhile. A cancel
        // that comes later still ends the loop, because the queued abortInThread runs inside it
        // and emits stopped().
        if (m_inFlight && !m_cancelled)
            loop.exec();
    }
    return m_complete;
}

// Without a reply the document element is null, and so is its child, which gives an empty text and
// no failure.
QString HttpProtocal::replyText(const QString &name) const
{
    return receiveXML().firstChildElement(name).text();
}

int HttpProtocal::replyStatus() const
{
    const QDomElement status = receiveXML().firstChildElement(QStringLiteral("Status"));
    return status.isNull() ? -1 : ServiceXml::intValue(status.text());
}

QString HttpProtocal::downloadedFilePath() const
{
    return m_downloadedPath;
}
