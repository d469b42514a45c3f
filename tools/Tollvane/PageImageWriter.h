#pragma once

#include <QImage>
#include <QString>

// Writes the page-image tool's output: the JPG and, when asked, its "_thb"
// thumbnail beside it. Either both files are there afterwards or neither.
class PageImageWriter
{
public:
    // Each file is written as a work file (WorkFile).
    static bool write(const QImage &image, const QString &output, int quality, int thumbnailBox);
};
