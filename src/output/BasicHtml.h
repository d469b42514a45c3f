#pragma once

#include "pages/PDFText.h"
#include "pages/StopFlag.h"

#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>
#include <utility>

class BookSecurity;
class HTMLConfigInfo;
class ToolArgumentLine;

// Writes the basic HTML version of a book into toFolder(): the shared images
// and, through the text extractor's "-b" requests (BasicHtmlPage), a contents
// page and one plain page per book page with its text. At most kMostTools
// serving tools run at a time (one for every kPagesPerTool pages), each
// writing page after page; one that does not answer within the time limit is
// killed, its page is missing, and the next page gets a fresh tool. A
// protected book gets pages only for its open front pages.
//
// One run per object, on any single thread; setStop() may come from any
// thread. The tools stay with the page workers' threads for the next book
// (ToolWorkerThreads).
class BasicHtml
{
public:
    static constexpr std::chrono::milliseconds kToolTimeLimit = std::chrono::seconds(60);
    // A page is little work for a tool, while tools that start side by side
    // slow each other's start-up a great deal: two keep ahead of the writer.
    static constexpr int kMostTools = 2;
    // A tool's start costs more than this many pages: a small book starts one.
    static constexpr int kPagesPerTool = 16;

    explicit BasicHtml(QString toolPath = defaultToolPath(), std::chrono::milliseconds toolTimeLimit = kToolTimeLimit);
    BasicHtml(const BasicHtml &) = delete;
    BasicHtml &operator=(const BasicHtml &) = delete;

    // The text of every page, in page order.
    QList<PDFTextRef> pdfSearch() const { return m_pdfSearch; }
    void setPdfSearch(const QList<PDFTextRef> &value) { m_pdfSearch = value; }
    // Title, keywords and description of every page; null gives empty ones.
    std::shared_ptr<const HTMLConfigInfo> htmlConfigInfo() const { return m_htmlConfigInfo; }
    void setHtmlConfigInfo(std::shared_ptr<const HTMLConfigInfo> value) { m_htmlConfigInfo = std::move(value); }
    // Replaced as a whole by generate(); its parent folder must exist.
    QString toFolder() const { return m_toFolder; }
    void setToFolder(const QString &value) { m_toFolder = value; }
    // The book's index page name without extension: the stem of the page
    // files. Only its last path component counts; "index" when it has none.
    QString indexName() const { return m_indexName; }
    void setIndexName(const QString &value) { m_indexName = value; }
    // Null means no protection.
    std::shared_ptr<const BookSecurity> bookSecurity() const { return m_bookSecurity; }
    void setBookSecurity(std::shared_ptr<const BookSecurity> value) { m_bookSecurity = std::move(value); }
    // The number of book pages; 0 means the number of page texts.
    quint32 pageCount() const { return m_pageCount; }
    void setPageCount(quint32 value) { m_pageCount = value; }

    void setStop(bool stop) { m_stop.set(stop); }

    // Makes the version. True when toFolder() holds the images and every page
    // due (the contents page and the open pages, or none when no page is
    // open). False, with nothing written, when there is no page at all or
    // toFolder() is empty or its parent missing; false too when the tool is
    // missing, failed, was killed, or the run was stopped.
    bool generate();

    // "dataFiles/basic-html" in the resources, its "images" folder and its
    // page template "basic-html.html".
    static QString basicHtmlFolder();
    static QString imagesFolder();
    static QString templateFile();
    // The contents page written for an index page name, percent-encoded for
    // a link from the book's folder "files/basic-html".
    static QString contentsPageLink(const QString &indexName);
    // The text extractor in the tools folder; empty when it is not there.
    static QString defaultToolPath();

private:
    // The pages before protection.
    int bookPageCount() const;
    // The leading pages protection leaves open, at most `count`.
    int openPageCount(int count) const;
    bool prepareFolder() const;
    QString stemName() const;
    static QString stemOf(const QString &indexName);
    ToolArgumentLine argumentLine(int index, int count) const;
    // Asks the tool for one page; false unless its page file is there after it.
    bool writePage(int index, int count, const std::atomic<bool> &abandoned) const;

    const QString m_toolPath;
    const std::chrono::milliseconds m_toolTimeLimit;
    QList<PDFTextRef> m_pdfSearch;
    std::shared_ptr<const HTMLConfigInfo> m_htmlConfigInfo;
    QString m_toFolder;
    QString m_indexName;
    std::shared_ptr<const BookSecurity> m_bookSecurity;
    quint32 m_pageCount = 0;
    StopFlag m_stop;
};
