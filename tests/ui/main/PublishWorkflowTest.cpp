// Publishing a real book from the main window as a user does: Publish opens
// the dialog over the window, the book is written, the report opens it, the
// choices are kept for the next publish, and the written index page shows
// the first page in a browser.
#include "ui/main/PublishCommand.h"

#include "core/AppSettings.h"
#include "output/ConvertBookNotification.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/MainWindow.h"
#include "ui/main/OnlineCommands.h"
#include "ui/main/QuitWhileWritingQuestion.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/online/FTPSettings.h"
#include "ui/output/OutputReport.h"

#include "support/BookInBrowser.h"
#include "support/ConvertedBook.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/RecordingDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "support/WhenShown.h"
#include "support/ZipEntryNames.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Answers the output report whenever it shows: View book, then Close.
class ReportAnswer : public QObject
{
public:
    // Polls every 50 ms instead of waiting on a call, so the report is answered from whichever
    // event loop is running when it appears.
    ReportAnswer()
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *report = qobject_cast<OutputReport *>(widget);
                // The cast gives null for other kinds of window, and a hidden report is passed
                // over, so one that has been closed but still exists is not clicked again.
                if (!report || !report->isVisible())
                    continue;
                // The path is read before the clicks, because Close may end the report.
                shownPath = report->outputFileName();
                QTest::mouseClick(report->viewBookButton(), Qt::LeftButton);
                QTest::mouseClick(report->closeButton(), Qt::LeftButton);
            }
        });
        m_timer.start();
    }
    // Stays empty until a report has been seen, so comparing it with the index path also proves
    // that the report came up.
    QString shownPath;

private:
    QTimer m_timer;
};
} // namespace

