/*
 * Turns page sources into JPG files of an exact size. snapWith is the whole path for one page: it
 * checks the size, gets a picture according to the source's kind, has fittedOnWhite centre it on a
 * white canvas and writes the file; a failure on the way comes back as a message. singleSnap runs
 * this once, snapAll runs it on several threads, and batchSnap adds the file names. The pages of a
 * batch share the stop flag and the counter of finished pages.
 */
#include "pages/PageSnapshotter.h"

#include "core/AppStrings.h"
#include "core/ImageUtility.h"
#include "pages/KeptPdfDocument.h"
#include "pages/StopFlag.h"
#include "platform/ParallelFor.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QThread>

#include <poppler-qt6.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
QString pageSnapshotterText(const QString &key, const QString &english)
{
    return loadAppString(QStringLiteral("PageSnapshot-") + key, english);
}
} // namespace

QString PageSnapshotter::swfRefusal(const PageSnapshotSource &source)
{
    return pageSnapshotterText(QStringLiteral("SWF"),
                QStringLiteral("%1 is a SWF page: SWF pages cannot be drawn into page images on this system."))
        .arg(source.displayName());
}

PageSnapshotter::Result PageSnapshotter::singleSnap(const PageSnapshotSource &source, const QString &toFile,
                                                    int width, int height)
{
    KeptPdfDocument documents;
    return snapWith(documents, source, toFile, width, height);
}

PageSnapshotter::Result PageSnapshotter::snapWith(KeptPdfDocument &documents, const PageSnapshotSource &source,
                                                  const QString &toFile, int width, int height)
{
    // Checked before anything is opened, since the resolution and the canvas are both worked out
    // from this size.
    if (width < 1 || height < 1)
        return {false, pageSnapshotterText(QStringLiteral("Size"), QStringLiteral("The page image size %1 x %2 is not valid."))
                           .arg(width)
                           .arg(height)};
    const QSize size(width, height);
    QImage page;
    switch (source.kind()) {
    case PageSnapshotSource::Kind::Swf:
        return {false, swfRefusal(source)};
    case PageSnapshotSource::Kind::PdfPage:
        page = drawPdfPage(documents, source, size);
        if (page.isNull())
            return {false, pageSnapshotterText(QStringLiteral("PDF"), QStringLiteral("%1 could not be drawn from the PDF."))
                               .arg(source.displayName())};
        break;
    case PageSnapshotSource::Kind::Image: {
        QImageReader reader(source.path());
        // Applies the orientation stored in the image file, so a photo taken sideways is upright
        // before its proportions are used for fitting.
        reader.setAutoTransform(true);
        page = reader.read();
        if (page.isNull())
            return {false, pageSnapshotterText(QStringLiteral("Image"), QStringLiteral("The page image %1 could not be read."))
                               .arg(source.displayName())};
        break;
    }
    }
    if (!ImageUtility::writeToURL(toFile, QStringLiteral("jpg"), fittedOnWhite(page, size), kCompression))
        return {false, pageSnapshotterText(QStringLiteral("Write"), QStringLiteral("The page image %1 could not be written."))
                           .arg(QDir::toNativeSeparators(toFile))};
    return {true, {}};
}

QImage PageSnapshotter::drawPdfPage(KeptPdfDocument &documents, const PageSnapshotSource &source,
                                    const QSize &box)
{
    // An empty password is passed as no password at all.
    Poppler::Document *document = documents.open(
        source.path(), source.password().isEmpty() ? std::nullopt : std::optional<QString>(source.password()));
    // Page numbers count from 1 and poppler's index from 0, so the range is checked here and one
    // is taken off below.
    if (!document || source.pdfPageNumber() < 1 || source.pdfPageNumber() > document->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(source.pdfPageNumber() - 1);
    if (!page)
        return {};
    // The size is in points, 72 to the inch; an empty one must stop here because it is divided by
    // next.
    const QSizeF points = page->pageSizeF();
    if (points.isEmpty())
        return {};
    // The resolution that fits the page inside the box.
    const qreal dpi = 72.0 * std::min(box.width() / points.width(), box.height() / points.height());
    // For a page of 595 by 842 points in a box of 1080 by 1440 the factors are 1.815 and 1.710.
    // The smaller one gives about 123 dpi, so the height fills the box and the width stays inside
    // it.
    return page->renderToImage(dpi, dpi);
}

QImage PageSnapshotter::fittedOnWhite(const QImage &page, const QSize &size)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // The inner scaled() works out the largest size of the same proportions that fits, enlarging
    // small pages too. A page of 2000 by 1000 in 1080 by 1440 becomes 1080 by 540 and is painted
    // 450 pixels from the top.
    const QImage fitted = page.size() == size
        ? page
        : page.scaled(page.size().scaled(size, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted);
    return canvas;
}

QSize PageSnapshotter::phonePageSize(const QSizeF &pageSize, int longSide)
{
    // A NaN side fails the comparison with 0, and an infinite one is caught by isfinite; either
    // would make the ratio useless for the conversion to int.
    const bool isSized = pageSize.width() > 0 && pageSize.height() > 0 && std::isfinite(pageSize.width())
        && std::isfinite(pageSize.height());
    const QSizeF page = isSized ? pageSize : QSizeF(1080, 1440);
    const double ratio = page.width() / page.height();
    if (ratio >= 1)
        return {longSide, std::max(1, int(longSide / ratio))};
    // 595 by 842 with a long side of 1440 gives 1017 by 1440. The floor of 1 keeps an extremely
    // narrow page from getting a side of 0, which snapWith refuses.
    return {std::max(1, int(longSide * ratio)), longSide};
}

QStringList PageSnapshotter::batchImagePaths(const QString &workspace, int count)
{
    QStringList paths;
    for (int number = 1; number <= count; ++number)
        paths.append(QDir(workspace).filePath(QString::asprintf("%i.jpg", number)));
    return paths;
}

QStringList PageSnapshotter::batchSnap(const QList<PageSnapshotSource> &sources, const QString &workspace,
                                       int width, int height, const StopFlag *stop, const PageDone &pageDone)
{
    const QStringList paths = batchImagePaths(workspace, int(sources.size()));
    snapAll(sources, paths, width, height, stop, pageDone);
    return paths;
}

void PageSnapshotter::snapAll(const QList<PageSnapshotSource> &sources, const QStringList &imageFiles, int width,
                              int height, const StopFlag *stop, const PageDone &pageDone)
{
    const int count = int(std::min(sources.size(), imageFiles.size()));
    std::atomic<int> doneCount{0};
    // Made once before the threads start and only read by them.
    const Result stopped{false, pageSnapshotterText(QStringLiteral("Stopped"), QStringLiteral("Stopped before this page was made."))};
    ParallelFor::run(
        count,
        [&](int position) {
            // A PDF opens in a fraction of the time a page takes to draw, and
            // poppler documents are not shared between threads.
            KeptPdfDocument documents;
            // The flag is looked at once per page, before drawing: a page already begun is
            // finished, and the remaining ones still report a result, so pageDone is called for
            // them too.
            const Result result = stop && stop->isSet()
                ? stopped
                : snapWith(documents, sources.at(position), imageFiles.at(position), width, height);
            // The atomic increment gives each page its own count. Counting and calling are
            // separate steps, so pageDone may see the counts out of order and must cope with calls
            // from several threads at once.
            const int done = ++doneCount;
            if (pageDone)
                pageDone(position, result, done);
        },
        std::min(kRunsAtATime, QThread::idealThreadCount()));
}
