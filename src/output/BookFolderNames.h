#pragma once

#include <QString>

// The names the book writer gives what it puts directly in a book folder. An
// earlier book's list of its files is held to them: a line naming anything
// else (a file of the user's beside the book) is not the book's, whatever the
// list says.
class BookFolderNames
{
public:
    // Pages, configuration and every other data file of the book.
    static QString resourceFolder() { return QStringLiteral("files"); }
    // The HTML5 viewer.
    static QString phoneFolder() { return QStringLiteral("mobile"); }
    // The template's scripts.
    static QString scriptsFolder() { return QStringLiteral("js"); }
    // The Flash viewer, or the preloader movie in front of it.
    static QString viewerMovie() { return QStringLiteral("book.swf"); }
    // The Flash viewer behind a preloader.
    static QString viewerContentMovie() { return QStringLiteral("bookContent.swf"); }
    // The index page is the book's name with this suffix.
    static QString indexSuffix() { return QStringLiteral(".html"); }

    // True when `name`, directly in a book folder, can be the index page.
    static bool isIndexPage(const QString &name);
    // True when `relative` (a path inside a book folder) lies where the writer
    // puts a file: an index page or movie directly in the folder, or anything
    // below one of its folders.
    static bool isBookFile(const QString &relative);
};
