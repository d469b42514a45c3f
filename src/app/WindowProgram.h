#pragma once

#include <QString>

// The program with the windows ("sorvanestudio-window", beside this one):
// started in this process's place, with the same arguments, when no command
// is named. The command-line program itself links none of the window
// libraries, so a command starts in a fraction of the time.
namespace WindowProgram {
// The window program beside the running executable.
QString path();
// Replaces this process by the window program; returns only when that
// fails, with the exit status to end with (a reason is printed).
int replaceThisProcess(int argc, char **argv);
} // namespace WindowProgram
