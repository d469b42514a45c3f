#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One response: status, header fields and where its body comes from. A file
// body is named by path and byte range and sent by the kernel straight from
// the file, so large files never sit in memory. The engine adds "Date",
// "Content-Length" (the body's length) and, where the connection ends,
// "Connection: close"; a HEAD or 304 answer announces the body's length and
// sends nothing of it.
class HTTPResponse
{
public:
    // The 12-character text of every "Server" field.
    static const QByteArray serverName;

    // A response with the status, its "Server" field and no body.
    explicit HTTPResponse(int status);

    int status() const;

    void addField(const QByteArray &name, const QByteArray &value);
    const QList<QPair<QByteArray, QByteArray>> &fields() const;
    // Asks for the connection to end after this response.
    void closeConnection();

    // A body held in memory.
    void setBody(const QByteArray &body);
    const QByteArray &body() const;
    // A body read from `path`, `length` bytes from `offset`.
    void setFileBody(const QString &path, qint64 offset, qint64 length);
    QString filePath() const;
    qint64 fileOffset() const;
    // The bytes the body has, whichever kind it is.
    qint64 bodyLength() const;

private:
    int m_status;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    QByteArray m_body;
    QString m_filePath;
    qint64 m_fileOffset = 0;
    qint64 m_fileLength = 0;
};
