// The program with its windows: the command-line program hands over to it
// (WindowProgram) when a window is wanted, so a command never loads the
// window libraries (widgets, web engine, multimedia).

#include "app/GuiStart.h"

int main(int argc, char **argv)
{
    return runGui(argc, argv);
}
