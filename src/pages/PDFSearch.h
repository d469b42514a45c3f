#pragma once

#include "pages/PDFText.h"
#include "pages/StopFlag.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

// The search text of a book: one PDFText per book page, in page order, with
// page numbers 1, 2, 3 ... . parse() fills it by running the text extractor
// over the page range, in batches on the calling thread or one page per run
// on a bounded number of worker threads. Pages the extractor could not do
// still get their entries, which read as empty text.
class PDFSearch
{
public:
    static constexpr int kBatchPages = 10;
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout = std::chrono::seconds(300);
    static constexpr int kToolTries = 3;
    // Few enough that a hand-over waits for little.
    static constexpr int kAheadPages = 4;
    // Pages left for the threaded run per text tool it starts.
    static constexpr int kPagesPerToolStart = 16;

    // An empty list and a new work folder for the extractor.
    PDFSearch();

    QString pdfFileName() const { return m_pdfFileName; }
    void setPdfFileName(const QString &path) { m_pdfFileName = path; }
    QList<PDFTextRef> &pdfContent() { return m_pdfContent; }
    const QList<PDFTextRef> &pdfContent() const { return m_pdfContent; }
    void setPdfContent(const QList<PDFTextRef> &content) { m_pdfContent = content; }
    QString pageRange() const { return m_pageRange; }
    void setPageRange(const QString &range) { m_pageRange = range; }
    QString searchFolder() const { return m_searchFolder; }
    void setSearchFolder(const QString &folder) { m_searchFolder = folder; }
    // Kept in memory only; it reaches the extractor on its standard input.
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    // 0 none, 1 cut the spreads found, 2 cut every page.
    int detectWidePage() const { return m_detectWidePage; }
    void setDetectWidePage(int mode) { m_detectWidePage = mode; }
    QSizeF divSize() const { return m_divSize; }
    void setDivSize(const QSizeF &size) { m_divSize = size; }
    bool iProcessFlag() const { return m_iProcessFlag; }
    void setIProcessFlag(bool post) { m_iProcessFlag = post; }
    // Book pages after cutting: the progress total when pages are cut.
    int pageCount() const { return m_pageCount; }
    void setPageCount(int count) { m_pageCount = count; }
    int ThreadLimited() const { return m_threadLimited; }
    void setThreadLimited(int pages) { m_threadLimited = pages; }
    bool isMultThread() const { return m_isMultThread; }
    void setIsMultThread(bool threaded) { m_isMultThread = threaded; }
    // Values below 1 run one worker.
    int MultThreadLimit() const { return m_multThreadLimit; }
    void setMultThreadLimit(int limit) { m_multThreadLimit = limit; }
    bool isStop() const { return m_stop.isSet(); }
    void setIsStop(bool stop) { m_stop.set(stop); }
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }
    // A threaded extraction gives up when no worker starts or ends within this time.
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }

    // Extracts the text of pageRange() from pdfFileName() and appends the
    // entries. A PDF that does not open (or unlock) adds none. Pages done
    // beforehand by extractAhead() are not extracted again.
    void parse();
    // Looks at the PDF once before any page is extracted (its pages, the
    // spreads to cut); parse() does it when it was not done. False when the
    // PDF does not open.
    bool prepare();
    // Extracts pages in order, kAheadPages per request, on the calling
    // thread alone, until `handOver` (or the stop flag) is raised while more
    // than kPagesPerToolStart pages are left: the text comes out while the
    // page images are still being drawn, and parse() then shares what is
    // left among its workers. Posts no progress.
    void extractAhead(const StopFlag &handOver);
    // Removes the entry at 0-based `position` and renumbers those after it;
    // ignores a position outside the list.
    void removePageTextAtIndex(int position);
    // An independent copy: its list holds copies of the entries.
    std::unique_ptr<PDFSearch> deepCopy() const;

    // The script form, "var textForPages =[...];" on one line with every text
    // composed (Unicode NFC), or nothing for an absent search or an empty list.
    static std::optional<QString> textForPagesJS(const PDFSearch *search);
    // The same for a list of entries (nothing when it is empty).
    static std::optional<QString> textForPagesJS(const QList<PDFTextRef> &pages);
    // A text made safe inside a double-quoted script string.
    static QString escapeSearchText(const QString &text);
    // Posts the extraction's progress ("Importing PDF Search").
    static void postProgressIndex(int count, int total, const QString &taskID);

private:
    QList<PDFTextRef> extractTextMultiThread(const QList<int> &pages);
    QList<PDFTextRef> extractText(const QList<int> &pages);
    // The page numbers of the range, or nothing when the PDF does not open.
    std::optional<QList<int>> pagesToExtract() const;
    // One run of the extractor over `pages`; a page whose files are missing
    // afterwards gets tries of its own.
    void extractPages(const QList<int> &pages);
    // Runs the extractor for one page until its files are there (a few tries).
    void extractPage(int page);
    // Whether the page's text files are there; counts each one found.
    bool hasFilesOfPage(int page);
    void runTool(const QList<int> &pages);
    void advanceProgress();
    int progressTotal(const QList<int> &pages) const;
    std::optional<QString> toolPassword() const;

    QString m_pdfFileName;
    QList<PDFTextRef> m_pdfContent;
    QString m_pageRange;
    QString m_searchFolder;
    QString m_password;
    int m_detectWidePage = 0;
    QSizeF m_divSize;
    bool m_iProcessFlag = false;
    int m_pageCount = 0;
    int m_threadLimited = kBatchPages;
    bool m_isMultThread = false;
    int m_multThreadLimit = 0;
    StopFlag m_stop;
    QString m_taskID;
    std::chrono::milliseconds m_idleTimeout = kDefaultIdleTimeout;
    // The PDF's pages to extract, once prepare() has looked.
    std::optional<QList<int>> m_pagesToDo;

    std::mutex m_progressMutex; // guards the progress count
    int m_muiltParseCount = 0;
    int m_pdfTotalPage = 0;
    std::atomic<bool> m_abandoned{false};
};
