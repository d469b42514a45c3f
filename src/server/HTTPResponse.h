#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// One response: status, header fields and where its body comes from. A
// file body is named by path and byte range and read piece by piece while
// it is sent, so large files never sit whole in memory.
class HTTPResponse
{
public:
    // The 12-character text of every "Server" field.
    static const QByteArray serverName;

    // A response with the status and its "Date" and "Server" fields.
    explicit HTTPResponse(int status);
    // A response without body: "Content-Length" 0.
    static HTTPResponse empty(int status);

    int status() const;
    static QByteArray reasonPhrase(int status);

    void addField(const QByteArray &name, const QByteArray &value);
    // The first value of the field (names compared without case); empty when absent.
    QByteArray field(const QByteArray &name) const;

    // A body held in memory; the "Content-Length" is the caller's to set.
    void setBody(const QByteArray &body);
    const QByteArray &body() const;
    // A body read from `path`, `length` bytes from `offset`.
    void setFileBody(const QString &path, qint64 offset, qint64 length);
    QString filePath() const;
    qint64 fileOffset() const;
    qint64 fileLength() const;
    // Drops the body but keeps every field (the answer to HEAD).
    void dropBody();

    // Status line and fields, ending with the blank line.
    QByteArray serializedHead() const;

private:
    int m_status;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    QByteArray m_body;
    QString m_filePath;
    qint64 m_fileOffset = 0;
    qint64 m_fileLength = 0;
};
