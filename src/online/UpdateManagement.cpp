/*
 * Checks once for a newer program version and resource pack, and decides whether a notice is due.
 * start() loads the saved record and launches a worker, which waits for a network, fetches and
 * parses the reply and may download the pack. The worker touches no member of the manager: it gets
 * copies of the addresses and shares only the CheckRun, through which the destructor stops it. The
 * reply is posted to the application's thread, where applyReply() compares versions and sets the
 * flags that status() combines.
 */
#include "online/UpdateManagement.h"

#include "core/AppLog.h"
#include "online/HttpProtocal.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QXmlStreamWriter>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// The loop in waitForNetwork() makes nine checks with a wait after each, so a start without a
// network goes on after about nine minutes.
constexpr int networkTries = 10;
constexpr std::chrono::seconds networkWait{60};
} // namespace

// The state a worker's check shares with the manager, which may stop it:
// the request on its way and the wait for the network end at once.
class UpdateManagement::CheckRun
{
public:
    void cancel()
    {
        // The lock keeps the transport alive during the call, because fetch() clears the pointer
        // under the same lock before its local transport is destroyed.
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        if (m_transport)
            m_transport->cancel();
        m_wake.notify_all();
    }
    // Waits; false when the check was stopped meanwhile.
    bool sleep(std::chrono::seconds time)
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wake-ups and ends the wait at once when the check
        // was stopped before it began.
        return !m_wake.wait_for(lock, time, [this] { return m_cancelled; });
    }
    // A file fetched into a transport's cache, or nothing.
    std::optional<QByteArray> fetch(const QString &address)
    {
        HttpProtocal transport;
        UploadBook(transport).downloadCoverFile(address);
        {
            std::lock_guard lock(m_mutex);
            m_transport = &transport;
            // A cancel() that came before the pointer was set found no transport to stop, so it is
            // made good here.
            if (m_cancelled)
                transport.cancel();
        }
        transport.waitForEnd();
        {
            std::lock_guard lock(m_mutex);
            m_transport = nullptr;
        }
        if (!transport.isComplete() || transport.errorConnect() || transport.downloadedFilePath().isEmpty())
            return std::nullopt;
        QFile file(transport.downloadedFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_cancelled = false;
    HttpProtocal *m_transport = nullptr;
};

UpdateManagement::UpdateManagement(const QString &recordFolder, QObject *parent)
    : QObject(parent)
    , m_recordFolder(recordFolder)
    , m_currentVersion(AppPaths::version())
{
}

UpdateManagement::~UpdateManagement()
{
    if (!m_worker)
        return;
    // Must come before the wait, which could otherwise last for minutes while the worker sleeps or
    // downloads.
    m_run->cancel();
    m_worker->wait();
    delete m_worker;
}

QString UpdateManagement::recordFilePath() const
{
    return m_recordFolder + QStringLiteral("/.checkVersion");
}

QString UpdateManagement::stuffPackPath() const
{
    return m_recordFolder + QStringLiteral("/Stuff.zip");
}

QString UpdateManagement::updateAddress(const QString &website, const QString &executableName)
{
    return QStringLiteral("%1/download/%2.mac").arg(website, executableName);
}

void UpdateManagement::start()
{
    loadConfigFile();
    const QString website = OnlineSettings::companyWebsite();
    // The worker pointer is never reset, so a second start() only reloads the record and reports
    // the end. In both cases the signal is emitted before start() returns.
    if (website.isEmpty() || m_worker) {
        emit checkFinished();
        return;
    }
    // Everything the worker needs is worked out here, on the manager's own thread.
    const QString address = updateAddress(website, m_executableName);
    const QString packAddress = OnlineSettings::downloadFolderAddress() + QStringLiteral("Stuff(MAC).zip");
    const QString packPath = stuffPackPath();
    m_run = std::make_shared<CheckRun>();
    QPointer<UpdateManagement> self(this);
    m_worker = QThread::create([self, run = m_run, address, packAddress, packPath] {
        const std::optional<Reply> reply = waitForNetwork(*run) ? fetchReply(*run, address) : std::nullopt;
        // A missing or non-numeric pack version reads as 0 and downloads nothing. With
        // pageEditorVersion at 1, "2" is fetched and "1" is not.
        if (reply && pageEditorVersion < reply->stuff.toInt() && UploadBook::canConnectToURL(packAddress))
            downloadPack(*run, packAddress, packPath);
        // The application object is the context because it outlives the manager. This call may
        // still be queued when the manager is destroyed, hence the check of `self` inside.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, reply] {
            if (!self)
                return;
            if (reply)
                self->applyReply(*reply);
            emit self->checkFinished();
        });
    });
    m_worker->start();
}

bool UpdateManagement::waitForNetwork(CheckRun &run)
{
    // Without a host name there is nothing to wait for.
    if (OnlineSettings::webHostName().isEmpty())
        return true;
    for (int tries = networkTries; tries > 1; --tries) {
        if (UploadBook::isExistenceNetwork())
            return true;
        if (!run.sleep(networkWait))
            return false;
    }
    // The last try goes on with the check anyway.
    return true;
}

