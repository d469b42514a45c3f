#pragma once

#include "pages/PageSnapshotSource.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class KeptPdfDocument;
class StopFlag;

// Makes the page images of the mobile version at a given size: a PDF page
// is drawn with poppler, an image page is scaled. Either way the page is
// fitted inside the asked size, centred on white, so every image is exactly
// that size and no page is distorted. SWF pages cannot be drawn here and are
// refused with a message saying so.
class PageSnapshotter
{
public:
    static constexpr qreal kCompression = 0.97;
    // Images made at the same time in a batch.
    static constexpr int kRunsAtATime = 10;

    struct Result
    {
        bool written = false;
        // Why nothing was written; empty when it was.
        QString message;
    };
    // Called from the batch's worker threads with the 0-based page, its
    // result and the number of pages done so far.
    using PageDone = std::function<void(int position, const Result &result, int doneCount)>;

    // Draws `source` into the JPG `toFile`, `width` by `height` pixels.
    static Result singleSnap(const PageSnapshotSource &source, const QString &toFile, int width, int height);

    // The size of the mobile version's page images for pages `pageSize`
    // large: `longSide` pixels along the longer side, the other in
    // proportion, cut to whole pixels. A page without a size is taken as
    // 1080 by 1440.
    static QSize phonePageSize(const QSizeF &pageSize, int longSide);
    // The image paths of a batch of `count` pages: "1.jpg" to "<count>.jpg"
    // in `workspace`, in page order.
    static QStringList batchImagePaths(const QString &workspace, int count);
    // Draws every source into its batch image path, several at a time, and
    // returns the paths whether or not each was written.
    static QStringList batchSnap(const QList<PageSnapshotSource> &sources, const QString &workspace, int width,
                                 int height, const StopFlag *stop = nullptr, const PageDone &pageDone = {});
    // Draws source i into imageFiles[i] (the shorter list sets the count),
    // several at a time. Pages not yet begun when `stop` is raised are left
    // out (their result says so).
    static void snapAll(const QList<PageSnapshotSource> &sources, const QStringList &imageFiles, int width,
                        int height, const StopFlag *stop = nullptr, const PageDone &pageDone = {});

    // The message for a SWF page.
    static QString swfRefusal(const PageSnapshotSource &source);

private:
    static Result snapWith(KeptPdfDocument &documents, const PageSnapshotSource &source, const QString &toFile,
                           int width, int height);
    static QImage drawPdfPage(KeptPdfDocument &documents, const PageSnapshotSource &source, const QSize &box);
    static QImage fittedOnWhite(const QImage &page, const QSize &size);
};
