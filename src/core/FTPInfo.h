#pragma once

#include <QString>

// One FTP account: who logs in, where (scheme, host and folder path) and on
// which port, with the text forms the program keeps and shows it in.
//
// Address texts may come without a scheme ("ftp" is taken) and may carry a
// user, a password and a port, either after the host or after the path
// ("host/folder:2121", the form of the address history). User and password
// are percent-escaped when an address is composed and unescaped when one is
// read, so names with ":", "@" or "/" survive; older texts with an unescaped
// "@" in the user name still read (the host follows the last "@").
class FTPInfo
{
public:
    QString user() const { return m_user; }
    void setUser(const QString &user) { m_user = user; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    // 0 means not set: connections then use 21.
    int port() const { return m_port; }
    void setPort(int port) { m_port = port; }
    // Scheme + "://" + host + path, without credentials and port.
    QString ftpPath() const { return m_ftpPath; }
    void setFtpPath(const QString &ftpPath) { m_ftpPath = ftpPath; }
    // Carried along by copyFromInfo(); no connection reads it.
    QString proxy() const { return m_proxy; }
    void setProxy(const QString &proxy) { m_proxy = proxy; }

    // Replaces user, password, port and ftpPath from an address text.
    void setFromURLString(const QString &text);
    // Copies every field, dropping one trailing "/" from the path.
    void copyFromInfo(const FTPInfo &other);

    // scheme://user:password@host/path, scheme://user@host/path or
    // scheme://host/path, by what is known; never with the port. Empty when
    // the record has no address.
    QString ftpURLString() const;
    // The account URL followed by ":" and the port when the port is neither
    // 0 nor 21 and the path holds no ":".
    QString historyEntryString() const;
    // The address for showing: the password as six asterisks, no port.
    QString displayString() const;

    // The address text as it is but without its password, which goes to
    // `password` (empty when it had none). Settings keep addresses this way.
    static QString addressWithoutPassword(const QString &address, QString *password = nullptr);
    // The address text with `password` put in (replacing any it had).
    static QString addressWithPassword(const QString &address, const QString &password);

private:
    QString m_user;
    QString m_password;
    int m_port = 0;
    QString m_ftpPath;
    QString m_proxy;
};
