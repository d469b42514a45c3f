/*
 * Carries out FTP requests one at a time over a single libcurl handle that lives as long as the
 * session. Each operation builds a URL with address(), sets the common options with prepare(),
 * adds its own options and then calls perform(), in that order, because prepare() wipes whatever
 * was set before. A Transfer on the stack holds what the callbacks need during that one request,
 * including the server's last reply. perform() turns a failure into the text in m_lastError and
 * hides the password in it.
 */
#include "online/FTPSession.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace {
constexpr long kConnectTimeoutSeconds = 15;
constexpr long kResponseTimeoutSeconds = 30;
// A transfer that moves nothing for this long has stalled.
constexpr long kStallSeconds = 30;

void initialiseCurl()
{
    // libcurl's global setup must come before the first handle and may not be safe to run from two
    // threads at once, so it runs once for the whole process.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// UTF-8 names as the server sent them; nothing for bytes that are not UTF-8.
std::optional<QString> utf8Text(const char *bytes)
{
    if (!bytes)
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(QByteArrayView(bytes, qstrlen(bytes)));
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QStringList components(const QString &path)
{
    // Empty parts are dropped, so "/a//b/" and "a/b" name the same place, and a leading slash
    // still means the login folder.
    return path.split(u'/', Qt::SkipEmptyParts);
}

int typeNumber(curlfiletype type)
{
    // These numbers are the ones FTPFileInfo tests; 0 makes an entry neither folder, file nor
    // link.
    switch (type) {
    case CURLFILETYPE_DIRECTORY:
        return 4;
    case CURLFILETYPE_FILE:
        return 8;
    case CURLFILETYPE_SYMLINK:
        return 10;
    default:
        return 0;
    }
}
} // namespace

// The state of one request, handed to libcurl as the callbacks' user pointer. It must stay in
// place until perform() returns, and it owns the command list, which libcurl does not copy.
struct FTPSession::Transfer
{
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray lastReply;
    QByteArray pendingReply;
    const std::function<bool(const FTPListingRecord &)> *onRecord = nullptr;
    const std::function<bool(qint64)> *progress = nullptr;
    curl_off_t lastSent = 0;
    struct curl_slist *commands = nullptr;

    ~Transfer() { curl_slist_free_all(commands); }

    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        // Only what the server says: outgoing lines carry the password.
        if (type != CURLINFO_HEADER_IN)
            return 0;
        auto *transfer = static_cast<Transfer *>(self);
        transfer->pendingReply.append(data, qsizetype(size));
        qsizetype end;
        // Data may arrive in pieces and without a final zero, so only finished lines are taken:
        // "226 Do" and then "ne\r\n" give "226 Done". Of a reply with several lines, the last one
        // that is not blank stays.
        while ((end = transfer->pendingReply.indexOf('\n')) >= 0) {
            const QByteArray line = transfer->pendingReply.left(end).trimmed();
            transfer->pendingReply.remove(0, end + 1);
            if (!line.isEmpty())
                transfer->lastReply = line;
        }
        return 0;
    }

    // Called by libcurl for each entry of a wildcard listing, before it would fetch that entry. It
    // copies the fields into a record and hands that to onRecord.
    static long chunkBegin(const void *info, void *self, int)
    {
        auto *transfer = static_cast<Transfer *>(self);
        const auto *file = static_cast<const curl_fileinfo *>(info);
        FTPListingRecord record;
        const auto name = utf8Text(file->filename);
        if (name)
            record.name = *name;
        record.type = typeNumber(file->filetype);
        record.mode = int(file->perm);
        record.size = qint64(file->size);
        if (const auto owner = utf8Text(file->strings.user))
            record.owner = *owner;
        if (const auto group = utf8Text(file->strings.group))
            record.group = *group;
        // libcurl fills the target in for links only; for other entries the
        // pointer may name bytes that hold no final zero.
        if (file->filetype == CURLFILETYPE_SYMLINK) {
            if (const auto target = utf8Text(file->strings.target))
                record.linkTarget = *target;
        }
        record.time = QString::fromLatin1(file->strings.time);
        // An entry whose name is not UTF-8 is passed over, since its name could not be sent back
        // unchanged. A false from onRecord tells libcurl to stop.
        if (name && !(*transfer->onRecord)(record))
            return CURL_CHUNK_BGN_FUNC_FAIL;
        // Skipping keeps libcurl from downloading the entry; only the listing is wanted.
        return CURL_CHUNK_BGN_FUNC_SKIP;
    }

    // Claims all bytes as handled. Without a write function libcurl would print received data to
    // standard output.
    static size_t discard(char *, size_t size, size_t count, void *) { return size * count; }

    static int uploadProgress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent)
    {
        auto *transfer = static_cast<Transfer *>(self);
        // libcurl reports the running total, but the caller wants the step: totals of 4096, 4096
        // and 10000 give 4096, 0 and 5904. Steps of 0 are passed on too, so the caller can still
        // stop a transfer that is waiting.
        const curl_off_t delta = sent - transfer->lastSent;
        transfer->lastSent = sent;
        // Any value but 0 makes libcurl abort the transfer.
        return (*transfer->progress)(qint64(delta)) ? 0 : 1;
    }
};

