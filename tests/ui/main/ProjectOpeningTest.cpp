/*
 * Runs the program's delegate inside the test process, on a fresh home and with books converted
 * from the sample manual, and checks that opening, saving, backing up and restoring keep the
 * pages, title, look and outline. A test starts a SorvaneAppDelegate, drives it by commands,
 * events or clicks, and waits for an open to end, since opening goes on in the event loop. Where
 * something must survive a quit, a second delegate on the same home reads back what the first left
 * on disk. The converted books are shared between tests, so a test that changes one puts it back
 * or works on a copy.
 */
#include "ui/main/SorvaneAppDelegate.h"

#include "book/AutoSaveProject.h"
#include "book/BookSecurity.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/RecentProjectItem.h"
#include "core/AppSettings.h"
#include "core/AppUtility.h"
#include "core/WorkingFolders.h"
#include "output/OpenBook.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/LoadingWindowDelegate.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabHeaderView.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/controls/WrappedMessageLine.h"
#include "ui/design/FlashTemplateOutlineDelegate.h"
#include "ui/design/TemplateSettingsOutline.h"
#include "ui/features/BookmarkOutlinePanel.h"
#include "ui/main/DesignArea.h"
#include "ui/main/LoadingWindowProgress.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/ProjectPanel.h"
#include "ui/pages/PDFPassword.h"

#include "support/BookProtection.h"
#include "support/ConvertedBook.h"
#include "support/CraftedZip.h"
#include "support/FileSizeLimit.h"
#include "support/NamedControl.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"
#include "ui/design/support/OutlineCells.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// The folder of a book converted from the manual with `options`.
QString convertedManual(const QString &scratchName, const QStringList &options)
{
    const QString out = TestEnvironment::makeScratchFolder(scratchName);
    QString log;
    const QString book = ConvertedBook::convert(out, options, &log);
    EXPECT_FALSE(book.isEmpty()) << log.toStdString();
    // The converter's result serves just as the sign of success. Callers get the folder, or an
    // empty string that they check before opening it.
    return book.isEmpty() ? QString() : out;
}

// One book of the manual's first pages, written once for the whole file.
QString convertedBookFolder()
{
    // Converted at the first call and then kept. A failed conversion is kept too, as an empty
    // string, so later tests stop at their own check and do not convert again.
    static const QString folder = convertedManual(
        QStringLiteral("opened-book"),
        {QStringLiteral("--range"), QStringLiteral("1-4"), QStringLiteral("--title"), QStringLiteral("Tasn manual")});
    return folder;
}

// Enough of the manual for an outline of two levels: ten entries in three
// chapters.
QString outlinedBookFolder()
{
    // Eight pages are needed here because the shorter book's range stops at page 4. The outline
    // tests need nested entries, and check for them before they rely on them.
    static const QString folder
        = convertedManual(QStringLiteral("outlined-book"), {QStringLiteral("--range"), QStringLiteral("1-8")});
    return folder;
}

// Starts the program and lets its first preview tick pass, which ends the
// start: from then on what the user opens is recorded.
void startAndSettle(SorvaneAppDelegate &delegate)
{
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !delegate.isLoadProject(); }));
}

// What the loading window said while the open ran, read as the open ends.
void recordLoadingMessage(SorvaneAppDelegate &delegate, QString &shown)
{
    // Has to be connected before the open starts. The text is copied inside the signal, because
    // the window may be hidden or show another message by the time the test looks.
    QObject::connect(delegate.projectCommands(), &ProjectCommands::projectOpenEnded, &delegate, [&delegate, &shown] {
        const LoadingWindowDelegate *window = delegate.loadingProgress().loadingWindow();
        // A missing window or line gives an empty text, which fails the caller's comparison and
        // does not crash.
        const auto *line = window ? window->findChild<WrappedMessageLine *>(QStringLiteral("lblInfo")) : nullptr;
        shown = line ? line->text() : QString();
    });
}

// Gives each test a fresh home, so recent projects and backups start empty, and three prepared yes
// answers for alerts. Tests that count alerts set their own answers first. Without the sample
// manual the tests are skipped.
class ProjectOpening : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
        ProgramHome::makeFresh();
        LogAlert::setTestAnswers({true, true, true});
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }
};
} // namespace

