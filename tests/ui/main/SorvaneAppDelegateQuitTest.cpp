// Closing the main window, quitting and what the program leaves behind.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/AutoSaveProject.h"
#include "book/FlashTemplate.h"
#include "core/AppSettings.h"
#include "core/PreferencesSettings.h"
#include "core/WorkingFolders.h"
#include "platform/AppPaths.h"
#include "platform/TempFolders.h"
#include "ui/main/MainWindow.h"
#include "ui/main/QuitWhileWritingQuestion.h"

#include "support/HeldFolder.h"
#include "support/OtherRun.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/time.h>

namespace {
using SorvaneAppDelegateQuitItem = PreferencesSettings::Item;

// A folder like the ones a run that crashed leaves: nobody holds it, and it is old.
QString makeAbandonedFolder()
{
    // The living folder of the start-up test is placed beside this one by taking this path's
    // parent, so the two differ in nothing about their location.
    const QString folder = AppPaths::privateTempBase() + QStringLiteral("/") + AppPaths::appFolderName()
                           + QStringLiteral("/temp.crashd");
    QDir().mkpath(folder);
    // One pair for the access time and one for the modification time, as seconds since 1970 and
    // microseconds. A thousand million seconds end in September 2001, so the folder looks many
    // years old. It has to exist before its times can be set.
    const struct timeval longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(QFile::encodeName(folder).constData(), longAgo);
    return folder;
}

void setQuitWhenWindowCloses(bool quit)
{
    // Goes into the shared preferences, not into a delegate, so the value outlives the delegate
    // that was running when it was set.
    PreferencesSettings::shareInstance().setValue(quit ? 1 : 0, SorvaneAppDelegateQuitItem::isQuitDirect);
}
} // namespace

// Five folders that must go stand against one that must stay, and all of them are in place before
// the one call to shutDown.
TEST(SorvaneAppDelegateQuit, ShutDownRemovesOurWorkFoldersAndKeepsThoseOfLivingRuns)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    delegate.startUp();
    const QString download = delegate.downloadCfgWorkspace();
    const QString icons = delegate.changeIconWorkspace();
    const QString preview = TempFolders::makeUnique(QStringLiteral("preview"));
    // The unnamed QFile creates an empty page and closes it again at the end of the statement.
    // With a file inside, the folder can only go if its contents are removed too.
    QFile(preview + QStringLiteral("/index.html")).open(QIODevice::WriteOnly);
    delegate.setFlashPreviewFolder(preview);
    // Made after startUp on purpose: the start clears away abandoned folders itself, so one made
    // earlier could be gone already and would say nothing about the shut-down.
    const QString abandoned = makeAbandonedFolder();
    // Made by this run for its own work, closed to listing the way the
    // backup closes a book it has zipped.
    const QString ours = TempFolders::makeUnique(AppPaths::appFolderName());
    ASSERT_TRUE(QDir().mkpath(ours + QStringLiteral("/book/files")));
    QFile(ours + QStringLiteral("/book/files/1.jpg")).open(QIODevice::WriteOnly);
    // Closed only once the image is inside. The removal then has to get through a book folder it
    // cannot simply list.
    ASSERT_TRUE(WorkingFolders::setFilePermissions(ours + QStringLiteral("/book"), WorkingFolders::closedMode));
    // Made by a run that still goes on, which holds it; another run of the
    // program keeps the shared folders from going.
    const QString living = QFileInfo(ours).path() + QStringLiteral("/temp.alive1");
    ASSERT_TRUE(QDir().mkpath(living));
    // Holds the folder until the test returns, so the hold covers the whole shut-down.
    const HeldFolder holder(living);
    ASSERT_TRUE(holder.isHeld());
    const OtherRun other;
    ASSERT_TRUE(other.isRunning());

    delegate.shutDown();

    for (const QString &folder : {download, icons, preview, abandoned, ours})
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(living).isDir());
    // The delegate outlives its own shut-down, so its timer and its window can still be asked
    // afterwards.
    EXPECT_FALSE(delegate.isRefreshTimerRunning());
    EXPECT_FALSE(delegate.mainWindow()->isVisible());
    // Shut-down rightly left this folder, so the test clears it away itself.
    TempFolders::removeMade(living);
}

