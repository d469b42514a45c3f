#pragma once

#include <QStringList>

// Whether the command line asks for the windows: no command, at most the
// interface-language option.
bool isGuiStart(const QStringList &arguments);
// Runs the program with its main window until the user quits; the exit code.
int runGui(int argc, char **argv);
