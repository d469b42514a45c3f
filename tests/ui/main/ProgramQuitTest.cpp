// What the program leaves behind when the user quits it: started and quit
// as a user does, from the main window's File menu and from the start panel.
#include "ui/main/ProgramRun.h"

#include "book/AutoSaveProject.h"
#include "core/WorkingFolders.h"
#include "platform/AppPaths.h"
#include "ui/controls/CellButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectPanel.h"

#include "support/ConvertedBook.h"
#include "support/NamedControl.h"
#include "support/OtherRun.h"
#include "support/ProgramHome.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QDirIterator>
#include <QFileOpenEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <optional>
#include <utility>

#include <gtest/gtest.h>

namespace {
// Everything below `folder`, as paths relative to it.
QStringList contentsOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

QString runtimeFolder()
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR");
}

QString cacheFolder()
{
    return qEnvironmentVariable("XDG_CACHE_HOME");
}

// Whether the run has made its preview: pages rendered into its work folders.
bool previewWritten()
{
    return contentsOf(AppPaths::privateTempBase()).filter(QStringLiteral("/preview/")).filter(QStringLiteral("index.html")).size() > 0;
}

// Runs the program, opens the demo book from the start panel, waits for its
// preview and quits with File > Quit. `seen` gets the work folders as they
// were just before the quit.
int runDemoAndQuit(QStringList *seen)
{
    bool quitFromMenu = false;
    whenShown<ProjectPanel>([](ProjectPanel &panel) { QTest::mouseClick(control<CellButton>(panel, "btnDemo"), Qt::LeftButton); });
    whenShown<MainWindow>([&](MainWindow &window) {
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
            if (!previewWritten())
                return;
            poll->stop();
            *seen = contentsOf(AppPaths::privateTempBase());
            for (QAction *menu : window.menuBar()->actions()) {
                if (menu->menu() && menu->menu()->actions().contains(window.quitAction()))
                    quitFromMenu = true;
            }
            window.quitAction()->trigger();
        });
        poll->start(100);
    });
    const int code = ProgramRun::run({});
    EXPECT_TRUE(quitFromMenu) << "Quit is in a menu of the main window";
    return code;
}
} // namespace

TEST(ProgramQuit, AQuitLeavesNoFolderOfTheRunInTheRuntimeOrCacheFolders)
{
    ProgramHome::makeFresh();
    const QStringList cacheBefore = contentsOf(cacheFolder());
    // A book converted for an upload, left by an earlier run.
    ASSERT_TRUE(TestFiles::write(WorkingFolders::applicationFolder() + QStringLiteral("/tmpProjectForUpload/book/index.html"), "book"));

    QStringList seen;
    EXPECT_EQ(runDemoAndQuit(&seen), 0);
    EXPECT_FALSE(seen.filter(QStringLiteral("temp.")).isEmpty()) << "the run made its folders";
    // The per-user temporary base itself stays, empty.
    EXPECT_EQ(contentsOf(runtimeFolder()), QStringList{QStringLiteral("sorvane")});
    EXPECT_EQ(contentsOf(cacheFolder()), cacheBefore);
    EXPECT_FALSE(QFileInfo::exists(WorkingFolders::applicationFolder() + QStringLiteral("/tmpProjectForUpload")));

    // Again, quitting at the start panel this time.
    whenShown<ProjectPanel>([](ProjectPanel &panel) {
        QTest::mouseClick(control<QPushButton>(panel, "btnCancel"), Qt::LeftButton);
    });
    EXPECT_EQ(ProgramRun::run({}), 0);
    EXPECT_EQ(contentsOf(runtimeFolder()), QStringList{QStringLiteral("sorvane")});
    EXPECT_EQ(contentsOf(cacheFolder()), cacheBefore);
}

namespace {
// Everything the backups left in their folder.
QStringList backupFolderContents()
{
    return contentsOf(AutoSaveProject::backupFolder());
}

// A book of the manual's first pages, converted once for the file.
QString manualBook()
{
    static const QString folder = [] {
        const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("quit-book"));
        QString log;
        const QString index = ConvertedBook::convert(out, {QStringLiteral("--range"), QStringLiteral("1-6")}, &log);
        EXPECT_FALSE(index.isEmpty()) << log.toStdString();
        return index.isEmpty() ? QString() : QFileInfo(index).path();
    }();
    return folder;
}

