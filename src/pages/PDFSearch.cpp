/*
 * Builds the search text of a book by running a text tool over the PDF's pages and turning the
 * files it leaves in the work folder into numbered entries. prepare() settles once which pages to
 * do and how they are cut, and parse() then works through them in batches on the calling thread or
 * in chunks on workers. The threaded way takes a page as done when its text files exist, so
 * results pass between threads through the folder and not through memory. m_stop ends the work
 * from outside, while m_abandoned tells workers that the threaded run has given up. The finished
 * list can be renumbered, copied or written out as one line of script.
 */
#include "pages/PDFSearch.h"

#include "core/AppUtility.h"
#include "core/ScriptEscape.h"
#include "pages/FlashPageSource.h"
#include "pages/ImportProgressNotification.h"
#include "pages/PDFWidePage.h"
#include "pages/SearchTextFiles.h"
#include "pages/SearchTextTool.h"
#include "pages/ThreadedPageRun.h"
#include "platform/AppPaths.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <poppler-qt6.h>

namespace {
constexpr int kRetryPauseMs = 100;

// The entries of source page `page` (two for a page cut in two), numbered
// from `next`, which moves past them. With `recordAlways` the file paths are
// kept even when the extractor did not write them.
void appendEntriesOfPage(QList<PDFTextRef> &list, int page, const QString &folder, int &next, bool recordAlways)
{
    // Numbers the entry even when its text file is missing, so a failed page keeps its place and
    // later pages keep their numbers. The text file alone decides whether both paths are recorded.
    const auto add = [&](const QString &text, const QString &rect) {
        auto entry = std::make_shared<PDFText>();
        entry->setIsMAC(true);
        entry->setPageIndex(next++);
        if (recordAlways || QFileInfo::exists(text)) {
            entry->setPageTextFile(text);
            entry->setPageRectFile(rect);
        }
        list.append(entry);
    };
    // A cut page takes two numbers: with `next` at 3 its halves become entries 3 and 4, and the
    // following page starts at 5.
    if (SearchTextFiles::isWidePage(page, folder)) {
        for (int half = 0; half < 2; ++half)
            add(SearchTextFiles::getText(half, page, folder), SearchTextFiles::getRect(half, page, folder));
    } else {
        add(SearchTextFiles::textOfPage(page, folder), SearchTextFiles::rectOfPage(page, folder));
    }
}
} // namespace

PDFSearch::PDFSearch()
    : m_searchFolder(AppUtility::forceTmpDiractory(AppPaths::appFolderName()))
{
}

void PDFSearch::parse()
{
    if (!prepare())
        return;
    // The entries of each extraction count from 1 whatever the list already holds, so numbers
    // match positions only when the list was empty before.
    m_pdfContent.append(m_isMultThread ? extractTextMultiThread(*m_pagesToDo) : extractText(*m_pagesToDo));
}

bool PDFSearch::prepare()
{
    // A filled m_pagesToDo marks the look as done. A file name, range or cut mode set after that
    // no longer changes which pages are extracted. After a failure it stays empty, and the next
    // call looks again.
    if (m_pagesToDo)
        return true;
    if (m_detectWidePage != 0) {
        PDFWidePage detector(m_pdfFileName, m_password, m_pageRange);
        if (m_detectWidePage > 1)
            detector.setDetectWidePage(m_detectWidePage);
        // When there is nothing to cut, the mode goes back to 0, so the tool is run without
        // cutting and progressTotal() counts PDF pages instead of book pages.
        if (detector.detectWidePage() != 0) {
            m_divSize = detector.wideDivSize();
        } else {
            m_detectWidePage = 0;
            m_divSize = QSizeF(0, 0);
        }
    }
    m_pagesToDo = pagesToExtract();
    return m_pagesToDo.has_value();
}

void PDFSearch::extractAhead(const StopFlag &handOver)
{
    if (!prepare())
        return;
    const QList<int> &pages = *m_pagesToDo;
    // The last few pages are finished here even after the hand-over: a tool
    // started for them would cost more than they do.
    const auto handedOver = [&](qsizetype start) {
        // With 40 pages and the hand-over raised at once, nothing is extracted here, as 40 are
        // left. Raised when 16 or fewer are left, it is ignored and the loop runs to the end.
        return handOver.isSet() && pages.size() - start > kPagesPerToolStart;
    };
    for (qsizetype start = 0; start < pages.size() && !handedOver(start) && !m_stop.isSet(); start += kAheadPages)
        runTool(pages.mid(start, kAheadPages));
}

