#include "server/DocumentRoot.h"
#include "server/WholeFileBodies.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class WholeFileBodiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("whole"));
        m_root = std::make_unique<DocumentRoot>(m_folder);
        ASSERT_TRUE(m_root->isOpen());
    }

    // The file written with `size` bytes, opened as the server opens it.
    ServedFile served(const QString &name, qsizetype size)
    {
        const QByteArray bytes = TestFiles::randomBytes(size);
        m_written[name] = bytes;
        EXPECT_TRUE(TestFiles::write(m_folder + QLatin1Char('/') + name, bytes));
        auto file = m_root->open("/" + name.toUtf8(), false);
        EXPECT_TRUE(file.has_value()) << name.toStdString();
        return std::move(*file);
    }

    QString m_folder;
    std::unique_ptr<DocumentRoot> m_root;
    QHash<QString, QByteArray> m_written;
};
} // namespace

// A page image goes out from memory with exactly the file's bytes; an empty
// file and one past the limit are sent as files.
TEST_F(WholeFileBodiesTest, FilesUpToTheLimitAreReadWhole)
{
    struct Case
    {
        const char *name;
        qint64 size;
        bool inMemory;
    };
    const Case cases[] = {{"empty.txt", 0, false},
                          {"page.jpg", 300 * 1024, true},
                          {"limit.jpg", WholeFileBodies::maxFileBytes, true},
                          {"media.mp4", WholeFileBodies::maxFileBytes + 1, false}};
    WholeFileBodies bodies;
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name);
        const auto body = bodies.read(served(name, c.size));
        ASSERT_EQ(body.has_value(), c.inMemory) << c.name;
        if (body) {
            EXPECT_EQ(body->bytes, m_written.value(name)) << c.name;
        }
    }
}

// However many clients are sent bodies at once, the bytes held stay within
// the budget: past it the file goes out as a file, and a body sent gives its
// bytes back.
TEST_F(WholeFileBodiesTest, TheBodiesHeldAtOnceStayWithinTheBudget)
{
    constexpr qint64 kImage = 300 * 1024;
    WholeFileBodies bodies(2 * kImage + kImage / 2);
    auto first = bodies.read(served(QStringLiteral("1.jpg"), kImage));
    auto second = bodies.read(served(QStringLiteral("2.jpg"), kImage));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(bodies.heldBytes(), 2 * kImage);
    EXPECT_FALSE(bodies.read(served(QStringLiteral("3.jpg"), kImage)).has_value());
    EXPECT_EQ(bodies.heldBytes(), 2 * kImage);
    // The engine keeps a copy of the hold until it has sent the body.
    std::shared_ptr<const void> sending = first->hold;
    first.reset();
    EXPECT_EQ(bodies.heldBytes(), 2 * kImage);
    sending.reset();
    EXPECT_EQ(bodies.heldBytes(), kImage);
    EXPECT_TRUE(bodies.read(served(QStringLiteral("3.jpg"), kImage)).has_value());
    EXPECT_EQ(bodies.heldBytes(), kImage);
}

// A file cut short after it was opened is not sent from memory with bytes it
// no longer has, and holds nothing of the budget.
TEST_F(WholeFileBodiesTest, AFileCutShortSinceItWasOpenedIsNotReadWhole)
{
    WholeFileBodies bodies;
    const ServedFile file = served(QStringLiteral("page.jpg"), 200 * 1024);
    ASSERT_TRUE(QFile::resize(m_folder + QStringLiteral("/page.jpg"), 1000));
    EXPECT_FALSE(bodies.read(file).has_value());
    EXPECT_EQ(bodies.heldBytes(), 0);
}
