/*
 * Downloads a book into a temporary folder and packs it into one sealed package in the project
 * folder. start() sets the paths and queues a MultDownloadFiles operation, whose notifications the
 * constructor observes. Progress is passed on from the main thread, while the end notice leads
 * through onEnd() to pack() on the operation's thread before finished() is queued. saveProject()
 * later hands out the downloaded files or, when that folder is not there, the contents of the
 * package.
 */
#include "online/ProjectDownload.h"

#include "core/AppUtility.h"
#include "online/MultDownloadFiles.h"
#include "online/OnlineAccount.h"
#include "online/ServicePath.h"
#include "platform/AppPaths.h"
#include "platform/OperationQueue.h"
#include "platform/security/SecurityBridge.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

namespace {
// The tag is the package's file extension and, with sealBits, an argument of both sealing and
// opening, so pack() and saveProject() must keep using the same values.
const QString packageTag = QStringLiteral("svapp");
constexpr int sealBits = 256;

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && ServicePath::isPlainRelative(name);
}

// A file that cannot be opened gives the same empty bytes as an empty file.
QByteArray projectDownloadReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

ProjectDownload::ProjectDownload(QObject *parent)
    : QObject(parent)
    , m_queue(std::make_unique<OperationQueue>())
    , m_projectFolder(onlineProjectPath())
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    m_progressToken = center.addObserver(
        MultDownloadFiles::DownloadBookNotification, nullptr,
        [this](const Notification &notification) {
            const QVariantMap &info = notification.userInfo;
            // Other downloads may post the same notification, so the id picks out this object's
            // run. A progress notice can also arrive after the operation was let go.
            if (info.value(QStringLiteral("id")).toString() != m_identifier || !m_operation)
                return;
            const int index = info.value(MultDownloadFiles::mkDownloadIndex).toInt();
            const int total = info.value(MultDownloadFiles::mkDownloadTotal).toInt();
            // The index counts from zero: 0 of 5 is reported as 1 of 5, and an index of 5 stays 5
            // of 5.
            emit progress(index < total ? index + 1 : total, total);
        },
        NotificationCenter::DeliveryMode::MainThread, this);
    m_endToken = center.addObserver(
        MultDownloadFiles::EndDownloadBookProcessNotification, nullptr,
        [this](const Notification &notification) {
            const QVariantMap &info = notification.userInfo;
            if (info.value(QStringLiteral("id")).toString() != m_identifier)
                return;
            onEnd(info.value(QStringLiteral("status")).toInt());
        },
        NotificationCenter::DeliveryMode::Posting, this);
}

ProjectDownload::~ProjectDownload()
{
    // Observers go first, so the end notice of an operation cancelled below does not call onEnd()
    // on an object being destroyed.
    NotificationCenter::defaultCenter().removeObservers(this);
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
}

QString ProjectDownload::onlineProjectPath()
{
    return AppPaths::userAppFolderPath() + QStringLiteral("/onlineProject");
}

int ProjectDownload::threadLimitOfPreference(const QVariant &preference)
{
    bool isNumber = false;
    const int limit = preference.toInt(&isNumber);
    // Missing, non-numeric, zero and negative preferences give 10; there is no upper limit.
    return isNumber && limit > 0 ? limit : 10;
}

std::optional<QString> ProjectDownload::packagePath(const QString &user, const OnlineBook &book) const
{
    const QString name = book.text(OnlineBook::BookName);
    // Both names come from the service: each must be one plain file name.
    if (!isPlainName(user) || !isPlainName(name))
        return std::nullopt;
    // User "u1" and book "Atlas" give "u1_Atlas.svapp". The three-argument arg() fills all places
    // in one pass, so a "%2" inside a name is not replaced again.
    return ServicePath::confined(m_projectFolder, QStringLiteral("%1_%2.%3").arg(user, name, packageTag));
}

bool ProjectDownload::useExisting(const QString &user, const OnlineBook &book)
{
    const std::optional<QString> package = packagePath(user, book);
    if (!package || isRunning())
        return false;
    m_package = *package;
    // Without these folders saveProject() opens the package instead of copying the files of an
    // earlier run.
    m_saveFolder.clear();
    m_bookFolder.clear();
    return true;
}