std::optional<UpdateManagement::Reply> UpdateManagement::fetchReply(CheckRun &run, const QString &address)
{
    const std::optional<QByteArray> text = run.fetch(address);
    if (!text)
        return std::nullopt;
    QDomDocument document;
    if (!document.setContent(QString::fromUtf8(*text)))
        return std::nullopt;
    const QDomElement product = document.documentElement();
    // The root's name is matched in any letter case, but the names of its children below must
    // match exactly.
    if (product.tagName().toLower() != QLatin1String("product") || product.firstChildElement().isNull())
        return std::nullopt;
    Reply reply;
    for (QDomElement child = product.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("pVersion"))
            reply.version = child.text().trimmed();
        else if (child.tagName() == QLatin1String("pRecord"))
            reply.record = child.text();
        else if (child.tagName() == QLatin1String("stuff"))
            reply.stuff = child.text().trimmed();
    }
    return reply;
}

bool UpdateManagement::downloadPack(CheckRun &run, const QString &address, const QString &target)
{
    const std::optional<QByteArray> pack = run.fetch(address);
    if (!pack || !QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    return AtomicFile::write(target, *pack);
}

void UpdateManagement::applyReply(const Reply &reply)
{
    // Empty fields leave the current values alone, so a partial reply does not wipe what the
    // record supplied.
    if (!reply.version.isEmpty()) {
        m_webVersion = reply.version;
        compareVersion();
    }
    if (!reply.record.isEmpty())
        m_record = reply.record;
    if (!reply.stuff.isEmpty())
        m_stuffVersion = reply.stuff;
}

void UpdateManagement::loadConfigFile()
{
    QFile file(recordFilePath());
    QDomDocument document;
    // A missing or unreadable record leaves the members as they are, which at the first start
    // means their defaults.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return;
    const QDomElement root = document.documentElement();
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("ignore"))
            m_ignoreMessage = child.text().toInt() != 0;
        else if (child.tagName() == QLatin1String("version"))
            m_fileVersion = child.text();
        else if (child.tagName() == QLatin1String("date"))
            m_fileDate = child.text();
        else if (child.tagName() == QLatin1String("stuff"))
            m_stuffVersion = child.text();
    }
}

void UpdateManagement::saveConfigFile()
{
    // Without an online version an existing record stays as it is, rather than having its version
    // replaced by an empty one.
    if (m_webVersion.isEmpty())
        return;
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("product"));
    xml.writeTextElement(QStringLiteral("ignore"), QString::number(m_ignoreMessage ? 1 : 0));
    xml.writeTextElement(QStringLiteral("version"), m_webVersion);
    // Each save renews this date, and compareVersion() counts the quiet hours from it.
    xml.writeTextElement(QStringLiteral("date"), m_clock().toString(Qt::ISODate));
    if (!m_stuffVersion.isEmpty())
        xml.writeTextElement(QStringLiteral("stuff"), m_stuffVersion);
    xml.writeEndElement();
    xml.writeEndDocument();
    QDir().mkpath(m_recordFolder);
    if (!AtomicFile::write(recordFilePath(), data))
        logSave(QStringLiteral("The update record could not be written."));
}

bool UpdateManagement::isNewerVersion(const QString &online, const QString &current)
{
    const QStringList onlineParts = online.split(QLatin1Char('.'));
    const QStringList currentParts = current.split(QLatin1Char('.'));
    // Parts compare as numbers, so "2.10" is newer than "2.9". Only the parts both versions have
    // count, so "2.1.1" is not newer than "2.1".
    for (qsizetype i = 0; i < onlineParts.size() && i < currentParts.size(); ++i) {
        const int a = onlineParts.at(i).toInt();
        const int b = currentParts.at(i).toInt();
        if (a != b)
            return a > b;
    }
    return false;
}

void UpdateManagement::compareVersion()
{
    bool firstRun = false;
    // With no record yet, one is written and read back, so that the file version and date are set.
    // `firstRun` then keeps that fresh date from counting as a notice just closed, which would
    // hide the first one.
    if (!QFileInfo::exists(recordFilePath())) {
        saveConfigFile();
        loadConfigFile();
        firstRun = true;
    }
    m_hasNewVersion = isNewerVersion(m_webVersion, m_currentVersion);
    if (!m_ignoreMessage && !firstRun) {
        const QDateTime written = QDateTime::fromString(m_fileDate, Qt::ISODate);
        const QDateTime now = m_clock();
        // A record written at 08:00 keeps the notice quiet up to and including 20:00. A date in
        // the future, as after the clock was set back, does not silence it.
        if (written.isValid() && now >= written && written.secsTo(now) <= quietSeconds)
            m_hasShowMessage = true;
    }
    // A newer version than the ignored one brings the notice back.
    if (m_ignoreMessage && !m_fileVersion.isEmpty() && !m_webVersion.isEmpty()
        && isNewerVersion(m_webVersion, m_fileVersion))
        m_ignoreMessage = false;
}

void UpdateManagement::setIgnoreMessage(bool ignore)
{
    m_ignoreMessage = ignore;
    // Stores the online version next to the flag. A later check compares against it and lifts the
    // ignore once something newer appears.
    saveConfigFile();
}