TEST_F(ProjectOpening, ABookWrittenByConvertOpensWithItsTitlePagesAndTemplate)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    SorvaneAppDelegate delegate;
    startAndSettle(delegate);

    // Waits for the open to end, so the pages, title and template read below are the book's and no
    // longer the demo's.
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    ASSERT_NE(delegate.flashPageSource(), nullptr);
    // Four pages, from the range 1-4 the book was converted with. The demo's pages must be gone
    // and not merely added to.
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
    EXPECT_EQ(delegate.mainWindow()->previewPages().size(), 4);
    EXPECT_EQ(delegate.mainWindow()->bookSummaryText(), QStringLiteral("Tasn manual: 4 pages"));
    EXPECT_TRUE(delegate.mainWindow()->windowTitle().startsWith(QStringLiteral("Tasn manual")));
    // The manual's pages are taller than the demo's: the template holds the book's own size.
    EXPECT_NE(delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("1080"));
    EXPECT_EQ(AppSettings::shareInstance().lastOutputFileTitle(), QStringLiteral("Tasn manual"));
    // Opened by the user: first in the recent projects.
    const QList<RecentProjectItem> recent = RecentProjectItem::recentProjectList();
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.first().path(), book);
    delegate.shutDown();
}

TEST_F(ProjectOpening, WhatCannotBeOpenedIsNamedAndTheOpenBookStays)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("refused"));
    const QString hostile = folder + QStringLiteral("/hostile.zip");
    // The first entry would land outside the folder the archive is unpacked into. The second gives
    // the archive a book's usual file, so the refusal does not rest on that file being absent.
    CraftedZip::write(hostile, {{"../escaped.txt", "x"}, {"files/book.bin", "x"}});
    const QString notABook = folder + QStringLiteral("/plain");
    // Has the files folder of a book but no book.bin in it.
    ASSERT_TRUE(QDir().mkpath(notABook + QStringLiteral("/files")));

    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    // The demo is the open book here. Its page count is the measure that a refused project has
    // replaced nothing.
    const qsizetype demoPages = delegate.flashPageSource()->pages().size();
    for (const QString &path : {hostile, notABook, folder + QStringLiteral("/missing.zip")}) {
        // Setting the answers also starts the record of alerts afresh, which is why each pass can
        // expect exactly one.
        LogAlert::setTestAnswers({true});
        EXPECT_FALSE(ProgramHome::openProjectAndWait(delegate, path)) << path.toStdString();
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1) << path.toStdString();
        EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("The project could not be opened."));
        // An alert text that ends with the path has nothing after it. The check is that a reason
        // follows, whatever its wording.
        EXPECT_FALSE(LogAlert::askedAlerts().first().text.trimmed().endsWith(QDir::toNativeSeparators(path)))
            << "no reason given for " << path.toStdString();
        EXPECT_EQ(delegate.flashPageSource()->pages().size(), demoPages);
    }
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/escaped.txt")));
    // Neither the refused projects nor the demo may enter the recent projects.
    EXPECT_TRUE(RecentProjectItem::recentProjectList().isEmpty());
    delegate.shutDown();
}

