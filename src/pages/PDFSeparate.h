#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Cuts the book's source PDF into one PDF per book page, for the download
// button's single pages: the import's page range, with spreads cut in two as
// the book shows them. Up to five worker threads write the pages, each with
// its own qpdf document of the cut copy (qpdf documents are not shared
// between threads). A page file appears whole or not at all.
class PDFSeparate
{
public:
    static constexpr int threadLimit = 5;
    // Called on a worker thread after page `index` (from 1) of `count` was written.
    using Progress = std::function<void(int index, int count)>;

    PDFSeparate(const QString &pdfFile, const QString &password, const QString &pageRange, int detectWidePage);

    // The folder the page files ("1.pdf", "2.pdf", ...) go to; it is made
    // when missing.
    void setWorkspace(const QString &folder) { m_workspace = folder; }
    QString workspace() const { return m_workspace; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Splits on the calling thread: -1 when the PDF does not open (or no
    // output folder can be made), else the number of pages whose file is
    // missing at the end (0: all written). Why it failed is in errorString().
    int start();
    // Asks a running start() to stop after the pages in work; thread-safe.
    void stop() { m_stop = true; }
    // Pages of the cut copy of the last run.
    int PDFPageCount() const { return m_pageCount; }
    QString errorString() const { return m_error; }

private:
    const QString m_pdfFile;
    const QString m_password;
    const QString m_pageRange;
    const int m_detectWidePage;
    QString m_workspace;
    Progress m_progress;
    std::atomic<bool> m_stop = false;
    int m_pageCount = 0;
    QString m_error;
};