FTPSession::FTPSession(Account account)
    : m_account(std::move(account))
{
    initialiseCurl();
    m_curl = curl_easy_init();
}

FTPSession::~FTPSession()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

bool FTPSession::isPlainName(const QString &name)
{
    // The name goes into raw FTP commands as well as URLs. A line break would end the command
    // early, a zero would cut the text short, and a slash or a dot name would point to another
    // folder.
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name)
        if (c == u'/' || c == u'\r' || c == u'\n' || c == QChar(0))
            return false;
    return true;
}

// Builds the URL of a path below the login folder, or returns an empty array when a part is not a
// plain name. The final slash tells libcurl that the last part is a folder: "a b/c" becomes
// "a%20b/c" for a file and "a%20b/c/" for a folder. An empty path gives the login folder itself.
QByteArray FTPSession::address(const QString &path, bool folder) const
{
    // A colon in the host means an IPv6 address, which a URL needs in brackets so that its colons
    // are not taken for the port's.
    const QString host = m_account.host.contains(u':') ? u'[' + m_account.host + u']' : m_account.host;
    QByteArray url = m_account.scheme.toLatin1() + "://" + QUrl::toPercentEncoding(host, "[]:") + ':'
                     + QByteArray::number(m_account.port) + '/';
    const QStringList names = components(path);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!isPlainName(names[i]))
            return QByteArray();
        url += QUrl::toPercentEncoding(names[i]);
        if (folder || i + 1 < names.size())
            url += '/';
    }
    return url;
}

// Sets what all requests share. The reset also clears the options of the previous request, so a
// wildcard or upload setting does not leak into the next one.
void FTPSession::prepare(Transfer &transfer, const QByteArray &url)
{
    CURL *curl = static_cast<CURL *>(m_curl);
    // Reset keeps the open connection, so the login happens once.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.isEmpty() ? "anonymous" : m_account.user.toUtf8().constData());
    // libcurl copies string options, so these temporary byte arrays may go once the call returns.
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    // The debug callback, the source of lastReply, is called only in verbose mode.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Transfer::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, kResponseTimeoutSeconds);
    // Less than one byte a second over the stall time ends the transfer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L); // passive
    curl_easy_setopt(curl, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    // TRY goes on unencrypted when the server offers no TLS; ALL fails instead. The casts matter
    // because curl_easy_setopt is variadic and reads a long here.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(m_account.security.allowPlain ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    const long verify = m_account.security.verifyCertificate ? 1L : 0L;
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, verify);
    // 2 demands that the certificate names this host; 0 turns that check off.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, verify ? 2L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::discard);
}

bool FTPSession::perform(Transfer &transfer)
{
    if (!m_curl) {
        m_lastError = QStringLiteral("The FTP library could not be started.");
        return false;
    }
    const CURLcode code = curl_easy_perform(static_cast<CURL *>(m_curl));
    // The handle outlives the Transfer, so it must not keep pointing at its error buffer.
    curl_easy_setopt(static_cast<CURL *>(m_curl), CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) {
        m_lastError.clear();
        return true;
    }
    // libcurl does not fill the buffer for every error; the general text for the code stands in.
    QString error = transfer.errorBuffer[0] ? QString::fromUtf8(transfer.errorBuffer)
                                            : QString::fromUtf8(curl_easy_strerror(code));
    if (!transfer.lastReply.isEmpty())
        error += QStringLiteral(" (server: %1)").arg(QString::fromUtf8(transfer.lastReply));
    // The server's reply may repeat the password. An empty one is left out, as replacing an empty
    // text would put stars between all characters.
    if (!m_account.password.isEmpty())
        error.replace(m_account.password, QStringLiteral("******"));
    m_lastError = error;
    return false;
}

