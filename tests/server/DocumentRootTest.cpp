/*
 * Checks which files a request target may reach below a served folder, first by asking
 * DocumentRoot directly and then through a running DemoServer. For each test the fixture builds a
 * tree with links, a FIFO and a private neighbour file; lookups are compared by device and inode,
 * HTTP replies by status, body and headers. The HTTP tests start the server once that tree is
 * complete, and two of them then change the tree under the running server to see that new content
 * gets through.
 */
#include "server/DemoServer.h"
#include "server/DocumentRoot.h"
#include "support/HttpTestClient.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A book folder with links that stay inside and links that lead out, a
// FIFO, and a file beside the folder that must stay private.
class DocumentRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Links are resolved here so that m_root is the book's canonical path. The lookup cases
        // set that spelling against the one through booklink, a contrast that would be lost if the
        // scratch path itself ran through a link.
        m_scratch = QFileInfo(TestEnvironment::makeScratchFolder(QStringLiteral("served"))).canonicalFilePath();
        m_root = m_scratch + QStringLiteral("/book");
        const QString secret = m_scratch + QStringLiteral("/secret.txt");
        ASSERT_TRUE(TestFiles::writeTree(m_root, {{QStringLiteral("index.html"), "home"},
                                                  {QStringLiteral("a b.txt"), "a"},
                                                  {QStringLiteral("files/page/1.jpg"), "jpg"},
                                                  {QStringLiteral("files/index.html"), "files"},
                                                  {QStringLiteral("empty/.keep"), ""}}));
        ASSERT_TRUE(TestFiles::write(secret, "secret"));
        // Targets are stored as written, and a relative one is resolved from the folder that holds
        // the link: ../secret.txt in the book leads to the file beside it, while ../index.html in
        // files/ ends at the book's own index.html. The last link reaches the secret by way of
        // /proc/self/root, the process's own root folder.
        const std::pair<QString, QString> links[] = {
            {QStringLiteral("out.txt"), QStringLiteral("../secret.txt")},
            {QStringLiteral("outabs.txt"), secret},
            {QStringLiteral("up"), m_scratch},
            {QStringLiteral("in.jpg"), m_root + QStringLiteral("/files/page/1.jpg")},
            {QStringLiteral("rel.jpg"), QStringLiteral("files/page/1.jpg")},
            {QStringLiteral("files/back.html"), QStringLiteral("../index.html")},
            {QStringLiteral("pages"), QStringLiteral("files/page")},
            {QStringLiteral("root.txt"), QStringLiteral("/proc/self/root") + secret},
        };
        for (const auto &[name, target] : links)
            ASSERT_TRUE(QFile::link(target, m_root + QLatin1Char('/') + name)) << name.toStdString();
        // This link lies beside the book, not in it, and gives the whole folder a second name.
        ASSERT_TRUE(QFile::link(m_root, m_scratch + QStringLiteral("/booklink")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_root + QStringLiteral("/pipe.txt")).constData(), 0600), 0);
    }

    // The file at `relative` below the book, as device and inode.
    std::pair<quint64, quint64> identity(const QString &relative) const
    {
        // stat() follows links, so a linked name yields the identity of the file it leads to. When
        // the call fails the answer is a pair of zeros.
        struct stat status{};
        if (::stat(QFile::encodeName(m_root + QLatin1Char('/') + relative).constData(), &status) != 0)
            return {};
        return {quint64(status.st_dev), quint64(status.st_ino)};
    }

    // Serves the book on this computer; answers the port, 0 when it did not start.
    quint16 startServer()
    {
        m_server = std::make_unique<DemoServer>();
        m_server->setLanPreview(false);
        m_server->setDocumentRoot(m_root);
        return m_server->start() ? quint16(m_server->port()) : 0;
    }

    QString m_scratch;
    QString m_root;
    // Null until startServer() is called; the tests that use DocumentRoot directly leave it so.
    std::unique_ptr<DemoServer> m_server;
};

