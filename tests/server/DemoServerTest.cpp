/*
 * Tests the preview server over real sockets. The fixture writes a small book, starts a DemoServer
 * on it and sends requests through HttpTestClient; tests then compare status, fields and body. A
 * single request goes through exchange(), while tests about state that lasts with a connection,
 * such as keep-alive, timeouts or named range ends, hold a client of their own. The crowd and
 * deadline tests put an HTTPServer with tight limits on the same folder, and the port and LAN
 * tests at the end build their own servers. After a restart the port has to be read again before
 * the next request.
 */
#include "server/DemoServer.h"
#include "server/DocumentRoot.h"
#include "server/HTTPServer.h"
#include "server/LanAddresses.h"
#include "server/ServerLimits.h"
#include "platform/AppPaths.h"
#include "platform/Gzip.h"
#include "support/HttpTestClient.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {
// A served book in a scratch folder, a file beside it that must stay
// private, and a running server on that folder.
class DemoServerTest : public ::testing::Test
{
protected:
    // The tree, the private file and the link exist before the server starts, and the document
    // root is set before start() too, so the first request already finds the whole book.
    void SetUp() override
    {
        const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("demo"));
        m_root = scratch + QStringLiteral("/book");
        m_page = QByteArray("<html><body>") + QByteArray("<p>page text that repeats</p>\n").repeated(400) +
                 "</body></html>";
        // Random bytes do not compress, so this image stands for content that must go out
        // unencoded even when the client accepts gzip.
        m_image = TestFiles::randomBytes(300 * 1024);
        // One mebibyte is four times the 262144-byte piece that ByteRanges expects for an open
        // range, so an answer cut to a piece can be told from a whole one.
        m_media = TestFiles::randomBytes(1024 * 1024);
        ASSERT_TRUE(TestFiles::writeTree(m_root, {{QStringLiteral("index.html"), m_page},
                                                  {QStringLiteral("small.txt"), "hello world"},
                                                  {QStringLiteral("files/page/1.jpg"), m_image},
                                                  {QStringLiteral("files/media.mp4"), m_media}}));
        ASSERT_TRUE(TestFiles::write(scratch + QStringLiteral("/secret.txt"), "secret"));
        // The link lies inside the served folder but leads out of it. A check of the path text
        // alone would let /out.txt through; the target has to be looked at as well.
        ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/secret.txt"), m_root + QStringLiteral("/out.txt")));
        m_server = std::make_unique<DemoServer>();
        m_server->setLanPreview(false);
        m_server->setDocumentRoot(m_root);
        ASSERT_TRUE(m_server->start());
        // Read after start(), because the server may take another port than the one it was set to
        // when that one is busy.
        m_port = quint16(m_server->port());
    }

    // One request on a fresh connection.
    std::optional<HttpTestReply> exchange(const QByteArray &method, const QByteArray &path,
                                          const QByteArray &fields = {})
    {
        // A new client for each call keeps requests independent: nothing that the server remembers
        // about one connection reaches the next request.
        HttpTestClient client(m_port);
        client.send(HttpTestClient::request(method, path, m_port, fields));
        // A HEAD reply names a Content-Length but carries no body, so the reader has to be told
        // not to expect one.
        return client.read(method == "HEAD");
    }

    // Tests also write into this folder while the server runs, to see that changed files are
    // noticed.
    QString m_root;
    QByteArray m_page;
    QByteArray m_image;
    QByteArray m_media;
    // Made anew for each test, so a timeout, port or document root set by one test does not reach
    // another.
    std::unique_ptr<DemoServer> m_server;
    // A copy of the server's port. Tests that stop and start the server must refresh it, as the
    // clients connect to it and the Host fields are built from it.
    quint16 m_port = 0;
};
} // namespace