// How long a run may take to reach what a test waits for, on a machine
// busy with a sanitizer build and other tests.
constexpr int kRunDeadlineMs = 240 * 1000;

// Runs the program with the demo book, hands it `book` (as the desktop
// does) once the demo shows in the preview pane, and calls `end` once
// `ready` holds. A run that never gets there fails and quits at the deadline.
int runBook(const QString &book, const std::function<bool()> &ready, const std::function<void(MainWindow &)> &end)
{
    whenShown<ProjectPanel>([](ProjectPanel &panel) { QTest::mouseClick(control<CellButton>(panel, "btnDemo"), Qt::LeftButton); });
    bool handedOver = false;
    whenShown<MainWindow>([&](MainWindow &window) {
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
            // The pane shows a preview once its build has ended; its files
            // are there earlier.
            if (!window.previewPane() || !window.previewPane()->isVisible())
                return;
            if (!std::exchange(handedOver, true)) {
                QCoreApplication::postEvent(qApp, new QFileOpenEvent(book));
                return;
            }
            if (!ready())
                return;
            poll->stop();
            end(window);
        });
        poll->start(20);
        QTimer::singleShot(kRunDeadlineMs, poll, [&window, poll, &handedOver] {
            poll->stop();
            ADD_FAILURE() << (handedOver ? "the book handed over was not ready in time" : "the demo was not previewed in time")
                          << "; backups: " << backupFolderContents().join(' ').toStdString()
                          << "; work folders: " << contentsOf(AppPaths::privateTempBase()).filter(QStringLiteral("temp.")).mid(0, 40).join(' ').toStdString();
            window.quitAction()->trigger();
        });
    });
    return ProgramRun::run({});
}

// A fresh home, the manual's book to hand over, and another run going on.
class ProgramQuitWithBook : public testing::Test
{
protected:
    void SetUp() override
    {
        if (ConvertedBook::manualPath().isEmpty())
            GTEST_SKIP() << "the sample manual is not installed";
        book = manualBook();
        ASSERT_FALSE(book.isEmpty());
        ProgramHome::makeFresh();
        m_other.emplace();
        ASSERT_TRUE(m_other->isRunning());
    }

    QString book;

private:
    std::optional<OtherRun> m_other;
};
} // namespace

// A book opened, previewed and backed up leaves nothing of its run behind:
// not its project copies, not its preview, not its backup work, even while
// another run goes on.
TEST_F(ProgramQuitWithBook, ABookOpenedAndBackedUpLeavesNothingOfItsRun)
{
    QStringList seen;
    const auto backedUp = [] {
        return backupFolderContents().filter(QStringLiteral(".zip")).size() == 1 && AutoSaveProject::shareInstance().status() == 0;
    };
    EXPECT_EQ(runBook(book, backedUp, [&](MainWindow &window) {
        seen = contentsOf(AppPaths::privateTempBase());
        window.quitAction()->trigger();
    }), 0);
    EXPECT_FALSE(seen.filter(QStringLiteral("project/book/temp.")).isEmpty()) << "the run made its project folders";
    EXPECT_EQ(contentsOf(AppPaths::privateTempBase()).filter(QStringLiteral("temp.")), QStringList());
    const QStringList backups = backupFolderContents();
    EXPECT_EQ(backups.filter(QStringLiteral(".part")), QStringList());
    EXPECT_EQ(backups.size(), 2) << backups.join(' ').toStdString();
}

// Ended by the system, the program quits as its Quit does, and a backup it
// was writing leaves no part file.
TEST_F(ProgramQuitWithBook, ASigtermEndsTheRunAsItsQuitDoes)
{
    bool signalled = false;
    // As soon as the book's backup is being written (or, on a quick machine, is written).
    const auto backingUp = [] {
        const QStringList backups = backupFolderContents();
        return !backups.filter(QStringLiteral(".part")).isEmpty() || !backups.filter(QStringLiteral(".zip")).isEmpty();
    };
    EXPECT_EQ(runBook(book, backingUp, [&](MainWindow &) {
        signalled = true;
        ::raise(SIGTERM);
    }), 0);
    EXPECT_TRUE(signalled);
    EXPECT_EQ(contentsOf(AppPaths::privateTempBase()).filter(QStringLiteral("temp.")), QStringList());
    EXPECT_EQ(backupFolderContents().filter(QStringLiteral(".part")), QStringList());
    // The signal is the program's own again.
    struct sigaction now = {};
    ::sigaction(SIGTERM, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_DFL);
}

