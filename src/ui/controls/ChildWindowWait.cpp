/*
 * Blocks user input and runs a nested event loop until the child process finishes.
 */
#include "ui/controls/ChildWindowWait.h"

#include "ui/controls/UserInputBlock.h"

#include <QEventLoop>
#include <QProcess>

void ChildWindowWait::waitFor(QProcess &child)
{
    if (child.state() == QProcess::NotRunning)
        return;
    const UserInputBlock block([&child] {
        if (child.state() == QProcess::Running)
            child.write("raise\n");
    });
    QEventLoop loop;
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    // Asked again because a child that ended before the connect would never quit the loop.
    if (child.state() != QProcess::NotRunning)
        loop.exec();
}