TEST_F(ProjectOpening, StartUpOpensTheStartPanelsChoiceOrAHandedOverProject)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    // Puts one entry into the recent projects, which the runners below pick by returning
    // recentProjectBase with nothing added.
    RecentProjectItem item;
    item.setName(QStringLiteral("Manual"));
    item.setPath(book);
    item.saveToFile();

    {
        SorvaneAppDelegate delegate;
        int shown = 0;
        // The comma counts the call and then returns the code, so the test sees both that the
        // panel was shown once and what its choice did. Quitting there makes startUp return false.
        delegate.setStartPanelRunner([&](ProjectPanel &) { return ++shown, int(ProjectPanel::quitCode); });
        EXPECT_FALSE(delegate.startUp());
        EXPECT_EQ(shown, 1);
    }
    {
        SorvaneAppDelegate delegate;
        delegate.setStartPanelRunner([](ProjectPanel &) { return int(ProjectPanel::recentProjectBase); });
        // Made before startUp, which starts the open of the chosen project. The signal's second
        // argument, read as at(1), tells whether the open worked.
        QSignalSpy ended(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
        QString shown;
        // Connected ahead of startUp too, since the message is read at the moment the open ends.
        recordLoadingMessage(delegate, shown);
        ASSERT_TRUE(delegate.startUp());
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
        EXPECT_TRUE(ended.first().at(1).toBool());
        EXPECT_EQ(shown, QStringLiteral("loading the selected project \"./%1\"...").arg(QFileInfo(book).fileName()));
        EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
        delegate.shutDown();
    }
    {
        // A recent project that no longer reads: the demo stays, and one alert says so with the reason.
        QFile::rename(book + QStringLiteral("/files/book.bin"), book + QStringLiteral("/files/book.bin.away"));
        SorvaneAppDelegate delegate;
        delegate.setStartPanelRunner([](ProjectPanel &) { return int(ProjectPanel::recentProjectBase); });
        QSignalSpy ended(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
        LogAlert::setTestAnswers({true});
        ASSERT_TRUE(delegate.startUp());
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
        // Put back before the outcome is checked: an ASSERT that fails below ends the test, and
        // the shared book would stay without its book.bin for the tests that follow.
        QFile::rename(book + QStringLiteral("/files/book.bin.away"), book + QStringLiteral("/files/book.bin"));
        EXPECT_FALSE(ended.first().at(1).toBool());
        ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
        EXPECT_EQ(LogAlert::askedAlerts().first().message, QStringLiteral("Failed to open project!"));
        EXPECT_TRUE(LogAlert::askedAlerts().first().text.startsWith(QStringLiteral("The application will open a demo")));
        EXPECT_GT(LogAlert::askedAlerts().first().text.size(), 60) << "the reason follows";
        delegate.shutDown();
    }
    {
        SorvaneAppDelegate delegate;
        int shown = 0;
        // The runner would choose the demo, but it must not be called: a project handed over
        // decides the start by itself, so the count stays at 0.
        delegate.setStartPanelRunner([&](ProjectPanel &) { return ++shown, int(ProjectPanel::demoCode); });
        // The path names a page inside the book, and the book around it is what opens.
        delegate.setReceiveDropFile(book + QStringLiteral("/index.html"));
        QSignalSpy ended(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
        ASSERT_TRUE(delegate.startUp());
        EXPECT_EQ(shown, 0);
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
        EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
        delegate.shutDown();
    }
    {
        // A PDF handed over is imported after the start; no start panel asks first.
        SorvaneAppDelegate delegate;
        int shown = 0;
        // If the panel did come up, its quit code would make startUp return false, so the ASSERT
        // below guards the same rule as the count.
        delegate.setStartPanelRunner([&](ProjectPanel &) { return ++shown, int(ProjectPanel::quitCode); });
        delegate.setReceiveDropFile(ConvertedBook::manualPath());
        ASSERT_TRUE(delegate.startUp());
        EXPECT_EQ(shown, 0);
        delegate.shutDown();
    }
}

TEST_F(ProjectOpening, FilesHandedOverWhileRunningOpenOrApplyByTheirKind)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());

    // A settings text made from a look with another main colour.
    const QString settings = TestEnvironment::makeScratchFolder(QStringLiteral("handed")) + QStringLiteral("/look.txt");
    // The colour is set on the demo's template and saved before the book opens. The book then
    // brings its own template, and the check for a different colour shows that the later 0x123456
    // can come only from the file.
    delegate.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x123456"));
    ASSERT_TRUE(delegate.flashTemplate()->saveStyleSettingsToFile(settings, false));

    QSignalSpy ended(delegate.projectCommands(), &ProjectCommands::projectOpenEnded);
    QFileOpenEvent project(book);
    // The event is delivered at once, but the open it starts goes on in the event loop, hence the
    // wait on the spy.
    QCoreApplication::sendEvent(qApp, &project);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
    EXPECT_TRUE(ended.first().at(1).toBool());
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
    const QString bookWidth = delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth"));
    ASSERT_NE(delegate.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x123456"));

    // The text sets its values but never the page size.
    QFileOpenEvent text(settings);
    // No wait is needed here: the settings are applied by the time sendEvent returns.
    QCoreApplication::sendEvent(qApp, &text);
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x123456"));
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("pageWidth")), bookWidth);
    delegate.shutDown();
}

TEST_F(ProjectOpening, SavedProjectsReopenAndAFailedSaveKeepsTheEarlierOne)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("saved"));
    // An empty string means the project was saved; otherwise the result is the reason to show. The
    // name gets its .zip when it lacks one, so this call and the failing one below write to the
    // same Manual.zip.
    EXPECT_EQ(delegate.projectCommands()->saveProjectZip(QStringLiteral("Manual"), folder), QString());
    const QString saved = folder + QStringLiteral("/Manual.zip");
    ASSERT_TRUE(QFileInfo(saved).isFile());
    EXPECT_EQ(RecentProjectItem::recentProjectList().first().path(), saved);
    const QByteArray savedBytes = TestFiles::read(saved);

    {
        // Every write past a few bytes fails, as on a full disk.
        const FileSizeLimit diskFull(64);
        const QString reason = delegate.projectCommands()->saveProjectZip(QStringLiteral("Manual.zip"), folder);
        EXPECT_TRUE(reason.startsWith(QStringLiteral("The application can't export the project"))) << qPrintable(reason);
    }
    // The failed save aimed at an existing project, so the file has to be the earlier one byte for
    // byte, not a shortened or missing one.
    EXPECT_EQ(TestFiles::read(saved), savedBytes);

    // The first delegate is shut down before the next one starts, so what the second shows was
    // read from the saved file.
    delegate.shutDown();
    SorvaneAppDelegate reopening;
    ASSERT_TRUE(reopening.startUp());
    ASSERT_TRUE(ProgramHome::openProjectAndWait(reopening, saved));
    EXPECT_EQ(reopening.flashPageSource()->pages().size(), 4);
    EXPECT_EQ(reopening.mainWindow()->bookSummaryText(), QStringLiteral("Tasn manual: 4 pages"));

    // Save writes back into the project the book came from, asking nothing.
    EXPECT_EQ(reopening.projectCommands()->projectFile(), saved);
    reopening.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x0A0B0C"));
    // The save is finished when trigger returns, as the file is read right after it. The project
    // is then opened again to show that the new colour is in the file and not just in memory.
    reopening.mainWindow()->saveProjectAction()->trigger();
    EXPECT_NE(TestFiles::read(saved), savedBytes);
    ASSERT_TRUE(ProgramHome::openProjectAndWait(reopening, saved));
    EXPECT_EQ(reopening.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x0A0B0C"));
    reopening.shutDown();
}