// One request target with the file it should lead to. The target holds the bytes as a request
// would carry them, with percent escapes still in place.
struct LookupCase
{
    QByteArray target;
    bool loopbackPeer;
    // The file below the book that is served, or null for none.
    const char *file;
};
} // namespace

// Runs one table through both ways of walking, so a target that only one of them accepts or
// refuses fails under that walk's label.
TEST_F(DocumentRootTest, LooksUpTheSameFilesWhicheverWayItWalks)
{
    const QByteArray canonicalRoot = m_root.toUtf8();
    const QByteArray linkedRoot = (m_scratch + QStringLiteral("/booklink")).toUtf8();
    // Nearly all refusals are asked for as a loopback peer, who may name more than others, so the
    // peer cannot be the reason for them. Climbing is refused even where it would end inside:
    // /files/%2e%2e/index.html comes to the book's index.html and still gets nothing, while the
    // link files/back.html, which climbs to the same file, is served. /files/page gets nothing
    // because that folder has no index.html, unlike /files.
    const LookupCase cases[] = {
        {"/", false, "index.html"},
        {"/index.html?v=3#top", false, "index.html"},
        {"/a%20b.txt", false, "a b.txt"},
        {"/files/page/1.jpg", false, "files/page/1.jpg"},
        {"/files/", false, "files/index.html"},
        {"/files", false, "files/index.html"},
        {"/./files//page/1.jpg", false, "files/page/1.jpg"},
        {"http://127.0.0.1:8000/files/page/1.jpg", false, "files/page/1.jpg"},
        // Links that stay inside, absolute or relative, climbing or not.
        {"/in.jpg", false, "files/page/1.jpg"},
        {"/rel.jpg", false, "files/page/1.jpg"},
        {"/files/back.html", false, "index.html"},
        {"/pages/1.jpg", false, "files/page/1.jpg"},
        // Climbing in any spelling, and links that lead out.
        {"/../secret.txt", true, nullptr},
        {"/files/../../secret.txt", true, nullptr},
        {"/%2e%2e/secret.txt", true, nullptr},
        {"/%2E%2E%2fsecret.txt", true, nullptr},
        {"/files/%2e%2e/index.html", true, nullptr},
        {"/..", true, nullptr},
        {"/index.html%00.jpg", true, nullptr},
        {"/files\\..\\index.html", true, nullptr},
        {"/%5c..%5csecret.txt", true, nullptr},
        {"/out.txt", true, nullptr},
        {"/outabs.txt", true, nullptr},
        {"/up/secret.txt", true, nullptr},
        {"/root.txt", true, nullptr},
        // What is no regular file, or nothing at all.
        {"/missing.html", true, nullptr},
        {"/empty/", true, nullptr},
        {"/files/page", true, nullptr},
        {"/index.html/", true, nullptr},
        {"index.html", true, nullptr},
        {"*", true, nullptr},
        {"", true, nullptr},
        // Absolute paths: from this machine only, and only inside the folder.
        {canonicalRoot + "/files/page/1.jpg", true, "files/page/1.jpg"},
        {linkedRoot + "/files/page/1.jpg", true, "files/page/1.jpg"},
        {canonicalRoot, true, "index.html"},
        {canonicalRoot + "/files/page/1.jpg", false, nullptr},
        {(m_scratch + QStringLiteral("/secret.txt")).toUtf8(), true, nullptr},
        {"/etc/passwd", true, nullptr},
    };
    for (const auto walk : {DocumentRoot::Walk::Kernel, DocumentRoot::Walk::CanonicalPath}) {
        const DocumentRoot root(m_root, walk);
        ASSERT_TRUE(root.isOpen());
        for (const LookupCase &c : cases) {
            const auto served = root.open(c.target, c.loopbackPeer);
            const std::string label = c.target.toStdString() + (walk == DocumentRoot::Walk::Kernel ? " kernel" : " canonical");
            if (!c.file) {
                EXPECT_FALSE(served.has_value()) << label;
                // Without an expected file there is nothing to compare, and both c.file and the
                // result are empty here.
                continue;
            }
            ASSERT_TRUE(served.has_value()) << label;
            // Comparing device and inode proves which file was opened, whatever name led there:
            // /in.jpg, /rel.jpg and /pages/1.jpg must all give the one inode of files/page/1.jpg.
            EXPECT_EQ(std::make_pair(served->version.device, served->version.inode),
                      identity(QString::fromUtf8(c.file)))
                << label;
            EXPECT_EQ(served->version.size, QFileInfo(m_root + QLatin1Char('/') + QString::fromUtf8(c.file)).size())
                << label;
        }
    }
}