bool ProjectDownload::start(const QString &user, const OnlineBook &book)
{
    if (!useExisting(user, book))
        return false;
    QDir().mkpath(m_projectFolder);
    m_saveFolder = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    // The operation is told only m_saveFolder; pack() relies on the files ending up in its
    // "<user>/<BookName>" subfolder.
    m_bookFolder = m_saveFolder + QLatin1Char('/') + user + QLatin1Char('/') + book.text(OnlineBook::BookName);
    // Set before the operation is queued, because both observers match notifications against it.
    m_identifier = QString::number(QDateTime::currentMSecsSinceEpoch());
    const OnlineAccount &account = OnlineAccount::current();
    m_operation = std::make_shared<MultDownloadFiles>();
    m_operation->setUser(account.email);
    m_operation->setPassword(account.password);
    m_operation->setBookID(book.text(OnlineBook::BookID));
    m_operation->setBookURL(book.text(OnlineBook::BookURL));
    m_operation->setSaveFolder(m_saveFolder);
    m_operation->setProjectName(QFileInfo(m_package).fileName());
    m_operation->setIdentifier(m_identifier);
    m_operation->setMultThreadLimit(m_threadLimit);
    m_userCancelled = false;
    m_queue->addOperation(m_operation);
    return true;
}

void ProjectDownload::onEnd(int status)
{
    // On the operation's thread: the package is built here, the news goes to the main thread.
    // A run the user stopped ends quietly; one that the service's refusal
    // cancelled (no file list) is a failure the user must hear of.
    if (m_userCancelled) {
        QMetaObject::invokeMethod(this, [this] { m_operation.reset(); }, Qt::QueuedConnection);
        return;
    }
    // Only the low seven bits count, so 0x81 and 0x01 would compare as equal. pack() runs only
    // after a complete download, and its failure makes the whole run a failure.
    const bool succeeded = (status & 0x7f) == (MultDownloadFiles::statusAllDone & 0x7f) && pack();
    // With this object as the context, Qt drops the queued call if the object is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, succeeded] {
            m_operation.reset();
            emit finished(succeeded);
        },
        Qt::QueuedConnection);
}

bool ProjectDownload::pack()
{
    if (!QFileInfo(m_bookFolder).isDir())
        return false;
    const QString archive = m_package + QStringLiteral(".zip.part");
    if (!AppUtility::zipDirectory(m_bookFolder, archive))
        return false;
    const std::optional<QByteArray> sealed =
        securitySealData(projectDownloadReadFile(archive), productOwer(), sealBits, packageTag);
    // Removed before the result is checked, so the unsealed archive does not stay behind when
    // sealing fails.
    QFile::remove(archive);
    if (!sealed)
        return false;
    // QSaveFile replaces the target only at commit(), so a failed or short write leaves an earlier
    // package as it was.
    QSaveFile file(m_package);
    return file.open(QIODevice::WriteOnly) && file.write(*sealed) == sealed->size() && file.commit();
}

void ProjectDownload::cancel()
{
    if (!m_operation)
        return;
    // Set before the operation is cancelled, because the end notice may follow at once on its
    // thread and onEnd() reads this flag.
    m_userCancelled = true;
    m_operation->cancel();
    m_queue->cancelAllOperations();
    // Blocks the caller for at most 100 waits of 100 ms, about ten seconds; after that the
    // operation is let go whether or not it has finished.
    for (int wait = 0; wait < 100 && !m_operation->isFinished(); ++wait)
        QThread::msleep(100);
    m_operation.reset();
}

bool ProjectDownload::removePackage()
{
    return !m_package.isEmpty() && QFile::exists(m_package) && QFile::remove(m_package);
}

bool ProjectDownload::saveProject(const QString &folder)
{
    if (!m_bookFolder.isEmpty() && QFileInfo(m_bookFolder).isDir()) {
        AppUtility::copyFromPath(m_bookFolder, folder + QLatin1Char('/') + QFileInfo(m_bookFolder).fileName(), false);
        return true;
    }
    const std::optional<QByteArray> opened =
        securityOpenSealedData(projectDownloadReadFile(m_package), productOwer(), sealBits, packageTag);
    return opened && AppUtility::unzipData(*opened, folder);
}
