// Requests to the preview server: the head, then the fields it acts on
// (ranges, validator dates and tags).
#include "FuzzEnvironment.h"

#include "server/ByteRange.h"
#include "server/ConditionalRequest.h"
#include "server/HTTPRequestParser.h"
#include "server/HttpDate.h"

#include <QDateTime>

namespace {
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
    (void)head.wantsClose();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray buffer = FuzzEnvironment::bytes(data, size);
    // Pipelined requests: cut them off the front one by one, as a connection does.
    for (int requests = 0; requests < 16; ++requests) {
        const HTTPRequestParser::Result result = HTTPRequestParser::parse(buffer);
        if (result.state == HTTPRequestParser::Result::Failed) {
            FUZZ_CHECK(result.failureStatus == 400 || result.failureStatus == 413 || result.failureStatus == 431,
                       buffer.left(400));
            break;
        }
        if (result.state == HTTPRequestParser::Result::NeedMore)
            break;
        FUZZ_CHECK(result.consumed > 0 && result.consumed <= buffer.size(), buffer.left(400));
        checkFields(result.head, buffer);
        buffer.remove(0, result.consumed);
    }
    // The field parsers also take any text as it stands.
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    (void)HttpDate::parse(input);
    (void)ConditionalRequest::entityTagListMatches(input, QByteArrayLiteral("\"x\""));
    const ByteRange range = ByteRange::parseRangeRequest(input, 4096);
    if (range.kind == ByteRange::Partial)
        FUZZ_CHECK(range.start >= 0 && range.length > 0 && range.start + range.length <= 4096, input.left(400));
    return 0;
}
