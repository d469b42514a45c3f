#pragma once

#include <QString>

struct PageText;

// Writes the two files of one page (or half page) of the book's search:
//
// The text file: the page's text as plain UTF-8, nothing else.
//
// The rectangle file: SearchRectsDocument.
class PageTextFile
{
public:
    // False when either file cannot be written; nothing half-written remains.
    static bool write(const PageText &text, const QString &textPath, const QString &rectPath);
};