TEST_F(ProjectOpening, SavingShowsHowFarItIsAndTheProjectOpensAfterwards)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
    delegate.mainWindow()->show();
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));

    // What the loading window's bar and message show while the save runs.
    struct Shown
    {
        double fraction;
        QString message;
        bool windowShown;
        bool mainWindowEnabled;
    };
    // One entry for each change of the bar's value, in order. The checks below rely on that order.
    QList<Shown> shown;
    QPointer<QProgressBar> watched;
    // The bar to watch may not exist before the save begins, so a timer looks for it every
    // millisecond and connects to it as soon as it is there.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        LoadingWindowDelegate *window = delegate.loadingProgress().loadingWindow();
        auto *bar = window ? window->findChild<QProgressBar *>(QStringLiteral("prgBar")) : nullptr;
        // The same bar is connected once, otherwise each value would be recorded several times.
        // The QPointer turns null when its bar is deleted, so a new bar is noticed even at the
        // same address.
        if (!bar || bar == watched)
            return;
        watched = bar;
        // The bar is also the context object, so the connection ends with it. A maximum of 0 is
        // Qt's busy display without a value, and skipping it also avoids dividing by zero.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&, window, bar](int value) {
            auto *line = window->findChild<WrappedMessageLine *>(QStringLiteral("lblInfo"));
            if (bar->maximum() > 0)
                shown.append({double(value) / bar->maximum(), line ? line->text() : QString(), window->isVisible(),
                              delegate.mainWindow()->isEnabled()});
        });
    });
    watch.start();
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("saved-with-progress"));
    // The call returns when the save is done, but has to let events run meanwhile: without them
    // the timer would not fire and the list would stay empty.
    ASSERT_EQ(delegate.projectCommands()->saveProjectZip(QStringLiteral("Progress"), folder), QString());
    // Stopping the timer does not disconnect a bar already found. The list is therefore checked
    // before the project is opened below, which may move the same bar again.
    watch.stop();

    // The bar rises step by step to the end, in the window the user sees,
    // and the message tells the writer's steps and then the packing.
    ASSERT_GE(shown.size(), 5);
    QStringList messages;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(shown.at(i).windowShown);
        EXPECT_TRUE(shown.at(i).mainWindowEnabled) << "the main window is not greyed";
        if (i > 0) {
            EXPECT_GE(shown.at(i).fraction, shown.at(i - 1).fraction);
        }
        // Keeps each text once, in the order of first appearance, so messages.last() is the step
        // that began last.
        if (!messages.contains(shown.at(i).message))
            messages << shown.at(i).message;
    }
    EXPECT_DOUBLE_EQ(shown.last().fraction, 1.0);
    // The two checks look at either side of the half: values below it while the book is written,
    // values above it while the archive is packed. The end value 1 does not count for the second.
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const Shown &s) { return s.fraction > 0 && s.fraction < 0.5; }));
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const Shown &s) { return s.fraction > 0.5 && s.fraction < 1; }))
        << "the packing of the archive shows too";
    EXPECT_TRUE(messages.contains(QStringLiteral("Preparing normal page..."))) << qPrintable(messages.join(QLatin1Char('|')));
    EXPECT_EQ(messages.last(), QStringLiteral("Packing the project file..."));
    // The window may still be up when the save returns, so its hiding is waited for.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !delegate.loadingProgress().loadingWindow()->isVisible(); }));

    const QString saved = folder + QStringLiteral("/Progress.zip");
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, saved));
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
    EXPECT_EQ(delegate.mainWindow()->bookSummaryText(), QStringLiteral("Tasn manual: 4 pages"));
    delegate.shutDown();
}

