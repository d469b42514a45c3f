/*
 * Exercises the temporary work folders and the keeper that holds the temporary root and the
 * application folder at mode 0300, where entries can be reached by full path but not listed. The
 * tests share the process's real folders, so TearDown opens both areas again. A keeper closes them
 * once the fixture's queue has run it. Later changes reach it through the event loop, which the
 * tests have to turn themselves.
 */
#include "core/AppInfo.h"
#include "core/AppLog.h"
#include "core/FilePermisionOper.h"
#include "core/WorkingFolders.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"
#include "platform/OperationQueue.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Reads the mode with lstat, so a link would report itself and not its target. The mask drops the
// file type bits: a folder's 040300 becomes 0300. A failed call gives 0xFFFF, which lies above the
// largest masked value 07777 and so equals no real mode.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// Runs the event loop until `done` holds or five seconds have passed.
bool processEventsUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(5000);
    // The condition is asked before the first round, so one that already holds returns without
    // handling a single event.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Asked once more, so that a change made by the last round counts even when the deadline has
    // passed.
    return done();
}

class WorkingFoldersTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Later tests find both areas open again.
        WorkingFolders::setFilePermissions(WorkingFolders::temporaryWorkRoot(), WorkingFolders::openMode);
        WorkingFolders::setFilePermissions(WorkingFolders::applicationFolder(), WorkingFolders::openMode);
    }

    // A keeper that has run once, as at start-up.
    std::shared_ptr<FilePermisionOper> startKeeper()
    {
        auto keeper = std::make_shared<FilePermisionOper>();
        queue.addOperation(keeper);
        // Waiting here lets the callers check the folder modes at once, without turning the event
        // loop.
        queue.waitUntilAllOperationsAreFinished();
        return keeper;
    }

    OperationQueue queue;
};
} // namespace

TEST_F(WorkingFoldersTest, TheWorkFolderIsUniqueInsideThePrivateTemporaryRoot)
{
    const QString root = WorkingFolders::temporaryWorkRoot();
    EXPECT_EQ(root, AppPaths::privateTempBase() + QStringLiteral("/Sorvane_Studio_"));
    const QString work = AppInfo::shareInstance().appWorkdTmpFolder();
    // The path of a QFileInfo is the parent folder, so this requires the work folder to lie
    // directly in the root.
    EXPECT_EQ(QFileInfo(work).path(), root);
    EXPECT_TRUE(QFileInfo(work).fileName().startsWith(QStringLiteral("temp.")));
    EXPECT_TRUE(QFileInfo(work).isDir());
    EXPECT_EQ(AppInfo::shareInstance().userAppFolderPath(), AppPaths::userAppFolderPath());
}

TEST_F(WorkingFoldersTest, AFolderForAPathIsMadeOnceAndFoundAgain)
{
    const AppInfo &info = AppInfo::shareInstance();
    const QString first = info.tmpFolderForPath(QStringLiteral("preview/pages"));
    ASSERT_EQ(first, info.appWorkdTmpFolder() + QStringLiteral("/preview/pages"));
    // The file written between the two calls shows that the second one neither empties nor remakes
    // the folder.
    ASSERT_TRUE(TestFiles::write(first + QStringLiteral("/page1.jpg"), "jpg"));
    EXPECT_EQ(info.tmpFolderForPath(QStringLiteral("preview/pages")), first);
    EXPECT_EQ(TestFiles::read(first + QStringLiteral("/page1.jpg")), "jpg");
}

TEST_F(WorkingFoldersTest, APathLeadingOutOfTheWorkFolderIsRefused)
{
    const AppInfo &info = AppInfo::shareInstance();
    // The second path goes one step into a and two steps out, which ends beside the work folder.
    // An absolute path and the bare parent are refused as well.
    for (const char *path : {"../escape", "a/../../escape", "/etc", ".."})
        EXPECT_TRUE(info.tmpFolderForPath(QLatin1String(path)).isEmpty()) << path;
    EXPECT_FALSE(QFileInfo::exists(WorkingFolders::temporaryWorkRoot() + QStringLiteral("/escape")));
    // Steps back are fine while the result stays inside: a/../b comes down to b.
    EXPECT_EQ(info.tmpFolderForPath(QStringLiteral("a/../b")), info.appWorkdTmpFolder() + QStringLiteral("/b"));
}

