#pragma once

#include "pages/ConvertFailure.h"
#include "pages/FlashPage.h"
#include "pages/StopFlag.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class FlashPageSource;
using FlashPageSourceRef = std::shared_ptr<FlashPageSource>;

// The pages of one book: the pages in reading order and their copies at the
// other sizes a published book needs. The derived lists stay aligned with
// `pages`: the record of page n sits at position n - 1 and carries page
// number n. Subclasses fill the lists; in this class the generation steps do
// nothing.
class FlashPageSource
{
public:
    FlashPageSource();
    virtual ~FlashPageSource();
    FlashPageSource(const FlashPageSource &) = delete;
    FlashPageSource &operator=(const FlashPageSource &) = delete;

    // Page numbers selected by a range text ("ALL", or numbers and ranges
    // "a-b" separated by ","), each once, ascending, between 1 and `total`.
    // Ranges are clamped before they are expanded, so a huge range costs no
    // more than the book's size.
    static QList<int> pageListFromRange(const QString &range, int total);

    // Asks a running page generation to stop; any thread may raise it.
    bool stop() const { return m_stop.isSet(); }
    void setStop(bool stop) { m_stop.set(stop); }

    // Each adds only what is missing, so calling them again changes nothing.
    virtual void generatePages();
    virtual void generateNormalPages();
    virtual void generateThumbPages();
    virtual void generatePhonePages();

    // The record at 0-based `position` of `pages`, or nothing.
    FlashPageRef pageAtPosition(int position) const;
    // The first record of page number `index` in the list, or nothing.
    FlashPageRef normalPageOfIndex(int index) const;
    FlashPageRef thumbPageOfIndex(int index) const;
    FlashPageRef phonePageOfIndex(int index) const;

    // Removes 0-based `position` from `pages` and the normal, thumbnail and
    // phone lists and renumbers the pages after it; ignores a position
    // outside `pages`.
    void deletePage(int position);

    // An independent plain page source with copies of every record (same
    // files), so that an edit of the copy leaves this one unchanged.
    FlashPageSourceRef deepCopy() const;

    // The lists themselves: importers and readers add records directly.
    FlashPageList &pages() { return m_pages; }
    const FlashPageList &pages() const { return m_pages; }
    FlashPageList &normalPages() { return m_normalPages; }
    const FlashPageList &normalPages() const { return m_normalPages; }
    FlashPageList &zoomedPages() { return m_zoomedPages; }
    const FlashPageList &zoomedPages() const { return m_zoomedPages; }
    FlashPageList &thumbPages() { return m_thumbPages; }
    const FlashPageList &thumbPages() const { return m_thumbPages; }
    FlashPageList &phonePages() { return m_phonePages; }
    const FlashPageList &phonePages() const { return m_phonePages; }

    // The PDF the pages came from; empty for pages made from images.
    QString sourceFile() const { return m_sourceFile; }
    void setSourceFile(const QString &path) { m_sourceFile = path; }
    // 0: SWF pages, 1: JPG pages through the page-image tool.
    int renderEngineType() const { return m_renderEngineType; }
    void setRenderEngineType(int type) { m_renderEngineType = type; }
    // The PDF's password; kept in memory only.
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    const std::optional<ConvertFailure> &lastException() const { return m_lastException; }
    void setLastException(const std::optional<ConvertFailure> &failure) { m_lastException = failure; }
    // The import's task identifier, sent as "id" with progress.
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }

    // The record of page number `index` in `list`, or nothing.
    static FlashPageRef pageOfIndex(const FlashPageList &list, int index);
    // Puts `record` at position pageIndex - 1 of `list` (at the end when the
    // list is shorter).
    static void insertAtPageIndex(FlashPageList &list, const FlashPageRef &record);

    using PageMaker = std::function<FlashPageRef(FlashPage &page)>;
    using PageVisitor = std::function<void(const FlashPage &page)>;
    // For each page in order, until stop: `visit` it, then, when `list` has no
    // record of its page number, insert `make`'s record at position
    // pageIndex - 1. Pages `make` gives nothing for are reported together
    // afterwards as "Convert failed" with the failed page list.
    void derivePages(FlashPageList &list, const PageMaker &make, const PageVisitor &visit = {});

protected:
    // Lookups answer nothing while this is false.
    virtual bool answersLookups() const { return true; }
    StopFlag &stopFlag() { return m_stop; }

private:
    FlashPageRef lookup(const FlashPageList &list, int index) const;

    FlashPageList m_pages;
    FlashPageList m_normalPages;
    FlashPageList m_zoomedPages;
    FlashPageList m_thumbPages;
    FlashPageList m_phonePages;
    QString m_sourceFile;
    int m_renderEngineType = 0;
    StopFlag m_stop;
    QString m_password;
    std::optional<ConvertFailure> m_lastException;
    QString m_taskID;
};