// The requests are written out byte by byte, since many of them are malformed on purpose. Each
// goes over its own connection, so a refusal that closes one cannot disturb the next row.
TEST_F(DemoServerTest, AnswersByRequest)
{
    struct Case
    {
        QByteArray raw;
        int status;
        QByteArray body;
    };
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n";
    const QByteArray port = QByteArray::number(m_port);
    // Paths that climb out, plain or percent-encoded, and the link that leads out get the same
    // empty 404 as a missing file, so the answer does not tell whether the private file exists.
    // The 413 row announces 2097152 bytes and sends none of them: the announced length alone has
    // to be enough for the refusal.
    const Case cases[] = {
        {"GET /small.txt HTTP/1.1\r\n" + host + "\r\n", 200, "hello world"},
        {"GET /small.txt HTTP/1.1\r\nHost: localhost:" + port + "\r\n\r\n", 200, "hello world"},
        {"GET /small.txt HTTP/1.1\r\nHost: [::1]:" + port + "\r\n\r\n", 200, "hello world"},
        {"GET / HTTP/1.1\r\n" + host + "\r\n", 200, m_page},
        {"GET /missing.html HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /../secret.txt HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /%2e%2e/secret.txt HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /files/%2E%2E/%2e%2e/secret.txt HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /small.txt%00.jpg HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /files\\..\\small.txt HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /out.txt HTTP/1.1\r\n" + host + "\r\n", 404, ""},
        {"GET /small.txt HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n", 421, ""},
        {"GET /small.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 421, ""},
        {"GET /small.txt HTTP/1.1\r\n\r\n", 400, ""},
        {"GET /small.txt HTTP/1.1\r\n" + host + host + "\r\n", 400, ""},
        {"GET /small.txt HTTP/1.0\r\n" + host + "\r\n", 505, ""},
        {"PUT /small.txt HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\nhi", 405, ""},
        {"DELETE /small.txt HTTP/1.1\r\n" + host + "\r\n", 405, ""},
        {"POST /small.txt HTTP/1.1\r\n" + host + "Content-Length: 2\r\n\r\nhi", 400, ""},
        {"GET /small.txt HTTP/1.1\r\n" + host + "Content-Length: 2097152\r\n\r\n", 413, ""},
        // Heads that another reader could take differently are refused.
        {"G(T /small.txt HTTP/1.1\r\n" + host + "\r\n", 400, ""},
        {"GET /small.txt /x HTTP/1.1\r\n" + host + "\r\n", 400, ""},
        {"GET /small.txt HTTP/1.1\r\nHost : 127.0.0.1:" + port + "\r\n\r\n", 400, ""},
        {"POST /small.txt HTTP/1.1\r\n" + host + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400, ""},
        {"POST /small.txt HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, ""},
        // A head that nearly fills the connection's memory is still read.
        {"GET /small.txt HTTP/1.1\r\n" + host + "X-Pad: " + QByteArray(60000, 'a') + "\r\n\r\n", 200, "hello world"},
    };
    for (const Case &c : cases) {
        HttpTestClient client(m_port);
        client.send(c.raw);
        const auto reply = client.read();
        // A fatal check, because the reply is dereferenced right after it and an empty optional
        // must not be.
        ASSERT_TRUE(reply.has_value()) << c.raw.left(60).constData();
        EXPECT_EQ(reply->status, c.status) << c.raw.left(60).constData();
        EXPECT_EQ(reply->body, c.body) << c.raw.left(60).constData();
        // Pins the length of the value and not its text, so a server name of another length fails
        // here.
        EXPECT_EQ(reply->field("Server").size(), 12);
        // With this field present, a browser could let pages of other origins read the served
        // book.
        EXPECT_TRUE(reply->field("Access-Control-Allow-Origin").isEmpty());
    }

    // What the HTTP engine cannot read at all it refuses itself, with a text
    // of its own, and closes the connection.
    const std::pair<QByteArray, int> unreadable[] = {
        {"GET /small.txt HTTP/1.1\r\n" + host + "Content-Length: 1x\r\n\r\n", 400},
        {"GET /small.txt HTTP/1.1\r\n" + host + "No colon here\r\n\r\n", 400},
        {"GET /small.txt FTP/1.0\r\n" + host + "\r\n", 400},
        {"GET /small.txt HTTP/2.0\r\n" + host + "\r\n", 505},
        {"POST /small.txt HTTP/1.1\r\n" + host + "Content-Length: 99999999999999999999\r\n\r\n", 413},
        {"GET /small.txt HTTP/1.1\r\n" + host + "X-Pad: " + QByteArray(70000, 'a') + "\r\n\r\n", 431},
    };
    // Bodies are not compared, as the text comes from the engine. The row with 70000 padding bytes
    // must get 431 while 60000 were accepted above, so the limit on a head lies between the two.
    for (const auto &[raw, status] : unreadable) {
        HttpTestClient client(m_port);
        client.send(raw);
        const auto reply = client.read();
        ASSERT_TRUE(reply.has_value()) << raw.left(60).constData();
        EXPECT_EQ(reply->status, status) << raw.left(60).constData();
        EXPECT_TRUE(client.waitForClose()) << raw.left(60).constData();
    }
}

// Takes the tag and the date from a first reply and sends them back in later requests, as a
// browser cache would.
TEST_F(DemoServerTest, ValidatorsAndNotModified)
{
    const auto first = exchange("GET", "/small.txt");
    ASSERT_TRUE(first.has_value());
    const QByteArray etag = first->field("ETag");
    // Thirty-two lower-case hex digits in quotes, the length of an MD5 digest.
    // ClientsOnManyThreadsAtOnce compares the value itself with the digest of the page.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\"[0-9a-f]{32}\"$")).match(QString::fromLatin1(etag)).hasMatch())
        << etag.constData();
    // Matches the fixed-length HTTP date, for example "Wed, 04 Mar 2026 10:15:30 GMT". The day has
    // two digits and the zone is spelled GMT.
    const QRegularExpression imf(QStringLiteral("^[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"));
    EXPECT_TRUE(imf.match(QString::fromLatin1(first->field("Date"))).hasMatch());
    EXPECT_TRUE(imf.match(QString::fromLatin1(first->field("Last-Modified"))).hasMatch());
    EXPECT_EQ(first->field("Content-Type"), "text/plain");

    // HEAD has the fields of GET and no body.
    const auto head = exchange("HEAD", "/small.txt");
    ASSERT_TRUE(head.has_value());
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->field("Content-Length"), "11");
    EXPECT_EQ(head->field("ETag"), etag);

    struct Case
    {
        QByteArray fields;
        int status;
    };
    const QByteArray date = first->field("Last-Modified");
    // The tag matches in strong or weak form and anywhere in the list. In the last row the tag
    // matches but the date is older than the file, and the expected answer is the full 200,
    // because each field sent has to agree.
    const Case cases[] = {
        {"If-None-Match: " + etag + "\r\n", 304},
        {"If-None-Match: \"x\", W/" + etag + "\r\n", 304},
        {"If-None-Match: *\r\n", 304},
        {"If-None-Match: \"x\"\r\n", 200},
        {"If-Modified-Since: " + date + "\r\n", 304},
        {"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
        {"If-None-Match: " + etag + "\r\nIf-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
    };
    for (const Case &c : cases) {
        HttpTestClient client(m_port);
        client.send(HttpTestClient::request("GET", "/small.txt", m_port, c.fields));
        const auto reply = client.read();
        ASSERT_TRUE(reply.has_value()) << c.fields.constData();
        EXPECT_EQ(reply->status, c.status) << c.fields.constData();
        EXPECT_EQ(reply->field("ETag"), etag) << c.fields.constData();
        // A 304 has no body; its length, if named, is the one a 200 would have.
        if (c.status == 304)
            EXPECT_EQ(reply->field("Content-Length"), "11") << c.fields.constData();
        else
            EXPECT_EQ(reply->body, "hello world") << c.fields.constData();
    }

    // A changed file has a new tag at once.
    ASSERT_TRUE(TestFiles::write(m_root + QStringLiteral("/small.txt"), "hello there, world"));
    // The rewrite may fall into the same second as the first version, so a date in whole seconds
    // could miss it. The tag must differ regardless; the file also grows from 11 to 18 bytes.
    const auto changed = exchange("GET", "/small.txt", "If-None-Match: " + etag + "\r\n");
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "hello there, world");
    EXPECT_NE(changed->field("ETag"), etag);
}

// Large files need a tag that costs no full read. The test checks that such a tag appears quickly,
// works for ranges and revalidation, and still changes with the file.
TEST_F(DemoServerTest, AHugeFileAnswersAtOnceFromTheFirstRequest)
{
    // 5 GiB that take no disk: reading them through would take many seconds.
    const QString path = m_root + QStringLiteral("/files/huge.pdf");
    QFile huge(path);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // The cast is needed, as 5 << 30 is 5368709120 and does not fit a 32-bit int. Growing a file
    // this way leaves a hole that reads as zeros, without the test writing those bytes.
    ASSERT_TRUE(huge.resize(qint64(5) << 30));
    huge.close();

    QElapsedTimer clock;
    clock.start();
    const auto first = exchange("HEAD", "/files/huge.pdf");
    // Taken before any check, so that only the request itself is timed.
    const qint64 firstMs = clock.elapsed();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->field("Content-Length"), QByteArray::number(qint64(5) << 30));
    // The bound leaves no time to read 5 GiB, so a tag derived from the full content would fail
    // here.
    EXPECT_LT(firstMs, 250);
    const QByteArray etag = first->field("ETag");
    ASSERT_FALSE(etag.isEmpty());

    // If-Range carries the current tag, so the range is honoured and answered 206. With an
    // outdated tag the server would send the whole file instead.
    const auto ranged = exchange("GET", "/files/huge.pdf", "Range: bytes=0-9\r\nIf-Range: " + etag + "\r\n");
    ASSERT_TRUE(ranged.has_value());
    EXPECT_EQ(ranged->status, 206);
    EXPECT_EQ(ranged->body, QByteArray(10, '\0'));
    const auto unchanged = exchange("HEAD", "/files/huge.pdf", "If-None-Match: " + etag + "\r\n");
    ASSERT_TRUE(unchanged.has_value());
    EXPECT_EQ(unchanged->status, 304);

    // One byte more is another version with another tag.
    ASSERT_TRUE(huge.open(QIODevice::ReadWrite));
    // ReadWrite keeps the content, whereas WriteOnly alone would have truncated the file. The size
    // is therefore still 5368709120 bytes before one more is added.
    ASSERT_TRUE(huge.resize(huge.size() + 1));
    huge.close();
    const auto changed = exchange("HEAD", "/files/huge.pdf", "If-None-Match: " + etag + "\r\n");
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->status, 200);
    EXPECT_NE(changed->field("ETag"), etag);
}

