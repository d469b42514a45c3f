/*
 * Keeps one FTP session and a current folder, and lists, creates, removes and uploads relative to
 * that folder. Each operation first takes a Turn, so one thread works at a time and others fail at
 * once with a busy error. Paths, listing and error text are copied in and out under m_stateMutex,
 * which lets other threads read them during a long transfer. connectServer() must come before the
 * remote operations; an upload first collects local names, then sends them. Failures return false
 * and leave their text in lastError().
 */
#include "online/FTPConnector.h"

#include "core/AppStrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

// Marks the connector as taken by the calling thread for one call. Calls made
// inside a call on the same thread share its turn.
class FTPConnector::Turn
{
public:
    explicit Turn(FTPConnector &connector)
        : m_connector(connector)
    {
        const std::thread::id me = std::this_thread::get_id();
        // An inner call on the owning thread is let in without owning the turn.
        // listCurrentDirectory() inside connectServer() leaves here, and when it ends the turn
        // still belongs to connectServer().
        if (connector.m_owner.load() == me) {
            m_taken = true;
            return;
        }
        // A default-constructed id means nobody. The exchange succeeds only if the connector is
        // free at that moment; otherwise the call does not wait but fails with the busy text.
        std::thread::id nobody;
        m_taken = m_owns = connector.m_owner.compare_exchange_strong(nobody, me);
        if (!m_taken)
            connector.setError(busyMessage());
    }
    ~Turn()
    {
        if (m_owns)
            m_connector.m_owner.store(std::thread::id());
    }
    explicit operator bool() const { return m_taken; }

private:
    FTPConnector &m_connector;
    bool m_taken = false;
    bool m_owns = false;
};

namespace {
QString ftpConnectorText(const char *english)
{
    return loadAppText("FTPD-", english);
}

QString joined(const QString &folder, const QString &name)
{
    // An empty folder is the login folder: joined("", "a") is "a", without a slash in front, and
    // joined("b", "a") is "b/a".
    return folder.isEmpty() ? name : folder + u'/' + name;
}
} // namespace

FTPConnector::FTPConnector(QObject *parent)
    : QObject(parent)
{
}

FTPConnector::~FTPConnector() = default;

QString FTPConnector::busyMessage()
{
    return ftpConnectorText("FTP Server is busy!");
}

void FTPConnector::setError(const QString &error)
{
    // Takes m_stateMutex itself, so the methods below call it only outside their own locked
    // blocks.
    std::lock_guard lock(m_stateMutex);
    m_lastError = error;
}

QString FTPConnector::lastError() const
{
    std::lock_guard lock(m_stateMutex);
    return m_lastError;
}

QList<FTPFileInfo> FTPConnector::listing() const
{
    std::lock_guard lock(m_stateMutex);
    return m_listing;
}

QString FTPConnector::rootName() const
{
    std::lock_guard lock(m_stateMutex);
    return m_rootName;
}

bool FTPConnector::isConnected() const
{
    // connectServer() empties the root name first and sets it after a successful login, so a
    // failed attempt reads as not connected.
    return !rootName().isEmpty();
}

QString FTPConnector::relatePath() const
{
    std::lock_guard lock(m_stateMutex);
    return m_relatePath;
}

QStringList FTPConnector::sendFilesList() const
{
    std::lock_guard lock(m_stateMutex);
    return m_sendFilesList;
}

QString FTPConnector::projectPath() const
{
    std::lock_guard lock(m_stateMutex);
    return m_projectPath;
}

QString FTPConnector::displayPathOfFile(const QString &path) const
{
    QString shown = path;
    const QString folder = projectPath();
    // With the project "/b/Shop", "/b/Shop/img/1.png" becomes "/img/1.png" and then "img/1.png".
    if (!folder.isEmpty())
        shown.remove(folder);
    while (shown.startsWith(u'/'))
        shown.remove(0, 1);
    return shown;
}

void FTPConnector::postProgress(bool reload, Mode mode)
{
    QString file;
    {
        // The name is copied and the lock released before the signal, so a directly connected slot
        // can call lastError() or listing() without blocking on it.
        std::lock_guard lock(m_stateMutex);
        file = m_currentFile;
    }
    emit progress(m_hadSendBytes, m_totalBytes, file, reload, mode);
}

