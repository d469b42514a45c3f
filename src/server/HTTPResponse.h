#pragma once

#include "server/FileDescriptor.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <memory>

// One response: status, header fields and where its body comes from. A file
// body is an open file and a byte range of it, sent by the kernel straight
// from the file, so large files never sit in memory. The engine adds "Date",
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

    // A body held in memory; `hold` is kept with it for as long as it is sent.
    void setBody(const QByteArray &body, std::shared_ptr<const void> hold = {});
    const QByteArray &body() const;
    const std::shared_ptr<const void> &bodyHold() const;
    // A body read from the open file, `length` bytes from `offset`.
    void setFileBody(FileDescriptor file, qint64 offset, qint64 length);
    bool hasFileBody() const;
    // The file of a file body, now the caller's; the offset and length stay.
    FileDescriptor takeFile();
    qint64 fileOffset() const;
    // The bytes the body has, whichever kind it is.
    qint64 bodyLength() const;

private:
    int m_status;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    QByteArray m_body;
    std::shared_ptr<const void> m_bodyHold;
    bool m_hasFileBody = false;
    FileDescriptor m_file;
    qint64 m_fileOffset = 0;
    qint64 m_fileLength = 0;
};
