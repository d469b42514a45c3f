/*
 * Makes a white JPEG in a newly reserved page file.
 */
#include "pages/BlankPage.h"

#include "core/ImageUtility.h"
#include "pages/FlashPage.h"

#include <QFile>
#include <QImage>

QString BlankPage::write(const QSize &size)
{
    // Empty means either side is 0 or less, not just both.
    const QSize pageSize = size.isEmpty() ? QSize(kDefaultWidth, kDefaultHeight) : size;
    int counter = 0;
    const QString path = FlashPage::reservePageFile(counter);
    if (path.isEmpty())
        return QString();
    QImage white(pageSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The image is null when its memory could not be had; the reserved file is then removed, so no
    // unusable page stays behind.
    if (white.isNull() || !ImageUtility::writeToURL(path, QStringLiteral("jpg"), white, kCompression)) {
        QFile::remove(path);
        return QString();
    }
    return path;
}
