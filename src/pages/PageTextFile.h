#pragma once

#include <QString>

struct PageText;

namespace Poppler {
class Page;
}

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
    // The files of the whole of page `number` (from 1), named after it in
    // `folder` (SearchTextFiles): what the text extractor writes for a page
    // it does not cut. The page-image tool writes the same while it draws.
    static bool writeWholePage(Poppler::Page &page, int number, const QString &folder);
};