// What runs that died left goes at the next start, while the program
// starts: their work folders and the part files of their backups; what a
// living run holds stays.
TEST(SorvaneAppDelegateQuit, TheNextStartRemovesWhatDeadRunsLeft)
{
    ProgramHome::makeFresh();
    // Here the folder is made before the delegate, because it is the start that has to find it.
    const QString abandoned = makeAbandonedFolder();
    ASSERT_TRUE(TestFiles::write(abandoned + QStringLiteral("/book/files/1.jpg"), "jpeg"));
    // Creating the book folder inside renewed the modification time of the abandoned folder. The
    // old time is put back, or it would look like one in use a moment ago.
    const struct timeval longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(QFile::encodeName(abandoned).constData(), longAgo);
    const QString part = AutoSaveProject::backupFolder() + QStringLiteral("/A.zip.part");
    // A second form of the name, with more text after ".part": a clean-up that took only names
    // ending in ".part" would leave this one.
    const QString writerPart = AutoSaveProject::backupFolder() + QStringLiteral("/A.zip.part.Qz81Lm");
    ASSERT_TRUE(TestFiles::write(part, "half a zip"));
    ASSERT_TRUE(TestFiles::write(writerPart, "half a zip"));
    // Gets the same parent and the same old date as the abandoned folder, so its age cannot save
    // it; the hold has to.
    const QString living = QFileInfo(abandoned).path() + QStringLiteral("/temp.alive2");
    ASSERT_TRUE(QDir().mkpath(living));
    ::utimes(QFile::encodeName(living).constData(), longAgo);
    const HeldFolder holder(living);
    ASSERT_TRUE(holder.isHeld());

    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    // Waits instead of checking at once, as the clean-up may still be going on when startUp
    // returns.
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !QFileInfo::exists(abandoned); }));
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return !QFileInfo::exists(part) && !QFileInfo::exists(writerPart); }));
    // Looked at only after the removals have been seen. Any earlier, the folder might be there
    // just because the clean-up had not come to it yet.
    EXPECT_TRUE(QFileInfo(living).isDir());
    delegate.shutDown();
    TempFolders::removeMade(living);
}

