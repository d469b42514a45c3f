/*
 * Turns a hosted book's file list into tasks and carries out each by fetching one file and copying
 * it into the save folder. prepare() asks the service for the list and stores path, MD5 and mode
 * per file; performTask() reads the same keys back and uses a transport of its own. Mode 2 fetches
 * with the user's login, mode 1 from an address. A transport is tracked while its request runs and
 * untracked before it is destroyed.
 */
#include "online/MultDownloadFiles.h"

#include "online/HttpProtocal.h"
#include "online/ServicePath.h"
#include "online/UploadBook.h"
#include "online/UploadFile.h"
#include "platform/NotificationCenter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

const QString MultDownloadFiles::DownloadBookNotification = QStringLiteral("DownloadBookNotification");
const QString MultDownloadFiles::EndDownloadBookProcessNotification =
    QStringLiteral("EndDownloadBookProcessNotification");
const QString MultDownloadFiles::tagDownloadFilePath = QStringLiteral("Path");
const QString MultDownloadFiles::tagDownloadFileMD5 = QStringLiteral("Md5");
const QString MultDownloadFiles::tagDownloadMode = QStringLiteral("mode");
const QString MultDownloadFiles::mkDownloadIndex = QStringLiteral("dlIndex");
const QString MultDownloadFiles::mkDownloadTotal = QStringLiteral("dlTotal");

namespace {
// Gives lowercase hex. An unreadable file gives no value, which compares unequal to any listed
// text and so counts as a mismatch.
std::optional<QString> fileMD5(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

// Copies through a temporary file beside the target, so that a failed copy
// leaves the older file as it was.
bool replaceWithCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || !QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray piece = in.read(1 << 20);
        // An empty piece before the end of the file means that reading failed; without this test
        // the loop would go on without end.
        if (piece.isEmpty() || out.write(piece) != piece.size())
            return false;
    }
    return out.commit();
}
} // namespace

// Tasks given here need a "Path" and a "mode" of 1 or 2. A missing mode reads as 0, and
// performTask then fails without fetching.
void MultDownloadFiles::resetTaskList(const QList<QVariantMap> &tasks)
{
    m_isProjectMode = false;
    setTasks(tasks);
}

QString MultDownloadFiles::addressOfListedPath(const QString &bookURL, const QString &path)
{
    const QUrl book(bookURL);
    QString bookPath = book.path();
    while (bookPath.startsWith(QLatin1Char('/')))
        bookPath.remove(0, 1);
    if (!bookPath.isEmpty() && path.startsWith(bookPath)) {
        QUrl address;
        address.setScheme(book.scheme());
        address.setHost(book.host());
        address.setPort(book.port());
        return address.toString() + QLatin1Char('/') + path;
    }
    return path;
}

bool MultDownloadFiles::isFullAddress(const QString &path)
{
    const QUrl address(path, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !address.host().isEmpty();
}

QString MultDownloadFiles::savePathOfListedPath(const QString &path)
{
    if (!isFullAddress(path))
        return path;
    QString relative = QUrl(path, QUrl::StrictMode).path(QUrl::FullyDecoded);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    return relative;
}

bool MultDownloadFiles::prepare()
{
    if (!m_isProjectMode)
        return true;
    HttpProtocal transport;
    track(&transport);
    UploadBook(transport).getDownloadInfoOfUser(m_user, m_password, m_bookID);
    const bool ended = transport.waitForEnd();
    untrack(&transport);
    if (!ended || isCancelled())
        return false;
    const int status = transport.replyStatus();
    // This also stops a failed request, for which replyStatus() gives -1.
    if (status != 1 && status != 2)
        return false;
    QList<QVariantMap> tasks;
    // The answer's status becomes the mode of each task, so one reply settles how the whole book
    // is fetched. A reply without a file list gives no tasks, yet counts as prepared.
    for (const UploadFile &file : UploadFile::fileListWithXml(transport.receiveXML()).value_or(QList<UploadFile>())) {
        tasks.append({{tagDownloadFilePath, file.filePath},
                      {tagDownloadFileMD5, file.fileMD5},
                      {tagDownloadMode, status}});
    }
    setTasks(tasks);
    return true;
}

QVariantMap MultDownloadFiles::taskInfo(int position, int total) const
{
    return {{mkDownloadIndex, QString::number(position)}, {mkDownloadTotal, QString::number(total)}};
}

bool MultDownloadFiles::performTask(const QVariantMap &info)
{
    const QString path = info.value(tagDownloadFilePath).toString();
    const int mode = info.value(tagDownloadMode).toInt();
    // The listed path (an address's path) names the file inside the save
    // folder; one that would leave it is never fetched. Only a list of
    // files by address may name full addresses.
    const QString savePath = savePathOfListedPath(path);
    const std::optional<QString> target = ServicePath::confined(m_saveFolder, savePath);
    if (!target || (isFullAddress(path) && mode != 1))
        return false;
    HttpProtocal transport;
    // The same relative path serves inside the transport's cache folder and below the save folder.
    transport.setDownloadFileName(savePath);
    UploadBook client(transport);
    track(&transport);
    if (mode == 2)
        client.downloadFile(m_user, m_password, path);
    else if (mode == 1)
        client.downloadCoverFile(addressOfListedPath(m_bookURL, path));
    const bool ended = (mode == 1 || mode == 2) && transport.waitForEnd();
    untrack(&transport);
    // waitForEnd() is also true for a request that ended in failure, so the error flag and the
    // file path have to be asked as well.
    if (!ended || transport.errorConnect() || transport.downloadedFilePath().isEmpty())
        return false;
    const QString fetched = transport.downloadedFilePath();
    // The listed value is lowered to match fileMD5's hex. An empty one never matches, so a project
    // file listed without an MD5 fails.
    if (m_isProjectMode && fileMD5(fetched) != info.value(tagDownloadFileMD5).toString().toLower())
        return false;
    // The copy has to be made before this method returns, since the local transport takes its
    // cache folder with it.
    return replaceWithCopy(fetched, *target);
}

// Posts nothing without an identifier. An unset project name or save folder is left out of the
// info, so receivers must expect "pkg" and "path" to be missing.
void MultDownloadFiles::ended(int status)
{
    if (identifier().isEmpty())
        return;
    QVariantMap info{{QStringLiteral("id"), identifier()}, {QStringLiteral("status"), status}};
    if (!m_projectName.isEmpty())
        info.insert(QStringLiteral("pkg"), m_projectName);
    if (!m_saveFolder.isEmpty())
        info.insert(QStringLiteral("path"), m_saveFolder);
    NotificationCenter::defaultCenter().post(EndDownloadBookProcessNotification, nullptr, info);
}
