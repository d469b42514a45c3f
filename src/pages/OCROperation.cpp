/*
 * Runs OCR over a book's pages and hangs the resulting files on the entries of its search list.
 * main() first lines the list up with the pages and collects the jobs on the calling thread, then
 * workers run recognise() for each job. The workers share the stop flag and the atomic progress
 * values, while the finished count and the failures are changed under one mutex. Source, search
 * list and settings have to be in place before main() starts, because the workers read them
 * without a lock.
 */
#include "pages/OCROperation.h"

#include "core/AppUtility.h"
#include "pages/OCR.h"
#include "pages/PDFSearch.h"
#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/ParallelFor.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

// What a worker needs for one page, gathered beforehand so that it does not touch the search list
// itself.
struct OCROperation::PageJob
{
    // Counts from 0; page numbers in entries and failures are this plus 1.
    int position = 0;
    QString image;
    PDFTextRef entry;
};

namespace {
QString nowText()
{
    return QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

// The image of the page at `position`: the page file, or for a vector page
// the phone page there, else its thumbnail.
QString imageOfPage(const FlashPageSource &source, int position)
{
    // An empty path may come back from here. The job still runs, and OCR then reports that there
    // is no page image, so the page ends up among the failures.
    const FlashPageRef page = source.pageAtPosition(position);
    if (!page)
        return {};
    if (!page->isSWF())
        return page->pageFilePath();
    // Pages are looked up by an index counting from 1, so position 0 asks for index 1.
    FlashPageRef image = FlashPageSource::pageOfIndex(source.phonePages(), position + 1);
    if (!image)
        image = FlashPageSource::pageOfIndex(source.thumbPages(), position + 1);
    return image ? image->pageFilePath() : QString();
}

bool hasText(const PDFText &entry)
{
    // A missing file has size 0, so an entry lacking either file counts as having no text. So does
    // a page on which OCR found no words, since its text file is empty.
    return QFileInfo(entry.pageTextFile()).size() > 0 && QFileInfo(entry.pageRectFile()).size() > 0;
}
} // namespace

OCROperation::OCROperation()
    : m_taskID(nowText())
    , m_workspace(AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/ocr")))
{
}

QStringList OCROperation::failedPages() const
{
    std::lock_guard lock(m_mutex);
    QStringList pages;
    // The map is sorted by page number, which gives page order whatever order the workers finished
    // in.
    for (auto it = m_failures.cbegin(); it != m_failures.cend(); ++it)
        pages.append(QStringLiteral("%1: %2").arg(it.key()).arg(it.value()));
    return pages;
}

// The counters are reset on each call but the stop flag is not: once cancelled, the operation
// recognises nothing more, though it still posts the finished notification.
void OCROperation::main()
{
    {
        std::lock_guard lock(m_mutex);
        m_finished = 0;
        m_failures.clear();
    }
    m_process = 0.0;
    m_recognised = 0;
    QList<PageJob> jobs;
    // When something needed is absent the job list stays empty, and the code below still runs to
    // its end.
    if (m_flashPageSource && m_pdfSearch && m_ocrMode != None && !isCancelled()) {
        // A reference, so the entries added below appear in the search object itself.
        QList<PDFTextRef> &entries = m_pdfSearch->pdfContent();
        const int total = int(m_flashPageSource->pages().size());
        for (int position = 0; position < total; ++position) {
            // The list grows to the book's pages, so entry n is page n's.
            while (entries.size() <= position) {
                auto entry = std::make_shared<PDFText>();
                entry->setPageIndex(int(entries.size()) + 1);
                entry->setIsMAC(true);
                entries.append(entry);
            }
            const PDFTextRef &entry = entries[position];
            // The job holds the entry itself, not its place in the list, so later growth of the
            // list does not disturb it.
            if (isToRecognise(entry))
                jobs.append({position, imageOfPage(*m_flashPageSource, position), entry});
        }
    }
    const int total = int(jobs.size());
    // The lambda refers to the local jobs and total, so run() must not return before its last call
    // has ended.
    ParallelFor::run(
        total, [&](int index) { recognise(jobs.at(index), total); },
        m_threads > 0 ? m_threads : QThread::idealThreadCount());
    // Set outright, as an empty or cancelled run never reaches 1.0 by counting pages.
    m_process = 1.0;
    NotificationCenter::defaultCenter().post(QString::fromLatin1(OCRFinishedNotification), this,
                                             {{QStringLiteral("status"), 0},
                                              {QStringLiteral("process"), 1.0},
                                              {QStringLiteral("id"), m_taskID}});
}

bool OCROperation::isToRecognise(const PDFTextRef &entry) const
{
    // A null entry is never recognised. The files on disk are looked at only for PagesWithoutText.
    return entry && (m_ocrMode == AllPages || (m_ocrMode == PagesWithoutText && !hasText(*entry)));
}

// Makes the same choice as main() but leaves the list as it is. With 10 pages and 6 entries,
// positions 6 to 9 count unless the mode is None.
int OCROperation::pagesToRecognise() const
{
    if (!m_flashPageSource || !m_pdfSearch)
        return 0;
    const QList<PDFTextRef> &entries = m_pdfSearch->pdfContent();
    const int total = int(m_flashPageSource->pages().size());
    int count = 0;
    for (int position = 0; position < total; ++position) {
        // A page without an entry gets an empty one, which has no text.
        if (position < entries.size() ? isToRecognise(entries.at(position)) : m_ocrMode != None)
            ++count;
    }
    return count;
}

// Runs on several workers at once, each with its own OCR object and its own job.
void OCROperation::recognise(const PageJob &job, int total)
{
    // Jobs not yet begun when the cancel comes end here, without being counted or posted.
    if (isCancelled())
        return;
    // New files for every run: an entry's old files may be shared with a
    // copy of the search text kept for undoing, and a failed run leaves the
    // page as it was.
    const QString stem = QDir(m_workspace).filePath(QStringLiteral("%1_%2").arg(nowText()).arg(job.position));
    OCR ocr;
    ocr.setInputFile(job.image);
    ocr.setTextFile(stem + QStringLiteral("_text.xml"));
    ocr.setRectFile(stem + QStringLiteral("_rect.xml"));
    ocr.setLanguages(m_ocrLanguages);
    ocr.setTimeLimit(m_pageTimeLimit);
    const OCR::Result result = ocr.runOCR(&m_stop);
    // The entry is changed only after both files are written, so it never points at the output of
    // a failed run.
    if (result == OCR::Result::Done) {
        job.entry->setPageIndex(job.position + 1);
        job.entry->setIsMAC(true);
        job.entry->setPageTextFile(ocr.textFile());
        job.entry->setPageRectFile(ocr.rectFile());
        ++m_recognised;
    }
    double share = 0;
    int finished = 0;
    {
        std::lock_guard lock(m_mutex);
        // A cancelled page is not a failure and gets no reason recorded.
        if (result == OCR::Result::Failed || result == OCR::Result::TimedOut)
            m_failures.insert(job.position + 1, ocr.errorText());
        // Counting under the lock gives each worker its own number: the third of 8 pages to finish
        // gets 3 and a share of 0.375.
        finished = ++m_finished;
        share = double(finished) / double(total);
    }
    m_process = share;
    // Failed pages are posted too, with whatever files the entry had before.
    if (m_isMSG && result != OCR::Result::Cancelled) {
        NotificationCenter::defaultCenter().post(QString::fromLatin1(OCRProcessNotification), this,
                                                 {{QStringLiteral("input"), job.image},
                                                  {QStringLiteral("text"), job.entry->pageTextFile()},
                                                  {QStringLiteral("rect"), job.entry->pageRectFile()},
                                                  {QStringLiteral("langs"), m_ocrLanguages},
                                                  {QStringLiteral("status"), 0},
                                                  {QStringLiteral("process"), share},
                                                  {QStringLiteral("done"), finished},
                                                  {QStringLiteral("total"), total},
                                                  {QStringLiteral("id"), m_taskID}});
    }
}
