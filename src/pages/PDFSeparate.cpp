/*
 * Writes each page of a PDF to a file of its own, working from a temporary copy in which the
 * spreads are already cut. start() makes the copy, counts its pages, lets worker threads draw page
 * numbers from a shared counter, and judges the outcome by the files present at the end. The copy
 * has to outlast the workers, so it is removed only after all of them are joined.
 */
#include "pages/PDFSeparate.h"

#include "pages/PDFWidePage.h"
#include "pages/QpdfFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <mutex>
#include <thread>
#include <vector>

PDFSeparate::PDFSeparate(const QString &pdfFile, const QString &password, const QString &pageRange, int detectWidePage)
    : m_pdfFile(pdfFile)
    , m_password(password)
    , m_pageRange(pageRange)
    , m_detectWidePage(detectWidePage)
{
}

int PDFSeparate::start()
{
    // Clears an earlier stop, so a stop() called before this point has no effect on the run.
    m_stop = false;
    m_pageCount = 0;
    m_error.clear();
    if (!QFileInfo(m_pdfFile).isFile()) {
        m_error = QStringLiteral("%1 does not exist").arg(m_pdfFile);
        return -1;
    }
    PDFWidePage widePage(m_pdfFile, m_password, m_pageRange);
    if (m_detectWidePage != PDFWidePage::DetectedWidePages) {
        widePage.setDetectWidePage(m_detectWidePage);
        widePage.buildLeftPageOrderList();
    }
    const QString cutCopy = widePage.createSplitPDF();
    if (cutCopy.isEmpty()) {
        m_error = QStringLiteral("%1 cannot be opened (damaged, or the password does not open it)").arg(m_pdfFile);
        return -1;
    }
    // Removes the whole folder around the copy, not just the file; each way out from here on has
    // to call it.
    const auto removeCopy = [&] { QDir(QFileInfo(cutCopy).absolutePath()).removeRecursively(); };
    std::unique_ptr<QPDF> counted = QpdfFile::open(cutCopy, QString());
    if (!counted || !QDir().mkpath(m_workspace)) {
        m_error = counted ? QStringLiteral("no folder %1").arg(m_workspace)
                          : QStringLiteral("the pages of %1 cannot be read").arg(m_pdfFile);
        removeCopy();
        return -1;
    }
    m_pageCount = int(QPDFPageDocumentHelper(*counted).getAllPages().size());
    counted.reset();

    std::atomic<int> nextPage = 1;
    std::mutex progressLock;
    const auto work = [&] {
        std::unique_ptr<QPDF> document = QpdfFile::open(cutCopy, QString());
        while (document && !m_stop) {
            // The atomic step gives each page number to one worker only. With 3 pages, a worker
            // that draws 4 or more is finished.
            const int page = nextPage++;
            if (page > m_pageCount)
                return;
            if (QpdfFile::writePage(*document, page, QDir(m_workspace).filePath(QStringLiteral("%1.pdf").arg(page)))
                && m_progress) {
                // Progress calls come one at a time, though not necessarily in page order.
                const std::lock_guard lock(progressLock);
                m_progress(page, m_pageCount);
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::min(threadLimit, m_pageCount); ++i)
        workers.emplace_back(work);
    for (std::thread &worker : workers)
        worker.join();
    removeCopy();

    int missing = 0;
    // Only existence is checked, so a page file already in the workspace counts as written.
    for (int page = 1; page <= m_pageCount; ++page)
        missing += QFileInfo::exists(QDir(m_workspace).filePath(QStringLiteral("%1.pdf").arg(page))) ? 0 : 1;
    if (missing > 0)
        m_error = m_stop ? QStringLiteral("stopped with %1 pages not written").arg(missing)
                         : QStringLiteral("%1 pages of %2 could not be written").arg(missing).arg(m_pdfFile);
    return missing;
}
