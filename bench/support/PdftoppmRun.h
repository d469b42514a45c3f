#pragma once

#include "core/ImageUtility.h"

#include <QDir>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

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

// pdftoppm over pages 1..pageCount of `pdf`, each of `workers` processes
// rendering one contiguous share of them (one start per share: its best
// case). True when every process ended well.
inline bool runPdftoppmShares(const QString &pdf, int level, int pageCount, int workers, const QString &folder)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int w = 0; w < workers; ++w) {
        const int first = w * pageCount / workers + 1;
        const int last = (w + 1) * pageCount / workers;
        if (first <= last)
            processes.push_back(startPdftoppm(pdf, level, first, last, folder));
    }
    bool ok = true;
    for (auto &process : processes) {
        ok = process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit
             && process->exitCode() == 0 && ok;
    }
    return ok;
}