TEST_F(DocumentRootTest, OnlyAnExistingFolderIsOpened)
{
    EXPECT_FALSE(DocumentRoot(m_root + QStringLiteral("/nowhere")).isOpen());
    // A regular file exists but is no folder, so it must be refused just like the missing path.
    EXPECT_FALSE(DocumentRoot(m_root + QStringLiteral("/index.html")).isOpen());
    // A folder named through a link is the folder it leads to.
    const DocumentRoot linked(m_scratch + QStringLiteral("/booklink"));
    ASSERT_TRUE(linked.isOpen());
    const auto index = linked.open("/", false);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(std::make_pair(index->version.device, index->version.inode), identity(QStringLiteral("index.html")));
}

TEST_F(DocumentRootTest, ServedOverHttp)
{
    const quint16 port = startServer();
    ASSERT_NE(port, 0);
    // Should a server thread wait in open() for a writer of the FIFO, one
    // comes before the server stops, so that the test ends.
    const auto freeFifo = qScopeGuard([this] {
        // A non-blocking open for writing fails at once when nobody reads the FIFO, so the guard
        // itself cannot hang. When a reader is waiting, the open succeeds and releases it. The
        // guard runs as the test body ends, while the fixture still holds the server.
        const int writer = ::open(QFile::encodeName(m_root + QStringLiteral("/pipe.txt")).constData(),
                                  O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    });
    // The type is compared for status 200 only; the empty strings in the other rows count for the
    // body alone.
    const struct
    {
        QByteArray path;
        int status;
        QByteArray body;
        QByteArray type;
    } cases[] = {
        {"/files/page/1.jpg", 200, "jpg", "image/jpeg"},
        {"/files", 200, "files", "text/html"},
        {"/rel.jpg", 200, "jpg", "image/jpeg"},
        {"/in.jpg", 200, "jpg", "image/jpeg"},
        {"/files/back.html", 200, "home", "text/html"},
        {"/pages/1.jpg", 200, "jpg", "image/jpeg"},
        {(m_scratch + QStringLiteral("/booklink/a%20b.txt")).toUtf8(), 200, "a", "text/plain"},
        {"/../secret.txt", 404, "", ""},
        {"/%2e%2e/secret.txt", 404, "", ""},
        {"/files/%2E%2E/%2e%2e/secret.txt", 404, "", ""},
        {"/out.txt", 404, "", ""},
        {"/outabs.txt", 404, "", ""},
        {"/up/secret.txt", 404, "", ""},
        {"/root.txt", 404, "", ""},
        {"/empty", 404, "", ""},
        {"/index.html/", 404, "", ""},
        {"/missing.html", 404, "", ""},
        // Opening a FIFO would hold the server thread until a writer came.
        {"/pipe.txt", 404, "", ""},
        {"/small.txt", 404, "", ""},
    };
    // One connection for all: a request that stalled the server would leave the rest unanswered.
    HttpTestClient client(port);
    // Each reply is read before the next request goes out, so a failure names the path that caused
    // it.
    for (const auto &c : cases) {
        client.send(HttpTestClient::request("GET", c.path, port));
        const auto reply = client.read();
        ASSERT_TRUE(reply.has_value()) << c.path.constData();
        EXPECT_EQ(reply->status, c.status) << c.path.constData();
        EXPECT_EQ(reply->body, c.body) << c.path.constData();
        if (c.status == 200) {
            EXPECT_EQ(reply->field("Content-Type"), c.type) << c.path.constData();
        }
    }
}

TEST_F(DocumentRootTest, AFileReplacedBetweenRequestsIsServedAnew)
{
    const quint16 port = startServer();
    ASSERT_NE(port, 0);
    // Opens a new connection for each request. If no reply comes, a default HttpTestReply stands
    // in, so the checks fail on its values and nothing empty is dereferenced.
    const auto get = [port](const QByteArray &fields = {}) {
        HttpTestClient client(port);
        client.send(HttpTestClient::request("GET", "/files/page/1.jpg", port, fields));
        return client.read().value_or(HttpTestReply());
    };
    const HttpTestReply before = get();
    ASSERT_EQ(before.status, 200);
    EXPECT_EQ(before.body, "jpg");

    // The new version is written beside the old one and renamed over it, with
    // the same size and modification time: only the file itself differs.
    const QString page = m_root + QStringLiteral("/files/page/1.jpg");
    // Lying in the same folder, the new file is on the same file system as the old one, which
    // rename() needs to replace it in one step.
    const QString fresh = m_root + QStringLiteral("/files/page/.1.jpg.new");
    ASSERT_TRUE(TestFiles::write(fresh, "JPG"));
    struct stat old{};
    ASSERT_EQ(::stat(QFile::encodeName(page).constData(), &old), 0);
    // utimensat() takes the access time first and the modification time second, both with
    // nanoseconds.
    const struct timespec times[2] = {old.st_atim, old.st_mtim};
    // The times are set before the rename, so the page's name never leads to the new content with
    // a different modification time.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fresh).constData(), times, 0), 0);
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(page).constData()), 0);

    // Sends the old ETag back. A server still going by size and modification time would take the
    // page for unchanged and could answer 304 or the old body; the new inode has to lead to status
    // 200, the body JPG and an ETag made from its MD5, with Last-Modified as before.
    const HttpTestReply after = get("If-None-Match: " + before.field("ETag") + "\r\n");
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.body, "JPG");
    EXPECT_EQ(after.field("ETag"), '"' + TestFiles::md5Hex("JPG").toLatin1() + '"');
    EXPECT_EQ(after.field("Last-Modified"), before.field("Last-Modified"));
}

