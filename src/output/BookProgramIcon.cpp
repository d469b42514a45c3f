/*
 * Finds the picture a book program will show by trying sources in turn: the user's file when its
 * kind fits, then the icon of the installed bundle or program stub. A source that can't be read
 * ends in a null image instead of an error, so callers test isNull().
 */
#include "output/BookProgramIcon.h"

#include "book/ConvertParament.h"
#include "core/AppUtility.h"
#include "output/FlashBookOutputApp.h"
#include "output/FlashBookOutputExe.h"
#include "output/PEStructure.h"
#include "output/WindowsIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QImage BookProgramIcon::iconFor(int outputType, const QString &iconFile)
{
    const QFileInfo file(iconFile);
    // For a Mac bundle "Book.ICNS" passes because the suffix is compared without case, while
    // "book.png" gets the default icon.
    const bool suits = !iconFile.isEmpty() && file.isFile()
        && (outputType == ConvertParament::WindowsExecutable
            || (outputType == ConvertParament::MacApplication
                && file.suffix().compare(QLatin1String("icns"), Qt::CaseInsensitive) == 0));
    if (suits) {
        const QImage picture(iconFile);
        // A file that exists but doesn't decode falls through to the default icon.
        if (!picture.isNull())
            return picture;
    }
    return defaultIcon(outputType);
}

QImage BookProgramIcon::defaultIcon(int outputType)
{
    if (outputType == ConvertParament::MacApplication)
        return QImage(QDir(FlashBookOutputApp::stubContents()).filePath(QStringLiteral("Resources/flipbookicons.icns")));
    if (outputType != ConvertParament::WindowsExecutable)
        return {};
    const QString stub = FlashBookOutputExe::installedStub();
    // The stub may not be unpacked yet; opening it below decides whether that worked.
    if (!QFileInfo(stub).isFile())
        AppUtility::unzipResourceData();
    QFile program(stub);
    if (!program.open(QIODevice::ReadOnly))
        return {};
    return largestIconOf(program.readAll());
}

QImage BookProgramIcon::largestIconOf(const QByteArray &exe)
{
    PEStructure pe;
    if (!pe.parse(exe) || pe.exeIconsInfo().isEmpty())
        return {};
    const QList<PEStructure::IconImage> &icons = pe.exeIconsInfo();
    // Size here is bytes in the file, not pixels. The list was checked for being empty above, so
    // max_element has something to point at.
    const PEStructure::IconImage largest = *std::max_element(
        icons.cbegin(), icons.cend(), [](const auto &a, const auto &b) { return a.fileSize < b.fileSize; });
    // A large icon image may be a whole PNG file; the others are bitmaps
    // that need an icon file's header around them.
    const QByteArray raw = exe.mid(largest.fileOffset, largest.fileSize);
    if (raw.startsWith("\x89PNG"))
        return QImage::fromData(raw, "PNG");
    return QImage::fromData(WindowsIcons::oneImageIcon(exe, largest.fileOffset, largest.fileSize), "ICO");
}
