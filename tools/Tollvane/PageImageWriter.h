#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Writes the page-image tool's output: the JPG and, when asked, its "_thb"
// thumbnail beside it. Either both files are there afterwards or neither.
class PageImageWriter
{
public:
    static bool write(const QImage &image, const QString &output, int quality, int thumbnailBox);

private:
    // Writes beside the target and renames over it, so a reader never sees a
    // half-written file. Not flushed to disk: page files live in a work
    // folder that does not outlive the program, and a sync per page costs
    // more than the page's encoding.
    static bool writeFile(const QString &path, const QByteArray &data);
};
