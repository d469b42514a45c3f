// The main window's batch command opens the batch window over it.
#include "ui/main/SorvaneAppDelegate.h"

#include "ui/batch/BatchDelegate.h"
#include "ui/main/MainWindow.h"

#include "support/StartedDelegate.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

// Finds the command's action in the menu bar, then triggers it and looks for the window from
// inside the event loop.
TEST(BatchCommand, TheFileMenuOpensTheBatchWindowOverTheMainWindow)
{
    StartedDelegate started;
    MainWindow *window = started.delegate.mainWindow();
    QAction *batch = window->batchAction();
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    bool inFileMenu = false;
    for (QAction *menu : window->menuBar()->actions()) {
        // An entry of the bar may have no menu, so the pointer is tested before its actions are
        // searched.
        if (menu->menu() && menu->menu()->actions().contains(batch))
            inFileMenu = true;
    }
    EXPECT_TRUE(inFileMenu);

    QWidget *parent = nullptr;
    bool opened = false;
    // Queued before the trigger, because a modal window would keep `trigger` from returning. The
    // callback notes the parent and closes the window, which lets the test continue; the locals it
    // captures outlive the call.
    QTimer::singleShot(0, [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<BatchDelegate *>(top); dialog && dialog->isVisible()) {
                opened = true;
                parent = dialog->parentWidget();
                dialog->close();
            }
        }
    });
    batch->trigger();
    EXPECT_TRUE(opened);
    EXPECT_EQ(parent, window);
}
