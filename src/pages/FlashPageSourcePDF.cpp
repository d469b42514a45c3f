/*
 * Turns the selected pages of a PDF into page files and records. The constructor opens the
 * document and fixes the PDF page numbers to import; book page i + 1 is the PDF page at
 * m_needToImportPages[i]. The main pages are made in turn by generatePages() or by workers in
 * generateMultThread(), and the converter writes the files. Phone pages and thumbnails reuse
 * existing files where they can, so they cost least when run after the main pages, and thumbnails
 * of SWF pages after the phone pages. Each pass sets m_currentType first, because postProgress()
 * drops reports of any other class.
 */
#include "pages/FlashPageSourcePDF.h"

#include "pages/FailedPageList.h"
#include "pages/FlashPageImage.h"
#include "pages/ImportProgressNotification.h"
#include "pages/PDFToSWFPageConverter.h"
#include "pages/PageFileName.h"
#include "pages/ThreadedPageRun.h"

#include <QFileInfo>

#include <poppler-qt6.h>

namespace {
// Tries for one kind of rendering: a page that falls back to JPG starts again with three.
constexpr int kTries = 3;
// Try-flag bit that lets a page the SWF engine cannot make be rendered as JPG.
constexpr int kJpgFallbackFlag = 32;
// The gentler SWF settings of the second and the third try.
constexpr int kSecondTryFlag = 17;
constexpr int kSecondTryTime = 60;
constexpr int kThirdTryFlag = 20;
constexpr int kThirdTryTime = 120;

// The password is offered as both owner and user password, as either can open a PDF. A wrong one
// leaves the document locked, so callers have to test isLocked() as well as null.
PdfDocumentRef openDocument(const QString &path, const QString &password)
{
    PdfDocumentRef document = Poppler::Document::load(path);
    if (document && document->isLocked()) {
        const QByteArray secret = password.toUtf8();
        document->unlock(secret, secret);
    }
    return document;
}
} // namespace

FlashPageSourcePDF::FlashPageSourcePDF(const QString &pdfPath, const QString &pageRange, int dpi, int quality,
                                       const QString &password)
    : m_document(openDocument(pdfPath, password)), m_quality(quality)
{
    setSourceFile(pdfPath);
    setPassword(password);
    m_converter = std::make_shared<PDFToSWFPageConverter>(pdfPath, m_document, quality, dpi, password);
    m_pageSize = m_converter->defaultPageBox();
    // A document that is absent or still locked counts as 0 pages, which leaves the import list
    // empty even for "ALL".
    const int pageCount = m_document && !m_document->isLocked() ? m_document->numPages() : 0;
    m_needToImportPages = pageListFromRange(pageRange, pageCount);
}

FlashPageSourcePDF::~FlashPageSourcePDF() = default;

std::shared_ptr<PDFToPageConverter> FlashPageSourcePDF::toPageConverter() const
{
    return m_converter;
}

// Replaces the converter alone: m_pageSize keeps the value taken from the one made in the
// constructor.
void FlashPageSourcePDF::setToPageConverter(std::shared_ptr<PDFToPageConverter> converter)
{
    m_converter = std::move(converter);
}

ConvertFailure FlashPageSourcePDF::unlockFailure()
{
    return ConvertFailure(QStringLiteral("unlock PDF failed!"), QStringLiteral("the input PDF password is wrong."));
}

QString FlashPageSourcePDF::labelOfClass(int pageClass)
{
    switch (pageClass) {
    case NormalPages:
        return QStringLiteral("Generating Zoomed Page");
    case ThumbPages:
        return QStringLiteral("Generating thumbnail page");
    case PhonePages:
        return QStringLiteral("Generating page for mobile");
    default:
        return QStringLiteral("Generating page");
    }
}

FlashPageList &FlashPageSourcePDF::listOfClass(int pageClass)
{
    switch (pageClass) {
    case NormalPages:
        return normalPages();
    case ThumbPages:
        return thumbPages();
    case PhonePages:
        return phonePages();
    default:
        return pages();
    }
}