// The server is started once and keeps its port; only the folder behind the path changes.
TEST_F(DocumentRootTest, AFolderMadeAnewWhereTheServedOneWasIsServed)
{
    const quint16 port = startServer();
    ASSERT_NE(port, 0);
    const auto page = [port] {
        HttpTestClient client(port);
        client.send(HttpTestClient::request("GET", "/index.html", port));
        return client.read().value_or(HttpTestReply()).body;
    };
    // Fetched before the swap, so the server has already served from the old folder when it goes
    // away.
    ASSERT_EQ(page(), "home");

    // Rebuilt as some tools do it: the old book goes aside, a new one takes its place.
    ASSERT_TRUE(QDir().rename(m_root, m_scratch + QStringLiteral("/book.old")));
    // The rename took the whole folder away, so this write has to make the folder as well as the
    // file.
    ASSERT_TRUE(TestFiles::write(m_root + QStringLiteral("/index.html"), "new home"));
    QElapsedTimer clock;
    clock.start();
    QByteArray served = page();
    // The change may take a while to show, so the page is asked for again every 20 ms for up to 30
    // seconds. Old or empty bodies in between are accepted; only the last one counts.
    while (served != "new home" && clock.elapsed() < 30000) {
        QThread::msleep(20);
        served = page();
    }
    EXPECT_EQ(served, "new home");
}