TEST_F(ProjectOpening, AChangedBookIsBackedUpAndTheStartPanelRestoresIt)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    {
        SorvaneAppDelegate delegate;
        // The start has to be over before the book is opened, or the open would not be recorded as
        // the user's.
        startAndSettle(delegate);
        ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));
        // The opened book is backed up first.
        ASSERT_TRUE(ProgramHome::waitUntil([] { return !AutoSaveProject::backupProjectList().isEmpty(); }, 60000));
        // The path is taken once the backup is in the list. Status 0 means no backup is being
        // worked on, and just then is the file read, so that a half-written archive is not taken
        // as the measure.
        const QString zip = AutoSaveProject::shareInstance().backupZipPath();
        ASSERT_TRUE(ProgramHome::waitUntil([] { return AutoSaveProject::shareInstance().status() == 0; }, 60000));
        const QByteArray opened = TestFiles::read(zip);

        delegate.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QStringLiteral("0x654321"));
        // The value was set directly on the template, so the delegate is told of the change here,
        // and the next call applies it.
        delegate.onTemplateSettingsChanged();
        delegate.onApplyChange();
        // The next tick previews the change, then the changed book replaces the backup.
        ASSERT_TRUE(ProgramHome::waitUntil(
            [&] { return AutoSaveProject::shareInstance().status() == 0 && TestFiles::read(zip) != opened; }, 90000));
        // Shutting down does not wait for this test's sake: the backup object is shared and
        // outlives the delegate, which is why its idle state is awaited after the block.
        delegate.shutDown();
    }
    ASSERT_TRUE(AutoSaveProject::shareInstance().waitUntilIdle(60000));
    SorvaneAppDelegate restoring;
    restoring.setStartPanelRunner([](ProjectPanel &) { return int(ProjectPanel::backupCode); });
    QSignalSpy ended(restoring.projectCommands(), &ProjectCommands::projectOpenEnded);
    // Read before the start, since the restored book may itself be backed up and change the list.
    // With an empty list value(0) gives an empty title, and the check below fails without a crash.
    const QString title = AutoSaveProject::backupProjectList().value(0).title;
    EXPECT_FALSE(title.isEmpty());
    QString shown;
    recordLoadingMessage(restoring, shown);
    ASSERT_TRUE(restoring.startUp());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
    EXPECT_TRUE(ended.first().at(1).toBool());
    // The loading window names the book, not the backup's numbered file.
    EXPECT_EQ(shown, QStringLiteral("loading the backup project \"%1\"...").arg(title));
    EXPECT_EQ(restoring.flashPageSource()->pages().size(), 4);
    // The colour was never saved to the project itself, so it can come only from the backup.
    EXPECT_EQ(restoring.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QStringLiteral("0x654321"));
    restoring.shutDown();
}

// From start-up on, the two working areas are closed to listing, and closed
// again when something opens them; the program opens, previews and backs up
// a book inside them all the same, and its quit still removes the
// temporary area.
TEST_F(ProjectOpening, TheWorkingAreasStayClosedToListingWhileTheProgramWorksInThem)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    // Compares the whole set of mode bits, the special ones included, so a single extra permission
    // counts as open. A folder that does not exist counts as not closed, so the waits below also
    // cover its creation.
    const auto closed = [](const QString &folder) {
        struct stat st {};
        return ::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & 07777) == WorkingFolders::closedMode;
    };
    SorvaneAppDelegate delegate;
    startAndSettle(delegate);
    const QString application = WorkingFolders::applicationFolder();
    const QString temporary = WorkingFolders::temporaryWorkRoot();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return closed(application) && closed(temporary); }));
    // Gives the owner read permission, which is what listing needs. The program is expected to
    // notice and close the folder again by itself, so the next line waits.
    ASSERT_TRUE(QFile::setPermissions(application, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return closed(application); })) << "opened by someone, closed again";

    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), 4);
    ASSERT_TRUE(ProgramHome::waitUntil([] { return !AutoSaveProject::backupProjectList().isEmpty(); }, 60000));
    ASSERT_TRUE(ProgramHome::waitUntil([] { return AutoSaveProject::shareInstance().status() == 0; }, 60000));
    EXPECT_TRUE(QFileInfo(AutoSaveProject::shareInstance().backupZipPath()).size() > 0);
    EXPECT_TRUE(closed(application));
    // After this the temporary area must be gone; the test says nothing of the application folder,
    // which holds the backups' side of the work.
    delegate.shutDown();
    EXPECT_FALSE(QFileInfo::exists(temporary)) << "the quit removes the closed temporary area";
}

