#pragma once

#include <QByteArray>
#include <QMap>
#include <QTcpSocket>

#include <optional>

// One parsed reply as a test sees it: field names in lower case.
struct HttpTestReply
{
    int status = 0;
    QMap<QByteArray, QByteArray> fields;
    QByteArray body;

    QByteArray field(const QByteArray &name) const { return fields.value(name.toLower()); }
};

// A plain blocking client on one TCP connection, for talking to a server
// that runs on another thread: raw request bytes in, replies out one by one.
class HttpTestClient
{
public:
    // Connects to `address`:`port`, from the local address `source` when one is given.
    explicit HttpTestClient(quint16 port, const QString &address = QStringLiteral("127.0.0.1"),
                            const QString &source = QString());

    bool isConnected() const;
    void send(const QByteArray &bytes);
    // The next reply; `noBody` for replies to HEAD. Nothing when the server
    // closed the connection or went quiet first.
    std::optional<HttpTestReply> read(bool noBody = false);
    // True when the server closes the connection within `timeoutMs`.
    bool waitForClose(int timeoutMs = 30000);

    // "METHOD PATH HTTP/1.1" with a Host naming 127.0.0.1:port and the extra lines.
    static QByteArray request(const QByteArray &method, const QByteArray &path, quint16 port,
                              const QByteArray &extraFields = {});

private:
    bool fill(qsizetype wanted);

    QTcpSocket m_socket;
    QByteArray m_buffer;
};
