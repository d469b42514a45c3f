#include "server/HTTPResponse.h"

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

void HTTPResponse::setBody(const QByteArray &body)
{
    m_body = body;
    m_filePath.clear();
    m_fileOffset = m_fileLength = 0;
}

const QByteArray &HTTPResponse::body() const
{
    return m_body;
}

void HTTPResponse::setFileBody(const QString &path, qint64 offset, qint64 length)
{
    m_body.clear();
    m_filePath = path;
    m_fileOffset = offset;
    m_fileLength = length;
}

QString HTTPResponse::filePath() const
{
    return m_filePath;
}

qint64 HTTPResponse::fileOffset() const
{
    return m_fileOffset;
}

qint64 HTTPResponse::bodyLength() const
{
    return m_filePath.isEmpty() ? m_body.size() : m_fileLength;
}
