#pragma once

#include <QString>
#include <QStringList>

// The PDF the download button's editor shows for a book read back without
// its original document, made from the book's page images (a PDF of the
// first pages of its part documents comes from QpdfFile::writeFirstPages).
class DownloadPreviewPdf
{
public:
    // One page per image, each the image's size; false when none could be drawn.
    static bool fromImages(const QStringList &images, const QString &target);
};
