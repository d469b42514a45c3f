// What the program leaves behind when the user quits it: started and quit
// as a user does, from the main window's File menu and from the start panel.
#include "ui/main/ProgramRun.h"

#include "core/WorkingFolders.h"
#include "platform/AppPaths.h"
#include "ui/controls/CellButton.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectPanel.h"

#include "support/NamedControl.h"
#include "support/OtherRun.h"
#include "support/ProgramHome.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QDirIterator>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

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
    // The shared folders stay, with this run's work folders in them: the
    // other run may be using them. (The preview and the window's own work
    // folders go in any case.)
    EXPECT_FALSE(seen.filter(QStringLiteral("temp.")).isEmpty());
    EXPECT_TRUE(after.contains(QStringLiteral("Sorvane_Studio_"))) << "the temporary work root";
    for (const QString &path : after)
        EXPECT_TRUE(seen.contains(path) || path == QStringLiteral("Sorvane_Studio_/preview")) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(upload));
}
