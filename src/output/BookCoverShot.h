#pragma once

#include <QString>

// The small cover picture of a book ("files/shot.png"): the source image
// fitted into a 180 by 180 box and written as PNG.
class BookCoverShot
{
public:
    static constexpr int box = 180;

    // False, and no target left behind, when the source cannot be read or
    // the target cannot be written.
    static bool write(const QString &source, const QString &target);
};
