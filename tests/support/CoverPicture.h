#pragma once

#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>
#include <QString>

// A PNG picture of one colour in a fresh scratch folder, for cover fields;
// empty when it could not be saved.
inline QString writeCoverPicture(const QSize &size, const QColor &colour)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("cover")) + QStringLiteral("/cover.png");
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path) ? path : QString();
}