// Quitting asks nothing about changes: they come back from the backups.
// A quit right after Apply, while the preview is built or its backup is
// written, still keeps the change.
TEST_F(ProjectOpening, AChangeAppliedJustBeforeTheQuitComesBackFromTheBackup)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    // The two rows quit at different moments: with true the preview is done and its backup is
    // next, with false the preview is still being built. Each has its own colour, so one row
    // cannot pass with what the other kept.
    const struct
    {
        const char *quitWhile;
        bool afterPreviewBuilt;
        const char *color;
    } cases[] = {{"the backup is written", true, "0x13579B"}, {"the preview is built", false, "0x2468AC"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.quitWhile);
        ProgramHome::makeFresh();
        {
            SorvaneAppDelegate delegate;
            startAndSettle(delegate);
            ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));
            ASSERT_TRUE(ProgramHome::waitUntil([] { return !AutoSaveProject::backupProjectList().isEmpty(); }, 60000));
            // Lets the preview of the freshly opened book finish. The build seen below, and the
            // signal counted by the spy, then belong to the changed colour.
            ASSERT_TRUE(ProgramHome::waitUntil([&] { return !delegate.previewBuild().isRunning(); }, 60000));

            QSignalSpy built(&delegate.previewBuild(), &PreviewBuild::built);
            delegate.flashTemplate()->setValueOfProperty(QStringLiteral("mainColor"), QString::fromLatin1(c.color));
            delegate.onTemplateSettingsChanged();
            delegate.onApplyChange();
            // Called directly so that the build starts now and not at some later tick. The ASSERT
            // after it makes sure the quit really comes while there is work in hand.
            delegate.onRefreshTimer();
            ASSERT_TRUE(delegate.previewBuild().isRunning());
            if (c.afterPreviewBuilt) {
                ASSERT_TRUE(ProgramHome::waitUntil([&] { return !built.isEmpty(); }, 60000));
            }
            // File > Quit.
            delegate.mainWindow()->quitAction()->trigger();
            delegate.shutDown();
        }
        // The backup may still be written after the delegate is gone. Restoring before it is
        // finished could find the book without the change.
        ASSERT_TRUE(AutoSaveProject::shareInstance().waitUntilIdle(60000));
        SorvaneAppDelegate restoring;
        restoring.setStartPanelRunner([](ProjectPanel &) { return int(ProjectPanel::backupCode); });
        QSignalSpy ended(restoring.projectCommands(), &ProjectCommands::projectOpenEnded);
        ASSERT_TRUE(restoring.startUp());
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
        EXPECT_TRUE(ended.first().at(1).toBool());
        // Shows that the change made it into the backup, as nothing in this test saves the
        // project.
        EXPECT_EQ(restoring.flashTemplate()->valueOfProperty(QStringLiteral("mainColor")), QString::fromLatin1(c.color));
        restoring.shutDown();
    }
}

TEST_F(ProjectOpening, ABookMissingFilesOpensAsFarAsItCanAndListsWhatWasMissing)
{
    const QString book = convertedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    const QString damaged = TestEnvironment::makeScratchFolder(QStringLiteral("damaged-book"));
    // The book is shared by the tests of this file, so the page is removed from a copy.
    AppUtility::copyFromPath(book, damaged, true);
    ASSERT_TRUE(QFile::remove(damaged + QStringLiteral("/files/page/3.jpg")));

    SorvaneAppDelegate delegate;
    startAndSettle(delegate);
    LogAlert::setTestAnswers({true});
    // A missing page is no reason to refuse the book: the open counts as successful and the one
    // alert tells what is absent.
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, damaged));
    ASSERT_EQ(LogAlert::askedAlerts().size(), 1);
    EXPECT_EQ(LogAlert::askedAlerts().first().message,
              QStringLiteral("The project was opened, but some of its files are missing."));
    EXPECT_TRUE(LogAlert::askedAlerts().first().text.contains(QStringLiteral("Page 3")))
        << qPrintable(LogAlert::askedAlerts().first().text);
    // Page 3 is left out altogether, so three of the four pages remain and no empty page takes its
    // place.
    EXPECT_EQ(delegate.flashPageSource()->pages().size(), 3);
    delegate.shutDown();
}

