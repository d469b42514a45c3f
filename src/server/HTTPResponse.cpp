#include "server/HTTPResponse.h"

#include "server/HttpDate.h"

#include <QDateTime>

const QByteArray HTTPResponse::serverName = QByteArrayLiteral("SorvaneHttpd");

HTTPResponse::HTTPResponse(int status)
    : m_status(status)
{
    addField("Date", HttpDate::format(QDateTime::currentDateTimeUtc()));
    addField("Server", serverName);
}

HTTPResponse HTTPResponse::empty(int status)
{
    HTTPResponse response(status);
    response.addField("Content-Length", "0");
    return response;
}

int HTTPResponse::status() const
{
    return m_status;
}

QByteArray HTTPResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Content Too Large";
    case 416: return "Range Not Satisfiable";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
    }
}

void HTTPResponse::addField(const QByteArray &name, const QByteArray &value)
{
    m_fields.append({name, value});
}

QByteArray HTTPResponse::field(const QByteArray &name) const
{
    for (const auto &[fieldName, value] : m_fields) {
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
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

qint64 HTTPResponse::fileLength() const
{
    return m_fileLength;
}

void HTTPResponse::dropBody()
{
    setBody({});
}

QByteArray HTTPResponse::serializedHead() const
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reasonPhrase(m_status) + "\r\n";
    for (const auto &[name, value] : m_fields)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}
