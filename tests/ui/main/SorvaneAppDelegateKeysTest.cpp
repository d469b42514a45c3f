// The Apply machinery and the keys of the main window.
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BackupSettings.h"
#include "book/FlashTmplProValueChangedNotification.h"
#include "platform/NotificationCenter.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/ApplyIconAnimation.h"
#include "ui/main/MainWindow.h"

#include "support/ProgramHome.h"
#include "support/StartedDelegate.h"
#include "support/QStringPrinter.h"

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// What a drag-to-delete window is to the Ctrl+Shift+Q key.
class DragDeleteWindow : public QWidget
{
    Q_OBJECT
};

} // namespace

TEST(SorvaneAppDelegateKeys, F5AppliesOnlyWhileTheMainWindowIsActive)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    MainWindow *window = delegate.mainWindow();
    ASSERT_FALSE(delegate.isNeedChagePage());

    // Has no parent, so it is a window of its own, and activating it takes the active state away
    // from the main window.
    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(ProgramHome::activate(&other));
    QTest::keyClick(&other, Qt::Key_F5);
    EXPECT_FALSE(delegate.isNeedChagePage());

    ASSERT_TRUE(ProgramHome::activate(window));
    QTest::keyClick(window, Qt::Key_F5);
    EXPECT_TRUE(delegate.isNeedChagePage());
}

TEST(SorvaneAppDelegateKeys, CtrlShiftQClosesAnOpenDragDeleteWindowOnly)
{
    StartedDelegate started;
    MainWindow *window = started.delegate.mainWindow();
    ASSERT_TRUE(ProgramHome::activate(window));

    // Nothing to close: nothing happens.
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window->isVisible());

    DragDeleteWindow dragWindow;
    dragWindow.resize(120, 80);
    dragWindow.show();
    // Showing the other window may have taken the activation, so the main window gets it back
    // before the key is sent.
    ASSERT_TRUE(ProgramHome::activate(window));
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(dragWindow.isVisible());
    EXPECT_TRUE(window->isVisible());
}

TEST(SorvaneAppDelegateKeys, TemplateChangesWaitForApplyAndThenRebuildTheTemplateFiles)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    QSignalSpy requests(&delegate, &SorvaneAppDelegate::previewRebuildRequested);
    QSignalSpy undoSteps(&delegate, &SorvaneAppDelegate::undoStateChanged);
    EXPECT_FALSE(delegate.isApplyPending());

    // Stands for an edit in the template settings. It marks Apply as pending and adds one undo
    // step, but leaves the preview alone.
    NotificationCenter::defaultCenter().post(FlashTmplProValueChangedNotification);
    EXPECT_TRUE(delegate.isApplyPending());
    EXPECT_EQ(undoSteps.count(), 1);
    EXPECT_EQ(BackupSettings::shareInstance().flashTemplate(), delegate.flashTemplate());
    // The change alone never rebuilds the preview.
    delegate.onRefreshTimer();
    EXPECT_EQ(requests.count(), 0);

    // Apply only marks what has to be rebuilt. The request goes out with the next refresh, called
    // by hand here so that the test need not wait for the timer.
    delegate.mainWindow()->applyAction()->trigger();
    delegate.onRefreshTimer();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<quint32>(), SorvaneAppDelegate::templateFilesPart);
    EXPECT_EQ(delegate.previewChangeFlag(), 0u);
    EXPECT_FALSE(delegate.isApplyPending());

    // Apply with nothing waiting rebuilds without the template files.
    delegate.setPreviewChangeFlag(0x1);
    delegate.onApplyChange();
    delegate.onRefreshTimer();
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.at(1).at(0).value<quint32>(), 0x1u);
}

TEST(SorvaneAppDelegateKeys, RefreshTimerTicksOnItsOwn)
{
    StartedDelegate started;
    SorvaneAppDelegate &delegate = started.delegate;
    QSignalSpy requests(&delegate, &SorvaneAppDelegate::previewRebuildRequested);
    delegate.setPreviewChangeFlag(SorvaneAppDelegate::allPreviewParts);
    // The parts flag says what to rebuild and this one lets the next tick do it. The tick clears
    // it again, as the last check shows.
    delegate.setIsNeedChagePage(true);
    // Returns as soon as the signal arrives; the 30 seconds are only the upper limit for a slow
    // machine.
    ASSERT_TRUE(requests.wait(30000));
    EXPECT_EQ(requests.at(0).at(0).value<quint32>(), SorvaneAppDelegate::allPreviewParts);
    EXPECT_FALSE(delegate.isNeedChagePage());
}

TEST(ApplyIconAnimation, CyclesThreeFramesAndRestsOnTheApplyPicture)
{
    QAction action;
    action.setIcon(AppIcon::named(QStringLiteral("apply")));
    ApplyIconAnimation animation(&action);
    QList<int> tags;
    // Each change of the action's icon records the tag at that moment, which gives the order of
    // the frames without relying on their timing.
    QObject::connect(&action, &QAction::changed, [&] { tags.append(animation.tag()); });
    animation.start();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return tags.size() >= 4; }));
    animation.stop();
    // Four entries show the full round and its restart: 1, 2, 0 and 1 again. More may have arrived
    // before the stop, so only the first four are compared.
    EXPECT_EQ(tags.mid(0, 4), (QList<int>{1, 2, 0, 1}));
    EXPECT_FALSE(animation.isRunning());
    EXPECT_EQ(animation.tag(), 0);
    // Every frame has a picture, even where the icon set has only the plain one.
    for (int frame = 1; frame <= ApplyIconAnimation::frameCount; ++frame)
        EXPECT_FALSE(ApplyIconAnimation::frameIcon(frame).isNull()) << frame;
}

#include "SorvaneAppDelegateKeysTest.moc"
