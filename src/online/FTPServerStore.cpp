/*
 * Keeps two things per server under the same key from serverKey(): the password through
 * StoredSecret, and the security choices in a JSON file with one object per server. Passwords
 * never enter that file. An account that yields no host has an empty key, and both save functions
 * refuse it.
 */
#include "online/FTPServerStore.h"

#include "core/FTPInfo.h"
#include "core/StoredSecret.h"
#include "online/FTPHistory.h"
#include "platform/SecretStore.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUrl>

namespace {
QString serversFile()
{
    return FTPHistory::folderPath() + QStringLiteral("/servers");
}

QJsonObject readServers()
{
    QFile file(serversFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

StoredSecret passwordOf(const QString &key)
{
    return StoredSecret(SecretStore::standard(), QStringLiteral("FTP/") + key);
}
} // namespace

QString FTPServerStore::serverKey(const FTPInfo &account)
{
    // The account goes through its URL form and back, so the user and host are read from the
    // normalised address.
    FTPInfo normal;
    normal.setFromURLString(account.ftpURLString());
    const QString host = QUrl(normal.ftpPath()).host().toLower();
    if (host.isEmpty())
        return QString();
    // Port 0 counts as 21, so both share a key: user ann, host Box and port 0 give "ann@box:21".
    const int port = account.port() == 0 ? 21 : account.port();
    return QStringLiteral("%1@%2:%3").arg(normal.user(), host).arg(port);
}

bool FTPServerStore::savePassword(const FTPInfo &account)
{
    const QString key = serverKey(account);
    return !key.isEmpty() && passwordOf(key).save(account.password());
}

void FTPServerStore::restorePassword(FTPInfo &account)
{
    const QString key = serverKey(account);
    if (account.password().isEmpty() && !key.isEmpty())
        account.setPassword(passwordOf(key).load());
}

FTPSecurity FTPServerStore::security(const FTPInfo &account)
{
    const QJsonObject server = readServers().value(serverKey(account)).toObject();
    FTPSecurity security;
    // A server without an entry, or a file that cannot be read, gets the strict defaults: no plain
    // connection, certificate checked.
    security.allowPlain = server.value(QStringLiteral("allowPlain")).toBool(false);
    security.verifyCertificate = server.value(QStringLiteral("verifyCertificate")).toBool(true);
    return security;
}

bool FTPServerStore::saveSecurity(const FTPInfo &account, FTPSecurity security)
{
    const QString key = serverKey(account);
    if (key.isEmpty())
        return false;
    // The file is written as a whole, so the other servers' entries are read first and carried
    // over.
    QJsonObject servers = readServers();
    servers.insert(key, QJsonObject{{QStringLiteral("allowPlain"), security.allowPlain},
                                    {QStringLiteral("verifyCertificate"), security.verifyCertificate}});
    QSaveFile file(serversFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(servers).toJson());
    return file.commit();
}
