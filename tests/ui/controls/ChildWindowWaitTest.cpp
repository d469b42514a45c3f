// Waiting for a child program's window (the widget settings editor): our
// windows refuse the user's clicks meanwhile, never act on them later, and
// each refused click asks the child to come to the front.
#include "ui/controls/ChildWindowWait.h"

#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

TEST(ChildWindowWait, ClicksOnTheWaitingWindowBringTheChildForwardAndAreNeverActedOn)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *remove = new QPushButton(QStringLiteral("Remove"), &window);
    layout->addWidget(remove);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int removes = 0;
    QObject::connect(remove, &QPushButton::clicked, [&] { ++removes; });

    // A stand-in editor: it notes the line it is asked, then ends as applied.
    const QString heard = TestEnvironment::makeScratchFolder(QStringLiteral("child")) + QStringLiteral("/heard");
    QProcess child;
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line; printf '%s' \"$line\" > \"$0\"; exit 1"), heard});
    ASSERT_TRUE(child.waitForStarted());
    const QPoint onButton = remove->mapTo(&window, remove->rect().center());
    QTimer::singleShot(0, &window, [&] { QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton); });
    ChildWindowWait::waitFor(child);

    EXPECT_EQ(child.state(), QProcess::NotRunning);
    EXPECT_EQ(child.exitCode(), 1);
    EXPECT_EQ(TestFiles::read(heard), "raise");
    QApplication::processEvents();
    EXPECT_EQ(removes, 0) << "the click made while the editor was up does nothing, then or later";
    // Afterwards the window is the user's again.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, onButton);
    EXPECT_EQ(removes, 1);
}