TEST_F(DemoServerTest, ByteRanges)
{
    struct Case
    {
        QByteArray range;
        int status;
        QByteArray contentRange;
        QByteArray body;
    };
    const Case cases[] = {
        {"bytes=0-1", 206, "bytes 0-1/11", "he"},
        {"bytes=-5", 206, "bytes 6-10/11", "world"},
        {"bytes=6-", 206, "bytes 6-10/11", "world"},
        {"bytes=4-999", 206, "bytes 4-10/11", "o world"},
        {"bytes=5-2", 416, "bytes */11", ""},
        {"bytes=11-", 416, "bytes */11", ""},
        {"bytes=0-1,3-4", 200, "", "hello world"},
        {"pages=1", 200, "", "hello world"},
    };
    for (const Case &c : cases) {
        // Gzip is offered with each range on purpose. Range offsets count bytes of the file
        // itself, so an encoded body would put them out of place.
        const auto reply = exchange("GET", "/small.txt", "Range: " + c.range + "\r\nAccept-Encoding: gzip\r\n");
        ASSERT_TRUE(reply.has_value()) << c.range.constData();
        EXPECT_EQ(reply->status, c.status) << c.range.constData();
        EXPECT_EQ(reply->field("Content-Range"), c.contentRange) << c.range.constData();
        EXPECT_EQ(reply->body, c.body) << c.range.constData();
        EXPECT_TRUE(reply->field("Content-Encoding").isEmpty()) << c.range.constData();
    }

    // An open range is answered a piece at a time until the client names
    // range ends on its connection; then it gets what it asks for.
    HttpTestClient client(m_port);
    client.send(HttpTestClient::request("GET", "/files/media.mp4", m_port, "Range: bytes=100-\r\n"));
    auto reply = client.read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->status, 206);
    // A piece of 262144 bytes from offset 100 ends at 100 + 262144 - 1 = 262243. The total after
    // the slash stays the full size, which tells the client that there is more to ask for.
    EXPECT_EQ(reply->field("Content-Range"), "bytes 100-262243/1048576");
    EXPECT_EQ(reply->body, m_media.mid(100, 262144));
    // The closed range is what changes the connection's behaviour, so it has to go over the same
    // client as the open ranges before and after it.
    client.send(HttpTestClient::request("GET", "/files/media.mp4", m_port, "Range: bytes=0-1\r\n"));
    reply = client.read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, m_media.left(2));
    // The same kind of open range that was cut to a piece above now has to bring all 1048576
    // bytes.
    client.send(HttpTestClient::request("GET", "/files/media.mp4", m_port, "Range: bytes=0-\r\n"));
    reply = client.read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->field("Content-Range"), "bytes 0-1048575/1048576");
    EXPECT_EQ(reply->body, m_media);

    // A range of another version of the file gets the whole current file.
    const auto stale = exchange("GET", "/small.txt", "Range: bytes=0-1\r\nIf-Range: \"old\"\r\n");
    ASSERT_TRUE(stale.has_value());
    // A 206 here would let the client join bytes of two different versions into one broken file.
    EXPECT_EQ(stale->status, 200);
    EXPECT_EQ(stale->body, "hello world");
}