// Runs in three stages: convert a short sample into a project folder, publish that project through
// the real window and dialog, then load the written page in a browser. Each stage uses the files
// of the one before, so the setup steps are ASSERTs that end the test at once.
TEST(PublishWorkflow, APublishedBookOpensInTheBrowserAtItsFirstPage)
{
    if (ConvertedBook::manualPath().isEmpty())
        GTEST_SKIP() << "the sample manual is not installed";
    const QString source = TestEnvironment::makeScratchFolder(QStringLiteral("publish-source"));
    QString log;
    // Only pages 1 to 4 are converted. An empty result means failure, and then the converter's log
    // is printed.
    ASSERT_FALSE(ConvertedBook::convert(source, {QStringLiteral("--range"), QStringLiteral("1-4")}, &log).isEmpty())
        << log.toStdString();

    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    delegate.onRefreshTimer();
    ASSERT_TRUE(ProgramHome::openProjectAndWait(delegate, source));
    RecordingDesktop desktop;
    // The desktop is swapped in before anything is published, so what View book opens ends up in
    // desktop.opened, which is compared further down.
    delegate.publishCommand()->setDesktop(&desktop);
    MainWindow *window = delegate.mainWindow();
    window->show();

    // Publish sits on the toolbar and in the File menu, with its key.
    QAction *publish = window->publishAction();
    EXPECT_TRUE(window->mainToolBar()->actions().contains(publish));
    EXPECT_TRUE(window->menuBar()->actions().first()->menu()->actions().contains(publish));
    EXPECT_EQ(publish->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // A key press reaches the shortcut only in an active window. Where the window cannot be
    // activated the action is triggered directly, so the rest of the test still runs.
    if (ProgramHome::activate(window))
        QTest::keyClick(window, Qt::Key_P, Qt::ControlModifier);
    else
        publish->trigger();
    PublishBookWindowDelegate *dialog = delegate.publishCommand()->outputWindowDelegate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(publish->isEnabled()) << "one publish dialog at a time";

    // Nothing here creates the shelf subfolder, so the publish has to make it.
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("published")) + QStringLiteral("/shelf");
    // keyClicks types into the text already there, so each field is emptied first.
    dialog->txtOutputFolder()->clear();
    QTest::keyClicks(dialog->txtOutputFolder(), out);
    dialog->txtOutputName()->clear();
    QTest::keyClicks(dialog->txtOutputName(), QStringLiteral("tasn"));
    dialog->txtTitle()->clear();
    QTest::keyClicks(dialog->txtTitle(), QStringLiteral("Tasn manual"));
    // No answers are lined up because no question is expected; askedAlerts is checked for that
    // after the run.
    LogAlert::setTestAnswers({});
    // Created before the click and alive through the wait below, since the report shows while that
    // wait runs the event loop.
    ReportAnswer answer;
    // The spy is attached before the click so that the signal cannot be missed. It also counts the
    // second dialog's end later on.
    QSignalSpy ended(delegate.publishCommand(), &PublishCommand::publishSheetEnded);
    QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
    // Checked straight after the click: the writing goes on after the click has returned.
    EXPECT_TRUE(delegate.isWritingBook());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 120000));
    // The signal's argument is 1 for a finished publish; the cancelled dialog further down gives
    // 0.
    EXPECT_EQ(ended.first().at(0).toInt(), 1);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
    LogAlert::clearTestAnswers();
    EXPECT_FALSE(delegate.isWritingBook());
    EXPECT_TRUE(publish->isEnabled());

    const QString index = out + QStringLiteral("/tasn.html");
    ASSERT_TRUE(QFileInfo(index).isFile());
    EXPECT_EQ(answer.shownPath, index);
    // Comparing whole lists also proves that the book was opened exactly once.
    EXPECT_EQ(desktop.opened, QStringList{index});
    // The choices are kept for the next publish.
    const AppSettings &settings = AppSettings::shareInstance();
    EXPECT_EQ(settings.lastOutputFileName(), QStringLiteral("tasn"));
    EXPECT_EQ(settings.lastOutputFileTitle(), QStringLiteral("Tasn manual"));
    // Made absolute before comparing, so the way the folder was stored makes no difference.
    EXPECT_EQ(QFileInfo(settings.lastOutputFileFolder()).absoluteFilePath(), out);
    publish->trigger();
    dialog = delegate.publishCommand()->outputWindowDelegate();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->txtOutputName()->text(), QStringLiteral("tasn"));
    EXPECT_EQ(dialog->txtTitle()->text(), QStringLiteral("Tasn manual"));
    QTest::mouseClick(dialog->btnCancel(), Qt::LeftButton);
    // The same spy still holds the first publish, so the cancel shows up as its second entry.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return ended.size() == 2; }));
    EXPECT_EQ(ended.last().at(0).toInt(), 0);
    // Shut down before the browser part, so the skip below cannot leave the program running and
    // the page has to work from its files alone.
    delegate.shutDown();

    if (!BookInBrowser::isAvailable())
        GTEST_SKIP() << "Chromium or playwright-core (npm ci) is missing: the browser check did not run";
    QString problem;
    // SV_PUBLISH_SHOT keeps the browser's picture where a person can look at it.
    const QString screenshot = qEnvironmentVariable("SV_PUBLISH_SHOT", QFileInfo(index).absolutePath() + QStringLiteral("-page1.png"));
    // Without the variable the picture lands beside the book folder, not in it: a folder ending in
    // published/shelf gives published/shelf-page1.png.
    const QJsonObject shown = BookInBrowser::open(index, screenshot, &problem);
    ASSERT_FALSE(shown.isEmpty()) << problem.toStdString();
    // Four pages were converted, but only page 1 may be showing when the book opens.
    EXPECT_EQ(shown.value(QStringLiteral("pages")).toArray(), QJsonArray{1});
    EXPECT_EQ(shown.value(QStringLiteral("title")).toString(), QStringLiteral("Tasn manual"));
    EXPECT_FALSE(shown.value(QStringLiteral("placeholders")).toBool());
    EXPECT_TRUE(shown.value(QStringLiteral("errors")).toArray().isEmpty())
        << QJsonDocument(shown).toJson().toStdString();
    EXPECT_TRUE(QFileInfo(screenshot).size() > 0);
}

