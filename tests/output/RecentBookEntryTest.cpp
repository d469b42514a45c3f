/*
 * Turns several forms of a book's path into a recent-books entry and compares the result with a
 * table. One scratch tree holds the books; each row's path goes through RecentBookEntry::forBook
 * below that root, and the entry's path and name must match.
 */
#include "output/RecentBookEntry.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

TEST(RecentBookEntry, NamesABookByItsPathUnlessItsStartPageHasATitle)
{
    const QString root = TestEnvironment::makeScratchFolder(QStringLiteral("entries"));
    ASSERT_TRUE(TestFiles::writeTree(
        root, {{QStringLiteral("Titled/index.html"), "<html><head><title> Birds of the Coast </title></head></html>"},
               {QStringLiteral("Titled/files/book.bin"), "bin"},
               {QStringLiteral("Untitled/index.html"), "<html><head></head></html>"},
               {QStringLiteral("Plain.book/files/book.bin"), "bin"},
               {QStringLiteral("Reader.app/Contents/Resources/files/book.bin"), "bin"},
               {QStringLiteral("archive.v2.zip"), "zip"}}));
    struct Case
    {
        const char *given, *path, *name;
    };
    // A start page given directly is cut back to its folder, and without a title the name is the
    // file's base name as typed: Untitled/INDEX.HTML gives Untitled and INDEX. archive.v2.zip
    // loses just its last extension, while gone.zip, which was never written, keeps it.
    const Case cases[] = {
        {"Titled", "Titled", "Birds of the Coast"},
        {"Titled/index.html", "Titled", "Birds of the Coast"},
        {"Untitled/index.html", "Untitled", "index"},
        {"Untitled/INDEX.HTML", "Untitled", "INDEX"},
        {"Untitled", "Untitled", "Untitled"},
        {"Plain.book", "Plain.book", "Plain.book"},
        {"Reader.app", "Reader.app", "Reader"},
        {"archive.v2.zip", "archive.v2.zip", "archive.v2"},
        {"gone.zip", "gone.zip", "gone.zip"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.given);
        const RecentProjectItem item = RecentBookEntry::forBook(root + QLatin1Char('/') + QLatin1String(c.given));
        EXPECT_EQ(item.path(), root + QLatin1Char('/') + QLatin1String(c.path));
        EXPECT_EQ(item.name(), QLatin1String(c.name));
    }
}
