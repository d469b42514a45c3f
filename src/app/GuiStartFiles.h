#pragma once

#include <QStringList>

#include <optional>

// Files to open named on a command line without a command: every argument
// but the program's path and the interface-language option, when each is
// an existing file or folder (a book folder is a project). Empty with nothing else named; no value when an
// argument is anything else (an option, a command, a mistyped name).
std::optional<QStringList> guiStartFiles(const QStringList &arguments);
