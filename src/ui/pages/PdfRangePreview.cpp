/*
 * Turns a PDF path and a page range into a small picture and a sentence, using Poppler. setPdf()
 * runs on the GUI thread, numbers the request and queues lookOf() on a one-thread pool; the result
 * comes back as a queued call, and showLook() puts it on the labels if no newer request was made
 * meanwhile. lookOf() is static and touches no widget, which is what lets it run on the worker.
 */
#include "ui/pages/PdfRangePreview.h"

#include "core/AppStrings.h"
#include "pages/FlashPageSource.h"
#include "pages/PdfInputProblem.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <poppler-qt6.h>

namespace {
QString pdfRangePreviewText(const char *english)
{
    return loadAppText("PdfRangeP-", english);
}
} // namespace

PdfRangePreview::PdfRangePreview(QWidget *parent)
    : QWidget(parent)
    , m_pictureLabel(new QLabel(this))
    , m_summaryLabel(new QLabel(this))
{
    m_reader.setMaxThreadCount(1);
    m_pictureLabel->setObjectName(QStringLiteral("previewPicture"));
    // A 3:4 page box with one pixel on each side for the frame: 200 * 3 / 4 + 2 = 152 wide, 202
    // high.
    m_pictureLabel->setFixedSize(kPictureHeight * 3 / 4 + 2, kPictureHeight + 2);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_summaryLabel->setObjectName(QStringLiteral("previewSummary"));
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pictureLabel);
    layout->addWidget(m_summaryLabel, 1);
    showLook({QImage(), pdfRangePreviewText("Choose a PDF to see the pages it gives.")});
}

PdfRangePreview::~PdfRangePreview()
{
    // Takes out a request still waiting, then waits for the one running, so the worker's
    // self.data() still names a live widget.
    m_reader.clear();
    m_reader.waitForDone();
}

QString PdfRangePreview::summary() const
{
    return m_summaryLabel->text();
}

void PdfRangePreview::setPdf(const QString &path, const QString &range)
{
    if (path == m_path && range == m_range)
        return;
    m_path = path;
    m_range = range;
    // clear() cannot stop a reading that has begun, so its result is told apart by number: if
    // request 2 is made while 1 runs, result 1 no longer matches.
    const quint64 generation = ++m_generation;
    m_reading = true;
    QPointer<PdfRangePreview> self(this);
    // Only the latest request matters: one still waiting is dropped.
    m_reader.clear();
    m_reader.start([self, generation, path, range] {
        const Look look = lookOf(path, range, kPictureHeight);
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, look] {
                if (generation != self->m_generation)
                    return;
                // Cleared before showLook(), so a slot on previewChanged() finds isReading()
                // false. A stale result leaves it true, as the newer one is still due.
                self->m_reading = false;
                self->showLook(look);
            },
            Qt::QueuedConnection);
    });
}

PdfRangePreview::Look PdfRangePreview::lookOf(const QString &path, const QString &range, int pictureHeight)
{
    if (path.isEmpty())
        return {QImage(), pdfRangePreviewText("Choose a PDF to see the pages it gives.")};
    if (const std::optional<QString> problem = PdfInputProblem::of(path))
        return {QImage(), *problem};
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path, QByteArray(), QByteArray());
    if (!document)
        return {QImage(), pdfRangePreviewText("The PDF cannot be read.")};
    if (document->isLocked())
        return {QImage(), pdfRangePreviewText("The PDF is locked: its password is asked for when the pages are inserted.")};
    const int pageCount = document->numPages();
    const QList<int> pages = FlashPageSource::pageListFromRange(range, pageCount);
    if (pages.isEmpty())
        return {QImage(), pdfRangePreviewText("The range names no page of this PDF, which has %1 pages.").arg(pageCount)};
    QImage picture;
    // The page list counts from 1, Poppler's page index from 0.
    if (const std::unique_ptr<Poppler::Page> first = document->page(pages.first() - 1)) {
        document->setRenderHint(Poppler::Document::Antialiasing);
        document->setRenderHint(Poppler::Document::TextAntialiasing);
        const QSizeF size = first->pageSizeF();
        // Page sizes are in points, 72 to the inch: a page 792 points high needs 72 * 200 / 792,
        // about 18.2 dpi, to come out 200 pixels high.
        const qreal dpi = size.height() > 0 ? 72.0 * pictureHeight / size.height() : 72.0;
        picture = first->renderToImage(dpi, dpi);
    }
    const QString summary = pages.size() == 1
                                ? pdfRangePreviewText("Page %1 of %2 will be inserted.").arg(pages.first()).arg(pageCount)
                                : pdfRangePreviewText("%1 pages will be inserted, from page %2 of %3.")
                                      .arg(pages.size())
                                      .arg(pages.first())
                                      .arg(pageCount);
    return {picture, summary};
}

void PdfRangePreview::showLook(const Look &look)
{
    m_picture = look.picture;
    QPixmap framed(m_pictureLabel->size());
    framed.fill(Qt::transparent);
    if (!look.picture.isNull()) {
        const QImage fitted = look.picture.scaled(m_pictureLabel->size() - QSize(2, 2), Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation);
        QPainter painter(&framed);
        const QRect area(QPoint((framed.width() - fitted.width()) / 2, (framed.height() - fitted.height()) / 2),
                         fitted.size());
        painter.drawImage(area, fitted);
        painter.setPen(palette().color(QPalette::Mid));
        // drawRect() reaches one pixel past the rectangle's width and height. A 150 x 200 picture
        // sits at (1, 1), so the frame covers pixels 0 to 151 and 0 to 201, just inside the label.
        painter.drawRect(area.adjusted(-1, -1, 0, 0));
    }
    m_pictureLabel->setPixmap(framed);
    m_summaryLabel->setText(look.summary);
    emit previewChanged();
}
