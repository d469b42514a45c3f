/*
 * Builds request bodies as bytes, either a percent-encoded form or a multipart form. For
 * multipart, the caller makes one boundary and passes the same one to the body and to the content
 * type, since the receiver splits the body by the boundary named in the header.
 */
#include "online/RequestBody.h"

#include <QUuid>

QByteArray RequestBody::formEncode(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        // Unsigned, so that bytes from 0x80 up give a valid index into the digits: "é" is C3 A9
        // and becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || byte == '*' || byte == '-' || byte == '.' || byte == '_') {
            encoded.append(c);
        } else if (byte == ' ') {
            encoded.append('+');
        } else {
            encoded.append('%');
            encoded.append(hex[byte >> 4]);
            encoded.append(hex[byte & 0xF]);
        }
    }
    return encoded;
}

QByteArray RequestBody::form(const QList<Field> &fields)
{
    QByteArray body;
    for (const Field &field : fields) {
        // Each field adds at least "=", so an empty body means this is the first field.
        if (!body.isEmpty())
            body.append('&');
        body.append(formEncode(field.key));
        body.append('=');
        // The placeholder is encoded like any value and goes out as "%28null%29".
        body.append(formEncode(field.value.value_or(QStringLiteral("(null)"))));
    }
    return body;
}

QString RequestBody::newBoundary()
{
    return QLatin1String(boundaryPrefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QByteArray RequestBody::multipart(const QList<Field> &fields, const QList<FilePart> &files, const QString &boundary)
{
    // The line break before the dashes belongs to the delimiter, not to the data of the part
    // before it.
    const QByteArray separator = "\r\n--" + boundary.toUtf8() + "\r\n";
    QList<QByteArray> parts;
    for (const Field &field : fields) {
        // A missing value becomes an empty part here, not "(null)" as in form().
        parts.append("Content-Disposition: form-data; name=\"" + field.key.toUtf8() + "\"\r\n\r\n"
                     + field.value.value_or(QString()).toUtf8());
    }
    for (const FilePart &file : files) {
        parts.append("Content-Disposition: form-data; name=\"" + file.key.toUtf8() + "\"; filename=\""
                     + file.fileName.toUtf8() + "\"\r\nContent-Type: "
                     + (file.contentType.isEmpty() ? QByteArray("application/octet-stream") : file.contentType.toUtf8())
                     + "\r\n\r\n" + file.data);
    }
    return "--" + boundary.toUtf8() + "\r\n" + parts.join(separator) + "\r\n--" + boundary.toUtf8() + "--\r\n";
}

QByteArray RequestBody::multipartContentType(const QString &boundary)
{
    return "multipart/form-data; charset=utf-8; boundary=" + boundary.toUtf8();
}
