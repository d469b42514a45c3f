#pragma once

#include <QImage>
#include <QString>

// Writes the page-image tool's output: the JPG and, when asked, its "_thb"
// thumbnail beside it. Either both files are there afterwards or neither.
// With a thumbnail (a page of a book) a page also gets its copies for
// screens beside it (ScreenPageImage, PageFileName::screenCopyBeside), made
// from the drawing still in memory, the very copies the book writer would
// make of the file: the writer takes them instead of reading and decoding
// the page again. One that cannot be written is left out, and the writer
// then makes it itself.
class PageImageWriter
{
public:
    // Each file is written as a work file (WorkFile).
    static bool write(const QImage &image, const QString &output, int quality, int thumbnailBox);
};