// Small files go out from memory and large ones straight from the file:
// either way the client gets the whole file, byte for byte.
TEST_F(DemoServerTest, ARequestWithThousandsOfRangesGetsAStatusLine)
{
    // "Range: bytes=a-b,c-d,..." grown to about `headBytes` in all.
    const auto manyRanges = [this](qsizetype headBytes) {
        QByteArray ranges;
        // The request without its Range field is measured first, to know how much is left to fill.
        // Each range adds 14 bytes: two six-digit numbers, a dash and a comma. The 20 spare bytes
        // in the loop condition cover the field name and its line end, so the head lands within a
        // few bytes of the wanted size.
        const QByteArray start = HttpTestClient::request("GET", "/files/media.mp4", m_port);
        for (int i = 0; start.size() + ranges.size() + 20 < headBytes; ++i)
            ranges += QByteArray::number(100000 + i * 13) + '-' + QByteArray::number(100005 + i * 13) + ',';
        // The loop leaves a comma behind the last range, which would add an empty entry to the
        // list.
        ranges.chop(1);
        return HttpTestClient::request("GET", "/files/media.mp4", m_port, "Range: bytes=" + ranges + "\r\n");
    };
    // The sizes close in on the limit from both sides: a head of about 65300 bytes is still
    // answered, one of about 66000 is refused with 431.
    const struct
    {
        qsizetype headBytes;
        int status;
    } cases[] = {
        {52000, 200}, // several ranges: the whole file
        {65300, 200}, // so long a head once left no room for the answer, and the connection was dropped
        {66000, 431},
        {90000, 431},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.headBytes);
        HttpTestClient client(m_port);
        client.send(manyRanges(c.headBytes));
        const auto reply = client.read();
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->status, c.status);
        if (c.status == 200)
            EXPECT_EQ(reply->body, m_media);
        else
            EXPECT_TRUE(client.waitForClose());
    }
}

TEST_F(DemoServerTest, SmallAndLargeFilesArriveWhole)
{
    // The extra 17 bytes keep the size from being a multiple of a usual buffer size, so a mistake
    // in a last, partly filled block would show.
    const QByteArray film = TestFiles::randomBytes(3 * 1024 * 1024 + 17);
    ASSERT_TRUE(TestFiles::write(m_root + QStringLiteral("/files/film.mp4"), film));
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"/small.txt", "hello world"}, {"/files/page/1.jpg", m_image}, {"/files/media.mp4", m_media},
        {"/files/film.mp4", film}};
    // The second round repeats the same requests, so an answer built from something kept after the
    // first round is compared as well.
    for (int round = 0; round < 2; ++round) {
        for (const auto &[path, bytes] : cases) {
            const auto reply = exchange("GET", path);
            ASSERT_TRUE(reply.has_value()) << path.constData();
            EXPECT_EQ(reply->status, 200) << path.constData();
            EXPECT_EQ(reply->field("Content-Length"), QByteArray::number(bytes.size())) << path.constData();
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data
            // on a failure.
            EXPECT_TRUE(reply->body == bytes) << path.constData() << " round " << round;
        }
    }
}

