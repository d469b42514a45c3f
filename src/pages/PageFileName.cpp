/*
 * Builds the paths of page images and of the files beside them. A new name comes from the clock
 * plus the caller's number; the companion names are derived from an image path by putting a mark
 * before its suffix, and nothing here touches the disk.
 */
#include "PageFileName.h"

#include <QDir>
#include <QFileInfo>

#include <chrono>

namespace {
// Seconds between 1970-01-01 and 2001-01-01.
constexpr qint64 kReferenceOffset = 978307200;

QString besideWithMark(const QString &imagePath, const QString &mark)
{
    const QFileInfo info(imagePath);
    // completeBaseName() cuts only the last suffix, as the stamp itself holds a dot:
    // 721692800.000042_3.jpg gives 721692800.000042_3_thb.jpg.
    return QDir(info.path()).filePath(info.completeBaseName() + mark + QLatin1Char('.') + info.suffix());
}
} // namespace

QString PageFileName::uniqueJpg(const QString &folder, int number)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Whole seconds and microseconds apart: a double would round the last digit.
    const qint64 seconds = micros / 1000000 - kReferenceOffset;
    const qint64 fraction = micros % 1000000;
    // Padding to six digits keeps 42 microseconds as .000042 instead of .42.
    return QDir(folder).filePath(
        QStringLiteral("%1.%2_%3.jpg").arg(seconds).arg(fraction, 6, 10, QLatin1Char('0')).arg(number));
}

QString PageFileName::thumbnailBeside(const QString &imagePath)
{
    return besideWithMark(imagePath, QStringLiteral("_thb"));
}

QString PageFileName::screenCopyBeside(const QString &imagePath, ScreenPageImage::Tier tier)
{
    switch (tier) {
    case ScreenPageImage::Tier::Small:
        return besideWithMark(imagePath, QStringLiteral("_sml"));
    case ScreenPageImage::Tier::Dense:
        return besideWithMark(imagePath, QStringLiteral("_dns"));
    case ScreenPageImage::Tier::Screen:
        break;
    }
    return besideWithMark(imagePath, QStringLiteral("_scr"));
}