namespace {
struct NamedSignal
{
    int number;
    const char *name;
};
const NamedSignal kQuitSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// Whether the signal is the program's own again, as before the run.
bool handledByDefault(int signal)
{
    struct sigaction now = {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler == SIG_DFL;
}
} // namespace

// The system's end (log-out, a terminal closed, Ctrl+C, kill) comes while
// the start panel waits for the user: the run ends as the panel's Quit ends
// it, and leaves no folder of its own.
TEST(ProgramQuit, ASignalAtTheStartPanelEndsTheRunAsItsQuitDoes)
{
    for (const NamedSignal &signal : kQuitSignals) {
        SCOPED_TRACE(signal.name);
        ProgramHome::makeFresh();
        bool raised = false;
        bool stillShown = false;
        whenShown<ProjectPanel>([&](ProjectPanel &panel) {
            raised = true;
            ::raise(signal.number);
            // A run that does not end is ended here, and fails.
            QTimer::singleShot(20000, &panel, [&stillShown, &panel] {
                stillShown = true;
                QTest::mouseClick(control<QPushButton>(panel, "btnCancel"), Qt::LeftButton);
            });
        });
        EXPECT_EQ(ProgramRun::run({}), 0);
        EXPECT_TRUE(raised);
        EXPECT_FALSE(stillShown) << "the panel stayed up after the signal";
        EXPECT_EQ(contentsOf(runtimeFolder()), QStringList{QStringLiteral("sorvane")});
        EXPECT_TRUE(handledByDefault(signal.number));
    }
}

// With the main window up the run ends too, whichever of the signals comes.
TEST(ProgramQuit, ASignalWithTheMainWindowUpEndsTheRunAsItsQuitDoes)
{
    for (const NamedSignal &signal : kQuitSignals) {
        SCOPED_TRACE(signal.name);
        ProgramHome::makeFresh();
        bool raised = false;
        whenShown<ProjectPanel>([](ProjectPanel &panel) {
            QTest::mouseClick(control<CellButton>(panel, "btnDemo"), Qt::LeftButton);
        });
        whenShown<MainWindow>([&](MainWindow &window) {
            auto *poll = new QTimer(&window);
            QObject::connect(poll, &QTimer::timeout, &window, [&, poll] {
                if (!previewWritten())
                    return;
                poll->stop();
                raised = true;
                ::raise(signal.number);
            });
            poll->start(100);
        });
        EXPECT_EQ(ProgramRun::run({}), 0);
        EXPECT_TRUE(raised);
        EXPECT_EQ(contentsOf(runtimeFolder()), QStringList{QStringLiteral("sorvane")});
        EXPECT_TRUE(handledByDefault(signal.number));
    }
}

TEST(ProgramQuit, WhileAnotherRunGoesOnTheFoldersStay)
{
    ProgramHome::makeFresh();
    const OtherRun other;
    ASSERT_TRUE(other.isRunning());
    const QString upload = WorkingFolders::applicationFolder() + QStringLiteral("/tmpProjectForUpload/book/index.html");
    ASSERT_TRUE(TestFiles::write(upload, "book"));

    QStringList seen;
    EXPECT_EQ(runDemoAndQuit(&seen), 0);
    const QStringList after = contentsOf(AppPaths::privateTempBase());
    // The shared folders stay: the other run may be using them. The work
    // folders this run made go.
    EXPECT_FALSE(seen.filter(QStringLiteral("temp.")).isEmpty());
    EXPECT_TRUE(after.contains(QStringLiteral("Sorvane_Studio_"))) << "the temporary work root";
    EXPECT_EQ(after.filter(QStringLiteral("temp.")), QStringList());
    for (const QString &path : after)
        EXPECT_TRUE(seen.contains(path) || path == QStringLiteral("Sorvane_Studio_/preview")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(upload));
}
