/*
 * Makes resized copies of an image page by running an outside tool. resizedCopyInBox() first
 * claims an empty file, then has resizeImage() fill it and blocks until that ends.
 */
#include "pages/FlashPageImage.h"

#include "pages/PageImageTool.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
// A resize of one image takes well under a second; a tool still busy after
// this long is stuck and is ended.
constexpr int kResizeTimeLimitMs = 300 * 1000;
} // namespace

FlashPageRef FlashPageImage::pageCopyAs() const
{
    return std::make_shared<FlashPageImage>(pageFilePath(), pageIndex());
}

FlashPageRef FlashPageImage::resizedCopyInBox(int box, int quality)
{
    // The count is only a starting point: what keeps names apart is the claim in
    // reservePageFile().
    int counter = m_multCount.load();
    const QString path = reservePageFile(counter);
    m_multCount.store(counter);
    if (path.isEmpty())
        return nullptr;
    if (!resizeImage(pageFilePath(), path, box, quality)) {
        // The claimed file already exists on disk, so a failed resize has to remove it.
        QFile::remove(path);
        return nullptr;
    }
    return std::make_shared<FlashPageImage>(path, pageIndex());
}

bool FlashPageImage::resizeImage(const QString &source, const QString &destination, int box, int quality)
{
    const std::unique_ptr<QProcess> tool = PageImageTool::startResize(source, destination, box, quality);
    if (!tool)
        return false;
    if (!tool->waitForFinished(kResizeTimeLimitMs)) {
        tool->kill();
        // Waits for the killed process to end before its QProcess is destroyed.
        tool->waitForFinished();
        return false;
    }
    // The size is checked because the destination may exist before the tool runs, as the empty
    // file claimed by resizedCopyInBox() does.
    return tool->exitStatus() == QProcess::NormalExit && tool->exitCode() == 0
           && QFileInfo(destination).size() > 0;
}
