#pragma once

#include <QProcess>
#include <QString>

// A real FTP server on 127.0.0.1 and a free port, for tests: the Python
// server in tests/fixtures/ftp, serving `root` to one user (and a read-only
// second user "reader" with the same password). It stops with this object,
// and on its own when the test program dies (it watches its standard input).
class LocalFtpServer
{
public:
    struct Options
    {
        bool tls = false;      // explicit TLS required, self-signed certificate
        int throttleBytes = 0; // per second, 0 for no limit
    };

    LocalFtpServer(const QString &root, const QString &user, const QString &password, Options options);
    LocalFtpServer(const QString &root, const QString &user, const QString &password)
        : LocalFtpServer(root, user, password, Options())
    {
    }
    ~LocalFtpServer();

    // Starts the server and waits until it listens; false (with the reason
    // in error()) when Python's FTP library is missing or it did not start.
    bool start();
    void stop();
    int port() const { return m_port; }
    QString error() const { return m_error; }
    // What the server logged: commands and replies, not passwords.
    QString log() const;

private:
    QString m_root;
    QString m_user;
    QString m_password;
    Options m_options;
    QProcess m_process;
    QString m_logFile;
    QString m_error;
    int m_port = 0;
};