bool FTPSession::list(const QString &folder, const std::function<bool(const FTPListingRecord &)> &onRecord)
{
    const QByteArray url = address(folder, true);
    if (url.isEmpty()) {
        m_lastError = QStringLiteral("\"%1\" is not a folder name the server can be given.").arg(folder);
        return false;
    }
    Transfer transfer;
    transfer.onRecord = &onRecord;
    // The star is added after the encoding, so it stays a wildcard that matches every name in the
    // folder.
    prepare(transfer, url + '*');
    CURL *curl = static_cast<CURL *>(m_curl);
    curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
    curl_easy_setopt(curl, CURLOPT_CHUNK_BGN_FUNCTION, &Transfer::chunkBegin);
    curl_easy_setopt(curl, CURLOPT_CHUNK_DATA, &transfer);
    if (perform(transfer))
        return true;
    // An empty folder matches nothing, which is no failure.
    if (transfer.lastReply.startsWith("226") || transfer.lastReply.startsWith("250")) {
        m_lastError.clear();
        return true;
    }
    return false;
}

bool FTPSession::checkFolder(const QString &folder)
{
    return enterFolder(folder, false);
}

bool FTPSession::makePath(const QString &folder)
{
    return enterFolder(folder, true);
}

bool FTPSession::enterFolder(const QString &folder, bool create)
{
    const QByteArray url = address(folder, true);
    if (url.isEmpty())
        return false;
    Transfer transfer;
    prepare(transfer, url);
    // With no body to fetch, libcurl only logs in and changes into the folder, so success shows
    // that it can be entered.
    curl_easy_setopt(static_cast<CURL *>(m_curl), CURLOPT_NOBODY, 1L);
    if (create)
        curl_easy_setopt(static_cast<CURL *>(m_curl), CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    return perform(transfer);
}

// Enters the parent folder through the URL and then sends the command with the bare last name. For
// "a/b/c" and MKD, libcurl changes into a/b and sends "MKD c".
bool FTPSession::commandInParent(const QString &path, const QByteArray &verb)
{
    QStringList names = components(path);
    if (names.isEmpty() || !isPlainName(names.last())) {
        m_lastError = QStringLiteral("\"%1\" is not a name the server can be given.").arg(path);
        return false;
    }
    const QString name = names.takeLast();
    const QByteArray url = address(names.join(u'/'), true);
    if (url.isEmpty())
        return false;
    Transfer transfer;
    prepare(transfer, url);
    // The name is sent as it is, without percent encoding, which is why it was checked above.
    transfer.commands = curl_slist_append(nullptr, QByteArray(verb + ' ' + name.toUtf8()).constData());
    CURL *curl = static_cast<CURL *>(m_curl);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Commands in POSTQUOTE run after the folder change; a refused one makes perform() fail.
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, transfer.commands);
    return perform(transfer);
}

bool FTPSession::makeDirectory(const QString &path)
{
    return commandInParent(path, "MKD");
}

bool FTPSession::removeFile(const QString &path)
{
    return commandInParent(path, "DELE");
}

bool FTPSession::removeDirectory(const QString &path)
{
    return commandInParent(path, "RMD");
}

bool FTPSession::upload(const QString &localFile, const QString &remotePath,
                        const std::function<bool(qint64)> &progress)
{
    const QByteArray url = address(remotePath, false);
    // An empty path gives a valid URL, that of the login folder, so it needs its own test.
    if (url.isEmpty() || components(remotePath).isEmpty()) {
        m_lastError = QStringLiteral("\"%1\" is not a name the server can be given.").arg(remotePath);
        return false;
    }
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return false;
    }
    Transfer transfer;
    transfer.progress = &progress;
    prepare(transfer, url);
    CURL *curl = static_cast<CURL *>(m_curl);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // The plus turns the lambda into a plain function pointer, which a variadic call needs. A read
    // error aborts the upload, while 0 bytes means the end of the file.
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, +[](char *buffer, size_t size, size_t count, void *device) -> size_t {
        const qint64 read = static_cast<QFile *>(device)->read(buffer, qint64(size * count));
        return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
    });
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    // libcurl calls the progress function only when NOPROGRESS is off.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::uploadProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    return perform(transfer);
}
