#pragma once

#include <QString>

// Names of the files the text extractor writes in its output folder: for a
// page n "text_<n>.xml" and "rect_<n>.xml"; for a page cut in two the halves'
// "text_<n>_W<h>.xml" and "rect_<n>_W<h>.xml" (h 0 the left half, 1 the
// right). Whatever the extension says, a text file is plain UTF-8 text.
class SearchTextFiles
{
public:
    static QString textOfPage(int page, const QString &folder);
    static QString rectOfPage(int page, const QString &folder);
    // The files of half `half` (0 or 1) of page `page`.
    static QString getText(int half, int page, const QString &folder);
    static QString getRect(int half, int page, const QString &folder);
    // Whether the extractor wrote page `page` as two halves.
    static bool isWidePage(int page, const QString &folder);
};