// Quitting while a book is published asks first; Quit stops the writer and
// the book published before stays as it was.
TEST(PublishWorkflow, QuittingDuringAPublishStopsItAndKeepsTheEarlierBook)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    delegate.onRefreshTimer();
    RecordingDesktop desktop;
    delegate.publishCommand()->setDesktop(&desktop);
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("published-before-quit"));
    // Both runs use the same folder and name, so the second one aims at the book the first one
    // wrote. A missing dialog is an EXPECT with a null return, because ASSERT cannot be used in a
    // function that returns a value.
    const auto publish = [&] {
        delegate.mainWindow()->publishAction()->trigger();
        PublishBookWindowDelegate *dialog = delegate.publishCommand()->outputWindowDelegate();
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            dialog->txtOutputFolder()->setText(out);
            dialog->txtOutputName()->setText(QStringLiteral("demo"));
            // An empty runner takes the place of the report, so no window waits for an answer.
            dialog->setReportRunner([](OutputReport &) {});
            QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
        }
        return dialog;
    };
    LogAlert::setTestAnswers({true, true});
    QSignalSpy ended(delegate.publishCommand(), &PublishCommand::publishSheetEnded);
    ASSERT_NE(publish(), nullptr);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
    // Maps file names to their bytes, so the comparison at the end notices files that were added,
    // removed or changed.
    const QMap<QString, QByteArray> before = TestFiles::contents(out);
    // Without this check two empty folders would compare as equal and prove nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("demo.html")));

    // The writer is held a moment at step 3, so the quit comes mid-way.
    auto held = std::make_shared<std::atomic<bool>>(false);
    // Added only after the first publish, which therefore runs at full speed. exchange returns the
    // old value, so the first note with index 3 sleeps 1.5 seconds and later ones pass straight
    // through. The flag is atomic because the sleep has to happen on the writer's side, and shared
    // so that it lives as long as the observer.
    const NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        ConvertBookNotification::name, nullptr, [held](const Notification &note) {
            if (note.userInfo.value(QStringLiteral("index")).toInt() == 3 && !held->exchange(true))
                QThread::msleep(1500);
        });
    PublishBookWindowDelegate *dialog = publish();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(delegate.isWritingBook());
    // Progress above zero shows that the run is under way before the quit is asked for.
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return dialog->prgBar()->value() > 0; }, 30000));
    // Set up before requestQuit, which asks the question and returns only once it is answered.
    ProgramHome::answerQuitQuestion([](QuitWhileWritingQuestion &question) { return question.quitButton(); });
    EXPECT_TRUE(delegate.requestQuit());
    // The default center is shared by the whole process, so the observer must not stay behind for
    // later tests.
    NotificationCenter::defaultCenter().removeObserver(token);
    // Checked without waiting: the writer must already have stopped when requestQuit returns.
    EXPECT_FALSE(delegate.isWritingBook());
    EXPECT_FALSE(dialog->isStart());
    EXPECT_TRUE(TestFiles::contents(out) == before);
    LogAlert::clearTestAnswers();
    delegate.shutDown();
}

