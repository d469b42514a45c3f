/*
 * Holds what page converters of one PDF have in common: settings and document behind a mutex, the
 * size of page images, unlocking, and waiting for external tools. The render methods here give
 * empty paths; jpgPageAt() and thumbPageAt() go through the virtual renderPageImage(), so a
 * subclass overrides that one for both. Cancelling sets a flag that waitForTool() polls, and
 * nothing here clears it again.
 */
#include "PDFToPageConverter.h"

#include "core/AppUtility.h"
#include "core/ImageUtility.h"
#include "platform/AppPaths.h"

#include <QProcess>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kWaitSliceMs = 100;
constexpr double kPointsPerInch = 72.0;
// The longest side of a page image at the best quality level; other levels
// scale it by their resolution. A poster-sized page is scaled down to it.
constexpr int kLongestSideAtBest = 4096;

// Crop box as stored: poppler answers it turned by the page's rotation.
QSizeF storedCropSize(const Poppler::Page &page)
{
    const QSizeF shown = page.pageSizeF();
    const Poppler::Page::Orientation orientation = page.orientation();
    // A page stored as 595 x 842 and shown on its side is answered as 842 x 595, so the sides are
    // swapped back.
    if (orientation == Poppler::Page::Landscape || orientation == Poppler::Page::Seascape)
        return shown.transposed();
    return shown;
}
} // namespace

PDFToPageConverter::PDFToPageConverter(const QString &pdfPath, PdfDocumentRef document, int quality, int dpi,
                                       const QString &password)
    : m_quality(quality),
      m_pdfPath(pdfPath),
      m_workFolder(AppUtility::forceTmpDiractory(AppPaths::appFolderName())),
      m_dpi(dpi),
      m_document(std::move(document)),
      m_password(password)
{
}

PDFToPageConverter::~PDFToPageConverter() = default;

QString PDFToPageConverter::swfPageAt(int)
{
    return {};
}

QString PDFToPageConverter::renderPageImage(int, int, int)
{
    return {};
}

QString PDFToPageConverter::jpgPageAt(int page, int quality, int box)
{
    return renderPageImage(page, quality, box);
}

QString PDFToPageConverter::thumbPageAt(int page, int quality, int box)
{
    return renderPageImage(page, quality, box);
}

int PDFToPageConverter::defaultPageBox() const
{
    // The mutex is not recursive: fields are read directly here, as DPI() would lock it again and
    // hang.
    std::lock_guard lock(m_mutex);
    int box = m_dpi * 10;
    // A locked document answers nothing about its pages (poppler even fails on it).
    if (!m_document || m_document->isLocked() || m_document->numPages() < 1)
        return box;
    const std::unique_ptr<Poppler::Page> first = m_document->page(0);
    if (!first)
        return box;
    const QSizeF size = first->pageSizeF();
    // At 100 DPI the box starts at 1000; a first page of 595 x 842 points gives 100 * 842 / 72, so
    // 1169 is used unless the limit is lower. The longer side is the same however the page is
    // turned.
    const double side = m_dpi * std::max(size.width(), size.height()) / kPointsPerInch;
    if (side > box)
        box = static_cast<int>(side);
    return std::min(box, longestPageSide(m_dpi));
}

int PDFToPageConverter::longestPageSide(int dpi)
{
    const int bestDpi = ImageUtility::getImageDPIByLevel(0);
    // Half the best level's DPI gives 2048. The result is at least 1, and a best DPI of 0 or less
    // avoids the division.
    return bestDpi > 0 ? std::max(1, static_cast<int>(std::lround(double(kLongestSideAtBest) * dpi / bestDpi)))
                       : kLongestSideAtBest;
}

void PDFToPageConverter::cancelRunningTools()
{
    m_cancelled.store(true);
}

QSizeF PDFToPageConverter::pageSizeOfPDF(const QString &path, const QString &password)
{
    const QByteArray secret = password.toUtf8();
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, secret, secret);
    if (!document || document->isLocked() || document->numPages() < 1)
        return {0, 0};
    const std::unique_ptr<Poppler::Page> first = document->page(0);
    return first ? storedCropSize(*first) : QSizeF(0, 0);
}

bool PDFToPageConverter::documentIsUsable()
{
    std::lock_guard lock(m_mutex);
    if (!m_document)
        return false;
    if (!m_document->isLocked())
        return true;
    // Unlocking changes the shared document, so later calls already return at the check above.
    const QByteArray secret = m_password.toUtf8();
    // poppler answers whether the document is still locked.
    return !m_document->unlock(secret, secret);
}

bool PDFToPageConverter::documentIsEncrypted() const
{
    std::lock_guard lock(m_mutex);
    return m_document && m_document->isEncrypted();
}

bool PDFToPageConverter::waitForTool(QProcess &process) const
{
    while (!process.waitForFinished(kWaitSliceMs)) {
        // waitForFinished() also answers false for a process that has ended or did not start;
        // without this check the loop would go on for ever.
        if (process.state() == QProcess::NotRunning)
            break;
        if (m_cancelled.load()) {
            // A cancel is noticed within about one wait slice. The second wait lets the killed
            // process end before the caller goes on.
            process.kill();
            process.waitForFinished();
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