bool FTPConnector::hasSession()
{
    if (m_session)
        return true;
    setError(ftpConnectorText("Not connected to an FTP server."));
    return false;
}

QString FTPConnector::remotePath(const QString &name) const
{
    return joined(relatePath(), name);
}

bool FTPConnector::listFolder(const QString &folder, QList<FTPListingRecord> *records)
{
    const bool listed = m_session->list(folder, [&](const FTPListingRecord &record) {
        if (m_stop)
            return false;
        records->append(record);
        return true;
    });
    if (!listed)
        setError(m_session->lastError());
    return listed;
}

bool FTPConnector::connectServer()
{
    Turn turn(*this);
    if (!turn)
        return false;
    {
        std::lock_guard lock(m_stateMutex);
        m_rootName.clear();
        m_listing.clear();
    }
    // The account read back from its own URL: the address as typed in the
    // settings may lack a scheme or carry a port after its path.
    FTPInfo account;
    account.setFromURLString(m_ftpInfo.ftpURLString());
    const QUrl url(account.ftpPath());
    const QString scheme = url.scheme().toLower();
    if (m_ftpInfo.ftpURLString().isEmpty() || url.host().isEmpty()) {
        setError(ftpConnectorText("No FTP server address is set."));
        return false;
    }
    if (scheme != u"ftp" && scheme != u"ftps") {
        setError(ftpConnectorText("Only ftp:// and ftps:// addresses can be used."));
        return false;
    }
    FTPSession::Account login;
    login.scheme = scheme;
    login.host = url.host();
    login.port = m_ftpInfo.port() == 0 ? 21 : m_ftpInfo.port();
    login.user = account.user();
    login.password = account.password();
    login.security = m_security;
    // Makes the path relative to the login folder and cuts it at the first colon: "/books:2121"
    // becomes "books:2121", then "books".
    QString start = url.path();
    while (start.startsWith(u'/'))
        start.remove(0, 1);
    start = start.section(u':', 0, 0);

    m_session = std::make_unique<FTPSession>(login);
    // Logging in is what must work; a missing starting folder only leaves the
    // login folder listed.
    if (!m_session->checkFolder(QString())) {
        setError(m_session->lastError());
        return false;
    }
    if (!start.isEmpty() && !m_session->checkFolder(start))
        start.clear();
    {
        std::lock_guard lock(m_stateMutex);
        m_relatePath = start;
        m_rootName = QStringLiteral("root");
    }
    // The root name is already set here, so when this listing fails the call returns false while
    // isConnected() is true.
    return listCurrentDirectory();
}

bool FTPConnector::listCurrentDirectory()
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    const QString folder = relatePath();
    QList<FTPListingRecord> records;
    const bool listed = listFolder(folder, &records);
    QList<FTPFileInfo> children = FTPFileInfo::childrenFromListing(records);
    // The login folder gets no parent entry, because changeToParentDirectory() refuses to go above
    // it.
    if (!folder.isEmpty())
        children.prepend(FTPFileInfo::parentEntry());
    // Stored even when the listing failed, so the entries of the folder before do not remain;
    // `listed` tells the caller.
    std::lock_guard lock(m_stateMutex);
    m_listing = children;
    return listed;
}

bool FTPConnector::changeDirectory(const QString &name)
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    if (!name.isEmpty() && !FTPSession::isPlainName(name)) {
        setError(ftpConnectorText("\"%1\" is not a folder name.").arg(name));
        return false;
    }
    const QString target = name.isEmpty() ? relatePath() : remotePath(name);
    if (target.isEmpty() || !m_session->checkFolder(target)) {
        setError(m_session->lastError());
        return false;
    }
    {
        // The path changes only after the server accepted the folder, so a refusal leaves the
        // connector where it was. "books/new" gives the root name "new".
        std::lock_guard lock(m_stateMutex);
        m_relatePath = target;
        m_rootName = target.section(u'/', -1);
    }
    return listCurrentDirectory();
}

bool FTPConnector::changeToParentDirectory()
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    const QString folder = relatePath();
    if (folder.isEmpty()) {
        setError(ftpConnectorText("This is the login folder."));
        return false;
    }
    // "a/b/c" gives "a/b"; "a" gives the empty path, which is the login folder.
    const QString parent = folder.contains(u'/') ? folder.section(u'/', 0, -2) : QString();
    if (!m_session->checkFolder(parent)) {
        setError(m_session->lastError());
        return false;
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_relatePath = parent;
        m_rootName = QStringLiteral("parent");
    }
    return listCurrentDirectory();
}

