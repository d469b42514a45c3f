#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// One entry of a server's folder listing, as the listing parser read it.
struct FTPListingRecord
{
    QString name;
    int type = 0; // 4 folder, 8 regular file, 10 symbolic link, 0 other
    int mode = 0;
    QString owner;
    QString group;
    qint64 size = 0;
    QString time; // as the server wrote it
    QString linkTarget;
};

// How a connection to one server is secured. By default the session insists on
// explicit TLS (AUTH TLS) and checks the server's certificate; plain FTP and
// unchecked certificates happen only when the user chose them for that server.
struct FTPSecurity
{
    bool allowPlain = false;
    bool verifyCertificate = true;
};

// An FTP control connection to one server through libcurl, kept open between
// operations. Remote paths are relative to the login folder and are given as
// "/"-separated names; every name is percent-encoded into the address, so no
// name can add commands or leave its folder. Transfers are passive. Each call
// blocks; one thread at a time. Credentials never go into an address.
class FTPSession
{
public:
    struct Account
    {
        QString scheme = QStringLiteral("ftp"); // "ftps": TLS from the first byte
        QString host;
        int port = 21;
        QString user;
        QString password;
        FTPSecurity security;
    };

    explicit FTPSession(Account account);
    ~FTPSession();
    FTPSession(const FTPSession &) = delete;
    FTPSession &operator=(const FTPSession &) = delete;

    // Lists `folder`; `onRecord` answers false to cancel the transfer.
    bool list(const QString &folder, const std::function<bool(const FTPListingRecord &)> &onRecord);
    // Changes into `folder` (each name in turn) and checks that it is there.
    bool checkFolder(const QString &folder);
    // Makes `folder` with every missing folder above it.
    bool makePath(const QString &folder);
    // "MKD", "DELE" and "RMD", each sent in the parent folder of `path`.
    bool makeDirectory(const QString &path);
    bool removeFile(const QString &path);
    bool removeDirectory(const QString &path);
    // Sends a local file to `remotePath`, creating missing folders on the way.
    // `progress` receives the bytes sent since its last call and answers false
    // to cancel.
    bool upload(const QString &localFile, const QString &remotePath, const std::function<bool(qint64)> &progress);

    // Why the last operation failed: libcurl's reason and the server's last
    // answer. Never holds the password.
    QString lastError() const { return m_lastError; }

    // True for a name that may be sent to a server as one path component.
    static bool isPlainName(const QString &name);

private:
    struct Transfer;
    QByteArray address(const QString &path, bool folder) const;
    void prepare(Transfer &transfer, const QByteArray &url);
    bool perform(Transfer &transfer);
    // Changes into every folder of the path, making missing ones when asked.
    bool enterFolder(const QString &folder, bool create);
    bool commandInParent(const QString &path, const QByteArray &verb);

    Account m_account;
    void *m_curl = nullptr;
    QString m_lastError;
};
