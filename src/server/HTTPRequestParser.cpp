/*
 * Decides whether the front of a buffer holds a whole request: finds the blank line that ends the
 * head, checks and splits its lines, then waits for the body length that the fields announce.
 * Nothing is kept between calls, so an unfinished request is parsed again from its start once more
 * bytes have been appended.
 */
#include "server/HTTPRequestParser.h"

namespace {
using Result = HTTPRequestParser::Result;

Result failed(int status)
{
    Result result;
    result.state = Result::Failed;
    result.failureStatus = status;
    return result;
}

bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// The offset just after the blank line that ends the head, or -1.
qsizetype headEnd(const QByteArray &buffer, qsizetype from)
{
    // Lines may end in CRLF or in a bare LF. In "A: b\r\n\r\n" the newline at 5 is followed by
    // "\r\n", so the result is 8.
    for (qsizetype i = buffer.indexOf('\n', from); i >= 0; i = buffer.indexOf('\n', i + 1)) {
        if (i + 1 < buffer.size() && buffer[i + 1] == '\n')
            return i + 2;
        if (i + 2 < buffer.size() && buffer[i + 1] == '\r' && buffer[i + 2] == '\n')
            return i + 3;
    }
    return -1;
}

// The body length the fields announce; -1 when malformed.
qint64 announcedLength(const HTTPRequestHead &head)
{
    // Bodies are measured by Content-Length alone; with a transfer coding the end of the body, and
    // so the start of the next request, would be unknown.
    if (!head.values("Transfer-Encoding").isEmpty())
        return -1;
    const QList<QByteArray> lengths = head.values("Content-Length");
    qint64 length = 0;
    for (qsizetype i = 0; i < lengths.size(); ++i) {
        const QByteArray &text = lengths[i];
        // Eighteen digits fit a qint64, so the conversion below cannot overflow. Repeated fields
        // must agree as text: "5" beside "05" is refused.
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

HTTPRequestParser::Result HTTPRequestParser::parse(const QByteArray &buffer)
{
    // Blank lines before a request are tolerated.
    qsizetype start = 0;
    while (start < buffer.size() && (buffer[start] == '\r' || buffer[start] == '\n'))
        ++start;
    const qsizetype end = headEnd(buffer, start);
    // An unfinished head is refused once it exceeds the limit, without waiting for its blank line.
    if (end < 0)
        return buffer.size() - start > maxHeadBytes ? failed(431) : Result{};
    if (end - start > maxHeadBytes)
        return failed(431);

    QList<QByteArray> lines = buffer.mid(start, end - start).split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QList<QByteArray> requestLine = lines.takeFirst().split(' ');
    // Exactly two single spaces are accepted; a blank inside the target would make a fourth part.
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty() ||
        !requestLine[2].startsWith("HTTP/"))
        return failed(400);
    Result result;
    result.head.method = requestLine[0];
    result.head.target = requestLine[1];
    result.head.version = requestLine[2];
    for (const QByteArray &line : lines) {
        // The blank line that ends the head, and the empty piece that split() leaves after the
        // last newline.
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A name with blanks or a folded line could be read two ways: refuse it.
        if (colon <= 0 || !isToken(line.left(colon)))
            return failed(400);
        result.head.fields.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    const qint64 length = announcedLength(result.head);
    if (length < 0)
        return failed(400);
    // Checked before waiting for the body, so that an oversized one is refused on its
    // announcement.
    if (length > maxBodyBytes)
        return failed(413);
    if (buffer.size() - end < length)
        return {};
    result.head.bodyLength = length;
    result.state = Result::Complete;
    // Counted from the front of the buffer, so skipped blank lines are consumed too.
    result.consumed = end + length;
    return result;
}
