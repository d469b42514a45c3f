#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A PDF written byte by byte, for what QPdfWriter cannot make: link
// annotations, an outline, crop boxes and page rotation. The area of every
// link is painted blue on its page.
class LinkedPdf
{
public:
    struct Link
    {
        QRectF rect;              // points, PDF user space (y upwards)
        QString uri;              // an open-URI action when not empty
        int targetPage = 0;       // else a go-to destination on this page (from 1), when not 0
        double targetLeft = -1;   // left edge of that destination in points; below 0: none given
        bool asAction = false;    // the destination as a GoTo action instead of a /Dest entry
        QString subtype = QStringLiteral("Link");
    };
    struct Page
    {
        QSizeF size;      // media box from 0,0
        QRectF cropBox;   // empty: none (the media box)
        int rotate = 0;
        QList<Link> links;
    };
    struct Entry
    {
        QString title;
        int page = 0;           // from 1; 0: no destination
        double left = -1;       // points; below 0: none given
        QString uri;            // an open-URI action instead of a destination
        QList<Entry> children;
    };

    static bool write(const QString &path, const QList<Page> &pages, const QList<Entry> &outline = {});
};