// Covers when gzip is used, that the expanded bytes equal the file, and that HEAD and later edits
// stay consistent with it.
TEST_F(DemoServerTest, GzipNegotiation)
{
    struct Case
    {
        QByteArray path;
        QByteArray acceptEncoding;
        bool gzip;
    };
    const Case cases[] = {
        {"/index.html", "gzip, deflate", true},
        {"/index.html", "deflate, gzip;q=0.5", true},
        {"/index.html", "gzip;q=0", false},
        {"/index.html", "deflate", false},
        {"/index.html", "", false},
        // Bytes that do not shrink go out as they are.
        {"/files/page/1.jpg", "gzip", false},
    };
    for (const Case &c : cases) {
        // An empty value in the table means that the field is left out of the request, not that it
        // is sent empty.
        const QByteArray fields = c.acceptEncoding.isEmpty() ? QByteArray()
                                                             : "Accept-Encoding: " + c.acceptEncoding + "\r\n";
        const auto reply = exchange("GET", c.path, fields);
        ASSERT_TRUE(reply.has_value()) << c.path.constData() << ' ' << c.acceptEncoding.constData();
        EXPECT_EQ(reply->status, 200);
        // Expected on unencoded replies too: without it, a cache could hand a stored reply to a
        // client that accepts other encodings.
        EXPECT_EQ(reply->field("Vary"), "Accept-Encoding");
        const QByteArray original = c.path == "/index.html" ? m_page : m_image;
        if (c.gzip) {
            EXPECT_EQ(reply->field("Content-Encoding"), "gzip") << c.acceptEncoding.constData();
            // An upper bound of nine tenths shows that the body really shrank and was not merely
            // labelled as gzip.
            EXPECT_LT(reply->body.size(), original.size() * 9 / 10);
            EXPECT_EQ(Gzip::expand(reply->body).value_or(QByteArray()), original);
        } else {
            EXPECT_TRUE(reply->field("Content-Encoding").isEmpty()) << c.acceptEncoding.constData();
            EXPECT_EQ(reply->body, original) << c.path.constData();
        }
    }
    // The book viewer's scripts and style sheet go out gzipped too, typed
    // so that the browser runs and applies them.
    const struct
    {
        const char *shipped;
        QByteArray path;
        QByteArray type;
    } viewerFiles[] = {
        {"AppFiles/TmplData/mobile/Flip/javascript/flipview.js", "/mobile/javascript/flipview.js", "text/javascript"},
        {"AppFiles/TmplData/mobile/Flip/style/viewer.css", "/mobile/style/viewer.css", "text/css"},
    };
    for (const auto &file : viewerFiles) {
        const QByteArray original = TestFiles::read(AppPaths::resourcePath(QLatin1String(file.shipped)));
        // Stops at this marker text, which would otherwise be written into the book and served in
        // place of the shipped file.
        ASSERT_NE(original, "<missing>") << file.shipped;
        ASSERT_TRUE(TestFiles::write(m_root + QString::fromLatin1(file.path), original));
        const auto reply = exchange("GET", file.path, "Accept-Encoding: gzip, deflate, br\r\n");
        ASSERT_TRUE(reply.has_value()) << file.path.constData();
        EXPECT_EQ(reply->status, 200);
        // Compares the beginning only, so that a parameter such as a charset may follow the type.
        EXPECT_TRUE(reply->field("Content-Type").startsWith(file.type)) << reply->field("Content-Type").constData();
        EXPECT_EQ(reply->field("Content-Encoding"), "gzip") << file.path.constData();
        EXPECT_LT(reply->body.size(), original.size() / 2) << file.path.constData();
        EXPECT_EQ(Gzip::expand(reply->body).value_or(QByteArray()), original) << file.path.constData();
    }

    const auto head = exchange("HEAD", "/index.html", "Accept-Encoding: gzip\r\n");
    const auto get = exchange("GET", "/index.html", "Accept-Encoding: gzip\r\n");
    ASSERT_TRUE(head && get);
    // HEAD has to go through the same negotiation as GET and name the compressed length, not the
    // size of the page on disk.
    EXPECT_EQ(head->field("Content-Length"), QByteArray::number(get->body.size()));
    EXPECT_EQ(head->field("Content-Encoding"), "gzip");

    // An edited page is compressed afresh.
    const QByteArray edited = m_page + QByteArray("<p>one more line</p>\n").repeated(50);
    ASSERT_TRUE(TestFiles::write(m_root + QStringLiteral("/index.html"), edited));
    // Path and accepted encoding are the same as before the edit, so a compressed copy kept from
    // the old page would be found out: it lacks the 50 added lines.
    const auto fresh = exchange("GET", "/index.html", "Accept-Encoding: gzip\r\n");
    ASSERT_TRUE(fresh.has_value());
    EXPECT_EQ(Gzip::expand(fresh->body).value_or(QByteArray()), edited);
}

TEST_F(DemoServerTest, KeepAlivePipeliningAndClose)
{
    HttpTestClient client(m_port);
    // Three requests in one packet: answered in order on the one connection.
    client.send(HttpTestClient::request("GET", "/small.txt", m_port) +
                HttpTestClient::request("GET", "/files/page/1.jpg", m_port) +
                HttpTestClient::request("HEAD", "/index.html", m_port));
    // Replies are read in the order the requests were sent. The third read is told that it belongs
    // to a HEAD; otherwise the announced page length would be taken for a body still to come.
    const auto first = client.read();
    const auto second = client.read();
    const auto third = client.read(true);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->body, "hello world");
    EXPECT_EQ(second->body, m_image);
    EXPECT_EQ(third->status, 200);
    // No encoding was accepted in this request, so the length is that of the uncompressed page.
    EXPECT_EQ(third->field("Content-Length"), QByteArray::number(m_page.size()));
    // An idle connection must still be open after 300 ms, and the next requests use it again.
    EXPECT_FALSE(client.waitForClose(300));

    // Still open for more; "Connection: close" ends it after the reply.
    client.send(HttpTestClient::request("GET", "/small.txt", m_port, "Connection: close\r\n") +
                HttpTestClient::request("GET", "/small.txt", m_port));
    // Two requests were sent together, but the first asks for the close, so just one reply may
    // follow.
    const auto last = client.read();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->field("Connection"), "close");
    EXPECT_EQ(last->body, "hello world");
    EXPECT_TRUE(client.waitForClose());
    // Confirms that the request queued behind "Connection: close" got no answer.
    EXPECT_FALSE(client.read().has_value());

    // A refused head, or another HTTP version, is answered and the connection closed.
    const std::pair<QByteArray, int> closing[] = {
        {"GET / HTTP/1.1\r\nX-Pad: " + QByteArray(90000, 'a'), 431},
        {"GET /small.txt HTTP/1.0\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) + "\r\n\r\n", 505},
    };
    // The 90000-byte head has no closing blank line, so the server must refuse it while it is
    // still incomplete instead of waiting for its end. The other row is a complete request that
    // fails for its version alone.
    for (const auto &[raw, status] : closing) {
        HttpTestClient refused(m_port);
        refused.send(raw);
        const auto reply = refused.read();
        ASSERT_TRUE(reply.has_value()) << status;
        EXPECT_EQ(reply->status, status);
        EXPECT_TRUE(refused.waitForClose()) << status;
    }
}

