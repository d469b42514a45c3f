#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace Poppler {
class Page;
}

// The text of one region of a PDF page in reading order, with the box of
// every character (UTF-16 unit) of that text as fractions of the region:
// box i belongs to character i. Blanks and line breaks put between words have
// an empty box.
struct PageText
{
    QString text;
    QList<QRectF> boxes;

    // The words whose centre lies in `region` (points, the page's top-left
    // origin). Words on one line are joined by a blank where the page has
    // one, lines by a line break.
    static PageText ofRegion(Poppler::Page &page, const QRectF &region);
};
