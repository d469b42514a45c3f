/*
 * The constructor turns an address into a final path and a ".downloading" path inside one shared
 * folder, and main() later fills that file. transfer() runs its own event loop: the network
 * handlers, the deadline and the cancel timer are called from it and leave their outcome in two
 * strings, `failure` and `refusal`. After the loop the bytes are checked and the file is renamed.
 * The status is atomic and the save path is behind a mutex because other threads may read them or
 * cancel meanwhile.
 */
#include "online/DownloadOperation.h"

#include "core/AppLog.h"
#include "core/AppStrings.h"
#include "online/OnlineSettings.h"
#include "online/RequestDeadline.h"
#include "online/ServicePath.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTextStream>
#include <QTimer>

#include <filesystem>

const QString DownloadOperation::TemplateDownloadNotification = QStringLiteral("TemplateDownloadNotification");
const QString DownloadOperation::endTemplateDownloadNotification = QStringLiteral("endTemplateDownloadNotification");

namespace {
QString downloadOperationText(const char *english)
{
    return loadAppText("DownloadWindowC-", english);
}

// Guards sharedDownloadPath, where an empty string stands for the default folder.
std::mutex pathMutex;
QString sharedDownloadPath;

QString defaultDownloadPath()
{
    return AppPaths::applicationSupportFolder() + QStringLiteral("/Tamberlo/TemplateDownload/");
}
} // namespace

QString DownloadOperation::templateDownloadPath()
{
    std::lock_guard lock(pathMutex);
    return sharedDownloadPath.isEmpty() ? defaultDownloadPath() : sharedDownloadPath;
}

void DownloadOperation::setTemplateDownloadPath(const QString &folder)
{
    std::lock_guard lock(pathMutex);
    sharedDownloadPath = folder;
}

DownloadOperation::DownloadOperation(const QString &urlString, const QString &identifier, int fileType)
    : m_fileUrl(QUrl::fromUserInput(urlString))
    , m_identifier(identifier)
    , m_fileType(fileType)
{
    QString folder = templateDownloadPath();
    // The folder is created only when its parent exists. cleanPath() drops the trailing slash
    // first: absolutePath() of "/a/b/" would be "/a/b" itself instead of "/a", and a missing
    // folder would not be created.
    if (QFileInfo(QFileInfo(QDir::cleanPath(folder)).absolutePath()).isDir())
        QDir().mkpath(folder);
    if (!QFileInfo(folder).isDir()) {
        // The fallback is stored as the shared path, so later operations and readers of
        // templateDownloadPath() use the same place.
        folder = AppPaths::privateTempBase() + QStringLiteral("/Tamberlo/TemplateDownload");
        QDir().mkpath(folder);
        setTemplateDownloadPath(folder);
    }
    // The path stays encoded until its last component is cut off. "x/a%2Fb.zip" gives "a%2Fb.zip",
    // which decodes to "a/b.zip" and is refused for its slash; decoding first would have let
    // "b.zip" through.
    const QString name = QUrl::fromPercentEncoding(QFileInfo(m_fileUrl.path(QUrl::FullyEncoded)).fileName().toUtf8());
    if (!name.contains(QLatin1Char('/'))) {
        if (const std::optional<QString> path = ServicePath::confined(folder, name))
            m_finalPath = *path;
    }
    // An empty save path is how a refused name reaches main(), which then fails without touching
    // the disk.
    m_saveFile = m_finalPath.isEmpty() ? QString() : m_finalPath + QStringLiteral(".downloading");
}

QString DownloadOperation::saveFile() const
{
    std::lock_guard lock(m_mutex);
    return m_saveFile;
}

void DownloadOperation::setSaveFile(const QString &path)
{
    std::lock_guard lock(m_mutex);
    m_saveFile = path;
}

void DownloadOperation::cancel()
{
    Operation::cancel();
    // Only a running operation becomes Cancelled; Finished and Failed stay. The exchange writes
    // the status it found into `running`, hence the local variable.
    int running = Running;
    m_status.compare_exchange_strong(running, Cancelled);
}

QVariantMap DownloadOperation::progressInfo() const
{
    return {{QStringLiteral("status"), int(m_status)}, {QStringLiteral("id"), m_identifier},
            {QStringLiteral("percent"), m_percent},    {QStringLiteral("count"), double(m_bytesReceived)},
            {QStringLiteral("fileName"), saveFile()}};
}

void DownloadOperation::postProgress(const QString &message)
{
    if (!m_isMSG)
        return;
    QVariantMap info = progressInfo();
    info.insert(QStringLiteral("msg"), message);
    info.insert(QStringLiteral("fileType"), m_fileType);
    NotificationCenter::defaultCenter().post(TemplateDownloadNotification, this, info);
}