TEST_F(DemoServerTest, ClientsOnManyThreadsAtOnce)
{
    // Pages nobody has asked for yet, so that the caches fill while every thread asks.
    constexpr int kPages = 12;
    // Each page ends in its own number, so an answer mixed up between threads or pages does not
    // compare equal.
    const auto page = [this](int n) { return m_page + QByteArray::number(n); };
    for (int n = 0; n < kPages; ++n)
        ASSERT_TRUE(TestFiles::write(m_root + QStringLiteral("/pages/%1.html").arg(n), page(n)));

    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing it. Everything
        // else is captured by reference, which holds as long as the threads are joined before the
        // test returns.
        clients.emplace_back([&, t] {
            HttpTestClient client(m_port);
            for (int i = 0; i < 2 * kPages; ++i) {
                // Threads start at different pages and then overlap: thread 3 asks for 3, 4 and so
                // on up to 11, then 0. In 24 turns each thread asks for each of the 12 pages
                // twice.
                const int n = (i + t) % kPages;
                // Both requests go out in one send, so a compressed whole page and a plain byte
                // range have to come back in order on the same connection.
                client.send(HttpTestClient::request("GET", "/pages/" + QByteArray::number(n) + ".html", m_port,
                                                    "Accept-Encoding: gzip\r\n") +
                            HttpTestClient::request("GET", "/files/page/1.jpg", m_port, "Range: bytes=10-19\r\n"));
                const auto gzipped = client.read();
                const auto ranged = client.read();
                // A failed assertion leaves just this lambda; the other threads carry on and are
                // still joined below.
                ASSERT_TRUE(gzipped && ranged) << t << ' ' << i;
                EXPECT_EQ(Gzip::expand(gzipped->body).value_or(QByteArray()), page(n));
                // The tag is the digest of the uncompressed page, even though the body arrived
                // gzipped.
                EXPECT_EQ(gzipped->field("ETag"),
                          '"' + QCryptographicHash::hash(page(n), QCryptographicHash::Md5).toHex() + '"');
                EXPECT_EQ(ranged->body, m_image.mid(10, 10));
            }
        });
    }
    // Must come before the locals go out of scope, since the threads use them by reference. A
    // std::thread destroyed without a join would also end the program.
    for (std::thread &client : clients)
        client.join();
}

TEST_F(DemoServerTest, OneAddressCannotCrowdOutTheOthers)
{
    const QString crowd = QStringLiteral("127.0.0.2");
    std::vector<std::unique_ptr<HttpTestClient>> clients;
    // The number comes from the default limits, so the crowd uses its allowance exactly and the
    // test follows when that default changes.
    for (unsigned i = 0; i < ServerLimits().perAddressConnections; ++i) {
        clients.push_back(std::make_unique<HttpTestClient>(m_port, QStringLiteral("127.0.0.1"), crowd));
        // This shows just a completed TCP handshake, which the system can finish before the server
        // takes the connection. The round of requests that follows closes this gap.
        ASSERT_TRUE(clients.back()->isConnected());
    }
    // Each of them is really being served, so the server has counted them all.
    for (auto &client : clients) {
        client->send(HttpTestClient::request("HEAD", "/small.txt", m_port));
        ASSERT_TRUE(client->read(true).has_value());
    }
    HttpTestClient extra(m_port, QStringLiteral("127.0.0.1"), crowd);
    // One connection above the allowance has to be closed by the server without a request being
    // sent on it.
    EXPECT_TRUE(extra.waitForClose());

    for (const QString &other : {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.3")}) {
        HttpTestClient client(m_port, QStringLiteral("127.0.0.1"), other);
        client.send(HttpTestClient::request("GET", "/small.txt", m_port));
        const auto reply = client.read();
        ASSERT_TRUE(reply.has_value()) << other.toStdString();
        EXPECT_EQ(reply->body, "hello world");
    }

    // A place given up is the crowd's again.
    clients.pop_back();
    const auto later = [&] {
        // The server notices the closed connection in its own time, so an early attempt may still
        // be refused and bring no reply. Each attempt uses a new client; the first reply ends the
        // loop.
        for (int attempt = 0; attempt < 50; ++attempt) {
            HttpTestClient client(m_port, QStringLiteral("127.0.0.1"), crowd);
            client.send(HttpTestClient::request("GET", "/small.txt", m_port));
            if (const auto reply = client.read())
                return reply;
        }
        // Spelled out because both return statements of the lambda must deduce the same type,
        // which std::nullopt would not give.
        return std::optional<HttpTestReply>();
    }();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->body, "hello world");
}

TEST_F(DemoServerTest, SilentConnectionsAreClosedAndTalkingOnesKept)
{
    // The timeout is set between stop and start, and the port is read again afterwards because it
    // may have changed.
    m_server->stop();
    m_server->setInactivityTimeout(std::chrono::seconds(1));
    ASSERT_TRUE(m_server->start());
    m_port = quint16(m_server->port());

    // Three ways to fall silent: before a request, within one, and after one that was answered.
    // The same timeout has to end each of them.
    const QByteArray silences[] = {
        "",                                         // never says a thing
        "GET /small.txt HTTP/1.1\r\nHo",             // stalls in the middle of its head
        HttpTestClient::request("GET", "/small.txt", m_port), // idles after its answer
    };
    std::vector<std::unique_ptr<HttpTestClient>> silent;
    for (const QByteArray &bytes : silences) {
        silent.push_back(std::make_unique<HttpTestClient>(m_port));
        ASSERT_TRUE(silent.back()->isConnected());
        if (!bytes.isEmpty())
            silent.back()->send(bytes);
    }
    // A client that keeps asking outlives them all.
    HttpTestClient talking(m_port);
    QElapsedTimer clock;
    clock.start();
    // The loop runs for two and a half times the timeout, so a connection kept alive here has
    // outlasted it more than once.
    while (clock.elapsed() < 2500) {
        talking.send(HttpTestClient::request("HEAD", "/small.txt", m_port));
        ASSERT_TRUE(talking.read(true).has_value()) << clock.elapsed();
        // Far inside the second of silence that closes a connection.
        QThread::msleep(100);
    }
    // The silent clients are checked after the loop, when their one second has long passed.
    for (std::size_t i = 0; i < silent.size(); ++i)
        EXPECT_TRUE(silent[i]->waitForClose()) << i;
    EXPECT_FALSE(talking.waitForClose(300));
}

