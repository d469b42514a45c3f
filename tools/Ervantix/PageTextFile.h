#pragma once

#include <QString>

struct PageText;

// Writes the two files of one page (or half page) of the book's search:
//
// The text file: the page's text as plain UTF-8, nothing else.
//
// The rectangle file, which the book viewer reads to highlight a match:
//   <?xml version="1.0" encoding="utf-8"?>
//   <rects count="N">
//     <c x="0.1021" y="0.0874" w="0.0113" h="0.0152"/>   one per character
//     <c/>                                               a blank or line break
//   </rects>
// Element i is character i (UTF-16 unit, as script strings count) of the
// text file; x and y are the left and top edges, w and h the width and
// height, all as fractions of the page's width and height from its top-left
// corner, with four decimals.
class PageTextFile
{
public:
    // False when either file cannot be written; nothing half-written remains.
    static bool write(const PageText &text, const QString &textPath, const QString &rectPath);
};
