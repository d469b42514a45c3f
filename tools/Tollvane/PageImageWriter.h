#pragma once

#include <QImage>
#include <QString>

// Writes the page-image tool's output: the JPG and, when asked, its "_thb"
// thumbnail beside it. Either both files are there afterwards or neither.
// With a thumbnail (a page of a book) a page larger than its screen copy also
// gets that copy beside it ("_scr", ScreenPageImage), made from the JPG still
// in memory, the very copy the book writer would make of the file: the writer
// takes it instead of reading and decoding the page again. It is left out
// when it cannot be written, and the writer then makes it itself.
class PageImageWriter
{
public:
    // Each file is written as a work file (WorkFile).
    static bool write(const QImage &image, const QString &output, int quality, int thumbnailBox);
};
