#pragma once

#include "pages/ConvertFailure.h"
#include "pages/StopFlag.h"
#include "platform/Operation.h"

#include <QString>

#include <memory>
#include <mutex>
#include <optional>

class FlashOutlinePDF;
class ImportParament;
class FlashPageSourcePDF;
class FlashPagesAnnotationsPDF;
class PDFSearch;
class PDFWidePage;

// Turns one PDF into the pages of a book: cuts its spreads when asked, makes
// the pages at every size, then reads its links, outline and search text.
// A failure of the pages (a wrong password included: "unlock PDF failed!")
// is logged and kept in lastException() and leaves no results; a failure of
// links, outline or search drops only that part. A cancelled import keeps
// nothing. The password stays in memory and reaches the tools only on their
// standard input.
class ImportPDFOperation : public Operation
{
public:
    ImportPDFOperation(const QString &pdfPath, const QString &pageRange, int dpi, int quality,
                       const QString &password);
    ~ImportPDFOperation() override;

    // An import of `parament`'s PDF with its choices: pages, quality level,
    // render engine (SWF pages only where a PDF-to-SWF converter is
    // installed, JPG pages otherwise), links, outline, search text and wide
    // pages. Threads and the task identifier are left to the caller.
    static std::shared_ptr<ImportPDFOperation> fromImportParament(const ImportParament &parament,
                                                                  const QString &password);

    // The results; nothing for a part that was not made or was dropped.
    std::shared_ptr<FlashPageSourcePDF> flashPageSource() const;
    std::shared_ptr<FlashPagesAnnotationsPDF> importedAnnotations() const;
    std::shared_ptr<FlashOutlinePDF> flashOutline() const;
    std::shared_ptr<PDFSearch> pdfSearch() const;
    std::optional<ConvertFailure> lastException() const;

    // Removes the work folders an import made for `source`'s page images and
    // `search`'s texts (either may be null): once they are in a book, or when
    // none of them will be used. Folders outside the private temporary base
    // are not ours and stay.
    static void removeWorkFoldersOf(const FlashPageSourcePDF *source, const PDFSearch *search);

    void cancel() override;

    bool importBookmarks() const { return m_importBookmarks; }
    void setImportBookmarks(bool import) { m_importBookmarks = import; }
    bool importLinks() const { return m_importLinks; }
    void setImportLinks(bool import) { m_importLinks = import; }
    bool importSearch() const { return m_importSearch; }
    void setImportSearch(bool import) { m_importSearch = import; }
    // 0 SWF pages, 1 JPG pages.
    int renderEngineType() const { return m_renderEngineType; }
    void setRenderEngineType(int type) { m_renderEngineType = type; }
    // 0 none, 1 cut the spreads found, 2 cut every page.
    int detectWidePage() const { return m_detectWidePage; }
    void setDetectWidePage(int mode) { m_detectWidePage = mode; }
    bool isMultThread() const { return m_isMultThread; }
    void setIsMultThread(bool threaded) { m_isMultThread = threaded; }
    int MultThreadLimit() const { return m_multThreadLimit; }
    void setMultThreadLimit(int limit) { m_multThreadLimit = limit; }
    QString taskID() const { return m_taskID; }
    void setTaskID(const QString &taskID) { m_taskID = taskID; }
    int swfMaxTime() const { return m_swfMaxTime; }
    void setSwfMaxTime(int seconds) { m_swfMaxTime = seconds; }
    int swfTryFlag() const { return m_swfTryFlag; }
    void setSwfTryFlag(int flags) { m_swfTryFlag = flags; }

protected:
    void main() override;

private:
    // The page source of the split copy or of the PDF itself; throws the
    // unlock failure for a password that does not open the PDF.
    std::shared_ptr<FlashPageSourcePDF> makePageSource();
    // The failure with the reason the PDF reader gives for a page it refuses,
    // when there is one: the file, the page and the cause in plain words.
    ConvertFailure explained(const ConvertFailure &failure) const;
    void makePages(FlashPageSourcePDF &source);
    void importLinksAndOutline();
    // Runs on its own thread while the pages are drawn, until `pagesDrawn`.
    void importBesidePages(const StopFlag &pagesDrawn);
    // The search text's extractor, set up and reachable by cancel().
    std::shared_ptr<PDFSearch> makeSearch();
    // Whether the page workers read each page's search text while they draw
    // it: JPG pages drawn on workers from the PDF itself, no page cut in two.
    bool readsTextWithPages() const;
    void importSearchText(int pageCount);
    void removeSplitPDF();
    void dropResults();

    const QString m_pdfPath;
    const QString m_pageRange;
    const int m_dpi;
    const int m_quality;
    const QString m_password;
    bool m_importBookmarks = false;
    bool m_importLinks = false;
    bool m_importSearch = false;
    int m_renderEngineType = 0;
    int m_detectWidePage = 0;
    bool m_isMultThread = false;
    int m_multThreadLimit = 0;
    QString m_taskID;
    int m_swfMaxTime = 0;
    int m_swfTryFlag = 0;

    StopFlag m_cancel;
    std::shared_ptr<PDFWidePage> m_widePage;
    QString m_generateTmpPDF;
    mutable std::mutex m_mutex; // guards the results and the running parts cancel() reaches
    std::shared_ptr<FlashPageSourcePDF> m_source;
    std::shared_ptr<FlashPagesAnnotationsPDF> m_annotations;
    std::shared_ptr<FlashOutlinePDF> m_outline;
    std::shared_ptr<PDFSearch> m_search;
    std::optional<ConvertFailure> m_lastException;
};
