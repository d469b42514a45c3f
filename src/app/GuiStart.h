#pragma once

// Starts the program with its main window (ProgramRun) with the files of the
// command line, in an application object of its own. The window program's
// whole work (WindowMain.cpp).
int runGui(int argc, char **argv);