void DownloadOperation::main()
{
    const QString partial = saveFile();
    if (partial.isEmpty() || !OnlineSettings::isAllowedAddress(m_fileUrl)) {
        logSave(QStringLiteral("Download refused: %1").arg(m_fileUrl.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        m_status = Failed;
    } else if (QFileInfo::exists(partial) && !QFile::remove(partial)) {
        QTextStream(stdout) << "remove the old file failed!\n" << "failed to start download!\n";
        return;
    } else {
        transfer();
    }
    NotificationCenter::defaultCenter().post(endTemplateDownloadNotification, this, progressInfo());
}

void DownloadOperation::transfer()
{
    const QString partial = saveFile();
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_status = Failed;
        postProgress(QStringLiteral("Error - %1\n %2").arg(file.errorString(), m_fileUrl.toString()));
        return;
    }
    QNetworkAccessManager manager;
    // Under this policy a redirect waits until redirectAllowed() is emitted, so the `redirected`
    // handler can hold each new target to the same address rule as the first.
    manager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    QEventLoop loop;
    QByteArray buffer;
    QPointer<QNetworkReply> reply;
    int retries = 0;
    QString failure;
    QString refusal; // why the download was stopped on our side: no retry

    const auto flush = [&] {
        if (buffer.isEmpty())
            return true;
        if (file.write(buffer) != buffer.size()) {
            logSave(QStringLiteral("Failed to write file"));
            return false;
        }
        buffer.clear();
        return true;
    };
    // A std::function rather than a plain lambda, because the finished handler calls it again for
    // another try.
    std::function<void()> start = [&] {
        QNetworkRequest request(m_fileUrl);
        request.setTransferTimeout(OnlineSettings::transferTimeoutMs());
        reply = manager.get(request);
        QObject::connect(reply, &QNetworkReply::redirected, reply, [r = reply.data()](const QUrl &target) {
            if (OnlineSettings::isAllowedAddress(target))
                emit r->redirectAllowed();
            else
                r->abort();
        });
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            // Every response writes the file from its first byte.
            m_bytesReceived = 0;
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            m_expectedLength = length.isValid() ? length.toLongLong() : -1;
            m_percent = 0;
            buffer.clear();
            file.resize(0);
            file.seek(0);
            postProgress(QStringLiteral("downloading..."));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            const QByteArray data = reply->readAll();
            buffer.append(data);
            m_bytesReceived += data.size();
            // Counts the bytes that arrived, so a missing or false length header does not matter.
            // `refusal` is set before abort() because the finished handler reads it and then makes
            // no further try.
            if (m_bytesReceived > maxBytes) {
                refusal = downloadOperationText("The download is larger than %1 bytes and was stopped.").arg(maxBytes);
                reply->abort();
                return;
            }
            // 262143 bytes stay in memory, 262144 are written; what is left at the end is written
            // by the finished handler.
            if (buffer.size() > flushSize - 1)
                flush();
            // Rounded down, so 1999 of 2000 bytes give 99; an unknown length (-1) gives 0.
            m_percent = m_expectedLength > 0 ? int(double(m_bytesReceived) / double(m_expectedLength) * 100) : 0;
            postProgress(QStringLiteral("downloading..."));
        });
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            // Kept apart from `reply`, which start() points at the next request. deleteLater() is
            // needed because this code runs inside a signal of that object.
            QNetworkReply *ended = reply;
            ended->deleteLater();
            if (m_status == Cancelled) {
                loop.quit();
                return;
            }
            const int code = ended->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QString error;
            // A server's refusal is named by its status, which the network
            // error's text leaves out.
            const bool refused = code > 0 && (code < 200 || code > 299);
            if (!refusal.isEmpty()) {
                failure = refusal;
                loop.quit();
                return;
            }
            if (ended->error() != QNetworkReply::NoError && !refused)
                error = ended->errorString();
            else if (code < 200 || code > 299)
                error = downloadOperationText("HTTP status %1").arg(code);
            else if (!flush())
                error = QStringLiteral("Failed to write file");
            if (!error.isEmpty()) {
                // Three retries after the first try make four requests at most. Returning without
                // quit() keeps the loop running for the new request, and `failure` is set only
                // when the tries are used up.
                if (retries < maxRetries) {
                    ++retries;
                    start();
                    return;
                }
                failure = error;
            }
            loop.quit();
        });
    };
    // Stopped on our side like an oversized answer: the deadline covers the tries too.
    RequestDeadline deadline(&loop, [&] {
        refusal = deadline.timeOutText();
        if (reply)
            reply->abort();
    });
    // cancel() may come from another thread, which must not touch the reply. This timer looks at
    // the status every 100 ms on the transfer's own thread and aborts there.
    QTimer cancelWatch;
    QObject::connect(&cancelWatch, &QTimer::timeout, &loop, [&] {
        if (m_status == Cancelled && reply)
            reply->abort();
    });
    cancelWatch.start(100);
    deadline.start(RequestDeadline::Span::Download);
    start();
    loop.exec();
    // Closing writes out what QFile still holds, which is needed before the checksum reads the
    // file through a second QFile and before the rename.
    file.close();
    if (m_status == Cancelled)
        return;
    if (failure.isEmpty() && !m_expectedMD5.isEmpty()) {
        QFile written(partial);
        QCryptographicHash hash(QCryptographicHash::Md5);
        if (!written.open(QIODevice::ReadOnly) || !hash.addData(&written)
            || QString::fromLatin1(hash.result().toHex()) != m_expectedMD5)
            failure = downloadOperationText("The downloaded file does not match its checksum.");
    }
    if (failure.isEmpty()) {
        // The finished file replaces an older one of the same name in one step.
        std::error_code renameError;
        // QFile::rename() would refuse an existing target. The error_code form reports a failure
        // without throwing.
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(m_finalPath).toStdString(),
                                renameError);
        if (renameError)
            failure = QString::fromStdString(renameError.message());
    }
    if (!failure.isEmpty()) {
        QFile::remove(partial);
        m_status = Failed;
        postProgress(QStringLiteral("Error - %1\n %2").arg(failure, m_fileUrl.toString(QUrl::RemoveUserInfo)));
        return;
    }
    // The final path is stored before the status, so a thread that sees Finished also gets the
    // final name from saveFile().
    setSaveFile(m_finalPath);
    m_percent = 100;
    m_status = Finished;
    postProgress(QStringLiteral("Download finished!"));
}
