// While work runs behind a modal wait, the windows take nothing from the user,
// and nothing the user did then happens afterwards.
#include "ui/controls/UserInputBlock.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

TEST(UserInputBlock, RefusesClicksAndKeysForGoodAndTellsOfEachPress)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *button = new QPushButton(QStringLiteral("Remove"), &window);
    layout->addWidget(button);
    auto *save = new QAction(QStringLiteral("Save"), &window);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    window.addAction(save);
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int clicks = 0;
    int saves = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(save, &QAction::triggered, [&] { ++saves; });
    QWindow *native = window.windowHandle();
    const QPoint onButton = button->mapTo(&window, button->rect().center());
    button->setFocus();

    int refused = 0;
    {
        const UserInputBlock block([&] { ++refused; });
        QTest::mouseClick(native, Qt::LeftButton, {}, onButton);
        QTest::keyClick(native, Qt::Key_Space);
        QTest::keyClick(native, Qt::Key_S, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(saves, 0);
        EXPECT_EQ(refused, 4) << "one click and the presses of Space, Ctrl and S";
    }
    // Not kept for later either.
    QApplication::processEvents();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(saves, 0);

    // Once the block is gone, the window is the user's again.
    QTest::mouseClick(native, Qt::LeftButton, {}, onButton);
    QTest::keyClick(native, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(refused, 4);
}

TEST(UserInputBlock, TheCloseBoxDoesNotCloseAWaitingWindow)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        const UserInputBlock block;
        // As the window manager asks when the user clicks the close box.
        QCloseEvent request;
        QSpontaneKeyEvent::setSpontaneous(&request);
        QApplication::sendEvent(window.windowHandle(), &request);
        EXPECT_FALSE(request.isAccepted());
        EXPECT_TRUE(window.isVisible());
    }
    // The program itself still closes it.
    window.close();
    EXPECT_FALSE(window.isVisible());
}
