/*
 * Holds one response while it is put together and handed on: status, fields in the order added,
 * and a body from memory or from an open file. Each body setter clears what the other one set, so
 * the last call decides, and m_hasFileBody tells which kind is in force.
 */
#include "server/HTTPResponse.h"

#include <utility>

const QByteArray HTTPResponse::serverName = QByteArrayLiteral("SorvaneHttpd");

HTTPResponse::HTTPResponse(int status)
    : m_status(status)
{
    addField("Server", serverName);
}

int HTTPResponse::status() const
{
    return m_status;
}

void HTTPResponse::addField(const QByteArray &name, const QByteArray &value)
{
    // Appends without looking for the name, so adding a field twice sends it twice.
    m_fields.append({name, value});
}

const QList<QPair<QByteArray, QByteArray>> &HTTPResponse::fields() const
{
    return m_fields;
}

void HTTPResponse::closeConnection()
{
    addField("Connection", "close");
}

void HTTPResponse::setBody(const QByteArray &body, std::shared_ptr<const void> hold)
{
    m_body = body;
    m_bodyHold = std::move(hold);
    m_hasFileBody = false;
    m_file = FileDescriptor();
    m_fileOffset = m_fileLength = 0;
}

const QByteArray &HTTPResponse::body() const
{
    return m_body;
}

void HTTPResponse::setFileBody(FileDescriptor file, qint64 offset, qint64 length)
{
    m_body.clear();
    m_bodyHold.reset();
    m_hasFileBody = true;
    m_file = std::move(file);
    m_fileOffset = offset;
    m_fileLength = length;
}

bool HTTPResponse::hasFileBody() const
{
    // Asks the flag and not the descriptor, so the answer and bodyLength() stay the same after
    // takeFile().
    return m_hasFileBody;
}

FileDescriptor HTTPResponse::takeFile()
{
    return std::move(m_file);
}

qint64 HTTPResponse::fileOffset() const
{
    return m_fileOffset;
}

const std::shared_ptr<const void> &HTTPResponse::bodyHold() const
{
    return m_bodyHold;
}

qint64 HTTPResponse::bodyLength() const
{
    return m_hasFileBody ? m_fileLength : m_body.size();
}