// Sends one progress report, unless reporting is off or the class is not that of the current pass.
// In a threaded run `page` is ignored, since pages finish out of order: with a total of 3, the
// pages finishing as 3, 1, 2 are reported as 1, 2, 3.
void FlashPageSourcePDF::postProgress(int page, int total, int pageClass)
{
    if (!m_processFlag.load() || pageClass != m_currentType.load())
        return;
    int reported = page;
    if (m_isMultThread.load()) {
        // Reading and raising the count under one lock gives each finished page its own number.
        std::lock_guard lock(m_progressMutex);
        reported = m_pageIndexForMultThread;
        m_pageIndexForMultThread = std::min(m_pageIndexForMultThread + 1, total);
    }
    ImportProgressNotification::post(reported, total, labelOfClass(pageClass), taskID());
}

QString FlashPageSourcePDF::renderedOrThrow(const QString &path) const
{
    // The converter answers an empty path only when the password does not open the PDF.
    if (path.isEmpty())
        throw unlockFailure();
    return path;
}

// `page` is a page number of the PDF, not of the book. Throws ConvertFailure when the converter
// answers an empty path.
QString FlashPageSourcePDF::renderPage(int page, int render)
{
    if (render == RenderJPG)
        return renderedOrThrow(m_converter->jpgPageAt(page, m_quality, m_pageSize));
    return renderedOrThrow(m_converter->swfPageAt(page));
}

void FlashPageSourcePDF::generatePages()
{
    m_currentType.store(Pages);
    postProgress(0, importCount(), Pages);
    const int render = renderEngineType() == RenderJPG ? RenderJPG : RenderSWF;
    for (int i = 0; i < importCount() && !stop(); ++i) {
        // Pages already in the list are kept, so a call after a stop goes on where the last one
        // ended.
        if (i < pages().size())
            continue;
        // With the range "3-5", i = 0 renders PDF page 3 and records it as book page 1.
        pages().append(FlashPage::pageForFile(renderPage(m_needToImportPages.at(i), render), i + 1));
        postProgress(i + 1, importCount(), Pages);
    }
}

// Makes all pages of one class with worker threads. The workers only return file paths; the
// records are added here after the run, in page order. With `isContinue`, paths from earlier runs
// are used again instead of being rendered.
void FlashPageSourcePDF::generateMultThread(int render, int pageClass, bool isContinue)
{
    m_currentType.store(pageClass);
    if (!isContinue) {
        m_pagesDict.clear();
        if (pageClass == Pages)
            postProgress(0, importCount(), Pages);
    }
    {
        std::lock_guard lock(m_progressMutex);
        m_pageIndexForMultThread = 1;
    }
    // Set before the workers start, so that their first reports are already counted and not taken
    // by page number.
    m_isMultThread.store(true);

    // Workers read this copy, which nothing changes during the run; m_pagesDict itself is updated
    // only after it.
    const QMap<int, QString> earlier = m_pagesDict;
    // The cancel callback holds its own reference, so the converter it ends tools on stays alive.
    const std::shared_ptr<PDFToPageConverter> converter = m_converter;
    ThreadedPageRun run(importCount(), m_multThreadLimit, m_idleTimeout);
    run.setEndOnFailure(true);
    const ThreadedPageRun::Outcome outcome = run.run(
        [&](int position) { return makePageInWorker(position, render, pageClass, run, earlier); }, stopFlag(),
        [&converter] { converter->cancelRunningTools(); });
    // Stored before any throw below, so a continued run finds the pages that did succeed.
    m_pagesDict.insert(run.results());

    FlashPageList &list = listOfClass(pageClass);
    QList<int> missing;
    for (int position = 1; position <= importCount(); ++position) {
        // Results are keyed from 0, records are numbered from 1.
        const auto made = m_pagesDict.constFind(position - 1);
        if (made == m_pagesDict.cend())
            missing.append(position);
        else if (!pageOfIndex(list, position))
            list.append(FlashPage::pageForFile(*made, position));
    }
    m_isMultThread.store(false);
    // A stop is not an error, even with pages missing. A run that timed out with every page made
    // also ends well, since the outcome is looked at only after this.
    if (missing.isEmpty() || stop())
        return;
    if (outcome == ThreadedPageRun::Outcome::TimedOut)
        throw ConvertFailure(QStringLiteral("Failed to import!"), QStringLiteral("Import PDF time out!"));
    throw FailedPageList::failure(missing, render == RenderSWF ? QStringLiteral("SWF") : QStringLiteral("JPG"));
}

