// Request heads as the HTTP engine hands them to the preview server: our
// framing rules, then the fields the server acts on (host, ranges, validator
// dates and tags, encodings).
#include "FuzzEnvironment.h"

#include "server/AcceptEncoding.h"
#include "server/ByteRange.h"
#include "server/ConditionalRequest.h"
#include "server/HostHeaderCheck.h"
#include "server/HttpDate.h"
#include "server/RequestHeadCheck.h"

#include <QDateTime>

namespace {
// The input read as a request line and "Name: value" lines, the way the
// engine splits a head; the body, if any, is left out.
HTTPRequestHead headOf(const QByteArray &input)
{
    HTTPRequestHead head;
    QList<QByteArray> lines = input.split('\n');
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    head.method = requestLine.value(0);
    head.target = requestLine.value(1);
    head.version = requestLine.value(2);
    for (const QByteArray &line : lines) {
        if (line.trimmed().isEmpty())
            break;
        const qsizetype colon = line.indexOf(':');
        head.fields.append({line.left(colon), colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed()});
    }
    return head;
}

void checkFields(const HTTPRequestHead &head, const QByteArray &input)
{
    const QByteArray etag = QByteArrayLiteral("\"5f-abc\"");
    const QDateTime modified = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (const qint64 fileSize : {qint64(0), qint64(1), qint64(1000), qint64(1) << 40}) {
        const ByteRange range = ByteRange::parseRangeRequest(head.field("Range").value_or(QByteArray()), fileSize);
        if (range.kind == ByteRange::Partial) {
            FUZZ_CHECK(range.start >= 0 && range.length > 0, input.left(400));
            FUZZ_CHECK(range.start + range.length <= fileSize, input.left(400));
        }
    }
    (void)ConditionalRequest::isNotModified(head.field("If-None-Match"), head.field("If-Modified-Since"), etag,
                                            modified);
    (void)ConditionalRequest::rangeStillValid(head.field("If-Range"), etag, modified);
    if (const auto since = head.field("If-Modified-Since")) {
        if (const std::optional<QDateTime> date = HttpDate::parse(*since)) {
            FUZZ_CHECK(date->isValid(), since->left(200));
            // A date read back from what we write is the same second.
            FUZZ_CHECK(HttpDate::parse(HttpDate::format(*date)) == *date, since->left(200));
        }
    }
    (void)HostHeaderCheck::namesServer(head.field("Host").value_or(QByteArray()), 8123, {QStringLiteral("[fe80::1]")});
    (void)AcceptEncoding::acceptsGzip(head.field("Accept-Encoding").value_or(QByteArray()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const HTTPRequestHead head = headOf(input);
    const int refusal = RequestHeadCheck::refusal(head);
    FUZZ_CHECK(refusal == 0 || refusal == 400 || refusal == 413, input.left(400));
    checkFields(head, input);
    // The field parsers also take any text as it stands.
    (void)HttpDate::parse(input);
    (void)ConditionalRequest::entityTagListMatches(input, QByteArrayLiteral("\"x\""));
    const ByteRange range = ByteRange::parseRangeRequest(input, 4096);
    if (range.kind == ByteRange::Partial)
        FUZZ_CHECK(range.start >= 0 && range.length > 0 && range.start + range.length <= 4096, input.left(400));
    return 0;
}
