/*
 * Turns a list of image files into one PDF, written through a save file so that the target is
 * replaced only when at least one page was drawn.
 */
#include "output/DownloadPreviewPdf.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

bool DownloadPreviewPdf::fromImages(const QStringList &images, const QString &target)
{
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    int drawn = 0;
    {
        QPdfWriter writer(&file);
        // At 72 dots per inch one device pixel equals one point, so an 800 x 600 image exactly
        // fills its 800 x 600 point page.
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF());
        QPainter painter;
        for (const QString &path : images) {
            const QImage image(path);
            if (image.isNull())
                continue;
            writer.setPageSize(QPageSize(QSizeF(image.size()), QPageSize::Point));
            // The page size has to be set before this line: begin() opens the first page with it,
            // newPage() each later one. Unreadable images were skipped above, so they leave no
            // blank page.
            if (drawn == 0 ? !painter.begin(&writer) : !writer.newPage())
                return false;
            painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image);
            ++drawn;
        }
        if (painter.isActive())
            painter.end();
    }
    if (drawn == 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
