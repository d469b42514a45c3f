#include "platform/ConfinedPath.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {
// A book folder with a page, a link inside it to its own pages, a link out of
// it, a page that is a link to a file outside, and the book reached through a
// link of its own.
struct LinkedBook
{
    QString outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside"));
    QString book = TestEnvironment::makeScratchFolder(QStringLiteral("book"));
    QString bookByLink = TestEnvironment::makeScratchFolder(QStringLiteral("by-link")) + QStringLiteral("/book");

    LinkedBook()
    {
        TestFiles::write(outside + QStringLiteral("/secret.txt"), "secret");
        TestFiles::write(book + QStringLiteral("/files/page/1.jpg"), "page");
        QFile::link(book + QStringLiteral("/files/page"), book + QStringLiteral("/files/pages-again"));
        QFile::link(outside, book + QStringLiteral("/files/out"));
        QFile::link(outside + QStringLiteral("/secret.txt"), book + QStringLiteral("/files/page/2.jpg"));
        QFile::link(book, bookByLink);
    }
};
} // namespace

TEST(ConfinedPath, AddressesInsideAreJoinedAndThoseLeadingOutAreRefusedThroughAnyLink)
{
    const LinkedBook tree;
    struct Case
    {
        const char *address;
        bool inside;
    };
    const Case cases[] = {
        {"files/page/1.jpg", true},
        {"./files/page/1.jpg", true},
        {"/files/page/1.jpg", true},
        {"files/page/missing/deeper.jpg", true},   // a tail that does not exist yet
        {"files/pages-again/1.jpg", true},         // a link that stays inside
        {"files/out/secret.txt", false},           // a folder link that leads out
        {"files/page/2.jpg", false},               // a page that is a link to a file outside
        {"files/page/../../../outside/secret.txt", false},
        {"..", false},
        {".", false},                              // the book itself
    };
    for (const QString &base : {tree.book, tree.bookByLink}) {
        for (const Case &test : cases) {
            SCOPED_TRACE(base.toStdString() + " + " + test.address);
            const std::optional<QString> joined = ConfinedPath::join(base, QString::fromUtf8(test.address));
            EXPECT_EQ(joined.has_value(), test.inside);
            if (joined) {
                EXPECT_TRUE(joined->startsWith(base + QLatin1Char('/')));
            }
        }
    }
}

TEST(ConfinedPath, APathOutsideTheFolderByItsTextIsNotInsideWhateverItResolvesTo)
{
    const LinkedBook tree;
    EXPECT_FALSE(ConfinedPath::isInside(tree.bookByLink + QStringLiteral("/files/page/1.jpg"), tree.book + QStringLiteral("/")));
    EXPECT_TRUE(ConfinedPath::isInside(tree.book + QStringLiteral("/files/page/1.jpg"), tree.book + QStringLiteral("/")));
    EXPECT_FALSE(ConfinedPath::isInside(tree.book + QStringLiteral("-other/files/page/1.jpg"), tree.book));
    EXPECT_FALSE(ConfinedPath::isInside(tree.book, tree.book));
}
