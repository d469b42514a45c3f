#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The bodies the hosting service expects: a form (fields in order, each key
// and value percent-encoded, a missing value written as "(null)") and a
// multipart form (text fields first, then the file parts).
class RequestBody
{
public:
    struct Field
    {
        QString key;
        std::optional<QString> value;
    };
    struct FilePart
    {
        QString key;
        QString fileName;
        QString contentType;
        QByteArray data;
    };
    static constexpr const char *boundaryPrefix = "A1AE5817C014F73EEF99CC891068F1A1-";

    // UTF-8 bytes; letters, digits and "*-._" kept, a blank as "+", every
    // other byte as "%XX" with upper-case digits.
    static QByteArray formEncode(const QString &text);
    static QByteArray form(const QList<Field> &fields);
    // A fresh boundary: the prefix and a new upper-case UUID.
    static QString newBoundary();
    static QByteArray multipart(const QList<Field> &fields, const QList<FilePart> &files, const QString &boundary);
    static QByteArray multipartContentType(const QString &boundary);
};