namespace {
// One row of an outline as the bookmarks tab shows it: the title in the
// tree, the page in the page field, the depth by indentation.
struct OutlineRow
{
    QString caption;
    int page = 0;
    // 0 for a top-level entry, one more for each level below it.
    int depth = 0;
    // Compares title, page and depth together, which lets EXPECT_EQ compare whole lists of rows.
    bool operator==(const OutlineRow &) const = default;
};

// GoogleTest finds this by its name and the namespace of OutlineRow, so it has to stay beside the
// type. A failed comparison then prints rows such as "Notes" p3 d0 and not raw bytes.
void PrintTo(const OutlineRow &row, std::ostream *out)
{
    *out << '"' << row.caption.toStdString() << "\" p" << row.page << " d" << row.depth;
}

// Puts an entry before its children and those before the next sibling, the order in which an
// expanded tree shows its rows. That makes the list comparable with shownRows.
void appendRows(const QList<FlashOutlineItemRef> &items, int depth, QList<OutlineRow> &rows)
{
    for (const FlashOutlineItemRef &item : items) {
        rows.append({item->caption(), item->pageIndex(), depth});
        appendRows(item->childItems(), depth + 1, rows);
    }
}

QList<OutlineRow> rowsOf(const FlashOutline &outline)
{
    QList<OutlineRow> rows;
    appendRows(outline.items(), 0, rows);
    return rows;
}

// Brings the bookmarks tab forward by its header button, as the user does.
void showBookmarksTab(SorvaneAppDelegate &delegate)
{
    MainTabView *tabs = delegate.mainWindow()->tabView();
    // The tab is found by its identifier and its button by the item's index, so neither the order
    // of the tabs nor that of the buttons matters.
    int bookmarks = -1;
    for (int index = 0; index < tabs->itemCount(); ++index) {
        if (tabs->item(index)->identifier() == QLatin1String("bookmarks"))
            bookmarks = index;
    }
    MainTabHeaderView *header = delegate.mainWindow()->tabHeaderView();
    for (CellButton *button : header->buttons()) {
        if (header->itemIndexOf(button) == bookmarks)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return delegate.bookmarksPanel()->isVisible(); }));
}

// The rows the bookmarks tab shows, top to bottom: each one is scrolled to,
// clicked, and its title and page read where the user reads them.
QList<OutlineRow> shownRows(SorvaneAppDelegate &delegate)
{
    BookmarkOutlinePanel *panel = delegate.bookmarksPanel();
    QTreeView *view = panel->outlineView();
    QList<OutlineRow> rows;
    // indexBelow steps through the rows as displayed, across levels. Children of a collapsed entry
    // would be missing from the result, so comparing with rowsOf also checks that the tree is
    // expanded.
    for (QModelIndex index = view->model()->index(0, 0); index.isValid(); index = view->indexBelow(index)) {
        // Scrolling comes first, because visualRect is relative to the viewport and the click has
        // to land on a row that is really in sight.
        view->scrollTo(index);
        const QRect place = view->visualRect(index);
        EXPECT_TRUE(view->viewport()->rect().contains(place.center())) << index.data().toString().toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, place.center());
        // Makes sure the click selected this row before the fields are read, otherwise they could
        // still show the row before it.
        EXPECT_EQ(view->currentIndex(), index);
        EXPECT_EQ(control<QLineEdit>(*panel, "TextBookmarkTitle")->text(), index.data().toString());
        int depth = 0;
        // Counts the parents: a child of a top-level entry has one, so its depth is 1.
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
            ++depth;
        rows.append({index.data().toString(), control<QLineEdit>(*panel, "TextBookmarkPage")->text().toInt(), depth});
    }
    return rows;
}

// Opens the project as the user does, typing the book's password when it
// asks for one.
bool openAsUser(SorvaneAppDelegate &delegate, const QString &path, const QString &password)
{
    int asked = 0;
    if (!password.isEmpty()) {
        // Registered before the open, which cannot end until the password is given. The counter is
        // a local captured by reference, good for as long as the open below is waited for.
        whenShown<PDFPassword>([password, &asked](PDFPassword &prompt) {
            ++asked;
            QTest::keyClicks(control<QLineEdit>(prompt, "txtInput"), password);
            QTest::mouseClick(control<QPushButton>(prompt, "btnOK"), Qt::LeftButton);
        });
    }
    const bool opened = ProgramHome::openProjectAndWait(delegate, path);
    // A protected project has to ask exactly once. Without a password no prompt handler is set and
    // the count stays 0.
    EXPECT_EQ(asked, password.isEmpty() ? 0 : 1);
    return opened;
}

// The program started in a 1280x800 window, the project at `path` opened as a
// user opens it, and the Bookmarks tab brought forward.
bool openWithBookmarksShown(SorvaneAppDelegate &delegate, const QString &path, const QString &password)
{
    startAndSettle(delegate);
    delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
    // The window has to be shown before the tab is used, because the clicks and row positions need
    // visible, laid-out widgets.
    delegate.mainWindow()->show();
    if (!openAsUser(delegate, path, password))
        return false;
    showBookmarksTab(delegate);
    return true;
}

