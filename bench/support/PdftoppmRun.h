#pragma once

#include "core/ImageUtility.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <memory>

// The yardstick of the page benchmarks: pdftoppm over pages first..last of
// `pdf` at a quality level's resolution and JPEG quality, writing into
// `folder`. The process is started, not waited for.
inline std::unique_ptr<QProcess> startPdftoppm(const QString &pdf, int level, int first, int last,
                                               const QString &folder)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(ImageUtility::getImageDPIByLevel(level)),
                    QStringLiteral("-jpeg"), QStringLiteral("-jpegopt"),
                    QStringLiteral("quality=%1").arg(ImageUtility::getImageQualityByLevel(level)),
                    QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"), QString::number(last), pdf,
                    QDir(folder).filePath(QStringLiteral("p%1").arg(first))});
    return process;
}