namespace {
// The served book of the fixture behind an engine with a small connection
// budget, so that a crowd shows at a size a test can make.
class SmallBudgetServer
{
public:
    // With 8 places for each address, six addresses are enough to fill all 48. Limits and document
    // root are set before listen(), so they hold from the first connection on.
    SmallBudgetServer(const QString &root, std::chrono::seconds headDeadline)
    {
        ServerLimits limits;
        limits.connections = 48;
        limits.perAddressConnections = 8;
        limits.requestHeadDeadline = headDeadline;
        m_server.setLimits(limits);
        m_server.dispatcher().files().setDocumentRoot(std::make_shared<const DocumentRoot>(root));
        // Port 0 lets the system pick a free one. The result is kept without a check, since
        // gtest's fatal assertions cannot be used in a constructor; the tests compare port() with
        // 0 instead.
        m_port = m_server.listen(0);
    }
    quint16 port() const { return m_port; }

private:
    HTTPServer m_server;
    quint16 m_port = 0;
};
} // namespace

TEST_F(DemoServerTest, TheReadersBrowserIsServedWhileACrowdTricklesRequestHeads)
{
    // Just the connection budget is small here: the head deadline keeps its default, unlike in the
    // next test.
    SmallBudgetServer server(m_root, ServerLimits().requestHeadDeadline);
    ASSERT_NE(server.port(), 0);
    // Twice the budget, from twelve addresses at the most each may have:
    // every one of them sends the start of a head and then a byte now and then.
    std::vector<std::unique_ptr<HttpTestClient>> crowd;
    for (int address = 2; address < 14; ++address) {
        for (int n = 0; n < 8; ++n) {
            crowd.push_back(std::make_unique<HttpTestClient>(server.port(), QStringLiteral("127.0.0.1"),
                                                             QStringLiteral("127.0.0.%1").arg(address)));
            crowd.back()->send("GET /small.txt HTTP/1.1\r\nX-Slow: ");
        }
    }
    // The extra bytes keep the crowd from looking silent, so an inactivity timeout would not clear
    // it away. The heads stay incomplete throughout.
    for (int round = 0; round < 3; ++round) {
        for (auto &client : crowd)
            client->send("a");
        QThread::msleep(100);
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        QElapsedTimer clock;
        clock.start();
        // A new connection for each attempt, because getting a place in the full server is what is
        // being tested.
        HttpTestClient browser(server.port());
        browser.send(HttpTestClient::request("GET", "/small.txt", server.port()));
        const auto reply = browser.read();
        ASSERT_TRUE(reply.has_value()) << attempt;
        EXPECT_EQ(reply->body, "hello world");
        EXPECT_LT(clock.elapsed(), 1000) << attempt;
        // The crowd comes back as the browser goes.
        crowd[std::size_t(attempt)] = std::make_unique<HttpTestClient>(server.port(), QStringLiteral("127.0.0.1"),
                                                                       QStringLiteral("127.0.0.2"));
        // The replacement connects before the assignment drops the old client. Its head again
        // lacks the closing blank line, so it goes back to holding a place.
        crowd[std::size_t(attempt)]->send("GET / HTTP/1.1\r\n");
    }
}

TEST_F(DemoServerTest, ARequestHeadMustBeCompleteWithinItsDeadline)
{
    // One second replaces the default deadline to keep the test short; the bounds on the elapsed
    // time below are chosen around it.
    SmallBudgetServer server(m_root, std::chrono::seconds(1));
    ASSERT_NE(server.port(), 0);
    HttpTestClient trickling(server.port());
    // The request line is complete but the blank line that ends a head is missing, so the deadline
    // keeps running for this connection.
    trickling.send("GET /small.txt HTTP/1.1\r\n");
    HttpTestClient answered(server.port());
    answered.send(HttpTestClient::request("GET", "/small.txt", server.port()));
    ASSERT_TRUE(answered.read().has_value());
    QElapsedTimer clock;
    clock.start();
    // A byte every 200 ms: never silent for the 30 s of the idle close.
    bool closed = false;
    while (!closed && clock.elapsed() < 5000) {
        trickling.send("X");
        // The wait doubles as the pause between two bytes: it returns early once the server
        // closes, and otherwise after 200 ms. The X bytes pile up in one unfinished line and do
        // not complete the head.
        closed = trickling.waitForClose(200);
    }
    EXPECT_TRUE(closed);
    // The clock started after the connection was opened and another request had been answered, so
    // a little less than the full second may be measured; 700 ms allows for that.
    EXPECT_GE(clock.elapsed(), 700);
    // If each new byte restarted the deadline, the connection would still be open here, and the
    // loop would run to its 5 second limit.
    EXPECT_LT(clock.elapsed(), 3000);
    // An idle keep-alive connection waits as long for its next request.
    EXPECT_TRUE(answered.waitForClose(3000));
    // A head sent in time is answered.
    HttpTestClient prompt(server.port());
    prompt.send(HttpTestClient::request("GET", "/small.txt", server.port()));
    const auto reply = prompt.read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "hello world");
}

TEST_F(DemoServerTest, AbsolutePathsFromThisMachine)
{
    // The canonical path is used because the scratch folder may itself be reached through a link,
    // and the request should name the file's real location.
    const QByteArray inside = (QFileInfo(m_root).canonicalFilePath() + QStringLiteral("/small.txt")).toUtf8();
    const auto served = exchange("GET", inside);
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, "hello world");
    // canonicalPath() leaves off the last part, so this is the folder that holds the book, with
    // the private file beside it. The file exists, and its absolute path must still give 404.
    const QByteArray outside =
        (QFileInfo(m_root).canonicalPath() + QStringLiteral("/secret.txt")).toUtf8();
    const auto refused = exchange("GET", outside);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->status, 404);
}

