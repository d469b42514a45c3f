#pragma once

#include "StandInService.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// A ready account library for the book manager: five finished books
// ("book1".."book5") with covers and list details, of which the fourth is
// private and disabled and the fifth suspended, in two groups ("Travel"
// with books 1 and 3, "Work" with 2, 4 and 5).
struct StandInLibrary
{
    QStringList bookIDs;
    QStringList groupIDs;
};

class StandInSamples
{
public:
    // `covers` gives each book's cover picture (PNG); a missing one is drawn.
    static StandInLibrary addLibrary(StandInService &service, const QString &email,
                                     const QList<QByteArray> &covers = {});
    // A plain PNG picture of one colour.
    static QByteArray picture(const QColor &colour, int width = 60, int height = 80);
};
