#pragma once

#include <QStringList>

// The program with its main window, from start to quit, in an application
// object made by the caller. When this user's program already runs, the
// files go to it and the run ends with 0. Otherwise this run becomes the one
// that later starts hand their files to, the program starts with its main
// window (after the start panel) and the event loop runs until the user
// quits, from the start panel or the main window, or the system ends it
// (SIGTERM, SIGINT: the same quit, without questions). When the user chose
// another interface language, the program starts again in it as this run ends.
//
// Files reach the main window as QFileOpenEvent posted to the application
// object: those given here once the window is made, those of later starts as
// they arrive, when the window is also raised.
class ProgramRun
{
public:
    static int run(const QStringList &files);
};
