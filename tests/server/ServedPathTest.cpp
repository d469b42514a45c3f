/*
 * Builds a small folder on disk and checks which file ServedPath::resolve finds in it for a
 * request target, or that it finds none. SetUp makes the tree before each test, with symbolic
 * links that stay inside the folder and links that leave it. The last argument of resolve tells
 * whether the target may also be an absolute path on this machine, as a loopback client may send.
 */
#include "server/ServedPath.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class ServedPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("served"));
        m_root = scratch + QStringLiteral("/book");
        m_outside = scratch + QStringLiteral("/secret.txt");
        ASSERT_TRUE(TestFiles::writeTree(m_root, {{QStringLiteral("index.html"), "home"},
                                                  {QStringLiteral("a b.txt"), "a"},
                                                  {QStringLiteral("files/page/1.jpg"), "jpg"},
                                                  {QStringLiteral("files/index.html"), "files"},
                                                  {QStringLiteral("empty/.keep"), ""}}));
        ASSERT_TRUE(TestFiles::write(m_outside, "secret"));
        // Two ways out of the folder by link, a file and a whole directory, then one link whose
        // target stays inside. The first two have to be refused, the last served.
        ASSERT_TRUE(QFile::link(m_outside, m_root + QStringLiteral("/out.txt")));
        ASSERT_TRUE(QFile::link(scratch, m_root + QStringLiteral("/up")));
        ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/files/page/1.jpg"), m_root + QStringLiteral("/in.jpg")));
        // Done once the tree exists, since canonicalFilePath is empty for a missing path. Resolved
        // paths have their links followed, so a scratch folder that is itself reached through a
        // link would otherwise fail the comparisons.
        m_root = QFileInfo(m_root).canonicalFilePath();
    }

    QString m_root;
    QString m_outside;
};
} // namespace

TEST_F(ServedPathTest, TargetsInsideTheFolder)
{
    struct Case
    {
        QByteArray target;
        const char *file;
    };
    // Query and fragment are dropped, %20 is decoded, and a folder gives its index.html with or
    // without the final slash. "/in.jpg" gives the file it links to, files/page/1.jpg, not the
    // link's own path.
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html?v=3#top", "index.html"},
        {"/a%20b.txt", "a b.txt"},
        {"/files/page/1.jpg", "files/page/1.jpg"},
        {"/files/", "files/index.html"},
        {"/files", "files/index.html"},
        {"/./files//page/1.jpg", "files/page/1.jpg"},
        {"/in.jpg", "files/page/1.jpg"},
        {"http://127.0.0.1:8000/files/page/1.jpg", "files/page/1.jpg"},
    };
    for (const Case &c : cases) {
        const auto path = ServedPath::resolve(m_root, c.target, false);
        ASSERT_TRUE(path.has_value()) << c.target.constData();
        EXPECT_EQ(*path, m_root + QLatin1Char('/') + QLatin1String(c.file)) << c.target.constData();
    }
}

TEST_F(ServedPathTest, EverythingElseHasNoFile)
{
    // "/files/%2e%2e/index.html" would end at an existing file inside the folder and is still
    // refused, so a parent step is turned down wherever it leads. All are tried with absolute
    // paths allowed, the more permissive setting.
    for (const QByteArray &target :
         {QByteArray("/../secret.txt"), QByteArray("/files/../../secret.txt"), QByteArray("/%2e%2e/secret.txt"),
          QByteArray("/%2E%2E%2fsecret.txt"), QByteArray("/files/%2e%2e/index.html"), QByteArray("/.."),
          QByteArray("/index.html%00.jpg"), QByteArray("/files\\..\\index.html"), QByteArray("/%5c..%5csecret.txt"),
          QByteArray("/out.txt"), QByteArray("/up/secret.txt"), QByteArray("/missing.html"), QByteArray("/empty/"),
          QByteArray("index.html"), QByteArray("*"), QByteArray("")})
        EXPECT_FALSE(ServedPath::resolve(m_root, target, true).has_value()) << target.constData();
    // An empty root must not turn "/" into the root of the file system.
    EXPECT_FALSE(ServedPath::resolve(QString(), "/", true).has_value());
}

TEST_F(ServedPathTest, AbsolutePathsOnlyForLoopbackAndOnlyInsideTheFolder)
{
    const QByteArray inside = (m_root + QStringLiteral("/files/page/1.jpg")).toUtf8();
    EXPECT_EQ(ServedPath::resolve(m_root, inside, true), m_root + QStringLiteral("/files/page/1.jpg"));
    // From another machine the same text is a path below the folder, where nothing is.
    EXPECT_FALSE(ServedPath::resolve(m_root, inside, false).has_value());
    // This file exists, so it is its place outside the folder that refuses it, not its absence.
    EXPECT_FALSE(ServedPath::resolve(m_root, QFileInfo(m_outside).canonicalFilePath().toUtf8(), true).has_value());
    EXPECT_FALSE(ServedPath::resolve(m_root, "/etc/passwd", true).has_value());
}