TEST(SorvaneAppDelegateQuit, ShutDownKeepsTheTemplateSettingsAndItsName)
{
    ProgramHome::makeFresh();
    // The part before the "#" is the template's name and the part after it the style. Only "Neat"
    // is expected back as the last used name.
    ProgramHome::savePreferences({{SorvaneAppDelegateQuitItem::strFlashTheme, QStringLiteral("Neat#Blue")}});
    SorvaneAppDelegate delegate;
    delegate.startUp();
    delegate.flashTemplate()->setValueOfProperty(QStringLiteral("pageWidth"), QStringLiteral("900"));
    // Emptied after the start, so that the "Neat" found at the end can only have been written by
    // the shut-down.
    AppSettings::shareInstance().setLastUsedTemplateName(QString());
    delegate.shutDown();

    QFile settings(SorvaneAppDelegate::lastTemplateSettingsPath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The slash at the end matters: without it, a neighbouring folder whose name merely begins the
    // same way would pass.
    EXPECT_TRUE(settings.fileName().startsWith(AppPaths::userAppFolderPath() + QStringLiteral("/")));
    // A first run has a page width of 1080, so 900 shows that the changed value was saved and not
    // the template's own.
    EXPECT_TRUE(QString::fromUtf8(settings.readAll()).contains(QStringLiteral("pageWidth=900")));
    EXPECT_EQ(AppSettings::shareInstance().lastUsedTemplateName(), QStringLiteral("Neat"));
    // A second shut-down (the application's own at exit) changes nothing.
    delegate.shutDown();
}

TEST(SorvaneAppDelegateQuit, QuittingWhileABookIsWrittenAsksFirst)
{
    SorvaneAppDelegate delegate;
    delegate.startUp();
    QSignalSpy quitting(&delegate, &SorvaneAppDelegate::quitting);
    int stops = 0;
    // The handler only counts. The writing flag that is down after the quit was therefore cleared
    // by the delegate, not by this test.
    delegate.setStopBookWritingHandler([&] { ++stops; });
    delegate.setIsWritingBook(true);

    // The answer is arranged first, because requestQuit returns the decision and so cannot return
    // before the question is answered.
    ProgramHome::answerQuitQuestion([](QuitWhileWritingQuestion &question) { return question.cancelButton(); });
    EXPECT_FALSE(delegate.requestQuit());
    EXPECT_EQ(stops, 0);
    // A cancelled quit leaves no trace: no signal, no stop, the writing flag still up and the
    // timer still ticking.
    EXPECT_EQ(quitting.count(), 0);
    EXPECT_TRUE(delegate.isWritingBook());
    EXPECT_TRUE(delegate.isRefreshTimerRunning());

    ProgramHome::answerQuitQuestion([](QuitWhileWritingQuestion &question) { return question.quitButton(); });
    EXPECT_TRUE(delegate.requestQuit());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(quitting.count(), 1);
    EXPECT_FALSE(delegate.isWritingBook());
    delegate.shutDown();
}

TEST(SorvaneAppDelegateQuit, QuitQuestionDefaultsToCancel)
{
    QuitWhileWritingQuestion question;
    // Enter presses the default button and Escape the escape button, so neither key can end the
    // writing by accident.
    EXPECT_EQ(question.defaultButton(), question.cancelButton());
    EXPECT_EQ(question.escapeButton(), question.cancelButton());
    EXPECT_EQ(question.text(), QStringLiteral("A book is being written. Quit anyway?"));
}

TEST(SorvaneAppDelegateQuit, ClosingTheWindowQuitsOnlyWhenThePreferenceSaysSo)
{
    // One closing of the window: the first two fields set the scene, the other two say whether the
    // quitting signal comes and whether the window is still there.
    struct Case
    {
        bool quitWhenClosed;
        bool writing;
        bool expectQuit;
        bool expectVisible;
    };
    const Case cases[] = {
        {false, false, false, false}, // hidden, the program goes on
        {true, false, true, false},
        {true, true, false, true},    // the user kept the writing going: the window stays
    };
    for (const Case &row : cases) {
        SorvaneAppDelegate delegate;
        delegate.startUp();
        // Set after the start, so the preference has to take effect in the running program,
        // without a restart.
        setQuitWhenWindowCloses(row.quitWhenClosed);
        delegate.setIsWritingBook(row.writing);
        QSignalSpy quitting(&delegate, &SorvaneAppDelegate::quitting);
        if (row.writing)
            ProgramHome::answerQuitQuestion([](QuitWhileWritingQuestion &question) { return question.cancelButton(); });
        delegate.mainWindow()->close();
        EXPECT_EQ(quitting.count(), row.expectQuit ? 1 : 0) << row.quitWhenClosed << row.writing;
        EXPECT_EQ(delegate.mainWindow()->isVisible(), row.expectVisible) << row.quitWhenClosed << row.writing;
        // Holds for the quitting row as well: quitting only announces the end, and the timer runs
        // on until shutDown.
        EXPECT_TRUE(delegate.isRefreshTimerRunning());
        if (!row.expectVisible && !row.expectQuit) {
            // Brought back (a second start hands over to this one), the preview is rebuilt.
            delegate.setIsNeedChagePage(false);
            delegate.reopen();
            EXPECT_TRUE(delegate.mainWindow()->isVisible());
            // The flag was lowered just before reopen, so finding it up shows that reopen raised
            // it.
            EXPECT_TRUE(delegate.isNeedChagePage());
        }
        delegate.setIsWritingBook(false);
        delegate.shutDown();
    }
    // The shared preference stays behind after the loop, so it is switched off for whatever runs
    // next in this process.
    setQuitWhenWindowCloses(false);
}
