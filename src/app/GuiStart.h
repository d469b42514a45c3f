#pragma once

#include <QStringList>

#include <optional>

// Files to open named on a command line without a command: every argument
// but the program's path and the interface-language option, when each is
// an existing file or folder (a book folder is a project). Empty with nothing else named; no value when an
// argument is anything else (an option, a command, a mistyped name).
std::optional<QStringList> guiStartFiles(const QStringList &arguments);

// Starts the program with its main window. When this user's program already
// runs, the files go to it and this start ends with 0. Otherwise this run
// becomes the one that later starts hand their files to, the program starts
// with its main window, and the event loop runs until the user quits.
//
// Files reach the main window as QFileOpenEvent posted to the application
// object (watch them with an event filter on qApp): those of the command
// line once the window is made, those of later starts as they arrive, when
// the window is also raised.
int runGui(int argc, char **argv);
