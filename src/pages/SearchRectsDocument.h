#pragma once

#include <QByteArray>
#include <QList>
#include <QRectF>

// The rectangle file of one page of the book's search, which the book viewer
// reads to highlight a match:
//   <?xml version="1.0" encoding="UTF-8"?><rects count="N">
//     <c x="0.1021" y="0.0874" w="0.0113" h="0.0152"/>   one per character
//     <c/>                                               a blank or line break
//   </rects>
// Element i is character i (UTF-16 unit, as script strings count) of the
// page's text; x and y are the left and top edges, w and h the width and
// height, all as fractions of the page's width and height from its top-left
// corner, with four decimals. A null box is written as "<c/>".
class SearchRectsDocument
{
public:
    static QByteArray of(const QList<QRectF> &boxes);
};