std::optional<QList<int>> PDFSearch::pagesToExtract() const
{
    const QByteArray secret = m_password.toUtf8();
    // The same password is tried as owner and as user password, so either one opens the file.
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(m_pdfFileName, secret, secret);
    if (!document || document->isLocked())
        return std::nullopt;
    return FlashPageSource::pageListFromRange(m_pageRange, document->numPages());
}

int PDFSearch::progressTotal(const QList<int> &pages) const
{
    return m_detectWidePage != 0 ? m_pageCount : int(pages.size());
}

std::optional<QString> PDFSearch::toolPassword() const
{
    return m_password.isEmpty() ? std::nullopt : std::optional<QString>(m_password);
}

void PDFSearch::runTool(const QList<int> &pages)
{
    // The flags are read each time the callback is asked, so a stop raised during a run can still
    // be seen.
    SearchTextTool::runTextTool(m_pdfFileName, toolPassword(), m_searchFolder, pages, m_detectWidePage, m_divSize,
                                [this] { return m_abandoned.load() || m_stop.isSet(); });
}

QList<PDFTextRef> PDFSearch::extractTextMultiThread(const QList<int> &pages)
{
    {
        std::lock_guard lock(m_progressMutex);
        m_pdfTotalPage = progressTotal(pages);
        m_muiltParseCount = 0;
    }
    // Left set by an earlier run that gave up, this flag would make every extractPages() call
    // return at once.
    m_abandoned.store(false);
    // Pages extracted ahead count as done straight away.
    QList<int> pending;
    for (const int page : pages) {
        if (!hasFilesOfPage(page))
            pending.append(page);
    }
    // A tool's start costs about as much as the text of kPagesPerToolStart
    // pages: a few pages left over are not worth starting many. Each worker
    // takes a few pages per request, yet enough chunks remain to keep all
    // workers busy.
    const int wanted = (int(pending.size()) + kPagesPerToolStart - 1) / kPagesPerToolStart;
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs a range that is not
    // reversed. Example: 100 pending pages and a limit of 4 give wanted 7, workers 4, chunkSize 6
    // and 17 chunks, the last one holding 4 pages. With nothing pending there are 0 chunks and no
    // run.
    const int workers = std::clamp(wanted, 1, std::max(1, m_multThreadLimit));
    const int chunkSize = std::clamp(int(pending.size()) / (workers * 4), 1, kBatchPages);
    const int chunks = (int(pending.size()) + chunkSize - 1) / chunkSize;
    if (chunks > 0) {
        ThreadedPageRun run(chunks, workers, m_idleTimeout);
        run.run(
            [this, &pending, chunkSize](int chunk) -> std::optional<QString> {
                extractPages(pending.mid(qsizetype(chunk) * chunkSize, chunkSize));
                // The folder is the answer whatever became of the pages; a page without files
                // shows up later as an entry with empty text.
                return m_searchFolder;
            },
            m_stop, [this] { m_abandoned.store(true); });
    }

    // Entries are made only after the run, in the order of `pages`, so the order in which workers
    // finished does not matter. A stop leaves the list short.
    QList<PDFTextRef> entries;
    int next = 1;
    for (const int page : pages) {
        if (m_stop.isSet())
            break;
        appendEntriesOfPage(entries, page, m_searchFolder, next, false);
    }
    return entries;
}

void PDFSearch::extractPages(const QList<int> &pages)
{
    if (m_abandoned.load() || m_stop.isSet())
        return;
    runTool(pages);
    // One missing page does not cost its whole chunk another run: only that page is tried again,
    // up to kToolTries times.
    for (const int page : pages) {
        if (!hasFilesOfPage(page))
            extractPage(page);
    }
}

void PDFSearch::extractPage(int page)
{
    for (int attempt = 0; attempt < kToolTries && !m_abandoned.load() && !m_stop.isSet(); ++attempt) {
        // The pause comes only before a repeat, so three failing tries wait 200 ms in all.
        if (attempt > 0)
            QThread::msleep(kRetryPauseMs);
        runTool({page});
        if (hasFilesOfPage(page))
            return;
    }
}

bool PDFSearch::hasFilesOfPage(int page)
{
    // Besides answering, this moves the progress on, so a call has an effect each time. A cut page
    // counts once per half found, and it is done only when both halves are there.
    if (!SearchTextFiles::isWidePage(page, m_searchFolder)) {
        if (!QFileInfo::exists(SearchTextFiles::textOfPage(page, m_searchFolder)))
            return false;
        advanceProgress();
        return true;
    }
    bool both = true;
    for (int half = 0; half < 2; ++half) {
        if (QFileInfo::exists(SearchTextFiles::getText(half, page, m_searchFolder)))
            advanceProgress();
        else
            both = false;
    }
    return both;
}

