#pragma once

#include <QSize>
#include <QString>

// The white page offered when there is nothing else to insert.
class BlankPage
{
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1440;
    static constexpr qreal kCompression = 0.97;

    // Writes a white JPEG of `size` pixels (1080 by 1440 when the size is
    // empty) into a new file of the page folder, so that no later blank page
    // ever replaces it. The file's path, or an empty text when it could not
    // be written.
    static QString write(const QSize &size);
};
