/*
 * Renders pages on a one-thread pool and hands each picture back on the object's own thread. A
 * shared counter tells what is still wanted: close() and each accepted request raise it, and a job
 * compares its own number with it before drawing and again before the signal. Jobs hold their own
 * references to the document and the counter, so close() can drop the member while a page is being
 * drawn.
 */
#include "pages/PdfPagePainter.h"

#include <poppler-qt6.h>

#include <algorithm>
#include <mutex>

struct PdfPagePainter::Document
{
    std::mutex mutex; // poppler draws one page of a document at a time
    std::unique_ptr<Poppler::Document> pdf;
};

namespace {
constexpr qreal kPdfPagePainterPointsPerInch = 72.0;

// The page drawn as large as fits into `box`, on white; a null picture when
// the page cannot be read.
QImage drawPage(Poppler::Document &pdf, int page, const QSize &box)
{
    const std::unique_ptr<Poppler::Page> pdfPage = pdf.page(page - 1);
    if (!pdfPage)
        return {};
    const QSizeF points = pdfPage->pageSizeF();
    if (points.isEmpty())
        return {};
    // The tighter side decides: a page of 600 by 800 points in a box of 300 by 200 gives min(0.5,
    // 0.25) = 0.25, so 18 dpi and a picture of about 150 by 200.
    const qreal scale = std::min(box.width() / points.width(), box.height() / points.height());
    const qreal dpi = std::max(1.0, kPdfPagePainterPointsPerInch * scale);
    return pdfPage->renderToImage(dpi, dpi);
}
} // namespace

PdfPagePainter::PdfPagePainter(QObject *parent)
    : QObject(parent)
    , m_newestRequest(std::make_shared<std::atomic<quint64>>(0))
{
    m_worker.setMaxThreadCount(1);
}

PdfPagePainter::~PdfPagePainter()
{
    // Makes the running job stale and drops a queued one; the wait then keeps `this` valid until
    // the job has posted its call.
    close();
    m_worker.waitForDone();
}

bool PdfPagePainter::open(const QString &path, const QString &password)
{
    close();
    const QByteArray secret = password.toUtf8();
    // The same secret is passed as owner and as user password, so either one unlocks the file.
    std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(path, secret, secret);
    if (!pdf || pdf->isLocked() || pdf->numPages() < 1)
        return false;
    pdf->setRenderHint(Poppler::Document::Antialiasing);
    pdf->setRenderHint(Poppler::Document::TextAntialiasing);
    pdf->setRenderHint(Poppler::Document::TextHinting);
    m_pageCount = pdf->numPages();
    m_document = std::make_shared<Document>();
    m_document->pdf = std::move(pdf);
    return true;
}

void PdfPagePainter::close()
{
    // Requests still queued or being drawn are no longer answered.
    ++*m_newestRequest;
    m_worker.clear();
    m_document.reset();
    m_pageCount = 0;
}

void PdfPagePainter::requestPage(int page, const QSize &box)
{
    if (!m_document || page < 1 || page > m_pageCount || box.isEmpty())
        return;
    const quint64 request = ++*m_newestRequest;
    m_worker.clear();
    m_worker.start([this, document = m_document, newest = m_newestRequest, request, page, box] {
        if (*newest != request)
            return;
        QImage picture;
        {
            std::lock_guard lock(document->mutex);
            picture = drawPage(*document->pdf, page, box);
        }
        QMetaObject::invokeMethod(
            this,
            [this, newest, request, page, picture] {
                // Checked again on this thread, because a newer request may have come while the
                // call waited in the event queue.
                if (*newest == request)
                    emit pageDrawn(page, picture);
            },
            Qt::QueuedConnection);
    });
}