// Runs on a worker thread for the 0-based `position`. Gives the path of the page file, or nothing
// when the tries are used up or a stop is raised; a ConvertFailure is caught here and leads to the
// next try.
std::optional<QString> FlashPageSourcePDF::makePageInWorker(int position, int render, int pageClass,
                                                            const ThreadedPageRun &run,
                                                            const QMap<int, QString> &earlier)
{
    const auto made = earlier.constFind(position);
    if (made != earlier.cend())
        return *made;
    PDFToPageConverter &converter = *m_converter;
    // Read before the loop because the retries replace the flag, and neither 17 nor 20 contains
    // bit 32.
    bool jpgFallback = (converter.tryFlag() & kJpgFallbackFlag) && render == RenderSWF && pageClass == Pages;
    int triesLeft = kTries;
    while (!stop()) {
        try {
            const QString path = renderPage(m_needToImportPages.at(position), render);
            postProgress(position + 1, importCount(), pageClass);
            return path;
        } catch (const ConvertFailure &) {
            // Once the run has ended, the remaining tries are dropped at once.
            triesLeft = run.isRunning() ? triesLeft - 1 : 0;
            if (triesLeft == 2) {
                converter.setMaxtime(kSecondTryTime);
                converter.setTryFlag(kSecondTryFlag);
            } else if (triesLeft == 1) {
                converter.setMaxtime(kThirdTryTime);
                converter.setTryFlag(kThirdTryFlag);
            }
            // Allowed once. After three failed SWF tries the page gets up to three as JPG, and
            // clearing `jpgFallback` ends the loop if those fail too.
            if (triesLeft == 0 && jpgFallback) {
                render = RenderJPG;
                jpgFallback = false;
                triesLeft = kTries;
            }
            if (triesLeft == 0)
                return std::nullopt;
        }
    }
    return std::nullopt;
}

void FlashPageSourcePDF::generateNormalPages()
{
    m_currentType.store(NormalPages);
    // Normal pages share the files of the main pages, so nothing is rendered. Progress goes
    // through the visitor and so covers pages that already had a record.
    derivePages(
        normalPages(), [](FlashPage &page) { return page.pageCopyAs(); },
        [this](const FlashPage &page) { postProgress(page.pageIndex(), importCount(), NormalPages); });
}

void FlashPageSourcePDF::generateThumbPages()
{
    m_currentType.store(ThumbPages);
    for (int i = 0; i < importCount() && !stop(); ++i) {
        if (pageOfIndex(thumbPages(), i + 1))
            continue;
        // The source of a thumbnail is chosen in steps: an existing file beside the page image, or
        // beside the phone page for a SWF page, and failing that a fresh rendering from the PDF.
        FlashPageRef base = pageAtPosition(i);
        // A SWF page has no image to take a thumbnail from: its phone page has.
        if (base && base->isSWF() && i < phonePages().size())
            base = phonePages().at(i);
        QString path;
        // The number is compared because a list with gaps can hold another page at position i,
        // whose thumbnail would be the wrong one.
        if (base && base->pageIndex() == i + 1) {
            const QString beside = PageFileName::thumbnailBeside(base->pageFilePath());
            if (QFileInfo::exists(beside))
                path = beside;
        }
        if (path.isEmpty())
            path = renderedOrThrow(m_converter->thumbPageAt(m_needToImportPages.at(i), kThumbQuality, kThumbBox));
        insertAtPageIndex(thumbPages(), std::make_shared<FlashPageImage>(path, i + 1));
        postProgress(i + 1, importCount(), ThumbPages);
    }
}

void FlashPageSourcePDF::generatePhonePages()
{
    m_currentType.store(PhonePages);
    for (int i = 0; i < importCount() && !stop(); ++i) {
        if (pageOfIndex(phonePages(), i + 1))
            continue;
        const FlashPageRef page = pageAtPosition(i);
        // A page that is already an image serves as its own phone page: the new record points to
        // the same file. SWF pages, and pages without a matching record, are rendered from the PDF
        // as JPG.
        const bool pageImageServes =
            page && page->pageIndex() == i + 1 && !page->isSWF() && !page->pageFilePath().isEmpty();
        const QString path =
            pageImageServes ? page->pageFilePath() : renderPage(m_needToImportPages.at(i), RenderJPG);
        // Inserted by page number, so a page that was missing lands between its neighbours.
        insertAtPageIndex(phonePages(), std::make_shared<FlashPageImage>(path, i + 1));
        postProgress(i + 1, importCount(), PhonePages);
    }
}
