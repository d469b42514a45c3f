/*
 * Checks the life of a run's private work folders: how they are made under a prefix, how those of
 * dead runs are told from those in use, and what is removed at quit. Age and a lock decide
 * together what counts as abandoned, so the tests set folder times back with changedAnHourAgo()
 * and let HeldFolder stand for another run. Several tests close folders to listing with mode 0300
 * or plant links, to show that removal copes with the first and does not follow the second.
 */
#include "platform/AppPaths.h"
#include "platform/FolderLock.h"
#include "platform/TempFolders.h"
#include "platform/TreeRemoval.h"
#include "support/HeldFolder.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

namespace {
// Uses lstat, so a link gives 0 even when it leads to a folder; a missing path and a plain file
// give 0 too. A real folder gives its permission bits, such as 0700.
unsigned folderMode(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return st.st_mode & 0777;
}
// Call it once the folder's contents are in place: adding or removing an entry directly inside
// sets the folder's change time to now again.
bool changedAnHourAgo(const QString &path)
{
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}
} // namespace

// Two calls with one prefix must give two different empty folders, each with mode 0700. The prefix
// folder between them and the base has to be as private as they are.
TEST(TempFolders, MakesAFreshPrivateFolderUnderThePrefix)
{
    const QString base = AppPaths::privateTempBase();
    const QString first = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_"));
    const QString second = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    for (const QString &folder : {first, second}) {
        EXPECT_EQ(QFileInfo(folder).absolutePath(), base + QStringLiteral("/Sorvane_Studio_"));
        // "temp." and six letters or digits. The clean-up tests below give their made-up folders
        // names of the same shape, such as temp.dead01.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^temp\\.[A-Za-z0-9]{6}$")).match(QFileInfo(folder).fileName()).hasMatch())
            << folder.toStdString();
        EXPECT_EQ(folderMode(folder), 0700u);
        EXPECT_TRUE(QDir(folder).isEmpty());
    }
    EXPECT_EQ(folderMode(base + QStringLiteral("/Sorvane_Studio_")), 0700u);
}

// A prefix may itself contain a slash; the missing folders on the way are then made too.
TEST(TempFolders, NestedPrefixesAreMadePrivateOnTheWay)
{
    const QString folder = TempFolders::makeUnique(QStringLiteral("Sorvane_Studio_/pageTemp"));
    ASSERT_FALSE(folder.isEmpty());
    const QString prefixFolder = AppPaths::privateTempBase() + QStringLiteral("/Sorvane_Studio_/pageTemp");
    EXPECT_EQ(QFileInfo(folder).absolutePath(), prefixFolder);
    EXPECT_EQ(folderMode(prefixFolder), 0700u);
}

// The empty prefix, the climbing ones and the absolute path would not name a folder below the
// base. "a//b" and "./a" would still lie inside it, yet they are refused as well: empty and dot
// parts are not tidied away.
TEST(TempFolders, RefusesPrefixesThatLeaveTheBase)
{
    for (const char *prefix : {"", "..", "../elsewhere", "a/../../b", "/tmp/shared", "a//b", "./a"})
        EXPECT_TRUE(TempFolders::makeUnique(QString::fromLatin1(prefix)).isEmpty()) << prefix;
}

