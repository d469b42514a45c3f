#pragma once

#include <QStringList>

// The developer command "write-book --pdf FILE --out FOLDER [--name NAME]
// [--zip] [--mobile | --html5] [--password-file FILE [--open-pages K]]":
// imports a PDF as JPG pages with its links, outline and search text, and
// writes the book with the default template, without any window. --mobile
// adds the mobile (HTML5) version, --html5 writes that version alone. The
// password is read from the first line of a file, never from the command
// line, where every user of the machine could read it; --open-pages leaves
// the first K pages open.
class WriteBookCommand
{
public:
    static bool handles(const QStringList &arguments);
    // The process exit code: 0 written, 1 failed, 2 wrong arguments.
    static int run(const QStringList &arguments);
};
