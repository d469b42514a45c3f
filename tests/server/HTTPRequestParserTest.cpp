/*
 * Feeds byte strings to HTTPRequestParser::parse() and checks its three outcomes: a complete
 * request, a need for more bytes, or a failure with an HTTP status. A complete result also tells
 * how many bytes it took, which is where the next request in the buffer begins.
 */
#include "server/HTTPRequestParser.h"

#include <gtest/gtest.h>

using Result = HTTPRequestParser::Result;

TEST(HTTPRequestParserTest, CompleteRequestsAndWhatTheyTake)
{
    const QByteArray first = "GET /a.html?x=1 HTTP/1.1\r\nHost: 127.0.0.1:8000\r\nAccept-Encoding:  gzip \r\n\r\n";
    const QByteArray second = "HEAD /b HTTP/1.1\r\nHost: localhost:8000\r\n\r\n";
    // Two requests arrive in one buffer; only the first may be parsed, and consumed must stop
    // exactly where the second starts.
    Result parsed = HTTPRequestParser::parse(first + second);
    ASSERT_EQ(parsed.state, Result::Complete);
    EXPECT_EQ(parsed.consumed, first.size());
    EXPECT_EQ(parsed.head.method, "GET");
    EXPECT_EQ(parsed.head.target, "/a.html?x=1");
    EXPECT_EQ(parsed.head.version, "HTTP/1.1");
    // Field names match in any case, and the spaces around the value are dropped. A field that was
    // not sent gives nullopt, which differs from an empty value.
    EXPECT_EQ(parsed.head.field("accept-encoding"), QByteArray("gzip"));
    EXPECT_EQ(parsed.head.field("Range"), std::nullopt);

    // A body is part of the request; what follows it is the next one.
    const QByteArray post = "POST /form HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello";
    parsed = HTTPRequestParser::parse(post + second);
    ASSERT_EQ(parsed.state, Result::Complete);
    // The 5 body bytes count towards consumed along with the head, so HEAD /b is left untouched.
    EXPECT_EQ(parsed.head.bodyLength, 5);
    EXPECT_EQ(parsed.consumed, post.size());

    // Bare line feeds and blank lines before the request are tolerated.
    parsed = HTTPRequestParser::parse("\r\n\r\nGET / HTTP/1.1\nHost: h\nConnection: keep-alive, Close\n\n");
    ASSERT_EQ(parsed.state, Result::Complete);
    EXPECT_EQ(parsed.head.target, "/");
    // Close is the second entry of a list and has a capital letter, yet it must be found.
    EXPECT_TRUE(parsed.head.wantsClose());
}

TEST(HTTPRequestParserTest, IncompleteAndRefusedRequests)
{
    // The status is 0 unless the state is Failed.
    struct Case
    {
        QByteArray bytes;
        Result::State state;
        int status;
    };
    // The value alone fills maxHeadBytes, so together with its name the field is sure to pass the
    // limit.
    const QByteArray hugeField = "X-Pad: " + QByteArray(HTTPRequestParser::maxHeadBytes, 'a') + "\r\n";
    // A length that is well formed but too large gives 413 from the head alone, with no body sent.
    // One that is no plain number, does not fit in 64 bits or is given twice with different values
    // gives 400.
    const Case cases[] = {
        {"", Result::NeedMore, 0},
        {"GET / HTTP/1.1\r\nHost: h\r\n", Result::NeedMore, 0},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\nabc", Result::NeedMore, 0},
        // The head limit holds whether or not the head has ended.
        {"GET / HTTP/1.1\r\n" + hugeField, Result::Failed, 431},
        {"GET / HTTP/1.1\r\n" + hugeField + "\r\n", Result::Failed, 431},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 1048577\r\n\r\n", Result::Failed, 413},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 99999999999999999999\r\n\r\n", Result::Failed, 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: 12abc\r\n\r\n", Result::Failed, 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: -1\r\n\r\n", Result::Failed, 400},
        {"POST / HTTP/1.1\r\nHost: h\r\nContent-Length: \r\n\r\n", Result::Failed, 400},
        {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", Result::Failed, 400},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Result::Failed, 400},
        {"GET /\r\n\r\n", Result::Failed, 400},
        {"GET / HTTP/1.1 extra\r\n\r\n", Result::Failed, 400},
        {"GET / FTP/1.0\r\n\r\n", Result::Failed, 400},
        {"G(T / HTTP/1.1\r\n\r\n", Result::Failed, 400},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", Result::Failed, 400},
        {"GET / HTTP/1.1\r\nHost : h\r\n\r\n", Result::Failed, 400},
        {"GET / HTTP/1.1\r\nHost: h\r\n folded\r\n\r\n", Result::Failed, 400},
    };
    for (const Case &c : cases) {
        const Result parsed = HTTPRequestParser::parse(c.bytes);
        // Only the first 80 bytes are shown, since the oversized heads would flood the output.
        EXPECT_EQ(parsed.state, c.state) << c.bytes.left(80).constData();
        EXPECT_EQ(parsed.failureStatus, c.status) << c.bytes.left(80).constData();
    }
}