// Switches the document root on a running server, then checks what stop and start report and that
// the chosen root outlasts a restart.
TEST_F(DemoServerTest, DocumentRootChangesAndStop)
{
    const QString other = TestEnvironment::makeScratchFolder(QStringLiteral("other"));
    ASSERT_TRUE(TestFiles::write(other + QStringLiteral("/small.txt"), "other book"));
    m_server->setDocumentRoot(other);
    auto reply = exchange("GET", "/small.txt");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "other book");
    // A folder that does not exist leaves the served one in force.
    m_server->setDocumentRoot(other + QStringLiteral("/nowhere"));
    EXPECT_EQ(m_server->documentRoot(), other);
    reply = exchange("GET", "/small.txt");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "other book");

    // The first stop() reports that it ended a running server. The second finds nothing to stop
    // and returns false, so calling it twice does no harm.
    EXPECT_TRUE(m_server->stop());
    EXPECT_FALSE(m_server->status());
    EXPECT_FALSE(m_server->stop());
    EXPECT_FALSE(HttpTestClient(m_port).isConnected());
    ASSERT_TRUE(m_server->start());
    EXPECT_TRUE(m_server->isOnServer());
    // Needed before the next exchange(), since a restart may end up on another port.
    m_port = quint16(m_server->port());
    reply = exchange("GET", "/small.txt");
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "other book");
}

TEST(DemoServerPortTest, BusyPortsAreSkippedThenTheSystemPicks)
{
    // A run of free ports to occupy.
    std::vector<std::unique_ptr<QTcpServer>> taken;
    quint16 base = 0;
    // Looks for consecutive ports that can be bound and keeps a listener on each, so that no other
    // program takes them meanwhile.
    for (quint16 candidate = 20000; candidate < 60000 && int(taken.size()) < HTTPServer::busyPortsBeforeAnyPort;
         ++candidate) {
        auto listener = std::make_unique<QTcpServer>();
        if (!listener->listen(QHostAddress::LocalHost, candidate)) {
            // One busy port breaks the run, so the listeners gathered so far are released and the
            // search starts over behind it. If 20005 is taken, the next run can begin at 20006 at
            // the earliest.
            taken.clear();
            continue;
        }
        if (taken.empty())
            base = candidate;
        taken.push_back(std::move(listener));
    }
    ASSERT_EQ(int(taken.size()), HTTPServer::busyPortsBeforeAnyPort);

    DemoServer nextFree;
    nextFree.setLanPreview(false);
    nextFree.setPort(base + 10);
    // Keeps the listeners on base to base + 19 and frees the rest. Asked for base + 10, the server
    // must step over ten busy ports and settle on base + 20. This needs busyPortsBeforeAnyPort to
    // be greater than 20, as resize() would otherwise add null entries.
    taken.resize(20);
    ASSERT_TRUE(nextFree.start());
    EXPECT_EQ(nextFree.port(), base + 20);
    // Gives base + 20 back, which the loop below has to bind again; nextFree itself lives on until
    // the end of the test.
    nextFree.stop();

    // Re-occupy the whole run: after it the system picks a port.
    taken.clear();
    for (int i = 0; i < HTTPServer::busyPortsBeforeAnyPort; ++i) {
        taken.push_back(std::make_unique<QTcpServer>());
        ASSERT_TRUE(taken.back()->listen(QHostAddress::LocalHost, quint16(base + i)));
    }
    DemoServer anyFree;
    anyFree.setLanPreview(false);
    anyFree.setPort(base);
    ASSERT_TRUE(anyFree.start());
    // The system may choose a port on either side of the run, so both are accepted; a port inside
    // it is impossible, as all of them are held.
    EXPECT_TRUE(anyFree.port() < base || anyFree.port() >= base + HTTPServer::busyPortsBeforeAnyPort)
        << anyFree.port();
    HttpTestClient client(quint16(anyFree.port()));
    EXPECT_TRUE(client.isConnected());
}

TEST(DemoServerLanTest, LanAddressesOnlyWhileSwitchedOn)
{
    const QString lan = LanAddresses::hostIP();
    // A loopback result means that there is nothing to test with, so the test is skipped and not
    // failed.
    if (lan == QLatin1String("127.0.0.1"))
        GTEST_SKIP() << "this machine has no LAN address";
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("lan"));
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/small.txt"), "hello lan"));
    DemoServer server;
    server.setLanPreview(false);
    server.setDocumentRoot(folder);
    ASSERT_TRUE(server.start());
    const quint16 port = quint16(server.port());
    // Written out by hand because the Host field has to carry the LAN address, which decides
    // between 200 and 421 further down.
    const QByteArray lanRequest = "GET /small.txt HTTP/1.1\r\nHost: " + lan.toLatin1() + ':' +
                                  QByteArray::number(port) + "\r\n\r\n";
    // While the preview is off, the LAN address must not accept a connection at all, rather than
    // accept it and refuse the request.
    EXPECT_FALSE(HttpTestClient(port, lan).isConnected());

    // Switched on while the server runs, and the port read earlier stays in use: no restart may be
    // needed.
    server.setLanPreview(true);
    HttpTestClient outside(port, lan);
    ASSERT_TRUE(outside.isConnected());
    outside.send(lanRequest);
    const auto reply = outside.read();
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->body, "hello lan");
    // While it is on, the LAN name is good on the loopback side too.
    HttpTestClient local(port);
    local.send(lanRequest);
    // A missing reply turns into a default one, so the comparison fails in the ordinary way and no
    // empty optional is read.
    EXPECT_EQ(local.read().value_or(HttpTestReply()).status, 200);

    server.setLanPreview(false);
    EXPECT_FALSE(server.isAnnounced());
    // Switching off has to end LAN connections that are already open, not just keep new ones out.
    EXPECT_TRUE(outside.waitForClose());
    EXPECT_FALSE(HttpTestClient(port, lan).isConnected());
    HttpTestClient after(port);
    after.send(lanRequest);
    // The loopback connection still works, but the LAN address in its Host field is no longer
    // accepted, so the request that gave 200 above now gives 421.
    EXPECT_EQ(after.read().value_or(HttpTestReply()).status, 421);
}