bool FTPConnector::makeDirectory(const QString &name)
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    if (m_session->makeDirectory(remotePath(name)))
        return true;
    setError(m_session->lastError());
    return false;
}

bool FTPConnector::removeItemNamed(const QString &name)
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    // The last stored listing decides both whether the name may be removed and whether it is a
    // folder. The parent entry is excluded, so a removal cannot climb out of the listed folder.
    const QList<FTPFileInfo> children = listing();
    const auto found = std::find_if(children.crbegin(), children.crend(), [&](const FTPFileInfo &child) {
        return child.name == name && !child.isParentEntry();
    });
    if (found == children.crend() || !FTPSession::isPlainName(name)) {
        setError(ftpConnectorText("\"%1\" is not in the listed folder.").arg(name));
        return false;
    }
    const QString path = remotePath(name);
    if (found->isDirectory())
        return removeDirectoryRecursively(path);
    if (m_session->removeFile(path))
        return true;
    setError(m_session->lastError());
    return false;
}

// Deletes the contents before the folder itself, going down one level per call; the inner calls
// share the outer turn.
bool FTPConnector::removeDirectoryRecursively(const QString &path)
{
    Turn turn(*this);
    if (!turn || !hasSession())
        return false;
    QList<FTPListingRecord> records;
    if (!listFolder(path, &records))
        return false;
    for (const FTPListingRecord &record : std::as_const(records)) {
        if (!FTPSession::isPlainName(record.name))
            continue;
        const QString child = joined(path, record.name);
        // Only type 4 is entered. A link is deleted as an entry of its own, so what it points to
        // is not walked.
        if (record.type == 4) {
            if (!removeDirectoryRecursively(child))
                break;
        } else if (record.type & 8) { // files and links
            if (!m_session->removeFile(child)) {
                setError(m_session->lastError());
                break;
            }
            {
                std::lock_guard lock(m_stateMutex);
                m_currentFile = child;
            }
            postProgress(false, RemoveMode);
        }
    }
    // Decides the result: a folder that kept anything cannot be removed.
    const bool removed = m_session->removeDirectory(path);
    if (!removed)
        setError(m_session->lastError());
    {
        std::lock_guard lock(m_stateMutex);
        m_currentFile = path;
    }
    postProgress(false, RemoveMode);
    return removed;
}

bool FTPConnector::uploadProject(const QString &path, const QStringList &entries)
{
    // Held across both steps, so another thread cannot replace the file list between collecting
    // and sending.
    Turn turn(*this);
    if (!turn)
        return false;
    {
        std::lock_guard lock(m_stateMutex);
        m_projectPath = path;
        m_projectEntries = entries;
    }
    return collectProjectFiles() && uploadFileList();
}

