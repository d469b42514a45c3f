/*
 * Runs one table of entry kinds through the three path questions: does something stand here, is it
 * a real folder, and what does removeFile() take away. The files, folder and links are all laid
 * out first, since each row is checked in turn in the same scratch folder. What the links lead to
 * is checked after the last row.
 */
#include "platform/PathEntry.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// What stands at a path, a link never followed: the answers, and what a
// removal takes away, for each kind of entry.
TEST(PathEntry, EachKindOfEntryIsSeenAndRemovedItself)
{
    const QString scratch = TestEnvironment::makeScratchFolder(QStringLiteral("path-entry"));
    const QString file = scratch + QStringLiteral("/page.jpg");
    const QString folder = scratch + QStringLiteral("/pages");
    const QString kept = scratch + QStringLiteral("/kept.jpg");
    ASSERT_TRUE(TestFiles::write(file, "page"));
    ASSERT_TRUE(TestFiles::write(kept, "kept"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(kept, scratch + QStringLiteral("/to-file")));
    ASSERT_TRUE(QFile::link(folder, scratch + QStringLiteral("/to-folder")));
    ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/gone"), scratch + QStringLiteral("/dangling")));

    struct Case
    {
        const char *name;
        bool exists;
        bool isRealFolder;
        bool removed;
    };
    // The folder's row expects removeFile() to leave it alone, so "to-folder" still leads to a
    // real folder when its turn comes. Its false in the second column therefore speaks of the link
    // itself.
    const Case cases[] = {
        {"page.jpg", true, false, true}, {"pages", true, true, false},    {"to-file", true, false, true},
        {"to-folder", true, false, true}, {"dangling", true, false, true}, {"nothing", false, false, false},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        const QString path = scratch + QLatin1Char('/') + QLatin1String(entry.name);
        EXPECT_EQ(PathEntry::exists(path), entry.exists);
        EXPECT_EQ(PathEntry::isRealFolder(path), entry.isRealFolder);
        PathEntry::removeFile(path);
        // For "pages" this is true && !false, still there; for "page.jpg" true && !true, gone.
        EXPECT_EQ(PathEntry::exists(path), entry.exists && !entry.removed);
    }
    // A link is taken away, never what it leads to.
    EXPECT_EQ(TestFiles::read(kept), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