// The manual's project is saved with its outline, reopened (the Bookmarks tab
// shows the same outline), given one more item, saved, and reopened again.
void reopenTheOutlineAndAddAnItem(const QString &password)
{
    const QString book = outlinedBookFolder();
    ASSERT_FALSE(book.isEmpty());
    const QString name = password.isEmpty() ? QStringLiteral("unprotected") : QStringLiteral("protected");
    ProgramHome::makeFresh();
    LogAlert::setTestAnswers({});
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("outline-%1").arg(name));
    const QString project = folder + QStringLiteral("/Manual.zip");
    QList<OutlineRow> outline;
    {
        // The project: the manual's book with its outline, saved once.
        SorvaneAppDelegate delegate;
        startAndSettle(delegate);
        ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, book));
        ASSERT_NE(delegate.openBook().flashOutline(), nullptr);
        // The outline as the converted book holds it, taken before anything is saved. It is what
        // the reopened project is compared with.
        outline = rowsOf(*delegate.openBook().flashOutline());
        // Protection is added between opening and saving, so the converted book stays open to the
        // other tests and just the saved Manual.zip asks for the password.
        if (!password.isEmpty())
            protectWithPassword(delegate, password);
        ASSERT_EQ(delegate.projectCommands()->saveProjectZip(QStringLiteral("Manual.zip"), folder), QString());
        delegate.shutDown();
    }
    ASSERT_GE(outline.size(), 3) << "the manual's outline";
    // Without a nested entry the test could not tell a kept outline from a flattened one.
    ASSERT_TRUE(std::any_of(outline.begin(), outline.end(), [](const OutlineRow &row) { return row.depth > 0; }));

    {
        SorvaneAppDelegate delegate;
        ASSERT_TRUE(openWithBookmarksShown(delegate, project, password));
        EXPECT_EQ(shownRows(delegate), outline);

        // One more item after the first top-level one, then Apply and Save.
        BookmarkOutlinePanel *panel = delegate.bookmarksPanel();
        QTreeView *view = panel->outlineView();
        const QModelIndex first = view->model()->index(0, 0);
        // shownRows has clicked its way down and left the last row selected. The first one is
        // selected again, since the new item goes in after the selected entry.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        QTest::mouseClick(control<QPushButton>(*panel, "btnAddNode"), Qt::LeftButton);
        auto *title = control<QLineEdit>(*panel, "TextBookmarkTitle");
        // The new item's title is ready for typing at once, with no click into the field.
        ASSERT_TRUE(title->hasFocus());
        QTest::keyClicks(title, QStringLiteral("Reader's notes"));
        auto *page = control<QLineEdit>(*panel, "TextBookmarkPage");
        // Selects the number already in the field, so the typed 3 replaces it and is not added to
        // it. Return then takes the value over.
        page->selectAll();
        QTest::keyClicks(page, QStringLiteral("3"));
        QTest::keyClick(page, Qt::Key_Return);
        // Finds the row after the first entry and its children. With depths 0, 1, 1, 0 the next
        // top-level row is at index 3, so 1 + 3 - 1 = 3 and the new row goes in before it.
        const qsizetype firstSubtree = 1 + std::find_if(outline.begin() + 1, outline.end(), [](const OutlineRow &row) {
                                               return row.depth == 0;
                                           }) - (outline.begin() + 1);
        QList<OutlineRow> edited = outline;
        edited.insert(firstSubtree, {QStringLiteral("Reader's notes"), 3, 0});
        EXPECT_EQ(shownRows(delegate), edited);
        // Apply comes before Save, so that the edit made in the panel is part of the book when the
        // project is written.
        delegate.mainWindow()->applyAction()->trigger();
        delegate.mainWindow()->saveProjectAction()->trigger();
        EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
        delegate.shutDown();
        // The edited list becomes what the next start must show, which reads it from the saved
        // file.
        outline = edited;
    }
    {
        SorvaneAppDelegate delegate;
        // For the protected project this also shows that saving kept the password, as openAsUser
        // expects to be asked again.
        ASSERT_TRUE(openWithBookmarksShown(delegate, project, password));
        EXPECT_EQ(shownRows(delegate), outline);
        EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
        delegate.shutDown();
    }
}
} // namespace

TEST_F(ProjectOpening, TheBookmarksTabShowsTheReopenedOutlineAndAnAddedItemKeepsTheRest)
{
    // An empty password stands for a project without protection: none is set and no prompt is
    // expected.
    reopenTheOutlineAndAddAnItem(QString());
}

TEST_F(ProjectOpening, AProtectedProjectsReopenedOutlineAndAnAddedItemKeepTheRest)
{
    // The password is set before the first save and typed at both later starts, so the outline has
    // to survive being written and read under protection.
    reopenTheOutlineAndAddAnItem(QStringLiteral("lantern 7"));
}
