/*
 * Checks a request head from its first line to its body length and returns the first refusal
 * found. Nothing is corrected or stored; the caller answers with the status returned.
 */
#include "server/RequestHeadCheck.h"

namespace {
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // Letters, digits and the marks HTTP allows in a token; a blank before the colon of a
        // field name fails here.
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// Blanks would split the request line differently for another reader.
bool isTarget(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

// The body length the fields announce; -1 when it cannot be read one way only.
qint64 announcedLength(const HTTPRequestHead &head)
{
    if (!head.values("Transfer-Encoding").isEmpty())
        return -1;
    const QList<QByteArray> lengths = head.values("Content-Length");
    // Stays 0 without a "Content-Length" field, which means no body.
    qint64 length = 0;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const QByteArray &text = lengths[i];
        // Eighteen digits always fit a qint64, so the conversion below cannot overflow. Repeats
        // must match as text: "5" and "5" give 5, "5" and "05" are refused.
        if (text.isEmpty() || text.size() > 18 || (i > 0 && text != lengths[0]))
            return -1;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return -1;
        }
        length = text.toLongLong();
    }
    return length;
}
} // namespace

int RequestHeadCheck::refusal(const HTTPRequestHead &head)
{
    if (!isToken(head.method) || !isTarget(head.target))
        return 400;
    for (const auto &field : head.fields) {
        if (!isToken(field.first))
            return 400;
    }
    const qint64 length = announcedLength(head);
    if (length < 0)
        return 400;
    // 1048576 bytes are still accepted, 1048577 give 413.
    return length > maxBodyBytes ? 413 : 0;
}