// Turns m_projectPath into names relative to a base folder, then stores that base as the new
// m_projectPath. For a single file or a bundle the base is the parent, so the path must be set
// again before another collection, as uploadProject() does.
bool FTPConnector::collectProjectFiles()
{
    Turn turn(*this);
    if (!turn)
        return false;
    QString folder = projectPath();
    const QFileInfo book(folder);
    if (folder.isEmpty() || !book.exists()) {
        setError(ftpConnectorText("The book \"%1\" is not there.").arg(folder));
        return false;
    }
    QStringList taken;
    m_hadSendBytes = 0;
    m_totalBytes = 0;
    // "/b/Shop.zip" gives the name "Shop.zip" and the base "/b".
    if (book.isFile()) {
        taken.append(book.fileName());
        m_totalBytes = double(book.size());
        folder = book.absolutePath();
    } else {
        const QString root = book.absoluteFilePath();
        const auto take = [&](const QFileInfo &file) {
            const QString relative = QDir(root).relativeFilePath(file.absoluteFilePath());
            // The trailing slash is the mark by which uploadFileList() creates a folder instead of
            // sending a file. Files whose names start with a dot are left out.
            if (file.isDir()) {
                // Empty folders are part of the book too; the others come with their files.
                if (QDir(file.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
                    taken.append(relative + u'/');
            } else if (file.isFile() && !file.fileName().startsWith(u'.')) {
                taken.append(relative);
                m_totalBytes += double(file.size());
            }
        };
        // The whole folder, or only the book's own entries in it.
        QStringList tops;
        {
            std::lock_guard lock(m_stateMutex);
            for (const QString &entry : std::as_const(m_projectEntries))
                tops.append(QDir(root).filePath(entry));
        }
        if (tops.isEmpty())
            tops.append(root);
        for (const QString &top : std::as_const(tops)) {
            const QFileInfo start(top);
            if (!start.exists() || start.isSymLink())
                continue;
            // The root itself is not taken, since its relative name would be ".".
            if (top != root)
                take(start);
            if (!start.isDir())
                continue;
            QDirIterator walk(top, QDir::AllEntries | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
            while (walk.hasNext()) {
                // Looked at for each entry, so a long walk can be stopped; the previous file list
                // is then kept.
                if (m_stop) {
                    setError(ftpConnectorText("The upload was stopped."));
                    return false;
                }
                take(QFileInfo(walk.next()));
            }
        }
        std::sort(taken.begin(), taken.end());
        folder = root;
        // An application bundle goes up whole, under its own name.
        if (book.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0) {
            // For "/b/Shop.app", "Contents/x" becomes "Shop.app/Contents/x" and the base becomes
            // "/b", so the local path still fits and the remote one keeps the bundle's folder.
            for (QString &path : taken)
                path.prepend(book.fileName() + u'/');
            folder = book.absolutePath();
        }
    }
    // Sorted [a, b, c] becomes [c, b, a]. uploadFileList() counts down, so a goes first, and
    // removing a sent name does not shift those still to come.
    std::reverse(taken.begin(), taken.end()); // sent from the end
    std::lock_guard lock(m_stateMutex);
    m_projectPath = folder;
    m_sendFilesList = taken;
    return true;
}

// Sends what m_sendFilesList holds and keeps there whatever was not sent, so a later call can take
// up the rest.
bool FTPConnector::uploadFileList()
{
    Turn turn(*this);
    if (!turn)
        return false;
    {
        std::lock_guard lock(m_stateMutex);
        m_currentFile.clear();
    }
    // `sent` is added to the total, so each call must report only the newly sent bytes. Returning
    // false asks the session to stop the upload.
    const std::function<bool(qint64)> onSent = [this](qint64 sent) {
        if (m_stop)
            return false;
        m_hadSendBytes += double(sent);
        postProgress(false, UploadMode);
        return true;
    };
    QStringList failures;
    QStringList files = sendFilesList();
    const QString folder = projectPath();
    // With [c, b, a], if b fails it stays at index 1 and c follows at index 0; the list ends as
    // [b].
    for (qsizetype i = files.size() - 1; i >= 0; --i) {
        if (m_stop) {
            setError(ftpConnectorText("The upload was stopped."));
            return false;
        }
        // Tested per file, so an empty list succeeds without a session.
        if (!hasSession())
            return false;
        const QString local = QDir(folder).filePath(files[i]);
        {
            std::lock_guard lock(m_stateMutex);
            m_currentFile = local;
        }
        postProgress(false, UploadMode);
        const bool sent = files[i].endsWith(u'/') ? m_session->makePath(remotePath(files[i]))
                                                  : m_session->upload(local, remotePath(files[i]), onSent);
        if (!sent) {
            // A stop and an error both end with false here; m_stop tells them apart, and a stop is
            // not recorded as a failure.
            if (m_stop) {
                setError(ftpConnectorText("The upload was stopped."));
                return false;
            }
            failures.append(ftpConnectorText("%1 could not be sent: %2").arg(files[i], m_session->lastError()));
            continue;
        }
        files.removeAt(i);
        {
            std::lock_guard lock(m_stateMutex);
            m_sendFilesList = files;
        }
        // Brings the new file into the listing. The result is ignored, since a failed listing does
        // not undo a sent file.
        listCurrentDirectory();
        postProgress(true, UploadMode);
    }
    if (files.isEmpty())
        return true;
    // Three failures give the first one's full text and "2 more files could not be sent."; two
    // give the singular form.
    QString error = failures.value(0);
    if (failures.size() > 1)
        error += u'\n'
                 + (failures.size() == 2
                        ? ftpConnectorText("1 more file could not be sent.")
                        : ftpConnectorText("%1 more files could not be sent.").arg(failures.size() - 1));
    setError(error);
    return false;
}
