#pragma once

#include <QStringList>

// The developer command "write-book --pdf FILE --out FOLDER [--name NAME]
// [--zip]": imports a PDF as JPG pages with its links, outline and search
// text, and writes the book with the default template, without any window.
class WriteBookCommand
{
public:
    static bool handles(const QStringList &arguments);
    // The process exit code: 0 written, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments);
};
