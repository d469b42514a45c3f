#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Sample content for the tour's windows, taken from a real manual.
class TourSamples
{
public:
    // A PDF every machine that builds the program has (a package's manual).
    static QString manualPdf();
    // The first `count` pages of the manual, `width` pixels wide.
    static QList<QImage> manualPages(int count, int width);
};