TEST_F(WorkingFoldersTest, TheKeeperClosesBothAreasAndFilesInsideStillWork)
{
    const QString root = WorkingFolders::temporaryWorkRoot();
    // Made before the keeper runs, so the reads below go through a folder that was closed
    // afterwards.
    const QString work = AppInfo::shareInstance().tmpFolderForPath(QStringLiteral("keep"));
    const QString application = WorkingFolders::applicationFolder();
    ASSERT_TRUE(TestFiles::write(work + QStringLiteral("/page.txt"), "page"));

    const auto keeper = startKeeper();
    EXPECT_EQ(keeper->watchedFolders().size(), 2);
    // 0300 gives the owner write and search but no read: names inside can be opened or made, but
    // not listed.
    EXPECT_EQ(modeOf(root), 0300u);
    EXPECT_EQ(modeOf(application), 0300u);
    if (::geteuid() != 0) { // the superuser lists any folder
        EXPECT_FALSE(QDir(root).isReadable());
        // The work folder is inside, yet the list comes back empty because the root cannot be
        // read.
        EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    // The program reaches everything by full path.
    EXPECT_EQ(TestFiles::read(work + QStringLiteral("/page.txt")), "page");
    EXPECT_FALSE(AppInfo::shareInstance().tmpFolderForPath(QStringLiteral("later")).isEmpty());
    const AppLog log(application);
    log.save(QStringLiteral("written into the closed folder"));
    // Only the end is compared, which leaves open what the log puts in front of the message.
    EXPECT_TRUE(TestFiles::read(log.filePath()).endsWith("}:written into the closed folder"));
}

TEST_F(WorkingFoldersTest, TheKeeperClosesAnAreaAgainWhenItChanges)
{
    AppInfo::shareInstance(); // makes the temporary work root
    const QString root = WorkingFolders::temporaryWorkRoot();
    const QString application = WorkingFolders::applicationFolder();
    const auto keeper = startKeeper();
    ASSERT_EQ(modeOf(root), 0300u);
    ASSERT_EQ(modeOf(application), 0300u);

    // Opened by someone: the report closes it again.
    ASSERT_TRUE(WorkingFolders::setFilePermissions(root, 0755));
    EXPECT_TRUE(processEventsUntil([&] { return modeOf(root) == 0300u; }));

    // A new file inside: the report leaves it closed.
    ASSERT_TRUE(TestFiles::write(application + QStringLiteral("/new.txt"), "new"));
    // One plain round instead of processEventsUntil: the mode is 0300 already, so that helper
    // would return before any report was handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(modeOf(application), 0300u);
    ASSERT_TRUE(WorkingFolders::setFilePermissions(application, 0700));
    EXPECT_TRUE(processEventsUntil([&] { return modeOf(application) == 0300u; }));
}

TEST_F(WorkingFoldersTest, MakingTheKeeperOpensTheAreasUntilItRuns)
{
    const QString application = WorkingFolders::applicationFolder();
    // Closes the folder first, so that the open mode seen below can only come from making the
    // keeper.
    WorkingFolders::repairFolderPermissions();
    ASSERT_EQ(modeOf(application), 0300u);
    // This keeper is never put in the queue, so the test sees the effect of its constructor alone.
    const auto keeper = std::make_shared<FilePermisionOper>();
    EXPECT_EQ(modeOf(application), WorkingFolders::openMode);
    EXPECT_TRUE(keeper->watchedFolders().contains(application));
}

TEST_F(WorkingFoldersTest, ClearingRemovesTheClosedTemporaryAreas)
{
    const QString base = AppPaths::privateTempBase();
    const QString root = WorkingFolders::temporaryWorkRoot();
    const QString application = WorkingFolders::applicationFolder();
    const QString work = AppInfo::shareInstance().tmpFolderForPath(QStringLiteral("deep/er"));
    ASSERT_TRUE(TestFiles::writeTree(work, {{QStringLiteral("a.jpg"), "a"}, {QStringLiteral(".hidden"), "h"}}));
    // Of these three, the first two must go and Tamberlo/keep must stay, so clearing may not take
    // the whole Tamberlo folder.
    ASSERT_TRUE(TestFiles::writeTree(base, {{QStringLiteral("pageTemp/temp.x/tool"), "t"},
                                            {QStringLiteral("Tamberlo/Cache/c"), "c"},
                                            {QStringLiteral("Tamberlo/keep"), "k"}}));
    // Work folders made under other names, one of them held by this process.
    const QString downloads = TempFolders::makeUnique(QStringLiteral("downloads"));
    // A name with two parts puts the work folder a level deeper, below output/zip.
    const QString zip = TempFolders::makeUnique(QStringLiteral("output/zip"));
    ASSERT_TRUE(TestFiles::writeTree(downloads, {{QStringLiteral("pages/1.pdf"), "pdf"}}));
    // Shares the parent output with the zip work folder but is a plain folder, so clearing has to
    // tell the two apart.
    ASSERT_TRUE(TestFiles::writeTree(base + QStringLiteral("/output/keep"), {{QStringLiteral("note"), "n"}}));
    // The folder of a work folder removed earlier, left empty.
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/snap")));
    ASSERT_TRUE(TestFiles::writeTree(application, {{QStringLiteral("tmpProjectForExe/x"), "x"},
                                                   {QStringLiteral("tmpProjectForUpload/y"), "y"},
                                                   {QStringLiteral("Log.txt"), "log"}}));
    // A closed folder below the root, and a link that must not be followed.
    ASSERT_TRUE(WorkingFolders::setFilePermissions(work, 0300));
    const QString outside = TestEnvironment::makeScratchFolder(QStringLiteral("outside"));
    ASSERT_TRUE(TestFiles::write(outside + QStringLiteral("/precious"), "p"));
    ASSERT_TRUE(QFile::link(outside, work + QStringLiteral("/link")));

    const auto keeper = startKeeper();
    // Makes sure the root really is closed when clearing starts; an open one would prove less.
    ASSERT_EQ(modeOf(root), 0300u);
    WorkingFolders::clearTemporaryFolders();

    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/pageTemp")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/Tamberlo/Cache")));
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/Tamberlo/keep")));
    // Both the unique folders and the named folders that held them have to be gone, as has the
    // empty one.
    for (const QString &gone : {downloads, base + QStringLiteral("/downloads"), zip, base + QStringLiteral("/output/zip"),
                                base + QStringLiteral("/snap")})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/output/keep/note"))) << "only work folders go";
    EXPECT_FALSE(QFileInfo::exists(application + QStringLiteral("/tmpProjectForExe")));
    EXPECT_FALSE(QFileInfo::exists(application + QStringLiteral("/tmpProjectForUpload")));
    EXPECT_TRUE(QFileInfo::exists(application + QStringLiteral("/Log.txt")));
    // Had clearing followed the link, this file would have been deleted with the work folder.
    EXPECT_EQ(TestFiles::read(outside + QStringLiteral("/precious")), "p");

    // Nothing left to remove is not an error.
    WorkingFolders::clearTemporaryFolders();
}