void PDFSearch::advanceProgress()
{
    if (!m_iProcessFlag || m_stop.isSet())
        return;
    int count = 0;
    int total = 0;
    {
        std::lock_guard lock(m_progressMutex);
        // Capped at the total, so repeated finds cannot push the count past it.
        m_muiltParseCount = std::min(m_muiltParseCount + 1, m_pdfTotalPage);
        count = m_muiltParseCount;
        total = m_pdfTotalPage;
    }
    // Posted from copies after the lock is released, so a worker does not hold up the others while
    // posting.
    postProgressIndex(count, total, m_taskID);
}

QList<PDFTextRef> PDFSearch::extractText(const QList<int> &pages)
{
    const int total = progressTotal(pages);
    // At least 1, since a step of 0 would keep `start` in place and the loop would not end.
    const int batchSize = std::max(1, m_threadLimited);
    QList<PDFTextRef> entries;
    int next = 1;
    for (qsizetype start = 0; start < pages.size() && !m_stop.isSet(); start += batchSize) {
        const QList<int> batch = pages.mid(start, batchSize);
        runTool(batch);
        for (const int page : batch) {
            const qsizetype before = entries.size();
            // Paths are recorded here without a look at the files; PDFText::text() reads a missing
            // file as empty text.
            appendEntriesOfPage(entries, page, m_searchFolder, next, true);
            for (qsizetype i = before; m_iProcessFlag && i < entries.size(); ++i)
                postProgressIndex(entries.at(i)->pageIndex(), total, m_taskID);
        }
    }
    return entries;
}

void PDFSearch::removePageTextAtIndex(int position)
{
    if (position < 0 || position >= m_pdfContent.size())
        return;
    m_pdfContent.removeAt(position);
    // The followers have moved down by one, so the loop starts at `position` itself. Removing
    // position 1 from pages 1, 2, 3 turns the old page 3 into page 2.
    for (qsizetype i = position; i < m_pdfContent.size(); ++i)
        m_pdfContent.at(i)->setPageIndex(m_pdfContent.at(i)->pageIndex() - 1);
}

std::unique_ptr<PDFSearch> PDFSearch::deepCopy() const
{
    auto copy = std::make_unique<PDFSearch>();
    copy->m_pdfFileName = m_pdfFileName;
    copy->m_pageRange = m_pageRange;
    // Both objects then name the same folder: the entries are copied, but the text files behind
    // them are shared and must outlive both.
    copy->m_searchFolder = m_searchFolder;
    copy->m_password = m_password;
    copy->m_detectWidePage = m_detectWidePage;
    copy->m_divSize = m_divSize;
    copy->m_iProcessFlag = m_iProcessFlag;
    copy->m_multThreadLimit = m_multThreadLimit;
    copy->m_isMultThread = m_isMultThread;
    copy->m_stop.set(m_stop.isSet());
    copy->m_taskID = m_taskID;
    copy->m_pageCount = m_pageCount;
    copy->m_idleTimeout = m_idleTimeout;
    for (const PDFTextRef &entry : m_pdfContent)
        copy->m_pdfContent.append(std::make_shared<PDFText>(*entry));
    return copy;
}

std::optional<QString> PDFSearch::textForPagesJS(const PDFSearch *search)
{
    if (!search)
        return std::nullopt;
    return textForPagesJS(search->m_pdfContent);
}

std::optional<QString> PDFSearch::textForPagesJS(const QList<PDFTextRef> &pages)
{
    if (pages.isEmpty())
        return std::nullopt;
    QStringList strings;
    // Composed: extracted accents often come as a letter and a combining mark,
    // which a reader's typed query never is.
    for (const PDFTextRef &entry : pages)
        strings.append(QLatin1Char('"') + escapeSearchText(entry->text().normalized(QString::NormalizationForm_C)) +
                       QLatin1Char('"'));
    // The page text goes in with a single arg() call, so a "%1" inside it is not taken for a place
    // marker.
    QString line = QStringLiteral("var textForPages =[%1];").arg(strings.join(QLatin1Char(',')));
    // A raw line break inside a quoted script string is a syntax error, so none may remain in the
    // line.
    line.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return line;
}

QString PDFSearch::escapeSearchText(const QString &text)
{
    return escapeTextForScript(text, QLatin1Char('"'));
}

void PDFSearch::postProgressIndex(int count, int total, const QString &taskID)
{
    ImportProgressNotification::post(count, total, QStringLiteral("Importing PDF Search"), taskID);
}
