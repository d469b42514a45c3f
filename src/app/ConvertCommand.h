#pragma once

#include <QStringList>

// "convert INPUT.pdf --out FOLDER [options]": one PDF into one book without
// any window, through the batch conversion engine. Each option is the
// friendly name of one numbered engine command; "--set CODE=VALUE" reaches
// any command. Progress goes to standard error, the result code and the
// book's path to standard output.
class ConvertCommand
{
public:
    // Exit code when the arguments cannot be understood.
    static constexpr int usageError = 64;

    static bool handles(const QStringList &arguments);
    // 0 when the book was written, else the engine's result code (or usageError).
    static int run(const QStringList &arguments);
};