TEST(PublishWorkflow, TheToolbarWritesTheOpenBookAsAWebsitePackage)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    delegate.onRefreshTimer();
    RecordingDesktop desktop;
    delegate.publishCommand()->setDesktop(&desktop);
    MainWindow *window = delegate.mainWindow();
    window->show();
    // The toolbar button is clicked with the mouse, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("website-package"));

    // "Publish plugin" sits on the toolbar and in the File menu.
    QAction *command = window->publishPackageAction();
    EXPECT_EQ(command->iconText(), QStringLiteral("Publish plugin"));
    EXPECT_FALSE(command->icon().isNull());
    ASSERT_TRUE(window->menuBar()->actions().first()->menu()->actions().contains(command));
    // Gives the button the toolbar made for this action, or null if the action is not on the
    // toolbar.
    QWidget *button = window->mainToolBar()->widgetForAction(command);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // The dialog is deleted after a finished run. QPointer then turns null, which the wait near
    // the end relies on.
    QPointer<PublishPluginDelegate> dialog = delegate.publishCommand()->packageDelegate();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    for (auto [field, text] : {std::pair{dialog->txtOutputFolder(), out}, std::pair{dialog->txtOutputName(), QStringLiteral("guide")},
                               std::pair{dialog->txtTitle(), QStringLiteral("Guide")}}) {
        // Selecting everything first makes the typed text replace what the field held.
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    QSignalSpy published(dialog, &PublishPluginDelegate::published);
    // Yes to showing the package.
    LogAlert::setTestAnswers({true});
    QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
    EXPECT_TRUE(delegate.isWritingBook());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !published.isEmpty(); }, 60000)) << qPrintable(dialog->lblMessage()->text());
    // Taken from the spy's own copy of the argument, so it stays valid once the dialog is gone.
    const QString package = published.first().first().toString();
    EXPECT_EQ(package, out + QStringLiteral("/guide.zip"));
    // The output name guide names only the zip; the page inside is still called book.html.
    EXPECT_TRUE(zipEntryNames(package).contains(QStringLiteral("zidezido-plugin/data/book.html")));
    EXPECT_EQ(desktop.shown, QStringList{package});
    // A finished run ends the dialog.
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return dialog.isNull(); }, 10000));
    EXPECT_FALSE(delegate.isWritingBook());
    LogAlert::clearTestAnswers();
    delegate.shutDown();
}

TEST(PublishWorkflow, TheReportsUploadButtonsLeadOnToTheUploadWindows)
{
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    ASSERT_TRUE(delegate.startUp());
    delegate.onRefreshTimer();
    RecordingDesktop desktop;
    delegate.publishCommand()->setDesktop(&desktop);
    delegate.mainWindow()->publishAction()->trigger();
    PublishBookWindowDelegate *dialog = delegate.publishCommand()->outputWindowDelegate();
    ASSERT_NE(dialog, nullptr);
    dialog->txtOutputFolder()->setText(TestEnvironment::makeScratchFolder(QStringLiteral("published-for-ftp")));
    dialog->txtOutputName()->setText(QStringLiteral("demo"));
    bool uploadsOffered = false;
    dialog->setReportRunner([&](OutputReport &report) {
        // isVisibleTo asks whether the button would show if the report did, so this works even
        // when the report itself is not on screen.
        uploadsOffered = report.uploadOnlineButton()->isVisibleTo(&report)
                         && report.ftpUploadButton()->isVisibleTo(&report);
        QTest::mouseClick(report.ftpUploadButton(), Qt::LeftButton);
    });
    // The FTP upload starts by asking for the account: seen, then cancelled.
    bool accountAsked = false;
    // Registered before the publish starts, so the account window is caught whenever it appears.
    whenShown<FTPSettings>([&](FTPSettings &settings) {
        accountAsked = true;
        settings.reject();
    });
    LogAlert::setTestAnswers({});
    QSignalSpy ended(delegate.publishCommand(), &PublishCommand::publishSheetEnded);
    QTest::mouseClick(dialog->btnPublic(), Qt::LeftButton);
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !ended.isEmpty(); }, 60000));
    EXPECT_EQ(ended.first().at(0).toInt(), 1);
    EXPECT_TRUE(uploadsOffered);
    // Waited for separately, since the account window may come up only after the publish has
    // ended.
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return accountAsked; }, 10000));
    EXPECT_EQ(delegate.onlineCommands()->ftpWindow(), nullptr) << "cancelled before any window opened";
    LogAlert::clearTestAnswers();
    delegate.shutDown();
}