// With the prefix name taken by a link, a folder made there would really land in the link's
// target. The call must fail, and the target must still be empty afterwards.
TEST(TempFolders, RefusesAPrefixFolderReplacedByALink)
{
    const QString elsewhere = TestEnvironment::makeScratchFolder(QStringLiteral("attacker"));
    const QString planted = AppPaths::privateTempBase() + QStringLiteral("/planted");
    ASSERT_TRUE(QFile::link(elsewhere, planted));
    EXPECT_TRUE(TempFolders::makeUnique(QStringLiteral("planted")).isEmpty());
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(TempFolders, AWidenedPrefixFolderIsMadePrivateAgain)
{
    const QString prefixFolder = AppPaths::privateTempBase() + QStringLiteral("/widened");
    ASSERT_TRUE(QDir().mkpath(prefixFolder));
    // Set by chmod because the mode mkpath() gives depends on the process's umask.
    ASSERT_EQ(::chmod(QFile::encodeName(prefixFolder).constData(), 0777), 0);
    EXPECT_FALSE(TempFolders::makeUnique(QStringLiteral("widened")).isEmpty());
    EXPECT_EQ(folderMode(prefixFolder), 0700u);
}

// Work folders of runs that are gone are removed; those of a living run (this
// one, or another process holding its folder) and fresh ones stay.
TEST(TempFolders, RemovesOnlyWhatNoLivingRunHolds)
{
    const QString prefix = QStringLiteral("abandoned/work");
    const QString ours = TempFolders::makeUnique(prefix);
    ASSERT_FALSE(ours.isEmpty());
    const QString parent = QFileInfo(ours).absolutePath();
    // Makes a folder beside this run's own, with a file one level down so that removal has a tree
    // to take away. The time is set back last, as making "pages" would otherwise leave the folder
    // looking new.
    const auto makeFolder = [&](const QString &name, bool old) {
        const QString folder = parent + QLatin1Char('/') + name;
        EXPECT_TRUE(QDir().mkpath(folder + QStringLiteral("/pages")));
        QFile file(folder + QStringLiteral("/pages/1.jpg"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("jpeg");
        file.close();
        if (old) {
            EXPECT_TRUE(changedAnHourAgo(folder));
        }
        return folder;
    };
    const QString dead = makeFolder(QStringLiteral("temp.dead01"), true);
    const QString living = makeFolder(QStringLiteral("temp.alive1"), true);
    // Old and held by nobody, but without the "temp." name, so it has to stay.
    const QString notOurs = makeFolder(QStringLiteral("keep.me"), true);
    // Another run's process holding its folder.
    HeldFolder holder(living);
    // Without the lock in place the folder "living" would rightly be removed, and the test would
    // prove nothing.
    ASSERT_TRUE(holder.isHeld());
    // Made long ago by this very run, as far as the clock can tell.
    ASSERT_TRUE(changedAnHourAgo(ours));
    // Made just now, maybe by a run that has not locked it yet.
    const QString fresh = makeFolder(QStringLiteral("temp.fresh1"), false);

    // Exactly one: of the old folders "dead" alone has a work folder's name and no holder. "ours"
    // is old too, but this run holds it.
    EXPECT_EQ(TempFolders::removeAbandoned(), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    for (const QString &kept : {ours, fresh, living, notOurs})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();

    // Ending the holder is the one thing that changes between the two calls, so the second removal
    // shows that the lock had kept the folder.
    holder.end();
    // Its process gone, the folder is anyone's to remove.
    EXPECT_EQ(TempFolders::removeAbandoned(), 1);
    EXPECT_FALSE(QFileInfo::exists(living));
    EXPECT_TRUE(QFileInfo::exists(ours));
}

// Folders closed to listing (the permission keeper's mode, a zipped backup
// book) are searched and removed all the same, and keep their mode.
TEST(TempFolders, ClosedFoldersOfDeadRunsAreFoundAndRemoved)
{
    const QString area = AppPaths::privateTempBase() + QStringLiteral("/closed");
    const QString dead = area + QStringLiteral("/temp.dead02");
    ASSERT_TRUE(QDir().mkpath(dead + QStringLiteral("/book/files")));
    ASSERT_TRUE(TestFiles::write(dead + QStringLiteral("/book/files/1.jpg"), "jpeg"));
    // Mode 0300 allows entering and writing but not listing, so the names inside cannot be read
    // until the mode is changed.
    ASSERT_EQ(::chmod(QFile::encodeName(dead + QStringLiteral("/book")).constData(), 0300), 0);
    ASSERT_TRUE(changedAnHourAgo(dead));
    // Closed after everything below it is ready. The search has to open this folder to find the
    // dead one and then give it back its 0300, as the last check shows.
    ASSERT_EQ(::chmod(QFile::encodeName(area).constData(), 0300), 0);

    EXPECT_EQ(TempFolders::removeAbandoned(), 1);
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_EQ(folderMode(area), 0300u);
}

// At quit a run removes every folder it made, closed ones included, while
// another run may go on: what that run holds and what no run made stay.
TEST(TempFolders, AtQuitARunRemovesEveryFolderItMadeAndNothingElse)
{
    // Two prefixes, so the removal must cover every place where this run made a folder, not just
    // the latest one.
    const QString first = TempFolders::makeUnique(QStringLiteral("quit/a"));
    const QString second = TempFolders::makeUnique(QStringLiteral("quit/b"));
    ASSERT_TRUE(TestFiles::write(first + QStringLiteral("/book/files/1.jpg"), "jpeg"));
    ASSERT_EQ(::chmod(QFile::encodeName(first + QStringLiteral("/book")).constData(), 0300), 0);
    const QString quit = AppPaths::privateTempBase() + QStringLiteral("/quit");
    // Lies right beside "first" and has a work folder's name, so neither place nor name tells the
    // two apart.
    const QString otherRuns = quit + QStringLiteral("/a/temp.other1");
    const QString notMade = quit + QStringLiteral("/keep.me");
    ASSERT_TRUE(QDir().mkpath(otherRuns));
    ASSERT_TRUE(QDir().mkpath(notMade));
    const HeldFolder other(otherRuns);
    ASSERT_TRUE(other.isHeld());

    TempFolders::removeMadeByThisRun();

    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo(otherRuns).isDir());
    EXPECT_TRUE(QFileInfo(notMade).isDir());
    // A run that goes on afterwards makes new folders as before.
    const QString later = TempFolders::makeUnique(QStringLiteral("quit/a"));
    EXPECT_TRUE(QFileInfo(later).isDir());
}

// Emptied for new contents, a work folder stays the one its run holds:
// nothing of it looks abandoned to another run's clean-up.
TEST(TempFolders, AnEmptiedWorkFolderStaysHeldAndLinksInItAreNotFollowed)
{
    const QString work = TempFolders::makeUnique(QStringLiteral("emptied"));
    ASSERT_FALSE(work.isEmpty());
    const QString outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside"));
    ASSERT_TRUE(TestFiles::write(outside + QStringLiteral("/kept.txt"), "kept"));
    ASSERT_TRUE(TestFiles::write(work + QStringLiteral("/.info"), "info"));
    ASSERT_TRUE(TestFiles::write(work + QStringLiteral("/pages/1.jpg"), "jpeg"));
    // Closed to listing after its file is written, so emptying the work folder has to open it
    // first.
    ASSERT_EQ(::chmod(QFile::encodeName(work + QStringLiteral("/pages")).constData(), 0300), 0);
    ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/linked")));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &before), 0);

    EXPECT_TRUE(TreeRemoval::removeContents(work));

    // The filter names hidden and system entries because the default one passes over them, and a
    // leftover .info would go unnoticed.
    EXPECT_TRUE(QDir(work).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(work).constData(), &after), 0);
    // The inode number stays the same only if the folder was emptied in place. One deleted and
    // made anew under the same name would not carry the lock.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same folder";
    // Tries to take the lock a second time; failing to get it shows that the run's own hold is
    // still there.
    EXPECT_FALSE(FolderLock(work).isHeld()) << "still held by the run that made it";
    EXPECT_EQ(TestFiles::read(outside + QStringLiteral("/kept.txt")), QByteArray("kept"));
    // Gives the folder up at the end, so it does not stay behind for later tests.
    TempFolders::removeMade(work);
}

TEST(TempFolders, HoldsOnlyWhatLiesInsideThePrivateBase)
{
    const QString base = AppPaths::privateTempBase();
    // "-other/x" begins with the same characters as the base but is a neighbour, so comparing text
    // without the separating slash would be wrong. "/../elsewhere" starts inside and climbs out
    // again. The base itself does not count as lying inside.
    const struct
    {
        QString path;
        bool held;
    } cases[] = {
        {base + QStringLiteral("/Sorvane_Studio_/temp.abcdef/book/1.jpg"), true},
        {base + QStringLiteral("/x"), true},
        {base, false},
        {base + QStringLiteral("/../elsewhere"), false},
        {base + QStringLiteral("-other/x"), false},
        {TestEnvironment::makeScratchFolder(QStringLiteral("user")) + QStringLiteral("/book"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TempFolders::holds(c.path), c.held) << c.path.toStdString();
}
